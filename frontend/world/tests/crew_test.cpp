/*
 * Tests the crew records and what surrounds them. Each class's byte form must round-trip through
 * write_crew and read_crew, and slots must map to classes. A new game must place and assign its
 * crew, and status words, colours and assignment texts must follow flags, LF, FF and codes.
 * Assignment history, damage, cloning, healing, evacuation, compartments, stored items, messages
 * and events are checked too. Most tests start from new_game(g, 0) on a fresh GameState, so their
 * expectations lean on that game's fixed layout; values drawn at random are checked only against
 * ranges.
 */
#include <gtest/gtest.h>

#include "frontend/world/game_state.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using world_test::Bytes;
using world_test::WorldTest;

// Fills the serialised fields with mostly different values, so a field written in the wrong place
// or order shows up as a wrong byte. The name copy takes 17 bytes with its terminator, while the
// expected guest form holds the 16 characters padded with zeros to 20.
CrewMember sample_member() {
  CrewMember m;
  m.ai = 0x30;
  m.kept_byte = 0x31;
  m.in = 47;
  m.heading = 48;
  m.history[0] = 1;
  m.history[1] = 2;
  m.history[2] = 302;
  m.flags = 2;
  m.sublocation = 3;
  m.nav_place = 4;
  m.lf = 99;
  m.ff = 7;
  m.counter[0] = 8;
  m.counter[1] = 9;
  m.kept_words[0] = 10;
  m.kept_words[1] = -2;
  m.kept_last = 12;
  m.pair[0] = 0x21;
  m.pair[1] = 0x22;
  m.skill[0] = 11;
  m.skill[1] = 12;
  m.pilot_words[0] = 300;
  m.pilot_words[1] = -2;
  m.pilot_bytes[0] = 5;
  m.pilot_bytes[1] = 6;
  m.pilot_bytes[2] = 7;
  for (int i = 0; i < 6; ++i) m.marine[i] = uint8_t(0x41 + i);
  std::memcpy(m.guest_name, "AMBASSADOR KRELL", 17);
  return m;
}

// A class's form is its own extra bytes followed by the common block shared by every class. The
// test checks four things: the exact bytes, crew_form_size, a read-back that writes identical
// bytes, and that read_crew fails when one byte is missing.
TEST(CrewBytes, EachClassWritesItsExtrasThenTheCommonPart) {
  const Bytes common = {0x30, 0x31, 47, 0, 48, 0, 1, 0, 2, 0, 0x2E, 0x01, 2, 0, 3, 0, 4, 0,
                        99,   7,    8,  9, 10, 0, 0xFE, 0xFF, 12, 0};
  Bytes guest_name(20, 0);
  std::memcpy(guest_name.data(), "AMBASSADOR KRELL", 16);
  struct Row {
    CrewClass cls;
    Bytes extra;
  };
  // Classes with an empty extra write the common block alone. The commander, officer and pilot
  // rows end with the pair bytes in reverse order, pair[1] before pair[0].
  const Row rows[] = {
      {CrewClass::Commander, {0x22, 0x21}},
      {CrewClass::Officer, {0x22, 0x21}},
      {CrewClass::Pilot, {11, 12, 0x2C, 0x01, 0xFE, 0xFF, 5, 6, 7, 0x22, 0x21}},
      {CrewClass::SystemEngineer, {}},
      {CrewClass::FlightEngineer, {}},
      {CrewClass::Medic, {}},
      {CrewClass::Marine, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46}},
      {CrewClass::Guest, guest_name},
      {CrewClass::Prisoner, {}},
      {CrewClass::Intruder, {}},
  };
  const CrewMember m = sample_member();
  for (const Row& r : rows) {
    base::ByteWriter w;
    write_crew(w, r.cls, m);
    Bytes expected = r.extra;
    expected.insert(expected.end(), common.begin(), common.end());
    EXPECT_EQ(w.data(), expected) << int(r.cls);
    EXPECT_EQ(crew_form_size(r.cls), expected.size());
    // Read back, then written again: the same bytes.
    CrewMember back;
    base::ByteReader rd(w.data());
    // The round trip compares written bytes, not members, so fields a class does not write need
    // not survive the read.
    ASSERT_TRUE(read_crew(rd, r.cls, back));
    base::ByteWriter again;
    write_crew(again, r.cls, back);
    EXPECT_EQ(again.data(), expected);
    // One byte short fails.
    base::ByteReader shortr(std::span(w.data()).first(expected.size() - 1));
    EXPECT_FALSE(read_crew(shortr, r.cls, back));
  }
}

