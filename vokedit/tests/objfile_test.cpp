// The object file format: writer bytes, includes and damaged input.
#include <gtest/gtest.h>

#include <map>

#include "base/bytes.h"
#include "vokedit/db/objfile.h"
#include "vokedit/tests/any_version_writer.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::instance;
using test::outline;

// Writes a string in the 32-bit layout: an i32 length that leaves out the terminator, then the
// characters and a NUL. So "P" takes 4 + 2 = 6 bytes, and an empty string takes 5.
void str32(base::ByteWriter& w, const std::string& s) {
  w.i32(int32_t(s.size()));
  w.cstring(s);
}

// Includes served from memory, keyed by name.
IncludeOpener served(const std::map<std::string, std::vector<uint8_t>>& files) {
  // The lambda captures its own copy of the map, so the opener stays valid after the caller's map
  // is gone. An unknown name gives nullopt, which the tests below expect to read as an empty,
  // unloaded subgroup.
  return [files](const std::string& name) -> std::optional<IncludeFile> {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return IncludeFile{name, it->second};
  };
}

// A file that uses every part of the format.
ObjFile rich_file() {
  // Uses a negative size and origin values, and a z of -70000 that needs more than 16 bits. It
  // also has a textured outline with u/v texels, and an instance with a negative rz and mi. A
  // LIB/TREE nesting matches the instance's use path, and an include written by name only.
  ObjFile f;
  f.unit = 2;
  f.palette = "C:\\VOK\\DEFAULT.PAL";
  f.root.name = "MAIN";
  f.root.size = -3;
  f.root.origin = {5, -6, 7};
  f.root.points = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, -70000}};
  ObjStructure quad = outline({0, 1, 2, 3, 0}, "WALL", 17);
  quad.texture = "BRICK.PCX";
  quad.texture_mode = 1;
  quad.refs[1].u = 63;
  quad.refs[2].v = 63;
  quad.flags = 4;
  f.root.structures.push_back(quad);
  ObjStructure inst = instance(3, "/LIB/TREE");
  inst.instance.sx = 100;
  inst.instance.rz = -90;
  inst.instance.mi = -1;
  f.root.structures.push_back(inst);
  ObjGroup lib;
  lib.name = "LIB";
  ObjGroup tree;
  tree.name = "TREE";
  tree.points = {{1, 2, 3}, {4, 5, 6}};
  tree.structures.push_back(outline({0, 1}, "", 3));
  lib.subgroups.push_back(tree);
  f.root.subgroups.push_back(lib);
  ObjGroup inc;
  inc.name = "HOUSE.3D";
  inc.is_include = true;
  f.root.subgroups.push_back(inc);
  return f;
}

// The expected bytes are built field by field: magic, version 10, then the header and an empty
// root. So any change to the writer's layout shows up here as a byte difference.
TEST(ObjectFileWriter, EmptyRootIsTheDocumentedBytes) {
  ObjFile f;
  f.palette = "P";
  f.root.name = "MAIN";
  base::ByteWriter w;
  w.u32(0x0B6AD3D6);
  w.i16(10);
  w.i32(0);  // unit
  str32(w, "P");
  str32(w, "MAIN");
  // The root's size is a single byte, unlike the 32-bit counts around it.
  w.u8(0);     // size
  w.zeros(12);  // origin
  w.i32(0);    // points
  w.i32(0);    // structures
  w.i32(0);    // subgroups
  EXPECT_EQ(write_object_file(f), w.data());

  ObjFile back;
  // Pre-filling a point checks that reading replaces the output's contents rather than appending
  // to them.
  back.root.points.push_back({9, 9, 9});
  ASSERT_EQ(read_object_file(w.data(), {}, back), ObjReadError::none);
  EXPECT_EQ(back.version, 10);
  EXPECT_EQ(back.root.name, "MAIN");
  EXPECT_TRUE(back.root.points.empty());
  EXPECT_TRUE(back.root.structures.empty());
  EXPECT_TRUE(back.root.subgroups.empty());
}

