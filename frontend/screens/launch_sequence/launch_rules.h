// The rules of the launch sequence, apart from its drawing: which movie and
// highlight pictures each view uses, what each half of the screen chooses,
// and the steps from the docking bay to the launch.
#pragma once
#include <array>
#include <functional>
#include <string>

namespace fe::launch {

enum Step { kLaunch = 0, kCrewRoom = 1, kDockingBay = 2, kCommandScreens = 3 };

struct Highlight {
  std::string picture;
  int x = 0, y = 0;  // upper-left corner
};

// One interactive view: its looping movie, the four highlight pictures (one
// for each choice, pasted for the half the pointer rests on) and the choice
// of each half of the screen.
struct View {
  std::string movie;
  std::array<Highlight, 4> highlights;
  int left_choice = 0, right_choice = 0;
};

// k: the location kind (1 headquarters, 2 starstation, 3 starbase; 0 counts
// as 2); c: the craft kind (0 ship, 1 interceptor, 2 shuttle, 3 ATV).
int location_kind_for_launch(int location_kind);
View bay_view(int k, int c);
View room_view(int k);
// "loctran%d.smk", played on the way to the command screens.
std::string transition_movie(int k);

// What the sequence needs from the screens: each returns at once in tests.
struct Io {
  // Plays the view until a half is chosen: the choice, or -1 when the
  // program is asked to end meanwhile.
  std::function<int(const View&)> play_view;
  // "trans.wav" and the transition movie, then the command screens.
  std::function<void(int k)> command_screens;
  // Fade to black and clear, between views.
  std::function<void()> fade_out;
  // Whether the program is asked to end (QuitRequest).
  std::function<bool()> quit_requested;
};

// Runs from the docking bay until the player launches (2) or the program is
// asked to end (0). Returning from the command screens brings the player back
// to the view they were entered from.
int run_sequence(int k, int c, const Io& io);

}  // namespace fe::launch
