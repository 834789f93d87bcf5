/*
 * Before each input, the engine is reset and fatal errors are turned into a FuzzFatal exception
 * thrown back to the target. On the first call only, a private temporary working folder is
 * created, mapped as drive P, with USE_MFS=0 so configuration files come from disk, logging off
 * and stdout discarded. fuzz_put writes the files the inputs are read from.
 */
#include "qel/fuzz/fuzz_engine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "base/paths.h"
#include "mfs/mfs.h"
#include "qel/qel.h"

namespace {
// Throwing from the handler skips the exit that qelFatal would otherwise reach.
void to_fuzzer(const char*) { throw FuzzFatal{}; }
}  // namespace

void fuzz_engine_begin() {
  static bool entered = false;
  if (!entered) {
    char tmpl[] = "/tmp/qelfuzz.XXXXXX";
    if (!::mkdtemp(tmpl) || ::chdir(tmpl) != 0) std::abort();
    ::setenv("USE_MFS", "0", 1);
    ::unsetenv("QELLOG");
    base::set_drive_dir('P', std::string(tmpl));
    // The configuration dump writes to the console; keep the fuzzer's output readable.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    entered = true;
  }
  qelResetEngine();
  qelSetFatalHandler(to_fuzzer);
}

void fuzz_put(const char* name, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}
