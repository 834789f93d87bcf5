// What the platform needs from the machine: a window that shows an 8-bit
// picture through a palette (or a 16-bit one), its events as window messages,
// message boxes and the pointer. Two back ends exist: SDL2 and headless.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/messages.h"

namespace platform {

struct Desktop {
  int width = 1024;
  int height = 768;
  int depth = 32;
  bool fullscreen_modes = true;  // whether the full-screen capable modes 20-22 exist
};

struct Frame {
  const uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int pitch = 0;
  int bpp = 8;
  const uint8_t* palette = nullptr;  // 256 x (r, g, b), 8-bit
};

class ScriptPlayer;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual bool create_window(const char* title, int width, int height) = 0;
  virtual void destroy_window() = 0;
  virtual void set_title(const char* title) = 0;
  // Client size of the current mode; full screen keeps the aspect and scales.
  virtual void set_window_mode(int width, int height, bool fullscreen) = 0;
  // Called once at the start of every pump, before poll.
  virtual void begin_pump() {}
  // The next event as a window message; false when none is pending.
  virtual bool poll(WinMsg& m) = 0;
  // Blocks until an event may be pending or ms have passed.
  virtual void wait(uint32_t ms) = 0;
  // Whether an event is waiting to be polled.
  virtual bool has_pending() const { return false; }
  virtual void present(const Frame& f) = 0;
  // Shows a box. Never blocks while a script drives the program.
  virtual void message_box(const char* caption, const char* text) = 0;
  virtual void warp_mouse(int x, int y) = 0;
  virtual Desktop desktop() = 0;
  // Whether a person can answer input (false: only a script can).
  virtual bool interactive() const { return true; }
  // Milliseconds between presentations (0: present every time).
  virtual uint32_t present_interval() const { return 15; }
};

// Chooses the back end from the environment (ORR_BACKEND, ORR_SCRIPT, ...).
// Returns null and a reason when it cannot start.
std::unique_ptr<Backend> MakeBackendFromEnvironment(std::string& error);

// The desktop as configured: ORR_DESKTOP=WxHxD and ORR_FULLSCREEN_MODES=0/1
// override what the back end reports.
Desktop ConfiguredDesktop(Desktop reported);

}  // namespace platform
