// The ".RES" library file format, shared by the run-time reader, the writer
// and the tools. Two layouts: the short one (6-byte header, 12-byte directory
// entries holding only the base name) and the long one ("2BIL" at bytes 6..9,
// 20-byte entries holding base name and extension).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mfs {

inline constexpr size_t kShortHeaderSize = 6;
inline constexpr size_t kLongHeaderSize = 10;
inline constexpr size_t kShortEntrySize = 12;
inline constexpr size_t kLongEntrySize = 20;
// The reader's one cache buffer never holds more than this.
inline constexpr uint32_t kMaxMemberSize = 262144;

enum class Layout { Short, Long };

struct LibraryHeader {
  uint16_t count = 0;
  uint32_t dir_offset = 0;
  bool long_entries = false;  // "2BIL": 20-byte directory entries
  size_t entry_size() const { return long_entries ? kLongEntrySize : kShortEntrySize; }
};

struct DirEntry {
  uint32_t offset = 0;
  std::array<uint8_t, 12> name{};  // base name 0..7, extension 8..10 (long layout only)
  uint16_t extra[2] = {0, 0};      // long layout: carried, never interpreted
};

// The header from the first bytes of a file: at least 6 bytes are needed; the
// "2BIL" mark is only looked for when 10 are there (an empty short library is
// just its 6-byte header).
std::optional<LibraryHeader> parse_header(std::span<const uint8_t> head);

// The header.count entries from the directory's bytes; false when short.
bool parse_directory(std::span<const uint8_t> bytes, const LibraryHeader& h, std::vector<DirEntry>& out);

// Checks that every record lies between the header and the directory and that
// the records follow each other (each ends where the next begins).
bool directory_is_consistent(const LibraryHeader& h, const std::vector<DirEntry>& dir);

// Lookups compare 8 name bytes in the short layout and 12 in the long one. The
// reader decides this by the first record's offset (6 = short), so a library
// must keep its first record right after the header.
bool searches_long(const std::vector<DirEntry>& dir);

// Size of record i: up to the next record's offset, the last up to the directory.
uint32_t record_size(const LibraryHeader& h, const std::vector<DirEntry>& dir, size_t i);

// The 16-byte lookup key of a file name: base name (after the last '/', '\\'
// or ':', at most 8 characters) in bytes 0..7, extension (at most 3) in 8..10.
using NameKey = std::array<uint8_t, 16>;
NameKey name_key(std::string_view name);

// Compares a key with a directory name over 8 or 12 bytes, ignoring the case
// of A-Z only.
bool key_matches(const NameKey& key, const DirEntry& e, bool long_search);

// "BASE.EXT" (or "BASE") as stored, for listings.
std::string entry_display_name(const DirEntry& e, bool long_entries);

// One parsed library held in memory (tools and tests; the run-time reader
// reads from the file instead).
struct LibraryImage {
  LibraryHeader header;
  std::vector<DirEntry> dir;
  std::span<const uint8_t> bytes;
  std::span<const uint8_t> record(size_t i) const;
  // The index of the first entry that matches name, or -1.
  int find(std::string_view name) const;
};

// Parses a whole library image; nullopt with a reason when it is malformed.
std::optional<LibraryImage> parse_library(std::span<const uint8_t> bytes, std::string* err = nullptr);

// Builds a library: records in the order added, the first right after the
// header, the directory at the end, the two uninterpreted fields zero.
class LibraryWriter {
 public:
  explicit LibraryWriter(Layout layout, uint32_t max_member = kMaxMemberSize)
      : layout_(layout), max_member_(max_member) {}

  // False (and err) when the name does not fit the layout's directory, clashes
  // with a member already added (the short layout ignores extensions), or the
  // data is larger than the reader can load.
  bool add(std::string_view name, std::span<const uint8_t> data, std::string* err = nullptr);
  bool contains(std::string_view name) const;
  size_t size() const { return members_.size(); }
  Layout layout() const { return layout_; }

  // The library's bytes; nullopt (and err) when it exceeds the format's counts or offsets.
  std::optional<std::vector<uint8_t>> build(std::string* err = nullptr) const;
  // Builds and writes atomically.
  bool write(const std::string& host_path, std::string* err = nullptr) const;

 private:
  struct Member {
    std::array<uint8_t, 12> name;
    std::vector<uint8_t> data;
  };
  Layout layout_;
  uint32_t max_member_;
  std::vector<Member> members_;
};

}  // namespace mfs
