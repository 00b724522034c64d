/*
 * Checks the splash's size, placement and edge-shade arithmetic against hand-worked tables, with
 * plain numbers in and out, so no window or device context is needed.
 */
#include "launcher/splash_geometry.h"

#include <gtest/gtest.h>

TEST(SplashGeometryTest, WindowSizeLeavesRoomAroundTheText) {
  // The rows fit width = textWidth + 50 and height = 2 * lineHeight + 15, e.g. 287 and 13 give 337
  // and 41; empty text still leaves the margins.
  struct Case {
    int textWidth, lineHeight, width, height;
  } cases[] = {
      {300, 16, 350, 47},
      {0, 0, 50, 15},
      {287, 13, 337, 41},
  };
  for (const Case& c : cases) {
    SplashSize size = SplashWindowSize(c.textWidth, c.lineHeight);
    EXPECT_EQ(size.width, c.width) << c.textWidth << " " << c.lineHeight;
    EXPECT_EQ(size.height, c.height) << c.textWidth << " " << c.lineHeight;
  }
}

TEST(SplashGeometryTest, CentredPositionTruncatesTowardZero) {
  // Halving truncates before the 25 is added: for height 605 on 600, -5 / 2 is -2, giving 23,
  // whereas adding first would truncate 22.5 to 22.
  struct Case {
    int screenWidth, screenHeight, width, height, x, y;
  } cases[] = {
      {1024, 768, 350, 47, 337, 385},  // 360.5 truncated, then 25 lower
      {1024, 768, 1029, 47, -2, 385},  // -2.5 truncates to -2, not -3
      {1024, 768, 1024, 768, 0, 25},
      {640, 480, 351, 800, 144, -135},  // -160 + 25
      {800, 600, 805, 605, -2, 23},
  };
  for (const Case& c : cases) {
    SplashPoint place =
        CenteredPosition(c.screenWidth, c.screenHeight, c.width, c.height);
    EXPECT_EQ(place.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(place.y, c.y) << c.width << "x" << c.height;
  }
}

TEST(SplashGeometryTest, EdgeShadesFollowThePenPath) {
  // A raised edge on (2, 3) - (6, 5).
  const EdgeShade L = EdgeShade::kLight, D = EdgeShade::kDark,
                  _ = EdgeShade::kNone;
  // Indexed [y][x]; both corners of the edge are inclusive, and the cells around it catch shading
  // that strays outside.
  const EdgeShade expected[7][8] = {
      // x: 0 1 2 3 4 5 6 7
      {_, _, _, _, _, _, _, _},  // y 0
      {_, _, _, _, _, _, _, _},  // y 1
      {_, _, _, _, _, _, _, _},  // y 2
      {_, _, L, L, L, L, D, _},  // y 3: top row light, top-right corner dark
      {_, _, L, _, _, _, D, _},  // y 4
      {_, _, L, D, D, D, D, _},  // y 5: bottom-left corner light
      {_, _, _, _, _, _, _, _},  // y 6
  };
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 8; ++x) {
      EdgeShade raised = expected[y][x];
      // A sunken edge is the raised one with light and dark swapped, corners included.
      EdgeShade sunken = raised == L ? D : raised == D ? L : _;
      EXPECT_EQ(RaisedEdgeShadeAt(2, 3, 6, 5, x, y), raised) << x << "," << y;
      EXPECT_EQ(SunkenEdgeShadeAt(2, 3, 6, 5, x, y), sunken) << x << "," << y;
    }
  }
}
