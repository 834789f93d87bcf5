// The C runtime generator the original programs were built with: state =
// state * 214013 + 2531011, value = (state >> 16) & 0x7FFF. Game rules draw
// through this so that runs with a given seed are repeatable.
#pragma once
#include <cstdint>

namespace base {

class Rng {
 public:
  explicit Rng(uint32_t seed = 1) : state_(seed) {}
  void seed(uint32_t s) { state_ = s; }
  uint32_t state() const { return state_; }
  // 0..32767
  int next() {
    state_ = state_ * 214013u + 2531011u;
    return int((state_ >> 16) & 0x7FFF);
  }
  // 0..n-1 as value * n / 32768 rounded down (n > 0).
  int below(int n) { return int((int64_t(next()) * n) >> 15); }

 private:
  uint32_t state_;
};

// The process-wide generator (srand/rand of the originals). Starts at seed 1.
Rng& rng();

}  // namespace base
