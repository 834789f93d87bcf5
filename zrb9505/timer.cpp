/*
 * Runs up to 16 events at rates from 1 to 1000 per second from a single tick. The tick period is
 * lowered to 1000/rate when a faster event arrives and is recomputed from the fastest event when
 * one is removed. On every tick each event adds its 16.16 step to an accumulator and fires when
 * bit 16 becomes set. Ticks come from a TickThread, from manual_millisecond counting milliseconds,
 * or from the client calling TimerProc. All state sits in one never-destroyed State behind a
 * recursive mutex that callbacks run under. zrbTIMERInitSystem must come first, and it and
 * zrbTIMERUnInitSystem are counted in pairs.
 */
#include "zrb9505/timer.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "zrb9505/backend.h"
#include "zrb9505/status.h"
#include "zrb9505/zrb9505.h"

namespace zrb::timer {

// 0xFF means no song. TimerProc stores a slot's tag here before that slot's callback runs.
std::atomic<uint8_t> current_song{0xFF};

namespace {

constexpr uint32_t kSlots = 16;
// Marks "no event registered yet". interval() treats it as 1000 ms.
constexpr uint32_t kIdlePeriod = 0xFFFF;

// step is the 16.16 increment added on each tick, and acc holds the running sum. pauses counts
// unmatched pauses. Exactly one of client or internal is set on a used slot.
struct Event {
  bool used = false;
  ZrbTimerCallback client = nullptr;
  InternalFn internal = nullptr;
  void* ctx = nullptr;
  uint16_t rate = 0;
  uint32_t step = 0;
  uint32_t acc = 0;
  uint32_t pauses = 0;
  uint8_t tag = 0xFF;
};

// The platform timer: one thread whose period is read from an atomic on every
// wait, so a period change never restarts it. Each start gets fresh shared
// state, so a thread that was detached (stopped from its own tick) never
// sees the next start's flags.
class TickThread {
 public:
  void start(uint32_t period) {
    // A new Shared for each start. The lambda's copy of the pointer keeps it alive for a detached
    // thread even after live_ is reset.
    live_ = std::make_shared<Shared>();
    live_->period.store(period);
    thread_ = std::thread([s = live_] { run(*s); });
  }
  // Notifying under the mutex means a waiting run() either sees the new period in its predicate or
  // is woken by this notify, never missing the change.
  void set_period(uint32_t period) {
    if (!live_) return;
    live_->period.store(period);
    std::lock_guard lock(live_->mu);
    live_->cv.notify_all();
  }
  // Stops and joins; from the timer thread itself it detaches instead.
  void stop() {
    if (!live_) return;
    {
      std::lock_guard lock(live_->mu);
      live_->quit = true;
      live_->cv.notify_all();
    }
    // Joining from the thread itself would throw std::system_error
    // (resource_deadlock_would_occur), so that case detaches instead.
    if (thread_.joinable()) {
      if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
      else
        thread_.join();
    }
    // running() is false from here on, so set_period and stop do nothing until the next start.
    live_.reset();
  }
  bool running() const { return live_ != nullptr; }

 private:
  struct Shared {
    // 1000 is replaced by start() before the thread runs.
    std::atomic<uint32_t> period{1000};
    std::mutex mu;
    std::condition_variable cv;
    bool quit = false;
  };

  // Holds mu except while TimerProc runs, so set_period and stop can take the mutex and signal
  // during a tick.
  static void run(Shared& s) {
    using clock = std::chrono::steady_clock;
    auto next = clock::now() + std::chrono::milliseconds(s.period.load());
    std::unique_lock lock(s.mu);
    while (!s.quit) {
      uint32_t period = s.period.load();
      auto now = clock::now();
      // A shorter period takes effect at once.
      if (next > now + std::chrono::milliseconds(period)) next = now + std::chrono::milliseconds(period);
      // Woken by quit or by a period change: loop again to recompute the deadline without ticking.
      if (s.cv.wait_until(lock, next, [&] { return s.quit || s.period.load() != period; })) continue;
      lock.unlock();
      TimerProc(0, 0, 0, 0, 0);
      lock.lock();
      // Advancing from the previous deadline, not from now, keeps the ticks on a fixed grid.
      next += std::chrono::milliseconds(period);
      now = clock::now();
      if (next < now) next = now;  // fell behind: skip, never burst
    }
  }

