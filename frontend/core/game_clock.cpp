/*
 * Formats game-clock minutes as date and time texts.
 */
#include "frontend/core/game_clock.h"

#include "base/text.h"

std::string game_date_text(uint32_t minutes) {
  // February has 29 days in every year, so the months sum to 366.
  static const uint32_t kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  uint32_t year = 3000 + minutes / kMinutesPerYear;
  uint32_t day = minutes % kMinutesPerYear / kMinutesPerDay;
  int month = 0;
  while (month < 11 && day >= kMonthDays[month]) day -= kMonthDays[month++];
  return base::strprintf("%02d/%02d/%04u", month + 1, int(day + 1), year);
}

std::string game_time_text(uint32_t minutes) {
  uint32_t m = minutes % kMinutesPerDay;
  return base::strprintf("%02u:%02u", m / 60, m % 60);
}

std::string game_date_time_text(uint32_t minutes) {
  return game_date_text(minutes) + " " + game_time_text(minutes);
}
