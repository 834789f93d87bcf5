// The rules of the CONFIG screen, apart from its drawing: the working copy of
// the settings, cycling a setting through its choices, the row widths, the
// accept step and the code the screen hands back.
#pragma once
#include <array>
#include <cstdint>

#include "frontend/core/settings.h"

namespace fe {

using SetupWords = std::array<int16_t, kSetupWords>;

// Word 0 outside 0..10 marks a record that holds no settings.
bool settings_need_defaults(const SetupWords& words);
// Every default except the current player and the hand-over word: those two
// describe the game in hand, not a preference.
void apply_setting_defaults(SetupWords& words);

// The choice a value shows: the value itself when it names a choice, else
// the first choice.
int16_t shown_choice(const NamedSetting& setting, int16_t value);
// The choice after a click: the next one, wrapping to the first after the last.
int16_t next_choice(const NamedSetting& setting, int16_t value);
// A row's display width: its widest choice text plus 2.
int config_row_width(const NamedSetting& setting, int (*text_width)(const char*));

// The screen's start: settings that hold no record take the defaults; the
// working copy is the settings with every named value showing a choice.
SetupWords start_working_copy(SetupWords& settings);

// Accept: the settings become the working copy and are saved. When the save
// fails the settings go back to what they were (the file on disk is still
// the old one) and the result is false.
bool accept_working_copy(SetupWords& settings, const SetupWords& working, bool (*save)());

// The code the screen hands back for a previous code: 7 (the screen came from
// itself, as when started on its own) becomes 99 so the program ends.
uint16_t config_return_code(uint16_t previous);

}  // namespace fe
