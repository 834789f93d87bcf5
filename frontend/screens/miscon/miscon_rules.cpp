/*
 * Holds the scenario screen's rules apart from drawing: the list window and its paging, the list
 * text, finding the game's scenario, the description file name, and what a choice writes into
 * GameState.
 */
#include "frontend/screens/miscon/miscon_rules.h"

#include <algorithm>
#include <cstdio>

#include "frontend/world/game_state.h"

namespace fe::miscon {

int game_scenario(const GameState& g) { return g.i16(gs::kScenario); }

int marked_entry(const std::vector<scenario::Entry>& found, int scenario_number) {
  for (size_t i = 0; i < found.size(); ++i)
    if (found[i].number == scenario_number) return int(i);
  return -1;
}

int first_listed(int count, int marked) {
  if (count <= 14) return 0;
  // For 20 entries with the mark at 18 this gives clamp(18,0,5) = 5. With exactly 15 entries,
  // count - 15 is 0, so the result is 0 either way.
  return std::clamp(marked, 0, count - kRowsShown);
}

// page_back(16) gives 1 and page_back(30) gives 15.
int page_back(int first) { return first < 16 ? 0 : first - kRowsShown; }

int page_forward(int first, int count) { return first + kRowsShown < count ? first + kRowsShown : first; }

std::string list_text(const scenario::Entry& e, bool debug) {
  if (!debug) return e.title;
  char buf[8];
  // Number 3 gives "03 ". The 8-byte buffer cuts off anything longer than seven characters.
  std::snprintf(buf, sizeof buf, "%02d ", e.number);
  return std::string(buf).append(e.title);
}

int choose_scenario(GameState& g, const scenario::Entry& e) {
  // The number comes from the file name, not from e.number. A negative result becomes 0.
  const int s = std::max(0, scenario::number_of(e.file));
  g.set_i16(gs::kScenario, s);
  g.set_i16(gs::kScenario + 2, 0);
  g.set_i16(gs::kGameMode, s != 0 ? 1 : 0);
  // The rank is updated before funds are set, so funds become the new rank's salary.
  update_rank(g);
  g.set_i32(gs::kFunds, g.salary());
  return s;
}

std::string description_file(const std::vector<scenario::Entry>& found, int marked, int scenario_number) {
  if (marked >= 0 && marked < int(found.size())) return found[size_t(marked)].file;
  // Scenario 999 clamps to 99.
  return scenario::kLooseFolder + scenario::file_name(std::clamp(scenario_number, 0, 99));
}

}  // namespace fe::miscon
