// MISCON's pictures, laid keyed over the location background: "mis-back.pcx"
// (the page panel under the scenario list, the description and the test
// notes, y 58..429) and "mis-on.pcx" (the same with the ACCEPT and BACK
// buttons over their spots at y 436..468, x 49..119 and 119..189).
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using namespace pal;

Canvas page(const Fonts& f, bool buttons) {
  Canvas c(640, 480, 0);
  c.panel(0, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "MISCON", 14, 8, kCyan + 30);
  c.text(f.cognac, "MISSION CONTROL COMPUTER", 16, 30, kAmber + 28);
  c.panel(18, 56, 621, 431, kSteel, 12);
  c.fill(20, 58, 619, 429, kSpace + 1);
  c.panel(0, 432, 639, 479, kSteel, 10);
  if (buttons) {
    c.panel(49, 436, 118, 468, kGreen, 10);
    c.centred(f.small, "ACCEPT", 84, 446, kYellow);
    c.panel(120, 436, 189, 468, kRed, 10);
    c.centred(f.small, "BACK", 155, 446, kYellow);
    c.text(f.small, "ACCEPT THIS SCENARIO OR GO BACK TO THE LIST", 206, 446, kCyan + 24);
  } else {
    c.text(f.small, "ORR COMMAND SYSTEM", 14, 454, kCyan + 24);
  }
  return c;
}

}  // namespace

std::vector<ArtPicture> miscon_pictures(const Fonts& f) {
  return {take("mis-back.pcx", page(f, false)), take("mis-on.pcx", page(f, true))};
}

}  // namespace mkdemo
