// The demo world's ship: its systems, power consumers, items and weapons, and
// the area that puts every table into "ORRLIB1A.RES".
#include <cstdio>
#include <cstring>
#include <set>

#include "base/bytes.h"
#include "tools/mkdemo/demo.h"
#include "tools/mkdemo/world.h"

namespace mkdemo {

TableBytes::TableBytes(const char* member, int records, size_t record_size)
    : member_(member), size_(record_size), bytes_(size_t(records) * record_size) {}

void TableBytes::text(size_t at, size_t width, std::string_view s) {
  if (s.size() >= width) {
    std::fprintf(stderr, "mkdemo: %s record %zu: \"%.*s\" does not fit %zu bytes\n", member_, base_ / size_,
                 int(s.size()), s.data(), width);
    ok_ = false;
    return;
  }
  std::memcpy(bytes_.data() + base_ + at, s.data(), s.size());
}

void TableBytes::u16(size_t at, uint16_t v) { base::store_u16le(bytes_.data() + base_ + at, v); }
void TableBytes::u32(size_t at, uint32_t v) { base::store_u32le(bytes_.data() + base_ + at, v); }

std::optional<Bytes> TableBytes::take() {
  if (!ok_) return std::nullopt;
  return std::move(bytes_);
}

namespace {

// Ship systems 0..52, then the 16 of an interceptor, the 12 of a shuttle and
// the 14 of an ATV. The names follow the compartments that house them.
const char* const kSystemNames[95] = {
    "MAIN COMPUTER", "BRIDGE CONSOLE", "NAVIGATION COMPUTER", "MEDICAL COMPUTER", "COMMUNICATIONS ARRAY",
    "DECK 1 ENVIRONMENT", "TRANSPORTER", "OPERATIONS CONSOLE", "PERSONNEL QTRS 1 SERVICES",
    "TROOP QTRS 1 SERVICES", "PERSONNEL QTRS 2 SERVICES", "TROOP QTRS 2 SERVICES", "TACTICAL COMPUTER",
    "SENSOR ARRAY", "DECK 2 ENVIRONMENT", "LONG RANGE SCANNER", "OFFICERS QTRS SERVICES", "MEDIBAY EQUIPMENT",
    "RESEARCH LAB EQUIPMENT", "DETENTION FIELD", "DECK 2 POWER CONDUIT", "CARGO BAY 1 CONTAINMENT",
    "CARGO BAY 2 CONTAINMENT", "CLONING SYSTEM", "DECK 3 POWER DISTRIBUTION", "WEAPONS POD 1", "MINE LAUNCHER",
    "FORE LASER TURRET", "WEAPONS POD 2", "TRACTOR BEAM", "PROBE LAUNCHER", "ENGINEERING CONSOLE",
    "LAUNCH EQUIPMENT BAYS 1-2", "LAUNCH EQUIPMENT BAYS 3-4", "INTERCEPTOR BAY 1", "INTERCEPTOR BAY 2",
    "INTERCEPTOR BAY 3", "INTERCEPTOR BAY 4", "REACTOR COOLANT SYSTEM", "REACTOR CONTROL RODS", "MAIN DRIVE",
    "SOLAR REACTOR", "NUCLEAR REACTOR CORE", "FLIGHT DECK", "AFT SENSOR ARRAY", "SHUTTLE DOCKING CLAMPS",
    "SHUTTLE LAUNCH BAY", "SUB-DECK POWER DISTRIBUTION", "TROOP DEPLOYMENT SYSTEM", "MID LASER TURRET",
    "AFT LASER TURRET", "SHIELD GENERATOR", "HULL INTEGRITY FIELD",
    // interceptor (system 4 communications, 9 life support)
    "IC FLIGHT COMPUTER", "IC AVIONICS", "IC TARGETING SYSTEM", "IC SENSORS", "IC COMMUNICATIONS",
    "IC MAIN ENGINE", "IC MANOEUVRE THRUSTERS", "IC FUEL SYSTEM", "IC POWER CELL", "IC LIFE SUPPORT",
    "IC SHIELDS", "IC HULL", "IC WEAPON PYLONS", "IC LASER CANNON", "IC LANDING GEAR", "IC EJECTION SYSTEM",
    // shuttle (system 2 communications, 9 life support)
    "SH FLIGHT COMPUTER", "SH NAVIGATION", "SH COMMUNICATIONS", "SH SENSORS", "SH MAIN ENGINE", "SH THRUSTERS",
    "SH FUEL SYSTEM", "SH POWER CELL", "SH CARGO HOLD", "SH LIFE SUPPORT", "SH HULL", "SH ATV CLAMPS",
    // ATV (system 3 communications, 12 life support)
    "ATV DRIVE COMPUTER", "ATV NAVIGATION", "ATV SENSORS", "ATV COMMUNICATIONS", "ATV DRIVE MOTORS",
    "ATV TRACKS", "ATV SUSPENSION", "ATV POWER CELL", "ATV CARGO HOLD", "ATV MINING DRILL", "ATV WEAPON MOUNT",
    "ATV HULL", "ATV LIFE SUPPORT", "ATV WINCH"};

// Systems that cannot be replaced, or whose replacement is a ship-wide choice.
uint16_t special_part0(int s) {
  switch (s) {
    case 43: case 52: case 64: case 79: case 92: return 999;  // decks and hulls
    case 27: return 990;  // laser choice
    case 51: return 991;  // shield choice
    case 40: return 992;  // drive choice
    case 29: return 993;  // tractor beam choice
    case 34: case 35: case 36: case 37: return 168;  // interceptor bays
    case 46: return 225;  // shuttle launch bay
    default: return 0;
  }
}

// Spare parts used by repairs: the wearing parts 86..96 and the heavier 128,
// 139, 181, 186 and 248.
const uint16_t kSpareParts[16] = {86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 128, 139, 181, 186, 248};

// Items with a meaning of their own in 95..310; every other index there is a
// replacement unit for one system, or general equipment.
const std::set<int> kSpecialItems = {98,  128, 133, 138, 139, 144, 168, 170, 171, 176, 177, 178, 181, 185, 186, 188, 193,
                                     194, 196, 197, 198, 225, 231, 232, 242, 244, 245, 246, 247, 248, 251};

// The replacement unit item of each system (0 where special_part0 decides):
// craft units first in 286..310, then 99..256.
std::vector<int> replacement_units() {
  std::vector<int> pool;
  for (int i = 286; i <= 310; ++i) pool.push_back(i);
  for (int i = 99; i <= 256; ++i)
    if (!kSpecialItems.count(i)) pool.push_back(i);
  std::vector<int> unit(95, 0);
  size_t next = 0;
  for (int s = 94; s >= 0; --s)  // craft systems take the craft range
    if (!special_part0(s)) unit[size_t(s)] = pool[next++];
  return unit;
}

}  // namespace

// The name of each item that is a system's replacement unit ("" elsewhere).
std::vector<std::string> demo_unit_names() {
  std::vector<std::string> names(358);
  std::vector<int> unit = replacement_units();
  for (int s = 0; s < 95; ++s) {
    if (!unit[size_t(s)]) continue;
    std::string n = std::string(kSystemNames[s]) + " UNIT";
    names[size_t(unit[size_t(s)])] = n.size() <= 30 ? n : std::string(kSystemNames[s]);
  }
  return names;
}

std::optional<Bytes> build_systems() {
  TableBytes t("systems.idx", 95, 106);
  std::vector<int> unit = replacement_units();
  for (int s = 0; s < 95; ++s) {
    t.select(s);
    t.text(0, 62, kSystemNames[s]);
    uint16_t part0 = special_part0(s) ? special_part0(s) : uint16_t(unit[size_t(s)]);
    int spares = 2 + s % 3;
    t.u16(62, uint16_t(1 + spares));
    t.u16(64, part0);
    for (int j = 0; j < spares; ++j) t.u16(66 + 2 * size_t(j), kSpareParts[(s * 5 + j * 3) % 16]);
    t.u16(104, uint16_t(1 + (s * 7) % 10));
  }
  return t.take();
}

// Full allocations sum to 180, below the 200 units both reactors give at 100 %.
std::optional<Bytes> build_power() {
  struct Consumer {
    const char* name;
    uint16_t full, least;
  } const kConsumers[19] = {
      {"SENSORS", 10, 4},          {"ENV. CONTROL DECK 2", 12, 6}, {"ENV. CONTROL DECK 1", 12, 6},
      {"NAVIGATION", 8, 3},        {"COMMUNICATIONS", 6, 2},       {"TACTICAL COMPUTER", 8, 3},
      {"SHIELDS", 20, 8},          {"LASER TURRETS", 15, 5},       {"WEAPONS PODS", 12, 4},
      {"MINE LAUNCHER", 5, 2},     {"TRACTOR BEAM", 8, 3},         {"PROBE LAUNCHER", 4, 2},
      {"CARGO CONTAINMENT", 6, 2}, {"DETENTION FIELD", 5, 2},      {"LAUNCH CONTROL", 12, 6},
      {"RESEARCH LAB", 6, 2},      {"TRANSPORTER", 10, 5},         {"GALLEY AND QUARTERS", 6, 2},
      {"MEDIBAY", 15, 10}};
  TableBytes t("power.idx", 19, 29);
  for (int i = 0; i < 19; ++i) {
    t.select(i);
    t.text(0, 25, kConsumers[i].name);
    t.u16(25, kConsumers[i].full);
    t.u16(27, kConsumers[i].least);
  }
  return t.take();
}

bool write_tables(const Demo& d) {
  struct Member {
    const char* name;
    std::optional<Bytes> bytes;
  } members[] = {
      {"systems.idx", build_systems()}, {"power.idx", build_power()},   {"items.idx", build_items()},
      {"weapons.idx", build_weapons()}, {"planet.idx", build_planets()}, {"star.idx", build_stars()},
      {"navdata.idx", build_navdata()}, {"message.idx", build_messages()},
  };
  for (const Member& m : members)
    if (!m.bytes || !add_library_member(d, "ORRLIB1A.RES", m.name, *m.bytes)) return false;
  return true;
}

}  // namespace mkdemo
