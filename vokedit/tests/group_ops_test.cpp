// Groups: naming, paths, rename, delete, fragment, optimise, compact.
#include <gtest/gtest.h>

#include "vokedit/db/database.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::TestDb;

// group_add_instance adds to db.working, so the holder is made the working group for the call and
// the previous one is restored afterwards.
Structure* add_instance(TestDb& db, Group& holder, int32_t at, const std::string& use) {
  Group* saved = db.working;
  db.working = &holder;
  InstanceRecord r;
  r.at = at;
  r.use = use;
  Structure* s = group_add_instance(db, r, "");
  db.working = saved;
  return s;
}

// A star becomes a five-digit counter at the lowest free number. Deleting PART00000 frees it for
// the next star name, and names are compared exactly, so "part00001" is accepted beside PART00001.
TEST(GroupCreate, StarNamesCountAndTakenNamesAreRefused) {
  TestDb db;
  Group* a = group_create(db, *db.root, "PART*");
  Group* b = group_create(db, *db.root, "PART*");
  Group* c = group_create(db, *db.root, "PART*");
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->name, "PART00000");
  EXPECT_EQ(b->name, "PART00001");
  EXPECT_EQ(c->name, "PART00002");
  EXPECT_EQ(a->parent, db.root.get());
  EXPECT_EQ(group_create(db, *db.root, "PART00001"), nullptr);
  EXPECT_EQ(db.messages, std::vector<std::string>{"Group name already used"});
  // The counter fills the first gap; names are compared exactly.
  ASSERT_TRUE(group_delete(db, *a));
  EXPECT_EQ(group_create(db, *db.root, "PART*")->name, "PART00000");
  EXPECT_NE(group_create(db, *db.root, "part00001"), nullptr);
  EXPECT_EQ(db.root->subgroups.size(), 4u);
}

// Names holding '/', the bare "/", empty names and ones like "BOX.3D" are refused with one
// message. The include flag accepts BOX.3D, and lower-case "box.3d" or "A.3D.3D" pass even without
// it.
TEST(GroupCreate, NamesNoPathCouldReachOrThatSaveAsIncludesAreRefused) {
  TestDb db;
  for (const char* bad : {"A/B", "/", "", "BOX.3D"}) {
    db.messages.clear();
    EXPECT_EQ(group_create(db, *db.root, bad), nullptr) << bad;
    EXPECT_EQ(db.messages, std::vector<std::string>{"Invalid group name"}) << bad;
  }
  EXPECT_NE(group_create(db, *db.root, "BOX.3D", true), nullptr);  // Merge makes includes
  EXPECT_NE(group_create(db, *db.root, "box.3d"), nullptr);
  EXPECT_NE(group_create(db, *db.root, "A.3D.3D"), nullptr);
  EXPECT_TRUE(db.root->subgroups[0]->points.empty());
}

TEST(GroupFind, PathsAndPathnames) {
  TestDb db;
  Group* a = group_create(db, *db.root, "A");
  Group* b = group_create(db, *a, "B");
  Group* other_b = group_create(db, *db.root, "B");
  Group* root = db.root.get();
  struct Case {
    Group* start;
    const char* path;
    Group* want;
  } cases[] = {
      {root, "/", root}, {b, "/", root},      {b, "/A/B", b},   {root, "A/B", b},   {a, "B", b},
      {root, "B", other_b}, {a, "/B", other_b}, {root, "A/C", nullptr}, {root, "/X", nullptr},
      {root, "a/b", nullptr}, {root, "A/", a}, {root, "A//B", nullptr}, {a, "", a},
  };
  for (const Case& c : cases) EXPECT_EQ(group_find(c.start, c.path), c.want) << c.path;
  EXPECT_EQ(group_get_pathname(*root), "/");
  EXPECT_EQ(group_get_pathname(*a), "/A");
  EXPECT_EQ(group_get_pathname(*b), "/A/B");
  EXPECT_EQ(group_find(root, group_get_pathname(*b)), b);
}

// Every instance path that resolves through the renamed group is rewritten, whether absolute,
// relative or inside the renamed subtree. Paths that reach a different group of the same name
// (/OTHER/TREE) or stop above it (/LIB) are left alone.
TEST(GroupRename, RepairsEveryPathThroughTheGroup) {
  TestDb db;
  Group* root = db.root.get();
  Group* lib = group_create(db, *root, "LIB");
  Group* tree = group_create(db, *lib, "TREE");
  group_create(db, *tree, "LEAF");
  Group* other = group_create(db, *root, "OTHER");
  Group* other_tree = group_create(db, *other, "TREE");
  root->points = {{0, 0, 0}};
  lib->points = {{0, 0, 0}};
  other->points = {{0, 0, 0}};
  tree->points = {{0, 0, 0}};
  Structure* abs = add_instance(db, *root, 0, "/LIB/TREE");
  Structure* rel = add_instance(db, *lib, 0, "TREE");
  Structure* through = add_instance(db, *root, 0, "LIB/TREE/LEAF");
  Structure* inside = add_instance(db, *tree, 0, "/LIB/TREE/LEAF");  // in the renamed subtree
  Structure* same_name = add_instance(db, *other, 0, "TREE");       // a different TREE
  Structure* lib_only = add_instance(db, *root, 0, "/LIB");

  ASSERT_TRUE(group_rename(db, *tree, "OAK"));
  EXPECT_EQ(tree->name, "OAK");
  EXPECT_EQ(abs->instance->use, "/LIB/OAK");
  EXPECT_EQ(rel->instance->use, "OAK");
  EXPECT_EQ(through->instance->use, "LIB/OAK/LEAF");
  EXPECT_EQ(inside->instance->use, "/LIB/OAK/LEAF");
  EXPECT_EQ(same_name->instance->use, "TREE");
  EXPECT_EQ(lib_only->instance->use, "/LIB");
  EXPECT_EQ(group_find(other, "TREE"), other_tree);
  EXPECT_TRUE(db.messages.empty());
}

