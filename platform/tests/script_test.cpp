// Input scripts: parsing, and the same queue entries from both back ends.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/backends/headless.h"
#include "platform/script.h"
#include "platform/tests/test_support.h"

namespace platform {
// Declared here so that these tests can build the SDL back end. When it returns null, error holds
// the reason, which the tests print.
std::unique_ptr<Backend> MakeSdlBackend(std::string& error);

namespace {

// Any parse failure is recorded as a test failure with the parser's message, and the events parsed
// so far are still returned.
std::vector<ScriptEvent> parse(const std::string& text) {
  std::vector<ScriptEvent> ev;
  std::string err;
  EXPECT_TRUE(ParseScript(text, ev, err)) << err;
  return ev;
}

TEST(ScriptParse, ErrorsNameTheLine) {
  struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"key Up\nkey Nope\n", "script line 2: unknown key 'Nope'"},
      {"wait soon", "script line 1: wait takes milliseconds"},
      {"\n\nfly away", "script line 3: unknown command 'fly'"},
      {"click left 10", "script line 1: click left|right X Y [HOLD]"},
      {"click left 1 2 soon", "script line 1: click left|right X Y [HOLD]"},
      {"press left 1", "script line 1: press left|right [X Y]"},
      {"type caf\xe9", "script line 1: cannot type '\xe9'"},
      {"screenshot ../x", "script line 1: screenshot NAME"},
      {"frames -1", "script line 1: frames takes a count"},
      {"frames", "script line 1: frames takes a count"},
  };
  for (auto& c : cases) {
    std::vector<ScriptEvent> ev;
    std::string err;
    // The message is compared whole, so any change to the wording must change these cases too.
    EXPECT_FALSE(ParseScript(c.text, ev, err));
    EXPECT_EQ(err, c.error);
  }
}

// A combination presses its keys in order and releases them in reverse. Typing expands each
// character into the presses that make it, so 'A' is shift+a and '!' is shift+1. A right click
// becomes a move, button 2 down and button 2 up. "char x" queues the character's code, 120.
TEST(ScriptParse, CombinationsAndTypingExpandToPresses) {
  auto ev = parse("# comment\nkey shift+a\ntype A!\nwait 30\nclick right 5 6\nchar 7\nchar x\n");
  std::vector<std::string> got;
  for (auto& e : ev) {
    switch (e.kind) {
      case ScriptEvent::KeyDown: got.push_back(std::string("+") + e.key->name); break;
      case ScriptEvent::KeyUp: got.push_back(std::string("-") + e.key->name); break;
      case ScriptEvent::Move: got.push_back("move" + std::to_string(e.x) + "," + std::to_string(e.y)); break;
      case ScriptEvent::ButtonDown: got.push_back("down" + std::to_string(e.value)); break;
      case ScriptEvent::ButtonUp: got.push_back("up" + std::to_string(e.value)); break;
      case ScriptEvent::Char: got.push_back("char" + std::to_string(e.value)); break;
      default: got.push_back("?");
    }
  }
  std::vector<std::string> want = {"+Shift", "+a", "-a", "-Shift", "+Shift", "+a", "-a", "-Shift", "+Shift",
                                   "+1",     "-1", "-Shift", "move5,6", "down2", "up2", "char7", "char120"};
  EXPECT_EQ(got, want);
  // Events 0 to 11 are the twelve key events, so event 12, the click's move, is the first after
  // "wait 30" and carries that delay.
  EXPECT_EQ(ev[12].wait_before, 30u);
}

