/*
 * Maps slots 0..236 to crew classes by fixed ranges, writes and reads each member in a
 * class-dependent byte form, and sets up a new game's crew at stations and rest compartments.
 * Assignments are a three-entry history whose last entry is the current code; assign pushes onto
 * it and return_to_previous pops it, and both move the member to the compartment the code implies,
 * keeping each compartment's occupant list in step with the member's `in`. Status words and
 * colours read the flags first, then LF, FF and assignment. Death keeps `in` but drops the member
 * from its occupant list, and healing a dead member adds it back.
 */
#include "frontend/world/crew.h"

#include <algorithm>
#include <cstring>

#include "base/random.h"
#include "base/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

CrewClass crew_class(int slot) {
  if (slot == 0) return CrewClass::Commander;
  if (slot <= 8) return CrewClass::Officer;
  if (slot <= 16) return CrewClass::Pilot;
  if (slot <= 36) return CrewClass::SystemEngineer;
  if (slot <= 56) return CrewClass::FlightEngineer;
  if (slot <= 76) return CrewClass::Medic;
  if (slot <= 116) return CrewClass::Marine;
  if (slot <= 156) return CrewClass::Guest;
  if (slot <= 196) return CrewClass::Prisoner;
  return CrewClass::Intruder;
}

namespace {

// The classes whose byte form carries the two-byte pair; write_crew, read_crew and crew_form_size
// must agree on this set.
bool has_pair(CrewClass c) { return c == CrewClass::Commander || c == CrewClass::Officer || c == CrewClass::Pilot; }

// The common part as write_crew lays it out: AI, kept byte, in, heading, three history words,
// flags, sublocation, nav place, LF, FF, two counters, two kept words and the last kept word, 28
// bytes in all.
constexpr size_t kCommonFormSize = 28;

}  // namespace

// Class extras plus the common part: a pilot adds 9 bytes (2 skills, 2 words, 3 bytes) and the
// 2-byte pair, a marine its 6 marine bytes, a guest its 20-byte name. The equipment bytes are
// never part of the form.
size_t crew_form_size(CrewClass c) {
  switch (c) {
    case CrewClass::Commander:
    case CrewClass::Officer: return 2 + kCommonFormSize;
    case CrewClass::Pilot: return 9 + 2 + kCommonFormSize;
    case CrewClass::Marine: return 6 + kCommonFormSize;
    case CrewClass::Guest: return 20 + kCommonFormSize;
    default: return kCommonFormSize;
  }
}

// Field order here is the byte order, and read_crew must read in exactly this order; the pair goes
// out second byte first.
void write_crew(base::ByteWriter& w, CrewClass c, const CrewMember& m) {
  if (c == CrewClass::Pilot) {
    w.u8(m.skill[0]);
    w.u8(m.skill[1]);
    w.i16(m.pilot_words[0]);
    w.i16(m.pilot_words[1]);
    for (uint8_t b : m.pilot_bytes) w.u8(b);
  }
  if (has_pair(c)) {
    w.u8(m.pair[1]);
    w.u8(m.pair[0]);
  }
  if (c == CrewClass::Marine)
    for (uint8_t b : m.marine) w.u8(b);
  if (c == CrewClass::Guest) w.bytes(std::span(reinterpret_cast<const uint8_t*>(m.guest_name), 20));
  w.u8(m.ai);
  w.u8(m.kept_byte);
  w.i16(m.in);
  w.i16(m.heading);
  for (int16_t h : m.history) w.i16(h);
  w.u16(m.flags);
  w.i16(m.sublocation);
  w.i16(m.nav_place);
  w.u8(m.lf);
  w.u8(m.ff);
  w.u8(m.counter[0]);
  w.u8(m.counter[1]);
  w.i16(m.kept_words[0]);
  w.i16(m.kept_words[1]);
  w.i16(m.kept_last);
}

