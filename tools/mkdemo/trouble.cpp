// "A ship in trouble": a second player's game in the data set's samples
// folder, played into trouble from a fixed seed by a script of the shipboard
// rules (the interpreter the gamerules tool runs): repairs under way and
// suspended, a deck being cleaned, an interceptor out and one readying, a
// team on a planet, prisoners in the hold and marines preparing. Outside
// save/, so the player selection is unchanged; screen tests copy it in.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/clock.h"
#include "base/random.h"
#include "frontend/core/app_state.h"
#include "frontend/core/ini.h"
#include "frontend/world/game_state.h"
#include "frontend/world/market.h"
#include "frontend/world/new_player.h"
#include "frontend/world/player_files.h"
#include "frontend/world/rules_script.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

// Tables are the demo's own (loaded by the player area before this runs).
constexpr std::string_view kTroubleScript = R"(seed 1995
new 1
crew 6 AI=30
change_quantity 6 40
damage_ship_system 21 45
damage_ship_system 31 35
damage_ship_system 9 30
damage_ship_system 35 50
set_work_kind 21 1
start_work 21
add_engineers 21 3
set_work_kind 31 1
start_work 31
add_engineers 31 2
add_engineers 31 -2
irradiate_deck 2
set 24308 4 1
set_engineers 298 3
launch_interceptor 0
launch_interceptor 1
assign 80 327
assign 81 327
assign 82 327
launch_shuttle 0
deploy_shuttle_team 0 1
change_quantity 356 3
assign 157 334
assign 158 334
assign 159 334
advance_minutes 12
berth_interceptor 1
head_for 95 340 42
head_for 96 340 42
)";

}  // namespace

bool write_trouble_sample(const Demo& d) {
  base::ManualClock clock(0, 946684800);
  base::set_clock(&clock);
  // No home folder while it plays: nothing is written to any player's files.
  HomePath.reset();
  GameState g;
  std::string out;
  size_t at = 0, number = 0;
  bool ok = true;
  while (ok && at < kTroubleScript.size()) {
    size_t end = kTroubleScript.find('\n', at);
    std::string_view line = kTroubleScript.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!run_rule_line(g, line, out)) {
      std::fprintf(stderr, "mkdemo: trouble sample line %zu: %s\n", number, out.c_str());
      ok = false;
    }
  }
  if (ok) {
    // Named like a player's game, with the market of the start location.
    g.set_text(gs::kCommanderName, gs::kCommanderNameWidth, "CMDR HARLAN");
    set_ship_name(g, "GCV-LIMPING");
    if (g.ship_model().empty()) g.set_text(gs::kShipModel, gs::kShipModelWidth, "MK2");
    market_update(g, 2, true);
  }
  base::set_clock(nullptr);
  if (!ok) return false;
  g.set_i16(gs::kSavedPreviousScreen, fe::PreviousScreenCode);
  g.clear_pointer_fields();
  std::vector<uint8_t> cml = current_game_list_bytes(g), cmd = current_game_record_bytes(g);
  return write_demo_file(d, "samples/PLAYER1.CMD", cmd) && write_demo_file(d, "samples/PLAYER1.CML", cml);
}

}  // namespace mkdemo
