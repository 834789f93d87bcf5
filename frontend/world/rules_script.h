// A line interpreter over one game: the shipboard rules by name with integer
// arguments, and commands to set up and inspect the game. The gamerules tool
// and the rule fuzzer drive it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class GameState;

// A rule's answer as the interpreter prints it.
struct RuleValue {
  enum Kind { None, Number, Text, Null } kind = None;
  int64_t number = 0;
  std::string text;
  std::string print() const;
};

struct RuleEntry {
  const char* name;
  int arguments;
  RuleValue (*call)(GameState& g, const int* args);
};
std::span<const RuleEntry> rule_entries();
const RuleEntry* find_rule(std::string_view name);

// Runs one command line. True with its output line, or false with the reason
// the line could not be read. Blank lines and lines starting with '#' give
// an empty output and true, and print nothing in a script.
bool run_rule_line(GameState& g, std::string_view line, std::string& out);

// The crew fields by name ("AI", "LF", "in", ...); false for a name the
// member's class lacks.
bool crew_field(const GameState& g, int slot, std::string_view name, int64_t& value);
bool set_crew_field(GameState& g, int slot, std::string_view name, int64_t value);
std::string crew_fields_text(const GameState& g, int slot);
