#include <gtest/gtest.h>

#include <set>

#include "frontend/world/game_state.h"
#include "frontend/world/market.h"
#include "frontend/world/tests/world_fixture.h"

namespace {

using world_test::WorldTest;

constexpr uint32_t kSeed = 12345;
constexpr int64_t kWall = 1700000000;

// Draws of the C runtime generator from a seed, for expected values.
std::vector<int> draws(uint32_t seed, int n) {
  std::vector<int> out;
  uint32_t s = seed;
  for (int i = 0; i < n; ++i) {
    s = s * 214013u + 2531011u;
    out.push_back(int((s >> 16) & 0x7FFF));
  }
  return out;
}

class Market : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  void no_restock(int loc) { g.set_u32(gs::kLastRestock + 4 * size_t(loc), g.game_clock() - 719); }
  GameState g;
};

TEST_F(Market, WithoutRestockDrawsStockFromTheRunningGenerator) {
  // Location 4: technology 4, class "A1", price level 4 (index 140), security 0.
  no_restock(4);
  int32_t seed_before = g.market_seed(4);
  g.set_i16(gs::kMarketQuantity + 2 * 357, 77);
  g.set_i32(gs::kMarketPrice + 4 * 357, 78);
  base::rng().seed(kSeed);
  market_update(g, 4, false);
  EXPECT_EQ(g.price_index(4), 140);
  EXPECT_EQ(g.market_seed(4), seed_before);
  EXPECT_EQ(g.i32(gs::kCurrentPriceIndex), 140);
  // One draw per item in order; s = supply / 10 * (technology + 10) = 140.
  std::vector<int> r = draws(kSeed, 27);
  EXPECT_EQ(g.market_quantity(0), r[0] * 140 / 32768);
  EXPECT_EQ(g.market_price(0), 100 * 130 / 100);  // same class: index - 10
  EXPECT_EQ(g.market_quantity(26), std::max(1, r[26] * 140 / 32768 * 5 / 4));
  EXPECT_EQ(g.market_price(26), 10 * 150 / 100);  // other class: index + 10
  EXPECT_EQ(g.market_quantity(5), std::max(1, r[5] * 2 / 32768 * 5 / 4));  // unsupplied: s = 2
  // Contraband at a location of security 0, item 357 untouched.
  EXPECT_EQ(g.market_quantity(311), 0);
  EXPECT_EQ(g.market_price(330), 0);
  EXPECT_EQ(g.market_quantity(357), 77);
  EXPECT_EQ(g.market_price(357), 78);
  // Prices beyond 32 bits stop at the limit; the generator is left seeded from the calendar.
  EXPECT_EQ(g.market_price(100), INT32_MAX);
  EXPECT_EQ(base::rng().state(), uint32_t(kWall));
}

TEST_F(Market, RestockMovesThePriceIndexAndReseeds) {
  g.set_u32(gs::kGameClock, 135660 + 3 * 720 + 5);
  base::rng().seed(kSeed);
  market_update(g, 4, false);
  std::vector<int> r = draws(kSeed, 3);
  int change = int16_t((r[0] * 3) >> 15);
  int sign = r[1] * 2 / 32768 == 1 ? 1 : -1;
  EXPECT_EQ(g.price_index(4), 140 + change * sign);
  int16_t seed = int16_t((int64_t(r[2]) * kWall) >> 15);
  EXPECT_EQ(g.market_seed(4), seed);
  EXPECT_EQ(g.last_restock(4), g.game_clock());
  std::vector<int> stock = draws(uint32_t(int32_t(seed)), 1);
  EXPECT_EQ(g.market_quantity(0), stock[0] * 140 / 32768);
  // Location 12 (security 1) stocks its contraband like other goods.
  no_restock(12);
  market_update(g, 12, false);
  EXPECT_EQ(g.market_price(311), 500 * 110 / 100);
}

TEST_F(Market, PriceIndexIsHeldInItsRange) {
  // One restock period: the change (r1 * 1) >> 15 is 0, so the index is out of range.
  std::set<int> low, high;
  for (uint32_t seed = 1; seed < 40; ++seed) {
    g.set_u32(gs::kLastRestock + 16, g.game_clock() - 720);
    g.set_i32(gs::kPriceIndex + 16, 5);
    base::rng().seed(seed);
    market_update(g, 4, false);
    EXPECT_GE(g.price_index(4), 7);
    EXPECT_LE(g.price_index(4), 13);
    low.insert(g.price_index(4));
    g.set_u32(gs::kLastRestock + 16, g.game_clock() - 720);
    g.set_i32(gs::kPriceIndex + 16, 600);
    base::rng().seed(seed);
    market_update(g, 4, false);
    high.insert(g.price_index(4));
    EXPECT_GE(g.price_index(4), 475);
    EXPECT_LE(g.price_index(4), 524);
  }
  EXPECT_GT(low.size(), 3u);
  EXPECT_GT(high.size(), 3u);
}

TEST_F(Market, LargeStocksAreHeldAtTheFieldLimit) {
  // Item 100: supply 65535 at technology 9 gives s = 50000; its class differs, so up to 62497.
  int at_limit = 0;
  for (uint32_t seed = 1; seed < 60; ++seed) {
    no_restock(9);
    base::rng().seed(seed);
    market_update(g, 9, false);
    int q = g.market_quantity(100);
    EXPECT_GE(q, 0);
    EXPECT_LE(q, 32767);
    at_limit += q == 32767;
  }
  EXPECT_GT(at_limit, 0);
}

TEST_F(Market, DemoWithholdsGoods) {
  no_restock(12);
  market_update(g, 12, true);
  for (int item : {98, 168, 188, 225, 257, 300, 310, 342, 356}) {
    EXPECT_EQ(g.market_quantity(item), 0) << item;
    EXPECT_EQ(g.market_price(item), world_test::items_table_price(item)) << item;
  }
  EXPECT_GT(g.market_price(0), 0);
}

}  // namespace
