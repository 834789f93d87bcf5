// CONFIG: cycling the choices, the working copy and its defaults, row widths,
// the code handed back, and the screen itself run from a script: a change
// accepted is saved, a save that fails says so and leaves the old file.
#include <unistd.h>

#include <cstring>
#include <string>

#include "base/files.h"
#include "frontend/core/settings.h"
#include "frontend/screens/config/config_screen.h"
#include "frontend/screens/config/config_screen_rules.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/tests/toolkit_fixture.h"

namespace toolkit_test {
namespace {

using namespace fe;

// Finds the table row that edits a settings word. An unknown word fails the test and returns row
// 0, so the caller still has a row to read.
const NamedSetting& setting_of_word(int word) {
  for (const NamedSetting& s : kNamedSettingTable)
    if (s.word == word) return s;
  ADD_FAILURE() << "no setting for word " << word;
  return kNamedSettingTable[0];
}

TEST(ConfigRules, TheEighteenSettingsInScreenOrder) {
  // The word each of the eighteen rows edits, top row first. Row 11 is word 23, the row the screen
  // tests click.
  const int words[kNamedSettings] = {8, 11, 12, 7, 31, 9, 16, 19, 2, 22, 20, 23, 25, 17, 18, 24, 26, 29};
  for (int row = 0; row < kNamedSettings; ++row) EXPECT_EQ(kNamedSettingTable[row].word, words[row]) << row;
  // A sample of settings checked by choice count and last choice text, with counts from 2 to 8.
  // The count is asserted first, so a wrong count never reads past the choices.
  struct Case { int word, count; const char* last; } cases[] = {
      {8, 2, "ON"}, {31, 4, "HIGH"}, {9, 8, "Generic 4-Button Joystick"}, {2, 6, "5"},
      {23, 3, "High"}, {29, 7, "200KM"}, {18, 4, "Gouraud Shaded Textures"}, {26, 3, "Texture Mapped"},
  };
  for (const Case& c : cases) {
    const NamedSetting& s = setting_of_word(c.word);
    ASSERT_EQ(s.choice_count(), c.count) << c.word;
    EXPECT_STREQ(s.choices[c.count - 1], c.last) << c.word;
  }
}

TEST(ConfigRules, ClicksCycleThroughTheChoicesAndStrayValuesShowTheFirst) {
  // Each case gives a start value, the choice it shows, and the values after successive clicks.
  // For example, word 9 from 6 goes to 7, then wraps to 0 because it has eight choices.
  struct Case { int word; int16_t from; std::vector<int16_t> clicks; int16_t shown; } cases[] = {
      {23, 0, {1, 2, 0, 1}, 0},        // three choices: 0, 1, 2, 0
      {9, 6, {7, 0, 1}, 6},            // eight choices wrap after the eighth
      {8, 9, {1, 0}, 0},               // a stored 9 shows the first choice
      {8, 5, {1, 0}, 0},               // a value naming no choice of an OFF/ON setting
      {31, -1, {1, 2, 3, 0}, 0},       // negative values never index the table
      {29, 32767, {1}, 0},
  };
  for (const Case& c : cases) {
    const NamedSetting& s = setting_of_word(c.word);
    EXPECT_EQ(shown_choice(s, c.from), c.shown) << c.word << " from " << c.from;
    int16_t v = c.from;
    for (size_t i = 0; i < c.clicks.size(); ++i) {
      v = next_choice(s, v);
      EXPECT_EQ(v, c.clicks[i]) << c.word << " from " << c.from << " click " << i + 1;
    }
  }
}

TEST(ConfigRules, DefaultsKeepThePlayerAndTheHandOverWord) {
  // The defaults as they should come out, still holding the player value 4 and hand-over value
  // 8192 set below, because apply_setting_defaults skips those two words.
  const SetupWords expected_defaults = {0, 140, 5, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 4, 1, 8192, 0,
                                        1, 3, 3, 0, 0, 1, 0, 1, 1, 2, 0, 0, 1, 0, 3, 1};
  for (int16_t invalid : {int16_t(-1), int16_t(11), int16_t(-32768)}) {
    SetupWords settings;
    // Every other word is filled with 77, so any word the defaults fail to reach would show up in
    // the comparison.
    settings.fill(77);
    settings[0] = invalid;
    settings[kSetupPlayer] = 4;
    settings[kSetupHandOver] = 8192;
    // An out-of-range word 0 makes start_working_copy overwrite the settings in place. The working
    // copy then equals them, since the test expects every default to already name a choice.
    const SetupWords working = start_working_copy(settings);
    EXPECT_EQ(settings, expected_defaults) << "word 0 = " << invalid;
    EXPECT_EQ(working, expected_defaults) << "word 0 = " << invalid;
  }
  // A valid record is kept; only the working copy has its stray value cleared.
  for (int16_t valid : {int16_t(0), int16_t(10)}) {
    SetupWords settings;
    settings.fill(1);
    settings[0] = valid;
    // Word 8 holds 9, past its two choices, and word 1 holds 500, which no row edits. So only word
    // 8 is cleared in the working copy, and word 1 passes through.
    settings[8] = 9;
    settings[1] = 500;
    const SetupWords before = settings;
    const SetupWords working = start_working_copy(settings);
    EXPECT_EQ(settings, before);
    SetupWords want = before;
    want[8] = 0;
    EXPECT_EQ(working, want) << "word 0 = " << valid;
  }
}

// A fixed 7 units per character, so row widths can be worked out by hand: "OFF" gives 3 * 7 + 2 =
// 23.
int seven_per_character(const char* text) { return 7 * int(std::strlen(text)); }

TEST(ConfigRules, RowWidthIsTheWidestChoicePlusTwo) {
  EXPECT_EQ(config_row_width(setting_of_word(8), seven_per_character), 3 * 7 + 2);   // "OFF"
  EXPECT_EQ(config_row_width(setting_of_word(9), seven_per_character), 25 * 7 + 2);  // "Generic 2-Button Joystick"
  EXPECT_EQ(config_row_width(setting_of_word(29), seven_per_character), 5 * 7 + 2);  // "100KM"
}

TEST(ConfigRules, HandsBackThePreviousCodeAndNinetyNineForItself) {
  // Only 7 maps to 99; every other code, including 99 and 0, comes back unchanged.
  struct Case { uint16_t previous, back; } cases[] = {{7, 99}, {99, 99}, {11, 11}, {18, 18}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(config_return_code(c.previous), c.back) << c.previous;
}

// The fake save counts its calls, copies the settings through g_seen at the moment of the call,
// and returns g_save_result.
bool g_save_result = true;
int g_saves = 0;
SetupWords* g_seen = nullptr;
SetupWords g_seen_words;
bool fake_save() {
  ++g_saves;
  g_seen_words = *g_seen;
  return g_save_result;
}

TEST(ConfigRules, AcceptSavesTheWorkingCopyAndAFailedSaveChangesNothing) {
  SetupWords settings = kSetupDefaults, working = kSetupDefaults;
  // Word 23 at 2 is the change that the failed save must not leave behind in the settings.
  working[23] = 2;
  g_seen = &settings;
  g_saves = 0;
  g_save_result = false;
  EXPECT_FALSE(accept_working_copy(settings, working, fake_save));
  EXPECT_EQ(g_saves, 1);
  EXPECT_EQ(g_seen_words, working) << "the save wrote the working copy";
  EXPECT_EQ(settings, kSetupDefaults) << "the settings went back";
  g_save_result = true;
  EXPECT_TRUE(accept_working_copy(settings, working, fake_save));
  EXPECT_EQ(settings, working);
}

// The screen over a small library: a plain background and overlay, the
// project's two fonts, and a square button picture for every row.
class ConfigScreenRun : public Toolkit {
 protected:
  // Builds a directory holding a default SETUP.CFG, and makes CONFIG its own previous screen, so a
  // plain run hands back 99.
  void SetUp() override {
    Toolkit::SetUp();
    auto font = [](const char* name) {
      // Reads a font from the source tree; a missing file yields empty bytes rather than failing
      // here.
      auto bytes = base::read_file(std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + name, 1 << 20);
      return bytes ? *bytes : Bytes{};
    };
    library({{"locbak4.pcx", solid_pcx(640, 480, 3)},
             {"con-on.pcx", solid_pcx(4, 4, 0)},
             {"crystl14.fgf", font("crystl14.fgf")},
             {"cognac10.fgf", font("cognac10.fgf")}});
    NewPicture(Shared().arrows[3][1], nullptr, 24, 24);
    std::memset(Shared().arrows[3][1].pixels.data(), 9, Shared().arrows[3][1].pixels.size());
    char here[4096];
    ASSERT_TRUE(::getcwd(here, sizeof here));
    old_dir_ = here;
    // save_settings writes into the working directory, and the test reads dir_/SETUP.CFG
    // afterwards, so the run moves into dir_; TearDown moves back.
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    SetupSettings = kSetupDefaults;
    ASSERT_TRUE(save_settings());
    // The file as first saved. Later checks compare against it to show that a cancel or a failed
    // save left it alone.
    original_ = file("SETUP.CFG");
    ScreenCode = 7;
    PreviousScreenCode = 7;
  }
  void TearDown() override {
    // The fault hook is cleared first, so a failing rename set by one test cannot reach the next.
    base::set_file_fault_hook(nullptr);
    FreePicture(Shared().arrows[3][1]);
    if (!old_dir_.empty()) {
      EXPECT_EQ(::chdir(old_dir_.c_str()), 0);
    }
    Toolkit::TearDown();
  }
  std::string file(const char* name) {
    auto bytes = base::read_file(dir_ + "/" + name, 1 << 20);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // Clicks at the points in turn, with time for the screen's entry first.
  static std::string clicks(const std::vector<std::pair<int, int>>& points) {
    // 3000 ms lets the screen finish its entry before the first press. Each click is held 100 ms
    // and followed by a 200 ms wait.
    std::string s = "wait 3000\n";
    for (auto [x, y] : points)
      s += "press left " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100\nrelease left\nwait 200\n";
    return s;
  }
  // Counts colour-15 pixels in the message strip at the bottom, 409 by 24 pixels. Zero means no
  // message was drawn.
  int message_pixels() {
    int n = 0;
    for (int y = 442; y <= 465; ++y)
      for (int x = 216; x <= 624; ++x) n += platform::fg_readpixel(x, y) == 15;
    return n;
  }

  std::string old_dir_, original_;
};

// The arrow of row 11 (word 23, "Background Stars Density") and the two buttons.
constexpr std::pair<int, int> kStarsArrow{321, 80 + 18 * 11 + 8}, kAccept{60, 452}, kCancel{150, 452};

TEST_F(ConfigScreenRun, AcceptSavesTheChangeAndEndsWhenStartedOnItsOwn) {
  // Two clicks move word 23 from 0 to 1, then to 2, and accept saves it.
  script(clicks({kStarsArrow, kStarsArrow, kAccept}));
  EXPECT_EQ(config_screen(), 99);
  drain();
  EXPECT_EQ(ScreenCode, 7);
  SetupWords want = kSetupDefaults;
  want[23] = 2;
  EXPECT_EQ(SetupSettings, want);
  std::string raw = file("SETUP.CFG");
  // 66 bytes are 33 words of two bytes each, so word 23's low byte sits at offset 46. Zeroing it
  // again must give back the original file.
  ASSERT_EQ(raw.size(), 66u);
  EXPECT_EQ(raw[46], 2);  // word 23, little-endian
  raw[46] = 0;
  EXPECT_EQ(raw, original_) << "no other word changed";
  EXPECT_EQ(message_pixels(), 0);
}

TEST_F(ConfigScreenRun, CancelDropsTheChangesAndHandsBackThePreviousScreen) {
  PreviousScreenCode = 18;
  static const uint8_t kGreys[2][3] = {{10, 10, 10}, {20, 20, 20}};
  ScreenCycle() = {254, 2, kGreys, 3, 0, 1, 0};  // left by another screen
  script(clicks({kStarsArrow, kCancel}));
  // The previous code is 18, not 7, so cancel hands it back unchanged.
  EXPECT_EQ(config_screen(), 18);
  drain();
  EXPECT_EQ(ScreenCode, 18);
  EXPECT_EQ(SetupSettings, kSetupDefaults);
  EXPECT_EQ(file("SETUP.CFG"), original_);
  // The labels' colour cycles as the screen's own cycle.
  const ColourCycle& c = ScreenCycle();
  // After the run the cycle is CONFIG's own, replacing the one set before the screen started.
  EXPECT_EQ(c.entry, 250);
  EXPECT_EQ(c.count, 21);
  EXPECT_EQ(c.delay, 5u);
}

TEST_F(ConfigScreenRun, AFailedSaveIsShownAndKeepsTheOldFileAndSettings) {
  // Only the rename step of a file write is made to fail, so SETUP.CFG keeps its old contents.
  base::set_file_fault_hook([](base::FileStep step, const std::string&) { return step == base::FileStep::Rename; });
  // The screen stays open after a failed accept, so a cancel is needed to leave it; with previous
  // code 7 that still gives 99.
  script(clicks({kStarsArrow, kAccept, kCancel}));
  EXPECT_EQ(config_screen(), 99);
  drain();
  EXPECT_EQ(file("SETUP.CFG"), original_);
  EXPECT_EQ(SetupSettings, kSetupDefaults) << "the settings are those of the file";
  EXPECT_GT(message_pixels(), 50) << "the player is told on the screen";
  // The failure is also written to ORRENDAL.LOG in the run directory.
  EXPECT_NE(file("ORRENDAL.LOG").find("SETUP.CFG could not be written"), std::string::npos);
}

}  // namespace
}  // namespace toolkit_test
