/*
 * Maps PC keys between script names, set-1 scan codes, virtual keys and US-layout characters, and
 * turns a key event into the window messages the input rules consume. Every lookup is a linear
 * scan of the one kKeys table where the first match wins, so table order settles ties such as
 * Shift and RShift sharing a virtual key. A source of key events calls UpdateKeyMods for each
 * press and release so that the KeyMods it passes to AppendKeyMessages stay current.
 */
#include "platform/keymap.h"

#include "base/text.h"
#include "platform/messages.h"

namespace platform {
namespace {

// These are used only as table values; vk_char finds their characters by searching the table for
// entries at or above kVkOem1's value.
constexpr int kVkOemMinus = 0xBD, kVkOemPlus = 0xBB, kVkOem4 = 0xDB, kVkOem6 = 0xDD, kVkOem1 = 0xBA,
              kVkOem7 = 0xDE, kVkOem3 = 0xC0, kVkOem5 = 0xDC, kVkOemComma = 0xBC, kVkOemPeriod = 0xBE,
              kVkOem2 = 0xBF;

// The extended entries at the end reuse scan codes of keypad and main-block keys (Home and KP7 are
// both 71), so only the flag tells them apart.
const KeyInfo kKeys[] = {
    {"Esc", 1, false, kVkEscape, 0, 27, 27},
    {"1", 2, false, '1', 0, '1', '!'},
    {"2", 3, false, '2', 0, '2', '@'},
    {"3", 4, false, '3', 0, '3', '#'},
    {"4", 5, false, '4', 0, '4', '$'},
    {"5", 6, false, '5', 0, '5', '%'},
    {"6", 7, false, '6', 0, '6', '^'},
    {"7", 8, false, '7', 0, '7', '&'},
    {"8", 9, false, '8', 0, '8', '*'},
    {"9", 10, false, '9', 0, '9', '('},
    {"0", 11, false, '0', 0, '0', ')'},
    {"-", 12, false, kVkOemMinus, 0, '-', '_'},
    {"=", 13, false, kVkOemPlus, 0, '=', '+'},
    {"Backspace", 14, false, kVkBack, 0, 8, 8},
    {"Tab", 15, false, kVkTab, 0, 9, 9},
    {"q", 16, false, 'Q', 0, 'q', 'Q'},
    {"w", 17, false, 'W', 0, 'w', 'W'},
    {"e", 18, false, 'E', 0, 'e', 'E'},
    {"r", 19, false, 'R', 0, 'r', 'R'},
    {"t", 20, false, 'T', 0, 't', 'T'},
    {"y", 21, false, 'Y', 0, 'y', 'Y'},
    {"u", 22, false, 'U', 0, 'u', 'U'},
    {"i", 23, false, 'I', 0, 'i', 'I'},
    {"o", 24, false, 'O', 0, 'o', 'O'},
    {"p", 25, false, 'P', 0, 'p', 'P'},
    {"[", 26, false, kVkOem4, 0, '[', '{'},
    {"]", 27, false, kVkOem6, 0, ']', '}'},
    {"Enter", 28, false, kVkReturn, 0, 13, 13},
    {"Ctrl", 29, false, kVkControl, 0, 0, 0},
    {"a", 30, false, 'A', 0, 'a', 'A'},
    {"s", 31, false, 'S', 0, 's', 'S'},
    {"d", 32, false, 'D', 0, 'd', 'D'},
    {"f", 33, false, 'F', 0, 'f', 'F'},
    {"g", 34, false, 'G', 0, 'g', 'G'},
    {"h", 35, false, 'H', 0, 'h', 'H'},
    {"j", 36, false, 'J', 0, 'j', 'J'},
    {"k", 37, false, 'K', 0, 'k', 'K'},
    {"l", 38, false, 'L', 0, 'l', 'L'},
    {";", 39, false, kVkOem1, 0, ';', ':'},
    {"'", 40, false, kVkOem7, 0, '\'', '"'},
    {"`", 41, false, kVkOem3, 0, '`', '~'},
    {"Shift", 42, false, kVkShift, 0, 0, 0},
    {"\\", 43, false, kVkOem5, 0, '\\', '|'},
    {"z", 44, false, 'Z', 0, 'z', 'Z'},
    {"x", 45, false, 'X', 0, 'x', 'X'},
    {"c", 46, false, 'C', 0, 'c', 'C'},
    {"v", 47, false, 'V', 0, 'v', 'V'},
    {"b", 48, false, 'B', 0, 'b', 'B'},
    {"n", 49, false, 'N', 0, 'n', 'N'},
    {"m", 50, false, 'M', 0, 'm', 'M'},
    {",", 51, false, kVkOemComma, 0, ',', '<'},
    {".", 52, false, kVkOemPeriod, 0, '.', '>'},
    {"/", 53, false, kVkOem2, 0, '/', '?'},
    {"RShift", 54, false, kVkShift, 0, 0, 0},
    {"KP*", 55, false, kVkMultiply, 0, '*', '*'},
    {"Alt", 56, false, kVkMenu, 0, 0, 0},
    {"Space", 57, false, kVkSpace, 0, ' ', ' '},
    {"CapsLock", 58, false, kVkCapital, 0, 0, 0},
    {"F1", 59, false, kVkF1, 0, 0, 0},
    {"F2", 60, false, kVkF1 + 1, 0, 0, 0},
    {"F3", 61, false, kVkF1 + 2, 0, 0, 0},
    {"F4", 62, false, kVkF1 + 3, 0, 0, 0},
    {"F5", 63, false, kVkF1 + 4, 0, 0, 0},
    {"F6", 64, false, kVkF1 + 5, 0, 0, 0},
    {"F7", 65, false, kVkF1 + 6, 0, 0, 0},
    {"F8", 66, false, kVkF1 + 7, 0, 0, 0},
    {"F9", 67, false, kVkF1 + 8, 0, 0, 0},
    {"F10", 68, false, kVkF10, 0, 0, 0},
    {"NumLock", 69, false, kVkNumLock, 0, 0, 0},
    {"ScrollLock", 70, false, kVkScroll, 0, 0, 0},
    {"KP7", 71, false, kVkNumpad0 + 7, kVkHome, '7', '7'},
    {"KP8", 72, false, kVkNumpad0 + 8, kVkUp, '8', '8'},
    {"KP9", 73, false, kVkNumpad0 + 9, kVkPrior, '9', '9'},
    {"KP-", 74, false, kVkSubtract, 0, '-', '-'},
    {"KP4", 75, false, kVkNumpad0 + 4, kVkLeft, '4', '4'},
    {"KP5", 76, false, kVkNumpad0 + 5, kVkClear, '5', '5'},
    {"KP6", 77, false, kVkNumpad0 + 6, kVkRight, '6', '6'},
    {"KP+", 78, false, kVkAdd, 0, '+', '+'},
    {"KP1", 79, false, kVkNumpad0 + 1, kVkEnd, '1', '1'},
    {"KP2", 80, false, kVkNumpad0 + 2, kVkDown, '2', '2'},
    {"KP3", 81, false, kVkNumpad0 + 3, kVkNext, '3', '3'},
    {"KP0", 82, false, kVkNumpad0 + 0, kVkInsert, '0', '0'},
    {"KP.", 83, false, kVkDecimal, kVkDelete, '.', '.'},
    {"F11", 87, false, kVkF12 - 1, 0, 0, 0},
    {"F12", 88, false, kVkF12, 0, 0, 0},
    {"KPEnter", 28, true, kVkReturn, 0, 13, 13},
    {"RCtrl", 29, true, kVkControl, 0, 0, 0},
    {"KP/", 53, true, kVkDivide, 0, '/', '/'},
    {"RAlt", 56, true, kVkMenu, 0, 0, 0},
    {"Home", 71, true, kVkHome, 0, 0, 0},
    {"Up", 72, true, kVkUp, 0, 0, 0},
    {"PgUp", 73, true, kVkPrior, 0, 0, 0},
    {"Left", 75, true, kVkLeft, 0, 0, 0},
    {"Right", 77, true, kVkRight, 0, 0, 0},
    {"End", 79, true, kVkEnd, 0, 0, 0},
    {"Down", 80, true, kVkDown, 0, 0, 0},
    {"PgDn", 81, true, kVkNext, 0, 0, 0},
    {"Ins", 82, true, kVkInsert, 0, 0, 0},
    {"Del", 83, true, kVkDelete, 0, 0, 0},
};

}  // namespace

// Compares with base::iequals and returns the first matching entry.
const KeyInfo* key_by_name(std::string_view name) {
  for (const KeyInfo& k : kKeys)
    if (base::iequals(k.name, name)) return &k;
  return nullptr;
}

// Both fields must match: scan 71 gives KP7 when not extended and Home when extended, and a scan
// code absent from the table, such as 84, gives null.
const KeyInfo* key_by_scan(int scan, bool extended) {
  for (const KeyInfo& k : kKeys)
    if (k.scan == scan && k.extended == extended) return &k;
  return nullptr;
}

// Only keypad entries with a nonzero vk_numoff change with Num Lock: KP7 gives kVkHome with Num
// Lock off and kVkNumpad0 + 7 with it on.
int key_vk(const KeyInfo& k, bool numlock) { return (!numlock && k.vk_numoff) ? k.vk_numoff : k.vk; }

int vk_char(int vk) {
  // Letters and digits already equal their character codes, so the result is upper-case; keypad
  // digits map by offset, kVkNumpad0 + 3 giving '3'.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return vk;
  if (vk >= kVkNumpad0 && vk <= kVkNumpad9) return '0' + (vk - kVkNumpad0);
  switch (vk) {
    case kVkBack: return 8;
    case kVkTab: return 9;
    case kVkReturn: return 13;
    case kVkEscape: return 27;
    case kVkSpace: return ' ';
    case kVkMultiply: return '*';
    case kVkAdd: return '+';
    case kVkSubtract: return '-';
    case kVkDecimal: return '.';
    case kVkDivide: return '/';
  }
  // Punctuation keys take the plain character of the first entry with that virtual key, so
  // kVkOemMinus gives '-'.
  for (const KeyInfo& k : kKeys)
    if (k.vk == vk && vk >= 0xBA) return k.plain;
  return 0;
}

int typed_char(const KeyInfo& k, bool shift, bool ctrl, bool alt, bool numlock) {
  if (alt) return 0;  // Alt combinations become system characters, which nobody queues
  int vk = key_vk(k, numlock);
  // Example: KP5 with Num Lock off resolves to kVkClear, so no '5' is typed.
  if (k.vk_numoff && vk == k.vk_numoff) return 0;  // keypad acting as cursor keys
  // Ctrl is tested before Shift, so Ctrl+C and Ctrl+Shift+C both give 3; Ctrl with a digit or an
  // unlisted key types nothing.
  if (ctrl) {
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    switch (vk) {
      case 0xDB: return 27;  // Ctrl+[
      case 0xDC: return 28;  // Ctrl+backslash
      case 0xDD: return 29;  // Ctrl+]
      case kVkReturn: return 10;
      case kVkBack: return 127;
      case kVkEscape: return 27;
      case kVkSpace: return ' ';
    }
    return 0;
  }
  // Shift+'1' gives '!'; modifier and function keys hold 0 in both columns and type nothing.
  return shift ? k.shifted : k.plain;
}

}  // namespace platform

