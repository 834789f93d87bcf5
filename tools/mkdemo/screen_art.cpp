#include "tools/mkdemo/screen_art.h"

#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/launch_art.h"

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

// A small fixed generator: the same stars on every run.
struct Lcg {
  uint32_t s;
  int below(int n) {
    s = s * 1103515245u + 12345u;
    return int((s >> 8) % uint32_t(n));
  }
};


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
  // One draw a statement: the order of a call's arguments differs between compilers.
  for (int i = 0; i < 260; ++i) {
    const int colour = kGrey + 6 + rng.below(9);
    const int y = 50 + rng.below(390);
    c.set(rng.below(640), y, colour);
  }
  switch (kind) {
    case 0:  // a blue giant low on the left
      c.disc(110, 520, 260, kCyan);
      break;
    case 1:  // headquarters: the home planet and the command tower
      c.disc(500, 420, 180, kGreen);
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

// Arrows 0 previous, 1 next, 2 up, 3 down: a small rounded button with a
// triangle. 16 x 14, so that arrows 14 rows apart and buttons 17 columns
// apart sit side by side, and a row of text 18 high holds one.
Canvas arrow(int which, bool active) {
  using namespace pal;
  Canvas c(16, 14);
  const int ramp = active ? kAmber : kSteel;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool edge_x = x == 0 || x == 15, edge_y = y == 0 || y == 13;
      if (edge_x && edge_y) continue;  // rounded corners stay keyed
      c.set(x, y, ramp + (edge_x || edge_y ? 28 : 10));
    }
  for (int i = 0; i < 5; ++i)
    for (int j = -i; j <= i; ++j) {
      int x = 0, y = 0;
      switch (which) {
        case 0: x = 5 + i, y = 6 + j; break;  // points left
        case 1: x = 10 - i, y = 6 + j; break;
        case 2: x = 7 + j, y = 4 + i; break;  // points up
        default: x = 7 + j, y = 9 - i; break;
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

// The bay gauges shared by the cargo pages: "slider05.pcx" empty and
// "slider06.pcx" full, 100 x 9; a gauge filled to p % shows the full one's
// left p columns over the empty one.
Canvas bay_gauge(bool full) {
  using namespace pal;
  Canvas c(100, 9);
  c.sunken(0, 0, 99, 8, kSteel, 6);
  if (full)
    for (int x = 1; x <= 98; ++x) c.fill(x, 1, x, 7, (x < 60 ? kGreen : x < 85 ? kAmber : kRed) + 18 + (x % 10 == 0 ? 8 : 0));
  else
    c.fill(1, 1, 98, 7, kSpace + 2);
  return c;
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

}  // namespace

std::vector<ArtPicture> demo_screen_pictures(std::string* error) {
  Fonts f;
  if (!load_fonts(f, error)) return {};
  std::vector<ArtPicture> out;
  for (int k = 0; k < 5; ++k) out.push_back(take(base::strprintf("locbak%d.pcx", k), background(k, f)));
  for (int a = 0; a < 4; ++a)
    for (int s = 0; s < 2; ++s) out.push_back(take(base::strprintf("ar%d%d.pcx", a, s), arrow(a, s == 1)));
  for (int m = 0; m < 8; ++m) out.push_back(take(base::strprintf("imenu%d.pcx", m), menu_strip(m % 4, m >= 4, f)));
  out.push_back(take("slider05.pcx", bay_gauge(false)));
  out.push_back(take("slider06.pcx", bay_gauge(true)));
  // Each screen's own pictures.
  for (auto* more : {roster_pictures, player_pictures, config_pictures, miscon_pictures, navitron_pictures, launch_pictures,
                     tactical_pictures, logistix_pictures, tradecom_pictures, commlink_pictures}) {
    std::vector<ArtPicture> v = more(f);
    for (ArtPicture& p : v) out.push_back(std::move(p));
  }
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
      {"trans.wav", wave_file(tone(250, 1400, 350, 15))},   // a player or settings screen opening
      {"seldest.wav", wave_file(tone(700, 1100, 90, 5))},   // a half of the bay or room lit
      {"dispsnd.wav", wave_file(tone(1500, 1700, 60, 0))},  // a tactical display changed
      {"selpest.wav", wave_file(tone(600, 450, 120, 5))},   // a pilot's portrait
  };
}

}  // namespace mkdemo
