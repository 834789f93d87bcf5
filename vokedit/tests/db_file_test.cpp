// Object files in and out of the editor database.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/bytes.h"
#include "vokedit/db/database.h"
#include "vokedit/db/objfile.h"
#include "vokedit/tests/any_version_writer.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::ScratchDir;
using test::TestDb;

// Version 10 string layout: a 32-bit length, then the text.
void str(base::ByteWriter& w, const std::string& s) {
  w.i32(int32_t(s.size()));
  w.cstring(s);
}
void point(base::ByteWriter& w, int32_t x, int32_t y, int32_t z) {
  w.i32(x);
  w.i32(y);
  w.i32(z);
}
// The head of a version 10 outline; its ref count of point references must follow it.
void outline_head(base::ByteWriter& w, int refs, const std::string& name, int flags, int colour,
                  const std::string& texture, int mode, int param) {
  w.i32(refs);
  str(w, name);
  w.i32(flags);
  w.i32(colour);
  str(w, texture);
  w.i32(mode);
  w.i32(param);
}
void ref(base::ByteWriter& w, int index, int u, int v) {
  w.i32(index);
  w.i32(u);
  w.i32(v);
}

// The tests give the database this palette path so that saved files reproduce it byte for byte.
const char* kPalette = "C:\\VOKEDIT\\DEFAULT.PAL";

// A version 10 file as the editor writes it, assembled field by field.
std::vector<uint8_t> fixture() {
  base::ByteWriter w;
  // The same leading value file_save writes, as EmptyRootIsTheDocumentedBytes checks.
  w.u32(0x0B6AD3D6);
  w.i16(10);
  w.i32(1);  // unit cm
  str(w, kPalette);
  str(w, "MAIN");
  // The root's size byte and origin, then its five points.
  w.i8(0);
  point(w, 0, 0, 0);
  w.i32(5);
  point(w, 0, 0, 0);
  point(w, 64, 0, 0);
  point(w, 64, 64, 0);
  point(w, 0, 64, 0);
  point(w, 0, 0, 500);
  // Four structures follow: three outlines and one instance.
  w.i32(4);
  // A quadrilateral stretched with BRICK.PCX.
  outline_head(w, 5, "BRICKWALL", 0, 40, "BRICK.PCX", 1, 0);
  ref(w, 0, 0, 63);
  ref(w, 1, 63, 63);
  ref(w, 2, 63, 0);
  ref(w, 3, 0, 0);
  ref(w, 0, 0, 63);
  // A highlighted, unnamed triangle projected with STONE.PCX at scale 1.5.
  outline_head(w, 4, "", 4, 7, "STONE.PCX", 3, 1501);
  ref(w, 0, 0, 0);
  ref(w, 1, 12, 0);
  ref(w, 2, 12, 12);
  ref(w, 0, 0, 0);
  // An untextured line.
  outline_head(w, 2, "=", 0, 255, "", 0, 0);
  ref(w, 3, 0, 0);
  ref(w, 4, 0, 0);
  // A mirrored instance of /LIB/TREE.
  w.i32(0);
  str(w, "T1");
  w.i32(0);
  w.i32(3);
  w.i32(0);
  w.u8(0);
  w.i32(4);  // at
  w.zeros(16);
  // Six transform values, then mi = -1, which the load test reads back.
  for (int v : {100, 100, 0, 0, 90, 0, -1}) w.i32(v);
  str(w, "/LIB/TREE");
  // LIB has size 2, origin (1, 2, 3), no points or structures and one subgroup TREE.
  w.i32(2);  // subgroups
  str(w, "LIB");
  w.i8(2);  // size class kept
  point(w, 1, 2, 3);
  w.i32(0);
  w.i32(0);
  w.i32(1);
  str(w, "TREE");
  w.i8(0);
  point(w, 0, 0, 0);
  w.i32(2);
  point(w, 0, 0, 0);
  point(w, 0, 0, 1000);
  w.i32(1);
  outline_head(w, 2, "TRUNK", 0, 100, "", 0, 0);
  ref(w, 0, 0, 0);
  ref(w, 1, 0, 0);
  w.i32(0);
  // From version 8 an include is its name with no body; the loader reads ROOF.3D from disk for its
  // contents.
  str(w, "ROOF.3D");  // an include: the name alone
  return w.take();
}