TEST(ObjectFileWriter, AbsentNameIsLengthZeroAndOneNul) {
  ObjFile f;
  f.root.structures.push_back(outline({0, 0}));
  std::vector<uint8_t> bytes = write_object_file(f);
  // magic 4, version 2, unit 4, two empty strings 5 + 5, size 1, origin 12,
  // points 4, structure count 4, then refCount 4 and the empty name.
  size_t name_at = 4 + 2 + 4 + 5 + 5 + 1 + 12 + 4 + 4 + 4;
  // Guards the slice below so that a short output fails the test instead of reading past the
  // vector.
  ASSERT_GT(bytes.size(), name_at + 5);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(name_at), bytes.begin() + long(name_at) + 5),
            (std::vector<uint8_t>{0, 0, 0, 0, 0}));
  ObjFile back;
  ASSERT_EQ(read_object_file(bytes, {}, back), ObjReadError::none);
  EXPECT_EQ(back.root.structures.at(0).name, "");
}

TEST(ObjectFileWriter, InstanceRecordIs48BytesWithZeroReservedFields) {
  ObjFile f;
  ObjStructure s = instance(2, "/A");
  // The expected record below carries zeros in reserved1, so this value must not reach the bytes.
  s.instance.reserved1 = 77;  // read values are not written back
  s.instance.sx = 1;
  s.instance.sy = 2;
  s.instance.sz = 3;
  s.instance.rx = 4;
  s.instance.ry = 5;
  s.instance.rz = 6;
  s.instance.mi = -1;
  f.root.structures.push_back(s);
  std::vector<uint8_t> bytes = write_object_file(f);
  base::ByteWriter w;
  w.i32(0);     // refCount
  str32(w, "");  // name
  w.i32(0);     // flags
  w.i32(0);     // colour
  w.i32(0);     // spare
  w.u8(0);      // spare
  // The instance record is 48 bytes: at (4), the reserved fields and name slot (16), and sx..rz
  // plus mi (7 × 4 = 28).
  w.i32(2);     // at
  w.zeros(16);  // reserved1..3, name slot
  for (int v : {1, 2, 3, 4, 5, 6, -1}) w.i32(v);
  str32(w, "/A");
  w.i32(0);  // subgroups
  // The instance is the last structure and the root has no subgroups, so the expected record plus
  // the subgroup count is exactly the file's tail.
  size_t start = bytes.size() - w.size();
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(start), bytes.end()), w.data());
}

TEST(ObjectFileIncludes, OnlyAnExactUpperCaseEndingMakesAnInclude) {
  struct Case {
    const char* name;
    bool include;
  } cases[] = {{"HOUSE.3D", true}, {"house.3d", false}, {"A.3D.3D", false}, {"X.3DT", false},
               {"HOUSE.3d", false}, {".3D", true}};
  // Only names ending in upper-case ".3D" count, and the bare ".3D" does too. "A.3D.3D" is
  // expected to be rejected even though it ends in ".3D".
  for (const Case& c : cases) EXPECT_EQ(is_include_name(c.name), c.include) << c.name;

  // Written: an include by name only, the others in full; read back the same.
  ObjFile inc;
  // The served include holds a single point, so its point list tells a loaded include apart from
  // the inline {1,1,1}.
  inc.root.points = {{7, 8, 9}};
  std::vector<uint8_t> inc_bytes = write_object_file(inc);
  ObjFile f;
  for (const Case& c : cases) {
    ObjGroup g;
    g.name = c.name;
    g.points = {{1, 1, 1}};  // dropped when written as an include
    f.root.subgroups.push_back(g);
  }
  ObjFile back;
  // Only HOUSE.3D is served. ".3D" is recognised as an include but has no file behind it.
  ObjReadOptions opt{served({{"HOUSE.3D", inc_bytes}}), ""};
  ASSERT_EQ(read_object_file(write_object_file(f), opt, back), ObjReadError::none);
  ASSERT_EQ(back.root.subgroups.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const ObjGroup& g = back.root.subgroups[i];
    SCOPED_TRACE(g.name);
    EXPECT_EQ(g.name, cases[i].name);
    EXPECT_EQ(g.is_include, cases[i].include);
    if (g.name == "HOUSE.3D")
      EXPECT_EQ(g.points, (std::vector<ObjPoint>{{7, 8, 9}}));
    else if (g.name == ".3D")
      EXPECT_TRUE(g.points.empty());  // not served: an empty subgroup
    else
      EXPECT_EQ(g.points, (std::vector<ObjPoint>{{1, 1, 1}}));
  }
}

