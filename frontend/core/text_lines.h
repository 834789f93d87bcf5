// Line reading for the configuration files.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Larger configuration files are refused rather than read.
inline constexpr size_t kMaxIniBytes = 1 << 20;

// What a text-mode read sees: CR LF becomes LF (so both line ends read alike).
std::string text_mode(std::string_view text);

// Hands out lines as a fixed-size line buffer reads them: at most max_chars
// characters, up to and including the line feed; a longer line goes on as the
// next line.
class BoundedLineReader {
 public:
  BoundedLineReader(std::string_view text, size_t max_chars) : text_(text), max_(max_chars) {}
  bool next(std::string_view& line);

 private:
  std::string_view text_;
  size_t max_;
  size_t pos_ = 0;
};
