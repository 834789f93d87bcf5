// The rules of the TACTICAL screen, apart from its drawing: the frame's page
// spots, the crew page's categories, rows and assignment steps, and the
// medical bay's patients and treatments.
#pragma once
#include <string>
#include <vector>

#include "frontend/screens/roster/roster_pages.h"

class GameState;

namespace fe::tactical {

using roster::PageLayout;

inline constexpr int kTacticalComputer = 12;
enum PageId { kLoadingPage = 1, kLaunchPage = 2, kCrewPage = 3, kMedicalPage = 4 };

// The four page spots along the bottom, y 436..465.
struct PageSpot {
  int id, left, right;
};
inline constexpr int kPageSpotTop = 436, kPageSpotBottom = 465;
inline constexpr PageSpot kPageSpots[4] = {{kCrewPage, 14, 63}, {kLaunchPage, 63, 108}, {kLoadingPage, 108, 154},
                                           {kMedicalPage, 154, 201}};
// Pages are reached only while the tactical computer works (15 % or more).
bool computer_works(const GameState& g);

// ---- Crew page.
inline constexpr int kCategories = 8;
inline constexpr int kNameColumn = 0, kTitleColumn = 1, kNumberColumn = 10;
inline constexpr int kAssignmentWidth = 170, kArrowGap = 17;
struct CrewCategory {
  int first_member, count, rows_per_page, heading_y, row_height, left;
  int name_id;  // roster column id: 0 title, 1 name, 10 number
  int name_width;
};
// Category 1..8; null otherwise.
const CrewCategory* crew_category(int category);
// The x where the assignment column starts (its text ends 170 further).
int assignment_left(const CrewCategory& c);
// Headings and rules; the ASSIGNMENT/LOCATION heading is a button of its own.
PageLayout crew_headings(int category);
// Rows from category row first (a page's worth).
PageLayout crew_rows(const GameState& g, int category, int first, bool location_view);
// One row's texts at its y.
PageLayout crew_row(const GameState& g, int category, int member, int row, int y, bool location_view);
int row_y(const CrewCategory& c, int row_on_page);
// Rows with factors shown carry the assignment buttons (never in the location view).
bool has_assignment_buttons(const GameState& g, int member, bool location_view);
// The page arrows: previous while rows come before, next while more follow.
struct PageArrows {
  bool shown = false;
  int x = 0, previous_y = 0, next_y = 0;
  bool previous_active = false, next_active = false;
};
PageArrows crew_arrows(int category, int first);

// The assignment a step (+1 or -1) gives member in category c (1..8): the
// current one when it stays.
int next_assignment(const GameState& g, int member, int category, int step);
// Applies it (with the evacuation mark in EVACUATE); true when it changed.
bool NextAssignment(GameState& g, int member, int category, int step);

// ---- Medical page.
inline constexpr int kMedicalOfficer = 6, kMedibayCompartment = 17, kMedicalRows = 20;
inline constexpr int kHealItem = 25, kCureItem = 38;
enum Treatment { kHeal = 0, kRevive = 1, kRelease = 2, kCure = 3 };
bool medical_officer_on_station(const GameState& g);
const char* medical_officer_text(const GameState& g);
std::vector<int> patients(const GameState& g);
PageLayout medical_headings();
// Rows of the list from first; the selected member's row in colour 254.
PageLayout medical_rows(const GameState& g, const std::vector<int>& list, int first, int selected);
int medical_row_y(int row_on_page);
bool treatment_allowed(const GameState& g, int member, Treatment t);
// Applies a treatment whose condition holds; false (nothing changed) otherwise.
bool apply_treatment(GameState& g, int member, Treatment t);

}  // namespace fe::tactical
