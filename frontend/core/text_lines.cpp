/*
 * Turns CR LF pairs into bare LF and splits text into lines of at most a fixed number of
 * characters, each line keeping its own line feed.
 */
#include "frontend/core/text_lines.h"

std::string text_mode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

bool BoundedLineReader::next(std::string_view& line) {
  if (pos_ >= text_.size()) return false;
  size_t end = pos_;
  while (end < text_.size() && end - pos_ < max_) {
    if (text_[end++] == '\n') break;
  }
  line = text_.substr(pos_, end - pos_);
  pos_ = end;
  return true;
}
