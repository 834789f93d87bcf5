// The TACTICAL screen's rules over a new game on the world fixture's tables:
// assignment steps, the patient list, the treatments and the launch controls.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "frontend/screens/tactical/launch_page_rules.h"
#include "frontend/screens/tactical/tactical_rules.h"
#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/tests/world_fixture.h"

using namespace fe::tactical;

namespace {

// Fixture holding the single GameState g that every helper reads and writes in place; SetUp gives
// each test a new game, and the table-driven tests call fresh() again per case so one case's setup
// cannot leak into the next.
class Tactical : public world_test::WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    fresh();
  }
  // A new game for the next case of a table.
  void fresh() {
    // Resetting to a default GameState before new_game ensures nothing from the previous case,
    // such as held codes or flags, survives into the next one.
    g = GameState();
    new_game(g, 0);
  }
  // Returns a reference, so helpers and tests that change a member change g itself.
  CrewMember& m(int slot) { return g.crew[size_t(slot)]; }
  // Writes only history[2], the entry the tests later read back through current(); the member is
  // not moved and no flags change, unlike a step through NextAssignment.
  void hold(int slot, int code) { m(slot).history[2] = int16_t(code); }
  void integrity(int s, int v) { g.system_record(s).set_integrity(v); }
  // Interceptor n's state word lives at its record offset plus kIcState, written as a 16-bit
  // value.
  void ic_state(int n, int v) { g.set_i16(GameState::interceptor_offset(n) + gs::kIcState, v); }
  // Every assignment one full turn of +1 steps reaches from off duty, up to
  // one that stays.
  std::vector<int> turn(int slot, int category) {
    // The whole game is copied here and restored at the end, so probing a turn leaves g exactly as
    // the caller set it up.
    GameState copy = g;
    std::vector<int> seen;
    hold(slot, kIdle);
    // The cap of 40 steps ends the loop even if a turn never comes back to kIdle.
    for (int i = 0; i < 40; ++i) {
      // Once NextAssignment returns false, the assignment reached by the previous step is already
      // recorded once. For example, {301, 307} is idle to 301, 301 to 307, then 307 stays.
      if (!NextAssignment(g, slot, category, 1)) break;  // it stays
      seen.push_back(m(slot).current());
      // Wrapping back to off duty ends the turn, and kIdle stays in the list as its last entry, as
      // every want list shows.
      if (m(slot).current() == kIdle) break;
    }
    g = copy;
    return seen;
  }
  GameState g;
};

// Each pair is an inclusive range: {326, 330} adds 326 through 330 (five codes), and {kIdle,
// kIdle} adds just kIdle. A pair with a > b adds nothing.
std::vector<int> codes(std::initializer_list<std::pair<int, int>> ranges) {
  std::vector<int> v;
  for (auto [a, b] : ranges)
    for (int c = a; c <= b; ++c) v.push_back(c);
  return v;
}