// The size check comes first, so a short buffer is refused before any field of m is touched.
bool read_crew(base::ByteReader& r, CrewClass c, CrewMember& m) {
  if (!r.need(crew_form_size(c))) return false;
  if (c == CrewClass::Pilot) {
    m.skill[0] = r.u8();
    m.skill[1] = r.u8();
    m.pilot_words[0] = r.i16();
    m.pilot_words[1] = r.i16();
    for (uint8_t& b : m.pilot_bytes) b = r.u8();
  }
  if (has_pair(c)) {
    m.pair[1] = r.u8();
    m.pair[0] = r.u8();
  }
  if (c == CrewClass::Marine)
    for (uint8_t& b : m.marine) b = r.u8();
  if (c == CrewClass::Guest) {
    r.bytes(std::span(reinterpret_cast<uint8_t*>(m.guest_name), 20));
    // The last byte is forced to zero so the name is always terminated, whatever the stored bytes
    // hold.
    m.guest_name[19] = 0;
  }
  m.ai = r.u8();
  m.kept_byte = r.u8();
  m.in = r.i16();
  m.heading = r.i16();
  for (int16_t& h : m.history) h = r.i16();
  m.flags = r.u16();
  m.sublocation = r.i16();
  m.nav_place = r.i16();
  m.lf = r.u8();
  m.ff = r.u8();
  m.counter[0] = r.u8();
  m.counter[1] = r.u8();
  m.kept_words[0] = r.i16();
  m.kept_words[1] = r.i16();
  m.kept_last = r.i16();
  return r.ok();
}

// Everything goes back to the default vacant member except the guest name, so a slot made vacant
// still has its stored name for crew_name.
void make_vacant(CrewMember& m) {
  char name[20];
  std::memcpy(name, m.guest_name, sizeof name);
  m = CrewMember{};
  std::memcpy(m.guest_name, name, sizeof name);
}

// Starts from a default member, then marks it active; AI is drawn once and copied into the pair's
// second byte for classes with a pair, and a pilot's two drawn skills are also copied into its
// first two pilot bytes.
void init_crew_member(CrewMember& m, CrewClass c) {
  m = CrewMember{};
  m.flags = kOnDuty;
  m.lf = 100;
  m.ff = 0;
  m.ai = uint8_t(15 + base::rng().below(11));
  if (has_pair(c)) m.pair[1] = m.ai;
  if (c == CrewClass::Pilot) {
    for (int s = 0; s < 2; ++s) {
      m.skill[s] = uint8_t(5 + base::rng().below(11));
      m.pilot_bytes[s] = m.skill[s];
    }
  }
}

// Every slot becomes the default member, which is vacant; place_crew then fills the slots in play.
void build_crew(GameState& g) {
  for (auto& m : g.crew) m = CrewMember{};
}

namespace {

// Indexed by slot 0..8: the compartment the commander or each officer stands in when on station.
const int kOfficerStations[9] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
// Rest compartments per class in order of preference; go_rest takes the first reachable one with a
// working environment, and place_crew puts members in the first.
const int kOfficerRest[] = {15, 9, 11, 10, 12, 45, 46};
const int kPilotRest[] = {11, 9, 10, 12, 45, 46, 15};
const int kSystemEngRest[] = {9, 11, 45, 46};
const int kFlightEngRest[] = {11, 9, 45, 46};
const int kMedicRest[] = {9, 11, 45, 46};
const int kMarineRest[] = {10, 12, 45, 46};
const int kGuestRest[] = {11, 9, 46, 45};
const int kDetainedRest[] = {19};

}  // namespace

// Guests, prisoners and intruders have no station and get -1, which destination_of passes on, so
// assign leaves them where they are.
int station_of(int slot) {
  switch (crew_class(slot)) {
    case CrewClass::Commander:
    case CrewClass::Officer: return kOfficerStations[slot];
    case CrewClass::Pilot: return 32;
    case CrewClass::SystemEngineer: return 30;
    case CrewClass::FlightEngineer: return 32;
    case CrewClass::Medic: return 17;
    case CrewClass::Marine: return 42;
    default: return -1;
  }
}

// The pick lambda hands back the class's static array through list and returns its element count;
// prisoners and intruders share the single detained list.
int rest_compartments(int slot, const int** list) {
  auto pick = [&](const auto& a) {
    *list = a;
    return int(std::size(a));
  };
  switch (crew_class(slot)) {
    case CrewClass::Commander:
    case CrewClass::Officer: return pick(kOfficerRest);
    case CrewClass::Pilot: return pick(kPilotRest);
    case CrewClass::SystemEngineer: return pick(kSystemEngRest);
    case CrewClass::FlightEngineer: return pick(kFlightEngRest);
    case CrewClass::Medic: return pick(kMedicRest);
    case CrewClass::Marine: return pick(kMarineRest);
    case CrewClass::Guest: return pick(kGuestRest);
    default: return pick(kDetainedRest);
  }
}

