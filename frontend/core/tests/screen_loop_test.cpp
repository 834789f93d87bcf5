// Start options, the main loop and the dispatcher, with screens that record
// what ran.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/core/app_state.h"
#include "frontend/core/screen_loop.h"
#include "frontend/core/start_options.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"
#include "platform/keymap.h"

namespace fe {
namespace {

std::vector<std::string> g_log;
std::vector<uint16_t> g_results;  // what the next screens return, in order
uint16_t g_launch_result = 2;    // 2: the player launched

// A scripted result that hands back to the previous screen, as screens do.
constexpr uint16_t kBack = 1000;

uint16_t next_result() {
  if (g_results.empty()) return 0;
  uint16_t r = g_results.front();
  g_results.erase(g_results.begin());
  return r == kBack ? PreviousScreenCode : r;
}

template <int N>
uint16_t screen() {
  static const char* const names[] = {"config", "navitron", "tradecom", "miscon", "commlink",
                                      "logistix", "tactical", "roster", "save"};
  g_log.push_back(names[N]);
  return next_result();
}

class Loop : public testing::Test {
 protected:
  void SetUp() override {
    ResetAppState();
    g_log.clear();
    g_results.clear();
    dispatch_row(7).screen = screen<0>;
    dispatch_row(8).screen = screen<1>;
    dispatch_row(9).screen = screen<2>;
    dispatch_row(10).screen = screen<3>;
    dispatch_row(17).screen = screen<4>;
    dispatch_row(18).screen = screen<5>;
    dispatch_row(19).screen = screen<6>;
    dispatch_row(11).screen = screen<7>;
    dispatch_row(25).screen = screen<8>;
    ScreenHooks& h = screen_hooks();
    h = ScreenHooks{};
    g_launch_result = 2;
    h.player_select = [](int v) -> uint16_t {
      g_log.push_back("select" + std::to_string(v));
      return next_result();
    };
    h.launch = [](const char* place) -> uint16_t {
      g_log.push_back(std::string("launch ") + place);
      return g_launch_result;
    };
    h.launch_place = [](int kind) { return kind == 1 ? "STATION" : "BASE"; };
    h.acquire_resources = [] { g_log.push_back("acquire"); };
    h.release_resources = [] { g_log.push_back("release"); };
    h.has_campaign = [] { return true; };
    h.set_handover = [](int v) { g_log.push_back("handover " + std::to_string(v)); };
  }
};

TEST_F(Loop, StartOptionsTable) {
  struct {
    const char* arg;
    int screen, previous;
    const char* location;
  } cases[] = {
      {"-dVEGA", 6, 99, "VEGA"}, {"-D", 6, 99, ""},    {"-fMARS", 11, 11, "MARS"}, {"-r", 11, 5, ""},
      {"-1", 25, 7, ""},         {"-z", 14, 7, ""},    {"-y", 98, 99, ""},         {"-e", 13, 99, ""},
      {"-9", 11, 11, ""},        {"-g", 7, 99, ""},    {"-T", 19, 99, ""},
  };
  for (auto& c : cases) {
    ResetAppState();
    ScreenCode = 5;
    PreviousScreenCode = 7;
    StartArguments a;
    a.count = 2;
    a.entries[1] = c.arg;
    parse_start_options(a);
    EXPECT_EQ(ScreenCode, c.screen) << c.arg;
    EXPECT_EQ(PreviousScreenCode, c.previous) << c.arg;
    EXPECT_EQ(StartLocation, c.location) << c.arg;
  }
  ResetAppState();
  StartArguments a;
  a.count = 2;
  a.entries[1] = "-o";
  parse_start_options(a);
  EXPECT_TRUE(DemoMode);
  a.entries[1] = "-x" + std::string(100, 'Q');
  parse_start_options(a);
  EXPECT_TRUE(DebugMode);
  EXPECT_EQ(StartLocation.size(), 63u);
  // An empty line leaves everything as it was.
  ResetAppState();
  ScreenCode = 11;
  PreviousScreenCode = 42;
  parse_start_options(StartArguments{});
  EXPECT_EQ(ScreenCode, 11);
  EXPECT_EQ(PreviousScreenCode, 42);
}

void post_text(const std::string& keys) {
  // One key name per blank-separated word; "shift+" in front gives the shifted character.
  platform::KeyMods mods;
  size_t start = 0;
  while (start < keys.size()) {
    size_t sp = keys.find(' ', start);
    if (sp == std::string::npos) sp = keys.size();
    std::vector<platform::WinMsg> msgs;
    std::string name = keys.substr(start, sp - start);
    mods.shift = name.rfind("shift+", 0) == 0;
    if (mods.shift) name = name.substr(6);
    const platform::KeyInfo* k = platform::key_by_name(name);
    platform::AppendKeyMessages(*k, true, mods, platform::CharSource::All, msgs);
    platform::AppendKeyMessages(*k, false, mods, platform::CharSource::All, msgs);
    for (auto& m : msgs) platform::PostWindowMessage(m);
    start = sp + 1;
  }
}

TEST_F(Loop, StartMenuAsksForALocationOnlyForLowerCaseLetters) {
  post_text("d Enter v e g a Enter f");
  start_menu();
  EXPECT_EQ(StartArgs.count, 2);
  EXPECT_EQ(StartArgs.entries[0], "FRONTEND.EXE");
  EXPECT_EQ(StartArgs.entries[1], "-dvega");
  EXPECT_EQ(platform::fg_fullscreen(), 1);
  // f at both prompts: the option asks for a location, the mode is full screen.
  post_text("f Enter m a r s Enter f");
  start_menu();
  EXPECT_EQ(StartArgs.entries[1], "-fmars");
  EXPECT_EQ(platform::fg_fullscreen(), 1);
  post_text("t Enter x");
  start_menu();
  EXPECT_EQ(StartArgs.entries[1], "-t");
  EXPECT_EQ(platform::fg_fullscreen(), 0);
  post_text("Enter Enter");
  start_menu();
  EXPECT_EQ(StartArgs.count, 0);
  // i asks for the Commlink target; I and an empty answer open the log.
  post_text("i Enter t 8 Enter Enter");
  start_menu();
  EXPECT_EQ(StartArgs.entries[1], "-it8");
  post_text("i Enter Enter Enter");
  start_menu();
  EXPECT_EQ(StartArgs.entries[1], "-i");
  post_text("shift+i Enter Enter");
  start_menu();
  EXPECT_EQ(StartArgs.entries[1], "-I");
}

// From the keys typed at the start menu to the screens that ran, with fake
// screens that hand back scripted codes.
TEST_F(Loop, FromTheStartMenuToTheEnd) {
  struct {
    const char* keys;     // the option line, its location line, the video key
    const char* argument;  // what the start menu made of them
    bool game;            // whether the player's game loaded
    std::vector<uint16_t> results;  // what the screens hand back, in order
    std::vector<std::string> ran;
    int quit;
  } cases[] = {
      {"Enter Enter", "", true, {20}, {"roster"}, 0},  // an empty line: ROSTER
      {"d Enter v e g a Enter Enter", "-dvega", true, {}, {"launch STATION", "handover 1"}, 0},
      {"shift+d Enter Enter", "-D", true, {}, {"launch STATION", "handover 1"}, 0},  // D: no location asked
      {"f Enter m a r s Enter f", "-fmars", true, {20}, {"roster"}, 0},
      {"shift+g Enter Enter", "-G", true, {kBack}, {"config"}, 0},  // previous 99: handing back ends it
      {"1 Enter Enter", "-1", true, {0}, {"save"}, 2},
      {"Enter Enter", "", false, {10, 20}, {"select1", "miscon", "launch STATION", "handover 1"}, 0},
      {"r Enter Enter", "-r", false, {26}, {"select1"}, 2},  // no game: the option is ignored
  };
  for (auto& c : cases) {
    ResetAppState();
    g_log.clear();
    g_results = c.results;
    post_text(c.keys);
    start_menu();
    EXPECT_EQ(StartArgs.entries[1], c.argument) << c.keys;
    choose_start_screen(c.game);
    screen_hooks().has_campaign = c.game ? [] { return true; } : [] { return false; };
    run_main_loop();
    std::vector<std::string> expected{"acquire"};
    expected.insert(expected.end(), c.ran.begin(), c.ran.end());
    expected.push_back("release");
    EXPECT_EQ(g_log, expected) << c.keys;
    EXPECT_EQ(QuitRequest, c.quit) << c.keys;
    EXPECT_TRUE(g_results.empty()) << c.keys;
  }
}

TEST_F(Loop, ConfigAloneEndsTheProgramWhenItHandsBack) {
  ScreenCode = 7;
  PreviousScreenCode = 99;
  g_results = {99};
  run_main_loop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "config", "release"}));
  EXPECT_EQ(ScreenCode, 99);
}

