// Shared pieces of the demo data generator. Output must be deterministic: the
// same bytes on every run, so no clocks, no addresses, no unordered iteration.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mkdemo {

struct Demo {
  std::string out_dir;  // the data set's top folder
};

// Writes a file below the data set's folder (creating folders), atomically.
// Reports and returns false on failure.
bool write_demo_file(const Demo& d, std::string_view rel_path, std::span<const uint8_t> bytes);
bool write_demo_text(const Demo& d, std::string_view rel_path, std::string_view text);

}  // namespace mkdemo