// The slot leaves its old compartment's list before joining the new one, so a move into the same
// compartment leaves one entry, not two. Both in and heading become the target, so a caller
// walking toward a further goal must set heading again; an out-of-range compartment leaves the
// member in no list with both at -1.
void move_member(GameState& g, int slot, int compartment) {
  CrewMember& m = g.crew[size_t(slot)];
  if (m.in >= 0 && size_t(m.in) < g.compartments.size()) {
    auto& occ = g.compartments[size_t(m.in)].occupants;
    occ.erase(std::remove(occ.begin(), occ.end(), slot), occ.end());
  }
  if (compartment >= 0 && size_t(compartment) < g.compartments.size()) {
    g.compartments[size_t(compartment)].occupants.push_back(slot);
    m.in = m.heading = int16_t(compartment);
  } else {
    m.in = m.heading = -1;
  }
}

// init_crew_member resets history, so each assign here makes on-station the only code in it.
void place_crew(GameState& g) {
  for (int slot = 0; slot <= 8; ++slot) {
    init_crew_member(g.crew[size_t(slot)], crew_class(slot));
    move_member(g, slot, kOfficerStations[slot]);
    assign(g, slot, kOnStation);
  }
  // Pilots come in pairs, one pair per interceptor: s = 3 (slot 12) stands in compartment 47 + 1 =
  // 48 with code 306 + 1 = 307, which assignment_text shows as IC2 COPILOT. These codes have no
  // destination, so assign leaves them there.
  for (int s = 0; s < 8; ++s) {
    int slot = 9 + s;
    init_crew_member(g.crew[size_t(slot)], CrewClass::Pilot);
    move_member(g, slot, 47 + s / 2);
    assign(g, slot, (s % 2 == 0 ? 302 : 306) + s / 2);
  }
  // Each member first stands in its first rest compartment; the first ten of a group go on
  // station, which moves them to station_of, and the rest stay idle where they stand.
  auto group = [&](int first, int count) {
    for (int i = 0; i < count; ++i) {
      int slot = first + i;
      init_crew_member(g.crew[size_t(slot)], crew_class(slot));
      const int* rest;
      rest_compartments(slot, &rest);
      move_member(g, slot, rest[0]);
      assign(g, slot, i < 10 ? kOnStation : kIdle);
    }
  };
  // System engineers, flight engineers, medics and marines, in slot order.
  group(17, 20);
  group(37, 20);
  group(57, 20);
  group(77, 40);
  // Guests, prisoners and intruders begin vacant, keeping any stored guest name.
  for (int slot = 117; slot < kCrewSlots; ++slot) make_vacant(g.crew[size_t(slot)]);
}

// Gives an empty string for a slot out of range; numbered classes count from 1 within their class,
// so slot 17 is SYSTEM ENG. #1 and slot 77 is MARINE #1.
std::string crew_name(const GameState& g, int slot) {
  static const char* const kOfficerNames[9] = {"",          "T. VOSKUIL", "A. MERRIDEN", "K. OYELARAN", "J. TAVERNOR",
                                               "R. DRACHEV", "L. ASHGROVE", "M. QUILLON", "S. BRENNICK"};
  static const char* const kCallSigns[8] = {"SCORPION", "NIGHTWING", "HELLRAISER", "ROAMER",
                                            "LACE",     "ROGUE",     "SHADOW",     "STARFIRE"};
  if (slot < 0 || slot >= kCrewSlots) return "";
  switch (crew_class(slot)) {
    case CrewClass::Commander: return std::string(g.commander_name());
    case CrewClass::Officer: return kOfficerNames[slot];
    case CrewClass::Pilot: return kCallSigns[slot - 9];
    case CrewClass::SystemEngineer: return base::strprintf("SYSTEM ENG. #%d", slot - 16);
    case CrewClass::FlightEngineer: return base::strprintf("FLIGHT ENG. #%d", slot - 36);
    case CrewClass::Medic: return base::strprintf("MEDIC #%d", slot - 56);
    case CrewClass::Marine: return base::strprintf("MARINE #%d", slot - 76);
    case CrewClass::Guest: return std::string(base::field_text(g.crew[size_t(slot)].guest_name, 20));
    case CrewClass::Prisoner: return base::strprintf("PRISONER #%d", slot - 156);
    case CrewClass::Intruder: return base::strprintf("INTRUDER #%d", slot - 196);
  }
  return "";
}

