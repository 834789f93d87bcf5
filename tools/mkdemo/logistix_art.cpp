// LOGISTIX's pictures: the frame "lx-on.pcx" with the tabs ENGINEERING,
// CARGO and POWER under the page spots (y 437..468), the page overlays
// "lx-pow.pcx", "lx-eng.pcx" (the ship), "lx-cra.pcx" (a craft) and
// "lx-car.pcx" (each with the same tabs), the power sliders "slider01.pcx"
// (empty) and "slider02.pcx" (full), 90 x 13, the craft buttons "lx-but.pcx"
// (four quarters: ship, interceptors, shuttles, ATVs), the engineering
// buttons "lxcbut%d%d.pcx" (0 add, 1 remove, 2 repair, 3 replace, 4 next
// parts page; second digit 0 inactive, 1 active), the system pictures
// "p%d%dp%02d.pcx" (craft kind, craft number (0 for the ship), the system's
// number in its craft or the ship) and the cargo category buttons "lxrb0.pcx"
// .. "lxrb6.pcx". The bay gauges are shared with TRADECOM.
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
constexpr Tab kTabs[3] = {{"ENGINEER", 16, 79}, {"CARGO", 79, 137}, {"POWER", 137, 202}};
constexpr int kTabTop = 437, kTabBottom = 468;

void frame(Canvas& c, const Fonts& f, const char* caption) {
  c.panel(0, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "LOGISTIX", 14, 8, kCyan + 30);
  c.text(f.cognac, caption, 16, 30, kAmber + 28);
  c.panel(0, 433, 639, 479, kSteel, 10);
  for (const Tab& t : kTabs) {
    c.panel(t.left, kTabTop, t.right - 1, kTabBottom, kAmber, 12);
    c.centred(narrow_font(f), t.name, (t.left + t.right) / 2, kTabTop + 12, kYellow);
  }
  c.sunken(316, 447, 624, 468, kSteel, 4);
  c.fill(318, 448, 622, 466, 0);
}

void panel(Canvas& c, int x1, int y1, int x2, int y2) {
  c.panel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, kSteel, 12);
  c.fill(x1, y1, x2, y2, kSpace + 1);
}

Canvas logistix_frame(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "LOGISTICS COMPUTER");
  panel(c, 4, 52, 635, 430);
  c.centred(f.cognac, "CHOOSE A PAGE BELOW", 320, 420, kCyan + 20);
  return c;
}

Canvas power_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "POWER ALLOCATION");
  panel(c, 18, 52, 300, 412);
  panel(c, 312, 52, 630, 412);
  return c;
}

Canvas engineering_overlay(const Fonts& f, bool ship) {
  Canvas c(640, 480, 0);
  frame(c, f, ship ? "ENGINEERING - SHIP" : "ENGINEERING - CRAFT");
  panel(c, 6, 52, 336, 430);
  panel(c, 342, 52, 634, 430);
  // The system list's frame.
  c.sunken(12, 106, 330, 236, ship ? kSteel : kViolet, 4);
  return c;
}

Canvas cargo_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "CARGO AND WEAPON BAYS");
  panel(c, 18, 52, 326, 412);
  panel(c, 334, 52, 630, 412);
  c.text(f.small, "JETTISON", 340, 252, kCyan + 24);
  return c;
}

Canvas slider(int width, int height, bool full) {
  Canvas c(width, height);
  c.sunken(0, 0, width - 1, height - 1, full ? kGreen : kSteel, full ? 18 : 4);
  if (full) c.fill(2, 2, width - 3, height - 3, kGreen + 24);
  return c;
}

Canvas craft_buttons(const Fonts& f) {
  static const char* const kNames[4] = {"SHIP", "INT", "SHT", "ATV"};
  Canvas c(120, 16);
  for (int k = 0; k < 4; ++k) {
    c.panel(30 * k, 0, 30 * k + 29, 15, kAmber, 14);
    c.centred(narrow_font(f), kNames[k], 30 * k + 15, 4, kYellow);
  }
  return c;
}

Canvas work_button(int which, bool active, const Fonts& f) {
  static const char* const kNames[5] = {"ADD", "REMOVE", "REPAIR", "REPLACE", "MORE"};
  Canvas c(50, 11);
  c.panel(0, 0, 49, 10, active ? kGreen : kSteel, active ? 16 : 6);
  c.centred(narrow_font(f), kNames[which], 25, 2, active ? kYellow : kGrey + 8);
  return c;
}

Canvas system_picture(int kind, int number, int local, const Fonts& f) {
  static const int kRamps[4] = {kSteel, kCyan, kAmber, kGreen};
  static const char* const kWords[4] = {"SHIP", "IC", "SH", "ATV"};
  Canvas c(110, 72);
  c.fill(0, 0, 109, 71, kSpace + 2);
  // A hull outline, with the system's place lit on it.
  c.panel(10, 24, 99, 47, kRamps[kind], 10);
  const int spot = 14 + (local * 7) % 80;
  c.fill(spot, 30, spot + 5, 41, kYellow);
  const std::string name = kind == 0 ? base::strprintf("%s S%02d", kWords[kind], local)
                                     : base::strprintf("%s%d S%02d", kWords[kind], number + 1, local);
  c.centred(narrow_font(f), name, 55, 56, kCyan + 28);
  return c;
}

Canvas category_button(int k, const Fonts& f) {
  Canvas c(38, 16);
  c.panel(0, 0, 37, 15, kAmber, 12);
  c.centred(narrow_font(f), base::strprintf("CAT%d", k + 1), 19, 4, kYellow);
  return c;
}

}  // namespace

std::vector<ArtPicture> logistix_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  out.push_back(take("lx-on.pcx", logistix_frame(f)));
  out.push_back(take("lx-pow.pcx", power_overlay(f)));
  out.push_back(take("lx-eng.pcx", engineering_overlay(f, true)));
  out.push_back(take("lx-cra.pcx", engineering_overlay(f, false)));
  out.push_back(take("lx-car.pcx", cargo_overlay(f)));
  out.push_back(take("slider01.pcx", slider(90, 13, false)));
  out.push_back(take("slider02.pcx", slider(90, 13, true)));
  out.push_back(take("lx-but.pcx", craft_buttons(f)));
  for (int b = 0; b < 5; ++b)
    for (int s = 0; s < 2; ++s) out.push_back(take(base::strprintf("lxcbut%d%d.pcx", b, s), work_button(b, s == 1, f)));
  // Systems per craft: the ship's 53, an interceptor's 16, a shuttle's 12, an ATV's 14.
  static const int kSystems[4] = {53, 16, 12, 14};
  for (int kind = 0; kind < 4; ++kind)
    for (int n = 0; n < (kind == 0 ? 1 : 4); ++n)
      for (int s = 0; s < kSystems[kind]; ++s)
        out.push_back(take(base::strprintf("p%d%dp%02d.pcx", kind, n, s), system_picture(kind, n, s, f)));
  for (int k = 0; k < 7; ++k) out.push_back(take(base::strprintf("lxrb%d.pcx", k), category_button(k, f)));
  return out;
}

}  // namespace mkdemo
