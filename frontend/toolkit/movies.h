// Movies of the screens: small overlay movies in a corner (the logo) and
// full-screen movies, read from the animation data folder.
#pragma once
#include <cstdint>
#include <vector>

#include "frontend/toolkit/picture.h"
#include "frontend/toolkit/samples.h"

namespace media {
struct Movie;
}

namespace fe {

struct ScreenMovie {
  media::Movie* movie = nullptr;
  std::vector<uint8_t> file;   // the movie's bytes, held while it is open
  std::vector<uint8_t> frame;  // width x height, top row first
  int width = 0, height = 0;
  Picture under;    // overlay movies: the screen under the movie
  Picture compose;  // overlay movies: the frame laid over it
  int top = 0, right = 0;
  bool overlay = false;
  uint32_t ticks_per_frame = 0;
  uint32_t last_tick = 0;
  bool paused = false;
  bool is_open() const { return movie != nullptr; }
};

// Reads the movie from the animation folder and opens it with its lower-left
// corner at (right - width, top + height). False (nothing open) when the file
// is missing or not a movie.
bool OpenMovie(const char* name, ScreenMovie& movie, int top, int right, bool overlay, int ticks_per_frame);
// Draws the next frame once its delay has passed (nothing while paused).
void MovieFrame(ScreenMovie& movie);
void CloseMovie(ScreenMovie& movie);

// The logo movie of the shared resources.
ScreenMovie& LogoMovie();
// Opens "gclogo.smk" (headquarters or away from any place) or "clogo.smk".
void OpenLogoMovie();
void CloseLogoMovie();

// The interactive mode's selection: 0 none, else the hovered choice + 1,
// set by the screen's hot spots while the movie plays.
void SetMovieSelection(int selection);
int MovieSelection();
// Picture i is pasted into the frame for selection i + 1 at its upper-left
// corner; the sound plays when a highlighted frame's selection differs from
// the previous highlighted frame's. Held by the screen while it plays.
struct MovieHighlights {
  const Picture* pictures[4] = {};
  int top[4] = {}, left[4] = {};
  Sample* change_sound = nullptr;
};
void SetMovieHighlights(const MovieHighlights& highlights);

// Plays a full-screen movie: speed > 0 a frame a tick, 0 as fast as the
// ticks allow, < 0 a frame every pass. Interactive: the event loop runs, the
// hovered selection's highlight is shown for one frame at a time, and a
// click while a selection is set ends it with selection - 1; a movie that
// does not open plays as a black frame, so the choice is still the player's.
// Returns the choice, -1 when nothing was chosen (the program is asked to
// end), 0 when the file does not open outside the interactive mode.
int PlayMovie(const char* path, bool interactive, int speed, bool loop);

}  // namespace fe
