// The millisecond clock and the calendar time, both replaceable so that tests
// and the headless back end can run on virtual time.
#pragma once
#include <cstdint>
#include <ctime>

namespace base {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic clock, wrapping at 2^32.
  virtual uint32_t now_ms() = 0;
  virtual void sleep_ms(uint32_t ms) = 0;
  // Seconds since 1970 (seeding and file dates).
  virtual std::time_t wall_time() = 0;
};

// The real clock: steady milliseconds since an arbitrary start, real sleeps.
class SystemClock : public Clock {
 public:
  uint32_t now_ms() override;
  void sleep_ms(uint32_t ms) override;
  std::time_t wall_time() override;
};

// A clock that moves only when told to (sleep advances it, too).
class ManualClock : public Clock {
 public:
  explicit ManualClock(uint32_t start_ms = 0, std::time_t wall = 0) : ms_(start_ms), wall_(wall) {}
  uint32_t now_ms() override { return ms_; }
  void sleep_ms(uint32_t ms) override { ms_ += ms; }
  std::time_t wall_time() override { return wall_ + std::time_t(ms_ / 1000); }
  void advance(uint32_t ms) { ms_ += ms; }
  void set(uint32_t ms) { ms_ = ms; }

 private:
  uint32_t ms_;
  std::time_t wall_;
};

// The clock in use; the system clock unless replaced. set_clock(nullptr)
// restores the system clock. The caller keeps ownership.
Clock& clock();
void set_clock(Clock* c);

inline uint32_t now_ms() { return clock().now_ms(); }
inline void sleep_ms(uint32_t ms) { clock().sleep_ms(ms); }
inline std::time_t wall_time() { return clock().wall_time(); }

}  // namespace base