TEST_F(Loop, SelectionReturningTenRunsMisconThenTheLaunch) {
  ScreenCode = 27;
  g_results = {10, 20};  // selection: 10; MISCON: 20 (no screen)
  uint16_t last = dispatch_screens(27);
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "select1", "miscon", "launch STATION", "handover 1",
                                             "release"}));
  EXPECT_EQ(last, 20);
  EXPECT_EQ(QuitRequest, 0);
}

TEST_F(Loop, LaunchRowsSetThePlaceThenItsBackgroundThenLaunch) {
  ScreenHooks& h = screen_hooks();
  h.prepare_location = [] { g_log.push_back("prepare " + std::to_string(ScreenCode)); };
  h.set_game_location = [](const char* name) { g_log.push_back(std::string("location ") + name); };
  h.choose_background = [] { g_log.push_back("background"); };
  struct {
    uint16_t code;
    const char* place;
    const char* kind;
  } cases[] = {{1, "STATION", "1"}, {2, "STATION", "1"}, {4, "BASE", "2"}, {5, "STATION", "1"}, {6, "STATION", "1"}};
  for (auto& c : cases) {
    g_log.clear();
    ScreenCode = 11;
    EXPECT_EQ(dispatch_screens(c.code), 20) << c.code;
    const std::string code = std::to_string(c.code), place = c.place;
    EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "prepare " + code, "location " + place, "background",
                                               "launch " + place, std::string("handover ") + c.kind, "location ",
                                               "release"}))
        << c.code;
    EXPECT_EQ(ScreenCode, 20) << c.code;
    EXPECT_EQ(PreviousScreenCode, c.code) << c.code;
  }
}