// A small file for includes and merges: two points and one outline named RIDGE, written by the
// real writer.
std::vector<uint8_t> roof_file() {
  ObjFile f;
  f.root.name = "MAIN";
  f.root.points = {{0, 0, 0}, {64, 0, 32}};
  f.root.structures.push_back(test::outline({0, 1}, "RIDGE"));
  return write_object_file(f);
}

// The lower-case brick.pcx is found for the fixture's BRICK.PCX, and the loaded texture keeps the
// stored name.
void write_textures(const ScratchDir& dir) {
  dir.write("tex/brick.pcx", test::pcx_bytes(64, 64, std::vector<uint8_t>(64 * 64, 3)));
  dir.write("tex/STONE.PCX", test::pcx_bytes(16, 16, std::vector<uint8_t>(16 * 16, 4)));
}

TEST(FileSave, EmptyRootIsTheDocumentedBytes) {
  ScratchDir dir;
  TestDb db;
  db.palette_path = kPalette;
  ASSERT_EQ(file_save(db, "EMPTY.3D"), 1);
  base::ByteWriter w;
  w.u32(0x0B6AD3D6);
  w.i16(10);
  w.i32(0);
  str(w, kPalette);
  str(w, "MAIN");
  // Size byte, 12-byte origin, and zero counts of points, structures and subgroups.
  w.zeros(1 + 12 + 4 + 4 + 4);
  EXPECT_EQ(dir.read("EMPTY.3D"), w.data());

  TestDb back;
  ASSERT_EQ(file_load(back, "EMPTY.3D", *back.root), 1);
  EXPECT_TRUE(back.root->points.empty());
  EXPECT_TRUE(back.root->structures.empty());
  EXPECT_TRUE(back.root->subgroups.empty());
}

TEST(FileSave, MissingNameMeansNoname) {
  ScratchDir dir;
  TestDb db;
  ASSERT_EQ(file_save(db, ""), 1);
  EXPECT_FALSE(dir.read("noname.3D").empty());
}

// The loader keeps the unit, texture names and modes, flags, instance fields, the size class and
// the include as a name, so saving reproduces fixture() exactly.
TEST(FileLoad, EditorFixtureLoadsAndSavesBackByteIdentical) {
  ScratchDir dir;
  write_textures(dir);
  dir.write("FIXTURE.3D", fixture());
  dir.write("ROOF.3D", roof_file());
  TestDb db;
  db.texture_path = "tex";
  db.palette_path = kPalette;
  ASSERT_EQ(file_load(db, "FIXTURE.3D", *db.root), 1);

  Group& root = *db.root;
  EXPECT_EQ(db.unit_code, 1);
  EXPECT_EQ(db.unit_name, "cm");
  ASSERT_EQ(root.structures.size(), 4u);
  ASSERT_NE(root.structures[0]->texture, nullptr);
  EXPECT_EQ(root.structures[0]->texture->name, "BRICK.PCX");
  EXPECT_EQ(root.structures[0]->texture->width, 64);
  ASSERT_NE(root.structures[1]->texture, nullptr);
  EXPECT_EQ(root.structures[1]->texture_mode, 3);
  EXPECT_EQ(root.structures[1]->flags, kHighlighted);
  EXPECT_EQ(root.structures[1]->name, "");
  EXPECT_TRUE(root.structures[3]->is_instance());
  EXPECT_EQ(root.structures[3]->instance->mi, -1);
  ASSERT_EQ(root.subgroups.size(), 2u);
  EXPECT_EQ(root.subgroups[0]->size, 2);
  EXPECT_EQ(group_find(&root, "/LIB/TREE")->points.size(), 2u);
  // The include becomes a subgroup named after its file, filled from ROOF.3D and attached to the
  // root.
  Group* roof = root.subgroups[1].get();
  EXPECT_EQ(roof->name, "ROOF.3D");
  EXPECT_EQ(roof->points.size(), 2u);
  EXPECT_EQ(roof->parent, &root);

  ASSERT_EQ(file_save(db, "COPY.3D"), 1);
  EXPECT_EQ(dir.read("COPY.3D"), fixture());
}

