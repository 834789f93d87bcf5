// The qelmark program on a copy of the demo data: "objects.new" byte for
// byte and the console text. Extents and offsets are worked out by hand from
// the demo objects' coordinates (1/32 unit = 2048 in 16.16).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "base/files.h"
#include "base/paths.h"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// LF to CR LF: the demo's configuration files have DOS line ends.
std::string dos(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Inserts text right after the first occurrence of anchor (which must exist).
std::string insert_after(std::string s, std::string_view anchor, std::string_view text) {
  size_t at = s.find(dos(anchor));
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << anchor;
    return s;
  }
  return s.insert(at + dos(anchor).size(), dos(text));
}

std::string replace(std::string s, std::string_view from, std::string_view to) {
  size_t at = s.find(dos(from));
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return s;
  }
  return s.replace(at, dos(from).size(), dos(to));
}

class QelmarkRun : public ::testing::Test {
 protected:
  void SetUp() override {
    char t[] = "/tmp/qelmarkXXXXXX";
    ASSERT_NE(::mkdtemp(t), nullptr);
    dir_ = t;
    ASSERT_EQ(std::system(("cp -r '" + std::string(ORR_BINARY_DIR) + "/demo' '" + dir_ + "/data'").c_str()), 0);
    original_ = slurp(dir_ + "/data/objects.cfg");
    ASSERT_FALSE(original_.empty());
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  // Runs qelmark with the arguments in the data folder; returns the exit code.
  int run(const std::string& args) {
    std::string cmd = "cd '" + dir_ + "/data' && env -u QELLOG -u USE_MFS ORR_DRIVE_D='" + dir_ + "/data' '" +
                      QELMARK_BIN + "' " + args + " > '" + dir_ + "/console.txt' 2>/dev/null";
    int status = std::system(cmd.c_str());
    // The library reader names each library's descriptor, which depends on
    // what the test runner left open.
    console_ = std::regex_replace(slurp(dir_ + "/console.txt"), std::regex("File [0-9]+ is "), "File # is ");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string output() { return slurp(dir_ + "/data/objects.new"); }

  std::string dir_, original_, console_;
};

const char kLibraries[] = "File # is QELTOOLS.RES\nFile # is D:\\QELDEMO.RES\n";

const char kTower[] = "extents=-32768 32768 -32768 32768 0 524288 65536 65536 524288\n";
const char kTree[] = "extents=-65536 65536 -65536 65536 0 393216 131072 131072 393216\n";
const char kJet[] = "extents=-98304 98304 -65536 131072 0 49152 196608 196608 49152\n";
const char kShip[] = "extents=-65536 65536 -196608 196608 0 65536 131072 393216 65536\n";
const char kFleet[] = "extents=-196608 196608 -196608 196608 0 131072 393216 393216 131072\n";
const char kBeacon[] = "extents=-16384 16384 -16384 16384 0 131072 32768 32768 131072\n";
const char kBase[] = "extents=-524288 524288 -393216 393216 0 32768 1048576 786432 32768\n";
const char kDepot[] = "extents=-262144 262144 -262144 262144 0 32768 524288 524288 32768\n";
const char kHut[] = "extents=-131072 131072 -98304 98304 0 196608 262144 196608 196608\n";
const char kTank[] = "extents=-98304 98304 -65536 65536 0 65536 196608 131072 65536\n";

// The extents entries inserted before the next "[object]" or "[end]".
std::string with_missing_extents(std::string s) {
  s = insert_after(s, "site_tx=1024\n\n", kTower);
  s = insert_after(s, "flags=no_autogen\n\n", kTree);
  s = insert_after(s, "altitude=40\n\n", kJet);
  s = insert_after(s, "class=naval\ntechlev=2\n\n", kShip);
  s = insert_after(s, "class=nfleet\ntechlev=5\n\n", kFleet);
  s = insert_after(s, "tag_colour=red\n\n", kBeacon);
  s = insert_after(s, "techlev=3\nflags=ioo\n\n", kBase);
  return insert_after(s, "tcoords=-131072,0,131072,0,\n\n", kDepot);
}

const char kExtentsFound[] =
    "Object HUT found ... extents entry exists ... skipping\n"
    "Object TOWER found ... Object \"TOWER\" has no extent info, inserting ...\n"
    "Object TREE found ... Object \"TREE\" has no extent info, inserting ...\n"
    "Object TANK found ... extents entry exists ... skipping\n"
    "Object JET found ... Object \"JET\" has no extent info, inserting ...\n"
    "Object SHIP found ... Object \"SHIP\" has no extent info, inserting ...\n"
    "Object FLEET found ... Object \"FLEET\" has no extent info, inserting ...\n"
    "Object BEACON found ... Object \"BEACON\" has no extent info, inserting ...\n"
    "Object BASE found ... Object \"BASE\" has no extent info, inserting ...\n"
    "Object DEPOT found ... Object \"DEPOT\" has no extent info, inserting ...\n";

TEST_F(QelmarkRun, UsageWithoutArguments) {
  EXPECT_EQ(run(""), 1);
  EXPECT_NE(console_.find("USAGE: qelmark and any of the following:\n"
                          "       [/e [object]],[/o [object]],[/n],[/all],[/copy]\n\n"),
            std::string::npos)
      << console_;
  EXPECT_FALSE(base::file_exists(dir_ + "/data/objects.new"));
}

TEST_F(QelmarkRun, NumbersTypeIds) {
  // No mode: only the zeros, from 1 on.
  ASSERT_EQ(run("/copy"), 0) << console_;
  std::string expect = replace(original_, "type=TREE\ntype_id=0\n", "type=TREE\ntype_id=1\n");
  expect = replace(expect, "type=JET\ntype_id=0\n", "type=JET\ntype_id=2\n");
  expect = replace(expect, "type=BEACON\ntype_id=0\n", "type=BEACON\ntype_id=3\n");
  EXPECT_EQ(output(), expect);
  EXPECT_EQ(slurp(dir_ + "/data/objects.cfg"), expect) << "/copy replaced objects.cfg";
  EXPECT_EQ(console_, std::string(kLibraries) +
                          "AutoCopy mode selected\n"
                          "Undefined type_id found, inserting 1...\nUndefined type_id found, inserting 2...\n"
                          "Undefined type_id found, inserting 3...\n");
  // /n: every entry, 1 to 10 in file order.
  ASSERT_EQ(run("/n"), 0);
  std::string all = output();
  const char* types[] = {"HUT", "TOWER", "TREE", "TANK", "JET", "SHIP", "FLEET", "BEACON", "BASE", "DEPOT"};
  for (int i = 0; i < 10; ++i)
    EXPECT_NE(all.find(dos("type=" + std::string(types[i]) + "\ntype_id=" + std::to_string(i + 1) + "\n")),
              std::string::npos)
        << types[i];
}

TEST_F(QelmarkRun, ExtentsForObjectsWithoutThem) {
  ASSERT_EQ(run("/e"), 0) << console_;
  EXPECT_EQ(output(), with_missing_extents(original_));
  EXPECT_EQ(console_, std::string(kLibraries) +
                          "AutoExtents mode selected, calculating extents for objects without an extents entry\n" +
                          kExtentsFound);

  // A named object has its entry replaced; the others are as with /e alone.
  ASSERT_EQ(run("/e TANK"), 0) << console_;
  EXPECT_EQ(output(), replace(with_missing_extents(original_), "extents=0 0 0 0 0 0 0 0 0\n", kTank));
  EXPECT_NE(console_.find("Object TANK found ... inserting extent info for object \"TANK\"...\n"), std::string::npos);

  ASSERT_EQ(run("/e /all"), 0) << console_;
  // HUT's entry is rewritten with the values it already had.
  EXPECT_EQ(output(), replace(with_missing_extents(original_), "extents=0 0 0 0 0 0 0 0 0\n", kTank));
  EXPECT_NE(output().find(dos(std::string("type_id=1\nclass=static\ntechlev=1\n") + kHut)), std::string::npos);
  EXPECT_NE(console_.find("Object HUT found ... forcing update of extent info...\n"), std::string::npos);
}

TEST_F(QelmarkRun, OutlinesOfIooObjects) {
  // BASE's six towers at x -6, 0, 6 and y -4, 4 units; DEPOT keeps its entry.
  const char kBaseOutline[] = "tcoords=-393216,-262144,0,-262144,393216,-262144,-393216,262144,\\\n"
                              "0,262144,393216,262144,\n\n";
  ASSERT_EQ(run("/o"), 0) << console_;
  EXPECT_EQ(output(), insert_after(original_, "techlev=3\nflags=ioo\n\n", kBaseOutline));
  EXPECT_EQ(console_, std::string(kLibraries) +
                          "GetOutline mode selected\n"
                          "IOO Object BASE found ... creating tcoords entry ...\n"
                          "IOO Object DEPOT found ... tcoords entry exists\n");
  // /all: DEPOT's entry (and the blank line after it) is written anew: its two huts at x -2 and 2.
  ASSERT_EQ(run("/o /all"), 0) << console_;
  EXPECT_EQ(output(), insert_after(original_, "techlev=3\nflags=ioo\n\n", kBaseOutline));
  EXPECT_NE(console_.find("IOO Object DEPOT found ... tcoords entry exists\nremoving existing tcoords entry ...\n"
                          "creating tcoords entry ...\n"),
            std::string::npos);
}

TEST_F(QelmarkRun, FatalErrors) {
  ASSERT_EQ(::unlink((dir_ + "/data/objects.cfg").c_str()), 0);
  EXPECT_EQ(run("/n"), 1);
  EXPECT_NE(console_.find("FATAL ERROR Cannot open objects.cfg file\n"), std::string::npos) << console_;
  // An object file that is missing from the libraries ends in the 3D library's fatal path.
  base::write_file_atomic(dir_ + "/data/objects.cfg", std::string_view("[object]\ntype=NOFILE\n[end]\n"));
  EXPECT_EQ(run("/e"), 1);
  EXPECT_NE(console_.find("FATAL ERROR k3dGetExtent3D(): couldn't create 3D object: NOFILE\n"), std::string::npos)
      << console_;
  EXPECT_EQ(run("/o"), 1);
  EXPECT_NE(console_.find("FATAL ERROR cannot retrieve desriptor for NOFILE\n"), std::string::npos) << console_;
}

}  // namespace
