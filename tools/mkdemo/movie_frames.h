// The frames of the demo movies, drawn procedurally in the screen palette.
// Kept apart from the writing so the data set's test can compare what the
// movie files decode to with what was drawn.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkdemo {

struct MovieFrames {
  std::string name;  // file name in the animation folder
  int width = 0, height = 0;
  std::vector<std::vector<uint8_t>> frames;  // width x height indices, top row first
};

// gclogo.smk and clogo.smk (the corner logos, colour 0 transparent) and
// menutran.smk (the full-screen menu transition). Empty, with *error set, when
// a font cannot be read.
std::vector<MovieFrames> demo_movie_frames(std::string* error);

}  // namespace mkdemo
