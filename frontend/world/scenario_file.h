// Scenario description files "ORRK%02d00.DES": lines in one of two encodings,
// grouped in sections that begin with a line starting "[". Each lookup tries
// the record form first and, when that does not find the section, reads the
// same bytes as plain text.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

using Bytes = std::vector<uint8_t>;

// A scenario file is small text; anything beyond this is not one.
inline constexpr size_t kMaxFileBytes = 1u << 20;
// Plain lines are cut to this many characters.
inline constexpr size_t kMaxPlainLine = 256;
inline constexpr int kMaxScenarios = 100;
inline constexpr int kQaLines = 18;

// The lines of the record form: a length byte n, then n bytes whose last four
// are the little-endian sum of the first n - 4 as stored. The stored text is
// unscrambled on a zero-padded copy of the record, so no byte after the
// record is ever read; the text ends at its first zero byte. Reading stops at
// a record with n below 4, one that runs past the data or one whose sum does
// not match.
std::vector<std::string> record_lines(std::span<const uint8_t> bytes);
// The lines of the plain form: ended by CR LF (or a lone LF), cut to 256
// characters; a CR that no LF follows ends the reading, and so does the end
// of the data (a last line without its end counts).
std::vector<std::string> plain_lines(std::span<const uint8_t> bytes);

// The lines after the first line beginning with name (case-sensitive), up to
// the next line beginning with "[" and at most max_lines of them; nullopt
// when neither encoding has the section.
std::optional<std::vector<std::string>> section(std::span<const uint8_t> bytes, std::string_view name,
                                                size_t max_lines = SIZE_MAX);
// The first non-empty line of "[scenario]"; nullopt without one.
std::optional<std::string> title(std::span<const uint8_t> bytes);

// One record of the record form holding text (for writers of scenario files).
Bytes encode_record_line(std::string_view text);

// The file name of scenario n: "ORRK%02d00.DES".
std::string file_name(int n);
// The scenario number in a file name: the two digits after "ORRK"; -1 without them.
int number_of(std::string_view file_name);

// Where the scenario files come from: a loose file by its name
// ("SCRIPTS\ORRK0300.DES"), then a library member by its name.
struct Source {
  std::function<std::optional<Bytes>(const std::string& path)> loose;
  std::function<std::optional<Bytes>(const std::string& member)> member;
};
inline const char* const kLooseFolder = "SCRIPTS\\";

struct Entry {
  int number = 0;
  std::string file;   // as found: "SCRIPTS\ORRK0300.DES" or "ORRK0100.DES"
  std::string title;  // or "Can't find [scenario]"
};
// Scenarios 0..99 that exist, a loose file before the library's member.
std::vector<Entry> scan(const Source& source);
// The bytes of a file as the scan named it (loose when it begins with the
// folder, else a member).
std::optional<Bytes> read(const Source& source, const std::string& file);

}  // namespace scenario
