/*
 * Reads and writes the library format. parse_library runs parse_header, parse_directory and
 * directory_is_consistent in that order to turn a byte image into a header and a directory, and
 * record_size gets each record's length from neighbouring offsets. A lookup turns a file name into
 * a NameKey and compares it with directory names over 8 or 12 bytes; the width is chosen from the
 * first record's offset. LibraryWriter keeps members in memory, and build lays them out as header,
 * then records in the order added, then directory, so the first record starts right after the
 * header.
 */
#include "mfs/library_format.h"

#include <cstring>

#include "base/bytes.h"
#include "base/files.h"

namespace mfs {

namespace {

// These are bytes 6..9 of a long-layout header. build refuses a short library whose first member
// starts with them, because parse_header would then read that file as long.
constexpr uint8_t kLongMark[4] = {'2', 'B', 'I', 'L'};

// Only ASCII a-z is upper-cased, so every other byte, including bytes above 127, must match
// exactly.
uint8_t fold(uint8_t c) { return (c >= 'a' && c <= 'z') ? uint8_t(c - 'a' + 'A') : c; }

void set_err(std::string* err, std::string text) {
  if (err) *err = std::move(text);
}

}  // namespace

std::optional<LibraryHeader> parse_header(std::span<const uint8_t> head) {
  if (head.size() < kShortHeaderSize) return std::nullopt;
  LibraryHeader h;
  // Both header fields are little-endian: the count is in bytes 0..1 and the directory offset in
  // bytes 2..5.
  h.count = base::load_u16le(head.data());
  h.dir_offset = base::load_u32le(head.data() + 2);
  h.long_entries = head.size() >= kLongHeaderSize && std::memcmp(head.data() + 6, kLongMark, 4) == 0;
  return h;
}

// Entries are read back to back from the start of bytes. A long entry is a 4-byte offset, 12 name
// bytes and two u16 fields. A short entry is the offset and 8 name bytes, so name bytes 8..11 stay
// zero.
bool parse_directory(std::span<const uint8_t> bytes, const LibraryHeader& h, std::vector<DirEntry>& out) {
  out.assign(h.count, DirEntry{});
  base::ByteReader r(bytes);
  for (DirEntry& e : out) {
    e.offset = r.u32();
    if (h.long_entries) {
      r.bytes(e.name);
      e.extra[0] = r.u16();
      e.extra[1] = r.u16();
    } else {
      r.bytes(std::span(e.name.data(), 8));
    }
  }
  // When any read runs short, out is emptied, so a caller never sees a partly filled directory.
  if (!r.ok()) out.clear();
  return r.ok();
}

bool directory_is_consistent(const LibraryHeader& h, const std::vector<DirEntry>& dir) {
  uint32_t floor = uint32_t(h.long_entries ? kLongHeaderSize : kShortHeaderSize);
  // With no entries, the directory only has to start at or after byte 6.
  if (h.dir_offset < (dir.empty() ? kShortHeaderSize : floor)) return false;
  uint32_t prev = floor;
  for (const DirEntry& e : dir) {
    // Offsets must not decrease and must not pass dir_offset, so record_size never needs its zero
    // fallback here. Equal offsets give zero-length records. Example: offsets 10 and 30 with
    // dir_offset 50 give two records of 20 bytes.
    if (e.offset < prev || e.offset > h.dir_offset) return false;
    prev = e.offset;
  }
  return true;
}

// The search is short only when the first record is at byte 6. An empty directory, or a first
// offset of 10 as in any consistent long library, selects the 12-byte compare.
bool searches_long(const std::vector<DirEntry>& dir) { return !(!dir.empty() && dir[0].offset == kShortHeaderSize); }

uint32_t record_size(const LibraryHeader& h, const std::vector<DirEntry>& dir, size_t i) {
  uint32_t end = i + 1 < dir.size() ? dir[i + 1].offset : h.dir_offset;
  // A next offset below this one gives 0 rather than a wrapped size. i must be a valid index.
  return end >= dir[i].offset ? end - dir[i].offset : 0;
}

NameKey name_key(std::string_view name) {
  NameKey key{};
  size_t sep = name.find_last_of("/\\:");
  std::string_view file = sep == std::string_view::npos ? name : name.substr(sep + 1);
  size_t dot = std::string_view::npos;
  // Only the last four characters are scanned for a dot, and the last dot found wins. "A.B.C"
  // gives stem "A.B" and extension "C". "README.TEXT" has no dot in that window, so its key is
  // "README.T" with no extension.
  for (size_t k = file.size() > 4 ? file.size() - 4 : 0; k < file.size(); ++k)
    if (file[k] == '.') dot = k;
  std::string_view stem = dot == std::string_view::npos ? file : file.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : file.substr(dot + 1);
  // Longer stems and extensions are cut to 8 and 3 bytes without error. Key bytes 11..15 always
  // stay zero.
  for (size_t k = 0; k < stem.size() && k < 8; ++k) key[k] = uint8_t(stem[k]);
  for (size_t k = 0; k < ext.size() && k < 3; ++k) key[8 + k] = uint8_t(ext[k]);
  return key;
}

bool key_matches(const NameKey& key, const DirEntry& e, bool long_search) {
  // A long search also compares byte 11, which is zero in every key, so a directory name with a
  // nonzero byte 11 never matches. A short search ignores extensions: "FOO.TXT" and "FOO.BIN"
  // match the same entry.
  size_t n = long_search ? 12 : 8;
  for (size_t k = 0; k < n; ++k)
    if (fold(key[k]) != fold(e.name[k])) return false;
  return true;
}

std::string entry_display_name(const DirEntry& e, bool long_entries) {
  std::string s;
  for (size_t k = 0; k < 8 && e.name[k]; ++k) s += char(e.name[k]);
  if (long_entries && e.name[8]) {
    s += '.';
    for (size_t k = 8; k < 11 && e.name[k]; ++k) s += char(e.name[k]);
  }
  return s;
}

std::span<const uint8_t> LibraryImage::record(size_t i) const {
  // parse_library keeps every offset and record end at or below dir_offset, and dir_offset at or
  // below bytes.size(), so this subspan stays in range.
  return bytes.subspan(dir[i].offset, record_size(header, dir, i));
}

int LibraryImage::find(std::string_view name) const {
  NameKey key = name_key(name);
  bool long_search = searches_long(dir);
  for (size_t i = 0; i < dir.size(); ++i)
    if (key_matches(key, dir[i], long_search)) return int(i);
  return -1;
}

std::optional<LibraryImage> parse_library(std::span<const uint8_t> bytes, std::string* err) {
  LibraryImage img;
  auto h = parse_header(bytes);
  if (!h) {
    set_err(err, "file too short for a library header");
    return std::nullopt;
  }
  img.header = *h;
  img.bytes = bytes;
  // The size test must come first, because subspan with an offset past the end is undefined.
  if (h->dir_offset > bytes.size() ||
      !parse_directory(bytes.subspan(h->dir_offset), *h, img.dir)) {
    set_err(err, "directory lies beyond the end of the file");
    return std::nullopt;
  }
  if (!directory_is_consistent(*h, img.dir)) {
    set_err(err, "directory offsets are out of order or outside the record area");
    return std::nullopt;
  }
  return img;
}

bool LibraryWriter::add(std::string_view name, std::span<const uint8_t> data, std::string* err) {
  // A separator is refused here, whereas name_key would strip the folder part.
  size_t sep = name.find_last_of("/\\:");
  if (sep != std::string_view::npos) {
    set_err(err, std::string(name) + ": a member name has no folder part");
    return false;
  }
  size_t dot = name.rfind('.');
  std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  // The name is split at its last dot, and a stem that contains a dot is refused, so a name has at
  // most one dot. "A.B.C" fails, while "A." is accepted with an empty extension.
  if (stem.empty() || stem.size() > 8 || ext.size() > 3 || stem.find('.') != std::string_view::npos) {
    set_err(err, std::string(name) + ": a member name is 1..8 characters with an extension of at most 3");
    return false;
  }
  if (data.size() > max_member_) {
    set_err(err, std::string(name) + ": larger than the " + std::to_string(max_member_) +
                     " bytes a member may hold");
    return false;
  }
  if (contains(name)) {
    set_err(err, std::string(name) + (layout_ == Layout::Short
                                          ? ": clashes with a member of the same base name (this layout stores no extensions)"
                                          : ": already in the library"));
    return false;
  }
  Member m{};
  NameKey key = name_key(name);
  // The short layout stores only 8 bytes. Extension bytes stay zero, as parse_directory leaves
  // them.
  std::memcpy(m.name.data(), key.data(), layout_ == Layout::Long ? 11 : 8);
  m.data.assign(data.begin(), data.end());
  members_.push_back(std::move(m));
  return true;
}

bool LibraryWriter::contains(std::string_view name) const {
  NameKey key = name_key(name);
  bool long_search = layout_ == Layout::Long;
  for (const Member& m : members_) {
    DirEntry e;
    e.name = m.name;
    if (key_matches(key, e, long_search)) return true;
  }
  return false;
}

std::optional<std::vector<uint8_t>> LibraryWriter::build(std::string* err) const {
  if (members_.size() > 0xFFFF) {
    set_err(err, "more than 65535 members");
    return std::nullopt;
  }
  size_t header = layout_ == Layout::Long ? kLongHeaderSize : kShortHeaderSize;
  uint64_t dir_offset = header;
  for (const Member& m : members_) dir_offset += m.data.size();
  size_t entry = layout_ == Layout::Long ? kLongEntrySize : kShortEntrySize;
  // Offsets are stored as u32, so header, data and directory together must fit in 32 bits. The sum
  // is taken in 64 bits so that it cannot wrap before the test.
  if (dir_offset + uint64_t(entry) * members_.size() > 0xFFFFFFFFu) {
    set_err(err, "library larger than 4 GiB");
    return std::nullopt;
  }
  if (layout_ == Layout::Short && !members_.empty() && members_[0].data.size() >= 4 &&
      std::memcmp(members_[0].data.data(), kLongMark, 4) == 0) {
    set_err(err, "the first member begins with the long layout's mark; add another member first");
    return std::nullopt;
  }
  base::ByteWriter w;
  w.u16(uint16_t(members_.size()));
  w.u32(uint32_t(dir_offset));
  if (layout_ == Layout::Long) w.bytes(kLongMark);
  for (const Member& m : members_) w.bytes(m.data);
  // Offsets are summed in the same order the data was written, so each entry points at its own
  // record.
  uint32_t offset = uint32_t(header);
  for (const Member& m : members_) {
    w.u32(offset);
    if (layout_ == Layout::Long) {
      w.bytes(m.name);
      w.u16(0);
      w.u16(0);
    } else {
      w.bytes(std::span(m.name.data(), 8));
    }
    offset += uint32_t(m.data.size());
  }
  return w.take();
}

bool LibraryWriter::write(const std::string& host_path, std::string* err) const {
  auto bytes = build(err);
  // Nothing is written when build fails.
  return bytes && base::write_file_atomic(host_path, *bytes, err);
}

}  // namespace mfs
