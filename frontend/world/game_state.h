// The whole state of one player's campaign: the fixed 24,324-byte record that
// the player files store byte for byte, and beside it the objects the record
// only points to (compartments, crew, message log, event list). The record is
// kept as bytes and read through little-endian accessors at fixed offsets; its
// stored pointer fields carry no meaning and are always written as 0.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/world/crew.h"
#include "frontend/world/compartments.h"
#include "frontend/world/game_logs.h"

namespace gs {
// Record offsets.
inline constexpr size_t kRecordSize = 24324;
inline constexpr size_t kStoredDataSize = 24320;  // the part the stored form covers
inline constexpr size_t kCommanderName = 0, kCommanderNameWidth = 20;
inline constexpr size_t kCareerStatus = 20, kSpecies = 22, kRank = 24, kCampaignId = 26, kCommandCraft = 30;
inline constexpr size_t kGameMode = 32, kFunds = 46, kSalary = 50, kMedals = 54, kExperience = 72;
inline constexpr size_t kKept76 = 76, kViolations = 80, kGameClock = 82, kDailyLogCountdown = 86;
inline constexpr size_t kPlayerNumber = 88, kItemQuantity = 90, kPowerAllocation = 810, kBayFree = 848;
inline constexpr size_t kWeaponMounts = 856, kProbeLaunchers = 896, kMineLaunchers = 916;
inline constexpr size_t kTransferStore = 936, kTransferFree = 1618, kCrewSlotPointers = 1620;
inline constexpr size_t kInterceptors = 2568, kInterceptorSize = 854;
inline constexpr size_t kShipSystems = 5984, kSystemSize = 51;
inline constexpr size_t kShuttles = 8687, kShuttleSize = 1307;
inline constexpr size_t kAtvs = 13915, kAtvSize = 1427;
inline constexpr size_t kDrones = 19623, kDroneSize = 25;
inline constexpr size_t kPartSelections = 19723, kReplacements = 19727, kNuclearPower = 19729, kSolarPower = 19731;
inline constexpr size_t kActiveCraft = 19733, kScenario = 19735, kLocationName = 20989, kLocationNameWidth = 10;
inline constexpr size_t kMarketQuantity = 20999, kMarketPrice = 21719, kPriceIndex = 23159, kMarketSeed = 23483;
inline constexpr size_t kLastRestock = 23807, kCurrentPriceIndex = 24131, kWeaponsMode = 24137;
inline constexpr size_t kSalaryMinutes = 24151, kZoneName = 24153, kZoneNameWidth = 9, kReadyMarineChange = 24182;
inline constexpr size_t kLocationCode = 24184, kDestination = 24196, kDestination2 = 24208, kPlaceWidth = 12;
inline constexpr size_t kCondition = 24220, kConditionBeforeEvac = 24222, kProbeSlotStates = 24224;
inline constexpr size_t kCargoHazard = 24244, kReactorLeak = 24246, kKept24248 = 24248, kListPointers = 24250;
inline constexpr size_t kBayInterceptor = 24262, kStationRepairMax = 24266, kCraftMission = 24268;
inline constexpr size_t kSavedPreviousScreen = 24270, kKept24272 = 24272, kShipName = 24276, kShipNameWidth = 20;
inline constexpr size_t kShipModel = 24296, kShipModelWidth = 4, kDeckCleanup = 24300, kChecksum = 24320;

// Sub-record offsets.
inline constexpr size_t kIcNumber = 4, kIcSystems = 6, kIcLoadout = 822, kIcState = 842, kIcReactor = 844;
inline constexpr size_t kIcReadying = 846, kIcKept848 = 848, kIcArming = 849, kIcMission = 850;
inline constexpr size_t kShSystems = 2, kShState = 614, kShKept616 = 616, kShOrder = 617, kShCargo = 619;
inline constexpr size_t kShKept1301 = 1301, kShDrone = 1303, kShAtv = 1304;
inline constexpr size_t kAtvSys = 2, kAtvState = 716, kAtvKept718 = 718, kAtvMission = 719, kAtvCargo = 721;
inline constexpr size_t kAtvKept1403 = 1403, kAtvLoadout = 1405, kAtvPlace = 1425;
inline constexpr size_t kDrState = 0, kDrIntegrity = 2, kDrItems = 3, kDrQuantities = 13, kDrPlace = 23;
// System record fields.
inline constexpr size_t kSysStaffedClock = 0, kSysState = 4, kSysIntegrity = 6, kSysIndex = 16, kSysKind = 18;
inline constexpr size_t kSysPlannedAt = 7, kSysTarget = 8, kSysLastChange = 9, kSysWorkLeft = 10, kSysWorkTotal = 12;
inline constexpr size_t kSysWorkKind = 14;
inline constexpr size_t kSysCompartmentLink = 20, kSysCompartment = 24, kSysPowerLink = 26, kSysPartNeeds = 30;
}  // namespace gs

inline constexpr int kItemSlots = 358, kTransferItems = 341, kCargoItems = 341, kMarketItems = 360;
inline constexpr int kLocations = 81, kSystemRecords = 221, kShipSystemCount = 53;
inline constexpr int kInterceptorCount = 4, kShuttleCount = 4, kAtvCount = 4, kDroneCount = 4;
inline constexpr int kInterceptorSystems = 16, kShuttleSystems = 12, kAtvSystems = 14;
inline constexpr int kFirstInterceptorSystem = 53, kFirstShuttleSystem = 117, kFirstAtvSystem = 165;
inline constexpr int kEmptyItem = 9999;
inline constexpr uint32_t kCommissionMinute = 136380;

