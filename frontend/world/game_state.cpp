/*
 * Implements typed little-endian access to the record bytes and maps each system index to its
 * record inside the ship or a craft. It also implements the career rules: rank, pay, violations,
 * age, inventory worth and bay space. Every read and write is bounds-checked, so an out-of-range
 * offset reads 0 and an out-of-range write is dropped. The rules work only on record fields.
 */
#include "frontend/world/game_state.h"

#include <algorithm>
#include <cstring>

#include "base/text.h"
#include "frontend/world/tables.h"

using namespace gs;

// These accessors add field offsets to off without checking any index. They rely on system_offset
// having already mapped a bad index to ship system 0.
int16_t SystemRef::state() const { return g->i16(off + kSysState); }
void SystemRef::set_state(int v) { g->set_i16(off + kSysState, v); }
uint8_t SystemRef::integrity() const { return g->u8(off + kSysIntegrity); }
// The value is clamped rather than wrapped. So 300 stores 255 and -5 stores 0.
void SystemRef::set_integrity(int v) { g->set_u8(off + kSysIntegrity, uint8_t(std::clamp(v, 0, 255))); }
int16_t SystemRef::index() const { return g->i16(off + kSysIndex); }
int16_t SystemRef::kind() const { return g->i16(off + kSysKind); }
int16_t SystemRef::compartment() const { return g->i16(off + kSysCompartment); }
void SystemRef::set_compartment(int c) { g->set_i16(off + kSysCompartment, c); }

GameState::GameState() = default;

uint8_t GameState::u8(size_t off) const { return off < rec.size() ? rec[off] : 0; }
int16_t GameState::i16(size_t off) const { return int16_t(u16(off)); }
// A two-byte value that would cross the end of the record reads as 0, not as a single byte.
uint16_t GameState::u16(size_t off) const { return off + 2 <= rec.size() ? base::load_u16le(&rec[off]) : 0; }
int32_t GameState::i32(size_t off) const { return int32_t(u32(off)); }
uint32_t GameState::u32(size_t off) const { return off + 4 <= rec.size() ? base::load_u32le(&rec[off]) : 0; }
void GameState::set_u8(size_t off, uint8_t v) {
  if (off < rec.size()) rec[off] = v;
}
void GameState::set_i16(size_t off, int v) {
  if (off + 2 <= rec.size()) base::store_u16le(&rec[off], uint16_t(v));
}
void GameState::set_i32(size_t off, int64_t v) {
  if (off + 4 <= rec.size()) base::store_u32le(&rec[off], uint32_t(v));
}
void GameState::set_u32(size_t off, uint32_t v) {
  if (off + 4 <= rec.size()) base::store_u32le(&rec[off], v);
}
// A field that would extend past the end of the record reads as empty.
std::string_view GameState::text(size_t off, size_t width) const {
  if (off + width > rec.size()) return {};
  return base::field_text(reinterpret_cast<const char*>(&rec[off]), width);
}
void GameState::set_text(size_t off, size_t width, std::string_view s) {
  if (off + width > rec.size()) return;
  base::copy_text(reinterpret_cast<char*>(&rec[off]), width, s);
}

int16_t GameState::item_quantity(int item) const {
  return (item >= 0 && item < kItemSlots) ? i16(kItemQuantity + 2 * size_t(item)) : 0;
}
void GameState::set_item_quantity(int item, int q) {
  if (item >= 0 && item < kItemSlots) set_i16(kItemQuantity + 2 * size_t(item), q);
}
int16_t GameState::bay_free(int bay) const { return (bay >= 0 && bay < 4) ? i16(kBayFree + 2 * size_t(bay)) : 0; }
int16_t GameState::transfer_quantity(int item) const {
  return (item >= 0 && item < kTransferItems) ? i16(kTransferStore + 2 * size_t(item)) : 0;
}

// Indices 0 to 52 are ship systems. After those come 16 per interceptor, 12 per shuttle and 14 per
// ATV. For example, i = 130 gives shuttle k = (130-117)/12 = 1 and j = 1, so the offset is 8687 +
// 1307 + 2 + 51 = 10047.
size_t GameState::system_offset(int i) {
  if (i < 0 || i >= kSystemRecords) return kShipSystems;
  if (i < kFirstInterceptorSystem) return kShipSystems + kSystemSize * size_t(i);
  if (i < kFirstShuttleSystem) {
    int k = (i - kFirstInterceptorSystem) / kInterceptorSystems, j = (i - kFirstInterceptorSystem) % kInterceptorSystems;
    return interceptor_offset(k) + kIcSystems + kSystemSize * size_t(j);
  }
  if (i < kFirstAtvSystem) {
    int k = (i - kFirstShuttleSystem) / kShuttleSystems, j = (i - kFirstShuttleSystem) % kShuttleSystems;
    return shuttle_offset(k) + kShSystems + kSystemSize * size_t(j);
  }
  int k = (i - kFirstAtvSystem) / kAtvSystems, j = (i - kFirstAtvSystem) % kAtvSystems;
  return atv_offset(k) + kAtvSys + kSystemSize * size_t(j);
}

