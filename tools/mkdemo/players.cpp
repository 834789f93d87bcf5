// Player 0 of the demo data set, made the way a new player is made in the
// player selection (new game, market of location 2, names, log) and saved by
// the game's own writer, so that the front-end starts on a game. Runs after
// the libraries are written: it reads the demo's own tables.
#include <cstdio>
#include <string>

#include "base/clock.h"
#include "base/random.h"
#include "frontend/core/ini.h"
#include "frontend/world/game_state.h"
#include "frontend/world/new_player.h"
#include "frontend/world/player_files.h"
#include "frontend/world/tables.h"
#include "mfs/mfs.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

bool write_players(const Demo& d) {
  // A fixed calendar and seed keep the output the same on every run.
  base::ManualClock clock(0, 946684800);
  base::set_clock(&clock);
  base::rng().seed(1);
  Mfs_SetCache(256);
  std::string lib = d.out_dir + "/ORRLIB1A.RES";
  int thread = Mfs_OpenLibrary(lib.c_str());
  if (thread == 0) {
    std::fprintf(stderr, "mkdemo: cannot open %s\n", lib.c_str());
    base::set_clock(nullptr);
    return false;
  }
  load_tables(thread);
  HomePath = d.out_dir;
  // A data set written over an older one starts player 0 afresh: the log appends.
  delete_player(0);
  GameState g;
  start_fresh_game(g, 0, false);
  commission_commander(g, "", "");
  bool ok = save_current_game(g, 0);
  if (!ok) std::fprintf(stderr, "mkdemo: cannot write player 0's game\n");
  HomePath.reset();
  base::set_clock(nullptr);
  return ok;
}

}  // namespace mkdemo
