/*
 * Moves crew between the transporter room (compartment 5) and the planet compartment (59) and
 * reports each attempt as text. Both directions first run transporter_check and return its refusal
 * unchanged. Each member then makes one trip whose outcome trip_succeeds decides; a failed trip
 * calls damage_member with 256, and the result text counts those members as dead. Going down also
 * empties the transfer store, whether or not anyone went.
 */
#include "frontend/world/transporter.h"

#include <vector>

#include "base/random.h"
#include "base/text.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/walk.h"

namespace {

// kTransporterRoom and kPlanet are compartment numbers passed to move_member and head_for;
// kTransporterSystem and kTacticalComputer are system record numbers passed to system_works.
constexpr int kTransporterRoom = 5, kPlanet = 59, kTransporterSystem = 6, kTacticalComputer = 12;

// Below 26 percent a trip succeeds with a chance of 9 in 10.
bool trip_succeeds(const GameState& g) {
  // Integrity above 25 succeeds without touching the random generator, so only a damaged
  // transporter draws a number.
  if (g.u8(GameState::system_offset(kTransporterSystem) + gs::kSysIntegrity) > 25) return true;
  // below(10) gives 0..9, and nine of those ten values pass.
  return base::rng().below(10) < 9;
}

std::string people(int n, const char* what) {
  // Gives "1 PERSON DEPLOYED" for one and "3 PEOPLE DEPLOYED" for three.
  return n == 1 ? base::strprintf("1 PERSON %s", what) : base::strprintf("%d PEOPLE %s", n, what);
}

}  // namespace

std::string transporter_check(const GameState& g) {
  // The order of these checks decides which refusal is reported when several hold at once.
  if (!on_station(g, 8)) return "TACTICAL OFFICER NOT ON-STATION";
  if (!system_works(g, kTransporterSystem)) return "TRANSPORTER IS DESTROYED";
  if (!has_power(g, kTransporterPower)) return "TRANSPORTER NEEDS POWER";
  if (!system_works(g, kTacticalComputer)) return "TACTICAL COMPUTER IS DESTROYED";
  return "";
}

std::string transport_down(GameState& g, int place) {
  if (std::string refusal = transporter_check(g); !refusal.empty()) return refusal;
  int sent = 0, dead = 0;
  if (has_compartments(g)) {
    // Copied so that moving members out of the room cannot disturb the list being walked.
    std::vector<int> room = g.compartments[kTransporterRoom].occupants;
    for (int slot : room) {
      if (!is_alive(g, slot) || g.crew[size_t(slot)].current() != kTransporter) continue;
      if (trip_succeeds(g)) {
        move_member(g, slot, kPlanet);
        head_for(g, slot, kDeployedAt, kPlanet);
        // The stored place is what transport_up later matches to find who may be extracted.
        g.crew[size_t(slot)].nav_place = int16_t(place);
        ++sent;
      } else {
        damage_member(g, slot, 256);
        ++dead;
      }
    }
  }
  // Runs even when no compartments exist or nobody went, and leaves 1500 as the free amount.
  for (int i = 0; i < kTransferItems; ++i) g.set_i16(gs::kTransferStore + 2 * size_t(i), 0);
  g.set_i16(gs::kTransferFree, 1500);
  // A malfunction message replaces the deployed count even when some members did arrive.
  if (dead > 0) return base::strprintf("TRANSPORTER MALFUNCTION - %d DEAD", dead);
  return sent > 0 ? people(sent, "DEPLOYED") : "";
}

std::string transport_up(GameState& g, int place) {
  if (std::string refusal = transporter_check(g); !refusal.empty()) return refusal;
  int brought = 0, dead = 0;
  if (has_compartments(g))
    for (int slot = 0; slot < kCrewSlots; ++slot) {
      const CrewMember& m = g.crew[size_t(slot)];
      if (!is_alive(g, slot) || m.current() != kExtract || m.nav_place != place) continue;
      if (!trip_succeeds(g)) {
        damage_member(g, slot, 256);
        ++dead;
        continue;
      }
      move_member(g, slot, kTransporterRoom);
      // Slots 0..8 and 157 upward go on station when station_of gives a compartment; others go
      // idle in the transporter room.
      bool station = slot <= 8 || slot >= 157;
      int to = station && station_of(slot) >= 0 ? station_of(slot) : kTransporterRoom;
      head_for(g, slot, station ? kOnStation : kIdle, to);
      ++brought;
    }
  // Shown only when nobody even tried; a trip that killed everyone reports the malfunction
  // instead.
  if (brought + dead == 0) return "NOONE READY TO TRANSPORT";
  if (dead > 0) return base::strprintf("TRANSPORTER MALFUNCTION - %d DEAD", dead);
  return people(brought, "EXTRACTED");
}
