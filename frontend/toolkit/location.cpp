/*
 * Tells the screens where the player is and which craft is active, from the game state and the
 * planet table, and keeps the chosen location background number. That number changes only through
 * SetLocationBackground or ChooseLocationBackground.
 */
#include "frontend/toolkit/location.h"

#include <string>

#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

namespace fe {

namespace {
int g_background = 0;
}

int LocationKind() {
  if (!Game) return 1;
  const std::string_view name = Game->location_name();
  if (name.empty()) return 0;
  if (base::iequals(name, "DIREVOHQ")) return 1;
  // Without loaded tables no name can match here, so any name other than headquarters gives 0.
  if (tables_loaded())
    for (int i = 0; i < kLocations; ++i) {
      const PlanetRecord p = planet_table(i);
      // The first planet whose starstation or starbase name matches wins; this comparison is
      // exact, unlike the case-insensitive headquarters check.
      if (name == p.starstation()) return 2;
      if (name == p.starbase()) return 3;
    }
  return 0;
}

int CraftKind() {
  if (!Game) return 0;
  const int craft = Game->i16(gs::kActiveCraft);
  if (craft >= 1 && craft <= 4) return 1;
  if (craft >= 5 && craft <= 8) return 2;
  if (craft >= 9 && craft <= 12) return 3;
  return 0;
}

int ScreenMenuKind() {
  if (Game && Game->game_mode() == 21) return 3;
  if (LocationKind() == 0) return 0;
  if (CraftKind() == 1) return 2;
  return 1;
}

int LocationBackground() { return g_background; }
void SetLocationBackground(int number) { g_background = number; }

// Backgrounds 0..4: open space, headquarters, starstation, starbase, and the
// planet surface for an ATV.
void ChooseLocationBackground() {
  const int kind = LocationKind();
  // An ATV overrides the place, so a player in an ATV at a starbase gets background 4, not 3.
  g_background = CraftKind() == 3 ? 4 : kind;
}

}  // namespace fe
