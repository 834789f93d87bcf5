// The rules of LOGISTIX's engineering page, apart from its drawing: the craft
// and deck choice, the systems of each, the engineer lines, a system's status
// panel and parts, the engineers' work buttons, the deck clean-up, and the
// station's repair and replacement with their costs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/screens/logistix/logistix_rules.h"

class GameState;

namespace fe::logistix {

enum Craft { kShip = 0, kInterceptor = 1, kShuttle = 2, kAtv = 3 };
struct CraftChoice {
  int kind = kShip;
  int number = 0;  // the deck 0..3 for the ship, else the craft 0..3
};

// The craft an active interceptor, shuttle or ATV fixes; nothing for the ship.
bool active_craft_choice(const GameState& g, CraftChoice* out);
// "KOLVARAN DECK  1", "KOLVARAN  S-DECK", "SHUTTLE 2".
std::string choice_label(CraftChoice c);
// The deck table's entries: "DECK 1".."SUB DECK", "INT 1", "SH 1", "ATV 1".
std::string table_entry(CraftChoice c);
// The systems listed for a choice, in index order.
std::vector<int> choice_systems(CraftChoice c);
// The craft a system belongs to (the ship's deck by its index).
CraftChoice system_craft(int s);
// The local number of a system in its craft (the ship's index for the ship),
// the last part of its picture's name "p%d%dp%02d.pcx".
int system_local(int s);
std::string system_picture(int s);
// A craft's marker after its label: "- DEPLOYED" for a craft away,
// "- HIGH RADIATION" for a radiated deck, else empty.
std::string choice_marker(const GameState& g, CraftChoice c);
// A craft system of a craft that is not aboard.
bool not_on_board(const GameState& g, int s);
// The craft can be worked on: at a station, or aboard, not missing and not
// out of order; the ship always.
bool craft_available(const GameState& g, int s);

// ---- Engineer lines.
inline constexpr int kEngineerLines = 10;
// The line of system engineer k (0..19): one or two texts.
std::vector<std::string> engineer_line(const GameState& g, int k);
PageLayout engineer_lines(const GameState& g, int first);

// ---- A system's status panel.
PageLayout status_panel(const GameState& g, int s);
bool can_add_engineer(const GameState& g, int s);
bool can_remove_engineer(const GameState& g, int s);

// ---- Parts.
struct PartLine {
  int item;         // ItemsTable index (a selection's item for 990..993)
  int needed;
  int on_board;
  std::string name;
};
// The parts of a system (part 0 included); 999 is left out.
std::vector<PartLine> system_parts(const GameState& g, int s);
inline constexpr int kPartsPerPage = 7;
// The parts list's page from part first, or its one-line notice.
PageLayout parts_list(const GameState& g, int s, int first);
// The item a part names within the items table (the chosen item of
// 990..993); -1 for 999 or none.
int listed_item(const GameState& g, int part);
// The item a replacement uses (part 0, or the chosen item of 990..993); -1 none.
int replacement_item(const GameState& g, int s);
// Part 0 is not 999.
bool replaceable(const GameState& g, int s);

// ---- The engineers' work buttons.
bool can_replace(const GameState& g, int s);
bool can_repair(const GameState& g, int s);
// Plans the work through start_work; false when the button is not active.
bool start_replace(GameState& g, int s);
bool start_repair(GameState& g, int s);

// ---- Deck clean-up: engineers on code 296 + deck, the deck's job word set
// while anybody works on it.
bool can_add_cleaner(const GameState& g, int deck);
bool change_cleaners(GameState& g, int deck, int delta);

// ---- The station's work, done at once for money (free at headquarters).
struct StationQuote {
  bool not_on_board = false;
  bool fully_functional = false;
  bool headquarters = false;
  // Replacement.
  bool replace_shown = false;      // part 0 is not 999 and the system needs replacing
  bool replace_in_stock = false;   // the market has the item
  int replace_item = -1;
  int64_t replace_cost = 0;
  bool replace_active = false;
  // Repair.
  enum Repair { kNoRepair, kTooDamaged, kNoParts, kRepairQuote };
  int repair = kNoRepair;
  int used = 0, missing = 0;
  bool parts_needed = false;
  int64_t parts_cost = 0, time = 0, repair_cost = 0;
  int target = 0;
  bool repair_active = false;
};
StationQuote station_quote(const GameState& g, int s, bool headquarters);
// "%ld.%02ld HRS" of hundredths of an hour.
std::string hours_text(int64_t hundredths);
PageLayout station_texts(const GameState& g, int s, const StationQuote& q);
std::string finances_text(const GameState& g);
// The two station buttons: the work figure w, or -1 when refused.
int station_repair(GameState& g, int s, bool headquarters);
int station_replace(GameState& g, int s, bool headquarters);

}  // namespace fe::logistix
