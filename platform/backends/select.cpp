// Choosing the back end and loading the script from the environment.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "base/clock.h"
#include "base/files.h"
#include "base/text.h"
#include "platform/backends/headless.h"
#include "platform/internal.h"
#include "platform/monkey.h"
#include "platform/script.h"

namespace platform {

std::unique_ptr<Backend> MakeSdlBackend(std::string& error);

namespace {
std::unique_ptr<ScriptPlayer> g_script;
// Input polls that found nothing since the last activity.
int g_idle_polls = 0;
// The earliest timed event declared since the last park.
bool g_has_wake = false;
uint32_t g_wake = 0;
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
  if (const char* seed = std::getenv("ORR_MONKEY"); seed && *seed) {
    if (g_script) {
      error = "ORR_MONKEY and ORR_SCRIPT exclude each other";
      return nullptr;
    }
    const char* events = std::getenv("ORR_MONKEY_EVENTS");
    g_script = MakeMonkeyPlayer(uint32_t(std::strtoul(seed, nullptr, 10)),
                                events && *events ? std::atoi(events) : 3000);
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
  // Virtual time has nothing to save: the headless back end is never parked.
  if (!b || !b->interactive()) return;
  // A pass reads the mouse and the keys: two passes in a row without anything
  // happening make an idle program.
  if (++g_idle_polls < 4) return;
  ParkLimits l;
  l.now = base::now_ms();
  l.has_wake = g_has_wake;
  l.wake = g_wake;
  if (p) l.script_wait = p->wait_left();
  const uint32_t ms = ParkTime(l);
  g_has_wake = false;
  if (ms == 0) return;
  // What was drawn shows before the wait, not after it.
  PresentPending();
  const uint32_t until = l.now + ms;
  const bool exact = l.has_wake && until == l.wake;
  // The event wait counts whole milliseconds from an arbitrary point within
  // one: for a timed event its last millisecond is waited out in short steps,
  // so that the program reads the clock right at it (tick counters drop a late
  // reading's remainder).
  b->wait(exact ? ms - 1 : ms);
  if (exact)
    while (int32_t(base::now_ms() - until) < 0 && !b->has_pending())
      std::this_thread::sleep_for(std::chrono::microseconds(100));
  g_idle_polls = 0;
}

void NoteActivity() { g_idle_polls = 0; }

void WakeBy(uint32_t timer_ms) {
  if (!g_has_wake || int32_t(timer_ms - g_wake) < 0) g_wake = timer_ms;
  g_has_wake = true;
}

uint32_t ParkTime(const ParkLimits& l) {
  uint32_t ms = std::min(l.max_ms, l.script_wait);
  if (l.has_wake) {
    const int32_t left = int32_t(l.wake - l.now);
    ms = left <= 0 ? 0 : std::min(ms, uint32_t(left));
  }
  return ms;
}

}  // namespace platform
