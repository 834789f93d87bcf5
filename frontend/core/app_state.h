// The front-end's process-wide state: set up by the start-up, changed by the
// screen loop and the screens, read by the screen toolkit.
#pragma once
#include <cstdint>
#include <string>

class GameState;

namespace fe {

// The screen that runs next, and the one the screens hand back to (99: none,
// so handing back ends the program).
extern uint16_t ScreenCode;
extern uint16_t PreviousScreenCode;
// 0 while the program runs; 2 ends the screen loop after the current chain.
extern int32_t QuitRequest;
extern bool DebugMode;  // option X
extern bool DemoMode;   // option O
extern bool SoundReady;
// Chosen at the start menu: full screen (colour cycles run) or windowed.
extern bool FullScreen;
// How many dispatcher chains are active; the shared screen resources live while above 0.
extern int32_t DispatcherDepth;

// The start menu's result: count 0 (empty line) or 2, entry 0 "FRONTEND.EXE".
struct StartArguments {
  int count = 0;
  std::string entries[4];
};
extern StartArguments StartArgs;
// The text after the option letter of the start argument (at most 63 characters).
extern std::string StartLocation;
// The location or sender the COMMLINK screen opens with.
extern std::string CommlinkTarget;
// The navigation location text (at most 8 characters).
extern std::string NavLocation;

// The current player's game, or null.
extern GameState* Game;
// Indices of the current location (planet table) and star (star table); -1: none.
extern int CurrentLocation;
extern int CurrentStar;

// Handles of "ORRLIB1A.RES", "ORRLIB5A.RES" and "ORRLIB6.RES" (0: not open).
extern int LibraryHandles[3];
inline int MainLibrary() { return LibraryHandles[0]; }

// Back to the state before start-up (tests).
void ResetAppState();

}  // namespace fe
