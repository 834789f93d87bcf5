/*
 * Tests the k3dshot tool end to end. SetUp writes a temporary library holding a textured panel
 * object, a copy of it with unit 8, and the panel's 16 x 16 texture. Each test runs the tool's
 * binary through k3dshot() and checks its exit code, its "extents=" line and, where a picture is
 * written, a hash of the PNG bytes. The library is rebuilt for every test and removed afterwards
 * unless KEEP is set.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/files.h"
#include "mfs/library_format.h"
#include "platform/pcx.h"
#include "vokedit/db/objfile.h"

namespace {

struct ShotRun {
  int code;
  std::string out;
};

// Runs the tool with stderr merged into stdout and collects all output; the code is the exit
// status, or -1 when the child did not exit normally (for example, when it was killed by a
// signal).
ShotRun k3dshot(const std::string& args) {
  std::string cmd = std::string(K3DSHOT_BIN) + " " + args + " 2>&1";
  ShotRun r{-1, ""};
  FILE* p = ::popen(cmd.c_str(), "r");
  char buf[512];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  int st = ::pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// Builds a closed outline by repeating the first point, and the first UV pair if any, at the end.
// For example, refs {0, 1, 2, 3} become 0, 1, 2, 3, 0. Points past the end of uv get (0, 0). refs
// must not be empty.
vokedit::ObjStructure outline(std::vector<int32_t> refs, std::string name, int colour, std::string texture = "",
                              std::vector<std::pair<int, int>> uv = {}) {
  vokedit::ObjStructure s;
  s.name = name;
  s.colour = colour;
  s.texture = texture;
  refs.push_back(refs.front());
  if (!uv.empty()) uv.push_back(uv.front());
  for (size_t i = 0; i < refs.size(); ++i)
    s.refs.push_back({refs[i], i < uv.size() ? uv[i].first : 0, i < uv.size() ? uv[i].second : 0});
  return s;
}

class K3dShot : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the X's in place, and dir keeps a copy of the result.
    char t[] = "/tmp/k3dshotXXXXXX";
    dir = ::mkdtemp(t);
    // A 2 × 1 panel standing in the X/Z plane facing the camera, textured,
    // with a flat double-sided triangle in front of its lower half.
    vokedit::ObjFile f;
    f.palette = "DEFAULT.PAL";
    f.root.points = {{-100000, 0, -50000}, {100000, 0, -50000}, {100000, 0, 50000}, {-100000, 0, 50000},
                     {-50000, 50000, -50000}, {50000, 50000, -50000}, {0, 50000, 0}};
    f.root.structures = {outline({0, 1, 2, 3}, "PANEL", 100, "CHECK.PCX", {{0, 0}, {15, 0}, {15, 15}, {0, 15}}),
                         outline({4, 5, 6}, "TIP=", 170)};
    auto panel = vokedit::write_object_file(f);
    // BAD differs from PANEL only in its unit, which the second test expects to end in a fatal
    // error.
    f.unit = 8;
    auto bad = vokedit::write_object_file(f);
    std::vector<uint8_t> px(256);
    // Pixel i sits at column i % 16 and row i / 16, so this alternates colours 40 and 200 in 4 x 4
    // squares; i = 4 (column 4, row 0) gives 200.
    for (int i = 0; i < 256; ++i) px[size_t(i)] = uint8_t((((i % 16) / 4 + (i / 64)) & 1) ? 200 : 40);
    mfs::LibraryWriter w(mfs::Layout::Long);
    ASSERT_TRUE(w.add("PANEL.3D", panel));
    ASSERT_TRUE(w.add("BAD.3D", bad));
    ASSERT_TRUE(w.add("CHECK.PCX", platform::pcx::encode(16, 16, px, std::vector<uint8_t>(768, 0))));
    ASSERT_TRUE(w.write(dir + "/T.RES"));
  }
  void TearDown() override { if (!std::getenv("KEEP")) std::system(("rm -rf " + dir).c_str()); }
  std::string dir;
};

// 64-bit FNV-1a over the bytes, so a picture can be pinned with one number.
uint64_t fnv(const std::vector<uint8_t>& b) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t c : b) h = (h ^ c) * 1099511628211ull;
  return h;
}

TEST_F(K3dShot, DrawsTheObjectAndPrintsItsExtents) {
  ShotRun r = k3dshot(dir + "/T.RES PANEL " + dir + "/a.png");
  ASSERT_EQ(r.code, 0) << r.out;
  // Hand-worked: x −1..1, y 0..0.5, z −0.5..0.5 in 16.16.
  EXPECT_NE(r.out.find("extents=-65536 65536 0 32768 -32768 32768 131072 32768 65536\n"), std::string::npos) << r.out;
  auto png = base::read_file(dir + "/a.png", 1 << 22);
  ASSERT_TRUE(png);
  EXPECT_EQ(fnv(*png), 0xaf9025865fd50dbaull) << std::hex << fnv(*png);

  // Normalised: the larger of the X (2) and Y sizes becomes 1.
  r = k3dshot("-n -d 2 -y 30 " + dir + "/T.RES PANEL " + dir + "/b.png");
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("extents=-32768 32768 0 16384 -16384 16384 65536 16384 32768\n"), std::string::npos) << r.out;
}

TEST_F(K3dShot, FatalErrorsAndBadArguments) {
  ShotRun r = k3dshot(dir + "/T.RES BAD " + dir + "/c.png");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("FATAL ERROR Unit values greater than miles unsupported\n"), std::string::npos) << r.out;
  EXPECT_FALSE(base::read_file(dir + "/c.png", 1 << 22));
  r = k3dshot(dir + "/T.RES NONE " + dir + "/c.png");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("FATAL ERROR"), std::string::npos) << r.out;
  // Exit code 2 marks bad arguments: an unreadable number after -d, or too few operands. Code 1
  // marks a fatal error, as for the missing library below.
  EXPECT_EQ(k3dshot("-d x " + dir + "/T.RES PANEL a.png").code, 2);
  EXPECT_EQ(k3dshot(dir + "/T.RES").code, 2);
  EXPECT_EQ(k3dshot(dir + "/NONE.RES PANEL " + dir + "/c.png").code, 1);
}

}  // namespace
