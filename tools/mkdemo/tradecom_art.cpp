// TRADECOM's pictures: the trade page "tra-trad.pcx" and the information page
// "tra-info.pcx", each with the TRADE and INFORMATION tabs under the page spots
// (y 436..465, x 15..109 and 109..202); the category strips "lxbut80.pcx" and
// "lxbut81.pcx" (normal and highlighted, seven bands of 24 rows, the current
// one shown as the button at (230, 40)); the row buttons "tcbut00.pcx" ..
// "tcbut21.pcx" (buy, sell, recruit; off and on; 44 x 13); the contraband box
// "iibox.pcx" (300 x 150, its texts drawn by the screen, OK at (200, 106)).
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
constexpr Tab kTabs[2] = {{"TRADE", 15, 109}, {"INFORMATION", 109, 202}};
constexpr int kTabTop = 436, kTabBottom = 465, kBand = 24;

void panel(Canvas& c, int x1, int y1, int x2, int y2) {
  c.panel(x1 - 2, y1 - 2, x2 + 2, y2 + 2, kSteel, 12);
  c.fill(x1, y1, x2, y2, kSpace + 1);
}

// Title bar, status bar with the tabs and the condition line's slot (left
// keyed, so the background's slot shows through).
void frame(Canvas& c, const Fonts& f, const char* caption) {
  c.panel(0, 0, 529, 40, kSteel, 10);
  c.text(f.crystal, "TRADECOM", 14, 4, kCyan + 30);
  c.text(f.cognac, caption, 140, 10, kAmber + 28);
  c.panel(0, 433, 639, 479, kSteel, 10);
  for (const Tab& t : kTabs) {
    c.panel(t.left, kTabTop, t.right - 1, kTabBottom, kAmber, 12);
    c.centred(f.small, t.name, (t.left + t.right) / 2, kTabTop + 9, kYellow);
  }
  c.sunken(316, 447, 624, 468, kSteel, 4);
  c.fill(318, 448, 622, 466, 0);
}

Canvas trade_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "STARSTATION MARKET");
  panel(c, 36, 40, 624, 337);       // category button, headings and the fifteen rows
  panel(c, 36, 342, 334, 430);      // bays and finances
  panel(c, 340, 350, 630, 432);     // details of the row under the pointer
  c.text(f.small, "CATEGORY", 160, 46, kGrey + 12);
  c.sunken(227, 38, 367, 66, kSteel, 4);
  return c;
}

Canvas information_overlay(const Fonts& f) {
  Canvas c(640, 480, 0);
  frame(c, f, "SYSTEM AND PLANET");
  panel(c, 22, 60, 318, 360);
  panel(c, 332, 60, 618, 240);
  c.centred(f.cognac, "PLANET", 170, 66, kAmber + 26);
  c.centred(f.cognac, "STAR SYSTEM", 475, 66, kAmber + 26);
  return c;
}

Canvas category_strip(bool lit, const Fonts& f) {
  static const char* const kNames[7] = {"SUPPLIES",  "RAW MATERIALS", "SPARE PARTS", "EQUIPMENT",
                                        "WEAPONS",   "RESTRICTED",    "PERSONNEL"};
  Canvas c(134, 7 * kBand);
  for (int b = 0; b < 7; ++b) {
    const int top = kBand * b;
    c.panel(0, top, 133, top + kBand - 1, lit ? kAmber : kSteel, lit ? 16 : 8);
    c.centred(f.small, kNames[b], 67, top + 6, lit ? kYellow : kCyan + 28);
  }
  return c;
}

Canvas row_button(int which, bool on, const Fonts& f) {
  static const char* const kNames[3] = {"BUY", "SELL", "HIRE"};
  Canvas c(44, 13);
  c.panel(0, 0, 43, 12, on ? (which == 1 ? kAmber : kGreen) : kSteel, on ? 14 : 4);
  c.centred(f.small, kNames[which], 22, 1, on ? kYellow : kGrey + 6);
  return c;
}

Canvas contraband_box(const Fonts& f) {
  Canvas c(300, 150);
  c.panel(0, 0, 299, 149, kRed, 10);
  c.fill(6, 30, 293, 100, kSpace + 1);
  c.centred(f.cognac, "DIREVO HQ - CUSTOMS", 150, 8, kYellow);
  return c;
}

}  // namespace

std::vector<ArtPicture> tradecom_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  out.push_back(take("tra-trad.pcx", trade_overlay(f)));
  out.push_back(take("tra-info.pcx", information_overlay(f)));
  out.push_back(take("lxbut80.pcx", category_strip(false, f)));
  out.push_back(take("lxbut81.pcx", category_strip(true, f)));
  for (int b = 0; b < 3; ++b)
    for (int s = 0; s < 2; ++s) out.push_back(take(base::strprintf("tcbut%d%d.pcx", b, s), row_button(b, s == 1, f)));
  out.push_back(take("iibox.pcx", contraband_box(f)));
  return out;
}

}  // namespace mkdemo
