#include "tools/mkdemo/screen_art.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "base/bytes.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/fgf.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using platform::fgf::Font;

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  Canvas(int width, int height, uint8_t fill = 0) : w(width), h(height), px(size_t(width * height), fill) {}
  void set(int x, int y, int c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[size_t(y * w + x)] = uint8_t(c);
  }
  void fill(int x1, int y1, int x2, int y2, int c) {
    for (int y = std::max(0, y1); y <= std::min(h - 1, y2); ++y)
      for (int x = std::max(0, x1); x <= std::min(w - 1, x2); ++x) px[size_t(y * w + x)] = uint8_t(c);
  }
  // A raised panel: light top and left edges, dark bottom and right.
  void panel(int x1, int y1, int x2, int y2, int ramp, int shade) {
    fill(x1, y1, x2, y2, ramp + shade);
    fill(x1, y1, x2, y1, ramp + std::min(31, shade + 8));
    fill(x1, y1, x1, y2, ramp + std::min(31, shade + 8));
    fill(x1, y2, x2, y2, ramp + std::max(0, shade - 6));
    fill(x2, y1, x2, y2, ramp + std::max(0, shade - 6));
  }
  void text(const Font& f, std::string_view s, int x, int top, int colour) {
    const int tw = f.text_width(s);
    std::vector<uint8_t> mask(size_t(tw * f.height), 0);
    platform::fgf::render(f, s, 1, mask.data(), size_t(tw), tw, f.height);
    for (int y = 0; y < f.height; ++y)
      for (int x2 = 0; x2 < tw; ++x2)
        if (mask[size_t(y * tw + x2)]) set(x + x2, top + y, colour);
  }
  void centred(const Font& f, std::string_view s, int cx, int top, int colour) {
    text(f, s, cx - f.text_width(s) / 2, top, colour);
  }
};

struct Fonts {
  Font small, cognac, crystal;
};

bool load_font(const char* name, Font& f, std::string* error) {
  const std::string path = std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + name;
  auto bytes = base::read_file(path, 1 << 20, error);
  if (!bytes || platform::fgf::parse(*bytes, f) != platform::fgf::Error::none) {
    if (error) *error = "cannot read the font " + path;
    return false;
  }
  return true;
}

// A small fixed generator: the same stars on every run.
struct Lcg {
  uint32_t s;
  int below(int n) {
    s = s * 1103515245u + 12345u;
    return int((s >> 8) % uint32_t(n));
  }
};

// Shading bands of a disc: ramp index from 31 at the lit upper left to dark.
int disc_shade(int dx, int dy, int r) {
  const int light = (-dx - dy) * 12 / r;  // -17 .. 17
  return std::clamp(16 + light - (dx * dx + dy * dy) * 8 / (r * r), 2, 30);
}

void disc(Canvas& c, int cx, int cy, int r, int ramp) {
  for (int y = cy - r; y <= cy + r; ++y)
    for (int x = cx - r; x <= cx + r; ++x) {
      const int dx = x - cx, dy = y - cy;
      // Shade in bands of 4 pixels so rows keep long runs.
      if (dx * dx + dy * dy <= r * r) c.set(x, y, ramp + disc_shade(dx / 4 * 4, dy / 4 * 4, r));
    }
}

void ring(Canvas& c, int cx, int cy, int r1, int r2, int ramp) {
  for (int y = cy - r2; y <= cy + r2; ++y)
    for (int x = cx - r2; x <= cx + r2; ++x) {
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy) * 4;  // flattened: seen at an angle
      if (d <= r2 * r2 && d >= r1 * r1) c.set(x, y, ramp + (y < cy ? 24 : 14));
    }
}

const char* const kPlaceCaption[5] = {"DEEP SPACE", "DIREVO HEADQUARTERS", "STARSTATION", "STARBASE",
                                      "PLANET SURFACE"};

