// The demo galaxy: 25 star systems, 81 planets (EARTH at index 2, home of
// the headquarters starstation "DIREVOHQ") and the navigation places.
#include <string>

#include "base/bytes.h"
#include "tools/mkdemo/world.h"

namespace mkdemo {

namespace {

// Indexed by star number; the last entry is the star whose chart is "EXIT", so it gets no system
// chart.
const char* const kStars[kDemoStars] = {
    "SOL",      "ALPHA CENTAURI", "BARNARD",   "SIRIUS",    "PROCYON",  "VEGA",      "ALTAIR",
    "DENEB",    "RIGEL",          "BETELGEUSE", "ALDEBARAN", "ARCTURUS", "CAPELLA",   "POLLUX",
    "CASTOR",   "REGULUS",        "SPICA",     "ANTARES",   "FOMALHAUT", "ACHERNAR", "CANOPUS",
    "MIRA",     "TAU CETI",       "EPSILON ERIDANI", "WOLF 359"};

const char* const kSpecies[6] = {"TERRAN", "VORTAN", "KESSARI", "ZHOL", "MYRR", "ANDORI"};
const char* const kAlliances[4] = {"DIREVO", "KESSAR", "NEUTRAL", "ZHOL PACT"};
const char* const kRegions[4] = {"CORE", "INNER RIM", "OUTER RIM", "FRONTIER"};

// SOL has four planets, the next five stars four each, the others three: 81.
int planets_of(int star) { return star <= 5 ? 4 : 3; }
// Sums the planet counts of all earlier stars, so planets are numbered star by star: SOL takes
// 0..3 and star 7 starts at 6 * 4 + 3 = 27.
int first_planet(int star) {
  int p = 0;
  for (int s = 0; s < star; ++s) p += planets_of(s);
  return p;
}

// 26 prefixes times 3 suffixes give 78 names, 77 of them used: planet 80 has i = 76, prefix 76 %
// 26 = 24 "YOR" and suffix 76 / 26 = 2 "ETH", so "YORETH".
const char* const kPrefixes[26] = {"AR",  "BEL", "COR", "DRA", "EL",  "FEN", "GAL", "HES", "IX",
                                   "JOR", "KAL", "LYR", "MOR", "NEX", "OR",  "PRA", "QUE", "RHO",
                                   "SAL", "TAR", "UL",  "VEX", "WEN", "XAN", "YOR", "ZEL"};
const char* const kSuffixes[3] = {"ION", "ARA", "ETH"};

struct SolPlanet {
  const char* name;
  const char* station;
  const char* base;
};
const SolPlanet kSol[4] = {
    {"MERCURY", "", "HERMES"}, {"VENUS", "", ""}, {"EARTH", "DIREVOHQ", "LUNABASE"}, {"MARS", "ARES", "PHOBOS"}};

// Past SOL, even planets get a station named after the planet plus "SS", and in base_of planets
// divisible by three get a base with "SB": planet 6, "CORION", has both.
std::string station_of(int p) {
  if (p < 4) return kSol[p].station;
  return p % 2 == 0 ? demo_planet_name(p) + "SS" : "";
}
std::string base_of(int p) {
  if (p < 4) return kSol[p].base;
  return p % 3 == 0 ? demo_planet_name(p) + "SB" : "";
}

}  // namespace

std::string_view demo_star_name(int star) { return kStars[star]; }

// Stars sit on a 5 x 5 grid, 120 apart across and 80 down: star 7 is at (60 + 2 * 120, 60 + 80) =
// (300, 140).
int demo_star_x(int star) { return 60 + (star % 5) * 120; }
int demo_star_y(int star) { return 60 + (star / 5) * 80; }
// Every star but the last gets "SYSMAP" and two digits of its number, star 13 giving "SYSMAP13".
std::string demo_star_chart(int star) {
  if (star == kDemoStars - 1) return "EXIT";
  return "SYSMAP" + std::string(1, char('0' + star / 10)) + char('0' + star % 10);
}
// Inside the chart with room for the name under each planet.
int demo_planet_map_x(int planet) { return 40 + (planet - first_planet(demo_planet_star(planet))) * 80; }
// Planets alternate by their place within the system: even places at y 70, odd ones at 150.
int demo_planet_map_y(int planet) { return (planet - first_planet(demo_planet_star(planet))) % 2 ? 150 : 70; }
int demo_first_planet(int star) { return first_planet(star); }
int demo_planets_of(int star) { return planets_of(star); }

// Walks down from the last star to the first whose first planet is not past the given one, so
// planet 27 gives star 7; a negative number falls through to star 0.
int demo_planet_star(int planet) {
  for (int s = kDemoStars - 1; s >= 0; --s)
    if (planet >= first_planet(s)) return s;
  return 0;
}

std::string demo_planet_name(int planet) {
  if (planet < 4) return kSol[planet].name;
  int i = planet - 4;  // 77 invented names, unique by prefix and suffix
  return std::string(kPrefixes[i % 26]) + kSuffixes[i / 26];
}

// One 81-byte record per planet, the last field being a u16 at 79; EARTH, planet 2, gets fixed
// values, the others values derived from their index.
std::optional<Bytes> build_planets() {
  TableBytes t("planet.idx", 81, 81);
  for (int p = 0; p < 81; ++p) {
    int star = demo_planet_star(p);
    std::string name = demo_planet_name(p);
    bool earth = p == 2;
    t.select(p);
    t.text(0, 10, name);
    t.text(10, 20, kStars[star]);
    t.u8(30, uint8_t(earth ? 'B' : "BGMWX"[p % 5]));
    for (int b = 31; b < 37; ++b) t.u8(size_t(b), uint8_t(p * b % 251));  // data the front-end does not read
    t.u8(37, uint8_t(earth ? 'M' : "CMV"[p % 3]));
    t.u8(38, uint8_t(earth ? 'T' : "CHT"[(p / 3) % 3]));
    t.u8(39, uint8_t(earth ? 1 : p % 6));
    t.u8(40, uint8_t(earth ? 95 : (p * 37) % 101));
    t.u8(41, uint8_t(earth ? 40 : (p * 53) % 101));
    t.text(42, 10, station_of(p));
    t.text(52, 10, base_of(p));
    t.u8(62, uint8_t(earth ? 9 : 1 + p % 9));
    t.text(63, 3, earth ? "A1" : std::string(1, "ABC"[p % 3]) + std::string(1, "12"[(p / 3) % 2]));
    t.u8(66, uint8_t(earth ? 0 : p % 10));
    // Planet 7, with 7 % 3 = 1, gets 1 + 7 % 4 = 4; the other residues get 0.
    t.u8(67, uint8_t(earth || p % 3 != 1 ? 0 : 1 + p % 4));  // a third of the places trade contraband
    t.text(68, 9, name.substr(0, 7));  // the zone, also used as zone + "Z" in a 9-byte field
    t.u16(77, uint16_t(demo_planet_map_x(p)));
    t.u16(79, uint16_t(demo_planet_map_y(p)));
  }
  return t.take();
}

// Counts stations and bases with the same station_of and base_of as the planet records, so both
// tables agree; SOL counts 2 stations and 3 bases.
std::optional<Bytes> build_stars() {
  TableBytes t("star.idx", kDemoStars, 73);
  for (int s = 0; s < kDemoStars; ++s) {
    int stations = 0, bases = 0;
    for (int p = first_planet(s); p < first_planet(s) + planets_of(s); ++p) {
      stations += !station_of(p).empty();
      bases += !base_of(p).empty();
    }
    t.select(s);
    t.text(0, 20, kStars[s]);
    t.text(20, 12, s == 0 ? "TERRAN" : kSpecies[s % 6]);
    t.text(32, 10, s == 0 ? "DIREVO" : kAlliances[s % 4]);
    // With 25 stars, s * 4 / 25 puts stars 0..6 in CORE and 19..24 in FRONTIER.
    t.text(42, 15, kRegions[s * 4 / kDemoStars]);
    t.u8(57, uint8_t(planets_of(s)));
    t.u8(58, uint8_t(stations));
    t.u8(59, uint8_t(bases));
    t.text(60, 9, demo_star_chart(s));
    t.u16(69, uint16_t(demo_star_x(s)));
    t.u16(71, uint16_t(demo_star_y(s)));
  }
  return t.take();
}

Bytes build_navdata() {
  // Two landing sites on every planet, numbered from 1 in planet order.
  base::ByteWriter w;
  for (int p = 0; p < 81; ++p)
    for (int site = 0; site < 2; ++site) {
      w.cstring(demo_planet_name(p) + (site ? " SITE B" : " SITE A"));
      w.u16(uint16_t(1 + p * 2 + site));
    }
  w.cstring("DEEP SPACE");
  w.u16(999);
  return w.take();
}

}  // namespace mkdemo
