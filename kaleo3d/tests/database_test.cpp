#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/tests/fixture.h"

using namespace k3dtest;

namespace {

class Database : public K3dTest {};

Object3D* bare(const char* name) {
  auto* o = new Object3D;
  std::strcpy(o->name, name);
  return o;
}

TEST_F(Database, RegisteringFillsTheLowestSlotUntilFull) {
  for (int i = 0; i < kK3dMaxObjects; ++i) ASSERT_EQ(k3dRegisterObjects(bare("O")), i);
  Object3D* extra = bare("X");
  EXPECT_EQ(fatal_text([&] { k3dRegisterObjects(extra); }), "k3dRegisterObjects(): Object Db full");
  delete extra;
  k3dKillObject(k3dGetObject(7));
  EXPECT_EQ(k3dRegisterObjects(bare("Y")), 7);
}

TEST_F(Database, The2049thInstanceIsFatal) {
  open_lib({{"TRI.3D", object_bytes(make_group({{0, 0, 0}, {100000, 0, 0}, {0, 100000, 0}}, {{{0, 1, 2}}}))}});
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  for (int i = 0; i < kK3dMaxInstances; ++i) ASSERT_NE(k3dCreateObject("TRI", &f, kObjStatic), nullptr);
  EXPECT_EQ(k3dGetObject(0)->instanceCount, kK3dMaxInstances);
  EXPECT_EQ(fatal_text([&] { k3dCreateObject("TRI", &f, kObjStatic); }), "k3dRegisterInstance(): Instance Db full");
  EXPECT_EQ(k3dGetObject(0)->instanceCount, kK3dMaxInstances);
}

TEST_F(Database, KillingErrors) {
  Object3D o;
  o.id = 3;
  EXPECT_EQ(fatal_text([&] { k3dKillObject(&o); }), "k3dKillObject(): trying to remove NULL object");
  EXPECT_EQ(fatal_text([&] { k3dKillInstance(&o, 1); }), "k3dKillInstance(): trying to remove NULL instance");
  Object3D* host = bare("terrain");
  k3dRegisterInstance(host);
  EXPECT_EQ(fatal_text([&] { k3dKillInstance(host, 1); }), "k3dKillInstance(): Instance has no original");
}

// A house of 4 points with a roof sub-object placed at point 2.
class Instances : public K3dTest {
 protected:
  void SetUp() override {
    K3dTest::SetUp();
    auto house = make_group({{0, 0, 0}, {100000, 0, 0}, {100000, 100000, 0}, {0, 100000, 0}}, {{{0, 1, 2, 3}}});
    vokedit::ObjStructure at;
    at.instance.at = 2;
    at.instance.use = "ROOF.3D";
    house.structures.push_back(at);
    vokedit::ObjGroup inc;
    inc.name = "ROOF.3D";
    inc.is_include = true;
    house.subgroups.push_back(inc);
    auto roof = make_group({{0, 0, 0}, {100000, 0, 0}, {0, 0, 100000}}, {{{0, 1, 2}}});
    open_lib({{"HOUSE.3D", object_bytes(house)}, {"ROOF.3D", object_bytes(roof)}});
  }
};

TEST_F(Instances, SubInstancesFollowTheirParent) {
  Frame3D f;
  k3dMakeFrame(&f, 10 * kFixOne, 0, 0);
  Object3D* h = k3dCreateObject("house", &f, kObjStatic);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->flags, kObjStatic | kObjTopLevel);
  EXPECT_EQ(h->id, 0);
  Object3D* r = k3dGetInstance(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->parent, h);
  EXPECT_EQ(r->flags, kObjStatic | kObjSubInstance);
  EXPECT_EQ(r->frame.x, 11 * kFixOne);
  EXPECT_EQ(r->frame.y, kFixOne);
  // World points: the roof's model point (1, 0, 0) lands at (12, 1, 0).
  EXPECT_FLOAT_EQ(r->worldPoints[1].x, 12.0f);
  EXPECT_FLOAT_EQ(r->worldPoints[1].y, 1.0f);
  EXPECT_EQ(r->modelPoints, r->sourceObject->modelPoints);  // shared
  EXPECT_NE(r->worldPoints, r->sourceObject->worldPoints);

