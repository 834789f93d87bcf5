// "SETUP.CFG": 33 signed 16-bit words shared with the flight program.
#pragma once
#include <array>
#include <cstdint>

inline constexpr int kSetupWords = 33;
extern std::array<int16_t, kSetupWords> SetupSettings;

// Word 15, the hand-over word for the flight program.
inline constexpr int kSetupHandOver = 15;
inline constexpr int kSetupPlayer = 13;

// Reads up to 33 words (missing words read 0); a missing file gives word 0 = -1.
void load_settings();
// Writes the 33 words atomically; false when the file cannot be written (the
// old file is then untouched).
bool save_settings();
