// Screen pictures as PNG: indexed with the palette for 8-bit screens, RGB for
// 16-bit ones. Written through the atomic writer.
#include <png.h>

#include <cstdlib>
#include <vector>

#include "base/files.h"
#include "base/paths.h"
#include "platform/internal.h"
#include "platform/video_internal.h"

namespace platform {
namespace {

// The libpng write callback appends to the vector that png_set_write_fn registered as the io
// pointer.
void append_bytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// All output goes to memory, so there is nothing to flush.
void no_flush(png_structp) {}

// An 8-bit surface becomes a palette PNG with all 256 entries read as RGB triples from palette.
// Other depths are read as little-endian 5-6-5 words and written as RGB. A libpng error returns
// false, and out may then hold partial bytes.
bool encode(const Surface& s, const uint8_t* palette, std::vector<uint8_t>& out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<uint8_t> row;
  // libpng reports errors by longjmp back here. row is constructed before this point, so it is
  // still alive after the jump and is destroyed normally on return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_bytes, no_flush);
  if (s.bpp == 8) {
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    png_set_PLTE(png, info, colours, 256);
  } else {
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  row.resize(size_t(s.width) * 3);
  for (int y = 0; y < s.height; ++y) {
    const uint8_t* src = s.pixels + size_t(y) * size_t(s.pitch);
    if (s.bpp == 8) {
      // 8-bit rows are passed straight from surface memory; the cast only satisfies
      // png_write_row's non-const parameter.
      png_write_row(png, const_cast<png_bytep>(src));
      continue;
    }
    for (int x = 0; x < s.width; ++x) {
      unsigned v = unsigned(src[2 * x] | (src[2 * x + 1] << 8));
      unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
      // The top bits are replicated into the low bits, so 0 stays 0 and 31 (or 63 for green)
      // becomes 255. For example, r=16 gives 128|4=132.
      row[3 * size_t(x)] = uint8_t((r << 3) | (r >> 2));
      row[3 * size_t(x) + 1] = uint8_t((g << 2) | (g >> 4));
      row[3 * size_t(x) + 2] = uint8_t((b << 3) | (b >> 2));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool SaveScreenshot(const char* host_path) {
  const Surface& s = ScreenSurface();
  std::vector<uint8_t> png;
  // The palette taken is the one currently presented. The file is only written after the whole PNG
  // has encoded.
  if (!host_path || !s.pixels || !encode(s, PresentedPalette(), png)) return false;
  return base::write_file_atomic(host_path, png);
}

bool SaveSurfacePng(const Surface& s, const uint8_t* palette8, const char* host_path) {
  std::vector<uint8_t> png;
  if (!host_path || !s.pixels || !encode(s, palette8, png)) return false;
  return base::write_file_atomic(host_path, png);
}

void TakeScriptScreenshot(const std::string& name) {
  const char* dir = std::getenv("ORR_SHOTS");
  // With ORR_SHOTS unset or empty, the shot goes to the current directory.
  std::string path = std::string(dir && *dir ? dir : ".") + "/" + name + ".png";
  if (!SaveScreenshot(path.c_str())) {
    std::fprintf(stderr, "script: cannot write screenshot %s\n", path.c_str());
    // A failed shot is reported on stderr and in the transcript, but the script goes on.
    TranscriptWrite("[screenshot failed] " + path + "\n");
  } else {
    TranscriptWrite("[screenshot] " + name + "\n");
  }
}

}  // namespace platform
