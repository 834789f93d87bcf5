// Repair, replacement and equipment-change work on systems: planning it,
// staffing it with the twenty system engineers, and each engineer-minute.
// Engineers cleaning a deck are staffed the same way with code 296 + deck.
#pragma once
#include <cstdint>
class GameState;

inline constexpr int kFirstSystemEngineer = 17, kLastSystemEngineer = 36, kCleaningDeck = 296;
enum WorkKind { kRepairWork = 1, kReplaceWork = 2, kEquipmentWork = 3 };

// 3 below 15, 1 from 90, else 2.
int state_from_integrity(int integrity);

int engineers_assigned(const GameState& g, int a);
int engineers_available(const GameState& g);
// Count clamped to 0..assigned + available. Engineers taken off go back on
// station from slot 36 down; new ones come from slot 17 up.
void set_engineers(GameState& g, int a, int count);
void add_engineers(GameState& g, int a, int delta);
uint32_t repair_completion(const GameState& g, int s);
int percent_complete(const GameState& g, int s);

// Plans the work of the kind stored in the record (`set_work_kind`); an
// equipment change goes to `selection`. False when nothing was planned.
void set_work_kind(GameState& g, int s, int kind);
bool start_work(GameState& g, int s, int selection = -1);
void add_work(GameState& g, int s, int m);
// One engineer-minute; true when the work is finished.
bool work_minute(GameState& g, int s);
// An engineer's minute of repair or deck cleaning where it stands.
void engineer_minute(GameState& g, int slot);

// Equipment categories 990..993: the item of a selection, -1 outside.
int equipment_item(int category, int selection);
// The item a system part stands for: the part itself, or for 990..993 the
// item of the ship's selection in that category (-1 when it chose none).
int part_item(const GameState& g, int part);
