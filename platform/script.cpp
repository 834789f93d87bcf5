/*
 * ParseScript turns script text into a flat list of ScriptEvents, folding each wait and frames
 * line into the wait_before and frames_before of the next event. ScriptPlayer hands the events out
 * one pump at a time. The caller calls begin_pump(now) at each pump's start, then calls next until
 * it returns false; next holds back events by time, by present count and by the per-pump pacing
 * rules. The present counter and the active player are file-wide globals shared with the drawing
 * code.
 */
#include "platform/script.h"

#include <cstdlib>
#include <cstdio>
#include <sstream>

#include "base/text.h"
#include "platform/internal.h"

namespace platform {
namespace {

// Set through SetActiveScript; this file never creates or deletes the player.
ScriptPlayer* g_active = nullptr;

// Takes base-10 text of at most 9 characters, so the value fits an int, and rejects trailing text
// and negatives. For example, "007" gives 7 and "12x" fails.
bool parse_int(const std::string& s, int& v) {
  if (s.empty() || s.size() > 9) return false;
  char* end = nullptr;
  long n = std::strtol(s.c_str(), &end, 10);
  if (*end || n < 0) return false;
  v = int(n);
  return true;
}

// 0 means no button; the callers treat it as a parse failure.
int button_of(const std::string& s) {
  if (base::iequals(s, "left")) return 1;
  if (base::iequals(s, "right")) return 2;
  return 0;
}

// The keys a combination like "shift+alt+F1" presses, modifiers first.
bool parse_combo(const std::string& word, std::vector<const KeyInfo*>& keys) {
  keys.clear();
  size_t start = 0;
  for (;;) {
    size_t plus = word.find('+', start);
    // A trailing '+' is the key itself ("shift+KP+" or "+").
    std::string part = plus == std::string::npos || plus + 1 == word.size() ? word.substr(start)
                                                                             : word.substr(start, plus - start);
    const KeyInfo* k = key_by_name(part);
    if (!k) return false;
    keys.push_back(k);
    if (plus == std::string::npos || plus + 1 == word.size()) break;
    start = plus + 1;
  }
  return true;
}

// The key and Shift state that type a character on this layout.
const KeyInfo* key_for_char(char c, bool& shift) {
  // The first listed key whose plain or shifted character equals c wins. Characters on no listed
  // key, such as a tab, give null.
  static const char* const kNames[] = {"`", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "-", "=",
                                       "q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "[", "]", "\\",
                                       "a", "s", "d", "f", "g", "h", "j", "k", "l", ";", "'", "z", "x",
                                       "c", "v", "b", "n", "m", ",", ".", "/", "Space"};
  for (const char* n : kNames) {
    const KeyInfo* k = key_by_name(n);
    if (k->plain == c) {
      shift = false;
      return k;
    }
    if (k->shifted == c) {
      shift = true;
      return k;
    }
  }
  return nullptr;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  out.clear();
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  // Waits add up until the next event: "wait 100", then "wait 50", then "key a" gives a's press a
  // wait_before of 150.
  uint32_t pending_wait = 0;
  uint32_t pending_frames = 0;
  auto fail = [&](const std::string& what) {
    error = base::strprintf("script line %d: %s", line, what.c_str());
    return false;
  };
  auto add = [&](ScriptEvent e) {
    e.line = line;
    e.wait_before = pending_wait;
    e.frames_before = pending_frames;
    pending_wait = 0;
    pending_frames = 0;
    out.push_back(std::move(e));
  };
  while (std::getline(in, raw)) {
    ++line;
    // Dropping a trailing CR lets CRLF files parse the same way.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::istringstream ls(raw);
    std::string cmd;
    // Only a first word starting with '#' makes a comment; a '#' later on the line becomes an
    // argument.
    if (!(ls >> cmd) || cmd[0] == '#') continue;
    std::vector<std::string> args;
    for (std::string w; ls >> w;) args.push_back(w);
    if (cmd == "wait") {
      int ms;
      if (args.size() != 1 || !parse_int(args[0], ms)) return fail("wait takes milliseconds");
      pending_wait += uint32_t(ms);
    } else if (cmd == "frames") {
      int n;
      if (args.size() != 1 || !parse_int(args[0], n) || n < 0) return fail("frames takes a count");
      pending_frames += uint32_t(n);
    } else if (cmd == "key" || cmd == "keydown" || cmd == "keyup") {
      if (args.empty()) return fail(cmd + " needs a key name");
      for (const std::string& a : args) {
        std::vector<const KeyInfo*> keys;
        if (!parse_combo(a, keys)) return fail("unknown key '" + a + "'");
        // Each argument is its own combination, pressed and then released in reverse. For example,
        // "key shift+a b" gives shift down, a down, a up, shift up, b down, b up.
        if (cmd != "keyup")
          for (const KeyInfo* k : keys) add({ScriptEvent::KeyDown, k});
        if (cmd != "keydown")
          for (auto it = keys.rbegin(); it != keys.rend(); ++it) add({ScriptEvent::KeyUp, *it});
      }
    } else if (cmd == "type") {
      // The rest of the raw line is typed, not the split words, so runs of spaces are kept; only
      // the one space after the command is dropped.
      size_t at = raw.find("type") + 4;
      if (at < raw.size() && raw[at] == ' ') ++at;
      const KeyInfo* shift_key = key_by_name("Shift");
      for (char c : raw.substr(at)) {
        bool shift = false;
        const KeyInfo* k = key_for_char(c, shift);
        if (!k) return fail(std::string("cannot type '") + c + "'");
        // Shift is pressed and released around each shifted character on its own.
        if (shift) add({ScriptEvent::KeyDown, shift_key});
        add({ScriptEvent::KeyDown, k});
        add({ScriptEvent::KeyUp, k});
        if (shift) add({ScriptEvent::KeyUp, shift_key});
      }
    } else if (cmd == "char") {
      int v;
      if (args.size() != 1) return fail("char takes one character or code");
      // A single non-digit is taken as its own code, while a single digit is parsed as a number,
      // so "char 5" sends code 5, not the character '5'.
      if (args[0].size() == 1 && !(args[0][0] >= '0' && args[0][0] <= '9'))
        v = static_cast<unsigned char>(args[0][0]);
      else if (!parse_int(args[0], v) || v > 255)
        return fail("bad character code");
      ScriptEvent e{ScriptEvent::Char};
      e.value = v;
      add(e);
    } else if (cmd == "numlock") {
      if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return fail("numlock on|off");
      ScriptEvent e{ScriptEvent::NumLock};
      e.value = args[0] == "on";
      add(e);
    } else if (cmd == "move") {
      ScriptEvent e{ScriptEvent::Move};
      if (args.size() != 2 || !parse_int(args[0], e.x) || !parse_int(args[1], e.y)) return fail("move X Y");
      add(e);
    } else if (cmd == "press" || cmd == "release" || cmd == "click") {
      // press and release take an optional position, and click requires one; any position adds a
      // Move first. For example, "click left 10 20 0" gives a Move to (10,20), then button down,
      // then button up with same_pump set.
      int b = args.empty() ? 0 : button_of(args[0]);
      int x = -1, y = -1, hold = -1;
      bool ok = b && (args.size() == 1 || (args.size() == 3 && parse_int(args[1], x) && parse_int(args[2], y)));
      if (cmd == "click")
        ok = b && (args.size() == 3 || args.size() == 4) && parse_int(args[1], x) && parse_int(args[2], y) &&
             (args.size() == 3 || parse_int(args[3], hold));
      if (!ok) return fail(cmd == "click" ? "click left|right X Y [HOLD]" : cmd + " left|right [X Y]");
      if (x >= 0) {
        ScriptEvent m{ScriptEvent::Move};
        m.x = x;
        m.y = y;
        add(m);
      }
      ScriptEvent e{cmd == "release" ? ScriptEvent::ButtonUp : ScriptEvent::ButtonDown};
      e.value = b;
      add(e);
      if (cmd == "click") {
        e.kind = ScriptEvent::ButtonUp;
        e.same_pump = hold == 0;
        // Any earlier wait was used up by the press's add, so the hold alone becomes the release's
        // wait_before.
        pending_wait = hold > 0 ? uint32_t(hold) : 0;
        add(e);
      }
    } else if (cmd == "screenshot") {
      // The name may not contain '/', so the path TakeScriptScreenshot builds names one file
      // directly in the shots directory.
      if (args.size() != 1 || args[0].find('/') != std::string::npos) return fail("screenshot NAME");
      ScriptEvent e{ScriptEvent::Screenshot};
      e.name = args[0];
      add(e);
    } else if (cmd == "quit") {
      add({ScriptEvent::Quit});
    } else {
      return fail("unknown command '" + cmd + "'");
    }
  }
  if (pending_wait || pending_frames) {
    // A trailing wait still holds the program for that long before the script counts as used up.
    ScriptEvent e{ScriptEvent::NumLock};
    e.value = -1;  // changes nothing
    e.line = line;
    e.wait_before = pending_wait;
    e.frames_before = pending_frames;
    out.push_back(e);
  }
  return true;
}

// The first pump sets the time origin and the present count, so the first event's wait counts from
// here.
void ScriptPlayer::begin_pump(uint32_t now) {
  if (!started_) {
    started_ = true;
    last_ = now;
    presents_at_last_ = BackBufferPresents();
  }
  now_ = now;
  // When fewer than 4 events are left, delivered ones are erased and the refill source receives
  // the vector. A source that returns false is dropped and never asked again.
  if (refill_ && events_.size() - pos_ < 4) {
    events_.erase(events_.begin(), events_.begin() + long(pos_));
    pos_ = 0;
    if (!refill_(events_)) refill_ = nullptr;
  }
  // The check fires when the time since the last delivery passes the next event's own wait plus
  // the limit. The message goes to stderr and the transcript, then the process ends with code 4.
  if (hang_ms_ && !exhausted() && now_ - last_ > events_[pos_].wait_before + hang_ms_) {
    std::string text = "script: the program read no input for " + std::to_string(hang_ms_ / 1000) +
                       " s while input was waiting\n";
    std::fputs(text.c_str(), stderr);
    TranscriptWrite(text);
    TerminateProcess(4);
  }
  // This counts consecutive whole pumps without a delivery; a screenshot or quit needs at least
  // one such pump before it.
  idle_pumps_ = delivered_this_pump_ ? 0 : idle_pumps_ + 1;
  delivered_this_pump_ = false;
  pressed_this_pump_ = false;
  shot_this_pump_ = false;
  button_this_pump_ = false;
}

bool ScriptPlayer::next(ScriptEvent& out) {
  // Before the first begin_pump, now_ and last_ mean nothing, so nothing is delivered.
  if (exhausted() || !started_) return false;
  const ScriptEvent& e = events_[pos_];
  if (now_ - last_ < e.wait_before) return false;
  // The difference is unsigned, so it stays right when the present counter wraps.
  if (BackBufferPresents() - presents_at_last_ < e.frames_before) return false;
  // A screenshot ends the pump's deliveries: what follows it reaches the program later.
  if (shot_this_pump_) return false;
  // A button is released a pump after it was pressed, so that a program that
  // polls the mouse sees it held.
  if (e.kind == ScriptEvent::ButtonUp && button_this_pump_ && !e.same_pump) return false;
  // One key press a pump: typing never outruns the program's queues.
  if (e.kind == ScriptEvent::KeyDown && pressed_this_pump_) return false;
  if ((e.kind == ScriptEvent::Screenshot || e.kind == ScriptEvent::Quit) &&
      (delivered_this_pump_ || idle_pumps_ < 1))
    return false;
  out = e;
  ++pos_;
  last_ = now_;
  presents_at_last_ = BackBufferPresents();
  delivered_this_pump_ = true;
  idle_pumps_ = 0;
  if (e.kind == ScriptEvent::Screenshot) shot_this_pump_ = true;
  if (e.kind == ScriptEvent::ButtonDown) button_this_pump_ = true;
  // Key downs with codes 0x10, 0x11 and 0x12 leave the flag unset, so shift+a delivers shift and a
  // in one pump.
  if (e.kind == ScriptEvent::KeyDown && !(e.key->vk == 0x10 || e.key->vk == 0x11 || e.key->vk == 0x12))
    pressed_this_pump_ = true;
  // Every delivered key event updates mods_, so mods() follows the script's own key state.
  if (e.kind == ScriptEvent::KeyDown || e.kind == ScriptEvent::KeyUp)
    UpdateKeyMods(*e.key, e.kind == ScriptEvent::KeyDown, mods_);
  if (e.kind == ScriptEvent::NumLock && e.value >= 0) mods_.numlock = e.value != 0;
  return true;
}

uint32_t ScriptPlayer::wait_left() const {
  // ~0u signals that nothing is left, and 0 before the first pump makes the caller pump at once.
  if (exhausted()) return ~0u;
  if (!started_) return 0;
  // For example, last 1000, now 1030 and need 50 give 20 ms left.
  const uint32_t waited = now_ - last_, need = events_[pos_].wait_before;
  return waited >= need ? 0 : need - waited;
}

namespace {
// Counts BufferSwap calls; the users only take differences, so wrapping is harmless.
uint32_t g_presents = 0;
}  // namespace

void NoteBackBufferPresent() { ++g_presents; }
uint32_t BackBufferPresents() { return g_presents; }

ScriptPlayer* ActiveScript() { return g_active; }
void SetActiveScript(ScriptPlayer* p) { g_active = p; }

}  // namespace platform
