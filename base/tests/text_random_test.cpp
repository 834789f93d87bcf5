/*
 * Checks copying and reading of text fields, printf-style formatting of long output, the
 * generator's recurrence and scaling, and replacing the clock.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "base/clock.h"
#include "base/random.h"
#include "base/text.h"

TEST(CopyText, AlwaysTerminatedAndZeroPadded) {
  char f[5];
  std::memset(f, 'x', sizeof f);
  // Capacity 5 keeps four characters plus the terminating zero.
  base::copy_text(f, "ABCDEFG");
  EXPECT_STREQ(f, "ABCD");
  base::copy_text(f, "A");
  // The rest of the field after the text is zero-filled rather than left as it was.
  EXPECT_EQ(std::string(f, 5), std::string("A\0\0\0\0", 5));
  base::copy_text(f, 0, "ignored");  // zero capacity touches nothing
  EXPECT_EQ(f[0], 'A');
}

TEST(FieldText, StopsAtNulOrField) {
  const char a[4] = {'A', 'B', 0, 'C'};
  const char b[3] = {'X', 'Y', 'Z'};
  EXPECT_EQ(base::field_text(a, 4), "AB");
  EXPECT_EQ(base::field_text(b, 3), "XYZ");
}

TEST(Strprintf, FormatsLongText) {
  EXPECT_EQ(base::strprintf("%02d/%02d/%04d", 1, 2, 3000), "01/02/3000");
  std::string longtext(1000, 'q');
  // A 1001-character result checks that the output is sized from the measured length.
  EXPECT_EQ(base::strprintf("%s!", longtext.c_str()).size(), 1001u);
}

TEST(Rng, MatchesTheRuntimeRecurrence) {
  // Seed 1: state 1*214013+2531011 = 2745024 -> 41; then 18467, 6334, 26500.
  base::Rng r(1);
  EXPECT_EQ(r.next(), 41);
  EXPECT_EQ(r.next(), 18467);
  EXPECT_EQ(r.next(), 6334);
  EXPECT_EQ(r.next(), 26500);
}

TEST(Rng, BelowScalesAndRoundsDown) {
  base::Rng r(1);
  // below(n) is next() * n shifted right by 15: 41 * 100 = 4100, and 4100 >> 15 = 0.
  EXPECT_EQ(r.below(100), 41 * 100 / 32768);      // 0
  EXPECT_EQ(r.below(100), 18467 * 100 / 32768);   // 56
  EXPECT_EQ(r.below(30000), 6334 * 30000 / 32768);  // 5798
  base::Rng top(0);
  // Seed 0 starts from state 0, and the bound is checked over many draws.
  top.seed(0);
  for (int i = 0; i < 1000; ++i) {
    int v = top.below(7);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 7);
  }
}

TEST(Clock, ManualClockIsInjectable) {
  base::ManualClock mc(1000, 5000);
  base::set_clock(&mc);
  EXPECT_EQ(base::now_ms(), 1000u);
  base::sleep_ms(250);
  EXPECT_EQ(base::now_ms(), 1250u);
  // Wall time is the start seconds plus whole elapsed seconds: 5000 + 1250 / 1000 = 5001.
  EXPECT_EQ(base::wall_time(), 5001);
  base::set_clock(nullptr);
  uint32_t a = base::now_ms();
  base::sleep_ms(2);
  // After the system clock is restored, a real 2 ms sleep shows at least 2 ms elapsed.
  EXPECT_GE(base::now_ms() - a, 2u);
}
