// The launch sequence's rules: the views by location and craft kind, and the
// steps from the docking bay to the launch.
#include <gtest/gtest.h>

#include "frontend/screens/launch_sequence/launch_rules.h"

namespace {

using namespace fe::launch;

// Every location and craft pair is checked against the naming rule. Then one starbase bay and one
// starstation bay are checked against the exact highlight corners.
TEST(LaunchViews, BayByLocationAndCraft) {
  for (int k = 1; k <= 3; ++k)
    for (int c = 0; c <= 3; ++c) {
      SCOPED_TRACE(std::to_string(k) + " " + std::to_string(c));
      const View v = bay_view(k, c);
      const int b = k == 1 ? 2 : k;  // headquarters looks like a starstation
      EXPECT_EQ(v.movie, "bay" + std::to_string(b) + std::to_string(c) + ".smk");
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(v.highlights[size_t(i)].picture,
                  b == 2 ? "dock" + std::to_string(c) + std::to_string(i) + ".pcx" : "dockx" + std::to_string(i) + ".pcx");
      EXPECT_EQ(v.left_choice, kLaunch);
      EXPECT_EQ(v.right_choice, k == 3 ? kCommandScreens : kCrewRoom);
      // The picture of each half's choice lies in that half.
      EXPECT_LT(v.highlights[size_t(v.left_choice)].x, 320);
      EXPECT_GE(v.highlights[size_t(v.right_choice)].x, 320);
    }
  const View star = bay_view(3, 0), other = bay_view(2, 0);
  // Highlights 2 and 3 swap halves between a starbase and a starstation, following which choice
  // the right half makes.
  const int star_xy[4][2] = {{68, 74}, {388, 207}, {68, 74}, {388, 207}};
  const int other_xy[4][2] = {{68, 74}, {388, 207}, {388, 207}, {68, 74}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(star.highlights[i].x, star_xy[i][0]);
    EXPECT_EQ(star.highlights[i].y, star_xy[i][1]);
    EXPECT_EQ(other.highlights[i].x, other_xy[i][0]);
    EXPECT_EQ(other.highlights[i].y, other_xy[i][1]);
  }
}

TEST(LaunchViews, RoomAndTransition) {
  for (int k = 1; k <= 3; ++k) {
    const View v = room_view(k);
    EXPECT_EQ(v.movie, "room" + std::to_string(k) + ".smk");
    EXPECT_EQ(v.left_choice, kCommandScreens);
    EXPECT_EQ(v.right_choice, kDockingBay);
    // In the room, choice 3 (command screens) sits on the left and choice 2 (docking bay) on the
    // right.
    EXPECT_EQ(v.highlights[3].picture, "dockx3.pcx");
    EXPECT_EQ(v.highlights[3].x, 68);
    EXPECT_EQ(v.highlights[2].x, 388);
    EXPECT_EQ(transition_movie(k), "loctran" + std::to_string(k) + ".smk");
  }
  // Kinds outside 1..3, here 0 and 4, fall back to the starstation.
  const std::pair<int, int> kinds[] = {{0, 2}, {1, 1}, {2, 2}, {3, 3}, {4, 2}};
  for (auto [in, out] : kinds) EXPECT_EQ(location_kind_for_launch(in), out) << in;
}

// A scripted player: the choices in order; each view and command-screen run is logged.
struct Script {
  std::vector<int> choices;
  size_t next = 0;
  std::vector<std::string> log;
  bool quit_after_commands = false;
  bool quit = false;
  // play_view logs each movie and hands out the next scripted choice. Once the script runs out it
  // returns -1, which ends the sequence with 0.
  Io io() {
    Io io;
    io.play_view = [this](const View& v) {
      log.push_back(v.movie);
      return next < choices.size() ? choices[next++] : -1;
    };
    io.command_screens = [this](int k) {
      log.push_back("commands " + std::to_string(k));
      // The quit flag set here is checked at the top of the next loop turn, before the view is
      // played again.
      if (quit_after_commands) quit = true;
    };
    io.fade_out = [] {};
    io.quit_requested = [this] { return quit; };
    return io;
  }
};

TEST(LaunchSequence, Steps) {
  // One traced row: bay21 with crew room gives room2; then command screens gives "commands 2"; the
  // return goes back to room2; docking bay gives bay21; launch ends with 2.
  struct Row {
    const char* what;
    int k, c;
    std::vector<int> choices;
    bool quit_after_commands;
    int result;
    std::vector<std::string> log;
  } rows[] = {
      {"launch at once", 2, 0, {kLaunch}, false, 2, {"bay20.smk"}},
      {"room and back", 1, 2, {kCrewRoom, kDockingBay, kLaunch}, false, 2, {"bay22.smk", "room1.smk", "bay22.smk"}},
      {"room, commands, back to the room",
       2,
       1,
       {kCrewRoom, kCommandScreens, kDockingBay, kLaunch},
       false,
       2,
       {"bay21.smk", "room2.smk", "commands 2", "room2.smk", "bay21.smk"}},
      {"starbase: commands straight from the bay, back to the bay",
       3,
       3,
       {kCommandScreens, kLaunch},
       false,
       2,
       {"bay33.smk", "commands 3", "bay33.smk"}},
      {"end requested in the command screens", 3, 0, {kCommandScreens, kLaunch}, true, 0,
       {"bay30.smk", "commands 3"}},
      {"end requested during a view", 2, 0, {}, false, 0, {"bay20.smk"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Script s;
    s.choices = r.choices;
    s.quit_after_commands = r.quit_after_commands;
    // s.io() captures s by pointer, so s must outlive the run, which it does within this loop
    // turn.
    EXPECT_EQ(run_sequence(r.k, r.c, s.io()), r.result);
    EXPECT_EQ(s.log, r.log);
  }
}

}  // namespace