// The outer file is written as version 8 with 16-bit ints, and the include is written as version
// 10. A colour of 40000 exceeds the 16-bit maximum of 32767, so it can only survive if the reader
// switches to the include's own version. It must then return to 16 bits for AFTER.
TEST(ObjectFileIncludes, Version8FileIncludingVersion10FileSwitchesAndSwitchesBack) {
  ObjFile inner;
  inner.root.points = {{100000, -100000, 70000}};  // needs 32 bits, fine in points anyway
  ObjStructure s = outline({0, 0}, "IN", 40000);    // colour only fits a 32-bit int
  s.texture = "T.PCX";
  s.texture_mode = 3;
  s.texture_param = 1001;
  inner.root.structures.push_back(s);

  ObjFile outer;
  outer.root.name = "MAIN";
  ObjGroup inc;
  inc.name = "INNER.3D";
  outer.root.subgroups.push_back(inc);
  ObjGroup after;
  after.name = "AFTER";
  after.structures.push_back(outline({0, 0}, "OUT", 300));
  outer.root.subgroups.push_back(after);

  ObjFile back;
  ObjReadOptions opt{served({{"INNER.3D", write_object_file(inner)}}), ""};
  ASSERT_EQ(read_object_file(test::write_any_version(outer, 8), opt, back), ObjReadError::none);
  EXPECT_EQ(back.version, 8);
  ASSERT_EQ(back.root.subgroups.size(), 2u);
  const ObjGroup& in = back.root.subgroups[0];
  EXPECT_TRUE(in.include_loaded);
  // The include keeps its own version, while back.version stays the outer file's 8.
  EXPECT_EQ(in.include_version, 10);
  EXPECT_EQ(in.name, "INNER.3D");
  ASSERT_EQ(in.structures.size(), 1u);
  EXPECT_EQ(in.structures[0].colour, 40000);
  EXPECT_EQ(in.structures[0].texture, "T.PCX");
  EXPECT_EQ(in.structures[0].texture_param, 1001);
  // Back in the 16-bit file after the include.
  const ObjGroup& out = back.root.subgroups[1];
  EXPECT_EQ(out.name, "AFTER");
  ASSERT_EQ(out.structures.size(), 1u);
  EXPECT_EQ(out.structures[0].name, "OUT");
  EXPECT_EQ(out.structures[0].colour, 300);
}

TEST(ObjectFileIncludes, CyclesAndMissingFilesGiveEmptySubgroups) {
  // Builds a version-10 file whose only point is (x,0,0) and whose subgroups are empty groups with
  // the given include names. The x value identifies which file was loaded.
  auto including = [](std::vector<std::string> names, int32_t x) {
    ObjFile f;
    f.root.points = {{x, 0, 0}};
    for (auto& n : names) {
      ObjGroup g;
      g.name = n;
      f.root.subgroups.push_back(g);
    }
    return write_object_file(f);
  };
  // A includes itself and B; B includes A and a missing file.
  std::map<std::string, std::vector<uint8_t>> files{
      {"A.3D", including({"A.3D", "B.3D"}, 1)},
      {"B.3D", including({"A.3D", "GONE.3D"}, 2)},
  };
  ObjFile back;
  // The second option names the top file as A.3D. The checks below expect A's include of itself to
  // stay unloaded.
  ObjReadOptions opt{served(files), "A.3D"};
  ASSERT_EQ(read_object_file(files["A.3D"], opt, back), ObjReadError::none);
  ASSERT_EQ(back.root.subgroups.size(), 2u);
  const ObjGroup& self = back.root.subgroups[0];
  EXPECT_TRUE(self.is_include);
  EXPECT_FALSE(self.include_loaded);
  EXPECT_TRUE(self.points.empty());
  const ObjGroup& b = back.root.subgroups[1];
  EXPECT_TRUE(b.include_loaded);
  EXPECT_EQ(b.points, (std::vector<ObjPoint>{{2, 0, 0}}));
  ASSERT_EQ(b.subgroups.size(), 2u);
  // B's include of A is a cycle through the top file, so A is not loaded a second time.
  EXPECT_FALSE(b.subgroups[0].include_loaded);  // back to A: a cycle
  EXPECT_FALSE(b.subgroups[1].include_loaded);  // missing
  EXPECT_TRUE(b.subgroups[1].is_include);
}

