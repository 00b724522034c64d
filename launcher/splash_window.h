// The splash window: a borderless grey panel with a bevelled frame and one
// line of text (see splash_text.h), shown while the launcher copies the
// installer engine.
#pragma once

#include <windows.h>

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDarkGrey = 0x808080;
constexpr COLORREF kLightGrey = 0xC0C0C0;

// Sizes the window to its text on WM_CREATE, paints it on WM_PAINT and posts
// the quit message on WM_DESTROY; everything else gets the default handling.
LRESULT CALLBACK SplashWindowProc(HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam);

// Centres the window horizontally, 25 pixels below the vertical centre of the
// screen, and raises it without activating it.
void CenterWindowOnScreen(HWND window);

// Paints the whole splash with the line text (length bytes) into dc, whose
// client rectangle is client: the WM_PAINT work, apart from BeginPaint and
// EndPaint.
void PaintSplash(HDC dc, const RECT& client, const char* text, int length);

// rect has exclusive right and bottom sides.
void FillColorRect(HDC dc, const RECT& rect, COLORREF color);
// The corners of these are inclusive pixel positions.
void FillColorBox(HDC dc, int left, int top, int right, int bottom,
                  COLORREF color);
void DrawPanel(HDC dc, int left, int top, int right, int bottom,
               COLORREF color);
void DrawRaisedEdge(HDC dc, int left, int top, int right, int bottom);
void DrawSunkenEdge(HDC dc, int left, int top, int right, int bottom);
