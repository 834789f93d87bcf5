#include <gtest/gtest.h>

#include <cmath>

#include "kaleo3d/scene.h"
#include "kaleo3d/tests/fixture.h"

using namespace k3dtest;

namespace {

// What the rasterizer was handed, one row per polygon.
struct Drawn {
  int colour;
  int flags;
  bool fogged;
  std::vector<std::pair<int, int>> xy;
  std::vector<float> z;  // camera z where the vertex has one (own or near-clipped points)
};
std::vector<Drawn> g_drawn;

void record(Poly3D* p, int fogged) {
  Drawn d{p->colour, p->flags, fogged != 0, {}, {}};
  const Object3D* o = p->owner;
  for (int k = 0; k < p->count; ++k) {
    int i = p->index[k];
    d.xy.push_back({o->screenPoints[i].x, o->screenPoints[i].y});
    d.z.push_back(i < o->pointCount + o->clipMaxCount ? o->viewPoints[i].z : NAN);
  }
  g_drawn.push_back(d);
}

// The camera at the origin looking along +z, right +x, up +y, no tilt: camera
// space is world space. Projection: 256 pixels per unit at z = 1.
class Scene : public K3dTest {
 protected:
  void SetUp() override {
    K3dTest::SetUp();
    g_drawn.clear();
    k3dSetPolygonSink(record);
    K3dSettings& s = k3dSettings();
    s.viewTilt = 0;
    s.farDistance = 100;
    s.projectionShift = 8;
    k3dSetLight(0, 0, 1);
    k3dMakeFrame(&camera, 0, 0, 0);
    // Triangles in the z = 0 plane, one unit wide (file units 1/100000).
    auto tri = [](std::vector<vokedit::ObjPoint> p, std::string name, int colour) {
      return object_bytes(make_group(p, {{{0, 1, 2}, name, colour}}));
    };
    open_lib({{"FRONT.3D", tri({{0, 0, 0}, {100000, 0, 0}, {0, 100000, 0}}, "F", 40)},
              {"BACK.3D", tri({{0, 0, 0}, {0, 100000, 0}, {100000, 0, 0}}, "B", 41)},
              {"BOTH.3D", tri({{0, 0, 0}, {0, 100000, 0}, {100000, 0, 0}}, "B=", 42)},
              {"STEEP.3D", tri({{0, 0, -100000}, {100000, 0, 50000}, {0, 100000, 50000}}, "S", 43)},
              {"SIDE.3D", tri({{-300000, 0, 0}, {-250000, 0, 0}, {-300000, 50000, 0}}, "L", 44)},
              {"CORNER.3D", tri({{-200000, 0, 0}, {50000, -150000, 0}, {50000, 50000, 0}}, "C", 45)}});
  }
  void TearDown() override {
    k3dSetPolygonSink(nullptr);
    K3dTest::TearDown();
  }
  Object3D* place(const char* name, double x, double y, double z) {
    Frame3D f;
    k3dMakeFrame(&f, fixed(x * 65536), fixed(y * 65536), fixed(z * 65536));
    return k3dCreateObject(name, &f, kObjStatic);
  }
  void pass() { PolyScan(&camera, &viewport); }

  Frame3D camera;
  K3dViewport viewport;
};

TEST_F(Scene, FarPolygonsFirst) {
  place("FRONT", 0, 0, 5);
  Object3D* far = place("FRONT", 0, 0, 9);
  far->polys[0]->colour = 50;
  pass();
  ASSERT_EQ(g_drawn.size(), 2u);
  EXPECT_EQ(g_drawn[0].colour, 50);
  EXPECT_EQ(g_drawn[1].colour, 40);
  // (1, 0, 5) projects to 320 + 256/5.
  EXPECT_EQ(g_drawn[1].xy, (std::vector<std::pair<int, int>>{{320, 240}, {371, 240}, {320, 291}}));
  EXPECT_FALSE(g_drawn[1].fogged);
  EXPECT_EQ(k3dPassStats().queued, 2);
}

TEST_F(Scene, BackFacesAndDoubleSidedFaces) {
  place("BACK", 0, 0, 5);
  place("BOTH", 0, 0, 6);
  pass();
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].colour, 42);
}

TEST_F(Scene, CullingByDistance) {
  // Radius of the triangle: approximate length of (1, 1, 0) = 1.5.
  k3dSettings().farDistance = 20;
  place("FRONT", 0, 0, 21.6);  // 21.6 − 1.5 = 20.1: culled whole
  pass();
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(k3dPassStats().instancesCulled, 1);
  k3dClearDatabases();
  place("FRONT", 0, 0, 21.4);  // kept, but its first vertex is 21.4 away
  pass();
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(k3dPassStats().instancesCulled, 0);
  place("FRONT", 0, 0, -1.6);  // behind the eye by more than its radius
  pass();
  EXPECT_EQ(k3dPassStats().instancesCulled, 1);
  k3dClearDatabases();
  place("FRONT", 0, 0, 19.9);
  pass();
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_TRUE(g_drawn[0].fogged);  // 19.9 is inside the 10-unit fog band
}