TEST(ObjectFileIncludes, DamagedIncludeIsEmptyAndTheFileStillLoads) {
  std::vector<uint8_t> bad = write_object_file(rich_file());
  // Half of a valid file makes a damaged include.
  bad.resize(bad.size() / 2);
  ObjFile f;
  ObjGroup g;
  g.name = "BAD.3D";
  f.root.subgroups.push_back(g);
  ObjFile back;
  ObjReadOptions opt{served({{"BAD.3D", bad}}), ""};
  ASSERT_EQ(read_object_file(write_object_file(f), opt, back), ObjReadError::none);
  // A failing include only leaves its own subgroup empty and unloaded; the outer read still
  // reports none.
  EXPECT_FALSE(back.root.subgroups.at(0).include_loaded);
  EXPECT_TRUE(back.root.subgroups.at(0).structures.empty());
}

TEST(ObjectFileReader, RoundTripsEveryField) {
  ObjFile f = rich_file();
  std::vector<uint8_t> bytes = write_object_file(f);
  ObjFile back;
  ASSERT_EQ(read_object_file(bytes, {}, back), ObjReadError::none);
  // Writing what was read reproduces the original bytes exactly, which covers every field at once.
  // The checks below spot-check a few of them.
  EXPECT_EQ(write_object_file(back), bytes);
  EXPECT_EQ(back.root.size, -3);
  EXPECT_EQ(back.root.origin, (ObjPoint{5, -6, 7}));
  EXPECT_EQ(back.root.structures[0].flags, 4);
  EXPECT_EQ(back.root.structures[1].instance.mi, -1);
  EXPECT_EQ(back.root.structures[1].instance.use, "/LIB/TREE");
  EXPECT_EQ(back.root.subgroups[0].subgroups[0].name, "TREE");
}

TEST(ObjectFileReader, BadMagicReadsNothingAndChangesNothing) {
  std::vector<uint8_t> bytes = write_object_file(rich_file());
  // Flipping a bit in the first byte breaks the magic number.
  bytes[0] ^= 1;
  ObjFile out;
  out.palette = "KEEP";
  EXPECT_EQ(read_object_file(bytes, {}, out), ObjReadError::bad_magic);
  // A failed read must leave the output object untouched.
  EXPECT_EQ(out.palette, "KEEP");
}

TEST(ObjectFileReader, EveryTruncationFailsCleanly) {
  for (int version : {10, 8, 4}) {
    std::vector<uint8_t> bytes = test::write_any_version(rich_file(), int16_t(version));
    // Tries every prefix from 0 to size - 1 bytes, for three versions. Each one must fail and must
    // not modify out.
    for (size_t n = 0; n < bytes.size(); ++n) {
      // A copy of exactly n bytes, so the sanitizer sees any read past it.
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(n));
      ObjFile out;
      out.palette = "KEEP";
      ASSERT_NE(read_object_file(cut, {}, out), ObjReadError::none) << "version " << version << " length " << n;
      ASSERT_EQ(out.palette, "KEEP");
    }
    ObjFile whole;
    // The full file must read, so the failures above come from truncation and not from a bad
    // writer.
    EXPECT_EQ(read_object_file(bytes, {}, whole), ObjReadError::none);
  }
}

