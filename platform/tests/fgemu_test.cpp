#include "platform/fgemu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/pcx.h"
#include "platform/tests/fg_frame.h"
#include "platform/video.h"

using namespace platform;
using fgtest::Frame;
using fgtest::frame;
using Bytes = std::vector<uint8_t>;

namespace {

// Every test runs in mode 25 on a cleared screen, windowed (mode 6) or full
// screen (mode 20).
class Fg : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    FgReset();
    fg_setfullscreen(full());
    ASSERT_EQ(fg_setmode(25), 25);
  }
  void TearDown() override { FgReset(); }
  bool full() const { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Modes, Fg, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FullScreen" : "Windowed"; });

TEST_P(Fg, ModeSwitches) {
  EXPECT_EQ(Screen().mode, full() ? 20 : 6);
  EXPECT_EQ(fg_setmode(25), 25);
  EXPECT_EQ(fg_setmode(-1), -1);  // not a mode: nothing changes
  EXPECT_EQ(fg_currentmode(), 25);
  EXPECT_EQ(fg_setmode(3), 3);
  if (full()) {
    // Full-screen graphics are never left this way.
    EXPECT_EQ(fg_currentmode(), 25);
    EXPECT_EQ(Screen().mode, 20);
  } else {
    EXPECT_EQ(fg_currentmode(), 3);
    EXPECT_EQ(Screen().mode, 0);
    EXPECT_EQ(Screen().width, 640);
    EXPECT_EQ(Screen().height, 480);
  }
}

TEST_P(Fg, ColourAndPosition) {
  EXPECT_EQ(fg_colour(), 46);
  EXPECT_EQ(fg_usecolour(300), 0);
  EXPECT_EQ(fg_usecolour(-1), 0);
  EXPECT_EQ(fg_usecolour(255), 255);
  EXPECT_EQ(fg_colour(), 255);
  fg_moveto(12, -3);
  EXPECT_EQ(fg_penx(), 12);
  EXPECT_EQ(fg_peny(), -3);
}

TEST_P(Fg, RectanglesLinesAndPixels) {
  fg_usecolour(7);
  fg_fillrect(2, 4, 1, 2);
  fg_usecolour(3);
  fg_moveto(0, 0);
  fg_lineto(3, 3);  // end point left out
  fg_lineto(7, 3);
  EXPECT_EQ(fg_penx(), 7);
  EXPECT_EQ(fg_peny(), 3);
  const Frame want = {
      "3.......",  //
      ".3777...",  //
      "..377...",  //
      "...3333.",  //
      "........",
  };
  EXPECT_EQ(frame(0, 0, 8, 5), want);
  EXPECT_EQ(fg_readpixel(3, 1), 7);
  EXPECT_EQ(fg_readpixel(-1, 0), 0);
  EXPECT_EQ(fg_readpixel(640, 0), 0);
  // Corners given either way round, clipped at the screen's corner.
  fg_usecolour(9);
  fg_fillrect(641, 637, 481, 478);
  EXPECT_EQ(frame(636, 477, 4, 3), (Frame{"....", ".999", ".999"}));
}

// A 3 x 2 image, bottom row first: it shows as 456 over 123.
const Bytes kImage = {1, 2, 3, 4, 5, 6};

TEST_P(Fg, PutimagePlacesByLowerLeftCorner) {
  fg_moveto(10, 11);
  putimage(kImage.data(), 3, 2);
  EXPECT_EQ(frame(9, 9, 5, 4), (Frame{".....", ".456.", ".123.", "....."}));
}

TEST_P(Fg, PutimageClipsAllFourSides) {
  struct Case {
    const char* name;
    int x, y;      // lower-left corner
    int fx, fy;    // frame origin
    Frame want;    // 4 x 3 frame
  } cases[] = {
      {"left", -1, 1, 0, 0, {"56..", "23..", "...."}},
      {"top", 0, 0, 0, 0, {"123.", "....", "...."}},
      {"right", 638, 479, 636, 477, {"....", "..45", "..12"}},
      {"bottom", 5, 480, 4, 477, {"....", "....", ".456"}},
      {"top left", -2, 0, 0, 0, {"3...", "....", "...."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScreen(0);
    fg_moveto(c.x, c.y);
    putimage(kImage.data(), 3, 2);
    EXPECT_EQ(frame(c.fx, c.fy, 4, 3), c.want);
  }
  // Wholly off the screen: nothing, and nothing anywhere else either.
  ClearScreen(0);
  for (auto [x, y] : {std::pair{700, 10}, std::pair{-3, 10}, std::pair{10, -1}, std::pair{10, 481}}) {
    fg_moveto(x, y);
    putimage(kImage.data(), 3, 2);
  }
  Bytes all(640 * 480, 1);
  getblock(all.data(), 0, 639, 0, 479);
  EXPECT_EQ(all, Bytes(640 * 480, 0));
}

TEST_P(Fg, PutimageRowsWiderThanTheScreen) {
  // 700 x 1 at x = -10: image columns 10..649 are shown.
  Bytes wide(700);
  for (int i = 0; i < 700; ++i) wide[size_t(i)] = uint8_t(i % 251 + 1);
  fg_moveto(-10, 5);
  putimage(wide.data(), 700, 1);
  EXPECT_EQ(fg_readpixel(0, 5), 11);
  EXPECT_EQ(fg_readpixel(639, 5), 148);
  EXPECT_EQ(fg_readpixel(0, 4), 0);
  EXPECT_EQ(fg_readpixel(0, 6), 0);
}

TEST_P(Fg, PutimageKeyedLeavesColourZeroOutOnlyInFullScreen) {
  fg_usecolour(7);
  fg_fillrect(0, 3, 0, 0);
  const Bytes img = {0, 9, 0};
  fg_moveto(0, 0);
  putimage_keyed(img.data(), 3, 1);
  EXPECT_EQ(frame(0, 0, 4, 1), (Frame{full() ? "797" "7" : ".9.7"}));
  fg_moveto(0, 0);
  putimage(img.data(), 3, 1);
  EXPECT_EQ(frame(0, 0, 4, 1), (Frame{".9.7"}));
}

TEST_P(Fg, GetimageAndBlocksReadZeroOutsideTheScreen) {
  fg_usecolour(5);
  fg_fillrect(0, 1, 0, 1);
  fg_usecolour(6);
  fg_fillrect(1, 1, 1, 1);
  // The 3 x 3 rectangle x -1..1, y -1..1; bottom row first.
  Bytes img(9, 99);
  fg_moveto(-1, 1);
  getimage(img.data(), 3, 3);
  EXPECT_EQ(img, (Bytes{0, 5, 6, 0, 5, 5, 0, 0, 0}));
  Bytes block(9, 99);
  getblock(block.data(), -1, 1, -1, 1);
  EXPECT_EQ(block, (Bytes{0, 0, 0, 0, 5, 5, 0, 5, 6}));
  // putblock clips too: only its top-right pixel lands, at (0, 479).
  const Bytes b = {1, 2, 3, 4};
  putblock(b.data(), -1, 0, 479, 480);
  EXPECT_EQ(frame(0, 478, 2, 2), (Frame{"..", "2."}));
  EXPECT_EQ(fg_blocksize(7, 3), 21);
}

TEST_P(Fg, GetimageThenPutimageLeavesTheScreenUnchanged) {
  for (int i = 0; i < 6; ++i) {
    fg_usecolour(i + 1);
    fg_fillrect(100 + 3 * i, 104 + 3 * i, 50 + i, 60 - i);
  }
  Bytes before(640 * 480), after(640 * 480), img(40 * 20);
  getblock(before.data(), 0, 639, 0, 479);
  fg_moveto(98, 65);
  getimage(img.data(), 40, 20);
  fg_usecolour(0);
  fg_fillrect(90, 150, 40, 70);
  putimage(img.data(), 40, 20);
  getblock(after.data(), 0, 639, 0, 479);
  EXPECT_EQ(before, after);
  // The same through blocks.
  Bytes blk(30 * 30);
  getblock(blk.data(), 95, 124, 45, 74);
  fg_fillrect(90, 150, 40, 80);
  putblock(blk.data(), 95, 124, 45, 74);
  getblock(after.data(), 0, 639, 0, 479);
  EXPECT_EQ(before, after);
}

// A 4 x 3 buffer, rows top first: 1234 / 5678 / 9abc.
Bytes vb_pixels() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; }

TEST_P(Fg, VbshowPlacesTheRegionByItsLowerLeftCorner) {
  Bytes px = vb_pixels();
  int slot = fg_vbmake(px.data(), 4, 3);
  ASSERT_EQ(slot, 0);
  ASSERT_EQ(fg_vbuse(slot), 0);
  fg_vbshow(0, 3, 0, 2, 160, 360);
  EXPECT_EQ(frame(160, 358, 5, 4), (Frame{"1234.", "5678.", "9abc.", "....."}));
  // A region inside the buffer.
  fg_vbshow(1, 2, 0, 1, 0, 10);
  EXPECT_EQ(frame(0, 8, 3, 4), (Frame{"...", "23.", "67.", "..."}));
  // The region is clipped to the buffer, then drawn by its lower-left corner.
  fg_vbshow(2, 10, 1, 5, 20, 20);
  EXPECT_EQ(frame(20, 18, 3, 4), (Frame{"...", "78.", "bc.", "..."}));
  // The screen side is clipped.
  fg_vbshow(0, 3, 0, 2, 638, 1);
  EXPECT_EQ(frame(636, 0, 4, 3), (Frame{"..56", "..9a", "...."}));
  // A region one pixel wide or high is not drawn.
  ClearScreen(0);
  fg_vbshow(1, 1, 0, 2, 50, 50);
  fg_vbshow(0, 3, 2, 2, 50, 50);
  EXPECT_EQ(frame(49, 47, 6, 5), (Frame(5, "......")));
}

TEST_P(Fg, VirtualBufferSlots) {
  Bytes px(4, 0);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(fg_vbmake(px.data(), 2, 2), i);
  EXPECT_EQ(fg_vbmake(px.data(), 2, 2), -1);
  fg_vbforget(5);
  EXPECT_EQ(fg_vbmake(px.data(), 2, 2), 5);
  fg_vbforget(7);
  EXPECT_EQ(fg_vbmake(px.data(), 0, 2), -1);
  EXPECT_EQ(fg_vbmake(px.data(), 2, 0), -1);
  // A free slot leaves the display active.
  EXPECT_EQ(fg_vbuse(7), -1);
  EXPECT_EQ(FgActiveBuffer(), -1);
  EXPECT_EQ(fg_vbuse(3), 0);
  EXPECT_EQ(FgActiveBuffer(), 3);
  fg_vbforget(3);
  EXPECT_EQ(FgActiveBuffer(), -1);
  // vbclear clears the active buffer only.
  Bytes a = {1, 2, 3, 4}, b = {5, 6, 7, 8};
  FgReset();
  int sa = fg_vbmake(a.data(), 2, 2), sb = fg_vbmake(b.data(), 2, 2);
  fg_vbuse(sb);
  fg_vbclear();
  EXPECT_EQ(a, (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(b, (Bytes{0, 0, 0, 0}));
  fg_vbusescreen();
  fg_vbclear();  // the display: nothing
  EXPECT_EQ(a, (Bytes{1, 2, 3, 4}));
  (void)sa;
}

TEST_P(Fg, VbshowFromTheDisplayIsFatal) {
  Bytes px = vb_pixels();
  fg_vbmake(px.data(), 4, 3);
  EXPECT_EQ(fg_vbuse(5), -1);
  EXPECT_DEATH(fg_vbshow(0, 3, 0, 2, 0, 10), "fgemu/copy_to_vb\\(\\): display as source");
}

TEST_P(Fg, VbtransferCopiesByLowerLeftCorner) {
  // 4 x 4: rows 1234 / 5678 / 9abc / defg.
  Bytes px(16);
  for (int i = 0; i < 16; ++i) px[size_t(i)] = uint8_t(i + 1);
  int s = fg_vbmake(px.data(), 4, 4);
  // The top-left 2 x 2 to the bottom-right corner (lower-left at (2, 3)).
  EXPECT_EQ(fg_vbtransfer(0, 1, 0, 1, 2, 3, s, s), 0);
  EXPECT_EQ(fgtest::buffer_frame(px.data(), 4, 4), (Frame{"1234", "5678", "9a12", "de56"}));
  // Between two buffers, clipped at the target's edge.
  Bytes other(9, 0);
  int t = fg_vbmake(other.data(), 3, 3);
  EXPECT_EQ(fg_vbtransfer(1, 3, 0, 0, 1, 0, s, t), 1);
  EXPECT_EQ(fgtest::buffer_frame(other.data(), 3, 3), (Frame{".23", "...", "..."}));
  // A free slot: nothing.
  EXPECT_EQ(fg_vbtransfer(0, 1, 0, 1, 0, 1, s, 20), 0);
}

TEST_P(Fg, ScaleimageDoublesAPicture) {
  const Bytes src = {1, 2, 3, 4};
  Bytes dst(16, 0);
  EXPECT_EQ(fg_scaleimage(src.data(), dst.data(), 2, 2, 4, 4), 2);
  EXPECT_EQ(dst, (Bytes{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
  Bytes same(4, 0);
  EXPECT_EQ(fg_convertimage(src.data(), same.data(), 2, 2), 2);
  EXPECT_EQ(same, Bytes(4, 0));
}

TEST_P(Fg, SetpaletteScalesAndClamps) {
  Bytes v(16 * 3);
  for (size_t i = 0; i < v.size(); ++i) v[i] = uint8_t(i);  // all below 64
  fg_setpalette(0, 16, v.data());
  Bytes got(16 * 3, 99);
  fg_getpalette(0, 16, got.data());
  EXPECT_EQ(got, v);
  // The shown palette gets entries 1..15 times 4; entry 0 stays black.
  const uint8_t* shown = PresentedPalette();
  EXPECT_EQ(shown[3], 12);
  EXPECT_EQ(shown[15 * 3 + 2], 47 * 4);
  EXPECT_EQ(shown[0] + shown[1] + shown[2], 0);

  // One component of 64 makes the whole call 8-bit.
  Bytes v8 = {64, 8, 252, 4, 0, 255};
  fg_setpalette(20, 2, v8.data());
  Bytes e(6);
  fg_getpalette(20, 22, e.data());
  EXPECT_EQ(e, (Bytes{16, 2, 63, 1, 0, 63}));

  // The copy stops at entry 254; entry 255 stays white; what is passed on is
  // clamped to the palette's end.
  Bytes many(40 * 3, 10);
  fg_setpalette(250, 40, many.data());
  Bytes tail(6 * 3);
  fg_getpalette(250, 256, tail.data());
  EXPECT_EQ(tail, (Bytes{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 63, 63, 63}));
  EXPECT_EQ(PresentedPalette()[254 * 3], 40);
  EXPECT_EQ(PresentedPalette()[255 * 3], 255);

  // getpalette bounds first and end.
  Bytes out(3 * 4, 99);
  fg_getpalette(-2, 2, out.data());
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 6), (Bytes{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(out[6], 99);
  Bytes end_out(3, 99);
  fg_getpalette(255, 300, end_out.data());
  EXPECT_EQ(end_out, (Bytes{63, 63, 63}));
}

Bytes pal8() {
  Bytes p(768);
  for (size_t i = 0; i < p.size(); ++i) p[i] = uint8_t(i);
  return p;
}

TEST_P(Fg, LoadpcxIntoTheActiveBuffer) {
  // No image buffer yet: nothing to load.
  EXPECT_EQ(loadpcx("", 0), 1);
  // A 3 x 2 picture: bytes per line 4, so the pad byte lands in column 3.
  const Bytes file = pcx::encode(3, 2, Bytes{1, 2, 3, 4, 5, 6}, pal8());
  fg_imagebuf(file.data(), int(file.size()));
  Bytes px(16, 9);
  ASSERT_EQ(fg_vbuse(fg_vbmake(px.data(), 4, 4)), 0);
  fg_moveto(2, 2);  // plays no part
  EXPECT_EQ(loadpcx("", 0), 0);
  EXPECT_EQ(fgtest::buffer_frame(px.data(), 4, 4), (Frame{"123.", "456.", "9999", "9999"}));
  // A buffer smaller than the picture takes its top-left part.
  Bytes small(2, 0);
  fg_vbuse(fg_vbmake(small.data(), 2, 1));
  EXPECT_EQ(loadpcx(nullptr, 0), 0);
  EXPECT_EQ(small, (Bytes{1, 2}));

  // The palette is taken separately.
  Bytes p6(768, 0);
  EXPECT_EQ(PcxPalette(file.data(), int(file.size()), p6.data()), 768);
  EXPECT_EQ(p6[5], 1);
  EXPECT_EQ(p6[767], 63);
  int x1, x2, y1, y2;
  fg_pcxextent(file.data(), &x1, &x2, &y1, &y2);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(x2, 2);
  EXPECT_EQ(y1, 0);
  EXPECT_EQ(y2, 1);

  // Size 0 gives 4096 zero bytes: no picture.
  fg_imagebuf(nullptr, 0);
  EXPECT_EQ(loadpcx("", 0), 1);
  // A damaged header is no picture either.
  Bytes bad = file;
  bad[10] = 0xFF;  // ymax far beyond the limit
  bad[11] = 0xFF;
  fg_imagebuf(bad.data(), int(bad.size()));
  EXPECT_EQ(loadpcx("", 0), 1);
  // Nor is a picture of another depth (24 bits as three planes) or one whose
  // pixel data is cut short.
  Bytes planes = file;
  planes[65] = 3;
  fg_imagebuf(planes.data(), int(planes.size()));
  EXPECT_EQ(loadpcx("", 0), 1);
  const Bytes cut(file.begin(), file.begin() + 129);
  fg_imagebuf(cut.data(), int(cut.size()));
  EXPECT_EQ(loadpcx("", 0), 1);
  Bytes v4 = file;
  v4[1] = 4;
  fg_imagebuf(v4.data(), int(v4.size()));
  EXPECT_EQ(loadpcx("", 0), 1);
}

TEST_P(Fg, LoadpcxFatalPaths) {
  EXPECT_DEATH(loadpcx("pic.pcx", 0), "fgemu/loadpcx\\(\\): named image not supported");
  const Bytes file = pcx::encode(2, 1, Bytes{1, 2}, pal8());
  fg_imagebuf(file.data(), int(file.size()));
  EXPECT_DEATH(loadpcx("", 0), "fgemu/copy_to_vb\\(\\): display as target not implemented");
}

TEST_P(Fg, SavepcxWritesTheScreenArea) {
  fg_usecolour(7);
  fg_fillrect(1, 2, 0, 0);
  fg_usecolour(200);
  fg_fillrect(0, 0, 1, 1);
  const std::string path = std::string(ORR_BINARY_DIR) + "/fg_savepcx_test.pcx";
  ASSERT_EQ(fg_savepcx(0, 2, 0, 1, path.c_str()), 0);
  auto bytes = base::read_file(path, 1 << 20);
  ASSERT_TRUE(bytes);
  pcx::Picture p;
  ASSERT_EQ(pcx::decode(*bytes, p), pcx::Error::none);
  EXPECT_EQ(p.width, 3);
  EXPECT_EQ(p.height, 2);
  EXPECT_EQ(p.packed(), (Bytes{0, 7, 7, 200, 0, 0}));
  EXPECT_EQ(Bytes(p.palette8.begin(), p.palette8.end()), Bytes(PresentedPalette(), PresentedPalette() + 768));
  std::remove(path.c_str());
  // A folder that does not exist: failure, reported.
  EXPECT_NE(fg_savepcx(0, 2, 0, 1, (std::string(ORR_BINARY_DIR) + "/no/such/dir/x.pcx").c_str()), 0);
}

TEST_P(Fg, InertOperations) {
  EXPECT_EQ(fg_videodetect(), 1);
  EXPECT_STREQ(fg_adaptername(), "VESA");
  EXPECT_EQ(fg_videomemory(), 2048);
  EXPECT_EQ(fg_mouseinit(), 2);
  EXPECT_EQ(fg_mousevisible(0), 0);
  EXPECT_EQ(fg_palettesync(5), 5);
}

TEST(FgNoWorkSurface, ImagesAndBlocksAreFatal) {
  // Each death test runs in a fresh process, which has no work surface until
  // its first switch to mode 25.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  uint8_t b[4] = {};
  EXPECT_DEATH(getimage(b, 2, 2), "fgemu/getimage\\(\\): no bufDC!");
  EXPECT_DEATH(putimage(b, 2, 2), "fgemu/putimage\\(\\): no bufDC!");
  EXPECT_DEATH(putimage_keyed(b, 2, 2), "fgemu/putimage\\(\\): no bufDC!");
  EXPECT_DEATH(getblock(b, 0, 1, 0, 1), "fgemu/getblock\\(\\): no bufDC!");
  EXPECT_DEATH(putblock(b, 0, 1, 0, 1), "fgemu/putblock\\(\\): no bufDC!");
}

}  // namespace
