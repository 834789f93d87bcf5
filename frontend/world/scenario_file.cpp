/*
 * Splits scenario description files into lines and finds named sections in them; a file is read
 * either as length-prefixed, checksummed records or as plain text. section tries record_lines
 * first and falls back to plain_lines over the same bytes, and title builds on section. scan and
 * read fetch file bytes through the Source callbacks, trying loose files before library members.
 * encode_record_line builds records that record_lines reads back.
 */
#include "frontend/world/scenario_file.h"

#include <algorithm>
#include <cstdio>

#include "base/bytes.h"
#include "frontend/world/stored_form.h"

namespace scenario {

std::vector<std::string> record_lines(std::span<const uint8_t> bytes) {
  std::vector<std::string> lines;
  base::ByteReader r(bytes);
  while (r.remaining() > 0) {
    const size_t n = r.u8();
    if (n < 4) break;
    const std::span<const uint8_t> record = r.view(n);
    if (!r.ok()) break;
    const size_t text = n - 4;
    // Blocks reaching past the text take the sum's bytes and then zeros,
    // never what follows the record.
    std::vector<uint8_t> copy((text + 7) / 8 * 8 + 4, 0);
    std::copy(record.begin(), record.end(), copy.begin());
    const uint32_t sum = uint32_t(record[text]) | uint32_t(record[text + 1]) << 8 |
                         uint32_t(record[text + 2]) << 16 | uint32_t(record[text + 3]) << 24;
    // The sum is checked against the still-scrambled bytes, which are unscrambled only when it
    // matches; a mismatch ends all reading but keeps the earlier lines.
    if (!stored_form_read(copy, n, sum)) break;
    const auto end = std::find(copy.begin(), copy.begin() + long(text), uint8_t(0));
    lines.emplace_back(copy.begin(), end);
  }
  return lines;
}

std::vector<std::string> plain_lines(std::span<const uint8_t> bytes) {
  std::vector<std::string> lines;
  std::string line;
  size_t i = 0;
  while (i < bytes.size()) {
    const uint8_t c = bytes[i++];
    if (c == '\r') {
      if (i >= bytes.size() || bytes[i] != '\n') return lines;  // a lone CR ends the reading
      ++i;
      lines.push_back(std::move(line));
      line.clear();
    } else if (c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
    } else if (line.size() < kMaxPlainLine) {
      line.push_back(char(c));
    }
  }
  // A last line without an end is kept only when it is non-empty, while a partial line before a
  // lone CR is lost.
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

namespace {

std::optional<std::vector<std::string>> find_section(const std::vector<std::string>& lines, std::string_view name,
                                                     size_t max_lines) {
  auto it = std::find_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return std::string_view(l).substr(0, name.size()) == name; });
  if (it == lines.end()) return std::nullopt;
  std::vector<std::string> out;
  for (++it; it != lines.end() && out.size() < max_lines; ++it) {
    if (!it->empty() && (*it)[0] == '[') break;
    out.push_back(*it);
  }
  return out;
}

}  // namespace

std::optional<std::vector<std::string>> section(std::span<const uint8_t> bytes, std::string_view name,
                                                size_t max_lines) {
  // A found section is returned as it is, even an empty one, so the plain reading runs only when
  // the record form lacks the name.
  if (auto s = find_section(record_lines(bytes), name, max_lines)) return s;
  return find_section(plain_lines(bytes), name, max_lines);
}

std::optional<std::string> title(std::span<const uint8_t> bytes) {
  const auto lines = section(bytes, "[scenario]");
  if (!lines) return std::nullopt;
  for (const std::string& l : *lines)
    if (!l.empty()) return l;
  return std::nullopt;
}

Bytes encode_record_line(std::string_view text) {
  // Zero-padded to whole blocks, so the scrambling never reaches the sum.
  const size_t length = std::min<size_t>(text.size(), 248);
  const size_t padded = (length + 7) / 8 * 8;
  std::vector<uint8_t> record(text.begin(), text.begin() + long(length));
  record.resize(padded + 4, 0);
  const uint32_t sum = stored_form_store(record, record.size());
  for (int b = 0; b < 4; ++b) record[padded + size_t(b)] = uint8_t(sum >> (8 * b));
  Bytes out(1 + record.size());
  out[0] = uint8_t(record.size());
  std::copy(record.begin(), record.end(), out.begin() + 1);
  return out;
}

std::string file_name(int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "ORRK%02d00.DES", n);
  return buf;
}

int number_of(std::string_view name) {
  const size_t at = name.find("ORRK");
  if (at == std::string_view::npos || at + 6 > name.size()) return -1;
  const char a = name[at + 4], b = name[at + 5];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

std::vector<Entry> scan(const Source& source) {
  std::vector<Entry> out;
  for (int n = 0; n < kMaxScenarios; ++n) {
    Entry e;
    e.number = n;
    std::optional<Bytes> bytes;
    if (source.loose) {
      e.file = kLooseFolder + file_name(n);
      // When the loose callback returns nullopt, the library member is tried and e.file is
      // overwritten with the name actually found.
      bytes = source.loose(e.file);
    }
    if (!bytes && source.member) {
      e.file = file_name(n);
      bytes = source.member(e.file);
    }
    if (!bytes) continue;
    e.title = title(*bytes).value_or("Can't find [scenario]");
    out.push_back(std::move(e));
  }
  return out;
}

std::optional<Bytes> read(const Source& source, const std::string& file) {
  // rfind at position 0 tests whether file starts with the folder; a missing callback reads as an
  // absent file.
  if (file.rfind(kLooseFolder, 0) == 0) return source.loose ? source.loose(file) : std::nullopt;
  return source.member ? source.member(file) : std::nullopt;
}

}  // namespace scenario
