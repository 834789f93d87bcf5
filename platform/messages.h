// The window messages the input rules consume, with the codes and parameter
// packing of the window system the programs were written for. Back ends turn
// their native events into these, so every back end feeds the same rules.
#pragma once
#include <cstdint>

namespace platform {

enum : uint32_t {
  kMsgDestroy = 0x0002,
  kMsgPaint = 0x000F,
  kMsgClose = 0x0010,
  kMsgQuit = 0x0012,
  kMsgKeyDown = 0x0100,
  kMsgKeyUp = 0x0101,
  kMsgChar = 0x0102,
  kMsgSysKeyDown = 0x0104,
  kMsgSysKeyUp = 0x0105,
  kMsgMouseMove = 0x0200,
  kMsgLButtonDown = 0x0201,
  kMsgLButtonUp = 0x0202,
  kMsgRButtonDown = 0x0204,
  kMsgRButtonUp = 0x0205,
  kMsgApp = 0xA000,  // posted by the sound library
};

struct WinMsg {
  uint32_t msg = 0;
  uint64_t wparam = 0;  // virtual key, character, quit code, or an application value
  uint64_t lparam = 0;  // key data (scan code in bits 16-23), mouse position (x low, y high)
};

// Key message data: repeat count 1 and the scan code in bits 16-23.
inline uint64_t key_lparam(int scan, bool up = false) {
  return 1u | (uint64_t(scan & 0xFF) << 16) | (up ? (3ull << 30) : 0);
}
inline int key_scan(const WinMsg& m) { return int((m.lparam >> 16) & 0xFF); }
inline uint64_t mouse_lparam(int x, int y) { return uint64_t(uint16_t(x)) | (uint64_t(uint16_t(y)) << 16); }

// Virtual keys used by the rules and the key tables.
enum : int {
  kVkBack = 0x08,
  kVkTab = 0x09,
  kVkClear = 0x0C,
  kVkReturn = 0x0D,
  kVkShift = 0x10,
  kVkControl = 0x11,
  kVkMenu = 0x12,  // Alt
  kVkPause = 0x13,
  kVkCapital = 0x14,
  kVkEscape = 0x1B,
  kVkSpace = 0x20,
  kVkPrior = 0x21,
  kVkNext = 0x22,
  kVkEnd = 0x23,
  kVkHome = 0x24,
  kVkLeft = 0x25,
  kVkUp = 0x26,
  kVkRight = 0x27,
  kVkDown = 0x28,
  kVkInsert = 0x2D,
  kVkDelete = 0x2E,
  kVkNumpad0 = 0x60,
  kVkNumpad9 = 0x69,
  kVkMultiply = 0x6A,
  kVkAdd = 0x6B,
  kVkSubtract = 0x6D,
  kVkDecimal = 0x6E,
  kVkDivide = 0x6F,
  kVkF1 = 0x70,
  kVkF10 = 0x79,
  kVkF12 = 0x7B,
  kVkNumLock = 0x90,
  kVkScroll = 0x91,
};

}  // namespace platform
