// Choosing the back end and loading the script from the environment.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/files.h"
#include "base/text.h"
#include "platform/backends/headless.h"
#include "platform/internal.h"
#include "platform/script.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(std::string& error);

namespace {
std::unique_ptr<ScriptPlayer> g_script;
}

Desktop ConfiguredDesktop(Desktop d) {
  if (const char* s = std::getenv("ORR_DESKTOP"); s && *s) {
    int w, h, bpp;
    if (std::sscanf(s, "%dx%dx%d", &w, &h, &bpp) == 3) {
      d.width = w;
      d.height = h;
      d.depth = bpp;
    }
  }
  if (const char* s = std::getenv("ORR_FULLSCREEN_MODES"); s && *s) d.fullscreen_modes = std::strcmp(s, "0") != 0;
  return d;
}

std::unique_ptr<Backend> MakeBackendFromEnvironment(std::string& error) {
  if (const char* path = std::getenv("ORR_SCRIPT"); path && *path) {
    std::string why;
    auto text = base::read_file(path, 1 << 20, &why);
    if (!text) {
      error = "script: cannot read " + why;
      return nullptr;
    }
    std::vector<ScriptEvent> events;
    if (!ParseScript(std::string(text->begin(), text->end()), events, why)) {
      error = std::string(path) + ": " + why;
      return nullptr;
    }
    g_script = std::make_unique<ScriptPlayer>(std::move(events));
    SetActiveScript(g_script.get());
  }
  const char* name = std::getenv("ORR_BACKEND");
  std::string which = name && *name ? name : "sdl";
  if (which == "headless") return std::make_unique<HeadlessBackend>();
  if (which == "sdl") return MakeSdlBackend(error);
  error = "ORR_BACKEND must be sdl or headless, not '" + which + "'";
  return nullptr;
}

void NoteIdlePoll() {
  ScriptPlayer* p = ActiveScript();
  Backend* b = CurrentBackend();
  const char* text = nullptr;
  // The program gets a full pump to act on the script's last events before it counts as waiting.
  if (p && p->exhausted() && p->idle_pumps() >= 2)
    text = "script: the input script is used up while the program waits for input\n";
  else if (!p && b && !b->interactive())
    text = "headless: the program waits for input and no script (ORR_SCRIPT) gives any\n";
  if (text) {
    std::fputs(text, stderr);
    TranscriptWrite(text);
    TerminateProcess(3);
  }
  // Programs poll in tight loops; a short wait keeps them from spinning a core.
  if (b && b->interactive()) b->wait(1);
}

}  // namespace platform
