// Demo music for the sound library: a song image and a digital patch file,
// written by the library's own writers. The front-end itself plays no songs
// (it only starts and stops the music driver); the files lie in the sound
// folder for clients of the library and its tools.
//   sfx/DEMO.SNG ("QXV-MIDISONG061595"), sfx/DEMO.PAT ("QXV-DIGIPATCH102395")
#include "tools/mkdemo/demo.h"
#include "zrb9505/song_image.h"

namespace mkdemo {

bool write_music(const Demo& d) {
  return write_demo_file(d, "sfx/DEMO.SNG", zrb::images::demo_song()) &&
         write_demo_file(d, "sfx/DEMO.PAT", zrb::images::demo_patch());
}

}  // namespace mkdemo
