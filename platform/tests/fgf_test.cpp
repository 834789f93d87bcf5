#include "platform/fgf.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files.h"

namespace fgf = platform::fgf;
using Bytes = std::vector<uint8_t>;

namespace {

// B = 4, H = 3. Space: 2 wide, no rows. '!': 9 wide, 2 rows (two bytes per
// row, so row 1 starts at byte 2 although B is 4); the rest of its block is
// set bits that must never show. 'A': 3 wide, 3 rows 101 / 010 / 111.
Bytes tiny_font() {
  Bytes f = {4, 3};
  Bytes widths(96, 0), heights(96, 0);
  widths[0] = 2;
  widths[1] = 9;
  heights[1] = 2;
  widths[33] = 3;
  heights[33] = 3;
  f.insert(f.end(), widths.begin(), widths.end());
  f.insert(f.end(), heights.begin(), heights.end());
  Bytes blocks(96 * 12, 0);
  uint8_t* bang = &blocks[1 * 12];
  bang[0] = 0xFF;
  bang[1] = 0x80;
  bang[2] = 0x80;
  bang[3] = 0x80;
  for (int i = 4; i < 12; ++i) bang[i] = 0xFF;
  uint8_t* a = &blocks[33 * 12];
  a[0] = 0xA0;
  a[1] = 0x40;
  a[2] = 0xE0;
  f.insert(f.end(), blocks.begin(), blocks.end());
  return f;
}

TEST(Fgf, ParsesAndWritesBackTheSameBytes) {
  const Bytes file = tiny_font();
  fgf::Font font;
  ASSERT_EQ(fgf::parse(file, font), fgf::Error::none);
  EXPECT_EQ(font.bytes_per_row, 4);
  EXPECT_EQ(font.height, 3);
  EXPECT_EQ(fgf::serialize(font), file);
  // Row 1 of the 9-wide glyph: pixels 0 and 8 only.
  EXPECT_TRUE(font.ink(1, 1, 0));
  EXPECT_FALSE(font.ink(1, 1, 1));
  EXPECT_TRUE(font.ink(1, 1, 8));
  EXPECT_FALSE(font.ink(1, 2, 0));  // beyond the glyph's height
  EXPECT_FALSE(font.ink(1, 0, 9));  // beyond its width
}

TEST(Fgf, RefusesDamagedFiles) {
  struct Case {
    const char* name;
    Bytes file;
    fgf::Error error;
  };
  auto with = [](size_t at, uint8_t v) {
    Bytes f = tiny_font();
    f[at] = v;
    return f;
  };
  Bytes cut = tiny_font();
  cut.pop_back();
  const Case cases[] = {
      {"empty", {}, fgf::Error::truncated},
      {"B 0", with(0, 0), fgf::Error::bad_size},
      {"B 5", with(0, 5), fgf::Error::bad_size},
      {"H 0", with(1, 0), fgf::Error::bad_size},
      {"H 65", with(1, 65), fgf::Error::bad_size},
      {"tables cut", Bytes(cut.begin(), cut.begin() + 150), fgf::Error::truncated},
      {"last glyph byte missing", cut, fgf::Error::truncated},
      {"glyph taller than H", with(98 + 5, 4), fgf::Error::bad_glyph},
      {"glyph wider than 8 x B", with(2 + 5, 33), fgf::Error::bad_glyph},
      {"32 wide is fine", with(2 + 5, 32), fgf::Error::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fgf::Font font;
    EXPECT_EQ(fgf::parse(c.file, font), c.error);
  }
}

TEST(Fgf, TextWidths) {
  fgf::Font font;
  ASSERT_EQ(fgf::parse(tiny_font(), font), fgf::Error::none);
  const std::pair<std::string, int> cases[] = {
      {"", 0},       {" ", 2},     {"!A", 12},
      {"A A", 8},    {"\n", 2},    {"\x80", 2},  // outside 32..127: a space
      {"\x7f", 0},   {"A\xff!", 14},
  };
  for (const auto& [text, width] : cases) EXPECT_EQ(font.text_width(text), width) << text;
  EXPECT_EQ(fgf::glyph_index('A'), 33);
  EXPECT_EQ(fgf::glyph_index('\t'), 0);
  EXPECT_EQ(fgf::glyph_index(char(200)), 0);
}

TEST(Fgf, RendersGlyphsOnTheBottomRow) {
  fgf::Font font;
  ASSERT_EQ(fgf::parse(tiny_font(), font), fgf::Error::none);
  Bytes px(12 * 3, 9);
  EXPECT_EQ(fgf::render(font, "!A", 5, px.data(), 12, 12, 3), 12);
  const Bytes want = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 5,  // '!' has only 2 rows: row 0 is background
      5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 5, 0,  //
      5, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5,  //
  };
  EXPECT_EQ(px, want);

  // Clipped to 10 x 2: nothing beyond is written; the width is still 12.
  Bytes clipped(12 * 3, 9);
  EXPECT_EQ(fgf::render(font, "!A", 5, clipped.data(), 12, 10, 2), 12);
  const Bytes want_clipped = {
      0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 9, 9,  //
      5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 9, 9,  //
      9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9,  //
  };
  EXPECT_EQ(clipped, want_clipped);
}

// The fonts the project ships, made by tools/mkfont.
TEST(Fgf, ShippedFonts) {
  const std::pair<const char*, int> fonts[] = {
      {"small11", 11}, {"cognac10", 10}, {"crystl14", 14}, {"clasic08", 8}};
  for (const auto& [name, height] : fonts) {
    SCOPED_TRACE(name);
    auto file = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + name + ".fgf", 1 << 20);
    ASSERT_TRUE(file);
    fgf::Font font;
    ASSERT_EQ(fgf::parse(*file, font), fgf::Error::none);
    EXPECT_EQ(file->size(), fgf::kTablesSize + 96 * font.block_size());
    EXPECT_EQ(font.height, height);
    // The space is blank but has a width; every visible character has ink.
    EXPECT_GT(font.widths[0], 0);
    EXPECT_EQ(font.heights[0], 0);
    for (char c = '!'; c <= '~'; ++c) EXPECT_GT(font.heights[size_t(fgf::glyph_index(c))], 0) << c;
    // Digits share one width, so columns of numbers line up.
    for (char c = '1'; c <= '9'; ++c) EXPECT_EQ(font.text_width({&c, 1}), font.text_width("0")) << c;
    // Glyphs share a baseline: 'g' reaches below 'x', and 'x' below 'A' does not.
    auto lowest_ink = [&](char c) {
      const int g = fgf::glyph_index(c);
      int lowest = -1;
      for (int r = 0; r < font.heights[size_t(g)]; ++r)
        for (int x = 0; x < font.widths[size_t(g)]; ++x)
          if (font.ink(g, r, x)) lowest = font.height - font.heights[size_t(g)] + r;
      return lowest;
    };
    EXPECT_GT(lowest_ink('g'), lowest_ink('x'));
    EXPECT_EQ(lowest_ink('x'), lowest_ink('A'));
    EXPECT_EQ(font.text_width("Hello"), font.text_width("H") + font.text_width("ello"));
  }
  // clasic08 is fixed pitch.
  auto file = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/clasic08.fgf", 1 << 20);
  ASSERT_TRUE(file);
  fgf::Font mono;
  ASSERT_EQ(fgf::parse(*file, mono), fgf::Error::none);
  EXPECT_EQ(mono.text_width("iiii"), mono.text_width("WWWW"));
}

}  // namespace
