// The splash window's drawing, checked pixel by pixel: into a memory device
// context, and as a real window shows it.
#include "launcher/splash_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "launcher/splash_geometry.h"
#include "launcher/splash_text.h"

namespace {

constexpr COLORREF kMarker = 0x00FF00;  // a colour the splash never uses

// A 32-bit top-down bitmap in a memory device context.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<uint32_t*>(bits);
    kept_ = SelectObject(dc_, bitmap_);
    FillColorBox(dc_, 0, 0, width - 1, height - 1, kMarker);
    GdiFlush();
  }
  ~Canvas() {
    SelectObject(dc_, kept_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  int width() const { return width_; }
  int height() const { return height_; }
  bool ok() const { return bits_ != nullptr; }
  COLORREF At(int x, int y) const {
    uint32_t v = bits_[y * width_ + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }

 private:
  int width_, height_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ kept_;
  uint32_t* bits_ = nullptr;
};

COLORREF ShadeColor(EdgeShade shade) {
  return shade == EdgeShade::kLight ? kWhite : kDarkGrey;
}

// The frame that the splash has w by h pixels: rings counted inwards from
// the window's edge. Sets *inside for a pixel within ring 7.
COLORREF ExpectedFrameColor(int w, int h, int x, int y, bool* inside) {
  int ring = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
  *inside = false;
  switch (ring) {
    case 0:
      return kBlack;
    case 1:
      return ShadeColor(RaisedEdgeShadeAt(1, 1, w - 2, h - 2, x, y));
    case 5:
      return ShadeColor(SunkenEdgeShadeAt(5, 5, w - 6, h - 6, x, y));
    case 7:
      return ShadeColor(RaisedEdgeShadeAt(7, 7, w - 8, h - 8, x, y));
    case 2:
    case 3:
    case 4:
    case 6:
      return kLightGrey;
    default:
      *inside = true;
      return kLightGrey;
  }
}

// Black text on the panel's grey, smoothed or not, gives only greys from
// black up to the panel's own; a cell background of another colour would
// show through the smoothing.
bool IsInk(COLORREF color) {
  int r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
  return r == g && g == b && r < 0xC0;
}

// Checks every pixel: the rings, and inside them only the panel's grey and
// the text's ink, with the text centred. 0 failures is success.
void ExpectSplashPixels(const Canvas& canvas) {
  const int w = canvas.width(), h = canvas.height();
  int wrong = 0, ink = 0, inkLeft = w, inkRight = -1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool inside;
      COLORREF expected = ExpectedFrameColor(w, h, x, y, &inside);
      COLORREF actual = canvas.At(x, y);
      if (inside && IsInk(actual)) {
        ++ink;
        inkLeft = std::min(inkLeft, x);
        inkRight = std::max(inkRight, x);
        continue;
      }
      if (actual != expected && ++wrong <= 10) {
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex
                      << actual << ", expected " << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_GT(ink, 0) << "no text drawn";
  if (ink > 0) {
    // Glyphs have side bearings, so allow a few pixels either way.
    EXPECT_NEAR(inkLeft, w - 1 - inkRight, 4);
  }
}

SplashSize MeasuredSplashSize(HDC dc) {
  TEXTMETRICA metrics;
  GetTextMetricsA(dc, &metrics);
  SIZE extent;
  GetTextExtentPointA(dc, kSplashText, kSplashTextLength, &extent);
  return SplashWindowSize(extent.cx,
                          metrics.tmHeight + metrics.tmExternalLeading);
}

SplashSize DefaultFontSplashSize() {
  HDC dc = CreateCompatibleDC(nullptr);
  SplashSize size = MeasuredSplashSize(dc);
  DeleteDC(dc);
  return size;
}

}  // namespace

TEST(SplashWindowTest, SplashTextIsTheKoreanLineInCodePage949) {
  wchar_t wide[64] = {};
  int count = MultiByteToWideChar(949, MB_ERR_INVALID_CHARS, kSplashText,
                                  kSplashTextLength, wide, 63);
  EXPECT_EQ(count, 29);
  EXPECT_STREQ(wide, L"설치 프로그램을 준비중입니다...(Setup 3.0)");
  EXPECT_EQ(kSplashText[kSplashTextLength], '\0');
}

TEST(SplashWindowTest, EdgesColourTheirBorderOnlyAndKeepThePen) {
  Canvas canvas(12, 10);
  ASSERT_TRUE(canvas.ok());
  HGDIOBJ pen = GetCurrentObject(canvas.dc(), OBJ_PEN);
  DrawRaisedEdge(canvas.dc(), 1, 1, 10, 4);
  DrawSunkenEdge(canvas.dc(), 2, 6, 9, 8);
  EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen);
  GdiFlush();
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      EdgeShade shade = RaisedEdgeShadeAt(1, 1, 10, 4, x, y);
      if (shade == EdgeShade::kNone)
        shade = SunkenEdgeShadeAt(2, 6, 9, 8, x, y);
      COLORREF expected =
          shade == EdgeShade::kNone ? kMarker : ShadeColor(shade);
      EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(SplashWindowTest, PanelFillsInsideItsRaisedEdge) {
  Canvas canvas(8, 7);
  ASSERT_TRUE(canvas.ok());
  DrawPanel(canvas.dc(), 1, 1, 6, 5, kLightGrey);
  GdiFlush();
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      EdgeShade shade = RaisedEdgeShadeAt(1, 1, 6, 5, x, y);
      bool face = x >= 2 && x <= 5 && y >= 2 && y <= 4;
      COLORREF expected = shade != EdgeShade::kNone ? ShadeColor(shade)
                          : face                    ? kLightGrey
                                                    : kMarker;
      EXPECT_EQ(canvas.At(x, y), expected) << x << "," << y;
    }
  }
}

