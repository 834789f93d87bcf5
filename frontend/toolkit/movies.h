// Movies of the screens: small overlay movies in a corner (the logo) and
// full-screen movies, read from the animation data folder.
#pragma once
#include <cstdint>
#include <vector>

#include "frontend/toolkit/picture.h"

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

// Highlight pictures the interactive mode pastes for the selection (1-based;
// 0 none), set by the screen that plays the movie.
void SetMovieSelection(int selection);
int MovieSelection();
void SetMovieHighlight(const Picture* picture, int top, int left);

// Plays a full-screen movie: speed > 0 a frame a tick, 0 as fast as the
// ticks allow, < 0 a frame every pass. Interactive: the event loop runs and a
// click while a selection is set ends it with selection - 1. Returns the
// result, -1 when nothing was chosen, 0 when the file does not open.
int PlayMovie(const char* path, bool interactive, int speed, bool loop);

}  // namespace fe
