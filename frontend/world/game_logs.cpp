/*
 * Keeps the two lists that sit beside the game record: the message log and the list of recorded
 * events. Each message copies its text and heading from the message tables when it is added. The
 * add helpers differ only in whether they substitute text into the body or the heading, and
 * whether the entry goes at the front or the back. On disk a message is a 16-bit number, a kind
 * byte and three length-prefixed texts. read_message reads back exactly the form that
 * write_message writes.
 */
#include "frontend/world/game_logs.h"

#include <algorithm>

#include "frontend/world/game_state.h"
#include "frontend/world/tables.h"

namespace {

// The text is cut first so that the single length byte always matches the bytes written. For
// example, a 300-character text is written as length 255 followed by its first 255 characters.
void write_text(base::ByteWriter& w, std::string_view s) {
  s = s.substr(0, 255);
  w.u8(uint8_t(s.size()));
  w.bytes(std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size()));
}

// A failed read leaves s unchanged and returns false. This happens when the reader cannot supply
// the n bytes the length byte promised.
bool read_text(base::ByteReader& r, std::string& s) {
  size_t n = r.u8();
  auto v = r.view(n);
  if (!r.ok()) return false;
  s.assign(v.begin(), v.end());
  return true;
}

}  // namespace

// An empty entry (number 9999 or an empty body) writes no bytes at all, not even its number.
void write_message(base::ByteWriter& w, const MessageEntry& m) {
  if (m.empty()) return;
  w.i16(m.number);
  w.u8(m.kind);
  write_text(w, m.body);
  write_text(w, m.heading);
  write_text(w, m.extra);
}

// Reads stop at the first failure because of the && chain. Fields read before that point are
// already stored in m.
bool read_message(base::ByteReader& r, MessageEntry& m) {
  m.number = r.i16();
  m.kind = r.u8();
  return r.ok() && read_text(r, m.body) && read_text(r, m.heading) && read_text(r, m.extra);
}

namespace {

MessageEntry make_message(int kind, int number) {
  MessageEntry m;
  m.number = int16_t(number);
  m.kind = uint8_t(kind);
  m.body = std::string(message_text(number));
  m.heading = std::string(message_heading(number));
  return m;
}

}  // namespace

void add_message(GameState& g, int kind, int number) { g.messages.push_back(make_message(kind, number)); }

// Only the body gets the argument message's text substituted into it. The heading stays the plain
// one that make_message set.
void add_message_with(GameState& g, int kind, int number, int argument_message) {
  MessageEntry m = make_message(kind, number);
  m.body = message_text_with(number, message_text(argument_message));
  g.messages.push_back(std::move(m));
}

// The name is substituted into the heading only; the body stays the table text.
void add_message_named(GameState& g, int kind, int number, std::string_view name, bool at_front) {
  MessageEntry m = make_message(kind, number);
  m.heading = substitute_one(message_heading(number), name);
  if (at_front)
    g.messages.push_front(std::move(m));
  else
    g.messages.push_back(std::move(m));
}

void record_event(GameState& g, int number, int value) {
  g.events.push_back(EventEntry{int16_t(number), int16_t(value)});
}

// Both values are cut to 16 bits before comparing, just as record_event stores them. So number
// 65537 matches a stored 1.
bool event_recorded(const GameState& g, int number, int value) {
  return std::any_of(g.events.begin(), g.events.end(),
                     [&](const EventEntry& e) { return e.number == int16_t(number) && e.value == int16_t(value); });
}

// Removes only the first matching entry. An event recorded twice needs two calls to disappear.
void forget_event(GameState& g, int number, int value) {
  auto it = std::find_if(g.events.begin(), g.events.end(),
                         [&](const EventEntry& e) { return e.number == int16_t(number) && e.value == int16_t(value); });
  if (it != g.events.end()) g.events.erase(it);
}
