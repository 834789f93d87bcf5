/*
 * Turns platform timer readings into 32 ms ticks through one global counter, and on every read
 * asks the platform to wake at the next tick change.
 */
#include "frontend/toolkit/ticks.h"

#include "platform/iowin32.h"

namespace fe {

uint32_t TickCounter::update(uint32_t now_ms) {
  if (!started_) {
    started_ = true;
    stored_ = now_ms;
  } else if (now_ms - stored_ >= 4) {
    // Milliseconds left over below a 4 ms unit are dropped: readings 0 then 7 add one unit and
    // store 7.
    units_ += (now_ms - stored_) / 4;
    stored_ = now_ms;
  }
  const uint32_t value = units_ / 8;
  if (value < last_) offset_ += kTickWrapOffset;
  last_ = value;
  return value + offset_;
}

namespace {
TickCounter g_ticks;
}

uint32_t Ticks() {
  const uint32_t t = g_ticks.update(platform::TimerRead());
  platform::WakeBy(g_ticks.next_change_ms());
  return t;
}
void ResetTicks() { g_ticks = TickCounter{}; }

}  // namespace fe
