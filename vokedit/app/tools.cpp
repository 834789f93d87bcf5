// The interactive tools: pick-and-act edits, the drawing tools, the
// generators, multiple selection and the texture method. Their geometry is
// in tool_geometry; here are the prompts, clicks and previews.
#include <algorithm>
#include <cmath>

#include "base/text.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"
#include "vokedit/app/file_names.h"
#include "vokedit/app/tool_geometry.h"

namespace vokedit {

namespace {

// Palette index used by every rubber-band preview line and by the point marks of the pick-and-act
// tools.
constexpr int kPreviewColour = 15;

// Views are indexed by number; the drawing loops below use entries 1 to 4, and ed.vs.active names
// one of them.
const View& active_view(const Editor& ed) { return ed.vs.views[size_t(ed.vs.active)]; }

// Sets the prompt and redraws the prompt line at once, so the text is up before the tool waits for
// a click.
void show_prompt(Editor& ed, const char* text) {
  prompt_set(ed, text);
  prompt_line_draw(ed);
}

// A world line in every shown view.
void world_line(Editor& ed, GroupPoint a, GroupPoint b, int colour) {
  // Each of views 1 to 4 that is shown gets the segment, projected through its own V, so the
  // preview tracks the cursor in all four views together.
  for (int n = 1; n <= 4; ++n) {
    const View& v = ed.vs.views[size_t(n)];
    if (v.shown) ed.renderer.line(v, mat_apply(v.V, to_vec(a)), mat_apply(v.V, to_vec(b)), colour);
  }
}

// Draws consecutive pairs, so a list with fewer than two points draws nothing; a closed shape
// shows as closed only because its list repeats the first point at the end.
void world_polyline(Editor& ed, const std::vector<GroupPoint>& pts, int colour) {
  for (size_t i = 0; i + 1 < pts.size(); ++i) world_line(ed, pts[i], pts[i + 1], colour);
}

// A small square about a point in every shown view.
void world_mark(Editor& ed, GroupPoint p) {
  // The square is built in screen space after projection, so it keeps the same pixel size at any
  // zoom.
  for (int n = 1; n <= 4; ++n) {
    const View& v = ed.vs.views[size_t(n)];
    if (!v.shown) continue;
    const Vec3 s = mat_apply(v.V, to_vec(p));
    // The four edges of a square 6 pixels on a side about the projected point s, each edge given
    // as its two corner offsets.
    for (auto [dx1, dy1, dx2, dy2] : {std::array<double, 4>{-3, -3, 3, -3}, {3, -3, 3, 3}, {3, 3, -3, 3}, {-3, 3, -3, -3}})
      ed.renderer.line(v, {s.x + dx1, s.y + dy1, 0}, {s.x + dx2, s.y + dy2, 0}, kPreviewColour);
  }
}

// The structure drawn through m (world to world) in every shown view.
void structure_preview(Editor& ed, const Structure& s, const Mat4& m) {
  // A copy of the render settings, so the preview's wireframe mode (render 0, the Render menu's
  // Wireframe) and its selection display never change the editor's own settings.
  RenderSettings rs = ed.rs;
  rs.render = 0;
  rs.selection_shown = true;
  for (int n = 1; n <= 4; ++n) {
    const View& v = ed.vs.views[size_t(n)];
    // m is applied first (world to world) and v.V after it, so a dragged copy is drawn where the
    // drag would put it.
    if (v.shown) ed.renderer.structure_draw(*ed.db.working, s, v, mat_mul(v.V, m), rs);
  }
}

// Builds p -> e + M (p - start), the unrounded form of drag_apply, with e the live cursor.
// Example: M the identity, start (0,0,0) and cursor (10,0,0) shift every point by 10 in x.
Mat4 drag_matrix(const Editor& ed, GroupPoint start) {
  const Mat4 M = transform_matrix(ed.transform);
  const GroupPoint e = ed.vs.cursor;
  return mat_mul(mat_translate(to_vec(e)), mat_mul(M, mat_translate(to_vec(start) * -1.0)));
}

// Run after every edit: stale highlights are cleared, the group's extents are recomputed for
// zoom-full, and all views are redrawn.
void after_change(Editor& ed) {
  highlights_clear(*ed.db.working);
  group_extents(*ed.db.working);
  views_redraw_all(ed);
}

// One row of the table from action code to prompt text.
struct ActRow {
  int code;
  const char* prompt;
};
// Codes 6 and 13 have empty prompts and no row exists for 8; act does nothing for codes it has no
// case for.
constexpr ActRow kActs[] = {{1, "Move structure"},   {2, "Copy Structure"},   {3, "Shift Point"},
                            {4, "Erase Point"},      {5, "Erase Structure"},  {6, ""},
                            {7, "Flip Structure"},   {9, "Add Point"},        {10, "Copy attributes"},
                            {11, "Work Group"},      {12, "Set name"},        {13, ""},
                            {14, "Flatten Structure"}, {15, "Select Decal"},  {16, "Select base polygon"},
                            {17, "Select Polygon"}};

// Linear search of kActs; an unknown code gets the empty prompt.
const char* act_prompt(int code) {
  for (const ActRow& r : kActs)
    if (r.code == code) return r.prompt;
  return "";
}

// The action of a confirmed pick; false ends the tool.
bool act(Editor& ed, int code, Structure& s, int32_t point, GroupPoint start) {
  Database& db = ed.db;
  Group& g = *db.working;
  // Codes without a case here (6, 13, 15, 16) change nothing and return true.
  switch (code) {
    // structure_move writes ed.transform into an instance's record and then resets it, so the next
    // pick starts again from that record's values.
    case 1: structure_move(db, s, ed.transform, start, ed.vs.cursor); break;
    case 2: structure_copy(db, s, ed.transform, start, ed.vs.cursor); break;
    case 3:
      // The picked point can be negative when a structure is hit but no point, so the move is
      // guarded.
      if (g.valid_point(point)) g.points[size_t(point)] = ed.vs.cursor;
      break;
    case 4:
      // Compaction after the erase drops what the erase left unused in the group.
      db_erase_point(db, point);
      group_compact(db, g);
      break;
    case 5:
      db_erase_structure(db, s);
      group_compact(db, g);
      break;
    case 7: db_reverse_struct(db, s); break;
    case 9:
      // Add Point: pick_act has already inserted this point, so it only takes the cursor position
      // here.
      if (g.valid_point(point)) g.points[size_t(point)] = ed.vs.cursor;
      break;
    case 10: s.colour = db.current_colour; break;
    case 11:
      // Only an instance can be entered; any other pick still ends the tool because this case
      // returns false.
      if (s.is_instance()) working_group_set(ed, group_find(&g, s.instance->use));
      return false;
    case 12: db_name_set(db, s, db.current_identifier); break;
    case 14: structure_flatten(db, s); break;
    // The method and scale are the ones last set by texture_method_menu.
    case 17: texture_apply(db, s, ed.texture_method, ed.texture_scale); break;
  }
  return true;
}

// Move and copy get a dragged preview of the whole structure.
bool moves_structure(int code) { return code == 1 || code == 2; }
// Shift, erase and add point get a point mark instead of a structure preview.
bool point_action(int code) { return code == 3 || code == 4 || code == 9; }

}  // namespace

// When an instance is picked, its record's scale, rotation and mirror values are loaded into
// ed.transform, so a move or copy starts from the instance's present transform and the Alt
// adjustments change that.
Structure* pick_at_cursor(Editor& ed, bool point_only) {
  Structure* s = editor_pick(ed, point_only);
  if (s && s->is_instance()) {
    const InstanceRecord& r = *s->instance;
    ed.transform = {double(r.sx), double(r.sy), double(r.sz), double(r.rx), double(r.ry), double(r.rz), double(r.mi)};
  }
  return s;
}

// Null when the click is cancelled or when nothing lies under the cursor.
Structure* pick_structure(Editor& ed, const char* prompt) {
  show_prompt(ed, prompt);
  if (!wait_click(ed)) return nullptr;
  return pick_at_cursor(ed, false);
}

// Each outer pass picks one structure; the inner loop waits for confirming clicks. Returns 1 once
// any action has been done, even if a later pick is cancelled.
int pick_act(Editor& ed, int code) {
  Database& db = ed.db;
  int acted = 0;
  for (;;) {
    show_prompt(ed, act_prompt(code));
    if (!wait_click(ed)) break;
    // The cursor at the picking click is the drag's origin for move and copy.
    const GroupPoint start = ed.vs.cursor;
    // Add Point (code 9) picks a point only.
    Structure* s = pick_at_cursor(ed, code == 9);
    if (!s) break;
    int32_t point = ed.picks.picked_point;
    // The new point is inserted in s at once so the preview and act can address it; a cancelled
    // confirmation erases it again.
    if (code == 9) point = db_insert_points(db, 1, point, *s);
    bool keep_going = true;
    for (;;) {
      // s, point and start are captured by value, so the preview keeps the pick it was made for
      // while the loop continues.
      preview_begin(ed, [&, s, point, start](Editor& e) {
        if (moves_structure(code)) {
          structure_preview(e, *s, drag_matrix(e, start));
        } else if (point_action(code)) {
          // Erase marks the point that will go; shift and add mark the cursor where the point will
          // land. A negative point is read as index 0.
          world_mark(e, code == 4 ? e.db.working->points[size_t(std::max(point, 0))] : e.vs.cursor);
        } else {
          // The remaining codes show the picked structure in place as the pick feedback.
          structure_preview(e, *s, mat_identity());
        }
      });
      const bool confirmed = wait_click(ed);
      preview_end(ed);
      // A cancelled confirmation only leaves the inner loop: keep_going is still true, so the tool
      // returns to picking.
      if (!confirmed) {
        if (code == 9 && point >= 0) {
          db_erase_point(db, point);
          group_compact(db, *db.working);
        }
        highlights_clear(*db.working);
        views_redraw_all(ed);
        break;
      }
      // act returns false only for Work Group.
      keep_going = act(ed, code, *s, point, start);
      acted = 1;
      // Erasing frees structures the candidates may name.
      if (code == 4 || code == 5) pick_reset(ed.picks);
      after_change(ed);
      if (!keep_going || code != 2) break;  // the copy tool keeps its pick
    }
    // Only Work Group ends the whole tool here; other actions go back to the pick prompt.
    if (!keep_going) break;
  }
  show_prompt(ed, "");
  return acted;
}

// ---- drawing tools ----

namespace {

// Makes a structure from pts with the colour and identifier; closed shapes
// are turned to face the viewer while backface culling is on.
void make_outline(Editor& ed, const std::vector<GroupPoint>& pts, bool check_facing) {
  // db_add_outline may return null; the views are redrawn either way.
  Structure* s = db_add_outline(ed.db, std::span<const GroupPoint>(pts.data(), pts.size()));
  // Facing is judged in the active view's V, and only when closed shapes are asked for and
  // backface culling is on.
  if (s && check_facing && (ed.rs.render & kRenderCull)) facing_fix(ed.db, *s, active_view(ed).V);
  after_change(ed);
}

}  // namespace

// Two clicks make a two-point line; a cancel at either click returns 0 and adds nothing.
int random_line_tool(Editor& ed, bool constrained) {
  const char* prompt = constrained ? "Constructing Random Line (+)" : "Constructing Random Line";
  show_prompt(ed, prompt);
  if (!wait_click(ed)) return 0;
  const GroupPoint a = ed.vs.cursor;
  // The end is recomputed from the live cursor, so the preview and the final line use the same
  // rule.
  auto end = [&](const Editor& e) { return constrained ? constrain_segment(a, e.vs.cursor) : e.vs.cursor; };
  preview_begin(ed, [&](Editor& e) { world_line(e, a, end(e), kPreviewColour); });
  const bool ok = wait_click(ed);
  preview_end(ed);
  if (!ok) return 0;
  // The end is taken once more at the confirming click's cursor.
  make_outline(ed, {a, end(ed)}, false);
  return 1;
}

// Polyline and polygon: clicks add points until the right button.
int polyline_points(Editor& ed, const char* prompt, bool constrained, bool closing, std::vector<GroupPoint>& pts) {
  show_prompt(ed, prompt);
  if (!wait_click(ed)) return 0;
  // The first point is the raw click; only later points go through the constraint.
  pts = {ed.vs.cursor};
  auto next = [&](const Editor& e) { return constrained ? constrain_polyline(pts, e.vs.cursor) : e.vs.cursor; };
  preview_begin(ed, [&](Editor& e) {
    world_polyline(e, pts, kPreviewColour);
    world_line(e, pts.back(), next(e), kPreviewColour);
    // A closing polygon also previews, in palette index 8, the edge back from the next point to
    // the first.
    if (closing) world_line(e, next(e), pts.front(), 8);
  });
  // At most kMaxPolyPoints (100) points; the cap is checked before waiting, so the hundredth point
  // ends input with no further click.
  while (pts.size() < size_t(kMaxPolyPoints) && wait_click(ed)) {
    pts.push_back(next(ed));
    // The full redraw takes a fresh backdrop and draws the preview again with the new vertex
    // included.
    views_redraw_all(ed);
  }
  preview_end(ed);
  return 1;
}

int polyline_tool(Editor& ed, bool constrained) {
  std::vector<GroupPoint> pts;
  if (!polyline_points(ed, constrained ? "Constructing Polyline (+)" : "Constructing Polyline", constrained, false,
                       pts))
    return 0;
  // A single click leaves too few points for a structure; the views are only redrawn.
  if (pts.size() >= 2) make_outline(ed, pts, false);
  else views_redraw_all(ed);
  return 1;
}

int polygon_tool(Editor& ed, bool constrained) {
  std::vector<GroupPoint> pts;
  if (!polyline_points(ed, constrained ? "Constructing Polygon (+)" : "Constructing Polygon", constrained, true, pts))
    return 0;
  // Three or more points are closed by repeating the first, e.g. 4 clicks give 5 points; two
  // points stay an open line.
  if (pts.size() >= 3) pts.push_back(pts.front());
  if (pts.size() >= 2) make_outline(ed, pts, true);
  else views_redraw_all(ed);
  return 1;
}

int regular_polygon_tool(Editor& ed, bool constrained) {
  // A typed count other than 0 is held within 3 to 996 and kept for later uses: 2 gives 3, 5000
  // gives 996. Nothing typed keeps the previous count.
  const int32_t typed = typed_int(ed.input_text);
  if (typed != 0) ed.polygon_sides = std::clamp(typed, 3, 996);
  show_prompt(ed, constrained ? "Constructing N-Sided Polygon (+)" : "Constructing N-Sided Polygon");
  if (!wait_click(ed)) return 0;
  const GroupPoint c = ed.vs.cursor;
  // The corners are recomputed from the active view and the live cursor, so the preview follows
  // both the radius and the turn.
  auto corners = [&](const Editor& e) {
    const View& v = active_view(e);
    return regular_polygon_points(c, e.vs.cursor, e.polygon_sides, v.V, v.W, constrained);
  };
  preview_begin(ed, [&](Editor& e) { world_polyline(e, corners(e), kPreviewColour); });
  const bool ok = wait_click(ed);
  preview_end(ed);
  if (!ok) return 0;
  make_outline(ed, corners(ed), true);
  return 1;
}

int box_tool(Editor& ed) {
  show_prompt(ed, "Constructing Box");
  if (!wait_click(ed)) return 0;
  const GroupPoint a = ed.vs.cursor;
  auto corners = [&](const Editor& e) {
    const View& v = active_view(e);
    return box_points(a, e.vs.cursor, v.V, v.W);
  };
  preview_begin(ed, [&](Editor& e) { world_polyline(e, corners(e), kPreviewColour); });
  const bool ok = wait_click(ed);
  preview_end(ed);
  if (!ok) return 0;
  // box_points gives 5 corners with the first repeated, so the box is closed and gets the facing
  // check.
  make_outline(ed, corners(ed), true);
  return 1;
}

// ---- generators ----

namespace {

// The path of an extrusion or pipe: asked again while it has too few references.
Structure* path_pick(Editor& ed, const char* prompt) {
  // Asks again until a usable path or a cancel; an instance or a structure with fewer than 2
  // references is refused with a message.
  for (;;) {
    Structure* p = pick_structure(ed, prompt);
    if (!p) return nullptr;
    if (!p->is_instance() && p->ref_count() >= 2) return p;
    message(ed, "Invalid extrude path, select another");
  }
}

}  // namespace

// One path is picked, then any number of objects until a cancel; returns 1 when at least one build
// succeeded.
int extrude_tool(Editor& ed, bool pipe) {
  Structure* path = path_pick(ed, pipe ? "Select Extrude shape" : "Select Extrude path");
  if (!path) {
    show_prompt(ed, "");
    return 0;
  }
  // The path is highlighted so it stays visible as the chosen path while objects are picked.
  path->flags |= kHighlighted;
  views_redraw_all(ed);
  int made = 0;
  for (;;) {
    // The pick candidates are reset before each object pick, since a build can replace structures
    // they name.
    pick_reset(ed.picks);
    Structure* obj = pick_structure(ed, "Select Extrude Object");
    if (!obj) break;
    // Picking the path itself as the object is ignored and the prompt comes back.
    if (obj == path) continue;
    const View& v = active_view(ed);
    // The screen's z axis taken through W without translation: the active view's line of sight in
    // world coordinates.
    const Vec3 sight = mat_apply_linear(v.W, {0, 0, 1});
    // The path stays highlighted while objects are picked.
    const bool ok = pipe ? pipe_make(ed.db, *path, *obj, sight) : extrude_make(ed.db, *path, *obj, ed.vs.to_user);
    if (ok) {
      made = 1;
      path->flags |= kHighlighted;
    }
    pick_reset(ed.picks);
    views_redraw_all(ed);
  }
  // All highlights, the path's included, are cleared when the tool ends.
  highlights_clear(*ed.db.working);
  views_redraw_all(ed);
  show_prompt(ed, "");
  return made;
}

int peak_tool(Editor& ed) {
  int made = 0;
  while (Structure* base = pick_structure(ed, "Select Base Object to Add peak")) {
    // The peak replaces the picked base, and culling is passed so the new triangles can be judged
    // in the active view.
    if (peak_make(ed.db, *base, active_view(ed).V, (ed.rs.render & kRenderCull) != 0)) made = 1;
    views_redraw_all(ed);
    // The candidates are reset because the base they may name has been replaced.
    pick_reset(ed.picks);
  }
  show_prompt(ed, "");
  return made;
}

int mesh_tool(Editor& ed) {
  int32_t n = typed_int(ed.input_text);
  // A count below 2 (0 when nothing is typed) gives 10; with the hold below, typed 250 gives 100
  // cells a side.
  if (n < 2) n = 10;
  // A typo must not allocate without end: the cells are held, and the
  // prompt says so.
  const bool held = n > kMaxMeshCells;
  n = std::min(n, kMaxMeshCells);
  int made = 0;
  while (Structure* base = pick_structure(ed, held ? "Select Base Rectangle (100 cells a side at most)"
                                                   : "Select Base Rectangle")) {
    if (mesh_make(ed.db, *base, n)) made = 1;
    views_redraw_all(ed);
    pick_reset(ed.picks);
  }
  show_prompt(ed, "");
  return made;
}

// ---- texture methods, decal ----

bool texture_method_menu(Editor& ed) {
  const int r = menu_popup(ed.menus, ed.remembered["Material texture method"],
                           "Material texture method|:---|Rr:Remove existing|Dd:Deform texture|Aa:Aligned normals",
                           ed.mouse_x, ed.mouse_y);
  if (r == 0) return false;
  if (r == 3) {
    prompt_set(ed, "Scale factor (floating point value):");
    // The current scale is shown as the starting text, e.g. 1500 shows as 1.500000.
    const std::string initial = base::strprintf("%f", ed.texture_scale / 1000.0);
    const std::string text = input_line(ed, initial, initial.size());
    if (text.empty()) return false;
    // The typed factor is stored times 1000 and truncated, with saturation: 2.5 becomes 2500.
    ed.texture_scale = trunc_saturate(typed_double(text) * 1000);
  }
  // Menu items 1 to 3 become methods 0 (remove), 1 (deform) and 2 (aligned).
  ed.texture_method = r - 1;
  return true;
}

// Needs a current texture. Each decal takes two clicks, centre then extent, and the tool repeats
// until a cancel.
int decal_tool(Editor& ed) {
  Texture* t = ed.db.current_texture;
  if (!t) {
    message(ed, "Texture must be specified");
    return 0;
  }
  // The decal's kind: Default is the only one; dismissing ends the tool.
  if (!menu_popup(ed.menus, ed.remembered["Decal Menu"], "Decal Menu|:---|D:Default", ed.mouse_x, ed.mouse_y))
    return 0;
  int made = 0;
  for (;;) {
    show_prompt(ed, "Define Decal outline");
    if (!wait_click(ed)) break;
    const GroupPoint a = ed.vs.cursor;
    auto corners = [&](const Editor& e) {
      const View& v = active_view(e);
      return decal_points(a, e.vs.cursor, *t, v.V, v.W);
    };
    preview_begin(ed, [&](Editor& e) { world_polyline(e, corners(e), kPreviewColour); });
    const bool ok = wait_click(ed);
    preview_end(ed);
    if (!ok) break;
    const std::vector<GroupPoint> pts = corners(ed);
    // The decal is made as an outline, turned to face the viewer under culling, then given the
    // texture with the current method and scale.
    Structure* s = db_add_outline(ed.db, std::span<const GroupPoint>(pts.data(), pts.size()));
    if (s) {
      if (ed.rs.render & kRenderCull) facing_fix(ed.db, *s, active_view(ed).V);
      texture_apply(ed.db, *s, ed.texture_method, ed.texture_scale);
      made = 1;
    }
    after_change(ed);
  }
  show_prompt(ed, "");
  return made;
}

// The first three referenced points of the picked polygon define a user coordinate system, and the
// decal tool then runs in it.
int decal_on_polygon(Editor& ed) {
  Structure* base = pick_structure(ed, "Select base polygon");
  show_prompt(ed, "");
  if (!base) return 0;
  // Instances and structures with 3 references or fewer are refused.
  if (base->is_instance() || base->ref_count() <= 3) {
    message(ed, "Base structure must have > 3 points");
    return 0;
  }
  const Group& g = *ed.db.working;
  auto p = [&](int i) { return to_vec(g.points[size_t(base->refs[size_t(i)].index)]); };
  // When ucs_from_points refuses the points the bell sounds, but the decal tool still runs.
  if (!ucs_from_points(ed.vs, p(0), p(1), p(2))) bell();
  // The views are recomputed so the decal's screen plane follows any new coordinate system.
  views_refresh(ed);
  return decal_tool(ed);
}

// ---- multiple selection ----

int select_tool(Editor& ed) {
  // Marks are kept per point index; each confirmed box toggles the marks inside it, so a second
  // box over the same points unmarks them.
  Group& g = *ed.db.working;
  std::vector<bool> marks(g.points.size(), false);
  for (;;) {
    show_prompt(ed, "Select points");
    if (!wait_click(ed)) break;
    const GroupPoint a = ed.vs.cursor;
    auto corners = [&](const Editor& e) {
      const View& v = active_view(e);
      return box_points(a, e.vs.cursor, v.V, v.W);
    };
    preview_begin(ed, [&](Editor& e) { world_polyline(e, corners(e), kPreviewColour); });
    const bool ok = wait_click(ed);
    preview_end(ed);
    if (!ok) break;
    const Mat4& V = active_view(ed).V;
    // Both box corners are projected to the active view's screen, where marks_toggle_box compares
    // every point.
    marks_toggle_box(g, marks, mat_apply(V, to_vec(a)), mat_apply(V, to_vec(ed.vs.cursor)), V);
    marks_highlight(g, marks);
    views_redraw_all(ed);
  }
  show_prompt(ed, "");
  // Items 1 to 10 are the actions in menu order; 0 means dismissed, which changes nothing and
  // skips compaction.
  const int r = menu_popup(ed.menus, ed.remembered["Select Actions"],
                           "Select Actions|:---|Aa:Apply Colour|Ii:Identify object|Tt:Texture structure@|:---|"
                           "Ee:Erase structure|f:flip structure|F:Flatten structure|s:shift point|"
                           "S:Shift point (constrained)|:---|r:rotate|R:Rotate (constrained)",
                           ed.mouse_x, ed.mouse_y);
  // The chosen structures before anything changes the list.
  std::vector<Structure*> chosen;
  // Structures of hidden colours are left out; the colour's low 8 bits index the hidden flags.
  for (auto& s : g.structures)
    if (structure_marked(*s, marks) && !ed.rs.hidden[size_t(s->colour & 255)]) chosen.push_back(s.get());
  Database& db = ed.db;
  switch (r) {
    case 1:
      for (Structure* s : chosen) s->colour = db.current_colour;
      break;
    case 2:
      for (Structure* s : chosen) db_name_set(db, *s, db.current_identifier);
      break;
    case 3:
      if (texture_method_menu(ed))
        for (Structure* s : chosen) texture_apply(db, *s, ed.texture_method, ed.texture_scale);
      break;
    case 4:
      for (Structure* s : chosen) db_erase_structure(db, *s);
      break;
    case 5:
      for (Structure* s : chosen) db_reverse_struct(db, *s);
      break;
    case 6:
      for (Structure* s : chosen) structure_flatten(db, *s);
      break;
    case 7:
    case 8: {
      show_prompt(ed, "Draw Shift vector");
      if (!wait_click(ed)) break;
      const GroupPoint a = ed.vs.cursor;
      const bool c = r == 8;
      auto end = [&](const Editor& e) { return c ? constrain_segment(a, e.vs.cursor) : e.vs.cursor; };
      preview_begin(ed, [&](Editor& e) { world_line(e, a, end(e), kPreviewColour); });
      const bool ok = wait_click(ed);
      preview_end(ed);
      if (!ok) break;
      const GroupPoint b = end(ed);
      // Shift acts on marked points directly, hidden colours included; each moves by b - a under
      // the identity matrix.
      for (size_t i = 0; i < g.points.size() && i < marks.size(); ++i)
        if (marks[i]) g.points[i] = drag_apply(mat_identity(), a, b, g.points[i]);
      break;
    }
    case 9:
    case 10: {
      double degrees = 90;
      int copies = 1;
      bool clamped = false;
      // Degrees and copies come from the typed text, defaulting to 90 and 1; clamped reports that
      // the copies were held at the maximum.
      rotate_input(ed.input_text, &degrees, &copies, &clamped);
      show_prompt(ed, clamped ? "Draw Rotation Axis (copies held at 360)" : "Draw Rotation Axis");
      if (!wait_click(ed)) break;
      const GroupPoint a = ed.vs.cursor;
      const bool c = r == 10;
      auto end = [&](const Editor& e) { return c ? constrain_segment(a, e.vs.cursor) : e.vs.cursor; };
      preview_begin(ed, [&](Editor& e) { world_line(e, a, end(e), kPreviewColour); });
      const bool ok = wait_click(ed);
      preview_end(ed);
      if (!ok) break;
      const GroupPoint b = end(ed);
      // Every chosen structure gets copies, each turned about the drawn axis.
      for (Structure* s : chosen) rotate_copies(db, *s, a, b, degrees, copies);
      break;
    }
  }
  // Compaction only follows a chosen action.
  if (r) group_compact(db, g);
  // Erasures may have freed structures that the pick candidates still name.
  pick_reset(ed.picks);
  show_prompt(ed, "");
  after_change(ed);
  // Returns 1 for any chosen action, even when its axis or vector was then cancelled.
  return r ? 1 : 0;
}

}  // namespace vokedit
