// The seats of the transporter and the craft: a seat list is the members
// holding the seat's assignment code, in member order, up to the seat count;
// the seats after them are free.
#pragma once
#include <vector>

class GameState;

inline constexpr int kFreeSeat = 255;

// Seats of an assignment code: transporter (326) 10, shuttle (327..330) 20,
// ATV (344..347) 4, pilot (302..305) and co-pilot (306..309) 1 each, flight
// engineers (314..317) 2; 0 for any other code.
int seat_count(int code);
// seat_count(code) entries: members, then kFreeSeat.
std::vector<int> seat_list(const GameState& g, int code);
int seats_taken(const GameState& g, int code);
bool seat_free(const GameState& g, int code, int seat);
