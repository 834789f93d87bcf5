// Terrain files (".qel"): one map section of 256 x 256 cells with heights,
// texture numbers, flat colours, placed objects and extended textures; and
// placement files (".pof"): generated objects listed per map number. Both
// formats alone, as plain records, read from bounded buffers and written
// whole.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qel {

inline constexpr uint32_t kQelMagic = 0xFF123456;
inline constexpr int kMapCells = 256;
inline constexpr size_t kCellCount = size_t(kMapCells) * kMapCells;
inline constexpr size_t kQelHeaderSize = 1053;
inline constexpr size_t kQelMapsEnd = kQelHeaderSize + kCellCount * 4;  // 263197
inline constexpr size_t kQelShortRecord = 189;                           // versions 2 and 3
inline constexpr size_t kQelLongRecord = 197;                            // versions 4 and 5
inline constexpr size_t kExtTextureRecord = 42;
// A placement's frame as stored: 41 words, the first 34 the 3D library's
// frame fields in order, the rest kept as read (written 0 by new files).
inline constexpr size_t kFrameWords = 41;
inline constexpr size_t kFramePosX = 28, kFramePosY = 29, kFramePosZ = 30;
inline constexpr size_t kFrameFineX = 31, kFrameFineY = 32, kFrameFineZ = 33;

using FrameWords = std::array<int32_t, kFrameWords>;

// A frame with the default axes (view rows and axes the unit vectors) at a
// 16.16 position, its fine position the whole units x 1000.
FrameWords default_frame(int32_t x, int32_t y, int32_t z);

struct QelPlacementRecord {
  std::string type;  // at most 8 characters
  FrameWords frame{};
  int32_t id = 0;
  int32_t kv_race = 0;
  int32_t kv_caste = 0;  // version 4 and later
  int32_t kv_skill = 0;
};

// Which square of a large texture a cell shows: corners top-left, top-right,
// bottom-right, bottom-left as texel (u, v).
struct ExtTexture {
  uint16_t id = 0;
  int32_t key = 0;  // x + y * 255
  int32_t uv[8] = {};
  bool operator==(const ExtTexture&) const = default;
};
inline int32_t ext_texture_key(int x, int y) { return x + y * 255; }
// The record of a cell showing the e x e texel square whose top-left is (c, d).
ExtTexture ext_texture_square(uint16_t id, int x, int y, int32_t c, int32_t d, int32_t e);

struct QelFile {
  int32_t version = 5;
  std::string name;  // section name, at most 8 characters
  std::string text;  // section text, version 5 only (at most 8 characters)
  std::vector<uint8_t> heights = std::vector<uint8_t>(kCellCount);
  std::vector<uint16_t> textures = std::vector<uint16_t>(kCellCount);
  std::vector<uint8_t> colours = std::vector<uint8_t>(kCellCount);
  std::vector<QelPlacementRecord> placements;
  std::vector<ExtTexture> ext_textures;  // versions 3 and later
};

enum class QelReadError { none, bad_version, bad_magic, truncated };

// Reads a whole terrain file. The version is checked before the magic, as the
// engine reports them in that order.
QelReadError read_qel_file(std::span<const uint8_t> bytes, QelFile& out);
// The file's bytes (versions 2 to 5); reserved bytes 0.
std::vector<uint8_t> write_qel_file(const QelFile& f);

// The height of a cell byte in world units.
inline double cell_height(uint8_t b) { return b > 15 ? (b - 15) / 8.0 : 0.0; }

// ---- Placement files ----
inline constexpr int32_t kPofVersion = 3;
inline constexpr size_t kPofHeaderSize = 396;
inline constexpr size_t kPofRecordSize = 24;
inline constexpr int kPofLists = 8;  // maps 0 to 7 have lists

struct PofRecord {
  int32_t x = 0, y = 0;  // 16.16 position in the map
  int32_t type_id = 0;
  int32_t id = 0;
  int32_t next = 0;  // file offset of the next record of the map, 0 at the end
  int32_t prev = 0;
};

struct PofHeader {
  uint32_t magic = 0;
  int32_t version = 0;
  int32_t complete = 0;
  int32_t next_id = 0;
  std::string planet;
  int64_t first[kPofLists] = {};
  int64_t last[kPofLists] = {};
};

// The header, or nullopt when fewer than its 396 bytes are there.
std::optional<PofHeader> read_pof_header(std::span<const uint8_t> bytes);
// The record at a file offset, or nullopt when it is not a whole record
// inside the record area.
std::optional<PofRecord> read_pof_record(std::span<const uint8_t> bytes, int64_t offset);
// Walks the list of a map from its first record and returns the first record
// of that type, or nullopt. Maps outside 0..7 have no list. The walk stops at
// an offset outside the records or after as many steps as there are records.
std::optional<PofRecord> find_pof_record(std::span<const uint8_t> bytes, const PofHeader& h, int map, int32_t type_id);

// Builds a placement file: records appended, the previous last record of the
// map linked to the new one. bytes() is the file while it is written (complete
// flag 0); finish() sets the flag to 1.
class PofWriter {
 public:
  PofWriter(std::string_view planet, int32_t next_id);
  // False for a map without a list (outside 0..7).
  bool add(int map, int32_t x, int32_t y, int32_t type_id, int32_t id);
  void set_next_id(int32_t id);
  const std::vector<uint8_t>& bytes() const { return buf_; }
  std::vector<uint8_t> finish() const;

 private:
  std::vector<uint8_t> buf_;
};

}  // namespace qel