// Radiation, infection and readiness words win over all else, then cloning, then active, then
// dead: a member radiated and infected but not ready shows RADIATED, and one with kOnDuty |
// kInfected shows INFECTED.
std::string_view crew_status_word(const CrewMember& m) {
  bool rad = m.flags & kRadiated, inf = m.flags & kInfected, rdy = m.flags & kReady;
  if (rad && inf && rdy) return "RA/IN/RD";
  if (rad && rdy) return "RAD/RDY";
  if (rad) return "RADIATED";
  if (inf && rdy) return "INF/RDY";
  if (inf) return "INFECTED";
  if (rdy) return "READY";
  if (m.flags & (kCloning | kCloneSuspended)) return "CLONING";
  if (m.flags & kOnDuty) return "ACTIVE";
  if (m.flags & kDead) return "DEAD";
  return "VACANT";
}

// Vacant matches only when kVacant is the sole flag. 10 is the value crew_status_colour takes to
// mean the flags raised nothing.
int crew_flag_colour(const CrewMember& m) {
  if (m.flags == kVacant) return 7;
  if (m.flags & (kCloning | kCloneSuspended)) return 5;
  if (m.flags & kDead) return 8;
  if (m.flags & (kInfected | kRadiated)) return 6;
  return 10;
}

// Each stage runs only when the one before gave 10: LF below 15 gives 12, 15..89 gives 14, then FF
// above 85 gives 12, 11..85 gives 14, then the assignment. LF 95 with FF 20 gets 14 from the FF
// stage.
int crew_status_colour(const CrewMember& m) {
  int c = crew_flag_colour(m);
  if (c != 10) return c;
  c = m.lf < 15 ? 12 : m.lf >= 90 ? 10 : 14;
  if (c != 10) return c;
  c = m.ff > 85 ? 12 : m.ff <= 10 ? 10 : 14;
  if (c != 10) return c;
  return m.current() == kIdle ? 10 : m.current() == kMedibay ? 14 : 11;
}

namespace {

// Callers pass 0..3: one of the four repair ranges below, or a deck code 296..299 less 296.
std::string_view deck_text(int deck) {
  static const char* const kDecks[4] = {"REPAIRS ON DECK1", "REPAIRS ON DECK2", "REPAIRS ON DECK3", "REPAIRS ON SDECK"};
  return kDecks[deck];
}

// Slot 5 on duty and on station shortens the marines' preparation time shown by assignment_text.
bool combat_officer_on_station(const GameState& g) {
  const CrewMember& m = g.crew[5];
  return (m.flags & kOnDuty) && m.current() == kOnStation;
}

}  // namespace

