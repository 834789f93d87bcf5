// The picture's place in a window of any size and the mapping of positions.
#include <gtest/gtest.h>

#include "platform/scaling.h"

namespace platform {
namespace {

// Each case pairs a window size with the placement of a 640x480 picture: the largest whole factor
// that fits both axes, centred with the halves truncated. For 1920x1080, 1920/640 = 3 and 1080/480
// = 2, so factor 2 gives 1280x960 at (1920-1280)/2 = 320 and (1080-960)/2 = 60. Factor 0 marks a
// window smaller than the mode, scaled down with its shape kept: at 320x200 the height limits it,
// so the width is 200*4/3 = 266 and x = (320-266)/2 = 27.
TEST(Scaling, PlacesThePictureByTheLargestWholeFactor) {
  struct Case {
    int win_w, win_h;
    Placement want;
  } cases[] = {
      {640, 480, {0, 0, 640, 480, 1}},
      {1280, 960, {0, 0, 1280, 960, 2}},
      {1920, 1440, {0, 0, 1920, 1440, 3}},
      {1920, 1080, {320, 60, 1280, 960, 2}},  // maximised on a 1080p desktop
      {1000, 700, {180, 110, 640, 480, 1}},   // letterboxed at factor 1
      {1279, 959, {319, 239, 640, 480, 1}},   // one pixel short of factor 2
      {320, 200, {27, 0, 266, 200, 0}},       // smaller than the mode: scaled down, shape kept
      {320, 480, {0, 120, 320, 240, 0}},
  };
  for (const Case& c : cases) {
    const Placement p = PlacePicture(640, 480, c.win_w, c.win_h);
    // The streamed window size names the failing case in the report.
    EXPECT_EQ(p.x, c.want.x) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(p.y, c.want.y) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(p.width, c.want.width) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(p.height, c.want.height) << c.win_w << "x" << c.win_h;
    EXPECT_EQ(p.factor, c.want.factor) << c.win_w << "x" << c.win_h;
  }
}

// Inside the picture a position loses the offset and is divided by the factor; positions in the
// borders or off the window clamp to the nearest edge pixel. At factor 2 from 320,60, x 1000 gives
// (1000-320)/2 = 340, and y 10, above the picture, gives 0. At half scale from 0,120, (1,121)
// gives 2,2.
TEST(Scaling, WindowPositionsMapToModePixelsAndBordersToTheEdge) {
  const Placement two = PlacePicture(640, 480, 1920, 1080);  // 2x at 320,60
  const Placement down = PlacePicture(640, 480, 320, 480);   // 0.5x at 0,120
  struct Case {
    const Placement* p;
    int wx, wy, mx, my;
  } cases[] = {
      {&two, 320, 60, 0, 0},      {&two, 321, 61, 0, 0},    {&two, 322, 62, 1, 1},
      {&two, 1599, 1019, 639, 479}, {&two, 0, 0, 0, 0},     {&two, 1919, 1079, 639, 479},
      {&two, 1000, 10, 340, 0},   {&two, 5, 500, 0, 220},   {&two, -40, -40, 0, 0},
      {&down, 0, 120, 0, 0},      {&down, 1, 121, 2, 2},    {&down, 319, 359, 638, 478},
      {&down, 100, 0, 200, 0},    {&down, 100, 479, 200, 479},
  };
  for (const Case& c : cases) {
    // Preset to -1 so that an output the call leaves unwritten fails the check.
    int mx = -1, my = -1;
    WindowToMode(*c.p, 640, 480, c.wx, c.wy, mx, my);
    EXPECT_EQ(mx, c.mx) << c.wx << "," << c.wy;
    EXPECT_EQ(my, c.my) << c.wx << "," << c.wy;
  }
}

// 1919x1079 gives factor 2 at the odd offset 319,59, which checks that truncated centring still
// maps every pixel back to itself.
TEST(Scaling, EveryModePixelComesBackFromItsWindowPosition) {
  for (auto [w, h] : {std::pair{640, 480}, {1280, 960}, {1920, 1440}, {1000, 700}, {1919, 1079}}) {
    const Placement p = PlacePicture(640, 480, w, h);
    for (int my = 0; my < 480; ++my)
      for (int mx = 0; mx < 640; ++mx) {
        int wx, wy, bx, by;
        ModeToWindow(p, 640, 480, mx, my, wx, wy);
        ASSERT_GE(wx, p.x);
        ASSERT_LT(wx, p.x + p.width);
        WindowToMode(p, 640, 480, wx, wy, bx, by);
        ASSERT_EQ(bx, mx) << w << "x" << h;
        ASSERT_EQ(by, my) << w << "x" << h;
      }
  }
  // Scaled down, a window pixel covers several mode pixels: the way back lands within one.
  const Placement down = PlacePicture(640, 480, 320, 200);
  // At 320x200 one window pixel spans 480/200 = 2.4 mode rows, so the trip back may miss by up to
  // 2. Taking every seventh column keeps this loop short.
  for (int mx = 0; mx < 640; mx += 7) {
    int wx, wy, bx, by;
    ModeToWindow(down, 640, 480, mx, 479, wx, wy);
    WindowToMode(down, 640, 480, wx, wy, bx, by);
    EXPECT_LE(std::abs(bx - mx), 2);
    EXPECT_LE(std::abs(by - 479), 2);
  }
}

// A fifth argument of 0 asks for the largest factor whose window fits the given area, never below
// 1: 1920x1050 gives min(1920/640, 1050/480) = 2, and 600x400 still gives 1. A nonzero value comes
// back as given, even 3, where 1440 rows exceed 1050.
TEST(Scaling, TheFirstWindowTakesTheLargestFactorThatFits) {
  EXPECT_EQ(FirstWindowFactor(640, 480, 1920, 1050, 0), 2);  // 1080p less a panel
  EXPECT_EQ(FirstWindowFactor(640, 480, 1024, 738, 0), 1);
  EXPECT_EQ(FirstWindowFactor(640, 480, 2560, 1400, 0), 2);
  EXPECT_EQ(FirstWindowFactor(640, 480, 3840, 2110, 0), 4);
  EXPECT_EQ(FirstWindowFactor(640, 480, 600, 400, 0), 1);
  EXPECT_EQ(FirstWindowFactor(640, 480, 1920, 1050, 1), 1);  // ORR_SCALE
  EXPECT_EQ(FirstWindowFactor(640, 480, 1920, 1050, 3), 3);
}

}  // namespace
}  // namespace platform