namespace platform {

void AppendKeyMessages(const KeyInfo& k, bool down, const KeyMods& mods, CharSource chars,
                       std::vector<WinMsg>& out) {
  int vk = key_vk(k, mods.numlock);
  // Keys pressed while Alt is held (without Ctrl), Alt itself and F10 are system keys.
  bool sys = (mods.alt && !mods.ctrl) || vk == kVkMenu || vk == kVkF10;
  // A release is judged with the modifiers current at the release; releasing Alt itself is always
  // a system key-up.
  uint32_t msg = down ? (sys ? kMsgSysKeyDown : kMsgKeyDown) : (sys ? kMsgSysKeyUp : kMsgKeyUp);
  out.push_back({msg, uint64_t(vk), key_lparam(k.scan, !down)});
  // Only a non-system press types: a release or Alt+x yields the key message alone. Ctrl+Alt is
  // not a system combination, but typed_char still returns 0 because Alt is held.
  if (!down || sys) return;
  int c = typed_char(k, mods.shift, mods.ctrl, mods.alt, mods.numlock);
  if (c == 0) return;
  // Printable characters are dropped here since they arrive as text input, while control codes and
  // 127 still come from the key: Enter gives 13, Ctrl+A gives 1.
  if (chars == CharSource::ControlOnly && c >= 32 && c != 127) return;
  out.push_back({kMsgChar, uint64_t(c), key_lparam(k.scan)});
}

// Matching is by vk, so Shift and RShift write the same flag and releasing either clears it; Num
// Lock is never changed here.
void UpdateKeyMods(const KeyInfo& k, bool down, KeyMods& mods) {
  if (k.vk == kVkShift) mods.shift = down;
  if (k.vk == kVkControl) mods.ctrl = down;
  if (k.vk == kVkMenu) mods.alt = down;
}

}  // namespace platform
