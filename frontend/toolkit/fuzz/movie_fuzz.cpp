// The toolkit's movie path over any bytes: a full-screen play and an overlay
// movie in a corner, on a headless screen. Damaged movies play nothing or stop.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "frontend/toolkit/movies.h"
#include "platform/backends/headless.h"
#include "platform/fgemu.h"
#include "platform/internal.h"

namespace {
struct Patient : platform::HeadlessBackend {
  bool interactive() const override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Patient backend;
  static bool ready = false;
  static std::string dir;
  if (!ready) {
    char t[] = "/tmp/screen_movie_fuzz.XXXXXX";
    dir = ::mkdtemp(t);
    ::mkdir((dir + "/anim").c_str(), 0755);
    if (::chdir(dir.c_str()) != 0) return 0;
    platform::SetBackend(&backend);
    platform::fg_setfullscreen(0);
    platform::fg_setmode(25);
    ready = true;
  }
  if (FILE* f = std::fopen("anim/fuzz.smk", "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  fe::PlayMovie(".\\anim\\fuzz.smk", false, -1, false);
  fe::ScreenMovie m;
  if (fe::OpenMovie("fuzz.smk", m, 2, 640, true, 0)) {
    for (int i = 0; i < 4; ++i) fe::MovieFrame(m);
    fe::CloseMovie(m);
  }
  return 0;
}
