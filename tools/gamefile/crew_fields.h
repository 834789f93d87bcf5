// What gamefile shows of the crew and how it sets a member's fields, over the
// world's crew field table (the names "flags", "LF", "FF", "AI", "in" for the
// compartment, "current", ...), with "history=A,B,C" for the three
// assignment codes at once.
#pragma once
#include <string>
#include <string_view>

class GameState;

// One line per slot: "SLOT flags=.. LF=.. FF=.. AI=.. in=.. history=A,B,C NAME".
std::string crew_table(const GameState& g);
// One member, a "field=value" line each: every field of its class, then its
// history, compartment name, assignment text and status word.
std::string crew_member_fields(const GameState& g, int slot);
// Applies "FIELD=VALUE"; false and why when the field is unknown to the
// member's class or the value does not fit the field.
bool apply_crew_field(GameState& g, int slot, std::string_view assignment, std::string& why);
