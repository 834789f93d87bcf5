/*
 * Implements the bounded reader and the appending writer over little-endian fields. Each
 * fixed-size ByteReader read first calls need(), which checks the remaining length and clears the
 * sticky ok flag on a shortfall; once that flag is clear, later reads return zeros or empty
 * results without moving pos. ByteWriter only appends to its vector. The exception is the put_*_at
 * calls, which overwrite bytes already written and refuse any range that runs past the end.
 */
#include "base/bytes.h"

#include <cstring>

namespace base {

bool ByteReader::need(size_t n) {
  // Once the reader has failed, every later need fails too, even for n of 0. remaining() is size
  // minus pos, and seek keeps pos at most the size, so it cannot wrap.
  if (!ok_ || remaining() < n) {
    ok_ = false;
    return false;
  }
  return true;
}

uint8_t ByteReader::u8() {
  if (!need(1)) return 0;
  return data_[pos_++];
}

uint16_t ByteReader::u16() {
  if (!need(2)) return 0;
  uint16_t v = load_u16le(data_.data() + pos_);
  pos_ += 2;
  return v;
}

uint32_t ByteReader::u32() {
  if (!need(4)) return 0;
  uint32_t v = load_u32le(data_.data() + pos_);
  pos_ += 4;
  return v;
}

bool ByteReader::bytes(std::span<uint8_t> out) {
  if (!need(out.size())) {
    // The zero-fill means callers never see leftover bytes in out after a short read.
    if (!out.empty()) std::memset(out.data(), 0, out.size());
    return false;
  }
  if (!out.empty()) std::memcpy(out.data(), data_.data() + pos_, out.size());
  pos_ += out.size();
  return true;
}

std::span<const uint8_t> ByteReader::view(size_t n) {
  if (!need(n)) return {};
  auto v = data_.subspan(pos_, n);
  pos_ += n;
  return v;
}

std::string ByteReader::fixed_text(size_t width) {
  // The whole field is consumed even when the NUL comes early. On a short read the view is empty,
  // so the result is an empty string.
  auto v = view(width);
  size_t len = 0;
  while (len < v.size() && v[len] != 0) ++len;
  return std::string(reinterpret_cast<const char*>(v.data()), len);
}

bool ByteReader::cstring(std::string& out, size_t max) {
  out.clear();
  if (!ok_) return false;
  // Only max bytes are scanned. With max 3 and data "ABC\0", the NUL at index 3 lies outside the
  // window and the read fails.
  size_t limit = remaining() < max ? remaining() : max;
  for (size_t i = 0; i < limit; ++i) {
    if (data_[pos_ + i] == 0) {
      out.assign(reinterpret_cast<const char*>(data_.data() + pos_), i);
      // Pos also steps past the terminator, so the next read starts after the NUL.
      pos_ += i + 1;
      return true;
    }
  }
  // When there is no NUL within the window, the reader fails and pos is left unchanged.
  ok_ = false;
  return false;
}

bool ByteReader::skip(size_t n) {
  if (!need(n)) return false;
  pos_ += n;
  return true;
}

bool ByteReader::seek(size_t pos) {
  // A pos equal to the size is allowed and leaves nothing remaining.
  if (!ok_ || pos > data_.size()) {
    ok_ = false;
    return false;
  }
  pos_ = pos;
  return true;
}

void ByteWriter::u16(uint16_t v) {
  uint8_t b[2];
  store_u16le(b, v);
  buf_.insert(buf_.end(), b, b + 2);
}

void ByteWriter::u32(uint32_t v) {
  uint8_t b[4];
  store_u32le(b, v);
  buf_.insert(buf_.end(), b, b + 4);
}

bool ByteWriter::put_u16_at(size_t pos, uint16_t v) {
  // The check uses two comparisons so that pos + 2 cannot overflow. For a 17-byte buffer, pos 14
  // leaves 3 bytes: enough for a u16 but not for a u32.
  if (pos > buf_.size() || buf_.size() - pos < 2) return false;
  store_u16le(buf_.data() + pos, v);
  return true;
}

bool ByteWriter::put_u32_at(size_t pos, uint32_t v) {
  if (pos > buf_.size() || buf_.size() - pos < 4) return false;
  store_u32le(buf_.data() + pos, v);
  return true;
}

void ByteWriter::fixed_text(std::string_view text, size_t width) {
  size_t n = text.size() < width ? text.size() : width;
  buf_.insert(buf_.end(), text.begin(), text.begin() + n);
  // Text longer than width is cut first, so width - n never underflows.
  zeros(width - n);
}

void ByteWriter::cstring(std::string_view text) {
  buf_.insert(buf_.end(), text.begin(), text.end());
  buf_.push_back(0);
}

}  // namespace base
