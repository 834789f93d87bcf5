// The main loop, its command keys and the Main, Edit and Construct menus.
#include "base/text.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace vokedit {

namespace {

// Commands whose tools are not part of this version yet: they say so.
void not_yet(Editor& ed, const char* name) { message(ed, base::strprintf("%s: not available yet", name)); }

struct CommandRow {
  int key;
  const char* name;
  void (*run)(Editor& ed);  // none: not available yet
};

void run_main_menu(Editor& ed) {
  if (main_menu(ed) == 0) ed.quit = true;
}

void parent_working(Editor& ed) { working_group_set(ed, ed.db.working->parent); views_redraw_all(ed); }

void toggle_info(Editor& ed) { ed.info_line = !ed.info_line; }

void quit_question(Editor& ed) {
  if (ask(ed, "Quit Without Save? ")) ed.quit = true;
}

void identifier_then_identify(Editor& ed) {
  default_identifier_prompt(ed);
  not_yet(ed, "Identify object");
}

void run_edit_menu(Editor& ed) { edit_menu(ed); }
void run_construct_menu(Editor& ed) { construct_menu(ed); }

constexpr CommandRow kCommands[] = {
    {'@', "Main menu", run_main_menu},
    {'m', "move object", nullptr},
    {'c', "copy object", nullptr},
    {'s', "shift point", nullptr},
    {'e', "erase point", nullptr},
    {'E', "Erase object", nullptr},
    {'f', "flip object", nullptr},
    {'F', "Flatten object", nullptr},
    {'A', "Apply Colour", nullptr},
    {'I', "Identify object", nullptr},
    {'i', "Create identifier", identifier_then_identify},
    {'a', "Add point", nullptr},
    {'w', "Work group", nullptr},
    {'S', "Select multiple", nullptr},
    {'b', "Box", nullptr},
    {'r', "random Line", nullptr},
    {'R', "Random line (constrained)", nullptr},
    {'t', "Tip to tail Line", nullptr},
    {'T', "Tip to tail Line (constrained)", nullptr},
    {'p', "polygon", nullptr},
    {'P', "Polygon (constrained)", nullptr},
    {'n', "n-sided polygon", nullptr},
    {'N', "N-sided polygon (constrained)", nullptr},
    {'x', "Extrude revolution", nullptr},
    {'X', "eXtrude Pipe", nullptr},
    {'k', "Peak", nullptr},
    {'M', "Mesh", nullptr},
    {'g', "Group menu", nullptr},
    {kKeyAltG, "Group menu", nullptr},
    {'W', "Parent Working", parent_working},
    {'U', "Unit menu", nullptr},
    {kKeyAltU, "Unit menu", nullptr},
    {'u', "Info line", toggle_info},
    {kKeyAltE, "Object Edit Menu", run_edit_menu},
    {kKeyAltC, "Construction Menu", run_construct_menu},
    {kKeyAltF, "File menu", nullptr},
    {kKeyAltT, "Texture palette", nullptr},
    {kKeyF3, "Open", nullptr},
    {kKeyF4, "Save", nullptr},
    {kKeyF10, "Quit", quit_question},
};

}  // namespace

void default_identifier_prompt(Editor& ed) {
  prompt_set(ed, "Default Identifier Name:");
  ed.db.current_identifier = input_line(ed, ed.db.current_identifier, ed.db.current_identifier.size());
  status_line_show(ed);
}

void command(Editor& ed, int key) {
  for (const CommandRow& row : kCommands) {
    if (row.key != key) continue;
    if (row.run)
      row.run(ed);
    else
      not_yet(ed, row.name);
    return;
  }
}

void edit_menu(Editor& ed) {
  static constexpr const char* kLabels[] = {"Apply Colour",  "Identify object", "Create identifier", "Apply Texture",
                                            "Erase object",  "erase point",     "shift point",       "move object",
                                            "copy object",   "flip object",     "Flatten object",    "Select multiple"};
  const int r = menu_popup(ed.menus, ed.remembered["Object Edit Menu"],
                           "Object Edit Menu|:---|A:Apply Colour|I:Identify object|i:Create identifier|"
                           "T:Apply Texture@|:---|E:Erase object|e:erase point|s:shift point|m:move object|"
                           "c:copy object|:---|f:flip object|F:Flatten object|:---|S:Select multiple",
                           ed.mouse_x, ed.mouse_y);
  if (r == 3)
    default_identifier_prompt(ed);
  else if (r > 0)
    not_yet(ed, kLabels[r - 1]);
}

void construct_menu(Editor& ed) {
  static constexpr const char* kLabels[] = {
      "Add point",       "Box",          "random Line", "Random line (constrained)", "Tip to tail Line",
      "Tip to tail Line (constrained)", "polygon",     "Polygon (constrained)",     "n-sided polygon",
      "N-sided polygon (constrained)",  "Extrude revolution", "eXtrude Pipe", "Peak", "Mesh", "Decal",
      "Apply decal to polygon"};
  const int r = menu_popup(ed.menus, ed.remembered["Construction Menu"],
                           "Construction Menu|:---|Aa:Add point|:---|Bb:Box|r:random Line|"
                           "R:Random line (constrained)|t:Tip to tail Line|T:Tip to tail Line (constrained)|:---|"
                           "p:polygon|P:Polygon (constrained)|n:n-sided polygon|N:N-sided polygon (constrained)|:---|"
                           "x:Extrude revolution|X:eXtrude Pipe|k:Peak|M:Mesh|:---|D:Decal|d:Apply decal to polygon",
                           ed.mouse_x, ed.mouse_y);
  if (r > 0) not_yet(ed, kLabels[r - 1]);
}

int main_menu(Editor& ed) {
  const int r = menu_popup(ed.menus, ed.remembered["Main Menu"],
                           "Main Menu|:---|Ff:File@|Ee:Edit@|Vv:View@|Gg:Group@|Cc:Construct@|Uu:Unit@|Tt:Texture",
                           ed.mouse_x, ed.mouse_y);
  switch (r) {
    case 0: return 1;
    case 1: not_yet(ed, "File menu"); return 1;
    case 2: edit_menu(ed); break;
    case 3: view_menu(ed); break;
    case 4: not_yet(ed, "Group menu"); break;
    case 5: construct_menu(ed); break;
    case 6: not_yet(ed, "Unit menu"); break;
    case 7: not_yet(ed, "Texture palette"); break;
  }
  return 1;
}

void main_loop(Editor& ed) {
  while (!ed.quit) {
    ed.transform = InstanceTransform{};
    status_line_show(ed);
    prompt_line_draw(ed);
    editor_input(ed);
    if (ed.quit) break;
    const int key = ed.menus.pending_key;
    ed.menus.pending_key = 0;
    ed.right_pressed = false;
    if (!key) {
      if (ed.mouse_y < ed.layout.bar_top && main_menu(ed) == 0) break;
      continue;
    }
    pick_reset(ed.picks);
    command(ed, key);
  }
}

}  // namespace vokedit
