// The ship's stores: quantities on board (goods and people), room in the
// bays and the transfer store, recruits, and the medical bay's two small
// treatments. Every stock change goes through change_quantity, which keeps
// the bays' free space in step.
#pragma once
#include <string>

class GameState;

inline constexpr int kFirstPersonnelItem = 341, kLastPersonnelItem = 357;

// The on-board quantity; for people the personnel count (officers 1, pilots
// 8, groups their members present, intruders the stored word).
int quantity_of(const GameState& g, int item);
// Slots a recruit of this personnel item could take: vacant slots and dead
// members not being cloned.
int recruit_places(const GameState& g, int item);
// Recruits one person of a personnel item into its first free place, idle
// in a rest compartment; the slot filled, -1 when none is free.
int recruit_one(GameState& g, int item);
// How much of a change of n does not fit (0 = all of it): a removal's
// shortfall (negative), people without a place (negative), fuel above its
// ceiling, units without room in their bay.
int room_check(const GameState& g, int item, int n);
// Applies what fits and answers room_check's figure; for people a positive n
// recruits into free places in slot order and answers those not placed.
int change_quantity(GameState& g, int item, int n);

int transfer_room_check(const GameState& g, int item, int n);
int transfer_change(GameState& g, int item, int n);
int transfer_free(const GameState& g);

// LF + 25 (at most 100) and clearing the infection; slot 255 (or any slot
// outside the crew) is nobody.
void heal(GameState& g, int slot);
void cure(GameState& g, int slot);

// Units a drone holds (at most 1000) and its fill text.
int drone_units(const GameState& g, int drone);
std::string drone_fill_text(const GameState& g, int drone);
