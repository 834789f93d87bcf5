// Scaling, turning, instance placement and extents.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "vokedit/db/database.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::TestDb;

constexpr double kPi = std::numbers::pi;

void expect_near(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-9);
  EXPECT_NEAR(got.y, want.y, 1e-9);
  EXPECT_NEAR(got.z, want.z, 1e-9);
}

TEST(Scale, AboutEachGroupsOriginRoundingHalfAwayFromZero) {
  TestDb db;
  Group& g = *group_create(db, *db.root, "G");
  g.origin = {10, 0, 0};
  g.points = {{15, 1, 0}};
  group_scale(g, 2, 2, 2);
  EXPECT_EQ(g.points[0], (GroupPoint{20, 2, 0}));
  g.points = {{11, 1, 0}, {9, -1, 0}, {10, -3, 7}};
  group_scale(g, 0.5, 0.5, 0.5);
  // 10.5 -> 11, 0.5 -> 1, 9.5 -> 10, -0.5 -> -1, -1.5 -> -2, 3.5 -> 4
  EXPECT_EQ(g.points, (std::vector<GroupPoint>{{11, 1, 0}, {10, -1, 0}, {10, -2, 4}}));

  Group& sub = *group_create(db, g, "SUB");
  sub.origin = {100, 100, 100};
  sub.points = {{101, 100, 100}};
  g.points = {{11, 0, 0}};
  group_scale(g, 3, 1, 1);  // one axis only
  EXPECT_EQ(g.points[0], (GroupPoint{13, 0, 0}));
  EXPECT_EQ(sub.points[0], (GroupPoint{103, 100, 100}));
}

