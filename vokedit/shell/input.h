// Where the editor's keys and mouse come from. Every key is one code: a
// character key its character (1-255), a key the platform delivers as 0 and c
// (function, cursor and Alt keys) c x 256. Tests drive the shell through a
// scripted source; the program through the platform's queues.
#pragma once
#include <deque>

namespace vokedit {

inline constexpr int kKeyEnter = 13, kKeyEsc = 27, kKeyBackspace = 8, kKeyTab = 9;
inline constexpr int kKeyAltE = 0x1200, kKeyAltT = 0x1400, kKeyAltU = 0x1600, kKeyAltF = 0x2100,
                     kKeyAltG = 0x2200, kKeyAltC = 0x2E00;
inline constexpr int kKeyF1 = 0x3B00, kKeyF2 = 0x3C00, kKeyF3 = 0x3D00, kKeyF4 = 0x3E00, kKeyF6 = 0x4000,
                     kKeyF7 = 0x4100, kKeyF8 = 0x4200, kKeyF9 = 0x4300, kKeyF10 = 0x4400;
inline constexpr int kKeyHome = 0x4700, kKeyUp = 0x4800, kKeyPgUp = 0x4900, kKeyLeft = 0x4B00,
                     kKeyRight = 0x4D00, kKeyEnd = 0x4F00, kKeyDown = 0x5000, kKeyPgDn = 0x5100,
                     kKeyIns = 0x5200, kKeyDel = 0x5300;
inline constexpr int kKeyAltF1 = 0x6800, kKeyAltF4 = 0x6B00;
inline constexpr int kButtonLeft = 1, kButtonRight = 2;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // The next key, or 0 when none is waiting.
  virtual int poll_key() = 0;
  // A key is waiting (it is not taken).
  virtual bool key_waiting() = 0;
  virtual void mouse(int* x, int* y, int* buttons) = 0;
  // Alt is held.
  virtual bool alt() = 0;
};

// The platform's character queue, mouse and Alt state.
class PlatformInput : public InputSource {
 public:
  int poll_key() override;
  bool key_waiting() override;
  void mouse(int* x, int* y, int* buttons) override;
  bool alt() override;
};

// A list of steps for tests: keys are handed out by poll_key in order, and a
// mouse step becomes the mouse state when mouse() reaches it. A step is only
// taken once every step before it is. Reading an empty source too often
// throws, so a test of a loop that never ends fails instead of hanging.
class ScriptedInput : public InputSource {
 public:
  ScriptedInput& key(int code);
  ScriptedInput& keys(const char* text);
  ScriptedInput& mouse_at(int x, int y, int buttons = 0);
  // A press and release at (x, y).
  ScriptedInput& click(int x, int y, int button = kButtonLeft);
  int poll_key() override;
  bool key_waiting() override;
  void mouse(int* x, int* y, int* buttons) override;
  bool alt() override { return alt_; }
  void set_alt(bool a) { alt_ = a; }
  bool used_up() const { return steps_.empty(); }
  int keys_taken() const { return keys_taken_; }

 private:
  struct Step {
    bool is_key;
    int key, x, y, buttons;
  };
  void idle();
  std::deque<Step> steps_;
  int x_ = 0, y_ = 0, buttons_ = 0;
  bool alt_ = false;
  int idle_ = 0;
  int keys_taken_ = 0;
};

}  // namespace vokedit