// Rows sit on the edges of the class ranges: for example, 8 is the last officer and 9 the first
// pilot, and 116 the last marine and 117 the first guest.
TEST(CrewClasses, SlotRanges) {
  const std::pair<int, CrewClass> rows[] = {
      {0, CrewClass::Commander},       {1, CrewClass::Officer},        {8, CrewClass::Officer},
      {9, CrewClass::Pilot},           {16, CrewClass::Pilot},         {17, CrewClass::SystemEngineer},
      {36, CrewClass::SystemEngineer}, {37, CrewClass::FlightEngineer}, {57, CrewClass::Medic},
      {77, CrewClass::Marine},         {116, CrewClass::Marine},       {117, CrewClass::Guest},
      {157, CrewClass::Prisoner},      {197, CrewClass::Intruder},     {236, CrewClass::Intruder},
  };
  for (auto [slot, cls] : rows) EXPECT_EQ(crew_class(slot), cls) << slot;
}

// AI and pilot skills are drawn at random, so only their bounds are checked, not exact values.
TEST_F(WorldTest, NewGameCrewPlacement) {
  GameState g;
  new_game(g, 0);
  // Officers on station in their compartments.
  const int stations[9] = {3, 30, 3, 3, 3, 6, 17, 18, 3};
  for (int s = 0; s <= 8; ++s) {
    EXPECT_EQ(g.crew[size_t(s)].in, stations[s]);
    EXPECT_EQ(g.crew[size_t(s)].current(), 301);
    EXPECT_GE(g.crew[size_t(s)].ai, 15);
    EXPECT_LE(g.crew[size_t(s)].ai, 25);
    EXPECT_EQ(g.crew[size_t(s)].pair[1], g.crew[size_t(s)].ai);  // the initial AI is kept
  }
  EXPECT_EQ(g.crew[13].current(), 304);
  EXPECT_EQ(assignment_text(g, 13), "IC3 PILOT");
  EXPECT_EQ(g.crew[14].current(), 308);
  EXPECT_EQ(assignment_text(g, 14), "IC3 COPILOT");
  EXPECT_EQ(g.crew[14].in, 49);
  for (int s = 9; s <= 16; ++s)
    for (int k = 0; k < 2; ++k) {
      EXPECT_GE(g.crew[size_t(s)].skill[k], 5);
      EXPECT_LE(g.crew[size_t(s)].skill[k], 15);
    }
  // Counts the slots in [first, first + n) whose current assignment equals code.
  auto count = [&](int first, int n, int code) {
    int c = 0;
    for (int s = first; s < first + n; ++s) c += g.crew[size_t(s)].current() == code;
    return c;
  };
  // The system engineers, flight engineers and medics each fill 20 slots, split evenly between 301
  // and idle (32767). The 40 marines put only 10 on station.
  for (int first : {17, 37, 57}) {
    EXPECT_EQ(count(first, 20, 301), 10);
    EXPECT_EQ(count(first, 20, 32767), 10);
  }
  EXPECT_EQ(count(77, 40, 301), 10);
  EXPECT_EQ(count(77, 40, 32767), 30);
  // Idle members rest in their rest compartments; the guests' slots are vacant.
  EXPECT_EQ(g.compartments[size_t(g.crew[30].in)].kind, 8);
  EXPECT_EQ(g.crew[150].flags, 1);
  EXPECT_EQ(crew_status_word(g.crew[150]), "VACANT");
  // Every present member is an occupant of the compartment it is in.
  for (int s = 0; s < 117; ++s) {
    const auto& occ = g.compartments[size_t(g.crew[size_t(s)].in)].occupants;
    EXPECT_EQ(std::count(occ.begin(), occ.end(), s), 1) << s;
  }
}

