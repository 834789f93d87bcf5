/*
 * Keeps the CONFIG screen's rules as plain functions over the settings words, so the screen and
 * its tests share them. start_working_copy repairs a record that holds no settings, then builds
 * the copy the screen edits. shown_choice and next_choice keep each named word on a real choice.
 * accept_working_copy commits that copy through the given save call and undoes the commit when the
 * save fails. config_return_code picks the code the screen hands back.
 */
#include "frontend/screens/config/config_screen_rules.h"

#include <algorithm>

namespace fe {

bool settings_need_defaults(const SetupWords& words) { return words[0] < 0 || words[0] > 10; }

void apply_setting_defaults(SetupWords& words) {
  for (int w = 0; w < kSetupWords; ++w)
    if (w != kSetupPlayer && w != kSetupHandOver) words[size_t(w)] = kSetupDefaults[size_t(w)];
}

int16_t shown_choice(const NamedSetting& setting, int16_t value) {
  // Values above 8 and values naming an empty (or no) choice show the first one.
  return value >= 0 && value < setting.choice_count() ? value : int16_t(0);
}

int16_t next_choice(const NamedSetting& setting, int16_t value) {
  // A stray value is first treated as choice 0, so one click lands on choice 1: a stored 9 on an
  // OFF/ON setting becomes 1, and the next click becomes 0.
  const int16_t next = int16_t(shown_choice(setting, value) + 1);
  return next < setting.choice_count() ? next : int16_t(0);
}

int config_row_width(const NamedSetting& setting, int (*text_width)(const char*)) {
  int widest = 0;
  for (int c = 0; c < setting.choice_count(); ++c) widest = std::max(widest, text_width(setting.choices[c]));
  return widest + 2;
}

SetupWords start_working_copy(SetupWords& settings) {
  if (settings_need_defaults(settings)) apply_setting_defaults(settings);
  SetupWords working = settings;
  for (const NamedSetting& s : kNamedSettingTable) {
    int16_t& v = working[size_t(s.word)];
    v = shown_choice(s, v);
  }
  return working;
}

bool accept_working_copy(SetupWords& settings, const SetupWords& working, bool (*save)()) {
  // save takes no arguments, so the settings must already hold the working copy when it runs; the
  // old words are kept so a failed save leaves the settings matching the file.
  const SetupWords before = settings;
  settings = working;
  if (save()) return true;
  settings = before;
  return false;
}

uint16_t config_return_code(uint16_t previous) { return previous == 7 ? 99 : previous; }

}  // namespace fe
