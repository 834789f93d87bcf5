#include "base/clock.h"
#include "platform/internal.h"

namespace platform {
namespace {
uint32_t g_reference = 0;
bool g_have_reference = false;
int g_calls = 0;
}  // namespace

uint32_t TimerRead() {
  uint32_t now = base::now_ms();
  if (!g_have_reference) {
    g_reference = now;
    g_have_reference = true;
  }
  if (++g_calls == 101) {
    // Every hundred calls, make sure the clock moves at all.
    g_calls = 0;
    base::sleep_ms(2);
    now = base::now_ms();
    if (now == g_reference) FatalError("WIN32 MMSYSTEM TIMER DOES NOT WORK!");
    g_reference = now;
  }
  MaybePresent();
  return now;
}

}  // namespace platform
