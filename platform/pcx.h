// PCX pictures: 8-bit, one plane, run-length coded, with the 256-colour
// palette at the end. Pure functions over byte spans; no video state.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::pcx {

inline constexpr size_t kHeaderSize = 128;
inline constexpr size_t kPaletteBytes = 768;
// Rows of the drawing interface are at most 2048 bytes; pictures are held
// to the same bound on both sides so a damaged header cannot ask for gigabytes.
inline constexpr int kMaxSide = 2048;

// The fields of the 128-byte header that anything here uses.
struct Header {
  uint8_t manufacturer = 0;
  uint8_t version = 0;
  uint8_t encoding = 0;
  uint8_t bits_per_pixel = 0;
  uint16_t xmin = 0, ymin = 0, xmax = 0, ymax = 0;
  std::array<uint8_t, 48> palette16{};
  uint8_t planes = 0;
  uint16_t bytes_per_line = 0;
};

// False when fewer than 128 bytes are given.
bool read_header(std::span<const uint8_t> file, Header& out);

enum class Error {
  none,
  short_header,  // fewer than 128 bytes
  bad_version,   // version other than 5
  bad_extent,    // xmax < xmin, ymax < ymin, or bytes per line 0 or below the width
  too_large,     // a side beyond the limit
  bad_format,    // not one plane of 8 bits per pixel
  truncated,     // the run data ends before the last pixel
};
const char* error_text(Error e);

struct Picture {
  Header header;
  int width = 0;           // xmax - xmin + 1
  int height = 0;          // ymax - ymin + 1
  int bytes_per_line = 0;  // row stride of pixels (>= width)
  std::vector<uint8_t> pixels;  // height rows of bytes_per_line, top row first
  // True when the run data ended before the picture was complete (decode then
  // refuses the picture); the rest is 0.
  bool truncated = false;
  // The 768 bytes after the marker byte that follows the run data, as stored
  // (8-bit components); has_palette is false when the file ends before them.
  bool has_palette = false;
  std::array<uint8_t, kPaletteBytes> palette8{};

  // width x height pixels without line padding.
  std::vector<uint8_t> packed() const;
  // The palette as 6-bit components (each stored byte divided by 4).
  std::array<uint8_t, kPaletteBytes> palette6() const;
};

// Decodes a version 5 picture of one plane of one byte per pixel (any other
// depth is refused). Runs are a byte of 0xC0 or more (length in the low 6
// bits) and the value byte after it; a run that passes the end of the picture
// is cut there, and data that ends before the last pixel is refused.
Error decode(std::span<const uint8_t> file, Picture& out, int max_side = kMaxSide);

// The picture's palette as 6-bit triples, the way callers take it: 4 bits per
// pixel gives the header's 16 colours (48 bytes), 8 bits the last 768 bytes of
// the file. Returns the number of bytes written; for another depth nothing is
// written and the planes count is returned. A file too short for the palette
// it announces writes nothing and returns 0.
int palette(std::span<const uint8_t> file, std::span<uint8_t, kPaletteBytes> out);

// Encodes width x height pixels (rows top first, packed) with an 8-bit palette
// (768 bytes, stored as given). Bytes per line is the width, rounded up to an
// even count with a 0 pad byte for odd widths. Empty when a side is 0 or
// above 65535, or pixels/palette have the wrong size.
std::vector<uint8_t> encode(int width, int height, std::span<const uint8_t> pixels,
                            std::span<const uint8_t> palette8);

// encode() written atomically to host_path; false (and err) on failure, the
// old file then untouched.
bool write_file(const std::string& host_path, int width, int height, std::span<const uint8_t> pixels,
                std::span<const uint8_t> palette8, std::string* err = nullptr);

}  // namespace platform::pcx
