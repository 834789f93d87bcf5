#include "platform/font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/fgemu.h"
#include "platform/fgf.h"
#include "platform/tests/fg_frame.h"
#include "platform/video.h"

using namespace platform;
using fgtest::Frame;
using fgtest::frame;
using Bytes = std::vector<uint8_t>;

namespace {

// B = 1, H = 4. Space: 1 wide, blank. 'A': 2 wide, 4 rows 11/10/01/11.
// 'B': 1 wide, 2 rows 1/1, so it stands on the bottom two rows.
// "AB" is 3 wide and shows as  AA. / A.. / .AB / AAB.
Bytes tiny_font() {
  Bytes f = {1, 4};
  Bytes widths(96, 0), heights(96, 0);
  widths[0] = 1;
  widths['A' - 32] = 2;
  heights['A' - 32] = 4;
  widths['B' - 32] = 1;
  heights['B' - 32] = 2;
  f.insert(f.end(), widths.begin(), widths.end());
  f.insert(f.end(), heights.begin(), heights.end());
  Bytes blocks(96 * 4, 0);
  const uint8_t a[4] = {0xC0, 0x80, 0x40, 0xC0};
  std::copy(a, a + 4, blocks.begin() + ('A' - 32) * 4);
  blocks[('B' - 32) * 4] = 0x80;
  blocks[('B' - 32) * 4 + 1] = 0x80;
  f.insert(f.end(), blocks.begin(), blocks.end());
  return f;
}

class Text : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    FgReset();
    FontReset();
    fg_setfullscreen(full());
    ASSERT_EQ(fg_setmode(25), 25);
    font_ = tiny_font();
  }
  void TearDown() override {
    FontReset();
    FgReset();
  }
  bool full() const { return GetParam(); }
  int define() { return DefineFont(font_.data(), font_.size()); }
  Bytes font_;
};

INSTANTIATE_TEST_SUITE_P(Modes, Text, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "FullScreen" : "Windowed"; });

TEST_P(Text, PrintcWithEachJustification) {
  ASSERT_EQ(define(), 1);
  // The box of "AB" in colour 9 over a background of 5: the background
  // under the box turns 0 in the windowed modes and stays in full screen.
  const char bg = full() ? '5' : '.';
  const Frame box = {
      std::string("99") + bg,
      std::string("9") + bg + bg,
      std::string(1, bg) + "99",
      "999",
  };
  struct Case {
    int jx, jy;
    int left, top;  // where the box lands for the pen at (20, 10); H / 2 = 2
  } cases[] = {
      {-1, -1, 20, 7}, {0, -1, 19, 7}, {1, -1, 17, 7},   //
      {-1, 0, 20, 9},  {0, 0, 19, 9},  {1, 0, 17, 9},    //
      {-1, 1, 20, 11}, {0, 1, 19, 11}, {1, 1, 17, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.jx) + "," + std::to_string(c.jy));
    fg_usecolour(5);
    fg_fillrect(10, 30, 0, 20);
    fg_usecolour(9);
    fg_justify(c.jx, c.jy);
    fg_moveto(20, 10);
    EXPECT_EQ(printc("AB", 2), 23);
    EXPECT_EQ(fg_penx(), 23);
    EXPECT_EQ(fg_peny(), 14);
    EXPECT_EQ(frame(c.left, c.top, 3, 4), box);
    // Nothing outside the box changed.
    EXPECT_EQ(frame(c.left - 1, c.top - 1, 5, 1), Frame{"55555"});
    EXPECT_EQ(frame(c.left - 1, c.top + 4, 5, 1), Frame{"55555"});
    EXPECT_EQ(fg_readpixel(c.left - 1, c.top + 1), 5);
    EXPECT_EQ(fg_readpixel(c.left + 3, c.top + 1), 5);
  }
  EXPECT_EQ(fg_justifyx(), 1);
  EXPECT_EQ(fg_justifyy(), 1);
}

TEST_P(Text, PrintcCutsAtLengthAndMapsUnknownCharacters) {
  define();
  fg_usecolour(9);
  fg_moveto(0, 3);  // justification (-1, -1): top row 0
  // Only "A" of "AB": 2 wide. Newline and code 200 draw spaces (blank, 1 wide).
  EXPECT_EQ(printc("AB", 1), 2);
  fg_moveto(0, 8);
  EXPECT_EQ(printc("\n\xc8" "A", 100), 4);
  EXPECT_EQ(frame(0, 5, 5, 4), (Frame{"..99.", "..9..", "...9.", "..99."}));
  EXPECT_EQ(fg_textwidth("ABAB", 3), 5);
  EXPECT_EQ(fg_textwidth("AB", 0), 0);
  EXPECT_EQ(fg_textheight("AB", 2), 4);
}

TEST_P(Text, ColourZeroPaintsTheWholeBoxBlack) {
  define();
  fg_usecolour(5);
  fg_fillrect(0, 10, 0, 10);
  EXPECT_EQ(FontText(Point(), "AB", 2, 2, 0), 3);
  EXPECT_EQ(frame(1, 1, 5, 6), (Frame{"55555", "5...5", "5...5", "5...5", "5...5", "55555"}));
}

TEST_P(Text, PrintcIntoAVirtualBufferKeepsItsPixelsUnderTheBox) {
  define();
  Bytes px(6 * 6, 3);
  ASSERT_EQ(fg_vbuse(fg_vbmake(px.data(), 6, 6)), 0);
  fg_usecolour(9);
  fg_moveto(1, 4);
  EXPECT_EQ(printc("AB", 2), 4);
  EXPECT_EQ(fgtest::buffer_frame(px.data(), 6, 6),
            (Frame{"333333", "399333", "393333", "339933", "399933", "333333"}));
  // Text that runs off the buffer's edges is cut there.
  fg_moveto(4, 1);
  printc("AB", 2);
  EXPECT_EQ(fgtest::buffer_frame(px.data(), 6, 6),
            (Frame{"333339", "399399", "393333", "339933", "399933", "333333"}));
  // The screen is not touched.
  EXPECT_EQ(frame(0, 0, 8, 8), Frame(8, "........"));
}

