// The scenario description files: free flight and two campaigns in the main
// library (one of them in the record form), a third in the library that a
// loose file of the scripts folder, with its test notes, hides.
#include <string>
#include <vector>

#include "frontend/world/scenario_file.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

using Lines = std::vector<std::string>;

// Ends every line, empty ones and the last one too, with CR LF and adds nothing else, giving the
// text form of a description.
std::vector<uint8_t> plain(const Lines& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\r\n";
  return std::vector<uint8_t>(s.begin(), s.end());
}

// Concatenates each line's record from scenario::encode_record_line in order, with no separator of
// its own.
std::vector<uint8_t> recorded(const Lines& lines) {
  std::vector<uint8_t> out;
  for (const std::string& l : lines) {
    const std::vector<uint8_t> r = scenario::encode_record_line(l);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// Each description has the same shape: [scenario] with the title, [description] with a heading, a
// blank line, the text, then [end]; only this one has an empty line after its title.
const Lines kFreeFlight = {"[scenario]", "FREE FLIGHT", "", "[description]", "FREE FLIGHT",
                           "",
                           "No orders and no deadline: take the ship wherever you like,",
                           "trade, explore the charted systems and train the crew.",
                           "Your salary is paid as usual; the fleet expects nothing.",
                           "[end]"};
const Lines kBorderPatrol = {"[scenario]", "BORDER PATROL", "[description]", "BORDER PATROL",
                             "",
                             "Pirate raiders strike the freighter lanes of the outer rim.",
                             "Escort the convoys from SOL, find the raiders' base and",
                             "report to headquarters before the next supply run.",
                             "[end]"};
const Lines kDeepSurvey = {"[scenario]", "DEEP SURVEY", "[description]", "DEEP SURVEY",
                           "",
                           "The survey office needs charts of the frontier systems.",
                           "Visit each starbase beyond the rim and bring the data home.",
                           "[end]"};
const Lines kLibraryThree = {"[scenario]", "SILENT STATION", "[description]", "SILENT STATION",
                             "",
                             "A starstation stopped answering three days ago.",
                             "[end]"};
// Written as a loose file under the same member name as kLibraryThree; its different title and its
// [QA] section of test notes show which of the two copies a reader took.
const Lines kLooseThree = {"[scenario]", "SILENT STATION (FIELD ISSUE)", "[description]",
                           "SILENT STATION - FIELD ISSUE",
                           "",
                           "A starstation stopped answering three days ago. Go and look,",
                           "and keep the crew ready for a boarding action.",
                           "[QA]",
                           "TEST NOTES",
                           "Start: docked at DIREVOHQ with the standard crew.",
                           "Check: the station's distress call arrives on day two.",
                           "[end]"};

}  // namespace

// Adds the four members in order and stops at the first failure without undoing members already
// added; the loose file is written only after all of them succeed.
bool write_scenarios(const Demo& d) {
  // The record form keeps its lines zero-padded to whole blocks.
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } members[] = {{"ORRK0000.DES", plain(kFreeFlight)},
                 {"ORRK0100.DES", plain(kBorderPatrol)},
                 {"ORRK0200.DES", recorded(kDeepSurvey)},
                 {"ORRK0300.DES", plain(kLibraryThree)}};
  for (const auto& m : members)
    if (!add_library_member(d, "ORRLIB1A.RES", m.name, m.bytes)) return false;
  return write_demo_file(d, "SCRIPTS/ORRK0300.DES", plain(kLooseThree));
}

}  // namespace mkdemo