  std::shared_ptr<Shared> live_;
  std::thread thread_;
};

// start_count counts every InitSystem call, including refused repeats. manual_elapsed counts
// milliseconds since the last manual tick.
struct State {
  std::recursive_mutex mu;
  bool started = false;
  uint32_t start_count = 0;
  bool hardware = false;  // a tick source of ours (thread or manual clock) runs
  uint32_t period = kIdlePeriod;
  uint32_t manual_elapsed = 0;
  Event events[kSlots];
  TickThread thread;
};

State& st() {
  static State* s = new State;  // never destroyed: threads may outlive static destruction order
  return *s;
}

// Drops a tick that arrives while another is running, whether from the thread, the manual clock,
// the client, or a callback calling TimerProc. The recursive mutex alone would let the same thread
// re-enter.
std::atomic_flag g_in_tick = ATOMIC_FLAG_INIT;

// The idle period ticks once per second.
uint32_t interval(const State& s) { return s.period == kIdlePeriod ? 1000 : s.period; }

void recompute_steps(State& s) {
  // per_second is ticks per second. With the idle period, 1000/0xFFFF is 0 and is raised to 1.
  uint32_t per_second = 1000 / (s.period ? s.period : 1);
  if (per_second == 0) per_second = 1;
  for (Event& e : s.events) {
    if (!e.used) continue;
    // An event whose own period equals the tick period gets exactly 65536 and fires every tick.
    // Otherwise it gets its share of a tick: for example, rate 20 with 62 ticks per second gives
    // 20 x 65536 / 62 = 21140.
    e.step = (1000 / e.rate == s.period) ? 65536u : uint32_t(uint64_t(e.rate) * 65536 / per_second);
  }
}

// Resetting manual_elapsed makes the manual clock wait a full new period before its next tick.
void reprogram(State& s) {
  if (s.hardware && s.thread.running()) s.thread.set_period(interval(s));
  s.manual_elapsed = 0;
}

bool rate_ok(uint32_t rate) { return rate >= 1 && rate <= 1000; }

// Checks run in a fixed order, and each failure has its own code: not started, null index
// (argument 2), no callback (argument 1), bad rate, no free slot. The lowest free slot is used.
uint32_t add_event(uint32_t rate, ZrbTimerCallback client, InternalFn internal, void* ctx, uint16_t* index) {
  State& s = st();
  std::lock_guard lock(s.mu);
  if (!s.started) return status(kNotInit);
  if (!index) return status(kNullPointer, 2);
  if (!client && !internal) return status(kNullPointer, 1);
  // 1000 / rate is the period: a rate of 0 or above 1000 has none.
  if (!rate_ok(rate)) return status(kInvalidData);
  uint32_t slot = kSlots;
  for (uint32_t i = 0; i < kSlots; ++i)
    if (!s.events[i].used) {
      slot = i;
      break;
    }
  if (slot == kSlots) return status(kNoHandles, 3);
  Event& e = s.events[slot];
  // Clears any tag, pauses and accumulator left by an earlier occupant of the slot.
  e = Event{};
  e.used = true;
  e.client = client;
  e.internal = internal;
  e.ctx = ctx;
  e.rate = uint16_t(rate);
  // Only a shorter period is taken; a slower event leaves the period as it is.
  if (1000 / rate < s.period) {
    s.period = 1000 / rate;
    reprogram(s);
    // Keeps only the whole-step part of each accumulator, so fractions built at the old tick rate
    // are dropped.
    for (Event& o : s.events) o.acc >>= 16;
  }
  recompute_steps(s);
  *index = uint16_t(slot);
  return 0;
}

// The event exports' common start: under the timer lock, f(state, slot) for
// the slot in the index's low 16 bits; kNotInit before the timer starts and
// kBadHandle past the slots.
template <typename F>
uint32_t with_event(uint32_t index, F f) {
  State& s = st();
  std::lock_guard lock(s.mu);
  // Only the low word names the slot, so 0x10003 means slot 3. Codes for a bad slot carry the
  // masked index.
  index &= 0xFFFF;
  if (!s.started) return status(kNotInit);
  if (index >= kSlots) return status(kBadHandle, index);
  return f(s, index);
}

}  // namespace

// Takes the same path and checks as zrbTIMERRegisterEvent. The callback receives ctx.
uint32_t register_internal(uint32_t rate, InternalFn fn, void* ctx, uint16_t* index) {
  return add_event(rate, nullptr, fn, ctx, index);
}

uint32_t set_song_tag(uint32_t index, uint8_t tag) {
  State& s = st();
  std::lock_guard lock(s.mu);
  index &= 0xFFFF;
  // Unlike with_event, this does not check that the timer is started, but the slot must be in use.
  if (index >= kSlots || !s.events[index].used) return status(kBadHandle, index);
  s.events[index].tag = tag;
  return 0;
}

// Called once per simulated millisecond. With a period of 20, the 20th call ticks and restarts the
// count.
void manual_millisecond() {
  State& s = st();
  {
    std::lock_guard lock(s.mu);
    if (!s.started || !s.hardware) return;
    if (++s.manual_elapsed < interval(s)) return;
    s.manual_elapsed = 0;
  }
  // Called after the lock is released; TimerProc takes the lock itself.
  TimerProc(0, 0, 0, 0, 0);
}

// Lets other services serialize with ticks by holding the same lock that callbacks run under.
std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(st().mu); }

uint32_t period_ms() {
  std::lock_guard lock(st().mu);
  return st().period;
}

uint32_t step_of(uint32_t index) {
  std::lock_guard lock(st().mu);
  // An out-of-range index reads as 0 instead of an error code.
  return index < kSlots ? st().events[index].step : 0;
}

}  // namespace zrb::timer

using namespace zrb;
using namespace zrb::timer;