// Radiated, infected and ready combine into shortened words, and the cloning flags give CLONING.
// An active member's colour follows LF and FF: 100/0 gives 10, LF 14 or FF 86 gives 12, and LF 89
// or FF 11 gives 14. The two VACANT rows differ only in flags 1 versus 0, which moves the colour
// from 7 to 12.
TEST(CrewStatus, WordsAndColours) {
  struct Row {
    uint16_t flags;
    uint8_t lf, ff;
    int assignment;
    const char* word;
    int colour;
  };
  const Row rows[] = {
      {2 | 64 | 128 | 256, 100, 0, 301, "RA/IN/RD", 6},
      {2 | 64 | 256, 100, 0, 301, "RAD/RDY", 6},
      {2 | 128 | 256, 100, 0, 301, "RADIATED", 6},  // infected and radiated, not ready
      {2 | 64 | 128, 100, 0, 301, "INF/RDY", 6},
      {2 | 128, 100, 0, 301, "INFECTED", 6},
      {2 | 64, 100, 0, 301, "READY", 11},
      {4 | 8, 40, 0, 333, "CLONING", 5},
      {4 | 16, 40, 0, 333, "CLONING", 5},
      {2, 100, 0, 32767, "ACTIVE", 10},
      {2, 14, 0, 32767, "ACTIVE", 12},
      {2, 89, 0, 32767, "ACTIVE", 14},
      {2, 95, 86, 32767, "ACTIVE", 12},
      {2, 95, 11, 32767, "ACTIVE", 14},
      {2, 95, 10, 333, "ACTIVE", 14},
      {4, 0, 100, 32767, "DEAD", 8},
      {1, 0, 0, 32767, "VACANT", 7},
      {0, 0, 0, 32767, "VACANT", 12},
  };
  // Only flags, LF, FF and history[2] are set; every other field keeps its default.
  for (const Row& r : rows) {
    CrewMember m;
    m.flags = r.flags;
    m.lf = r.lf;
    m.ff = r.ff;
    m.history[2] = int16_t(r.assignment);
    EXPECT_EQ(crew_status_word(m), r.word) << r.flags;
    EXPECT_EQ(crew_status_colour(m), r.colour) << r.flags << " " << int(r.lf) << " " << int(r.ff);
  }
}

// Repair codes up to 220 read REPAIRS ON followed by a place, with edges such as 11/12
// (DECK1/DECK2) and 164/165 (SH4/ATV1). Both 221 and 342 fall back to UNKNOWN.
TEST_F(WorldTest, AssignmentTexts) {
  GameState g;
  new_game(g, 0);
  struct Row {
    int code;
    const char* text;
  };
  const Row rows[] = {
      {0, "REPAIRS ON DECK1"},  {11, "REPAIRS ON DECK1"}, {12, "REPAIRS ON DECK2"}, {43, "REPAIRS ON DECK3"},
      {44, "REPAIRS ON SDECK"}, {53, "REPAIRS ON IC1"},   {116, "REPAIRS ON IC4"},  {117, "REPAIRS ON SH1"},
      {164, "REPAIRS ON SH4"},  {165, "REPAIRS ON ATV1"}, {220, "REPAIRS ON ATV4"}, {221, "UNKNOWN"},
      {297, "REPAIRS ON DECK2"}, {299, "REPAIRS ON SDECK"}, {301, "ON-STATION"},   {305, "IC4 PILOT"},
      {306, "IC1 COPILOT"},     {311, "IC2 EVAC POD"},    {317, "READYING IC4"},    {326, "TRANSPORTER"},
      {328, "SHUTTLE 2"},       {331, "SEARCHING"},       {332, "OUTPOST K"},       {333, "MEDIBAY"},
      {334, "DETENTION HOLD"},  {335, "ESCAPED"},         {339, "HIJACKED SC4"},    {341, "READY TO DEPLOY"},
      {343, "EXTRACT"},         {345, "ATV 2"},           {342, "UNKNOWN"},
  };
  CrewMember& m = g.crew[40];
  m.nav_place = 12;
  for (const Row& r : rows) {
    m.history[2] = int16_t(r.code);
    EXPECT_EQ(assignment_text(g, 40), r.text) << r.code;
  }
  // Idle: the compartment's name; vacant or dead without a clone: dashes.
  m.history[2] = 32767;
  m.in = 9;
  EXPECT_EQ(assignment_text(g, 40), "PERSONNEL QTRS 1");
  // Flags 4 alone, dead with no clone, replaces even the idle compartment name with dashes.
  m.flags = 4;
  EXPECT_EQ(assignment_text(g, 40), "- - - - -");
  m.flags = 4 | 8;
  m.lf = 40;
  m.history[2] = 333;
  // While cloning (4|8) the text shows LF as the percent complete. With 4|16 it reads SUSPENDED
  // instead.
  EXPECT_EQ(assignment_text(g, 40), "40% COMPLETE");
  m.flags = 4 | 16;
  EXPECT_EQ(assignment_text(g, 40), "SUSPENDED");
  // A marine preparing for combat; the combat officer (slot 5) is on station in a new game.
  CrewMember& marine = g.crew[80];
  marine.history[2] = 340;
  EXPECT_EQ(assignment_text(g, 80), "PREP FOR COMBAT");
  // With the combat officer on station the shown minutes shrink: 7 reads as 2 and 3 as 1. Once
  // slot 5 is made idle, the full 7 is shown.
  marine.marine[4] = 7;
  EXPECT_EQ(assignment_text(g, 80), "READY IN 2 MINS");
  marine.marine[4] = 3;
  EXPECT_EQ(assignment_text(g, 80), "READY IN 1 MIN");
  g.crew[5].history[2] = 32767;
  marine.marine[4] = 7;
  EXPECT_EQ(assignment_text(g, 80), "READY IN 7 MINS");
}

