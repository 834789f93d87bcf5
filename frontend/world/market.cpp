/*
 * Restocks and prices a location's market in the game record. Once 720 or more clock units have
 * passed since the location's last restock, the price index drifts by a random amount and a fresh
 * seed is drawn and stored. Every item is then given a stock drawn from its supply and the place's
 * tech level, and a price from its base price and the index. The generator is reseeded from wall
 * time at the end.
 */
#include "frontend/world/market.h"

#include <algorithm>
#include <cstdint>

#include "base/clock.h"
#include "base/random.h"
#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

using namespace gs;

namespace {

bool demo_withheld(int item) {
  return item == 98 || item == 168 || item == 188 || item == 225 || (item >= 257 && item <= 310) ||
         (item >= 342 && item <= 356);
}

void set_market(GameState& g, int item, int64_t stock, int64_t price) {
  // The stock field is signed 16-bit; larger stocks are held at its ceiling.
  g.set_i16(kMarketQuantity + 2 * size_t(item), int(std::clamp<int64_t>(stock, 0, 32767)));
  g.set_i32(kMarketPrice + 4 * size_t(item), std::clamp<int64_t>(price, INT32_MIN, INT32_MAX));
}

}  // namespace

void market_update(GameState& g, int location, bool demo) {
  if (location < 0 || location >= kLocations) return;
  base::Rng& rng = base::rng();
  size_t idx_off = kPriceIndex + 4 * size_t(location);
  uint32_t clock = g.game_clock();
  uint32_t since = clock - g.last_restock(location);
  // Example: 1500 units since the last restock give n = 2; with r1 = 16384 the change is
  // (16384·2)>>15 = 1.
  if (since >= 720) {
    int64_t n = since / 720;
    int r1 = rng.next(), r2 = rng.next();
    int16_t change = int16_t((int64_t(r1) * n) >> 15);
    // The sign is positive when r2·2/32768 equals 1, and negative otherwise.
    int sign = (r2 * 2 / 32768) == 1 ? 1 : -1;
    int64_t index = int64_t(g.price_index(location)) + change * sign;
    // An index below 10 is redrawn as 7 plus 0..6; one above 475 is redrawn from 475 upward.
    if (index < 10)
      index = 7 + rng.next() * 7 / 32768;
    else if (index > 475)
      index = 475 + rng.next() * 50 / 32768;
    g.set_i32(idx_off, index);
    int64_t r = rng.next();
    int16_t seed = int16_t((r * int64_t(base::wall_time())) >> 15);
    g.set_i32(kMarketSeed + 4 * size_t(location), seed);
    g.set_u32(kLastRestock + 4 * size_t(location), clock);
    // The draws for this restock's stock follow from the seed just stored.
    rng.seed(uint32_t(int32_t(seed)));
  }
  int64_t index = g.price_index(location);
  g.set_i32(kCurrentPriceIndex, index);
  PlanetRecord place = planet_table(location);
  std::string_view cls = place.class_level().substr(0, 2);
  for (int i = 0; i <= 356; ++i) {
    ItemRecord it = items_table(i);
    // Items 311..330 have no stock and no price where security is 0.
    if (i >= 311 && i <= 330 && place.security() == 0) {
      set_market(g, i, 0, 0);
      continue;
    }
    if (demo && demo_withheld(i)) {
      set_market(g, i, 0, it.base_price());
      continue;
    }
    // The supply figure counts as unsigned (see ItemRecord); the product is
    // limited to 2..50000 either way.
    int64_t s = std::clamp<int64_t>(int64_t(it.market_supply() / 10) * (place.tech_level() + 10), 2, 50000);
    int64_t stock;
    if (s <= 32767) {
      stock = rng.next() * s / 32768;
    } else {
      int64_t a = rng.next(), b = rng.next();
      stock = a * 32767 / 32768 + b * (s - 32767) / 32768;
    }
    int adjust;
    // A technology class that does not match the place's first two class characters raises stock
    // by a quarter (at least 1) and adds 10 to the index. Example: base 200 at index 100 costs 220
    // there and 180 on a match.
    if (it.technology().substr(0, 2) != cls) {
      stock = std::max<int64_t>(1, stock * 5 / 4);
      adjust = 10;
    } else {
      adjust = -10;
    }
    set_market(g, i, stock, int64_t(it.base_price()) * (adjust + index) / 100);
  }
  rng.seed(uint32_t(base::wall_time()));
}
