// Modes, surfaces, copies, the back buffer, palettes and primitives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/tests/test_support.h"
#include "platform/video.h"
#include "platform/video_internal.h"

namespace platform {
namespace {

// Describes the desktop and full-screen support through the environment, then resets input for the
// variant and resets the mode list, so that v_GetVideoModes builds its list afresh from these
// settings. The list is followed through next.
std::vector<std::pair<int, std::string>> mode_list(const char* desktop, const char* fullscreen, Variant v) {
  ::setenv("ORR_DESKTOP", desktop, 1);
  ::setenv("ORR_FULLSCREEN_MODES", fullscreen, 1);
  ResetInput(v);
  ResetModeList();
  std::vector<std::pair<int, std::string>> out;
  for (VideoMode* m = v_GetVideoModes(); m; m = m->next) out.emplace_back(m->number, m->name);
  return out;
}

class Video : public testing::Test {
 protected:
  // Every test starts from a 1024x768 32-bit desktop with full screen.
  void SetUp() override { mode_list("1024x768x32", "1", Variant::Standard); }
  void TearDown() override {
    ::unsetenv("ORR_DESKTOP");
    ::unsetenv("ORR_FULLSCREEN_MODES");
    // Returning to mode 0 keeps a test from inheriting the previous test's mode.
    v_InitVideo(0);
  }
};

// An 8-bit desktop lists only the 8-bit window modes, up to its own 1024x768, and then the three
// DirectDraw modes 20 to 22. In the names, those of ten or more characters are padded out to
// fourteen, while nine-character ones take one space.
TEST_F(Video, ModeListOfAnEightBitDesktopWithFullScreen) {
  auto got = mode_list("1024x768x8", "1", Variant::Standard);
  std::vector<std::pair<int, std::string>> want = {
      {1, "320x200x8 Win32 DIBSection"},  {2, "512x400x8 Win32 DIBSection"},
      {5, "640x400x8 Win32 DIBSection"},  {6, "640x480x8 Win32 DIBSection"},
      {9, "800x600x8 Win32 DIBSection"},  {11, "1024x768x8    Win32 DIBSection"},
      {20, "640x480x8 DirectDraw fullscreen"}, {21, "640x480x16    DirectDraw fullscreen"},
      {22, "640x480x16    DirectDraw windowed"}};
  EXPECT_EQ(got, want);
}

// A 32-bit desktop adds the 16-bit window modes, so the list runs 1, 2, 5, 6 and then 3, 4.
// Without full screen, modes 20 to 22 are left out, and 1280x1024 lets the list reach 1152x864.
TEST_F(Video, ModeListOfALargeDeepDesktopWithoutFullScreen) {
  auto got = mode_list("1280x1024x32", "0", Variant::Standard);
  std::vector<int> numbers;
  for (auto& m : got) numbers.push_back(m.first);
  EXPECT_EQ(numbers, (std::vector<int>{1, 2, 5, 6, 3, 4, 7, 8, 9, 10, 11, 12, 13}));
  EXPECT_EQ(got[4].second, "320x200x16    Win32 DIBSection");
  EXPECT_EQ(got[11].second, "1024x768x16   Win32 DIBSection");
  EXPECT_EQ(got[12].second, "1152x864x8    Win32 DIBSection");
}

// The editor variant separates the size from the kind with a tab instead of padding.
TEST_F(Video, EditorNamesUseATab) {
  auto got = mode_list("800x600x16", "1", Variant::Editor);
  EXPECT_EQ(got[0].second, "320x200x8\tWin32 DIBSection");
  EXPECT_EQ(got[4].second, "320x200x16\tWin32 DIBSection");
  EXPECT_EQ(got.back().second, "640x480x16\tDirectDraw windowed");
  EXPECT_EQ(got[got.size() - 3].second, "640x480x8\tDirectDraw fullscreen");
}

// A desktop below 640 wide, 480 high or 8 bits a pixel ends the process with code 1. The
// parentheses are escaped because the expected text is a regular expression.
TEST_F(Video, TooSmallDesktopsAreFatal) {
  EXPECT_EXIT(mode_list("600x480x32", "1", Variant::Standard), testing::ExitedWithCode(1),
              "mimimum horizontal resolution \\(640\\) not supported by display");
  EXPECT_EXIT(mode_list("640x400x32", "1", Variant::Standard), testing::ExitedWithCode(1),
              "mimimum vertical resolution \\(480\\) not supported by display");
  EXPECT_EXIT(mode_list("640x480x4", "1", Variant::Standard), testing::ExitedWithCode(1),
              "mimimum colour resolution \\(8bpp\\) not supported by display");
}

// Mode 0 returns the entry of mode 1, yet the screen is 640x480 at 8 bits. Once the list has no
// full-screen modes, asking for 20 is fatal. Mode 8 gives a 16-bit screen, and max_x is width
// minus 1.
TEST_F(Video, InitVideoZeroAndUnknownModes) {
  VideoMode* m = v_InitVideo(0);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->name, "320x200x8 Win32 DIBSection");
  EXPECT_EQ(Screen().width, 640);
  EXPECT_EQ(Screen().height, 480);
  EXPECT_EQ(Screen().bpp, 8);
  mode_list("1024x768x32", "0", Variant::Standard);
  EXPECT_EXIT(v_InitVideo(20), testing::ExitedWithCode(1), "v_InitVideo\\(\\): invalid video mode requested");
  VideoMode* m8 = v_InitVideo(8);
  EXPECT_EQ(m8->number, 8);
  EXPECT_EQ(Screen().bpp, 16);
  EXPECT_EQ(Screen().max_x, 639);
}

// Builds a surface whose pixels are given row by row.
DrawingSurface make(int w, int h, std::vector<uint8_t> px) {
  DrawingSurface s;
  uint8_t* p;
  v_CreateDrawingSurface(&s, &p, w, h);
  // Rows are copied one at a time because pitch may be wider than w.
  for (int y = 0; y < h; ++y) std::memcpy(p + y * s->pitch, px.data() + y * w, size_t(w));
  return s;
}

std::vector<uint8_t> pixels(DrawingSurface s) {
  std::vector<uint8_t> out;
  // Drops whatever lies between width and pitch so the result is exactly width*height bytes.
  for (int y = 0; y < s->height; ++y) out.insert(out.end(), s->pixels + y * s->pitch, s->pixels + y * s->pitch + s->width);
  return out;
}

// Flag 1 copies colour 0 in a window mode but leaves the destination pixel unchanged under it in a
// DirectDraw mode. Flag 2 copies every pixel in both.
TEST_F(Video, ColourZeroIsCopiedInWindowModesAndLeftOutInDirectOnes) {
  v_InitVideo(6);
  DrawingSurface src = make(2, 1, {0, 5});
  DrawingSurface dst = make(2, 1, {9, 9});
  DrawSurface(dst, 0, 0, src, 0, 0, 2, 1, 1);
  EXPECT_EQ(pixels(dst), (std::vector<uint8_t>{0, 5}));
  v_InitVideo(20);
  DrawingSurface dst2 = make(2, 1, {9, 9});
  DrawSurface(dst2, 0, 0, src, 0, 0, 2, 1, 1);
  EXPECT_EQ(pixels(dst2), (std::vector<uint8_t>{9, 5}));
  DrawSurface(dst2, 0, 0, src, 0, 0, 2, 1, 2);  // a plain copy takes colour 0 too
  EXPECT_EQ(pixels(dst2), (std::vector<uint8_t>{0, 5}));
  for (auto s : {src, dst, dst2}) v_FreeSurface(s);
}

// A surface too large to hold stops with the failure text of the mode's kind
// instead of aborting.
TEST_F(Video, SurfaceTooLargeIsTheCreationFailure) {
  // Huge, INT32_MAX and negative sizes must end the process with the creation failure text of the
  // current mode's kind.
  struct {
    int mode, w, h;
    const char* text;
  } cases[] = {
      {6, 1 << 20, 1 << 20, "v_CreateDrawingSurface\\(\\): CreateDIBSection failed"},
      {6, INT32_MAX, 1, "v_CreateDrawingSurface\\(\\): CreateDIBSection failed"},
      {6, -1, 4, "v_CreateDrawingSurface\\(\\): CreateDIBSection failed"},
      {20, 1 << 20, 1 << 20, "surface/CreateSurface\\(\\): DD Create Surface failed"},
  };
  for (auto& c : cases) {
    v_InitVideo(c.mode);
    DrawingSurface s;
    uint8_t* p;
    EXPECT_EXIT(v_CreateDrawingSurface(&s, &p, c.w, c.h), testing::ExitedWithCode(1), c.text) << c.w << "x" << c.h;
  }
  // Afterwards an ordinary surface still comes out with its pixels in row order.
  v_InitVideo(6);
  DrawingSurface s = make(3, 2, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(pixels(s), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  v_FreeSurface(s);
}

// Flag 3 runs the copy twice. Shifting {1,2,3,4} right by one within the same surface gives
// {1,1,2,3} after one pass, and the second pass copies that result again, giving {1,1,1,2}. Flag 2
// stops after one pass.
TEST_F(Video, FlagsThreeCopyTwiceInWindowModes) {
  v_InitVideo(6);
  // Shifting a row right by one within the same surface: the second copy reads the first's result.
  DrawingSurface s = make(4, 1, {1, 2, 3, 4});
  DrawSurface(s, 1, 0, s, 0, 0, 3, 1, 3);
  EXPECT_EQ(pixels(s), (std::vector<uint8_t>{1, 1, 1, 2}));
  DrawingSurface t = make(4, 1, {1, 2, 3, 4});
  DrawSurface(t, 1, 0, t, 0, 0, 3, 1, 2);
  EXPECT_EQ(pixels(t), (std::vector<uint8_t>{1, 1, 2, 3}));
  v_FreeSurface(s);
  v_FreeSurface(t);
}

// Each case copies a 3x3 source into a zeroed 3x3 destination. Placing it at -1,-1 puts source
// pixel (1,1), value 5, at (0,0). A source rectangle reaching past its surface copies only what
// exists. A source starting at x -1 shifts nothing, so pixel 1 lands at x 1.
TEST_F(Video, CopiesClipOnAllSidesAndBoundTheSource) {
  v_InitVideo(6);
  DrawingSurface src = make(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
  struct {
    int x, y, sx, sy, w, h;
    std::vector<uint8_t> want;
  } cases[] = {
      {-1, -1, 0, 0, 3, 3, {5, 6, 0, 8, 9, 0, 0, 0, 0}},    // off the top left
      {2, 2, 0, 0, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 1}},      // off the bottom right
      {0, 0, 1, 1, 5, 5, {5, 6, 0, 8, 9, 0, 0, 0, 0}},      // source rectangle past its surface
      {0, 0, -1, 0, 2, 1, {0, 1, 0, 0, 0, 0, 0, 0, 0}},     // source starting left of it: pixels keep their places
      {0, 0, 0, 0, 0, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}},      // empty source
      {5, 0, 0, 0, 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0}},      // entirely outside
  };
  for (auto& c : cases) {
    DrawingSurface dst = make(3, 3, std::vector<uint8_t>(9, 0));
    DrawSurface(dst, c.x, c.y, src, c.sx, c.sy, c.w, c.h, 2);
    EXPECT_EQ(pixels(dst), c.want) << c.x << "," << c.y << " from " << c.sx << "," << c.sy;
    v_FreeSurface(dst);
  }
  v_FreeSurface(src);
}

// Locking with no info or with flags 0 returns 0. Flags 2|8 lock the 640x480 back buffer at one
// byte a pixel with no row padding, and in a window mode BufferSwap copies it onto the screen.
TEST_F(Video, BackBufferLockSwapAndFlip) {
  v_InitVideo(6);
  SurfaceLockInfo none{};
  EXPECT_EQ(SurfaceLock(nullptr), 0);
  EXPECT_EQ(SurfaceLock(&none), 0);
  SurfaceLockInfo li{};
  li.flags = 2 | 8;
  ASSERT_EQ(SurfaceLock(&li), 1);
  EXPECT_EQ(li.width, 640);
  EXPECT_EQ(li.height, 480);
  EXPECT_EQ(li.bytes_per_pixel, 1);
  EXPECT_EQ(li.pitch, 640);
  li.pixels[0] = 7;
  li.pixels[479 * 640 + 639] = 8;
  SurfaceUnlock(&li);
  BufferSwap();
  EXPECT_EQ(ScreenSurface().pixels[0], 7);
  EXPECT_EQ(ScreenSurface().pixels[479 * 640 + 639], 8);
  // Full screen flips: after a swap the back buffer holds the old front page.
  v_InitVideo(20);
  ScreenSurface().pixels[0] = 3;
  ASSERT_EQ(SurfaceLock(&li), 1);
  li.pixels[0] = 4;
  BufferSwap();
  EXPECT_EQ(ScreenSurface().pixels[0], 4);
  ASSERT_EQ(SurfaceLock(&li), 1);
  EXPECT_EQ(li.pixels[0], 3);
  SurfaceLockInfo front{};
  front.flags = 1;
  EXPECT_EXIT(SurfaceLock(&front), testing::ExitedWithCode(1), "frontbuffer LOCK not yet implemented");
}

// Inputs are 6-bit values multiplied by 4 when presented, and each change raises PaletteGeneration
// by one. Triples are read from the start of the array for the range's first entry. For the range
// 250 to 259, entries 250 to 254 take triples 0 to 4, entry 254 gets 12*4 = 48, and entry 255
// stays white.
TEST_F(Video, PaletteRangesAndReservedEntries) {
  v_InitVideo(6);
  uint8_t c[256 * 3];
  for (int i = 0; i < 256 * 3; ++i) c[i] = uint8_t(i % 64);
  uint32_t gen = PaletteGeneration();
  RealizePaletteRange(0, 16, c);
  EXPECT_EQ(PaletteGeneration(), gen + 1);
  const uint8_t* p = PresentedPalette();
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);                // entry 0 keeps black: its triple is skipped
  EXPECT_EQ(p[3 * 1], 3 * 4);        // entry 1 takes the second triple (3, 4, 5)
  EXPECT_EQ(p[3 * 15 + 2], 47 * 4);  // entry 15: triple 15 = (45, 46, 47)
  uint8_t full[256 * 3] = {};
  full[3 * 7] = 0;  // entry 7 black, still its own entry
  full[3 * 255] = 1;
  RealizePalette(full);
  EXPECT_EQ(p[3 * 7], 0);
  EXPECT_EQ(p[3 * 255], 255);  // white stays reserved
  RealizePaletteRange(250, 10, c);  // past 254 nothing is touched
  EXPECT_EQ(p[3 * 255 + 1], 255);
  EXPECT_EQ(p[3 * 254], (12) * 4);  // entry 254 is the fifth triple: (12, 13, 14)
}

