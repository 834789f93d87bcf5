/*
 * Reads, writes and draws .fgf bitmap fonts. parse checks the header sizes and each glyph's extent
 * once, so block, ink and render can index glyph data without further checks. serialize writes the
 * fields back in the order parse reads them. render lays glyphs left to right into a caller's
 * 8-bit buffer.
 */
#include "platform/fgf.h"

#include <algorithm>
#include <cstring>

#include "base/bytes.h"

namespace platform::fgf {

namespace {
// The row bytes of a glyph in its block follow the glyph's own width, not B: a width of 10 takes
// (10 + 7) / 8 = 2 bytes.
int row_bytes(int width) { return (width + 7) / 8; }
}  // namespace

bool Font::ink(int glyph, int row, int col) const {
  if (glyph < 0 || glyph >= kGlyphs || row < 0 || col < 0) return false;
  if (row >= heights[size_t(glyph)] || col >= widths[size_t(glyph)]) return false;
  const size_t pitch = size_t(row_bytes(widths[size_t(glyph)]));
  uint8_t b = block(glyph)[size_t(row) * pitch + size_t(col / 8)];
  return (b >> (7 - col % 8)) & 1;
}

int Font::text_width(std::string_view text) const {
  int w = 0;
  for (char c : text) w += widths[size_t(glyph_index(c))];
  return w;
}

const char* error_text(Error e) {
  switch (e) {
    case Error::none: return "no error";
    case Error::bad_size: return "invalid font size";
    case Error::truncated: return "font file is truncated";
    case Error::bad_glyph: return "glyph larger than the font";
  }
  return "unknown font error";
}

Error parse(std::span<const uint8_t> file, Font& out) {
  // out is emptied first and only receives the new font on success, so after any error it holds an
  // empty Font.
  out = Font{};
  base::ByteReader r(file);
  int b = r.u8();
  int h = r.u8();
  if (!r.ok()) return Error::truncated;
  if (b < 1 || b > kMaxBytesPerRow || h < 1 || h > kMaxHeight) return Error::bad_size;
  Font f;
  f.bytes_per_row = b;
  f.height = h;
  r.bytes(f.widths);
  r.bytes(f.heights);
  auto blocks = r.view(kGlyphs * f.block_size());
  if (!r.ok()) return Error::truncated;
  // These limits keep a glyph's rows, height x ceil(width / 8) bytes, inside its B x H block,
  // which block, ink and render rely on.
  for (int g = 0; g < kGlyphs; ++g)
    if (f.heights[size_t(g)] > h || f.widths[size_t(g)] > 8 * b) return Error::bad_glyph;
  f.glyphs.assign(blocks.begin(), blocks.end());
  out = std::move(f);
  return Error::none;
}

std::vector<uint8_t> serialize(const Font& f) {
  base::ByteWriter w;
  w.u8(uint8_t(f.bytes_per_row));
  w.u8(uint8_t(f.height));
  w.bytes(f.widths);
  w.bytes(f.heights);
  w.bytes(f.glyphs);
  return w.take();
}

int render(const Font& f, std::string_view text, uint8_t colour, uint8_t* dst, size_t pitch, int clip_w,
           int clip_h) {
  const int line_w = f.text_width(text);
  const int rows = std::min(f.height, clip_h);
  const int cols = std::min(line_w, clip_w);
  // The full line width is returned even when the clip leaves nothing to write.
  if (rows <= 0 || cols <= 0) return line_w;
  for (int y = 0; y < rows; ++y) std::memset(dst + size_t(y) * pitch, 0, size_t(cols));
  int x0 = 0;
  for (char c : text) {
    if (x0 >= cols) break;
    const int g = glyph_index(c);
    const int gw = f.widths[size_t(g)];
    const int gh = f.heights[size_t(g)];
    // With H = 16, a glyph 12 rows high starts at row 4, and rows 0..3 of its columns stay 0 from
    // the clearing above.
    const int top = f.height - gh;  // glyphs stand on the bottom row
    const size_t gpitch = size_t(row_bytes(gw));
    const uint8_t* block = f.block(g).data();
    // A glyph cut by the right edge keeps its left part; rows past the clip height are dropped by
    // the loop condition below.
    const int w = std::min(gw, cols - x0);
    for (int r = 0; r < gh && top + r < rows; ++r) {
      const uint8_t* src = block + size_t(r) * gpitch;
      uint8_t* out = dst + size_t(top + r) * pitch + size_t(x0);
      for (int col = 0; col < w; ++col)
        if ((src[col / 8] >> (7 - col % 8)) & 1) out[col] = colour;
    }
    x0 += gw;
  }
  return line_w;
}

}  // namespace platform::fgf
