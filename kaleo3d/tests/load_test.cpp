/*
 * Tests loading 3D object files from an in-memory library with k3dLoad3D. Each test builds a file
 * image with object_bytes from a vokedit group, registers it with open_lib, loads it by name and
 * then checks the resulting Object3D: points, extents, polygons, sub-objects and textures. Loaded
 * objects are read back from the database with k3dGetObject, and fatal_text captures the message
 * of any fatal error a load raises. The texture tests go through the GetTexture cache, and the
 * last test also reads a PCX from disk with k3dReadPCX.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/bytes.h"
#include "base/files.h"
#include "base/text.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/tests/fixture.h"
#include "kaleo3d/texture.h"

using namespace k3dtest;
using vokedit::ObjPoint;

namespace {

// Adds nothing to K3dTest; it only gathers these tests under one fixture name.
class Load3D : public K3dTest {};

// A unit square in X/Y (coordinates in 1/100000 units) with a triangle over it.
vokedit::ObjGroup square(std::vector<Outline> outlines = {{{0, 1, 2, 3}, "FLOOR"}}) {
  // X reaches 200000 (2.0 units) and Y 100000 (1.0), and the last point is raised to z 50000
  // (0.5), so every axis has a nonzero extent; outline entries index these four points.
  return make_group({{0, 0, 0}, {200000, 0, 0}, {200000, 100000, 0}, {0, 100000, 50000}}, outlines);
}

TEST_F(Load3D, PointsExtentsAndPolygons) {
  // The expected rows below show the rules: a two-point outline loads as a hidden line, a name
  // ending in '=' makes the polygon double-sided, and a name containing '@' makes it hidden.
  auto g = square({{{0, 1, 2, 3}, "FLOOR"}, {{0, 1}, "LINE"}, {{0, 1, 2}, "TOP="}, {{1, 2, 3}, "A@B"}});
  open_lib({{"ROCK.3D", object_bytes(g)}});
  // A lowercase name with no extension still finds ROCK.3D; the stored name is upper case with the
  // extension removed.
  Object3D* o = k3dLoad3D("rock", 0);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->name, "ROCK");
  EXPECT_EQ(o->pointCount, 4);
  // 200000 file units / 100000 = 2.0 in model space.
  EXPECT_FLOAT_EQ(o->modelPoints[1].x, 2.0f);
  EXPECT_FLOAT_EQ(o->modelPoints[3].z, 0.5f);
  const Extent3D& e = o->extents;
  EXPECT_EQ(e.minX, 0);
  // Extents are 16.16 fixed point, so 2.0 is 131072 and 0.5 is 32768.
  EXPECT_EQ(e.maxX, 2 * 65536);
  EXPECT_EQ(e.maxY, 65536);
  EXPECT_EQ(e.maxZ, 32768);
  EXPECT_EQ(e.sizeX, 2 * 65536);
  EXPECT_EQ(e.sizeY, 65536);
  EXPECT_EQ(e.sizeZ, 32768);
  ASSERT_EQ(o->polyCount, 4);
  // Expected flags and vertex counts, one row per polygon in file order.
  struct Row {
    int32_t flags, count;
  } rows[] = {{kPolyPolygon | kPolyUntextured, 4},
              {kPolyHidden | kPolyUntextured, 2},
              {kPolyPolygon | kPolyUntextured | kPolyDoubleSided, 3},
              {kPolyPolygon | kPolyHidden | kPolyUntextured, 3}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(o->polys[i]->flags, rows[i].flags) << i;
    EXPECT_EQ(o->polys[i]->count, rows[i].count) << i;
    EXPECT_EQ(o->polys[i]->owner, o);
  }
  EXPECT_STREQ(o->polys[2]->name, "TOP=");
  EXPECT_EQ(o->polys[0]->colour, 32);
  // Texture coordinate entries follow the vertices in order.
  EXPECT_EQ(o->polys[1]->texIndex[0], 4);
  EXPECT_EQ(o->polys[3]->texIndex[2], 11);
  EXPECT_EQ(o->texCoordCount, 12);
  // rock and ROCK.3D are one object, read once.
  EXPECT_EQ(k3dLoad3D("ROCK.3D", 0), o);
  // The first object loaded takes database slot 0.
  EXPECT_EQ(k3dGetObject(0), o);
  EXPECT_EQ(k3dGetObject(1), nullptr);
}

// Only the first eight characters of a name form the key, so a longer name that shares them
// resolves to the object already loaded.
TEST_F(Load3D, NamesAreKeyedOnEightCharacters) {
  open_lib({{"LONGNAME.3D", object_bytes(square())}});
  Object3D* o = k3dLoad3D("longname", 0);
  ASSERT_NE(o, nullptr);
  EXPECT_STREQ(o->name, "LONGNAME");
  // A longer name is the same key, so the file is not looked for again.
  EXPECT_EQ(k3dLoad3D("LONGNAME2", 0), o);
  EXPECT_EQ(k3dLoad3D("LONGNAME2.3D", 0), o);
}

// Copies the vector and overwrites bytes starting at offset at; the caller must keep at +
// with.size() within the image.
std::vector<uint8_t> patched(std::vector<uint8_t> b, size_t at, std::vector<uint8_t> with) {
  std::memcpy(b.data() + at, with.data(), with.size());
  return b;
}

TEST_F(Load3D, HeaderChecks) {
  auto good = object_bytes(square());
  // Offset 6 holds the unit field (4 bytes) and offset 4 the version (2 bytes); value 8 is out of
  // range for each.
  auto unit8 = patched(good, 6, {8, 0, 0, 0});
  auto version8 = patched(good, 4, {8, 0});
  open_lib({{"U8.3D", unit8}, {"V8.3D", version8}});
  EXPECT_EQ(fatal_text([] { k3dLoad3D("U8", 0); }), "Unit values greater than miles unsupported");
  EXPECT_EQ(fatal_text([] { k3dLoad3D("V8", 0); }), "k3dLoad3D: cannot read 16Bit files!");
  // Neither rejected header left an object in the database.
  EXPECT_EQ(k3dGetObject(0), nullptr);
}

TEST_F(Load3D, EveryUnitScalesAlike) {
  Members m;
  // The same square is written once in each unit from 0 to 7.
  for (int u = 0; u < 8; ++u) m.push_back({base::strprintf("U%d.3D", u), object_bytes(square(), u)});
  open_lib(m);
  for (int u = 0; u < 8; ++u) {
    Object3D* o = k3dLoad3D(base::strprintf("U%d", u).c_str(), 0);
    ASSERT_NE(o, nullptr) << u;
    // Whatever unit the file names, the loaded X extent is the same 2.0 (131072).
    EXPECT_EQ(o->extents.maxX, 2 * 65536) << u;
  }
}

TEST_F(Load3D, DamagedFilesFailWithoutEnteringAnything) {
  auto good = object_bytes(square());
  auto bad_magic = patched(good, 0, {1, 2, 3, 4});
  // Cuts the last 9 bytes so the reader runs out before the end of the data.
  std::vector<uint8_t> truncated(good.begin(), good.end() - 9);
  auto huge_count = good;
  // The point count follows the header strings and the group's size and origin.
  size_t at = 10 + 4 + 12 + 4 + 5 + 1 + 12;
  ASSERT_EQ(base::load_u32le(&good[at]), 4u);
  base::store_u32le(&huge_count[at], 0x10000000);
  open_lib({{"MAGIC.3D", bad_magic}, {"SHORT.3D", truncated}, {"HUGE.3D", huge_count}});
  for (const char* n : {"MAGIC", "SHORT", "HUGE", "ABSENT"}) {
    // An empty fatal text means each bad or absent file returns null quietly instead of aborting.
    EXPECT_EQ(fatal_text([&] { EXPECT_EQ(k3dLoad3D(n, 0), nullptr) << n; }), "");
  }
  // No slot in the whole database was filled by the failed loads.
  for (int i = 0; i < kK3dMaxObjects; ++i) EXPECT_EQ(k3dGetObject(i), nullptr);
}

TEST_F(Load3D, PolygonsWithMissingPointsAreDropped) {
  // Point 9 is past the square's four points and -1 is negative, so only OK survives.
  open_lib({{"BAD.3D", object_bytes(square({{{0, 1, 2}, "OK"}, {{0, 9, 2}, "BAD"}, {{-1, 1, 2}, "NEG"}}))}});
  Object3D* o = k3dLoad3D("BAD", 0);
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(o->polyCount, 1);
  EXPECT_STREQ(o->polys[0]->name, "OK");
}

TEST_F(Load3D, NormalisingAndDegenerateObjects) {
  auto flat = make_group({{0, 0, 0}, {0, 0, 300000}}, {{{0, 1}, "L"}});
  auto empty = make_group({}, {});
  open_lib({{"SQ.3D", object_bytes(square())}, {"FLAT.3D", object_bytes(flat)}, {"EMPTY.3D", object_bytes(empty)}});
  // kObjNormalise scales by one factor so the larger of the X and Y sizes becomes 1.0: 2.0 × 1.0
  // gives factor 0.5, so Z 0.5 becomes 0.25 (16384).
  Object3D* sq = k3dLoad3D("SQ", kObjNormalise);
  ASSERT_NE(sq, nullptr);
  // The larger of X (2.0) and Y (1.0) becomes 1.0.
  EXPECT_EQ(sq->extents.maxX, 65536);
  EXPECT_EQ(sq->extents.sizeY, 32768);
  EXPECT_EQ(sq->extents.maxZ, 16384);
  Object3D* flat_o = k3dLoad3D("FLAT", kObjNormalise);
  ASSERT_NE(flat_o, nullptr);
  // The line rises only in Z, 300000 file units = 3.0.
  EXPECT_EQ(flat_o->extents.maxZ, 3 * 65536);  // X and Y sizes 0: unscaled
  Object3D* e = k3dLoad3D("EMPTY", 0);
  ASSERT_NE(e, nullptr);
  // An empty group still loads, with no polygon array and all-zero extents.
  EXPECT_EQ(e->polys, nullptr);
  EXPECT_EQ(e->extents.minX, 0);
  EXPECT_EQ(e->extents.maxZ, 0);
  EXPECT_EQ(e->extents.sizeX, 0);
}

// Builds a structure that places the object named use at point index at of the enclosing group.
vokedit::ObjStructure instance_at(int32_t at, const std::string& use) {
  vokedit::ObjStructure s;
  s.instance.at = at;
  s.instance.use = use;
  return s;
}

// Builds a subgroup that only refers to another file by name.
vokedit::ObjGroup include(const std::string& name) {
  vokedit::ObjGroup g;
  g.name = name;
  g.is_include = true;
  return g;
}

TEST_F(Load3D, SubObjectsAndIncludes) {
  auto parent = square();
  // Both names refer to one file, which is why subFileCount is 1 below; the two instances sit on
  // points 2 (2.0, 1.0) and 1 (2.0, 0).
  parent.structures.push_back(instance_at(2, "KID.3D"));
  parent.structures.push_back(instance_at(1, "KID"));
  parent.subgroups.push_back(include("KID.3D"));
  auto kid = make_group({{0, 0, 0}, {100000, 0, 0}, {0, 100000, 0}}, {{{0, 1, 2}, "K"}});
  kid.structures.clear();
  kid.structures.push_back(instance_at(0, "NONE"));  // only a link: no polygons
  open_lib({{"PARENT.3D", object_bytes(parent)}, {"KID.3D", object_bytes(kid)}});
  Object3D* p = k3dLoad3D("PARENT", kObjNormalise);
  ASSERT_NE(p, nullptr);
  // Only the parent's own square outline counts as a polygon.
  EXPECT_EQ(p->polyCount, 1);
  EXPECT_EQ(p->subFileCount, 1);
  ASSERT_NE(p->subObjects, nullptr);
  EXPECT_EQ(p->subObjects->name, "KID");
  // Offsets are the scaled model points (factor 0.5).
  EXPECT_EQ(p->subObjects->x, 65536);
  EXPECT_EQ(p->subObjects->y, 32768);
  ASSERT_NE(p->subObjects->next, nullptr);
  // The list keeps the order the structures were added: point 1 at (2.0, 0) scales to (1.0, 0).
  EXPECT_EQ(p->subObjects->next->x, 65536);
  EXPECT_EQ(p->subObjects->next->y, 0);
  // The sub-object file is in the database first, scaled with its parent's factor.
  Object3D* k = k3dGetObject(0);
  ASSERT_NE(k, nullptr);
  EXPECT_STREQ(k->name, "KID");
  // KID's X size of 1.0 times the parent's factor 0.5 gives 32768.
  EXPECT_EQ(k->extents.maxX, 32768);
  EXPECT_EQ(k->polyCount, 0);
  EXPECT_EQ(k->polys, nullptr);
  EXPECT_EQ(k3dGetObject(1), p);
}

TEST_F(Load3D, IncludeErrors) {
  auto self = square();
  self.subgroups.push_back(include("SELF.3D"));
  auto a = square();
  a.subgroups.push_back(include("B.3D"));
  auto b = square();
  b.subgroups.push_back(include("A.3D"));
  auto inline_group = square();
  vokedit::ObjGroup sub = make_group({{0, 0, 0}}, {});
  // Without is_include the subgroup is inline data rather than a file reference.
  sub.name = "PART.3DX";
  inline_group.subgroups.push_back(sub);
  auto missing = square();
  missing.subgroups.push_back(include("GONE.3D"));
  open_lib({{"SELF.3D", object_bytes(self)},
            {"A.3D", object_bytes(a)},
            {"B.3D", object_bytes(b)},
            {"INL.3D", object_bytes(inline_group)},
            {"MISS.3D", object_bytes(missing)}});
  // Self-inclusion, the A→B→A cycle and a missing include file all end with the same fatal
  // message.
  for (const char* n : {"SELF", "A", "MISS"})
    EXPECT_EQ(fatal_text([&] { k3dLoad3D(n, 0); }), "k3dLoad3D():  error while reading sub object") << n;
  EXPECT_EQ(fatal_text([] { k3dLoad3D("INL", 0); }), "k3dLoad3D(): non-file subgroups not supported");
}

TEST_F(Load3D, TexturesFromTheCache) {
  // Library names hold 12 characters: a longer texture name is looked up
  // whole and simply not found.
  std::string long_name = "VERYLONGTEXTURENAME.PCX";
  // Each outline gives its points, name, colour, texture file name and texture coordinates.
  auto g = square({{{0, 1, 2, 3}, "T", 32, "BRICK.PCX", {{0, 0}, {63, 0}, {63, 63}, {0, 63}}},
                   {{0, 1, 2}, "L", 32, "WIDE.PCX", {}},
                   {{0, 2, 3}, "M", 32, "MISSING.PCX", {}},
                   {{0, 1, 3}, "N", 32, long_name, {}}});
  // Only BRICK and WIDE exist in the library, so MISSING and the long name find nothing.
  open_lib({{"TEX.3D", object_bytes(g)}, {"BRICK.PCX", texture_pcx(64, 64)}, {"WIDE.PCX", texture_pcx(100, 2)}});
  Object3D* o = k3dLoad3D("TEX", 0);
  ASSERT_NE(o, nullptr);
  const Poly3D* t = o->polys[0];
  // A found texture replaces the untextured flag with the textured one.
  EXPECT_EQ(t->flags, kPolyPolygon | kPolyTextured);
  ASSERT_NE(t->texture, nullptr);
  // 64 = 2^6, and the mask is 64 × 64 − 1 = 4095.
  EXPECT_EQ(t->texSizeLog2, 6);
  EXPECT_EQ(t->texWidth, 64);
  EXPECT_EQ(t->texMask, 4095);
  EXPECT_EQ(t->texels[64 * 2 + 5], 11);
  EXPECT_EQ(o->texCoords[t->texIndex[2]].u, 63);
  EXPECT_EQ(o->texCoords[t->texIndex[3]].v, 63);
  const Poly3D* l = o->polys[1];
  ASSERT_NE(l->texture, nullptr);
  EXPECT_EQ(l->texture->name, "WIDE.PCX");
  EXPECT_EQ(l->texSizeLog2, 7);  // 100 wide: rows 128 apart
  // The mask is width × height − 1 = 100 × 2 − 1 = 199, not a power-of-two size.
  EXPECT_EQ(l->texMask, 199);
  EXPECT_EQ(o->polys[2]->flags, kPolyPolygon | kPolyUntextured);
  EXPECT_EQ(o->polys[2]->texture, nullptr);
  EXPECT_EQ(o->polys[3]->texture, nullptr);
  // Only the two textures that loaded were cached.
  EXPECT_EQ(k3dTexturesCached(), 2);
  // The polygon shares the cache's entry rather than holding its own.
  EXPECT_EQ(GetTexture("BRICK.PCX"), t->texture);
}

TEST_F(Load3D, TextureCacheHolds512) {
  Members m;
  auto pcx = texture_pcx(4, 4);
  // 513 members, one more than the cache holds.
  for (int i = 0; i < 513; ++i) m.push_back({base::strprintf("T%d.PCX", i), pcx});
  open_lib(m);
  for (int i = 0; i < 512; ++i) ASSERT_NE(GetTexture(base::strprintf("T%d.PCX", i).c_str()), nullptr);
  EXPECT_EQ(GetTexture("T512.PCX"), nullptr);
  // T0 is still cached after the failed 513th lookup, so a full cache keeps what it has.
  EXPECT_NE(GetTexture("T0.PCX"), nullptr);
}

}  // namespace

namespace {

// Odd widths are stored with a pad byte per line: the pad is not a pixel.
TEST_F(Load3D, PaddedPcxLinesAreNotSheared) {
  // Pixels 10..24, five per row.
  std::vector<uint8_t> px(5 * 3);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(10 + i);
  std::vector<uint8_t> pal(768);
  // Each palette byte is a multiple of 4, so dividing by 4 loses nothing.
  for (size_t i = 0; i < pal.size(); ++i) pal[i] = uint8_t(i & 0xFC);
  auto pcx = platform::pcx::encode(5, 3, px, pal);
  open_lib({{"ODD.PCX", pcx}});
  const TextureEntry* t = GetTexture("ODD.PCX");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->width, 5);
  EXPECT_EQ(t->height, 3);
  // A width of 5 rounds up to 8 = 2^3, and the mask is 5 × 3 − 1 = 14.
  EXPECT_EQ(t->texSizeLog2, 3);
  EXPECT_EQ(t->mask, 14);
  // Rows are packed five bytes apart, so the pad byte never reaches the texels.
  EXPECT_EQ(t->texels, px);

  ASSERT_TRUE(base::write_file_atomic(dir.file("odd.pcx"), pcx));
  K3dPicture pic;
  uint8_t palette[768];
  // k3dReadPCX reads a real file rather than a library member, returns 1 on success and stores
  // each palette byte divided by 4; for example, entry 5 is 5 & 0xFC = 4.
  EXPECT_EQ(k3dReadPCX(dir.file("odd.pcx").c_str(), &pic, palette), 1);
  EXPECT_EQ(pic.texels, px);
  EXPECT_EQ(palette[5], 1);  // 4 >> 2
  EXPECT_EQ(palette[767], 252 >> 2);
  // A missing file returns 0, and a null palette pointer is allowed.
  EXPECT_EQ(k3dReadPCX(dir.file("none.pcx").c_str(), &pic, nullptr), 0);
  auto v4 = pcx;
  // Byte 1 of a PCX header is its version; version 4 is rejected.
  v4[1] = 4;
  ASSERT_TRUE(base::write_file_atomic(dir.file("v4.pcx"), v4));
  EXPECT_EQ(k3dReadPCX(dir.file("v4.pcx").c_str(), &pic, nullptr), 0);
}

}  // namespace
