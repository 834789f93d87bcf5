// The power page: the totals and fuel stocks on the left, the nineteen
// consumers with their sliders on the right; a click on the left part of a
// slider takes a unit away, on the right part adds one.
#include "base/clock.h"
#include "frontend/core/app_state.h"
#include "frontend/screens/logistix/logistix_view.h"
#include "frontend/toolkit/background.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/ticks.h"
#include "frontend/world/game_state.h"
#include "platform/fgemu.h"

namespace fe::logistix {

namespace {

using namespace platform;

enum : int32_t { kDecreaseBase = 1100, kIncreaseBase = 1200 };
constexpr int kRowLayer = 2;
constexpr int kTotalsTop = 55, kTotalsLeft = 20, kTotalsRows = 360, kTotalsColumns = 270;

struct PowerView {
  Picture empty, full;  // "slider01.pcx", "slider02.pcx"
};
PowerView g_power;

void draw_slider(int i, int step) {
  DrawPicture(g_power.empty, slider_y(i), kSliderX, false);
  draw_part(g_power.full, slider_y(i), kSliderX, slider_pixels(slider_fill(*Game, i), step));
}

void draw_totals() {
  RestoreBackground(kTotalsTop, kTotalsLeft, kTotalsRows, kTotalsColumns);
  draw(power_totals(*Game));
}

void redraw_row(int i) {
  RestoreBackground(consumer_row_y(i), 315, 15, kSliderX - 315);
  RestoreBackground(consumer_row_y(i), kSliderX + kSliderWidth, 15, 620 - kSliderX - kSliderWidth);
  draw(consumer_row(*Game, i));
  draw_slider(i, 10);
}

// A change can shed power elsewhere: every row is drawn again.
void redraw_all() {
  fg_mousevisible(0);
  for (int i = 0; i < kConsumers; ++i) redraw_row(i);
  draw_totals();
  fg_mousevisible(1);
}

int step(HotSpot s) {
  if (!Game) return 0;
  const bool up = s.id >= kIncreaseBase;
  const int i = s.id - (up ? kIncreaseBase : kDecreaseBase);
  if (up ? increase_power(*Game, i) : decrease_power(*Game, i)) redraw_all();
  return 0;
}

}  // namespace

int power_page() {
  page_entry("lx-pow.pcx");
  LoadPicture(view().library, "slider01.pcx", g_power.empty, nullptr);
  LoadPicture(view().library, "slider02.pcx", g_power.full, nullptr);
  draw(power_totals(*Game));
  for (int i = 0; i < kConsumers; ++i) {
    draw(consumer_row(*Game, i));
    const int y = slider_y(i);
    AddHotSpot(kRowLayer, y, kDecreaseLeft, y + 14, kDecreaseRight, kDecreaseBase + i, step);
    AddHotSpot(kRowLayer, y, kIncreaseLeft, y + 14, kIncreaseRight, kIncreaseBase + i, step);
  }
  // The sliders sweep up to their values, a step a tick.
  for (int k = 0; k <= 10; ++k) {
    const uint32_t t = Ticks();
    for (int i = 0; i < kConsumers; ++i) draw_slider(i, k);
    while (Ticks() == t) base::sleep_ms(1);
  }
  fg_mousevisible(1);
  const int result = RunScreenLoop(kScreenMenu);
  ClearHotSpots(2, true);
  FreePicture(g_power.empty);
  FreePicture(g_power.full);
  return result;
}

}  // namespace fe::logistix
