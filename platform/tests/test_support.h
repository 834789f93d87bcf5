// Helpers for the platform tests: feed window messages, drain the queues.
#pragma once
#include <string>
#include <vector>

#include "platform/internal.h"
#include "platform/iowin32.h"
#include "platform/keymap.h"

namespace platform::test {

// Presses (down=true) or releases a combination such as "shift+a" or "alt+F1"
// the way a back end would report it, tracking the modifiers in mods.
inline void key_event(const std::string& combo, bool down, KeyMods& mods) {
  std::vector<const KeyInfo*> keys;
  size_t start = 0;
  while (true) {
    size_t plus = combo.find('+', start);
    bool last = plus == std::string::npos || plus + 1 == combo.size();
    keys.push_back(key_by_name(last ? combo.substr(start) : combo.substr(start, plus - start)));
    if (last) break;
    start = plus + 1;
  }
  std::vector<WinMsg> msgs;
  if (down) {
    for (const KeyInfo* k : keys) {
      AppendKeyMessages(*k, true, mods, CharSource::All, msgs);
      UpdateKeyMods(*k, true, mods);
    }
  } else {
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
      AppendKeyMessages(**it, false, mods, CharSource::All, msgs);
      UpdateKeyMods(**it, false, mods);
    }
  }
  for (const WinMsg& m : msgs) HandleInputMessage(m);
}

inline void press(const std::string& combo, KeyMods& mods) {
  key_event(combo, true, mods);
  key_event(combo, false, mods);
}

inline std::vector<int> drain_chars() {
  std::vector<int> out;
  while (CharsPending()) out.push_back(KeyTake());
  return out;
}

inline std::vector<int> drain_strokes() {
  std::vector<int> out;
  for (int v; (v = KeyStrokeTake()) != 0;) out.push_back(v);
  return out;
}

}  // namespace platform::test
