/*
 * Helpers for the demo art and sounds. Canvas is an 8-bit paletted bitmap, and every drawing call
 * goes through the clipped set or fill, so shapes may hang off the edges. Shades are offsets 0..31
 * added to a ramp's first palette index. Fonts are read from the source tree, and take copies a
 * finished canvas into an ArtPicture. tone makes raw 8-bit samples that wave_file wraps in a WAVE
 * header.
 */
#include "tools/mkdemo/art_kit.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/files.h"

namespace mkdemo {

using platform::fgf::Font;

Canvas::Canvas(int width, int height, uint8_t fill) : w(width), h(height), px(size_t(width * height), fill) {}

void Canvas::set(int x, int y, int c) {
  // Writes outside the canvas are dropped silently.
  if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = uint8_t(c);
}

// Both corners are inclusive, and the rectangle is clamped to the canvas first, so x1 > x2 draws
// nothing.
void Canvas::fill(int x1, int y1, int x2, int y2, int c) {
  for (int y = std::max(0, y1); y <= std::min(h - 1, y2); ++y)
    for (int x = std::max(0, x1); x <= std::min(w - 1, x2); ++x) px[size_t(y * w + x)] = uint8_t(c);
}

// Edges are one pixel wide: 8 steps lighter (capped at 31) on the top and left, 6 darker (floored
// at 0) on the bottom and right. The right and bottom edges are drawn last, so they win at the
// corners.
void Canvas::panel(int x1, int y1, int x2, int y2, int ramp, int shade) {
  fill(x1, y1, x2, y2, ramp + shade);
  fill(x1, y1, x2, y1, ramp + std::min(31, shade + 8));
  fill(x1, y1, x1, y2, ramp + std::min(31, shade + 8));
  fill(x1, y2, x2, y2, ramp + std::max(0, shade - 6));
  fill(x2, y1, x2, y2, ramp + std::max(0, shade - 6));
}

void Canvas::disc(int cx, int cy, int r, int ramp) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      // Offsets are truncated to multiples of 4 toward zero, so the band through the centre is 7
      // pixels wide and the others are 4.
      const int dx = (x - cx) / 4 * 4, dy = (y - cy) / 4 * 4;
      // Whether a pixel lies inside the circle is tested on the exact offsets, not the banded
      // ones.
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > r * r) continue;
      // Example with r = 20 and banded offsets (-8, -8): light = 16 * 12 / 20 = 9, falloff = 128 *
      // 8 / 400 = 2, so the shade is 16 + 9 - 2 = 23.
      const int light = (-dx - dy) * 12 / r;  // lit from the upper left
      set(x, y, ramp + std::clamp(16 + light - (dx * dx + dy * dy) * 8 / (r * r), 2, 30));
    }
}

void Canvas::sunken(int x1, int y1, int x2, int y2, int ramp, int shade) {
  fill(x1, y1, x2, y2, ramp + shade);
  fill(x1, y1, x2, y1, ramp + std::max(0, shade - 6));
  fill(x1, y1, x1, y2, ramp + std::max(0, shade - 6));
  fill(x1, y2, x2, y2, ramp + std::min(31, shade + 8));
  fill(x2, y1, x2, y2, ramp + std::min(31, shade + 8));
}

void Canvas::text(const Font& f, std::string_view s, int x, int top, int colour) {
  const int tw = f.text_width(s);
  if (tw <= 0) return;
  std::vector<uint8_t> mask(size_t(tw * f.height), 0);
  // The text is rendered into a mask as wide as the text and as tall as the font; non-zero cells
  // are then painted in the colour, so the background shows through.
  platform::fgf::render(f, s, 1, mask.data(), size_t(tw), tw, f.height);
  for (int y = 0; y < f.height; ++y)
    for (int x2 = 0; x2 < tw; ++x2)
      if (mask[size_t(y * tw + x2)]) set(x + x2, top + y, colour);
}

void Canvas::centred(const Font& f, std::string_view s, int cx, int top, int colour) {
  text(f, s, cx - f.text_width(s) / 2, top, colour);
}

bool load_font(const char* name, Font& f, std::string* error) {
  const std::string path = std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + name;
  auto bytes = base::read_file(path, 1 << 20, error);
  if (!bytes || platform::fgf::parse(*bytes, f) != platform::fgf::Error::none) {
    // This replaces any message read_file left in error.
    if (error) *error = "cannot read the font " + path;
    return false;
  }
  return true;
}

bool load_fonts(Fonts& f, std::string* error) {
  // Stops at the first font that fails, leaving that font's error.
  return load_font("small11.fgf", f.small, error) && load_font("cognac10.fgf", f.cognac, error) &&
         load_font("crystl14.fgf", f.crystal, error);
}

const platform::fgf::Font& narrow_font(const Fonts& f) {
  static platform::fgf::Font narrow;
  // The load is tried once, on the first call; after a failure, every call returns the small font
  // without retrying.
  static bool loaded = load_font("clasic08.fgf", narrow, nullptr);
  return loaded ? narrow : f.small;
}

ArtPicture take(std::string name, const Canvas& c) { return {std::move(name), c.w, c.h, c.px}; }

// The reader plays the header's data length minus 44 bytes, so 44 bytes of
// silence close every sound.
std::vector<uint8_t> wave_file(const std::vector<uint8_t>& sound) {
  std::vector<uint8_t> data = sound;
  data.insert(data.end(), 44, 0x80);
  base::ByteWriter w;
  w.fixed_text("RIFF", 4);
  w.u32(uint32_t(36 + data.size()));
  w.fixed_text("WAVEfmt ", 8);
  // A 16-byte PCM fmt chunk: format 1, one channel, 11025 samples and bytes per second, 1-byte
  // blocks of 8 bits.
  w.u32(16);
  w.u16(1);
  w.u16(1);
  w.u32(11025);
  w.u32(11025);
  w.u16(1);
  w.u16(8);
  w.fixed_text("data", 4);
  w.u32(uint32_t(data.size()));
  w.bytes(data);
  return w.take();
}

std::vector<uint8_t> tone(int f1, int f2, int ms, int noise) {
  // Example: 200 ms gives 2205 samples, and ms = 0 gives an empty sound.
  const int n = 11025 * ms / 1000;
  std::vector<uint8_t> out(static_cast<size_t>(n));
  uint32_t phase = 0, s = 99;
  for (int i = 0; i < n; ++i) {
    const int f = f1 + (f2 - f1) * i / n;
    // Phase is a 16-bit fraction of a cycle; at 440 Hz it advances 440 * 65536 / 11025 = 2615 per
    // sample.
    phase += uint32_t(f) * 65536u / 11025u;
    const int p = int(phase & 0xFFFF);
    const int tri = p < 32768 ? p / 128 - 128 : 383 - p / 128;  // -128 .. 127
    // The noise generator always starts from 99, so equal arguments give equal samples.
    s = s * 1103515245u + 12345u;
    const int nz = int((s >> 16) & 0xFF) - 128;
    // Triangle and noise are mixed by percent, then faded linearly to nothing at the end. Halving
    // keeps the output within about 64..191.
    const int v = (tri * (100 - noise) + nz * noise) / 100 * (n - i) / n;
    out[size_t(i)] = uint8_t(128 + v / 2);
  }
  return out;
}

}  // namespace mkdemo
