// The rules of the NAVITRON screen, apart from its drawing: the computer's
// state and malfunctions, the hit tests of the galaxy and system charts, the
// destination and the texts of the location block.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "base/random.h"

class GameState;

namespace fe::navitron {

enum State { kWorking = 1, kDamaged = 2, kDestroyed = 3 };
inline constexpr int kNavigationSystem = 2;
inline constexpr int kSecondDestinationItem = 331;

// The chart area: 320 x 241 pixels from (160, 120).
inline constexpr int kChartTop = 120, kChartLeft = 160, kChartRows = 241, kChartColumns = 320;

// By the integrity of ship system 2: below 15 destroyed, below 90 damaged.
State state_for(int integrity);
State state_of(const GameState& g);

// One flag a star, drawn only when damaged: set when integrity < r x 100 / 32768.
using Malfunctions = std::array<bool, 25>;
Malfunctions draw_malfunctions(int integrity, base::Rng& rng);

// The star under (x, y) on the galaxy chart, -1 for none; nothing inside an
// open chart's area.
int star_at(int x, int y, bool chart_open);
// The planet of the star's system under (x, y) on its chart, -1 for none.
int planet_at(int star, int x, int y);
// The star whose system holds the planet record, -1 for none.
int star_of_planet(int planet);
// The planet record named name, -1 for none.
int planet_named(std::string_view name);

// Chooses the planet as destination: refused (false) for the game's
// location_code; a second choice of the destination empties it. The second
// destination follows, toggled against its own value, while item 331 is aboard.
bool choose_destination(GameState& g, int planet);

// "%s/%s": a planet's name and its star system's; a name that matches no
// planet record shows alone.
std::string place_text(std::string_view name);
inline constexpr const char* kNoPlace = "- - - - -";
// The current destination's text: kNoPlace when empty or the same as the
// destination at entry.
std::string destination_text(std::string_view destination, std::string_view previous);

// The planet's name that the screen stores as the game's location_code at
// entry: the current location's whole name, within the field.
void store_location_code(GameState& g, int current_location);

// The scramble of a damaged chart: 48 tile moves on an 8 x 8 grid of 40 x 30
// tiles, source (c, d) and destination (e, f) with e != c and f != d.
struct TileMove {
  int c, d, e, f;
};
std::array<TileMove, 48> scramble_moves(base::Rng& rng);

}  // namespace fe::navitron
