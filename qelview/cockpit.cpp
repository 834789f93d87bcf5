/*
 * Builds the cockpit's small map picture from the live terrain map, merges it into a compiled
 * see-through overlay, and places the camera's marker on it. live_map_picture samples the cell
 * maps down to kMapW x kMapH pixels, shading each pixel by its cell's colour ramp and height. It
 * then stamps a mark for each placed object whose type class_mark recognises, using dot.
 * compile_overlay lays the cockpit runs and that picture into a 640 x 480 scratch image and
 * compiles it into out. camera_marker turns a camera's map-local position into screen pixels with
 * per-mode constants.
 */
#include "qelview/cockpit.h"

#include <algorithm>
#include <cstring>

#include "kaleo3d/kaleo3d.h"

namespace qelview {

namespace {

// Fills a size x size square whose top-left corner is (x, y). Each pixel is clipped to the map, so
// a mark at the right or bottom edge is cut short instead of being written outside the buffer.
void dot(std::vector<uint8_t>& map, int x, int y, uint8_t c, int size) {
  for (int j = 0; j < size; ++j)
    for (int i = 0; i < size; ++i) {
      const int px = x + i, py = y + j;
      if (px >= 0 && py >= 0 && px < kMapW && py < kMapH) map[size_t(py) * kMapW + size_t(px)] = c;
    }
}

// The class mark of an object type: colour and dot size (0: none).
std::pair<uint8_t, int> class_mark(const qel::ObjectType* t) {
  if (!t) return {0, 0};  // a type missing from the object table
  const std::string& c = t->class_name;
  // Names are matched exactly. Any other class gets size 0, and the caller draws nothing for it.
  if (c == "dynamic") return {10, 1};
  if (c == "airborne") return {11, 1};
  if (c == "naval") return {14, 1};
  if (c == "compound" || c == "nfleet") return {13, 2};
  return {0, 0};
}

}  // namespace

// Nearest-cell sampling by integer division. With 256 cells, as the tests assume, pixel x = 1
// reads cell 1*256/136 = 1.
std::vector<uint8_t> live_map_picture(const qel::LiveMap& live) {
  std::vector<uint8_t> map(size_t(kMapW) * kMapH);
  for (int y = 0; y < kMapH; ++y)
    for (int x = 0; x < kMapW; ++x) {
      const size_t cell = size_t(y * qel::kMapCells / kMapH) * qel::kMapCells + size_t(x * qel::kMapCells / kMapW);
      // Keeps only the high nibble, which is the ramp base: colour 166 gives 160.
      const int base = live.maps.colours[cell] & 0xF0;
      // The height term is capped at 15 so the pixel stays inside its 16-colour ramp. Height 40
      // gives 160+5 = 165, and height 255 gives 31, capped to 15, so 175.
      map[size_t(y) * kMapW + size_t(x)] = uint8_t(base + std::min(15, live.maps.heights[cell] >> 3));
    }
  // Marks are stamped only after every pixel is shaded, so they sit on top. Where marks overlap,
  // the one drawn later in this scan order wins.
  for (int cy = 0; cy < qel::kMapCells; ++cy)
    for (int cx = 0; cx < qel::kMapCells; ++cx)
      for (const qel::Placement& p : live.grid.cell(cx, cy)) {
        auto [colour, size] = class_mark(p.desc);
        // A cell position is scaled to a pixel: cell (128, 128) lands on (68, 49). Size-2 marks
        // grow right and down from there.
        if (size) dot(map, cx * kMapW / qel::kMapCells, cy * kMapH / qel::kMapCells, colour, size);
      }
  return map;
}

void compile_overlay(const std::vector<uint8_t>& cockpit_runs, const std::vector<uint8_t>& map,
                     std::vector<uint8_t>& scratch, std::vector<uint8_t>& out) {
  // Colour 15 is the value compiled as see-through. Whatever neither the cockpit nor the map
  // covers stays transparent. assign reuses the vector's storage.
  scratch.assign(size_t(640) * 480, 15);
  k3dBlitBitmap(cockpit_runs, scratch.data(), scratch.size());
  for (int y = 0; y < kMapH; ++y)
    std::memcpy(&scratch[size_t(kMapY + y) * 640 + kMapX], &map[size_t(y) * kMapW], kMapW);
  // Compiles the 640 x 480 image, pitch 640, with 15 as the see-through colour. This is the same
  // key read_cockpit uses for the cockpit alone.
  k3dCompileBitmapInto(out, scratch.data(), 15, 640, 640, 640, 480);
}

Marker camera_marker(const Frame3D& camera, bool low) {
  const int ox = low ? 60 : kMapX, oy = low ? 135 : kMapY;
  const fixed sx = low ? 17367 : 34799, sy = low ? 10485 : 25296;
  Marker m;
  // camera.x / 8 is the map cell in 16.16, the same value as x >> 19 elsewhere. fixmul by the
  // scale and >> 16 give whole pixels. Example: x = 1016*65536, so x/8 = 127 cells, and 127*34799
  // >> 16 = 67, giving m.x = 99+67 = 166.
  m.x = ox + (fixmul(camera.x / 8, sx) >> 16);
  m.y = oy + (fixmul(camera.y / 8, sy) >> 16);
  // The heading line runs 5 pixels along the x and y components of viewZ. viewZ (0, -65536) gives
  // an end point 5 pixels straight up.
  m.to_x = m.x + (fixmul(5 * kFixOne, camera.viewZ[0]) >> 16);
  m.to_y = m.y + (fixmul(5 * kFixOne, camera.viewZ[1]) >> 16);
  return m;
}

}  // namespace qelview
