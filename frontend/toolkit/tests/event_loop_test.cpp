// The event loop driven by scripts: hot-spot priority, the screen menu and
// its lock, edit fields, drop-downs, tips and the auto-repeat.
#include <cstring>

#include "frontend/toolkit/dropdown.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/tests/toolkit_fixture.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/game_state.h"

namespace toolkit_test {
namespace {

using namespace fe;

class Loop : public Toolkit {
 protected:
  int press_at(int x, int y, int mode = 0) {
    script("press left " + std::to_string(x) + " " + std::to_string(y) +
           "\nwait 50\nrelease left\nwait 20\nmove 639 479\n");
    const int r = RunScreenLoop(mode);
    // The screen goes on polling: the loop sees the release before the next press.
    for (int x = 0, y = 0, b = 1; x != 639 || b;) {
      RunScreenLoop(kOnePass);
      platform::fg_mousestate(&x, &y, &b);
    }
    platform::SetActiveScript(nullptr);
    return r;
  }
};

TEST_F(Loop, HotSpotPriorityFollowsLayersNewestFirstAndMasks) {
  Picture ring;
  NewPicture(ring, nullptr, 4, 4);
  std::memset(ring.pixels.data(), 7, ring.pixels.size());
  ring.pixels[5] = ring.pixels[6] = ring.pixels[9] = ring.pixels[10] = 0;  // the hole: rows 1-2, columns 1-2
  AddHotSpot(1, 100, 100, 199, 199, 1, nullptr);
  AddPictureHotSpot(ring, 120, 120, 0, 2, nullptr);
  AddHotSpot(2, 300, 300, 340, 340, 3, nullptr);
  AddHotSpot(2, 310, 310, 330, 330, 4, nullptr);  // newer in the same layer
  AddHotSpot(7, 300, 300, 340, 340, 5, nullptr);
  EXPECT_EQ(platform::fg_readpixel(120, 120), 7);  // the picture was drawn keyed
  struct Case { int x, y, id; } cases[] = {
      {120, 120, 2}, {123, 123, 2}, {121, 121, 1}, {122, 122, 1}, {150, 150, 1},
      {320, 320, 4}, {305, 305, 3}, {340, 300, 3}, {199, 199, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(press_at(c.x, c.y), c.id) << c.x << "," << c.y;
}

TEST_F(Loop, HeldLeftButtonGivesOneEnterCode) {
  script("press left 5 5\nwait 200\nrelease left\nwait 50\npress right\nwait 50\nrelease right\n");
  std::vector<int> codes;
  for (int i = 0; i < 1000; ++i) {
    const int c = MouseClickCode();
    if (c) codes.push_back(c);
  }
  EXPECT_EQ(codes, (std::vector<int>{0x1C0D, 0x3920}));
  platform::SetActiveScript(nullptr);
}

int g_calls = 0;
std::vector<uint32_t> g_call_ticks;
int repeat_callback(HotSpot) {
  g_call_ticks.push_back(LastCallTick());
  return ++g_calls == 60 ? 1 : 0;
}

TEST_F(Loop, HeldButtonRepeatsTheCallbackWithTheDelayTable) {
  g_calls = 0;
  g_call_ticks.clear();
  HotSpot* s = AddHotSpot(1, 0, 0, 99, 99, 1, repeat_callback);
  s->flags |= kResultEndsLoop;
  script("press left 50 50\n");
  EXPECT_EQ(RunScreenLoop(0), 1);
  ASSERT_EQ(g_call_ticks.size(), 60u);
  // The wait after call n must be exceeded: the next call comes delay + 1 ticks later.
  for (int n = 1; n < 55; ++n) {
    const uint32_t delay = n <= 4 ? 5 : n <= 9 ? 4 : n <= 19 ? 3 : n <= 29 ? 2 : n <= 39 ? 1 : 0;
    EXPECT_EQ(g_call_ticks[size_t(n)] - g_call_ticks[size_t(n - 1)], delay + 1) << "after call " << n;
  }
  // From call 55 on: every pass, so well within a tick of each other.
  for (int n = 55; n < 60; ++n) EXPECT_LE(g_call_ticks[size_t(n)] - g_call_ticks[size_t(n - 1)], 1u);
  platform::SetActiveScript(nullptr);
}

int g_field_calls[2];
int field_a(HotSpot) { return ++g_field_calls[0], 5; }
int field_b(HotSpot) { return ++g_field_calls[1], 6; }

TEST_F(Loop, EditFieldsFollowTheirTemplatesAndHandTheFocusOn) {
  g_field_calls[0] = g_field_calls[1] = 0;
  char a[8] = "", b[8] = "";
  HotSpot* fa = AddTextField(1, 100, 50, a, "999", 1, field_a);
  HotSpot* fb = AddTextField(1, 130, 50, b, "A9X", 2, field_b);
  fa->flags |= kResultEndsLoop;
  fb->flags |= kResultEndsLoop;
  EXPECT_EQ(FocusedField(), fb->field);  // the newest field takes the focus
  script("type 1a2b3c\nkey Enter\ntype 1a2345\nkey Backspace\ntype 9\nkey Enter\n");
  EXPECT_EQ(RunScreenLoop(0), 5);
  drain();
  EXPECT_STREQ(b, "a2b");  // '1' is no letter; the field is full after three
  EXPECT_STREQ(a, "129");  // 'a' refused, the fourth digit refused, then Backspace and 9
  EXPECT_EQ(g_field_calls[0], 1);
  EXPECT_EQ(g_field_calls[1], 0);  // Enter in b only moved the focus
}

// An empty field is as wide as its template: a click anywhere in it takes
// the focus back after Enter moved it on.
TEST_F(Loop, ClickInAnEmptyFieldMovesTheCaretThere) {
  g_field_calls[0] = g_field_calls[1] = 0;
  char a[8] = "", b[8] = "";
  HotSpot* fa = AddTextField(1, 100, 50, a, "999", 1, field_a);
  HotSpot* fb = AddTextField(1, 130, 50, b, "XXXXXX", 2, field_b);
  fa->flags |= kResultEndsLoop;
  EXPECT_GE(fb->right, 50 + TextWidth("XXXXXX"));
  // Enter in the empty first field moves on; the click brings the caret back.
  script("key Enter\nwait 50\nmove 80 135\npress left\nwait 50\nrelease left\nwait 50\ntype ok\nkey Enter\n"
         "wait 50\ntype 42\nkey Enter\n");
  EXPECT_EQ(FocusedField(), fb->field);
  EXPECT_EQ(RunScreenLoop(0), 5);
  drain();
  EXPECT_STREQ(b, "ok");
  EXPECT_STREQ(a, "42");
}

TEST_F(Loop, EscEmptiesTheField) {
  char a[8] = "12";
  HotSpot* f = AddTextField(1, 100, 50, a, "999", 1, field_a);
  f->flags |= kResultEndsLoop;
  script("key Esc\n");
  EXPECT_EQ(RunScreenLoop(0), 5);
  drain();
  EXPECT_STREQ(a, "");
}

class Menu : public Loop {
 protected:
  void SetUp() override {
    Loop::SetUp();
    for (int k = 0; k < 4; ++k) {
      const int* codes;
      const int rows = (ScreenMenuItems(k, &codes) + 1) * kMenuItemHeight;
      NewPicture(Shared().menus[k], nullptr, rows, 110);
      std::memset(Shared().menus[k].pixels.data(), 40 + k, Shared().menus[k].pixels.size());
      NewPicture(Shared().menus[k + 4], nullptr, rows, 110);
      std::memset(Shared().menus[k + 4].pixels.data(), 50 + k, Shared().menus[k + 4].pixels.size());
    }
    game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "DIREVOHQ");
    Game = &game_;
    ScreenCode = 11;
  }
  void TearDown() override {
    for (Picture& p : Shared().menus) FreePicture(p);
    Loop::TearDown();
  }
  // Opens the menu, waits for it to unroll, and clicks at y.
  int choose(int y) {
    script("move 600 10\nwait 3000\nmove 600 " + std::to_string(y) +
           "\nwait 100\npress left\nwait 50\nrelease left\nwait 50\nmove 300 300\nwait 50\npress left\nwait 50\n"
           "release left\nwait 50\nmove 0 479\n");
    const int r = RunScreenLoop(kScreenMenu);
    drain();
    return r;
  }
  GameState game_;
};

TEST_F(Menu, KindComesFromGameModeLocationAndCraft) {
  EXPECT_EQ(ScreenMenuKind(), 1);
  game_.set_i16(gs::kActiveCraft, 2);
  EXPECT_EQ(CraftKind(), 1);
  EXPECT_EQ(ScreenMenuKind(), 2);
  game_.set_i16(gs::kActiveCraft, 6);
  EXPECT_EQ(CraftKind(), 2);
  EXPECT_EQ(ScreenMenuKind(), 1);
  game_.set_i16(gs::kActiveCraft, 12);
  EXPECT_EQ(CraftKind(), 3);
  game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "");
  EXPECT_EQ(LocationKind(), 0);
  EXPECT_EQ(ScreenMenuKind(), 0);
  game_.set_i16(gs::kGameMode, 21);
  EXPECT_EQ(ScreenMenuKind(), 3);
  Game = nullptr;
  EXPECT_EQ(LocationKind(), 1);
}

TEST_F(Menu, ItemClickGivesItsScreenCode) {
  AddHotSpot(1, 290, 290, 310, 310, 77, nullptr);
  // Kind 1: 20, 18, 9, 8, 10, 17.
  EXPECT_EQ(choose(2 * kMenuItemHeight + 5), 9);
  EXPECT_EQ(platform::fg_readpixel(600, 5), 0);  // the menu is gone again
  // Kind 0: 20, 18, 19, 8, 11, 10, 17; 11 is the current screen, so the loop goes on.
  game_.set_text(gs::kLocationName, gs::kLocationNameWidth, "");
  EXPECT_EQ(choose(6 * kMenuItemHeight + 5), 17);
  EXPECT_EQ(choose(4 * kMenuItemHeight + 5), 77);
}

// The logo shares the menu's corner: it waits while the menu is open, and the
// menu puts the corner back as it was when it closes.
int g_logo_frames = 0;
int g_logo_over_menu = 0;
void logo_frame() {
  ++g_logo_frames;
  const int under = platform::fg_readpixel(600, 5);
  if (under >= 40 && under < 60) ++g_logo_over_menu;  // a strip's colour
  platform::fg_usecolour(99);
  platform::fg_fillrect(560, 639, 3, 40);
}

TEST_F(Menu, LogoWaitsWhileTheMenuIsOpen) {
  g_logo_frames = g_logo_over_menu = 0;
  SetLogoFrameHook(logo_frame);
  AddHotSpot(1, 290, 290, 310, 310, 77, nullptr);
  EXPECT_EQ(choose(2 * kMenuItemHeight + 5), 9);
  SetLogoFrameHook(nullptr);
  EXPECT_GT(g_logo_frames, 0);
  EXPECT_EQ(g_logo_over_menu, 0);
  EXPECT_EQ(platform::fg_readpixel(600, 5), 99);  // the corner as it was before the menu
}

TEST_F(Menu, LockedMenuStaysClosed) {
  AddHotSpot(1, 290, 290, 310, 310, 77, nullptr);
  EXPECT_FALSE(LockScreenMenu(true));
  EXPECT_EQ(choose(2 * kMenuItemHeight + 5), 77);
  EXPECT_TRUE(LockScreenMenu(false));
}

TEST_F(Loop, DropDownGivesTheItemOrMinusOneWhenThePointerLeaves) {
  Picture items, lit;
  NewPicture(items, nullptr, 30, 40);
  NewPicture(lit, nullptr, 30, 40);
  std::memset(items.pixels.data(), 3, items.pixels.size());
  std::memset(lit.pixels.data(), 4, lit.pixels.size());
  const PointerBox box{100, 100, 129, 139};
  script("move 110 105\nwait 300\nmove 110 115\nwait 100\npress left\nwait 50\nrelease left\nwait 20\nmove 0 0\n");
  EXPECT_EQ(DropDownMenu(items, lit, 100, 100, 3, 0, 10, box), 1);
  drain();
  EXPECT_EQ(platform::fg_readpixel(110, 115), 0);  // the screen under it is back
  script("move 110 105\nwait 300\nmove 150 105\nwait 20\nmove 0 0\n");
  EXPECT_EQ(DropDownMenu(items, lit, 100, 100, 3, 0, 10, box), -1);
  drain();
  script("move 110 105\nwait 10\nmove 90 105\nwait 20\nmove 0 0\n");  // leaves while unrolling
  EXPECT_EQ(DropDownMenu(items, lit, 100, 100, 3, 0, 10, box), -1);
  drain();
  // A closed window chooses nothing, though the pointer stays and clicks.
  RequestClose();
  script("move 110 105\nwait 300\npress left\nwait 50\nrelease left\n");
  EXPECT_EQ(DropDownMenu(items, lit, 100, 100, 3, 0, 10, box), -1);
  drain();
}

TEST_F(Loop, TipExpiresAfter90TicksAndRestoresTheScreen) {
  platform::fg_usecolour(5);
  platform::fg_fillrect(10, 60, 10, 25);
  platform::fg_usecolour(15);
  ShowTip(10, 10, "Tip");
  const uint32_t start = Ticks();
  int ink = 0;
  for (int x = 10; x < 40; ++x)
    for (int y = 10; y < 24; ++y) ink += platform::fg_readpixel(x, y) == 15;
  EXPECT_GT(ink, 0);
  uint32_t last_shown = start;
  while (TipShown()) {
    last_shown = Ticks();
    IdleFunction();
  }
  EXPECT_GE(Ticks() - start, 90u);
  EXPECT_LT(last_shown - start, 91u);
  for (int x = 10; x < 40; ++x)
    for (int y = 10; y < 24; ++y) ASSERT_EQ(platform::fg_readpixel(x, y), 5) << x << "," << y;
}

}  // namespace
}  // namespace toolkit_test