// Each assign puts the member in the compartment the code leads to, and makes it an occupant there
// exactly once. Code 12 leaves the member in 30.
TEST_F(WorldTest, AssignMovesAndKeepsHistory) {
  GameState g;
  new_game(g, 0);
  int s = 20;  // a system engineer on station in engineering
  ASSERT_EQ(g.crew[20].current(), 301);
  const std::pair<int, int> moves[] = {{326, 5}, {329, 53}, {333, 17}, {334, 19}, {347, 58}, {301, 30}, {12, 30}};
  for (auto [code, to] : moves) {
    assign(g, s, code);
    EXPECT_EQ(g.crew[20].in, to) << code;
    const auto& occ = g.compartments[size_t(to)].occupants;
    EXPECT_EQ(std::count(occ.begin(), occ.end(), s), 1);
  }
  // History keeps three codes, oldest first. After seven assigns it holds 347, 301 and 12, so the
  // earlier codes have fallen off.
  EXPECT_EQ(g.crew[20].history[0], 347);
  EXPECT_EQ(g.crew[20].history[1], 301);
  EXPECT_EQ(g.crew[20].current(), 12);
  // return_to_previous shifts the history up one place and fills the oldest slot with idle. It
  // moves the member back to where the restored code puts it: 30 for 301.
  return_to_previous(g, s);
  EXPECT_EQ(g.crew[20].current(), 301);
  EXPECT_EQ(g.crew[20].last(), 347);
  EXPECT_EQ(g.crew[20].history[0], kIdle);
  EXPECT_EQ(g.crew[20].in, 30);
  // A second return goes further back instead of bouncing to the detour.
  return_to_previous(g, s);
  EXPECT_EQ(g.crew[20].current(), 347);
  EXPECT_EQ(g.crew[20].in, 58);
  EXPECT_EQ(g.crew[20].last(), kIdle);
}

TEST_F(WorldTest, DamageTreatmentAndHealing) {
  GameState g;
  new_game(g, 0);
  CrewMember& m = g.crew[60];
  int room = m.in;
  damage_member(g, 60, 40);
  EXPECT_EQ(m.lf, 60);
  EXPECT_EQ(m.ff, 0);  // fatigue only once LF is 50 or less
  // From LF 60, 15 damage crosses the 50 line: LF drops to 45 and FF rises by the same 15.
  damage_member(g, 60, 15);
  EXPECT_EQ(m.lf, 45);
  EXPECT_EQ(m.ff, 15);
  // Reaching LF 0 kills the member. Flags become 4, FF is forced to 100, the assignment resets to
  // idle and the member leaves its compartment's occupants.
  damage_member(g, 60, 45);
  EXPECT_EQ(m.flags, 4);
  EXPECT_EQ(m.lf, 0);
  EXPECT_EQ(m.ff, 100);
  EXPECT_EQ(m.current(), 32767);
  const auto& occ = g.compartments[size_t(room)].occupants;
  EXPECT_EQ(std::count(occ.begin(), occ.end(), 60), 0);

  // Cloning in the medical bay: +10 LF every sixth tick, healed at 100.
  m.flags = 4 | 8;
  m.lf = 80;
  m.history[2] = 333;
  for (int t = 0; t < 5; ++t) treatment_tick(g, 60);
  EXPECT_EQ(m.lf, 80);
  treatment_tick(g, 60);
  EXPECT_EQ(m.lf, 90);
  // Six more ticks add the last 10. At LF 100 the clone is finished: flags return to 2, AI is set
  // to 100, and the member is idle.
  for (int t = 0; t < 6; ++t) treatment_tick(g, 60);
  EXPECT_EQ(m.lf, 100);
  EXPECT_EQ(m.flags, 2);
  EXPECT_EQ(m.ai, 100);
  EXPECT_EQ(m.current(), 32767);

  CrewMember& sick = g.crew[61];
  sick.flags = 2 | 128 | 256;
  sick.lf = 30;
  sick.ff = 70;
  // From LF 30 and FF 70 the member is brought to 100 and 0. Only the infection bit 128 is
  // cleared.
  heal_member(g, 61);
  EXPECT_EQ(sick.flags, 2 | 256);  // radiation is cured elsewhere
  EXPECT_EQ(sick.lf, 100);
  EXPECT_EQ(sick.ff, 0);
}

