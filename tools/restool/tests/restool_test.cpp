/*
 * Tests that run the built restool binary (its path comes from RESTOOL_BIN) through
 * tool_test::run_tool and check exit codes and the combined output text. Each test gets its own
 * temporary folder from the fixture and reads results back with the base file helpers. The three
 * cases cover a build, list and extract round trip, libraries the format cannot hold, and a stored
 * name that tries to leave the output folder.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <string>

#include "base/files.h"
#include "base/paths.h"
#include "mfs/library_format.h"
#include "tools/tool_run.h"

namespace {

using tool_test::ToolRun;

// Arguments are joined with spaces and not quoted, so paths must not contain spaces; the mkdtemp
// template used by the fixture contains none.
ToolRun run(const std::string& args) { return tool_test::run_tool(std::string(RESTOOL_BIN) + " " + args); }

// "<missing>" stands in for a file that cannot be read, so EXPECT_EQ can check both contents and
// absence. The read is capped at 1 MiB.
std::string slurp(const std::string& p) {
  auto d = base::read_file(p, 1 << 20);
  return d ? std::string(d->begin(), d->end()) : "<missing>";
}

class Restool : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in this writable array; dir copies the result before the array
    // goes out of scope.
    char t[] = "/tmp/orrrestoolXXXXXX";
    dir = ::mkdtemp(t);
  }
  // The temporary folder and everything the tool wrote into it are removed after each test.
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }
  std::string dir;
};

TEST_F(Restool, BuildListExtractRoundTrip) {
  ASSERT_TRUE(base::write_file_atomic(dir + "/weapons.pcx", std::string_view("picture")));
  ASSERT_TRUE(base::write_file_atomic(dir + "/weapons.idx", std::string_view("table!")));
  ToolRun b = run("build " + dir + "/lib.res " + dir + "/weapons.pcx " + dir + "/weapons.idx");
  ASSERT_EQ(b.code, 0) << b.out;

  ToolRun l = run("list " + dir + "/lib.res");
  EXPECT_EQ(l.code, 0);
  EXPECT_NE(l.out.find("long layout, 2 members"), std::string::npos) << l.out;
  // Members sit back to back: the first starts at 10 and holds 7 bytes ("picture"), so the second
  // starts at 10 + 7 = 17.
  EXPECT_NE(l.out.find("weapons.pcx   offset         10  size        7"), std::string::npos) << l.out;
  EXPECT_NE(l.out.find("weapons.idx   offset         17  size        6"), std::string::npos) << l.out;

  ::mkdir((dir + "/out").c_str(), 0755);
  // WEAPONS.IDX must resolve to the stored weapons.idx through the library's find; only that
  // member is written, so weapons.pcx is still absent afterwards.
  EXPECT_EQ(run("extract " + dir + "/lib.res " + dir + "/out WEAPONS.IDX").code, 0);
  EXPECT_EQ(slurp(dir + "/out/weapons.idx"), "table!");
  EXPECT_EQ(slurp(dir + "/out/weapons.pcx"), "<missing>");
  EXPECT_EQ(run("extract " + dir + "/lib.res " + dir + "/out").code, 0);
  EXPECT_EQ(slurp(dir + "/out/weapons.pcx"), "picture");
  // A name that matches no member gives exit code 1 and a "no member" line.
  ToolRun missing = run("extract " + dir + "/lib.res " + dir + "/out nothere.bin");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.out.find("no member nothere.bin"), std::string::npos);
}

TEST_F(Restool, RefusesWhatTheFormatCannotHold) {
  ASSERT_TRUE(base::write_file_atomic(dir + "/a.pcx", std::string_view("1")));
  ASSERT_TRUE(base::write_file_atomic(dir + "/a.idx", std::string_view("2")));
  // In the short layout, a.pcx and a.idx are rejected as clashing names. The build stops before
  // writing, so s.res must not exist.
  ToolRun s = run("build -s " + dir + "/s.res " + dir + "/a.pcx " + dir + "/a.idx");
  EXPECT_EQ(s.code, 1);
  EXPECT_NE(s.out.find("clashes"), std::string::npos) << s.out;
  EXPECT_FALSE(base::file_exists(dir + "/s.res"));
  // A file that does not parse as a library fails with exit code 1; an unknown command gets
  // usage's exit code 2.
  EXPECT_EQ(run("list " + dir + "/a.pcx").code, 1);
  EXPECT_EQ(run("frobnicate x y").code, 2);
}

TEST_F(Restool, NeverWritesOutsideTheFolder) {
  // A member whose stored name climbs out of the output folder.
  mfs::LibraryWriter w(mfs::Layout::Short);
  ASSERT_TRUE(w.add("x", std::vector<uint8_t>{'e', 'v', 'i', 'l'}));
  auto bytes = *w.build();
  // The stored name of the only member is overwritten in place with "../x", at offset 6 + 4 + 4 of
  // the short-layout image.
  std::memcpy(bytes.data() + 6 + 4 + 4, "../x", 4);
  ASSERT_TRUE(base::write_file_atomic(dir + "/bad.res", bytes));
  ::mkdir((dir + "/out").c_str(), 0755);
  ToolRun e = run("extract " + dir + "/bad.res " + dir + "/out");
  EXPECT_EQ(e.code, 1);
  // The escape would have landed one level above out; extraction must skip it and report exit code
  // 1.
  EXPECT_FALSE(base::file_exists(dir + "/x"));
}

}  // namespace