TEST_F(Loop, ACommanderBackInAShuttleHearsFromCommlinkInsteadOfLaunching) {
  ScreenHooks& h = screen_hooks();
  // The context of a launch from the station finds the commander aboard a
  // returned shuttle and asks for COMMLINK.
  h.prepare_location = [] {
    g_log.push_back("prepare " + std::to_string(ScreenCode));
    if (ScreenCode == 5) ScreenCode = 17;
  };
  h.set_game_location = [](const char* name) { g_log.push_back(std::string("location ") + name); };
  g_results = {0};
  EXPECT_EQ(dispatch_screens(5), 5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "prepare 5", "commlink", "release"}));
  // The replacement letter hands the launch at the new station over.
  g_log.clear();
  h.prepare_location = [] { g_log.push_back("prepare " + std::to_string(ScreenCode)); };
  h.launch_place = [](int) { return "STATION"; };
  g_results = {5};
  ScreenHooks saved = h;
  h.prepare_location = [] {
    g_log.push_back("prepare " + std::to_string(ScreenCode));
    static int calls = 0;
    if (ScreenCode == 5 && calls++ == 0) ScreenCode = 17;
  };
  EXPECT_EQ(dispatch_screens(5), 20);
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "prepare 5", "commlink", "prepare 5", "location STATION",
                                             "launch STATION", "handover 1", "location ", "release"}));
  h = saved;
}

TEST_F(Loop, ALaunchSequenceEndedWithoutLaunchingHandsNothingOver) {
  ScreenHooks& h = screen_hooks();
  h.set_game_location = [](const char* name) { g_log.push_back(std::string("location ") + name); };
  g_launch_result = 0;
  QuitRequest = 2;  // asked to end while the sequence ran
  EXPECT_EQ(dispatch_screens(1), 1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "location STATION", "launch STATION", "release"}));
}

TEST_F(Loop, SaveGameRunsOnceAndEnds) {
  ScreenCode = 25;
  g_results = {9};
  run_main_loop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "save", "release"}));
  EXPECT_EQ(QuitRequest, 2);
}

TEST_F(Loop, FoldedCodesAndTheEnd) {
  // 13 has no screen: it folds to ROSTER instead of coming back forever.
  ScreenCode = 13;
  g_results = {20};
  run_main_loop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "roster", "release"}));
  EXPECT_EQ(ScreenCode, 99);
  EXPECT_EQ(PreviousScreenCode, 20);
}

TEST_F(Loop, ChainsKeepResourcesAndNestedDispatchReusesThem) {
  ScreenCode = 19;
  PreviousScreenCode = 99;
  static bool nested = false;
  nested = false;
  dispatch_row(19).screen = [] () -> uint16_t {
    g_log.push_back("tactical");
    if (!nested) {
      nested = true;
      dispatch_screens(18);  // a screen may run a chain of its own
      return 8;
    }
    return 0;
  };
  g_results = {0, 99};  // logistix: 0 ends the nested chain; navitron: 99
  run_main_loop();
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "tactical", "logistix", "navitron", "release"}));
  EXPECT_EQ(ScreenCode, 99);
}

TEST_F(Loop, RosterWithoutCampaignSelectsAPlayer) {
  screen_hooks().has_campaign = [] { return false; };
  g_results = {0};
  dispatch_screens(11);
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "select1", "release"}));
  g_log.clear();
  g_results = {26};
  dispatch_screens(26);
  EXPECT_EQ(g_log, (std::vector<std::string>{"acquire", "select0", "release"}));
  EXPECT_EQ(QuitRequest, 2);
}

}  // namespace
}  // namespace fe
