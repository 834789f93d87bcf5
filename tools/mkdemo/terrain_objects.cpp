// The terrain's 3D objects, written with the object file writer into the QEL
// library. Coordinates are file units (100,000 a world unit; a cell is 8
// units); every one is a multiple of 3125 (1/32 unit) so that extents come
// out exact in 16.16. Faces are wound so that (p1 - p0) x (p2 - p0) points
// into the object, away from a viewer outside, as the 3D library draws them.
#include <string>
#include <vector>

#include "tools/mkdemo/demo.h"
#include "vokedit/db/objfile.h"

namespace mkdemo {

namespace {

using vokedit::ObjGroup;
using vokedit::ObjPoint;
using vokedit::ObjStructure;

constexpr int32_t kStep = 3125;  // 1/32 of a world unit

int32_t add_point(ObjGroup& g, int32_t x, int32_t y, int32_t z) {
  g.points.push_back({x * kStep, y * kStep, z * kStep});
  return int32_t(g.points.size() - 1);
}

// A closed polygon over points of the group (the first repeated at the end).
void face(ObjGroup& g, std::vector<int32_t> idx, int32_t colour) {
  ObjStructure s;
  s.colour = colour;
  idx.push_back(idx.front());
  for (int32_t i : idx) s.refs.push_back({i, 0, 0});
  g.structures.push_back(std::move(s));
}

// An axis-aligned box in 1/32 units.
void box(ObjGroup& g, int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1, int32_t colour) {
  int32_t a = add_point(g, x0, y0, z0), b = add_point(g, x1, y0, z0), c = add_point(g, x1, y1, z0),
          e = add_point(g, x0, y1, z0), f = add_point(g, x0, y0, z1), h = add_point(g, x1, y0, z1),
          k = add_point(g, x1, y1, z1), m = add_point(g, x0, y1, z1);
  face(g, {a, b, c, e}, colour);      // bottom
  face(g, {f, m, k, h}, colour + 1);  // top
  face(g, {a, f, h, b}, colour + 2);  // front (y0)
  face(g, {b, h, k, c}, colour + 3);  // right (x1)
  face(g, {c, k, m, e}, colour + 2);  // back (y1)
  face(g, {e, m, f, a}, colour + 3);  // left (x0)
}

// A four-sided pyramid over a square base.
void pyramid(ObjGroup& g, int32_t half, int32_t height, int32_t colour) {
  int32_t a = add_point(g, -half, -half, 0), b = add_point(g, half, -half, 0), c = add_point(g, half, half, 0),
          e = add_point(g, -half, half, 0), top = add_point(g, 0, 0, height);
  face(g, {a, b, c, e}, colour);
  face(g, {a, top, b}, colour + 1);
  face(g, {b, top, c}, colour + 2);
  face(g, {c, top, e}, colour + 1);
  face(g, {e, top, a}, colour + 2);
}

// A sub-object placed at a new point of the group; its file joins as an include.
void sub_object(ObjGroup& g, const char* name, int32_t x, int32_t y, int32_t z) {
  ObjStructure s;
  s.instance.at = add_point(g, x, y, z);
  s.instance.use = std::string(name) + ".3D";
  g.structures.push_back(std::move(s));
  for (const ObjGroup& sub : g.subgroups)
    if (sub.name == s.instance.use) return;
  ObjGroup inc;
  inc.name = std::string(name) + ".3D";
  inc.is_include = true;
  g.subgroups.push_back(std::move(inc));
}

bool save(const Demo& d, const char* name, ObjGroup root) {
  vokedit::ObjFile f;
  f.palette = "DEMO.PAL";
  root.name = name;
  f.root = std::move(root);
  std::vector<uint8_t> bytes = vokedit::write_object_file(f);
  return add_library_member(d, "QELDEMO.RES", std::string(name) + ".3D", bytes);
}

}  // namespace

bool write_terrain_objects(const Demo& d) {
  // Colours are ramp bases of the 3D library's flat shading (grey 32, red 64,
  // green 160, brown 192, blue 224) plus a shade.
  ObjGroup g;
  box(g, -64, -48, 0, 64, 48, 96, 200);  // HUT: 4 x 3 x 3 units
  if (!save(d, "HUT", g)) return false;
  g = {};
  box(g, -16, -16, 0, 16, 16, 256, 40);  // TOWER: 1 x 1 x 8
  if (!save(d, "TOWER", g)) return false;
  g = {};
  pyramid(g, 32, 192, 168);  // TREE: 2 x 2 x 6
  if (!save(d, "TREE", g)) return false;
  g = {};
  box(g, -48, -32, 0, 48, 32, 32, 72);  // TANK: 3 x 2 x 1
  if (!save(d, "TANK", g)) return false;
  g = {};
  {  // JET: a flat dart, 3 units wide, 3 long, 0.75 high
    int32_t nose = add_point(g, 0, 64, 0), l = add_point(g, -48, -32, 0), r = add_point(g, 48, -32, 0),
            fin = add_point(g, 0, -32, 24);
    face(g, {nose, l, r}, 48);
    face(g, {nose, r, fin}, 49);
    face(g, {nose, fin, l}, 50);
    face(g, {l, fin, r}, 51);
  }
  if (!save(d, "JET", g)) return false;
  g = {};
  box(g, -32, -96, 0, 32, 96, 32, 36);  // SHIP: 2 x 6 x 1
  if (!save(d, "SHIP", g)) return false;
  g = {};
  pyramid(g, 96, 64, 228);  // FLEET: 6 x 6 x 2
  if (!save(d, "FLEET", g)) return false;
  g = {};
  box(g, -8, -8, 0, 8, 8, 64, 68);  // BEACON: 0.5 x 0.5 x 2
  if (!save(d, "BEACON", g)) return false;
  g = {};
  // BASE: a 16 x 12 platform with towers at six distinct points on it.
  box(g, -256, -192, 0, 256, 192, 16, 36);
  for (int32_t y : {-128, 128})
    for (int32_t x : {-192, 0, 192}) sub_object(g, "TOWER", x, y, 16);
  if (!save(d, "BASE", g)) return false;
  g = {};
  // DEPOT: an 8 x 8 platform with two huts.
  box(g, -128, -128, 0, 128, 128, 16, 196);
  sub_object(g, "HUT", -64, 0, 16);
  sub_object(g, "HUT", 64, 0, 16);
  return save(d, "DEPOT", g);
}

}  // namespace mkdemo
