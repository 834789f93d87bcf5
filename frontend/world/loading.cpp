/*
 * Applies the loading rules straight to the game record through its byte offsets. Each rule first
 * checks the craft number (0..3), the slot or the item, then the stores or the room, and only then
 * writes. Stock moves go through change_quantity, room_check and transfer_change, and craft states
 * come from the craft queries. Shuttle carriage of ATVs and drones shares one routine, driven by a
 * table of offsets, callbacks and message formats.
 */
#include "frontend/world/loading.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/seats.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

using namespace gs;

namespace {

constexpr int kShuttleLaunchBay = 46;
// Free space a shuttle must have before it takes on an ATV or drone while carrying none of that
// kind.
constexpr int kCarriageSpace = 750;

// Every craft kind numbers its craft 0..3; any other n is refused or answered with an empty value.
bool craft_index(int n) { return n >= 0 && n < 4; }
bool cargo_item(int item) { return item >= 0 && item < kCargoItems; }
bool table_item(int item) { return item >= 0 && item < kItemsCount; }

// Ship and Transporter get -1, which makes replace_from_stores refuse them.
int spare_of(LoadCraft kind) {
  switch (kind) {
    case LoadCraft::Interceptor: return kInterceptorSpare;
    case LoadCraft::Shuttle: return kShuttleSpare;
    case LoadCraft::Atv: return kAtvSpare;
    case LoadCraft::Drone: return kDroneSpare;
    default: return -1;
  }
}

// Ship and Transporter have no state word and count as available.
int state_of(const GameState& g, LoadCraft kind, int n) {
  switch (kind) {
    case LoadCraft::Interceptor: return interceptor_state(g, n);
    case LoadCraft::Shuttle: return shuttle_state(g, n);
    case LoadCraft::Atv: return atv_state(g, n);
    case LoadCraft::Drone: return drone_state(g, n);
    default: return kCraftAvailable;
  }
}

bool holds(const GameState& g, int item) { return quantity_of(g, item) > 0; }

// The replacement line of a destroyed shuttle, ATV or drone.
void offer_replacement(const GameState& g, LoadCraft kind, CraftStatus& s) {
  // The spare is checked before the bay, so a missing spare hides any bay damage. Drones skip the
  // bay check entirely. The button index is taken before the push, so it names the line that
  // follows.
  if (!holds(g, spare_of(kind))) {
    s.lines.push_back("NO REPLACEMENT AVAILABLE");
    return;
  }
  const bool bay_works = kind == LoadCraft::Drone || system_works(g, kShuttleLaunchBay);
  if (!bay_works) {
    s.lines.push_back(kind == LoadCraft::Shuttle ? "SHUTTLE LAUNCH BAY TOO DAMAGED FOR REPLACEMENT"
                                                 : "Shuttle Launch Bay Destroyed");
    return;
  }
  s.button = int(s.lines.size());
  s.lines.push_back(kind == LoadCraft::Shuttle ? "REPLACE SHUTTLE" : "REPLACE FROM INVENTORY");
}

// Every slot is one 16-bit item word, hence 2 bytes per slot. Example: hardpoint slot 3 of
// interceptor 1 is interceptor_offset(1) + kIcLoadout + 6.
size_t slot_offset(SlotSet set, int craft, int slot) {
  switch (set) {
    case SlotSet::ShipWeapons: return kWeaponMounts + 2 * size_t(slot);
    case SlotSet::Probes: return kProbeLaunchers + 2 * size_t(slot);
    case SlotSet::Mines: return kMineLaunchers + 2 * size_t(slot);
    case SlotSet::Hardpoints: return GameState::interceptor_offset(craft) + kIcLoadout + 2 * size_t(slot);
  }
  return 0;
}

bool valid_slot(SlotSet set, int craft, int slot) {
  if (set == SlotSet::Hardpoints && !craft_index(craft)) return false;
  return slot >= 0 && slot < slot_range(set).slots;
}

// One 16-bit count per item. Kinds other than Shuttle and ATV fall to the transfer store; after
// cargo_craft only the transporter gets there.
size_t cargo_offset(LoadCraft kind, int n, int item) {
  const size_t i = 2 * size_t(item);
  switch (kind) {
    case LoadCraft::Shuttle: return GameState::shuttle_offset(n) + kShCargo + i;
    case LoadCraft::Atv: return GameState::atv_offset(n) + kAtvCargo + i;
    default: return kTransferStore + i;
  }
}

// The transporter has one hold and ignores n; shuttles and ATVs need n in 0..3.
bool cargo_craft(LoadCraft kind, int n) {
  return kind == LoadCraft::Transporter || ((kind == LoadCraft::Shuttle || kind == LoadCraft::Atv) && craft_index(n));
}

// Moves units of the craft's cargo (negative: into the craft); the
// transporter's free space moves with its store.
void change_craft_cargo(GameState& g, LoadCraft kind, int n, int item, int units) {
  if (kind == LoadCraft::Transporter) {
    transfer_change(g, item, units);
    return;
  }
  // Writes the craft's count word directly; no free-space word is touched here.
  const size_t at = cargo_offset(kind, n, item);
  g.set_i16(at, g.i16(at) + units);
}

// What a shuttle carries: the ATV or the drone, with its texts.
struct Carried {
  size_t byte;
  int (*state)(const GameState&, int);
  int (*carried)(const GameState&, int);
  int (*carrier)(const GameState&, int);
  int (*load)(GameState&, int, int);
  const char* unloaded;
  const char* unavailable;
  const char* loaded;
};
const Carried kCarriedAtv{kShAtv, atv_state, carried_atv, shuttle_carrying_atv, load_atv,
                          "ATV %d UNLOADED", "ATV %d IS UNAVAILABLE", "ATV %d LOADED"};
const Carried kCarriedDrone{kShDrone, drone_state, carried_drone, shuttle_carrying_drone, load_drone,
                            "DRONE  %d  UNLOADED", "DRONE  %d  IS UNAVAILABLE", "DRONE  %d  LOADED"};

// A choice outside 0..3 unloads whatever is carried. Choosing the craft already carried does
// nothing. A craft is available only if its own state is available and any shuttle now carrying it
// is too.
std::string carry(GameState& g, const Carried& c, int s, int choice) {
  if (!carriage_open(g, s)) return "";
  const size_t byte = GameState::shuttle_offset(s) + c.byte;
  const int now = c.carried(g, s);
  if (choice < 0 || choice > 3) {
    if (now < 0) return "";
    g.set_u8(byte, kNoCraft);
    return base::strprintf(c.unloaded, now + 1);
  }
  if (choice == now) return "";
  const int other = c.carrier(g, choice);
  const bool available = c.state(g, choice) == kCraftAvailable &&
                         (other < 0 || shuttle_state(g, other) == kCraftAvailable);
  if (!available) return base::strprintf(c.unavailable, choice + 1);
  // The space test applies only when nothing of this kind is carried; a swap reuses the carried
  // craft's space.
  if (now < 0 && shuttle_free(g, s) < kCarriageSpace) return "INSUFFICIENT CARGO SPACE AVAILABLE";
  const size_t other_byte = other >= 0 ? GameState::shuttle_offset(other) + c.byte : byte;
  const uint8_t kept_other = g.u8(other_byte), kept = g.u8(byte);
  // Both carriage bytes are cleared so the load call sees the craft free and the shuttle empty.
  // Example: shuttle 0 holds ATV 2 and ATV 1 sits in shuttle 3; both bytes are cleared, then
  // load_atv(1, 0) runs. When no other shuttle carries the craft, other_byte is this shuttle's own
  // byte.
  g.set_u8(other_byte, kNoCraft);
  g.set_u8(byte, kNoCraft);
  // A failed load puts both bytes back as they were.
  if (c.load(g, choice, s) != 0) {
    g.set_u8(other_byte, kept_other);
    g.set_u8(byte, kept);
    return "INSUFFICIENT CARGO SPACE AVAILABLE";
  }
  return base::strprintf(c.loaded, choice + 1);
}

// A drone field holds one 16-bit word per slot, starting at the field offset in the drone's
// record.
size_t drone_field(int drone, size_t field, int slot) {
  return GameState::drone_offset(drone) + field + 2 * size_t(slot);
}

}  // namespace