TEST_F(Scene, NearPlaneClipping) {
  // Vertices at z 0.5, 2 and 2: the edges to the first vertex cross z = 0.8.
  place("STEEP", 0, 0, 1.5);
  pass();
  ASSERT_EQ(g_drawn.size(), 1u);
  const Drawn& d = g_drawn[0];
  EXPECT_EQ(d.flags & kPolyClipped, kPolyClipped);
  ASSERT_EQ(d.z.size(), 4u);
  int at_plane = 0;
  for (float z : d.z)
    if (std::fabs(z - 0.8f) < 1e-6f) ++at_plane;
  EXPECT_EQ(at_plane, 2);
  // Crossings in edge order: (0, 1, 2) to (0, 0, 0.5) at t = 0.8 gives
  // (0, 0.2, 0.8); (0, 0, 0.5) to (1, 0, 2) at t = 0.2 gives (0.2, 0, 0.8).
  // Projection truncates: 0.2 / 0.8 × 256 comes out a hair under 64 in float.
  EXPECT_EQ(d.xy, (std::vector<std::pair<int, int>>{{320, 303}, {384, 240}, {448, 240}, {320, 368}}));
  g_drawn.clear();
  k3dClearDatabases();
  place("FRONT", 0, 0, 5);
  pass();
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].flags & kPolyClipped, 0);
}

TEST_F(Scene, ScreenClipping) {
  // At z = 1, x = −3 is 448 pixels left of the centre: all three vertices left.
  place("SIDE", 0, 0, 1);
  pass();
  EXPECT_TRUE(g_drawn.empty());
  EXPECT_EQ(k3dPassStats().queued, 1);
  // One vertex left of the viewport, one above it: clipped, not dropped.
  k3dClearDatabases();
  place("CORNER", 0, 0, 1);
  pass();
  ASSERT_EQ(g_drawn.size(), 1u);
  const Drawn& d = g_drawn[0];
  bool on_left = false, on_top = false;
  for (auto [x, y] : d.xy) {
    EXPECT_GE(x, viewport.minX);
    EXPECT_LE(x, viewport.maxX);
    EXPECT_GE(y, viewport.minY);
    EXPECT_LE(y, viewport.maxY);
    if (x == viewport.minX) on_left = true;
    if (y == viewport.minY) on_top = true;
  }
  EXPECT_TRUE(on_left);
  EXPECT_TRUE(on_top);
  EXPECT_GE(d.xy.size(), 4u);
}

TEST_F(Scene, FarOffVerticesClipWithoutOverflow) {
  // Just past the near plane a vertex projects tens of thousands of pixels off.
  Object3D* in = place("STEEP", 0, 0, 1.5);
  k3dSettings().projectionShift = 16;
  in->frame.x = fixed(-0.5 * 65536);
  pass();
  for (const Drawn& d : g_drawn)
    for (auto [x, y] : d.xy) {
      EXPECT_GE(x, viewport.minX);
      EXPECT_LE(x, viewport.maxX);
      EXPECT_GE(y, viewport.minY);
      EXPECT_LE(y, viewport.maxY);
    }
}

TEST_F(Scene, DynamicInstancesMoveEveryPass) {
  Object3D* in = place("FRONT", 0, 0, 5);
  in->flags |= kObjDynamic;
  in->frame.speed = kFixOne;
  pass();
  EXPECT_EQ(in->frame.z, 6 * kFixOne);
  EXPECT_FLOAT_EQ(in->worldPoints[1].z, 6.0f);
  ASSERT_EQ(g_drawn.size(), 1u);
  EXPECT_EQ(g_drawn[0].xy[1], (std::pair<int, int>{362, 240}));  // 320 + 256/6
}

TEST_F(Scene, GouraudLightAndSpecularTerms) {
  // BOTH faces −z; the light comes along +x, the eye looks down +z.
  Object3D* in = place("BOTH", 0, 0, 5);
  in->flags |= kObjDynamic;
  k3dSetLight(1, 0, 0);
  k3dSettings().renderMode = kRenderGouraud | kRenderSpecular;
  pass();
  // h = normalised (light + eye direction) = (0.707, 0, −0.707); n = (0, 0, −1).
  EXPECT_NEAR(in->specular[0], 0.70710678f, 1e-5f);
  EXPECT_EQ(in->intensity[0], 0);  // the light grazes the face
  k3dSetLight(0, 0, -1);
  pass();
  EXPECT_EQ(in->intensity[0], kFixOne);
  k3dSettings().renderMode = kRenderGouraud;
  pass();
  EXPECT_EQ(in->specular[0], 0.0f);
  ASSERT_FALSE(g_drawn.empty());
}

}  // namespace
