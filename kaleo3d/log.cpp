/*
 * Keeps an optional log file and a fatal-error path. k3dOpenLog opens the file once, when the
 * k3dlog environment variable exists or force is 1. k3dLog writes nothing while the file is
 * closed. k3dFatal logs, shuts video and closes the log before calling the handler, then exits
 * with status 1.
 */
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/text.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "platform/video.h"

namespace {
FILE* g_log = nullptr;
K3dFatalHandler g_handler = nullptr;
}  // namespace

void k3dOpenLog(int force) {
  if (!g_log && (std::getenv("k3dlog") || force == 1)) {
    g_log = std::fopen("k3dlog.log", "w");
    if (g_log) std::fprintf(g_log, "Kaleo3D v%s\n\n", kK3dVersion);
  }
  // Runs on every call, whether or not a log file was opened.
  k3dBuildTrigTables();
}

void k3dCloseLog() {
  if (!g_log) return;
  std::fflush(g_log);
  std::fclose(g_log);
  g_log = nullptr;
}

bool k3dLogIsOpen() { return g_log != nullptr; }

void k3dLog(const char* fmt, ...) {
  if (!g_log) return;
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(g_log, fmt, ap);
  va_end(ap);
}

void k3dSetFatalHandler(K3dFatalHandler handler) { g_handler = handler; }

void k3dFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string text = base::vstrprintf(fmt, ap);
  va_end(ap);
  k3dLog("%s\n", text.c_str());
  platform::VideoShutdown();
  k3dCloseLog();
  if (g_handler) g_handler(text.c_str());
  std::fprintf(stderr, "FATAL ERROR %s\n", text.c_str());
  std::exit(1);
}
