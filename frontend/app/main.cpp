// frontend: the command screens between flights.
#include <cstdio>
#include <cstring>

#include "base/clock.h"
#include "base/random.h"
#include "base/text.h"
#include "frontend/core/error_log.h"
#include "frontend/app/scaffold_screen.h"
#include "frontend/core/app_fatal.h"
#include "frontend/core/app_state.h"
#include "frontend/core/data_files.h"
#include "frontend/core/ini.h"
#include "frontend/core/screen_loop.h"
#include "frontend/core/settings.h"
#include "frontend/core/sound_system.h"
#include "frontend/core/start_options.h"
#include "frontend/world/current_game.h"
#include "frontend/world/game_state.h"
#include "frontend/world/location_context.h"
#include "frontend/world/player_files.h"
#include "frontend/world/tables.h"
#include "frontend/screens/commlink/commlink.h"
#include "frontend/screens/config/config_screen.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/screens/miscon/miscon.h"
#include "frontend/screens/navitron/navitron.h"
#include "frontend/screens/launch_sequence/launch_sequence.h"
#include "frontend/toolkit/location.h"
#include "frontend/screens/player_select/player_select.h"
#include "frontend/screens/roster/roster.h"
#include "frontend/screens/tactical/tactical.h"
#include "frontend/screens/logistix/logistix.h"
#include "frontend/screens/tradecom/tradecom.h"
#include "frontend/toolkit/shared.h"
#include "mfs/mfs.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"
#include "platform/video.h"

namespace fe {
namespace {

// The result points into a static string, so it holds only until the next call. It is empty when
// CurrentLocation is negative. Kind 2 picks the starbase and any other kind the starstation.
const char* launch_place(int kind) {
  static std::string place;
  place.clear();
  if (CurrentLocation >= 0) {
    PlanetRecord p = planet_table(CurrentLocation);
    place = std::string(kind == 2 ? p.starbase() : p.starstation());
  }
  return place.c_str();
}

// This fills the hooks and dispatch rows that the screen loop calls. install_scaffold_screens runs
// last and fills only rows still empty, so row 17 keeps commlink_screen.
void install_hooks() {
  ScreenHooks& h = screen_hooks();
  h.prepare_location = prepare_location_context;
  h.acquire_resources = acquire_screen_resources;
  h.release_resources = release_screen_resources;
  h.launch_place = launch_place;
  h.set_game_location = [](const char* name) {
    // Game is null when no game was loaded, because the failed load discards it.
    if (Game) Game->set_text(gs::kLocationName, gs::kLocationNameWidth, name);
  };
  h.choose_background = ChooseLocationBackground;
  h.set_handover = [](int v) { SetupSettings[kSetupHandOver] = int16_t(v); };
  h.has_campaign = [] { return Game && Game->i32(gs::kCampaignId) != 0; };
  dispatch_row(7).screen = config_screen;
  h.player_select = player_select_screen;
  dispatch_row(25).screen = save_game_screen;
  dispatch_row(11).screen = roster_screen;
  dispatch_row(10).screen = miscon_screen;
  dispatch_row(8).screen = navitron_screen;
  dispatch_row(19).screen = tactical_screen;
  dispatch_row(18).screen = logistix_screen;
  dispatch_row(9).screen = tradecom_screen;
  dispatch_row(17).screen = commlink_screen;
  h.launch = launch_sequence;
  install_scaffold_screens();
}

int frontend_main(int, char**) {
  using namespace platform;
  QuitRequest = 0;
  v_InitVideo(0);
  start_menu();
  // A failed ini read ends the program with code 0, before any library is opened.
  if (read_ini() != 0) ExitProgram(0);
  check_home_folder();
  load_settings();
  Mfs_SetCache(256);
  LibraryHandles[0] = Mfs_OpenLibrary("ORRLIB1A.RES");
  LibraryHandles[1] = Mfs_OpenLibrary("ORRLIB5A.RES");
  LibraryHandles[2] = Mfs_OpenLibrary("ORRLIB6.RES");

  load_tables(MainLibrary());
  // When loading fails, the handover setting becomes 16384 and the current game is dropped. The
  // start screen is then chosen knowing no game exists.
  const bool game_loaded = load_player_game(CreateCurrentGame()) == 0;
  if (!game_loaded) {
    SetupSettings[kSetupHandOver] = 16384;
    DiscardCurrentGame();
  }
  choose_start_screen(game_loaded);

  // The mode in use at entry is saved here and restored near the end, after the game is saved and
  // the tables are freed.
  int old_mode = fg_currentmode();
  const bool video = fg_videodetect() != 0;
  fg_setmode(3);
  if (!video) {
    ConsoleFprintf(stderr, "%s \n", "UNABLE TO DETECT VIDEO");
    ExitProgram(1);
  }
  ConsolePrintf("%s %s ", "VIDEO DETECTED: ", fg_adaptername());
  ConsolePrintf("(%d KB)\n", fg_videomemory());
  fg_setmode(-1);
  if (fg_mouseinit() < 0) {
    ConsolePrintf("\n%s\n", "MOUSE NOT FOUND");
    ExitProgram(-1);
  }
  ConsolePrintf("%s\n", "MOUSE DETECTED");
  // Seeding from the wall clock makes each run's random sequence differ.
  base::rng().seed(uint32_t(base::wall_time()));
  fg_setmode(25);
  file_init();
  use_local_files_in_libraries();
  sound_start();
  install_hooks();

  // From here a closed window leaves as EXIT does, through the saves below.
  SetCloseHandler(RequestClose);
  run_main_loop();

  sound_stop();
  file_exit();
  // A false result leaves the previous SETUP.CFG in place. The failure is printed and logged, but
  // the shutdown carries on.
  if (!save_settings()) {
    ConsolePrintf("Could not write SETUP.CFG\n");
    log_error("At shutdown the settings file SETUP.CFG could not be replaced; the previous one was kept");
  }
  if (Game) {
    // A game that cannot be kept is an internal error: the box, the log, code 1.
    if (std::string failure; !SaveCurrentPlayerGame(&failure)) {
      ConsolePrintf("%s\n", failure.c_str());
      log_internal_error(failure);
    }
    DiscardCurrentGame();
  }
  // Tables are freed only after the game save, the ini paths after the mode is restored, and the
  // libraries are shut down last.
  free_tables();
  fg_setmode(old_mode);
  free_ini_paths();
  Mfs_Shutdown();
  return 0;
}

}  // namespace
}  // namespace fe

// frontend_main is run through RunProgram, which is also handed AppFatalError.
int main(int argc, char** argv) {
  platform::ProgramInfo info;
  info.main = fe::frontend_main;
  info.app_fatal_error = AppFatalError;
  return platform::RunProgram(info, argc, argv);
}
