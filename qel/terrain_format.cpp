/*
 * Reads and writes two byte layouts through base::ByteReader and ByteWriter: terrain files and
 * placement files. A terrain file is a fixed header, then the four per-cell maps from byte 1053,
 * then the placement records and the extended texture records. read_qel_file and write_qel_file
 * walk that layout in the same order. A placement file holds one linked list of 24-byte records
 * per map, with each list's first and last offsets in the header. PofWriter appends records and
 * patches those links inside its buffer, and find_pof_record walks a list back.
 */
#include "qel/terrain_format.h"

#include "base/bytes.h"

namespace qel {

FrameWords default_frame(int32_t x, int32_t y, int32_t z) {
  FrameWords f{};
  // 65536 is 1.0 in 16.16, so each view row and axis is a unit vector.
  const int32_t one = 65536;
  f[2] = one;       // view Z row (0, 0, 1)
  f[4] = one;       // view X row (1, 0, 0)
  f[9] = one;       // view Y row (0, 1, 0)
  f[17] = one;      // forward (0, 0, 1)
  f[19] = one;      // right (1, 0, 0)
  f[24] = one;      // up (0, 1, 0)
  f[kFramePosX] = x;
  f[kFramePosY] = y;
  f[kFramePosZ] = z;
  // Only whole units reach the fine position: x = 0x38000 (3.5) gives a fine X of 3000.
  f[kFrameFineX] = (x >> 16) * 1000;
  f[kFrameFineY] = (y >> 16) * 1000;
  f[kFrameFineZ] = (z >> 16) * 1000;
  return f;
}

ExtTexture ext_texture_square(uint16_t id, int x, int y, int32_t c, int32_t d, int32_t e) {
  ExtTexture t;
  t.id = id;
  t.key = ext_texture_key(x, y);
  // The square covers e texels, so its far edge is c + e - 1: c = 0, d = 0, e = 64 gives (0,0),
  // (63,0), (63,63), (0,63).
  const int32_t uv[8] = {c, d, c + e - 1, d, c + e - 1, d + e - 1, c, d + e - 1};
  for (int i = 0; i < 8; ++i) t.uv[i] = uv[i];
  return t;
}

static std::string name_field(base::ByteReader& r) {
  // Nine bytes for eight characters: a name without its NUL stops at eight.
  std::string s = r.fixed_text(9);
  if (s.size() > 8) s.resize(8);
  return s;
}

QelReadError read_qel_file(std::span<const uint8_t> bytes, QelFile& out) {
  base::ByteReader r(bytes);
  uint32_t magic = r.u32();
  int32_t version = r.i32();
  if (!r.ok()) return QelReadError::truncated;
  if (version < 2 || version > 5) return QelReadError::bad_version;
  if (magic != kQelMagic) return QelReadError::bad_magic;
  // Twelve reserved bytes, which write_qel_file fills with zeros.
  r.skip(12);
  int32_t placements = r.i32();
  QelFile f;
  f.version = version;
  f.name = name_field(r);
  int32_t ext = r.i32();
  if (version == 5) {
    f.text = r.fixed_text(9);
    if (f.text.size() > 8) f.text.resize(8);
  }
  // The maps always start at byte 1053, whatever the header holds after its fields.
  r.seek(kQelHeaderSize);
  r.bytes(f.heights);
  // Two bytes a cell, so with heights and colours the maps end at byte 263197.
  for (auto& t : f.textures) t = r.u16();
  r.bytes(f.colours);
  if (!r.ok()) return QelReadError::truncated;
  size_t rec = version >= 4 ? kQelLongRecord : kQelShortRecord;
  // The count is checked against the bytes left before resizing, so a negative or oversized count
  // gives truncated rather than a huge allocation. Records are 189 bytes before version 4 and 197
  // bytes from it.
  if (placements < 0 || size_t(placements) > r.remaining() / rec) return QelReadError::truncated;
  f.placements.resize(size_t(placements));
  for (auto& p : f.placements) {
    p.type = name_field(r);
    for (auto& w : p.frame) w = r.i32();
    p.id = r.i32();
    p.kv_race = r.i32();
    if (version >= 4) {
      p.kv_caste = r.i32();
      p.kv_skill = r.i32();
    }
    r.skip(8);  // descriptor reference and next link of the writer's memory
  }
  if (version > 2) {
    // Version 2 files have no extended records, so their header count is never used.
    if (ext < 0 || size_t(ext) > r.remaining() / kExtTextureRecord) return QelReadError::truncated;
    f.ext_textures.resize(size_t(ext));
    for (auto& t : f.ext_textures) {
      t.id = r.u16();
      r.skip(4);
      t.key = r.i32();
      for (auto& v : t.uv) v = r.i32();
    }
  }
  if (!r.ok()) return QelReadError::truncated;
  // out is assigned only here, so on any error it keeps its previous contents.
  out = std::move(f);
  return QelReadError::none;
}

std::vector<uint8_t> write_qel_file(const QelFile& f) {
  base::ByteWriter w;
  w.u32(kQelMagic);
  w.i32(f.version);
  w.zeros(12);
  w.i32(int32_t(f.placements.size()));
  w.fixed_text(f.name, 9);
  // A version 2 file always carries a zero extended count.
  w.i32(f.version > 2 ? int32_t(f.ext_textures.size()) : 0);
  if (f.version == 5) w.fixed_text(f.text, 9);
  // The header fields fill 37 bytes (46 with the version 5 text), and zeros pad them to 1053.
  w.zeros(kQelHeaderSize - w.size());
  w.bytes(f.heights);
  for (uint16_t t : f.textures) w.u16(t);
  w.bytes(f.colours);
  for (const auto& p : f.placements) {
    w.fixed_text(p.type, 9);
    for (int32_t v : p.frame) w.i32(v);
    w.i32(p.id);
    w.i32(p.kv_race);
    if (f.version >= 4) {
      w.i32(p.kv_caste);
      w.i32(p.kv_skill);
    }
    w.zeros(8);
  }
  if (f.version > 2)
    for (const auto& t : f.ext_textures) {
      w.u16(t.id);
      w.zeros(4);
      w.i32(t.key);
      for (int32_t v : t.uv) w.i32(v);
    }
  return w.take();
}

// ---- Placement files ----

std::optional<PofHeader> read_pof_header(std::span<const uint8_t> bytes) {
  base::ByteReader r(bytes);
  if (!r.need(kPofHeaderSize)) return std::nullopt;
  PofHeader h;
  h.magic = r.u32();
  h.version = r.i32();
  h.complete = r.i32();
  h.next_id = r.i32();
  h.planet = r.fixed_text(9);
  if (h.planet.size() > 8) h.planet.resize(8);
  r.seek(268);
  // Each 64-bit offset is two words, low first; the first offsets take bytes 268 to 331 and the
  // last offsets bytes 332 to 395.
  for (auto& o : h.first) o = int64_t(uint64_t(r.u32()) | uint64_t(r.u32()) << 32);
  for (auto& o : h.last) o = int64_t(uint64_t(r.u32()) | uint64_t(r.u32()) << 32);
  return h;
}

std::optional<PofRecord> read_pof_record(std::span<const uint8_t> bytes, int64_t offset) {
  // A record must start at or after byte 396 and fit whole: offset 396 needs at least 420 bytes.
  // The list end, offset 0, always fails here.
  if (offset < int64_t(kPofHeaderSize) || uint64_t(offset) + kPofRecordSize > bytes.size()) return std::nullopt;
  base::ByteReader r(bytes);
  r.seek(size_t(offset));
  PofRecord p;
  p.x = r.i32();
  p.y = r.i32();
  p.type_id = r.i32();
  p.id = r.i32();
  p.next = r.i32();
  p.prev = r.i32();
  return p;
}

std::optional<PofRecord> find_pof_record(std::span<const uint8_t> bytes, const PofHeader& h, int map, int32_t type_id) {
  if (map < 0 || map >= kPofLists) return std::nullopt;
  // The steps are bounded by the count of whole records, so a list that loops back on itself still
  // ends.
  size_t records = bytes.size() > kPofHeaderSize ? (bytes.size() - kPofHeaderSize) / kPofRecordSize : 0;
  int64_t at = h.first[map];
  for (size_t steps = 0; steps < records; ++steps) {
    auto rec = read_pof_record(bytes, at);
    if (!rec) return std::nullopt;
    if (rec->type_id == type_id) return rec;
    // A next of 0 ends the walk at the next read.
    at = rec->next;
  }
  return std::nullopt;
}

PofWriter::PofWriter(std::string_view planet, int32_t next_id) {
  base::ByteWriter w;
  w.u32(kQelMagic);
  w.i32(kPofVersion);
  // The complete flag stays 0 until finish().
  w.i32(0);
  w.i32(next_id);
  w.fixed_text(planet, 9);
  // The zero padding leaves every first and last offset 0, so all eight lists start empty.
  w.zeros(kPofHeaderSize - w.size());
  buf_ = w.take();
}

void PofWriter::set_next_id(int32_t id) { base::store_u32le(buf_.data() + 12, uint32_t(id)); }

bool PofWriter::add(int map, int32_t x, int32_t y, int32_t type_id, int32_t id) {
  if (map < 0 || map >= kPofLists) return false;
  // The new record's file offset is the current size, because it is appended at the end.
  uint32_t at = uint32_t(buf_.size());
  // Only the low 32 bits of each 64-bit header offset are written; the high half stays zero from
  // the constructor.
  uint8_t* first = buf_.data() + 268 + 8 * map;
  uint8_t* last = buf_.data() + 332 + 8 * map;
  uint32_t prev = base::load_u32le(last);
  base::ByteWriter w;
  w.i32(x);
  w.i32(y);
  w.i32(type_id);
  w.i32(id);
  w.i32(0);
  w.i32(int32_t(prev));
  // A last offset of 0 means an empty list, as no record can lie below byte 396. For example, a
  // first add to map 2 writes 396 into bytes 284 and 348; a second add writes 420 into byte 412,
  // the first record's next field.
  if (prev == 0)
    base::store_u32le(first, at);
  else
    base::store_u32le(buf_.data() + prev + 16, at);  // the previous last record's next field
  base::store_u32le(buf_.data() + 332 + 8 * map, at);
  buf_.insert(buf_.end(), w.data().begin(), w.data().end());
  return true;
}

std::vector<uint8_t> PofWriter::finish() const {
  // It works on a copy, so bytes() keeps the flag at 0 and finish() can be called again.
  std::vector<uint8_t> out = buf_;
  base::store_u32le(out.data() + 8, 1);
  return out;
}

}  // namespace qel
