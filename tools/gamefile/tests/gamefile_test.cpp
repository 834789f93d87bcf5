// gamefile over a copy of the demo data's current game: what it prints, what
// it writes back (read again through the game's reader) and what it refuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "base/files.h"
#include "frontend/world/game_state.h"
#include "frontend/world/player_files.h"
#include "tools/tool_run.h"

namespace {

using tool_test::ToolRun;

// Each test runs on a fresh copy of the demo PLAYER0.CMD and .CML in its own temporary directory,
// so edits never reach the demo data.
class Gamefile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the X's in place, so the template must be a writable array.
    char t[] = "/tmp/orrgamefileXXXXXX";
    dir = ::mkdtemp(t);
    for (const char* ext : {"CMD", "CML"}) {
      auto d = base::read_file(std::string(ORR_BINARY_DIR) + "/demo/save/PLAYER0." + ext, 1 << 20);
      ASSERT_TRUE(d) << "demo data missing";
      ASSERT_TRUE(base::write_file_atomic(dir + "/PLAYER0." + ext, *d));
    }
    cmd = dir + "/PLAYER0.CMD";
    cml = dir + "/PLAYER0.CML";
  }
  // Removes the temporary copy and everything written beside it.
  void TearDown() override { std::system(("rm -rf " + dir).c_str()); }

  // The arguments follow "GAMEFILE_BIN <copied CMD>"; the tests expect error text as well as
  // normal output in out.
  ToolRun run(const std::string& args) { return tool_test::run_tool(std::string(GAMEFILE_BIN) + " " + cmd + " " + args); }
  GameState load() {
    GameState g;
    // EXPECT rather than ASSERT, since fatal assertions cannot be used in a function that returns
    // a value.
    EXPECT_EQ(read_current_game_files(cmd, cml, g), 0);
    return g;
  }
  std::string files() {
    // Both files joined as raw bytes, so comparing two results shows whether either file changed
    // at all.
    auto a = base::read_file(cmd, 1 << 20), b = base::read_file(cml, 1 << 20);
    return std::string(a->begin(), a->end()) + std::string(b->begin(), b->end());
  }

  std::string dir, cmd, cml;
};

// Whole-line match only, so "funds=1234" does not match "funds=123456".
bool has_line(const std::string& out, const std::string& line) {
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (l == line) return true;
  return false;
}

TEST_F(Gamefile, SetRewritesRecordBytesThroughTheWriter) {
  // 123456 is 0x0001E240, stored low byte first as 40 e2 01 00 at offset 46.
  ToolRun r = run("set 46 40e2 0100");  // funds 123456, hex split over two arguments
  ASSERT_EQ(r.code, 0) << r.out;
  GameState g = load();  // the checksum was recomputed, or this would not read
  EXPECT_EQ(g.funds(), 123456);
  EXPECT_EQ(run("46 4").out, "40 e2 01 00\n");
  EXPECT_TRUE(has_line(run("").out, "funds=123456"));

  ASSERT_EQ(run("set 0x4 41").code, 0);  // offsets may be written in hex
  EXPECT_EQ(load().rec[4], 0x41);
}

TEST_F(Gamefile, RefusedEditsChangeNothing) {
  // Every refusal must exit 2, print an explanation and leave both files byte-identical.
  const std::string before = files();
  const struct {
    const char* args;
    int code;
  } cases[] = {
      {"set 24319 0102", 2},            // reaches into the checksum
      {"set 24400 01", 2},              // past the record
      {"set 10 1", 2},                  // odd number of digits
      {"set 10 zz", 2},                 // not hex
      {"set 10", 2},                    // no bytes
      {"crew 237", 2},                  // no such slot
      {"crew 5 LF=256", 2},             // out of a byte
      {"crew 5 LF=50 speed=3", 2},      // an unknown field after a good one
      {"crew 5 in=60", 2},              // no such compartment
      {"crew 5 kills=3", 2},            // a pilot's field, not an officer's
      {"crew 5 history=1,2", 2},        // three codes needed
      {"crew 5 history=1,2,x", 2},
      {"crew 5 flags", 2},              // no value
  };
  for (const auto& c : cases) {
    ToolRun r = run(c.args);
    EXPECT_EQ(r.code, c.code) << c.args << ": " << r.out;
    EXPECT_FALSE(r.out.empty()) << c.args;
    EXPECT_EQ(files(), before) << c.args;
  }
}

