// Writes the object file that vokedit_construct_e2e.sh builds with mouse and
// keys, assembled from records worked out by hand: every coordinate comes
// from the plan view's mapping of the pixel clicked (written out below), the
// point order from the order the tools make and compact them. The editor's
// own code is not used, only the object file writer.
// Usage: built_object OUT.3D PALETTE_PATH
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/files.h"
#include "vokedit/db/objfile.h"

namespace {

using vokedit::ObjFile;
using vokedit::ObjGroup;
using vokedit::ObjPoint;
using vokedit::ObjRef;
using vokedit::ObjStructure;

// The plan view alone on the 640 x 480 screen: centre (319, 228), half width
// 319; a pixel spans 320 / (2 * 319 * zoom) units about the pan point.
struct Plan {
  double zoom = 0.001;
  double pan_x = 0, pan_y = 0;
  double scale() const { return 319 * zoom * 2 / 320; }
};

// The mouse snap of 5 units about the origin: the nearest multiple of 5, a
// remainder of 3 or 4 going on to the next one.
int32_t snap5(double v) {
  const int64_t a = std::llabs(std::llround(v));
  const int64_t s = a / 5 * 5 + (a % 5 > 2 ? 5 : 0);
  return int32_t(v < 0 ? -s : s);
}

ObjPoint at_pixel(const Plan& p, int px, int py) {
  return {snap5(p.pan_x + (px - 319) / p.scale()), snap5(p.pan_y + (py - 228) / p.scale()), 0};
}

// Rounding half away from zero, as the tools round.
int32_t rnd(double v) { return int32_t(std::round(v)); }

ObjStructure outline(std::vector<int32_t> indices, std::string name) {
  ObjStructure s;
  s.name = std::move(name);
  s.colour = 14;
  for (int32_t i : indices) s.refs.push_back({i, 0, 0});
  return s;
}

ObjStructure instance(int32_t at, std::string use, std::string name) {
  ObjStructure s;
  s.name = std::move(name);
  s.colour = 14;
  s.instance.at = at;
  s.instance.use = std::move(use);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: built_object OUT.3D PALETTE_PATH\n");
    return 2;
  }
  Plan view;
  // Box from (100, 100) to (180, 160): A, B = (b.x, a.y), C, D = (a.x, b.y).
  // Drawn clockwise on screen it faces away and is reversed (C, B, A, D, C);
  // compacting after the peak numbers points in that order.
  const ObjPoint a = at_pixel(view, 100, 100), c = at_pixel(view, 180, 160);
  const ObjPoint A = a, B = {c.x, a.y, 0}, C = c, D = {a.x, c.y, 0};
  // The polygon (250,100) (340,110) (320,170) (240,160), also clockwise:
  // reversed to Q2, Q1, Q0, Q3, Q2.
  const ObjPoint Q0 = at_pixel(view, 250, 100), Q1 = at_pixel(view, 340, 110), Q2 = at_pixel(view, 320, 170),
                 Q3 = at_pixel(view, 240, 160);
  // The pentagon about (450, 300) through (450, 250): vertex k is the first
  // turned by k * 72 degrees, (x, y) -> (x cos + y sin, -x sin + y cos); it
  // runs anticlockwise on screen, faces the viewer and stays as it is.
  const ObjPoint pc = at_pixel(view, 450, 300), pb = at_pixel(view, 450, 250);
  std::vector<ObjPoint> penta{pb};
  for (int k = 1; k < 5; ++k) {
    const double t = k * 6.283185307179586 / 5, dx = pb.x - pc.x, dy = pb.y - pc.y;
    penta.push_back({rnd(pc.x + dx * std::cos(t) + dy * std::sin(t)), rnd(pc.y - dx * std::sin(t) + dy * std::cos(t)), 0});
  }
  // The peak's apex: the centroid of the five corners.
  double sx = 0, sy = 0;
  for (const ObjPoint& p : penta) {
    sx += p.x;
    sy += p.y;
  }
  const ObjPoint apex{rnd(sx / 5), rnd(sy / 5), 0};

  ObjFile f;
  f.unit = 0;
  f.palette = argv[2];
  ObjGroup& root = f.root;
  root.name = "MAIN";
  // After the peak the group is compacted: box, polygon, then the triangles
  // (corner k, corner k + 1, apex), the apex coming right after the first
  // triangle's two corners.
  root.points = {C, B, A, D, Q2, Q1, Q0, Q3, penta[0], penta[1], apex, penta[2], penta[3], penta[4]};
  root.structures.push_back(outline({0, 1, 2, 3, 0}, "HULL"));  // named by "i" afterwards
  root.structures.push_back(outline({4, 5, 6, 7, 4}, ""));
  const int32_t corner[6] = {8, 9, 11, 12, 13, 8};
  for (int k = 0; k < 5; ++k) root.structures.push_back(outline({corner[k], corner[k + 1], 10, corner[k]}, ""));

  // The group RAIL holds a polyline (100,300) (200,350) (300,300), named by
  // the identifier HULL; the view has not moved (RAIL was empty).
  ObjGroup& rail = root.subgroups.emplace_back();
  rail.name = "RAIL";
  rail.points = {at_pixel(view, 100, 300), at_pixel(view, 200, 350), at_pixel(view, 300, 300)};
  rail.structures.push_back(outline({0, 1, 2}, "HULL"));

  // "W" fits the root's points into the view: the box of all points, pan at
  // its centre, zoom times 0.95 times the smaller of the view's width and
  // height over the box's on screen.
  int32_t lo_x = root.points[0].x, hi_x = lo_x, lo_y = root.points[0].y, hi_y = lo_y;
  for (const ObjPoint& p : root.points) {
    lo_x = std::min(lo_x, p.x);
    hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y);
    hi_y = std::max(hi_y, p.y);
  }
  const double w = (hi_x - lo_x) * view.scale(), h = (hi_y - lo_y) * view.scale();
  Plan fitted;
  fitted.zoom = view.zoom * 0.95 * std::min(2.0 * 319 / w, 2.0 * 196 / h);
  fitted.pan_x = (double(lo_x) + hi_x) / 2;
  fitted.pan_y = (double(lo_y) + hi_y) / 2;
  // Call up: a point at the cursor (320, 240) for the preview, then one new
  // point and instance of /RAIL at each click, (400, 200) and (500, 150).
  root.points.push_back(at_pixel(fitted, 320, 240));
  root.points.push_back(at_pixel(fitted, 400, 200));
  root.points.push_back(at_pixel(fitted, 500, 150));
  root.structures.push_back(instance(15, "/RAIL", "HULL"));
  root.structures.push_back(instance(16, "/RAIL", "HULL"));

  // Merge Groups of BOX.3D: an include, written by name.
  root.subgroups.emplace_back().name = "BOX.3D";

  if (!base::write_file_atomic(argv[1], vokedit::write_object_file(f))) {
    std::fprintf(stderr, "built_object: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
