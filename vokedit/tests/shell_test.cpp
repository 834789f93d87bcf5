// The editor's shell: zaruded.ini, the screen layout, menus, question boxes,
// the list chooser, the input line and the status line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vokedit/shell/ini.h"
#include "vokedit/shell/layout.h"
#include "vokedit/shell/menu.h"
#include "vokedit/tests/editor_fixture.h"

namespace vokedit {
namespace {

using test::EditorTest;

// A key is found anywhere on a line: "xwork_dir=yy=zz" still sets work_dir to everything after the
// first "=". A later line overrides an earlier one. "a\t" keeps its tab while "b \t " becomes "b".
// Writing skip_texture_checks on the objtex line sets the flag. A non-numeric video_mode leaves 0.
// In the CRLF case video_mode ends as 11 however the ";" line is read, because the later line
// wins.
TEST(Zaruded, KeysAnywhereLaterLinesWinBlanksCutTabsKept) {
  struct Case {
    const char* text;
    const char* work_dir;
    const char* objtex;
    bool skip;
    long mode;
  } cases[] = {
      {"work_dir=c:\\objects   \nobjtex=t\n", "c:\\objects", "t", false, 0},
      {"objtex=tex skip_texture_checks\nwork_dir=w", "w", "tex skip_texture_checks", true, 0},
      {"work_dir=a\t\nobjtex=b \t \n", "a\t", "b", false, 0},
      {"work_dir=a\nwork_dir=b\nobjtex=x\nobjtex=y\n", "b", "y", false, 0},
      {"; video_mode=9 here\r\nwork_dir=d:\\my objects\r\nobjtex=t\r\nvideo_mode=11\r\n", "d:\\my objects", "t", false,
       11},
      {"xwork_dir=yy=zz\nobjtex=t", "yy=zz", "t", false, 0},
      {"video_mode=abc\nwork_dir=w\nobjtex=t", "w", "t", false, 0},
      {"work_dir=\nobjtex=t", "", "t", false, 0},
  };
  // Each case parses into a fresh config, so no value carries over from an earlier case.
  for (const Case& c : cases) {
    ZarudedConfig cfg;
    zaruded_text(c.text, cfg);
    EXPECT_EQ(cfg.work_dir, c.work_dir) << c.text;
    EXPECT_EQ(cfg.objtex, c.objtex) << c.text;
    EXPECT_EQ(cfg.skip_texture_checks, c.skip) << c.text;
    EXPECT_EQ(cfg.video_mode, c.mode) << c.text;
  }
  // With only objtex set, zaruded_complete reports the config as incomplete.
  ZarudedConfig empty;
  zaruded_text("objtex=t\n", empty);
  EXPECT_FALSE(zaruded_complete(empty));
}

TEST(Zaruded, LongLinesAreReadInPiecesOf254) {
  ZarudedConfig cfg;
  // The key starts in the second piece of the line.
  zaruded_text(std::string(254, 'x') + "work_dir=far\nobjtex=t", cfg);
  EXPECT_EQ(cfg.work_dir, "far");
}

// All modes use 256 colours. In every row, centre_x and half_width are both w/2 − 1, and centre_y
// − half_height is 32. cells_per_row is (w − 1) / 11 rounded down: 639 / 11 gives 58 at 640 wide.
TEST(Layout, EveryEightBitMode) {
  struct Case {
    int w, h, bar, per_row, cx, cy, hw, hh;
  } cases[] = {
      {320, 200, 100, 29, 159, 66, 159, 34},   {512, 400, 333, 46, 255, 182, 255, 150},
      {640, 400, 344, 58, 319, 188, 319, 156}, {640, 480, 424, 58, 319, 228, 319, 196},
      {800, 600, 555, 72, 399, 293, 399, 261}, {1024, 768, 734, 93, 511, 383, 511, 351},
      {1152, 864, 830, 104, 575, 431, 575, 399},
  };
  for (const Case& c : cases) {
    ScreenLayout l = layout_compute(c.w, c.h, 256);
    EXPECT_EQ(l.bar_top, c.bar) << c.w;
    EXPECT_EQ(l.cells_per_row, c.per_row) << c.w;
    EXPECT_EQ(l.centre_x, c.cx) << c.w;
    EXPECT_EQ(l.centre_y, c.cy) << c.w;
    EXPECT_EQ(l.half_width, c.hw) << c.w;
    EXPECT_EQ(l.half_height, c.hh) << c.w;
    // The last colour's cell ends on the screen.
    EXPECT_LE(colour_cell(l, 255).bottom, c.h - 1) << c.w;
  }
}

// Cells are 11 pixels apart, starting at x 1 and y bar_top, with 58 per row. Colour 255 is row 255
// / 58 = 4 and column 255 − 232 = 23: left 1 + 23·11 = 254, top 424 + 4·11 = 468. At x 275 the
// column would be 24, which is colour 256, so the result is −1.
TEST(Layout, ColourCellsAndTheColourUnderTheMouse) {
  ScreenLayout l = layout_compute(640, 480, 256);
  EXPECT_EQ(colour_cell(l, 0), (Rect{1, 424, 11, 434}));
  EXPECT_EQ(colour_cell(l, 57), (Rect{628, 424, 638, 434}));
  EXPECT_EQ(colour_cell(l, 58), (Rect{1, 435, 11, 445}));
  EXPECT_EQ(colour_cell(l, 255), (Rect{254, 468, 264, 478}));
  EXPECT_EQ(colour_at(l, 5, 430), 0);
  EXPECT_EQ(colour_at(l, 630, 430), 57);
  EXPECT_EQ(colour_at(l, 639, 430), -1);  // beyond the row's last cell
  EXPECT_EQ(colour_at(l, 5, 440), 58);
  EXPECT_EQ(colour_at(l, 258, 470), 255);
  EXPECT_EQ(colour_at(l, 275, 470), -1);  // 256 and above
  EXPECT_EQ(colour_at(l, 5, 423), -1);
  EXPECT_EQ(readout_column(l, 0), 27);
  EXPECT_EQ(readout_column(l, 7), 20);
}

// Items are separated by "|". ":---" is a separator, hot keys come before ":", and a trailing "@"
// marks a submenu. Texture has no "@", so it is not one.
constexpr const char* kMain = "Main Menu|:---|Ff:File@|Ee:Edit@|Vv:View@|Gg:Group@|Cc:Construct@|Uu:Unit@|Tt:Texture";

// Choices are numbered from 1 and skip the title and the separator. Choice 1 is item 2, choice 7
// is item 8, and choice 8 does not exist, giving −1. item_choice of the separator gives 0.
TEST(Menu, DefinitionStringsAndItemSizes) {
  Menu m;
  menu_parse(m, kMain);
  ASSERT_EQ(m.items.size(), 9u);
  EXPECT_EQ(m.items[0].kind, ItemKind::Title);
  EXPECT_EQ(m.items[0].label, "Main Menu");
  EXPECT_EQ(m.items[1].kind, ItemKind::Separator);
  EXPECT_EQ(m.items[2].label, "File");
  EXPECT_EQ(m.items[2].hot_keys, "Ff");
  EXPECT_TRUE(m.items[2].submenu);
  EXPECT_FALSE(m.items[8].submenu);
  EXPECT_EQ(item_width(m.items[0]), 120);
  EXPECT_EQ(item_width(m.items[2]), 60);
  EXPECT_EQ(item_width(m.items[1]), 0);
  EXPECT_EQ(item_height(m.items[1]), 8);
  EXPECT_EQ(item_height(m.items[2]), 18);
  EXPECT_EQ(choice_item(m, 1), 2);
  EXPECT_EQ(choice_item(m, 7), 8);
  EXPECT_EQ(choice_item(m, 8), -1);
  EXPECT_EQ(item_choice(m, 4), 3);
  EXPECT_EQ(item_choice(m, 1), 0);
}

// The last two arguments are the 640 screen width and the 424 bar top of the 640×480 layout. The
// popup is 121×153 and starts 5 left of the mouse. Its rows are title 165..182, separator
// 183..190, then 18 each from File at 191. With View remembered, the popup is raised 36 rows so
// that View is at 191..208, under y 200. At x 630 the right edge is clamped to 639, and the bottom
// to 409, which is 15 above 424.
TEST(Menu, MainMenuPlacementAndClamping) {
  struct Case {
    int remembered, x, y;
    Rect rect;
  } cases[] = {
      {0, 300, 200, {295, 164, 416, 317}},  // the first choice under the mouse
      {3, 300, 200, {295, 128, 416, 281}},  // View remembered: it lies under the mouse
      {9, 300, 200, {295, 164, 416, 317}},  // too high a number: the first choice
      {0, 10, 40, {5, 32, 126, 185}},       // below the prompt line
      {0, 2, 100, {0, 64, 121, 217}},       // left edge
      {0, 630, 400, {518, 256, 639, 409}},  // right edge and 15 above the bar
  };
  for (const Case& c : cases) {
    Menu m;
    menu_parse(m, kMain);
    menu_place_popup(m, c.remembered, c.x, c.y, 640, 424);
    EXPECT_EQ(m.rect, c.rect) << c.x << "," << c.y << " remembered " << c.remembered;
    // The items stay inside the border.
    EXPECT_EQ(m.items[2].rect.left, m.rect.left + 1);
    EXPECT_EQ(m.items[0].rect.top, m.rect.top + 1);
  }
}

class MenuRun : public EditorTest {
 protected:
  // menu_popup updates the remembered choice through a reference, so a local copy keeps the
  // caller's argument unchanged.
  int run(const char* def, int remembered = 0, int x = 300, int y = 200) {
    int r = remembered;
    return menu_popup(ed->menus, r, def, x, y);
  }
};

// Two Downs from choice 1 reach 3. A space chooses like Enter. The hot key "v" picks View (3), and
// "G" picks Group (4) after the unknown keys. Each run must consume all keys and leave no pending
// key and no open menu.
TEST_F(MenuRun, KeysWrapSkipSeparatorsAndHotKeys) {
  struct Case {
    std::vector<int> keys;
    int remembered;
    int result;
  } cases[] = {
      {{kKeyDown, kKeyDown, kKeyEnter}, 0, 3},
      {{kKeyUp, kKeyEnter}, 0, 7},            // up from the first: the last
      {{kKeyDown, ' '}, 7, 1},                // down from the last: the first
      {{kKeyEnter}, 4, 4},                    // the remembered choice
      {{'v'}, 0, 3},
      {{'x', kKeyF1, 'G'}, 0, 4},             // unknown keys are ignored
  };
  for (const Case& c : cases) {
    for (int k : c.keys) in.key(k);
    EXPECT_EQ(run(kMain, c.remembered), c.result);
    EXPECT_TRUE(in.used_up());
    EXPECT_EQ(ed->menus.pending_key, 0);
    EXPECT_TRUE(ed->menus.open.empty());
  }
  // Separators are skipped both ways.
  const char* view = "View Menu|:---|d:Redraw|:---|Ww:Window@|Zz:Zoom/Orient@|Rr:Render@";
  // Down from Redraw skips the separator to Window, which is choice 2. Up twice from Window goes
  // to Redraw, then wraps past the separator to Render, which is choice 4.
  in.key(kKeyDown).key(kKeyEnter);
  EXPECT_EQ(run(view), 2);
  in.key(kKeyUp).key(kKeyUp).key(kKeyEnter);
  EXPECT_EQ(run(view, 2), 4);
}

TEST_F(MenuRun, EscDismissesAndStaysPending) {
  in.key(kKeyEsc);
  EXPECT_EQ(run(kMain), 0);
  EXPECT_EQ(ed->menus.pending_key, kKeyEsc);
  // The next menu sees it at once.
  EXPECT_EQ(run(kMain), 0);
  EXPECT_EQ(ed->menus.pending_key, kKeyEsc);
  EXPECT_TRUE(in.used_up());
}

TEST_F(MenuRun, MouseChoicesOutsideAndOlderMenus) {
  // Main at (300, 200): items of 18 rows from 165; File 191..208, Edit 209..226.
  // Each menu first waits until the button that opened it is up.
  in.mouse_at(320, 215).click(320, 215);
  // y 215 lies in Edit's rows 209..226, so the result is choice 2.
  EXPECT_EQ(run(kMain), 2);
  // The title is no choice: nothing happens until Enter.
  in.mouse_at(320, 170).click(320, 170).key(kKeyEnter);
  // The click on the title does nothing, so Enter takes the first choice.
  EXPECT_EQ(run(kMain), 1);
  // A press outside the menu dismisses it like Esc, returning 0 and leaving Esc pending.
  in.mouse_at(100, 100).click(100, 100);
  EXPECT_EQ(run(kMain), 0);
  EXPECT_EQ(ed->menus.pending_key, kKeyEsc);
  ed->menus.pending_key = 0;

  // A press on a choice of an older menu closes only the newest.
  Menu older;
  menu_show(ed->menus, 0, older, kMain, 300, 200, true);
  in.mouse_at(320, 215).click(320, 215);
  int r = 0;
  // The press at 320, 215 is on the older menu's Edit. The new menu returns 0 with nothing
  // pending, and only the older menu stays open, so the test closes it itself.
  EXPECT_EQ(menu_popup(ed->menus, r, "Sub|a:Alpha|b:Beta", 500, 100), 0);
  EXPECT_EQ(ed->menus.pending_key, 0);
  EXPECT_EQ(ed->menus.open.size(), 1u);
  menu_close(ed->menus, older);
}

TEST_F(MenuRun, AnOpenMenuIsDrawnAndTheScreenPutBack) {
  Menu m;
  menu_show(ed->menus, 0, m, kMain, 300, 200, true);
  EXPECT_EQ(pixel(295, 164), 8);   // outline
  EXPECT_EQ(pixel(416, 317), 8);
  EXPECT_EQ(pixel(297, 250), 7);   // fill
  EXPECT_EQ(pixel(300, 187), 0);   // separator 4 below its top (183)
  EXPECT_EQ(pixel(298, 193), 8);   // the highlighted File's sunken frame
  EXPECT_EQ(pixel(413, 205), 15);
  menu_close(ed->menus, m);
  // After menu_close the pixels are 0 again, as on the blank screen before the menu was shown.
  EXPECT_EQ(pixel(295, 164), 0);
  EXPECT_EQ(pixel(297, 250), 0);
}

TEST_F(MenuRun, QuestionBoxes) {
  in.key('y');
  EXPECT_EQ(ask_yes_no(ed->menus, "Quit Without Save? ", 300, 200), 1);
  in.key(kKeyEnter);  // No is highlighted first
  EXPECT_EQ(ask_yes_no(ed->menus, "Quit Without Save? ", 300, 200), 0);
  in.key(kKeyEsc);
  EXPECT_EQ(ask_yes_no(ed->menus, "Quit Without Save? ", 300, 200), 0);
  EXPECT_EQ(ed->menus.pending_key, kKeyEsc);
  ed->menus.pending_key = 0;
  // The lowercase "o" is ignored and the uppercase "O" closes the box, so both keys are consumed.
  in.key('o').key('O');  // the one hot key is "O"
  message_box(ed->menus, "Done", 300, 200);
  EXPECT_TRUE(in.used_up());
}

TEST_F(MenuRun, ListChooserOf25Entries) {
  std::vector<std::string> names;
  for (int i = 0; i < 25; ++i) names.push_back("FILE" + std::to_string(i) + ".3D");
  auto choices = [](const Menu& m) {
    std::vector<std::string> out;
    for (const MenuItem& it : m.items)
      if (it.kind == ItemKind::Choice) out.push_back(it.label);
    return out;
  };
  // A page shows up to 10 entries, numbered "0."..."9.", between Previous Page and Next Page.
  // start is the choice highlighted first. It is Next Page when moving on, and it is choice 1 when
  // the flag is true or when there is no Next Page: Previous Page on the last page, or the first
  // entry for a short list.
  ListPage p1 = list_page(names, 0, false);
  std::vector<std::string> c1 = choices(p1.menu);
  ASSERT_EQ(c1.size(), 11u);
  EXPECT_EQ(c1[0], "0. FILE0.3D");
  EXPECT_EQ(c1[10], "Next Page");
  EXPECT_EQ(p1.start, 11);
  ListPage p2 = list_page(names, 10, false);
  std::vector<std::string> c2 = choices(p2.menu);
  ASSERT_EQ(c2.size(), 12u);
  EXPECT_EQ(c2[0], "Previous Page");
  EXPECT_EQ(c2[1], "0. FILE10.3D");
  EXPECT_EQ(c2[11], "Next Page");
  EXPECT_EQ(p2.start, 12);
  EXPECT_EQ(list_page(names, 10, true).start, 1);
  ListPage p3 = list_page(names, 20, false);
  std::vector<std::string> c3 = choices(p3.menu);
  ASSERT_EQ(c3.size(), 6u);
  EXPECT_EQ(c3[5], "4. FILE24.3D");
  EXPECT_EQ(p3.start, 1);  // no Next Page: Previous Page
  EXPECT_EQ(list_page({"A", "B"}, 0, false).start, 1);

  in.key('n').key('N').key('3');
  // "n" and "N" both move on a page, reaching FILE20..FILE24. "3" picks FILE23, index 23, returned
  // as 24: results count from 1, and 0 means nothing was chosen.
  EXPECT_EQ(select_from_list(ed->menus, names, 300, 200), 24);
  // Back on page 1 (no Previous Page there) Next Page is highlighted: Enter
  // moves on again, and Esc dismisses the chooser.
  in.key('n').key('p').key(kKeyEnter).key(kKeyEsc);
  EXPECT_EQ(select_from_list(ed->menus, names, 300, 200), 0);
  EXPECT_TRUE(in.used_up());
}

// At insertion 0 the first typed character replaces the whole text. At 3 it appends. Two
// Backspaces from "ABC" leave "A", then "Z" gives "AZ". Backspace at 0 changes nothing, and Esc
// gives "". Every run clears the prompt.
TEST_F(EditorTest, InputLine) {
  struct Case {
    const char* initial;
    size_t insertion;
    std::vector<int> keys;
    const char* result;
  } cases[] = {
      {"ABC", 0, {kKeyEnter}, "ABC"},
      {"ABC", 0, {'x', kKeyEnter}, "x"},
      {"ABC", 3, {'D', kKeyEnter}, "ABCD"},
      {"ABC", 3, {kKeyBackspace, kKeyBackspace, 'Z', kKeyEnter}, "AZ"},
      {"ABC", 0, {kKeyBackspace, kKeyEnter}, "ABC"},
      {"ABC", 3, {kKeyEsc}, ""},
      {"", 0, {'a', kKeyUp, 0x3B00, 'b', kKeyEnter}, "ab"},  // two-part keys carry no character
  };
  for (const Case& c : cases) {
    for (int k : c.keys) in.key(k);
    prompt_set(*ed, "Name:");
    EXPECT_EQ(input_line(*ed, c.initial, c.insertion), c.result) << c.initial;
    EXPECT_TRUE(ed->prompt.empty());
    EXPECT_TRUE(in.used_up());
  }
  // 45 letters are typed, but the line keeps only 40.
  for (int i = 0; i < 45; ++i) in.key('a' + i % 26);
  in.key(kKeyEnter);
  EXPECT_EQ(input_line(*ed, "", 0).size(), 40u);
  // A left click outside ends the line keeping "KEEP". A right click returns "", as Esc does.
  in.mouse_at(100, 100).click(100, 100);
  EXPECT_EQ(input_line(*ed, "KEEP", 4), "KEEP");
  in.mouse_at(100, 100).click(100, 100, kButtonRight);
  EXPECT_EQ(input_line(*ed, "KEEP", 4), "");
}

TEST_F(EditorTest, InputLineDrawsPromptTextAndBlock) {
  prompt_set(*ed, "Id:");
  ed->input_text = "AB";
  ed->insertion = 1;
  prompt_line_draw(*ed);
  // These checks take the text to start at x 24 and each character to be 8 wide, on row 17.
  EXPECT_EQ(pixel(24 + 8 + 1, 17), 8);   // the block from the insertion point
  EXPECT_EQ(pixel(24 + 16 + 1, 17), 0);  // ends with the text
}

// The file name is upper-cased, and ".3d" is dropped while other extensions stay. After it come
// "(r<version>)" and the working group's path. The middle field follows rs.render and the version
// as tabled. The identifier is cut at "#".
TEST_F(EditorTest, StatusLine) {
  Group* sub = group_create(ed->db, *ed->db.root, "ROOF");
  ASSERT_NE(sub, nullptr);
  struct Case {
    const char* file;
    int version;
    bool in_sub;
    int render;
    const char* id;
    const char* text;
  } cases[] = {
      {"noname.3d", 10, false, 0, "WALL#3", "[NONAME (r10):/] W   [WALL]"},
      {"house.3d", 9, true, 1, "", "[HOUSE (r9):/ROOF] WB  []"},
      {"x.3d", 10, false, 3, "X", "[X (r10):/]  BF [X]"},
      {"a.b", 10, false, 3, "", "[A.B (r10):/]  BF []"},
      {"abc", 10, false, 7, "#1", "[ABC (r10):/]  BS []"},
      {"objects.x3d", 8, false, 2, "", "[OBJECTS.X3D (r8):/]   F []"},
  };
  for (const Case& c : cases) {
    ed->db.file_name = c.file;
    ed->db.file_version = c.version;
    ed->db.working = c.in_sub ? sub : ed->db.root.get();
    ed->rs.render = c.render;
    ed->db.current_identifier = c.id;
    EXPECT_EQ(status_line_text(*ed), c.text);
  }
  ed->db.working = ed->db.root.get();
  // A 100-character identifier adds only 79 characters to the line, so it is cut to 79.
  ed->db.current_identifier = std::string(100, 'I');
  EXPECT_EQ(status_line_text(*ed).size(), std::string("[OBJECTS.X3D (r8):/]   F []").size() + 79);
}

TEST_F(EditorTest, SizeLine) {
  Database& db = ed->db;
  db.current_identifier = "AB";
  const GroupPoint quad[5] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  db_add_outline(db, quad);
  Group* sub = group_create(db, *db.root, "X");
  db.working = sub;
  InstanceRecord rec;
  rec.at = group_group_add_point(db, 5, 5, 5, true);
  rec.use = "X";
  group_add_instance(db, rec, "");
  db.working = db.root.get();
  // info_line switches status_line_text to the size line. The estimate is 162 + 147 + 122 + 114 =
  // 545.
  ed->info_line = true;
  // Root: 4 points 48 + 1 subgroup 4 + 1 structure 4 + 106; its outline 64 + 5 x 16 + 3.
  // X: 1 point 12 + 4 + 106; its instance 64 + 48 + 2.
  EXPECT_EQ(status_line_text(*ed), "2 structs 5 points (545 bytes approx)");
}

}  // namespace
}  // namespace vokedit
