/*
 * Plays movies through the media decoder. A ScreenMovie owns the file bytes and the decoder while
 * open: OpenMovie sets it up, MovieFrame draws a frame whenever its tick delay has passed, and
 * CloseMovie resets it. An overlay movie draws over a grabbed copy of the screen; otherwise it
 * draws straight to the screen. The logo movie runs through a frame hook installed by
 * OpenLogoMovie. PlayMovie runs its own loop, pausing the logo and locking the screen menu.
 * Hot-spot callbacks set the selection that PlayMovie reads and clears each frame, and the
 * highlight is pasted into the frame for that draw only.
 */
#include "frontend/toolkit/movies.h"

#include <cstring>

#include "base/clock.h"
#include "base/files.h"
#include "base/paths.h"
#include "frontend/core/app_state.h"
#include "frontend/core/data_files.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/media_trace.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/ticks.h"
#include "media/movie.h"
#include "platform/fgemu.h"

namespace fe {

using namespace platform;

namespace {

// The corner logo; PlayMovie pauses it and afterwards restores its paused state.
ScreenMovie g_logo;
// Written by hot-spot callbacks through SetMovieSelection; PlayMovie reads it and sets it back to
// 0 after each interactive frame.
int g_selection = 0;
MovieHighlights g_highlights;

// Movies are small; anything beyond this is not one of ours.
constexpr size_t kMaxMovieBytes = 64u << 20;

// False when the path has no host form or nothing is read; in that case out is left as it was.
bool read_movie(const char* path, std::vector<uint8_t>& out) {
  const auto host = base::host_path(path);
  if (!host) return false;
  auto bytes = base::read_file(*host, kMaxMovieBytes);
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

// Draws top-first rows at (left, top).
void draw_rows(const uint8_t* rows, int width, int height, int top, int left) {
  // The drawing layer takes rows bottom first, so frame row r goes to row height-1-r, and the pen
  // is set at the lower-left corner.
  std::vector<uint8_t> flipped(size_t(width) * size_t(height));
  for (int r = 0; r < height; ++r)
    std::memcpy(&flipped[size_t(height - 1 - r) * size_t(width)], rows + size_t(r) * size_t(width), size_t(width));
  fg_moveto(left, top + height - 1);
  putimage(flipped.data(), width, height);
}

}  // namespace

bool OpenMovie(const char* name, ScreenMovie& m, int top, int right, bool overlay, int ticks_per_frame) {
  // Closing first lets a ScreenMovie be reopened without keeping the previous decoder.
  CloseMovie(m);
  if (read_movie(data_path(2, name).c_str(), m.file)) m.movie = media::MovieOpen(m.file);
  TraceMovie(name, m.movie != nullptr);
  if (!m.movie) {
    // Drops bytes that were read but did not open as a movie.
    m.file.clear();
    return false;
  }
  m.width = media::MovieWidth(m.movie);
  m.height = media::MovieHeight(m.movie);
  m.frame.assign(size_t(m.width) * size_t(m.height), 0);
  m.top = top;
  m.right = right;
  m.overlay = overlay;
  m.ticks_per_frame = uint32_t(ticks_per_frame);
  m.last_tick = Ticks();
  m.paused = false;
  if (overlay) {
    // The movie occupies rows top+1 to top+height and columns right-width to right-1. For example,
    // the logo with top 2, right 640 and width 100 covers columns 540 to 639 from row 3.
    GrabPicture(m.under, top + 1, right - m.width, m.height, m.width);
    NewPicture(m.compose, nullptr, m.height, m.width);
  }
  return true;
}

void MovieFrame(ScreenMovie& m) {
  if (!m.movie || m.paused) return;
  const uint32_t now = Ticks();
  // Unsigned subtraction keeps the delay right across a tick counter wrap.
  if (now - m.last_tick < m.ticks_per_frame) return;
  m.last_tick = now;
  // last_tick is already updated, so a failed decode waits a full delay before the next try.
  if (!media::MovieDecode(m.movie, m.frame.data(), m.width)) return;
  const int left = m.right - m.width, top = m.top + 1;
  if (m.overlay) {
    // Each frame starts from the saved screen; nonzero frame pixels are laid over it, flipped to
    // bottom-first rows, so colour 0 shows the screen beneath.
    m.compose.pixels = m.under.pixels;
    for (int r = 0; r < m.height; ++r)
      for (int c = 0; c < m.width; ++c)
        if (const uint8_t v = m.frame[size_t(r) * size_t(m.width) + size_t(c)])
          m.compose.pixels[size_t(m.height - 1 - r) * size_t(m.width) + size_t(c)] = v;
    DrawPicture(m.compose, top, left, false);
  } else {
    draw_rows(m.frame.data(), m.width, m.height, top, left);
  }
  // A pause here is never cleared by MovieFrame itself, so the last drawn frame stays.
  if (!media::MovieNext(m.movie)) m.paused = true;  // damaged from here on: keep the last frame
}

void CloseMovie(ScreenMovie& m) {
  media::MovieClose(m.movie);
  // Resetting to defaults frees the bytes and pictures and makes is_open false.
  m = ScreenMovie{};
}

ScreenMovie& LogoMovie() { return g_logo; }

void OpenLogoMovie() {
  const int kind = LocationKind();
  // Kinds 0 and 1 get gclogo; starstations and starbases get clogo. It is an overlay at the
  // top-right, with 2 ticks per frame.
  OpenMovie(kind == 0 || kind == 1 ? "gclogo.smk" : "clogo.smk", g_logo, 2, 640, true, 2);
  SetLogoFrameHook([] { MovieFrame(g_logo); });
}

void CloseLogoMovie() {
  // The hook is removed before the movie is closed.
  SetLogoFrameHook(nullptr);
  CloseMovie(g_logo);
}

void SetMovieSelection(int selection) { g_selection = selection; }
int MovieSelection() { return g_selection; }
void SetMovieHighlights(const MovieHighlights& highlights) { g_highlights = highlights; }

namespace {

// Pastes the selection's highlight keyed into the frame (top row first),
// keeping what it covers in saved; returns false without a picture.
struct Pasted {
  int top = 0, left = 0, rows = 0, columns = 0;
  std::vector<uint8_t> saved;
};
// Selections 1 to 4 index the arrays. Only pixels inside the frame are touched, and zero picture
// pixels leave the frame as is. With top 100 and left 200, picture pixel (r, c) lands at
// frame[(100 + r) * width + 200 + c].
bool paste_highlight(int selection, std::vector<uint8_t>& frame, int width, int height, Pasted& p) {
  if (selection < 1 || selection > 4) return false;
  const Picture* pic = g_highlights.pictures[selection - 1];
  if (!pic || pic->empty()) return false;
  p = Pasted{g_highlights.top[selection - 1], g_highlights.left[selection - 1], pic->rows, pic->columns, {}};
  p.saved.assign(size_t(p.rows) * size_t(p.columns), 0);
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) {
      const int y = p.top + r, x = p.left + c;
      if (y < 0 || y >= height || x < 0 || x >= width) continue;
      uint8_t& at = frame[size_t(y) * size_t(width) + size_t(x)];
      p.saved[size_t(r) * size_t(p.columns) + size_t(c)] = at;
      if (const uint8_t v = pic->at(r, c)) at = v;
    }
  return true;
}

// Puts the saved pixels back so the highlight does not stay in the reused frame buffer, which
// without a movie is redrawn as is.
void unpaste(const Pasted& p, std::vector<uint8_t>& frame, int width, int height) {
  for (int r = 0; r < p.rows; ++r)
    for (int c = 0; c < p.columns; ++c) {
      const int y = p.top + r, x = p.left + c;
      if (y >= 0 && y < height && x >= 0 && x < width)
        frame[size_t(y) * size_t(width) + size_t(x)] = p.saved[size_t(r) * size_t(p.columns) + size_t(c)];
    }
}

}  // namespace

int PlayMovie(const char* path, bool interactive, int speed, bool loop) {
  std::vector<uint8_t> file;
  media::MoviePtr movie;
  if (read_movie(path, file)) movie.reset(media::MovieOpen(file));
  TraceMovie(path, movie != nullptr);
  // Outside the interactive mode a missing movie returns at once, leaving the menu lock and the
  // logo untouched.
  if (!movie && !interactive) return 0;
  const bool lock = LockScreenMenu(true);
  g_selection = 0;
  const bool logo_paused = g_logo.paused;
  g_logo.paused = true;
  // Without a movie the choice is made over a black screen.
  int width = 640, height = 480, frames = 1;
  if (movie) {
    width = media::MovieWidth(movie.get());
    height = media::MovieHeight(movie.get());
    frames = media::MovieFrameCount(movie.get());
  }
  std::vector<uint8_t> frame(size_t(width) * size_t(height), 0);
  // With last at 100, speed > 0 waits until tick 102 and speed 0 until tick 101; speed < 0 does
  // not wait.
  const int delay = speed > 0 ? 1 : speed == 0 ? 0 : -2;
  uint32_t last = Ticks();
  int result = -1, highlighted = 0;
  // A press still held from the click that started this movie chooses nothing.
  bool armed = false;
  // The loop also ends when a quit is requested, and result then stays -1.
  while (QuitRequest == 0) {
    if (interactive) {
      RunScreenLoop(kOnePass);
      int x, y, b;
      fg_mousestate(&x, &y, &b);
      // The button must be seen up once before a press counts.
      if (!b) armed = true;
      if (b && g_selection && armed) {
        result = g_selection - 1;
        break;
      }
    }
    if (delay >= 0)
      while (Ticks() <= last + uint32_t(delay)) base::sleep_ms(1);
    if (movie) {
      // FadeTo also records the movie palette as the screen palette, so it passes through the
      // damaged-computer filter.
      if (media::MovieNewPalette(movie.get())) FadeTo(0, 256, 8, media::MoviePalette(movie.get()).data());
      if (!media::MovieDecode(movie.get(), frame.data(), width)) {
        // Outside the interactive mode a damaged movie simply ends playback.
        if (!interactive) break;
        // Damaged from here on: the choice goes on over a black screen.
        movie.reset();
        std::fill(frame.begin(), frame.end(), 0);
      }
    }
    Pasted pasted;
    const bool lit = interactive && paste_highlight(g_selection, frame, width, height, pasted);
    // highlighted is not reset while nothing is lit, so moving off a choice and back onto the same
    // one plays no sound.
    if (lit && g_selection != highlighted) {
      highlighted = g_selection;
      if (g_highlights.change_sound) PlaySample(*g_highlights.change_sound);
    }
    // The pointer is hidden so it is not drawn over or captured in the frame.
    fg_mousevisible(0);
    draw_rows(frame.data(), width, height, 0, 0);
    fg_mousevisible(1);
    if (lit) unpaste(pasted, frame, width, height);
    // A highlight lasts one frame: the hover sets it again while the pointer rests.
    if (interactive) g_selection = 0;
    if (movie) {
      // Without looping, playback stops once the last frame has been drawn.
      if (!loop && media::MovieCurrentFrame(movie.get()) >= frames - 1) break;
      if (!media::MovieNext(movie.get())) break;
    }
    last = Ticks();
  }
  // Both are restored on every way out of the loop.
  LockScreenMenu(lock);
  g_logo.paused = logo_paused;
  return result;
}

}  // namespace fe
