// Reading older versions: what each version lacks reads as its default.
#include <gtest/gtest.h>

#include "base/bytes.h"
#include "vokedit/db/objfile.h"
#include "vokedit/tests/any_version_writer.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::instance;
using test::outline;

// The same object, with one value for every feature that a version may lack.
ObjFile sample() {
  // Every value differs from its default, so each row of the table below can show the exact
  // version at which a feature appears.
  ObjFile f;
  f.unit = 2;
  f.palette = "P.PAL";
  f.root.name = "MAIN";
  f.root.size = 3;
  f.root.origin = {1, 2, 3};
  f.root.points = {{10, 20, 30}, {40, 50, 60}};
  ObjStructure wall = outline({0, 1, 0}, "WALL", 40000);
  wall.texture = "T.PCX";
  wall.texture_mode = 3;
  wall.texture_param = 1001;
  wall.refs[1].u = 5;
  wall.refs[1].v = 6;
  f.root.structures.push_back(wall);
  ObjStructure inst = instance(1, "SUB");
  inst.instance.mi = -1;
  inst.instance.sx = 100;
  f.root.structures.push_back(inst);
  ObjGroup sub;
  sub.name = "SUB";
  sub.points = {{7, 7, 7}};
  f.root.subgroups.push_back(sub);
  ObjGroup inc;
  inc.name = "INC.3D";  // an ordinary, empty subgroup before version 8
  f.root.subgroups.push_back(inc);
  return f;
}

