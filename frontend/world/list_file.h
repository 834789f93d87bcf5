// The list sections of the current-game list file and of a save slot:
// message log, event list, compartments, their links and the crew.
#pragma once
#include <cstdint>

#include "base/bytes.h"

class GameState;

enum class ListsResult {
  Ok,
  BadMessageMark,  // a byte other than '~' or '#' in the message log section
  BadEventMark,    // the same in the event list section
  Malformed,       // a length, index or count that does not fit, or a section cut short
};

void write_lists(base::ByteWriter& w, const GameState& g);
// Reads the sections into g, whose record must already be in place: systems
// and crew are put into their compartments. Entries of the message log and
// event list are inserted at the front, as the flight program expects, so
// their order reverses on every read. On any result but Ok, g's objects are
// left in an unspecified state; callers read into a scratch game.
ListsResult read_lists(base::ByteReader& r, GameState& g);
