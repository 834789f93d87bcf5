// How the engine reads a configuration line: comments, keys and values.
// Shared by the INI and "qel.cfg" readers and by qelmark.
#pragma once
#include <cstdint>
#include <string_view>

namespace qel {

// Cuts a line at its first ';' and drops the line end.
std::string_view strip_comment(std::string_view line);
// Drops trailing blanks, tabs and line ends.
std::string_view trim_right(std::string_view s);
std::string_view trim_left(std::string_view s);
// Whether the key (written with its '=') occurs in the line at a place where
// no letter, digit or '_' precedes it, so "kv_class=" never sets "class=".
bool has_key(std::string_view line, std::string_view key);
// The text after the line's first '=', trailing blanks removed ("" without '=').
std::string_view value_of(std::string_view line);
// The number at the start of s as atoi reads it (0 when none; saturated).
int32_t parse_int(std::string_view s);

}  // namespace qel