TEST_P(Text, WithoutAFontNothingIsDrawnButYMoves) {
  // Before any font the last known height is 16.
  fg_moveto(5, 5);
  EXPECT_EQ(printc("AB", 2), 5);
  EXPECT_EQ(fg_peny(), 21);
  int slot = define();
  int b = 0, h = 0;
  FontSize(&b, &h);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(h, 4);
  fg_moveto(100, 100);
  printc("A", 1);  // learns H = 4
  DeleteFont(slot);
  EXPECT_EQ(CurrentFont(), 0);
  fg_moveto(5, 5);
  EXPECT_EQ(printc("AB", 2), 5);
  EXPECT_EQ(fg_peny(), 9);
  EXPECT_EQ(fg_textwidth("AB", 2), 0);
  EXPECT_EQ(fg_textheight("AB", 2), 0);
  int w = -1;
  h = -1;
  FontExtent("AB", &w, &h);
  FontSize(&b, &h);
  EXPECT_EQ(w, -1);
  EXPECT_EQ(h, -1);
  EXPECT_EQ(FontText(Point(), "AB", 0, 0, 9), 0);
  EXPECT_EQ(frame(0, 0, 10, 25), Frame(25, ".........."));
}

TEST_P(Text, FontTable) {
  for (int i = 1; i <= 32; ++i) EXPECT_EQ(define(), i);
  EXPECT_EQ(define(), 0);
  EXPECT_EQ(CurrentFont(), 32);
  DeleteFont(7);
  EXPECT_EQ(CurrentFont(), 32);
  SelectFont(7);  // free: nothing changes
  EXPECT_EQ(CurrentFont(), 32);
  SelectFont(3);
  EXPECT_EQ(CurrentFont(), 3);
  EXPECT_EQ(define(), 7);
  EXPECT_EQ(CurrentFont(), 7);
  int w = 0, h = 0;
  FontExtent("ABBA A", &w, &h);
  EXPECT_EQ(w, 2 + 1 + 1 + 2 + 1 + 2);
  EXPECT_EQ(h, 4);
}

TEST_P(Text, DamagedFontsAreFatal) {
  Bytes b5 = font_;
  b5[0] = 5;
  EXPECT_DEATH(DefineFont(b5.data(), b5.size()), "font/DefineFont\\(\\): invalid font size!");
  Bytes cut(font_.begin(), font_.end() - 1);
  EXPECT_DEATH(DefineFont(cut.data(), cut.size()), "font/DefineFont\\(\\): font file is truncated!");
  Bytes tall = font_;
  tall[98 + 'B' - 32] = 5;
  EXPECT_DEATH(DefineFont(tall.data(), tall.size()), "font/DefineFont\\(\\): invalid glyph size!");
}

// The shipped fonts, drawn one line each; the screenshot is left in the
// build folder for a look.
TEST(ShippedFonts, HeadlessScreenshot) {
  FgReset();
  FontReset();
  fg_setfullscreen(0);
  ASSERT_EQ(fg_setmode(25), 25);
  Bytes pal(256 * 3, 0);
  for (int c = 0; c < 3; ++c) {
    pal[15 * 3 + c] = 63;
    pal[1 * 3 + c] = 8;
  }
  fg_setpalette(0, 256, pal.data());
  ClearScreen(1);
  fg_usecolour(15);
  fg_justify(-1, 1);
  fg_moveto(8, 8);
  std::vector<std::pair<std::string, int>> lines;  // text, top row
  for (const char* name : {"small11", "cognac10", "crystl14", "clasic08"}) {
    auto file = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + name + ".fgf", 1 << 20);
    ASSERT_TRUE(file);
    int slot = DefineFont(file->data(), file->size());
    ASSERT_GT(slot, 0);
    int b = 0, h = 0;
    FontSize(&b, &h);
    for (const std::string& text : {std::string(name) + ": The quick brown fox jumps over the lazy dog 0123456789",
                                    std::string(" !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ ABCDEFGHIJKLMNOPQRSTUVWXYZ")}) {
      const int top = fg_peny() + 1;
      fg_moveto(8, fg_peny());
      printc(text.c_str(), int(text.size()));
      // Ink inside the line's box, none in the row above it.
      int ink = 0;
      for (int y = top; y < top + h; ++y)
        for (int x = 8; x < 8 + fg_textwidth(text.c_str(), int(text.size())); ++x) ink += fg_readpixel(x, y) == 15;
      EXPECT_GT(ink, int(text.size())) << name;
      // The lines follow each other without a gap or an overlap.
      EXPECT_EQ(fg_peny() + 1, top + h) << name;
    }
    fg_moveto(8, fg_peny() + 6);
    DeleteFont(slot);
  }
  const std::string shot = std::string(ORR_BINARY_DIR) + "/fonts.png";
  ASSERT_TRUE(SaveScreenshot(shot.c_str()));
  auto png = base::read_file(shot, 1 << 22);
  ASSERT_TRUE(png);
  ASSERT_GT(png->size(), 8u);
  EXPECT_EQ(Bytes(png->begin(), png->begin() + 4), (Bytes{0x89, 'P', 'N', 'G'}));
  std::printf("fonts screenshot: %s\n", shot.c_str());
  FontReset();
  FgReset();
}

}  // namespace
