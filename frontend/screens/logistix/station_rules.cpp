// The station's repairs and replacements: quoted from the local market's
// parts and prices, done at once, paid from the finances (free at
// headquarters).
#include <algorithm>

#include "base/text.h"
#include "frontend/screens/logistix/engineering_rules.h"
#include "frontend/world/game_state.h"
#include "frontend/world/repair.h"
#include "frontend/world/tables.h"

namespace fe::logistix {

namespace {

// Palette indexes used for the station texts: labels, values, refusals and the no-charge or
// functional notices.
constexpr int kLabelColour = 247, kValueColour = 250, kRed = 251, kGreen = 252;
// Largest 32-bit signed value; pay keeps funds within the 32-bit range the state stores.
constexpr int kFinancesMax = 2147483647;

size_t sys(int s) { return GameState::system_offset(s); }

// Out-of-range items and negative stock both count as 0, so a quote never uses a negative
// quantity.
int market_stock(const GameState& g, int item) {
  return item >= 0 && item < kMarketItems ? std::max<int>(0, g.market_quantity(item)) : 0;
}

int64_t market_price(const GameState& g, int item) {
  return item >= 0 && item < kMarketItems ? std::max<int64_t>(0, g.market_price(item)) : 0;
}

void add(PageLayout& l, std::string text, int x, int y, int colour, int justify = 0) {
  l.texts.push_back(PageText{std::move(text), x, y, colour, justify, roster::kSmallFont});
}

// Zeroes every byte from kSysPlannedAt through the second byte of the 16-bit work kind, dropping
// any planned or running work.
void clear_work(GameState& g, int s) {
  for (size_t i = gs::kSysPlannedAt; i <= gs::kSysWorkKind + 1; ++i) g.set_u8(sys(s) + i, 0);
}

void pay(GameState& g, int64_t cost) {
  // Subtracts in 64 bits, then clamps to the 32-bit range; funds may go negative but never wrap.
  g.set_i32(gs::kFunds, std::clamp<int64_t>(int64_t(g.funds()) - cost, -kFinancesMax - 1, kFinancesMax));
}

void note_work(GameState& g, int w) {
  // Keeps the largest work value seen, capped at 32767 to fit the 16-bit field.
  if (w > g.i16(gs::kStationRepairMax)) g.set_i16(gs::kStationRepairMax, std::min(w, 32767));
}

}  // namespace

// Checks run in a fixed order: bad index, craft not on board, full integrity, replacement offer,
// too damaged, then the parts-based repair. Each early return leaves the later fields at their
// defaults.
StationQuote station_quote(const GameState& g, int s, bool headquarters) {
  StationQuote q;
  q.headquarters = headquarters;
  if (s < 0 || s >= kSystemRecords) return q;
  if (not_on_board(g, s)) {
    q.not_on_board = true;
    return q;
  }
  const size_t off = sys(s);
  const int op = g.u8(off + gs::kSysIntegrity);
  if (op >= 100) {
    q.fully_functional = true;
    return q;
  }
  const SystemsRecord r = systems_table(g.i16(off + gs::kSysKind));
  const int64_t T = r.repair_factor();
  const int64_t funds = g.funds();
  // A system is replaceable only if its first part is not marked as not replaceable.
  const bool can_be_replaced = r.part_count() > 0 && r.part(0) != kPartNotReplaceable;

  // The replacement is offered only when part 0 is itself needed.
  if (can_be_replaced && g.u8(off + gs::kSysPartNeeds) != 0) {
    q.replace_shown = true;
    q.replace_item = replacement_item(g, s);
    q.replace_in_stock = market_stock(g, q.replace_item) > 0;
    if (q.replace_in_stock) {
      // With repair factor 3 and a unit price of 1000: 3 * 25000 / 100 + 1000 = 1750.
      q.replace_cost = T * 25000 / 100 + market_price(g, q.replace_item);
      q.replace_active = headquarters || funds >= q.replace_cost;
    }
  }

  // Only replaceable systems below 15 are refused a repair; a non-replaceable one is still quoted.
  if (op < 15 && can_be_replaced) {
    q.repair = StationQuote::kTooDamaged;
    return q;
  }
  // With no parts past part 0, the quote returns with repair left at its default.
  if (r.part_count() < 2) return q;
  for (int i = 1; i < r.part_count(); ++i) {
    const int64_t N = g.u8(off + gs::kSysPartNeeds + size_t(i));
    // Skips parts that are not needed or not replaceable; they neither block the repair nor add to
    // the cost.
    if (N <= 0 || r.part(i) == kPartNotReplaceable) continue;
    q.parts_needed = true;
    const int item = listed_item(g, r.part(i));
    const int64_t Q = market_stock(g, item);
    int64_t used = 0;
    // An out-of-stock part counts as one missing, however many are needed; a partly stocked part
    // counts its shortfall.
    if (Q == 0) {
      q.missing += 1;
    } else if (Q < N) {
      q.missing += int(N - Q);
      used = Q;
    } else {
      used = N;
    }
    q.used += int(used);
    q.parts_cost += used * market_price(g, item);
  }
  // If nothing needed can be bought, no repair is quoted. When no part is needed at all, both
  // counts are 0 and the full repair below applies.
  if (q.used == 0 && q.missing > 0) {
    q.repair = StationQuote::kNoParts;
    return q;
  }
  q.repair = StationQuote::kRepairQuote;
  // Repair factor 4, integrity 40, one part needing 2 with 1 in stock: U 1, M 1, d 60. Time is 4 *
  // 60 * 1 / 2 = 120 (1.20 HRS), cost 1000 + 4 * 500 * 60 / 100 / 2 = 1600, target 40 + 60 / 2 =
  // 70.
  const int64_t U = q.used, M = q.missing, d = 100 - op;
  if (q.parts_needed) {
    q.time = T * d * U / (U + M);
    q.repair_cost = q.parts_cost + T * 500 * d * U / 100 / (U + M);
    q.target = int(op + d * U / (U + M));
  } else {
    // With no parts, time and cost cover the whole gap: factor 4, d 60 gives 240 hundredths and
    // 1200.
    q.time = T * d;
    q.repair_cost = d * T * 500 / 100;
    q.target = 100;
  }
  // At headquarters the action is active whatever the funds.
  q.repair_active = headquarters || funds >= q.repair_cost;
  return q;
}

// Takes hundredths of an hour: 205 prints "2.05 HRS", 60 prints "0.60 HRS".
std::string hours_text(int64_t hundredths) {
  return base::strprintf("%lld.%02lld HRS", static_cast<long long>(hundredths / 100),
                         static_cast<long long>(hundredths % 100));
}

PageLayout station_texts(const GameState& g, int s, const StationQuote& q) {
  PageLayout l;
  constexpr int kX = 350, kValueX = 570;
  if (q.not_on_board) {
    add(l, choice_label(system_craft(s)) + " - NOT ON-BOARD", kX, 354, kRed);
    return l;
  }
  if (q.fully_functional) {
    add(l, "SYSTEM IS FULLY FUNCTIONAL", 485, 378, kGreen, 2);
    return l;
  }
  if (q.headquarters) add(l, "NO CHARGE FOR REPAIRS AT DIREVOHQ", kX, 354, kGreen);
  if (q.replace_shown) {
    if (!q.replace_in_stock) {
      add(l, "NO REPLACEMENT AVAILABLE", kX, 366, kRed);
    } else {
      const int T = systems_table(g.i16(sys(s) + gs::kSysKind)).repair_factor();
      add(l, "REPLACEMENT TIME:", kX, 366, kLabelColour);
      // Prints the repair factor as half-hours with one decimal: factor 3 gives "1.5 HRS".
      add(l, base::strprintf("%d.%d HRS", T / 2, T * 5 % 10), kValueX, 366, kValueColour, 1);
      if (!q.headquarters) {
        add(l, "REPLACEMENT COST:", kX, 378, kLabelColour);
        add(l, base::strprintf("%lld", static_cast<long long>(q.replace_cost)), kValueX, 378,
            q.replace_active ? kValueColour : kRed, 1);
      }
    }
  }
  if (q.repair == StationQuote::kTooDamaged) {
    add(l, "TOO DAMAGED TO REPAIR", kX, 390, kRed);
  } else if (q.repair == StationQuote::kNoParts) {
    add(l, "NO REQUIRED PARTS AVAILABLE", kX, 390, kRed);
  } else if (q.repair == StationQuote::kRepairQuote) {
    add(l, base::strprintf("REPAIR TO %d%% TIME:", q.target), kX, 390, kLabelColour);
    add(l, hours_text(q.time), kValueX, 390, kValueColour, 1);
    if (!q.headquarters) {
      add(l, base::strprintf("REPAIR TO %d%% COST:", q.target), kX, 402, kLabelColour);
      add(l, base::strprintf("%lld", static_cast<long long>(q.repair_cost)), kValueX, 402,
          q.repair_active ? kValueColour : kRed, 1);
    }
  }
  return l;
}

std::string finances_text(const GameState& g) { return base::strprintf("FINANCES: %ld", long(g.funds())); }

int station_repair(GameState& g, int s, bool headquarters) {
  const StationQuote q = station_quote(g, s, headquarters);
  // Recomputes the quote, so only a quoted and affordable repair runs; anything else returns -1
  // with no change.
  if (q.repair != StationQuote::kRepairQuote || !q.repair_active) return -1;
  const size_t off = sys(s);
  const SystemsRecord r = systems_table(g.i16(off + gs::kSysKind));
  const int64_t T = r.repair_factor(), op = g.u8(off + gs::kSysIntegrity), U = q.used, M = q.missing;
  int64_t w = 0;
  int target = 100;
  // Work is the repair factor times 30 per full integrity gap, scaled by the fraction that can be
  // repaired. Factor 2, integrity 40, U 1, M 1: 1 * 2 * 30 * 60 / 100 = 36, halved to 18.
  if (!q.parts_needed) {
    w = T * 30 * (100 - op) / 100;
  } else {
    w = U * T * 30 * (100 - op) / 100;
    if (M > 0) {
      w /= U + M;
      target = int(op + (100 - op) * U / (U + M));
    } else {
      w /= U;
    }
  }
  // The charge equals the quoted cost: parts plus w * 500 / 30. In the example 1000 + 18 * 500 /
  // 30 = 1300.
  if (!headquarters) pay(g, q.parts_cost + w * 500 / 30);
  SystemRef rec = g.system_record(s);
  rec.set_integrity(target);
  rec.set_state(state_from_integrity(target));
  // The station did the work: nothing is left planned.
  clear_work(g, s);
  set_engineers(g, s, 0);
  // Takes from the market up to each part's need and lowers the need by that much; unstocked parts
  // keep their need.
  for (int i = 1; i < r.part_count(); ++i) {
    const size_t need = off + gs::kSysPartNeeds + size_t(i);
    const int item = listed_item(g, r.part(i));
    const int stock = market_stock(g, item);
    const int t = std::min<int>(stock, g.u8(need));
    if (t <= 0 || r.part(i) == kPartNotReplaceable) continue;
    g.set_i16(gs::kMarketQuantity + 2 * size_t(item), stock - t);
    g.set_u8(need, uint8_t(g.u8(need) - t));
  }
  // Part 0's need is cleared only when nothing was missing; a partial repair leaves the
  // replacement still wanted.
  if (M == 0) g.set_u8(off + gs::kSysPartNeeds, 0);
  note_work(g, int(w));
  return int(w);
}

int station_replace(GameState& g, int s, bool headquarters) {
  const StationQuote q = station_quote(g, s, headquarters);
  if (!q.replace_shown || !q.replace_active) return -1;
  const size_t off = sys(s);
  // Replacement work is the repair factor times 30: factor 3 gives 90.
  const int w = systems_table(g.i16(off + gs::kSysKind)).repair_factor() * 30;
  // Charged as quoted: the quote is what the player agreed to.
  if (!headquarters) pay(g, q.replace_cost);
  // One replacement unit leaves the market stock.
  g.set_i16(gs::kMarketQuantity + 2 * size_t(q.replace_item), market_stock(g, q.replace_item) - 1);
  SystemRef rec = g.system_record(s);
  rec.set_integrity(100);
  rec.set_state(1);
  clear_work(g, s);
  set_engineers(g, s, 0);
  // A new unit needs none of its parts, so every part need is cleared.
  for (int i = 0; i < kSystemMaxParts; ++i) g.set_u8(off + gs::kSysPartNeeds + size_t(i), 0);
  note_work(g, w);
  return w;
}

}  // namespace fe::logistix