// Changing the palette clears the back buffer in a window mode, so pixel 10 returns as 0. In the
// full-screen mode 20 it keeps its 9.
TEST_F(Video, PaletteChangesDiscardTheBackBufferOnlyInWindowModes) {
  uint8_t c[256 * 3] = {};
  SurfaceLockInfo li{};
  li.flags = 2;
  v_InitVideo(6);
  ASSERT_EQ(SurfaceLock(&li), 1);
  li.pixels[10] = 9;
  RealizePalette(c);
  ASSERT_EQ(SurfaceLock(&li), 1);
  EXPECT_EQ(li.pixels[10], 0);
  v_InitVideo(20);
  ASSERT_EQ(SurfaceLock(&li), 1);
  li.pixels[10] = 9;
  RealizePalette(c);
  ASSERT_EQ(SurfaceLock(&li), 1);
  EXPECT_EQ(li.pixels[10], 9);
}

// FillRect takes two inclusive corners in any order and clips them to the screen. FrameRect drops
// the edges that fall off screen, so the left edge at -5 leaves (0,300) blank while the top edge
// still reaches (0,10). Off-screen PutPixel calls are ignored. DrawLine from 0,0 to 4,2 leaves out
// its end point, so 4 pixels are drawn.
TEST_F(Video, PrimitivesClipAndOrderCorners) {
  v_InitVideo(6);
  Surface& s = ScreenSurface();
  auto at = [&](int x, int y) { return s.pixels[size_t(y) * size_t(s.pitch) + size_t(x)]; };
  FillRect(5, 5, 2, 3, 4);  // corners in any order, both inclusive
  EXPECT_EQ(at(2, 3), 4);
  EXPECT_EQ(at(5, 5), 4);
  EXPECT_EQ(at(6, 5), 0);
  FillRect(-10, -10, 1, 1, 6);
  EXPECT_EQ(at(0, 0), 6);
  FillRect(630, 470, 700, 500, 7);
  EXPECT_EQ(at(639, 479), 7);
  ClearScreen(0);
  FrameRect(-5, 10, 20, 500, 9);  // left and bottom edges are off screen
  EXPECT_EQ(at(0, 10), 9);
  EXPECT_EQ(at(20, 300), 9);
  EXPECT_EQ(at(0, 300), 0);
  PutPixel(-1, 0, 3);
  PutPixel(640, 0, 3);
  PutPixel(639, 0, 3);
  EXPECT_EQ(at(639, 0), 3);
  ClearScreen(0);
  DrawLine(0, 0, 4, 2, 5);  // the end point is left out
  EXPECT_EQ(at(0, 0), 5);
  EXPECT_EQ(at(4, 2), 0);
  int drawn = 0;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x) drawn += at(x, y) == 5;
  EXPECT_EQ(drawn, 4);
  EXPECT_EQ(Screen().clear_colour, 0);
}

