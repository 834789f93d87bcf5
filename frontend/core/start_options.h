// The start menu on the window console and the start options it yields.
#pragma once
#include "frontend/core/app_state.h"

namespace fe {

// Asks for the start option and the video mode; fills StartArgs and the
// full-screen choice of the drawing layer.
void start_menu();

// Sets ScreenCode, PreviousScreenCode, DebugMode, DemoMode and StartLocation
// from the start argument vector.
void parse_start_options(const StartArguments& args);
// The first screen: ROSTER with the start options applied, or the player
// selection (27) when no game loaded (the options are then ignored).
void choose_start_screen(bool game_loaded);

}  // namespace fe
