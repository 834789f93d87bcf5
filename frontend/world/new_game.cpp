// A new campaign: every field of the record at its starting value, the
// compartments built and linked, the crew placed and the first events noted.
#include <cstring>

#include "base/random.h"
#include "frontend/core/app_state.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

using namespace gs;

namespace {

// Zeroes the whole kSystemSize block first, so any system field not written here starts at 0; the
// compartment is left at -1 until something assigns one.
void init_system(GameState& g, int index, int kind) {
  size_t s = GameState::system_offset(index);
  std::memset(&g.rec[s], 0, kSystemSize);
  g.set_i16(s + kSysState, 1);
  g.set_u8(s + kSysIntegrity, 100);
  g.set_i16(s + kSysIndex, index);
  g.set_i16(s + kSysKind, kind);
  g.set_i16(s + kSysCompartment, -1);
}

// Writes count consecutive 16-bit values of 2 bytes each, so count 5 fills 10 bytes from off.
void fill16(GameState& g, size_t off, int count, int value) {
  for (int i = 0; i < count; ++i) g.set_i16(off + 2 * size_t(i), value);
}

void craft_defaults(GameState& g) {
  for (int k = 0; k < kInterceptorCount; ++k) {
    size_t ic = GameState::interceptor_offset(k);
    g.set_i16(ic + kIcNumber, k);
    // System indices use a stride of 16 per interceptor and kinds count up from 53. For example,
    // interceptor 2, system 3 gets index kFirstInterceptorSystem + 35 and kind 56. Shuttles below
    // use stride 12 and kinds from 69, and ATVs use stride 14 and kinds from 81.
    for (int j = 0; j < kInterceptorSystems; ++j) init_system(g, kFirstInterceptorSystem + 16 * k + j, 53 + j);
    g.set_i16(ic + kIcState, kCraftAvailable);
    g.set_i16(ic + kIcReactor, 100);
    g.set_u8(ic + kIcKept848, 11);
    g.set_u8(ic + kIcArming, 11);
    g.set_interceptor_mission(k, 1);
  }
  for (int k = 0; k < kShuttleCount; ++k) {
    size_t sh = GameState::shuttle_offset(k);
    g.set_i16(sh, k);
    for (int j = 0; j < kShuttleSystems; ++j) init_system(g, kFirstShuttleSystem + 12 * k + j, 69 + j);
    g.set_i16(sh + kShState, kCraftAvailable);
    g.set_u8(sh + kShKept616, 100);
    g.set_i16(sh + kShKept1301, 100);
    // Shuttle k is paired with drone k and ATV k by index.
    g.set_u8(sh + kShDrone, uint8_t(k));
    g.set_u8(sh + kShAtv, uint8_t(k));
  }
  for (int k = 0; k < kAtvCount; ++k) {
    size_t a = GameState::atv_offset(k);
    g.set_i16(a, k);
    for (int j = 0; j < kAtvSystems; ++j) init_system(g, kFirstAtvSystem + 14 * k + j, 81 + j);
    g.set_i16(a + kAtvState, kCraftAvailable);
    g.set_u8(a + kAtvKept718, 100);
    g.set_i16(a + kAtvKept1403, 100);
    fill16(g, a + kAtvLoadout, 10, 283);
  }
  for (int k = 0; k < kDroneCount; ++k) {
    size_t d = GameState::drone_offset(k);
    g.set_i16(d + kDrState, kCraftAvailable);
    g.set_u8(d + kDrIntegrity, 100);
    fill16(g, d + kDrItems, 5, kEmptyItem);
  }
}

void record_defaults(GameState& g, int player) {
  // Every field not named below stays 0 from this fill. Anything written into rec before
  // record_defaults runs is erased.
  g.rec.fill(0);
  g.set_text(kCommanderName, kCommanderNameWidth, "<AVAILABLE>");
  g.set_i16(kCommandCraft, 1);
  g.set_i32(kSalary, 75000);
  g.set_i32(kFunds, 75000);
  g.set_u32(kGameClock, kCommissionMinute);
  g.set_i16(kDailyLogCountdown, 420);
  g.set_i16(kPlayerNumber, player);
  for (int i = 0; i < kItemSlots; ++i) g.set_item_quantity(i, items_table(i).new_game_quantity());
  for (int i = 0; i < kPowerCount; ++i) g.set_i16(kPowerAllocation + 2 * size_t(i), power_table(i).full_allocation());
  static const int kMounts[4] = {269, 277, 275, 272};
  for (int m = 0; m < 4; ++m) fill16(g, kWeaponMounts + 10 * size_t(m), 5, kMounts[m]);
  // Only the first six launchers get probe types; the last four get 9999. The slot states at
  // kProbeSlotStates follow the same split: 6 for the first six, 9 for the rest.
  static const int16_t kProbes[10] = {196, 196, 197, 197, 198, 198, 9999, 9999, 9999, 9999};
  for (int i = 0; i < 10; ++i) g.set_i16(kProbeLaunchers + 2 * size_t(i), kProbes[i]);
  fill16(g, kMineLaunchers, 5, 284);
  fill16(g, kMineLaunchers + 10, 5, 285);
  recount_spaces(g);
  for (int i = 0; i < kShipSystemCount; ++i) init_system(g, i, i);
  craft_defaults(g);
  g.set_i16(kNuclearPower, 100);
  g.set_i16(kSolarPower, 100);
  g.set_i16(kScenario, 999);
  g.set_text(kLocationName, kLocationNameWidth, "DIREVOHQ");
  for (int l = 0; l < kLocations; ++l) {
    // The price index is derived from the table's price level. A location with price level 3 gets
    // 3 * 10 + 100 = 130. Each location also gets its own random market seed and the same
    // last-restock time.
    g.set_i32(kPriceIndex + 4 * size_t(l), planet_table(l).price_level() * 10 + 100);
    g.set_i32(kMarketSeed + 4 * size_t(l), base::rng().below(32767));
    g.set_u32(kLastRestock + 4 * size_t(l), 135660);
  }
  g.set_text(kZoneName, kZoneNameWidth, "EARTHZ");
  g.set_text(kLocationCode, kPlaceWidth, "EARTH");
  g.set_i16(kCondition, 1);
  for (int i = 0; i < 10; ++i) g.set_i16(kProbeSlotStates + 2 * size_t(i), i < 6 ? 6 : 9);
  for (int b = 0; b < 4; ++b) g.set_u8(kBayInterceptor + size_t(b), uint8_t(b));
  g.set_i16(kCraftMission, 6);
  g.set_text(kShipName, kShipNameWidth, " ");
  g.set_text(kShipModel, kShipModelWidth, "MK2");
}

}  // namespace

// The record is zeroed inside record_defaults, so every record field must be written after it:
// compartments, housed systems, crew placement and the eight opening events. The three lists are
// cleared first, so a second new game starts from empty lists.
void new_game(GameState& g, int player) {
  g.compartments.clear();
  g.messages.clear();
  g.events.clear();
  build_crew(g);
  record_defaults(g, player);
  build_compartments(g);
  house_systems(g);
  g.has_objects = true;
  place_crew(g);
  for (int e : {165, 184, 210, 328, 404, 449, 541, 576}) record_event(g, e, 0);
  fe::ScreenCode = 11;
  fe::PreviousScreenCode = 2;
  int32_t id = 10000;
  // The id is 10000 plus the sum of three draws. If each draw is below 30000, the id stays under
  // 100000.
  for (int i = 0; i < 3; ++i) id += base::rng().below(30000);
  g.set_i32(kCampaignId, id);
}
