// No window: time is virtual (it moves on every pump, sleep and clock read),
// input comes from the script, and the screen is only read for screenshots.
#pragma once
#include <ctime>
#include <deque>

#include "base/clock.h"
#include "platform/backend.h"

namespace platform {

class VirtualClock : public base::Clock {
 public:
  uint32_t now_ms() override { return ++ms_; }
  void sleep_ms(uint32_t ms) override { ms_ += ms; }
  std::time_t wall_time() override { return std::time_t(946684800) + std::time_t(ms_ / 1000); }
  uint32_t peek() const { return ms_; }
  void advance(uint32_t ms) { ms_ += ms; }

 private:
  uint32_t ms_ = 0;
};

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;
  const char* name() const override { return "headless"; }
  bool create_window(const char* title, int width, int height) override;
  void destroy_window() override {}
  void set_title(const char*) override {}
  void set_window_mode(int, int, bool) override {}
  void begin_pump() override;
  bool poll(WinMsg& m) override;
  void wait(uint32_t ms) override { clock_.advance(ms ? ms : 1); }
  void present(const Frame&) override {}
  void message_box(const char*, const char*) override {}
  void warp_mouse(int x, int y) override;
  Desktop desktop() override { return Desktop{}; }
  uint32_t present_interval() const override { return 0; }
  bool interactive() const override { return false; }

 private:
  VirtualClock clock_;
  std::deque<WinMsg> pending_;
};

}  // namespace platform
