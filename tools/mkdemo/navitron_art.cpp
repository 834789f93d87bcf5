// NAVITRON's pictures: "NAVCHART.PCX" (laid keyed over the location
// background: the galaxy chart with every star at its chart position, the
// frame of the system charts' area at (160, 120), 320 x 241, the panel of the
// location block and the warning lines) and the system charts "SYSMAP00.PCX"
// .. "SYSMAP23.PCX" (320 x 241, each planet at its map position with its name).
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"
#include "tools/mkdemo/world.h"

namespace mkdemo {

namespace {

using namespace pal;

constexpr int kChartLeft = 160, kChartTop = 120, kChartW = 320, kChartH = 241;

// Deep space with a faint grid and a fixed dust of dim stars.
void space(Canvas& c, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const bool grid = x % 40 == 0 || y % 40 == 0;
      const bool dust = (x * 7919 + y * 104729) % 997 == 0;
      c.set(x, y, dust ? kGrey + 7 : grid ? kSpace + 5 : kSpace + 1);
    }
}

Canvas galaxy(const Fonts& f) {
  Canvas c(640, 480, 0);
  c.panel(0, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "NAVITRON", 14, 8, kCyan + 30);
  c.text(f.cognac, "NAVIGATION COMPUTER", 16, 30, kAmber + 28);
  space(c, 0, 50, 639, 411);
  // The frame around the system charts' area.
  c.fill(kChartLeft - 4, kChartTop - 4, kChartLeft + kChartW + 3, kChartTop - 1, kSteel + 18);
  c.fill(kChartLeft - 4, kChartTop + kChartH, kChartLeft + kChartW + 3, kChartTop + kChartH + 3, kSteel + 18);
  c.fill(kChartLeft - 4, kChartTop, kChartLeft - 1, kChartTop + kChartH - 1, kSteel + 18);
  c.fill(kChartLeft + kChartW, kChartTop, kChartLeft + kChartW + 3, kChartTop + kChartH - 1, kSteel + 18);
  for (int s = 0; s < kDemoStars; ++s) {
    const int x = demo_star_x(s), y = demo_star_y(s);
    const bool exit = demo_star_chart(s) == "EXIT";
    for (int d = -4; d <= 4; ++d) {
      c.set(x + d, y, kYellow);
      c.set(x, y + d, kYellow);
    }
    c.fill(x - 1, y - 1, x + 1, y + 1, exit ? kRed + 28 : kAmber + 30);
    c.centred(f.small, demo_star_name(s), x, y + 7, exit ? kRed + 26 : kCyan + 24);
  }
  c.panel(0, 412, 639, 479, kSteel, 10);
  c.sunken(8, 440, 272, 476, kSteel, 3);
  c.fill(10, 442, 270, 474, kSpace + 1);
  c.sunken(278, 414, 634, 476, kSteel, 3);
  c.fill(280, 416, 632, 474, kSpace + 1);
  c.text(f.small, "LEFT: CHOOSE  RIGHT: CLOSE", 16, 419, kCyan + 20);
  return c;
}

Canvas system_chart(int star, const Fonts& f) {
  Canvas c(kChartW, kChartH, 0);
  for (int y = 0; y < kChartH; ++y)
    for (int x = 0; x < kChartW; ++x) c.set(x, y, (x + y) % 23 == 0 ? kSpace + 4 : kSpace + 2);
  c.disc(-6, kChartH / 2, 26, kAmber);  // the system's sun at the left edge
  c.text(f.small, std::string(demo_star_name(star)) + " SYSTEM", 6, 4, kCyan + 28);
  const int ramps[4] = {kGreen, kCyan, kRed, kViolet};
  for (int p = demo_first_planet(star); p < demo_first_planet(star) + demo_planets_of(star); ++p) {
    const int x = demo_planet_map_x(p), y = demo_planet_map_y(p);
    c.disc(x, y, 8, ramps[p % 4]);
    c.centred(f.small, demo_planet_name(p), x, y + 11, kYellow);
  }
  for (int x = 0; x < kChartW; ++x) {
    c.set(x, 0, kCyan + 16);
    c.set(x, kChartH - 1, kCyan + 16);
  }
  for (int y = 0; y < kChartH; ++y) {
    c.set(0, y, kCyan + 16);
    c.set(kChartW - 1, y, kCyan + 16);
  }
  return c;
}

}  // namespace

std::vector<ArtPicture> navitron_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  out.push_back(take("NAVCHART.PCX", galaxy(f)));
  for (int s = 0; s < kDemoStars; ++s)
    if (demo_star_chart(s) != "EXIT") out.push_back(take(demo_star_chart(s) + ".PCX", system_chart(s, f)));
  return out;
}

}  // namespace mkdemo
