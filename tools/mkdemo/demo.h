// Shared pieces of the demo data generator. Output must be deterministic: the
// same bytes on every run, so no clocks, no addresses, no unordered iteration.
#pragma once
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "mfs/library_format.h"

namespace mkdemo {

// The ".RES" libraries of the data set. Areas add members with
// add_library_member(); main writes every library once the last area has run,
// so members from several areas end up in one file, in the order added.
class DemoLibraries {
 public:
  // False (reported) for an unknown library, a bad or repeated name, or an
  // oversized member.
  bool add(std::string_view library, std::string_view member, std::span<const uint8_t> bytes);
  bool write_all(const struct Demo& d) const;

 private:
  std::map<std::string, mfs::LibraryWriter> libs_;
};

struct Demo {
  std::string out_dir;  // the data set's top folder
  // Filled by the areas, written at the end (mutable: areas see a const Demo).
  mutable DemoLibraries libraries{};
};

// The libraries the programs open, each with its layout: "ORRLIB1A.RES"
// (long layout: it holds "weapons.pcx" beside the table "weapons.idx"),
// "ORRLIB5A.RES" and "ORRLIB6.RES" (short layout), and the terrain engine's
// "QELDEMO.RES" and "QELTOOLS.RES" (long layout). Add a row in demo.cpp for a
// new one.
bool add_library_member(const Demo& d, std::string_view library, std::string_view member,
                        std::span<const uint8_t> bytes);

// Writes a file below the data set's folder (creating folders), atomically.
// Reports and returns false on failure.
bool write_demo_file(const Demo& d, std::string_view rel_path, std::span<const uint8_t> bytes);
bool write_demo_text(const Demo& d, std::string_view rel_path, std::string_view text);
// Creates an (empty) folder below the data set's folder.
bool make_demo_dir(const Demo& d, std::string_view rel_path);

}  // namespace mkdemo
