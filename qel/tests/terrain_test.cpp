// Terrain files, the live map, the section cache and placement files.
#include <gtest/gtest.h>

#include <unistd.h>

#include "base/bytes.h"
#include "qel/qel.h"
#include "qel/terrain.h"
#include "qel/tests/qel_fixture.h"

namespace {

using qel::QelFile;

// A section with a recognisable pattern in every map.
QelFile sample(int version, const std::string& name, int placements = 2) {
  // Each map follows its own pattern (i × 7, i × 13, i × 3 + 1, truncated to its width). Section
  // text, caste and skill, and extended textures appear only in the versions that store them.
  QelFile f;
  f.version = version;
  f.name = name;
  f.text = version == 5 ? "text5" : "";
  for (size_t i = 0; i < qel::kCellCount; ++i) {
    f.heights[i] = uint8_t(i * 7);
    f.textures[i] = uint16_t(i * 13);
    f.colours[i] = uint8_t(i * 3 + 1);
  }
  for (int i = 0; i < placements; ++i) {
    qel::QelPlacementRecord p;
    p.type = i % 2 ? "tower" : "hut";
    // Positions are 16.16 fixed-point units, and placement i sits at (8i + 4, 16i + 4). With
    // 8-unit grid cells, placement 1 lands in cell (1, 2).
    p.frame = qel::default_frame((i * 8 + 4) << 16, (i * 16 + 4) << 16, 3 << 16);
    p.id = 100 + i;
    p.kv_race = 5;
    p.kv_caste = version >= 4 ? 6 : 0;
    p.kv_skill = version >= 4 ? 7 : 0;
    f.placements.push_back(p);
  }
  if (version > 2) {
    f.ext_textures.push_back(qel::ext_texture_square(2048, 3, 1, 64, 0, 64));
    f.ext_textures.push_back(qel::ext_texture_square(2048, 2, 1, 0, 0, 64));
  }
  return f;
}

void expect_same(const QelFile& a, const QelFile& b) {
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.text, b.text);
  EXPECT_EQ(a.heights, b.heights);
  EXPECT_EQ(a.textures, b.textures);
  EXPECT_EQ(a.colours, b.colours);
  ASSERT_EQ(a.placements.size(), b.placements.size());
  for (size_t i = 0; i < a.placements.size(); ++i) {
    EXPECT_EQ(a.placements[i].type, b.placements[i].type);
    EXPECT_EQ(a.placements[i].frame, b.placements[i].frame);
    EXPECT_EQ(a.placements[i].id, b.placements[i].id);
    EXPECT_EQ(a.placements[i].kv_race, b.placements[i].kv_race);
    EXPECT_EQ(a.placements[i].kv_caste, b.placements[i].kv_caste);
    EXPECT_EQ(a.placements[i].kv_skill, b.placements[i].kv_skill);
  }
  EXPECT_EQ(a.ext_textures, b.ext_textures);
}

// The config gives rocky four height maps, so squares tile 2 × 2. It makes "world" a size-8 planet
// with seed 7, kv_race 9, and mzones base at (2, 3) and city at (5, 1), numbered 16 and 17.
class TerrainTest : public QelTest {
 protected:
  void SetUp() override {
    QelTest::SetUp();
    use_paths();
    put("qel.cfg",
        "[planet]\ntype=rocky\nclimate=c\nmap=m0\nmap=m1\nmap=m2\nmap=m3\n"
        "[physical_planet]\nname=world\ntype=rocky\nsize=8\ntechlev=1\ndeflev=1\nseed=7\nfog=1\nkv_race=9\n"
        "mzone=base,2,3\nmzone=city,5,1\n"
        "[object]\ntype=hut\nclass=static\ntechlev=1\n");
    ASSERT_EQ(fatal_of([] { qelReadConfigFile("qel.cfg"); }), "");
  }
  void put_qel(const std::string& where, const QelFile& f) { put(where + "/qel/" + f.name + ".qel", qel::write_qel_file(f)); }
};

