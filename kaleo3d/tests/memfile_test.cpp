/*
 * Tests the memory file layer, where k3dMFSfopen opens a library member by name as a MemFile over
 * its bytes, and getc, gets, fread, fseek and ftell read from that image. Open records come from a
 * ring of kK3dMemFiles entries that is reused in turn. A name not found gives null and a log line.
 * When two libraries hold the same name, the earlier one's member is returned.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kaleo3d/scene.h"
#include "kaleo3d/tests/fixture.h"

using namespace k3dtest;

namespace {

std::vector<uint8_t> bytes_of(std::string_view s) { return std::vector<uint8_t>(s.begin(), s.end()); }

class MemFileTest : public K3dTest {};

TEST_F(MemFileTest, ReadersFollowTheImage) {
  open_lib({{"A.TXT", bytes_of("ab\r\ncd\nZ")}, {"B.BIN", bytes_of("0123456789")}});
  // The directory prefix is dropped and only the file name is looked up; "r+b" is accepted.
  MemFile* f = k3dMFSfopen(".\\SUB\\A.TXT", "r+b");
  ASSERT_NE(f, nullptr);
  // _bufsize is the member's length, 8 bytes for "ab\r\ncd\nZ".
  EXPECT_EQ(f->_bufsize, 8);
  // getc folds CR LF into LF and yields the last byte, then 0.
  std::string seen;
  for (int i = 0; i < 7; ++i) seen += char(k3dMFSgetc(f));
  EXPECT_EQ(seen, std::string("ab\ncd\nZ"));
  EXPECT_EQ(k3dMFSgetc(f), 0);
  EXPECT_EQ(k3dMFSftell(f), 8);

  // Seeking works from the end only.
  EXPECT_EQ(k3dMFSfseek(f, 9, SEEK_END), 1);
  EXPECT_EQ(k3dMFSfseek(f, 0, SEEK_SET), 1);
  EXPECT_EQ(k3dMFSfseek(f, 8, SEEK_END), 0);
  char line[16];
  ASSERT_NE(k3dMFSgets(line, sizeof line, f), nullptr);
  // Unlike getc, gets keeps the CR LF pair.
  EXPECT_STREQ(line, "ab\r\n");
  // A buffer of 3 takes at most two characters plus the terminator.
  ASSERT_NE(k3dMFSgets(line, 3, f), nullptr);
  EXPECT_STREQ(line, "cd");
  ASSERT_NE(k3dMFSgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "\n");
  ASSERT_NE(k3dMFSgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "Z");
  EXPECT_EQ(k3dMFSgets(line, sizeof line, f), nullptr);

  // fread copies all or nothing.
  MemFile* b = k3dMFSfopen("B.BIN", "rb");
  char buf[8] = {};
  // The return is the byte count, 4 × 2 = 8.
  EXPECT_EQ(k3dMFSfread(buf, 4, 2, b), 8u);
  EXPECT_EQ(std::string(buf, 8), "01234567");
  // Only 2 bytes remain, so nothing is copied and the position stays at 8.
  EXPECT_EQ(k3dMFSfread(buf, 1, 3, b), 0u);
  EXPECT_EQ(k3dMFSftell(b), 8);
  EXPECT_EQ(k3dMFSfread(buf, 2, 1, b), 2u);
  // SIZE_MAX × 2 overflows, and the call copies nothing.
  EXPECT_EQ(k3dMFSfread(buf, SIZE_MAX, 2, b), 0u);
  k3dMFSfclose(b);
  EXPECT_EQ(k3dMFSfread(buf, 1, 1, b), 0u);
  k3dMFSfclose(f);
}

TEST_F(MemFileTest, RingOf512RecordsIsReused) {
  open_lib({{"A.TXT", bytes_of("abc")}, {"B.TXT", bytes_of("xy")}});
  MemFile* first = k3dMFSfopen("A.TXT", "rb");
  ASSERT_NE(first, nullptr);
  MemFile* last = nullptr;
  // Uses every remaining record, so the next open wraps round to the first one.
  for (int i = 1; i < kK3dMemFiles; ++i) last = k3dMFSfopen("A.TXT", "rb");
  EXPECT_NE(last, first);
  MemFile* again = k3dMFSfopen("B.TXT", "rb");
  EXPECT_EQ(again, first);
  EXPECT_EQ(again->_bufsize, 2);
}

TEST_F(MemFileTest, MissingFileIsNullAndLogged) {
  open_lib({{"A.TXT", bytes_of("abc")}});
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  // The log file is written to the current directory, so the test moves into its scratch directory
  // and back.
  ASSERT_EQ(::chdir(dir.path.c_str()), 0);
  k3dOpenLog(1);
  k3dAddMFSHandles(0, 0);
  EXPECT_EQ(k3dMFSfopen(".\\NONE.TXT", "rb"), nullptr);
  k3dCloseLog();
  k3dCloseLog();  // later calls do nothing
  ASSERT_EQ(::chdir(cwd), 0);
  std::ifstream in(dir.file("k3dlog.log"));
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_EQ(ss.str(),
            "Kaleo3D v3.5\n\n"
            "K3DMFS:  got MFS handles (0,0)from external source\n"
            "k3dMFSfopen(): could not get data pointer from MFS for:NONE.TXT\n");
  // The tables are built whether or not a log opens.
  EXPECT_EQ(k3dSin(300), 32767);
}

TEST_F(MemFileTest, LaterLibrariesAreSearchedInOrder) {
  open_lib({{"A.TXT", bytes_of("first")}}, "one.res");
  open_lib({{"A.TXT", bytes_of("second!")}, {"C.TXT", bytes_of("c")}}, "two.res");
  MemFile* a = k3dMFSfopen("A.TXT", "rb");
  ASSERT_NE(a, nullptr);
  // Five bytes is "first", from one.res, the library opened earlier.
  EXPECT_EQ(a->_bufsize, 5);
  ASSERT_NE(k3dMFSfopen("C.TXT", "rb"), nullptr);
}

}  // namespace
