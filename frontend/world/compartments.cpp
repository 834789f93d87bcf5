/*
 * Builds the compartment list for a new game from fixed tables, links neighbours both ways and
 * houses ship and craft systems; build_compartments must come before house_systems, which changes
 * nothing unless all 60 compartments exist. Compartments are also converted to and from bytes. The
 * status, take and return functions read and change item quantities and bay free space held in
 * GameState, and derive status bits from a compartment's kind, its environment and its occupants.
 */
#include "frontend/world/compartments.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

namespace {

// Environment kinds: none, ship system 14 or 5, or a craft's own life support.
enum Env { kNone, kS14, kS5, kIc, kSh, kAtv };

// One fixed row; linked is copied to linked_system, with -1 meaning none.
struct CompartmentRow {
  const char* name;
  int16_t capacity, kind, linked;
  Env env;
};

// Compartments 0..46 and 59; the bays 33..36 and the craft 47..58 are named by number.
const CompartmentRow kRows[] = {
    {"KOLVARAN", 0, 0, -1, kNone},
    {"TURBO SHAFT", 10, 0, -1, kS14},
    {"DECK 1 FORE CORRIDOR", 200, 0, -1, kS14},
    {"BRIDGE", 50, 0, 1, kS14},
    {"DECK 1 MID CORRIDOR", 200, 0, -1, kS14},
    {"TRANSPORTER ROOM", 10, 128, 6, kS5},
    {"OPERATIONS", 25, 128, 7, kS5},
    {"DECK 1 AFT CORRIDOR", 200, 0, -1, kS14},
    {"GALLEY", 25, 0, -1, kS5},
    {"PERSONNEL QTRS 1", 25, 8, 8, kS5},
    {"TROOP QTRS 1", 20, 8, 9, kS5},
    {"PERSONNEL QTRS 2", 25, 8, 10, kS5},
    {"TROOP QTRS 2", 20, 8, 11, kS5},
    {"DECK 2 FORE CORRIDOR", 200, 0, -1, kS14},
    {"DECK 2 MID CORRIDOR", 200, 0, -1, kS14},
    {"OFFICERS QTRS", 9, 8, 16, kS14},
    {"DECK 2 AFT CORRIDOR", 200, 0, -1, kS14},
    {"MEDIBAY", 200, 16, 17, kS14},
    {"RESEARCH LAB", 10, 0, 18, kS5},
    {"DETENTION HOLD", 80, 8, 19, kS14},
    {"CARGO BAY 1", 200, 0, 21, kS14},
    {"CARGO BAY 2", 200, 0, 22, kS14},
    {"DECK 3 FORE CORRIDOR", 200, 0, -1, kS14},
    {"WEAPONS POD 1", 5, 0, 25, kS14},
    {"MINE LAUNCH BAY", 5, 0, 26, kS14},
    {"FORE LASER TURRET", 2, 0, 27, kS14},
    {"WEAPONS POD 2", 5, 0, 28, kS14},
    {"DECK 3 MID CORRIDOR", 200, 0, -1, kS14},
    {"TRACTOR BEAM CONTROL", 5, 0, 29, kS14},
    {"PROBE LAUNCH BAY", 25, 0, 30, kS14},
    {"ENGINEERING", 25, 0, 31, kS5},
    {"DECK 3 AFT CORRIDOR", 200, 0, -1, kS14},
    {"FLIGHT DECK", 200, 128, 43, kS5},
    {"", 15, 0, 34, kS5},
    {"", 15, 0, 35, kS5},
    {"", 15, 0, 36, kS5},
    {"", 15, 0, 37, kS5},
    {"ENGINE ROOM", 30, 0, -1, kS14},
    {"SDECK MID CORRIDOR", 200, 0, -1, kS14},
    {"MID LASER TURRET", 2, 0, 49, kS14},
    {"SDECK AFT CORRIDOR", 200, 0, -1, kS14},
    {"SHUTTLE LAUNCH BAY", 200, 128, 46, kS5},
    {"TROOP DEPLOYMENT BAY", 200, 64, 48, kS5},
    {"AFT LASER TURRET", 2, 0, 50, kS14},
    {"BULKHEAD", 200, 0, -1, kS14},
    {"FITNESS CENTER", 25, 8, -1, kS5},
    {"LIBRARY", 25, 8, -1, kS5},
};

// Each pair is added to both ends' neighbour lists, so neighbours follow the order pairs appear
// here: {1, 7} makes 7 a neighbour of 1 and 1 a neighbour of 7.
const int kLinks[][2] = {
    {2, 3},   {2, 4},   {4, 5},   {4, 6},   {4, 7},   {7, 8},   {7, 9},   {7, 10},  {7, 11},  {7, 12},
    {13, 14}, {14, 15}, {14, 16}, {16, 17}, {16, 18}, {16, 19}, {16, 20}, {16, 21}, {22, 23}, {22, 26},
    {22, 24}, {22, 25}, {22, 27}, {27, 28}, {27, 29}, {27, 30}, {27, 31}, {31, 32}, {31, 37}, {32, 33},
    {32, 34}, {32, 35}, {32, 36}, {38, 39}, {38, 40}, {40, 41}, {40, 42}, {40, 43}, {40, 44}, {40, 45},
    {40, 46}, {1, 7},   {1, 16},  {1, 31},  {1, 40},  {33, 47}, {34, 48}, {35, 49}, {36, 50}, {41, 51},
    {41, 52}, {41, 53}, {41, 54}, {41, 55}, {41, 56}, {41, 57}, {41, 58},
};

// Ship systems housed in each compartment, in the order they are put there.
struct Housing {
  int compartment;
  std::initializer_list<int> systems;
};
// Systems are pushed onto each compartment's list in the order shown; bays 33..36 and compartment
// 41 get further craft systems appended by house_systems.
const Housing kHousing[] = {
    {3, {0, 1, 2, 3, 4}}, {4, {5}},   {5, {6}},          {6, {7}},   {9, {8}},   {10, {9}},
    {11, {10}},           {12, {11}}, {13, {12, 13, 14, 15}}, {15, {16}}, {16, {20}}, {17, {17, 23}},
    {18, {18}},           {19, {19}}, {20, {21}},        {21, {22}}, {22, {24}}, {23, {25}},
    {24, {26}},           {25, {27}}, {26, {28}},        {28, {29}}, {29, {30}}, {30, {31}},
    {32, {43, 32, 33}},   {33, {34}}, {34, {35}},        {35, {36}}, {36, {37}}, {37, {38, 39, 40, 41, 42}},
    {39, {49}},           {40, {44, 47}}, {41, {46, 45}}, {42, {48}}, {43, {50}}, {44, {51, 52}},
};

// Keeps both sides in step: the compartment lists the system and the system record names the
// compartment.
void put_system(GameState& g, int index, int compartment) {
  g.compartments[size_t(compartment)].systems.push_back(index);
  g.system_record(index).set_compartment(compartment);
}

}  // namespace