TEST_F(Tactical, AssignmentsOfEachCategoryInOneTurn) {
  // The systems engineer and a pilot with no seat share this turn: 301, 326..330, 333, 334,
  // 344..347, then kIdle. The other cases are variations that add or drop codes from it.
  const std::vector<int> common = codes({{301, 301}, {326, 330}, {333, 334}, {344, 347}, {kIdle, kIdle}});
  // A case whose setup is null runs on the plain new game. want is the exact order of codes one
  // turn visits.
  const struct {
    const char* what;
    int slot, category;
    std::function<void(Tactical&)> setup;
    std::vector<int> want;
  } cases[] = {
      {"systems engineer", 17, 3, nullptr, common},
      // Pilot 11's own cockpit is taken by somebody else.
      {"pilot, every cockpit taken", 11, 2, [](Tactical& t) { t.hold(80, 303); }, common},
      {"pilot, a free co-pilot seat that it keeps", 11, 2,
       [](Tactical& t) {
         // Slot 80 holding 303 takes pilot 11's cockpit. With slot 12 off duty, co-pilot seat 307
         // is free, so the turn reaches it after 301 and stops there.
         t.hold(80, 303);
         t.hold(12, kIdle);
       },
       {301, 307}},
      {"flight engineer", 37, 4, nullptr,
       codes({{301, 301}, {314, 317}, {326, 330}, {333, 334}, {344, 347}, {kIdle, kIdle}})},
      {"flight engineer, interceptor 1 full", 37, 4, [](Tactical& t) { t.hold(38, 314), t.hold(39, 314); },
       codes({{301, 301}, {315, 317}, {326, 330}, {333, 334}, {344, 347}, {kIdle, kIdle}})},
      {"marine", 77, 6, nullptr,
       codes({{301, 301}, {326, 331}, {333, 334}, {340, 340}, {344, 347}, {kIdle, kIdle}})},
      {"marine ready (flag 64)", 77, 6, [](Tactical& t) { t.m(77).flags |= kReady; },
       codes({{301, 301}, {326, 331}, {333, 334}, {344, 347}, {kIdle, kIdle}})},
      {"medic, transporter failing and shuttle 2 away", 57, 5,
       [](Tactical& t) {
         // System 6 at integrity 14 removes 326 from the medic's turn. Shuttle 2 (offset index 1)
         // being deployed removes 328.
         t.integrity(6, 14);
         t.g.set_i16(GameState::shuttle_offset(1) + gs::kShState, kCraftDeployed);
       },
       codes({{301, 301}, {327, 327}, {329, 330}, {333, 334}, {344, 347}, {kIdle, kIdle}})},
      {"prisoner, full transporter and ATV 1 destroyed", 157, 8,
       [](Tactical& t) {
         // Ten members holding kTransporter remove 326, the code that 301 steps to for a marine.
         // ATV 1 (index 0) being destroyed removes 344.
         for (int s = 80; s < 90; ++s) t.hold(s, kTransporter);
         t.g.set_i16(GameState::atv_offset(0) + gs::kAtvState, kCraftDestroyed);
       },
       codes({{301, 301}, {327, 330}, {333, 334}, {345, 347}, {kIdle, kIdle}})},
      {"pilot in EVACUATE", 11, 2,
       [](Tactical& t) {
         // Compared with the common list, EVACUATE removes 301 and 333 from this pilot's turn.
         t.g.set_i16(gs::kCondition, kEvacuate);
         t.hold(80, 303);
       },
       codes({{326, 330}, {334, 334}, {344, 347}, {kIdle, kIdle}})},
      {"pilot in EVACUATE, a free co-pilot seat", 11, 2,
       [](Tactical& t) {
         // Under EVACUATE with the co-pilot seat free, the very first step goes to 307 and stays
         // there.
         t.g.set_i16(gs::kCondition, kEvacuate);
         t.hold(80, 303);
         t.hold(12, kIdle);
       },
       {307}},
      {"marine in EVACUATE", 77, 6, [](Tactical& t) { t.g.set_i16(gs::kCondition, kEvacuate); },
       codes({{326, 330}, {334, 334}, {344, 347}, {kIdle, kIdle}})},
  };
  // Every case starts from its own new game, so setups never add up across cases.
  for (const auto& c : cases) {
    fresh();
    if (c.setup) c.setup(*this);
    EXPECT_EQ(turn(c.slot, c.category), c.want) << c.what;
  }
}

