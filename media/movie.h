// Movies: short 8-bit paletted animations played by the screens, decoded from
// a byte span held in memory.
//
// Two formats open, nothing else: Smacker (".smk", the original data) and the
// demo data's own format, ZMBV video in an AVI container. ZMBV is a lossless
// codec made for 8-bit paletted screen captures: frames decode back to exactly
// the indices that were written, each frame may carry its own 256-colour
// palette, zlib keeps the files small, and FFmpeg both writes and reads it
// (GIF would decode to RGB, raw pal8 would make full-screen movies megabytes
// large). Demo files keep the ".smk" names the programs ask for.
//
// The model is a cursor over the frames: after opening, frame 0 is current.
// MovieDecode copies the current frame out; MovieNext steps to the next one
// and, after the last, wraps to frame 0 (looping movies rely on this). Any
// damage fails cleanly: MovieOpen gives null, MovieNext gives false.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

namespace media {

// Movies larger than this on either side are refused.
inline constexpr int kMaxMovieSide = 2048;
inline constexpr int kPaletteBytes = 768;

struct Movie;

// Opens the movie in data, which must stay valid until MovieClose. Null when
// the bytes are not a whole-enough movie of an accepted format (or data is
// empty): a missing or damaged movie plays nothing.
Movie* MovieOpen(std::span<const uint8_t> data);
void MovieClose(Movie* movie);  // null is allowed

int MovieWidth(const Movie* movie);
int MovieHeight(const Movie* movie);
// Frames in one pass (a Smacker ring frame used for looping is not counted).
int MovieFrameCount(const Movie* movie);
// Index of the current frame, 0 .. count - 1.
int MovieCurrentFrame(const Movie* movie);

// True when the current frame brings a palette that differs from the one in
// force before it (always for frame 0, and for frame 0 again after a wrap).
bool MovieNewPalette(const Movie* movie);
// The current frame's palette: 256 red, green, blue triples of 6-bit values
// (0..63), the form the palette code takes. Stored 8-bit components are
// divided by 4, which inverts both Smacker's and the demo writer's expansion.
std::span<const uint8_t, kPaletteBytes> MoviePalette(const Movie* movie);

// Copies the current frame into dst: height rows of width bytes, top row
// first, rows pitch bytes apart (pitch >= width). False when the arguments do
// not fit the movie.
bool MovieDecode(const Movie* movie, uint8_t* dst, int pitch);

// Steps to the next frame (wrapping after the last). False when the movie
// turns out damaged there; the movie then stays on the frame it had.
bool MovieNext(Movie* movie);

struct MovieCloser {
  void operator()(Movie* m) const { MovieClose(m); }
};
using MoviePtr = std::unique_ptr<Movie, MovieCloser>;

}  // namespace media
