// The player screens' pictures: the three overlays of "locbak4.pcx", the slot
// buttons and their frames, the button bar and the two dialogs. The screens
// place slots at x 25 and 330 from y 80 every 30 rows, the bar at y 438 with
// buttons at x 7, 73 and 141, and edit fields and buttons at fixed spots of
// each dialog; the pictures are sized to fall on those places.
#include <algorithm>
#include <string>

#include "base/text.h"
#include "tools/mkdemo/art_kit.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

namespace {

using namespace pal;

// A slot button holds a name of 25 characters centred at its top + 7.
constexpr int kSlotW = 270, kSlotH = 24, kRing = 2;
constexpr int kInactiveRing = kSteel + 10, kActiveRing = kAmber + 22, kMarkRing = kYellow;
constexpr int kBarW = 62, kBarH = 34;

// The ring is one flat colour, so the frames can put it back exactly.
Canvas slot_button(bool active) {
  Canvas c(kSlotW, kSlotH, active ? kActiveRing : kInactiveRing);
  if (active)
    c.panel(kRing, kRing, kSlotW - 1 - kRing, kSlotH - 1 - kRing, kSteel, 6);
  else
    c.fill(kRing, kRing, kSlotW - 1 - kRing, kSlotH - 1 - kRing, kGrey + 11);
  return c;
}

// A frame laid keyed over a slot button: its inside stays the button's.
Canvas slot_frame(int colour) {
  Canvas c(kSlotW, kSlotH, 0);
  c.fill(0, 0, kSlotW - 1, kRing - 1, colour);
  c.fill(0, kSlotH - kRing, kSlotW - 1, kSlotH - 1, colour);
  c.fill(0, 0, kRing - 1, kSlotH - 1, colour);
  c.fill(kSlotW - kRing, 0, kSlotW - 1, kSlotH - 1, colour);
  return c;
}

Canvas bar_button(const Fonts& f, const char* label, bool active) {
  Canvas c(kBarW, kBarH);
  c.panel(0, 0, kBarW - 1, kBarH - 1, active ? kAmber : kSteel, active ? 16 : 6);
  c.centred(f.small, label, kBarW / 2, (kBarH - f.small.height) / 2, active ? kYellow : kGrey + 9);
  return c;
}

// "locbak4.pcx" shows through everywhere the overlay is 0.
Canvas overlay(const Fonts& f, const char* title, bool new_game) {
  Canvas c(640, 480, 0);
  c.panel(300, 6, 522, 43, kSteel, 12);
  c.centred(f.crystal, title, 411, 25 - f.crystal.height / 2, kYellow);
  // The two columns: headings above the first row at y 80.
  c.sunken(15, 52, 305, 382, kSpace, 4);
  c.sunken(320, 52, 610, 382, kSpace, 4);
  c.text(f.cognac, new_game ? "PLAYERS" : "COMMANDERS", 25, 60, kCyan + 28);
  c.text(f.cognac, "SAVED GAMES", 330, 60, kCyan + 28);
  // The failure line under the columns.
  c.sunken(15, 388, 625, 414, kSpace, 2);
  // The status bar's caption would show between the bar's buttons: cover it
  // in the bar's own shade.
  c.fill(1, 441, 212, 478, kSteel + 10);
  return c;
}

int box_width(const platform::fgf::Font& font, int chars) {
  return font.text_width(std::string(size_t(chars), 'W')) + 10;
}

// An edit box whose inside is one colour at the field's (x, y), where the
// field reads its background; text ends at y + 10.
void edit_box(Canvas& c, const platform::fgf::Font& font, int x, int y, int chars) {
  const int w = box_width(font, chars);
  c.sunken(x - 3, y - 2, x + w, y + 13, kSpace, 2);
  c.fill(x - 2, y - 1, x + w - 1, y + 12, kSpace + 2);
}

// New game: commander field at (100, 43), ship field at (100, 61), OK at
// (102, 82) and cancel at (249, 82).
Canvas new_game_dialog(const Fonts& f) {
  const int w = std::max(249 + kBarW + 12, 100 + box_width(f.cognac, 19) + 12);
  const int h = 82 + kBarH + 10;
  Canvas c(w, h);
  c.panel(0, 0, w - 1, h - 1, kSteel, 14);
  c.centred(f.cognac, "NEW COMMANDER", w / 2, 12, kYellow);
  c.text(f.small, "COMMANDER", 12, 44, kCyan + 30);
  c.text(f.small, "SHIP NAME", 12, 62, kCyan + 30);
  edit_box(c, f.cognac, 100, 43, 13);
  edit_box(c, f.cognac, 100, 61, 19);
  return c;
}

// Save: name field at (89, 20), OK at (89, 47) and cancel at (165, 47).
Canvas save_dialog(const Fonts& f) {
  const int w = 89 + box_width(f.cognac, 25) + 12;
  const int h = 47 + kBarH + 8;
  Canvas c(w, h);
  c.panel(0, 0, w - 1, h - 1, kSteel, 14);
  c.text(f.small, "SAVE GAME AS", 12, 4, kYellow);
  c.text(f.small, "NAME", 12, 21, kCyan + 30);
  edit_box(c, f.cognac, 89, 20, 25);
  return c;
}

}  // namespace

std::vector<ArtPicture> player_pictures(const Fonts& f) {
  std::vector<ArtPicture> out;
  out.push_back(take("srs0.pcx", overlay(f, "RESTORE GAME", false)));
  out.push_back(take("srs1.pcx", overlay(f, "SAVE GAME", false)));
  out.push_back(take("srs3.pcx", overlay(f, "SELECT PLAYER", true)));
  out.push_back(take("blnkbut0.pcx", slot_button(false)));
  out.push_back(take("blnkbut1.pcx", slot_button(true)));
  out.push_back(take("blnkbut2.pcx", slot_frame(kMarkRing)));
  out.push_back(take("blnkbut3.pcx", slot_frame(kInactiveRing)));
  out.push_back(take("blnkbut4.pcx", slot_frame(kActiveRing)));
  static const char* const kLabels[4] = {"OK", "EXIT", "DELETE", "RESTORE"};
  for (int b = 0; b < 4; ++b)
    for (int a = 0; a < 2; ++a)
      out.push_back(take(base::strprintf("srb%d%d.pcx", b, a), bar_button(f, kLabels[b], a == 1)));
  out.push_back(take("ros-ng.pcx", new_game_dialog(f)));
  out.push_back(take("ros-sa.pcx", save_dialog(f)));
  return out;
}

}  // namespace mkdemo
