// TACTICAL's pictures: the frame "tac-on.pcx" with the page tabs CREW,
// LAUNCH, LOADING and MEDICAL under the page spots (y 436..465), the page
// overlays "tac-cre.pcx", "tac-med.pcx" and "tac-lau.pcx" (each with the same
// tabs), the treatment buttons "tmb00.pcx" .. "tmb31.pcx" (heal, revive,
// release, cure; inactive and active), the craft strips "lamenu0.pcx" and
// "lamenu1.pcx" (12 bands of 23 rows), the combat pilots' portraits
// "pilots.pcx" (74 x 70 at (72 c + 1, 84 r + 1)) and the free-pilot marker
// "tacfree.pcx".
#include "base/text.h"
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using namespace pal;

struct Tab {
  const char* name;
  int left, right;
};
constexpr Tab kTabs[4] = {{"CREW", 14, 63}, {"LAUNCH", 63, 108}, {"LOADING", 108, 154}, {"MEDICAL", 154, 201}};
constexpr int kTabTop = 436, kTabBottom = 465;

// The title bar, the status bar with the tabs and the condition line's slot
// (left keyed, so the background's slot shows through).
void frame(Canvas& c, const Fonts& f, const char* caption, bool title) {
  if (title) {
    c.panel(0, 0, 529, 49, kSteel, 10);
    c.text(f.crystal, "TACTICAL", 14, 8, kCyan + 30);
    c.text(f.cognac, caption, 16, 30, kAmber + 28);
  }
  c.panel(0, 433, 639, 479, kSteel, 10);
  for (const Tab& t : kTabs) {
    c.panel(t.left, kTabTop, t.right - 1, kTabBottom, kAmber, 12);
    c.centred(narrow_font(f), t.name, (t.left + t.right) / 2, kTabTop + 11, kYellow);
  }
  c.sunken(316, 447, 624, 468, kSteel, 4);
  c.fill(318, 448, 622, 466, 0);
}

void panel(Canvas& c, int x1, int y1, int x2, int y2) {
  c.panel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, kSteel, 12);
  c.fill(x1, y1, x2, y2, kSpace + 1);
}

Canvas tactical_frame(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "TACTICAL COMPUTER", true);
  panel(c, 4, 52, 635, 430);
  c.centred(f.cognac, "CHOOSE A PAGE BELOW", 320, 420, kCyan + 20);
  return c;
}

Canvas crew_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "CREW", true);
  panel(c, 4, 52, 635, 430);
  c.text(f.small, "CATEGORY", 183 - 4 - f.small.text_width("CATEGORY") - 6, 30, kGrey + 12);
  c.sunken(180, 23, 365, 48, kSteel, 4);
  return c;
}

Canvas medical_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "MEDICAL BAY", true);
  panel(c, 30, 52, 470, 424);
  panel(c, 480, 52, 630, 424);
  // The medical officer's line lies over the status bar's top.
  c.sunken(318, 427, 622, 444, kSteel, 4);
  c.fill(320, 428, 620, 443, kSpace + 1);
  c.centred(f.small, "TREATMENT", 555, 96, kCyan + 24);
  return c;
}

Canvas launch_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "", false);
  // The craft panel starts at the top, so the title block moves right; the
  // steel under the panel's corner hides the background's own title.
  c.panel(0, 0, 349, 49, kSteel, 10);
  c.panel(350, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "TACTICAL", 364, 8, kCyan + 30);
  c.text(f.cognac, "FLIGHT DECK", 366, 30, kAmber + 28);
  panel(c, 22, 12, 347, 429);
  panel(c, 350, 66, 628, 426);
  return c;
}

Canvas treatment(int t, bool active, const Fonts& f) {
  static const char* const kNames[4] = {"HEAL", "REVIVE", "RELEASE", "CURE"};
  Canvas c(120, 30);
  c.panel(0, 0, 119, 29, active ? kGreen : kSteel, active ? 16 : 6);
  c.centred(f.cognac, kNames[t], 60, 9, active ? kYellow : kGrey + 8);
  return c;
}

Canvas craft_strip(bool lit, const Fonts& f) {
  Canvas c(200, 12 * 23);
  static const char* const kKinds[3] = {"INTERCEPTOR", "SHUTTLE", "ATV"};
  for (int e = 0; e < 12; ++e) {
    const int top = 23 * e;
    c.panel(0, top, 199, top + 22, lit ? kAmber : kSteel, lit ? 16 : 8);
    c.text(f.cognac, base::strprintf("%s %d", kKinds[e / 4], e % 4 + 1), 10, top + 6, lit ? kYellow : kCyan + 28);
  }
  return c;
}

// Eight faces on a grid, each its own colours; portraits 72 apart overlap by
// two columns, as the grid is laid out.
Canvas portraits(const Fonts& f) {
  static const char* const kInitials[8] = {"SC", "NW", "HR", "RM", "LC", "RG", "SH", "SF"};
  static const int kRamps[8] = {kCyan, kAmber, kRed, kGreen, kViolet, kSteel, kCyan, kAmber};
  Canvas c(72 * 3 + 1 + 74, 84 + 1 + 70);
  for (int p = 0; p < 8; ++p) {
    const int x = 72 * (p % 4) + 1, y = 84 * (p / 4) + 1;
    c.fill(x, y, x + 73, y + 69, kSpace + 4 + p);
    c.disc(x + 37, y + 30, 20, kRamps[p]);
    c.fill(x + 17, y + 52, x + 57, y + 69, kRamps[p] + 8);
    c.centred(f.small, kInitials[p], x + 37, y + 55, kYellow);
  }
  return c;
}

Canvas free_marker() {
  Canvas c(14, 14);
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 14; ++x) {
      const int d = (x < 7 ? 6 - x : x - 7) + (y < 7 ? 6 - y : y - 7);
      if (d <= 6) c.set(x, y, d >= 5 ? kGreen + 20 : kBrightGreen);
    }
  return c;
}

}  // namespace

std::vector<ArtPicture> tactical_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  out.push_back(take("tac-on.pcx", tactical_frame(f)));
  out.push_back(take("tac-cre.pcx", crew_overlay(f)));
  out.push_back(take("tac-med.pcx", medical_overlay(f)));
  out.push_back(take("tac-lau.pcx", launch_overlay(f)));
  for (int t = 0; t < 4; ++t)
    for (int s = 0; s < 2; ++s) out.push_back(take(base::strprintf("tmb%d%d.pcx", t, s), treatment(t, s == 1, f)));
  out.push_back(take("lamenu0.pcx", craft_strip(false, f)));
  out.push_back(take("lamenu1.pcx", craft_strip(true, f)));
  out.push_back(take("pilots.pcx", portraits(f)));
  out.push_back(take("tacfree.pcx", free_marker()));
  return out;
}

}  // namespace mkdemo