// ---- Replacements.

CraftStatus craft_status(const GameState& g, LoadCraft kind, int n, const std::string& label) {
  CraftStatus s;
  // Ship, the transporter and out-of-range numbers get an empty, non-blocking status.
  if (kind == LoadCraft::Ship || kind == LoadCraft::Transporter || !craft_index(n)) return s;
  const int state = state_of(g, kind, n);
  // Ejected pods are checked before destruction, so an ejected interceptor only offers the
  // recovery hint, never a replace button.
  if (kind == LoadCraft::Interceptor && state == kStatePodsOut) {
    s.blocks = true;
    s.lines.push_back(label + " CREW HAS EJECTED");
    if (holds(g, kInterceptorSpare)) s.lines.push_back("RECOVER POD BEFORE REPLACING INTERCEPTOR");
    return s;
  }
  if (state == kCraftDestroyed) {
    s.blocks = true;
    s.lines.push_back(label + " - DESTROYED");
    if (kind != LoadCraft::Interceptor) {
      offer_replacement(g, kind, s);
    } else if (!holds(g, kInterceptorSpare)) {
      s.lines.push_back("NO REPLACEMENT AVAILABLE");
    } else if (replacement_bay(g) < 0) {
      s.lines.push_back("NO BAY AVAILABLE FOR REPLACEMENT");
    } else {
      s.button = int(s.lines.size());
      s.lines.push_back("REPLACE INTERCEPTOR");
    }
    return s;
  }
  // Interceptors judge being aboard from the state alone; other craft also consult the game.
  const bool aboard = kind == LoadCraft::Interceptor ? interceptor_aboard(state) : craft_aboard(g, state);
  if (!aboard) {
    s.blocks = true;
    s.not_on_board = label + " - NOT ON-BOARD";
  }
  return s;
}

