// The splash window's arithmetic, kept apart from the drawing so that tests
// can check it without a screen.
#pragma once

struct SplashSize {
  int width;
  int height;
};

struct SplashPoint {
  int x;
  int y;
};

// The window that holds one line of text: 25 pixels of room beside the text
// on each side, and the height of two lines plus the frame's 15.
SplashSize SplashWindowSize(int textWidth, int lineHeight);

// Horizontally centred and 25 pixels below the vertical centre. Both halvings
// truncate toward zero, so a window wider than the screen by an odd amount
// leans right (5 pixels too wide gives x = -2).
SplashPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth,
                             int windowHeight);

enum class EdgeShade { kNone, kLight, kDark };

// The shade that a raised one-pixel edge on the inclusive corners (x1, y1) -
// (x2, y2) gives pixel (x, y): light on the left column and the top row, dark
// on the right column and the bottom row; the bottom-left corner is light,
// the top-right corner dark. A sunken edge has the shades exchanged.
EdgeShade RaisedEdgeShadeAt(int x1, int y1, int x2, int y2, int x, int y);
EdgeShade SunkenEdgeShadeAt(int x1, int y1, int x2, int y2, int x, int y);
