// The frame log: with QELVIEW_FRAMELOG naming a file, one line a frame with
// its real time in microseconds (steady clock) and whether it reloaded the
// live map or changed the climate band: "FRAME MICROSECONDS RELOAD BAND".
#pragma once
#include <chrono>
#include <cstdio>

namespace qelview {

class FrameLog {
 public:
  FrameLog();
  ~FrameLog();
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  void begin_frame();
  void end_frame(bool reloaded, bool band_changed);
  bool active() const { return file_ != nullptr; }

 private:
  std::FILE* file_ = nullptr;
  long frame_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace qelview