// Numbers 0..46 come from kRows; 47..58 are the craft with fixed capacities; anything else, 59
// included, is a planet with no environment. For 48, env is kIc and env_system is
// kFirstInterceptorSystem + kInterceptorSystems + 9.
Compartment make_compartment(int n) {
  Compartment c;
  c.number = int16_t(n);
  Env env = kNone;
  if (n >= 0 && n <= 46) {
    const CompartmentRow& r = kRows[n];
    c.name = r.name;
    c.capacity = r.capacity;
    c.kind = r.kind;
    c.linked_system = r.linked;
    env = r.env;
    // The bay rows have empty names, so a numbered name replaces them: compartment 35 becomes
    // INTERCEPTOR BAY 3.
    if (n >= 33 && n <= 36) c.name = base::strprintf("INTERCEPTOR BAY %d", n - 32);
  } else if (n >= 47 && n <= 50) {
    c.name = base::strprintf("INTERCEPTOR %d", n - 46);
    c.capacity = 2;
    env = kIc;
  } else if (n >= 51 && n <= 54) {
    c.name = base::strprintf("SHUTTLE %d", n - 50);
    c.capacity = 20;
    env = kSh;
  } else if (n >= 55 && n <= 58) {
    c.name = base::strprintf("ATV %d", n - 54);
    c.capacity = 4;
    env = kAtv;
  } else {
    c.name = "PLANET";
  }
  switch (env) {
    case kNone: c.env_system = -1; break;
    case kS14: c.env_system = 14; break;
    case kS5: c.env_system = 5; break;
    case kIc: c.env_system = kFirstInterceptorSystem + kInterceptorSystems * (n - 47) + 9; break;
    case kSh: c.env_system = kFirstShuttleSystem + kShuttleSystems * (n - 51) + 9; break;
    case kAtv: c.env_system = kFirstAtvSystem + kAtvSystems * (n - 55) + 12; break;
  }
  // Compartment 0 and planet numbers have no environment system, so has_condition is false for
  // them.
  c.has_condition = env != kNone;
  return c;
}

void build_compartments(GameState& g) {
  g.compartments.clear();
  for (int n = 0; n < kCompartmentCount; ++n) g.compartments.push_back(make_compartment(n));
  for (const auto& l : kLinks) {
    g.compartments[size_t(l[0])].neighbours.push_back(l[1]);
    g.compartments[size_t(l[1])].neighbours.push_back(l[0]);
  }
}