TEST(ObjectFileReader, StructuralDamageIsRefused) {
  // The empty file with one outline: offsets of its fields.
  auto base_file = [] {
    ObjFile f;
    f.root.points = {{1, 2, 3}};
    f.root.structures.push_back(outline({0, 0}, "AB"));
    return write_object_file(f);
  };
  // 33 = magic 4 + version 2 + unit 4 + two empty strings 5 + 5 + size 1 + origin 12.
  const size_t points_at = 4 + 2 + 4 + 5 + 5 + 1 + 12;
  // 49 = 33 + point count 4 + one point 12.
  const size_t structs_at = points_at + 4 + 12;
  // 57 = 49 + structure count 4 + refCount 4, which is where the name's length field sits.
  const size_t name_len_at = structs_at + 4 + 4;
  struct Case {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"negative point count", points_at, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"point count beyond the file", points_at, {0x00, 0x00, 0x01, 0x00}},
      {"negative structure count", structs_at, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"structure count beyond the file", structs_at, {0xFF, 0xFF, 0xFF, 0x7F}},
      {"negative reference count", structs_at + 4, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"reference count beyond the file", structs_at + 4, {0x00, 0x10, 0x00, 0x00}},
      {"name length beyond the file", name_len_at, {0x00, 0x01, 0x00, 0x00}},
      {"negative name length", name_len_at, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"name without its NUL", name_len_at + 4 + 2, {'C'}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = base_file();
    // Each case overwrites bytes in place at its offset. The counts are little-endian: {0,0,1,0}
    // is 65536 points needing 786432 bytes, FFFFFF7F is the largest positive int32, and
    // {0,0x10,0,0} is 4096 references. The last case replaces the NUL after "AB".
    std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + long(c.offset));
    ObjFile out;
    std::string why;
    EXPECT_EQ(read_object_file(bytes, {}, out, &why), ObjReadError::damaged) << c.what;
    // Every refusal must also report a non-empty reason through the optional string.
    EXPECT_FALSE(why.empty()) << c.what;
  }
  // The unchanged file reads, and so does an early NUL inside a string.
  std::vector<uint8_t> bytes = base_file();
  // Overwrites the 'B' of "AB" with 0 while the length stays 2. The name then reads as "A", and
  // the read still succeeds.
  bytes[name_len_at + 4 + 1] = 0;
  ObjFile out;
  ASSERT_EQ(read_object_file(bytes, {}, out), ObjReadError::none);
  EXPECT_EQ(out.root.structures.at(0).name, "A");
}

TEST(ObjectFileReader, ValuesTheEditorAcceptedStayAccepted) {
  ObjFile f;
  f.root.points = {{0, 0, 0}};
  // References to missing points (5 and -2) and colour 999 are kept as written rather than
  // refused.
  f.root.structures.push_back(outline({0, 5, -2, 0}, "", 999));  // indices and colour out of range
  f.root.structures.push_back(instance(42, "/NOWHERE"));
  ObjFile back;
  ASSERT_EQ(read_object_file(write_object_file(f), {}, back), ObjReadError::none);
  EXPECT_EQ(back.root.structures[0].refs[1].index, 5);
  EXPECT_EQ(back.root.structures[0].refs[2].index, -2);
  EXPECT_EQ(back.root.structures[0].colour, 999);
  EXPECT_EQ(back.root.structures[1].instance.at, 42);
}

TEST(ObjectFileReader, NestingBeyondTheLimitIsRefused) {
  // Builds a chain of depth subgroups, one inside the other, below the root.
  auto nested = [](int depth) {
    ObjFile f;
    ObjGroup* g = &f.root;
    for (int i = 0; i < depth; ++i) {
      g->subgroups.emplace_back().name = "GROUP";
      g = &g->subgroups.back();
    }
    return write_object_file(f);
  };
  ObjFile out;
  EXPECT_EQ(read_object_file(nested(kMaxGroupDepth), {}, out), ObjReadError::none);
  // Exactly kMaxGroupDepth levels read; one more is damaged.
  EXPECT_EQ(read_object_file(nested(kMaxGroupDepth + 1), {}, out), ObjReadError::damaged);
}

}  // namespace
}  // namespace vokedit

namespace vokedit {
namespace {

TEST(ObjectFileReader, AllocationFailureIsReportedNotThrown) {
  ObjFile f;
  ObjGroup inc;
  inc.name = "BIG.3D";
  f.root.subgroups.push_back(inc);
  // The opener throws std::bad_alloc. The reader must turn this into an error code, not let the
  // exception escape.
  ObjReadOptions opt{[](const std::string&) -> std::optional<IncludeFile> { throw std::bad_alloc(); }, ""};
  ObjFile out;
  out.palette = "KEEP";
  std::string detail;
  EXPECT_EQ(read_object_file(write_object_file(f), opt, out, &detail), ObjReadError::out_of_memory);
  // The detail string names the stage that ran out of memory, and the output stays unchanged.
  EXPECT_EQ(detail, "group_load");
  EXPECT_EQ(out.palette, "KEEP");
}

}  // namespace
}  // namespace vokedit
