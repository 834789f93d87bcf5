// A small program over the platform layer: the console banner, a prompt read
// with ReadLine, a few drawing primitives, and a wait for a key.
#include <cstring>

#include "platform/iowin32.h"
#include "platform/video.h"

namespace {

int demo_main(int argc, char**) {
  platform::ConsolePrintf("iodemo: %d argument%s\n", argc - 1, argc == 2 ? "" : "s");
  platform::ConsolePrintf("Your name? ");
  char name[32];
  platform::ReadLine(name, sizeof name);
  platform::ConsolePrintf("Hello, %s.\n", name[0] ? name : "stranger");
  // A few boxes in the palette's text colours above the console.
  for (int i = 1; i < 16; ++i) platform::FillRect(20 + i * 36, 40, 48 + i * 36, 100, i);
  platform::FrameRect(16, 36, 600, 104, 15);
  platform::DrawLine(16, 120, 600, 120, 14);
  platform::TextAt("Press a key", 20, 130, 15);
  int k = platform::KeyWait();
  if (k == 0) k = 256 + platform::KeyWait();
  platform::ConsolePrintf("key %d\n", k);
  return 0;
}

void demo_fatal(const char* text) {
  platform::ShowMessageBox("FATAL ERROR", text);
  platform::ExitProgram(1);
}

}  // namespace

int main(int argc, char** argv) {
  platform::ProgramInfo info;
  info.main = demo_main;
  info.app_fatal_error = demo_fatal;
  return platform::RunProgram(info, argc, argv);
}
