/*
 * Checks the date, time and combined texts for minute counts from 01/01/3000 00:00, where every
 * year has 366 days (527040 minutes). For example, 136380 is 94 days plus 17 hours, giving
 * 04/04/3000 17:00.
 */
#include <gtest/gtest.h>

#include "frontend/core/game_clock.h"

TEST(GameClock, DateAndTimeTexts) {
  struct Row {
    uint32_t minutes;
    const char* date;
    const char* time;
  } rows[] = {
      {0, "01/01/3000", "00:00"},
      {527040, "01/01/3001", "00:00"},
      {136380, "04/04/3000", "17:00"},
      {527039, "12/31/3000", "23:59"},
      {(31 + 28) * 1440, "02/29/3000", "00:00"},  // every year has 29 February
      {(31 + 29) * 1440 + 61, "03/01/3000", "01:01"},
      {2 * 527040 + 1439, "01/01/3002", "23:59"},
      {0xFFFFFFFFu, "03/23/11149", "04:15"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(game_date_text(r.minutes), r.date) << r.minutes;
    EXPECT_EQ(game_time_text(r.minutes), r.time) << r.minutes;
    EXPECT_EQ(game_date_time_text(r.minutes), std::string(r.date) + " " + r.time);
  }
}
