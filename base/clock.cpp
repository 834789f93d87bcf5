/*
 * Provides the real clock and a process-wide pointer to the clock in use. clock() dereferences
 * that pointer and set_clock() swaps it; passing null resets it to the static system clock.
 */
#include "base/clock.h"

#include <chrono>
#include <thread>

namespace base {

uint32_t SystemClock::now_ms() {
  using namespace std::chrono;
  // Truncating the count to 32 bits makes it wrap about every 49.7 days.
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::sleep_ms(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::time_t SystemClock::wall_time() { return std::time(nullptr); }

static SystemClock g_system_clock;
static Clock* g_clock = &g_system_clock;

Clock& clock() { return *g_clock; }
void set_clock(Clock* c) { g_clock = c ? c : &g_system_clock; }

}  // namespace base
