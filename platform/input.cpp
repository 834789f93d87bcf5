// The window procedure's input cases and the polling operations over them.
#include <cstring>

#include "platform/internal.h"
#include "platform/iowin32.h"
#include "platform/keymap.h"
#include "platform/keyqueue.h"

namespace platform {
namespace {

// One state for the window procedure's cases and the polling calls: the character and keystroke
// queues, the modifiers, the mouse position and the button bookkeeping that read_buttons uses.
struct InputState {
  Variant variant = Variant::Standard;
  KeyRing chars;
  KeyRing strokes;
  bool shift = false;
  bool ctrl = false;
  int alt = 0;
  // Starts true, so character messages are dropped until a key_down clears it for a key without
  // its own code.
  bool suppress = true;
  int last_char = 0;
  uint16_t mouse_x = 0, mouse_y = 0;
  int buttons = 0;
  // Buttons pressed since the program last read them: a press and release
  // within one pump still reach the program as one pass with the button down.
  int latched = 0;
  // Buttons released since the last read, and what the last read reported.
  int released = 0;
  int reported = 0;
  int base_x = 0, base_y = 0;
};

InputState g_in;

bool numpad_digit(int vk) { return vk >= kVkNumpad0 && vk <= kVkNumpad9; }

// The low byte is the character, with letters lowered when Shift is up. The next byte is the scan
// code, then bits 16, 17 and 18 mark Shift, Alt and Ctrl (Ctrl only in the Standard variant). If
// vk_char gives 'A' at scan 30 with Shift held, the entry is 0x11E41.
int32_t stroke_entry(int vk, int scan) {
  int c = vk_char(vk);
  if (!g_in.shift && c >= 'A' && c <= 'Z') c = c - 'A' + 'a';
  int32_t e = (c & 0xFF) | ((scan & 0xFF) << 8);
  if (g_in.shift) e |= 1 << 16;
  if (g_in.alt) e |= 1 << 17;
  if (g_in.ctrl && g_in.variant == Variant::Standard) e |= 1 << 18;
  return e;
}

void key_down(int vk, int scan) {
  // Modifier keys only change state. Outside the Standard variant, scan 29 is queued as an
  // ordinary stroke.
  if (scan == 42 || scan == 54) {
    g_in.shift = true;
    return;
  }
  if (scan == 29 && g_in.variant == Variant::Standard) {
    g_in.ctrl = true;
    return;
  }
  g_in.strokes.push(stroke_entry(vk, scan));
  g_in.suppress = false;
  // A numpad digit queues the digit itself and suppresses the character message that would repeat
  // it. The listed scan codes are queued as a 0 followed by the code.
  if (numpad_digit(vk)) {
    g_in.chars.push('0' + (vk - kVkNumpad0));
    g_in.suppress = true;
  } else if (scan >= 59 && scan <= 88 && scan != 68 && scan != 69 && scan != 70 && scan != 74 && scan != 76 &&
             scan != 78 && scan != 84 && scan != 85 && scan != 86) {
    g_in.chars.push_pair(0, scan);
    g_in.suppress = true;
  }
}

void key_up(int vk, int scan) {
  if (scan == 29 && g_in.variant == Variant::Standard) g_in.ctrl = false;
  if (vk == kVkShift) g_in.shift = false;
  if (vk == kVkMenu) g_in.alt = 0;
}

void sys_key_down(int vk, int scan) {
  if (vk == kVkMenu) {
    g_in.alt = 8;
    return;
  }
  if (vk == kVkF10) {
    g_in.chars.push_pair(0, 68);
    if (g_in.variant == Variant::Standard) g_in.strokes.push(68 << 8);
    return;
  }
  // Other system keys count only while Alt is held.
  if (!g_in.alt) return;
  if (g_in.variant == Variant::Standard) {
    if (scan == 42 || scan == 54) {
      g_in.shift = true;
      return;
    }
    if (scan == 29) {
      g_in.ctrl = true;
      return;
    }
  }
  g_in.strokes.push(stroke_entry(vk, scan));
  int code = scan;
  if (scan >= 59 && scan <= 67) code = scan + 45;  // Alt+F1..F9: 104..112
  if (scan == 87 || scan == 88) code = scan + 45;  // Alt+F11, F12: 132, 133
  g_in.chars.push_pair(0, code);
}

void char_msg(int c) {
  // Keys that queued their own code set suppress. A code of 0 is remembered but not queued.
  if (g_in.suppress) return;
  c &= 0xFF;
  g_in.last_char = c;
  if (c) g_in.chars.push(c);
}

// The buttons as the program sees them: held now or pressed since the last
// read. A button the last read saw down that was released and pressed again
// since is shown up once first, so that two quick clicks stay two.
int read_buttons() {
  // Trace: a left press and release within one pump (buttons 0, latched 1, released 1, reported 0)
  // gives 1 now and 0 on the next read. If that read saw the button down and it was released and
  // pressed again since, again is 1. This read then gives 0, latched keeps the press, and the next
  // read gives 1.
  const int again = g_in.reported & g_in.released & g_in.latched;
  const int b = (g_in.buttons | g_in.latched) & ~again;
  g_in.latched &= again;
  // A button reported down that is already up has had its release.
  g_in.released = b & ~g_in.buttons;
  g_in.reported = b;
  return b;
}

// Returns -1 for an empty queue, since 0 is a real entry: the first half of a pair.
int take_char() {
  int32_t v;
  return g_in.chars.pop(v) ? v : -1;
}

}  // namespace

void ResetInput(Variant v) {
  g_in = InputState{};
  g_in.variant = v;
}

Variant CurrentVariant() { return g_in.variant; }
bool CharsPending() { return !g_in.chars.empty(); }

int KeyStrokeTake() {
  int32_t v;
  return g_in.strokes.pop(v) ? v : 0;
}

// Bit 1 is the left button and bit 2 the right. A press sets held and latched; a release clears
// held and sets released.
bool HandleInputMessage(const WinMsg& m) {
  int vk = int(m.wparam);
  int scan = key_scan(m);
  switch (m.msg) {
    case kMsgKeyDown: key_down(vk, scan); return true;
    case kMsgKeyUp: key_up(vk, scan); return true;
    case kMsgSysKeyDown: sys_key_down(vk, scan); return true;
    case kMsgSysKeyUp:
      if (vk == kVkMenu) g_in.alt = 0;
      return true;
    case kMsgChar: char_msg(int(m.wparam)); return true;
    case kMsgMouseMove:
      g_in.mouse_x = uint16_t(m.lparam & 0xFFFF);
      g_in.mouse_y = uint16_t((m.lparam >> 16) & 0xFFFF);
      return true;
    case kMsgLButtonDown: g_in.buttons |= 1; g_in.latched |= 1; return true;
    case kMsgLButtonUp: g_in.buttons &= ~1; g_in.released |= 1; return true;
    case kMsgRButtonDown: g_in.buttons |= 2; g_in.latched |= 2; return true;
    case kMsgRButtonUp: g_in.buttons &= ~2; g_in.released |= 2; return true;
  }
  return false;
}

int KeyHit() {
  PumpMessages();
  if (!g_in.chars.empty()) return 1;
  NoteIdlePoll();
  return 0;
}

int KeyWait() {
  for (;;) {
    PumpMessages();
    int c = take_char();
    if (c >= 0) return c;
    NoteIdlePoll();
    WaitForMessages();
  }
}

int KeyPoll() {
  PumpMessages();
  int c = take_char();
  if (c < 0) NoteIdlePoll();
  return c;
}

// Does not pump, and gives 0 both for an empty queue and for a pair's leading 0.
int KeyTake() {
  int c = take_char();
  return c < 0 ? 0 : c;
}

int KeyStrokeHit() {
  PumpMessages();
  if (!g_in.strokes.empty()) return 1;
  NoteIdlePoll();
  return 0;
}

int KeyStrokePoll() {
  PumpMessages();
  int32_t v;
  if (g_in.strokes.pop(v)) return v;
  NoteIdlePoll();
  return 0;
}

void FlushInput() {
  // Pumping first also discards messages still waiting; button state is kept.
  PumpMessages();
  g_in.chars.clear();
  g_in.strokes.clear();
}

int AltState() {
  PumpMessages();
  return g_in.alt;
}

void MouseRead(int* x, int* y, int* buttons) {
  PumpMessages();
  NoteIdlePoll();
  if (x) *x = g_in.mouse_x;
  if (y) *y = g_in.mouse_y;
  const int b = read_buttons();
  if (buttons) *buttons = b;
}

void MouseSetPos(int x, int y) { BackendWarpMouse(x, y); }

void MouseResetMotion(ControlInput* ci) {
  // Enables the mouse part of ReadControlInput and rebases the position, so its next dx and dy
  // start from zero.
  ci->mouse_off = 0;
  PumpMessages();
  g_in.base_x = g_in.mouse_x;
  g_in.base_y = g_in.mouse_y;
}

void ReadControlInput(ControlInput* ci) {
  ci->flags = 0;
  ci->dx = 0;
  ci->dy = 0;
  PumpMessages();
  // With mouse_off nonzero, buttons and motion go unread, so latched presses stay for a later
  // read.
  if (ci->mouse_off == 0) {
    const int b = read_buttons();
    if (b & 1) ci->flags |= 0x10;
    if (b & 2) ci->flags |= 0x20;
    // Deltas are base minus current: a move from x 100 to x 110 gives dx -10.
    if (g_in.mouse_x != g_in.base_x) ci->dx = g_in.base_x - g_in.mouse_x;
    if (g_in.mouse_y != g_in.base_y) ci->dy = g_in.base_y - g_in.mouse_y;
    g_in.base_x = g_in.mouse_x;
    g_in.base_y = g_in.mouse_y;
  }
  // One character per call; a 0, the first half of a pair, matches no case.
  int c = take_char();
  if (c < 0) {
    NoteIdlePoll();
    return;
  }
  switch (c) {
    case 27: ci->flags |= 0x10000; break;
    // Each of these four codes sets a direction flag and a delta of 64 that replaces the mouse
    // delta on that axis.
    case 72: ci->flags |= 0x11; ci->dy = 64; break;
    case 80: ci->flags |= 0x12; ci->dy = -64; break;
    case 75: ci->flags |= 0x14; ci->dx = 64; break;
    case 77: ci->flags |= 0x18; ci->dx = -64; break;
    case 'l': ci->flags |= 0x40; break;
    case 'z': ci->flags |= 0x80; break;
    case 'f': ci->flags |= 0x100; break;
    case 'r': ci->flags |= 0x200; break;
    case 'b': ci->flags |= 0x400; break;
    case 'c': ci->flags |= 0x800; break;
    case 'q': ci->flags |= 0x1000; break;
    case 'a': ci->flags |= 0x2000; break;
    case 'w': ci->flags |= 0x4000; break;
    case 's': ci->flags |= 0x8000; break;
    case 'g': ci->flags |= 0x20000; break;
    case 't': ci->flags |= 0x40000; break;
    case '+': ci->flags |= 0x20000000; break;
    case '-': ci->flags |= 0x40000000; break;
    case 'o': ci->flags |= 0x80000000u; break;
    default:
      // Digit d sets 0x80000 shifted left by d: '3' gives 0x400000.
      if (c >= '0' && c <= '9') ci->flags |= 0x80000u << (c - '0');
  }
}

char* ReadLine(char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return buffer;
  // Without a window there is no cursor to draw: the line is echoed whole at the end.
  const bool draw = ConsoleHasWindow();
  size_t len = 0;
  buffer[0] = 0;
  if (draw) {
    ConsolePutChar('_');
    ConsoleBackspace();
  }
  for (;;) {
    int c = KeyWait();
    if (c == 13) break;
    if (c == 0) continue;
    if (c == 8) {
      if (len > 0) {
        buffer[--len] = 0;
        if (draw) {
          ConsolePutChar(' ');
          ConsoleBackspace();
          ConsoleBackspace();
          ConsolePutChar('_');
          ConsoleBackspace();
        }
      }
      continue;
    }
    // Room is kept for the terminator: a capacity of 32 holds 31 characters.
    if (len + 1 >= capacity) continue;  // the buffer is full: further characters are ignored
    if (draw) {
      ConsolePutChar(c);
      ConsolePutChar('_');
      ConsoleBackspace();
    }
    buffer[len++] = char(c);
    buffer[len] = 0;
  }
  if (draw) ConsolePutChar(13);
  // The finished line reaches ConsoleMirrorLine whether or not it was drawn.
  ConsoleMirrorLine(buffer);
  return buffer;
}

}  // namespace platform