// Without the texture file the pointer stays null, but mode, refs and the stored name survive, so
// the saved bytes still match.
TEST(FileLoad, MissingTextureLeavesOutlineUntexturedButKeepsItsName) {
  ScratchDir dir;  // no texture folder
  dir.write("FIXTURE.3D", fixture());
  dir.write("ROOF.3D", roof_file());
  TestDb db;
  db.palette_path = kPalette;
  ASSERT_EQ(file_load(db, "FIXTURE.3D", *db.root), 1);
  const Structure& wall = *db.root->structures[0];
  EXPECT_EQ(wall.texture, nullptr);
  EXPECT_EQ(wall.texture_mode, 1);
  EXPECT_EQ(wall.refs[1], (PointRef{1, 63, 63}));
  ASSERT_EQ(file_save(db, "COPY.3D"), 1);
  EXPECT_EQ(dir.read("COPY.3D"), fixture());
  // Removing the texture on purpose forgets the name.
  structure_set_texture(*db.root->structures[0], nullptr);
  EXPECT_EQ(db.root->structures[0]->stored_texture_name(), "");
}

// Bad magic, a file cut short by 3 bytes and a missing file must each return 0 and leave the
// database as it was, shown by saving again and comparing bytes.
TEST(FileLoad, FailuresChangeNothing) {
  ScratchDir dir;
  dir.write("ROOF.3D", roof_file());
  std::vector<uint8_t> bad_magic = roof_file();
  bad_magic[3] = 0;
  dir.write("MAGIC.3D", bad_magic);
  std::vector<uint8_t> cut = fixture();
  cut.resize(cut.size() - 3);
  dir.write("CUT.3D", cut);

  TestDb db;
  ASSERT_EQ(file_load(db, "ROOF.3D", *db.root), 1);
  // A unit other than the file's shows whether a failed load resets it.
  unit_set(db, 4);
  ASSERT_EQ(file_save(db, "BEFORE.3D"), 1);
  for (const char* name : {"MAGIC.3D", "CUT.3D", "MISSING.3D"}) {
    EXPECT_EQ(file_load(db, name, *db.root), 0) << name;
    ASSERT_EQ(file_save(db, "AFTER.3D"), 1);
    EXPECT_EQ(dir.read("AFTER.3D"), dir.read("BEFORE.3D")) << name;
    EXPECT_EQ(db.unit_code, 4);
  }
}

// Include names match files regardless of case (HOUSE.3D finds house.3d). A file that includes
// itself loads its include empty, so recursion stops after one level.
TEST(FileLoad, IncludesResolveWithoutRegardToCaseAndCyclesAreEmpty) {
  ScratchDir dir;
  ObjFile house;
  house.root.points = {{1, 2, 3}};
  ObjGroup self;
  self.name = "HOUSE.3D";  // includes itself
  house.root.subgroups.push_back(self);
  dir.write("house.3d", write_object_file(house));
  ObjFile top;
  ObjGroup inc;
  inc.name = "HOUSE.3D";
  top.root.subgroups.push_back(inc);
  dir.write("TOP.3D", write_object_file(top));

  TestDb db;
  ASSERT_EQ(file_load(db, "TOP.3D", *db.root), 1);
  Group* h = group_find(db.root.get(), "HOUSE.3D");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->points, (std::vector<GroupPoint>{{1, 2, 3}}));
  ASSERT_EQ(h->subgroups.size(), 1u);
  EXPECT_TRUE(h->subgroups[0]->points.empty());

  // Opening the self-including file itself: its include is the cycle.
  TestDb db2;
  ASSERT_EQ(file_load(db2, "HOUSE.3D", *db2.root), 1);
  ASSERT_EQ(db2.root->subgroups.size(), 1u);
  EXPECT_TRUE(db2.root->subgroups[0]->points.empty());
}

// Merging adds the file as a subgroup named after it and keeps the database unit; loading into the
// root adopts the file's unit 5, which is "ft" with factor 304.8.
TEST(FileLoad, UnitAdoptedOnlyWhenLoadingTheRoot) {
  ScratchDir dir;
  ObjFile f;
  f.unit = 5;
  f.root.points = {{1, 1, 1}};
  dir.write("FT.3D", write_object_file(f));
  TestDb db;
  ASSERT_EQ(group_merge_file(db, "FT.3D"), 1);
  EXPECT_EQ(db.unit_code, 0);
  EXPECT_EQ(db.root->subgroups.at(0)->name, "FT.3D");
  EXPECT_FALSE(db.merging);
  ASSERT_EQ(file_load(db, "FT.3D", *db.root), 1);
  EXPECT_EQ(db.unit_code, 5);
  EXPECT_EQ(db.unit_name, "ft");
  EXPECT_DOUBLE_EQ(db.unit_factor, 304.8);
}

