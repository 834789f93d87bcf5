/*
 * Holds the navigation screen's rules apart from drawing: integrity thresholds, per-star
 * malfunction draws, hit tests for stars on the galaxy chart and planets on a system chart,
 * lookups between planets and stars, destination toggling and its display text, and scramble
 * moves. They read star_table and planet_table and write only the named GameState fields.
 */
#include "frontend/screens/navitron/navitron_rules.h"

#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

namespace fe::navitron {

State state_for(int integrity) {
  // Integrity 14 is destroyed, 15 to 89 is damaged, and 90 or more is working.
  if (integrity < 15) return kDestroyed;
  if (integrity < 90) return kDamaged;
  return kWorking;
}

State state_of(const GameState& g) {
  return state_for(g.u8(GameState::system_offset(kNavigationSystem) + gs::kSysIntegrity));
}

Malfunctions draw_malfunctions(int integrity, base::Rng& rng) {
  Malfunctions flags{};
  // Lower integrity flags more stars. For a draw of 16384 the bound is 50, so integrity 40 is
  // flagged and 60 is not.
  for (bool& f : flags) f = integrity < rng.next() * 100 / 32768;
  return flags;
}

int star_at(int x, int y, bool chart_open) {
  // The interior of an open chart (one pixel in from each edge, two from the bottom) returns -1,
  // leaving those points to planet_at.
  if (chart_open && x >= kChartLeft + 1 && x <= kChartLeft + kChartColumns - 1 && y >= kChartTop + 1 &&
      y <= kChartTop + kChartRows - 2)
    return -1;
  for (int s = 0; s < kStarCount; ++s) {
    const StarRecord r = star_table(s);
    const int sx = r.galaxy_x(), sy = r.galaxy_y();
    // This is an open 20-pixel box around each star; the first star that matches wins.
    if (sx - 10 < x && x < sx + 10 && sy - 10 < y && y < sy + 10) return s;
  }
  return -1;
}

int planet_at(int star, int x, int y) {
  if (star < 0 || star >= kStarCount) return -1;
  const std::string_view system = star_table(star).name();
  for (int p = 0; p < kPlanetCount; ++p) {
    const PlanetRecord r = planet_table(p);
    if (r.star_name() != system) continue;
    const int mx = r.map_x(), my = r.map_y();
    // Map coordinates are offset by about 160 and 120 on the chart. With map_x 100, x must lie
    // between 250 and 270, both excluded.
    if (mx + 150 < x && x < mx + 170 && my + 110 < y && y < my + 130) return p;
  }
  return -1;
}

int star_of_planet(int planet) {
  if (planet < 0 || planet >= kPlanetCount) return -1;
  const std::string_view system = planet_table(planet).star_name();
  for (int s = 0; s < kStarCount; ++s)
    if (star_table(s).name() == system) return s;
  return -1;
}

int planet_named(std::string_view name) {
  if (name.empty()) return -1;
  for (int p = 0; p < kPlanetCount; ++p)
    if (planet_table(p).name() == name) return p;
  return -1;
}

namespace {

void toggle(GameState& g, size_t field, std::string_view name) {
  // Choosing the name already stored clears the field; any other name replaces it.
  g.set_text(field, gs::kPlaceWidth, g.text(field, gs::kPlaceWidth) == name ? std::string_view("") : name);
}

}  // namespace

bool choose_destination(GameState& g, int planet) {
  if (planet < 0 || planet >= kPlanetCount) return false;
  const std::string_view name = planet_table(planet).name();
  // The current location cannot become a destination.
  if (name == g.location_code()) return false;
  toggle(g, gs::kDestination, name);
  // With the second-destination item, the second field is toggled by the same rule.
  if (g.item_quantity(kSecondDestinationItem) >= 1) toggle(g, gs::kDestination2, name);
  return true;
}

std::string place_text(std::string_view name) {
  const int p = planet_named(name);
  const int s = star_of_planet(p);
  // A name that matches no planet or star is returned unchanged; otherwise the result reads
  // "planet/star".
  if (s < 0) return std::string(name);
  return std::string(name) + "/" + std::string(star_table(s).name());
}

std::string destination_text(std::string_view destination, std::string_view previous) {
  if (destination.empty() || destination == previous) return kNoPlace;
  return place_text(destination);
}

void store_location_code(GameState& g, int current_location) {
  if (current_location < 0 || current_location >= kPlanetCount) return;
  g.set_text(gs::kLocationCode, gs::kPlaceWidth, planet_table(current_location).name());
}

std::array<TileMove, 48> scramble_moves(base::Rng& rng) {
  std::array<TileMove, 48> moves{};
  for (TileMove& m : moves) {
    m.c = rng.below(8);
    m.d = rng.below(8);
    // Each target differs from its source in both column and row, so no move copies a tile within
    // its own column or row.
    do m.e = rng.below(8);
    while (m.e == m.c);
    do m.f = rng.below(8);
    while (m.f == m.d);
  }
  return moves;
}

}  // namespace fe::navitron