// end_evacuation restores the condition saved at kConditionBeforeEvac and clears flag 512. It
// returns member 25 to 301, the code that assign to 310 pushed down.
TEST_F(WorldTest, EndEvacuation) {
  GameState g;
  new_game(g, 0);
  g.set_i16(gs::kCondition, 4);
  g.set_i16(gs::kConditionBeforeEvac, 2);
  assign(g, 25, 310);
  g.crew[25].flags |= 512;
  end_evacuation(g);
  EXPECT_EQ(g.condition(), 2);
  EXPECT_EQ(g.crew[25].flags & 512, 0);
  EXPECT_EQ(g.crew[25].current(), 301);
  EXPECT_EQ(g.crew[26].current(), 301);  // not evacuating: untouched
}

// Checks the fixed layout: 60 compartments, their names, kinds, environment systems (-1 for none),
// neighbour lists and housed systems, 221 in all.
TEST_F(WorldTest, CompartmentsOfANewGame) {
  GameState g;
  new_game(g, 0);
  ASSERT_EQ(g.compartments.size(), 60u);
  EXPECT_EQ(g.compartments[34].name, "INTERCEPTOR BAY 2");
  EXPECT_EQ(g.compartments[50].name, "INTERCEPTOR 4");
  EXPECT_EQ(g.compartments[55].name, "ATV 1");
  EXPECT_EQ(g.compartments[42].kind, 64);
  EXPECT_EQ(g.compartments[49].env_system, 53 + 2 * 16 + 9);
  EXPECT_EQ(g.compartments[58].env_system, 165 + 3 * 14 + 12);
  EXPECT_EQ(g.compartments[0].env_system, -1);
  EXPECT_EQ(g.compartments[1].neighbours, (std::vector<int>{7, 16, 31, 40}));
  EXPECT_EQ(g.compartments[40].neighbours, (std::vector<int>{38, 41, 42, 43, 44, 45, 46, 1}));
  EXPECT_EQ(g.compartments[32].systems, (std::vector<int>{43, 32, 33}));
  EXPECT_EQ(g.compartments[41].systems.size(), 2u + 48 + 56);
  EXPECT_EQ(g.compartments[36].systems.size(), 17u);
  int housed = 0;
  for (const auto& c : g.compartments) housed += int(c.systems.size());
  EXPECT_EQ(housed, 221);
}

