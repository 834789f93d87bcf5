/*
 * Checks the reader's little-endian decoding, its sticky failure with zeroed results, the bounds
 * of its text fields, and seek, skip and view. It also checks the writer's field layout and the
 * bounds of its patch calls.
 */
#include "base/bytes.h"

#include <gtest/gtest.h>

using base::ByteReader;
using base::ByteWriter;

TEST(ByteReader, ReadsLittleEndianFieldsInOrder) {
  // The bytes decode as u8 0x01, u16 0x1234 and u32 0x12345678, then 0xFF as i8 -1 and 0xFE 0xFF
  // as i16 -2.
  const uint8_t data[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFE, 0xFF};
  ByteReader r(data);
  EXPECT_EQ(r.u8(), 0x01);
  EXPECT_EQ(r.u16(), 0x1234);
  EXPECT_EQ(r.u32(), 0x12345678u);
  EXPECT_EQ(r.i8(), -1);
  EXPECT_EQ(r.i16(), -2);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(ByteReader, ShortReadFailsStickyAndYieldsZeros) {
  const uint8_t data[] = {0xAA, 0xBB, 0xCC};
  ByteReader r(data);
  EXPECT_EQ(r.u16(), 0xBBAA);
  EXPECT_EQ(r.u16(), 0);  // only one byte left: not 0x00CC
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.u8(), 0);  // sticky: even the byte that is there is not returned
  uint8_t out[2] = {9, 9};
  EXPECT_FALSE(r.bytes(out));
  EXPECT_EQ(out[0], 0);
  EXPECT_EQ(out[1], 0);
}

TEST(ByteReader, TextsAreBoundedByFieldAndData) {
  const uint8_t data[] = {'A', 'B', 0, 'x', 'C', 'D', 'E', 'F', 0, 'G', 'H'};
  ByteReader r(data);
  EXPECT_EQ(r.fixed_text(4), "AB");  // stops at NUL, consumes the field
  EXPECT_EQ(r.fixed_text(2), "CD");  // no NUL inside: whole field
  std::string s;
  EXPECT_TRUE(r.cstring(s));
  EXPECT_EQ(s, "EF");
  EXPECT_FALSE(r.cstring(s));  // "GH" has no terminator
  EXPECT_FALSE(r.ok());
}

TEST(ByteReader, CstringRespectsMaximum) {
  const uint8_t data[] = {'A', 'B', 'C', 0};
  ByteReader r(data);
  std::string s;
  // The NUL is the fourth byte, one past the limit of three.
  EXPECT_FALSE(r.cstring(s, 3));
}

TEST(ByteReader, SeekSkipAndViewStayInside) {
  const uint8_t data[] = {1, 2, 3, 4};
  ByteReader r(data);
  // Seeking to exactly the size is valid, and a zero-length view there succeeds.
  EXPECT_TRUE(r.seek(4));
  EXPECT_TRUE(r.view(0).empty());
  EXPECT_TRUE(r.ok());
  EXPECT_FALSE(r.seek(5));
  ByteReader r2(data);
  EXPECT_TRUE(r2.skip(3));
  // Only one byte remains after skipping three, so a two-byte view fails the reader.
  EXPECT_TRUE(r2.view(2).empty());
  EXPECT_FALSE(r2.ok());
}

TEST(ByteWriter, WritesFieldsAndPatches) {
  ByteWriter w;
  w.u8(1);
  w.u16(0x1234);
  w.u32(0xA1B2C3D4);
  w.fixed_text("HELLO", 3);
  w.fixed_text("A", 3);
  w.cstring("Z");
  w.i16(-2);
  EXPECT_TRUE(w.put_u16_at(1, 0xBEEF));
  // The buffer is 17 bytes long. At offset 14 only 3 bytes remain, too few for a u32, so nothing
  // is written.
  EXPECT_FALSE(w.put_u32_at(w.size() - 3, 1));
  // fixed_text cuts "HELLO" to "HEL" and pads "A" with two zeros; i16 -2 is stored as 0xFE 0xFF.
  const std::vector<uint8_t> want = {1, 0xEF, 0xBE, 0xD4, 0xC3, 0xB2, 0xA1, 'H', 'E', 'L',
                                     'A', 0, 0, 'Z', 0, 0xFE, 0xFF};
  EXPECT_EQ(w.data(), want);
}
