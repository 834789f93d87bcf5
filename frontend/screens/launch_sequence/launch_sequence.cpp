/*
 * Runs the launch sequence on screen by handing launch::run_sequence an Io built from the toolkit.
 * Each view is a looping movie whose halves are hover hotspots with highlight pictures. The
 * command screens get a sample, a transition movie, and a nested screen chain. Views are separated
 * by a fade to black. The two samples load before the sequence and are freed after it, and a final
 * fade clears the screen before the result is returned.
 */
#include "frontend/screens/launch_sequence/launch_sequence.h"

#include <tuple>

#include "frontend/core/app_state.h"
#include "frontend/core/data_files.h"
#include "frontend/core/screen_loop.h"
#include "frontend/screens/launch_sequence/launch_rules.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/movies.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/samples.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"

namespace fe {

using namespace platform;

namespace {

// A hotspot's id is the choice it stands for. The selection stored is id + 1, which keeps choice 0
// (launch) apart from the 0 set before the movie starts.
int choose_half(HotSpot spot) {
  SetMovieSelection(spot.id + 1);
  return 0;
}

void fade_and_clear() {
  FadeTo(0, 256, 16, nullptr);
  fg_usecolour(0);
  fg_fillrect(0, 639, 0, 479);
}

int play_view(const launch::View& v, Sample& change) {
  // The highlight pictures live on this stack frame, so the movie's highlights are cleared before
  // the pictures are freed.
  Picture pictures[4];
  MovieHighlights h;
  for (size_t i = 0; i < 4; ++i) {
    LoadPicture(MainLibrary(), v.highlights[i].picture.c_str(), pictures[i], nullptr);
    h.pictures[i] = &pictures[i];
    h.top[i] = v.highlights[i].y;
    h.left[i] = v.highlights[i].x;
  }
  h.change_sound = &change;
  ClearHotSpots(1, true);
  SetMovieSelection(0);
  // Hovering a half is enough to light it; a click there chooses it.
  for (const auto& [left, right, choice] : {std::tuple{0, 319, v.left_choice}, std::tuple{320, 639, v.right_choice}})
    if (HotSpot* s = AddHotSpot(1, 0, left, 479, right, choice, choose_half)) s->flags |= kActOnHover;
  SetMovieHighlights(h);
  // PlayMovie's result is taken as the chosen half's step, or a value outside the steps when the
  // view ends some other way.
  const int choice = PlayMovie(data_path(2, v.movie).c_str(), true, 15, true);
  SetMovieHighlights({});
  ClearHotSpots(1, true);
  for (Picture& p : pictures) FreePicture(p);
  return choice;
}

}  // namespace

uint16_t launch_sequence(const char*) {
  const int library = MainLibrary();
  Sample change, trans;
  LoadSample(library, "seldest.wav", change);
  LoadSample(library, "trans.wav", trans);
  const int k = launch::location_kind_for_launch(LocationKind());
  launch::Io io;
  io.play_view = [&](const launch::View& v) { return play_view(v, change); };
  io.command_screens = [&](int kind) {
    PlaySample(trans);
    PlayMovie(data_path(2, launch::transition_movie(kind)).c_str(), false, 0, false);
    // The command screens run their own chain; this sequence goes on afterwards.
    const uint16_t code = ScreenCode, previous = PreviousScreenCode;
    dispatch_screens(18);
    ScreenCode = code;
    PreviousScreenCode = previous;
  };
  io.fade_out = fade_and_clear;
  io.quit_requested = [] { return QuitRequest != 0; };
  const int result = launch::run_sequence(k, CraftKind(), io);
  FreeSample(change);
  FreeSample(trans);
  fade_and_clear();
  return uint16_t(result);
}

}  // namespace fe
