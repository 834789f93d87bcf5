// A small, fully known set of database tables in a library of its own, and a
// home folder for player files, shared by the game-state tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/bytes.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/random.h"
#include "frontend/core/ini.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace world_test {

using Bytes = std::vector<uint8_t>;

struct ItemRow {
  int index;
  int32_t base_price;
  uint8_t storage;
  const char* tech;
  uint16_t displacement, new_game, supply;
};

// Items not listed here are worth 0, take no room, start at 0 and are not
// supplied (storage place 4 keeps them out of the bays).
inline const ItemRow kItems[] = {
    {0, 100, 0, "A1", 3, 10, 100},   {6, 50, 1, "A1", 2, 20, 100},   {100, 2000000000, 4, "ZZ", 0, 0, 65535},   {26, 10, 0, "B2", 1, 5, 100},
    {257, 1000, 3, "A1", 10, 2, 100}, {300, 7, 2, "B2", 5, 4, 100},  {311, 500, 0, "A1", 0, 0, 100},
    {330, 900, 0, "A1", 0, 1, 100},  {331, 20000, 5, "A1", 0, 3, 0}, {340, 1, 0, "B2", 0, 0, 100},
    {357, 5, 4, "A1", 0, 0, 100},    {71, 0, 5, "A1", 0, 0, 0},
};

inline int32_t items_table_price(int item) {
  for (const ItemRow& r : kItems)
    if (r.index == item) return r.base_price;
  return 0;
}

inline Bytes items_member() {
  Bytes b(kItemsCount * kItemsRecordSize);
  for (int i = 0; i < kItemsCount; ++i) b[size_t(i) * kItemsRecordSize + 35] = 4;
  for (const ItemRow& r : kItems) {
    uint8_t* p = b.data() + size_t(r.index) * kItemsRecordSize;
    std::snprintf(reinterpret_cast<char*>(p), 31, "ITEM %d", r.index);
    base::store_u32le(p + 31, uint32_t(r.base_price));
    p[35] = r.storage;
    std::memcpy(p + 36, r.tech, 2);
    base::store_u16le(p + 50, r.displacement);
    base::store_u16le(p + 53, r.new_game);
    base::store_u16le(p + 55, r.supply);
  }
  return b;
}

// Location l: price level l % 5, technology level l % 10, class "A1" for even
// locations and "B2" for odd ones; security 0 for locations 0..9.
inline Bytes planet_member() {
  Bytes b(kPlanetCount * kPlanetRecordSize);
  for (int l = 0; l < kPlanetCount; ++l) {
    uint8_t* p = b.data() + size_t(l) * kPlanetRecordSize;
    std::snprintf(reinterpret_cast<char*>(p), 10, "PLANET%d", l);
    p[62] = uint8_t(l % 10);
    std::memcpy(p + 63, l % 2 ? "B2" : "A1", 2);
    p[66] = uint8_t(l % 5);
    p[67] = l < 10 ? 0 : 1;
  }
  return b;
}

inline Bytes power_member() {
  Bytes b(kPowerCount * kPowerRecordSize);
  // Consumer i: full allocation 10 + i, least 5.
  for (int i = 0; i < kPowerCount; ++i) {
    base::store_u16le(b.data() + size_t(i) * kPowerRecordSize + 25, uint16_t(10 + i));
    base::store_u16le(b.data() + size_t(i) * kPowerRecordSize + 27, 5);
  }
  return b;
}

// System kinds 0, 1 and 2 have parts and a repair effort; the others none.
struct SystemRow {
  int kind;
  uint16_t effort;
  std::vector<uint16_t> parts;
};
inline const SystemRow kSystemRows[] = {
    {0, 4, {999, 86}},
    {1, 3, {300, 86, 128, 7}},
    {2, 2, {990, 86}},
};

inline Bytes systems_member() {
  Bytes b(kSystemsCount * kSystemsRecordSize);
  for (const SystemRow& r : kSystemRows) {
    uint8_t* p = b.data() + size_t(r.kind) * kSystemsRecordSize;
    std::snprintf(reinterpret_cast<char*>(p), 62, "SYSTEM %d", r.kind);
    base::store_u16le(p + 62, uint16_t(r.parts.size()));
    for (size_t i = 0; i < r.parts.size(); ++i) base::store_u16le(p + 64 + 2 * i, r.parts[i]);
    base::store_u16le(p + 104, r.effort);
  }
  return b;
}

inline Bytes messages_member() {
  base::ByteWriter w;
  for (int i = 1; i <= kMessageCount; ++i) {
    w.cstring(i == 7 ? "FROM %s" : "FROM " + std::to_string(i));
    w.cstring(i == 9 ? "REPORT: %s" : "BODY " + std::to_string(i));
  }
  return w.take();
}

inline Bytes nav_member() {
  base::ByteWriter w;
  w.cstring("OUTPOST K");
  w.u16(12);
  w.cstring("");
  w.u16(0);
  return w.take();
}

// The numbers of the messages a step adds to the log.
inline std::vector<int> messages_added(GameState& g, const std::function<void()>& step) {
  size_t before = g.messages.size();
  step();
  std::vector<int> out;
  for (size_t i = before; i < g.messages.size(); ++i) out.push_back(g.messages[i].number);
  return out;
}

// Loads the tables afresh from a library in the working folder with these
// planet and star records (and systems records) and the fixture's other members.
inline void load_world_tables(const Bytes& planets, const Bytes& stars, const Bytes& systems = systems_member()) {
  free_tables();
  Mfs_Reset();
  Mfs_SetCache(256);
  mfs::LibraryWriter w(mfs::Layout::Long);
  w.add("systems.idx", systems);
  w.add("power.idx", power_member());
  w.add("items.idx", items_member());
  w.add("weapons.idx", Bytes(kWeaponsCount * kWeaponsRecordSize));
  w.add("planet.idx", planets);
  w.add("star.idx", stars);
  w.add("navdata.idx", nav_member());
  w.add("message.idx", messages_member());
  ASSERT_TRUE(w.write("ORRLIB1A.RES"));
  ASSERT_EQ(load_tables(Mfs_OpenLibrary("ORRLIB1A.RES")), 0);
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/orrgameXXXXXX";
    dir_ = ::mkdtemp(t);
    old_ = ::getcwd(nullptr, 0);
    ASSERT_EQ(::chdir(dir_.c_str()), 0);
    load_world_tables(planet_member(), Bytes(kStarCount * kStarRecordSize));
    HomePath = dir_ + "/home";
    ::mkdir(HomePath->c_str(), 0755);
    ::mkdir((*HomePath + "/save").c_str(), 0755);
    base::rng().seed(1);
    base::set_clock(&clock_);
  }
  void TearDown() override {
    base::set_clock(nullptr);
    base::set_file_fault_hook(nullptr);
    HomePath.reset();
    free_tables();
    Mfs_Reset();
    ASSERT_EQ(::chdir(old_), 0);
    std::free(old_);
    std::system(("rm -rf " + dir_).c_str());
  }
  std::string save_dir() const { return *HomePath + "/save/"; }
  Bytes file(const std::string& name) const {
    auto d = base::read_file(save_dir() + name, size_t(1) << 28);
    return d ? *d : Bytes{};
  }
  bool exists(const std::string& name) const { return ::access((save_dir() + name).c_str(), F_OK) == 0; }
  void put(const std::string& name, const Bytes& b) const { ASSERT_TRUE(base::write_file_atomic(save_dir() + name, b)); }

  std::string dir_;
  char* old_ = nullptr;
  base::ManualClock clock_{0, 1700000000};
};

}  // namespace world_test
