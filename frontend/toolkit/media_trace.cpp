/*
 * Writes the names of opened movies and started samples to the platform transcript, only when
 * ORR_TRACE_MEDIA is set.
 */
#include "frontend/toolkit/media_trace.h"

#include <cstdlib>
#include <string>

#include "platform/iowin32.h"

namespace fe {

namespace {

bool tracing() {
  // Read once on the first call, so setting or clearing the variable later has no effect.
  static const bool on = std::getenv("ORR_TRACE_MEDIA") != nullptr;
  return on;
}

}  // namespace

void TraceMovie(std::string_view path, bool opened) {
  if (!tracing()) return;
  // Both separators are searched, so host and data-style paths are both cut.
  const size_t cut = path.find_last_of("\\/");
  std::string line = "[movie] " + std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
  if (!opened) line += " missing";
  platform::TranscriptLine(line.c_str());
}

void TraceSample(std::string_view name) {
  if (!tracing()) return;
  platform::TranscriptLine(("[sample] " + std::string(name)).c_str());
}

}  // namespace fe
