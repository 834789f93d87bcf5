// The CONFIG screen's picture: "con-on.pcx", laid keyed over "locbak4.pcx".
// The screen draws its eighteen rows at y = 80 + 18 i (labels ending at x 300,
// buttons at x 310, values from x 330) and restores the background behind a
// value before drawing the next one, so the panel lies under all of them.
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

constexpr int kRows = 18, kFirstRow = 80, kRowStep = 18;

Canvas config_overlay(const Fonts& f) {
  using namespace pal;
  Canvas c(640, 480);  // colour 0: the background shows through
  c.panel(16, 52, 623, 415, kSteel, 9);
  c.centred(f.crystal, "CONFIGURATION", 320, 57, kYellow);
  c.sunken(24, 76, 615, 409, kSteel, 3);
  // Every other row a shade lighter, so a label leads the eye to its value.
  for (int i = 1; i < kRows; i += 2) c.fill(26, kFirstRow + kRowStep * i, 613, kFirstRow + kRowStep * i + 17, kSteel + 5);
  // The accept and cancel buttons over their hot spots, x 16..109 and 109..202.
  c.panel(16, 437, 108, 468, kGreen, 10);
  c.centred(f.crystal, "ACCEPT", 62, 446, kYellow);
  c.panel(110, 437, 202, 468, kRed, 10);
  c.centred(f.crystal, "CANCEL", 156, 446, kYellow);
  // The slot the screen writes its messages into.
  c.sunken(214, 440, 626, 467, kSteel, 2);
  return c;
}

}  // namespace

std::vector<ArtPicture> config_pictures(const Fonts& f) { return {take("con-on.pcx", config_overlay(f))}; }

}  // namespace mkdemo
