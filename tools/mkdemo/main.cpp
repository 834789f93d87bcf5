// mkdemo OUTDIR: writes the complete demo data set into OUTDIR.
#include <cstdio>

#include "tools/mkdemo/demo.h"

namespace mkdemo {
// One function per content area, each in its own file.
bool write_readme(const Demo& d);
bool write_fonts(const Demo& d);
bool write_config(const Demo& d);
bool write_tables(const Demo& d);
bool write_objects(const Demo& d);
bool write_editor(const Demo& d);
bool write_movies(const Demo& d);
bool write_screen_resources(const Demo& d);
bool write_music(const Demo& d);
bool write_terrain_config(const Demo& d);
bool write_terrain_objects(const Demo& d);
bool write_terrain_sections(const Demo& d);
bool write_scenarios(const Demo& d);
bool write_terrain_pictures(const Demo& d);
bool write_terrain_textures(const Demo& d);
bool write_viewer_art(const Demo& d);
bool write_players(const Demo& d);  // reads the written libraries
bool write_trouble_sample(const Demo& d);  // after write_players, on its tables
}  // namespace mkdemo

namespace {

struct Area {
  const char* name;
  bool (*write)(const mkdemo::Demo&);
};

const Area kAreas[] = {
    {"readme", mkdemo::write_readme},
    {"fonts", mkdemo::write_fonts},
    {"config", mkdemo::write_config},
    {"tables", mkdemo::write_tables},
    {"objects", mkdemo::write_objects},
    {"editor", mkdemo::write_editor},
    {"movies", mkdemo::write_movies},
    {"screen resources", mkdemo::write_screen_resources},
    {"music", mkdemo::write_music},
    {"terrain configuration", mkdemo::write_terrain_config},
    {"terrain objects", mkdemo::write_terrain_objects},
    {"terrain sections", mkdemo::write_terrain_sections},
    {"scenarios", mkdemo::write_scenarios},
    {"terrain pictures", mkdemo::write_terrain_pictures},
    {"terrain textures", mkdemo::write_terrain_textures},
    {"viewer art", mkdemo::write_viewer_art},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkdemo OUTDIR\n");
    return 2;
  }
  mkdemo::Demo d{argv[1]};
  for (const Area& a : kAreas) {
    if (!a.write(d)) {
      std::fprintf(stderr, "mkdemo: %s failed\n", a.name);
      return 1;
    }
  }
  if (!d.libraries.write_all(d)) return 1;  // after every area has added its members
  if (!mkdemo::write_players(d)) return 1;
  if (!mkdemo::write_trouble_sample(d)) return 1;
  return 0;
}

namespace mkdemo {
bool write_readme(const Demo& d) {
  return write_demo_text(d, "README.TXT", "Demo data set written by mkdemo. Regenerate it; do not edit.\n");
}
}  // namespace mkdemo
