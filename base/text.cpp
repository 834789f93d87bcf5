/*
 * Fixed-size character field helpers, printf-style formatting into std::string, and ASCII-only
 * case folding and comparison.
 */
#include "base/text.h"

#include <cstdio>
#include <cstring>

namespace base {

void copy_text(char* dst, size_t cap, std::string_view src) {
  if (cap == 0) return;
  // One byte is kept for the terminator. With capacity 5 and "ABCDEFG", 4 bytes are copied and the
  // last byte is zeroed.
  size_t n = src.size() < cap - 1 ? src.size() : cap - 1;
  std::memcpy(dst, src.data(), n);
  std::memset(dst + n, 0, cap - n);
}

std::string_view field_text(const char* field, size_t cap) {
  const void* nul = std::memchr(field, 0, cap);
  // A field with no NUL is taken whole, all cap bytes.
  return std::string_view(field, nul ? static_cast<const char*>(nul) - field : cap);
}

std::string vstrprintf(const char* fmt, va_list ap) {
  va_list ap2;
  va_copy(ap2, ap);
  // The measuring pass runs on a copy of the list, because vsnprintf consumes the va_list it is
  // given.
  int n = std::vsnprintf(nullptr, 0, fmt, ap2);
  va_end(ap2);
  // An empty result and a formatting error both give an empty string.
  if (n <= 0) return {};
  std::string out(size_t(n), '\0');
  // The size passed is n + 1 so the terminator fits; std::string keeps room for it past size().
  std::vsnprintf(out.data(), out.size() + 1, fmt, ap);
  return out;
}

std::string strprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::string s = vstrprintf(fmt, ap);
  va_end(ap);
  return s;
}

// Only A to Z are folded, so the results do not depend on the locale.
static char lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
static char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string to_upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = upper(c);
  return r;
}

std::string to_lower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = lower(c);
  return r;
}

}  // namespace base
