/*
 * Checks the byte layout LibraryWriter produces and what parse_library and name_key make of it. A
 * built image starts with a 2-byte little-endian entry count and a 4-byte directory offset, and
 * the Long layout adds the mark "2BIL" after them. Member bytes follow back to back, then one
 * directory entry per member holding its 4-byte record offset and its name key. Tests build images
 * with the writer, then parse them or corrupt single bytes to reach the parser's error paths.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfs/library_format.h"

namespace {

std::vector<uint8_t> bytes_of(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Renders a 16-byte key as text with each zero byte shown as '_', so the padding and the split
// into 8 base bytes and 8 extension bytes show in the expected strings.
std::string key_text(const mfs::NameKey& k) {
  std::string s;
  for (uint8_t c : k) s += c ? char(c) : '_';
  return s;
}

// Short entries are 12 bytes: a 4-byte offset, then the base name cut to 8 characters with its
// case kept and its extension dropped. The empty member "c" and the member "q" share offset 9.
TEST(LibraryWriter, ShortLayoutBytes) {
  mfs::LibraryWriter w(mfs::Layout::Short);
  ASSERT_TRUE(w.add("AB.PCX", bytes_of("xyz")));
  ASSERT_TRUE(w.add("c", bytes_of("")));
  ASSERT_TRUE(w.add("deffffff.x", bytes_of("q")));
  auto b = w.build();
  ASSERT_TRUE(b);
  // count 3, directory at 6 + 4 = 10, records "xyz", "", "q", then 3 x 12 bytes.
  std::vector<uint8_t> want = {3, 0, 10, 0, 0, 0, 'x', 'y', 'z', 'q',
                               6, 0, 0, 0, 'A', 'B', 0, 0, 0, 0, 0, 0,
                               9, 0, 0, 0, 'c', 0, 0, 0, 0, 0, 0, 0,
                               9, 0, 0, 0, 'd', 'e', 'f', 'f', 'f', 'f', 'f', 'f'};
  EXPECT_EQ(*b, want);
}

// The mark makes the header 10 bytes, so the directory starts at 12, after the two data bytes.
// Each 20-byte entry keeps the extension in its own 8 bytes.
TEST(LibraryWriter, LongLayoutBytes) {
  mfs::LibraryWriter w(mfs::Layout::Long);
  ASSERT_TRUE(w.add("ab.pcx", bytes_of("hi")));
  auto b = w.build();
  ASSERT_TRUE(b);
  std::vector<uint8_t> want = {1, 0, 12, 0, 0, 0, '2', 'B', 'I', 'L', 'h', 'i',
                               10, 0, 0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 'p', 'c', 'x', 0, 0, 0, 0, 0};
  EXPECT_EQ(*b, want);
}

TEST(LibraryWriter, EmptyLibrariesAreJustTheirHeader) {
  auto s = mfs::LibraryWriter(mfs::Layout::Short).build();
  auto l = mfs::LibraryWriter(mfs::Layout::Long).build();
  EXPECT_EQ(*s, (std::vector<uint8_t>{0, 0, 6, 0, 0, 0}));
  EXPECT_EQ(*l, (std::vector<uint8_t>{0, 0, 10, 0, 0, 0, '2', 'B', 'I', 'L'}));
  // Both empty images must also parse back, with find giving -1 when there is nothing to search.
  for (const auto* b : {&*s, &*l}) {
    auto img = mfs::parse_library(*b);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->dir.size(), 0u);
    EXPECT_EQ(img->find("anything"), -1);
  }
}

// The short layout keys on the base name alone, so "WEAPONS.IDX" and "weapons.pcx" collide
// whatever their case. The Long layout tells them apart by extension but still folds case. Sizes
// are accepted up to exactly kMaxMemberSize.
TEST(LibraryWriter, RejectsNamesAndSizesTheReaderCannotServe) {
  mfs::LibraryWriter s(mfs::Layout::Short);
  std::string err;
  ASSERT_TRUE(s.add("weapons.pcx", bytes_of("a")));
  EXPECT_FALSE(s.add("WEAPONS.IDX", bytes_of("b"), &err)) << "the short layout ignores extensions";
  EXPECT_NE(err.find("clashes"), std::string::npos);
  // Each of these is refused: a base over eight characters, a four-letter extension, a folder path
  // and an empty name.
  EXPECT_FALSE(s.add("toolongname.pcx", bytes_of("b")));
  EXPECT_FALSE(s.add("a.long", bytes_of("b")));
  EXPECT_FALSE(s.add("pics\\a.pcx", bytes_of("b")));
  EXPECT_FALSE(s.add("", bytes_of("b")));
  std::vector<uint8_t> big(mfs::kMaxMemberSize + 1);
  EXPECT_FALSE(s.add("big", big));
  big.pop_back();
  EXPECT_TRUE(s.add("big", big));

  mfs::LibraryWriter l(mfs::Layout::Long);
  ASSERT_TRUE(l.add("weapons.pcx", bytes_of("a")));
  EXPECT_TRUE(l.add("weapons.idx", bytes_of("b")));
  EXPECT_FALSE(l.add("Weapons.Idx", bytes_of("c")));

  // A short library whose first record began with the long mark would be misread.
  mfs::LibraryWriter m(mfs::Layout::Short);
  ASSERT_TRUE(m.add("a", bytes_of("2BILx")));
  EXPECT_FALSE(m.build());
}

TEST(NameKey, TakesBaseNameAndExtension) {
  struct Case {
    const char* name;
    const char* key;
  } cases[] = {
      {"weapons.pcx", "weapons_pcx_____"},
      {"PICS\\WEAPONS.PCX", "WEAPONS_PCX_____"},
      {"d:/x/y\\abc.d", "abc_____d_______"},
      {"C:abc", "abc_____________"},
      {"verylongname.pcx", "verylongpcx_____"},
      {"readme.text", "readme.t________"},  // the dot is not among the last four characters
      {"a.b.cd", "a.b_____cd______"},
      {"noext", "noext___________"},
      {"", "________________"},
      {"dir\\", "________________"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_text(mfs::name_key(c.name)), c.key) << c.name;
}

// The good image is 35 bytes: a 6-byte header, "xyz" at 6, "uv" at 9, and two 12-byte entries at
// 11 and 23.
TEST(ParseLibrary, RejectsMalformedDirectories) {
  mfs::LibraryWriter w(mfs::Layout::Short);
  ASSERT_TRUE(w.add("a", bytes_of("xyz")));
  ASSERT_TRUE(w.add("b", bytes_of("uv")));
  std::vector<uint8_t> good = *w.build();
  ASSERT_TRUE(mfs::parse_library(good));

  std::string err;
  auto truncated = good;
  truncated.pop_back();
  EXPECT_FALSE(mfs::parse_library(truncated, &err));
  // Three bytes cannot hold the 6-byte header.
  EXPECT_FALSE(mfs::parse_library(std::vector<uint8_t>{1, 0, 6}));

  auto out_of_order = good;
  out_of_order[23] = 5;  // the second entry's offset, now before the first record
  EXPECT_FALSE(mfs::parse_library(out_of_order));

  auto beyond = good;
  beyond[2] = 200;  // directory offset past the end
  EXPECT_FALSE(mfs::parse_library(beyond));

  auto big_count = good;
  // A count of 3 needs 36 directory bytes from offset 11, which runs past the 35-byte end.
  big_count[0] = 3;
  EXPECT_FALSE(mfs::parse_library(big_count));
}

// Record i runs from its own offset to the next entry's offset, and the last one to the directory
// offset. So "two.txt", which shares its offset with "three.bin", comes out empty. find folds case
// but needs the whole extension.
TEST(ParseLibrary, RecordsAndSizesComeFromNeighbouringOffsets) {
  mfs::LibraryWriter w(mfs::Layout::Long);
  ASSERT_TRUE(w.add("one.txt", bytes_of("first")));
  ASSERT_TRUE(w.add("two.txt", bytes_of("")));
  ASSERT_TRUE(w.add("three.bin", bytes_of("3rd")));
  auto b = *w.build();
  auto img = mfs::parse_library(b);
  ASSERT_TRUE(img);
  ASSERT_EQ(img->dir.size(), 3u);
  EXPECT_EQ(std::string(img->record(0).begin(), img->record(0).end()), "first");
  EXPECT_EQ(img->record(1).size(), 0u);
  EXPECT_EQ(std::string(img->record(2).begin(), img->record(2).end()), "3rd");
  EXPECT_EQ(img->find("THREE.BIN"), 2);
  EXPECT_EQ(img->find("three.bi"), -1);
  EXPECT_EQ(mfs::entry_display_name(img->dir[2], true), "three.bin");
}

}  // namespace
