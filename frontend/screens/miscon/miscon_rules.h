// The rules of the MISCON screen, apart from its drawing: the list window
// over the scenarios found, the texts of the list and the choice of a
// scenario with what it does to the game.
#pragma once
#include <string>
#include <vector>

#include "frontend/world/scenario_file.h"

class GameState;

namespace fe::miscon {

inline constexpr int kNoScenario = 999;
inline constexpr int kRowsShown = 15;
inline constexpr int kModeShow = 0, kModeChoose = 1;

// The game's scenario number (999: none yet).
int game_scenario(const GameState& g);

// The entry of the game's scenario among those found, -1 when it is not there.
int marked_entry(const std::vector<scenario::Entry>& found, int scenario_number);
// The first entry the list shows: with more than 14 scenarios the marked one,
// but at most count - 15 and at least 0; else 0.
int first_listed(int count, int marked);
// "<More Scenarios>" at the top: back 15, to 0 when below 16.
int page_back(int first);
// At the bottom: forward 15 while there are entries after them.
int page_forward(int first, int count);
// The list text of an entry: "%02d %s" with the number in debug mode, else the title.
std::string list_text(const scenario::Entry& e, bool debug);

// Choosing the entry's scenario: the game's scenario number and the word
// after it (0), game_mode (1, or 0 for scenario 0), the rank and funds of
// one salary. Returns the scenario number.
int choose_scenario(GameState& g, const scenario::Entry& e);

// The file the description page reads: the marked entry's, or when the
// game's scenario was not found the name it would have.
std::string description_file(const std::vector<scenario::Entry>& found, int marked, int scenario_number);

}  // namespace fe::miscon
