// The viewer's command line: every argument is tested against every rule.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace qelview {

struct Options {
  bool low = false;         // "/low": 320 x 200, no cockpit
  bool follow = false;      // "/a": terrain following
  bool stats = false;       // "/d"
  bool full_screen = false; // "/f"
  bool dump = false;        // "/dc"
  bool xc = false;          // "/xc": no planet is entered
  bool locate = false;      // "/loc N"
  int32_t locate_type = 0;
  bool find_id = false;     // "/mloc N"
  int32_t object_id = 0;
  std::string map;                       // m:
  std::string env_planet, env_climate;   // e:planet,climate
  bool coords = false;                   // c:x,y,z
  std::string cx, cy, cz;
  double x = 0, y = 0, z = 0;
};

// Whether the planet list prompts after its n-th entry (from 1) of total:
// after the 23rd, every 22 further entries and the last.
bool prompt_after(size_t n, size_t total);

// Reads argv[1..argc-1]; lines for the console go to `console`.
Options parse_options(int argc, char** argv, std::vector<std::string>& console);

}  // namespace qelview
