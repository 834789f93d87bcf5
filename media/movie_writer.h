// Writes movies in the demo data's format (ZMBV video in AVI, see movie.h),
// for the tools that generate data. The bytes depend only on the frames given:
// FFmpeg runs with its bit-exact flags, so no version strings or clocks end up
// in the file.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/movie.h"

namespace media {

struct MovieFrameIn {
  std::span<const uint8_t> pixels;                 // width x height indices, top row first
  std::span<const uint8_t, kPaletteBytes> palette;  // 6-bit triples, as MoviePalette gives them
};

// Each 6-bit component v is stored as (v << 2) | (v >> 4), so 63 becomes 255
// and MoviePalette's division by 4 gives v back.
// Empty (with *error set) when a side is outside 1..kMaxMovieSide, there is no
// frame, a frame has the wrong size, a component is above 63, or FFmpeg fails.
std::vector<uint8_t> WriteMovie(int width, int height, std::span<const MovieFrameIn> frames, std::string* error);

}  // namespace media
