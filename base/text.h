// Bounded text helpers: fixed-width fields and formatting.
#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace base {

// Copies src into a field of cap bytes: at most cap - 1 characters, always
// terminated, the rest of the field zeroed. cap 0 writes nothing.
void copy_text(char* dst, size_t cap, std::string_view src);

template <size_t N>
void copy_text(char (&dst)[N], std::string_view src) {
  copy_text(dst, N, src);
}

// The text held in a fixed field: up to the first NUL, never past cap.
std::string_view field_text(const char* field, size_t cap);

// printf into a std::string.
std::string strprintf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vstrprintf(const char* fmt, va_list ap);

bool iequals(std::string_view a, std::string_view b);
std::string to_upper(std::string_view s);
std::string to_lower(std::string_view s);

}  // namespace base
