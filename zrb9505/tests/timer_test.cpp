// The timer service: periods, steps, ticking by the client, by the manual
// clock and by the thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "zrb9505/timer.h"
#include "zrb9505/tests/fixture.h"

namespace {

// The Library fixture alone; each test starts the timer with the flags it needs.
class Timer : public zt::Library {};

// Atomic because TheThreadTicks runs these callbacks on the tick thread while the test reads them.
std::atomic<int> g_a{0}, g_b{0};
void count_a() { ++g_a; }
void count_b() { ++g_b; }

TEST_F(Timer, PeriodsAndStepsOfTwoRates) {
  // Flag bit 0 starts no tick source, so only the explicit TimerProc calls tick. No events yet
  // leaves the idle period, 0xFFFF.
  ASSERT_EQ(zrbTIMERInitSystem(1), 0u);
  EXPECT_EQ(zrb::timer::period_ms(), 0xFFFFu);
  uint16_t i20 = 99, i60 = 99;
  ASSERT_EQ(zrbTIMERRegisterEvent(20, count_a, &i20), 0u);
  EXPECT_EQ(i20, 0);
  EXPECT_EQ(zrb::timer::period_ms(), 50u);
  // 1000/20 equals the period of 50, so the step is exactly one whole step and the event fires
  // every tick.
  EXPECT_EQ(zrb::timer::step_of(i20), 65536u);
  ASSERT_EQ(zrbTIMERRegisterEvent(60, count_b, &i60), 0u);
  EXPECT_EQ(i60, 1);
  EXPECT_EQ(zrb::timer::period_ms(), 16u);
  EXPECT_EQ(zrb::timer::step_of(i60), 65536u);
  // With period 16 there are 1000/16 = 62 ticks per second, so the step is 20 x 65536 / 62 =
  // 21140.
  EXPECT_EQ(zrb::timer::step_of(i20), 21140u);  // 65536 x 20 / 62
  uint16_t rate = 0;
  EXPECT_EQ(zrbTIMERGetEventRate(i60, &rate), 0u);
  EXPECT_EQ(rate, 60);

  // The 20 event fires when its accumulator passes a whole step: on the
  // 4th tick (4 x 21140 = 84560), then whenever the fraction carries.
  g_a = g_b = 0;
  for (int t = 0; t < 62; ++t) TimerProc(0, 0, 0, 0, 0);
  EXPECT_EQ(g_b.load(), 62);
  EXPECT_EQ(g_a.load(), 19);  // 62 x 21140 / 65536 = 19.99
  TimerProc(0, 0, 0, 0, 0);
  EXPECT_EQ(g_a.load(), 20);

  // Removing the fast event puts the period back at 50, and the 20 event's step back to 65536.
  ASSERT_EQ(zrbTIMERRemoveEvent(i60), 0u);
  EXPECT_EQ(zrb::timer::period_ms(), 50u);
  EXPECT_EQ(zrb::timer::step_of(i20), 65536u);
  ASSERT_EQ(zrbTIMERRemoveEvent(i20), 0u);
  // With no events left the period is 1000, not the idle 0xFFFF set at start.
  EXPECT_EQ(zrb::timer::period_ms(), 1000u);
}

TEST_F(Timer, ChecksAndCounts) {
  uint16_t i = 0;
  // Registering before InitSystem gives the not-initialized code.
  EXPECT_EQ(zrbTIMERRegisterEvent(10, count_a, &i), 0x20000u);
  ASSERT_EQ(zrbTIMERInitSystem(1), 0u);
  // This call still counts as a start, so two UnInits are needed below.
  EXPECT_EQ(zrbTIMERInitSystem(1), 0x10000u);
  // The argument number goes in the low word: the index is argument 2 and the callback argument 1,
  // and the index is checked first.
  EXPECT_EQ(zrbTIMERRegisterEvent(10, count_a, nullptr), 0x80002u);
  EXPECT_EQ(zrbTIMERRegisterEvent(10, nullptr, &i), 0x80001u);
  // A rate of 0 or above 1000 has no period: refused, nothing changes.
  EXPECT_EQ(zrbTIMERRegisterEvent(0, count_a, &i), 0x390000u);
  EXPECT_EQ(zrbTIMERRegisterEvent(1001, count_a, &i), 0x390000u);
  EXPECT_EQ(zrb::timer::period_ms(), 0xFFFFu);
  // Rates 1..16 fill every slot. The period becomes 1000/16 = 62.
  for (int n = 0; n < 16; ++n) ASSERT_EQ(zrbTIMERRegisterEvent(1 + n, count_a, &i), 0u);
  // A 17th event finds no free slot.
  EXPECT_EQ(zrbTIMERRegisterEvent(5, count_a, &i), 0x30003u);
  EXPECT_EQ(zrbTIMERAlterEventRate(16, 5), 0x180010u);
  EXPECT_EQ(zrbTIMERAlterEventRate(3, 0), 0x390000u);
  EXPECT_EQ(zrbTIMERRemoveEvent(17), 0x180011u);
  // Slot 3 held rate 4. Rate 16 remains the fastest, so the period stays 62.
  ASSERT_EQ(zrbTIMERRemoveEvent(3), 0u);
  EXPECT_EQ(zrbTIMERAlterEventRate(3, 5), 0x180000u);  // empty slot
  // Altering shortens the period, never lengthens it.
  uint32_t before = zrb::timer::period_ms();
  // 1000/200 = 5 is below 62, so the period drops to 5.
  EXPECT_EQ(zrbTIMERAlterEventRate(0, 200), 0u);
  EXPECT_EQ(zrb::timer::period_ms(), 5u);
  // 1000/1 = 1000 is longer than 5, so the period is left at 5.
  EXPECT_EQ(zrbTIMERAlterEventRate(0, 1), 0u);
  EXPECT_EQ(zrb::timer::period_ms(), 5u);
  EXPECT_LT(5u, before);
  // Two starts need two stops.
  uint16_t rate = 0;
  EXPECT_EQ(zrbTIMERUnInitSystem(), 0u);
  EXPECT_EQ(zrbTIMERGetEventRate(0, &rate), 0u);  // still running
  EXPECT_EQ(rate, 1);
  EXPECT_EQ(zrbTIMERUnInitSystem(), 0u);
  EXPECT_EQ(zrbTIMERGetEventRate(0, &rate), 0x20000u);
  EXPECT_EQ(zrbTIMERUnInitSystem(), 0x20000u);
}

TEST_F(Timer, PausedEventsSkipTheirCalls) {
  ASSERT_EQ(zrbTIMERInitSystem(1), 0u);
  uint16_t i = 0;
  ASSERT_EQ(zrbTIMERRegisterEvent(100, count_a, &i), 0u);
  g_a = 0;
  // Pauses nest. Two pauses need two resumes, so only the third tick below fires.
  EXPECT_EQ(zrbTIMERPauseEvent(i), 0u);
  EXPECT_EQ(zrbTIMERPauseEvent(i), 0u);
  TimerProc(0, 0, 0, 0, 0);
  EXPECT_EQ(zrbTIMERResumeEvent(i), 0u);
  TimerProc(0, 0, 0, 0, 0);
  EXPECT_EQ(zrbTIMERResumeEvent(i), 0u);
  EXPECT_EQ(zrbTIMERResumeEvent(i), 0u);  // not below 0
  TimerProc(0, 0, 0, 0, 0);
  EXPECT_EQ(g_a.load(), 1);
}

// 0xFFFF until zrbTIMERRegisterEvent writes the slot that remove_self will remove.
uint16_t g_self = 0xFFFF;
std::atomic<int> g_self_calls{0};
void remove_self() {
  ++g_self_calls;
  zrbTIMERRemoveEvent(g_self);
}

TEST_F(Timer, ManualClockTicksOnlyWhenAdvancedAndACallbackMayRemoveItself) {
  // Flag 0 asks for a tick source. On the manual back end no thread starts, and only
  // manual::advance ticks.
  ASSERT_EQ(zrbTIMERInitSystem(0), 0u);  // a timer of our own, but on the manual clock
  uint16_t i = 0;
  g_a = 0;
  ASSERT_EQ(zrbTIMERRegisterEvent(20, count_a, &i), 0u);
  // Rate 50 lowers the period to 20 ms. The 20 event's step becomes 20 x 65536 / 50 = 26214, so it
  // does not fire on the first tick.
  ASSERT_EQ(zrbTIMERRegisterEvent(50, remove_self, &g_self), 0u);
  // Real time passing without advance must not tick.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  EXPECT_EQ(g_a.load(), 0);
  zrb::manual::advance(19);
  EXPECT_EQ(g_self_calls.load(), 0);
  // The 20th millisecond reaches the period. remove_self fires once, and its removal resets the
  // period to 50 ms.
  zrb::manual::advance(1);  // period 20: the first tick
  EXPECT_EQ(g_self_calls.load(), 1);
  zrb::manual::advance(200);
  EXPECT_EQ(g_self_calls.load(), 1);
  EXPECT_EQ(zrb::timer::period_ms(), 50u);
  EXPECT_EQ(g_a.load(), 4);  // ticks at 20, 70, 120, 170, 220 ms; the accumulators restart after the removal
}

TEST_F(Timer, TheThreadTicks) {
  // Under this back end backend_is_manual() is false, so InitSystem(0) starts the tick thread.
  use("sdl");
  ASSERT_EQ(zrbTIMERInitSystem(0), 0u);
  uint16_t i = 0;
  g_a = 0;
  // Rate 200 gives a 5 ms period, so 10 calls need about 50 ms. The loop's 10 s limit only guards
  // against a thread that never ticks.
  ASSERT_EQ(zrbTIMERRegisterEvent(200, count_a, &i), 0u);
  auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (g_a.load() < 10 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_GE(g_a.load(), 10);
  // UnInit joins the thread, so no tick can arrive afterwards and the count must stay put.
  EXPECT_EQ(zrbTIMERUnInitSystem(), 0u);
  int after = g_a.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(g_a.load(), after);
}

}  // namespace
