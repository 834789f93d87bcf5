/*
 * Starts a player's first game and sets the commander and ship names in the record. It then opens
 * the player log with a commissioning entry.
 */
#include "frontend/world/new_player.h"

#include <algorithm>
#include <cstring>

#include "frontend/world/market.h"
#include "frontend/world/player_files.h"

void start_fresh_game(GameState& g, int player, bool demo) {
  new_game(g, player);
  market_update(g, 2, demo);
  if (g.ship_model().empty()) g.set_text(gs::kShipModel, gs::kShipModelWidth, "MK2");
}

void commission_commander(GameState& g, std::string_view commander, std::string_view ship) {
  g.set_text(gs::kCommanderName, gs::kCommanderNameWidth, commander.empty() ? "CMDR NONAME" : commander);
  set_ship_name(g, ship.empty() ? "GCV-NONAME" : ship);
  log_day_header(g);
  log_event(g, "DIREVO HQ", "KOLVARAN COMMISSIONED");
}

// The field is zeroed, then gets a blank and at most width-minus-2 name bytes, so its last byte
// stays zero.
void set_ship_name(GameState& g, std::string_view name) {
  uint8_t* field = &g.rec[gs::kShipName];
  std::memset(field, 0, gs::kShipNameWidth);
  field[0] = ' ';
  const size_t n = std::min(name.size(), kShipNameMax);
  std::memcpy(field + 1, name.data(), n);
}