TEST_F(TerrainTest, WrittenFilesReadBackExactly) {
  for (int version : {2, 3, 4, 5}) {
    QelFile f = sample(version, "s" + std::to_string(version));
    std::vector<uint8_t> bytes = qel::write_qel_file(f);
    // The fixed part is a 1,053-byte header plus 65,536 heights, 65,536 two-byte textures and
    // 65,536 colours, 263,197 bytes in all. Each placement adds 189 bytes, 8 more from version 4
    // for caste and skill, and each extended texture adds 42.
    size_t record = version >= 4 ? 197 : 189;
    size_t ext = version > 2 ? 2 * 42 : 0;
    EXPECT_EQ(bytes.size(), 263197 + 2 * record + ext) << version;
    EXPECT_EQ(base::load_u32le(&bytes[0]), 0xFF123456u);
    EXPECT_EQ(base::load_u32le(&bytes[4]), uint32_t(version));
    EXPECT_EQ(base::load_u32le(&bytes[20]), 2u);
    // Reserved bytes are zero; only version 5 has section text at 37.
    EXPECT_EQ(bytes[37], version == 5 ? 't' : 0);
    for (size_t i = 46; i < 1053; ++i) ASSERT_EQ(bytes[i], 0) << i;
    QelFile back;
    ASSERT_EQ(qel::read_qel_file(bytes, back), qel::QelReadError::none);
    expect_same(back, f);
  }
}

TEST_F(TerrainTest, HandAssembledVersion2FileFillsTheLiveMap) {
  // The live map first gets a version 5 file with extended textures; version 2
  // files have none and leave that list alone.
  put_qel("primary", sample(5, "first"));
  qelReadQelFile("first");
  ASSERT_EQ(qelLiveMap().ext.size(), 2u);

  base::ByteWriter w;
  w.u32(0xFF123456);
  w.u32(2);
  w.zeros(12);
  // Offset 20 holds the placement count, 24 the nine-byte name and 33 the extended texture count;
  // the header runs to byte 1053.
  w.u32(1);                            // one placement
  w.bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("handmade!"), 9));  // no NUL
  w.u32(3);                            // ignored in version 2
  w.zeros(1053 - w.size());
  for (int i = 0; i < 65536; ++i) w.u8(uint8_t(i == 257 ? 23 : 0));
  for (int i = 0; i < 65536; ++i) w.u16(uint16_t(i == 257 ? 341 : 0));
  for (int i = 0; i < 65536; ++i) w.u8(uint8_t(i == 257 ? 170 : 0));
  w.bytes(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("hut\0\0\0\0\0\0"), 9));
  // Of the 41 frame words, 28 and 29 hold x and y, here 20 and 2047 units.
  for (int i = 0; i < 41; ++i) w.i32(i == 28 ? (20 << 16) : i == 29 ? (2047 << 16) : 0);
  w.i32(55);       // id
  w.i32(4);        // kv_race, replaced by the planet's
  w.i32(0x1234);   // the writer's descriptor reference
  w.i32(0);        // next
  ASSERT_EQ(w.size(), 263197u + 189u);
  // Stored as HAND.QEL, yet read below by the name "hand".
  put("primary/qel/HAND.QEL", w.data());

  // The current planet supplies the kv_race, 9, that replaces the stored 4.
  qelSetCurrentPlanet(qelFindPhysicalPlanet("world"));
  qelReadQelFile("hand");
  const qel::LiveMap& live = qelLiveMap();
  EXPECT_EQ(live.load_count, 2);
  EXPECT_EQ(live.maps.heights[257], 23);
  EXPECT_EQ(qel::cell_height(live.maps.heights[257]), 1.0);
  EXPECT_EQ(live.maps.textures[257], 341);
  EXPECT_EQ(live.maps.colours[257], 170);
  EXPECT_EQ(live.ext.size(), 2u);
  ASSERT_EQ(live.grid.count(), 1u);
  // Cells are 8 units, so x 20 gives column 2 and y 2047 gives row 255.
  const auto& cell = live.grid.cell(2, 255);  // x 20 units, y 2047 units
  ASSERT_EQ(cell.size(), 1u);
  EXPECT_EQ(cell[0].id, 55);
  EXPECT_EQ(cell[0].kv_race, 9);
  EXPECT_EQ(cell[0].desc, qelFindObjectType("hut"));
}

// Of x = −1, 2048 and 2047 units, only 2047 falls inside the 256 cells of 8 units; with y 8 it
// lands in (255, 1). The second read also shows that a read replaces the earlier placements.
TEST_F(TerrainTest, PlacementsOutsideTheGridAreSkipped) {
  QelFile f = sample(4, "edge", 0);
  for (int32_t pos : {-1 << 16, 2048 << 16, 2047 << 16}) {
    qel::QelPlacementRecord p;
    p.type = "hut";
    p.frame = qel::default_frame(pos, 8 << 16, 0);
    f.placements.push_back(p);
  }
  put_qel("primary", f);
  qelReadQelFile("edge");
  EXPECT_EQ(qelLiveMap().grid.count(), 1u);
  EXPECT_EQ(qelLiveMap().grid.cell(255, 1).size(), 1u);
  // With objects off nothing is placed.
  qelSetObjectsEnabled(false);
  qelReadQelFile("edge");
  EXPECT_EQ(qelLiveMap().grid.count(), 0u);
}

