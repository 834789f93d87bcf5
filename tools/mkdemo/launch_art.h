// The launch sequence's demo art: the highlight pictures pasted over the bay
// and room movies, and those movies with the location transitions. Kept apart
// from the writing so the data set's test can check them.
#pragma once
#include <string>
#include <vector>

#include "tools/mkdemo/movie_frames.h"
#include "tools/mkdemo/screen_art.h"

namespace mkdemo {

struct Fonts;

// "dock00.pcx" .. "dock33.pcx" (craft kind, choice) and "dockx0.pcx" ..
// "dockx3.pcx": a lit frame with the choice's caption, 184 x 120, colour 0
// around it; the sequence lays choice 0 at (68, 74) and the right half's at
// (388, 207).
std::vector<ArtPicture> launch_pictures(const Fonts& f);
// "bay20.smk" .. "bay23.smk", "bay30.smk" .. "bay33.smk" (bay kind, craft
// kind), "room1.smk" .. "room3.smk", "loctran1.smk" .. "loctran3.smk".
// Empty, with *error set, when a font cannot be read.
std::vector<MovieFrames> launch_movie_frames(std::string* error);

}  // namespace mkdemo