TEST_F(Tactical, SingleStepsAndAssignmentsThatStay) {
  // from is written with hold after the setup runs. want is what next_assignment returns for one
  // step of size step.
  const struct {
    const char* what;
    int slot, category, from, step, want;
    std::function<void(Tactical&)> setup;
  } cases[] = {
      {"+1 from 348", 77, 6, 348, 1, kIdle, nullptr},
      {"-1 from 301", 77, 6, 301, -1, kIdle, nullptr},
      {"-1 from a repair", 17, 3, 40, -1, kIdle, nullptr},
      {"+1 from a repair", 17, 3, 40, 1, 301, nullptr},
      {"-1 from off duty", 17, 3, kIdle, -1, 347, nullptr},
      {"+1 from 349 (a damaged file)", 77, 6, 349, 1, kIdle, nullptr},
      {"+1 from 20000", 77, 6, 20000, 1, kIdle, nullptr},
      {"-1 from 20000", 77, 6, 20000, -1, 347, nullptr},
      {"+1 from a negative code", 77, 6, -5, 1, 301, nullptr},
      {"marine 301 to the transporter", 77, 6, 301, 1, kTransporter, nullptr},
      {"pilot 9 keeps its cockpit", 9, 2, 302, 1, 302, nullptr},
      {"pilot 9 keeps its cockpit in flight", 9, 2, 302, -1, 302, [](Tactical& t) { t.ic_state(0, kCraftDeployed); }},
      {"co-pilot 10 keeps its seat", 10, 2, 306, -1, 306, nullptr},
      {"pilot 9 of a destroyed interceptor", 9, 2, 302, 1, kTransporter, [](Tactical& t) { t.ic_state(0, 3); }},
      {"a second holder of a cockpit is not its pilot", 17, 3, 302, 1, kTransporter, nullptr},
      {"evacuation pod", 9, 2, 311, 1, 311, nullptr},
      {"deployed", 77, 6, 332, -1, 332, nullptr},
      {"escaped", 157, 8, 335, 1, 335, nullptr},
      {"hijacked", 157, 8, 338, -1, 338, nullptr},
      {"extract", 77, 6, 343, 1, 343, nullptr},
      {"aboard shuttle 1 while it is away", 77, 6, 327, 1, 327,
       [](Tactical& t) {
         // With shuttle 1 deployed, 327 stays only because member 77 is moved to compartment 51.
         // The next case, without the move, steps to 328.
         t.g.set_i16(GameState::shuttle_offset(0) + gs::kShState, kCraftDeployed);
         move_member(t.g, 77, 51);
       }},
      {"shuttle 1 away without the member", 77, 6, 327, 1, 328,
       [](Tactical& t) { t.g.set_i16(GameState::shuttle_offset(0) + gs::kShState, kCraftDeployed); }},
      {"aboard ATV 2 while it is away", 77, 6, 345, -1, 345,
       [](Tactical& t) {
         // The same holds for ATV 2 (index 1), whose aboard code 345 stays once the member is in
         // compartment 56.
         t.g.set_i16(GameState::atv_offset(1) + gs::kAtvState, kCraftDeployed);
         move_member(t.g, 77, 56);
       }},
  };
  // The table also pins the wrap rules. From 348, +1 gives kIdle, and from kIdle, -1 gives 347.
  // Codes outside the range (349, 20000) step +1 to kIdle, 20000 steps -1 to 347, and a negative
  // code steps +1 to 301.
  for (const auto& c : cases) {
    fresh();
    if (c.setup) c.setup(*this);
    hold(c.slot, c.from);
    EXPECT_EQ(next_assignment(g, c.slot, c.category, c.step), c.want) << c.what;
  }
}

TEST_F(Tactical, AStepMovesTheMemberAndMarksEvacuation) {
  hold(77, kOnStation);
  // history[1] starts as kIdle so that the check below proves the step shifted the old current
  // code, kOnStation, into it.
  m(77).history[1] = kIdle;
  EXPECT_TRUE(NextAssignment(g, 77, 6, 1));
  EXPECT_EQ(m(77).history[1], kOnStation);
  EXPECT_EQ(m(77).current(), kTransporter);
  // in is the member's compartment; the step to the transporter places the member in compartment
  // 5.
  EXPECT_EQ(m(77).in, 5);
  EXPECT_FALSE(m(77).flags & kEvacuating);
  // Under EVACUATE the next step, to 327, also sets kEvacuating. The first step, taken under the
  // normal condition, did not set it.
  g.set_i16(gs::kCondition, kEvacuate);
  EXPECT_TRUE(NextAssignment(g, 77, 6, 1));
  EXPECT_EQ(m(77).current(), 327);
  EXPECT_TRUE(m(77).flags & kEvacuating);
  // An assignment that stays changes nothing.
  const uint16_t flags = m(9).flags;
  // Pilot 9 in its cockpit (302) stays put, so NextAssignment returns false.
  EXPECT_FALSE(NextAssignment(g, 9, 2, 1));
  EXPECT_EQ(m(9).flags, flags);
}