// file_version reports the version last read, here 8, and becomes 10 once the file is saved.
TEST(FileLoad, VersionInForceIsTheLastFileReadAndTenAfterSaving) {
  ScratchDir dir;
  ObjFile f;
  dir.write("OLD.3D", test::write_any_version(f, 8));
  TestDb db;
  ASSERT_EQ(file_load(db, "OLD.3D", *db.root), 1);
  EXPECT_EQ(db.file_version, 8);
  ASSERT_EQ(file_save(db, "NEW.3D"), 1);
  EXPECT_EQ(db.file_version, 10);
}

// A failed merge adds no group, and merging the same file again is refused by its group name with
// one message.
TEST(Merge, FailedMergeLeavesNoGroupAndTakenNameIsRefused) {
  ScratchDir dir;
  dir.write("ROOF.3D", roof_file());
  TestDb db;
  EXPECT_EQ(group_merge_file(db, "NOPE.3D"), 0);
  EXPECT_TRUE(db.root->subgroups.empty());
  ASSERT_EQ(group_merge_file(db, "ROOF.3D"), 1);
  EXPECT_EQ(group_merge_file(db, "ROOF.3D"), 0);
  EXPECT_EQ(db.messages, std::vector<std::string>{"Group name already used"});
  EXPECT_EQ(db.root->subgroups.size(), 1u);
  // Saved as an include, by name.
  ASSERT_EQ(file_save(db, "OUT.3D"), 1);
  ObjFile back;
  ASSERT_EQ(read_object_file(dir.read("OUT.3D"), {}, back), ObjReadError::none);
  // The merged group is written as an include, not as its contents.
  EXPECT_TRUE(back.root.subgroups.at(0).is_include);
}

// terrain_toggle sets the unit factor to 1/32. Merging divides each point and origin once,
// rounding toward zero: 64 gives 2, 33 gives 1, -31 gives 0 and 95 gives 2.
TEST(TerrainMode, MergeDividesEveryBodyByThirtyTwoOnce) {
  ScratchDir dir;
  ObjFile inner;
  inner.root.points = {{320, 0, -320}};
  dir.write("INNER.3D", write_object_file(inner));
  ObjFile f;
  f.root.points = {{64, -64, 33}};
  f.root.origin = {64, 0, 0};
  ObjGroup sub;
  sub.name = "SUB";
  sub.points = {{-31, 32, 95}};
  f.root.subgroups.push_back(sub);
  ObjGroup inc;
  inc.name = "INNER.3D";
  f.root.subgroups.push_back(inc);
  dir.write("T.3D", write_object_file(f));

  TestDb db;
  terrain_toggle(db);
  EXPECT_DOUBLE_EQ(db.unit_factor, 1.0 / 32);
  ASSERT_EQ(group_merge_file(db, "T.3D"), 1);
  Group* g = db.root->subgroups.at(0).get();
  EXPECT_EQ(g->points, (std::vector<GroupPoint>{{2, -2, 1}}));
  EXPECT_EQ(g->origin, (GroupPoint{2, 0, 0}));
  EXPECT_EQ(g->subgroups.at(0)->points, (std::vector<GroupPoint>{{0, 1, 2}}));
  // The include's 320 becomes 10, divided once, not again by the enclosing merge.
  EXPECT_EQ(g->subgroups.at(1)->points, (std::vector<GroupPoint>{{10, 0, -10}}));

  // Opening in terrain mode: the file's own coordinates stay, an include's
  // own points are divided.
  TestDb open;
  // When the file is opened rather than merged in terrain mode, its own group and plain subgroups
  // keep their coordinates and only the include's points are divided.
  terrain_toggle(open);
  ASSERT_EQ(file_load(open, "T.3D", *open.root), 1);
  EXPECT_EQ(open.root->points, (std::vector<GroupPoint>{{64, -64, 33}}));
  EXPECT_EQ(open.root->subgroups.at(0)->points, (std::vector<GroupPoint>{{-31, 32, 95}}));
  EXPECT_EQ(open.root->subgroups.at(1)->points, (std::vector<GroupPoint>{{10, 0, -10}}));
  // Saving never rescales.
  ASSERT_EQ(file_save(open, "T2.3D"), 1);
  ObjFile back;
  ASSERT_EQ(read_object_file(dir.read("T2.3D"), {}, back), ObjReadError::none);
  EXPECT_EQ(back.root.points, (std::vector<ObjPoint>{{64, -64, 33}}));
}

