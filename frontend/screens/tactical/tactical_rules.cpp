/*
 * Computes the TACTICAL pages' contents and rules without drawing: text-and-rule layouts that the
 * pages hand to draw, and the checks behind their buttons. Crew rows come from an eight-entry
 * table of consecutive crew slots. An assignment step walks the codes with step_once until allowed
 * accepts one, unless stays holds the current code. Patients, treatment checks and treatments read
 * the medical officer, stores, systems and power. Only NextAssignment and apply_treatment change
 * the game state.
 */
#include "frontend/screens/tactical/tactical_rules.h"

#include <algorithm>

#include "base/text.h"
#include "frontend/toolkit/text.h"
#include "frontend/world/condition.h"
#include "frontend/world/craft.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/power.h"
#include "frontend/world/routines.h"
#include "frontend/world/seats.h"
#include "frontend/world/stores.h"
#include "frontend/world/tables.h"
#include "frontend/world/walk.h"

namespace fe::tactical {

namespace {

using roster::kCognacFont;
using roster::kHeadingColour;
using roster::kSmallFont;
using roster::PageText;

// Widths of the columns after the name, in the order that crew_headings and crew_row step x
// through them; assignment_left must agree with both.
constexpr int kLifeWidth = 55, kFatigueWidth = 55, kIntelligenceWidth = 80, kStatusWidth = 55;
constexpr int kTransporterSystem = 6, kCloningSystem = 23, kMedicalSystem = 3;

// Fixed-width names end in spaces or NULs: "ABC" followed by two spaces and a NUL becomes "ABC".
std::string trimmed(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return std::string(s);
}

// Vacant, dead or cloning members show N/A for their factors and get no assignment buttons.
bool no_factors(const CrewMember& m) { return m.flags & (kVacant | kDead | kCloning); }

std::string factor(const CrewMember& m, int v) { return no_factors(m) ? "N/A" : base::strprintf("%d%%", v); }

// Interceptor n can take crew: it stands in the ship.
bool interceptor_here(const GameState& g, int n) { return interceptor_aboard(interceptor_state(g, n)); }
// A shuttle or ATV neither destroyed nor away (nor stolen or on its way back).
bool shuttle_here(const GameState& g, int n) { return craft_aboard(g, shuttle_state(g, n)); }
bool atv_here(const GameState& g, int n) { return craft_aboard(g, atv_state(g, n)); }

bool transporter_seat(const GameState& g) { return system_works(g, kTransporterSystem) && seat_free(g, kTransporter, 9); }

// Assignments a step never moves a member from. For seats 302..309 the interceptor is (a - 302) %
// 4, so 307 is interceptor 1's co-pilot seat, and the member must head the seat's list. Shuttle
// and ATV seats hold while the craft is deployed and the member is in its compartment, 51 + n or
// 55 + n.
bool stays(const GameState& g, int member, int a) {
  if (a >= 302 && a <= 309) {
    // A pilot keeps its seat while its craft is not lost, also out in flight.
    const int n = (a - 302) % 4;
    const std::vector<int> seat = seat_list(g, a);
    return interceptor_not_lost(interceptor_state(g, n)) && seat[0] == member;
  }
  if ((a >= 310 && a <= 313) || a == kDeployedAt || (a >= kEscaped && a <= 339) || a == kExtract) return true;
  const CrewMember& m = g.crew[size_t(member)];
  if (a >= 327 && a <= 330) return shuttle_state(g, a - 327) == kCraftDeployed && m.in == 51 + (a - 327);
  if (a >= 344 && a <= 347) return atv_state(g, a - 344) == kCraftDeployed && m.in == 55 + (a - 344);
  return false;
}

// Whether a member of this category may take code a. Seats need their craft aboard and a free
// place; detention and idle always pass.
bool allowed(const GameState& g, int member, int category, int a) {
  const bool evacuate = g.condition() == kEvacuate;
  if (a >= 302 && a <= 305)
    return category == 2 && interceptor_here(g, a - 302) && seat_free(g, a, 0);
  // Only pilots fly as co-pilots: the launch page seats co-pilots from them.
  if (a >= 306 && a <= 309) return category == 2 && interceptor_here(g, a - 306) && seat_free(g, a, 0);
  if (a == kTransporter) return transporter_seat(g);
  if (a >= 327 && a <= 330) return shuttle_here(g, a - 327) && seat_free(g, a, 19);
  if (a >= 344 && a <= 347) return atv_here(g, a - 344) && seat_free(g, a, 3);
  if (a == kDetention || a == kIdle) return true;
  // In EVACUATE nothing past this point is offered, so only the seats, the transporter, detention
  // and idle remain.
  if (evacuate) return false;
  if (a == kOnStation || a == kMedibay) return true;
  if (a >= 314 && a <= 317) return category == 4 && seat_free(g, a, 1);
  if (a == kSearching) return category == 6;
  if (a == kPrepForCombat) return category == 6 && !(g.crew[size_t(member)].flags & kReady);
  return false;
}

// The next code in the walk's order. Forward: idle or anything below 301 gives 301, then each code
// in turn up to 348, then idle. Backward: idle gives 348, anything from 349 up gives 348, 301
// gives 300, and anything at or below 300 gives idle; e.g. 305 gives 304.
int step_once(int a, int step) {
  if (step < 0) {
    if (a <= 300) return kIdle;
    if (a == kIdle) return 348;
    return std::min(a, 349) - 1;  // nothing from 348 up is ever allowed
  }
  if (a == kIdle || a < 301) return 301;
  if (a < 348) return a + 1;
  return kIdle;  // 348, and the values past it that only a damaged file holds
}

PageText text(std::string s, int x, int y, int colour, int justify, int font = kSmallFont) {
  return PageText{std::move(s), x, y, colour, justify, font};
}

}  // namespace

bool computer_works(const GameState& g) { return system_works(g, kTacticalComputer); }

// Fields run first_member, count, rows_per_page, heading_y, row_height, left, name_id, name_width.
// The categories cover slots 0..196 without gaps: 0..8, 9..16, 17..36, 37..56, 57..76, 77..116,
// 117..156, 157..196.
const CrewCategory* crew_category(int category) {
  // The guests' table starts at 100, as on ROSTER's guests page: from 120 it
  // would end past the screen's right edge.
  static const CrewCategory kTable[kCategories] = {
      {0, 9, 9, 90, 20, 50, kTitleColumn, 120},      {9, 8, 8, 90, 20, 25, kNameColumn, 120},
      {17, 20, 20, 69, 15, 28, kNumberColumn, 20},   {37, 20, 20, 69, 15, 28, kNumberColumn, 20},
      {57, 20, 20, 69, 15, 180, kNumberColumn, 20},  {77, 40, 20, 69, 15, 30, kNumberColumn, 20},
      {117, 40, 10, 90, 20, 100, kNameColumn, 120},  {157, 40, 20, 69, 15, 30, kNumberColumn, 20},
  };
  // Categories outside 1..8, such as 0, give null, and the layout and arrow functions then return
  // empty results.
  return category >= 1 && category <= kCategories ? &kTable[category - 1] : nullptr;
}

// E.g. category 3: 28 + 20 + 55 + 55 + 80 + 55 = 293, so its assignment text ends at 463.
int assignment_left(const CrewCategory& c) {
  return c.left + c.name_width + kLifeWidth + kFatigueWidth + kIntelligenceWidth + kStatusWidth;
}

int row_y(const CrewCategory& c, int row_on_page) { return c.heading_y + 42 + row_on_page * c.row_height; }

PageLayout crew_headings(int category) {
  PageLayout p;
  const CrewCategory* c = crew_category(category);
  if (!c) return p;
  // The name column's heading id comes from the category: 0 for category 1, 1 for categories 2 and
  // 7, and 10 for the rest.
  const struct {
    int id, width;
  } columns[] = {{category == 1 ? 0 : category == 2 || category == 7 ? 1 : 10, c->name_width},
                 {2, kLifeWidth},
                 {3, kFatigueWidth},
                 {4, kIntelligenceWidth},
                 {9, kStatusWidth}};
  int x = c->left;
  for (const auto& col : columns) {
    const int ax = roster::column_anchor(col.id, x, col.width);
    for (int line = 0; line < 2; ++line) {
      const char* t = roster::column_heading(col.id, line);
      if (*t) p.texts.push_back(text(t, ax, c->heading_y + 14 * line, kHeadingColour, roster::column_justify(col.id)));
    }
    x += col.width;
  }
  // The double rule runs on through the assignment column; for category 3 it spans x 28..463 at y
  // 97 and 99.
  x += kAssignmentWidth;
  p.rules.push_back({c->left, x, c->heading_y + 28, kHeadingColour});
  p.rules.push_back({c->left, x, c->heading_y + 30, kHeadingColour});
  return p;
}

PageLayout crew_row(const GameState& g, int category, int member, int row, int y, bool location_view) {
  PageLayout p;
  const CrewCategory* c = crew_category(category);
  if (!c || member < 0 || member >= kCrewSlots) return p;
  const CrewMember& m = g.crew[size_t(member)];
  const int colour = crew_flag_colour(m);
  int x = c->left;
  std::string name;
  // Member 0 is titled with the commander's name and the others with the items table entry 341
  // further on, e.g. member 3 with entry 344. Number columns show the row instead, e.g. "1.".
  if (c->name_id == kTitleColumn)
    name = member == 0 ? std::string(g.commander_name()) : trimmed(items_table(member + 341).name());
  else if (c->name_id == kNameColumn)
    name = crew_name(g, member);
  else
    name = base::strprintf("%d.", row + 1);
  // Numbers end at the name column's right edge. Names start at its left edge, in colour 8 except
  // on category 7's page.
  if (c->name_id == kNumberColumn)
    p.texts.push_back(text(name, x + c->name_width, y, colour, kJustifyRight));
  else
    p.texts.push_back(text(name, x, y, category == 7 ? colour : 8, kJustifyLeft, kCognacFont));
  x += c->name_width;
  p.texts.push_back(text(factor(m, m.lf), x + kLifeWidth / 2, y, colour, kJustifyCentre));
  x += kLifeWidth;
  p.texts.push_back(text(factor(m, m.ff), x + kFatigueWidth / 2, y, colour, kJustifyCentre));
  x += kFatigueWidth;
  p.texts.push_back(text(factor(m, m.ai), x + kIntelligenceWidth / 2, y, colour, kJustifyCentre));
  x += kIntelligenceWidth;
  p.texts.push_back(text(std::string(crew_status_word(m)), x + kStatusWidth, y, colour, kJustifyRight, kCognacFont));
  x += kStatusWidth + kAssignmentWidth;
  // m.in indexes the compartments; a value out of range counts as unplaced.
  const bool placed = m.in >= 0 && size_t(m.in) < g.compartments.size();
  // Only an idle member who is placed reads OFF DUTY; medibay assignments show in colour 14, the
  // others in 11.
  if (location_view)
    p.texts.push_back(text(placed ? g.compartments[size_t(m.in)].name : "N/A", x, y, 252, kJustifyRight));
  else if (m.current() != kIdle || !placed)
    p.texts.push_back(text(assignment_text(g, member), x, y, m.current() == kMedibay ? 14 : 11, kJustifyRight));
  else
    p.texts.push_back(text("OFF DUTY", x, y, 250, kJustifyRight));
  return p;
}

PageLayout crew_rows(const GameState& g, int category, int first, bool location_view) {
  PageLayout p;
  const CrewCategory* c = crew_category(category);
  if (!c || first < 0) return p;
  // Rows stop at the page's end or the category's end: category 6 from row 20 gives slots 97..116,
  // numbered 21..40.
  for (int r = 0; r < c->rows_per_page && first + r < c->count; ++r) {
    PageLayout row = crew_row(g, category, c->first_member + first + r, first + r, row_y(*c, r), location_view);
    for (PageText& t : row.texts) p.texts.push_back(std::move(t));
  }
  return p;
}

bool has_assignment_buttons(const GameState& g, int member, bool location_view) {
  return !location_view && member >= 0 && member < kCrewSlots && !no_factors(g.crew[size_t(member)]);
}

PageArrows crew_arrows(int category, int first) {
  PageArrows a;
  const CrewCategory* c = crew_category(category);
  // Categories 1..5 fit on one page because their count equals rows_per_page, so only 6..8 show
  // arrows.
  if (!c || c->count <= c->rows_per_page) return a;
  a.shown = true;
  a.x = c->left - 20;
  a.previous_y = c->heading_y;
  a.next_y = c->heading_y + 14;
  a.previous_active = first > 0;
  a.next_active = first + c->rows_per_page < c->count;
  return a;
}

int next_assignment(const GameState& g, int member, int category, int step) {
  if (member < 0 || member >= kCrewSlots || (step != 1 && step != -1)) return kIdle;
  const int current = g.crew[size_t(member)].current();
  if (stays(g, member, current)) return current;
  // The walk moves off the current code first; it comes back to that code only after a full turn,
  // which means no change.
  int a = current;
  // 301 or 32767 is always allowed in one of the two conditions, 32767 in both,
  // so the walk ends within one turn of the codes.
  do a = step_once(a, step);
  while (!allowed(g, member, category, a));
  return a;
}

bool NextAssignment(GameState& g, int member, int category, int step) {
  if (member < 0 || member >= kCrewSlots) return false;
  const int current = g.crew[size_t(member)].current();
  const int a = next_assignment(g, member, category, step);
  if (a == current) return false;
  assign(g, member, a);
  // The evacuation mark is set only on a real change made during EVACUATE.
  if (g.condition() == kEvacuate) g.crew[size_t(member)].flags |= kEvacuating;
  return true;
}

bool medical_officer_on_station(const GameState& g) {
  const CrewMember& m = g.crew[kMedicalOfficer];
  // Being on station is not enough: the officer must also be in compartment 17.
  return m.current() == kOnStation && m.in == kMedibayCompartment;
}

const char* medical_officer_text(const GameState& g) {
  return medical_officer_on_station(g) ? "MEDICAL OFFICER IS ON STATION" : "MEDICAL OFFICER IS UNAVAILABLE";
}

std::vector<int> patients(const GameState& g) {
  std::vector<int> list;
  // Slots 0..196 cover all the categories' members, listed in slot order. From slot 17 up, the
  // dead are dropped. In the bay means assigned to the medibay, in compartment 17, with flags not
  // exactly kVacant. Slots 0..16 are listed too when dead, cloning or clone-suspended, wherever
  // they are.
  for (int s = 0; s <= 196; ++s) {
    const CrewMember& m = g.crew[size_t(s)];
    if (s >= 17 && (m.flags & kDead)) continue;
    const bool in_bay = m.current() == kMedibay && m.in == kMedibayCompartment && m.flags != kVacant;
    const bool officer_case = s <= 16 && (m.flags & (kDead | kCloning | kCloneSuspended));
    if (in_bay || officer_case) list.push_back(s);
  }
  return list;
}

// The x positions match medical_rows: the name at 50, the factors centred at 190 and 250, the
// status at 310, and the assignment ending at 460.
PageLayout medical_headings() {
  PageLayout p;
  p.texts.push_back(text("NAME", 50, 68, kHeadingColour, kJustifyLeft));
  p.texts.push_back(text("LIFE", 190, 54, kHeadingColour, kJustifyCentre));
  p.texts.push_back(text("FACTOR", 190, 68, kHeadingColour, kJustifyCentre));
  p.texts.push_back(text("FATIGUE", 250, 54, kHeadingColour, kJustifyCentre));
  p.texts.push_back(text("FACTOR", 250, 68, kHeadingColour, kJustifyCentre));
  p.texts.push_back(text("STATUS", 310, 68, kHeadingColour, kJustifyCentre));
  p.texts.push_back(text("ASSIGNMENT", 460, 68, kHeadingColour, kJustifyRight));
  p.rules.push_back({50, 460, 84, kHeadingColour});
  p.rules.push_back({50, 460, 86, kHeadingColour});
  return p;
}

int medical_row_y(int row_on_page) { return 100 + 16 * row_on_page; }

PageLayout medical_rows(const GameState& g, const std::vector<int>& list, int first, int selected) {
  PageLayout p;
  for (int r = 0; r < kMedicalRows && first + r < int(list.size()); ++r) {
    const int s = list[size_t(first + r)];
    if (s < 0 || s >= kCrewSlots) continue;
    const CrewMember& m = g.crew[size_t(s)];
    const int y = medical_row_y(r);
    const int colour = s == selected ? 254 : crew_flag_colour(m);
    std::string name = crew_name(g, s);
    if (name.empty()) name = "<VACANT>";
    const bool present = m.flags & kOnDuty;
    p.texts.push_back(text(name, 50, y, colour, kJustifyLeft, kCognacFont));
    p.texts.push_back(text(present ? base::strprintf("%d%%", m.lf) : "N/A", 190, y, colour, kJustifyCentre));
    p.texts.push_back(text(present ? base::strprintf("%d%%", m.ff) : "N/A", 250, y, colour, kJustifyCentre));
    p.texts.push_back(text(std::string(crew_status_word(m)), 310, y, colour, kJustifyCentre, kCognacFont));
    // A member who is no longer assigned to the medibay and is not dead reads RELEASED, as after
    // kRelease.
    const bool treated = m.current() == kMedibay || (m.flags & kDead);
    p.texts.push_back(text(treated ? assignment_text(g, s) : "RELEASED", 460, y, colour, kJustifyRight));
  }
  return p;
}

bool treatment_allowed(const GameState& g, int member, Treatment t) {
  if (member < 0 || member >= kCrewSlots) return false;
  const CrewMember& m = g.crew[size_t(member)];
  // The officer counts when on station in any compartment, unlike medical_officer_on_station, or
  // when the patient is the officer.
  const bool officer = g.crew[kMedicalOfficer].current() == kOnStation || member == kMedicalOfficer;
  const bool in_treatment = m.flags & (kCloning | kCloneSuspended);
  const bool assigned = m.current() == kMedibay;
  switch (t) {
    case kHeal:
      // Healing cannot raise the dead: no unit is spent on them.
      return officer && !in_treatment && !(m.flags & kDead) && quantity_of(g, kHealItem) > 0 && assigned && m.lf < 100;
    // Revive is only for dead members of slots 0..16 who are not already cloning. It needs the
    // cloning system, plus the medical system or the officer on station.
    case kRevive:
      return (m.flags & kDead) && !in_treatment && member <= 16 && system_works(g, kCloningSystem) &&
             (system_works(g, kMedicalSystem) || g.crew[kMedicalOfficer].current() == kOnStation);
    case kRelease:
      return m.flags != kVacant && !(m.flags & (kDead | kCloning | kCloneSuspended)) && assigned;
    case kCure:
      return officer && !in_treatment && quantity_of(g, kCureItem) > 0 && assigned && (m.flags & kInfected);
  }
  return false;
}

bool apply_treatment(GameState& g, int member, Treatment t) {
  if (!treatment_allowed(g, member, t)) return false;
  switch (t) {
    case kHeal:
      heal(g, member);
      // One unit is spent after the treatment; the check has already made sure the stock is above
      // 0.
      change_quantity(g, kHealItem, -1);
      break;
    case kCure:
      cure(g, member);
      change_quantity(g, kCureItem, -1);
      break;
    case kRelease: assign(g, member, kIdle); break;
    case kRevive: {
      // Reviving draws on medibay power. With none allocated and too little free for the least
      // allocation, cloning starts and is at once suspended. With none allocated but enough free,
      // the least allocation is made first. With some allocated, cloning simply starts.
      const int least = power_table(kMedibayPower).least_allocation();
      if (allocation(g, kMedibayPower) == 0 && available_power(g) < least) {
        start_cloning(g, member);
        suspend_cloning(g, member);
      } else {
        if (allocation(g, kMedibayPower) == 0) change_allocation(g, kMedibayPower, least);
        start_cloning(g, member);
      }
      break;
    }
  }
  return true;
}

}  // namespace fe::tactical