TEST_F(Tactical, CrewRowsTexts) {
  const CrewCategory* guests = crew_category(7);
  ASSERT_NE(guests, nullptr);
  EXPECT_EQ(guests->left, 100);
  // For each category 1..8, the assignment column, starting at assignment_left and spanning
  // kAssignmentWidth, must end at or before x 640.
  EXPECT_LE(assignment_left(*guests) + kAssignmentWidth, 640);
  for (int c = 1; c <= 8; ++c) EXPECT_LE(assignment_left(*crew_category(c)) + kAssignmentWidth, 640) << c;
  // Only categories 1..8 have a description; 0 and 9 give nullptr.
  EXPECT_EQ(crew_category(0), nullptr);
  EXPECT_EQ(crew_category(9), nullptr);

  g.set_text(gs::kCommanderName, gs::kCommanderNameWidth, "J. KESTREL");
  // The factors lf, ff and ai appear in that order as percentage texts in the commander's row.
  m(0).lf = 80, m(0).ff = 12, m(0).ai = 90;
  auto texts = [](const PageLayout& p) {
    std::vector<std::string> v;
    for (const auto& t : p.texts) v.push_back(t.text);
    return v;
  };
  // The commander's own factors.
  const PageLayout command = crew_row(g, 1, 0, 0, 132, false);
  EXPECT_EQ(texts(command), (std::vector<std::string>{"J. KESTREL", "80%", "12%", "90%", "ACTIVE", "ON-STATION"}));
  EXPECT_EQ(command.texts.back().colour, 11);
  // The status text's x is the sum of the column widths before it: 50+120+55+55+80+55+170 = 585.
  EXPECT_EQ(command.texts.back().x, 50 + 120 + 55 + 55 + 80 + 55 + 170);
  // Off duty with a place: "OFF DUTY" in 250; the location view names the place.
  const PageLayout idle = crew_row(g, 6, 100, 23, 111, false);
  EXPECT_EQ(idle.texts.back().text, "OFF DUTY");
  EXPECT_EQ(idle.texts.back().colour, 250);
  // Row index 23 is printed one-based, as "24.".
  EXPECT_EQ(idle.texts.front().text, "24.");
  const PageLayout where = crew_row(g, 6, 100, 23, 111, true);
  // With the location view on, the last text becomes member 100's compartment name in colour 252,
  // and the assignment buttons are hidden.
  EXPECT_EQ(where.texts.back().text, g.compartments[size_t(m(100).in)].name);
  EXPECT_EQ(where.texts.back().colour, 252);
  EXPECT_FALSE(has_assignment_buttons(g, 100, true));
  EXPECT_TRUE(has_assignment_buttons(g, 100, false));
  // The medibay in 14; the dead show N/A and get no buttons.
  hold(60, kMedibay);
  EXPECT_EQ(crew_row(g, 5, 60, 3, 111, false).texts.back().colour, 14);
  // Damage of 255 leaves member 61 dead. The texts at indices 1 and 3 then read N/A, and the row
  // gets no buttons.
  damage_member(g, 61, 255);
  const std::vector<std::string> dead = texts(crew_row(g, 5, 61, 4, 111, false));
  EXPECT_EQ(dead[1], "N/A");
  EXPECT_EQ(dead[3], "N/A");
  EXPECT_FALSE(has_assignment_buttons(g, 61, false));
  // Page arrows: the guests' four pages.
  PageArrows a = crew_arrows(7, 0);
  // At first row 0, only the next arrow is active; at first row 30, only the previous arrow is.
  // Category 3 shows no arrows at all.
  EXPECT_TRUE(a.shown && !a.previous_active && a.next_active);
  a = crew_arrows(7, 30);
  EXPECT_TRUE(a.previous_active && !a.next_active);
  EXPECT_FALSE(crew_arrows(3, 0).shown);
}

