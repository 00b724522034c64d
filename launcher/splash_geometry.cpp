#include "launcher/splash_geometry.h"

SplashSize SplashWindowSize(int textWidth, int lineHeight) {
  return SplashSize{textWidth + 50, 2 * lineHeight + 15};
}

SplashPoint CenteredPosition(int screenWidth, int screenHeight, int windowWidth,
                             int windowHeight) {
  return SplashPoint{(screenWidth - windowWidth) / 2,
                     (screenHeight - windowHeight) / 2 + 25};
}

// Follows the pen's path: from (x1, y2) up to (x1, y1) and across to (x2, y1)
// in light, then down to (x2, y2) and back to (x1, y2) in dark; each line
// stops one pixel short of its end point, where the next one begins.
EdgeShade RaisedEdgeShadeAt(int x1, int y1, int x2, int y2, int x, int y) {
  if ((x == x1 && y > y1 && y <= y2) || (y == y1 && x >= x1 && x < x2)) {
    return EdgeShade::kLight;
  }
  if ((x == x2 && y >= y1 && y < y2) || (y == y2 && x > x1 && x <= x2)) {
    return EdgeShade::kDark;
  }
  return EdgeShade::kNone;
}

EdgeShade SunkenEdgeShadeAt(int x1, int y1, int x2, int y2, int x, int y) {
  switch (RaisedEdgeShadeAt(x1, y1, x2, y2, x, y)) {
    case EdgeShade::kLight:
      return EdgeShade::kDark;
    case EdgeShade::kDark:
      return EdgeShade::kLight;
    default:
      return EdgeShade::kNone;
  }
}
