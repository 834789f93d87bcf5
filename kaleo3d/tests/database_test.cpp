/*
 * Checks the object and instance databases. Slots fill from the lowest free index. Overflow and
 * bad kills reach the fatal handler, which the fixture turns into a Fatal exception. A house with
 * a roof sub-object shows how a sub-instance takes its place from its parent and is detached or
 * freed with it. The last two tests check the compiled bitmap runs against a plain transparent
 * copy.
 */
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
  // Each registration returns the slot it took, so with every slot free the indices come back 0,
  // 1, 2 in order.
  for (int i = 0; i < kK3dMaxObjects; ++i) ASSERT_EQ(k3dRegisterObjects(bare("O")), i);
  Object3D* extra = bare("X");
  EXPECT_EQ(fatal_text([&] { k3dRegisterObjects(extra); }), "k3dRegisterObjects(): Object Db full");
  // The object that didn't fit is still the test's to free.
  delete extra;
  k3dKillObject(k3dGetObject(7));
  // Freeing slot 7 in a full table makes it the lowest free slot, so the next registration reuses
  // 7 instead of failing.
  EXPECT_EQ(k3dRegisterObjects(bare("Y")), 7);
}

TEST_F(Database, The2049thInstanceIsFatal) {
  open_lib({{"TRI.3D", object_bytes(make_group({{0, 0, 0}, {100000, 0, 0}, {0, 100000, 0}}, {{{0, 1, 2}}}))}});
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  // Every instance shares the one TRI object, which is why its instanceCount climbs to the limit.
  for (int i = 0; i < kK3dMaxInstances; ++i) ASSERT_NE(k3dCreateObject("TRI", &f, kObjStatic), nullptr);
  EXPECT_EQ(k3dGetObject(0)->instanceCount, kK3dMaxInstances);
  EXPECT_EQ(fatal_text([&] { k3dCreateObject("TRI", &f, kObjStatic); }), "k3dRegisterInstance(): Instance Db full");
  // The failed creation must leave the count where it was.
  EXPECT_EQ(k3dGetObject(0)->instanceCount, kK3dMaxInstances);
}

TEST_F(Database, KillingErrors) {
  Object3D o;
  o.id = 3;
  // An object whose id was never registered counts as null to both kill calls.
  EXPECT_EQ(fatal_text([&] { k3dKillObject(&o); }), "k3dKillObject(): trying to remove NULL object");
  EXPECT_EQ(fatal_text([&] { k3dKillInstance(&o, 1); }), "k3dKillInstance(): trying to remove NULL instance");
  Object3D* host = bare("terrain");
  // Registered directly as an instance with no source object behind it, so killing it reports the
  // missing original.
  k3dRegisterInstance(host);
  EXPECT_EQ(fatal_text([&] { k3dKillInstance(host, 1); }), "k3dKillInstance(): Instance has no original");
}

// A house of 4 points with a roof sub-object placed at point 2.
class Instances : public K3dTest {
 protected:
  void SetUp() override {
    K3dTest::SetUp();
    // Model coordinates of 100000 come out as one world unit at unit 0 (the extents test shows the
    // same), so point 2 sits at (1, 1, 0).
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
  // The lower-case name without extension still finds HOUSE.3D. The kill checks below show the
  // roof object in slot 0 and the house object in slot 1.
  Object3D* h = k3dCreateObject("house", &f, kObjStatic);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->flags, kObjStatic | kObjTopLevel);
  EXPECT_EQ(h->id, 0);
  // Instance slot 1 holds the roof made with the house. Its frame is the parent's (10, 0, 0) plus
  // point 2 at (1, 1, 0), which gives (11, 1, 0).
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
  // Each instance gets its own world points, while the model points stay with the source object.
  EXPECT_NE(r->worldPoints, r->sourceObject->worldPoints);