TEST(GroupRename, RefusalsChangeNothing) {
  TestDb db;
  Group* a = group_create(db, *db.root, "A");
  Group* b = group_create(db, *db.root, "B");
  Group* inner = group_create(db, *a, "INNER");
  // The working group a gets a child C, which the later rename of b to C does not clash with.
  db.working = a;  // a group named B under the working group does not matter
  group_create(db, *a, "C");
  struct Case {
    Group* g;
    const char* name;
    const char* message;
  } cases[] = {
      {db.root.get(), "X", "Root group is protected"},
      {a, "B", "Group name already used"},
      {a, "X/Y", "Invalid group name"},
      {b, "B.3D", "Invalid group name"},
      {b, "", "Invalid group name"},
  };
  // Each refusal logs exactly one message and keeps the old name.
  for (const Case& c : cases) {
    db.messages.clear();
    std::string before = c.g->name;
    EXPECT_FALSE(group_rename(db, *c.g, c.name)) << c.name;
    EXPECT_EQ(db.messages, std::vector<std::string>{c.message}) << c.name;
    EXPECT_EQ(c.g->name, before);
  }
  // A name used below the working group but not among the siblings is free.
  EXPECT_TRUE(group_rename(db, *b, "C"));
  EXPECT_TRUE(group_rename(db, *inner, "B"));
}

// Deletion is refused for the working group, any group above it and the root, and the remaining
// siblings keep their order.
TEST(GroupDelete, RemovesTheSubtreeButNeverTheWorkingGroup) {
  TestDb db;
  Group* a = group_create(db, *db.root, "A");
  Group* b = group_create(db, *db.root, "B");
  Group* c = group_create(db, *db.root, "C");
  Group* inner = group_create(db, *a, "INNER");
  db.working = inner;
  EXPECT_FALSE(group_delete(db, *a));
  EXPECT_FALSE(group_delete(db, *inner));
  EXPECT_FALSE(group_delete(db, *db.root));
  db.working = db.root.get();
  ASSERT_TRUE(group_delete(db, *b));
  ASSERT_EQ(db.root->subgroups.size(), 2u);
  EXPECT_EQ(db.root->subgroups[0].get(), a);
  EXPECT_EQ(db.root->subgroups[1].get(), c);
}

