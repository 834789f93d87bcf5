// The screen loop: the main loop over ScreenCode and the dispatcher that runs
// a chain of screens. Screens are plain functions returning the next code;
// the program fills the table with them at start-up, so this loop knows no
// screen by name.
#pragma once
#include <cstdint>

namespace fe {

using ScreenFn = uint16_t (*)();
using PlayerSelectFn = uint16_t (*)(int variant);
// The launch sequence, given the name of the place the craft leaves from:
// 2 when the player launched.
using LaunchFn = uint16_t (*)(const char* place);

// What the dispatcher does for a ScreenCode.
enum class Dispatch : uint8_t {
  None,         // no screen: the chain ends (or goes on with the armed launch)
  Launch,       // the launch sequence from the location's starstation or starbase
  Screen,       // a screen of the table, after the location context
  Config,       // the CONFIG screen (no location context)
  Roster,       // ROSTER, or player selection when there is no campaign
  SaveGame,     // the save-game screen, then the program ends
  SelectEnd,    // player selection variant 0; its 26 ends the program
  SelectLaunch  // player selection variant 1; 10 goes on to MISCON and arms the launch
};

struct DispatchRow {
  Dispatch action;
  ScreenFn screen;  // for Screen, Config, Roster and SaveGame rows
  int launch_kind;  // for Launch rows: 1 the starstation, 2 the starbase
};

// The rows for codes 0..27; anything else dispatches as None.
DispatchRow& dispatch_row(int code);

struct ScreenHooks {
  PlayerSelectFn player_select = nullptr;
  LaunchFn launch = nullptr;
  void (*acquire_resources)() = nullptr;
  void (*release_resources)() = nullptr;
  void (*prepare_location)() = nullptr;
  // The location's starstation (kind 1) or starbase (kind 2) name.
  const char* (*launch_place)(int kind) = nullptr;
  // Sets the game's location_name (empty text clears it).
  void (*set_game_location)(const char* name) = nullptr;
  // Chooses the location background again, for a location just set.
  void (*choose_background)() = nullptr;
  // Writes settings word 15 (the hand-over word for the flight program).
  void (*set_handover)(int value) = nullptr;
  // Whether the current game has a campaign.
  bool (*has_campaign)() = nullptr;
};
ScreenHooks& screen_hooks();

// Runs screens from code until one hands back a code without a screen;
// returns the last code taken.
uint16_t dispatch_screens(uint16_t code);

// Runs chains until ScreenCode is 99 or QuitRequest is set.
void run_main_loop();

}  // namespace fe