bool replace_from_stores(GameState& g, LoadCraft kind, int n) {
  const int spare = spare_of(kind);
  if (spare < 0 || !craft_index(n) || !holds(g, spare) || state_of(g, kind, n) != kCraftDestroyed) return false;
  // done starts nonzero, so a missing bay or a launch bay that does not work counts as failure.
  // The spare is spent only when the replace call returns 0.
  int done = 1;
  switch (kind) {
    case LoadCraft::Interceptor: {
      const int bay = replacement_bay(g);
      if (bay >= 0) done = replace_interceptor(g, n, bay);
      break;
    }
    case LoadCraft::Shuttle:
      if (system_works(g, kShuttleLaunchBay)) done = replace_shuttle(g, n);
      break;
    case LoadCraft::Atv:
      if (system_works(g, kShuttleLaunchBay)) done = replace_atv(g, n);
      break;
    default: done = replace_drone(g, n);
  }
  if (done != 0) return false;
  change_quantity(g, spare, -1);
  return true;
}

// ---- Weapons.

SlotRange slot_range(SlotSet set) {
  switch (set) {
    // Entries are {first item, last item, slots}. The fallback has an empty item range, so
    // load_weapon refuses every item for it.
    case SlotSet::ShipWeapons: return {257, 282, 20};
    case SlotSet::Probes: return {196, 198, 10};
    case SlotSet::Mines: return {284, 285, 10};
    case SlotSet::Hardpoints: return {257, 277, 10};
  }
  return {0, -1, 0};
}

int slot_item(const GameState& g, SlotSet set, int craft, int slot) {
  return valid_slot(set, craft, slot) ? g.i16(slot_offset(set, craft, slot)) : kEmptyItem;
}

// Any nonzero mode word means weapons cost no stock.
bool unlimited_weapons(const GameState& g) { return g.i16(kWeaponsMode) != 0; }

bool slot_deployed(const GameState& g, SlotSet set, int slot) {
  return set == SlotSet::Probes && slot >= 0 && slot < 10 && g.i16(kProbeSlotStates + 2 * size_t(slot)) == 10;
}

std::string loaded_item_name(int item) {
  return table_item(item) ? std::string(items_table(item).name()) : std::string("UNKNOWN");
}

int weapon_of_item(int item) {
  // Example: kFirstWeaponItem + 2 gives weapon 2; items below the first or past kWeaponsCount give
  // -1.
  const int w = item - kFirstWeaponItem;
  return w >= 0 && w < kWeaponsCount ? w : -1;
}

bool load_weapon(GameState& g, SlotSet set, int craft, int item) {
  const SlotRange r = slot_range(set);
  if (item < r.first_item || item > r.last_item || (set == SlotSet::Hardpoints && !craft_index(craft))) return false;
  const bool unlimited = unlimited_weapons(g);
  if (!unlimited && !holds(g, item)) return false;
  // Takes the first empty slot. When all are full it returns false, with stock and slots
  // unchanged.
  for (int slot = 0; slot < r.slots; ++slot) {
    if (slot_item(g, set, craft, slot) != kEmptyItem) continue;
    g.set_i16(slot_offset(set, craft, slot), item);
    if (!unlimited) change_quantity(g, item, -1);
    return true;
  }
  return false;
}

