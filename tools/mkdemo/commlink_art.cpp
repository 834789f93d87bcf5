// COMMLINK's pictures, each laid keyed over the location background:
// "com-log.pcx" (the log's screen: the page area from (45, 80), 550 x 360,
// the arrows' column left of it and the buttons LOG, STATUS and CLEAR over
// the spots at y 437..468, x 16..79, 79..137 and 137..202), "com-sta.pcx"
// (the status page's two panels with the same buttons), "com-clr.pcx" (the
// question's box around (240..460, 190) with the same buttons) and
// "com-dead.pcx" (a letter's sheet with the continue area over x 16..202).
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using namespace pal;

constexpr int kButtonTop = 437, kButtonBottom = 468;

void title(Canvas& c, const Fonts& f, const char* caption) {
  c.panel(0, 0, 529, 49, kSteel, 10);
  c.text(f.crystal, "COMMLINK", 14, 8, kCyan + 30);
  c.text(f.cognac, caption, 16, 30, kAmber + 28);
  c.panel(0, 433, 639, 479, kSteel, 10);
  // The condition line's slot.
  c.sunken(316, 447, 624, 468, kSteel, 4);
  c.fill(318, 448, 622, 466, 0);
}

void buttons(Canvas& c, const Fonts& f) {
  struct Button {
    const char* name;
    int left, right;
  };
  constexpr Button kButtons[] = {{"LOG", 16, 79}, {"STATUS", 79, 137}, {"CLEAR", 137, 202}};
  for (const Button& b : kButtons) {
    c.panel(b.left, kButtonTop, b.right - 1, kButtonBottom, kAmber, 12);
    c.centred(f.small, b.name, (b.left + b.right) / 2, kButtonTop + 9, kYellow);
  }
}

// A dark screen for text, framed.
void screen_area(Canvas& c, int x1, int y1, int x2, int y2) {
  c.panel(x1 - 4, y1 - 4, x2 + 4, y2 + 4, kSteel, 12);
  c.sunken(x1 - 2, y1 - 2, x2 + 2, y2 + 2, kSteel, 3);
  c.fill(x1, y1, x2, y2, kSpace + 1);
}

Canvas log_screen(const Fonts& f) {
  Canvas c(640, 480, 0);
  title(c, f, "MESSAGE LOG");
  // The arrows' column: their right edge at x 41, at y 80 and 100.
  c.panel(14, 74, 43, 122, kSteel, 9);
  screen_area(c, 45, 80, 594, 439 - 8);
  buttons(c, f);
  return c;
}

Canvas status_screen(const Fonts& f) {
  Canvas c(640, 480, 0);
  title(c, f, "STATUS");
  screen_area(c, 22, 82, 324, 376);
  screen_area(c, 340, 82, 614, 250);
  buttons(c, f);
  return c;
}

Canvas clear_screen(const Fonts& f) {
  Canvas c(640, 480, 0);
  title(c, f, "CLEAR LOG");
  screen_area(c, 220, 170, 460, 220);
  buttons(c, f);
  return c;
}

Canvas letter_sheet(const Fonts& f) {
  Canvas c(640, 480, 0);
  title(c, f, "GALACTIC COMMAND");
  screen_area(c, 90, 82, 620, 420);
  c.panel(16, kButtonTop, 201, kButtonBottom, kGreen, 10);
  c.centred(f.crystal, "CONTINUE", 109, kButtonTop + 7, kYellow);
  return c;
}

}  // namespace

std::vector<ArtPicture> commlink_pictures(const Fonts& f) {
  return {take("com-log.pcx", log_screen(f)), take("com-sta.pcx", status_screen(f)),
          take("com-clr.pcx", clear_screen(f)), take("com-dead.pcx", letter_sheet(f))};
}

}  // namespace mkdemo