// Row m holds the ten loadout words that set_interceptor_mission copies for mission m.
const int16_t kMissionLoadouts[10][10] = {
    {259, 259, 258, 258, 266, 266, 267, 267, 264, 264}, {270, 270, 270, 270, 272, 272, 272, 272, 271, 271},
    {272, 272, 272, 272, 267, 267, 257, 257, 262, 262}, {270, 270, 270, 270, 272, 272, 268, 268, 261, 261},
    {272, 272, 276, 276, 276, 276, 257, 257, 263, 263}, {262, 262, 262, 262, 259, 259, 265, 265, 265, 265},
    {264, 264, 264, 265, 265, 265, 263, 263, 262, 262}, {275, 275, 270, 270, 270, 270, 272, 272, 272, 272},
    {259, 259, 259, 262, 262, 262, 268, 268, 267, 267}, {272, 272, 275, 275, 259, 259, 258, 258, 264, 264},
};

// An interceptor index outside 0 to 3 changes nothing.
void GameState::set_interceptor_mission(int k, int m) {
  if (k < 0 || k >= kInterceptorCount) return;
  size_t ic = interceptor_offset(k);
  set_i16(ic + kIcMission, m);
  if (m < 0 || m > 9) return;
  for (int s = 0; s < 10; ++s) set_i16(ic + kIcLoadout + 2 * size_t(s), kMissionLoadouts[m][s]);
}

// Clears 4 bytes per crew slot at kCrewSlotPointers and 12 bytes at kListPointers. It then clears
// the compartment and power link words in each of the 221 system records.
void GameState::clear_pointer_fields() {
  std::memset(&rec[kCrewSlotPointers], 0, 4 * size_t(::kCrewSlots));
  std::memset(&rec[kListPointers], 0, 12);
  for (int i = 0; i < kSystemRecords; ++i) {
    size_t s = system_offset(i);
    set_u32(s + kSysCompartmentLink, 0);
    set_u32(s + kSysPowerLink, 0);
  }
}

