/*
 * Writes text to standard output; mfs_stop flushes it and then exits with code 10.
 */
#include "mfs/mfs_exit.h"

#include <cstdio>
#include <cstdlib>

void mfs_console(const std::string& text) { std::fputs(text.c_str(), stdout); }

[[noreturn]] void mfs_stop(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fflush(stdout);
  std::exit(10);
}