std::string assignment_text(const GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return "UNKNOWN";
  const CrewMember& m = g.crew[size_t(slot)];
  // A dead member being cloned or suspended still shows its medibay text; dead without either
  // shows dashes.
  if ((m.flags & kVacant) || ((m.flags & kDead) && !(m.flags & (kCloning | kCloneSuspended)))) return "- - - - -";
  int a = m.current();
  // Codes 0..220 are repair jobs in ranges: code 70 gives (70 - 53) / 16 + 1 = 2, REPAIRS ON IC2;
  // code 200 gives (200 - 165) / 14 + 1 = 3, REPAIRS ON ATV3.
  if (a >= 0 && a <= 220) {
    if (a < 12) return std::string(deck_text(0));
    if (a < 24) return std::string(deck_text(1));
    if (a < 44) return std::string(deck_text(2));
    if (a < 53) return std::string(deck_text(3));
    if (a < 117) return base::strprintf("REPAIRS ON IC%d", (a - 53) / 16 + 1);
    if (a < 165) return base::strprintf("REPAIRS ON SH%d", (a - 117) / 12 + 1);
    return base::strprintf("REPAIRS ON ATV%d", (a - 165) / 14 + 1);
  }
  if (a >= 296 && a <= 299) return std::string(deck_text(a - 296));
  if (a == kOnStation) return "ON-STATION";
  if (a >= 302 && a <= 305) return base::strprintf("IC%d PILOT", a - 301);
  if (a >= 306 && a <= 309) return base::strprintf("IC%d COPILOT", a - 305);
  if (a >= 310 && a <= 313) return base::strprintf("IC%d EVAC POD", a - 309);
  if (a >= 314 && a <= 317) return base::strprintf("READYING IC%d", a - 313);
  if (a == kTransporter) return "TRANSPORTER";
  if (a >= 327 && a <= 330) return base::strprintf("SHUTTLE %d", a - 326);
  if (a == kSearching) return "SEARCHING";
  if (a == kDeployedAt) return std::string(nav_name(m.nav_place));
  if (a == kMedibay) {
    if (m.flags & kCloneSuspended) return "SUSPENDED";
    // While cloning, LF serves as the progress shown as a percentage.
    if (m.flags & kCloning) return base::strprintf("%d%% COMPLETE", m.lf);
    return "MEDIBAY";
  }
  if (a == kDetention) return "DETENTION HOLD";
  if (a == kEscaped) return "ESCAPED";
  if (a >= 336 && a <= 339) return base::strprintf("HIJACKED SC%d", a - 335);
  if (a == kPrepForCombat) {
    // The countdown byte is read signed, so its 255 "not started" reads as -1 and shows PREP FOR
    // COMBAT; non-marines always take that branch.
    int left = crew_class(slot) == CrewClass::Marine ? int8_t(m.marine[4]) : -1;
    if (left < 0) return "PREP FOR COMBAT";
    // With the combat officer on station the minutes shown are a fifth, rounded up: 12 left gives
    // (12 + 4) / 5 = 3, READY IN 3 MINS.
    if (combat_officer_on_station(g)) left = (left + 4) / 5;
    return base::strprintf("READY IN %d MIN%s", left, left > 1 ? "S" : "");
  }
  if (a == kReadyToDeploy) return "READY TO DEPLOY";
  if (a == kExtract) return "EXTRACT";
  if (a >= 344 && a <= 347) return base::strprintf("ATV %d", a - 343);
  if (a == kIdle) {
    // An idle member shows the name of the compartment it stands in, or nothing when outside every
    // compartment.
    if (m.in >= 0 && size_t(m.in) < g.compartments.size()) return g.compartments[size_t(m.in)].name;
    return "";
  }
  return "UNKNOWN";
}

namespace {

// The compartment an assignment code sends a member to, -1 for codes with no place: shuttle codes
// 327..330 go to 51..54, ATV codes 344..347 to 55..58.
int destination_of(int slot, int code) {
  if (code == kOnStation) return station_of(slot);
  if (code == kTransporter) return 5;
  if (code >= 327 && code <= 330) return 51 + code - 327;
  if (code == kMedibay) return 17;
  if (code == kDetention) return 19;
  if (code >= 344 && code <= 347) return 55 + code - 344;
  return -1;
}

}  // namespace

// Pushes code as current, dropping the oldest of the three, then moves the member straight to the
// code's compartment if it has one; slots out of range are ignored.
void assign(GameState& g, int slot, int code) {
  if (slot < 0 || slot >= kCrewSlots) return;
  CrewMember& m = g.crew[size_t(slot)];
  m.history[0] = m.history[1];
  m.history[1] = m.history[2];
  m.history[2] = int16_t(code);
  int to = destination_of(slot, code);
  if (to >= 0) move_member(g, slot, to);
}

void return_to_previous(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  // Popping, not pushing: a member back from a detour must not take the
  // detour for its previous assignment next time.
  CrewMember& m = g.crew[size_t(slot)];
  m.history[2] = m.history[1];
  m.history[1] = m.history[0];
  m.history[0] = kIdle;
  // After the pop the former previous assignment is current, and the member is moved to its place
  // if it has one.
  int to = destination_of(slot, m.current());
  if (to >= 0) move_member(g, slot, to);
}

void member_dies(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  CrewMember& m = g.crew[size_t(slot)];
  m.lf = 0;
  m.ff = 100;
  // flags is replaced outright, so infection, radiation, readiness, on-duty and evacuation marks
  // all go with the death.
  m.flags = kDead;
  m.history[2] = kIdle;
  int in = m.in;
  move_member(g, slot, -1);
  m.in = m.heading = int16_t(in);  // still recorded where it fell, no longer an occupant
}