TEST_F(WorldTest, CompartmentStatus) {
  GameState g;
  new_game(g, 0);
  // Clearing the new game's occupants keeps the people bits out of the first checks.
  for (auto& c : g.compartments) c.occupants.clear();
  // Bits fixed here: 4 while the environment works or is absent, and 64 in the troop bay while
  // item 6 is aboard. Compartment 17 gives 16|32 while item 26 is aboard. 512 means occupied, 1024
  // means an occupant with LF 89, and 256 marks a hostile out of detention.
  EXPECT_EQ(compartment_status(g, 3), 4);
  EXPECT_EQ(compartment_status(g, 0), 4);  // no environment system counts as working
  EXPECT_EQ(compartment_status(g, 9), 8 | 4);
  // Troop bay: the equipment bit follows item 6 alone (20 aboard).
  EXPECT_EQ(compartment_status(g, 42), 64 | 4);
  g.set_item_quantity(6, 0);
  EXPECT_EQ(compartment_status(g, 42), 4);
  // Food while item 26 is aboard.
  EXPECT_EQ(compartment_status(g, 17), 16 | 32 | 4);
  g.set_item_quantity(26, 0);
  EXPECT_EQ(compartment_status(g, 8), 4);
  // The environment works while its system does: 15 percent or more.
  g.system_record(14).set_integrity(14);
  EXPECT_EQ(compartment_status(g, 3), 0);
  g.system_record(14).set_integrity(15);
  EXPECT_EQ(compartment_status(g, 3), 4);
  g.system_record(14).set_integrity(100);
  // People: present, hurt, hostile (not while detained).
  g.compartments[3].occupants = {1};
  EXPECT_EQ(compartment_status(g, 3), 4 | 512);
  g.crew[1].lf = 89;
  EXPECT_EQ(compartment_status(g, 3), 4 | 512 | 1024);
  g.crew[200].flags = 2 | 1024;
  g.crew[200].lf = 100;
  g.crew[200].history[2] = 334;
  g.compartments[19].occupants = {200};
  EXPECT_EQ(compartment_status(g, 19), 8 | 4 | 512);
  // Moving the hostile from code 334 to 335 is what turns on bit 256.
  g.crew[200].history[2] = 335;
  EXPECT_EQ(compartment_status(g, 19), 8 | 4 | 512 | 256);
}

TEST_F(WorldTest, CompartmentItems) {
  GameState g;
  new_game(g, 0);
  int bay = g.bay_free(1);  // item 6 is stored in cargo bay 2
  // Taking one unit of item 6 frees 2 in bay index 1, and returning it uses those 2 again.
  EXPECT_TRUE(compartment_take_item(g, 42));
  EXPECT_EQ(g.item_quantity(6), 19);
  EXPECT_EQ(g.bay_free(1), bay + 2);
  EXPECT_TRUE(compartment_return_item(g, 42));
  EXPECT_EQ(g.item_quantity(6), 20);
  EXPECT_EQ(g.bay_free(1), bay);
  g.set_i16(gs::kBayFree + 2, 2);  // only two free: no room to return one
  EXPECT_FALSE(compartment_return_item(g, 42));
  g.set_item_quantity(26, 2);
  // With 2 units of item 26, compartment 8 can take one, but the next take in 19 fails.
  // Compartment 3 offers no item.
  EXPECT_TRUE(compartment_take_item(g, 8));
  EXPECT_FALSE(compartment_take_item(g, 19));  // the last unit stays
  EXPECT_EQ(g.item_quantity(26), 1);
  EXPECT_FALSE(compartment_take_item(g, 3));
}

TEST_F(WorldTest, MessagesAndEvents) {
  GameState g;
  add_message(g, 1, 5);
  add_message_with(g, 2, 9, 5);
  add_message_named(g, 3, 7, "CMDR X", true);
  // New messages go to the front: the named message added last is messages[0], and the plain
  // add_message body, with its REPORT: prefix, ends up at index 2.
  ASSERT_EQ(g.messages.size(), 3u);
  EXPECT_EQ(g.messages[0].heading, "FROM CMDR X");
  EXPECT_EQ(g.messages[1].body, "BODY 5");
  EXPECT_EQ(g.messages[1].heading, "FROM 5");
  EXPECT_EQ(g.messages[2].body, "REPORT: BODY 5");
  base::ByteWriter w;
  write_message(w, g.messages[1]);
  EXPECT_EQ(w.data(), (Bytes{5, 0, 1, 6, 'B', 'O', 'D', 'Y', ' ', '5', 6, 'F', 'R', 'O', 'M', ' ', '5', 0}));
  MessageEntry none;
  base::ByteWriter empty;
  write_message(empty, none);
  // A default MessageEntry writes no bytes at all.
  EXPECT_EQ(empty.size(), 0u);

  // Duplicates are stored, so the three records give three entries. forget_event removes only the
  // first match, leaving values 2 then 1. The lookup depends on argument order: (10, 2) is found,
  // (2, 10) is not.
  record_event(g, 10, 1);
  record_event(g, 10, 2);
  record_event(g, 10, 1);
  EXPECT_TRUE(event_recorded(g, 10, 2));
  EXPECT_FALSE(event_recorded(g, 2, 10));
  forget_event(g, 10, 1);
  ASSERT_EQ(g.events.size(), 2u);
  EXPECT_EQ(g.events[0].value, 2);
  EXPECT_EQ(g.events[1].value, 1);
}

}  // namespace
