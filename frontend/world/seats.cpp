/*
 * Counts and lists the occupants of seat-bearing assignment codes by scanning the crew slots in
 * order. Example: ATV code 344 has 4 seats; if members 2 and 7 hold it, seat_list gives {2, 7,
 * 255, 255}, seats_taken gives 2, and seat_free is true only for seats 2 and 3.
 */
#include "frontend/world/seats.h"

#include "frontend/world/game_state.h"

int seat_count(int code) {
  if (code == kTransporter) return 10;
  if (code >= 327 && code <= 330) return 20;
  if (code >= 344 && code <= 347) return 4;
  if (code >= 302 && code <= 309) return 1;
  if (code >= 314 && code <= 317) return 2;
  return 0;
}

std::vector<int> seat_list(const GameState& g, int code) {
  const size_t seats = size_t(seat_count(code));
  std::vector<int> list;
  for (int m = 0; m < kCrewSlots && list.size() < seats; ++m)
    if (g.crew[size_t(m)].current() == code) list.push_back(m);
  list.resize(seats, kFreeSeat);
  return list;
}

int seats_taken(const GameState& g, int code) {
  int n = 0;
  for (int m : seat_list(g, code)) n += m != kFreeSeat ? 1 : 0;
  return n;
}

bool seat_free(const GameState& g, int code, int seat) {
  const std::vector<int> list = seat_list(g, code);
  return seat >= 0 && size_t(seat) < list.size() && list[size_t(seat)] == kFreeSeat;
}