void house_systems(GameState& g) {
  // Housing indexes compartments by number, so without the full built list it does nothing.
  if (g.compartments.size() != size_t(kCompartmentCount)) return;
  for (auto& c : g.compartments) c.systems.clear();
  for (const Housing& h : kHousing) {
    for (int s : h.systems) put_system(g, s, h.compartment);
    // Each interceptor bay also takes its interceptor's systems, 16 records apart per bay: bay 34
    // (k = 1) takes kFirstInterceptorSystem + 16 onward, kInterceptorSystems of them.
    if (h.compartment >= 33 && h.compartment <= 36) {
      int k = h.compartment - 33;
      for (int j = 0; j < kInterceptorSystems; ++j) put_system(g, kFirstInterceptorSystem + 16 * k + j, h.compartment);
    }
    // Compartment 41 takes every record from the first shuttle system up to kSystemRecords,
    // appended after its own systems 46 and 45.
    if (h.compartment == 41)
      for (int s = kFirstShuttleSystem; s < kSystemRecords; ++s) put_system(g, s, 41);
  }
}

void write_compartment(base::ByteWriter& w, const Compartment& c) {
  // Names are cut to kCompartmentNameMax characters so they fit the buffer read_compartment
  // allows.
  w.cstring(std::string_view(c.name).substr(0, kCompartmentNameMax));
  w.i16(c.number);
  w.i16(c.capacity);
  w.i16(c.kind);
  w.i16(c.linked_system);
}

bool read_compartment(base::ByteReader& r, Compartment& c) {
  // The name buffer holds 62 characters and its zero.
  if (!r.cstring(c.name, kCompartmentNameMax + 1)) return false;
  c.number = r.i16();
  c.capacity = r.i16();
  c.kind = r.i16();
  c.linked_system = r.i16();
  // A short read shows in r.ok(), so a truncated record returns false even though fields were
  // assigned.
  return r.ok();
}

namespace {

// The item a compartment hands out: troop equipment in 42, food in 8, 17, 19.
int compartment_item(int n) {
  if (n == 42) return 6;
  if (n == 8 || n == 17 || n == 19) return 26;
  return -1;
}

void add_bay_space(GameState& g, int item, int delta) {
  // Only storage places 0..3 have a free-space word; items stored elsewhere change no bay figure.
  int place = items_table(item).storage_place();
  if (place < 4) g.set_i16(gs::kBayFree + 2 * size_t(place), g.bay_free(place) + delta);
}

}  // namespace

// Out-of-range numbers give 0. Bits build up from the kind; the first hostile occupant ends the
// scan, so occupants after it add no hurt or presence bits.
int compartment_status(const GameState& g, int n) {
  if (n < 0 || size_t(n) >= g.compartments.size()) return 0;
  const Compartment& c = g.compartments[size_t(n)];
  int status = c.kind;
  int item = compartment_item(n);
  // The troop bay's kind is the equipment bit itself, so that bit follows
  // the equipment alone.
  if (n == 42) status &= ~kTroopEquipment;
  // In 8, 17 or 19 any remaining item 26 adds kFoodAvailable; in 42 any item 6 sets
  // kTroopEquipment.
  if (item >= 0 && g.item_quantity(item) != 0) status |= (n == 42) ? kTroopEquipment : kFoodAvailable;
  if (environment_working(g, n)) status |= kEnvWorking;
  for (int slot : c.occupants) {
    const CrewMember& m = g.crew[size_t(slot)];
    status |= kAnybodyPresent;
    if (m.lf < 90) status |= kSomebodyHurt;
    if (is_hostile(g, slot)) return status | kHostilePresent;
  }
  return status;
}

bool compartment_take_item(GameState& g, int n) {
  int item = compartment_item(n);
  if (item < 0) return false;
  int q = g.item_quantity(item);
  // Equipment can be taken down to zero, but food keeps its last unit: with 1 food left nothing is
  // taken.
  if (item == 6 ? q < 1 : q < 2) return false;
  g.set_item_quantity(item, q - 1);
  // Taking a unit out frees its displacement in the item's bay.
  add_bay_space(g, item, items_table(item).displacement());
  return true;
}

bool compartment_return_item(GameState& g, int n) {
  if (n != 42) return false;
  int place = items_table(6).storage_place();
  int size = items_table(6).displacement();
  // Returning needs strictly more free space than the item's size: with 5 free and size 5 it is
  // refused.
  if (place < 4 && g.bay_free(place) <= size) return false;
  g.set_item_quantity(6, g.item_quantity(6) + 1);
  add_bay_space(g, 6, -size);
  return true;
}