bool unload_weapon(GameState& g, SlotSet set, int craft, int slot) {
  const int item = slot_item(g, set, craft, slot);
  if (item == kEmptyItem || slot_deployed(g, set, slot)) return false;
  // In unlimited mode the slot is just emptied. room_check must return 0 before the unit goes
  // back.
  if (!unlimited_weapons(g) && table_item(item)) {
    if (room_check(g, item, 1) != 0) return false;
    change_quantity(g, item, 1);
  }
  g.set_i16(slot_offset(set, craft, slot), kEmptyItem);
  return true;
}

// ---- Crew seats.

int seat_code(LoadCraft kind, int n) {
  // Shuttles take codes 327..330 and ATVs 344..347. Interceptors, drones, the ship and bad numbers
  // get 0, meaning no seats.
  if (kind == LoadCraft::Transporter) return kTransporter;
  if (!craft_index(n)) return 0;
  if (kind == LoadCraft::Shuttle) return 327 + n;
  if (kind == LoadCraft::Atv) return 344 + n;
  return 0;
}

bool may_board(const GameState& g, int member) {
  if (!is_alive(g, member)) return false;
  const CrewMember& m = g.crew[size_t(member)];
  if (!(m.flags & kOnDuty)) return false;
  if (crew_class(member) == CrewClass::Marine && !(m.flags & kReady)) return false;
  const int a = m.current();
  // Assignments 302..309 map to interceptor (a-302)%4; example: 307 gives interceptor 1. The
  // member may board only while that interceptor is not aboard.
  if (a >= 302 && a <= 309) return !interceptor_aboard(interceptor_state(g, (a - 302) % 4));
  if ((a >= 310 && a <= 313) || a == kDeployedAt) return false;
  // Assignments 327..330 and 336..339 both map to shuttle 0..3. The member is held while that
  // shuttle is deployed or destroyed.
  const int shuttle = a >= 327 && a <= 330 ? a - 327 : a >= 336 && a <= 339 ? a - 336 : -1;
  if (shuttle >= 0) {
    const int s = shuttle_state(g, shuttle);
    return s != kCraftDeployed && s != kCraftDestroyed;
  }
  return true;
}

bool seats_closed(const GameState& g, LoadCraft kind, int n) {
  // The transporter's seats never close; any other craft's seats are open only while it is aboard.
  if (kind == LoadCraft::Transporter) return false;
  if (seat_code(kind, n) == 0) return true;
  return !craft_aboard(g, state_of(g, kind, n));
}

bool seat_member(GameState& g, LoadCraft kind, int n, int member) {
  const int code = seat_code(kind, n);
  if (code == 0 || seats_closed(g, kind, n) || !may_board(g, member)) return false;
  // Already being in this craft's seat code, or every seat being taken, refuses the request.
  if (g.crew[size_t(member)].current() == code || seats_taken(g, code) >= seat_count(code)) return false;
  assign(g, member, code);
  return true;
}

bool unseat(GameState& g, LoadCraft kind, int n, int seat) {
  const int code = seat_code(kind, n);
  if (code == 0 || seats_closed(g, kind, n)) return false;
  const std::vector<int> seats = seat_list(g, code);
  // seat indexes the craft's seat list; an index past it or a kFreeSeat entry refuses.
  if (seat < 0 || size_t(seat) >= seats.size() || seats[size_t(seat)] == kFreeSeat) return false;
  assign(g, seats[size_t(seat)], kOnStation);
  return true;
}

// ---- Cargo.

int craft_capacity(LoadCraft kind) {
  // Fixed capacities per kind. Free space here comes from the stores queries, not from these
  // figures.
  switch (kind) {
    case LoadCraft::Shuttle: return 2000;
    case LoadCraft::Atv: return 500;
    case LoadCraft::Transporter: return 1500;
    default: return 0;
  }
}

int craft_cargo(const GameState& g, LoadCraft kind, int n, int item) {
  if (!cargo_craft(kind, n) || !cargo_item(item)) return 0;
  return g.i16(cargo_offset(kind, n, item));
}

int craft_free(const GameState& g, LoadCraft kind, int n) {
  if (!cargo_craft(kind, n)) return 0;
  if (kind == LoadCraft::Transporter) return transfer_free(g);
  return kind == LoadCraft::Shuttle ? shuttle_free(g, n) : atv_free(g, n);
}

bool craft_has_cargo(const GameState& g, LoadCraft kind, int n) {
  for (int item = 0; item < kCargoItems; ++item)
    if (craft_cargo(g, kind, n, item) > 0) return true;
  return false;
}

