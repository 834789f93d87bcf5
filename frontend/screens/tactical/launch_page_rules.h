// The rules of TACTICAL's launch page, apart from its drawing: the craft of
// the strip's entries, their texts, and the controls' changes of missions,
// flight engineers, arming and pilots.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class GameState;

namespace fe::tactical {

enum CraftKind { kInterceptor = 1, kShuttle = 2, kAtv = 3 };
inline constexpr int kCraftEntries = 12;
struct CraftRef {
  int kind;    // CraftKind
  int number;  // 0..3
};
// Entry 0..11 of the strip: interceptors 1-4, shuttles 1-4, ATVs 1-4.
CraftRef craft_of_entry(int entry);

int craft_state(const GameState& g, CraftRef c);
// The craft-present test: its controls work only then.
bool craft_present(const GameState& g, CraftRef c);
// Destroyed: state 3, or 13 for an interceptor whose crew left in the pods.
bool craft_destroyed(const GameState& g, CraftRef c);
int first_system(CraftRef c);
int system_count(CraftRef c);
int operational_average(const GameState& g, CraftRef c);
// The ready time the flight status shows (0: none set); shown is false when
// the state carries none.
uint32_t ready_time(const GameState& g, CraftRef c, bool* shown);

// Missions: the mission word, its text ("UNKNOWN" outside the kind's list)
// and the number the step wraps at (7, 9, 4).
int mission(const GameState& g, CraftRef c);
std::string_view mission_text(int kind, int mission);
int mission_count(int kind);
// (mission + 1) modulo the count; an interceptor's loadout is then refilled
// from the stores (its arming permitting), as the crew would load it.
void step_mission(GameState& g, CraftRef c);

// Interceptor crew.
int pilot_of(const GameState& g, int n);    // -1 when vacant
int copilot_of(const GameState& g, int n);  // -1 when vacant
int engineers_on(const GameState& g, int n);  // at most 2
bool pilot_free(const GameState& g, int pilot);
bool engineer_free(const GameState& g, int engineer);
int free_engineers(const GameState& g);
// "%02d/%02d": assigned, free.
std::string engineers_text(const GameState& g, int n);
// True when one was added (an OFFLINE interceptor starts readying).
bool add_engineer(GameState& g, int n);
// The highest-numbered engineer on it goes back on station.
bool remove_engineer(GameState& g, int n);
bool auto_arm(const GameState& g, int n);
void toggle_auto_arm(GameState& g, int n);
// The seat's pilot goes off duty; false when the seat was empty.
bool release_seat(GameState& g, int n, bool copilot);
// A free pilot takes the pilot seat, else the co-pilot seat; 0 pilot, 1
// co-pilot, -1 nothing changed.
int seat_pilot(GameState& g, int n, int pilot);

// Shuttles and ATVs.
int crew_aboard(const GameState& g, CraftRef c);  // occupied seats
int atv_missiles(const GameState& g, int n);      // loaded slots

}  // namespace fe::tactical
