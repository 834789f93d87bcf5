// The File, Group and Unit commands: names, patterns, numbers at prompts,
// the group list, BMP bytes, and the menus driven by scripted input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "base/files.h"
#include "platform/video.h"
#include "vokedit/app/bmp.h"
#include "vokedit/app/file_names.h"
#include "vokedit/tests/editor_fixture.h"
#include "vokedit/tests/test_util.h"

namespace vokedit::test {
namespace {

// The rows show the name upper-cased and everything after the first dot of the last path component
// replaced by the forced extension, which keeps its own case (".pal"). A name whose extension
// already starts with the forced one is kept ("X.3DT"), and dots in directory names are left
// alone.
TEST(FileNames, ExtensionForce) {
  const struct {
    const char* in;
    const char* ext;
    const char* out;
  } rows[] = {
      {"box", ".3D", "BOX.3D"},
      {"box.obj", ".3D", "BOX.3D"},
      {"a.b.c", ".3D", "A.3D"},
      {"x.3dt", ".3D", "X.3DT"},  // holds ".3D" already
      {"..\\objs\\box", ".3D", "..\\OBJS\\BOX.3D"},
      {"my.dir/box", ".3D", "MY.DIR/BOX.3D"},
      {"pal\\dark.col", ".pal", "PAL\\DARK.pal"},
      {"", ".3D", ".3D"},
  };
  for (const auto& r : rows) {
    std::string name = r.in;
    extension_force(name, r.ext);
    EXPECT_EQ(name, r.out) << r.in;
  }
}

// typed_int reads a leading integer after spaces and an optional sign, stops at the first other
// character ("45,8" gives 45) and clamps to the int32 limits. typed_double gives 0 for "1e999",
// while typed_int reads only the 1.
TEST(FileNames, TypedNumbers) {
  const struct {
    const char* text;
    int32_t i;
    double d;
  } rows[] = {{"5", 5, 5},
              {"  -50", -50, -50},
              {"+7x", 7, 7},
              {"45,8", 45, 45},
              {"abc", 0, 0},
              {"", 0, 0},
              {"99999999999", INT32_MAX, 99999999999.0},
              {"-99999999999", INT32_MIN, -99999999999.0},
              {"-2.5", -2, -2.5},
              {"1e999", 1, 0}};
  for (const auto& r : rows) {
    EXPECT_EQ(typed_int(r.text), r.i) << r.text;
    EXPECT_EQ(typed_double(r.text), r.d) << r.text;
  }
}

// Matching ignores case ("b.3d" fits "*.3D"), and the results are sorted without regard to case.
// Files in subdirectories only appear when the pattern names the directory, and they come back
// with the directory prefix as typed.
TEST(FileNames, PatternListAndNonameNumbers) {
  ScratchDir dir;
  for (const char* n : {"b.3d", "A.3D", "c.txt", "NONAME00.3D", "NONAME01.3D"}) dir.write(n, {1});
  ::mkdir((dir.path() + "/sub").c_str(), 0755);
  dir.write("sub/Z.3D", {1});
  EXPECT_EQ(file_pattern_list("*.3D"), (std::vector<std::string>{"A.3D", "b.3d", "NONAME00.3D", "NONAME01.3D"}));
  EXPECT_EQ(file_pattern_list("SUB\\*.3D"), (std::vector<std::string>{"SUB\\Z.3D"}));
  EXPECT_TRUE(file_pattern_list("*.X").empty());
  // NONAME00 and NONAME01 exist, so the first free number is 02.
  EXPECT_EQ(noname_file_name(), "NONAME02.3D");
}

TEST(Bmp, HeaderRowsAndPadding) {
  uint8_t palette[768] = {};
  palette[3 * 7] = 10, palette[3 * 7 + 1] = 20, palette[3 * 7 + 2] = 30;
  std::vector<uint8_t> screen(size_t(640) * 480, 0);
  screen[size_t(32) * 640 + 0] = 7;  // top-left pixel of the view area
  auto u32 = [](const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
  };
  // The picture is 640 pixels wide at 3 bytes each, so a row is 1920 bytes, already a multiple of
  // 4 with no padding, and the whole image is 1920 * 393 bytes after the 54-byte header.
  std::vector<uint8_t> b = bmp_bytes(screen.data(), 640, 0, 32, 640, 393, palette);
  ASSERT_EQ(b.size(), 54u + 1920u * 393u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(u32(b, 2), b.size());
  EXPECT_EQ(u32(b, 6), 0u);
  EXPECT_EQ(u32(b, 10), 54u);
  EXPECT_EQ(u32(b, 14), 40u);
  EXPECT_EQ(u32(b, 18), 640u);
  // The height is positive, so rows are stored bottom-up.
  EXPECT_EQ(u32(b, 22), 393u);
  EXPECT_EQ(b[26] | b[27] << 8, 1);
  EXPECT_EQ(b[28] | b[29] << 8, 24);
  EXPECT_EQ(u32(b, 30), 0u);
  EXPECT_EQ(u32(b, 34), 1920u * 393u);
  for (size_t i = 38; i < 54; ++i) EXPECT_EQ(b[i], 0) << i;
  // The top row comes last: blue, green, red.
  const size_t top = 54 + 1920u * 392u;
  // Pixel index 7 at the top-left becomes palette entry 7 (10, 20, 30), written as blue first at
  // the start of the last stored row.
  EXPECT_EQ(b[top], 30);
  EXPECT_EQ(b[top + 1], 20);
  EXPECT_EQ(b[top + 2], 10);
  EXPECT_EQ(b[54], 0);

  // 3 pixels make 9 bytes, padded to 12 with zeros.
  std::vector<uint8_t> odd = {7, 7, 7, 7, 7, 7};
  // Three pixels of index 7 per row: byte 8 of each 12-byte row is the red of the third pixel, and
  // bytes 9 to 11 are padding.
  b = bmp_bytes(odd.data(), 3, 0, 0, 3, 2, palette);
  ASSERT_EQ(b.size(), 54u + 24u);
  EXPECT_EQ(u32(b, 34), 24u);
  for (size_t r = 0; r < 2; ++r) {
    EXPECT_EQ(b[54 + r * 12 + 8], 10);
    for (size_t p = 9; p < 12; ++p) EXPECT_EQ(b[54 + r * 12 + p], 0);
  }
}

TEST(GroupList, ChildrenFollowTheirSiblings) {
  TestDb db;
  Group& c = *group_create(db, *db.root, "C");
  group_create(db, *db.root, "E");
  group_create(db, c, "D");
  // Groups are listed level by level, so /C/D comes after its parent's sibling /E.
  EXPECT_EQ(group_list(*db.root), (std::vector<std::string>{"/", "/C", "/E", "/C/D"}));
  EXPECT_EQ(group_find(db.root.get(), "/C/D"), c.subgroups[0].get());
}

class CommandsTest : public EditorTest {
 protected:
  // A key, then Enter on the prompt, for text prompts.
  void type(const char* text) { in.keys(text).key(kKeyEnter); }
};

// A negative scale factor is applied by its size, so -2 doubles (10, 20, 30) to (20, 40, 60), and
// a factor of 0 leaves the points as they are.
TEST_F(CommandsTest, ScaleAndTurnGroup) {
  Group& g = *group_create(ed->db, *ed->db.root, "G");
  g.points.push_back({10, 20, 30});
  // Scale -2 on all axes: by 2. Scale 0: nothing.
  in.key('s');
  type("G");
  type("-2");
  in.key('a');
  group_menu(*ed);
  EXPECT_EQ(g.points[0], (GroupPoint{20, 40, 60}));
  in.key('s');
  type("G");
  type("0");
  group_menu(*ed);
  EXPECT_EQ(g.points[0], (GroupPoint{20, 40, 60}));
  // Turn with the default "90.0" about z: (x, y) -> (y, -x).
  in.key('t');
  type("G");
  in.key(kKeyEnter).key('z');
  group_menu(*ed);
  // used_up shows that every scripted key was consumed, with no prompt left waiting.
  EXPECT_EQ(g.points[0], (GroupPoint{40, -20, 60}));
  EXPECT_TRUE(in.used_up());
}

TEST_F(CommandsTest, SnapAndSpacing) {
  const struct {
    int item;
    const char* typed;
    int32_t snap;
    double spacing;
  } rows[] = {{'n', "0", 5, 0}, {'n', "-50", 50, 0}, {'n', "", 50, 0}, {'p', "-2.5", 50, 2.5}, {'p', "0", 50, 0}};
  for (const auto& r : rows) {
    // The four backspaces clear the prompt's default text before each answer is typed.
    in.key(r.item).key(kKeyBackspace).key(kKeyBackspace).key(kKeyBackspace).key(kKeyBackspace);
    type(r.typed);
    grid_settings(*ed);
    EXPECT_EQ(ed->mouse_snap, r.snap) << r.typed;
    EXPECT_EQ(ed->rs.grid_spacing, r.spacing) << r.typed;
  }
}

TEST_F(CommandsTest, GroupPromptListAndNotFound) {
  Group& c = *group_create(ed->db, *ed->db.root, "C");
  group_create(ed->db, *ed->db.root, "E");
  Group& d = *group_create(ed->db, c, "D");
  // Empty answer: the list; the fourth entry is /C/D.
  in.key(kKeyEnter).key('3');  // entries are keyed from 0
  EXPECT_EQ(group_prompt(*ed, "Group? (ESC for list):"), &d);
  // A name not found: Cancel leaves the typed text.
  type("nope");
  in.key('c');
  EXPECT_EQ(group_prompt(*ed, "Group? (ESC for list):"), nullptr);
  EXPECT_EQ(ed->input_text, "NOPE");
  EXPECT_TRUE(in.used_up());
}

TEST_F(CommandsTest, NoSubgroups) {
  // With no subgroups there is no list to show, so one key dismisses the message and group_prompt
  // returns null.
  in.key(kKeyEnter);  // dismisses "There a no subgroups"
  EXPECT_EQ(group_prompt(*ed, nullptr), nullptr);
  EXPECT_TRUE(in.used_up());
}

}  // namespace
}  // namespace vokedit::test
