/*
 * Parses the command line by substring search: every argument is checked against every switch, so
 * one argument can set several options. "/low/a" sets low and follow, and "/dc" sets dump and
 * stats. An argument containing a colon is keyed by the character just before its first colon: m
 * for the map, e for environment fields, c for coordinate fields. The rest of the argument is
 * split on commas by fields. Messages for the console are appended in argument order.
 */
#include "qelview/options.h"

#include <cstdlib>
#include <cstring>

#include "base/text.h"

namespace qelview {

namespace {

// The number after a marker inside the argument ("/loc12" or "/loc 12" as one word).
int32_t number_after(const char* arg, const char* marker) {
  // Callers use this only after strstr found the marker, so the pointer is valid. strtol skips
  // leading blanks and yields 0 when no digits follow.
  const char* p = std::strstr(arg, marker) + std::strlen(marker);
  return int32_t(std::strtol(p, nullptr, 10));
}

// The fields of "a,b,c" (missing ones empty).
std::vector<std::string> fields(const std::string& text, size_t n) {
  std::vector<std::string> out;
  size_t start = 0;
  // Splits at no more than n-1 commas, so the last field keeps any further commas. "10,20,3.5"
  // with n = 3 gives "10", "20" and "3.5".
  while (out.size() + 1 < n) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) break;
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  // A trailing comma makes the last field empty, since substr at the string's size returns "".
  out.push_back(text.substr(std::min(start, text.size())));
  // Pads missing fields with empty strings: "terran" with n = 2 gives "terran" and "".
  out.resize(n);
  return out;
}

}  // namespace

// Prompts fall at entries 23, 45, 67 and so on, and at the last entry. With 50 entries that is 23,
// 45 and 50.
bool prompt_after(size_t n, size_t total) { return n == total || n == 23 || (n > 23 && (n - 23) % 22 == 0); }

Options parse_options(int argc, char** argv, std::vector<std::string>& console) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!a) continue;
    // "/mloc" holds "loc" but not "/loc"; both are looked for in every argument.
    if (std::strstr(a, "/loc")) {
      o.locate = true;
      o.locate_type = number_after(a, "/loc");
    }
    if (std::strstr(a, "/mloc")) {
      o.find_id = true;
      o.object_id = number_after(a, "/mloc");
    }
    const char* colon = std::strchr(a, ':');
    // The colon must have a character before it to serve as the key. "xm:abc" is keyed by 'm' and
    // sets the map to "abc".
    if (colon && colon > a) {
      const std::string rest = colon + 1;
      switch (colon[-1]) {
        case 'm':
          o.map = rest;
          console.push_back(base::strprintf("Map configured from commandline: %s\n", rest.c_str()));
          break;
        case 'e': {
          auto f = fields(rest, 2);
          o.env_planet = f[0];
          o.env_climate = f[1];
          console.push_back(base::strprintf("Environment configured from commandline: %s,%s\n", f[0].c_str(),
                                            f[1].c_str()));
          break;
        }
        case 'c': {
          auto f = fields(rest, 3);
          o.coords = true;
          o.cx = f[0];
          o.cy = f[1];
          o.cz = f[2];
          // Non-numeric text gives 0.0. The raw strings are kept for the console message.
          o.x = std::atof(f[0].c_str());
          o.y = std::atof(f[1].c_str());
          o.z = std::atof(f[2].c_str());
          console.push_back(base::strprintf("Coordinates configured from commandline: x:%s,y:%s,z:%s\n",
                                            f[0].c_str(), f[1].c_str(), f[2].c_str()));
          break;
        }
        default: break;
      }
    }
    // Matches anywhere in an argument, so "/dc" also satisfies the "/d" test below.
    if (std::strstr(a, "/dc")) o.dump = true;
    if (std::strstr(a, "/a")) o.follow = true;
    if (std::strstr(a, "/xc")) {
      o.xc = true;
      console.push_back("Enable XC mode ...\n");
    }
    if (std::strstr(a, "/d")) o.stats = true;
    if (std::strstr(a, "/f")) o.full_screen = true;
    if (std::strstr(a, "/low")) o.low = true;
  }
  return o;
}

}  // namespace qelview