TEST(Scale, SaturatesInsteadOfOverflowing) {
  TestDb db;
  Group& g = *db.root;
  g.points = {{1000, -1000, 5}};
  group_scale(g, 1e10, 1e10, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(g.points[0], (GroupPoint{2147483647, -2147483647 - 1, 0}));
  g.points = {{2147483647, -2147483647 - 1, 0}};
  g.origin = {-2147483647 - 1, 2147483647, 0};  // p - origin does not fit 32 bits
  group_scale(g, 1, 1, 1);
  EXPECT_EQ(g.points[0], (GroupPoint{2147483647, -2147483647 - 1, 0}));
}

TEST(Rotate, TurnsAboutTheOriginAndYTurnsAgainstInstancePlacement) {
  TestDb db;
  Group& g = *db.root;
  g.origin = {10, 10, 10};
  struct Case {
    double ax, ay, az;
    GroupPoint before, after;
  } cases[] = {
      {kPi / 2, 0, 0, {10, 11, 10}, {10, 10, 9}},   // about x: (y, z) -> (y c + z s, -y s + z c)
      {0, kPi / 2, 0, {11, 10, 10}, {10, 10, 9}},   // about y: (x, z) -> (x c + z s, -x s + z c)
      {0, 0, kPi / 2, {11, 10, 10}, {10, 9, 10}},   // about z: (x, y) -> (x c + y s, -x s + y c)
      {kPi / 2, kPi / 2, 0, {10, 11, 10}, {9, 10, 10}},  // x first, then y
  };
  for (const Case& c : cases) {
    g.points = {c.before};
    group_rotate(g, c.ax, c.ay, c.az);
    EXPECT_EQ(g.points[0], c.after);
  }

  // The same +90 degrees about y in instance placement turns (1, 0, 0) to
  // (0, 0, 1); group_rotate turned it to (0, 0, -1) above.
  TestDb inst;
  Group& h = *inst.root;
  h.points = {{0, 0, 0}};
  Group& shown = *group_create(inst, h, "S");
  InstanceRecord r;
  r.use = "S";
  r.ry = 90;
  Structure* s = group_add_instance(inst, r, "");
  expect_near(mat_apply(*instance_matrix(h, *s), {1, 0, 0}), {0, 0, 1});
  expect_near(mat_apply(*instance_matrix(h, *s), {0, 0, 1}), {-1, 0, 0});
  s->instance->ry = 0;
  s->instance->rx = 90;
  expect_near(mat_apply(*instance_matrix(h, *s), {0, 1, 0}), {0, 0, -1});
  expect_near(mat_apply(*instance_matrix(h, *s), {0, 0, 1}), {0, 1, 0});
  s->instance->rx = 0;
  s->instance->rz = 90;
  expect_near(mat_apply(*instance_matrix(h, *s), {1, 0, 0}), {0, -1, 0});
  expect_near(mat_apply(*instance_matrix(h, *s), {0, 1, 0}), {1, 0, 0});
  (void)shown;
}

TEST(InstanceMatrix, ComposesOriginScaleMirrorRotationAndPlace) {
  TestDb db;
  Group& h = *db.root;
  h.points = {{0, 0, 0}, {100, 200, 300}};
  Group& g = *group_create(db, h, "G");
  g.origin = {1, 1, 1};
  InstanceRecord r;
  r.at = 1;
  r.use = "/G";
  r.sx = r.sy = r.sz = 100;  // ten times larger
  Structure* s = group_add_instance(db, r, "");
  expect_near(mat_apply(*instance_matrix(h, *s), {2, 3, 4}), {110, 220, 330});
  // Mi = -1: z negated, then a further half turn about x: (x, y, z) -> (x, -y, z).
  s->instance->sx = s->instance->sy = s->instance->sz = 0;
  s->instance->mi = -1;
  expect_near(mat_apply(*instance_matrix(h, *s), {2, 3, 4}), {101, 198, 303});
  // Rz then Rx: (1, 0, 0) -> z 90 -> (0, -1, 0) -> x 90 -> (0, 0, 1).
  s->instance->mi = 1;
  s->instance->rz = 90;
  s->instance->rx = 90;
  expect_near(mat_apply(*instance_matrix(h, *s), {2, 1, 1}), {100, 200, 301});
  // Unresolved path or no point to stand on: no placement.
  s->instance->use = "/NONE";
  EXPECT_FALSE(instance_matrix(h, *s));
  s->instance->use = "/G";
  s->instance->at = 2;
  EXPECT_FALSE(instance_matrix(h, *s));
}

TEST(Extents, ThroughAScaledMirroredInstance) {
  TestDb db;
  Group& root = *db.root;
  Group& box = *group_create(db, root, "BOX");
  box.points = {{0, 0, 0}, {10, 20, 30}};
  root.points = {{100, 0, 0}};
  InstanceRecord r;
  r.use = "BOX";
  r.sx = r.sy = r.sz = 100;
  r.mi = -1;
  group_add_instance(db, r, "");
  InstanceRecord missing;
  missing.use = "GONE";
  group_add_instance(db, missing, "");  // adds nothing
  group_extents(root);
  expect_near(box.extents_min, {0, 0, 0});
  expect_near(box.extents_max, {10, 20, 30});
  expect_near(root.extents_min, {100, -200, 0});
  expect_near(root.extents_max, {200, 0, 300});
}

TEST(Extents, EmptyGroupsAndExtremeScales) {
  TestDb db;
  Group& root = *db.root;
  group_extents(root);
  expect_near(root.extents_min, {0, 0, 0});
  expect_near(root.extents_max, {0, 0, 0});
  // The box starts at the first value, not at 0.
  Group& g = *group_create(db, root, "G");
  g.points = {{5, 5, 5}, {6, 6, 6}};
  root.points = {{1000, 1000, 1000}};
  InstanceRecord r;
  r.use = "G";
  Structure* s = group_add_instance(db, r, "");
  group_extents(root);
  expect_near(root.extents_min, {1000, 1000, 1000});
  expect_near(root.extents_max, {1006, 1006, 1006});
  // A scale beyond any double: held at the coordinate range, never NaN.
  s->instance->sx = 100000;
  s->instance->sy = -100000;
  group_extents(root);
  EXPECT_EQ(root.extents_max.x, 2147483647.0);
  for (double v : {root.extents_min.x, root.extents_min.y, root.extents_min.z, root.extents_max.y,
                   root.extents_max.z})
    EXPECT_FALSE(std::isnan(v));
}

TEST(Geometry, UnitVectorOfZeroIsZero) {
  expect_near(unit_vector({0, 0, 0}), {0, 0, 0});
  expect_near(unit_vector({std::numeric_limits<double>::quiet_NaN(), 1, 0}), {0, 0, 0});
  expect_near(unit_vector({3, 0, 4}), {0.6, 0, 0.8});
  EXPECT_EQ(round_saturate(-2.5), -3);
  EXPECT_EQ(round_saturate(2.5), 3);
  EXPECT_EQ(trunc_saturate(-2.9), -2);
  EXPECT_EQ(round_saturate(std::numeric_limits<double>::infinity()), 2147483647);
}

}  // namespace
}  // namespace vokedit