// Counted before the already-started check, so every call, even a refused one, needs its own
// zrbTIMERUnInitSystem. Flag bit 0 clear asks for a tick source.
extern "C" uint32_t zrbTIMERInitSystem(uint32_t flags) {
  State& s = st();
  std::lock_guard lock(s.mu);
  ++s.start_count;
  if (s.started) return status(kAlreadyInit);
  for (Event& e : s.events) e = Event{};
  s.period = kIdlePeriod;
  s.manual_elapsed = 0;
  s.hardware = (flags & 1) == 0;
  // The manual back end ticks through manual_millisecond, so no thread is started for it.
  if (s.hardware && !backend_is_manual()) s.thread.start(interval(s));
  s.started = true;
  return 0;
}

// Only the call that brings start_count to 0 stops the timer. The moved-out thread is stopped
// after the lock is released.
extern "C" uint32_t zrbTIMERUnInitSystem() {
  State& s = st();
  TickThread old;
  {
    std::lock_guard lock(s.mu);
    if (s.start_count == 0) return status(kNotInit);
    if (--s.start_count > 0) return 0;
    s.started = false;
    s.hardware = false;
    old = std::move(s.thread);
  }
  // Joined without the lock: a tick in progress needs it to finish.
  old.stop();
  return 0;
}

extern "C" uint32_t zrbTIMERRegisterEvent(uint32_t rate, ZrbTimerCallback callback, uint16_t* index) {
  // A null callback is reported here in the same order add_event uses: not started, then null
  // index, then null callback.
  if (!callback) {
    std::lock_guard lock(st().mu);
    if (!st().started) return status(kNotInit);
    if (!index) return status(kNullPointer, 2);
    return status(kNullPointer, 1);
  }
  return add_event(rate, callback, nullptr, nullptr, index);
}

// Checks come in this order: not started, slot past 16, empty slot (bad handle without an index),
// bad rate. The period only shortens, and every accumulator restarts at 0.
extern "C" uint32_t zrbTIMERAlterEventRate(uint32_t index, uint32_t rate) {
  return with_event(index, [&](State& s, uint32_t i) {
    if (!s.events[i].used) return status(kBadHandle);
    if (!rate_ok(rate)) return status(kInvalidData);
    s.events[i].rate = uint16_t(rate);
    if (1000 / rate < s.period) {
      s.period = 1000 / rate;
      reprogram(s);
    }
    recompute_steps(s);
    for (Event& e : s.events) e.acc = 0;
    return 0u;
  });
}

// Clears the slot even if it is already empty. The period is recomputed from the fastest remaining
// event, or set to 1000 if none remain. Called from a callback, this clears that callback's own
// slot while TimerProc is still looping.
extern "C" uint32_t zrbTIMERRemoveEvent(uint32_t index) {
  return with_event(index, [](State& s, uint32_t i) {
    s.events[i] = Event{};
    uint32_t highest = 0;
    for (const Event& e : s.events)
      if (e.used && e.rate > highest) highest = e.rate;
    s.period = highest ? 1000 / highest : 1000;
    reprogram(s);
    recompute_steps(s);
    for (Event& e : s.events) e.acc = 0;
    return 0u;
  });
}

// Reads rate 0 for an empty slot without an error.
extern "C" uint32_t zrbTIMERGetEventRate(uint32_t index, uint16_t* rate) {
  return with_event(index, [&](State& s, uint32_t i) {
    if (!rate) return status(kNullPointer, 1);
    *rate = s.events[i].rate;
    return 0u;
  });
}

extern "C" uint32_t zrbTIMERPauseEvent(uint32_t index) {
  return with_event(index, [](State& s, uint32_t i) {
    // Counted, so each pause needs a matching resume. An empty slot may be paused too.
    ++s.events[i].pauses;
    return 0u;
  });
}

extern "C" uint32_t zrbTIMERResumeEvent(uint32_t index) {
  return with_event(index, [](State& s, uint32_t i) {
    // Stops at 0, so extra resumes are harmless.
    if (s.events[i].pauses > 0) --s.events[i].pauses;
    return 0u;
  });
}

// Has the shape of a platform timer callback, and its arguments are ignored. It can be called by
// the client, the tick thread or the manual clock.
extern "C" void TimerProc(uint32_t, uint32_t, uintptr_t, uintptr_t, uintptr_t) {
  if (g_in_tick.test_and_set(std::memory_order_acquire)) return;
  State& s = st();
  {
    std::lock_guard lock(s.mu);
    if (s.started) {
      for (Event& e : s.events) {
        if (!e.used) continue;
        e.acc += e.step;
        // Fires when the sum reaches a whole step. With step 21140, the 4th tick (84560) is the
        // first to fire, and it leaves 19024.
        if (!(e.acc & 0x10000)) continue;
        e.acc &= 0xFFFF;
        // The tag is published even for a paused event, whose callback is then skipped.
        if (e.tag != 0xFF) current_song.store(e.tag);
        if (e.pauses > 0) continue;
        // A callback may remove its own event (the slot is then cleared).
        if (e.internal)
          e.internal(e.ctx);
        else if (e.client)
          e.client();
      }
    }
  }
  g_in_tick.clear(std::memory_order_release);
}
