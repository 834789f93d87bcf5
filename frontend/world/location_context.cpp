/*
 * Works out from the game, ScreenCode and StartLocation which planet, star and navigation location
 * the screens show. On arrival at a different place it also runs the market update and sets the
 * zone. Names match a planet by its name, starstation or starbase, and are turned into the planet
 * name. A commander returning in a shuttle is sent on to a replacement-ship commlink.
 * StartLocation is consumed on every call.
 */
#include "frontend/world/location_context.h"

#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/market.h"
#include "frontend/world/tables.h"

namespace fe {
namespace {

bool names_location(const PlanetRecord& p, std::string_view name) {
  // An empty name never matches, even against empty table fields.
  return !name.empty() && (p.name() == name || p.starstation() == name || p.starbase() == name);
}

int find_planet(std::string_view name) {
  for (int i = 0; i < kPlanetCount; ++i)
    if (names_location(planet_table(i), name)) return i;
  return -1;
}

}  // namespace

void prepare_location_context() {
  GameState* g = Game;
  std::string location;
  if (g) {
    int i = find_planet(g->location_name());
    if (i >= 0) location = std::string(planet_table(i).name());
  }
  StartLocation = base::to_upper(StartLocation);
  bool arrival = false;
  switch (ScreenCode) {
    case 1:
      location = "EARTH";
      arrival = true;
      break;
    case 4:
      if (!StartLocation.empty()) location = StartLocation;
      arrival = true;
      break;
    case 5:
      if (!StartLocation.empty()) {
        location = StartLocation;
        arrival = true;
      }
      break;
    case 17:
      CommlinkTarget = StartLocation;
      // The first character of the commlink target is dropped to get the place; a target of one
      // character leaves the location as found.
      if (StartLocation.size() > 1) location = StartLocation.substr(1);
      break;
  }
  // A game whose career is not active always lands at EARTH.
  if (location.empty() || (g && g->career_status() != kActive)) location = "EARTH";

  int found = find_planet(location);
  if (found >= 0) CurrentLocation = found;
  // The market update and zone write happen only on arrival at a place other than the game's
  // recorded location. Screen 4 keeps the bare zone; the others append Z.
  if (arrival && found >= 0 && g && planet_table(found).name() != g->location_name()) {
    market_update(*g, found, DemoMode);
    std::string zone(planet_table(found).zone());
    if (ScreenCode != 4) zone += "Z";
    g->set_text(gs::kZoneName, gs::kZoneNameWidth, zone);
  }
  if (CurrentLocation >= 0) {
    std::string_view star = planet_table(CurrentLocation).star_name();
    for (int s = 0; s < kStarCount; ++s)
      if (star_table(s).name() == star) CurrentStar = s;  // the last match wins
  }
  if (g && (ScreenCode == 1 || ScreenCode == 5) && CurrentLocation >= 0) {
    const PlanetRecord here = planet_table(CurrentLocation);
    g->set_text(gs::kLocationName, gs::kLocationNameWidth, here.starstation());
    g->set_text(gs::kLocationCode, gs::kPlaceWidth, here.name());
    int craft = g->i16(gs::kActiveCraft);
    // Needs mission 3, an active craft of 5..8 and the commander in compartment 46 + craft.
    // Example: craft 6 needs compartment 52 and changes shuttle 1's state.
    if (g->i16(gs::kCraftMission) == 3 && craft >= 5 && craft <= 8 && g->crew[0].in == 46 + craft) {
      // A commander brought home in a shuttle gets a replacement ship there.
      const std::string_view place = here.name() == "EARTH" ? std::string_view("DIREVOHQ") : here.name();
      CommlinkTarget = base::strprintf("R%.*s", int(place.size()), place.data());
      ScreenCode = 17;
      g->set_i16(GameState::shuttle_offset(craft - 5) + gs::kShState, 15);
    }
  }
  if (g && g->i16(gs::kActiveCraft) == 0 && g->condition() == 4) end_evacuation(*g);
  std::string_view code = g ? g->location_code() : std::string_view();
  // Without a game or location code, navigation starts at EARTH; otherwise at most 8 characters
  // are kept.
  NavLocation = code.empty() ? std::string("EARTH") : std::string(code.substr(0, 8));
  StartLocation.clear();
}

}  // namespace fe
