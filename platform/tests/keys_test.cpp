// Key translation: what a press puts into the character and keystroke queues.
#include <gtest/gtest.h>

#include "platform/tests/test_support.h"

namespace platform {
namespace {

using test::drain_chars;
using test::drain_strokes;

constexpr int kShift = 1 << 16, kAlt = 1 << 17, kCtrl = 1 << 18;

struct Case {
  const char* keys;  // combinations pressed and released in turn, separated by blanks
  bool numlock;
  std::vector<int> chars;
  std::vector<int> strokes;
};

void run(const Case& c, Variant v) {
  ResetInput(v);
  // The suppress flag starts set; a first key press clears it as on a fresh start.
  KeyMods mods;
  mods.numlock = c.numlock;
  std::string all = c.keys;
  size_t start = 0;
  while (start < all.size()) {
    size_t sp = all.find(' ', start);
    if (sp == std::string::npos) sp = all.size();
    test::press(all.substr(start, sp - start), mods);
    start = sp + 1;
  }
  EXPECT_EQ(drain_chars(), c.chars) << c.keys;
  EXPECT_EQ(drain_strokes(), c.strokes) << c.keys;
}

TEST(KeyTranslation, StandardRules) {
  const Case cases[] = {
      {"Up", true, {0, 72}, {72 << 8}},
      {"KP7", true, {'7'}, {(71 << 8) | '7'}},
      {"KP7", false, {0, 71}, {71 << 8}},
      {"KP5", false, {}, {76 << 8}},  // the keypad centre without Num Lock gives nothing
      {"KP-", true, {'-'}, {(74 << 8) | '-'}},
      {"KP+", true, {'+'}, {(78 << 8) | '+'}},
      {"KP.", true, {0, 83}, {(83 << 8) | '.'}},  // scan 83 is in the function range
      {"alt+x", true, {0, 45}, {kAlt | (45 << 8) | 'x'}},
      {"alt+F1", true, {0, 104}, {kAlt | (59 << 8)}},
      {"alt+F9", true, {0, 112}, {kAlt | (67 << 8)}},
      {"alt+F11 alt+F12", true, {0, 132, 0, 133}, {kAlt | (87 << 8), kAlt | (88 << 8)}},
      {"F10", true, {0, 68}, {68 << 8}},
      {"alt+F10", true, {0, 68}, {68 << 8}},
      {"a", true, {'a'}, {(30 << 8) | 'a'}},
      {"shift+a", true, {'A'}, {kShift | (30 << 8) | 'A'}},
      {"shift+1", true, {'!'}, {kShift | (2 << 8) | '1'}},
      {"Enter", true, {13}, {(28 << 8) | 13}},
      {"Esc", true, {27}, {(1 << 8) | 27}},
      {"Backspace Tab", true, {8, 9}, {(14 << 8) | 8, (15 << 8) | 9}},
      {"ctrl+c", true, {3}, {kCtrl | (46 << 8) | 'c'}},
      {"F1 F12", true, {0, 59, 0, 88}, {59 << 8, 88 << 8}},
      {"Home End PgUp PgDn Ins Del", true, {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83},
       {71 << 8, 79 << 8, 73 << 8, 81 << 8, 82 << 8, 83 << 8}},
      {"Left Right Down", true, {0, 75, 0, 77, 0, 80}, {75 << 8, 77 << 8, 80 << 8}},
      {"alt+shift+q", true, {0, 16}, {kAlt | kShift | (16 << 8) | 'Q'}},
  };
  for (const Case& c : cases) run(c, Variant::Standard);
}

TEST(KeyTranslation, EditorDifferences) {
  const Case cases[] = {
      // Ctrl is an ordinary key: it gets its own keystroke and never sets bit 18.
      {"ctrl+c", true, {3}, {29 << 8, (46 << 8) | 'c'}},
      // F10 gives the pair but no keystroke.
      {"F10", true, {0, 68}, {}},
      // With Alt held, Shift is translated like any other key.
      {"alt+shift+q", true, {0, 42, 0, 16}, {kAlt | (42 << 8), kAlt | (16 << 8) | 'q'}},
      {"alt+x", true, {0, 45}, {kAlt | (45 << 8) | 'x'}},
  };
  for (const Case& c : cases) run(c, Variant::Editor);
}

TEST(KeyTranslation, CharacterBeforeAnyKeyIsDropped) {
  ResetInput(Variant::Standard);
  HandleInputMessage({kMsgChar, 'z', 0});
  EXPECT_TRUE(drain_chars().empty());
  KeyMods mods;
  test::press("a", mods);
  HandleInputMessage({kMsgChar, 0, 0});  // a zero character is remembered but not queued
  EXPECT_EQ(drain_chars(), std::vector<int>{'a'});
}

TEST(KeyQueues, FullQueueRefusesAndPairsGoInWhole) {
  ResetInput(Variant::Standard);
  KeyMods mods;
  for (int i = 0; i < 14; ++i) test::press("a", mods);
  test::press("F1", mods);  // 14 waiting: the pair does not fit and is refused whole
  test::press("b", mods);   // the 15th entry fits
  test::press("c", mods);   // a 16th is refused; the queue keeps its contents
  std::vector<int> want(14, 'a');
  want.push_back('b');
  EXPECT_EQ(drain_chars(), want);
  EXPECT_EQ(drain_strokes().size(), 15u);
}

TEST(KeyQueues, EmptyQueueResults) {
  ResetInput(Variant::Standard);
  EXPECT_EQ(KeyTake(), 0);
  EXPECT_EQ(KeyStrokeTake(), 0);
  EXPECT_EQ(KeyPoll(), -1);
  EXPECT_EQ(KeyStrokePoll(), 0);
  EXPECT_EQ(KeyHit(), 0);
}

TEST(KeyQueues, AltStateFollowsTheKey) {
  ResetInput(Variant::Standard);
  KeyMods mods;
  test::key_event("Alt", true, mods);
  EXPECT_EQ(AltState(), 8);
  test::key_event("Alt", false, mods);
  EXPECT_EQ(AltState(), 0);
}

}  // namespace
}  // namespace platform
