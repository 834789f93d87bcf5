// The PC keyboard as the input rules see it: scan codes (set 1), virtual keys
// and the characters of the US layout. Back ends and the script player look
// keys up here, so every source of key events agrees.
#pragma once
#include <string_view>

namespace platform {

struct KeyInfo {
  const char* name;  // script name, e.g. "a", "F1", "Up", "KP7"
  int scan;
  bool extended;  // the cursor block and the keypad's Enter and '/' share scan codes with the keypad
  int vk;         // virtual key (for keypad keys: with Num Lock on)
  int vk_numoff;  // keypad keys with Num Lock off (0: same as vk)
  char plain;     // character typed without Shift (0: none)
  char shifted;   // character typed with Shift
};

// The key with that script name (case matters only for single letters, which
// are looked up without regard to case); null if none.
const KeyInfo* key_by_name(std::string_view name);
// The key with that scan code and extended flag; null if none.
const KeyInfo* key_by_scan(int scan, bool extended);

// The virtual key a press of this key produces.
int key_vk(const KeyInfo& k, bool numlock);

// The key's character as the layout maps its virtual key (upper-case letters,
// 0 for keys without a character).
int vk_char(int vk);

// The character message a press produces (0: none), as the window system's
// translation would give it for this layout.
int typed_char(const KeyInfo& k, bool shift, bool ctrl, bool alt, bool numlock);

}  // namespace platform

#include <vector>

#include "platform/messages.h"

namespace platform {

// Modifier keys as a source of key events sees them.
struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numlock = true;
};

enum class CharSource {
  All,          // every character comes from the key (headless, scripts)
  ControlOnly,  // only control characters; printable ones arrive as text input
};

// The window messages a key press or release produces: key or system-key
// message, then (on a press) the character message the translation gives.
void AppendKeyMessages(const KeyInfo& k, bool down, const KeyMods& mods, CharSource chars,
                       std::vector<WinMsg>& out);
// Tracks Shift, Ctrl and Alt across presses and releases.
void UpdateKeyMods(const KeyInfo& k, bool down, KeyMods& mods);

}  // namespace platform
