// vokedit: the 3D object editor.
#include <memory>
#include <string>

#include "platform/iowin32.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"
#include "vokedit/app/startup.h"
#include "vokedit/db/oom.h"

namespace {

// Ignores the text and ends the program with exit code 1.
void app_fatal_error(const char*) { platform::ExitProgram(1); }

int editor_main(int, char**) {
  // Static, so the pointers stored in the editor and its menus stay valid for the whole run.
  static vokedit::PlatformInput input;
  // Static: the editor lives until the process ends.
  static auto ed = std::make_unique<vokedit::Editor>();
  ed->input = &input;
  ed->menus.input = &input;
  // The lambdas capture nothing; they reach the static editor directly.
  ed->db.message = [](const std::string& text) { vokedit::message(*ed, text); };
  ed->db.console = [](const std::string& text) { platform::ConsolePrintf("%s", text.c_str()); };
  // On running out of memory, the screen is switched back to video mode 0.
  vokedit::set_out_of_memory_hook([] { platform::v_InitVideo(0); });
  return vokedit::editor_run(*ed);
}

}  // namespace

// The platform layer runs editor_main as the editor variant, with app_fatal_error as its
// fatal-error callback.
int main(int argc, char** argv) {
  platform::ProgramInfo info;
  info.variant = platform::Variant::Editor;
  info.main = editor_main;
  info.app_fatal_error = app_fatal_error;
  return platform::RunProgram(info, argc, argv);
}
