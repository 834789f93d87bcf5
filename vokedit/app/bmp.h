// Screen images as uncompressed 24-bit BMP files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace vokedit {

// The BMP bytes of the w x h area at (x0, y0) of an 8-bit image of the given
// pitch, each pixel as the blue, green and red of its entry in palette (256
// triples of 8-bit red, green, blue); rows bottom-up, padded to 4 bytes.
std::vector<uint8_t> bmp_bytes(const uint8_t* pixels, int pitch, int x0, int y0, int w, int h,
                               const uint8_t* palette);

// The first PHOTO%03d.BMP in folder from number *counter on that names no
// file; empty (and nothing counted) when the number would pass 998.
std::string photo_name(const std::string& folder, int* counter);

}  // namespace vokedit
