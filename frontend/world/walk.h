// The compartment walk and the predicates the shipboard rules share: who is
// hostile, which compartments are radiated or habitable, what is aboard, and
// how a member is sent somewhere.
#pragma once
#include <functional>

class GameState;

// Compartments exist (a new game, or a game whose list file was read).
bool has_compartments(const GameState& g);

// The first compartment found from `from` for which `want` holds: first its
// neighbours in link order, then, neighbour by neighbour, the same search
// further out. `from` itself is not tested. Links read from a file need not
// form a tree, so every compartment is looked at once at most. -1 when none.
int walk_find(const GameState& g, int from, const std::function<bool(int)>& want);
// The same search that never enters `barrier`.
int walk_find_avoiding(const GameState& g, int from, int barrier, const std::function<bool(int)>& want);
// Whether `to` can be reached from `from` (a compartment reaches itself).
bool reachable(const GameState& g, int from, int to);
// The neighbour of `from` through which the walk reaches `to`; -1 when none.
int next_step(const GameState& g, int from, int to);

// A member is hostile when flagged so, an intruder, or an escaped (335) guest
// or prisoner; never while held in detention (334). Vacant and dead members
// are not.
bool is_hostile(const GameState& g, int slot);
// Present: neither vacant nor dead.
bool is_alive(const GameState& g, int slot);
bool on_station(const GameState& g, int slot);  // alive with assignment 301
// Aboard: in a compartment linked to the bridge.
bool compartment_aboard(const GameState& g, int n);
bool member_aboard(const GameState& g, int slot);

// A system fails below 15 percent.
bool system_works(const GameState& g, int system);
// Environment: a compartment's environment system works (none counts as
// working); its level is that system's integrity, 100 when none.
bool environment_working(const GameState& g, int n);
int environment_level(const GameState& g, int n);

// Radiation is value 1 of a compartment's kind word.
bool compartment_radiated(const GameState& g, int n);
void set_compartment_radiated(GameState& g, int n, bool on);
// Deck d (0..3): the turbo shaft for deck 0, or anything reachable from the
// deck's hub (7, 16, 31, 40) without crossing to the turbo shaft.
bool deck_radiated(const GameState& g, int d);
int deck_hub(int d);  // -1 outside 0..3
// The first radiated compartment of deck d in the order above; -1 when clean.
int deck_radiated_compartment(const GameState& g, int d);
bool any_deck_radiated(const GameState& g);

// Sets the member's assignment (history shifted) and destination: the
// compartment when reachable, else where it stands.
void head_for(GameState& g, int slot, int code, int compartment);
void head_to(GameState& g, int slot, int compartment);
// The member is made idle and sent to the first reachable of its rest
// compartments whose environment works (else it stays).
void send_to_rest(GameState& g, int slot);

// Links both ways (once) and unlinks both ways.
void link_compartments(GameState& g, int a, int b);
void unlink_compartments(GameState& g, int a, int b);
// Puts a system into a compartment's list (out of any other), or out of all.
void house_system(GameState& g, int system, int compartment);
void unhouse_system(GameState& g, int system);
// Everybody present in the compartment dies.
void kill_occupants(GameState& g, int compartment);
