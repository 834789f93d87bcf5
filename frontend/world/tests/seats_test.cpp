// Seat lists over a new game, and the craft state texts.
#include <gtest/gtest.h>

#include "frontend/world/craft.h"
#include "frontend/world/game_state.h"
#include "frontend/world/seats.h"
#include "world_fixture.h"

using namespace world_test;

namespace {

// Each test starts from new_game(g, 0).
class Seats : public WorldTest {
 public:
  void SetUp() override {
    WorldTest::SetUp();
    new_game(g, 0);
  }
  // Sets the code that seat lists match for this slot.
  void hold(int slot, int code) { g.crew[size_t(slot)].history[2] = int16_t(code); }
  GameState g;
};

// Codes without seats, including 32767, give 0.
TEST_F(Seats, CountsByCode) {
  const struct {
    int code, seats;
  } cases[] = {{326, 10}, {327, 20}, {330, 20}, {344, 4}, {347, 4}, {302, 1}, {309, 1}, {314, 2},
               {317, 2},  {301, 0},  {331, 0},  {348, 0}, {310, 0}, {32767, 0}};
  for (const auto& c : cases) EXPECT_EQ(seat_count(c.code), c.seats) << c.code;
}

// Holders come in slot order, not the order they were set (80 before 78 still lists 78 first),
// then kFreeSeat up to the seat count; an index past the count is never free.
TEST_F(Seats, MembersInMemberOrderThenFree) {
  // A new game seats pilot 9 and co-pilot 10 in interceptor 1.
  EXPECT_EQ(seat_list(g, 302), std::vector<int>{9});
  EXPECT_EQ(seat_list(g, 306), std::vector<int>{10});
  EXPECT_TRUE(seat_free(g, 314, 0));
  hold(80, 326);
  hold(78, 326);
  std::vector<int> want(10, kFreeSeat);
  want[0] = 78, want[1] = 80;
  EXPECT_EQ(seat_list(g, 326), want);
  EXPECT_EQ(seats_taken(g, 326), 2);
  EXPECT_FALSE(seat_free(g, 326, 1));
  EXPECT_TRUE(seat_free(g, 326, 9));
  EXPECT_FALSE(seat_free(g, 326, 10));  // no such seat
  // More holders than seats: the list keeps the first ones.
  for (int m = 57; m < 62; ++m) hold(m, 344);
  // Five holders for four seats: slots 57 to 60 are kept, 61 is dropped.
  EXPECT_EQ(seat_list(g, 344), (std::vector<int>{57, 58, 59, 60}));
  EXPECT_FALSE(seat_free(g, 344, 3));
}

// States 3, 13 and 15 share DESTROYED; 17 and -1 fall outside the known states and read UNKNOWN.
TEST(CraftStateText, EveryWordAndBeyond) {
  const struct {
    int state;
    const char* text;
  } cases[] = {{0, "NOT SCHEDULED"}, {3, "DESTROYED"}, {6, "READY"},    {7, "READYING"}, {9, "OFFLINE"},
               {13, "DESTROYED"},    {15, "DESTROYED"}, {16, "STOLEN"}, {17, "UNKNOWN"}, {-1, "UNKNOWN"}};
  for (const auto& c : cases) EXPECT_EQ(craft_state_text(c.state), c.text) << c.state;
}

}  // namespace