TEST_F(Tactical, PatientList) {
  // A new game has no patients, and its medical officer is on station.
  EXPECT_TRUE(patients(g).empty());
  EXPECT_TRUE(medical_officer_on_station(g));
  // Being a patient takes both the kMedibay assignment and presence in the medibay compartment.
  // Slot 70, assigned but not moved, is left out.
  auto admit = [&](int slot) {
    hold(slot, kMedibay);
    move_member(g, slot, kMedibayCompartment);
  };
  // Slot 157 is initialised from its class first, so its row carries the prisoner name checked
  // below.
  init_crew_member(m(157), crew_class(157));
  admit(157);  // a prisoner
  admit(60);
  damage_member(g, 80, 255);  // a dead marine, even in the medibay
  admit(80);
  m(80).flags = kDead;
  damage_member(g, 2, 255);  // a dead officer, wherever it fell
  hold(70, kMedibay);  // assigned, but not there yet
  admit(120);  // a vacant slot
  m(120).flags = kVacant;
  // The list is in ascending slot order. It includes dead officer 2 wherever it is, and excludes
  // dead marine 80, vacant slot 120 and slot 70.
  EXPECT_EQ(patients(g), (std::vector<int>{2, 60, 157}));
  const PageLayout rows = medical_rows(g, patients(g), 0, 60);
  // Each patient row has five texts, so 3 patients give 15. Texts[5] opens the second row, which
  // is coloured 254 because 60 is the selected slot.
  ASSERT_EQ(rows.texts.size(), 15u);
  EXPECT_EQ(rows.texts[0].text, "A. MERRIDEN");
  EXPECT_EQ(rows.texts[1].text, "N/A");
  EXPECT_EQ(rows.texts[5].colour, 254);  // the selected row
  EXPECT_EQ(rows.texts[10].text, "PRISONER #1");
  // Released after the list was taken: the row stays.
  ASSERT_TRUE(apply_treatment(g, 60, kRelease));
  EXPECT_EQ(m(60).current(), kIdle);
  // An explicit list {60} and selection -1 (none) show that the released member keeps its row,
  // with "RELEASED" as its fifth text.
  EXPECT_EQ(medical_rows(g, {60}, 0, -1).texts[4].text, "RELEASED");
  // Member 6 is the medical officer; putting it off duty changes the status text.
  hold(6, kIdle);
  EXPECT_STREQ(medical_officer_text(g), "MEDICAL OFFICER IS UNAVAILABLE");
}

TEST_F(Tactical, Treatments) {
  hold(9, kMedibay);
  move_member(g, 9, kMedibayCompartment);
  m(9).lf = 50;
  m(9).flags |= kInfected | kRadiated;
  // Both treatment items start at zero, so each allow check below depends only on the stock set
  // later.
  g.set_item_quantity(kHealItem, 0);
  g.set_item_quantity(kCureItem, 0);
  // Without item 25 the heal does nothing.
  EXPECT_FALSE(treatment_allowed(g, 9, kHeal));
  EXPECT_FALSE(apply_treatment(g, 9, kHeal));
  EXPECT_EQ(m(9).lf, 50);
  g.set_item_quantity(kHealItem, 2);
  g.set_item_quantity(kCureItem, 1);
  // A heal adds 25 life (50 to 75) and uses one kHealItem (2 to 1).
  EXPECT_TRUE(apply_treatment(g, 9, kHeal));
  EXPECT_EQ(m(9).lf, 75);
  EXPECT_EQ(g.item_quantity(kHealItem), 1);
  // The cure clears only the infection.
  EXPECT_TRUE(apply_treatment(g, 9, kCure));
  EXPECT_EQ(m(9).flags & (kInfected | kRadiated), kRadiated);
  EXPECT_EQ(g.item_quantity(kCureItem), 0);
  // With the single kCureItem used up, the cure is no longer allowed.
  EXPECT_FALSE(treatment_allowed(g, 9, kCure));
  // Without the medical officer only the officer himself is treated.
  hold(6, kIdle);
  EXPECT_FALSE(treatment_allowed(g, 9, kHeal));
  hold(6, kMedibay);
  // The officer in the medibay may treat himself even without another medical officer.
  m(6).lf = 40;
  EXPECT_TRUE(treatment_allowed(g, 6, kHeal));
  // The dead are revived, not healed.
  damage_member(g, 2, 255);
  hold(2, kMedibay);
  // A dead member can be neither healed nor released; only revive applies.
  EXPECT_FALSE(treatment_allowed(g, 2, kHeal));
  EXPECT_FALSE(treatment_allowed(g, 2, kRelease));
  EXPECT_FALSE(treatment_allowed(g, 80, kRevive));  // not an officer
}