// remove finds the entry by its address in the cell's list and fails fatally when no entry there
// has it. An extended texture for a square already listed replaces that entry.
TEST_F(TerrainTest, GridAndExtendedTextureLists) {
  qel::PlacementGrid g;
  qel::Placement p;
  p.id = 1;
  ASSERT_TRUE(g.insert(4, 5, p));
  p.id = 2;
  ASSERT_TRUE(g.insert(4, 5, p));
  EXPECT_EQ(g.count(), 2u);
  const qel::Placement* first = &g.cell(4, 5)[0];
  g.remove(4, 5, first);
  ASSERT_EQ(g.cell(4, 5).size(), 1u);
  EXPECT_EQ(g.cell(4, 5)[0].id, 2) << "the list keeps its order";
  qel::Placement stranger;
  EXPECT_EQ(fatal_of([&] { g.remove(4, 5, &stranger); }), "qelRemoveObject(): Couldn't find qelObject at 4,5\n");
  g.remove_all();
  EXPECT_EQ(g.count(), 0u);

  qel::ExtTextureList list;
  add_ext_texture(list, qel::ext_texture_square(2048, 1, 1, 0, 0, 64));
  add_ext_texture(list, qel::ext_texture_square(2048, 0, 1, 64, 64, 64));
  add_ext_texture(list, qel::ext_texture_square(2049, 1, 1, 64, 0, 64));  // replaces the first
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.begin()->first, 255);
  EXPECT_EQ(list.at(256).id, 2049);
  // The square starts at u 64, v 0 and is 64 wide, so its corners run from 64 to 127 across and
  // from 0 to 63 down.
  const int32_t corners[8] = {64, 0, 127, 0, 127, 63, 64, 63};
  EXPECT_TRUE(std::equal(corners, corners + 8, list.at(256).uv));
}

// Only four slots exist, so a fifth section reuses the slot filled first and renames it. A section
// already cached comes back without its file being read, even once deleted. Version 3 sections get
// eight spaces as text, and their placements keep the file's kv_race rather than the planet's.
TEST_F(TerrainTest, CacheKeepsFourSectionsAndReusesTheOldestSlot) {
  for (const char* n : {"a", "b", "c", "d", "e"}) put_qel("primary", sample(n[0] == 'c' ? 3 : 5, n));
  qel::SectionSlot* slots[5];
  int i = 0;
  for (const char* n : {"a", "b", "c", "d"}) slots[i++] = qelReadGlobalSection(n);
  EXPECT_EQ(slots[2]->text, "        ") << "version 3 has no section text";
  EXPECT_EQ(slots[2]->version, 3);
  EXPECT_EQ(slots[1]->text, "text5");
  EXPECT_EQ(slots[1]->grid.count(), 2u);
  EXPECT_EQ(slots[1]->grid.cell(1, 2)[0].kv_race, 5) << "sections keep their own values";
  EXPECT_EQ(slots[1]->ext.size(), 2u);
  // A cached section is not read again.
  ::unlink(path("primary/qel/b.qel").c_str());
  EXPECT_EQ(qelReadGlobalSection("b"), slots[1]);
  slots[4] = qelReadGlobalSection("e");
  EXPECT_EQ(slots[4], slots[0]);
  EXPECT_EQ(slots[4]->name, "e");
  EXPECT_EQ(&qelSectionSlot(0), slots[0]);
}

// A name is tried on the primary path, then the alternate; only then is default.qel tried on each
// in the same order. So "alt" is found before the primary default. A trailing .qel in the name is
// accepted, and the fatal message names the last path tried.
TEST_F(TerrainTest, MissingSectionsFallBackToDefault) {
  put_qel("primary", sample(5, "default"));
  put_qel("alternate", sample(3, "default"));
  put_qel("alternate", sample(4, "alt"));
  EXPECT_EQ(qelReadGlobalSection("alt")->version, 4) << "the alternate path before the default section";
  EXPECT_EQ(qelReadGlobalSection("missing")->version, 5);
  ::unlink(path("primary/qel/default.qel").c_str());
  EXPECT_EQ(qelReadGlobalSection("missing.qel")->version, 3);
  ::unlink(path("alternate/qel/default.qel").c_str());
  EXPECT_EQ(fatal_of([] { qelReadQelFile("gone"); }), "qelReadQelFile() File open error: A:\\qel\\default.qel");
}

