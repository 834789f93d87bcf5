// Start-up, the message pump and the exit paths.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "base/files.h"
#include "platform/internal.h"
#include "platform/video.h"

namespace platform {
namespace {

// CurrentBackend returns g_backend. g_owned_backend owns the backend RunProgram makes, while
// SetBackend can point g_backend at any other.
Backend* g_backend = nullptr;
std::unique_ptr<Backend> g_owned_backend;
void (*g_app_fatal)(const char*) = nullptr;
void (*g_paint)() = nullptr;
void (*g_app_message)(const WinMsg&) = nullptr;
void (*g_close)() = nullptr;
// Set on the first FatalError so that a second one takes the short path.
bool g_in_fatal = false;

// Messages posted by the program's own thread (quit, tests, scripts) and by
// other threads (the sound library); checked with one atomic load when empty.
std::mutex g_post_mutex;
// FIFO of posted messages, guarded by g_post_mutex; g_have_posted mirrors "not empty".
std::vector<WinMsg> g_posted;
std::atomic<bool> g_have_posted{false};

std::string g_transcript_path;

bool pop_posted(WinMsg& m) {
  // The flag may be stale, so emptiness is checked again under the lock; the flag is rewritten
  // under the same lock.
  if (!g_have_posted.load(std::memory_order_acquire)) return false;
  std::lock_guard<std::mutex> lock(g_post_mutex);
  if (g_posted.empty()) return false;
  m = g_posted.front();
  g_posted.erase(g_posted.begin());
  g_have_posted.store(!g_posted.empty(), std::memory_order_release);
  return true;
}

bool g_trace = false;  // ORR_TRACE_MESSAGES: every dispatched message to stderr
bool g_trace_text = false;

// A quit message ends the process right here, before activity is noted or input handlers see it.
// An input message the input handler takes goes no further.
void dispatch(const WinMsg& m) {
  if (g_trace)
    std::fprintf(stderr, "msg %04x wparam %llx lparam %llx\n", m.msg, (unsigned long long)m.wparam,
                 (unsigned long long)m.lparam);
  if (m.msg == kMsgQuit) TerminateProcess(int(int32_t(m.wparam)));
  NoteActivity();
  if (HandleInputMessage(m)) return;
  switch (m.msg) {
    case kMsgPaint:
      if (g_paint) g_paint();
      // Presents after the paint handler whether or not the screen was marked dirty.
      PresentNow();
      break;
    case kMsgClose:
      // With a close handler installed, that handler alone decides; without one, close is treated
      // like destroy.
      if (g_close) {
        g_close();
        break;
      }
      [[fallthrough]];
    case kMsgDestroy:
      // Closing the window ends the program with code 0 at the next pump.
      VideoShutdown();
      PostWindowMessage({kMsgQuit, 0, 0});
      break;
    case kMsgApp:
      if (g_app_message) g_app_message(m);
      break;
  }
}

}  // namespace

Backend* CurrentBackend() { return g_backend; }
void SetBackend(Backend* b) { g_backend = b; }

const char* WindowName(Variant v) {
  return v == Variant::Editor ? "IOWIN32 Console" : "ORRKWIN Windowed Mode";
}

// argv[0] is always "iowin32". The editor variant splits at each single blank, so "a  b" gives
// "a", "", "b". The other variant skips runs of blanks, giving "a", "b". In both, a leading blank
// yields an empty first word.
void BuildArgVector(const char* line, Variant v, ArgVector& out) {
  out = ArgVector{};
  static const char kProgram[] = "iowin32";
  std::memcpy(out.words[0], kProgram, sizeof kProgram);
  out.argv[0] = out.words[0];
  out.argc = 1;
  if (!line) line = "";
  const char* p = line;
  while (*p) {
    // Words past the 30th are dropped; characters past 255 are cut.
    size_t n = 0;
    char word[256];
    while (*p && *p != ' ') {
      // Stops at 255 so word[n] always has room for the terminator; the rest of a long word is
      // still consumed.
      if (n < 255) word[n++] = *p;
      ++p;
    }
    word[n] = 0;
    // Words past the limit are still scanned so that parsing reaches the end of the line.
    if (out.argc < 31) {
      std::memcpy(out.words[out.argc], word, n + 1);
      out.argv[out.argc] = out.words[out.argc];
      ++out.argc;
    }
    if (v == Variant::Editor) {
      if (*p) ++p;
    } else {
      while (*p == ' ') ++p;
    }
  }
  out.argv[out.argc] = nullptr;
}

// Usable from any thread; the flag is raised after the push, under the lock, so pop_posted never
// sees it set with an empty queue it cannot recheck.
void PostWindowMessage(const WinMsg& m) {
  std::lock_guard<std::mutex> lock(g_post_mutex);
  g_posted.push_back(m);
  g_have_posted.store(true, std::memory_order_release);
}

void PostAppMessage(uint32_t msg, uint64_t wparam, uint64_t lparam) { PostWindowMessage({msg, wparam, lparam}); }
void SetAppMessageHandler(void (*handler)(const WinMsg&)) { g_app_message = handler; }
uint32_t WindowId() { return 1; }

// Each round takes a posted message before polling the backend, and the loop ends only when both
// are empty. A dispatched quit exits the process inside this loop.
int PumpMessages() {
  WinMsg m;
  if (g_backend) g_backend->begin_pump();
  for (;;) {
    if (pop_posted(m) || (g_backend && g_backend->poll(m)))
      dispatch(m);
    else
      break;
  }
  MaybePresent();
  return 1;
}

void WaitForMessages() {
  if (g_backend) g_backend->wait(5);
}

void BackendWarpMouse(int x, int y) {
  if (g_backend) g_backend->warp_mouse(x, y);
}

void SetTitle(const char* text) {
  if (g_backend) g_backend->set_title(text ? text : "");
}

void SetPaintHandler(void (*handler)()) { g_paint = handler; }
void SetCloseHandler(void (*handler)()) { g_close = handler; }
void SetAppFatalError(void (*hook)(const char*)) { g_app_fatal = hook; }

void TranscriptWrite(const std::string& text) {
  // Does nothing unless ORR_TRANSCRIPT named a file.
  if (g_transcript_path.empty()) return;
  base::append_file(g_transcript_path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), true);
}

