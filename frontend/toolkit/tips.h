// A tip: one line of text over a saved piece of the screen, removed after 90 ticks.
#pragma once

namespace fe {

inline constexpr unsigned kTipTicks = 90;

void ShowTip(int y, int x, const char* text);
void HideTip();
// Removes the tip once its time is up (the idle work).
void ExpireTip();
bool TipShown();

}  // namespace fe