// begin_pump starts a pump at a time in milliseconds, and next hands out only the events due in
// it. Key a arrives at 100, so "wait 10" makes key b due at 110, and 109 is too early.
TEST(ScriptPlayer, WaitsAndHoldsScreenshotsForAQuietPump) {
  ScriptPlayer p(parse("key a\nwait 10\nkey b\nscreenshot s\nkey c\n"));
  ScriptEvent e;
  p.begin_pump(100);
  ASSERT_TRUE(p.next(e));  // +a
  ASSERT_TRUE(p.next(e));  // -a
  EXPECT_FALSE(p.next(e));
  p.begin_pump(109);
  EXPECT_FALSE(p.next(e));
  p.begin_pump(110);
  ASSERT_TRUE(p.next(e));
  ASSERT_TRUE(p.next(e));
  EXPECT_FALSE(p.next(e));  // not in the pump that delivered the keys
  p.begin_pump(111);
  EXPECT_FALSE(p.next(e));  // nor in the one right after: the program reacts in it
  p.begin_pump(112);
  // A screenshot waits for a pump after the one that reacts to the keys before it, and it is
  // delivered alone.
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::Screenshot);
  EXPECT_FALSE(p.next(e));  // nothing more in the pump of the screenshot
  p.begin_pump(113);
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::KeyDown);
  // The second call gives the release of c, the script's last event.
  ASSERT_TRUE(p.next(e));
  EXPECT_TRUE(p.exhausted());
}

// "frames 2" and "frames 1" add up to three back-buffer presents, counted from the delivery of a.
// Key b comes only after three presents, whatever the clock says, and reports the total in
// frames_before.
TEST(ScriptPlayer, FramesWaitForBackBufferPresentsCountedFromThePreviousEvent) {
  ScriptPlayer p(parse("key a\nframes 2\nframes 1\nkey b\n"));
  ScriptEvent e;
  p.begin_pump(1);
  ASSERT_TRUE(p.next(e));
  ASSERT_TRUE(p.next(e));  // a delivered: the count starts here
  for (int i = 0; i < 3; ++i) {
    p.begin_pump(uint32_t(2 + i));
    EXPECT_FALSE(p.next(e)) << i;  // time alone does not move it
    NoteBackBufferPresent();
  }
  p.begin_pump(10);
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::KeyDown);
  EXPECT_EQ(e.frames_before, 3u);
}

TEST(ScriptPlayer, TheLastEventsPumpIsNotIdle) {
  // A program that polls the mouse in the pump that delivers the script's
  // last key must not count as waiting in vain: it has not read the key yet.
  ScriptPlayer p(parse("wait 50\nkey y\n"));
  ScriptEvent e;
  for (uint32_t t = 0; t < 50; ++t) {
    p.begin_pump(t);
    EXPECT_FALSE(p.next(e));
  }
  // Each pump that ended without a delivery adds to idle_pumps, and deliveries reset it.
  EXPECT_GE(p.idle_pumps(), 2);
  p.begin_pump(50);
  ASSERT_TRUE(p.next(e));
  ASSERT_TRUE(p.next(e));
  EXPECT_TRUE(p.exhausted());
  EXPECT_EQ(p.idle_pumps(), 0);
  p.begin_pump(51);
  p.begin_pump(52);
  // The pump that delivered the last key is not counted. Only pump 51, which is over once pump 52
  // begins, counts as idle.
  EXPECT_EQ(p.idle_pumps(), 1);  // pump 51 passed without deliveries
}

// Without a hold, the move and the press come in one pump and the release in the next, so a
// program reading the mouse once a pump sees the button down.
TEST(ScriptPlayer, AClickIsHeldForAPump) {
  ScriptPlayer p(parse("click left 5 6\n"));
  ScriptEvent e;
  p.begin_pump(1);
  ASSERT_TRUE(p.next(e));  // the move
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::ButtonDown);
  EXPECT_FALSE(p.next(e));
  p.begin_pump(2);
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::ButtonUp);
}

// A hold of 0 releases in the press's pump; a longer hold waits that long.
TEST(ScriptPlayer, AClicksHoldTime) {
  // Button values are 1 for left and 2 for right. The second press comes at time 1, so its hold of
  // 40 makes the release due at 41, and pump 40 is too early.
  ScriptPlayer p(parse("click left 5 6 0\nclick right 5 6 40\n"));
  ScriptEvent e;
  p.begin_pump(1);
  ASSERT_TRUE(p.next(e));  // the move
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::ButtonDown);
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::ButtonUp);
  EXPECT_EQ(e.value, 1);
  ASSERT_TRUE(p.next(e));  // the second click's move and press
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.value, 2);
  EXPECT_FALSE(p.next(e));
  p.begin_pump(40);
  EXPECT_FALSE(p.next(e));
  p.begin_pump(41);
  ASSERT_TRUE(p.next(e));
  EXPECT_EQ(e.kind, ScriptEvent::ButtonUp);
  EXPECT_TRUE(p.exhausted());
}

