// The Group and Unit menus: choosing groups by name or from the list,
// managing them, calling them up as instances; units, grid and terrain mode.
#include <cmath>

#include "base/text.h"
#include "vokedit/app/editor.h"
#include "vokedit/app/file_names.h"
#include "vokedit/app/tool_geometry.h"

namespace vokedit {

namespace {

// Adds all of a group's children before descending into each: a root with A and B, where A holds
// A1, lists A, B, A1.
void listing(const Group& g, std::vector<std::string>& out) {
  for (const auto& c : g.subgroups) out.push_back(group_get_pathname(*c));
  for (const auto& c : g.subgroups) listing(*c, out);
}

// Walks up from g by parent links: true when g is outer or lies below it; a null g gives false.
bool contains(const Group& outer, const Group* g) {
  for (; g; g = g->parent)
    if (g == &outer) return true;
  return false;
}

void root_extents(Editor& ed) { group_extents(*ed.db.root); }

// Places instances of the group named use at every left click until the
// right button.
void call_up(Editor& ed, const std::string& use) {
  Database& db = ed.db;
  // The cursor at the start is the anchor; each placed copy is offset by how far the cursor has
  // moved from it.
  const GroupPoint start = ed.vs.cursor;
  Structure preview;
  preview.instance = std::make_unique<InstanceRecord>();
  preview.instance->at = group_group_add_point(db, start.x, start.y, start.z, true);
  preview.instance->use = use;
  preview.colour = db.current_colour;
  prompt_set(ed, "Call up group");
  // The drawing callback holds references to preview and start, so preview_end must run before
  // this function returns.
  preview_begin(ed, [&](Editor& e) {
    const GroupPoint c = e.vs.cursor;
    const Mat4 move = mat_translate({double(c.x) - start.x, double(c.y) - start.y, double(c.z) - start.z});
    // Draws the moved preview only in those of views 1 to 4 that are shown.
    for (int n = 1; n <= 4; ++n) {
      const View& v = e.vs.views[size_t(n)];
      if (v.shown) e.renderer.structure_draw(*e.db.working, preview, v, mat_mul(v.V, move), e.rs);
    }
  });
  // Each left click copies the group in at the cursor; wait_click returning false, on the right
  // button, ends placing.
  while (wait_click(ed)) {
    db_copy_struct_using_instance(db, preview, db.current_identifier, start, ed.vs.cursor, ed.transform);
    highlights_clear(*db.working);
    group_extents(*db.working);
    views_redraw_all(ed);
  }
  preview_end(ed);
  prompt_set(ed, "");
  views_redraw_all(ed);
}

void merge_groups(Editor& ed) {
  std::string name = choose_file(ed, "Enter File to Merge:", "*.3d", ".3D");
  if (name.empty()) return;
  // The chosen name, in upper case and with its extension, is compared against the names of the
  // root's direct children only.
  const std::string group_name = base::to_upper(name);
  for (const auto& c : ed.db.root->subgroups)
    if (c->name == group_name) {
      message(ed, "Group name already used");
      return;
    }
  if (!group_merge_file(ed.db, name)) {
    message(ed, base::strprintf("Could not open %s", name.c_str()));
    return;
  }
  root_extents(ed);
}

void scale_group(Editor& ed) {
  Group* g = group_prompt(ed, "Group to Scale? (ESC for list):");
  if (!g) return;
  prompt_set(ed, "Scale factor (floating point value):");
  const std::string text = input_line(ed, "", 0);
  if (text.empty()) return;
  // The sign is dropped, so -2 scales by 2; 0 or text that is not a number stops here.
  const double f = std::fabs(typed_double(text));
  if (f == 0) return;
  const int axis = menu_popup(ed.menus, ed.remembered["Group Scale Menu"],
                              "Group Scale Menu|:---|Xx:X scale|Yy:Y scale|Zz:Z scale|Aa:All axes", ed.mouse_x,
                              ed.mouse_y);
  if (axis == 0) return;
  // Items 1 to 3 scale one axis and 4 (All axes) scales all three; the other axes get 1.0.
  group_scale(*g, axis == 1 || axis == 4 ? f : 1.0, axis == 2 || axis == 4 ? f : 1.0, axis == 3 || axis == 4 ? f : 1.0);
  root_extents(ed);
}

void turn_group(Editor& ed) {
  Group* g = group_prompt(ed, "Group to Rotate? (ESC for list):");
  if (!g) return;
  prompt_set(ed, "Rotate angle (degrees):");
  const std::string text = input_line(ed, "90.0", 0);
  if (text.empty()) return;
  // Converts degrees to radians, so the default 90 gives about 1.5708; 0 or a non-number stops.
  const double a = typed_double(text) * 3.141592653589793 / 180;
  if (a == 0) return;
  const int axis = menu_popup(ed.menus, ed.remembered["Group Rotate Axis"],
                              "Group Rotate Axis|:---|Xx:X axis|Yy:Y axis|Zz:Z axis", ed.mouse_x, ed.mouse_y);
  if (axis == 0) return;
  group_rotate(*g, axis == 1 ? a : 0, axis == 2 ? a : 0, axis == 3 ? a : 0);
  root_extents(ed);
}

void rename_group(Editor& ed) {
  Group* g = group_prompt(ed, "Group to Rename? (ESC for list):");
  if (!g) return;
  // The root has no parent and cannot be renamed.
  if (!g->parent) {
    message(ed, "Root group is protected");
    return;
  }
  prompt_set(ed, "Enter new name:");
  const std::string name = input_line(ed, "", 0);
  if (name.empty()) return;
  // The name clash is checked by searching from the working group.
  if (group_find(ed.db.working, name)) {
    message(ed, "Group name already used");
    return;
  }
  group_rename(ed.db, *g, name);
}

void create_group(Editor& ed) {
  prompt_set(ed, "New Group name:");
  const std::string name = input_line(ed, "", 0);
  if (name.empty()) return;
  // The new group goes under the working group and becomes the working group; if the lookup fails,
  // working_group_set ignores the null.
  group_create(ed.db, *ed.db.working, name);
  working_group_set(ed, group_find(ed.db.working, name));
}

}  // namespace

std::vector<std::string> group_list(const Group& root) {
  // "/" stands for the root, so choosing the first entry returns the root.
  std::vector<std::string> out{"/"};
  listing(root, out);
  return out;
}

Group* group_prompt(Editor& ed, const char* text) {
  for (;;) {
    // A null text skips typing and shows the list straight away, as List Groups does.
    if (text) {
      prompt_set(ed, text);
      const std::string typed = base::to_upper(input_line(ed, "", 0));
      if (!typed.empty()) {
        if (Group* g = group_find(ed.db.working, typed)) return g;
        // "Merge it Later" (2) asks again. Cancel or dismissing returns null but leaves the typed
        // name in the input text and on the prompt line for the caller.
        if (question(ed, "Group Not Found", {{"Cancel", "Cc"}, {"Merge it Later", "Ll"}}) == 2) continue;
        ed.input_text = typed;
        ed.insertion = typed.size();
        prompt_line_draw(ed);
        return nullptr;
      }
    }
    // Empty input or Esc leads to the list, unless the root has no subgroups.
    if (ed.db.root->subgroups.empty()) {
      message(ed, "There a no subgroups");
      return nullptr;
    }
    const std::vector<std::string> list = group_list(*ed.db.root);
    const int r = select_from_list(ed.menus, list, std::max(ed.mouse_x, 0), std::max(ed.mouse_y, kViewTop));
    // The chosen path is looked up from the root.
    return r > 0 ? group_find(ed.db.root.get(), list[size_t(r - 1)]) : nullptr;
  }
}

void group_menu(Editor& ed) {
  const int r = menu_popup(ed.menus, ed.remembered["Group Menu"],
                           "Group Menu|:---|Cc:Call up group|w:Change working Group|W:Parent Working|"
                           "Ff:Fragment Group|Rr:Rename Group|Ee:Erase Group|Ll:List Groups|Mm:Merge Groups|"
                           "Oo:Optimise Groups|Nn:Create New Group|Ss:Scale Group|Tt:Turn Group|u:Duplicates@",
                           ed.mouse_x, ed.mouse_y);
  Database& db = ed.db;
  switch (r) {
    case 0: return;
    case 1: {
      Group* g = group_prompt(ed, "Group to Call up? (ESC for list):");
      // A name that is not in the tree, left in the input text by group_prompt, is still called up
      // by that name.
      if (g)
        call_up(ed, group_get_pathname(*g));
      else if (!ed.input_text.empty())
        call_up(ed, ed.input_text);
      break;
    }
    case 2: working_group_set(ed, group_prompt(ed, "Group Name? (ESC for list):")); break;
    // At the root the parent is null, and working_group_set leaves the working group as it is.
    case 3: working_group_set(ed, db.working->parent); break;
    case 4:
      if (Group* g = group_prompt(ed, "Group to Fragment? (ESC for list):")) group_fragment(db, *g);
      break;
    case 5: rename_group(ed); break;
    case 6:
      if (Group* g = group_prompt(ed, "Group to Delete? (ESC for list):")) {
        // Refused when the working group is this group or lies inside it.
        if (contains(*g, db.working))
          message(ed, "Cannot Delete Current Group");
        else
          group_delete(db, *g);
      }
      break;
    case 7: group_prompt(ed, nullptr); break;
    case 8: merge_groups(ed); break;
    case 9:
      // Working goes back to the root before the whole tree is optimised.
      db.working = db.root.get();
      group_optimise(db, *db.root);
      root_extents(ed);
      break;
    case 10: create_group(ed); break;
    case 11: scale_group(ed); break;
    case 12: turn_group(ed); break;
    case 13: {
      const int d =
          menu_popup(ed.menus, ed.remembered["Duplicates action"], "Duplicates action|:---|Ff:Flag|Ee:Erase",
                     ed.mouse_x, ed.mouse_y);
      // Flag works on the working group; Erase passes the name "DUP" to group_erase_named.
      if (d == 1) group_flag_duplicates(db, *db.working);
      if (d == 2) group_erase_named(db, "DUP");
      break;
    }
  }
  // Deleted, fragmented or optimised groups free structures the
  // candidates may name.
  pick_reset(ed.picks);
  status_line_show(ed);
  views_refresh(ed);
}

void unit_menu(Editor& ed) {
  const int x = ed.mouse_x, y = ed.mouse_y;
  const int r = menu_popup(ed.menus, ed.remembered["Unit Menu"],
                           "Unit Menu|:---|Ii:Imperial@|Mm:Metric@|Aa:Astronomical@|:---|Gg:Grid|"
                           "Tt:Terrain mode toggle",
                           x, y);
  // Unit codes are metric 0 to 3 (Millimeter to Kilometer), imperial 4 to 7 (Inch to Mile) and
  // astronomical 8 and 9. Foot is item 2, giving 5, and -1 means nothing was chosen.
  int code = -1;
  switch (r) {
    case 0: return;
    case 1: {
      const int c = menu_popup(ed.menus, ed.remembered["Imperial Units"],
                               "Imperial Units|:---|Ii:Inch|Ff:Foot|Yy:Yard|Mm:Mile", x, y);
      if (c) code = 3 + c;
      break;
    }
    case 2: {
      const int c = menu_popup(ed.menus, ed.remembered["Metric Units"],
                               "Metric Units|:---|ii:Millimeter|Cc:Centimeter|Mm:Meter|Kk:Kilometer", x, y);
      if (c) code = c - 1;
      break;
    }
    case 3: {
      const int c =
          menu_popup(ed.menus, ed.remembered["Astronomical Units"], "Astronomical Units|:---|Mm:Megameter|Ll:LightYear", x, y);
      if (c) code = 7 + c;
      break;
    }
    case 4: grid_settings(ed); return;
    case 5:
      terrain_toggle(ed.db);
      status_line_show(ed);
      prompt_line_draw(ed);
      return;
  }
  if (code < 0) return;
  unit_set(ed.db, code);
  // The views are redrawn only when a grid is shown.
  if (ed.rs.grid_mode != kGridOff) views_redraw_all(ed);
}

void grid_settings(Editor& ed) {
  const int r = menu_popup(ed.menus, ed.remembered["Grid Settings"],
                           "Grid Settings|:---|Oo:Off|Ff:Full|Dd:Dots|Ss:Side|:---|Nn:Set Snap|Pp:Set Spacing|"
                           "Cc:Set Colour",
                           ed.mouse_x, ed.mouse_y);
  static constexpr int kModes[4] = {kGridOff, kGridFull, kGridDots, kGridSide};
  if (r == 0) return;
  if (r <= 4) {
    // Items 1 to 4 map to Off, Full, Dots and Side.
    ed.rs.grid_mode = kModes[r - 1];
  } else if (r == 5) {
    prompt_set(ed, "Enter Mouse Snap:");
    const std::string initial = base::strprintf("%ld", long(ed.mouse_snap));
    const int32_t v = typed_int(input_line(ed, initial, initial.size()));
    // 0 or no number keeps the old snap; std::abs of INT32_MIN would overflow, so that value
    // becomes INT32_MAX.
    if (v != 0) ed.mouse_snap = v == INT32_MIN ? INT32_MAX : std::abs(v);
  } else if (r == 6) {
    prompt_set(ed, "Enter Grid Spacing:");
    const std::string initial = base::strprintf("%g", ed.rs.grid_spacing);
    const std::string text = input_line(ed, initial, initial.size());
    // Empty input keeps the spacing; text that is not a number sets 0.
    if (!text.empty()) ed.rs.grid_spacing = std::fabs(typed_double(text));
  } else {
    // The grid takes the current drawing colour.
    ed.rs.grid_colour = ed.db.current_colour;
  }
  views_redraw_all(ed);
}

}  // namespace vokedit
