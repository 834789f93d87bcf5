// Polling operations, the argument vector, the timer check and the exit paths.
#include <gtest/gtest.h>

#include <cstring>

#include "base/clock.h"
#include "platform/consolefont.h"
#include "platform/tests/test_support.h"
#include "platform/video.h"

namespace platform {
namespace {

void post_key(const char* combo) {
  // Through the posted queue, so that the polling calls' own pump delivers it.
  KeyMods mods;
  std::vector<WinMsg> msgs;
  const KeyInfo* k = key_by_name(combo);
  AppendKeyMessages(*k, true, mods, CharSource::All, msgs);
  AppendKeyMessages(*k, false, mods, CharSource::All, msgs);
  for (const WinMsg& m : msgs) PostWindowMessage(m);
}

TEST(ControlInput, KeysTakenOneEntryPerCall) {
  ResetInput(Variant::Standard);
  ControlInput ci;
  post_key("Esc");
  ReadControlInput(&ci);
  EXPECT_EQ(ci.flags, 0x10000u);
  post_key("Right");
  ReadControlInput(&ci);  // takes the 0 of the pair: no key flags
  EXPECT_EQ(ci.flags, 0u);
  ReadControlInput(&ci);
  EXPECT_EQ(ci.flags, 0x18u);
  EXPECT_EQ(ci.dx, -64);
  EXPECT_EQ(ci.dy, 0);
  struct {
    const char* key;
    uint32_t flags;
  } table[] = {{"l", 0x40}, {"w", 0x4000}, {"0", 0x80000}, {"9", 0x10000000}, {"o", 0x80000000u}, {"x", 0}};
  for (auto& t : table) {
    post_key(t.key);
    ReadControlInput(&ci);
    EXPECT_EQ(ci.flags, t.flags) << t.key;
  }
}

TEST(ControlInput, MouseMotionAgainstTheBase) {
  ResetInput(Variant::Standard);
  ControlInput ci;
  PostWindowMessage({kMsgMouseMove, 0, mouse_lparam(100, 100)});
  MouseResetMotion(&ci);
  PostWindowMessage({kMsgMouseMove, 0, mouse_lparam(110, 90)});
  PostWindowMessage({kMsgLButtonDown, 0, 0});
  ReadControlInput(&ci);
  EXPECT_EQ(ci.dx, -10);  // right gives negative values
  EXPECT_EQ(ci.dy, 10);
  EXPECT_EQ(ci.flags, 0x10u);
  // Cursor keys replace the mouse motion of the same call.
  PostWindowMessage({kMsgMouseMove, 0, mouse_lparam(120, 90)});
  ReadControlInput(&ci);  // the 0 of the pair not yet there: motion only
  EXPECT_EQ(ci.dx, -10);
  post_key("Up");
  PostWindowMessage({kMsgMouseMove, 0, mouse_lparam(125, 95)});
  ReadControlInput(&ci);
  EXPECT_EQ(ci.dx, -5);
  ReadControlInput(&ci);
  EXPECT_EQ(ci.flags, 0x11u | 0x10u);
  EXPECT_EQ(ci.dy, 64);
  // With the mouse off, nothing of the mouse is read.
  ci.mouse_off = 1;
  PostWindowMessage({kMsgMouseMove, 0, mouse_lparam(0, 0)});
  ReadControlInput(&ci);
  EXPECT_EQ(ci.flags, 0u);
  EXPECT_EQ(ci.dx, 0);
}

// Whether the console cell at column col, lines_up lines above the bottom
// line, shows character c in the console colour.
bool cell_shows(int lines_up, int col, int c) {
  Surface& s = ScreenSurface();
  int x0 = kConsoleCharWidth * (col + 1);
  int y0 = Screen().height - (lines_up + 1) * kConsoleLineHeight - 8;
  const uint8_t* g = ConsoleGlyph(c);
  for (int r = 0; r < kConsoleLineHeight; ++r)
    for (int b = 0; b < kConsoleCharWidth; ++b) {
      bool on = s.pixels[size_t(y0 + r) * size_t(s.pitch) + size_t(x0 + b)] == 10;
      if (on != bool(g[r] & (0x80 >> b))) return false;
    }
  return true;
}

struct NullBackend : Backend {
  const char* name() const override { return "null"; }
  bool create_window(const char*, int, int) override { return true; }
  void destroy_window() override {}
  void set_title(const char*) override {}
  void set_window_mode(int, int, bool) override {}
  bool poll(WinMsg&) override { return false; }
  void wait(uint32_t) override {}
  void present(const Frame&) override {}
  void message_box(const char*, const char*) override {}
  void warp_mouse(int, int) override {}
  Desktop desktop() override { return {}; }
};

TEST(ReadLine, EchoBackspaceAndCapacity) {
  // With a window the console draws; every key is queued before ReadLine asks.
  ResetInput(Variant::Standard);
  NullBackend null;
  Backend* saved = CurrentBackend();
  SetBackend(&null);
  ClearScreen(0);
  ConsoleResetMetrics();
  // Backspace on the empty line changes nothing; "ab", Backspace, "c", Enter.
  for (const char* k : {"Backspace", "a", "b", "Backspace", "c", "Enter"}) post_key(k);
  char line[8];
  ReadLine(line, sizeof line);
  EXPECT_STREQ(line, "ac");
  // Enter broke the line: the typed line is one above the bottom, the cursor left behind.
  EXPECT_TRUE(cell_shows(1, 0, 'a'));
  EXPECT_TRUE(cell_shows(1, 1, 'c'));
  EXPECT_TRUE(cell_shows(1, 2, '_'));
  EXPECT_TRUE(cell_shows(1, 3, ' '));
  // A full buffer ignores further characters (and does not echo them).
  for (const char* k : {"a", "b", "c", "d", "e", "Enter"}) post_key(k);
  char small[4];
  ReadLine(small, sizeof small);
  EXPECT_STREQ(small, "abc");
  EXPECT_TRUE(cell_shows(1, 2, 'c'));
  EXPECT_TRUE(cell_shows(1, 3, '_'));
  EXPECT_TRUE(cell_shows(0, 0, ' '));
  SetBackend(saved);
}

TEST(ArgVector, SplittingRules) {
  struct {
    const char* line;
    Variant v;
    std::vector<std::string> want;
  } cases[] = {
      {"", Variant::Standard, {"iowin32"}},
      {"a  b", Variant::Standard, {"iowin32", "a", "b"}},
      {"a  b", Variant::Editor, {"iowin32", "a", "", "b"}},
      {"one two", Variant::Editor, {"iowin32", "one", "two"}},
      {"x ", Variant::Standard, {"iowin32", "x"}},
  };
  for (auto& c : cases) {
    ArgVector av;
    BuildArgVector(c.line, c.v, av);
    std::vector<std::string> got(av.argv, av.argv + av.argc);
    EXPECT_EQ(got, c.want) << '"' << c.line << '"';
    EXPECT_EQ(av.argv[av.argc], nullptr);
  }
}

TEST(ArgVector, BoundsOnWordsAndLength) {
  std::string line;
  for (int i = 0; i < 40; ++i) line.append("w").append(std::to_string(i)).append(" ");
  line += std::string(300, 'x');
  ArgVector av;
  BuildArgVector(line.c_str(), Variant::Standard, av);
  EXPECT_EQ(av.argc, 31);  // argv[0] and 30 words; the rest are dropped
  EXPECT_STREQ(av.argv[30], "w29");
  BuildArgVector(std::string(300, 'y').c_str(), Variant::Standard, av);
  EXPECT_EQ(std::strlen(av.argv[1]), 255u);
}

struct CountingClock : base::Clock {
  uint32_t ms = 1000;
  bool stuck = false;
  int sleeps = 0;
  uint32_t now_ms() override { return stuck ? ms : ms++; }
  void sleep_ms(uint32_t n) override {
    ++sleeps;
    if (!stuck) ms += n;
  }
  std::time_t wall_time() override { return 0; }
};

TEST(TimerRead, ChecksTheClockEveryHundredAndFirstCall) {
  CountingClock c;
  base::set_clock(&c);
  // Earlier tests may have called TimerRead: run up to a check first.
  while (c.sleeps == 0) TimerRead();
  c.sleeps = 0;
  for (int i = 0; i < 100; ++i) TimerRead();
  EXPECT_EQ(c.sleeps, 0);
  TimerRead();
  EXPECT_EQ(c.sleeps, 1);
  base::set_clock(nullptr);
}

TEST(TimerReadDeath, StuckClockIsFatal) {
  EXPECT_EXIT(
      {
        CountingClock c;
        c.stuck = true;
        base::set_clock(&c);
        for (int i = 0; i < 202; ++i) TimerRead();
      },
      testing::ExitedWithCode(1), "WIN32 MMSYSTEM TIMER DOES NOT WORK!");
}

// A press is seen by the next read even when its release came in the same
// pump; a button still held stays down; the latch is used up by one read.
TEST(MouseButtons, PressesAreLatchedUntilRead) {
  struct {
    const char* name;
    std::vector<uint32_t> msgs;
    std::vector<int> reads;
  } cases[] = {
      {"left click within a pump", {kMsgLButtonDown, kMsgLButtonUp}, {1, 0, 0}},
      {"right click within a pump", {kMsgRButtonDown, kMsgRButtonUp}, {2, 0}},
      {"left held", {kMsgLButtonDown}, {1, 1}},
      {"click, then pressed again", {kMsgLButtonDown, kMsgLButtonUp, kMsgLButtonDown}, {1, 1}},
      {"left click while right held", {kMsgRButtonDown, kMsgLButtonDown, kMsgLButtonUp}, {3, 2}},
      {"release only", {kMsgLButtonUp}, {0}},
  };
  for (auto& c : cases) {
    ResetInput(Variant::Standard);
    for (uint32_t m : c.msgs) PostWindowMessage({m, 0, 0});
    for (size_t i = 0; i < c.reads.size(); ++i) {
      int x, y, b = -1;
      MouseRead(&x, &y, &b);
      EXPECT_EQ(b, c.reads[i]) << c.name << ", read " << i;
    }
  }
  // A second click before the program read the first one's end: the button
  // shows up once between the two presses. Steps: d press, u release, r read.
  struct {
    const char* steps;
    std::vector<int> reads;
  } quick[] = {
      {"dur" "dur" "r" "r", {1, 0, 1, 0}},
      {"dur" "dr" "ur" "r", {1, 0, 1, 0}},
      {"dr" "udr" "r" "ur" "r", {1, 0, 1, 0, 0}},
  };
  for (auto& q : quick) {
    ResetInput(Variant::Standard);
    std::vector<int> reads;
    for (const char* p = q.steps; *p; ++p) {
      if (*p == 'd') PostWindowMessage({kMsgLButtonDown, 0, 0});
      if (*p == 'u') PostWindowMessage({kMsgLButtonUp, 0, 0});
      if (*p == 'r') {
        int x, y, b;
        MouseRead(&x, &y, &b);
        reads.push_back(b);
      }
    }
    EXPECT_EQ(reads, q.reads) << q.steps;
  }
  // The control input reads the same latch.
  ResetInput(Variant::Standard);
  ControlInput ci;
  PostWindowMessage({kMsgLButtonDown, 0, 0});
  PostWindowMessage({kMsgLButtonUp, 0, 0});
  ReadControlInput(&ci);
  EXPECT_EQ(ci.flags, 0x10u);
  ReadControlInput(&ci);
  EXPECT_EQ(ci.flags, 0u);
}

// An idle program waits until its declared timed event, the script's next
// event or at most the limit, whichever comes first; never when one is due.
TEST(IdlePark, WaitsUntilTheFirstThingDue) {
  struct {
    const char* name;
    ParkLimits l;
    uint32_t ms;
  } cases[] = {
      {"nothing declared", {1000, false, 0, ~0u, 16}, 16},
      {"timed event sooner", {1000, true, 1005, ~0u, 16}, 5},
      {"timed event later", {1000, true, 1100, ~0u, 16}, 16},
      {"timed event due", {1000, true, 1000, ~0u, 16}, 0},
      {"timed event past", {1000, true, 990, ~0u, 16}, 0},
      {"script sooner", {1000, true, 1010, 3, 16}, 3},
      {"script due", {1000, false, 0, 0, 16}, 0},
      {"across the clock's wrap", {0xFFFFFFFEu, true, 3, ~0u, 16}, 5},
  };
  for (auto& c : cases) EXPECT_EQ(ParkTime(c.l), c.ms) << c.name;
}

// With a close handler the request reaches the program, which goes on; without
// one (or after it is removed) the pump ends the program with code 0.
TEST(ExitPaths, CloseRequestCanBeTakenOver) {
  static int closes = 0;
  SetCloseHandler([] { ++closes; });
  PostWindowMessage({kMsgClose, 0, 0});
  PumpMessages();
  PumpMessages();
  EXPECT_EQ(closes, 1);
  PostWindowMessage({kMsgClose, 0, 0});
  PumpMessages();
  EXPECT_EQ(closes, 2);
  SetCloseHandler(nullptr);
  EXPECT_EXIT(
      {
        PostWindowMessage({kMsgClose, 0, 0});
        PumpMessages();
        PumpMessages();
      },
      testing::ExitedWithCode(0), "");
}

TEST(ExitPaths, CodesAndTheFatalHook) {
  EXPECT_EXIT(ExitProgram(7), testing::ExitedWithCode(7), "");
  EXPECT_EXIT(
      {
        PostWindowMessage({kMsgClose, 0, 0});
        PumpMessages();
        PumpMessages();
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        SetAppFatalError([](const char* t) {
          std::fprintf(stderr, "hook saw %s\n", t);
          ExitProgram(4);
        });
        FatalError("boom");
      },
      testing::ExitedWithCode(4), "FATAL ERROR:.*boom(.|\n)*hook saw boom");
  // A fatal error raised inside the fatal path ends the process instead of recursing.
  EXPECT_EXIT(
      {
        SetAppFatalError([](const char*) { FatalError("again"); });
        FatalError("first");
      },
      testing::ExitedWithCode(1), "FATAL ERROR: again");
}

}  // namespace
}  // namespace platform
