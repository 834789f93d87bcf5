// The message log of the COMMLINK screen and the list of events already
// announced.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "base/bytes.h"

class GameState;

struct MessageEntry {
  int16_t number = 9999;  // 9999 = empty
  uint8_t kind = 255;     // 255 = empty
  std::string body, heading, extra;  // "" = absent
  bool empty() const { return number == 9999 || body.empty(); }
};

struct EventEntry {
  int16_t number = 0;
  int16_t value = 0;
};

// Byte forms. Texts are written with one length byte, so longer ones are cut
// to 255 characters.
void write_message(base::ByteWriter& w, const MessageEntry& m);
bool read_message(base::ByteReader& r, MessageEntry& m);

void add_message(GameState& g, int kind, int number);
void add_message_with(GameState& g, int kind, int number, int argument_message);
void add_message_named(GameState& g, int kind, int number, std::string_view name, bool at_front);
void record_event(GameState& g, int number, int value);
bool event_recorded(const GameState& g, int number, int value);
void forget_event(GameState& g, int number, int value);