  // Killing without sub-instances leaves the roof where it stands, on its own.
  k3dKillInstance(h, 0);
  EXPECT_EQ(k3dGetInstance(0), nullptr);
  EXPECT_EQ(r->parent, nullptr);
  EXPECT_EQ(r->flags, kObjStatic | kObjTopLevel);
  // Prepared on its own, the detached roof must give the same world points it had under the house.
  k3dPrepareInstance(r);
  EXPECT_FLOAT_EQ(r->worldPoints[1].x, 12.0f);
  EXPECT_FLOAT_EQ(r->worldPoints[1].y, 1.0f);
  // The house object went with its last instance; the roof object stays.
  EXPECT_EQ(k3dGetObject(1), nullptr);
  ASSERT_NE(k3dGetObject(0), nullptr);
  k3dKillInstance(r, 1);
  // Killing the roof's last instance removes the roof object from slot 0 as well.
  EXPECT_EQ(k3dGetObject(0), nullptr);
}

TEST_F(Instances, KillingWithSubInstancesFreesThemAll) {
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  Object3D* a = k3dCreateObject("HOUSE", &f, kObjStatic);
  Object3D* b = k3dCreateObject("HOUSE", &f, kObjStatic);
  // Each house brings its own roof sub-instance, so both objects count two instances.
  EXPECT_EQ(k3dGetObject(1)->instanceCount, 2);
  EXPECT_EQ(k3dGetObject(0)->instanceCount, 2);
  // Killing a with its sub-instances also frees a's roof in instance slot 1, which drops the roof
  // count to one.
  EXPECT_EQ(k3dKillInstance(a, 1), 0);
  EXPECT_EQ(k3dGetInstance(1), nullptr);
  EXPECT_EQ(k3dGetObject(0)->instanceCount, 1);
  k3dKillInstance(b, 1);
  // Once b is killed too, all four instance slots (two houses and two roofs) are empty and both
  // objects are gone.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(k3dGetInstance(i), nullptr);
  EXPECT_EQ(k3dGetObject(0), nullptr);
  EXPECT_EQ(k3dGetObject(1), nullptr);
}

TEST_F(Instances, ExtentsAndTheirErrors) {
  // Asking for extents leaves no instance or object registered, as the null checks below show.
  const Extent3D& e = k3dGetExtent3D("HOUSE");
  EXPECT_EQ(e.maxX, kFixOne);
  EXPECT_EQ(e.maxY, kFixOne);
  EXPECT_EQ(e.sizeZ, 0);
  EXPECT_EQ(k3dGetInstance(0), nullptr);
  EXPECT_EQ(k3dGetObject(0), nullptr);
  EXPECT_EQ(fatal_text([] { k3dGetExtent3D("NOHOUSE"); }), "k3dGetExtent3D(): couldn't create 3D object: NOHOUSE");
}

TEST_F(Instances, MissingSubObjectIsFatal) {
  // k3dLoad3D loads without instancing, so the sub-object reference can be renamed before
  // k3dInstanceObject3D looks it up.
  Object3D* h = k3dLoad3D("HOUSE", 0);
  ASSERT_NE(h, nullptr);
  h->subObjects->name = "ATTIC";
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  EXPECT_EQ(fatal_text([&] { k3dInstanceObject3D(h, &f); }),
            "k3dInstanceObject3D(): could not find sub object \"ATTIC\" ");
}

TEST_F(Instances, LightAndNormals) {
  // The light points along +Z, the same way as the floor's normal.
  k3dSetLight(0, 0, 1);
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  Object3D* h = k3dCreateObject("HOUSE", &f, kObjStatic);
  // The floor (0,1,2,3) is counter-clockwise in X/Y: its normal is +Z.
  const Poly3D* p = h->polys[0];
  EXPECT_FLOAT_EQ(p->worldNormal.z, 1.0f);
  // A face turned straight at the light gets full light, kFixOne. Its centre x is the mean of 0,
  // 1, 1 and 0.
  EXPECT_EQ(p->light, kFixOne);
  EXPECT_FLOAT_EQ(p->worldCentre.x, 0.5f);
  EXPECT_EQ(h->intensity[0], kFixOne);
  k3dSetLight(0, 0, -1);
  // Light is taken when the instance is prepared, so the reversed light only shows after
  // k3dPrepareInstance. A face turned fully away reads 0, not a negative value.
  k3dPrepareInstance(h);
  EXPECT_EQ(p->light, 0);
  EXPECT_EQ(h->intensity[2], 0);
}