// Each row gives what version v reads back. Features a version lacks come back as defaults: mi
// reads as 1 before version 6. The colour 40000 reads as -25536 before version 9 (40000 - 65536 in
// 16 bits). Textures and texels arrive only at version 10, and version 11 reads like 10.
TEST(ObjectFileVersions, MissingFeaturesReadAsTheirDefaults) {
  ObjFile inc;
  inc.root.points = {{9, 9, 9}};
  std::vector<uint8_t> inc_bytes = write_object_file(inc);
  // Serves only INC.3D, whose single point {9,9,9} shows whether the include was loaded.
  ObjReadOptions opt{[&](const std::string& n) -> std::optional<IncludeFile> {
                       if (n != "INC.3D") return std::nullopt;
                       return IncludeFile{n, inc_bytes};
                     },
                     ""};
  struct Row {
    int version;
    const char* palette;
    const char* root_name;
    size_t subgroups;
    ObjPoint origin;
    const char* name;
    int size;
    int mi;
    int unit;
    bool include;
    int colour;
    const char* texture;
    int texture_mode;
    int u;
  } rows[] = {
      // v  palette  root    sub origin     name    size mi  unit inc    colour  tex      mode u
      {-3, "", "", 0, {0, 0, 0}, "", 0, 1, 0, false, -25536, "", 0, 0},
      {0, "", "", 0, {0, 0, 0}, "", 0, 1, 0, false, -25536, "", 0, 0},
      {1, "P.PAL", "", 0, {0, 0, 0}, "", 0, 1, 0, false, -25536, "", 0, 0},
      {2, "P.PAL", "MAIN", 2, {0, 0, 0}, "", 0, 1, 0, false, -25536, "", 0, 0},
      {3, "P.PAL", "MAIN", 2, {1, 2, 3}, "", 0, 1, 0, false, -25536, "", 0, 0},
      {4, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 0, 1, 0, false, -25536, "", 0, 0},
      {5, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, 1, 0, false, -25536, "", 0, 0},
      {6, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, -1, 0, false, -25536, "", 0, 0},
      {7, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, -1, 2, false, -25536, "", 0, 0},
      {8, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, -1, 2, true, -25536, "", 0, 0},
      {9, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, -1, 2, true, 40000, "", 0, 0},
      {10, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, -1, 2, true, 40000, "T.PCX", 3, 5},
      {11, "P.PAL", "MAIN", 2, {1, 2, 3}, "WALL", 3, -1, 2, true, 40000, "T.PCX", 3, 5},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE("version " + std::to_string(row.version));
    ObjFile f;
    ASSERT_EQ(read_object_file(test::write_any_version(sample(), int16_t(row.version)), opt, f),
              ObjReadError::none);
    EXPECT_EQ(f.version, row.version);
    EXPECT_EQ(f.palette, row.palette);
    EXPECT_EQ(f.root.name, row.root_name);
    EXPECT_EQ(f.unit, row.unit);
    EXPECT_EQ(f.root.size, row.size);
    EXPECT_EQ(f.root.origin, row.origin);
    EXPECT_EQ(f.root.points, (std::vector<ObjPoint>{{10, 20, 30}, {40, 50, 60}}));
    ASSERT_EQ(f.root.structures.size(), 2u);
    const ObjStructure& wall = f.root.structures[0];
    EXPECT_EQ(wall.name, row.name);
    EXPECT_EQ(wall.colour, row.colour);
    EXPECT_EQ(wall.texture, row.texture);
    EXPECT_EQ(wall.texture_mode, row.texture_mode);
    // The texture parameter is expected only in the rows where the texture mode survives.
    EXPECT_EQ(wall.texture_param, row.texture_mode ? 1001 : 0);
    ASSERT_EQ(wall.refs.size(), 3u);
    EXPECT_EQ(wall.refs[1].index, 1);
    EXPECT_EQ(wall.refs[1].u, row.u);
    const ObjStructure& inst = f.root.structures[1];
    EXPECT_TRUE(inst.is_instance());
    EXPECT_EQ(inst.instance.at, 1);
    EXPECT_EQ(inst.instance.sx, 100);
    EXPECT_EQ(inst.instance.mi, row.mi);
    EXPECT_EQ(inst.instance.use, "SUB");
    ASSERT_EQ(f.root.subgroups.size(), row.subgroups);
    if (row.subgroups) {
      EXPECT_EQ(f.root.subgroups[0].points, (std::vector<ObjPoint>{{7, 7, 7}}));
      const ObjGroup& inc_group = f.root.subgroups[1];
      EXPECT_EQ(inc_group.is_include, row.include);
      // From version 8 the include is replaced by the served file's point. Before that it stays an
      // ordinary empty subgroup.
      EXPECT_EQ(inc_group.points, (row.include ? std::vector<ObjPoint>{{9, 9, 9}} : std::vector<ObjPoint>{}));
    }
  }
}

// Files assembled byte by byte from the layout tables.
void s16(base::ByteWriter& w, const std::string& s) {
  // Writes the 16-bit string form used by version 8: an i16 length without the terminator, then
  // the characters and a NUL.
  w.i16(int16_t(s.size()));
  w.cstring(s);
}
void s32(base::ByteWriter& w, const std::string& s) {
  w.i32(int32_t(s.size()));
  w.cstring(s);
}
// Points are three i32 values in every version tested here, including the 16-bit files.
void point(base::ByteWriter& w, int32_t x, int32_t y, int32_t z) {
  w.i32(x);
  w.i32(y);
  w.i32(z);
}