bool TextTraceOn() { return g_trace_text && !g_transcript_path.empty(); }

void TranscriptLine(const char* text) { TranscriptWrite(std::string(text) + "\n"); }

void ShowMessageBox(const char* caption, const char* text) {
  std::fprintf(stderr, "[%s] %s\n", caption, text);
  std::fflush(stderr);
  // The text goes to stderr and the transcript before the backend's box is shown.
  TranscriptWrite(std::string("[box] ") + caption + " " + text + "\n");
  if (g_backend) g_backend->message_box(caption, text);
}

void TerminateProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  if (g_backend) {
    g_backend->destroy_window();
    // g_backend is cleared before the owned backend is freed, so CurrentBackend cannot return the
    // freed object.
    g_backend = nullptr;
  }
  g_owned_backend.reset();
  std::exit(code);
}

void ExitProgram(int code) {
  // The code goes through uint32_t and back through int32_t in dispatch, so -1 becomes 0xFFFFFFFF
  // and comes back as -1.
  PostWindowMessage({kMsgQuit, uint64_t(uint32_t(code)), 0});
  PumpMessages();
  TerminateProcess(code);  // only reached if the pump did not see the quit
}

// The first call leaves Direct video, shows the box, runs the program's hook and exits with 1. A
// FatalError raised from any of those steps prints and exits without a second box or hook.
void FatalError(const char* text) {
  if (!text) text = "";
  if (g_in_fatal) {
    // A fatal error inside the fatal path: no second box, no second hook.
    std::fprintf(stderr, "FATAL ERROR: %s\n", text);
    TranscriptWrite(std::string("[fatal] ") + text + "\n");
    TerminateProcess(1);
  }
  g_in_fatal = true;
  VideoShutdown();
  ShowMessageBox("FATAL ERROR:", text);
  if (g_app_fatal) g_app_fatal(text);
  TerminateProcess(1);
}

int RunProgram(const ProgramInfo& info, int host_argc, char** host_argv) {
  ResetInput(info.variant);
  SetAppFatalError(info.app_fatal_error);
  if (const char* t = std::getenv("ORR_TRANSCRIPT"); t && *t) g_transcript_path = t;
  g_trace = std::getenv("ORR_TRACE_MESSAGES") != nullptr;
  g_trace_text = std::getenv("ORR_TRACE_TEXT") != nullptr;

  std::string line;
  // Host arguments are joined with single blanks and split again by BuildArgVector, so an argument
  // containing blanks arrives as several words.
  for (int i = 1; i < host_argc; ++i) {
    if (i > 1) line += ' ';
    line += host_argv[i];
  }
  static ArgVector args;

  // Console-only programs run without any backend or window and leave through ExitProgram.
  if (info.console_only) {
    BuildArgVector(line.c_str(), info.variant, args);
    info.main(args.argc, args.argv);
    ExitProgram(0);
  }

  std::string err;
  g_owned_backend = MakeBackendFromEnvironment(err);
  if (!g_owned_backend) {
    std::fprintf(stderr, "%s\n", err.c_str());
    // Returns only on these failures; every other path ends in ExitProgram.
    return -2;
  }
  if (!g_owned_backend->create_window(WindowName(info.variant), 640, 480)) {
    std::fprintf(stderr, "cannot create the program window\n");
    g_owned_backend.reset();
    return -2;
  }
  SetBackend(g_owned_backend.get());
  ConsoleResetMetrics();
  PumpMessages();
  ConsolePrintf("IOWIN32 %s setting up ...\n", "0.8");
  // 105 calls take TimerRead past its 101st call, where it sleeps 2 ms and stops the program if
  // the clock has not moved.
  for (int i = 0; i < 105; ++i) TimerRead();
  BuildArgVector(line.c_str(), info.variant, args);
  info.main(args.argc, args.argv);
  ExitProgram(0);
}

}  // namespace platform
