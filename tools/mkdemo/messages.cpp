// The 581 messages of the message log: sender or heading, then the body.
// Bodies hold at most one "%s"; the four system report kinds 536..539 hold
// exactly one, filled with the body of the system's own report message.
#include <cstdio>
#include <map>
#include <string>

#include "base/bytes.h"
#include "tools/mkdemo/world.h"

namespace mkdemo {

namespace {

// The two strings of one message, written in that order by build_messages.
struct Text {
  std::string heading, body;
};

// Indexed by officer slot; the slots used below run 1..8, and slot 0 is never used as a sender
// here.
const char* const kOfficers[9] = {"COMMANDER",       "CHIEF ENGINEER", "FLIGHT OFFICER",  "COMMS. OFFICER",
                                  "NAVIGATIONS OFF.", "COMBAT OFFICER", "MEDICAL OFFICER", "RESEARCH ENG.",
                                  "TACTICAL OFF."};

// The report message of each ship system.
int report_number(int s) {
  // Indexed by ship system 0..52 with no bounds check, so callers must stay in range. The table is
  // not in numeric order: system 9 reports as 460 and system 10 as 459. Its 53 entries cover
  // 450..502, each once, so no two systems share a report message.
  static const int k[53] = {450, 451, 452, 453, 454, 455, 456, 457, 458, 460, 459, 461, 462, 463,
                            464, 465, 466, 467, 468, 469, 470, 471, 472, 473, 474, 475, 477, 497,
                            476, 478, 479, 480, 481, 482, 483, 484, 485, 486, 487, 488, 502, 489,
                            490, 491, 492, 494, 495, 493, 496, 498, 499, 500, 501};
  return k[s];
}

// Uses the same system index as report_number. Each name becomes the body of that system's report
// message, which is the text the %s in messages 536..539 is filled with.
const char* const kShipSystems[53] = {
    "The main computer", "The bridge console", "The navigation computer", "The medical computer",
    "The communications array", "Deck 1 environment control", "The transporter", "The operations console",
    "Personnel quarters 1 services", "Troop quarters 1 services", "Personnel quarters 2 services",
    "Troop quarters 2 services", "The tactical computer", "The sensor array", "Deck 2 environment control",
    "The long range scanner", "Officers quarters services", "Medibay equipment", "Research lab equipment",
    "The detention field", "The deck 2 power conduit", "Cargo bay 1 containment", "Cargo bay 2 containment",
    "The cloning system", "Deck 3 power distribution", "Weapons pod 1", "The mine launcher",
    "The fore laser turret", "Weapons pod 2", "The tractor beam", "The probe launcher", "The engineering console",
    "Launch equipment of bays 1-2", "Launch equipment of bays 3-4", "Interceptor bay 1", "Interceptor bay 2",
    "Interceptor bay 3", "Interceptor bay 4", "The reactor coolant system", "The reactor control rods",
    "The main drive", "The solar reactor", "The nuclear reactor core", "The flight deck", "The aft sensor array",
    "The shuttle docking clamps", "The shuttle launch bay", "Sub-deck power distribution",
    "The troop deployment system", "The mid laser turret", "The aft laser turret", "The shield generator",
    "The hull integrity field"};

// Maps message number to text for every message with specific wording. A later assignment to the
// same number would overwrite an earlier one. Any number left out falls back to routine traffic in
// build_messages.
std::map<int, Text> known_texts() {
  std::map<int, Text> m;
  // Sets one officer's pair of messages. For example, away_back(2, 164, 165, "bridge") makes 164
  // read FLIGHT OFFICER / "Leaving my station in the bridge." and 165 read "On station in the
  // bridge and ready."
  auto away_back = [&](int slot, int away, int back, const char* place) {
    m[away] = {kOfficers[slot], std::string("Leaving my station in the ") + place + "."};
    m[back] = {kOfficers[slot], std::string("On station in the ") + place + " and ready."};
  };
  away_back(2, 164, 165, "bridge");
  away_back(4, 183, 184, "bridge");
  away_back(3, 209, 210, "bridge");
  away_back(8, 327, 328, "bridge");
  away_back(5, 403, 404, "operations room");
  away_back(6, 448, 449, "medibay");
  away_back(1, 540, 541, "engine room");
  away_back(7, 575, 576, "research lab");
  // Each pass fills one number in each four-wide block. For i = 2 it sets 199, 203 and 207 for the
  // third craft of each kind, and 213, 221 and so on with n = "3". Numbers between the blocks,
  // such as 215..218, stay routine.
  for (int i = 0; i < 4; ++i) {
    m[197 + i] = {kOfficers[3], "Lost contact with interceptor " + std::to_string(i + 1) + "."};
    m[201 + i] = {kOfficers[3], "Lost contact with shuttle " + std::to_string(i + 1) + "."};
    m[205 + i] = {kOfficers[3], "Lost contact with ATV " + std::to_string(i + 1) + "."};
    std::string n = std::to_string(i + 1);
    m[211 + i] = {kOfficers[8], "Interceptor " + n + " has launched."};
    m[219 + i] = {kOfficers[8], "Interceptor " + n + " has been given a bay."};
    m[223 + i] = {kOfficers[8], "Interceptor " + n + " is lost; its crew are in the pods."};
    m[227 + i] = {kOfficers[8], "The pods of interceptor " + n + " are back aboard."};
    m[235 + i] = {kOfficers[8], "Interceptor " + n + " has been destroyed."};
    m[251 + i] = {kOfficers[8], "Shuttle " + n + " has launched."};
    m[259 + i] = {kOfficers[8], "Shuttle " + n + " has docked."};
    m[263 + i] = {kOfficers[8], "Shuttle " + n + " has been destroyed."};
  }
  m[391] = {kOfficers[5], "Troop equipment is running low."};
  m[392] = {kOfficers[5], "Troop equipment is exhausted."};
  m[393] = {kOfficers[5], "Escaped prisoners are loose aboard the ship."};
  m[394] = {kOfficers[5], "Intruders have been detected aboard."};
  m[395] = {kOfficers[5], "Marines have begun searching the ship."};
  m[396] = {kOfficers[5], "No marines are free to search the ship."};
  m[401] = {kOfficers[5], "Escapees have stolen one of our craft."};
  m[402] = {kOfficers[5], "We have lost marines."};
  const char* decks[4] = {"deck 1", "deck 2", "deck 3", "the sub-deck"};
  // Fills 406..409 in deck order; 410..413 are left routine.
  for (int d = 0; d < 4; ++d) m[406 + d] = {kOfficers[6], std::string("High radiation on ") + decks[d] + "."};
  m[414] = {kOfficers[6], "Radiation has been cleared from every deck."};
  const char* stocks[3][2] = {{"Food rations", "food rations"}, {"Medical kits", "medical kits"},
                              {"Antiviral serum", "antiviral serum"}};
  // Each stock takes three consecutive numbers. For k = 1 the medical kits use 419, 420 and 421.
  for (int k = 0; k < 3; ++k) {
    m[416 + 3 * k] = {kOfficers[6], std::string(stocks[k][0]) + " are running low."};
    m[417 + 3 * k] = {kOfficers[6], std::string(stocks[k][0]) + " are almost gone."};
    m[418 + 3 * k] = {kOfficers[6], std::string("We are out of ") + stocks[k][1] + "."};
  }
  m[428] = {kOfficers[6], "Cloning is complete."};
  m[429] = {kOfficers[6], "Cloning is suspended for lack of power."};
  // Gives every report message its system name as the body, under the chief engineer.
  for (int s = 0; s < 53; ++s) m[report_number(s)] = {kOfficers[1], kShipSystems[s]};
  const char* fuels[3] = {"Hydrogen fuel", "Helium-3", "Deuterium"};  // items 71, 67, 58
  // For f = 2, deuterium uses 525, 528 and 531.
  for (int f = 0; f < 3; ++f) {
    m[523 + f] = {kOfficers[1], std::string(fuels[f]) + " is below 50 units."};
    m[526 + f] = {kOfficers[1], std::string(fuels[f]) + " is below 25 units."};
    m[529 + f] = {kOfficers[1], std::string(fuels[f]) + " is exhausted."};
  }
  m[536] = {kOfficers[1], "%s has been damaged."};
  m[537] = {kOfficers[1], "%s is inoperable!"};
  m[538] = {kOfficers[1], "Repairs to %s are under way."};
  m[539] = {kOfficers[1], "Repairs to %s have ended."};
  m[542] = {kOfficers[7], "Radioactive waste is stored in the cargo bay."};
  m[543] = {kOfficers[7], "Reactor rods in the cargo bay are leaking."};        // item 94
  m[544] = {kOfficers[7], "Plasma conduits in the cargo bay are unstable."};  // item 92
  m[545] = {kOfficers[7], "The cargo hazard is critical: jettison the waste now!"};
  const char* finds[9] = {"the star charts", "the alien gravity lens", "the alien data core", "the ancient relic",
                          "the alien beam emitter", "the crystal matrix", "the unstable isotope",
                          "the repair nanites", "the alien artifact"};
  // Fills 556..564, one message per find in the order listed.
  for (int k = 0; k < 9; ++k) m[556 + k] = {kOfficers[7], std::string("Research into ") + finds[k] + " has begun."};
  return m;
}

// Fallback sender, chosen by n % 5.
const char* const kSenders[5] = {"DIREVO HQ", "GALCOM", "FLEET INTEL", "STARBASE CONTROL", "MERCHANT GUILD"};
// Fallback body, chosen by (n / 5) % 5, so the body changes every five numbers while the sender
// cycles.
const char* const kRoutine[5] = {"Routine dispatch received and filed.", "Sector patrol reports all quiet.",
                                 "Intelligence update: enemy movements noted.",
                                 "Docking schedules have been revised.", "Market prices have been updated."};

// Counts every '%' character, not only "%s", so "%d" or "%%" also counts. This keeps any stray
// percent sign out of the log.
int count_formats(const std::string& s) {
  int n = 0;
  for (size_t at = s.find('%'); at != std::string::npos; at = s.find('%', at + 1)) ++n;
  return n;
}

}  // namespace

std::optional<Bytes> build_messages() {
  std::map<int, Text> known = known_texts();
  base::ByteWriter w;
  for (int n = 1; n <= 581; ++n) {
    auto it = known.find(n);
    // Numbers without specific wording get routine traffic. For n = 7 the sender is kSenders[2],
    // "FLEET INTEL", and the body is kRoutine[1], "Sector patrol reports all quiet."
    Text t = it != known.end() ? it->second : Text{kSenders[n % 5], kRoutine[(n / 5) % 5]};
    bool filled = n >= 536 && n <= 539;
    // A heading must hold no '%', and a body exactly one only for 536..539, none elsewhere. A
    // single failure abandons the whole build, returning nothing rather than a partial log.
    if (count_formats(t.heading) != 0 || count_formats(t.body) != (filled ? 1 : 0)) {
      std::fprintf(stderr, "mkdemo: message %d has a stray format\n", n);
      return std::nullopt;
    }
    // Messages are written in number order 1..581 with no number stored, so their position is
    // their only key.
    w.cstring(t.heading);
    w.cstring(t.body);
  }
  return w.take();
}

}  // namespace mkdemo
