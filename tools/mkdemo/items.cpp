// The demo world's items (goods, parts, equipment, weapons, contraband,
// artefacts and personnel positions) and weapons.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/mkdemo/world.h"

namespace mkdemo {

namespace {

// One row of "items.idx" as catalogue fills it before build_items packs it. check_new_game_stores
// adds quantity times displacement to the row's place, so a row with quantity 0 or displacement 0
// takes no bay space.
struct Item {
  std::string name;
  int32_t price = 0;
  uint8_t place = 0;  // 0..3 bays, 4 crew's quarters, 5 special
  std::string tech, system;
  uint16_t displacement = 1, quantity = 0, supply = 0;
};

// Row i gets kTech[i % 6], so item 7 is "A2" and item 12 starts over at "A1".
const char* const kTech[6] = {"A1", "A2", "B1", "B2", "C1", "C2"};

// Names of items 0..41, in index order.
const char* const kSupplies[42] = {
    "FRESH WATER", "OXYGEN CANISTERS", "UNIFORMS", "BEDDING", "TOOLKITS", "SPACE SUITS", "TROOP EQUIPMENT",
    "BATTERIES", "LUBRICANTS", "SOLVENTS", "ADHESIVES", "FASTENERS", "WIRING LOOMS", "AIR FILTERS",
    "LIGHTING PANELS", "INSULATION", "SEALANT", "CLEANING AGENTS", "RECYCLER CARTRIDGES", "DATA CRYSTALS",
    "PERSONAL EFFECTS", "TEXTILES", "FURNITURE", "GALLEY SUPPLIES", "HYDROPONIC SEEDS", "MEDICAL KITS",
    "FOOD RATIONS", "VITAMINS", "BANDAGES", "SURGICAL TOOLS", "STIMULANTS", "SEDATIVES", "BLOOD PLASMA",
    "DIAGNOSTIC SCANNERS", "RADIATION SUITS", "FIRE SUPPRESSANT", "EMERGENCY BEACONS", "SURVIVAL PACKS",
    "ANTIVIRAL SERUM", "ENTERTAINMENT DISCS", "LUXURY FOODS", "FINE WINES"};

// Items 42..85: raw materials (drones mine 42..93); 58, 67 and 71 are fuels.
const char* const kRaw[44] = {
    "IRON ORE", "COPPER ORE", "NICKEL", "COBALT", "TITANIUM", "ALUMINIUM", "SILICON", "CARBON", "SULPHUR",
    "PHOSPHATES", "NITRATES", "GOLD", "SILVER", "PLATINUM", "PALLADIUM", "IRIDIUM", "DEUTERIUM", "URANIUM ORE",
    "THORIUM", "LITHIUM", "BERYLLIUM", "TUNGSTEN", "MOLYBDENUM", "CHROMIUM", "MANGANESE", "HELIUM-3", "ZINC",
    "TIN", "LEAD", "HYDROGEN FUEL", "DIAMONDS", "EMERALDS", "RUBIES", "SAPPHIRES", "QUARTZ", "OBSIDIAN",
    "MARBLE", "GRANITE", "CRYSTALS", "RARE EARTHS", "WATER ICE", "METHANE", "AMMONIA", "RADIOACTIVE WASTE"};

// Items 86..96: the wearing spare parts (92 and 94 are a cargo hazard).
const char* const kParts[11] = {"CIRCUIT BOARDS",  "POWER COUPLINGS", "HULL PLATING",   "SERVO MOTORS",
                                "OPTICAL CABLES",  "HYDRAULIC PUMPS", "PLASMA CONDUITS", "SENSOR CHIPS",
                                "REACTOR RODS",    "HEAT EXCHANGERS", "PRESSURE SEALS"};

// A fixed row. item is the index it overwrites, and the overwrite happens after the range loops in
// catalogue have run.
struct Named {
  int item;
  const char* name;
  int32_t price;
  uint8_t place;
  uint16_t displacement, quantity;
};
// Equipment with a fixed role: craft, probes, bays and the four ship-wide choices.
const Named kEquipment[] = {
    {97, "SALVAGE", 500, 1, 10, 0},
    {98, "ATV", 400000, 1, 500, 0},
    {128, "MICROPROCESSORS", 4000, 0, 1, 6},
    {139, "SUPERCONDUCTORS", 6500, 0, 2, 6},
    {181, "FORCE FIELD EMITTERS", 9000, 0, 2, 6},
    {186, "GRAVITY COILS", 12000, 0, 3, 6},
    {248, "ANTIMATTER TRAPS", 15000, 0, 3, 6},
    {168, "INTERCEPTOR BAYS", 900000, 5, 0, 1},
    {225, "SHUTTLE LAUNCH BAY", 1200000, 5, 0, 1},
    {188, "MINING DRONE", 150000, 1, 200, 0},
    {196, "SURVEY PROBE", 8000, 3, 5, 4},
    {197, "SENSOR PROBE", 12000, 3, 5, 4},
    {198, "DEEP SPACE PROBE", 20000, 3, 5, 4},
    // lasers for the fore turret (990)
    {171, "PULSE LASER", 60000, 1, 20, 1},
    {185, "BEAM LASER", 90000, 1, 20, 0},
    {170, "X-RAY LASER", 140000, 1, 20, 0},
    {242, "GAMMA LASER", 200000, 1, 20, 0},
    {144, "PARTICLE LASER", 260000, 1, 20, 0},
    {251, "FUSION LASER", 340000, 1, 20, 0},
    // shield generators (991)
    {232, "DEFLECTOR SHIELD", 80000, 1, 30, 1},
    {133, "PLASMA SHIELD", 120000, 1, 30, 0},
    {138, "PHASE SHIELD", 170000, 1, 30, 0},
    {194, "FLUX SHIELD", 230000, 1, 30, 0},
    {193, "QUANTUM SHIELD", 320000, 1, 30, 0},
    // main drives (992)
    {244, "ION DRIVE", 150000, 1, 60, 1},
    {245, "FUSION DRIVE", 240000, 1, 60, 0},
    {246, "PLASMA DRIVE", 330000, 1, 60, 0},
    {247, "WARP DRIVE", 480000, 1, 60, 0},
    // tractor beams (993)
    {231, "TRACTOR BEAM MK1", 50000, 1, 25, 1},
    {176, "TRACTOR BEAM MK2", 85000, 1, 25, 0},
    {177, "TRACTOR BEAM MK3", 125000, 1, 25, 0},
    {178, "GRAVITON BEAM", 190000, 1, 25, 0},
};

// Cycled through for rows that have no unit name, each with a MK number; see catalogue.
const char* const kGeneral[] = {"GENERATOR", "COMPRESSOR", "TRANSFORMER", "CAPACITOR BANK", "FIELD COIL",
                                "POWER SUPPLY", "COOLING UNIT", "RELAY STATION"};

// Names of items 311..330. These rows keep quantity 0, so they start empty and take no bay space.
const char* const kContraband[20] = {
    "NARCOTICS", "CONTRABAND ARMS", "STOLEN GOODS", "COUNTERFEIT CREDITS", "BANNED SOFTWARE", "ILLEGAL STIMS",
    "SMUGGLED RELICS", "PIRATED DATA", "FORGED PERMITS", "EXOTIC ANIMALS", "PLUTONIUM", "TOXIC CHEMICALS",
    "BIO-WEAPON SAMPLES", "CLONED EMBRYOS", "RAW SPICE", "PSYCHO-ACTIVE GAS", "BLACK BOX RECORDERS",
    "STOLEN IDENTITIES", "ENEMY CODE BOOKS", "HOT REACTOR CORES"};

// Items 331..340: finds the research engineer reports on.
const char* const kArtefacts[10] = {"STAR CHARTS",       "ALIEN GRAVITY LENS", "ALIEN DATA CORE", "ANCIENT RELIC",
                                    "XENO SPECIMEN",     "ALIEN BEAM EMITTER", "CRYSTAL MATRIX",  "UNSTABLE ISOTOPE",
                                    "REPAIR NANITES",    "ALIEN ARTIFACT"};

// Items 341..357: personnel positions; the roster shows 342..349 as titles.
const char* const kPersonnel[17] = {"COMMANDER",       "CHIEF ENGINEER",  "FLIGHT OFFICER",   "COMMS. OFFICER",
                                    "NAVIGATIONS OFF.", "COMBAT OFFICER",  "MEDICAL OFFICER",  "RESEARCH ENG.",
                                    "TACTICAL OFF.",   "PILOT",           "SYSTEM ENGINEER",  "FLIGHT ENGINEER",
                                    "MEDIC",           "MARINE",          "GUEST",            "PRISONER",
                                    "INTRUDER"};

// One row of "weapons.idx". price and displacement go only into the item rows 257..285.
struct Weapon {
  const char* name;  // first three characters: the code
  uint16_t min_range, max_range;
  const char* guidance;
  const char* blast;
  int32_t price;
  uint16_t displacement;
};
// Items 257..285. Interceptor stores 257..276, ship mounts 269, 272, 275 and
// 277, the ATV gun 283 and the mines 284 and 285.
const Weapon kWeapons[29] = {
    {"ARW ARROW AAM", 2, 40, "IR", "LOW", 4000, 2},        {"HLB HELLBORE AGM", 3, 60, "LASER", "HIGH", 9000, 3},
    {"DRT DART ROCKETS", 1, 15, "NONE", "LOW", 1500, 2},   {"SPR SPEAR AAM", 2, 80, "RADAR", "MEDIUM", 7000, 3},
    {"VIP VIPER AGM", 3, 50, "WIRE", "HIGH", 8000, 3},     {"ECM JAMMER POD", 0, 0, "NONE", "NONE", 12000, 2},
    {"FLR FLARE POD", 0, 0, "NONE", "NONE", 900, 2},       {"BMB IRON BOMB", 1, 5, "NONE", "HIGH", 1200, 3},
    {"CLB CLUSTER BOMB", 1, 5, "NONE", "MEDIUM", 3500, 3}, {"PGB GUIDED BOMB", 1, 12, "LASER", "HIGH", 6000, 3},
    {"RKT ROCKET POD", 1, 20, "NONE", "MEDIUM", 2500, 2},  {"TRP TORPEDO", 5, 120, "SEEKER", "EXTREME", 25000, 3},
    {"HWK HAWK MISSILE", 2, 70, "RADAR", "MEDIUM", 6500, 2}, {"STN STINGER AAM", 1, 30, "IR", "LOW", 3000, 2},
    {"SCP SCORPION AGM", 3, 45, "LASER", "HIGH", 8500, 3}, {"PHX PHOENIX AAM", 5, 200, "RADAR", "HIGH", 18000, 3},
    {"NVA NOVA MISSILE", 4, 150, "SEEKER", "EXTREME", 30000, 3}, {"BLZ BLAZE ROCKETS", 1, 25, "NONE", "MEDIUM", 2800, 2},
    {"THN THUNDER TORP", 6, 180, "SEEKER", "EXTREME", 40000, 3}, {"LNC LANCE AAM", 2, 90, "IR", "MEDIUM", 7500, 2},
    {"PLS PLASMA CANNON", 1, 30, "NONE", "HIGH", 60000, 6},  {"RAI RAIL GUN", 1, 50, "NONE", "MEDIUM", 45000, 6},
    {"MAS MASS DRIVER", 2, 80, "NONE", "HIGH", 52000, 6},    {"NUK NUCLEAR TORP", 8, 250, "SEEKER", "2 MT", 90000, 5},
    {"ION ION CANNON", 1, 40, "NONE", "MEDIUM", 38000, 5},   {"EMP EMP BOMB", 1, 10, "NONE", "EXTREME", 15000, 3},
    {"ATG ATV GUN", 1, 8, "NONE", "LOW", 5000, 2},           {"PRX PROX MINE", 0, 0, "PROX", "HIGH", 2000, 2},
    {"MAG MAGNETIC MINE", 0, 0, "MAGNET", "HIGH", 2600, 2}};

// Fills all 358 rows in layers: defaults for every row, then one loop per index range, then the
// fixed equipment, weapons, contraband, artefacts and personnel. Where ranges overlap the later
// loop wins, so the order of the loops decides the final rows. unit_names is read at indices
// 95..310, so it must hold at least 311 entries.
std::vector<Item> catalogue(const std::vector<std::string>& unit_names) {
  std::vector<Item> it(358);
  for (int i = 0; i < 358; ++i) {
    it[size_t(i)].tech = kTech[i % 6];
    // Supply runs from 100 to 999; item 10 gives 100 + 370 % 900 = 470. The artefact loop later
    // replaces it with 10.
    it[size_t(i)].supply = uint16_t(100 + (i * 37) % 900);
  }
  for (int i = 0; i <= 41; ++i) {
    Item& x = it[size_t(i)];
    x.name = kSupplies[i];
    // Price runs from 40 to 739; item 20 gives 40 + 1060 % 700 = 400. Place alternates between
    // bays 0 and 1.
    x.price = 40 + (i * 53) % 700;
    x.place = uint8_t(i % 2);
    x.displacement = uint16_t(1 + i % 4);
    x.quantity = 20;
    x.system = "SUPPLY";
  }
  // These replace the quantity of 20 just given, before check_new_game_stores counts them.
  it[6].quantity = 40;  // troop equipment: one set for each marine
  it[25].quantity = 30;
  it[26].quantity = 500;  // food rations
  it[38].quantity = 10;
  for (int i = 42; i <= 85; ++i) {
    Item& x = it[size_t(i)];
    x.name = kRaw[i - 42];
    // Item 42 costs 150 + 4074 % 4000 = 224. Raw materials keep quantity 0, so a new game carries
    // none.
    x.price = 150 + (i * 97) % 4000;
    x.place = uint8_t(i % 2);
    x.displacement = uint16_t(2 + i % 5);
    x.system = "CARGO";
  }
  // Fuels live in the tanks (place 5, ceilings 1000, 10000 and 25000).
  for (auto [item, qty] : {std::pair{58, 800}, std::pair{67, 8000}, std::pair{71, 20000}}) {
    // Displacement 0 keeps the tanks out of the bay totals. Each quantity stays under the ceiling
    // check_new_game_stores allows for its index, e.g. 800 of 1000 for item 58.
    it[size_t(item)].place = 5;
    it[size_t(item)].displacement = 0;
    it[size_t(item)].quantity = uint16_t(qty);
    it[size_t(item)].price = 20 + item;
    it[size_t(item)].system = "FUEL";
  }
  for (int i = 86; i <= 96; ++i) {
    Item& x = it[size_t(i)];
    x.name = kParts[i - 86];
    x.price = 800 + (i * 61) % 2500;
    x.place = 0;
    x.displacement = 2;
    x.quantity = 15;
    x.system = "PARTS";
  }
  // The general equipment and the replacement units fill 95..256 and 286..310.
  size_t general = 0;
  // The range starts at 95, so rows 95 and 96, just written as parts, get this loop's price,
  // place, displacement, system and name. They keep their quantity of 15.
  for (int i = 95; i <= 310; ++i) {
    // The weapon rows are filled from kWeapons further down.
    if (i >= 257 && i <= 285) continue;
    Item& x = it[size_t(i)];
    x.price = 5000 + (i * 1231) % 90000;
    x.place = 1;
    x.displacement = uint16_t(10 + (i * 3) % 30);
    x.system = i >= 286 ? "CRAFT" : "SHIP";
    // A named unit keeps the system "CRAFT" (from 286 on) or "SHIP"; an unnamed row becomes
    // general equipment.
    if (!unit_names[size_t(i)].empty()) {
      x.name = unit_names[size_t(i)];
    } else {
      // general counts only the unnamed rows, so the first eight get MK1 names and the eleventh
      // (general 10) is "TRANSFORMER MK2".
      x.name = std::string(kGeneral[general % 8]) + " MK" + std::to_string(1 + general / 8);
      x.system = "GENERAL";
      ++general;
    }
  }
  // Runs after the range loop, so these rows replace both unit names and general names at their
  // indices. Rows with place 5 get "CRAFT" and all others get "SHIP".
  for (const Named& n : kEquipment) {
    Item& x = it[size_t(n.item)];
    x.name = n.name;
    x.price = n.price;
    x.place = n.place;
    x.displacement = n.displacement;
    x.quantity = n.quantity;
    x.system = n.place == 5 ? "CRAFT" : "SHIP";
  }
  for (int w = 0; w < 29; ++w) {
    Item& x = it[size_t(257 + w)];
    x.name = kWeapons[w].name;
    x.price = kWeapons[w].price;
    // The first twenty (items 257..276) go to place 2 and the other nine to place 3. Their
    // displacements sum to 51, so place 2 holds 4 × 51 = 204 of its 250.
    x.place = w < 20 ? 2 : 3;
    x.displacement = kWeapons[w].displacement;
    x.quantity = 4;
    x.system = "WEAPONS";
  }
  for (int i = 311; i <= 330; ++i) {
    Item& x = it[size_t(i)];
    x.name = kContraband[i - 311];
    x.price = 5000 + (i * 733) % 45000;
    x.place = uint8_t(i % 2);
    x.displacement = uint16_t(1 + i % 3);
    x.system = "";
  }
  for (int i = 331; i <= 340; ++i) {
    Item& x = it[size_t(i)];
    x.name = kArtefacts[i - 331];
    x.price = 100000 + (i * 7919) % 800000;
    x.place = 0;
    x.displacement = uint16_t(1 + i % 5);
    // A fixed supply of 10 replaces the one computed for every row.
    x.supply = 10;
    x.system = "RESEARCH";
  }
  for (int i = 341; i <= 357; ++i) {
    Item& x = it[size_t(i)];
    x.name = kPersonnel[i - 341];
    // Positions 341..349 cost 50000. The rest rise by 1500, from 5000 at 350 to 15500 at 357.
    // Place 4 is outside the bay check.
    x.price = i <= 349 ? 50000 : 5000 + (i - 350) * 1500;  // the fee
    x.place = 4;
    x.displacement = 0;
    x.system = "CREW";
  }
  return it;
}

// The space each bay and tank holds in a new game.
bool check_new_game_stores(const std::vector<Item>& items) {
  // Capacities of places 0..3. Places 4 and 5 are never added to used.
  const long capacity[4] = {7500, 7500, 250, 250};
  long used[4] = {0, 0, 0, 0};
  bool ok = true;
  for (size_t i = 0; i < items.size(); ++i) {
    const Item& x = items[i];
    if (x.place < 4) used[x.place] += long(x.quantity) * x.displacement;
    // Only the three fuel rows have a real ceiling. Any other place-5 row may hold at most 1,
    // which bay rows 168 and 225 meet with quantity 1.
    long ceiling = i == 58 ? 1000 : i == 67 ? 10000 : i == 71 ? 25000 : 1;
    // This sets ok without printing anything, unlike an overflowing bay below.
    if (x.place == 5 && x.quantity > ceiling) ok = false;
  }
  for (int b = 0; b < 4; ++b)
    if (used[b] > capacity[b]) {
      std::fprintf(stderr, "mkdemo: storage place %d holds %ld of %ld\n", b, used[b], capacity[b]);
      ok = false;
    }
  return ok;
}

}  // namespace

// catalogue reads the unit names from this, by item index.
std::vector<std::string> demo_unit_names();

// Returns nullopt when the starting stores overflow. Otherwise it packs each of the 358 rows into
// a 57-byte record.
std::optional<Bytes> build_items() {
  std::vector<Item> items = catalogue(demo_unit_names());
  if (!check_new_game_stores(items)) return std::nullopt;
  TableBytes t("items.idx", 358, 57);
  for (int i = 0; i < 358; ++i) {
    const Item& x = items[size_t(i)];
    t.select(i);
    // Record layout: name 31 bytes at 0, price at 31, place at 35, tech 3 bytes at 36, system 11
    // bytes at 39, displacement at 50, quantity at 53, supply at 55. Byte 52 is not written here.
    t.text(0, 31, x.name);
    t.u32(31, uint32_t(x.price));
    t.u8(35, x.place);
    t.text(36, 3, x.tech);
    t.text(39, 11, x.system);
    t.u16(50, x.displacement);
    t.u16(53, x.quantity);
    t.u16(55, x.supply);
  }
  return t.take();
}

// Packs the 29 weapons into 44-byte records: name 18 bytes, ranges at 18 and 20, guidance 8 bytes
// at 22, blast 10 bytes at 30, and the picture cell at 40 and 42.
std::optional<Bytes> build_weapons() {
  TableBytes t("weapons.idx", 29, 44);
  for (int w = 0; w < 29; ++w) {
    const Weapon& x = kWeapons[w];
    t.select(w);
    t.text(0, 18, x.name);
    t.u16(18, x.min_range);
    t.u16(20, x.max_range);
    t.text(22, 8, x.guidance);
    t.text(30, 10, x.blast);
    // The column is w % 5 and the row w / 5, so weapon 12 sits at column 2, row 2.
    t.u16(40, uint16_t(w % 5));  // "weapons.pcx" holds five columns
    t.u16(42, uint16_t(w / 5));
  }
  return t.take();
}

}  // namespace mkdemo
