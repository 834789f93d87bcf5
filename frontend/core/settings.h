// "SETUP.CFG": 33 signed 16-bit words shared with the flight program.
#pragma once
#include <array>
#include <cstdint>
#include <span>

inline constexpr int kSetupWords = 33;
extern std::array<int16_t, kSetupWords> SetupSettings;

// Word 15, the hand-over word for the flight program.
inline constexpr int kSetupHandOver = 15;
inline constexpr int kSetupPlayer = 13;

// Reads up to 33 words (missing words read 0); a missing file gives word 0 = -1.
void load_settings();
// The words of a "SETUP.CFG" image: the first 33 whole words; missing ones 0.
std::array<int16_t, kSetupWords> settings_from_bytes(std::span<const uint8_t> bytes);
// Writes the 33 words atomically; false when the file cannot be written (the
// old file is then untouched).
bool save_settings();

// The settings the CONFIG screen offers, in its order: the word, the label and
// up to nine choice texts (a null or empty text ends the list). A word's value
// is the index of its choice.
inline constexpr int kSettingChoices = 9;
inline constexpr int kNamedSettings = 18;
struct NamedSetting {
  int word;
  const char* label;
  const char* choices[kSettingChoices];

  int choice_count() const;
};
extern const NamedSetting kNamedSettingTable[kNamedSettings];

// The value of every word in a fresh record (word 0 = 0: the record is valid).
extern const std::array<int16_t, kSetupWords> kSetupDefaults;
