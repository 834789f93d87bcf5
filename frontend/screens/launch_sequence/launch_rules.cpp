/*
 * Builds the launch sequence's views from the location and craft kinds, and runs its steps as a
 * small state machine. bay_view and room_view name each view's movie and highlight pictures, and
 * set the choice each half of the screen makes. run_sequence plays views through the Io callbacks
 * and moves to whatever step the player picked. It stops at a launch, or when the program is asked
 * to end.
 */
#include "frontend/screens/launch_sequence/launch_rules.h"

#include <cstdio>

namespace fe::launch {

namespace {

// Formats up to two ints into a 32-byte buffer; snprintf cuts off anything longer.
std::string format(const char* f, int a, int b = 0) {
  char buf[32];
  std::snprintf(buf, sizeof buf, f, a, b);
  return buf;
}

constexpr int kLeftX = 68, kLeftY = 74, kRightX = 388, kRightY = 207;

}  // namespace

int location_kind_for_launch(int location_kind) {
  return location_kind >= 1 && location_kind <= 3 ? location_kind : 2;
}

View bay_view(int k, int c) {
  // Headquarters (1) uses the starstation bay (2): bay_view(1, 2) plays bay22.smk and uses
  // dock2i.pcx pictures.
  const int b = k == 1 ? 2 : k;
  View v;
  v.movie = format("bay%d%d.smk", b, c);
  for (int i = 0; i < 4; ++i) v.highlights[size_t(i)].picture = b == 2 ? format("dock%d%d.pcx", c, i) : format("dockx%d.pcx", i);
  // Choice 0 (launch) is the left half; the right half's choice takes its own picture.
  const bool starbase = b == 3;
  // Highlight i is pasted for choice i, so the right half's choice must sit on the right. That
  // choice is 1 (crew room) outside a starbase and 3 (command screens) at one.
  const std::array<bool, 4> left = {true, false, starbase, !starbase};
  for (int i = 0; i < 4; ++i) {
    v.highlights[size_t(i)].x = left[size_t(i)] ? kLeftX : kRightX;
    v.highlights[size_t(i)].y = left[size_t(i)] ? kLeftY : kRightY;
  }
  v.left_choice = kLaunch;
  v.right_choice = starbase ? kCommandScreens : kCrewRoom;
  return v;
}

View room_view(int k) {
  View v;
  v.movie = format("room%d.smk", k);
  const std::array<bool, 4> left = {true, false, false, true};
  for (int i = 0; i < 4; ++i) {
    v.highlights[size_t(i)].picture = format("dockx%d.pcx", i);
    v.highlights[size_t(i)].x = left[size_t(i)] ? kLeftX : kRightX;
    v.highlights[size_t(i)].y = left[size_t(i)] ? kLeftY : kRightY;
  }
  v.left_choice = kCommandScreens;
  v.right_choice = kDockingBay;
  return v;
}

std::string transition_movie(int k) { return format("loctran%d.smk", k); }

int run_sequence(int k, int c, const Io& io) {
  // last_view records which view led into the command screens, so control returns to that view
  // afterwards.
  int step = kDockingBay, last_view = kDockingBay;
  for (;;) {
    if (io.quit_requested && io.quit_requested()) return 0;
    switch (step) {
      case kLaunch:
        return 2;
      case kCrewRoom:
      case kDockingBay: {
        last_view = step;
        if (io.fade_out) io.fade_out();
        const int choice = io.play_view(step == kCrewRoom ? room_view(k) : bay_view(k, c));
        // -1, or any value outside the four steps, ends the sequence with 0, just as a request to
        // end does.
        if (choice < 0 || choice > kCommandScreens) return 0;
        step = choice;
        break;
      }
      case kCommandScreens:
        io.command_screens(k);
        if (io.fade_out) io.fade_out();
        step = last_view;
        break;
    }
  }
}

}  // namespace fe::launch
