// Demo 3D objects, built with the editor's database operations and written
// through its object file writer: a box, a house whose roof is an include,
// and a wall textured with a brick picture.
//   objects/BOX.3D, objects/HOUSE.3D, objects/ROOF.3D, objects/WALL.3D
//   objtex/BRICK.PCX (the editor's texture folder), and for the texture
//   palette's rows and pages DOTS.PCX (32 x 32), STRIPES.PCX (128 x 64) and
//   TALL.PCX (64 x 400, taller than a page)
#include <cstdio>
#include <vector>

#include "platform/pcx.h"
#include "tools/mkdemo/demo.h"
#include "vokedit/db/database.h"

namespace mkdemo {

namespace {

using vokedit::Database;
using vokedit::GroupPoint;

// A closed polygon: the first point repeated at the end.
void polygon(Database& db, std::vector<GroupPoint> p, int32_t colour, const char* name = "") {
  p.push_back(p.front());
  db.current_colour = colour;
  db.current_identifier = name;
  vokedit::db_add_outline(db, p);
}

// The six faces of an axis-aligned box, each wound clockwise seen from
// outside: the editor shows a face whose normal (P1 - P0) x (P2 - P1) points
// away from the viewer.
void box(Database& db, GroupPoint lo, GroupPoint hi, int32_t colour) {
  GroupPoint a{lo.x, lo.y, lo.z}, b{hi.x, lo.y, lo.z}, c{hi.x, hi.y, lo.z}, e{lo.x, hi.y, lo.z};
  GroupPoint f{lo.x, lo.y, hi.z}, g{hi.x, lo.y, hi.z}, h{hi.x, hi.y, hi.z}, k{lo.x, hi.y, hi.z};
  polygon(db, {a, b, c, e}, colour);      // bottom
  polygon(db, {f, k, h, g}, colour + 1);  // top
  polygon(db, {a, f, g, b}, colour + 2);  // front
  polygon(db, {b, g, h, c}, colour + 3);  // right
  polygon(db, {c, h, k, e}, colour + 2);  // back
  polygon(db, {e, k, f, a}, colour + 3);  // left
}

bool save(const Demo& d, const Database& db, const char* name) {
  return write_demo_file(d, std::string("objects/") + name, vokedit::file_bytes(db));
}

void setup(Database& db) {
  db.palette_path = "DEFAULT.PAL";
  db.message = [](const std::string& m) { std::fprintf(stderr, "mkdemo: %s\n", m.c_str()); };
  db.console = [](const std::string&) {};
}

// 64 x 64 bricks in palette indices below 160 (the default texture colours).
std::vector<uint8_t> brick_pixels() {
  std::vector<uint8_t> px(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int row = y / 16, shift = (row % 2) * 16;
      bool mortar = y % 16 == 15 || (x + shift) % 32 == 31;
      px[size_t(y * 64 + x)] = uint8_t(mortar ? 24 : 112 + (x * 7 + y * 3) % 8);
    }
  return px;
}

std::vector<uint8_t> grey_palette() {
  std::vector<uint8_t> pal(768);
  for (size_t i = 0; i < 768; ++i) pal[i] = uint8_t(i / 3);
  return pal;
}

}  // namespace

bool write_objects(const Demo& d) {
  {
    Database db;
    setup(db);
    box(db, {-1000, -1000, 0}, {1000, 1000, 2000}, 40);
    if (!save(d, db, "BOX.3D")) return false;
  }
  {
    // The roof: two slopes and two gables over a 4 m by 3 m house.
    Database db;
    setup(db);
    polygon(db, {{0, 0, 0}, {4000, 0, 0}, {4000, 1500, 1500}, {0, 1500, 1500}}, 72, "=");
    polygon(db, {{4000, 3000, 0}, {0, 3000, 0}, {0, 1500, 1500}, {4000, 1500, 1500}}, 72, "=");
    polygon(db, {{0, 0, 0}, {0, 3000, 0}, {0, 1500, 1500}}, 74);
    polygon(db, {{4000, 3000, 0}, {4000, 0, 0}, {4000, 1500, 1500}}, 74);
    if (!save(d, db, "ROOF.3D")) return false;
  }
  {
    // The house: walls, with the roof file included and placed on top.
    Database db;
    setup(db);
    box(db, {0, 0, 0}, {4000, 3000, 2500}, 56);
    if (!vokedit::group_create(db, *db.root, "ROOF.3D", true)) return false;
    vokedit::InstanceRecord at_top;
    at_top.at = vokedit::group_group_add_point(db, 0, 0, 2500, false);
    at_top.use = "ROOF.3D";
    vokedit::group_add_instance(db, at_top, "ROOF");
    if (!save(d, db, "HOUSE.3D")) return false;
  }
  {
    std::vector<uint8_t> pixels = brick_pixels();
    std::vector<uint8_t> pcx = platform::pcx::encode(64, 64, pixels, grey_palette());
    if (!write_demo_file(d, "objtex/BRICK.PCX", pcx)) return false;
    Database db;
    setup(db);
    db.texture_path = d.out_dir + "/objtex";
    vokedit::Texture* brick = vokedit::texture_find(db, "BRICK.PCX");
    if (!brick) {
      std::fprintf(stderr, "mkdemo: the brick texture does not load\n");
      return false;
    }
    // Both sides of a 3 m by 2 m wall, the picture stretched over each.
    polygon(db, {{0, 0, 0}, {3000, 0, 0}, {3000, 0, 2000}, {0, 0, 2000}}, 112, "WALL");
    polygon(db, {{3000, 0, 0}, {0, 0, 0}, {0, 0, 2000}, {3000, 0, 2000}}, 112, "WALL");
    for (auto& s : db.root->structures) {
      vokedit::structure_set_texture(*s, brick);
      s->texture_mode = 1;
      // Texel corners: bottom-left, bottom-right, top-right, top-left, closing.
      const int32_t uv[5][2] = {{0, 63}, {63, 63}, {63, 0}, {0, 0}, {0, 63}};
      for (size_t i = 0; i < 5; ++i) {
        s->refs[i].u = uv[i][0];
        s->refs[i].v = uv[i][1];
      }
    }
    if (!save(d, db, "WALL.3D")) return false;
  }
  // Patterns of the palette's colour ramps, for the texture palette.
  const struct {
    const char* name;
    int w, h;
  } patterns[] = {{"objtex/DOTS.PCX", 32, 32}, {"objtex/STRIPES.PCX", 128, 64}, {"objtex/TALL.PCX", 64, 400}};
  for (const auto& p : patterns) {
    std::vector<uint8_t> pixels(size_t(p.w) * size_t(p.h));
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        pixels[size_t(y) * size_t(p.w) + size_t(x)] =
            p.w == 32 ? uint8_t((x / 4 + y / 4) % 2 ? 15 : 64 + x) : p.h == 64 ? uint8_t(32 + (x / 8) % 8 * 16 + y / 8) : uint8_t(16 + y * 200 / 400);
    if (!write_demo_file(d, p.name, platform::pcx::encode(p.w, p.h, pixels, grey_palette()))) return false;
  }
  return true;
}

}  // namespace mkdemo
