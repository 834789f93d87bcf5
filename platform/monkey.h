// Random input for robustness runs (ORR_MONKEY=SEED): seeded key presses,
// characters, pointer moves and clicks, fed through the script player so that
// they are paced like a script's. Clicks favour the places the program says
// can be clicked. The run ends with a quit after ORR_MONKEY_EVENTS commands
// (default 3000). A program that reads no input for 30 s of virtual time
// while input waits is reported as hung and ends with code 4.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/script.h"

namespace platform {

struct MonkeyTarget {
  int left, top, right, bottom;  // inclusive screen pixels
};

// The program's clickable places right now (a screen toolkit registers it).
using MonkeyTargets = std::vector<MonkeyTarget> (*)();
void SetMonkeyTargets(MonkeyTargets targets);

// The next few commands, as script text, for screen size w x h; empty once
// `left` commands have been given (the last one is a quit).
std::string MonkeyBatch(uint32_t& rng_state, int w, int h, int& left);

// A script player that draws its events from the monkey.
std::unique_ptr<ScriptPlayer> MakeMonkeyPlayer(uint32_t seed, int events);

}  // namespace platform