TEST(SplashWindowTest, PaintCoversEveryPixelWithTheRings) {
  SplashSize size = DefaultFontSplashSize();
  Canvas canvas(size.width, size.height);
  ASSERT_TRUE(canvas.ok());
  RECT client = {0, 0, size.width, size.height};
  PaintSplash(canvas.dc(), client, kSplashText, kSplashTextLength);
  GdiFlush();
  ExpectSplashPixels(canvas);
}

class SplashRealWindowTest : public ::testing::Test {
 protected:
  // A class of the test's own name, so that a launcher running beside the
  // test never takes this window for another launcher.
  static constexpr const char* kClass = "SplashWindowUnderTest";

  void SetUp() override {
    WNDCLASSA splashClass = {};
    splashClass.style = CS_HREDRAW | CS_VREDRAW;
    splashClass.lpfnWndProc = SplashWindowProc;
    splashClass.hInstance = GetModuleHandleA(nullptr);
    splashClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    splashClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    splashClass.lpszClassName = kClass;
    RegisterClassA(&splashClass);
    window_ =
        CreateWindowExA(0, kClass, "Setup", WS_POPUP, 0, 0, 400, 100, nullptr,
                        nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window_, nullptr) << "no window: is there an X display?";
  }
  void TearDown() override {
    if (window_) DestroyWindow(window_);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    UnregisterClassA(kClass, GetModuleHandleA(nullptr));
  }

  RECT WindowRect() const {
    RECT rect = {};
    GetWindowRect(window_, &rect);
    return rect;
  }

  HWND window_ = nullptr;
};

TEST_F(SplashRealWindowTest, CreationSizesTheWindowToItsText) {
  HDC dc = GetDC(window_);
  SplashSize expected = MeasuredSplashSize(dc);
  ReleaseDC(window_, dc);
  RECT rect = WindowRect();
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right - rect.left, expected.width);
  EXPECT_EQ(rect.bottom - rect.top, expected.height);
  RECT client = {};
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, expected.width) << "no border, so client = window";
  EXPECT_EQ(client.bottom, expected.height);
}

TEST_F(SplashRealWindowTest, CentringUsesTheScreenAndTruncatesTowardZero) {
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
  const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
  RECT before = WindowRect();
  const int width = before.right - before.left;
  const int height = before.bottom - before.top;
  CenterWindowOnScreen(window_);
  RECT rect = WindowRect();
  SplashPoint place =
      CenteredPosition(screenWidth, screenHeight, width, height);
  EXPECT_EQ(rect.left, place.x);
  EXPECT_EQ(rect.top, place.y);
  EXPECT_EQ(rect.right - rect.left, width) << "the size stays";
  EXPECT_EQ(rect.bottom - rect.top, height);

  // Five pixels wider than the screen: (-5) / 2 is -2.
  SetWindowPos(window_, nullptr, 0, 0, screenWidth + 5, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  CenterWindowOnScreen(window_);
  EXPECT_EQ(WindowRect().left, -2);
}

TEST_F(SplashRealWindowTest, ShownWindowLooksLikeThePaintedSplash) {
  CenterWindowOnScreen(window_);
  // Not activated: a launcher test beside this one watches the foreground.
  ShowWindow(window_, SW_SHOWNOACTIVATE);
  UpdateWindow(window_);
  RECT client = {};
  GetClientRect(window_, &client);
  Canvas shown(client.right, client.bottom);
  ASSERT_TRUE(shown.ok());
  HDC windowDc = GetDC(window_);
  BitBlt(shown.dc(), 0, 0, client.right, client.bottom, windowDc, 0, 0,
         SRCCOPY);
  ReleaseDC(window_, windowDc);
  GdiFlush();
  ExpectSplashPixels(shown);

  // Erasing is left to the default handling, which the hollow brush makes
  // a no-op: the splash paints every pixel itself.
  Canvas erased(8, 8);
  ASSERT_TRUE(erased.ok());
  SplashWindowProc(window_, WM_ERASEBKGND,
                   reinterpret_cast<WPARAM>(erased.dc()), 0);
  GdiFlush();
  EXPECT_EQ(erased.At(3, 3), kMarker);
}

TEST_F(SplashRealWindowTest, DestructionPostsQuitWithCodeZero) {
  DestroyWindow(window_);
  window_ = nullptr;
  MSG message;
  bool quit = false;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit = true;
      EXPECT_EQ(message.wParam, 0u);
    }
  }
  EXPECT_TRUE(quit);
}
