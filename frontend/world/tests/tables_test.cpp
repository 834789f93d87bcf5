/*
 * Writes a library of table members into a temporary directory, loads it with load_tables and
 * checks that each record accessor reads its field at its byte offset, along with the
 * navigation-name and message lookups. sample_members builds a complete member set with a few
 * records filled; tests spoil or replace single members from it. A second load while tables are
 * loaded keeps the first tables until free_tables. A missing or malformed member writes one line
 * to ORRENDAL.LOG and exits with code 1.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/files.h"
#include "frontend/world/tables.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace {

using Bytes = std::vector<uint8_t>;

void put_text(Bytes& b, size_t at, std::string_view s) { std::memcpy(b.data() + at, s.data(), s.size()); }
// Stores v low byte first at `at`.
void put16(Bytes& b, size_t at, uint16_t v) { base::store_u16le(b.data() + at, v); }

// Each entry is a name written with cstring followed by its 16-bit number.
Bytes nav_member(std::vector<std::pair<std::string, uint16_t>> entries) {
  base::ByteWriter w;
  for (auto& [n, v] : entries) {
    w.cstring(n);
    w.u16(v);
  }
  return w.take();
}

// Messages are numbered from 1, each a heading then a body; message 536's body holds two %s for
// the message_text_with test.
Bytes message_member(int count) {
  base::ByteWriter w;
  for (int i = 1; i <= count; ++i) {
    w.cstring("FROM " + std::to_string(i));
    w.cstring(i == 536 ? "100% sure: %s left %s" : "body " + std::to_string(i));
  }
  return w.take();
}

// A complete set of members with a few records filled at their field offsets.
std::map<std::string, Bytes> sample_members() {
  std::map<std::string, Bytes> m;
  // Every member is exactly record count times record size, so unfilled records read as zeros.
  Bytes sys(kSystemsCount * kSystemsRecordSize);
  size_t s = 94 * kSystemsRecordSize;
  put_text(sys, s, "ATV HULL");
  put16(sys, s + 62, 2);
  put16(sys, s + 64, 5);
  // 999 in the second part place reads back as kPartNotReplaceable.
  put16(sys, s + 66, 999);
  put16(sys, s + 104, 7);
  m["systems.idx"] = sys;

  // Power records are 29 bytes: name at 0, full allocation at 25, least allocation at 27.
  Bytes pow(kPowerCount * kPowerRecordSize);
  put_text(pow, 18 * 29, "MEDIBAY");
  put16(pow, 18 * 29 + 25, 12);
  put16(pow, 18 * 29 + 27, 4);
  m["power.idx"] = pow;

  Bytes items(kItemsCount * kItemsRecordSize);
  size_t i = 257 * kItemsRecordSize;
  put_text(items, i, "PHASER BANK");
  // The 32-bit base price at offset 31 is stored as unsigned and must read back signed as -1234.
  base::store_u32le(items.data() + i + 31, uint32_t(-1234));
  items[i + 35] = 2;
  put_text(items, i + 36, "T3");
  put_text(items, i + 39, "WEAPONS");
  put16(items, i + 50, 9);
  put16(items, i + 53, 4);
  put16(items, i + 55, 30);
  m["items.idx"] = items;

  // Only record 0 is filled, which the test reads as weapons_table(257 - kFirstWeaponItem).
  Bytes weapons(kWeaponsCount * kWeaponsRecordSize);
  put_text(weapons, 0, "PHA PHASER BANK");
  put16(weapons, 18, 1);
  put16(weapons, 20, 40);
  put_text(weapons, 22, "BEAM");
  put_text(weapons, 30, "HIGH");
  put16(weapons, 40, 3);
  put16(weapons, 42, 2);
  m["weapons.idx"] = weapons;

  Bytes planets(kPlanetCount * kPlanetRecordSize);
  size_t p = 2 * kPlanetRecordSize;
  put_text(planets, p, "EARTH");
  put_text(planets, p + 10, "SOL");
  planets[p + 30] = 'B';
  planets[p + 37] = 'M';
  planets[p + 38] = 'T';
  planets[p + 39] = 1;
  planets[p + 40] = 90;
  planets[p + 41] = 40;
  // The starbase field is left zero and must read as an empty string.
  put_text(planets, p + 42, "DIREVOHQ");
  put_text(planets, p + 63, "A1");
  planets[p + 62] = 9;
  planets[p + 66] = 3;
  planets[p + 67] = 0;
  put_text(planets, p + 68, "EARTH");
  put16(planets, p + 77, 310);
  put16(planets, p + 79, 200);
  m["planet.idx"] = planets;

  Bytes stars(kStarCount * kStarRecordSize);
  size_t t = 24 * kStarRecordSize;
  put_text(stars, t, "SOL");
  put_text(stars, t + 20, "TERRAN");
  put_text(stars, t + 32, "DIREVO");
  put_text(stars, t + 42, "CORE");
  stars[t + 57] = 9;
  stars[t + 58] = 2;
  stars[t + 59] = 1;
  put_text(stars, t + 60, "SOLMAP");
  put16(stars, t + 69, 100);
  // 65535 checks that galaxy_y is read as unsigned.
  put16(stars, t + 71, 65535);
  m["star.idx"] = stars;

  // Two entries share number 10 to check that the first one wins; the last gives number 0 an empty
  // name.
  m["navdata.idx"] = nav_member({{"ALPHA", 10}, {"BETA", 3}, {"ALPHA AGAIN", 10}, {"", 0}});
  m["message.idx"] = message_member(kMessageCount);
  return m;
}

class Tables : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's; getcwd with nullptr allocates the old directory, freed in
    // TearDown.
    char t[] = "/tmp/orrtabXXXXXX";
    dir_ = ::mkdtemp(t);
    old_ = ::getcwd(nullptr, 0);
    // Working in the temporary directory makes the library file and ORRENDAL.LOG land there.
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    // Each test starts with the library layer reset and no tables loaded.
    Mfs_Reset();
    Mfs_SetCache(256);
    free_tables();
  }
  void TearDown() override {
    free_tables();
    Mfs_Reset();
    ASSERT_EQ(::chdir(old_), 0);
    std::free(old_);
    std::system(("rm -rf " + dir_).c_str());
  }
  // Writes the members into a long-layout library file and returns the handle Mfs_OpenLibrary
  // gives for it.
  int open_library(const std::map<std::string, Bytes>& members, const std::string& name = "ORRLIB1A.RES") {
    mfs::LibraryWriter w(mfs::Layout::Long);
    for (const auto& [n, d] : members) EXPECT_TRUE(w.add(n, d));
    EXPECT_TRUE(w.write(name));
    return Mfs_OpenLibrary(name.c_str());
  }
  static std::string log_text() {
    // Reads at most 1 MiB of the log; a missing log gives an empty string.
    auto d = base::read_file("ORRENDAL.LOG", 1 << 20);
    return d ? std::string(d->begin(), d->end()) : "";
  }
  std::string dir_;
  char* old_ = nullptr;
};

TEST_F(Tables, FieldsAreReadAtTheirOffsets) {
  int lib = open_library(sample_members());
  ASSERT_EQ(load_tables(lib), 0);
  EXPECT_TRUE(tables_loaded());

  SystemsRecord s = systems_table(94);
  EXPECT_EQ(s.name(), "ATV HULL");
  EXPECT_EQ(s.part_count(), 2);
  EXPECT_EQ(s.part(0), 5);
  EXPECT_EQ(s.part(1), kPartNotReplaceable);
  EXPECT_EQ(s.repair_factor(), 7);

  EXPECT_EQ(power_table(18).name(), "MEDIBAY");
  EXPECT_EQ(power_table(18).full_allocation(), 12);
  EXPECT_EQ(power_table(18).least_allocation(), 4);

  ItemRecord it = items_table(257);
  EXPECT_EQ(it.name(), "PHASER BANK");
  EXPECT_EQ(it.base_price(), -1234);
  EXPECT_EQ(it.storage_place(), 2);
  EXPECT_EQ(it.technology(), "T3");
  EXPECT_EQ(it.system(), "WEAPONS");
  EXPECT_EQ(it.displacement(), 9);
  EXPECT_EQ(it.new_game_quantity(), 4);
  EXPECT_EQ(it.market_supply(), 30);

  WeaponRecord w = weapons_table(257 - kFirstWeaponItem);
  EXPECT_EQ(w.name(), "PHA PHASER BANK");
  EXPECT_EQ(w.min_range(), 1);
  EXPECT_EQ(w.max_range(), 40);
  EXPECT_EQ(w.guidance(), "BEAM");
  EXPECT_EQ(w.energy_blast(), "HIGH");
  EXPECT_EQ(w.picture_column(), 3);
  EXPECT_EQ(w.picture_row(), 2);

  PlanetRecord p = planet_table(2);
  EXPECT_EQ(p.name(), "EARTH");
  EXPECT_EQ(p.star_name(), "SOL");
  EXPECT_EQ(p.type_letter(), 'B');
  EXPECT_EQ(p.weather_letter(), 'M');
  EXPECT_EQ(p.temperature_letter(), 'T');
  EXPECT_EQ(p.satellites(), 1);
  EXPECT_EQ(p.lifeforms(), 90);
  EXPECT_EQ(p.minerals(), 40);
  EXPECT_EQ(p.starstation(), "DIREVOHQ");
  EXPECT_EQ(p.starbase(), "");
  EXPECT_EQ(p.tech_level(), 9);
  EXPECT_EQ(p.class_level(), "A1");
  EXPECT_EQ(p.price_level(), 3);
  EXPECT_EQ(p.security(), 0);
  EXPECT_EQ(p.zone(), "EARTH");
  EXPECT_EQ(p.map_x(), 310);
  EXPECT_EQ(p.map_y(), 200);

  StarRecord st = star_table(24);
  EXPECT_EQ(st.name(), "SOL");
  EXPECT_EQ(st.species(), "TERRAN");
  EXPECT_EQ(st.alliance(), "DIREVO");
  EXPECT_EQ(st.location(), "CORE");
  EXPECT_EQ(st.planets(), 9);
  EXPECT_EQ(st.starstations(), 2);
  EXPECT_EQ(st.starbases(), 1);
  EXPECT_EQ(st.chart_picture(), "SOLMAP");
  EXPECT_EQ(st.galaxy_x(), 100);
  EXPECT_EQ(st.galaxy_y(), 65535);

  // Outside the tables a zero record reads back.
  EXPECT_EQ(items_table(kItemsCount).name(), "");
  EXPECT_EQ(planet_table(-1).map_x(), 0);
}

TEST_F(Tables, NavigationNamesAndMessages) {
  int lib = open_library(sample_members());
  ASSERT_EQ(load_tables(lib), 0);
  EXPECT_EQ(nav_name(10), "ALPHA") << "the first entry of a number wins";
  EXPECT_EQ(nav_name(3), "BETA");
  EXPECT_EQ(nav_name(0), "");
  // Numbers with no entry, including negative ones, give UNKNOWN, while 0 gives the empty name of
  // its entry.
  EXPECT_EQ(nav_name(11), "UNKNOWN");
  EXPECT_EQ(nav_name(-1), "UNKNOWN");

  EXPECT_EQ(message_heading(1), "FROM 1");
  EXPECT_EQ(message_text(581), "body 581");
  // Messages run from 1 to 581 here; 0 and 582 give an empty text.
  EXPECT_EQ(message_text(0), "");
  EXPECT_EQ(message_text(582), "");
  // Only the first %s is filled; nothing else is a format.
  EXPECT_EQ(message_text_with(536, "%n%s"), "100% sure: %n%s left %s");
  // A body without %s ignores the argument.
  EXPECT_EQ(message_text_with(2, "x"), "body 2");
}

TEST_F(Tables, LoadedTablesAreKept) {
  int first = open_library(sample_members());
  ASSERT_EQ(load_tables(first), 0);
  auto other = sample_members();
  other["power.idx"][18 * 29] = 'X';
  other["message.idx"] = message_member(kMessageCount + 3);
  int second = open_library(other, "OTHER.RES");
  // Loading a second library while tables are loaded succeeds but keeps the first library's
  // tables.
  ASSERT_EQ(load_tables(second), 0);
  EXPECT_EQ(power_table(18).name(), "MEDIBAY");
  free_tables();
  EXPECT_FALSE(tables_loaded());
  // After free_tables the second library loads, including its three messages beyond the count.
  ASSERT_EQ(load_tables(second), 0);
  EXPECT_EQ(power_table(18).name(), "XEDIBAY");
}

TEST_F(Tables, MissingOrMalformedMembersAreLogged) {
  struct Case {
    const char* what;
    std::function<void(std::map<std::string, Bytes>&)> spoil;
    const char* logged;
  } cases[] = {
      {"no systems", [](auto& m) { m.erase("systems.idx"); }, "unable to access SYSTEMS.IDX"},
      {"no star, no messages", [](auto& m) { m.erase("star.idx"); m.erase("message.idx"); },
       "unable to access STAR.IDX"},
      {"no messages", [](auto& m) { m.erase("message.idx"); }, "unable to access MESSAGE.IDX"},
      {"short items", [](auto& m) { m["items.idx"].pop_back(); }, "malformed ITEMS.IDX"},
      {"navdata cut in a number", [](auto& m) { m["navdata.idx"].pop_back(); }, "malformed NAVDATA.IDX"},
      {"navdata name without end", [](auto& m) { m["navdata.idx"] = {'A', 'B'}; }, "malformed NAVDATA.IDX"},
      {"580 messages", [](auto& m) { m["message.idx"] = message_member(580); }, "malformed MESSAGE.IDX"},
      {"last body cut", [](auto& m) { m["message.idx"].pop_back(); }, "malformed MESSAGE.IDX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto members = sample_members();
    c.spoil(members);
    ::unlink("ORRENDAL.LOG");
    Mfs_Reset();
    Mfs_SetCache(256);
    int lib = open_library(members);
    // EXPECT_EXIT runs load_tables in a child process and expects exit code 1 with this message on
    // stderr.
    EXPECT_EXIT(load_tables(lib), ::testing::ExitedWithCode(1), "Internal Error logged in ORRENDAL.LOG");
    // The log holds exactly one line, prefixed with FRONTEND:.
    EXPECT_EQ(log_text(), std::string("FRONTEND: ") + c.logged + "\n");
  }
}

}  // namespace
