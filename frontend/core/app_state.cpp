/*
 * Defines the front-end's shared globals with their start-up values, and ResetAppState puts every
 * one of them back to those values so each test starts as a fresh start-up would.
 */
#include "frontend/core/app_state.h"

namespace fe {

uint16_t ScreenCode = 0;
uint16_t PreviousScreenCode = 99;
int32_t QuitRequest = 0;
bool DebugMode = false;
bool DemoMode = false;
bool SoundReady = false;
bool FullScreen = false;
int32_t DispatcherDepth = 0;
StartArguments StartArgs;
std::string StartLocation;
std::string CommlinkTarget;
std::string NavLocation;
GameState* Game = nullptr;
int CurrentLocation = -1;
int CurrentStar = -1;
int LibraryHandles[3] = {0, 0, 0};

// Must assign the same values as the definitions above; a global added there and not here would
// carry over from one test to the next.
void ResetAppState() {
  ScreenCode = 0;
  PreviousScreenCode = 99;
  QuitRequest = 0;
  DebugMode = DemoMode = SoundReady = FullScreen = false;
  DispatcherDepth = 0;
  // A value-initialised struct: count 0 and four empty entries.
  StartArgs = StartArguments{};
  StartLocation.clear();
  CommlinkTarget.clear();
  NavLocation.clear();
  Game = nullptr;
  CurrentLocation = CurrentStar = -1;
  LibraryHandles[0] = LibraryHandles[1] = LibraryHandles[2] = 0;
}

}  // namespace fe
