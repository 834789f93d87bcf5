#include "frontend/toolkit/movies.h"

#include <cstring>

#include "base/clock.h"
#include "base/files.h"
#include "base/paths.h"
#include "frontend/core/data_files.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/ticks.h"
#include "media/movie.h"
#include "platform/fgemu.h"

namespace fe {

using namespace platform;

namespace {

ScreenMovie g_logo;
int g_selection = 0;
const Picture* g_highlight = nullptr;
int g_highlight_top = 0, g_highlight_left = 0;

// Movies are small; anything beyond this is not one of ours.
constexpr size_t kMaxMovieBytes = 64u << 20;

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
  std::vector<uint8_t> flipped(size_t(width) * size_t(height));
  for (int r = 0; r < height; ++r)
    std::memcpy(&flipped[size_t(height - 1 - r) * size_t(width)], rows + size_t(r) * size_t(width), size_t(width));
  fg_moveto(left, top + height - 1);
  putimage(flipped.data(), width, height);
}

}  // namespace

bool OpenMovie(const char* name, ScreenMovie& m, int top, int right, bool overlay, int ticks_per_frame) {
  CloseMovie(m);
  if (!read_movie(data_path(2, name).c_str(), m.file)) return false;
  m.movie = media::MovieOpen(m.file);
  if (!m.movie) {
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
    GrabPicture(m.under, top + 1, right - m.width, m.height, m.width);
    NewPicture(m.compose, nullptr, m.height, m.width);
  }
  return true;
}

void MovieFrame(ScreenMovie& m) {
  if (!m.movie || m.paused) return;
  const uint32_t now = Ticks();
  if (now - m.last_tick < m.ticks_per_frame) return;
  m.last_tick = now;
  if (!media::MovieDecode(m.movie, m.frame.data(), m.width)) return;
  const int left = m.right - m.width, top = m.top + 1;
  if (m.overlay) {
    m.compose.pixels = m.under.pixels;
    for (int r = 0; r < m.height; ++r)
      for (int c = 0; c < m.width; ++c)
        if (const uint8_t v = m.frame[size_t(r) * size_t(m.width) + size_t(c)])
          m.compose.pixels[size_t(m.height - 1 - r) * size_t(m.width) + size_t(c)] = v;
    DrawPicture(m.compose, top, left, false);
  } else {
    draw_rows(m.frame.data(), m.width, m.height, top, left);
  }
  if (!media::MovieNext(m.movie)) m.paused = true;  // damaged from here on: keep the last frame
}

void CloseMovie(ScreenMovie& m) {
  media::MovieClose(m.movie);
  m = ScreenMovie{};
}

ScreenMovie& LogoMovie() { return g_logo; }

void OpenLogoMovie() {
  const int kind = LocationKind();
  OpenMovie(kind == 0 || kind == 1 ? "gclogo.smk" : "clogo.smk", g_logo, 2, 640, true, 2);
  SetLogoFrameHook([] { MovieFrame(g_logo); });
}

void CloseLogoMovie() {
  SetLogoFrameHook(nullptr);
  CloseMovie(g_logo);
}

void SetMovieSelection(int selection) { g_selection = selection; }
int MovieSelection() { return g_selection; }
void SetMovieHighlight(const Picture* picture, int top, int left) {
  g_highlight = picture;
  g_highlight_top = top;
  g_highlight_left = left;
}

int PlayMovie(const char* path, bool interactive, int speed, bool loop) {
  std::vector<uint8_t> file;
  if (!read_movie(path, file)) return 0;
  media::MoviePtr movie(media::MovieOpen(file));
  if (!movie) return 0;
  const bool lock = LockScreenMenu(true);
  g_selection = 0;
  const bool logo_paused = g_logo.paused;
  g_logo.paused = true;
  const int width = media::MovieWidth(movie.get()), height = media::MovieHeight(movie.get());
  const int frames = media::MovieFrameCount(movie.get());
  std::vector<uint8_t> frame(size_t(width) * size_t(height), 0);
  const int delay = speed > 0 ? 1 : speed == 0 ? 0 : -2;
  uint32_t last = Ticks();
  int result = -1;
  for (;;) {
    if (interactive) {
      RunScreenLoop(kOnePass);
      int x, y, b;
      fg_mousestate(&x, &y, &b);
      if (b && g_selection) {
        result = g_selection - 1;
        break;
      }
    }
    if (delay >= 0)
      while (Ticks() <= last + uint32_t(delay)) base::sleep_ms(1);
    if (media::MovieNewPalette(movie.get())) FadeTo(0, 256, 8, media::MoviePalette(movie.get()).data());
    if (!media::MovieDecode(movie.get(), frame.data(), width)) break;
    fg_mousevisible(0);
    draw_rows(frame.data(), width, height, 0, 0);
    if (interactive && g_selection && g_highlight) DrawPicture(*g_highlight, g_highlight_top, g_highlight_left, true);
    fg_mousevisible(1);
    if (!loop && media::MovieCurrentFrame(movie.get()) >= frames - 1) break;
    if (!media::MovieNext(movie.get())) break;
    last = Ticks();
  }
  LockScreenMenu(lock);
  g_logo.paused = logo_paused;
  return result;
}

}  // namespace fe
