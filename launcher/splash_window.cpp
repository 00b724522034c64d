/*
 * Creates the splash's look in two steps. WM_CREATE measures the line and sizes the window to it;
 * each WM_PAINT draws the outline, panel, edges and text afresh from the client rectangle. The
 * line is measured only once, so it must be settled before the window is created, and the window
 * can be centred only afterwards, when its final size is known.
 */
#include "launcher/splash_window.h"

#include "launcher/splash_geometry.h"
#include "launcher/splash_text.h"

namespace {

// Font height plus external leading of the window's device context.
int gLineHeight = 0;

void SizeToText(HWND window) {
  HDC dc = GetDC(window);
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  gLineHeight = metrics.tmHeight + metrics.tmExternalLeading;
  SIZE extent;
  // No font is selected here or in PaintSplash, so the line is measured in the same default font
  // that later draws it.
  GetTextExtentPointA(dc, SplashText(), SplashTextLength(), &extent);
  ReleaseDC(window, dc);
  SplashSize size = SplashWindowSize(extent.cx, gLineHeight);
  // The position 0, 0 is provisional; CenterWindowOnScreen moves the window later and keeps this
  // size.
  MoveWindow(window, 0, 0, size.width, size.height, FALSE);
}

// The pen path of an edge: up the left side and along the top in the first
// pen, down the right side and back along the bottom in the second.
void DrawEdge(HDC dc, int left, int top, int right, int bottom, bool raised) {
  HPEN light = CreatePen(PS_SOLID, 1, kWhite);
  HPEN dark = CreatePen(PS_SOLID, 1, kDarkGrey);
  HGDIOBJ kept = SelectObject(dc, raised ? light : dark);
  MoveToEx(dc, left, bottom, nullptr);
  LineTo(dc, left, top);
  LineTo(dc, right, top);
  // LineTo leaves out its end point, so the corner (right, top) is still unpainted and takes the
  // second pen; the last line stops short of (left, bottom), which keeps the first.
  SelectObject(dc, raised ? dark : light);
  LineTo(dc, right, bottom);
  LineTo(dc, left, bottom);
  // A pen must not be deleted while it is selected, so the earlier one goes back first.
  SelectObject(dc, kept);
  DeleteObject(light);
  DeleteObject(dark);
}

}  // namespace

void FillColorRect(HDC dc, const RECT& rect, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FillColorBox(HDC dc, int left, int top, int right, int bottom,
                  COLORREF color) {
  // FillRect leaves out the right and bottom sides: corners 2 and 4 become 2 and 5, which fills
  // three pixels.
  RECT rect = {left, top, right + 1, bottom + 1};
  FillColorRect(dc, rect, color);
}

void DrawPanel(HDC dc, int left, int top, int right, int bottom,
               COLORREF color) {
  FillColorBox(dc, left + 1, top + 1, right - 1, bottom - 1, color);
  DrawRaisedEdge(dc, left, top, right, bottom);
}

void DrawRaisedEdge(HDC dc, int left, int top, int right, int bottom) {
  DrawEdge(dc, left, top, right, bottom, true);
}

void DrawSunkenEdge(HDC dc, int left, int top, int right, int bottom) {
  DrawEdge(dc, left, top, right, bottom, false);
}

void PaintSplash(HDC dc, const RECT& client, const char* text, int length) {
  const int l = client.left, t = client.top, r = client.right,
            b = client.bottom;
  // The default pen draws the black outline, the outermost ring of pixels.
  MoveToEx(dc, l, t, nullptr);
  LineTo(dc, r - 1, t);
  LineTo(dc, r - 1, b - 1);
  LineTo(dc, l, b - 1);
  LineTo(dc, l, t);
  // The panel comes before the inner edges, which its fill would cover. In a client 100 pixels
  // wide the rings lie at columns 0 and 99, 1 and 98, 5 and 94, 7 and 92.
  DrawPanel(dc, l + 1, t + 1, r - 2, b - 2, kLightGrey);
  DrawSunkenEdge(dc, l + 5, t + 5, r - 6, b - 6);
  DrawRaisedEdge(dc, l + 7, t + 7, r - 8, b - 8);
  // The background mode stays opaque: the text's cells are the panel's grey.
  SetTextColor(dc, kBlack);
  SetBkColor(dc, kLightGrey);
  RECT textRect = client;
  DrawTextA(dc, text, length, &textRect,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      SizeToText(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      RECT client;
      GetClientRect(window, &client);
      PaintSplash(dc, client, SplashText(), SplashTextLength());
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void CenterWindowOnScreen(HWND window) {
  // Stays zero when GetWindowRect fails, as for a null window.
  RECT rect = {0, 0, 0, 0};
  GetWindowRect(window, &rect);
  SplashPoint place = CenteredPosition(
      GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
      rect.right - rect.left, rect.bottom - rect.top);
  SetWindowPos(window, HWND_TOP, place.x, place.y, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE);
}
