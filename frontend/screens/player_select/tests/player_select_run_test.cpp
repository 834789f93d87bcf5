// The player selection and save-game screens run headless from a script over
// pictures of one solid colour each: which pictures stand where, what the
// screens hand back and what they leave behind (menu lock, justification).
#include <string>
#include <utility>

#include "frontend/core/ini.h"
#include "frontend/core/settings.h"
#include "frontend/screens/player_select/player_select.h"
#include "frontend/screens/player_select/player_select_view.h"
#include "frontend/toolkit/tests/toolkit_fixture.h"
#include "frontend/world/current_game.h"

namespace toolkit_test {
namespace {

using namespace fe;

// "srb<b><a>.pcx" is solid 100 + 10 b + a; "blnkbut<k>.pcx" 50 + k.
constexpr int bar_colour(int b, int a) { return 100 + 10 * b + a; }
constexpr int kBackground = 3;

class SelectScreenRun : public Toolkit {
 protected:
  void SetUp() override {
    Toolkit::SetUp();
    auto font = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/cognac10.fgf", 1 << 20);
    ASSERT_TRUE(font);
    std::vector<std::pair<std::string, Bytes>> members = {
        {"locbak4.pcx", solid_pcx(640, 480, kBackground)},
        {"srs0.pcx", solid_pcx(640, 480, 0)},
        {"srs1.pcx", solid_pcx(640, 480, 0)},
        {"srs3.pcx", solid_pcx(640, 480, 0)},
        {"ros-ng.pcx", solid_pcx(330, 130, 40)},
        {"ros-sa.pcx", solid_pcx(300, 90, 41)},
        {"cognac10.fgf", *font}};
    for (int k = 0; k < 5; ++k) members.push_back({"blnkbut" + std::to_string(k) + ".pcx", solid_pcx(270, 24, uint8_t(50 + k))});
    for (int b = 0; b < 4; ++b)
      for (int a = 0; a < 2; ++a)
        members.push_back({"srb" + std::to_string(b) + std::to_string(a) + ".pcx", solid_pcx(62, 34, uint8_t(bar_colour(b, a)))});
    library(members);
    HomePath = dir_;  // no player files: every player slot is empty
    SetupSettings.fill(0);
    SetupSettings[kSetupPlayer] = kNoPlayer;
    DiscardCurrentGame();
    // What an earlier screen may leave behind.
    LockScreenMenu(true);
    platform::fg_justify(0, 0);
  }
  void TearDown() override {
    HomePath.reset();
    DiscardCurrentGame();
    Toolkit::TearDown();
  }
  // The screen returns on the press: a release first ends the last case's click.
  void click(int x, int y) {
    script("release left\nwait 3000\npress left " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100\nrelease left\n");
  }
  static int pixel(int x, int y) { return platform::fg_readpixel(x, y); }
};

// The exit button ends both variants with ScreenCode unchanged and QuitRequest
// 2; the menu is unlocked after; only variant 0 puts the justification back.
TEST_F(SelectScreenRun, ExitFromBothVariants) {
  struct Case {
    int variant;
    uint16_t code;
    int free_slot;                         // colour of an empty player slot
    std::vector<std::pair<int, int>> bar;  // x, colour at y 438
  } cases[] = {
      {0, 26, 50, {{73, bar_colour(3, 0)}, {141, bar_colour(1, 1)}, {7, kBackground}}},
      {1, 27, 51, {{73, bar_colour(0, 0)}, {141, bar_colour(1, 1)}, {7, bar_colour(2, 0)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << c.variant);
    ScreenCode = c.code;
    PreviousScreenCode = 11;
    QuitRequest = 0;
    LockScreenMenu(true);
    platform::fg_justify(0, 0);
    click(150, 450);
    EXPECT_EQ(player_select_screen(c.variant), c.code);
    drain();
    EXPECT_EQ(QuitRequest, 2);
    EXPECT_EQ(PreviousScreenCode, 11);
    EXPECT_FALSE(LockScreenMenu(false)) << "the screen menu is unlocked on the way out";
    const bool restored = platform::fg_justifyx() == 0 && platform::fg_justifyy() == 0;
    EXPECT_EQ(restored, c.variant == 0);
    for (int i = 0; i < kSlotCount; ++i) EXPECT_EQ(pixel(26, 81 + 30 * i), c.free_slot) << "slot " << i;
    EXPECT_EQ(pixel(331, 81), kBackground) << "no saved games listed";
    for (auto [x, colour] : c.bar) EXPECT_EQ(pixel(x + 1, 439), colour) << "bar at x " << x;
  }
}

TEST_F(SelectScreenRun, SaveGameScreenWithoutAGameOnlyExits) {
  ScreenCode = 25;
  QuitRequest = 0;
  click(150, 450);
  EXPECT_EQ(save_game_screen(), 0);
  drain();
  EXPECT_EQ(ScreenCode, 20);
  EXPECT_EQ(QuitRequest, 2);
  EXPECT_FALSE(LockScreenMenu(false));
  EXPECT_EQ(pixel(142, 439), bar_colour(1, 1));
  EXPECT_EQ(pixel(74, 439), kBackground);
  EXPECT_EQ(pixel(331, 81), kBackground);
}

// Enter in a dialog's last field accepts it; Esc, which empties the field,
// does not (it would save over a slot or start a game the player backed out of).
TEST(SelectDialogs, LastFieldAcceptsOnlyWithText) {
  struct Case {
    const char* text;
    int result;
  } cases[] = {{"", 0}, {"A", 1}, {"GAME ONE", 1}};
  for (const Case& c : cases) {
    char buffer[26];
    std::snprintf(buffer, sizeof buffer, "%s", c.text);
    TextField field;
    field.buffer = buffer;
    HotSpot spot;
    spot.field = &field;
    EXPECT_EQ(field_accepts(spot), c.result) << '"' << c.text << '"';
  }
  EXPECT_EQ(field_accepts(HotSpot{}), 0);
}

}  // namespace
}  // namespace toolkit_test