TEST_F(Gamefile, CrewTableListsEverySlot) {
  ToolRun r = run("crew");
  ASSERT_EQ(r.code, 0) << r.out;
  // 237 lines, one per crew slot.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 237);
  GameState g = load();
  const CrewMember& m = g.crew[5];
  // The expected line is built from the state as read by the game's reader, in crew_table's
  // format.
  std::string line5 = "5 flags=" + std::to_string(m.flags) + " LF=" + std::to_string(m.lf) +
                      " FF=" + std::to_string(m.ff) + " AI=" + std::to_string(m.ai) +
                      " in=" + std::to_string(m.in) + " history=" + std::to_string(m.history[0]) + "," +
                      std::to_string(m.history[1]) + "," + std::to_string(m.history[2]) + " " + crew_name(g, 5);
  EXPECT_TRUE(has_line(r.out, line5)) << line5 << "\n" << r.out.substr(0, 600);
  EXPECT_NE(r.out.find("\n236 flags=1 "), std::string::npos);  // a vacant intruder slot
}

TEST_F(Gamefile, CrewFieldsAreSetAndMovedThroughTheOccupantLists) {
  GameState before = load();
  const int from = before.crew[40].in;
  ASSERT_GE(from, 0);
  ASSERT_NE(from, 17);
  // flags=0x82 must show as 130. in=17 must move the member out of the old compartment's occupant
  // list and into compartment 17's.
  ToolRun r = run("crew 40 LF=12 FF=90 AI=7 flags=0x82 in=17 history=301,32767,333");
  ASSERT_EQ(r.code, 0) << r.out;
  for (const char* line : {"slot=40", "LF=12", "FF=90", "AI=7", "flags=130", "in=17", "compartment_name=MEDIBAY",
                           "history=301,32767,333", "assignment=MEDIBAY", "status=INFECTED"})
    EXPECT_TRUE(has_line(r.out, line)) << line << "\n" << r.out;

  GameState g = load();
  const CrewMember& m = g.crew[40];
  EXPECT_EQ(m.lf, 12);
  EXPECT_EQ(m.ff, 90);
  EXPECT_EQ(m.ai, 7);
  EXPECT_EQ(m.flags, 130);
  EXPECT_EQ(m.in, 17);
  EXPECT_EQ(m.current(), kMedibay);
  auto holds = [&](int c) {
    const auto& occ = g.compartments[size_t(c)].occupants;
    return std::count(occ.begin(), occ.end(), 40);
  };
  EXPECT_EQ(holds(17), 1);
  EXPECT_EQ(holds(from), 0);
  // Only the member changed: everyone else reads as before.
  for (int s = 0; s < kCrewSlots; ++s) {
    if (s == 40) continue;
    EXPECT_EQ(g.crew[size_t(s)].in, before.crew[size_t(s)].in) << s;
  }
  // Crew edits must leave the record bytes unchanged.
  EXPECT_EQ(g.rec, before.rec);

  // in=-1 must take the member out of every occupant list.
  ASSERT_EQ(run("crew 40 in=-1").code, 0);
  g = load();
  EXPECT_EQ(g.crew[40].in, -1);
  EXPECT_EQ(holds(17), 0);
}

TEST_F(Gamefile, MissingOrDamagedFilesAreReported) {
  // A missing game file exits 1 and names the path.
  ToolRun r = tool_test::run_tool(std::string(GAMEFILE_BIN) + " " + dir + "/PLAYER7.CMD crew");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("PLAYER7.CMD"), std::string::npos) << r.out;

  auto d = base::read_file(cmd, 1 << 20);
  (*d)[100] ^= 1;  // the checksum no longer matches
  ASSERT_TRUE(base::write_file_atomic(cmd, *d));
  r = run("crew 3 LF=1");
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("not a sound game"), std::string::npos) << r.out;
}

}  // namespace

TEST_F(Gamefile, ShowsASaveSlotAndRefusesADamagedOne) {
  GameState g = load();
  std::vector<uint8_t> slot = slot_bytes(g, 0);
  // Lowercase on purpose, which exercises the case-insensitive slot-name check.
  const std::string path = dir + "/player0.sg3";
  ASSERT_TRUE(base::write_file_atomic(path, slot));
  ToolRun r = tool_test::run_tool(std::string(GAMEFILE_BIN) + " " + path);
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_TRUE(has_line(r.out, "commander_name=" + std::string(g.commander_name()))) << r.out;
  EXPECT_TRUE(has_line(r.out, "log_entries=0")) << r.out;
  // A slot takes no further arguments, so an OFFSET LENGTH read is a usage error (2).
  EXPECT_EQ(tool_test::run_tool(std::string(GAMEFILE_BIN) + " " + path + " 46 4").code, 2);

  // Removing three bytes must make parse_slot fail and the tool exit 1.
  slot.resize(slot.size() - 3);  // cut inside the end-of-log mark
  ASSERT_TRUE(base::write_file_atomic(path, slot));
  r = tool_test::run_tool(std::string(GAMEFILE_BIN) + " " + path);
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.out.find("is not a sound save slot"), std::string::npos) << r.out;
}
