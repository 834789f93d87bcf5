// Drawing shared by the player selection and save-game screens: the screen's
// pictures, the two slot columns, the selection marks, the button bar, the
// dialogs' frame and the failure line.
#pragma once
#include <string>

#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/picture.h"
#include "frontend/screens/player_select/player_select_rules.h"
#include "frontend/toolkit/samples.h"

namespace fe {

inline constexpr int kPlayerColumnX = 25, kGameColumnX = 330, kFirstSlotY = 80, kSlotPitch = 30;
inline constexpr int kSlotTextColour = 127, kInactiveGameColour = 16;
// Hot-spot layers: player slots, saved games, the button bar, dialogs.
inline constexpr int kPlayerLayer = 2, kGameLayer = 3, kBarLayer = 4, kDialogLayer = 5;

struct SelectPictures {
  Picture slot[5];    // blnkbut0..4
  Picture bar[4][2];  // srb<b><state>
  Picture dialog;     // ros-ng or ros-sa
  Sample trans;
  int font = 0;  // cognac10
  int old_justify_x = 0, old_justify_y = 0;
};

inline int slot_y(int i) { return kFirstSlotY + kSlotPitch * i; }

// Entry: menu locked, the justification (-1, -1) when asked (the old one kept
// for the exit), the opening sound and movie, "locbak4.pcx" with the overlay
// faded in, the pictures and the font.
void open_select_screen(SelectPictures& p, const char* overlay, const char* dialog, bool set_justification);
// Exit: everything freed, the menu unlocked, the old justification back when
// asked.
void close_select_screen(SelectPictures& p, bool restore_justification);

// Player slot i by its status: active with a hot spot (layer 2) and its
// label, or inactive (label only when given).
void draw_player_slot(const SelectPictures& p, int i, bool active, const std::string& label, HotSpotCallback cb);
// The right column: the listed player's saved games (layer 3), or empty.
void draw_saved_games(const SelectPictures& p, const SelectionState& s, HotSpotCallback cb);
void clear_saved_games();
// The selection frame, and the frames that take it away again, laid over the
// slot's button (active or not) and followed by its label.
void mark_slot(const SelectPictures& p, int x, int i, bool active, const std::string& label, int colour);
void unmark_slot(const SelectPictures& p, int x, int i, bool active, const std::string& label, int colour);
// Adds to the layer: the caller clears what it replaces.
void draw_bar(const SelectPictures& p, const std::vector<BarButton>& buttons, int layer);
// A failure line under the columns ("" clears it).
void draw_message(const std::string& text);

// A dialog picture centred on (cx, cy) over a saved copy of the screen.
struct DialogFrame {
  int top = 0, left = 0;
  Picture under;
};
DialogFrame open_dialog(const Picture& dialog, int cx, int cy);
void close_dialog(DialogFrame& d);
// Enter in a dialog's last edit field ends the dialog like its OK button, but
// only with text in it: Esc empties the field and must not accept.
int field_accepts(HotSpot spot);

}  // namespace fe