Canvas background(int kind, const Fonts& f) {
  using namespace pal;
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) c.fill(0, y, 639, y, kSpace + 1 + y / 40);
  Lcg rng{uint32_t(1000 + kind)};
  for (int i = 0; i < 260; ++i) c.set(rng.below(640), 50 + rng.below(390), kGrey + 6 + rng.below(9));
  switch (kind) {
    case 0:  // a blue giant low on the left
      disc(c, 110, 520, 260, kCyan);
      break;
    case 1:  // headquarters: the home planet and the command tower
      disc(c, 500, 420, 180, kGreen);
      c.panel(120, 150, 200, 439, kSteel, 14);
      c.panel(90, 260, 230, 300, kSteel, 18);
      c.panel(140, 110, 180, 150, kAmber, 18);
      for (int y = 170; y < 430; y += 20) c.fill(135, y, 185, y + 4, kAmber + 26);
      break;
    case 2:  // a ring station
      ring(c, 320, 250, 150, 190, kSteel);
      c.panel(295, 150, 345, 350, kSteel, 16);
      for (int y = 165; y < 340; y += 18) c.fill(305, y, 335, y + 5, kCyan + 28);
      break;
    case 3:  // a starbase: towers over a deck
      c.panel(80, 330, 560, 380, kViolet, 10);
      for (int t = 0; t < 5; ++t) {
        const int x = 110 + t * 95, top = 150 + (t % 2) * 60;
        c.panel(x, top, x + 50, 329, kViolet, 14 + t);
        for (int y = top + 15; y < 320; y += 22) c.fill(x + 12, y, x + 38, y + 4, kAmber + 28);
      }
      break;
    default:  // a planet surface: dusk sky, mountains, plain
      for (int y = 50; y < 300; ++y) c.fill(0, y, 639, y, kAmber + 4 + (y - 50) / 25);
      for (int x = 0; x < 640; ++x) {
        const int peak = 300 - std::abs((x * 7) % 160 - 80) - std::abs((x * 3) % 220 - 110) / 2;
        c.fill(x, peak, x, 310, kViolet + 6);
      }
      for (int y = 310; y < 440; ++y) c.fill(0, y, 639, y, kGreen + 4 + (y - 310) / 12);
      break;
  }
  // The frame every screen shares: title bar, menu tab, status bar.
  c.panel(0, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "DIREVO FLEET COMMAND", 14, 8, kCyan + 30);
  c.text(f.cognac, kPlaceCaption[kind], 16, 30, kAmber + 28);
  c.panel(530, 0, 639, 49, kAmber, 12);
  c.centred(f.crystal, "MENU", 585, 16, kYellow);
  c.panel(0, 440, 639, 479, kSteel, 10);
  c.fill(318, 448, 622, 466, 0);  // the slot of the condition line
  c.text(f.small, "ORR COMMAND SYSTEM", 14, 454, kCyan + 24);
  return c;
}

// Arrows 0 previous, 1 next, 2 up, 3 down; a round button with a triangle.
Canvas arrow(int which, bool active) {
  using namespace pal;
  Canvas c(24, 24);
  const int ramp = active ? kAmber : kSteel;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const int dx = 2 * x - 23, dy = 2 * y - 23;
      const int d = dx * dx + dy * dy;
      if (d <= 23 * 23) c.set(x, y, ramp + (d >= 19 * 19 ? 28 : 10));
    }
  for (int i = 0; i < 8; ++i)
    for (int j = -i; j <= i; ++j) {
      const int along = 7 + i, across = 12 + j;
      int x = 0, y = 0;
      switch (which) {
        case 0: x = along - 1, y = across; break;   // points left
        case 1: x = 23 - along + 1, y = across; break;
        case 2: x = across, y = along - 1; break;   // points up
        default: x = across, y = 23 - along + 1; break;
      }
      c.set(x, y, active ? kYellow : kGrey + 12);
    }
  return c;
}

const char* screen_name(int code) {
  switch (code) {
    case 20: return "EXIT";
    case 18: return "LOGISTIX";
    case 19: return "TACTICAL";
    case 8: return "NAVITRON";
    case 11: return "ROSTER";
    case 10: return "MISCON";
    case 17: return "COMMLINK";
    case 9: return "TRADECOM";
    default: return "?";
  }
}

