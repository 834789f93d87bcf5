/*
 * Reads keys and mouse state either from the platform or from a queue of scripted steps. Both
 * report keys as the single codes that InputSource describes. ScriptedInput keeps the last mouse
 * step it took as the current mouse state, so mouse() keeps repeating that state until another
 * mouse step reaches the front. A key step at the front holds back every mouse step behind it, and
 * a mouse step holds back keys in the same way.
 */
#include "vokedit/shell/input.h"

#include <stdexcept>

#include "platform/iowin32.h"

namespace vokedit {

int PlatformInput::poll_key() {
  int c = platform::KeyPoll();
  if (c < 0) return 0;
  // A 0 from KeyPoll marks an extended key, and KeyWait fetches its second code. For example, a
  // second code of 0x3B becomes 0x3B00, which is kKeyF1.
  if (c == 0) return platform::KeyWait() << 8;  // the second half of a pair is already queued
  return c;
}

bool PlatformInput::key_waiting() { return platform::KeyHit() != 0; }

void PlatformInput::mouse(int* x, int* y, int* buttons) { platform::MouseRead(x, y, buttons); }

bool PlatformInput::alt() { return platform::AltState() != 0; }

ScriptedInput& ScriptedInput::key(int code) {
  steps_.push_back({true, code, 0, 0, 0});
  return *this;
}

ScriptedInput& ScriptedInput::keys(const char* text) {
  for (; *text; ++text) key(static_cast<unsigned char>(*text));
  return *this;
}

ScriptedInput& ScriptedInput::mouse_at(int x, int y, int buttons) {
  steps_.push_back({false, 0, x, y, buttons});
  return *this;
}

ScriptedInput& ScriptedInput::click(int x, int y, int button) {
  mouse_at(x, y, button);
  return mouse_at(x, y, 0);
}

void ScriptedInput::idle() {
  // Only reads made while the queue is empty are counted, and taking any step resets the count.
  // More than 10000 empty reads in a row throw.
  if (steps_.empty() && ++idle_ > 10000) throw std::runtime_error("scripted input used up");
}

int ScriptedInput::poll_key() {
  if (!steps_.empty() && steps_.front().is_key) {
    int k = steps_.front().key;
    steps_.pop_front();
    idle_ = 0;
    ++keys_taken_;
    return k;
  }
  idle();
  return 0;
}

bool ScriptedInput::key_waiting() { return !steps_.empty() && steps_.front().is_key; }

void ScriptedInput::mouse(int* x, int* y, int* buttons) {
  if (!steps_.empty() && !steps_.front().is_key) {
    x_ = steps_.front().x;
    y_ = steps_.front().y;
    buttons_ = steps_.front().buttons;
    steps_.pop_front();
    idle_ = 0;
  } else {
    idle();
  }
  *x = x_;
  *y = y_;
  *buttons = buttons_;
}

}  // namespace vokedit
