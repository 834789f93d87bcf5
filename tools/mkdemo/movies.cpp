// The movies of the animation folder: the corner logos, the menu
// transition and the launch sequence's bay, room and transition movies, in the demo movie format under the names the screens ask for.
#include <cstdio>

#include "media/movie_writer.h"
#include "tools/mkdemo/demo.h"
#include "tools/mkdemo/launch_art.h"
#include "tools/mkdemo/movie_frames.h"
#include "tools/mkdemo/screen_palette.h"

namespace mkdemo {

bool write_movies(const Demo& d) {
  std::string err;
  std::vector<MovieFrames> movies = demo_movie_frames(&err);
  std::vector<MovieFrames> launch = movies.empty() ? movies : launch_movie_frames(&err);
  for (MovieFrames& m : launch) movies.push_back(std::move(m));
  if (movies.empty() || launch.empty()) {
    std::fprintf(stderr, "mkdemo: %s\n", err.c_str());
    return false;
  }
  const std::array<uint8_t, 768> palette = pal::screen_palette();
  for (const MovieFrames& m : movies) {
    std::vector<media::MovieFrameIn> in;
    for (const auto& px : m.frames) {
      for (uint8_t c : px)
        if (pal::is_cycle_entry(c)) {
          std::fprintf(stderr, "mkdemo: %s uses the colour-cycle entry %d\n", m.name.c_str(), c);
          return false;
        }
      in.push_back({px, palette});
    }
    const std::vector<uint8_t> bytes = media::WriteMovie(m.width, m.height, in, &err);
    if (bytes.empty()) {
      std::fprintf(stderr, "mkdemo: %s: %s\n", m.name.c_str(), err.c_str());
      return false;
    }
    if (!write_demo_file(d, "anim/" + m.name, bytes)) return false;
  }
  return true;
}

}  // namespace mkdemo
