// The 237 crew member slots of a game: their classes, fields, byte forms,
// status words and colours, assignments, damage, treatment and healing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"

class GameState;

inline constexpr int kCrewSlots = 237;
inline constexpr int kIdle = 32767;

enum class CrewClass { Commander, Officer, Pilot, SystemEngineer, FlightEngineer, Medic, Marine, Guest, Prisoner, Intruder };
CrewClass crew_class(int slot);  // slot 0..236

enum CrewFlag : uint16_t {
  kVacant = 1, kOnDuty = 2, kDead = 4, kCloning = 8, kCloneSuspended = 16, kReady = 64,
  kInfected = 128, kRadiated = 256, kEvacuating = 512, kHostile = 1024,
};

// Assignment codes with a fixed meaning.
enum Assignment : int {
  kOnStation = 301, kTransporter = 326, kSearching = 331, kDeployedAt = 332, kMedibay = 333,
  kDetention = 334, kEscaped = 335, kPrepForCombat = 340, kReadyToDeploy = 341, kExtract = 343,
};

struct CrewMember {
  uint8_t ai = 0;
  uint8_t kept_byte = 0;
  uint8_t equipment[2] = {100, 100};  // run-time only, never stored
  int16_t in = -1;       // compartment it is in, -1 none
  int16_t heading = -1;  // compartment it is heading for
  int16_t history[3] = {kIdle, kIdle, kIdle};  // before last, last, current
  uint16_t flags = kVacant;
  int16_t sublocation = 0;
  int16_t nav_place = 0;
  uint8_t counter[2] = {0, 0};  // recovery/treatment ticks, rest
  uint8_t lf = 0, ff = 0;
  int16_t kept_words[2] = {0, 0};  // hunger and experience counters
  int16_t kept_last = 0;
  // Class extras. Commander, officers and pilots: the byte pair (the second
  // holds the initial AI). Pilots: two skills (dog fighting, bombing), two
  // words (missions, kills), copies of the initial skills and a kept byte.
  uint8_t pair[2] = {0, 0};
  uint8_t skill[2] = {0, 0};
  int16_t pilot_words[2] = {0, 0};
  uint8_t pilot_bytes[3] = {0, 0, 0};
  // Marines: three combat levels, ammunition, readiness countdown (255 = not
  // started), rations.
  uint8_t marine[6] = {0, 0, 0, 0, 255, 0};
  char guest_name[20] = {};

  int current() const { return history[2]; }
  int last() const { return history[1]; }
};

// Byte forms: the class's extra fields first, then the common part.
void write_crew(base::ByteWriter& w, CrewClass c, const CrewMember& m);
bool read_crew(base::ByteReader& r, CrewClass c, CrewMember& m);
size_t crew_form_size(CrewClass c);

// Fresh members: every placed member is active with LF 100 and FF 0.
void init_crew_member(CrewMember& m, CrewClass c);
void make_vacant(CrewMember& m);

// Building and placing the crew of a new game.
void build_crew(GameState& g);
void place_crew(GameState& g);

std::string crew_name(const GameState& g, int slot);
std::string_view crew_status_word(const CrewMember& m);
int crew_flag_colour(const CrewMember& m);
int crew_status_colour(const CrewMember& m);
std::string assignment_text(const GameState& g, int slot);

// The compartment that on-station (301) sends this slot to, and its rest
// compartments in order of preference (0-terminated list, count returned).
int station_of(int slot);
int rest_compartments(int slot, const int** list);

// Moves a member between compartments' occupant lists (-1: out of all).
void move_member(GameState& g, int slot, int compartment);
void assign(GameState& g, int slot, int code);
void return_to_previous(GameState& g, int slot);
// Damage d to a living member (a marine first loses kit, strength, rations or
// ammunition); at its LF or more it dies.
void damage_member(GameState& g, int slot, int d);
// LF 0, FF 100, dead and idle, no longer an occupant of where it fell.
void member_dies(GameState& g, int slot);
void treatment_tick(GameState& g, int slot);
void heal_member(GameState& g, int slot);
void end_evacuation(GameState& g);