RuleText load_cargo(GameState& g, LoadCraft kind, int n, int item) {
  // Moves a single unit. Silent refusals return nullopt just like success; only lack of room
  // produces a message.
  if (!cargo_craft(kind, n) || !cargo_item(item) || !holds(g, item)) return std::nullopt;
  if (craft_free(g, kind, n) < items_table(item).displacement()) return std::string("INSUFFICIENT SPACE AVAILABLE");
  // The cap keeps the signed 16-bit count from wrapping.
  if (craft_cargo(g, kind, n, item) >= 32767) return std::nullopt;
  change_craft_cargo(g, kind, n, item, 1);
  change_quantity(g, item, -1);
  return std::nullopt;
}

bool unload_cargo(GameState& g, LoadCraft kind, int n, int item) {
  // The unit moves only if room_check reports room for one in the stores.
  if (craft_cargo(g, kind, n, item) <= 0 || room_check(g, item, 1) != 0) return false;
  change_craft_cargo(g, kind, n, item, -1);
  change_quantity(g, item, 1);
  return true;
}

std::string unload_all_cargo(GameState& g, LoadCraft kind, int n) {
  if (!craft_has_cargo(g, kind, n)) return "NO CARGO TO UNLOAD";
  bool short_of_room = false;
  for (int item = 0; item < kCargoItems; ++item) {
    const int q = craft_cargo(g, kind, n, item);
    if (q <= 0) continue;
    // change_quantity returns the units it could not store, so only q - left leave the craft.
    // Example: q = 8 with room for 5 gives left = 3; the craft keeps 3 and the result reports
    // insufficient space.
    const int left = change_quantity(g, item, q);
    change_craft_cargo(g, kind, n, item, -(q - left));
    short_of_room |= left != 0;
  }
  return short_of_room ? "INSUFFICIENT SPACE TO UNLOAD ALL ITEMS" : "ALL ITEMS UNLOADED";
}

// ---- Carriage.

bool carriage_open(const GameState& g, int shuttle) {
  return craft_index(shuttle) && shuttle_state(g, shuttle) == kCraftAvailable;
}

std::string carry_atv(GameState& g, int shuttle, int choice) { return carry(g, kCarriedAtv, shuttle, choice); }
std::string carry_drone(GameState& g, int shuttle, int choice) { return carry(g, kCarriedDrone, shuttle, choice); }

// ---- Drones.

int drone_slot_item(const GameState& g, int drone, int slot) {
  if (!craft_index(drone) || slot < 0 || slot >= kDroneSlots) return kEmptyItem;
  return g.i16(drone_field(drone, kDrItems, slot));
}

int drone_slot_quantity(const GameState& g, int drone, int slot) {
  if (!craft_index(drone) || slot < 0 || slot >= kDroneSlots) return 0;
  return g.i16(drone_field(drone, kDrQuantities, slot));
}

bool drone_has_cargo(const GameState& g, int drone) {
  for (int slot = 0; slot < kDroneSlots; ++slot)
    if (drone_slot_quantity(g, drone, slot) > 0) return true;
  return false;
}

RuleText store_drone_cargo(GameState& g, int drone) {
  bool stayed = false;
  for (int slot = 0; slot < kDroneSlots; ++slot) {
    // The item word comes back as kEmptyItem for bad drone numbers, so cargo_item skips them.
    const int item = drone_slot_item(g, drone, slot), q = drone_slot_quantity(g, drone, slot);
    // Goods the tables do not know are never taken into the stores.
    if (q <= 0 || !cargo_item(item)) continue;
    const int left = change_quantity(g, item, q);
    // Units that found no room stay in the slot, and a partly stored slot keeps its item.
    g.set_i16(drone_field(drone, kDrQuantities, slot), left);
    if (left == 0)
      g.set_i16(drone_field(drone, kDrItems, slot), kEmptyItem);
    else
      stayed = true;
  }
  if (stayed) return std::string("INSUFFICIENT SPACE TO STORE ALL CARGO");
  return std::nullopt;
}

void jettison_drone_cargo(GameState& g, int drone) {
  if (!craft_index(drone)) return;
  // Clears every slot without storing anything, including goods outside the tables.
  for (int slot = 0; slot < kDroneSlots; ++slot) {
    g.set_i16(drone_field(drone, kDrItems, slot), kEmptyItem);
    g.set_i16(drone_field(drone, kDrQuantities, slot), 0);
  }
}
