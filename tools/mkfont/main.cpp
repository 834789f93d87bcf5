// mkfont FONT.ttf HEIGHT OUT.fgf
// Rasterises the printable ASCII characters of a TrueType font into an ".fgf"
// bitmap font of HEIGHT rows: the largest pixel size at which every glyph fits
// the rows, one-bit hinted rendering, glyphs standing on a common baseline.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/fgf.h"

namespace fgf = platform::fgf;

namespace {

struct Metrics {
  int ascent = 0;   // rows above the baseline
  int descent = 0;  // rows from the baseline down
};

bool load(FT_Face face, int code) {
  FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
  return FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) == 0 &&
         face->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
}

bool measure(FT_Face face, Metrics& m) {
  m = {};
  for (int c = 33; c < 127; ++c) {
    if (!load(face, c)) return false;
    const FT_GlyphSlot g = face->glyph;
    if (g->bitmap.rows == 0) continue;
    m.ascent = std::max(m.ascent, int(g->bitmap_top));
    m.descent = std::max(m.descent, int(g->bitmap.rows) - int(g->bitmap_top));
  }
  return true;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "mkfont: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: mkfont FONT.ttf HEIGHT OUT.fgf\n");
    return 2;
  }
  const int height = std::atoi(argv[2]);
  if (height < 1 || height > fgf::kMaxHeight) return fail("height must be 1..64");

  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib) != 0) return fail("cannot start FreeType");
  if (FT_New_Face(lib, argv[1], 0, &face) != 0) return fail(std::string("cannot open ") + argv[1]);

  // The largest pixel size whose ascent and descent fit the rows.
  int px = 0;
  Metrics m;
  for (int size = height * 2; size >= 4; --size) {
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(size)) != 0) continue;
    if (measure(face, m) && m.ascent + m.descent <= height) {
      px = size;
      break;
    }
  }
  if (px == 0) return fail("no pixel size fits the height");
  const int baseline = height - m.descent;  // first row below the ascent

  struct Glyph {
    int width = 0;
    std::vector<uint8_t> ink;  // height x width, 1 = ink
  };
  std::vector<Glyph> glyphs(fgf::kGlyphs);
  int max_width = 1;
  for (int c = 32; c < 127; ++c) {
    if (!load(face, c)) return fail("cannot render character " + std::to_string(c));
    const FT_GlyphSlot g = face->glyph;
    const FT_Bitmap& bm = g->bitmap;
    Glyph& out = glyphs[size_t(c - 32)];
    const int left = std::max(0, int(g->bitmap_left));
    out.width = std::max(int(g->advance.x >> 6), left + int(bm.width));
    if (out.width > 8 * fgf::kMaxBytesPerRow) return fail("glyph wider than 32 pixels");
    out.ink.assign(size_t(height * out.width), 0);
    for (int y = 0; y < int(bm.rows); ++y) {
      const int row = baseline - int(g->bitmap_top) + y;
      if (row < 0 || row >= height) continue;
      const uint8_t* src = bm.buffer + y * bm.pitch;
      for (int x = 0; x < int(bm.width); ++x)
        if ((src[x / 8] >> (7 - x % 8)) & 1) out.ink[size_t(row * out.width + left + x)] = 1;
    }
    max_width = std::max(max_width, out.width);
  }
  // Digits share one width so columns of numbers line up; a fixed-pitch face
  // keeps one width for all (hinting may round single advances down).
  auto widen = [&](Glyph& g, int width) {
    const int shift = (width - g.width) / 2;
    std::vector<uint8_t> ink(size_t(height * width), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < g.width; ++x) ink[size_t(y * width + x + shift)] = g.ink[size_t(y * g.width + x)];
    g = Glyph{width, std::move(ink)};
  };
  int digit_width = 0;
  for (int c = '0'; c <= '9'; ++c) digit_width = std::max(digit_width, glyphs[size_t(c - 32)].width);
  for (int c = '0'; c <= '9'; ++c) widen(glyphs[size_t(c - 32)], digit_width);
  if (FT_IS_FIXED_WIDTH(face))
    for (Glyph& g : glyphs) widen(g, max_width);
  // DEL has no picture: it stands for a space.
  glyphs[95] = Glyph{glyphs[0].width, std::vector<uint8_t>(size_t(height * glyphs[0].width), 0)};

  fgf::Font font;
  font.bytes_per_row = (max_width + 7) / 8;
  font.height = height;
  font.glyphs.assign(fgf::kGlyphs * font.block_size(), 0);
  for (int i = 0; i < fgf::kGlyphs; ++i) {
    const Glyph& g = glyphs[size_t(i)];
    // A glyph's rows run from its first ink row down to the bottom row.
    int top = height;
    for (int y = 0; y < height && top == height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.ink[size_t(y * g.width + x)]) top = y;
    font.widths[size_t(i)] = uint8_t(g.width);
    font.heights[size_t(i)] = uint8_t(height - top);
    const size_t pitch = size_t((g.width + 7) / 8);
    uint8_t* block = font.glyphs.data() + size_t(i) * font.block_size();
    for (int y = top; y < height; ++y)
      for (int x = 0; x < g.width; ++x)
        if (g.ink[size_t(y * g.width + x)]) block[size_t(y - top) * pitch + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);

  std::string err;
  if (!base::write_file_atomic(argv[3], fgf::serialize(font), &err)) return fail(err);
  std::printf("mkfont: %s: %d rows from %d pixels, %d bytes per glyph row\n", argv[3], height, px,
              font.bytes_per_row);
  return 0;
}
