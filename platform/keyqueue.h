// A ring of 16 entries as the input queues keep them: empty when the indices
// meet, so at most 15 entries wait. A push into a full ring is refused (the
// old ring silently emptied itself), and a 0-prefixed pair goes in whole or
// not at all.
#pragma once
#include <cstdint>

namespace platform {

class KeyRing {
 public:
  static constexpr unsigned kSize = 16;
  bool empty() const { return read_ == write_; }
  unsigned count() const { return (write_ - read_) & (kSize - 1); }
  unsigned space() const { return kSize - 1 - count(); }
  bool push(int32_t v) {
    if (space() < 1) return false;
    e_[write_] = v;
    write_ = (write_ + 1) & (kSize - 1);
    return true;
  }
  bool push_pair(int32_t a, int32_t b) {
    if (space() < 2) return false;
    push(a);
    push(b);
    return true;
  }
  bool pop(int32_t& v) {
    if (empty()) return false;
    v = e_[read_];
    read_ = (read_ + 1) & (kSize - 1);
    return true;
  }
  void clear() { read_ = write_ = 0; }

 private:
  int32_t e_[kSize] = {};
  unsigned read_ = 0, write_ = 0;
};

}  // namespace platform