  // Killing without sub-instances leaves the roof where it stands, on its own.
  k3dKillInstance(h, 0);
  EXPECT_EQ(k3dGetInstance(0), nullptr);
  EXPECT_EQ(r->parent, nullptr);
  EXPECT_EQ(r->flags, kObjStatic | kObjTopLevel);
  k3dPrepareInstance(r);
  EXPECT_FLOAT_EQ(r->worldPoints[1].x, 12.0f);
  EXPECT_FLOAT_EQ(r->worldPoints[1].y, 1.0f);
  // The house object went with its last instance; the roof object stays.
  EXPECT_EQ(k3dGetObject(1), nullptr);
  ASSERT_NE(k3dGetObject(0), nullptr);
  k3dKillInstance(r, 1);
  EXPECT_EQ(k3dGetObject(0), nullptr);
}

TEST_F(Instances, KillingWithSubInstancesFreesThemAll) {
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  Object3D* a = k3dCreateObject("HOUSE", &f, kObjStatic);
  Object3D* b = k3dCreateObject("HOUSE", &f, kObjStatic);
  EXPECT_EQ(k3dGetObject(1)->instanceCount, 2);
  EXPECT_EQ(k3dGetObject(0)->instanceCount, 2);
  EXPECT_EQ(k3dKillInstance(a, 1), 0);
  EXPECT_EQ(k3dGetInstance(1), nullptr);
  EXPECT_EQ(k3dGetObject(0)->instanceCount, 1);
  k3dKillInstance(b, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(k3dGetInstance(i), nullptr);
  EXPECT_EQ(k3dGetObject(0), nullptr);
  EXPECT_EQ(k3dGetObject(1), nullptr);
}

TEST_F(Instances, ExtentsAndTheirErrors) {
  const Extent3D& e = k3dGetExtent3D("HOUSE");
  EXPECT_EQ(e.maxX, kFixOne);
  EXPECT_EQ(e.maxY, kFixOne);
  EXPECT_EQ(e.sizeZ, 0);
  EXPECT_EQ(k3dGetInstance(0), nullptr);
  EXPECT_EQ(k3dGetObject(0), nullptr);
  EXPECT_EQ(fatal_text([] { k3dGetExtent3D("NOHOUSE"); }), "k3dGetExtent3D(): couldn't create 3D object: NOHOUSE");
}

TEST_F(Instances, MissingSubObjectIsFatal) {
  Object3D* h = k3dLoad3D("HOUSE", 0);
  ASSERT_NE(h, nullptr);
  h->subObjects->name = "ATTIC";
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  EXPECT_EQ(fatal_text([&] { k3dInstanceObject3D(h, &f); }),
            "k3dInstanceObject3D(): could not find sub object \"ATTIC\" ");
}

TEST_F(Instances, LightAndNormals) {
  k3dSetLight(0, 0, 1);
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  Object3D* h = k3dCreateObject("HOUSE", &f, kObjStatic);
  // The floor (0,1,2,3) is counter-clockwise in X/Y: its normal is +Z.
  const Poly3D* p = h->polys[0];
  EXPECT_FLOAT_EQ(p->worldNormal.z, 1.0f);
  EXPECT_EQ(p->light, kFixOne);
  EXPECT_FLOAT_EQ(p->worldCentre.x, 0.5f);
  EXPECT_EQ(h->intensity[0], kFixOne);
  k3dSetLight(0, 0, -1);
  k3dPrepareInstance(h);
  EXPECT_EQ(p->light, 0);
  EXPECT_EQ(h->intensity[2], 0);
}

TEST(Bitmap, CompiledRunsSkipTheTransparentColour) {
  // 4 × 2, transparent 15, destination pitch 6.
  const uint8_t px[] = {15, 1, 2, 15, 3, 15, 15, 4};
  auto runs = k3dCompileBitmap(px, 15, 6, 4, 4, 2);
  const uint8_t expect[] = {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 2,  //
                            3, 0, 0, 0, 1, 0, 0, 0, 3,                 // 1 + pitch 2
                            2, 0, 0, 0, 1, 0, 0, 0, 4};
  EXPECT_EQ(std::vector<uint8_t>(runs.begin(), runs.end()), std::vector<uint8_t>(std::begin(expect), std::end(expect)));
  std::vector<uint8_t> dest(12, 9);
  k3dBlitBitmap(runs, dest.data(), dest.size());
  EXPECT_EQ(dest, (std::vector<uint8_t>{9, 1, 2, 9, 9, 9, 3, 9, 9, 4, 9, 9}));
  std::vector<uint8_t> small(5, 9);
  k3dBlitBitmap(runs, small.data(), small.size());  // cut at the end
  EXPECT_EQ(small, (std::vector<uint8_t>{9, 1, 2, 9, 9}));
}

}  // namespace