TEST(ObjectFileVersions, Version1ByHand) {
  base::ByteWriter w;
  w.u32(kObjectMagic);
  w.i16(1);
  // The count includes one byte that is not stored: 6 means 5 bytes, "A.PAL", with no NUL.
  w.i16(6);  // palette: count, then count - 1 bytes without a terminator
  w.bytes(std::span(reinterpret_cast<const uint8_t*>("A.PAL"), 5));
  w.i16(2);  // points
  point(w, 1, 2, 3);
  point(w, -4, -5, -6);
  // Version 1 has no root name, size or origin, so the point list follows the palette directly.
  w.i16(1);  // structures
  w.i16(2);  // refCount
  w.i16(4);  // flags
  w.i16(12);  // colour
  w.i16(99);  // spare
  // The two i16 reference indices, read as refs {0,0,0} and {1,0,0} with zero texels. No subgroup
  // count follows.
  w.i16(0);
  w.i16(1);
  ObjFile f;
  ASSERT_EQ(read_object_file(w.data(), {}, f), ObjReadError::none);
  EXPECT_EQ(f.palette, "A.PAL");
  EXPECT_EQ(f.root.points, (std::vector<ObjPoint>{{1, 2, 3}, {-4, -5, -6}}));
  ASSERT_EQ(f.root.structures.size(), 1u);
  EXPECT_EQ(f.root.structures[0].flags, 4);
  EXPECT_EQ(f.root.structures[0].colour, 12);
  EXPECT_EQ(f.root.structures[0].refs, (std::vector<ObjRef>{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_TRUE(f.root.subgroups.empty());
}

TEST(ObjectFileVersions, Version8ByHand) {
  base::ByteWriter w;
  w.u32(kObjectMagic);
  w.i16(8);
  w.i16(5);  // unit ft
  s16(w, "X.PAL");
  s16(w, "ROOT");
  w.i8(-1);  // size
  point(w, 0, 0, 100);  // origin: 12 bytes also in 16-bit files
  w.i16(1);
  point(w, 70000, 0, 0);  // points too
  w.i16(1);  // structures: one instance
  // A reference count of zero makes the structure an instance, so instance fields follow the
  // common header instead of indices.
  w.i16(0);
  s16(w, "TREE1");
  w.i16(0);   // flags
  w.i16(-7);  // colour, sign-extended
  w.i16(0);   // spare
  w.u8(0);    // spare
  w.i16(0);   // at
  w.u32(0xDEADBEEF);  // name slot, skipped
  // sx, sy, sz, rx, ry and rz, each as i16.
  for (int v : {100, 0, -100, 10, 20, 30}) w.i16(int16_t(v));
  w.i16(-1);  // Mi
  s16(w, "/SUB");
  w.i16(1);  // subgroups
  // The subgroup SUB: name, size, origin, then zero points, structures and subgroups.
  s16(w, "SUB");
  w.i8(0);
  point(w, 0, 0, 0);
  w.i16(0);
  w.i16(0);
  w.i16(0);
  ObjFile f;
  ASSERT_EQ(read_object_file(w.data(), {}, f), ObjReadError::none);
  EXPECT_EQ(f.unit, 5);
  EXPECT_EQ(f.palette, "X.PAL");
  EXPECT_EQ(f.root.name, "ROOT");
  EXPECT_EQ(f.root.size, -1);
  EXPECT_EQ(f.root.origin, (ObjPoint{0, 0, 100}));
  EXPECT_EQ(f.root.points, (std::vector<ObjPoint>{{70000, 0, 0}}));
  ASSERT_EQ(f.root.structures.size(), 1u);
  const ObjStructure& s = f.root.structures[0];
  EXPECT_TRUE(s.is_instance());
  EXPECT_EQ(s.name, "TREE1");
  EXPECT_EQ(s.colour, -7);
  EXPECT_EQ(s.instance.sx, 100);
  EXPECT_EQ(s.instance.sz, -100);
  EXPECT_EQ(s.instance.rz, 30);
  EXPECT_EQ(s.instance.mi, -1);
  EXPECT_EQ(s.instance.use, "/SUB");
  ASSERT_EQ(f.root.subgroups.size(), 1u);
  EXPECT_EQ(f.root.subgroups[0].name, "SUB");
}

// Version 9: 32-bit ints; a spare value instead of texture fields.
std::vector<uint8_t> version9_outline(const std::string& name, int refs) {
  base::ByteWriter w;
  w.u32(kObjectMagic);
  w.i16(9);
  w.i32(0);
  s32(w, "");
  s32(w, "");
  w.i8(0);
  point(w, 0, 0, 0);
  w.i32(4);
  for (int i = 0; i < 4; ++i) point(w, i, i, i);
  w.i32(1);
  w.i32(refs);
  s32(w, name);
  w.i32(0);
  w.i32(33);
  w.i32(0);  // spare
  for (int i = 0; i < refs; ++i) w.i32(i % 4);
  w.i32(0);
  return w.take();
}

TEST(ObjectFileVersions, Version9TextureInTheName) {
  ObjFile f;
  // The name splits at "#": "WALL" is kept, BRICK.PCX comes from the brackets, and the ten numbers
  // become u,v pairs for the five refs. The indices run 0,1,2,3,0, giving {0,0,63}, {1,63,63},
  // {2,63,0}, {3,0,0}, {0,0,63}.
  ASSERT_EQ(read_object_file(version9_outline("WALL#<BRICK.PCX>0,63,63,63,63,0,0,0,0,63,", 5), {}, f),
            ObjReadError::none);
  const ObjStructure& s = f.root.structures.at(0);
  EXPECT_EQ(s.name, "WALL");
  EXPECT_EQ(s.texture, "BRICK.PCX");
  EXPECT_EQ(s.texture_mode, 1);
  EXPECT_EQ(s.texture_param, 0);
  EXPECT_TRUE(s.name_texture);
  EXPECT_EQ(s.refs, (std::vector<ObjRef>{{0, 0, 63}, {1, 63, 63}, {2, 63, 0}, {3, 0, 0}, {0, 0, 63}}));

  // Not five references: the texture is taken, the name and texels stay.
  ASSERT_EQ(read_object_file(version9_outline("WALL#<BRICK.PCX>1,2,", 4), {}, f), ObjReadError::none);
  EXPECT_EQ(f.root.structures.at(0).name, "WALL#<BRICK.PCX>1,2,");
  EXPECT_EQ(f.root.structures.at(0).texture, "BRICK.PCX");
  EXPECT_EQ(f.root.structures.at(0).texture_mode, 1);
  EXPECT_EQ(f.root.structures.at(0).refs[0].u, 0);

  // "<" before "#", or no ">": an ordinary name.
  for (const char* name : {"W<A>#B", "WALL#<BRICK.PCX"}) {
    ASSERT_EQ(read_object_file(version9_outline(name, 5), {}, f), ObjReadError::none);
    EXPECT_EQ(f.root.structures.at(0).name, name);
    EXPECT_EQ(f.root.structures.at(0).texture_mode, 0);
  }
  // Empty brackets: mode 1 without a texture.
  ASSERT_EQ(read_object_file(version9_outline("X#<>1,2,3,4,5,6,7,8,9,10,", 5), {}, f), ObjReadError::none);
  EXPECT_EQ(f.root.structures.at(0).name, "X");
  EXPECT_EQ(f.root.structures.at(0).texture, "");
  EXPECT_EQ(f.root.structures.at(0).refs[4], (ObjRef{0, 9, 10}));
}

TEST(ObjectFileVersions, OnlyVersion9ReadsTexturesFromNames) {
  ObjFile f;
  f.root.points = {{0, 0, 0}};
  f.root.structures.push_back(outline({0, 0, 0, 0, 0}, "WALL#<BRICK.PCX>0,1,2,3,4,5,6,7,8,9,"));
  // Versions 8 and 10 keep the name literally and leave the texture empty.
  for (int v : {8, 10}) {
    ObjFile back;
    ASSERT_EQ(read_object_file(test::write_any_version(f, int16_t(v)), {}, back), ObjReadError::none);
    EXPECT_EQ(back.root.structures.at(0).name, "WALL#<BRICK.PCX>0,1,2,3,4,5,6,7,8,9,") << v;
    EXPECT_EQ(back.root.structures.at(0).texture, "") << v;
  }
}

}  // namespace
}  // namespace vokedit
