// Opens arbitrary bytes as a movie and plays it: every frame that decodes is
// copied into a buffer of exactly the movie's size (so an overrun shows), and
// what the interface reports must stay within its stated ranges.
#include <cstdlib>
#include <vector>

#include "media/movie.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  media::MoviePtr m(media::MovieOpen(std::span<const uint8_t>(data, size)));
  if (!m) return 0;
  const int w = media::MovieWidth(m.get()), h = media::MovieHeight(m.get());
  const int count = media::MovieFrameCount(m.get());
  if (w < 1 || h < 1 || w > media::kMaxMovieSide || h > media::kMaxMovieSide || count < 1) std::abort();
  std::vector<uint8_t> frame(size_t(w) * size_t(h));
  // One pass and the wrap to frame 0, bounded for large counts.
  const int steps = count < 40 ? count + 1 : 40;
  for (int i = 0; i < steps; ++i) {
    const int cur = media::MovieCurrentFrame(m.get());
    if (cur < 0 || cur >= count) std::abort();
    for (uint8_t v : media::MoviePalette(m.get()))
      if (v > 63) std::abort();
    if (!media::MovieDecode(m.get(), frame.data(), w)) std::abort();
    if (!media::MovieNext(m.get())) break;
  }
  return 0;
}
