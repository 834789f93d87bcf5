// The toolkit clock: one tick is 32 milliseconds of the platform timer.
#pragma once
#include <cstdint>

namespace fe {

// The arithmetic of the tick count, fed with millisecond readings. The
// accumulator counts 4 ms units in 32 bits; when it wraps the tick value
// drops, and a fixed offset keeps the result from going back.
class TickCounter {
 public:
  uint32_t update(uint32_t now_ms);
  // The reading at which the tick value next changes, if read right then.
  uint32_t next_change_ms() const { return stored_ + 4 * (8 - units_ % 8); }

 private:
  bool started_ = false;
  uint32_t stored_ = 0;
  uint32_t units_ = 0;  // 4 ms units
  uint32_t last_ = 0;
  uint32_t offset_ = 0;
};

inline constexpr uint32_t kTickWrapOffset = 1573041;

// The tick count; a program waiting for input is woken when it next changes,
// since every timed event of the screens falls on a tick.
uint32_t Ticks();
// A fresh tick counter (tests).
void ResetTicks();

}  // namespace fe
