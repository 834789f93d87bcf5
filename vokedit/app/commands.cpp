// The main loop, its command keys and the Main, Edit and Construct menus.
#include "base/text.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace vokedit {

namespace {

// One key's command, found by command() in kCommands.
struct CommandRow {
  int key;
  const char* name;
  void (*run)(Editor& ed);
};

// A tool runs again while it did something.
template <int (*Tool)(Editor&)>
void repeat(Editor& ed) {
  while (Tool(ed)) pick_reset(ed.picks);
}
// Fixes an action code at compile time so pick_act fits the int(Editor&) shape that repeat
// expects; flagged does the same for a bool argument.
template <int Code>
int act_tool(Editor& ed) {
  return pick_act(ed, Code);
}
template <int (*Tool)(Editor&, bool), bool Flag>
int flagged(Editor& ed) {
  return Tool(ed, Flag);
}
int box_run(Editor& ed) { return box_tool(ed); }
int regular_polygon_run(Editor& ed, bool constrained) {
  // A typed number is taken once; the kept number serves the repeats.
  const int r = regular_polygon_tool(ed, constrained);
  ed.input_text.clear();
  ed.insertion = 0;
  // Redraws the prompt so the cleared text disappears from the screen.
  prompt_line_draw(ed);
  return r;
}
// Dismissing the method menu returns 0, which ends the repeat loop.
int apply_texture(Editor& ed) {
  if (!texture_method_menu(ed)) return 0;
  return pick_act(ed, 17);
}
void texture_palette_key(Editor& ed) { texture_palette_show(ed, true); }
// Decal: the texture palette for the choice, then decals.
void decal_menu_tool(Editor& ed) {
  texture_palette_show(ed, true);
  texture_palette_wait(ed);
  decal_tool(ed);
}
void decal_polygon_tool(Editor& ed) { decal_on_polygon(ed); }

// main_menu gives 0 only when the File menu returns 0; dismissing the popup gives 1 and keeps the
// editor running.
void run_main_menu(Editor& ed) {
  if (main_menu(ed) == 0) ed.quit = true;
}

void parent_working(Editor& ed) { working_group_set(ed, ed.db.working->parent); views_redraw_all(ed); }

void toggle_info(Editor& ed) { ed.info_line = !ed.info_line; }

void quit_question(Editor& ed) {
  if (ask(ed, "Quit Without Save? ")) ed.quit = true;
}

// Identify runs once after the prompt, not repeatedly.
void identifier_then_identify(Editor& ed) {
  default_identifier_prompt(ed);
  pick_act(ed, 12);
}

void run_edit_menu(Editor& ed) { edit_menu(ed); }
void run_file_menu(Editor& ed) {
  if (file_menu(ed) == 0) ed.quit = true;
}
void open_key(Editor& ed) { file_open(ed, false); }
void save_key(Editor& ed) { file_save_command(ed); }
void run_construct_menu(Editor& ed) { construct_menu(ed); }

// Searched in order and the first matching key wins; keys missing from the table do nothing. 'g'
// and Alt-G deliberately lead to the same menu.
constexpr CommandRow kCommands[] = {
    {'@', "Main menu", run_main_menu},
    {'m', "move object", repeat<act_tool<1>>},
    {'c', "copy object", repeat<act_tool<2>>},
    {'s', "shift point", repeat<act_tool<3>>},
    {'e', "erase point", repeat<act_tool<4>>},
    {'E', "Erase object", repeat<act_tool<5>>},
    {'f', "flip object", repeat<act_tool<7>>},
    {'F', "Flatten object", repeat<act_tool<14>>},
    {'A', "Apply Colour", repeat<act_tool<10>>},
    {'I', "Identify object", repeat<act_tool<12>>},
    {'i', "Create identifier", identifier_then_identify},
    {'a', "Add point", repeat<act_tool<9>>},
    {'w', "Work group", repeat<act_tool<11>>},
    {'S', "Select multiple", repeat<select_tool>},
    {'b', "Box", repeat<box_run>},
    {'r', "random Line", repeat<flagged<random_line_tool, false>>},
    {'R', "Random line (constrained)", repeat<flagged<random_line_tool, true>>},
    {'t', "Tip to tail Line", repeat<flagged<polyline_tool, false>>},
    {'T', "Tip to tail Line (constrained)", repeat<flagged<polyline_tool, true>>},
    {'p', "polygon", repeat<flagged<polygon_tool, false>>},
    {'P', "Polygon (constrained)", repeat<flagged<polygon_tool, true>>},
    {'n', "n-sided polygon", repeat<flagged<regular_polygon_run, false>>},
    {'N', "N-sided polygon (constrained)", repeat<flagged<regular_polygon_run, true>>},
    {'x', "Extrude revolution", repeat<flagged<extrude_tool, false>>},
    {'X', "eXtrude Pipe", repeat<flagged<extrude_tool, true>>},
    {'k', "Peak", repeat<peak_tool>},
    {'M', "Mesh", repeat<mesh_tool>},
    {'g', "Group menu", group_menu},
    {kKeyAltG, "Group menu", group_menu},
    {'W', "Parent Working", parent_working},
    {'U', "Unit menu", unit_menu},
    {kKeyAltU, "Unit menu", unit_menu},
    {'u', "Info line", toggle_info},
    {kKeyAltE, "Object Edit Menu", run_edit_menu},
    {kKeyAltC, "Construction Menu", run_construct_menu},
    {kKeyAltF, "File menu", run_file_menu},
    {kKeyAltT, "Texture palette", texture_palette_key},
    {kKeyF3, "Open", open_key},
    {kKeyF4, "Save", save_key},
    {kKeyF10, "Quit", quit_question},
};

}  // namespace

