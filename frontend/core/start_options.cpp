/*
 * Reads the start option and the video mode from the window console, and turns the start argument
 * vector into the first screen codes, the debug and demo flags and a start location. start_menu
 * fills StartArgs. choose_start_screen then sets ROSTER (11) as the default and hands StartArgs to
 * parse_start_options, which looks each option letter up in kOptions.
 */
#include "frontend/core/start_options.h"

#include <cctype>
#include <cstring>

#include "base/text.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"

namespace fe {
namespace {

// Printed as they stand; the letters that take effect are the ones in kOptions, after
// upper-casing.
const char* const kMenuLines[] = {
    "c  --> Centcom at GHQ",
    "d  --> Centcom at any starstation",
    "b  --> IC/SH/ATV docked at a starbase",
    "h  --> KV/IC/SH docked at GHQ ",
    "s  --> KV/IC/SH docked at any starstation",
    "f  --> Engineering at GHQ or any starstation",
    "a  --> Tradecom at GHQ or any starstation",
    "i  --> COMMLINK",
    "l  --> LOGISTIX",
    "m  --> MISCON",
    "n  --> NAVITRON",
    "r  --> ROSTER",
    "t  --> TACTICAL",
    "g  --> Used for VUDOZOZU internal CONFIG module",
    "x  --> Enables debug code",
    "f  --> VUDOZOZU Simulate KVF execution and exit",
    "o  --> DEMO MODE Simulate KVF execution and exit",
};

struct OptionRow {
  char letter;
  int screen;    // -1: unchanged
  // -2 saves the ScreenCode the option found; -r with ScreenCode 5 gives ScreenCode 11 and
  // PreviousScreenCode 5.
  int previous;  // -1: unchanged, -2: the old ScreenCode
};

// A letter absent from this table sends both codes to 11. O and X change no code, but
// parse_start_options sets DemoMode or DebugMode for them.
const OptionRow kOptions[] = {
    {'1', 25, -1}, {'2', 26, -1}, {'3', 27, -1}, {'A', 9, 99},  {'B', 4, 99},  {'C', 2, 99},
    {'D', 6, 99},  {'E', 13, 99}, {'G', 7, 99},  {'H', 1, 99},  {'I', 17, 99}, {'L', 18, 99},
    {'M', 10, 99}, {'N', 8, 99},  {'O', -1, -1}, {'R', 11, -2}, {'S', 5, 99},  {'T', 19, 99},
    {'X', -1, -1}, {'Y', 98, 99}, {'Z', 14, -1},
};

}  // namespace

void start_menu() {
  using namespace platform;
  for (const char* line : kMenuLines) ConsolePrintf("%s\n", line);
  ConsolePrintf("\nPlease select option: (or just press [enter])");
  char line[256];
  ReadLine(line, sizeof line);
  // Reset first, so an empty answer leaves count 0 and parse_start_options then sees no option.
  StartArgs = StartArguments{};
  StartArgs.entries[0] = "FRONTEND.EXE";
  if (line[0]) {
    char letter = line[0];
    StartArgs.count = 2;
    // i asks too: its answer is the Commlink target (a letter and a place).
    if (std::strchr("dbsfai", letter)) {
      ConsolePrintf("Enter location:");
      char location[256];
      ReadLine(location, sizeof location);
      // Cuts the location to 63 characters, the same bound parse_start_options applies.
      location[63] = 0;
      StartArgs.entries[1] = base::strprintf("-%c%s", letter, location);
    } else {
      StartArgs.entries[1] = base::strprintf("-%c", letter);
    }
  }
  ConsolePrintf("\nf        --> fullscreen (DirectDraw)\n");
  ConsolePrintf("[enter]  --> windowed   (DIBSection)\n");
  ConsolePrintf("\nPlease select video mode:");
  int key;
  // Waits for any key; only f chooses full screen, and every other key chooses the window.
  while ((key = KeyPoll()) < 0) {
  }
  FullScreen = key == 'f';
  fg_setfullscreen(FullScreen);
  FlushInput();
}

void parse_start_options(const StartArguments& args) {
  // Reads at most entries 1 to 3; any entry that does not start with '-' is skipped.
  for (int i = 1; i < args.count && i < 4; ++i) {
    const std::string& e = args.entries[i];
    if (e.empty() || e[0] != '-') continue;
    // A lone '-' gives '\0', which matches no row and so falls to screen 11.
    char letter = e.size() > 1 ? char(std::toupper(static_cast<unsigned char>(e[1]))) : '\0';
    const OptionRow* row = nullptr;
    for (const OptionRow& r : kOptions)
      if (r.letter == letter) row = &r;
    if (!row) {
      ScreenCode = 11;
      PreviousScreenCode = 11;
    } else {
      int old = ScreenCode;
      if (row->screen >= 0) ScreenCode = uint16_t(row->screen);
      if (row->previous == -2)
        PreviousScreenCode = uint16_t(old);
      else if (row->previous >= 0)
        PreviousScreenCode = uint16_t(row->previous);
      if (letter == 'O') DemoMode = true;
      if (letter == 'X') DebugMode = true;
    }
    // Every option entry overwrites StartLocation, so the last one wins: '-dVEGA' gives 'VEGA',
    // and '-d' gives an empty location.
    StartLocation = e.size() > 2 ? e.substr(2, 63) : std::string();
  }
}

void choose_start_screen(bool game_loaded) {
  if (!game_loaded) {
    ScreenCode = 27;
    return;
  }
  // ROSTER is set before the options so that O, X and the other rows with screen -1 start on
  // ROSTER.
  ScreenCode = 11;
  parse_start_options(StartArgs);
}

}  // namespace fe
