// qelview: the terrain viewer.
#include "kaleo3d/kaleo3d.h"
#include "platform/iowin32.h"
#include "qel/qel.h"
#include "qelview/viewer.h"

namespace {

// The engine's and the 3D library's fatal errors and the program's own: a
// box titled "FATAL ERROR", the engine's tables freed, quit code 1.
void fatal(const char* message) {
  platform::ShowMessageBox("FATAL ERROR", message);
  qelShutdown();
  platform::ExitProgram(1);
}

int viewer_main(int argc, char** argv) {
  qelSetFatalHandler(fatal);
  k3dSetFatalHandler(fatal);
  qelview::run(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  platform::ProgramInfo info;
  info.main = viewer_main;
  info.app_fatal_error = [](const char*) { platform::ExitProgram(1); };
  return platform::RunProgram(info, argc, argv);
}
