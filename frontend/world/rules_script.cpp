/*
 * Runs a line-oriented command language against the game state. `run_rule_line` splits a line into
 * words and handles its own commands first. Those cover seeding, saved and sample games, raw
 * record bytes, crew fields, placement, event and message lists, replacement ships, consistency
 * checks, a save round trip and power figures. Any other word is looked up in `kRules`, whose
 * entries hold a name, an argument count and a function. The arguments must be exactly that many
 * 32-bit integers, and the result comes back as text through `RuleValue::print`. Bad input answers
 * false with a message in `out`.
 */
#include "frontend/world/rules_script.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/paths.h"
#include "base/random.h"
#include "base/text.h"
#include "frontend/core/ini.h"
#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew_minute.h"
#include "frontend/world/damage.h"
#include "frontend/world/game_minute.h"
#include "frontend/world/game_state.h"
#include "frontend/world/invariants.h"
#include "frontend/world/loading.h"
#include "frontend/world/player_files.h"
#include "frontend/world/power.h"
#include "frontend/world/repair.h"
#include "frontend/world/replacement.h"
#include "frontend/world/routines.h"
#include "frontend/world/stores.h"
#include "frontend/world/transporter.h"
#include "frontend/world/walk.h"

namespace {

// A value carrying neither number nor text, for rules that only act.
RuleValue ok() { return {}; }
RuleValue num(int64_t v) { return {RuleValue::Number, v, {}}; }
RuleValue text(std::string s) { return {RuleValue::Text, 0, std::move(s)}; }
// No text from the call gives `Null`, which prints as "null".
RuleValue text_or_null(const RuleText& t) { return t ? text(*t) : RuleValue{RuleValue::Null, 0, {}}; }

// Kinds and slot sets by number, as the interpreter reads them.
LoadCraft load_kind(int v) { return v >= 0 && v <= 5 ? LoadCraft(v) : LoadCraft::Ship; }
// Numbers out of range fall back to `Ship` or `ShipWeapons` rather than failing: 7 gives
// `LoadCraft::Ship`.
SlotSet slot_set(int v) { return v >= 0 && v <= 3 ? SlotSet(v) : SlotSet::ShipWeapons; }

// Each entry holds the rule's name as a string, its argument count and a lambda without captures
// over up to three ints. The body must end in a return.
#define RULE0(name, body) {#name, 0, [](GameState& g, const int*) -> RuleValue { body; }}
#define RULE1(name, body) {#name, 1, [](GameState& g, const int* a) -> RuleValue { body; }}
#define RULE2(name, body) {#name, 2, [](GameState& g, const int* a) -> RuleValue { body; }}
#define RULE3(name, body) {#name, 3, [](GameState& g, const int* a) -> RuleValue { body; }}

// Functions that answer text go through `text` or `text_or_null` and numbers or bools through
// `num`. Functions that only act answer `ok()`.
const RuleEntry kRules[] = {
    // Craft.
    RULE1(launch_interceptor, return text_or_null(launch_interceptor(g, a[0]))),
    RULE1(berth_interceptor, return text_or_null(berth_interceptor(g, a[0]))),
    RULE1(start_readying, start_readying(g, a[0]); return ok()),
    RULE1(interceptor_lost, interceptor_lost(g, a[0]); return ok()),
    RULE1(interceptor_evacuated, interceptor_evacuated(g, a[0]); return ok()),
    RULE1(recover_pods, recover_pods(g, a[0]); return ok()),
    RULE1(interceptor_crew_lost, interceptor_crew_lost(g, a[0]); return ok()),
    RULE2(interceptor_minute, interceptor_minute(g, a[0], a[1]); return ok()),
    RULE1(refill_loadout, refill_loadout(g, a[0]); return ok()),
    RULE0(redistribute_flight_engineers, redistribute_flight_engineers(g); return ok()),
    RULE1(launch_shuttle, return text_or_null(launch_shuttle(g, a[0]))),
    RULE1(dock_shuttle, return text_or_null(dock_shuttle(g, a[0]))),
    RULE1(shuttle_lost, shuttle_lost(g, a[0]); return ok()),
    RULE1(atv_lost, atv_lost(g, a[0]); return ok()),
    RULE1(shuttle_minute, shuttle_minute(g, a[0]); return ok()),
    RULE1(atv_minute, atv_minute(g, a[0]); return ok()),
    RULE2(load_atv, return num(load_atv(g, a[0], a[1]))),
    RULE2(load_drone, return num(load_drone(g, a[0], a[1]))),
    RULE2(deploy_carried_atv, return num(deploy_carried_atv(g, a[0], a[1]))),
    RULE2(deploy_carried_drone, return num(deploy_carried_drone(g, a[0], a[1]))),
    RULE2(deploy_shuttle_team, deploy_shuttle_team(g, a[0], a[1]); return ok()),
    RULE2(recall_shuttle_team, recall_shuttle_team(g, a[0], a[1]); return ok()),
    RULE1(deploy_atv_team, deploy_atv_team(g, a[0]); return ok()),
    RULE2(recall_atv_team, recall_atv_team(g, a[0], a[1]); return ok()),
    RULE2(board_carried_atv, return num(board_carried_atv(g, a[0], a[1]))),
    RULE2(leave_carried_atv, return num(leave_carried_atv(g, a[0], a[1]))),
    RULE1(atv_state_text, return text(atv_state_text(g, a[0]))),
    RULE1(drone_state_text, return text(drone_state_text(g, a[0]))),
    RULE1(shuttle_free, return num(shuttle_free(g, a[0]))),
    RULE1(atv_free, return num(atv_free(g, a[0]))),
    RULE1(bay_of, return num(bay_of(g, a[0]))),
    RULE1(interceptor_ready_time, return num(interceptor_ready_time(g, a[0]))),
    RULE2(craft_repair_time, return num(craft_repair_time(g, a[0], a[1]))),
    RULE1(restore_system, restore_system(g, a[0]); return ok()),
    RULE2(replace_interceptor, return num(replace_interceptor(g, a[0], a[1]))),
    RULE1(replace_shuttle, return num(replace_shuttle(g, a[0]))),
    RULE1(replace_atv, return num(replace_atv(g, a[0]))),
    RULE1(replace_drone, return num(replace_drone(g, a[0]))),
    // Transporter.
    RULE1(transport_down, return text(transport_down(g, a[0]))),
    RULE1(transport_up, return text(transport_up(g, a[0]))),
    // Loading the craft (kinds: 0 ship .. 5 drone; slot sets: 0 ship weapons,
    // 1 probes, 2 mines, 3 hardpoints).
    RULE0(replacement_bay, return num(replacement_bay(g))),
    RULE2(replace_from_stores, return num(replace_from_stores(g, load_kind(a[0]), a[1]))),
    RULE3(load_weapon, return num(load_weapon(g, slot_set(a[0]), a[1], a[2]))),
    RULE3(unload_weapon, return num(unload_weapon(g, slot_set(a[0]), a[1], a[2]))),
    RULE3(seat_member, return num(seat_member(g, load_kind(a[0]), a[1], a[2]))),
    RULE3(unseat, return num(unseat(g, load_kind(a[0]), a[1], a[2]))),
    RULE3(load_cargo, return text_or_null(load_cargo(g, load_kind(a[0]), a[1], a[2]))),
    RULE3(unload_cargo, return num(unload_cargo(g, load_kind(a[0]), a[1], a[2]))),
    RULE2(unload_all_cargo, return text(unload_all_cargo(g, load_kind(a[0]), a[1]))),
    RULE2(carry_atv, return text(carry_atv(g, a[0], a[1]))),
    RULE2(carry_drone, return text(carry_drone(g, a[0], a[1]))),
    RULE1(store_drone_cargo, return text_or_null(store_drone_cargo(g, a[0]))),
    RULE1(jettison_drone_cargo, jettison_drone_cargo(g, a[0]); return ok()),
    // Power.
    RULE2(change_allocation, change_allocation(g, a[0], a[1]); return ok()),
    RULE0(shed_power, shed_power(g); return ok()),
    RULE1(allocation, return num(allocation(g, a[0]))),
    // Stores.
    RULE1(quantity_of, return num(quantity_of(g, a[0]))),
    RULE2(room_check, return num(room_check(g, a[0], a[1]))),
    RULE2(change_quantity, return num(change_quantity(g, a[0], a[1]))),
    RULE0(recount_spaces, recount_spaces(g); return ok()),
    RULE1(bay_free, return num(g.bay_free(a[0]))),
    RULE0(transfer_free, return num(transfer_free(g))),
    RULE2(transfer_room_check, return num(transfer_room_check(g, a[0], a[1]))),
    RULE2(transfer_change, return num(transfer_change(g, a[0], a[1]))),
    RULE1(heal, heal(g, a[0]); return ok()),
    RULE1(cure, cure(g, a[0]); return ok()),
    RULE1(drone_fill_text, return text(drone_fill_text(g, a[0]))),
    // Routines.
    RULE1(drone_minute, drone_minute(g, a[0]); return ok()),
    RULE0(cloning_minute, cloning_minute(g); return ok()),
    RULE0(escape_check, escape_check(g); return ok()),
    RULE0(officer_reports, officer_reports(g); return ok()),
    RULE0(rotate_marines, rotate_marines(g); return ok()),
    RULE0(rotate_medics, rotate_medics(g); return ok()),
    RULE0(rotate_system_engineers, rotate_system_engineers(g); return ok()),
    RULE1(start_cloning, if (a[0] >= 0 && a[0] < kCrewSlots) start_cloning(g, a[0]); return ok()),
    // Damage.
    RULE2(damage_system, damage_system(g, a[0], a[1]); return ok()),
    RULE2(damage_ship_system, damage_ship_system(g, a[0], a[1]); return ok()),
    RULE2(hurt_crew_in, hurt_crew_in(g, a[0], a[1]); return ok()),
    RULE3(damage_interceptor_system, damage_interceptor_system(g, a[0], a[1], a[2]); return ok()),
    RULE3(damage_shuttle_system, damage_shuttle_system(g, a[0], a[1], a[2]); return ok()),
    RULE3(damage_atv_system, damage_atv_system(g, a[0], a[1], a[2]); return ok()),
    RULE2(damage_drone, damage_drone(g, a[0], a[1]); return ok()),
    // Repair.
    RULE1(engineers_assigned, return num(engineers_assigned(g, a[0]))),
    RULE0(engineers_available, return num(engineers_available(g))),
    RULE2(set_engineers, set_engineers(g, a[0], a[1]); return ok()),
    RULE2(add_engineers, add_engineers(g, a[0], a[1]); return ok()),
    RULE1(repair_completion, return num(repair_completion(g, a[0]))),
    RULE1(percent_complete, return num(percent_complete(g, a[0]))),
    RULE2(set_work_kind, set_work_kind(g, a[0], a[1]); return ok()),
    RULE1(start_work, return num(start_work(g, a[0]))),
    RULE2(change_equipment, set_work_kind(g, a[0], kEquipmentWork); return num(start_work(g, a[0], a[1]))),
    RULE2(add_work, add_work(g, a[0], a[1]); return ok()),
    RULE1(work_minute, return num(work_minute(g, a[0]))),
    RULE1(engineer_minute, engineer_minute(g, a[0]); return ok()),
    // Radiation and condition.
    RULE1(irradiate_deck, irradiate_deck(g, a[0]); return ok()),
    RULE1(clean_deck, clean_deck(g, a[0]); return ok()),
    RULE0(update_condition, update_condition(g); return ok()),
    RULE0(systems_check, systems_check(g); return ok()),
    // The walk and the shared predicates.
    RULE2(reachable, return num(reachable(g, a[0], a[1]))),
    RULE2(next_step, return num(next_step(g, a[0], a[1]))),
    RULE3(head_for, head_for(g, a[0], a[1], a[2]); return ok()),
    RULE2(head_to, head_to(g, a[0], a[1]); return ok()),
    RULE1(is_hostile, return num(is_hostile(g, a[0]))),
    RULE1(member_aboard, return num(member_aboard(g, a[0]))),
    RULE1(compartment_aboard, return num(compartment_aboard(g, a[0]))),
    RULE1(environment_working, return num(environment_working(g, a[0]))),
    RULE1(deck_radiated, return num(deck_radiated(g, a[0]))),
    RULE0(any_deck_radiated, return num(any_deck_radiated(g))),
    RULE2(set_radiated, set_compartment_radiated(g, a[0], a[1] != 0); return ok()),
    RULE2(damage_member, if (a[0] >= 0 && a[0] < kCrewSlots) damage_member(g, a[0], a[1]); return ok()),
    // The crew's minute and the game minute.
    RULE1(crew_minute, crew_minute(g, a[0]); return ok()),
    RULE1(go_rest, go_rest(g, a[0]); return ok()),
    RULE1(move_step, move_step(g, a[0]); return ok()),
    RULE1(evacuation_step, evacuation_step(g, a[0]); return ok()),
    RULE2(may_enter, return num(may_enter(g, a[0], a[1]))),
    RULE1(advance_minutes, advance_minutes(g, a[0]); return ok()),
    RULE1(steps, steps(g, a[0]); return ok()),
    RULE0(minute_step, (void)g; return num(minute_step())),
};

#undef RULE0
#undef RULE1
#undef RULE2
#undef RULE3

// Blanks, tabs and carriage returns separate words and no empty word is produced: "  a\tb\r" gives
// {"a", "b"}.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The whole word must parse: "-3" is accepted, while "12x", "+3" and "" are rejected by
// `std::from_chars`.
bool to_int(std::string_view s, int64_t& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

// A named crew field read and written as an int, with `has` limiting it to the crew classes that
// carry it.
struct CrewFieldDef {
  const char* name;
  int (*get)(const CrewMember&);
  void (*set)(CrewMember&, int);
  bool (*has)(CrewClass);
};

bool any_class(CrewClass) { return true; }
bool pilot_class(CrewClass c) { return c == CrewClass::Pilot; }
bool marine_class(CrewClass c) { return c == CrewClass::Marine; }

// The same expression serves both getter and setter. The setter converts to the field's type, so
// 300 written to a `uint8_t` field stores 44.
#define FIELD(name, expr, type, has) \
  {name, [](const CrewMember& m) -> int { return expr; }, [](CrewMember& m, int v) { expr = type(v); }, has}

// Named as the crew record's fields are named; "in" moves the member.
const CrewFieldDef kCrewFields[] = {
    FIELD("AI", m.ai, uint8_t, any_class),
    FIELD("heading", m.heading, int16_t, any_class),
    FIELD("before_last", m.history[0], int16_t, any_class),
    FIELD("last", m.history[1], int16_t, any_class),
    FIELD("current", m.history[2], int16_t, any_class),
    FIELD("flags", m.flags, uint16_t, any_class),
    FIELD("sublocation", m.sublocation, int16_t, any_class),
    FIELD("place", m.nav_place, int16_t, any_class),
    FIELD("R", m.counter[0], uint8_t, any_class),
    FIELD("S", m.counter[1], uint8_t, any_class),
    FIELD("LF", m.lf, uint8_t, any_class),
    FIELD("FF", m.ff, uint8_t, any_class),
    FIELD("H", m.kept_words[0], int16_t, any_class),
    FIELD("X", m.kept_words[1], int16_t, any_class),
    FIELD("sorties", m.pilot_words[0], int16_t, pilot_class),
    FIELD("kills", m.pilot_words[1], int16_t, pilot_class),
    FIELD("combat1", m.marine[0], uint8_t, marine_class),
    FIELD("combat2", m.marine[1], uint8_t, marine_class),
    FIELD("combat3", m.marine[2], uint8_t, marine_class),
    FIELD("ammunition", m.marine[3], uint8_t, marine_class),
    FIELD("countdown", m.marine[4], uint8_t, marine_class),
    FIELD("rations", m.marine[5], uint8_t, marine_class),
};

#undef FIELD

bool valid_slot(int64_t slot) { return slot >= 0 && slot < kCrewSlots; }

// Widths 1, 2 and 4 only, and the whole access must lie inside the record; 64-bit arithmetic keeps
// `off + width` from overflowing.
bool record_access(const GameState& g, int64_t off, int64_t width) {
  return (width == 1 || width == 2 || width == 4) && off >= 0 && off + width <= int64_t(g.rec.size());
}

}  // namespace

std::string RuleValue::print() const {
  switch (kind) {
    case Number: return std::to_string(number);
    case Text: return text;
    case Null: return "null";
    default: return "ok";
  }
}

std::span<const RuleEntry> rule_entries() { return kRules; }

// A linear search by name; it answers the first match.
const RuleEntry* find_rule(std::string_view name) {
  for (const RuleEntry& r : kRules)
    if (name == r.name) return &r;
  return nullptr;
}

bool crew_field(const GameState& g, int slot, std::string_view name, int64_t& value) {
  if (!valid_slot(slot)) return false;
  const CrewMember& m = g.crew[size_t(slot)];
  // "in" is readable for every class; other names need both a match and a class that has the
  // field.
  if (name == "in") {
    value = m.in;
    return true;
  }
  for (const CrewFieldDef& f : kCrewFields)
    if (name == f.name && f.has(crew_class(slot))) {
      value = f.get(m);
      return true;
    }
  return false;
}

bool set_crew_field(GameState& g, int slot, std::string_view name, int64_t value) {
  if (!valid_slot(slot)) return false;
  CrewMember& m = g.crew[size_t(slot)];
  if (name == "in") {
    // Allows -1..compartments-1. The heading survives the move into a compartment, and a move to
    // -1 sets it to -1.
    if (value < -1 || value >= int64_t(g.compartments.size())) return false;
    int16_t heading = m.heading;
    move_member(g, slot, int(value));
    if (value >= 0 && (m.flags & (kDead | kVacant))) {  // the dead and vacant are nobody's occupants
      auto& occ = g.compartments[size_t(value)].occupants;
      occ.erase(std::remove(occ.begin(), occ.end(), slot), occ.end());
    }
    m.heading = value >= 0 ? heading : int16_t(-1);
    return true;
  }
  for (const CrewFieldDef& f : kCrewFields)
    if (name == f.name && f.has(crew_class(slot))) {
      f.set(m, int(value));
      return true;
    }
  return false;
}

// Gives "in=…" first, then each field the member's class has, as space-separated name=value pairs.
std::string crew_fields_text(const GameState& g, int slot) {
  std::string out;
  auto add = [&](const char* name) {
    int64_t v = 0;
    if (!crew_field(g, slot, name, v)) return;
    if (!out.empty()) out += ' ';
    out += std::string(name) + "=" + std::to_string(v);
  };
  add("in");
  for (const CrewFieldDef& f : kCrewFields) add(f.name);
  return out;
}

bool run_rule_line(GameState& g, std::string_view line, std::string& out) {
  out.clear();
  std::vector<std::string_view> w = split(line);
  // Blank and comment lines succeed with empty output. `w[0]` is never empty because `split`
  // yields no empty words.
  if (w.empty() || w[0][0] == '#') return true;
  std::string_view cmd = w[0];
  std::vector<int64_t> n;
  // Exactly `count` words must follow `from`, each fitting in 32 bits. "add_work 4", for example,
  // fails with "add_work takes 2 numbers".
  auto numbers = [&](size_t from, size_t count) {
    if (w.size() != from + count) {
      out = base::strprintf("%.*s takes %zu numbers", int(cmd.size()), cmd.data(), count);
      return false;
    }
    n.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
      if (!to_int(w[from + i], n[i]) || n[i] < INT32_MIN || n[i] > INT32_MAX) {
        out = "not a number: " + std::string(w[from + i]);
        return false;
      }
    return true;
  };
  if (cmd == "seed") {
    if (!numbers(1, 1)) return false;
    // The seed is converted to 32 bits unsigned, so -1 seeds with 4294967295.
    base::rng().seed(uint32_t(n[0]));
    out = "ok";
    return true;
  }
  if (cmd == "new" || cmd == "load" || cmd == "save") {
    if (!numbers(1, 1)) return false;
    if (n[0] < 0 || n[0] > 9) {
      out = "no such player";
      return false;
    }
    if (cmd == "new") {
      new_game(g, int(n[0]));
      out = "ok";
    } else if (cmd == "load") {
      // Prints 1 when the loader returns 0, and 0 otherwise.
      out = std::to_string(load_current_game(g, int(n[0]), false) == 0 ? 1 : 0);
    } else {
      out = std::to_string(save_current_game(g, int(n[0])) ? 1 : 0);
    }
    return true;
  }
  if (cmd == "sample") {
    // A sample game of the data set: samples/PLAYER<n>.CMD and .CML.
    if (!numbers(1, 1)) return false;
    if (n[0] < 0 || n[0] > 9 || !HomePath) {
      out = "no such sample";
      return false;
    }
    std::string base_name = *HomePath + base::strprintf("/samples/PLAYER%d.", int(n[0]));
    // Uses the host's form of the path when `host_path` finds one, else the path as built.
    std::string cmd_host = base::host_path(base_name + "CMD").value_or(base_name + "CMD");
    std::string cml_host = base::host_path(base_name + "CML").value_or(base_name + "CML");
    out = std::to_string(read_current_game_files(cmd_host, cml_host, g) == 0 ? 1 : 0);
    return true;
  }
  if (cmd == "get" || cmd == "set") {
    if (!numbers(1, cmd == "get" ? 2 : 3)) return false;
    if (!record_access(g, n[0], n[1])) {
      out = "no such record field";
      return false;
    }
    size_t off = size_t(n[0]);
    if (cmd == "get") {
      // Width 1 reads an unsigned byte, 2 a signed 16-bit value and 4 a signed 32-bit value;
      // setting converts to the width, so "set 100 1 300" stores 44.
      int64_t v = n[1] == 1 ? g.u8(off) : n[1] == 2 ? g.i16(off) : g.i32(off);
      out = std::to_string(v);
      return true;
    }
    if (n[1] == 1) g.set_u8(off, uint8_t(n[2]));
    else if (n[1] == 2) g.set_i16(off, int(n[2]));
    else g.set_i32(off, n[2]);
    out = "ok";
    return true;
  }
  if (cmd == "crew") {
    int64_t slot = 0;
    if (w.size() < 2 || !to_int(w[1], slot) || !valid_slot(slot)) {
      out = "crew takes a slot 0..236";
      return false;
    }
    if (w.size() == 2) {
      out = crew_fields_text(g, int(slot));
      return true;
    }
    // Fields are set left to right and the first bad one stops the line, leaving the earlier ones
    // set.
    for (size_t i = 2; i < w.size(); ++i) {
      size_t eq = w[i].find('=');
      int64_t v = 0;
      if (eq == std::string_view::npos || !to_int(w[i].substr(eq + 1), v) ||
          !set_crew_field(g, int(slot), w[i].substr(0, eq), v)) {
        out = "bad crew field: " + std::string(w[i]);
        return false;
      }
    }
    out = "ok";
    return true;
  }
  if (cmd == "put" || cmd == "assign") {
    if (!numbers(1, 2)) return false;
    if (!valid_slot(n[0]) || (cmd == "put" && (n[1] < -1 || n[1] >= int64_t(g.compartments.size())))) {
      out = "no such slot or compartment";
      return false;
    }
    // "put" moves only to -1..compartments-1, as checked above; "assign" passes its number on
    // without a range check here.
    if (cmd == "put")
      move_member(g, int(n[0]), int(n[1]));
    else
      assign(g, int(n[0]), int(n[1]));
    out = "ok";
    return true;
  }
  if (cmd == "status") {
    if (!numbers(1, 1)) return false;
    out = std::to_string(compartment_status(g, int(n[0])));
    return true;
  }
  if (cmd == "events" || cmd == "messages") {
    if (!numbers(1, 0)) return false;
    std::vector<int> list;
    // Numbers are listed in the order the lists hold them.
    if (cmd == "events")
      for (const EventEntry& e : g.events) list.push_back(e.number);
    else
      for (const MessageEntry& m : g.messages) list.push_back(m.number);
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out.push_back(' ');
      out.append(std::to_string(list[i]));
    }
    return true;
  }
  if (cmd == "commission_replacement") {
    // The place is the rest of the line (it may hold blanks, or be empty).
    std::string_view place = line.substr(line.find(cmd) + cmd.size());
    while (!place.empty() && (place.front() == ' ' || place.front() == '\t')) place.remove_prefix(1);
    while (!place.empty() && (place.back() == ' ' || place.back() == '\t' || place.back() == '\r')) place.remove_suffix(1);
    out = std::to_string(commission_replacement(g, place));
    return true;
  }
  if (cmd == "check") {
    if (!numbers(1, 0)) return false;
    // The bookkeeping check comes first; the vocabulary check runs only when it passes.
    out = bookkeeping_fault(g);
    if (out.empty()) out = vocabulary_fault(g);
    if (out.empty()) out = "ok";
    return true;
  }
  if (cmd == "advance_checked") {
    if (!numbers(1, 1)) return false;
    // Stops at the first minute that shows a fault and prints "minute i: fault" while still
    // answering true. A count of 0 or less advances nothing and prints "ok".
    for (int64_t i = 1; i <= n[0]; ++i) {
      advance_minutes(g, 1);
      std::string fault = bookkeeping_fault(g);
      if (fault.empty()) fault = vocabulary_fault(g);
      if (!fault.empty()) {
        out = base::strprintf("minute %lld: %s", static_cast<long long>(i), fault.c_str());
        return true;
      }
    }
    out = "ok";
    return true;
  }
  if (cmd == "roundtrip") {
    // The game as stored, read back and stored again: 1 when the records
    // match (the lists come back in reverse order, as they always do).
    if (!numbers(1, 0)) return false;
    GameState copy;
    copy.rec = g.rec;
    copy.clear_pointer_fields();
    // The lists are taken from the live game and the record from the copy, whose pointer fields
    // are cleared so the stored bytes don't depend on them.
    std::vector<uint8_t> cml = current_game_list_bytes(g), cmd_bytes = current_game_record_bytes(copy);
    GameState back;
    if (parse_current_game(cmd_bytes, cml, back) != 0) {
      out = "0";
      return true;
    }
    // Prints 0 when the stored bytes fail to parse or come back different.
    out = std::to_string(current_game_record_bytes(back) == cmd_bytes ? 1 : 0);
    return true;
  }
  if (cmd == "power") {
    if (!numbers(1, 0)) return false;
    PowerFigures f = power_figures(g);
    // Prints all seven figures of `power_figures` as name=value pairs.
    out = base::strprintf("nuclear_output=%d solar_output=%d output=%d usage=%d available=%d maximum_required=%d "
                          "minimum_required=%d",
                          f.nuclear_output, f.solar_output, f.output, f.usage, f.available, f.maximum_required,
                          f.minimum_required);
    return true;
  }
  const RuleEntry* rule = find_rule(cmd);
  if (!rule) {
    out = "unknown command: " + std::string(cmd);
    return false;
  }
  if (!numbers(1, size_t(rule->arguments))) return false;
  // Arguments past the rule's count stay 0 and are not read.
  int args[3] = {0, 0, 0};
  for (int i = 0; i < rule->arguments; ++i) args[i] = int(n[size_t(i)]);
  out = rule->call(g, args).print();
  return true;
}