// The cuts fall at 0, inside the header, at each map boundary, inside and after the placements,
// inside the extended list and one byte short; each must fail the same way. The later cases show
// that huge counts at offsets 20 and 33 are refused and that only versions 2 to 5 are read.
TEST_F(TerrainTest, DamagedFilesEndInTheFatalPath) {
  QelFile f = sample(5, "cut");
  std::vector<uint8_t> good = qel::write_qel_file(f);
  size_t cuts[] = {0, 7, 8, 100, 1053, 66589, 263196, 263197, 263197 + 100, 263197 + 197, 263197 + 2 * 197 + 41,
                   good.size() - 1};
  for (size_t cut : cuts) {
    put("primary/qel/cut.qel", std::span(good.data(), cut));
    EXPECT_EQ(fatal_of([] { qelReadQelFile("cut"); }), "qelReadQelFile(): not a valid .qel file") << cut;
    EXPECT_EQ(fatal_of([] { qelReadGlobalSection("cut"); }), "qelReadGlobalSection(): not a valid .qel file") << cut;
  }
  // Counts far beyond the file.
  std::vector<uint8_t> big = good;
  base::store_u32le(&big[20], 0x7FFFFFFF);
  put("primary/qel/cut.qel", big);
  EXPECT_EQ(fatal_of([] { qelReadQelFile("cut"); }), "qelReadQelFile(): not a valid .qel file");
  big = good;
  base::store_u32le(&big[33], 0xFFFFFFFF);
  put("primary/qel/cut.qel", big);
  EXPECT_EQ(fatal_of([] { qelReadQelFile("cut"); }), "qelReadQelFile(): not a valid .qel file");
  for (uint32_t version : {1u, 6u}) {
    big = good;
    base::store_u32le(&big[4], version);
    put("primary/qel/cut.qel", big);
    EXPECT_EQ(fatal_of([] { qelReadQelFile("cut"); }), "qelReadQelFile(): invalid qelfile version");
    EXPECT_EQ(fatal_of([] { qelReadGlobalSection("cut"); }), "qelReadGlobalSection(): invalid qelfile version");
  }
  big = good;
  big[0] = 0x55;
  put("primary/qel/cut.qel", big);
  EXPECT_EQ(fatal_of([] { qelReadQelFile("cut"); }), "qelReadQelFile(): not a valid .qel file");
}

// A .pof file is a 396-byte header followed by 24-byte records, with a first and a last record
// offset for each of maps 0 to 7. add appends a record and sets the next of its map's last record
// to it. The complete word at offset 8 stays 0 until finish.
TEST_F(TerrainTest, PlacementFileRoundTripAndLinks) {
  qel::PofWriter w("world", 40);
  ASSERT_TRUE(w.add(0, 10 << 16, 20 << 16, 5, 1));
  ASSERT_TRUE(w.add(3, 30 << 16, 40 << 16, 6, 2));
  ASSERT_TRUE(w.add(0, 50 << 16, 60 << 16, 6, 3));
  EXPECT_FALSE(w.add(8, 0, 0, 1, 4)) << "maps from 8 have no list";
  EXPECT_EQ(base::load_u32le(w.bytes().data() + 8), 0u) << "incomplete while written";
  std::vector<uint8_t> done = w.finish();
  ASSERT_EQ(done.size(), 396u + 3 * 24);
  auto h = qel::read_pof_header(done);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->complete, 1);
  EXPECT_EQ(h->version, 3);
  EXPECT_EQ(h->next_id, 40);
  EXPECT_EQ(h->planet, "world");
  EXPECT_EQ(h->first[0], 396);
  EXPECT_EQ(h->last[0], 396 + 48);
  EXPECT_EQ(h->first[3], 396 + 24);
  auto r0 = qel::read_pof_record(done, 396);
  ASSERT_TRUE(r0);
  EXPECT_EQ(r0->next, 396 + 48) << "the previous last record was linked";
  EXPECT_EQ(qel::read_pof_record(done, 396 + 48)->prev, 396);
  auto found = qel::find_pof_record(done, *h, 0, 6);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, 3);
  EXPECT_FALSE(qel::find_pof_record(done, *h, 3, 5));
  // A list that loops on itself ends after as many steps as there are records.
  std::vector<uint8_t> loop = done;
  base::store_u32le(&loop[396 + 48 + 16], 396);
  EXPECT_FALSE(qel::find_pof_record(loop, *h, 0, 99));
  base::store_u32le(&loop[396 + 16], 5000);
  EXPECT_FALSE(qel::find_pof_record(loop, *h, 0, 99));
}

