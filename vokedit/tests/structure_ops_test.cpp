// Points and structures of the working group.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vokedit/db/database.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::indices;
using test::TestDb;

// Points A=0, B=1, C=2, D=3 in the working group.
void four_points(TestDb& db) { db.root->points = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}; }

// Reference i gets texel fields i and i·10, so tests can follow where a reference moved, for
// example {2, 2, 20}.
Structure* outline(TestDb& db, std::vector<int32_t> refs) {
  Structure* s = alloc_struct(db, int32_t(refs.size()));
  for (size_t i = 0; i < refs.size(); ++i) s->refs[i] = {refs[i], int32_t(i), int32_t(i) * 10};
  return s;
}

// (1,2,3) is at both 0 and 2, and the later index 2 is returned. Forcing appends a new point 3. An
// unknown point appends 4.
TEST(AddPoint, ReusesTheLastEqualPointUnlessForced) {
  TestDb db;
  db.root->points = {{1, 2, 3}, {4, 5, 6}, {1, 2, 3}};
  EXPECT_EQ(group_group_add_point(db, 1, 2, 3, false), 2);
  EXPECT_EQ(group_group_add_point(db, 4, 5, 6, false), 1);
  EXPECT_EQ(group_group_add_point(db, 1, 2, 3, true), 3);
  EXPECT_EQ(group_group_add_point(db, 7, 8, 9, false), 4);
  EXPECT_EQ(db.root->points.size(), 5u);
}

