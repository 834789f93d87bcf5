// gamerules: runs the shipboard rules on a game, one command a line.
//   gamerules DATADIR [SCRIPT]
// The tables come from DATADIR's ORRLIB1A.RES, player files live in
// DATADIR/save. Commands come from SCRIPT, or from standard input; each
// prints one line. A line that cannot be read prints "error: ..." and ends
// the run with code 2.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "base/paths.h"
#include "frontend/core/ini.h"
#include "frontend/world/game_state.h"
#include "frontend/world/rules_script.h"
#include "frontend/world/tables.h"
#include "mfs/mfs.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: gamerules DATADIR [SCRIPT]\n");
    return 2;
  }
  const std::string dir = argv[1];
  std::string lib = base::host_path(dir + "/ORRLIB1A.RES").value_or(dir + "/ORRLIB1A.RES");
  if (!base::file_exists(lib)) {
    std::fprintf(stderr, "gamerules: no ORRLIB1A.RES in %s\n", dir.c_str());
    return 1;
  }
  // The library reader announces itself on the console (standard output);
  // that note goes to standard error so the output is the commands' alone.
  std::fflush(stdout);
  int saved = ::dup(1);
  ::dup2(2, 1);
  Mfs_SetCache(256);
  int loaded = load_tables(Mfs_OpenLibrary(lib.c_str()));
  std::fflush(stdout);
  ::dup2(saved, 1);
  ::close(saved);
  if (loaded != 0) return 1;
  HomePath = dir;
  std::ifstream file;
  if (argc == 3) {
    file.open(argv[2]);
    if (!file) {
      std::fprintf(stderr, "gamerules: cannot read %s\n", argv[2]);
      return 1;
    }
  }
  std::istream& in = argc == 3 ? static_cast<std::istream&>(file) : std::cin;
  GameState g;
  std::string line, out;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!run_rule_line(g, line, out)) {
      std::printf("error: line %d: %s\n", number, out.c_str());
      return 2;
    }
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    std::printf("%s\n", out.c_str());
  }
  return 0;
}