// Counts the presses a program that reads the mouse once a pump sees while a
// script clicks through the back end.
int presses_seen(Backend& b, const std::string& text) {
  // Input state is reset first so that queued entries or button state from an earlier test cannot
  // count here.
  ResetInput(Variant::Standard);
  ScriptPlayer player(parse(text));
  SetActiveScript(&player);
  SetBackend(&b);
  int presses = 0, last = 0;
  // The 2000-pass cap ends the run even if the script never runs out. Waiting 1 on the back end
  // each pass lets the script's waits come due.
  for (int i = 0; i < 2000 && !player.exhausted(); ++i) {
    int x, y, buttons;
    MouseRead(&x, &y, &buttons);
    // Counts rising edges of bit 0, the left button, between successive reads.
    if ((buttons & 1) && !(last & 1)) ++presses;
    last = buttons;
    b.wait(1);
  }
  EXPECT_TRUE(player.exhausted());
  // Both are detached because the player is local and the back end may be destroyed after this
  // returns.
  SetBackend(nullptr);
  SetActiveScript(nullptr);
  return presses;
}

// The first two clicks are released in the pump of their press, yet a program reading the mouse
// once a pump must still see each press, so three presses must be seen on each back end.
TEST(ScriptBackends, ClicksWithoutHoldAreSeenByBoth) {
  // The trailing wait keeps the script from running out while the mouse is read.
  const std::string script = "click left 5 6 0\nwait 50\nclick left 7 8 0\nwait 50\nclick left 9 9\nwait 50\n";
  {
    HeadlessBackend h;
    EXPECT_EQ(presses_seen(h, script), 3);
  }
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string err;
  auto sdl = MakeSdlBackend(err);
  ASSERT_TRUE(sdl) << err;
  ASSERT_TRUE(sdl->create_window("test", 640, 480));
  EXPECT_EQ(presses_seen(*sdl, script), 3);
}

// Runs a script through a back end and returns the queue entries it produced.
std::pair<std::vector<int>, std::vector<int>> run_script(Backend& b, const std::string& text) {
  ResetInput(Variant::Standard);
  ScriptPlayer player(parse(text));
  SetActiveScript(&player);
  SetBackend(&b);
  std::vector<int> chars, strokes;
  for (int i = 0; i < 2000 && !player.exhausted(); ++i) {
    PumpMessages();
    // Read as the program would, so that held events are released.
    for (int c; CharsPending();) chars.push_back(c = KeyTake());
    // KeyStrokeTake returns 0 once its queue is empty.
    for (int s; (s = KeyStrokeTake()) != 0;) strokes.push_back(s);
    b.wait(1);
  }
  // A few extra pumps after the script runs out collect entries still held back.
  for (int i = 0; i < 5; ++i) PumpMessages();
  for (; CharsPending();) chars.push_back(KeyTake());
  for (int s; (s = KeyStrokeTake()) != 0;) strokes.push_back(s);
  EXPECT_TRUE(player.exhausted());
  SetBackend(nullptr);
  SetActiveScript(nullptr);
  return {chars, strokes};
}

// Text, named keys, Alt and Ctrl combinations, the keypad in both num-lock states, and a raw
// character go through both back ends, which must give identical character and stroke queues.
TEST(ScriptBackends, SdlGivesTheSameQueueEntriesAsHeadless) {
  const std::string script =
      "type Hi, 7?\nkey Enter Esc Up F1 alt+x alt+F2 F10 ctrl+c Del\nnumlock on\nkey KP7 KP-\n"
      "numlock off\nkey KP7\nwait 5\nkey shift+Tab\nchar 200\n";
  std::pair<std::vector<int>, std::vector<int>> headless;
  {
    HeadlessBackend h;
    headless = run_script(h, script);
  }
  // The fixed count keeps the comparison from passing when both back ends produce nothing.
  EXPECT_EQ(headless.first.size(), 27u);
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string err;
  auto sdl = MakeSdlBackend(err);
  ASSERT_TRUE(sdl) << err;
  ASSERT_TRUE(sdl->create_window("test", 640, 480));
  auto got = run_script(*sdl, script);
  EXPECT_EQ(got.first, headless.first);
  EXPECT_EQ(got.second, headless.second);
}

