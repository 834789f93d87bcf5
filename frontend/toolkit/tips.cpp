/*
 * Keeps at most one tip on screen. Showing a tip first restores any earlier one, saves the 14-row
 * strip under the new text and notes the tick it appeared, so HideTip or ExpireTip can put the
 * saved pixels back.
 */
#include "frontend/toolkit/tips.h"

#include "frontend/toolkit/picture.h"
#include "frontend/toolkit/text.h"
#include "frontend/toolkit/ticks.h"

namespace fe {

namespace {
struct Tip {
  bool shown = false;
  int x = 0, y = 0;
  uint32_t tick = 0;
  Picture under;
} g_tip;
}  // namespace

void ShowTip(int y, int x, const char* text) {
  HideTip();
  GrabPicture(g_tip.under, y, x, 14, TextWidth(text));
  DrawText(text, x, y, kJustifyLeft);
  g_tip.shown = true;
  g_tip.x = x;
  g_tip.y = y;
  g_tip.tick = Ticks();
}

void HideTip() {
  if (!g_tip.shown) return;
  DrawPicture(g_tip.under, g_tip.y, g_tip.x, false);
  FreePicture(g_tip.under);
  g_tip.shown = false;
}

void ExpireTip() {
  if (g_tip.shown && Ticks() - g_tip.tick >= kTipTicks) HideTip();
}

bool TipShown() { return g_tip.shown; }

}  // namespace fe
