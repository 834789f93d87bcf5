// Bounded little-endian reading and writing. Every format of the system is
// little-endian with fixed-width fields; these are the only byte readers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

inline uint16_t load_u16le(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t load_u32le(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline void store_u16le(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
inline void store_u32le(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

// Reads from a fixed span. A read past the end fails, marks the reader failed
// (sticky) and yields zeros, never stale bytes, so a parser may read a whole
// record and check ok() once.
class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}

  uint8_t u8();
  uint16_t u16();
  uint32_t u32();
  int8_t i8() { return int8_t(u8()); }
  int16_t i16() { return int16_t(u16()); }
  int32_t i32() { return int32_t(u32()); }

  // Copies n bytes into out; on a short read out is zero-filled.
  bool bytes(std::span<uint8_t> out);
  // A view of the next n bytes (empty and failed when fewer remain).
  std::span<const uint8_t> view(size_t n);
  // A fixed-width text field: up to the first NUL inside the field.
  std::string fixed_text(size_t width);
  // A NUL-terminated text; fails when no NUL is found within max bytes or the data.
  bool cstring(std::string& out, size_t max = SIZE_MAX);

  bool skip(size_t n);
  bool seek(size_t pos);
  // Fails the reader when fewer than n bytes remain (without consuming).
  bool need(size_t n);

  size_t pos() const { return pos_; }
  size_t size() const { return data_.size(); }
  size_t remaining() const { return data_.size() - pos_; }
  bool ok() const { return ok_; }
  void fail() { ok_ = false; }
  std::span<const uint8_t> data() const { return data_; }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Appends little-endian fields to a growing buffer.
class ByteWriter {
 public:
  void u8(uint8_t v) { buf_.push_back(v); }
  void u16(uint16_t v);
  void u32(uint32_t v);
  void i8(int8_t v) { u8(uint8_t(v)); }
  void i16(int16_t v) { u16(uint16_t(v)); }
  void i32(int32_t v) { u32(uint32_t(v)); }
  void bytes(std::span<const uint8_t> v) { buf_.insert(buf_.end(), v.begin(), v.end()); }
  void zeros(size_t n) { buf_.insert(buf_.end(), n, 0); }
  // Exactly width bytes: the text cut to width, then zero padding.
  void fixed_text(std::string_view text, size_t width);
  // The text and its terminating zero.
  void cstring(std::string_view text);

  // Overwrites an already written field (sizes and offsets known only later).
  bool put_u16_at(size_t pos, uint16_t v);
  bool put_u32_at(size_t pos, uint32_t v);

  size_t size() const { return buf_.size(); }
  const std::vector<uint8_t>& data() const { return buf_; }
  std::vector<uint8_t> take() { return std::move(buf_); }

 private:
  std::vector<uint8_t> buf_;
};

}  // namespace base
