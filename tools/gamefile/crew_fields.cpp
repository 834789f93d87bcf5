/*
 * Turns a game's crew records into text and applies "FIELD=VALUE" edits to one member, all through
 * the world's field accessors crew_field and set_crew_field. The two printers only read.
 * apply_crew_field first checks, with a read, that the field exists for the member, then parses
 * and writes. Every write is read back, so a value the field does not hold as given fails.
 * "history" becomes three writes made in order, so the earlier parts may already be set in memory
 * when a later part fails.
 */
#include "tools/gamefile/crew_fields.h"

#include <cstdlib>
#include <string>

#include "base/text.h"
#include "frontend/world/crew.h"
#include "frontend/world/game_state.h"
#include "frontend/world/rules_script.h"

namespace {

// Comma-separated in stored order, e.g. {301, 32767, 333} gives "301,32767,333", the same form
// apply_crew_field accepts for "history".
std::string history_text(const CrewMember& m) {
  return base::strprintf("%d,%d,%d", m.history[0], m.history[1], m.history[2]);
}

// Copied into a std::string because strtoll needs a terminated string. Base 0 accepts decimal,
// "0x" hex and leading-0 octal, so "0x82" gives 130. Any trailing character fails, as in "12x",
// and so does an empty string.
bool parse_int(std::string_view s, int64_t& out) {
  const std::string t(s);
  if (t.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(t.c_str(), &end, 0);
  return *end == 0;
}

// Sets the field and reads it back: a value the field cannot hold fails.
bool set_checked(GameState& g, int slot, std::string_view field, int64_t value) {
  int64_t back = 0;
  // Short-circuits: the read-back runs only if the write reported success.
  return set_crew_field(g, slot, field, value) && crew_field(g, slot, field, back) && back == value;
}

}  // namespace

std::string crew_table(const GameState& g) {
  std::string out;
  // One newline-ended line per slot, so the line count always equals kCrewSlots.
  for (int slot = 0; slot < kCrewSlots; ++slot) {
    const CrewMember& m = g.crew[size_t(slot)];
    out += base::strprintf("%d flags=%u LF=%u FF=%u AI=%u in=%d history=%s %s\n", slot, m.flags, m.lf, m.ff, m.ai,
                           m.in, history_text(m).c_str(), crew_name(g, slot).c_str());
  }
  return out;
}

std::string crew_member_fields(const GameState& g, int slot) {
  // slot is not range-checked here; the caller must pass 0..kCrewSlots-1.
  const CrewMember& m = g.crew[size_t(slot)];
  std::string fields = crew_fields_text(g, slot);
  // Turns the space-separated "name=value" list into one pair per line.
  for (char& c : fields)
    if (c == ' ') c = '\n';
  // in may be -1 or past the compartment list; either gives an empty compartment_name.
  const bool placed = m.in >= 0 && size_t(m.in) < g.compartments.size();
  // The status word is a string_view, so it is printed with an explicit length.
  return base::strprintf("slot=%d\nname=%s\n%s\nhistory=%s\ncompartment_name=%s\nassignment=%s\nstatus=%.*s\n", slot,
                         crew_name(g, slot).c_str(), fields.c_str(), history_text(m).c_str(),
                         placed ? g.compartments[size_t(m.in)].name.c_str() : "", assignment_text(g, slot).c_str(),
                         int(crew_status_word(m).size()), crew_status_word(m).data());
}

bool apply_crew_field(GameState& g, int slot, std::string_view assignment, std::string& why) {
  // Only the first '=' splits, so the value may itself contain '='.
  const size_t eq = assignment.find('=');
  if (eq == std::string_view::npos) {
    why = "expected FIELD=VALUE, got '" + std::string(assignment) + "'";
    return false;
  }
  const std::string_view field = assignment.substr(0, eq), value = assignment.substr(eq + 1);
  bool ok = true;
  if (field == "history") {
    // Three codes: before last, last, current.
    static const char* const kParts[3] = {"before_last", "last", "current"};
    size_t start = 0;
    for (int i = 0; ok && i < 3; ++i) {
      const size_t comma = value.find(',', start);
      // The first two parts must end at a comma and the third must not. "1,2" fails at the second
      // part, and "1,2,3,4" fails at the third.
      if ((i < 2) == (comma == std::string_view::npos)) ok = false;
      int64_t v = 0;
      // For the third part comma is npos, so the unsigned length wraps and substr takes the rest
      // of the value.
      ok = ok && parse_int(value.substr(start, comma - start), v) && set_checked(g, slot, kParts[i], v);
      start = comma + 1;
    }
  } else {
    int64_t probe = 0;
    // The probe read rejects names the member's class lacks (an officer given "kills"), and the
    // message lists the fields it does have.
    if (!crew_field(g, slot, field, probe)) {
      why = "no crew field '" + std::string(field) + "' for slot " + std::to_string(slot) + " (its fields: " +
            crew_fields_text(g, slot) + ", history)";
      return false;
    }
    int64_t v = 0;
    ok = parse_int(value, v) && set_checked(g, slot, field, v);
  }
  // Reached only for parse or write failures; an unknown field has already returned with its own
  // message.
  if (!ok) why = "bad value for " + std::string(field) + ": '" + std::string(value) + "'";
  return ok;
}
