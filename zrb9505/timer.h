// The timer service: 16 event slots ticked by one thread on a steady clock
// (or by the manual back end's clock, or by the client's TimerProc calls).
// Lock order: the timer lock is taken before any driver lock, never after;
// event callbacks run with the timer lock held, so removing an event waits
// for a tick in progress (and may be done from inside a callback).
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>

namespace zrb::timer {

using InternalFn = void (*)(void* ctx);

// An event whose callback takes a context (the library's own users).
uint32_t register_internal(uint32_t rate, InternalFn fn, void* ctx, uint16_t* index);
// Song tag of a slot (0xFF none): copied into current_song before its callback.
uint32_t set_song_tag(uint32_t index, uint8_t tag);
extern std::atomic<uint8_t> current_song;

// The timer's lock (re-entrant). Song ticks run under it, so the MIDI service
// guards its state with it too: one lock, taken first, in every MIDI export.
std::unique_lock<std::recursive_mutex> lock();

// Called by the manual back end for every millisecond it advances.
void manual_millisecond();

// Read-only views for tests.
uint32_t period_ms();
uint32_t step_of(uint32_t index);

}  // namespace zrb::timer