TEST(FileSave, FailedSaveIsReported) {
  ScratchDir dir;
  // A directory occupying the name makes the save fail with a message in err.
  std::filesystem::create_directory(dir.path() + "/BUSY.3D");
  TestDb db;
  std::string err;
  EXPECT_EQ(file_save(db, "BUSY.3D", &err), 0);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(file_save(db, "NO\\SUCH\\DIR\\X.3D", &err), 0);
  // Replacing an existing file works and leaves no temporary behind.
  dir.write("OLD.3D", {1, 2, 3});
  ASSERT_EQ(file_save(db, "OLD.3D"), 1);
  // 4 magic, 2 version, 4 unit, 5 and 9 for the palette and "MAIN" strings (a 4-byte length plus
  // text and terminator), and 25 for the empty root body.
  EXPECT_EQ(dir.read("OLD.3D").size(), 4 + 2 + 4 + 5 + 9 + 25u);
  size_t files = 0;
  // Exactly one regular file shows that no temporary file is left behind.
  for (auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
}

// font_load fills db.font, named by the file stem, and leaves the working group at the root;
// database_clear empties the root's subgroups but keeps its name and the font.
TEST(FontTree, LoadsIntoTheFontTreeAndSurvivesClearing) {
  ScratchDir dir;
  dir.write("STDFONT.3D", roof_file());
  TestDb db;
  ASSERT_EQ(font_load(db, "STDFONT.3D"), 1);
  EXPECT_EQ(db.working, db.root.get());
  EXPECT_EQ(db.font->points.size(), 2u);
  EXPECT_EQ(db.font->name, "STDFONT");
  group_create(db, *db.root, "A");
  database_clear(db);
  EXPECT_TRUE(db.root->subgroups.empty());
  EXPECT_EQ(db.root->name, "MAIN");
  EXPECT_EQ(db.font->points.size(), 2u);
}

}  // namespace
}  // namespace vokedit

namespace vokedit {
namespace {

// The demo data set's objects, written by mkdemo through the same writer.
TEST(DemoObjects, LoadWithTheirIncludeAndTexture) {
  const std::string demo = std::string(ORR_BINARY_DIR) + "/demo";
  ASSERT_TRUE(std::filesystem::exists(demo + "/objects/HOUSE.3D")) << "build the demo data set first";
  // The demo includes are found from the current directory, so it is changed for both loads and
  // restored before any ASSERT can return early.
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(demo + "/objects");
  TestDb db;
  db.texture_path = demo + "/objtex";
  int house = file_load(db, "HOUSE.3D", *db.root);
  TestDb wall_db;
  wall_db.texture_path = db.texture_path;
  int wall = file_load(wall_db, "wall.3d", *wall_db.root);
  std::filesystem::current_path(old);
  ASSERT_EQ(house, 1);
  Group* roof = group_find(db.root.get(), "ROOF.3D");
  ASSERT_NE(roof, nullptr);
  EXPECT_EQ(roof->structures.size(), 4u);
  group_extents(*db.root);
  EXPECT_EQ(db.root->extents_max.z, 4000);  // walls 2.5 m, roof 1.5 m on top
  ASSERT_EQ(wall, 1);
  ASSERT_EQ(wall_db.root->structures.size(), 2u);
  ASSERT_NE(wall_db.root->structures[0]->texture, nullptr);
  EXPECT_EQ(wall_db.root->structures[0]->texture->name, "BRICK.PCX");
  EXPECT_EQ(wall_db.root->structures[0]->texture_mode, 1);
}

}  // namespace
}  // namespace vokedit