TEST_F(TerrainTest, LocateObjectInThePlacementFile) {
  // Map numbers of "world": 4 height maps tile 2 x 2; mzones base (2,3) = 16, city (5,1) = 17.
  const qel::PhysicalPlanet& world = *qelFindPhysicalPlanet("world");
  const qel::PlanetType& rocky = *qelFindPlanetType("rocky");
  EXPECT_EQ(qel::map_number(world, rocky, 3, 5), 3);
  EXPECT_EQ(qel::map_number(world, rocky, 2, 3), 16);
  EXPECT_EQ(qel::map_number(world, rocky, 5, 1), 17);
  EXPECT_EQ(qel::map_number(world, rocky, 4, 1), 2);

  qel::PofWriter w("world", 10);
  w.add(3, (100 << 16) + 12345, 200 << 16, 5, 1);
  w.add(1, 7 << 16, 9 << 16, 5, 2);
  put("primary/pof/world.pof", w.finish());
  // Positions are fine units, 2,040,000 per square. A record's unit position has its fraction
  // dropped and is scaled by 1,000 from the square's corner, so (100 << 16) + 12345 gives 100,000;
  // the offsets 5 and 17 within the square are discarded.
  int32_t x = 3 * 2040000 + 5, y = 5 * 2040000 + 17;  // square (3, 5): map 3
  ASSERT_EQ(fatal_of([&] { EXPECT_EQ(qelLocateObject("world", 5, &x, &y), 1); }), "");
  EXPECT_EQ(x, 3 * 2040000 + 100000);
  EXPECT_EQ(y, 5 * 2040000 + 200000);
  x = 2 * 2040000, y = 3 * 2040000;  // the mzone square: map 16, no list
  EXPECT_EQ(qelLocateObject("world", 5, &x, &y), 0);
  EXPECT_EQ(x, 2 * 2040000);
  // Square (1, 0) uses map 1 % 2 + 2 × 0 = 1.
  x = 1 * 2040000, y = 0;  // map 1 has no type 6
  EXPECT_EQ(qelLocateObject("world", 6, &x, &y), 0);
  EXPECT_EQ(qelLocateObject("world", 5, &x, &y), 1);
  EXPECT_EQ(x, 1 * 2040000 + 7000);

  // A file whose complete word is still 0, version 4, a file cut to 300 bytes (shorter than the
  // header), and a planet with no file each end in a fatal message.
  put("primary/pof/world.pof", w.bytes());  // complete flag 0
  EXPECT_EQ(fatal_of([&] { qelLocateObject("world", 5, &x, &y); }), "qelLocateObject(): cannot open .pof file");
  std::vector<uint8_t> v4 = w.finish();
  base::store_u32le(&v4[4], 4);
  put("primary/pof/world.pof", v4);
  EXPECT_EQ(fatal_of([&] { qelLocateObject("world", 5, &x, &y); }),
            "qelPofOpenFile(): Invalid .POF version, probably old or corrupted file");
  put("primary/pof/world.pof", std::span(v4.data(), 300));
  EXPECT_EQ(fatal_of([&] { qelLocateObject("world", 5, &x, &y); }), "qelLocateObject(): cannot open .pof file");
  EXPECT_EQ(fatal_of([&] { qelLocateObject("nowhere", 5, &x, &y); }), "qelLocateObject(): cannot open .pof file");
}

// The id's high half, 7, is world's seed, and its low part matches the placement stored in city
// rather than the 0x0456 in base. The result is in fine units from city's square (5, 1), so 100
// units become 100,000.
TEST_F(TerrainTest, FindObjectByIdSearchesThePlanetsMzones) {
  QelFile base = sample(5, "base", 0), city = sample(4, "city", 0);
  qel::QelPlacementRecord p;
  p.type = "hut";
  p.id = 0x0123;
  p.frame = qel::default_frame((100 << 16) + 5, 30 << 16, 0);
  city.placements.push_back(p);
  p.id = 0x0456;
  base.placements.push_back(p);
  put_qel("primary", base);
  put_qel("primary", city);
  qel::FoundObject found;
  ASSERT_EQ(qelFindObjectById((7 << 16) + 0x0123, &found), 1);
  EXPECT_EQ(found.planet, "world");
  EXPECT_EQ(found.mzone, "city");
  EXPECT_EQ(found.type, "hut");
  EXPECT_EQ(found.x, 5 * 2040000 + 100000);
  EXPECT_EQ(found.y, 1 * 2040000 + 30000);
  EXPECT_EQ(qelFindObjectById((7 << 16) + 0x0999, &found), 0);
  EXPECT_EQ(qelFindObjectById((8 << 16) + 0x0123, &found), 0) << "no planet with that seed";
}

}  // namespace
