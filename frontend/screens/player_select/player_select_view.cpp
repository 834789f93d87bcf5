/*
 * Loads, draws and frees the selection screens' pictures and texts. open_select_screen must run
 * first: it plays the transition, fades in the background and loads the five slot pictures, the 4
 * x 2 bar pictures, the dialog and the font; close_select_screen frees them all. Player and
 * saved-game slots become picture hot spots on their own layers; clicking an active slot ends the
 * screen loop. Marking a slot lays a frame picture over the button and redraws its label. Dialogs
 * grab the screen under them and put it back on close.
 */
#include "frontend/screens/player_select/player_select_view.h"

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/core/data_files.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/movies.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe {

using namespace platform;

namespace {

// Receives the background's palette, which FadeTo then fades in.
uint8_t g_palette[kPaletteBytes];
constexpr int kMessageY = 392, kMessageColour = 241;

// The label is centred on the button's width, 7 rows below its top; an empty label draws nothing.
void slot_text(const Picture& button, int x, int y, const std::string& text, int colour) {
  if (text.empty()) return;
  fg_usecolour(colour);
  DrawText(text.c_str(), x + button.columns / 2, y + 7, kJustifyCentre);
}

// Called before each text so that it uses the shared font whenever one exists.
void use_small_font() {
  if (Shared().font) SelectFont(Shared().font);
}

}  // namespace

// The justification is saved before it is changed. The palette buffer is set only around
// ShowBackground so that the fade uses the background's palette.
void open_select_screen(SelectPictures& p, const char* overlay, const char* dialog, bool set_justification) {
  const int lib = MainLibrary();
  LockScreenMenu(true);
  p.old_justify_x = fg_justifyx();
  p.old_justify_y = fg_justifyy();
  if (set_justification) fg_justify(-1, -1);
  LoadSample(lib, "trans.wav", p.trans);
  PlaySample(p.trans);
  PlayMovie(data_path(2, "menutran.smk").c_str(), false, -1, false);
  SetBackgroundPaletteBuffer(g_palette);
  ShowBackground(lib, "locbak4.pcx", overlay);
  SetBackgroundPaletteBuffer(nullptr);
  FadeTo(0, 256, 32, g_palette);
  // Slot pictures: 0 is inactive and 1 is active for drawing; 2 is the mark frame; 3 and 4 are the
  // unmark frames for inactive and active slots.
  for (int k = 0; k < 5; ++k) LoadPicture(lib, base::strprintf("blnkbut%d.pcx", k).c_str(), p.slot[k], nullptr);
  // bar[b][a] comes from srb<b><a>.pcx, where a = 1 is the active look.
  for (int b = 0; b < 4; ++b)
    for (int a = 0; a < 2; ++a) LoadPicture(lib, base::strprintf("srb%d%d.pcx", b, a).c_str(), p.bar[b][a], nullptr);
  LoadPicture(lib, dialog, p.dialog, nullptr);
  p.font = LoadFont(lib, "cognac10.fgf");
  use_small_font();
}

void close_select_screen(SelectPictures& p, bool restore_justification) {
  ClearHotSpots(1, true);
  FreeSample(p.trans);
  for (Picture& s : p.slot) FreePicture(s);
  for (auto& pair : p.bar)
    for (Picture& s : pair) FreePicture(s);
  FreePicture(p.dialog);
  if (p.font) DeleteFont(p.font);
  p.font = 0;
  use_small_font();
  LockScreenMenu(false);
  // player_select_screen asks for this only in variant 0.
  if (restore_justification) fg_justify(p.old_justify_x, p.old_justify_y);
}

// An active slot's hot spot carries id i and the callback. The label is always centred on picture
// 1's width.
void draw_player_slot(const SelectPictures& p, int i, bool active, const std::string& label, HotSpotCallback cb) {
  use_small_font();
  const int y = slot_y(i);
  if (active) {
    HotSpot* s = AddPictureHotSpot(p.slot[1], y, kPlayerColumnX, kPlayerLayer, i, cb);
    if (s) s->flags |= kResultEndsLoop;
  } else {
    DrawPicture(p.slot[0], y, kPlayerColumnX, true);
  }
  slot_text(p.slot[1], kPlayerColumnX, y, label, kSlotTextColour);
}

// Restores the right column from kFirstSlotY down over all slots, out to x 640.
void clear_saved_games() {
  ClearHotSpots(kGameLayer, false);
  RestoreBackground(kFirstSlotY, kGameColumnX, kSlotPitch * kSlotCount, 640 - kGameColumnX);
}

void draw_saved_games(const SelectPictures& p, const SelectionState& s, HotSpotCallback cb) {
  clear_saved_games();
  // With no listed player the column stays empty.
  if (s.listed_player < 0) return;
  use_small_font();
  for (int n = 0; n < kSlotCount; ++n) {
    const int y = slot_y(n);
    if (s.game_active[size_t(n)]) {
      HotSpot* h = AddPictureHotSpot(p.slot[1], y, kGameColumnX, kGameLayer, n, cb);
      if (h) h->flags |= kResultEndsLoop;
    } else {
      DrawPicture(p.slot[0], y, kGameColumnX, true);
    }
    slot_text(p.slot[1], kGameColumnX, y, s.game_names[size_t(n)],
              s.game_active[size_t(n)] ? kSlotTextColour : kInactiveGameColour);
  }
}

namespace {
// The frame is laid over the button here rather than keyed on the screen:
// windowed modes draw colour 0 too, which would wipe the label.
void framed_slot(const SelectPictures& p, int x, int i, bool active, const Picture& frame, const std::string& label,
                 int colour) {
  if (i < 0 || i >= kSlotCount) return;
  Picture button = p.slot[active ? 1 : 0];
  // The frame is blitted onto the button at (0, 0). The button is then drawn at the slot and the
  // label put back on top.
  BlitPicture(button, frame, 0, 0, frame.rows, frame.columns, 0, 0, true);
  DrawPicture(button, slot_y(i), x, false);
  use_small_font();
  slot_text(button, x, slot_y(i), label, colour);
}
}  // namespace

void mark_slot(const SelectPictures& p, int x, int i, bool active, const std::string& label, int colour) {
  framed_slot(p, x, i, active, p.slot[2], label, colour);
}

void unmark_slot(const SelectPictures& p, int x, int i, bool active, const std::string& label, int colour) {
  framed_slot(p, x, i, active, p.slot[active ? 4 : 3], label, colour);
}

// Active buttons become hot spots with their id and no callback; inactive ones are only drawn.
void draw_bar(const SelectPictures& p, const std::vector<BarButton>& buttons, int layer) {
  for (const BarButton& b : buttons) {
    const Picture& pic = p.bar[b.button][b.active ? 1 : 0];
    if (b.active)
      AddPictureHotSpot(pic, kBarY, b.x, layer, b.id, nullptr);
    else
      DrawPicture(pic, kBarY, b.x, true);
  }
}

void draw_message(const std::string& text) {
  // The message line is restored first, so an empty text erases the previous message.
  RestoreBackground(kMessageY, 20, 20, 600);
  if (text.empty()) return;
  use_small_font();
  fg_usecolour(kMessageColour);
  DrawText(text.c_str(), 320, kMessageY + 4, kJustifyCentre);
}

// Centred on (cx, cy): a 100 x 200 dialog at (320, 220) gets top 170 and left 220. The area under
// it is grabbed before drawing.
DialogFrame open_dialog(const Picture& dialog, int cx, int cy) {
  DialogFrame d;
  d.top = cy - dialog.rows / 2;
  d.left = cx - dialog.columns / 2;
  GrabPicture(d.under, d.top, d.left, dialog.rows, dialog.columns);
  DrawPicture(dialog, d.top, d.left, false);
  return d;
}

// The dialog's hot spots are cleared and the grabbed area is redrawn and freed, so d.under serves
// one close only.
void close_dialog(DialogFrame& d) {
  ClearHotSpots(kDialogLayer, false);
  DrawPicture(d.under, d.top, d.left, false);
  FreePicture(d.under);
}

// 1 when the field has a non-empty buffer, otherwise 0.
int field_accepts(HotSpot spot) { return spot.field && spot.field->buffer && spot.field->buffer[0] ? 1 : 0; }

}  // namespace fe