enum CareerStatus { kActive = 0, kCourtMartialled = 1, kKilled = 2, kRetired = 3, kMissing = 4, kIncarcerated = 5 };
enum CraftState { kCraftDestroyed = 3, kCraftAvailable = 6, kCraftDeployed = 10, kCraftReturning = 15 };

class GameState;

// A system record inside the game record (index 0..220).
struct SystemRef {
  GameState* g;
  size_t off;
  int16_t state() const;
  void set_state(int v);
  uint8_t integrity() const;
  void set_integrity(int v);
  int16_t index() const;
  int16_t kind() const;
  int16_t compartment() const;
  void set_compartment(int c);
};

class GameState {
 public:
  GameState();

  std::array<uint8_t, gs::kRecordSize> rec{};

  // Typed little-endian access at record offsets (bounds are the caller's
  // constants; an offset past the record reads 0 and writes nothing).
  uint8_t u8(size_t off) const;
  int16_t i16(size_t off) const;
  uint16_t u16(size_t off) const;
  int32_t i32(size_t off) const;
  uint32_t u32(size_t off) const;
  void set_u8(size_t off, uint8_t v);
  void set_i16(size_t off, int v);  // stores the low 16 bits
  void set_i32(size_t off, int64_t v);  // stores the low 32 bits
  void set_u32(size_t off, uint32_t v);
  std::string_view text(size_t off, size_t width) const;
  void set_text(size_t off, size_t width, std::string_view s);  // cut to width - 1, zero-padded

  // Named fields.
  std::string_view commander_name() const { return text(gs::kCommanderName, gs::kCommanderNameWidth); }
  int career_status() const { return i16(gs::kCareerStatus); }
  int rank() const { return i16(gs::kRank); }
  int game_mode() const { return i16(gs::kGameMode); }
  int32_t funds() const { return i32(gs::kFunds); }
  int32_t salary() const { return i32(gs::kSalary); }
  int32_t experience() const { return i32(gs::kExperience); }
  int violations() const { return i16(gs::kViolations); }
  uint32_t game_clock() const { return u32(gs::kGameClock); }
  int player_number() const { return i16(gs::kPlayerNumber); }
  int condition() const { return i16(gs::kCondition); }
  int16_t item_quantity(int item) const;
  void set_item_quantity(int item, int q);
  int16_t bay_free(int bay) const;  // 0..3; other values 0
  int16_t transfer_quantity(int item) const;
  int16_t market_quantity(int item) const { return i16(gs::kMarketQuantity + 2 * size_t(item)); }
  int32_t market_price(int item) const { return i32(gs::kMarketPrice + 4 * size_t(item)); }
  int32_t price_index(int loc) const { return i32(gs::kPriceIndex + 4 * size_t(loc)); }
  int32_t market_seed(int loc) const { return i32(gs::kMarketSeed + 4 * size_t(loc)); }
  uint32_t last_restock(int loc) const { return u32(gs::kLastRestock + 4 * size_t(loc)); }
  std::string_view location_name() const { return text(gs::kLocationName, gs::kLocationNameWidth); }
  std::string_view location_code() const { return text(gs::kLocationCode, gs::kPlaceWidth); }
  std::string_view ship_name() const { return text(gs::kShipName, gs::kShipNameWidth); }
  std::string_view ship_model() const { return text(gs::kShipModel, gs::kShipModelWidth); }

  static size_t interceptor_offset(int k) { return gs::kInterceptors + gs::kInterceptorSize * size_t(k); }
  static size_t shuttle_offset(int k) { return gs::kShuttles + gs::kShuttleSize * size_t(k); }
  static size_t atv_offset(int k) { return gs::kAtvs + gs::kAtvSize * size_t(k); }
  static size_t drone_offset(int k) { return gs::kDrones + gs::kDroneSize * size_t(k); }
  // Record offset of system i (0..220); the ship system 0 record for others.
  static size_t system_offset(int i);
  SystemRef system_record(int i) { return SystemRef{this, system_offset(i)}; }

  // Mission m 0..9 also loads that mission's standard loadout; other values
  // only set the mission word.
  void set_interceptor_mission(int k, int m);

  // The objects beside the record. compartments is the CompartmentList in
  // list order (compartment n at index n once built or loaded).
  std::vector<Compartment> compartments;
  std::deque<MessageEntry> messages;
  std::deque<EventEntry> events;
  std::array<CrewMember, kCrewSlots> crew{};
  bool has_objects = false;

  // Zeroes the pointer fields of the record (crew slots, list pointers,
  // system links), which are rebuilt on every read.
  void clear_pointer_fields();
};

// Standard interceptor loadouts of missions 0..9.
extern const int16_t kMissionLoadouts[10][10];

// Career, pay and clock rules.
void new_game(GameState& g, int player);
void update_rank(GameState& g);
void pay_salary_tick(GameState& g);
void add_violations(GameState& g, int n);
int check_court_martial(GameState& g);
int commander_age(const GameState& g);
int64_t inventory_worth(const GameState& g);
// Bay and transfer store free spaces from the quantities on board.
void recount_spaces(GameState& g);

// Display texts of the career fields ("UNKNOWN" outside their range).
std::string_view rank_name(int rank);
std::string_view career_status_text(int status);