Canvas menu_strip(int kind, bool lit, const Fonts& f) {
  using namespace pal;
  static const std::vector<int> kItems[4] = {{20, 18, 19, 8, 11, 10, 17}, {20, 18, 9, 8, 10, 17}, {20, 18, 8, 10, 17}, {20}};
  const std::vector<int>& items = kItems[kind];
  Canvas c(110, int(items.size() + 1) * 20);
  for (size_t i = 0; i <= items.size(); ++i) {
    const int top = int(i) * 20;
    c.panel(0, top, 109, top + 19, lit ? kAmber : kSteel, lit ? 16 : 8);
    const char* label = i < items.size() ? screen_name(items[i]) : "PHOTO";
    c.text(f.small, label, 12, top + 5, lit ? kYellow : kCyan + 28);
  }
  return c;
}

ArtPicture take(std::string name, const Canvas& c) { return {std::move(name), c.w, c.h, c.px}; }

// 8-bit unsigned mono at 11025 Hz. The reader plays the header's data length
// minus 44 bytes, so 44 bytes of silence close every sound.
std::vector<uint8_t> wave_file(const std::vector<uint8_t>& sound) {
  std::vector<uint8_t> data = sound;
  data.insert(data.end(), 44, 0x80);
  base::ByteWriter w;
  w.fixed_text("RIFF", 4);
  w.u32(uint32_t(36 + data.size()));
  w.fixed_text("WAVEfmt ", 8);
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

// A triangle tone sweeping from f1 to f2 Hz over ms, with a linear fade out,
// mixed with some noise.
std::vector<uint8_t> tone(int f1, int f2, int ms, int noise) {
  const int n = 11025 * ms / 1000;
  std::vector<uint8_t> out(static_cast<size_t>(n));
  uint32_t phase = 0, s = 99;
  for (int i = 0; i < n; ++i) {
    const int f = f1 + (f2 - f1) * i / n;
    phase += uint32_t(f) * 65536u / 11025u;
    const int p = int(phase & 0xFFFF);
    const int tri = p < 32768 ? p / 128 - 128 : 383 - p / 128;  // -128 .. 127
    s = s * 1103515245u + 12345u;
    const int nz = int((s >> 16) & 0xFF) - 128;
    const int v = (tri * (100 - noise) + nz * noise) / 100 * (n - i) / n;
    out[size_t(i)] = uint8_t(128 + v / 2);
  }
  return out;
}

}  // namespace

std::vector<ArtPicture> demo_screen_pictures(std::string* error) {
  Fonts f;
  if (!load_font("small11.fgf", f.small, error) || !load_font("cognac10.fgf", f.cognac, error) ||
      !load_font("crystl14.fgf", f.crystal, error))
    return {};
  std::vector<ArtPicture> out;
  for (int k = 0; k < 5; ++k) out.push_back(take(base::strprintf("locbak%d.pcx", k), background(k, f)));
  for (int a = 0; a < 4; ++a)
    for (int s = 0; s < 2; ++s) out.push_back(take(base::strprintf("ar%d%d.pcx", a, s), arrow(a, s == 1)));
  for (int m = 0; m < 8; ++m) out.push_back(take(base::strprintf("imenu%d.pcx", m), menu_strip(m % 4, m >= 4, f)));
  return out;
}

std::vector<ArtSound> demo_screen_sounds() {
  return {
      {"soapfx6.wav", wave_file(tone(300, 120, 400, 60))},  // a soft whoosh
      {"s_5.wav", wave_file(tone(1200, 1000, 40, 0))},      // the button blip
      {"s_7.wav", wave_file(tone(400, 900, 150, 10))},      // a drop-down unrolling
      {"clickit.wav", wave_file(tone(2000, 2000, 15, 30))}, // a tick
      {"scrtrans.wav", wave_file(tone(900, 200, 300, 20))}, // the screen transition
      {"scrtrane.wav", wave_file(tone(500, 800, 200, 0))},  // its end
  };
}

}  // namespace mkdemo