TEST(Bitmap, CompiledRunsSkipTheTransparentColour) {
  // 4 × 2, transparent 15, destination pitch 6.
  const uint8_t px[] = {15, 1, 2, 15, 3, 15, 15, 4};
  // The expected bytes are a 4-byte little-endian run count, then for each run a 4-byte skip from
  // the end of the previous run, a 4-byte length and the pixels. Here the runs are skip 1 then 1,
  // 2; skip 3 then 3; skip 2 then 4.
  auto runs = k3dCompileBitmap(px, 15, 6, 4, 4, 2);
  const uint8_t expect[] = {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 2,  //
                            3, 0, 0, 0, 1, 0, 0, 0, 3,                 // 1 + pitch 2
                            2, 0, 0, 0, 1, 0, 0, 0, 4};
  EXPECT_EQ(std::vector<uint8_t>(runs.begin(), runs.end()), std::vector<uint8_t>(std::begin(expect), std::end(expect)));
  std::vector<uint8_t> dest(12, 9);
  k3dBlitBitmap(runs, dest.data(), dest.size());
  // Only run pixels are written, at their pitch-6 places: 1 and 2 at bytes 1 and 2, 3 at byte 6
  // and 4 at byte 9.
  EXPECT_EQ(dest, (std::vector<uint8_t>{9, 1, 2, 9, 9, 9, 3, 9, 9, 4, 9, 9}));
  std::vector<uint8_t> small(5, 9);
  k3dBlitBitmap(runs, small.data(), small.size());  // cut at the end
  // Only the first run fits in 5 bytes, and nothing is written past the buffer.
  EXPECT_EQ(small, (std::vector<uint8_t>{9, 1, 2, 9, 9}));
}

TEST(Bitmap, WideRunsCompileAndDrawLikeTheTransparentCopy) {
  // Runs of 1 to 40 pixels, starting and ending anywhere in the 16-pixel
  // groups the compiler looks at; rows 70 wide drawn 80 apart, so opaque
  // and transparent runs also carry across row ends.
  const int w = 70, h = 6, pitch = 80;
  std::vector<uint8_t> px(size_t(w) * h);
  uint32_t seed = 7;
  // A fixed-seed linear congruential generator gives the same bitmap on every run.
  auto rnd = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  bool opaque = true;
  for (size_t i = 0; i < px.size();) {
    // Opaque pixels are 16 to 215, so they never match the transparent 15.
    for (uint32_t n = 1 + rnd() % 40; n && i < px.size(); --n, ++i) px[i] = opaque ? uint8_t(16 + rnd() % 200) : 15;
    opaque = !opaque;
  }
  px[w - 1] = 15;  // a row ending transparent ...
  px[w] = 15;      // ... into one starting transparent
  px[2 * w - 1] = 3;
  px[2 * w] = 4;  // and an opaque end and start
  auto runs = k3dCompileBitmap(px.data(), 15, pitch, w, w, h);
  uint32_t expected_runs = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) expected_runs += px[size_t(y * w + x)] != 15 && (x == 0 || px[size_t(y * w + x - 1)] == 15);
  ASSERT_GE(runs.size(), 4u);
  // The first four bytes, read little-endian, are the run count.
  EXPECT_EQ(uint32_t(runs[0] | runs[1] << 8 | runs[2] << 16 | runs[3] << 24), expected_runs);
  // The second size ends 33 bytes into the third row, which checks that drawing stops at the
  // buffer end.
  for (size_t size : {size_t(pitch) * h, size_t(pitch) * 2 + 33}) {
    std::vector<uint8_t> dest(size, 9), expect(size, 9);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t at = size_t(y) * pitch + size_t(x);
        // The expected image is a per-pixel transparent copy at pitch 80, leaving out pixels past
        // the buffer.
        if (at < size && px[size_t(y * w + x)] != 15) expect[at] = px[size_t(y * w + x)];
      }
    k3dBlitBitmap(runs, dest.data(), dest.size());
    EXPECT_EQ(dest, expect) << size;
  }
}

}  // namespace
