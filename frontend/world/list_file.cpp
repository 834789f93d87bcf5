#include "frontend/world/list_file.h"

#include "frontend/world/game_state.h"

namespace {

constexpr uint8_t kEntryMark = '~', kSectionEnd = '#';

ListsResult read_messages(base::ByteReader& r, GameState& g) {
  while (r.remaining() > 0) {
    uint8_t b = r.u8();
    if (b == kSectionEnd) return ListsResult::Ok;
    if (b != kEntryMark) return ListsResult::BadMessageMark;
    MessageEntry m;
    if (!read_message(r, m)) return ListsResult::Malformed;
    g.messages.push_front(std::move(m));
  }
  return ListsResult::Malformed;
}

ListsResult read_events(base::ByteReader& r, GameState& g) {
  while (r.remaining() > 0) {
    uint8_t b = r.u8();
    if (b == kSectionEnd) return ListsResult::Ok;
    if (b != kEntryMark) return ListsResult::BadEventMark;
    EventEntry e;
    e.number = r.i16();
    e.value = r.i16();
    if (!r.ok()) return ListsResult::Malformed;
    g.events.push_front(e);
  }
  return ListsResult::Malformed;
}

bool read_compartments(base::ByteReader& r, GameState& g) {
  std::vector<std::pair<int, int>> links;
  for (;;) {
    int code = r.i16();
    if (!r.ok()) return false;
    if (code == kListEnd) break;
    if (code == kLinkMark) {
      int a = r.i16(), b = r.i16();
      if (!r.ok() || a < 0 || a >= kCompartmentCount || b < 0 || b >= kCompartmentCount) return false;
      links.emplace_back(a, b);
      continue;
    }
    // Compartments come in number order; each number's class is fixed.
    if (code != int(g.compartments.size()) || code >= kCompartmentCount) return false;
    Compartment c = make_compartment(code);
    if (!read_compartment(r, c) || c.number != code) return false;
    g.compartments.push_back(std::move(c));
  }
  if (g.compartments.size() != size_t(kCompartmentCount)) return false;
  for (auto [a, b] : links) g.compartments[size_t(a)].neighbours.push_back(b);
  return true;
}

bool house_loaded_systems(GameState& g) {
  for (int i = 0; i < kSystemRecords; ++i) {
    int n = g.system_record(i).compartment();
    if (n == -1) continue;
    if (n < 0 || n >= kCompartmentCount) return false;
    g.compartments[size_t(n)].systems.push_back(i);
  }
  return true;
}

bool read_crew_section(base::ByteReader& r, GameState& g) {
  for (int slot = 0; slot < kCrewSlots; ++slot) {
    CrewMember& m = g.crew[size_t(slot)];
    m = CrewMember{};
    if (!read_crew(r, crew_class(slot), m)) return false;
    if (m.in == -1) {
      make_vacant(m);
      continue;
    }
    if (m.in < 0 || m.in >= kCompartmentCount || m.heading < -1 || m.heading >= kCompartmentCount) return false;
    // The dead are recorded where they fell but are no longer present there:
    // in play a death (and a cloning) takes a member out of its compartment,
    // so housing the dead here would make a loaded game differ from the
    // saved one (somebody present and hurt where only a body lies, medics
    // treating it).
    if (!(m.flags & kDead)) g.compartments[size_t(m.in)].occupants.push_back(slot);
  }
  return true;
}

}  // namespace

void write_lists(base::ByteWriter& w, const GameState& g) {
  for (const MessageEntry& m : g.messages) {
    if (m.empty()) continue;  // a bare mark would put the reader out of step
    w.u8(kEntryMark);
    write_message(w, m);
  }
  w.u8(kSectionEnd);
  for (const EventEntry& e : g.events) {
    w.u8(kEntryMark);
    w.i16(e.number);
    w.i16(e.value);
  }
  w.u8(kSectionEnd);
  for (const Compartment& c : g.compartments) {
    w.i16(c.number);
    write_compartment(w, c);
  }
  for (const Compartment& c : g.compartments)
    for (int n : c.neighbours) {
      w.i16(kLinkMark);
      w.i16(c.number);
      w.i16(int16_t(n));
    }
  w.i16(kListEnd);
  for (int slot = 0; slot < kCrewSlots; ++slot) write_crew(w, crew_class(slot), g.crew[size_t(slot)]);
}

ListsResult read_lists(base::ByteReader& r, GameState& g) {
  g.messages.clear();
  g.events.clear();
  g.compartments.clear();
  build_crew(g);
  g.has_objects = false;
  ListsResult res = read_messages(r, g);
  if (res != ListsResult::Ok) return res;
  res = read_events(r, g);
  if (res != ListsResult::Ok) return res;
  if (!read_compartments(r, g) || !house_loaded_systems(g) || !read_crew_section(r, g)) return ListsResult::Malformed;
  g.has_objects = true;
  return ListsResult::Ok;
}