TEST_F(Tactical, ReviveStartsOrSuspendsTheCloning) {
  const struct {
    const char* what;
    int allocation, nuclear;
    uint16_t flags;
    int allocation_after;
  } cases[] = {
      {"medibay powered", 28, 100, kDead | kCloning, 28},
      {"no allocation, power to spare", 0, 1000, kDead | kCloning, 5},
      {"no allocation, too little power", 0, 100, kDead | kCloneSuspended, 0},
  };
  for (const auto& c : cases) {
    fresh();
    // The medibay's entry in the power allocation array is a 16-bit word, two bytes per system
    // index.
    g.set_i16(gs::kPowerAllocation + 2 * kMedibayPower, c.allocation);
    g.set_i16(gs::kNuclearPower, c.nuclear);
    damage_member(g, 2, 255);
    // A revive also sets the current assignment to kMedibay. Depending on power, it marks the
    // member kCloning or kCloneSuspended, and it gives the medibay 5 when it had no allocation and
    // nuclear power allows.
    EXPECT_TRUE(apply_treatment(g, 2, kRevive)) << c.what;
    EXPECT_EQ(m(2).flags, c.flags) << c.what;
    EXPECT_EQ(m(2).current(), kMedibay) << c.what;
    EXPECT_EQ(allocation(g, kMedibayPower), c.allocation_after) << c.what;
    EXPECT_FALSE(treatment_allowed(g, 2, kRevive)) << c.what;  // already in treatment
  }
  fresh();
  damage_member(g, 2, 255);
  // System 23 at integrity 14 blocks a revive, system 3 at 14 does not, and an off-duty medical
  // officer blocks it again.
  integrity(23, 14);
  EXPECT_FALSE(treatment_allowed(g, 2, kRevive));
  integrity(23, 100);
  integrity(3, 14);
  EXPECT_TRUE(treatment_allowed(g, 2, kRevive));
  hold(6, kIdle);
  EXPECT_FALSE(treatment_allowed(g, 2, kRevive));
}

TEST_F(Tactical, MissionsWrapForEachKind) {
  const struct {
    int entry, from, to;
    const char* text;
  } cases[] = {{0, 6, 0, "STRIKE"}, {1, 1, 2, "PATROL"}, {2, kIdle, 1, "INTERCEPT"},
               {4, 8, 0, "NONE"},    {5, 7, 8, "EXTRACT ATV"}, {8, 3, 0, "NONE"}, {11, 1, 2, "PATROL"}};
  for (const auto& c : cases) {
    const CraftRef craft = craft_of_entry(c.entry);
    // The mission word sits in a different field for each craft kind: kIcMission, kShOrder or
    // kAtvMission.
    const size_t at = craft.kind == kInterceptor ? GameState::interceptor_offset(craft.number) + gs::kIcMission
                      : craft.kind == kShuttle   ? GameState::shuttle_offset(craft.number) + gs::kShOrder
                                                 : GameState::atv_offset(craft.number) + gs::kAtvMission;
    g.set_i16(at, c.from);
    step_mission(g, craft);
    EXPECT_EQ(mission(g, craft), c.to) << c.entry;
    EXPECT_EQ(mission_text(craft.kind, mission(g, craft)), c.text) << c.entry;
  }
  // kIdle reads UNASSIGNED, and values outside a kind's list read UNKNOWN.
  EXPECT_EQ(mission_text(kInterceptor, kIdle), "UNASSIGNED");
  EXPECT_EQ(mission_text(kInterceptor, 8), "XC PLANET");
  EXPECT_EQ(mission_text(kShuttle, 9), "UNKNOWN");
  EXPECT_EQ(mission_text(kAtv, -1), "UNKNOWN");
}

