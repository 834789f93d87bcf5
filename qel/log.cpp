// The engine's log and its fatal path.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/paths.h"
#include "base/text.h"
#include "platform/video.h"
#include "qel/internal.h"

namespace {

// Stays null while logging is off, which makes qelLog do nothing.
FILE* g_log = nullptr;
void (*g_fatal_handler)(const char*) = nullptr;
bool g_in_fatal = false;

}  // namespace

// The log opens only when QELLOG begins with '1', and a call while it is open does nothing; a
// failure to create qel.log is fatal.
void qelOpenLog() {
  if (g_log) return;
  const char* v = std::getenv("QELLOG");
  if (!v || v[0] != '1') return;
  auto host = base::host_path("qel.log");
  g_log = host ? std::fopen(host->c_str(), "w") : nullptr;
  if (!g_log) qelFatal("Cannot open QEL LOG file");
  qelLog("\n\n---- QEL LOGGING SYSTEM INITIALIZED ----\n\n");
}

void qelCloseLog() {
  if (!g_log) return;
  std::fclose(g_log);
  g_log = nullptr;
}

bool qelLogIsOpen() { return g_log != nullptr; }

void qelLog(const char* fmt, ...) {
  if (!g_log) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g_log, fmt, ap);
  va_end(ap);
  // Each message is flushed so the log is complete even when qelFatal ends the process.
  std::fflush(g_log);
}

void qelSetFatalHandler(void (*handler)(const char*)) { g_fatal_handler = handler; }

// If qelShutdown hits a fatal error during this handling, the g_in_fatal check prints it and exits
// at once instead of recursing. A handler that returns still leads to the exit.
void qelFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = base::vstrprintf(fmt, ap);
  va_end(ap);
  if (g_in_fatal) {
    // A fatal error while shutting down after one: end here.
    std::fprintf(stderr, "FATAL ERROR %s\n", text.c_str());
    std::exit(1);
  }
  g_in_fatal = true;
  platform::VideoShutdown();
  if (g_log) {
    std::fprintf(g_log, "%s", text.c_str());
    std::fprintf(g_log, "\nFATAL ERROR ENCOUNTERED! CLOSING LOG ...\n");
  }
  qelCloseLog();
  qelShutdown();
  // The flag is cleared before the handler runs, so a handler that throws leaves later fatal
  // errors handled normally.
  g_in_fatal = false;
  if (g_fatal_handler) g_fatal_handler(text.c_str());
  std::fprintf(stderr, "FATAL ERROR %s\n", text.c_str());
  std::exit(1);
}