TEST(AddOutline, TakesCurrentColourAndIdentifier) {
  TestDb db;
  db.current_colour = 42;
  db.current_identifier = "WALL";
  // An empty point list creates nothing. A first point equal to the last makes the outline closed.
  EXPECT_EQ(db_add_outline(db, {}), nullptr);
  Structure* s = db_add_outline(db, test::pts({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}}));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(indices(*s), (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(s->colour, 42);
  EXPECT_EQ(s->name, "WALL");
  EXPECT_EQ(s->flags, 0);
  EXPECT_EQ(s->texture, nullptr);
  EXPECT_TRUE(s->closed());
  db.current_identifier.clear();
  EXPECT_EQ(db_add_outline(db, test::pts({{0, 0, 0}}))->name, "");
}

TEST(EraseStructure, RemovesItFromGroupAndCandidates) {
  TestDb db;
  four_points(db);
  Structure* a = outline(db, {0, 1});
  Structure* b = outline(db, {1, 2});
  db.candidates = {a, b};
  ASSERT_TRUE(db_erase_structure(db, *a));
  EXPECT_TRUE(db.compact_needed);
  EXPECT_EQ(db.candidates, std::vector<Structure*>{b});
  ASSERT_EQ(db.root->structures.size(), 1u);
  EXPECT_EQ(db.root->structures[0].get(), b);
}

// A closed outline stays closed on its new first point: quadrilateral A..A minus A becomes B, C,
// D, B. An outline left with fewer than two references is erased. Only a changed outline has its
// highlight cleared.
TEST(ErasePoint, ReshapesOutlines) {
  struct Case {
    std::vector<int32_t> before;
    int32_t erased;
    std::vector<int32_t> after;  // empty: the outline is erased
  } cases[] = {
      {{0, 1, 2, 0}, 2, {0, 1}},        // closed triangle, erase C: line A, B
      {{0, 1, 2, 0}, 0, {1, 2}},        // erase A: line B, C
      {{0, 1}, 1, {}},                  // a two-point line goes
      {{0, 1, 2, 3, 0}, 0, {1, 2, 3, 1}},  // quadrilateral loses A, stays closed
      {{0, 1, 2, 3, 0}, 2, {0, 1, 3, 0}},
      {{0, 1, 2}, 1, {0, 2}},           // open line
      {{0, 1, 0, 2}, 0, {1, 2}},        // every reference to the point goes
      {{0, 1, 2}, 3, {0, 1, 2}},        // not referenced: unchanged
  };
  for (const Case& c : cases) {
    TestDb db;
    four_points(db);
    Structure* s = outline(db, c.before);
    s->flags = kHighlighted;
    db_erase_point(db, c.erased);
    EXPECT_TRUE(db.compact_needed);
    if (c.after.empty()) {
      EXPECT_TRUE(db.root->structures.empty());
      continue;
    }
    ASSERT_EQ(db.root->structures.size(), 1u);
    EXPECT_EQ(indices(*s), c.after);
    if (c.after != c.before) {
      EXPECT_EQ(s->flags, 0);  // highlight cleared after the change
    }
  }
}

// Only the instance standing on point 3 goes. The quad loses its reference to D, and the remaining
// references keep their own texel fields, including the closing {0, 4, 40}.
TEST(ErasePoint, ErasesInstancesStandingThereAndKeepsTexels) {
  TestDb db;
  four_points(db);
  InstanceRecord r;
  r.at = 3;
  group_add_instance(db, r, "ON3");
  r.at = 1;
  Structure* other = group_add_instance(db, r, "ON1");
  Structure* quad = outline(db, {0, 1, 2, 3, 0});
  db_erase_point(db, 3);
  ASSERT_EQ(db.root->structures.size(), 2u);
  EXPECT_EQ(db.root->structures[0].get(), other);
  EXPECT_EQ(quad->refs, (std::vector<PointRef>{{0, 0, 0}, {1, 1, 10}, {2, 2, 20}, {0, 4, 40}}));
}

// The new point 4 copies point 1 (10, 0, 0) and goes right after the reference to 1. The outline
// becomes highlighted. For the first point of a closed outline, the new reference follows the
// closing one. An unreferenced point gives −1.
TEST(InsertPoints, NewPointFollowsTheLastReference) {
  TestDb db;
  four_points(db);
  Structure* tri = outline(db, {0, 1, 2, 0});
  int32_t n = db_insert_points(db, 1, 1, *tri);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(db.root->points[4], (GroupPoint{10, 0, 0}));
  EXPECT_EQ(indices(*tri), (std::vector<int32_t>{0, 1, 4, 2, 0}));
  EXPECT_EQ(tri->refs[3], (PointRef{2, 2, 20}));  // texels move with their references
  EXPECT_EQ(tri->flags, kHighlighted);
  // The first point of a closed outline: after the closing reference.
  EXPECT_EQ(db_insert_points(db, 1, 0, *tri), 5);
  EXPECT_EQ(indices(*tri), (std::vector<int32_t>{0, 1, 4, 2, 0, 5}));
  // Not referenced: nothing changes.
  EXPECT_EQ(db_insert_points(db, 1, 3, *tri), -1);
  EXPECT_EQ(tri->refs.size(), 6u);
  EXPECT_EQ(db.root->points.size(), 6u);
}

// Only closed outlines with at least 3 references change. A, B, C, D, A becomes C, B, A, D, C, and
// texels move with their references: the new first is C's {2, 2, 20}.
TEST(Reverse, ClosedOutlinesOnly) {
  struct Case {
    std::vector<int32_t> before, after;
  } cases[] = {
      {{0, 1, 2, 3, 0}, {2, 1, 0, 3, 2}},  // A, B, C, D, A -> C, B, A, D, C
      {{0, 1, 2, 0}, {2, 1, 0, 2}},
      {{0, 1, 0}, {0, 1, 0}},
      {{0, 1, 2, 3}, {0, 1, 2, 3}},  // open
      {{0, 0}, {0, 0}},              // fewer than 3 references
  };
  for (const Case& c : cases) {
    TestDb db;
    four_points(db);
    Structure* s = outline(db, c.before);
    db_reverse_struct(db, *s);
    EXPECT_EQ(indices(*s), c.after);
  }
  TestDb db;
  four_points(db);
  Structure* s = outline(db, {0, 1, 2, 3, 0});
  db_reverse_struct(db, *s);
  EXPECT_EQ(s->refs[0], (PointRef{2, 2, 20}));
  EXPECT_EQ(s->refs[3], (PointRef{3, 3, 30}));
}

// b is a rotation of a and d is a reversed copy, so both are named DUP plus a number, and b takes
// current_colour 9. a is renamed "=". group_erase_named removes the DUP names and leaves
// compact_needed false.
TEST(Duplicates, FlagsAndErases) {
  TestDb db;
  four_points(db);
  db.current_colour = 9;
  Structure* a = outline(db, {0, 1, 2, 3, 0});
  Structure* b = outline(db, {2, 3, 0, 1, 2});
  Structure* c = outline(db, {0, 1, 2, 0});  // covered by neither way round
  Structure* d = outline(db, {3, 2, 1, 0, 3});
  group_flag_duplicates(db, *db.root);
  EXPECT_EQ(a->name, "=");
  EXPECT_EQ(b->name, "DUP00001");
  EXPECT_EQ(d->name, "DUP00002");
  EXPECT_EQ(b->colour, 9);
  EXPECT_EQ(c->name, "");  // its points are all in d, but d is already flagged
  group_erase_named(db, "DUP");
  ASSERT_EQ(db.root->structures.size(), 2u);
  EXPECT_EQ(db.root->structures[0].get(), a);
  EXPECT_EQ(db.root->structures[1].get(), c);
  EXPECT_FALSE(db.compact_needed);
}

// The clone has its own instance record, so renaming it or changing its use leaves the original
// intact. This makes four structures: in, copy, line, line2.
TEST(Clone, IsAnIndependentCopy) {
  TestDb db;
  four_points(db);
  InstanceRecord r;
  r.use = "/X";
  r.mi = -1;
  Structure* in = group_add_instance(db, r, "I");
  Structure* copy = db_clone_structure(db, *in);
  ASSERT_NE(copy->instance.get(), in->instance.get());
  copy->instance->use = "/Y";
  db_name_set(db, *copy, "J");
  EXPECT_EQ(in->instance->use, "/X");
  EXPECT_EQ(in->name, "I");
  EXPECT_EQ(copy->instance->mi, -1);
  Structure* line = outline(db, {0, 1});
  Structure* line2 = db_clone_structure(db, *line);
  line2->refs[0].index = 3;
  EXPECT_EQ(line->refs[0].index, 0);
  EXPECT_EQ(db.root->structures.size(), 4u);
}

TEST(CopyUsingInstance, MovesByTheDragAndTakesTheTransform) {
  TestDb db;
  four_points(db);
  InstanceRecord r;
  r.at = 1;
  r.use = "/X";
  r.sx = 50;
  Structure* in = group_add_instance(db, r, "I");
  InstanceTransform t{12.9, -3.7, 0, 45.5, 0, -0.2, -1};
  Structure* c = db_copy_struct_using_instance(db, *in, "COPY", {0, 0, 0}, {5, -5, 1}, t);
  ASSERT_NE(c, nullptr);
  // Point 1 (10, 0, 0) plus the drag (5, −5, 1) minus (0, 0, 0) gives the new point 4 at (15, −5,
  // 1).
  EXPECT_EQ(db.root->points.back(), (GroupPoint{15, -5, 1}));
  EXPECT_EQ(c->instance->at, 4);
  EXPECT_EQ(c->instance->use, "/X");
  EXPECT_EQ(c->name, "COPY");
  // Transform values are cut toward zero: 12.9 → 12, −3.7 → −3, 45.5 → 45, −0.2 → 0.
  EXPECT_EQ(c->instance->sx, 12);
  EXPECT_EQ(c->instance->sy, -3);
  EXPECT_EQ(c->instance->rx, 45);
  EXPECT_EQ(c->instance->rz, 0);
  EXPECT_EQ(c->instance->mi, -1);
  // Beyond the range, saturated; NaN gives 0; the drag cannot wrap around.
  double nan = std::numeric_limits<double>::quiet_NaN();
  InstanceTransform wild{1e300, -1e300, nan, 0, 0, 0, 1};
  Structure* w = db_copy_struct_using_instance(db, *in, "", {-2147483647 - 1, 0, 0}, {2147483647, 0, 0}, wild);
  EXPECT_EQ(w->instance->sx, 2147483647);
  EXPECT_EQ(w->instance->sy, -2147483647 - 1);
  EXPECT_EQ(w->instance->sz, 0);
  // x 10 plus a drag of 2^32 − 1 saturates at 2147483647.
  EXPECT_EQ(db.root->points.back().x, 2147483647);
  // An outline, or an instance on no point, gives nothing.
  EXPECT_EQ(db_copy_struct_using_instance(db, *outline(db, {0, 1}), "", {}, {}, t), nullptr);
  in->instance->at = 99;
  EXPECT_EQ(db_copy_struct_using_instance(db, *in, "", {}, {}, t), nullptr);
}

}  // namespace
}  // namespace vokedit