// The palette is set before the 16-bit mode is chosen, and colour 12 is still used. Red 63*4 = 252
// keeps its top five bits, 31, in bits 11 to 15. The pixel is read as two little-endian bytes, and
// the pitch is 640*2 = 1280.
TEST_F(Video, SixteenBitScreensTakePaletteColours) {
  uint8_t c[256 * 3] = {};
  c[3 * 12] = 63;  // entry 12: full red
  RealizePalette(c);
  v_InitVideo(8);
  FillRect(0, 0, 0, 0, 12);
  Surface& s = ScreenSurface();
  EXPECT_EQ(s.pixels[0] | (s.pixels[1] << 8), (252 >> 3) << 11);
  EXPECT_EQ(s.pitch, 1280);
}

// Codes 1 to 89 have names, and 0 and 90 fall outside them. DDFatal appends the name of its code
// to the message and exits with 1.
TEST(DDError, NamesByCode) {
  EXPECT_STREQ(DDErrorName(1), "DDERR_UNSUPPORTED");
  EXPECT_STREQ(DDErrorName(5), "INCOMPATIBLEPRIMARY");
  EXPECT_STREQ(DDErrorName(24), "DDERR_SURFACELOST");
  EXPECT_STREQ(DDErrorName(89), "D3DERR_NOCURRENTVIEWPORT");
  EXPECT_STREQ(DDErrorName(0), "UNKNOWN DD ERROR");
  EXPECT_STREQ(DDErrorName(90), "UNKNOWN DD ERROR");
  EXPECT_EXIT(DDFatal("DD SetPalette failed", 2), testing::ExitedWithCode(1), "DD SetPalette failed: DDERR_GENERIC");
}

}  // namespace
}  // namespace platform
