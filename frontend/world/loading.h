// Loading the ship's craft for flight: weapons into the ship's mounts and
// launchers and the interceptors' hardpoints, crew into seats, cargo between
// the ship's stores and a craft, the ATVs and drones a shuttle carries, the
// drones' own cargo, and destroyed craft replaced from the stores. A refusal
// changes nothing; operations with a message answer it (nullopt: none).
#pragma once
#include <string>
#include <vector>

#include "frontend/world/craft.h"

class GameState;

// ---- Replacements.
enum class LoadCraft { Ship, Interceptor, Shuttle, Atv, Transporter, Drone };
inline constexpr int kInterceptorSpare = 168, kShuttleSpare = 225, kAtvSpare = 98, kDroneSpare = 188;

// The status check shown before any action on a numbered craft. Lines stand
// one under the other; the replacement button goes beside line `button`.
struct CraftStatus {
  bool blocks = false;  // the action is not shown
  std::vector<std::string> lines;
  int button = -1;
  std::string not_on_board;  // "%s - NOT ON-BOARD", centred, when set
};
// label: the craft's label as the screens show it.
CraftStatus craft_status(const GameState& g, LoadCraft kind, int n, const std::string& label);
// One spare used and the craft replaced (an interceptor into the
// replacement bay); false when it cannot be, with nothing changed.
bool replace_from_stores(GameState& g, LoadCraft kind, int n);

// ---- Weapons.
enum class SlotSet { ShipWeapons, Probes, Mines, Hardpoints };
struct SlotRange {
  int first_item, last_item;  // items the list offers
  int slots;
};
SlotRange slot_range(SlotSet set);
// craft: the interceptor for hardpoints, ignored otherwise. kEmptyItem when
// the slot is empty.
int slot_item(const GameState& g, SlotSet set, int craft, int slot);
bool unlimited_weapons(const GameState& g);
// A probe launcher holding a deployed probe (state word 10); mines and
// weapons have no state words.
bool slot_deployed(const GameState& g, SlotSet set, int slot);
// The name of an item a slot or list holds; "UNKNOWN" outside the table.
std::string loaded_item_name(int item);
// The weapon record of an item, -1 for items that are no weapon.
int weapon_of_item(int item);
// One unit into the first empty slot: the item must be in the set's list and
// on board (or weapons unlimited). False when nothing changed.
bool load_weapon(GameState& g, SlotSet set, int craft, int item);
// The slot emptied and its unit back in the stores (unless unlimited). A
// deployed probe stays; a unit without room in the stores stays loaded; an
// item outside the table is dropped, never stored.
bool unload_weapon(GameState& g, SlotSet set, int craft, int slot);

// ---- Crew seats: the transporter (code 326), shuttles and ATVs.
int seat_code(LoadCraft kind, int n);
// The boarding test: active, a marine also ready, and no assignment that
// holds it elsewhere.
bool may_board(const GameState& g, int member);
// The craft's seats are out of reach: away or not usable.
bool seats_closed(const GameState& g, LoadCraft kind, int n);
// Into the first free seat; false when refused, full or already seated.
bool seat_member(GameState& g, LoadCraft kind, int n, int member);
// The member in that seat back on station (301).
bool unseat(GameState& g, LoadCraft kind, int n, int seat);

// ---- Cargo between the ship and a shuttle, an ATV or the transporter.
int craft_capacity(LoadCraft kind);
int craft_cargo(const GameState& g, LoadCraft kind, int n, int item);
int craft_free(const GameState& g, LoadCraft kind, int n);
bool craft_has_cargo(const GameState& g, LoadCraft kind, int n);
// Messages: "INSUFFICIENT SPACE AVAILABLE" when the craft has no room.
RuleText load_cargo(GameState& g, LoadCraft kind, int n, int item);
bool unload_cargo(GameState& g, LoadCraft kind, int n, int item);
// "NO CARGO TO UNLOAD", "INSUFFICIENT SPACE TO UNLOAD ALL ITEMS" or
// "ALL ITEMS UNLOADED".
std::string unload_all_cargo(GameState& g, LoadCraft kind, int n);

// ---- What a shuttle carries. choice: -1 none, else the ATV or drone 0..3.
// The shuttle's carriage buttons work only while it is available.
bool carriage_open(const GameState& g, int shuttle);
std::string carry_atv(GameState& g, int shuttle, int choice);
std::string carry_drone(GameState& g, int shuttle, int choice);

// ---- A drone's cargo: five item slots.
inline constexpr int kDroneSlots = 5;
int drone_slot_item(const GameState& g, int drone, int slot);
int drone_slot_quantity(const GameState& g, int drone, int slot);
bool drone_has_cargo(const GameState& g, int drone);
// "INSUFFICIENT SPACE TO STORE ALL CARGO" when any unit stayed.
RuleText store_drone_cargo(GameState& g, int drone);
void jettison_drone_cargo(GameState& g, int drone);
