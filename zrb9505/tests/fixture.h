// Shared set-up for the library's tests: a chosen back end, recorded window
// messages and sample builders.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <mutex>
#include <vector>

#include "zrb9505/backend.h"
#include "zrb9505/zrb9505.h"

namespace zt {

struct Posted {
  uint32_t window, message;
  uintptr_t wparam;
  intptr_t lparam;
  bool operator==(const Posted&) const = default;
};

// Windows 1..0xFFF exist; anything else does not.
class Posts {
 public:
  static void install() {
    clear();
    zrbSetHostHooks(&post, &is_window);
  }
  static void clear() {
    std::lock_guard lock(mu());
    log().clear();
  }
  static std::vector<Posted> take() {
    std::lock_guard lock(mu());
    std::vector<Posted> out;
    out.swap(log());
    return out;
  }

 private:
  static std::mutex& mu() {
    static std::mutex m;
    return m;
  }
  static std::vector<Posted>& log() {
    static std::vector<Posted> v;
    return v;
  }
  static void post(uint32_t w, uint32_t m, uintptr_t wp, intptr_t lp) {
    std::lock_guard lock(mu());
    log().push_back({w, m, wp, lp});
  }
  static int is_window(uint32_t w) { return w >= 1 && w <= 0xFFF; }
};

inline std::vector<uint8_t> pcm16(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(uint16_t(v) >> 8));
  }
  return out;
}

inline DigiSampleDesc sample(const std::vector<uint8_t>& data, uint32_t bits, uint32_t channels, uint32_t rate) {
  DigiSampleDesc s;
  std::memset(&s, 0, sizeof s);
  s.data = data.data();
  s.length = uint32_t(data.size());
  s.bits = bits;
  s.channels = channels;
  s.rate = rate;
  s.volume = 0x7FFF7FFF;
  s.pan = 0x8000;
  return s;
}

// What the front-end puts into the detected record before starting its driver.
inline void frontend_fields(DigiDriverDesc& d, uint32_t window) {
  d.type = 2;
  d.serviceFlags = 1;
  d.format = 0x1A;
  d.notifyWindow = window;
  d.focusWindow = window;
  d.serviceRate = 120;
  d.bufferCount = 64;
  d.buffersQueued = 8;
  d.bufferUnit = 512;
}

inline DigiDriverDesc mme_desc(uint16_t format, uint16_t unit, uint16_t count, uint16_t queued, uint16_t flags) {
  DigiDriverDesc d;
  std::memset(&d, 0, sizeof d);
  d.type = ZRB_TYPE_MME;
  d.format = format;
  d.bufferUnit = unit;
  d.bufferCount = count;
  d.buffersQueued = queued;
  d.serviceFlags = flags;
  return d;
}

// Every test starts from stopped systems on the chosen back end and leaves
// them stopped.
class Library : public ::testing::Test {
 protected:
  void use(const char* backend) {
    ASSERT_TRUE(zrb::select_backend(backend));
    Posts::install();
    zrb::manual::take_output();
  }
  void SetUp() override { use("manual"); }
  void TearDown() override {
    zrbDIGIUnInitSystem();
    while (zrbTIMERUnInitSystem() == 0) {
    }
    zrbDIGIDetectUnInit();
    zrbSetHostHooks(nullptr, nullptr);
  }
};

}  // namespace zt
