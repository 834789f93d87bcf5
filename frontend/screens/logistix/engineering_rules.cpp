/*
 * Works out the engineering page's rules from the game state, without drawing anything. It maps
 * craft choices to ranges of system indices and maps indices back to their craft. It decides which
 * engineer, work and clean-up buttons are active. It builds PageLayouts of positioned texts for
 * the engineer assignments, a system's status panel and its parts list. System records are read
 * through sys(s), the byte offset of record s, plus gs field offsets; per-part needs are bytes
 * after kSysPartNeeds, indexed like the systems table's parts. The functions that change state
 * re-check their can_ test first, so a button drawn from stale state cannot bypass the rule.
 */
#include "frontend/screens/logistix/engineering_rules.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/core/game_clock.h"
#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"
#include "frontend/world/repair.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

namespace fe::logistix {

namespace {

// Justify codes passed on into PageText.
constexpr int kLeft = 0, kRight = 1;
constexpr int kLabelColour = 247, kValueColour = 250;
// The ship's systems by deck, as the crew's assignments name them.
constexpr int kDeckFirst[5] = {0, 12, 24, 44, kShipSystemCount};

void add(PageLayout& l, std::string text, int x, int y, int colour, int justify = kLeft) {
  // Every text on these layouts uses the roster's small font.
  l.texts.push_back(PageText{std::move(text), x, y, colour, justify, roster::kSmallFont});
}

int first_system(CraftChoice c) {
  switch (c.kind) {
    // Each craft's systems form one consecutive block per craft number, so interceptor 2 starts
    // two blocks after kFirstInterceptorSystem.
    case kInterceptor: return kFirstInterceptorSystem + kInterceptorSystems * c.number;
    case kShuttle: return kFirstShuttleSystem + kShuttleSystems * c.number;
    case kAtv: return kFirstAtvSystem + kAtvSystems * c.number;
    // The ship's deck number is clamped to 0..3 so that a bad number cannot read past the deck
    // table.
    default: return kDeckFirst[std::clamp(c.number, 0, 3)];
  }
}

int system_count(CraftChoice c) {
  switch (c.kind) {
    case kInterceptor: return kInterceptorSystems;
    case kShuttle: return kShuttleSystems;
    case kAtv: return kAtvSystems;
    default: {
      const int d = std::clamp(c.number, 0, 3);
      // The count is the gap to the next deck's first system, e.g. 44 - 24 = 20 for deck 2.
      return kDeckFirst[d + 1] - kDeckFirst[d];
    }
  }
}

int craft_state_of(const GameState& g, CraftChoice c) {
  switch (c.kind) {
    case kInterceptor: return interceptor_state(g, c.number);
    case kShuttle: return shuttle_state(g, c.number);
    case kAtv: return atv_state(g, c.number);
    default: return 1;
  }
}

bool aboard(const GameState& g, CraftChoice c) {
  if (c.kind == kShip) return true;
  const int state = craft_state_of(g, c);
  // Interceptors judge their state alone; shuttles and ATVs also consult the game state.
  return c.kind == kInterceptor ? interceptor_aboard(state) : craft_aboard(g, state);
}

bool valid_system(int s) { return s >= 0 && s < kSystemRecords; }
// Byte offset of system record s in the game state, used with the gs field offsets.
size_t sys(int s) { return GameState::system_offset(s); }

}  // namespace

bool active_craft_choice(const GameState& g, CraftChoice* out) {
  const int a = g.i16(gs::kActiveCraft);
  // Codes 1..12 encode kind and number four to a kind: 6 gives kind 1 + 5/4 = 2 (shuttle) and
  // number 5%4 = 1. Outside that range *out is left untouched.
  if (a < 1 || a > 12) return false;
  *out = CraftChoice{1 + (a - 1) / 4, (a - 1) % 4};
  return true;
}

std::string choice_label(CraftChoice c) {
  if (c.kind != kShip) return craft_label(c.kind, c.number);
  // Decks 0..2 read "DECK  n" with two spaces; deck 3 and above read " S-DECK".
  const std::string deck = c.number >= 3 ? std::string(" S-DECK") : base::strprintf("DECK  %d", c.number + 1);
  return base::strprintf("%s %s", craft_label(kLabelShip, 0).c_str(), deck.c_str());
}

std::string table_entry(CraftChoice c) {
  static const char* const kDecks[4] = {"DECK 1", "DECK 2", "DECK 3", "SUB DECK"};
  static const char* const kWords[4] = {"", "INT", "SH", "ATV"};
  if (c.kind == kShip) return kDecks[std::clamp(c.number, 0, 3)];
  // The kind is clamped to 1..3 so the empty ship word is never used here.
  return base::strprintf("%s %d", kWords[std::clamp(c.kind, 1, 3)], c.number + 1);
}

std::vector<int> choice_systems(CraftChoice c) {
  std::vector<int> out;
  for (int k = 0; k < system_count(c); ++k) out.push_back(first_system(c) + k);
  return out;
}

CraftChoice system_craft(int s) {
  // The tests run from the ATV base downward, so each index takes the highest craft base it
  // reaches; anything below the interceptor base belongs to the ship.
  if (s >= kFirstAtvSystem) return {kAtv, (s - kFirstAtvSystem) / kAtvSystems};
  if (s >= kFirstShuttleSystem) return {kShuttle, (s - kFirstShuttleSystem) / kShuttleSystems};
  if (s >= kFirstInterceptorSystem) return {kInterceptor, (s - kFirstInterceptorSystem) / kInterceptorSystems};
  int d = 0;
  while (d < 3 && s >= kDeckFirst[d + 1]) ++d;
  return {kShip, d};
}

int system_local(int s) {
  const CraftChoice c = system_craft(s);
  return c.kind == kShip ? s : s - first_system(c);
}

std::string system_picture(int s) {
  const CraftChoice c = system_craft(s);
  // The ship's pictures use number 0 and the raw index; a craft uses its number and local index,
  // so shuttle 1's fourth system gives "p21p03.pcx".
  return base::strprintf("p%d%dp%02d.pcx", c.kind, c.kind == kShip ? 0 : c.number, system_local(s));
}

std::string choice_marker(const GameState& g, CraftChoice c) {
  if (c.kind == kShip) return deck_radiated(g, c.number) ? "- HIGH RADIATION" : "";
  return aboard(g, c) ? "" : "- DEPLOYED";
}

bool not_on_board(const GameState& g, int s) { return !aboard(g, system_craft(s)); }

bool craft_available(const GameState& g, int s) {
  const CraftChoice c = system_craft(s);
  // At a named location every craft counts as available; in open space the craft must be aboard,
  // neither stolen nor with pods out, and usable.
  if (c.kind == kShip || !g.location_name().empty()) return true;
  const int state = craft_state_of(g, c);
  const bool missing = state == kCraftStolen || state == kStatePodsOut;
  return aboard(g, c) && !missing && craft_usable(state);
}

// ---- Engineer lines.

std::vector<std::string> engineer_line(const GameState& g, int k) {
  const int slot = kFirstSystemEngineer + k;
  // Out-of-range k gives an empty line, which engineer_lines skips.
  if (k < 0 || slot > kLastSystemEngineer) return {};
  const CrewMember& m = g.crew[size_t(slot)];
  // Engineers who are off duty or dead show only their status word.
  if (!(m.flags & kOnDuty) || !is_alive(g, slot)) return {std::string(crew_status_word(m))};
  const int a = m.current();
  if (a == kOnStation || a == kIdle) return {"<AVAILABLE>"};
  if (a >= kCleaningDeck && a < kCleaningDeck + 4)
    return {base::strprintf("CLEARING RADIATION FROM %s", table_entry({kShip, a - kCleaningDeck}).c_str())};
  // Assignment codes above 299 show a compartment; the index m.in is bounds-checked, so a bad
  // index reads "UNKNOWN".
  if (a > 299) {
    const bool known = m.in >= 0 && size_t(m.in) < g.compartments.size();
    return {base::strprintf("LOCATED IN %s", known ? g.compartments[size_t(m.in)].name.c_str() : "UNKNOWN")};
  }
  if (!valid_system(a)) return {std::string(crew_status_word(m))};
  const int kind = g.i16(sys(a) + gs::kSysKind);
  const uint32_t done = repair_completion(g, a);
  // Two texts: the craft label, then the system name with its completion time, or dashes while
  // none is set.
  return {choice_label(system_craft(a)),
          base::strprintf("%s  %s", std::string(systems_table(kind).name()).c_str(),
                          done ? game_date_time_text(done).c_str() : "-----")};
}

PageLayout engineer_lines(const GameState& g, int first) {
  PageLayout l;
  add(l, "ENGINEERING ASSIGNMENTS", 470, 75, 252, 2);
  for (int i = 0; i < kEngineerLines; ++i) {
    // Rows are 32 pixels apart so that a two-text line (13 pixels per text) fits in each row.
    const int k = first + i, y = 103 + 32 * i;
    const std::vector<std::string> line = engineer_line(g, k);
    if (line.empty()) continue;
    add(l, base::strprintf("%d)", k + 1), 351, y, kLabelColour, kRight);
    // Only a free engineer's single "<AVAILABLE>" text gets colour 252; everything else uses the
    // value colour.
    const bool free = line.size() == 1 && line[0] == "<AVAILABLE>";
    for (size_t j = 0; j < line.size(); ++j) add(l, line[j], 358, y + 13 * int(j), free ? 252 : kValueColour);
  }
  return l;
}

// ---- Status panel.

PageLayout status_panel(const GameState& g, int s) {
  PageLayout l;
  if (!valid_system(s)) return l;
  const size_t off = sys(s);
  const int state = g.i16(off + gs::kSysState);
  const uint32_t commenced = g.u32(off + gs::kSysStaffedClock);
  // An estimated completion is shown only in state 4; other states show dashes.
  const uint32_t done = state == 4 ? repair_completion(g, s) : 0;
  const int assigned = engineers_assigned(g, s);
  struct Row {
    const char* label;
    std::string value;
    int colour;
  };
  const Row rows[7] = {
      {"COMMENCED:", commenced ? game_date_time_text(commenced) : "-----", kValueColour},
      {"EST. COMPLETION:", done ? game_date_time_text(done) : "-----", kValueColour},
      {"OPR STATUS:", base::strprintf("%d%%", g.u8(off + gs::kSysIntegrity)), kValueColour},
      {"COMPLETED:", base::strprintf("%d%%", percent_complete(g, s)), kValueColour},
      {"ASSIGNED:", base::strprintf("%d", assigned), kValueColour},
      {"STANDBY:", base::strprintf("%d", engineers_available(g)), kValueColour},
      {"STATUS:", std::string(craft_state_text(state)), assigned > 0 ? 250 : 254},
  };
  for (int i = 0; i < 7; ++i) {
    const int y = 150 + 12 * i;
    add(l, rows[i].label, 350, y, kLabelColour);
    add(l, rows[i].value, 470, y, rows[i].colour);
  }
  return l;
}

bool can_add_engineer(const GameState& g, int s) {
  // Adding needs a valid system, an available craft and at least one standby engineer; removing
  // needs only someone already assigned.
  return valid_system(s) && craft_available(g, s) && engineers_available(g) > 0;
}
bool can_remove_engineer(const GameState& g, int s) { return valid_system(s) && engineers_assigned(g, s) > 0; }

// ---- Parts.

bool replaceable(const GameState& g, int s) {
  if (!valid_system(s)) return false;
  const SystemsRecord r = systems_table(g.i16(sys(s) + gs::kSysKind));
  // Part 0 decides whether the whole system can be replaced.
  return r.part_count() > 0 && r.part(0) != kPartNotReplaceable;
}

int listed_item(const GameState& g, int part) {
  const int item = part_item(g, part);
  // Items outside the items table give -1, so callers skip them.
  return item >= 0 && item < kItemsCount ? item : -1;
}

std::vector<PartLine> system_parts(const GameState& g, int s) {
  std::vector<PartLine> out;
  if (!valid_system(s)) return out;
  const size_t off = sys(s);
  const SystemsRecord r = systems_table(g.i16(off + gs::kSysKind));
  for (int i = 0; i < r.part_count(); ++i) {
    const int part = r.part(i);
    if (part == kPartNotReplaceable) continue;
    const int item = listed_item(g, part);
    if (item < 0) continue;
    // needed comes from the system's per-part byte at the part's position i, which is kept even
    // when earlier parts are skipped; on_board is the store's quantity.
    out.push_back(PartLine{item, g.u8(off + gs::kSysPartNeeds + size_t(i)), quantity_of(g, item),
                           std::string(items_table(item).name())});
  }
  return out;
}

PageLayout parts_list(const GameState& g, int s, int first) {
  PageLayout l;
  if (!valid_system(s)) return l;
  const SystemsRecord r = systems_table(g.i16(sys(s) + gs::kSysKind));
  add(l, "PARTS", 350, 240, 252);
  add(l, "NEED", 560, 240, 252, kRight);
  add(l, "HAVE", 610, 240, 252, kRight);
  // For a craft that is away, the headers are followed by one notice and no parts.
  if (not_on_board(g, s)) {
    add(l, base::strprintf("%s - NOT ON-BOARD", choice_label(system_craft(s)).c_str()), 350, 254, 251);
    return l;
  }
  if (r.part_count() > 0 && r.part(0) == kPartNotReplaceable) add(l, "<SYSTEM CANNOT BE REPLACED>", 350, 326, 254);
  if (r.part_count() == 1) add(l, "<SYSTEM CAN ONLY BE REPLACED>", 350, 326, 254);
  const std::vector<PartLine> parts = system_parts(g, s);
  // At most kPartsPerPage rows from first; a first past the end draws only the headers and
  // notices.
  for (int k = 0; k < kPartsPerPage && first + k < int(parts.size()); ++k) {
    const PartLine& p = parts[size_t(first + k)];
    const int y = 254 + 12 * k, colour = PartColour(p.needed, p.on_board);
    add(l, p.name, 350, y, colour);
    // Counts are zero-padded to three digits and right-justified under NEED and HAVE.
    add(l, base::strprintf("%03d", p.needed), 560, y, colour, kRight);
    add(l, base::strprintf("%03d", p.on_board), 610, y, colour, kRight);
  }
  return l;
}

int replacement_item(const GameState& g, int s) {
  if (!valid_system(s)) return -1;
  const SystemsRecord r = systems_table(g.i16(sys(s) + gs::kSysKind));
  if (r.part_count() < 1) return -1;
  return r.part(0) == kPartNotReplaceable ? -1 : listed_item(g, r.part(0));
}

// ---- Work buttons.

bool can_replace(const GameState& g, int s) {
  if (!valid_system(s) || !craft_available(g, s)) return false;
  const size_t off = sys(s);
  const SystemsRecord r = systems_table(g.i16(off + gs::kSysKind));
  if (r.part_count() < 1 || r.part(0) == kPartNotReplaceable) return false;
  // Replacing needs part 0 to be needed and integrity below 100%.
  if (g.u8(off + gs::kSysPartNeeds) == 0 || g.u8(off + gs::kSysIntegrity) >= 100) return false;
  const int item = replacement_item(g, s);
  // The replacement item must be in stock.
  return item >= 0 && quantity_of(g, item) > 0;
}

bool can_repair(const GameState& g, int s) {
  if (!valid_system(s) || !craft_available(g, s)) return false;
  const size_t off = sys(s);
  const int state = g.i16(off + gs::kSysState);
  // States 0, 4 and 5 make repair available without the integrity and parts checks below.
  if (state == 0 || state == 4 || state == 5) return true;
  const int op = g.u8(off + gs::kSysIntegrity);
  if (op >= 100) return false;
  // A replaceable system below 15% integrity cannot be repaired.
  if (op < 15 && replaceable(g, s)) return false;
  const SystemsRecord r = systems_table(g.i16(off + gs::kSysKind));
  bool needed = false, at_hand = false;
  // Only parts from index 1 count. Repair is allowed if nothing is needed or if any needed part is
  // in stock; for example, part 1 needing 3 with none stored and part 2 needing 0 gives false.
  for (int i = 1; i < r.part_count(); ++i) {
    const int n = g.u8(off + gs::kSysPartNeeds + size_t(i));
    if (n <= 0) continue;
    needed = true;
    const int item = listed_item(g, r.part(i));
    if (item >= 0 && quantity_of(g, item) > 0) at_hand = true;
  }
  return at_hand || !needed;
}

bool start_replace(GameState& g, int s) {
  if (!can_replace(g, s)) return false;
  // The work kind must be set before start_work, which plans the work from it.
  set_work_kind(g, s, kReplaceWork);
  return start_work(g, s);
}

bool start_repair(GameState& g, int s) {
  if (!can_repair(g, s)) return false;
  set_work_kind(g, s, kRepairWork);
  return start_work(g, s);
}

// ---- Deck clean-up.

bool can_add_cleaner(const GameState& g, int deck) {
  return deck >= 0 && deck < 4 && deck_radiated(g, deck) && engineers_available(g) > 0;
}

bool change_cleaners(GameState& g, int deck, int delta) {
  if (deck < 0 || deck > 3) return false;
  // Only additions are gated by radiation and standby engineers; a recall is always attempted.
  if (delta > 0 && !can_add_cleaner(g, deck)) return false;
  const int code = kCleaningDeck + deck;
  const int before = engineers_assigned(g, code);
  add_engineers(g, code, delta);
  // The deck's job word stays 1 while at least one cleaner remains, and is cleared once the last
  // one is recalled.
  g.set_u32(gs::kDeckCleanup + 4 * size_t(deck), engineers_assigned(g, code) > 0 ? 1 : 0);
  // True only when the cleaner count actually moved.
  return engineers_assigned(g, code) != before;
}

}  // namespace fe::logistix
