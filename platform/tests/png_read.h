// Reads an 8-bit palette PNG for the tests (indices and palette).
#pragma once
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace platform::test {

// Pixel (x, y) is index[y * width + x], one byte per pixel with no row padding; palette is 768
// bytes after a successful read, and entries past the file's own colour count stay 0.
struct IndexedPng {
  int width = 0, height = 0;
  std::vector<uint8_t> index;    // width x height
  std::vector<uint8_t> palette;  // 256 x rgb
};

inline bool read_indexed_png(const std::string& path, IndexedPng& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports a read error by jumping back here; the handler frees both structs and closes
  // the file so the call returns false.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  // Only 8-bit palette images are accepted, so each row libpng returns is exactly width bytes and
  // fits the index layout.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return false;
  }
  out.width = int(png_get_image_width(png, info));
  out.height = int(png_get_image_height(png, info));
  png_colorp pal;
  int n = 0;
  png_get_PLTE(png, info, &pal, &n);
  out.palette.assign(768, 0);
  // Copying stops at 256 entries to stay inside the 768-byte palette.
  for (int i = 0; i < n && i < 256; ++i) {
    out.palette[3 * i] = pal[i].red;
    out.palette[3 * i + 1] = pal[i].green;
    out.palette[3 * i + 2] = pal[i].blue;
  }
  out.index.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) png_read_row(png, out.index.data() + size_t(y) * size_t(out.width), nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return true;
}

}  // namespace platform::test
