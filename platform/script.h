// Input scripts: timed key, character and mouse events, screenshots and quit,
// read from a text file and fed to either back end. One command a line:
//
//   # comment                 wait MS
//   key NAME[+NAME...] ...    press and release (modifiers first: shift+a, alt+F1)
//   keydown NAME, keyup NAME  press or release only
//   type TEXT                 the rest of the line, typed key by key
//   char CODE                 one character message (a number or a single character)
//   numlock on|off            the Num Lock state of later key events (on at start)
//   move X Y                  pointer to client pixel (X, Y)
//   press BUTTON [X Y], release BUTTON [X Y]      (left or right)
//   click BUTTON X Y [HOLD]   press and release; HOLD milliseconds between
//                             them, 0 for both in the same pump
//   screenshot NAME           the screen as NAME.png in ORR_SHOTS (default ".")
//   quit                      closes the window (the program ends with code 0)
//   frames N                  the next event waits for N more back-buffer presents
//
// At most one key press (modifiers aside) is delivered a pump, as a typist
// would, and a click's release comes a pump after its press unless its hold
// is 0. A screenshot or quit waits for a whole pump without deliveries after
// the events before it, so the program has seen them, and nothing after it
// comes in the same pump; "wait" gives the program time to draw.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/keymap.h"

namespace platform {

struct ScriptEvent {
  enum Kind { KeyDown, KeyUp, Char, NumLock, Move, ButtonDown, ButtonUp, Screenshot, Quit };
  ScriptEvent() = default;
  ScriptEvent(Kind k, const KeyInfo* key_info = nullptr) : kind(k), key(key_info) {}
  Kind kind = Quit;
  const KeyInfo* key = nullptr;
  int value = 0;  // character, button (1 left, 2 right) or Num Lock state
  int x = -1, y = -1;
  std::string name;
  uint32_t wait_before = 0;  // milliseconds after the previous event
  uint32_t frames_before = 0;  // back-buffer presents after the previous event
  bool same_pump = false;    // a release that may come in its press's pump
  int line = 0;
};

// Parses a script. False (and a message naming the line) on any error.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {}
  // Marks the start of a pump at time now.
  void begin_pump(uint32_t now);
  // The next event due in this pump, if any.
  bool next(ScriptEvent& out);
  bool exhausted() const { return pos_ >= events_.size(); }
  // Whole pumps since the last event was delivered.
  int idle_pumps() const { return idle_pumps_; }
  // Milliseconds from the current pump's start until the next event is due
  // (0 when it is due; ~0u when the script is used up).
  uint32_t wait_left() const;
  // The modifier state after the events delivered so far.
  const KeyMods& mods() const { return mods_; }
  // A source of more events, asked whenever few are left (false: no more).
  using Refill = std::function<bool(std::vector<ScriptEvent>&)>;
  void set_refill(Refill refill) { refill_ = std::move(refill); }
  // Ends the program (code 4) when it reads no input for this long while an
  // event is due (0: never).
  void set_hang_limit(uint32_t ms) { hang_ms_ = ms; }

 private:
  std::vector<ScriptEvent> events_;
  size_t pos_ = 0;
  bool started_ = false;
  uint32_t now_ = 0;
  uint32_t last_ = 0;  // when the previous event was delivered
  bool delivered_this_pump_ = false;
  bool pressed_this_pump_ = false;
  bool shot_this_pump_ = false;
  bool button_this_pump_ = false;
  int idle_pumps_ = 0;
  uint32_t presents_at_last_ = 0;  // the count when the previous event was delivered
  KeyMods mods_;
  Refill refill_;
  uint32_t hang_ms_ = 0;
};

// Counts back-buffer presents (BufferSwap), which "frames N" waits for.
void NoteBackBufferPresent();
uint32_t BackBufferPresents();

// The script of this run (ORR_SCRIPT), or null.
ScriptPlayer* ActiveScript();
void SetActiveScript(ScriptPlayer* p);

}  // namespace platform
