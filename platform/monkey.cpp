/*
 * Generates random script text in batches and hands it to a ScriptPlayer through its refill hook,
 * so random input is paced like a script's. The random state and the count of commands left live
 * in a shared pair that the refill closure carries between batches. MonkeyBatch writes the
 * advanced state back so the sequence continues across calls. Clickable rectangles come from the
 * function registered with SetMonkeyTargets, queried afresh for each batch.
 */
#include "platform/monkey.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "base/random.h"
#include "base/text.h"
#include "platform/video.h"

namespace platform {
namespace {

MonkeyTargets g_targets = nullptr;

// Keys a player reaches for, and a few they hit by mistake.
const char* const kKeys[] = {"Enter", "Esc",  "Space", "Tab", "Backspace", "Up",  "Down", "Left", "Right",
                             "PgUp",  "PgDn", "Home",  "End", "Ins",       "Del", "F1",   "F2",   "F3",
                             "F4",    "F5",   "F6",    "F7",  "F8",        "F9",  "F10",  "F11",  "F12",
                             "1",     "2",    "3",     "y",   "n",         "a",   "z",    "KP5",  "KPEnter",
                             "alt+x", "alt+F4", "ctrl+c", "shift+Tab", "alt+Enter"};
const char kTypable[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcxyz0123456789.-,!?";

}  // namespace

void SetMonkeyTargets(MonkeyTargets targets) { g_targets = targets; }

std::string MonkeyBatch(uint32_t& rng_state, int w, int h, int& left) {
  if (left <= 0) return {};
  base::Rng r(rng_state);
  std::string out;
  std::vector<MonkeyTarget> targets = g_targets ? g_targets() : std::vector<MonkeyTarget>{};
  w = w > 0 ? w : 640;
  h = h > 0 ? h : 480;
  // Each pass adds a wait and one command, and the loop stops while one command is left so the
  // last is the quit below: with left = 10 the first batch gives 8 commands, the second 1 plus the
  // quit, the third nothing.
  for (int n = 0; n < 8 && left > 1; ++n, --left) {
    out += base::strprintf("wait %d\n", r.below(4) == 0 ? 200 + r.below(1500) : 10 + r.below(120));
    const int pick = r.below(100);
    // With no targets, picks below 45 fall to the next branch, so random clicks then take 55 of
    // the 100 picks instead of 10.
    if (pick < 45 && !targets.empty()) {
      const MonkeyTarget& t = targets[size_t(r.below(int(targets.size())))];
      const int x = t.left + r.below(std::max(1, t.right - t.left + 1));
      const int y = t.top + r.below(std::max(1, t.bottom - t.top + 1));
      out += base::strprintf("click %s %d %d\n", r.below(8) ? "left" : "right", std::clamp(x, 0, w - 1),
                             std::clamp(y, 0, h - 1));
    } else if (pick < 55) {
      out += base::strprintf("click %s %d %d %d\n", r.below(4) ? "left" : "right", r.below(w), r.below(h),
                             r.below(3) ? 0 : r.below(800));
    } else if (pick < 65) {
      out += base::strprintf("move %d %d\n", r.below(w), r.below(h));
    } else if (pick < 90) {
      out += base::strprintf("key %s\n", kKeys[r.below(int(std::size(kKeys)))]);
    } else if (pick < 97) {
      std::string text;
      for (int i = 1 + r.below(12); i > 0; --i) text += kTypable[r.below(int(sizeof kTypable) - 1)];
      // A typed line never ends in blanks the script would drop.
      while (!text.empty() && text.back() == ' ') text.pop_back();
      // A line of nothing but blanks becomes an Enter instead.
      out += text.empty() ? "key Enter\n" : "type " + text + "\n";
    } else {
      out += base::strprintf("char %d\n", 1 + r.below(255));
    }
  }
  if (left == 1) {
    out += "wait 500\nquit\n";
    left = 0;
  }
  rng_state = r.state();
  return out;
}

std::unique_ptr<ScriptPlayer> MakeMonkeyPlayer(uint32_t seed, int events) {
  auto p = std::make_unique<ScriptPlayer>(std::vector<ScriptEvent>{});
  // Events is raised to at least 1, so every run ends in a quit; a batch that comes back empty
  // makes the refill report no more events.
  auto state = std::make_shared<std::pair<uint32_t, int>>(seed, std::max(events, 1));
  p->set_refill([state](std::vector<ScriptEvent>& out) {
    const ScreenState& s = Screen();
    std::string text = MonkeyBatch(state->first, s.width, s.height, state->second);
    if (text.empty()) return false;
    std::vector<ScriptEvent> more;
    std::string error;
    if (!ParseScript(text, more, error)) std::abort();  // the monkey writes only commands it knows
    out.insert(out.end(), more.begin(), more.end());
    return true;
  });
  p->set_hang_limit(30000);
  return p;
}

}  // namespace platform