namespace {

// Lowers v by d without going below 0: 3 lowered by 5 is 0.
uint8_t lowered(uint8_t v, int d) { return uint8_t(std::max(0, int(v) - d)); }

// A hit marine first loses rations, fighting strength, kit or ammunition.
void marine_hit(CrewMember& m, int d) {
  // One of seven outcomes per hit: rations zeroed when a further below(25) draw is 0, a combat
  // level or equipment byte lowered by d, or ammunition lowered by one when a further below(3)
  // draw is 0.
  switch (base::rng().below(7)) {
    case 0:
      if (base::rng().below(25) == 0) m.marine[5] = 0;
      break;
    case 1: m.marine[0] = lowered(m.marine[0], d); break;
    case 2: m.marine[1] = lowered(m.marine[1], d); break;
    case 3: m.equipment[0] = lowered(m.equipment[0], d); break;
    case 4: m.equipment[1] = lowered(m.equipment[1], d); break;
    case 5: m.marine[2] = lowered(m.marine[2], d); break;
    default:
      if (base::rng().below(3) == 0) m.marine[3] = lowered(m.marine[3], 1);
      break;
  }
}

}  // namespace

void damage_member(GameState& g, int slot, int d) {
  if (slot < 0 || slot >= kCrewSlots || d <= 0) return;
  CrewMember& m = g.crew[size_t(slot)];
  // The dead and the vacant take no more harm (a body being cloned keeps its flags).
  if (m.flags & (kVacant | kDead)) return;
  // The kit loss comes before the death check, so even a killing blow costs the marine a level,
  // kit, rations or ammunition.
  if (crew_class(slot) == CrewClass::Marine) marine_hit(m, d);
  // A hit of at least the remaining LF kills: LF 30 hit by 30 dies.
  if (d >= m.lf) {
    member_dies(g, slot);
    return;
  }
  m.lf = uint8_t(m.lf - d);
  // FF rises only once LF is down to 50 or less: LF 60 hit by 15 falls to 45 and FF rises by 15,
  // capped at 100.
  if (m.lf <= 50) m.ff = uint8_t(std::min(100, m.ff + d));
}

// Healing is total: LF 100, FF 0, AI 100, infection and cloning marks cleared; radiation stays
// set.
void heal_member(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  CrewMember& m = g.crew[size_t(slot)];
  m.lf = 100;
  m.ff = 0;
  m.ai = 100;
  m.flags &= uint16_t(~(kInfected | kCloning | kCloneSuspended));
  if (m.flags & kDead) {
    // member_dies left kDead as the only flag, so a revived member ends up on duty and idle.
    m.flags = uint16_t((m.flags & ~kDead) | kOnDuty);
    m.history[2] = kIdle;
    // A revived member stands where it fell.
    if (m.in >= 0 && size_t(m.in) < g.compartments.size()) {
      auto& occ = g.compartments[size_t(m.in)].occupants;
      // The check keeps the slot from being listed twice.
      if (std::find(occ.begin(), occ.end(), slot) == occ.end()) occ.push_back(slot);
    }
  }
}

void treatment_tick(GameState& g, int slot) {
  if (slot < 0 || slot >= kCrewSlots) return;
  CrewMember& m = g.crew[size_t(slot)];
  // Only a member on the medibay assignment that is cloning advances.
  if (m.current() != kMedibay || !(m.flags & kCloning)) return;
  // counter[0] counts calls and every sixth adds 10 LF, so a body at LF 0 needs ten such steps
  // before heal_member revives it.
  if (++m.counter[0] % 6 == 0) m.lf = uint8_t(std::min(100, m.lf + 10));
  if (m.lf >= 100) heal_member(g, slot);
}

void end_evacuation(GameState& g) {
  // The condition saved before the evacuation is put back, and each member still marked evacuating
  // loses the mark and pops back to its previous assignment.
  g.set_i16(gs::kCondition, g.i16(gs::kConditionBeforeEvac));
  for (int slot = 0; slot < kCrewSlots; ++slot) {
    CrewMember& m = g.crew[size_t(slot)];
    if (!(m.flags & kEvacuating)) continue;
    m.flags &= uint16_t(~kEvacuating);
    return_to_previous(g, slot);
  }
}
