#include "engine/ui_background.h"

#include "installer/pcx_picture.h"

namespace {

const char kClassName[] = "DiskloomInstallerBackground";
// A packed picture larger than this is not read.
const DWORD kMostPictureBytes = 16u << 20;
const int kGradientBands = 64;

// One background per process; made with the window, freed with it.
struct Background {
  char title[256];
  PcxPicture* picture;
  int disk;  // the disk whose picture was asked for, 0 before any
  HFONT titleFont;
};
Background* state = nullptr;

void PaintGradient(HDC dc, const RECT& client) {
  int height = client.bottom - client.top;
  for (int band = 0; band < kGradientBands; ++band) {
    RECT r = client;
    r.top = client.top + height * band / kGradientBands;
    r.bottom = client.top + height * (band + 1) / kGradientBands;
    HBRUSH brush =
        CreateSolidBrush(RGB(0, 0, 255 - band * 255 / kGradientBands));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
  }
}

void PaintTitle(HDC dc) {
  HGDIOBJ old = SelectObject(dc, state->titleFont);
  SetBkMode(dc, TRANSPARENT);
  int length = lstrlenA(state->title);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutA(dc, 27, 19, state->title, length);
  SetTextColor(dc, RGB(255, 255, 255));
  TextOutA(dc, 24, 16, state->title, length);
  SelectObject(dc, old);
}

// Scaled to fill the screen with its proportions kept, and centred: a 4:3
// picture fills every screen of 4:3 (640 x 480, 800 x 600, 1024 x 768); any
// other leaves a margin of gradient on two sides.
void PaintPicture(HDC dc, const RECT& client) {
  const PcxPicture* p = state->picture;
  if (!p || !p->pixels) return;
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = static_cast<LONG>(p->info.width);
  header.biHeight = static_cast<LONG>(p->info.height);  // bottom row first
  header.biPlanes = 1;
  header.biBitCount = 24;
  header.biCompression = BI_RGB;
  int width = client.right - client.left, height = client.bottom - client.top;
  int pictureWidth = header.biWidth, pictureHeight = header.biHeight;
  // Sides of at most 4096 and a screen's: the products fit in an int.
  int shownWidth = width;
  int shownHeight = pictureHeight * width / pictureWidth;
  if (shownHeight > height) {
    shownHeight = height;
    shownWidth = pictureWidth * height / pictureHeight;
  }
  // Each screen pixel takes the nearest picture pixel, not a blend.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, client.left + (width - shownWidth) / 2,
                client.top + (height - shownHeight) / 2, shownWidth,
                shownHeight, 0, 0, pictureWidth, pictureHeight, p->pixels,
                reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                SRCCOPY);
}

LRESULT CALLBACK BackgroundProc(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      if (state) {
        PaintGradient(dc, client);
        PaintPicture(dc, client);
        PaintTitle(dc);
      }
      EndPaint(window, &paint);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The whole file in heap memory, or null.
BYTE* ReadWholeFile(const char* path, DWORD* size) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  BYTE* data = nullptr;
  DWORD length = GetFileSize(file, nullptr);
  if (length != INVALID_FILE_SIZE && length <= kMostPictureBytes) {
    data = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, length + 1));
    DWORD got = 0;
    if (data &&
        (!ReadFile(file, data, length, &got, nullptr) || got != length)) {
      HeapFree(GetProcessHeap(), 0, data);
      data = nullptr;
    }
    *size = length;
  }
  CloseHandle(file);
  return data;
}

}  // namespace

HWND CreateBackgroundWindow(HINSTANCE instance, const char* title) {
  if (!state) {
    state = static_cast<Background*>(
        HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Background)));
    if (!state) return nullptr;
    state->picture = new PcxPicture;
  }
  lstrcpynA(state->title, title, sizeof state->title);
  int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (!state->titleFont) {
    state->titleFont = CreateFontA(
        screenHeight / 14, 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE, ANSI_CHARSET,
        OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
  }

  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = BackgroundProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  HWND window = CreateWindowExA(
      0, kClassName, state->title, WS_POPUP | WS_CLIPCHILDREN, 0, 0,
      screenWidth, screenHeight, nullptr, nullptr, instance, nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
}

void ShowDiskPicture(HWND background, const char* diskFolder, int disk) {
  if (!state || disk == state->disk || !diskFolder) return;
  state->disk = disk;
  char path[MAX_PATH + 32];
  int length = lstrlenA(diskFolder);
  const char* separator =
      length > 0 && diskFolder[length - 1] == '\\' ? "" : "\\";
  if (length >= MAX_PATH) return;
  wsprintfA(path, "%s%sBACK\\BACK%d.PCX", diskFolder, separator, disk);
  DWORD size = 0;
  BYTE* packed = ReadWholeFile(path, &size);
  if (!packed) return;  // no picture of its own: the last one stays
  // A damaged picture is as good as none: read aside, the last one stays.
  PcxPicture* read = new PcxPicture;
  if (read->ReadPacked(packed, size) == PcxStatus::kOk) {
    delete state->picture;
    state->picture = read;
    if (background) InvalidateRect(background, nullptr, FALSE);
  } else {
    delete read;
  }
  HeapFree(GetProcessHeap(), 0, packed);
}

void DestroyBackgroundWindow(HWND background) {
  if (background) DestroyWindow(background);
  if (!state) return;
  delete state->picture;
  if (state->titleFont) DeleteObject(state->titleFont);
  HeapFree(GetProcessHeap(), 0, state);
  state = nullptr;
}
