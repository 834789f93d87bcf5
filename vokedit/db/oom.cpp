/*
 * Keeps the hook and log in function-local statics, so each exists before any caller sets it. The
 * stop runs the hook, writes the operation line to the log or to stderr, then exits.
 */
#include "vokedit/db/oom.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vokedit {

namespace {
std::function<void()>& hook() {
  static std::function<void()> h;
  return h;
}
std::function<void(const char*)>& log() {
  static std::function<void(const char*)> l;
  return l;
}
}  // namespace

void set_out_of_memory_hook(std::function<void()> h) { hook() = std::move(h); }
void set_out_of_memory_log(std::function<void(const char*)> l) { log() = std::move(l); }

void out_of_memory_stop(const char* operation) {
  if (hook()) hook()();
  std::string line = std::string(operation) + "\n";
  if (log())
    log()(line.c_str());
  else
    std::fputs(line.c_str(), stderr);
  std::exit(1);
}

}  // namespace vokedit
