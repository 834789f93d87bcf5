// The roster screens' pictures: the ROSTER overlay and its category buttons.
#include <algorithm>

#include "base/text.h"
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using namespace pal;

// Every button has the same size: the drop-down strip stacks them in bands.
constexpr int kButtonWidth = 180, kButtonHeight = 20;
constexpr int kButtonLeft = 183, kButtonTop = 26;

const char* const kCategories[9] = {"STATISTICS", "COMMAND",  "PILOTS", "SYSTEMS ENGINEERS", "FLIGHT ENGINEERS",
                                    "MEDICS",     "MARINES",  "GUESTS", "PRISONERS"};

Canvas button(int page, bool lit, const Fonts& f) {
  Canvas c(kButtonWidth, kButtonHeight);
  c.panel(0, 0, kButtonWidth - 1, kButtonHeight - 1, lit ? kAmber : kSteel, lit ? 16 : 9);
  const platform::fgf::Font& font = f.small;
  c.centred(font, kCategories[page], kButtonWidth / 2, (kButtonHeight - font.height) / 2, lit ? kYellow : kCyan + 28);
  return c;
}

// Laid keyed over the location background: the screen's title bar with the
// slot of the category button, and the page panel that RestoreBackground
// brings back between pages (y 60..459, x 20..619). The panel reaches into
// the status bar, so the bar is laid anew without its caption, and the
// condition line (450, 470) gets a slot in the panel's foot.
Canvas overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  c.panel(0, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "ROSTER", 14, 8, kCyan + 30);
  c.text(f.cognac, "PERSONNEL FILE", 16, 30, kAmber + 28);
  c.text(f.small, "CATEGORY", kButtonLeft - 4 - f.small.text_width("CATEGORY") - 6, 30, kGrey + 12);
  c.sunken(kButtonLeft - 3, kButtonTop - 3, kButtonLeft + kButtonWidth + 2, kButtonTop + kButtonHeight + 2, kSteel, 4);
  c.text(f.small, "DIREVO FLEET COMMAND", 380, 30, kCyan + 20);
  c.panel(0, 440, 639, 479, kSteel, 10);
  c.panel(18, 58, 621, 461, kSteel, 12);
  c.fill(20, 60, 619, 459, kSpace + 1);
  // Keyed: the background's black slot of the condition line shows through.
  c.sunken(316, 447, 624, 468, kSteel, 4);
  c.fill(318, 448, 622, 466, 0);
  return c;
}

}  // namespace

std::vector<ArtPicture> roster_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  out.push_back(take("ros-on.pcx", overlay(f)));
  for (int p = 0; p < 9; ++p)
    for (int s = 0; s < 2; ++s) out.push_back(take(base::strprintf("ros%d%d.pcx", p, s), button(p, s == 1, f)));
  return out;
}

}  // namespace mkdemo
