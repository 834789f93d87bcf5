// The cockpit overlay: the live map shrunk to 136 x 99 with its placed
// objects marked by class, laid into the cockpit picture; and where the
// camera's marker goes on it.
#pragma once
#include <cstdint>
#include <vector>

#include "kaleo3d/records.h"
#include "qel/terrain.h"

namespace qelview {

inline constexpr int kMapW = 136, kMapH = 99;
inline constexpr int kMapX = 99, kMapY = 340;

// The map's pixels, row by row: each pixel the nearest cell's colour ramp
// base plus its height byte >> 3 (at most 15), then the class marks.
std::vector<uint8_t> live_map_picture(const qel::LiveMap& live);

// The 640 x 480 overlay into out: the cockpit run list over colour 15 with
// the map at (99, 340), compiled with 15 see-through. It is remade in the
// frame that reloads the map, so the picture is laid out in scratch and both
// buffers keep their storage from one call to the next.
void compile_overlay(const std::vector<uint8_t>& cockpit_runs, const std::vector<uint8_t>& map,
                     std::vector<uint8_t>& scratch, std::vector<uint8_t>& out);

struct Marker {
  int x, y;            // the 2 x 2 dot
  int to_x, to_y;      // the heading line's end
};
// The marker of a camera at map-local 16.16 (x, y) heading along viewZ, with
// the mode's origin and scale constants.
Marker camera_marker(const Frame3D& camera, bool low);

}  // namespace qelview