TEST_F(Tactical, MissionStepLoadsWeaponsFromTheStores) {
  // Four of every weapon item 257..285 are in stores, so the step can swap loadouts from them.
  for (int w = 257; w <= 285; ++w) g.set_item_quantity(w, 4);
  const CraftRef first = craft_of_entry(0);
  const size_t ic = GameState::interceptor_offset(0);
  // Counts an item both in stores and in interceptor 1's ten loadout slots. The totals must stay
  // equal across a step, so loading only moves weapons.
  auto held = [&](int item) {
    int n = g.item_quantity(item);
    for (int s = 0; s < 10; ++s) n += g.i16(ic + gs::kIcLoadout + 2 * size_t(s)) == item ? 1 : 0;
    return n;
  };
  std::map<int, int> before;
  for (int w = 257; w <= 285; ++w) before[w] = held(w);
  // Stepping from mission 1 gives mission 2, whose row kMissionLoadouts[2] is the wanted loadout.
  // The test asks only that some slot match it.
  g.set_i16(ic + gs::kIcMission, 1);
  step_mission(g, first);
  for (int w = 257; w <= 285; ++w) EXPECT_EQ(held(w), before[w]) << w;  // nothing appears or vanishes
  int loaded_as_wanted = 0;
  for (int s = 0; s < 10; ++s) loaded_as_wanted += g.i16(ic + gs::kIcLoadout + 2 * size_t(s)) == kMissionLoadouts[2][s];
  EXPECT_GT(loaded_as_wanted, 0);
  // MANUAL arming keeps the loadout.
  toggle_auto_arm(g, 0);
  EXPECT_FALSE(auto_arm(g, 0));
  EXPECT_EQ(g.u8(ic + gs::kIcArming), 12);
  std::vector<int16_t> kept;
  for (int s = 0; s < 10; ++s) kept.push_back(g.i16(ic + gs::kIcLoadout + 2 * size_t(s)));
  step_mission(g, first);
  // The mission still steps, 2 to 3, but with manual arming the loadout stays slot for slot.
  EXPECT_EQ(mission(g, first), 3);
  for (int s = 0; s < 10; ++s) EXPECT_EQ(g.i16(ic + gs::kIcLoadout + 2 * size_t(s)), kept[size_t(s)]);
  toggle_auto_arm(g, 0);
  EXPECT_EQ(g.u8(ic + gs::kIcArming), 11);
}

TEST_F(Tactical, FlightEngineers) {
  // The text is engineers assigned / engineers free: 00/20 in a new game, 01/19 after one is
  // added.
  EXPECT_EQ(engineers_text(g, 0), "00/20");
  // An offline interceptor starts readying when an engineer is added, with a readying count of 30.
  ic_state(0, kStateOffline);
  ASSERT_TRUE(add_engineer(g, 0));
  EXPECT_EQ(m(37).current(), 314);  // the first on station
  EXPECT_EQ(engineers_text(g, 0), "01/19");
  EXPECT_EQ(interceptor_state(g, 0), kStateReadying);
  EXPECT_EQ(g.i16(GameState::interceptor_offset(0) + gs::kIcReadying), 30);
  ASSERT_TRUE(add_engineer(g, 0));
  EXPECT_FALSE(add_engineer(g, 0));  // two at most
  EXPECT_EQ(engineers_text(g, 0), "02/18");
  // Off duty ones come after those on station; the dead are never free.
  for (int e = 39; e <= 46; ++e) hold(e, 315);
  damage_member(g, 47, 255);
  // 20 free minus the 2 on interceptor 1, the 8 on 315 and the dead slot 47 leaves 9.
  EXPECT_EQ(free_engineers(g), 9);
  // Interceptor 3's code is 314+2 = 316; the first free engineer is 48, since 37..47 are all busy
  // or dead.
  ASSERT_TRUE(add_engineer(g, 2));
  EXPECT_EQ(m(48).current(), 316);
  // Remove frees the highest-numbered one.
  EXPECT_TRUE(remove_engineer(g, 0));
  EXPECT_EQ(m(38).current(), kOnStation);
  EXPECT_EQ(m(37).current(), 314);
  // Interceptor 4 (index 3) has no engineers, so there is nothing to remove.
  EXPECT_FALSE(remove_engineer(g, 3));
}

