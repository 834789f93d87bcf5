/*
 * Thin console and exit wrappers over stdio; fe_exit flushes every open stream before exiting, so
 * buffered console text is not lost.
 */
#include "frontend/core/host.h"

#include <cstdio>
#include <cstdlib>

void fe_console(const std::string& text) { std::fputs(text.c_str(), stdout); }
void fe_error_console(const std::string& text) { std::fputs(text.c_str(), stderr); }

[[noreturn]] void fe_exit(int code) {
  std::fflush(nullptr);
  std::exit(code);
}

[[noreturn]] void fe_fatal(const std::string& text) {
  // fe_fatal ends through fe_exit, so its message is flushed too.
  std::fprintf(stderr, "FATAL ERROR: %s\n", text.c_str());
  fe_exit(1);
}