namespace {

struct RankStep {
  int32_t experience;
  int rank;
  int32_t campaign_salary, salary;
};
// Rows run from the highest experience threshold down, and update_rank takes the first one
// reached. The INT32_MIN row catches every other value.
const RankStep kRankSteps[] = {
    {200000, 4, 600000, 500000}, {100000, 3, 375000, 300000}, {50000, 2, 250000, 200000},
    {25000, 1, 150000, 125000},  {INT32_MIN, 0, 90000, 75000},
};

// Saturates a 64-bit value to the int32 range.
int32_t clamp32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

// Example: experience 60000 reaches the 50000 row, giving rank 2 and salary 250000 in game mode 1
// or 200000 otherwise. A court-martialled commander returns early, so rank, salary and the command
// craft word are all left as they were.
void update_rank(GameState& g) {
  if (g.career_status() == kCourtMartialled) return;
  int32_t x = g.experience();
  for (const RankStep& s : kRankSteps) {
    if (x >= s.experience) {
      g.set_i16(kRank, s.rank);
      g.set_i32(kSalary, g.game_mode() == 1 ? s.campaign_salary : s.salary);
      break;
    }
  }
  g.set_i16(kCommandCraft, 1);
}

// Pays once every 1440 calls. For example, a stored 1439 becomes 1440, pays, and stores 0. When
// pay is withheld because of court martial or negative experience, the counter still resets.
void pay_salary_tick(GameState& g) {
  int m = g.i16(kSalaryMinutes) + 1;
  if (m >= 1440) {
    m -= 1440;
    if (g.career_status() != kCourtMartialled && g.experience() >= 0)
      g.set_i32(kFunds, clamp32(int64_t(g.funds()) + g.salary()));  // funds saturate instead of wrapping
  }
  g.set_i16(kSalaryMinutes, m);
}

// The count is floored at 0 and stored capped at 32767. When the new total is nonzero, experience
// drops by 100 per violation added, floored at 0. Example: 3 + 2 violations turns experience 1000
// into 800. A negative n that brings the total to 0 leaves experience unchanged.
void add_violations(GameState& g, int n) {
  int v = std::max(0, g.violations() + n);
  g.set_i16(kViolations, std::min(v, 32767));
  if (v != 0) g.set_i32(kExperience, std::max<int64_t>(0, int64_t(g.experience()) - 100 * int64_t(n)));
}

// Returns 10 and sets the status again on every call while violations stay at 10 or more;
// otherwise it returns 0.
int check_court_martial(GameState& g) {
  if (g.violations() >= 10) {
    g.set_i16(kCareerStatus, kCourtMartialled);
    return 10;
  }
  return 0;
}

int commander_age(const GameState& g) {
  // Minutes before the start of the count make the commander 35 as at the commission.
  int64_t n = int64_t(g.game_clock()) - 10080;
  int k = 0;
  // Each 527040-minute (366-day) year adds one to the age. The loop needs 527041 minutes before it
  // counts a year, so exactly 527040 minutes still gives age 35.
  while (n >= 527041) {
    n -= 527040;
    ++k;
  }
  return 35 + k;
}

// Sums base price times quantity over four places. These are ship stores for items 0 to 330, the
// cargo of shuttles and ATVs that are not destroyed, drone slots holding a valid item number, and
// the transfer store. Game mode 21 is worth 0, and negative quantities lower the sum.
int64_t inventory_worth(const GameState& g) {
  if (g.game_mode() == 21) return 0;
  int64_t sum = 0;
  auto worth = [](int item, int64_t q) { return int64_t(items_table(item).base_price()) * q; };
  for (int i = 0; i <= 330; ++i) sum += worth(i, g.item_quantity(i));
  for (int k = 0; k < kShuttleCount; ++k) {
    size_t s = GameState::shuttle_offset(k);
    if (g.i16(s + kShState) == kCraftDestroyed) continue;
    for (int i = 0; i < kCargoItems; ++i) sum += worth(i, g.i16(s + kShCargo + 2 * size_t(i)));
  }
  for (int k = 0; k < kAtvCount; ++k) {
    size_t a = GameState::atv_offset(k);
    if (g.i16(a + kAtvState) == kCraftDestroyed) continue;
    for (int i = 0; i < kCargoItems; ++i) sum += worth(i, g.i16(a + kAtvCargo + 2 * size_t(i)));
  }
  for (int k = 0; k < kDroneCount; ++k) {
    size_t d = GameState::drone_offset(k);
    for (int j = 0; j < 5; ++j) {
      int item = g.i16(d + kDrItems + 2 * size_t(j));
      if (item >= 0 && item < kItemsCount) sum += worth(item, g.i16(d + kDrQuantities + 2 * size_t(j)));
    }
  }
  for (int i = 0; i < kTransferItems; ++i) sum += worth(i, g.transfer_quantity(i));
  return sum;
}

// Each bay starts at its capacity and loses quantity times displacement for every item stored
// there. Example: 10 items of displacement 50 in bay 0 leave 7500 - 500 = 7000. The transfer store
// starts at 1500. Results are clamped to the 16-bit range.
void recount_spaces(GameState& g) {
  static const int kBayCapacity[4] = {7500, 7500, 250, 250};
  int64_t bay[4];
  for (int b = 0; b < 4; ++b) bay[b] = kBayCapacity[b];
  for (int i = 0; i < kItemSlots; ++i) {
    ItemRecord it = items_table(i);
    if (it.storage_place() < 4) bay[it.storage_place()] -= int64_t(g.item_quantity(i)) * it.displacement();
  }
  for (int b = 0; b < 4; ++b) g.set_i16(kBayFree + 2 * size_t(b), int(std::clamp<int64_t>(bay[b], -32768, 32767)));
  int64_t t = 1500;
  for (int i = 0; i < kTransferItems; ++i) t -= int64_t(g.transfer_quantity(i)) * items_table(i).displacement();
  g.set_i16(kTransferFree, int(std::clamp<int64_t>(t, -32768, 32767)));
}

std::string_view rank_name(int rank) {
  static const char* const kNames[] = {"COMMANDER", "FLEET COMMANDER", "STRATEGIC COMMANDER", "TACOPS COMMANDER",
                                       "SUPREME COMMANDER"};
  return (rank >= 0 && rank < 5) ? kNames[rank] : "UNKNOWN";
}

std::string_view career_status_text(int status) {
  static const char* const kTexts[] = {"ACTIVE",  "COURT MARSHALLED",  "KILLED IN ACTION",
                                       "RETIRED", "MISSING IN ACTION", "INCARCERATED"};
  return (status >= 0 && status < 6) ? kTexts[status] : "UNKNOWN";
}