void default_identifier_prompt(Editor& ed) {
  prompt_set(ed, "Default Identifier Name:");
  // The current identifier is the initial text, with the insertion point at its end.
  ed.db.current_identifier = input_line(ed, ed.db.current_identifier, ed.db.current_identifier.size());
  status_line_show(ed);
}

// An unknown key is ignored without a bell or message.
void command(Editor& ed, int key) {
  for (const CommandRow& row : kCommands) {
    if (row.key != key) continue;
    row.run(ed);
    return;
  }
}

void edit_menu(Editor& ed) {
  // Choices are numbered from 1, counting neither the title nor ":---" separators; 0 means
  // dismissed. For example, r = 7 is "shift point", and kCodes[6] = 3 is the same code as the 's'
  // key.
  const int r = menu_popup(ed.menus, ed.remembered["Object Edit Menu"],
                           "Object Edit Menu|:---|A:Apply Colour|I:Identify object|i:Create identifier|"
                           "T:Apply Texture@|:---|E:Erase object|e:erase point|s:shift point|m:move object|"
                           "c:copy object|:---|f:flip object|F:Flatten object|:---|S:Select multiple",
                           ed.mouse_x, ed.mouse_y);
  // Entries 3, 4 and 12 are never read, because those choices are handled by the branches below.
  static constexpr int kCodes[] = {10, 12, 0, 0, 5, 4, 3, 1, 2, 7, 14, 0};
  if (r == 0) return;
  // Unlike the 'i' key, this choice only sets the identifier and does not go on to Identify.
  if (r == 3)
    default_identifier_prompt(ed);
  else if (r == 4)
    repeat<apply_texture>(ed);
  else if (r == 12)
    repeat<select_tool>(ed);
  else
    while (pick_act(ed, kCodes[r - 1])) pick_reset(ed.picks);
}

void construct_menu(Editor& ed) {
  const int r = menu_popup(ed.menus, ed.remembered["Construction Menu"],
                           "Construction Menu|:---|Aa:Add point|:---|Bb:Box|r:random Line|"
                           "R:Random line (constrained)|t:Tip to tail Line|T:Tip to tail Line (constrained)|:---|"
                           "p:polygon|P:Polygon (constrained)|n:n-sided polygon|N:N-sided polygon (constrained)|:---|"
                           "x:Extrude revolution|X:eXtrude Pipe|k:Peak|M:Mesh|:---|D:Decal|d:Apply decal to polygon",
                           ed.mouse_x, ed.mouse_y);
  using Run = void (*)(Editor&);
  // There are sixteen entries, one per choice in menu order. The two decal entries run once rather
  // than repeating.
  static constexpr Run kRuns[] = {repeat<act_tool<9>>,
                                  repeat<box_run>,
                                  repeat<flagged<random_line_tool, false>>,
                                  repeat<flagged<random_line_tool, true>>,
                                  repeat<flagged<polyline_tool, false>>,
                                  repeat<flagged<polyline_tool, true>>,
                                  repeat<flagged<polygon_tool, false>>,
                                  repeat<flagged<polygon_tool, true>>,
                                  repeat<flagged<regular_polygon_run, false>>,
                                  repeat<flagged<regular_polygon_run, true>>,
                                  repeat<flagged<extrude_tool, false>>,
                                  repeat<flagged<extrude_tool, true>>,
                                  repeat<peak_tool>,
                                  repeat<mesh_tool>,
                                  decal_menu_tool,
                                  decal_polygon_tool};
  // r = 0 (dismissed) does nothing.
  if (r > 0) kRuns[r - 1](ed);
}

// File returns file_menu's result so that Exit reaches the caller; every other choice, and
// dismissal, returns 1.
int main_menu(Editor& ed) {
  const int r = menu_popup(ed.menus, ed.remembered["Main Menu"],
                           "Main Menu|:---|Ff:File@|Ee:Edit@|Vv:View@|Gg:Group@|Cc:Construct@|Uu:Unit@|Tt:Texture",
                           ed.mouse_x, ed.mouse_y);
  switch (r) {
    case 0: return 1;
    case 1: return file_menu(ed);
    case 2: edit_menu(ed); break;
    case 3: view_menu(ed); break;
    case 4: group_menu(ed); break;
    case 5: construct_menu(ed); break;
    case 6: unit_menu(ed); break;
    case 7: texture_palette_show(ed, true); break;
  }
  return 1;
}

void main_loop(Editor& ed) {
  while (!ed.quit) {
    // The instance transform values are reset before each command.
    ed.transform = InstanceTransform{};
    status_line_show(ed);
    prompt_line_draw(ed);
    // Blocks until a command key is pending or the right button is pressed; it can also set quit.
    editor_input(ed);
    if (ed.quit) break;
    // The key is taken and cleared so that it is served only once.
    const int key = ed.menus.pending_key;
    ed.menus.pending_key = 0;
    ed.right_pressed = false;
    if (!key) {
      // No key means the right button was pressed. The main menu opens only above bar_top, and
      // choosing Exit there ends the loop.
      if (ed.mouse_y < ed.layout.bar_top && main_menu(ed) == 0) break;
      continue;
    }
    // Each command starts with no picks left over from earlier ones.
    pick_reset(ed.picks);
    command(ed, key);
  }
}

}  // namespace vokedit
