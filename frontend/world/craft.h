// The ship's craft: four interceptors in four bays, four shuttles, four ATVs
// and four mining drones. Launching, berthing, readying, losses, carriage and
// teams. Operations with a text answer give nullopt on success and the
// refusal text otherwise.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class GameState;

using RuleText = std::optional<std::string>;

inline constexpr int kNoCraft = 99, kFreeBay = 255;
// Interceptor states beside the common ones.
inline constexpr int kStateReadying = 7, kStateUnderRepair = 8, kStateOffline = 9, kStatePodsOut = 13, kCraftStolen = 16;

// The craft kinds of the screens' craft choices.
enum CraftLabelKind { kLabelShip = 0, kLabelInterceptor, kLabelShuttle, kLabelAtv, kLabelTransporter, kLabelDrone };
// A craft's label as the screens head it: "KOLVARAN" for the ship, else the
// craft word and number + 1 ("SHUTTLE 2"), the one transporter without; a
// kind outside 0..5 is the ship.
std::string craft_label(int kind, int number);
// The label of the game's active craft (active_craft 1..4 interceptors, 5..8
// shuttles, 9..12 ATVs; anything else the ship).
std::string active_craft_label(const GameState& g);

// The state word of any craft as the screens show it: 0..16, "UNKNOWN" beyond.
std::string_view craft_state_text(int state);

// Craft tests of the screens.
bool craft_aboard(const GameState& g, int state);        // shuttles, ATVs, drones
bool craft_usable(int state);
bool interceptor_aboard(int state);
bool interceptor_not_lost(int state);

int interceptor_state(const GameState& g, int n);
int shuttle_state(const GameState& g, int n);
int atv_state(const GameState& g, int n);
int drone_state(const GameState& g, int n);
// The bay (0..3) interceptor n stands in, -1 none; a bay byte outside 0..3
// is a free bay.
int bay_of(const GameState& g, int n);
int bay_holder(const GameState& g, int bay);
// The shuttle's carried ATV or drone (0..3), -1 when none or out of range.
int carried_atv(const GameState& g, int shuttle);
int carried_drone(const GameState& g, int shuttle);
int shuttle_carrying_atv(const GameState& g, int atv);
int shuttle_carrying_drone(const GameState& g, int drone);
int shuttle_free(const GameState& g, int shuttle);
int atv_free(const GameState& g, int atv);

// A craft report to the message log, made only while the tactical officer
// is on station.
void craft_report(GameState& g, int number);

RuleText launch_interceptor(GameState& g, int n);
RuleText berth_interceptor(GameState& g, int n);
// The free bay a berth would choose (working bay and launch equipment, best
// mean integrity; else the best working bay); -1 when none.
int choose_bay(const GameState& g);
// The bay a replacement interceptor is given: chosen the same way, with
// ship system 1 in place of the launch equipment.
int replacement_bay(const GameState& g);
// Interceptor n stands in a free bay, linked and housing its systems (no
// checks, no readying).
void stand_in_bay(GameState& g, int n, int bay);
void start_readying(GameState& g, int n);
void interceptor_lost(GameState& g, int n);
void interceptor_evacuated(GameState& g, int n);
void recover_pods(GameState& g, int n);
void interceptor_crew_lost(GameState& g, int n);
void interceptor_minute(GameState& g, int n, int work);
void refill_loadout(GameState& g, int n);
// The twenty flight engineers shared among the readying interceptors.
void redistribute_flight_engineers(GameState& g);

RuleText launch_shuttle(GameState& g, int n);
RuleText dock_shuttle(GameState& g, int n);
// What a dock does to the shuttle, without its checks or report: housed and
// linked with its carried ATV (a destroyed one dropped), aboard.
void house_docked_shuttle(GameState& g, int n);
void shuttle_lost(GameState& g, int n);
void atv_lost(GameState& g, int n);
// Systems under repair with nobody on them are suspended; a craft with none
// under repair is available again.
void shuttle_minute(GameState& g, int n);
void atv_minute(GameState& g, int n);

// 0 when loaded, 1 when not.
int load_atv(GameState& g, int atv, int shuttle);
int load_drone(GameState& g, int drone, int shuttle);
int deploy_carried_atv(GameState& g, int shuttle, int place);
int deploy_carried_drone(GameState& g, int shuttle, int place);

void deploy_shuttle_team(GameState& g, int shuttle, int place);
void recall_shuttle_team(GameState& g, int shuttle, int place);
void deploy_atv_team(GameState& g, int atv);
void recall_atv_team(GameState& g, int atv, int place);
// A member between a shuttle and the ATV it carries; 0 when moved.
int board_carried_atv(GameState& g, int shuttle, int slot);
int leave_carried_atv(GameState& g, int shuttle, int slot);

std::string atv_state_text(const GameState& g, int atv);
std::string drone_state_text(const GameState& g, int drone);

// When a craft is ready again, as a game clock (0: not known): an
// interceptor readying once its engineers finish, a craft under repair when
// the last of its systems under repair is done.
uint32_t interceptor_ready_time(const GameState& g, int n);
uint32_t craft_repair_time(const GameState& g, int first_system, int count);
// A system record back in new condition.
void restore_system(GameState& g, int index);
// A destroyed craft replaced: 0 when done, 1 when the craft is not destroyed
// (or the chosen bay is not free).
int replace_interceptor(GameState& g, int n, int bay);
int replace_shuttle(GameState& g, int n);
int replace_atv(GameState& g, int n);
int replace_drone(GameState& g, int n);
