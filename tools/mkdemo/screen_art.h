// The shared screen resources of the demo data: backgrounds, arrows, the
// screen-menu strips and the six sounds, drawn in the one screen palette.
// Kept apart from the writing so the data set's test can check them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo {

struct ArtPicture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // top row first
};

// "locbak0.pcx" .. "locbak4.pcx" (open space, headquarters, starstation,
// starbase, planet surface), "ar00.pcx" .. "ar31.pcx" (previous, next, up and
// down arrows, inactive and active, colour 0 around them) and "imenu0.pcx" ..
// "imenu7.pcx" (the four screen-menu kinds, normal then highlighted: one
// 20-row band an item in the menu's order, and a last band that takes a
// photo). Empty, with *error set, when a font cannot be read.
std::vector<ArtPicture> demo_screen_pictures(std::string* error);

// The six shared sounds as WAVE files (8-bit unsigned mono, 11025 Hz).
struct ArtSound {
  std::string name;
  std::vector<uint8_t> bytes;
};
std::vector<ArtSound> demo_screen_sounds();

}  // namespace mkdemo