// Fragmenting G appends its used points after the parent's, so its refs shift by 2 (0, 1, 2, 0
// become 2, 3, 4, 2). The instance showing G is erased, G's structures follow the parent's, and
// its subgroups move in after the existing ones. The instance at 1 moves to 3, the one at 7 stays
// on no point, and the working group becomes the parent.
TEST(GroupFragment, MergesIntoTheParentRenumberingPoints) {
  TestDb db;
  Group& p = *db.root;
  Group* g = group_create(db, p, "G");
  Group* s = group_create(db, *g, "S");
  Group* keep = group_create(db, p, "KEEP");
  p.points = {{0, 0, 0}, {1, 0, 0}};
  db.working = &p;
  db_add_outline(db, test::pts({{0, 0, 0}, {1, 0, 0}}));
  add_instance(db, p, 0, "G");           // shows the group: erased
  add_instance(db, p, 1, "KEEP");        // stays
  g->origin = {500, 500, 500};
  g->points = {{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {99, 99, 99}};  // the last is unused
  db.working = g;
  db_add_outline(db, test::pts({{10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {10, 0, 0}}));
  add_instance(db, *g, 1, "S");
  Structure* broken = add_instance(db, *g, 7, "S");  // stands on no point

  ASSERT_TRUE(group_fragment(db, *g));
  EXPECT_EQ(db.working, &p);
  EXPECT_FALSE(db.compact_needed);
  ASSERT_EQ(p.subgroups.size(), 2u);
  EXPECT_EQ(p.subgroups[0].get(), keep);
  EXPECT_EQ(p.subgroups[1].get(), s);
  EXPECT_EQ(s->parent, &p);
  ASSERT_EQ(p.structures.size(), 5u);
  // Points keep their coordinates; the unused one is compacted away.
  EXPECT_EQ(p.points, (std::vector<GroupPoint>{{0, 0, 0}, {1, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}}));
  EXPECT_EQ(test::indices(*p.structures[0]), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(p.structures[1]->instance->use, "KEEP");
  EXPECT_EQ(test::indices(*p.structures[2]), (std::vector<int32_t>{2, 3, 4, 2}));
  EXPECT_EQ(p.structures[3]->instance->at, 3);
  EXPECT_EQ(p.structures[4].get(), broken);
  EXPECT_FALSE(p.valid_point(broken->instance->at));
  EXPECT_EQ(group_find(&p, p.structures[3]->instance->use), s);
  // The root has no parent to merge into, so fragmenting it is refused.
  EXPECT_FALSE(group_fragment(db, p));  // the root
}

// Only groups that some remaining instance shows are kept, along with the groups on their paths.
// Instances inside removed groups count for nothing, and subgroups of a shown group go unless
// shown themselves (LEAF, KNOB).
TEST(GroupOptimise, KeepsWhatInstancesShowThroughAnyPath) {
  TestDb db;
  Group& root = *db.root;
  root.points = {{0, 0, 0}};
  Group* lib = group_create(db, root, "LIB");
  Group* tree = group_create(db, *lib, "TREE");
  Group* leaf = group_create(db, *tree, "LEAF");
  group_create(db, *lib, "JUNK");
  group_create(db, root, "UNUSED");
  Group* house = group_create(db, root, "HOUSE");
  Group* door = group_create(db, *house, "DOOR");
  group_create(db, *door, "KNOB");
  house->points = {{0, 0, 0}};
  add_instance(db, root, 0, "/LIB/TREE");
  add_instance(db, root, 0, "HOUSE");
  add_instance(db, *house, 0, "DOOR");
  Group* unused = group_find(&root, "UNUSED");
  unused->points = {{0, 0, 0}};
  add_instance(db, *unused, 0, "/LIB/JUNK");  // in a group that goes: counts for nothing

  group_optimise(db, root);
  EXPECT_EQ(group_find(&root, "/LIB"), lib);
  EXPECT_EQ(group_find(&root, "/LIB/TREE"), tree);
  EXPECT_EQ(group_find(&root, "/HOUSE/DOOR"), door);
  EXPECT_EQ(group_find(&root, "/LIB/TREE/LEAF"), nullptr);
  EXPECT_EQ(group_find(&root, "/LIB/JUNK"), nullptr);
  EXPECT_EQ(group_find(&root, "/UNUSED"), nullptr);
  EXPECT_EQ(group_find(&root, "/HOUSE/DOOR/KNOB"), nullptr);
  (void)leaf;
  // Kept groups end with flags 0.
  for (Group* g : {lib, tree, house, door}) EXPECT_EQ(g->flags, 0);
}

// Compaction runs only when compact_needed is set. Points are kept in order of first reference
// (outline 5 then 2, then the instance at 9), so they become 0, 1 and 2, while each ref's u and v
// stay as they were.
TEST(GroupCompact, KeepsReferencedPointsInOrderOfFirstReference) {
  TestDb db;
  Group& g = *db.root;
  for (int i = 0; i < 10; ++i) g.points.push_back({i, i * 10, 0});
  Structure* s = alloc_struct(db, 3);
  s->refs = {{5, 1, 2}, {2, 3, 4}, {5, 5, 6}};
  InstanceRecord r;
  r.at = 9;
  Structure* in = group_add_instance(db, r, "");

  group_compact(db, g);  // not needed: nothing happens
  EXPECT_EQ(g.points.size(), 10u);
  db.compact_needed = true;
  group_compact(db, g);
  EXPECT_FALSE(db.compact_needed);
  EXPECT_EQ(g.points, (std::vector<GroupPoint>{{5, 50, 0}, {2, 20, 0}, {9, 90, 0}}));
  EXPECT_EQ(s->refs, (std::vector<PointRef>{{0, 1, 2}, {1, 3, 4}, {0, 5, 6}}));
  EXPECT_EQ(in->instance->at, 2);
}

TEST(GroupCompact, EdgeCases) {
  TestDb db;
  Group& g = *db.root;
  g.points = {{1, 1, 1}, {2, 2, 2}};
  db.compact_needed = true;
  group_compact(db, g);  // no structures: all points go
  EXPECT_TRUE(g.points.empty());

  g.points = {{1, 1, 1}, {2, 2, 2}};
  Structure* s = alloc_struct(db, 2);
  // When every ref names no point, both points are kept; with one valid ref below, only that point
  // stays.
  s->refs = {{7, 0, 0}, {-1, 0, 0}};  // names no point at all
  db.compact_needed = true;
  group_compact(db, g);
  EXPECT_EQ(g.points.size(), 2u);

  s->refs = {{1, 0, 0}, {7, 0, 0}};
  db.compact_needed = true;
  group_compact(db, g);
  EXPECT_EQ(g.points, (std::vector<GroupPoint>{{2, 2, 2}}));
  EXPECT_EQ(s->refs[0].index, 0);
  EXPECT_FALSE(g.valid_point(s->refs[1].index));  // still names no point
}

}  // namespace
}  // namespace vokedit