TEST_F(Tactical, PilotSeating) {
  EXPECT_EQ(pilot_of(g, 0), 9);
  EXPECT_EQ(copilot_of(g, 0), 10);
  EXPECT_FALSE(pilot_free(g, 9));
  // Both seats of interceptor 1 are released. A second release of the pilot seat returns false
  // because it is already empty.
  EXPECT_TRUE(release_seat(g, 0, false));
  EXPECT_TRUE(release_seat(g, 0, true));
  EXPECT_EQ(pilot_of(g, 0), -1);
  EXPECT_FALSE(release_seat(g, 0, true));
  EXPECT_TRUE(pilot_free(g, 9));
  // A dead pilot is never free.
  damage_member(g, 10, 255);
  m(10).flags |= kOnDuty;  // even with a stray flag
  EXPECT_FALSE(pilot_free(g, 10));
  // seat_pilot returns the seat taken (0 pilot, 1 co-pilot) or -1 when the member is not free or
  // no seat is open.
  EXPECT_EQ(seat_pilot(g, 0, 10), -1);
  // Pilot seat first, then the co-pilot seat, then nothing.
  EXPECT_EQ(seat_pilot(g, 0, 9), 0);
  EXPECT_EQ(pilot_of(g, 0), 9);
  EXPECT_EQ(seat_pilot(g, 0, 9), -1);  // no longer free
  hold(11, kOnStation);
  hold(13, kIdle);
  EXPECT_EQ(seat_pilot(g, 0, 11), 1);
  EXPECT_EQ(copilot_of(g, 0), 11);
  // With both seats filled, off-duty 13 is refused and keeps kIdle.
  EXPECT_EQ(seat_pilot(g, 0, 13), -1);
  EXPECT_EQ(m(13).current(), kIdle);
}

TEST_F(Tactical, CraftStatusTexts) {
  // Entry 5 maps to shuttle index 1 and entry 11 to ATV index 3, as checked below.
  const CraftRef ic1 = craft_of_entry(0), sh2 = craft_of_entry(5), atv4 = craft_of_entry(11);
  EXPECT_EQ(sh2.kind, kShuttle);
  EXPECT_EQ(sh2.number, 1);
  EXPECT_EQ(atv4.kind, kAtv);
  EXPECT_EQ(atv4.number, 3);
  EXPECT_TRUE(craft_present(g, ic1));
  // kStatePodsOut counts as destroyed, and a destroyed craft is not present.
  ic_state(0, kStatePodsOut);
  EXPECT_TRUE(craft_destroyed(g, ic1));
  EXPECT_FALSE(craft_present(g, ic1));
  EXPECT_EQ(craft_state_text(craft_state(g, ic1)), "DESTROYED");
  g.set_i16(GameState::shuttle_offset(1) + gs::kShState, kCraftStolen);
  EXPECT_EQ(craft_state_text(craft_state(g, sh2)), "STOLEN");
  EXPECT_FALSE(craft_destroyed(g, sh2));
  EXPECT_FALSE(craft_present(g, sh2));
  g.set_i16(GameState::shuttle_offset(1) + gs::kShState, 13);
  EXPECT_FALSE(craft_destroyed(g, sh2));  // 13 destroys only interceptors
  // In a new game, ATV 4 carries 10 missiles.
  EXPECT_EQ(atv_missiles(g, 3), 10);
  EXPECT_EQ(crew_aboard(g, atv4), 0);
  // Holding 347 counts as aboard ATV 4.
  hold(77, 347);
  EXPECT_EQ(crew_aboard(g, atv4), 1);
  bool shown = true;
  ic_state(0, kCraftAvailable);
  // An available interceptor has no ready time and shows none; a readying one shows it.
  EXPECT_EQ(ready_time(g, ic1, &shown), 0u);
  EXPECT_FALSE(shown);
  ic_state(0, kStateReadying);
  ready_time(g, ic1, &shown);
  EXPECT_TRUE(shown);
  integrity(first_system(ic1), 50);
  // One of 16 systems at 50 and the rest at 100 average by integer division: 1550/16 = 96.
  EXPECT_EQ(operational_average(g, ic1), (15 * 100 + 50) / 16);
}

}  // namespace