// Key and text events as the window system delivers them on a layout with a
// third level (AltGr+Q gives '@') and with text outside ASCII.
TEST(SdlKeys, AltGrTypesItsCharacterAndTextKeepsLatin1) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  std::string err;
  auto sdl = MakeSdlBackend(err);
  ASSERT_TRUE(sdl) << err;
  ASSERT_TRUE(sdl->create_window("test", 640, 480));
  // Builds a key event with the keycode the current layout gives the scancode and pushes it onto
  // SDL's queue, so it goes through the back end's own translation.
  auto key = [](SDL_Scancode sc, bool down, uint16_t mod) {
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.scancode = sc;
    ev.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    ev.key.keysym.mod = mod;
    SDL_PushEvent(&ev);
  };
  // snprintf truncates the UTF-8 text to the event's fixed buffer.
  auto text = [](const char* utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    std::snprintf(ev.text.text, sizeof ev.text.text, "%s", utf8);
    SDL_PushEvent(&ev);
  };
  struct Case {
    const char* what;
    std::function<void()> press;
    std::vector<int> chars;
  };
  const Case cases[] = {
      {"text outside ASCII: Latin-1 bytes kept, the rest dropped",
       [&] {
         key(SDL_SCANCODE_APOSTROPHE, true, 0);
         text("\xc3\xa4x\xe2\x82\xac\xc2\xa3\xff");
         key(SDL_SCANCODE_APOSTROPHE, false, 0);
       },
       {0xE4, 'x', 0xA3}},
      {"AltGr+Q gives '@' as an ordinary key",
       [&] {
         key(SDL_SCANCODE_RALT, true, KMOD_RALT);
         key(SDL_SCANCODE_Q, true, KMOD_RALT);
         text("@");
         key(SDL_SCANCODE_Q, false, KMOD_RALT);
         key(SDL_SCANCODE_RALT, false, 0);
       },
       {'@'}},
      {"right Alt without a third level stays Alt (Alt+Q)",
       [&] {
         // The text typed with right Alt here is the key's plain letter, so the press stays Alt+Q
         // and yields no typed character.
         key(SDL_SCANCODE_RALT, true, KMOD_RALT);
         key(SDL_SCANCODE_Q, true, KMOD_RALT);
         text("q");
         key(SDL_SCANCODE_Q, false, KMOD_RALT);
         key(SDL_SCANCODE_RALT, false, 0);
       },
       {0, 16}},
      {"Ctrl+Alt+E typing a character as AltGr does",
       [&] {
         key(SDL_SCANCODE_LCTRL, true, KMOD_LCTRL);
         key(SDL_SCANCODE_LALT, true, KMOD_LCTRL | KMOD_LALT);
         key(SDL_SCANCODE_E, true, KMOD_LCTRL | KMOD_LALT);
         text("\xc3\xa9");
         key(SDL_SCANCODE_E, false, KMOD_LCTRL | KMOD_LALT);
         key(SDL_SCANCODE_LALT, false, KMOD_LCTRL);
         key(SDL_SCANCODE_LCTRL, false, 0);
       },
       {0xE9}},
  };
  // The back end is set once, and input is reset per case so that each case's queue starts empty.
  SetBackend(sdl.get());
  for (const Case& c : cases) {
    ResetInput(Variant::Standard);
    c.press();
    // Several pumps drain everything the pushes put on SDL's queue.
    for (int i = 0; i < 5; ++i) PumpMessages();
    std::vector<int> chars;
    for (; CharsPending();) chars.push_back(KeyTake());
    EXPECT_EQ(chars, c.chars) << c.what;
  }
  SetBackend(nullptr);
}

}  // namespace
}  // namespace platform
