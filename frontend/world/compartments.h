// The 60 compartments of the ship and its craft: fixed new-game content, the
// links between them, the systems and people they hold, and their status.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/bytes.h"

class GameState;

inline constexpr int kCompartmentCount = 60;
inline constexpr int kLinkMark = 9998, kListEnd = 9999;
inline constexpr size_t kCompartmentNameMax = 62;

enum CompartmentKind { kRestArea = 8, kMedicalBay = 16, kTroopDeployment = 64, kLaunchPoint = 128 };
enum CompartmentBit { kEnvWorking = 4, kFoodAvailable = 32, kTroopEquipment = 64, kHostilePresent = 256,
                      kAnybodyPresent = 512, kSomebodyHurt = 1024 };

struct Compartment {
  std::string name;
  int16_t number = 0;
  int16_t capacity = 0;
  int16_t kind = 0;
  int16_t linked_system = -1;
  int env_system = -1;          // system record index keeping it habitable, -1 none
  bool has_condition = false;   // follows the game's condition word
  std::vector<int> neighbours;  // compartment numbers, in link order
  std::vector<int> systems;     // system record indices housed here
  std::vector<int> occupants;   // crew slots present
};

// The compartment of number n as built for a new game (names, capacities,
// kinds, environment); its links and contents are made separately.
Compartment make_compartment(int n);
void build_compartments(GameState& g);
void house_systems(GameState& g);

// Byte form: name and its zero, number, capacity, kind, linked system.
void write_compartment(base::ByteWriter& w, const Compartment& c);
bool read_compartment(base::ByteReader& r, Compartment& c);

int compartment_status(const GameState& g, int n);
// Compartment 42 hands out and takes back troop equipment (item 6);
// 8, 17 and 19 hand out food (item 26). True when a unit moved.
bool compartment_take_item(GameState& g, int n);
bool compartment_return_item(GameState& g, int n);
