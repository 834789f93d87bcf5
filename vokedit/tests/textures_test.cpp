// The texture library, and the out-of-memory stop.
#include <gtest/gtest.h>

#include <cstdio>

#include "vokedit/db/database.h"
#include "vokedit/db/oom.h"
#include "vokedit/tests/test_util.h"

namespace vokedit {
namespace {

using test::ScratchDir;
using test::TestDb;

// The file is written as TEX/Brick.pcx while texture_path is "tex", so both the directory and the
// file name are matched without regard to case, and the texture keeps its name upper-cased as
// BRICK.PCX.
TEST(TextureFind, LoadsOnceByFileNameWithoutRegardToCase) {
  ScratchDir dir;
  // 3 x 2, rows top first.
  dir.write("TEX/Brick.pcx", test::pcx_bytes(3, 2, {1, 2, 3, 4, 5, 6}));
  TestDb db;
  db.texture_path = "tex";
  Texture* t = texture_find(db, "brick.PCX");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "BRICK.PCX");
  EXPECT_EQ(t->width, 3);
  EXPECT_EQ(t->height, 2);
  // The six values fill rows of three, top row first, so row 1 starts with the fourth value, 4,
  // and row 0 ends with the third, 3.
  EXPECT_EQ(t->row(1)[0], 4);
  EXPECT_EQ(t->row(0)[2], 3);
  // A directory given with the name is ignored; the second lookup loads nothing.
  EXPECT_EQ(texture_find(db, "C:\\OTHER\\BRICK.PCX"), t);
  EXPECT_EQ(texture_find(db, "d:/x/brick.pcx"), t);
  // Both lookups with a directory returned the cached texture, so the library still holds only one
  // texture.
  EXPECT_EQ(db.textures.size(), 1u);
  EXPECT_EQ(texture_find(db, "NONE.PCX"), nullptr);
  EXPECT_EQ(texture_find(db, ""), nullptr);
  dir.write("TEX/JUNK.PCX", {1, 2, 3});
  // A three-byte file is not a usable picture, so the lookup returns null instead of a texture.
  EXPECT_EQ(texture_find(db, "JUNK.PCX"), nullptr);
  // A 24-bit picture (three planes) and one whose pixel data is cut short.
  std::vector<uint8_t> deep = test::pcx_bytes(3, 2, {1, 2, 3, 4, 5, 6});
  // Byte 65 of a PCX header holds the colour plane count; three planes make a 24-bit picture,
  // which the loader refuses.
  deep[65] = 3;
  dir.write("TEX/DEEP.PCX", deep);
  EXPECT_EQ(texture_find(db, "DEEP.PCX"), nullptr);
  const std::vector<uint8_t> whole = test::pcx_bytes(3, 2, {1, 2, 3, 4, 5, 6});
  // The first 130 bytes hold the 128-byte header and only two bytes past it, too few for the
  // picture's pixels.
  dir.write("TEX/CUT.PCX", std::vector<uint8_t>(whole.begin(), whole.begin() + 130));
  EXPECT_EQ(texture_find(db, "CUT.PCX"), nullptr);
  EXPECT_EQ(db.textures.size(), 1u);
  // None of the failed loads added a texture or wrote anything to the console.
  EXPECT_TRUE(db.console_text.empty());
}

TEST(TextureFind, ReportsNonDefaultColoursUnlessTold) {
  ScratchDir dir;
  dir.write("TX/ODD.PCX", test::pcx_bytes(4, 2, {5, 200, 160, 189, 188, 191, 192, 255}));
  TestDb db;
  db.texture_path = "TX";
  ASSERT_NE(texture_find(db, "ODD.PCX"), nullptr);
  // Of the eight pixel values, 5, 189 and 191 are not reported; the rest are listed once each, in
  // ascending order, each followed by a space.
  EXPECT_EQ(db.console_text, "Texture ODD.PCX uses non-default colour(s):\n160 188 192 200 255 \n");

  TestDb quiet;
  quiet.texture_path = "TX";
  quiet.skip_texture_checks = true;
  ASSERT_NE(texture_find(quiet, "ODD.PCX"), nullptr);
  EXPECT_EQ(quiet.console_text, "");
}

TEST(TextureLoadAll, LoadsEveryPcxOfTheTexturePath) {
  ScratchDir dir;
  dir.write("TX/A.PCX", test::pcx_bytes(2, 2, {1, 1, 1, 1}));
  dir.write("TX/b.pcx", test::pcx_bytes(2, 2, {1, 1, 1, 1}));
  dir.write("TX/BAD.PCX", {0});
  dir.write("TX/README.TXT", {'x'});
  TestDb db;
  db.texture_path = "TX";
  // BAD.PCX is too short to load and README.TXT is not a .pcx file, so neither is counted.
  EXPECT_EQ(texture_load_all(db), 2);
  EXPECT_EQ(db.console_text, "loading textures...\n2 textures loaded\n\n");
  ASSERT_EQ(db.textures.size(), 2u);
  EXPECT_EQ(db.textures[0]->name, "A.PCX");
  // The lower-case b.pcx is stored upper-cased and comes after A.PCX.
  EXPECT_EQ(db.textures[1]->name, "B.PCX");

  TestDb none;
  none.texture_path = "EMPTY";
  EXPECT_EQ(texture_load_all(none), 0);
  // With no picture found, not even the "loading textures..." line is printed.
  EXPECT_EQ(none.console_text, "");
}

TEST(OutOfMemoryStopDeathTest, NamesTheOperationAndExitsWithOne) {
  // The threadsafe style runs the death test by re-executing the test binary, not by forking the
  // running process.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    set_out_of_memory_hook([] { std::fputs("hook ran\n", stderr); });
    guard_alloc("group_load", []() -> int { throw std::bad_alloc(); });
  };
  // The hook's output comes before the operation's name, so the hook runs first; the child then
  // exits with code 1.
  EXPECT_EXIT(run(), testing::ExitedWithCode(1), "hook ran\ngroup_load\n");
}

TEST(OutOfMemoryStop, PassesResultsThroughWhenNothingFails) {
  // Without a bad_alloc, guard_alloc returns whatever the callable returns.
  EXPECT_EQ(guard_alloc("alloc_struct", [] { return 7; }), 7);
}

}  // namespace
}  // namespace vokedit
