/*
 * Writes one timing line per frame to the file named by QELVIEW_FRAMELOG. It does nothing when the
 * variable is unset or empty, or when the file cannot be opened. begin_frame stamps the start time
 * and end_frame measures from it, so the two calls must alternate.
 */
#include "qelview/frame_log.h"

#include <cstdlib>

namespace qelview {

FrameLog::FrameLog() {
  const char* name = std::getenv("QELVIEW_FRAMELOG");
  if (name && *name) file_ = std::fopen(name, "w");
}

FrameLog::~FrameLog() {
  if (file_) std::fclose(file_);
}

void FrameLog::begin_frame() {
  if (file_) start_ = std::chrono::steady_clock::now();
}

void FrameLog::end_frame(bool reloaded, bool band_changed) {
  if (!file_) return;
  const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start_);
  std::fprintf(file_, "%ld %lld %d %d\n", frame_++, static_cast<long long>(us.count()), reloaded ? 1 : 0,
               band_changed ? 1 : 0);
  // Flushing each line keeps the log complete even if the process ends without running the
  // destructor.
  std::fflush(file_);
}

}  // namespace qelview
