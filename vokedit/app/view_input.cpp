// The input handling of the views: the cursor and its readout, the view keys,
// the View menu, Adjust Isometric and the user coordinate system.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "base/text.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace vokedit {

namespace {

// Integer group point to floating vector, unrounded.
Vec3 vec(GroupPoint p) { return {double(p.x), double(p.y), double(p.z)}; }

View& active(Editor& ed) { return ed.vs.views[size_t(ed.vs.active)]; }

// The view area as the views drew it, under a tool's preview.
void backdrop_take(Editor& ed) {
  // Copies whole screen rows from kViewTop down to the colour bar, both held within the screen
  // height; when the bar lies above kViewTop nothing is copied.
  const platform::Surface& s = platform::ScreenSurface();
  const int top = std::min(kViewTop, s.height), bottom = std::min(ed.layout.bar_top, s.height);
  const size_t from = size_t(top) * size_t(s.pitch), to = size_t(std::max(bottom, top)) * size_t(s.pitch);
  ed.backdrop.assign(s.pixels + from, s.pixels + to);
}

void backdrop_put(Editor& ed) {
  const platform::Surface& s = platform::ScreenSurface();
  const size_t from = size_t(std::min(kViewTop, s.height)) * size_t(s.pitch);
  // Writes the saved rows back from the same top row, never past the end of the screen.
  const size_t n = std::min(ed.backdrop.size(), size_t(s.height) * size_t(s.pitch) - from);
  std::copy_n(ed.backdrop.data(), n, s.pixels + from);
}

// The preview at the present cursor over the views as drawn.
void preview_draw(Editor& ed) {
  // With no preview nothing is drawn; otherwise the clean backdrop first erases the previous
  // preview, then the preview is drawn at the present cursor.
  if (!ed.preview) return;
  backdrop_put(ed);
  ed.preview(ed);
}


// The active view's turn, for measuring picks in its screen plane.
Mat4 pick_frame(const Editor& ed) {
  // The m[i][3] entries of to_user's first three rows are zeroed before it is combined with the
  // active view's orientation.
  Mat4 u = ed.vs.to_user;
  for (int i = 0; i < 3; ++i) u.m[size_t(i)][3] = 0;
  return mat_mul(view_orientation(ed.vs, ed.vs.active), u);
}

// With Alt, a movement changes the selected transform values by dx (or,
// without a selection, the active view's depth by dy); without, it clears
// the selection.
void alt_movement(Editor& ed, bool first, int dx, int dy) {
  // The first movement is skipped because dx and dy are measured from an unset position.
  if (ed.input->alt() && !first) {
    if (ed.transform_selection) {
      // Bit i of the selection chooses entry i here: sx, sy, sz, rx, ry, rz. The mirror value mi
      // is not adjusted by movement.
      double* vals[6] = {&ed.transform.sx, &ed.transform.sy, &ed.transform.sz,
                         &ed.transform.rx, &ed.transform.ry, &ed.transform.rz};
      for (int i = 0; i < 6; ++i)
        if (ed.transform_selection & (1 << i)) *vals[i] += dx;
    } else if (dy) {
      // Moving the mouse down by dy pixels lowers the active view's depth by dy.
      active(ed).depth -= dy;
    }
  } else {
    // Any movement without Alt ends the selection, so Alt must be held while adjusting.
    ed.transform_selection = 0;
  }
}

// Over the colour bar the cursor stays put and only the palette index under the mouse is shown.
void mouse_moved(Editor& ed) {
  const int c = colour_at(ed.layout, ed.mouse_x, ed.mouse_y);
  const std::string prefix = readout_prefix(ed);
  if (ed.mouse_y >= ed.layout.bar_top) {
    if (c >= 0) readout_show(ed, prefix, base::strprintf("%sPalette index: %d", prefix.c_str(), c));
    return;
  }
  cursor_hide(ed);
  // The cursor is hidden before it moves so the pixels saved under it are restored at the old
  // place.
  cursor_from_mouse(ed.vs, ed.mouse_x, ed.mouse_y, ed.mouse_snap, ed.db.unit_factor);
  preview_draw(ed);
  cursor_draw(ed);
  // With the texture palette open, its readout takes precedence whenever it has text.
  if (ed.palette_open) {
    const std::string t = texture_palette_readout(ed);
    if (!t.empty()) {
      readout_show(ed, "", t);
      return;
    }
  }
  readout_show(ed, prefix, readout_text(ed, prefix));
}

// Same redraw order as a mouse move, for cursor changes made by keys.
void cursor_changed(Editor& ed) {
  cursor_hide(ed);
  preview_draw(ed);
  cursor_draw(ed);
  const std::string prefix = readout_prefix(ed);
  readout_show(ed, prefix, readout_text(ed, prefix));
}

// A left press in the views or on the colour bar.
void left_press(Editor& ed) {
  // On the colour bar a press selects the colour; both the old and new cells are redrawn so the
  // mark moves.
  const int c = colour_at(ed.layout, ed.mouse_x, ed.mouse_y);
  if (ed.mouse_y >= ed.layout.bar_top) {
    if (c < 0) return;
    const int old = ed.db.current_colour;
    ed.db.current_colour = c;
    colour_cell_draw(ed, old);
    colour_cell_draw(ed, c);
    return;
  }
  if (ed.palette_open) {
    texture_palette_press(ed, true);
    return;
  }
  // Remembered so Home can return the cursor here.
  ed.vs.last_click = ed.vs.cursor;
}

// A right press: flips a colour's hidden flag, or (true) asks for the menu.
bool right_press(Editor& ed) {
  if (ed.mouse_y >= ed.layout.bar_top) {
    const int c = colour_at(ed.layout, ed.mouse_x, ed.mouse_y);
    if (c >= 0) {
      ed.rs.hidden[size_t(c)] = !ed.rs.hidden[size_t(c)];
      colour_cell_draw(ed, c);
    }
    return false;
  }
  if (ed.palette_open) {
    texture_palette_press(ed, false);
    return false;
  }
  return true;
}

// Backspace removes the last character; other keys are appended until kInputMax; the insertion
// point is kept at the end.
void input_edit(Editor& ed, int key) {
  if (key == kKeyBackspace) {
    if (!ed.input_text.empty()) ed.input_text.pop_back();
  } else if (ed.input_text.size() < kInputMax) {
    ed.input_text.push_back(char(key));
  }
  ed.insertion = ed.input_text.size();
  prompt_line_draw(ed);
}

// The keyboard step: the typed number when not 0 (it is kept), in units.
double key_step(Editor& ed) {
  // Empty or non-numeric text gives 0 and keeps the old step.
  const double typed = std::atof(ed.input_text.c_str());
  if (typed != 0 && std::isfinite(typed)) {
    ed.vs.key_step = typed;
    ed.input_text.clear();
    ed.insertion = 0;
    prompt_line_draw(ed);
  }
  return ed.vs.key_step * ed.db.unit_factor;
}

// Tab snaps the cursor to the picked point and toggles it as the reference; Tab twice on the same
// point clears the reference, so L is measured from the origin again.
void tab_pick(Editor& ed) {
  pick(*ed.db.working, ed.picks, vec(ed.vs.cursor), pick_frame(ed), ed.rs.hidden, false);
  if (ed.picks.picked_point < 0) return;
  const GroupPoint p = ed.db.working->points[size_t(ed.picks.picked_point)];
  ed.vs.cursor = p;
  ed.vs.raw = p;
  if (ed.vs.has_reference && ed.vs.reference == p) {
    ed.vs.has_reference = false;
    ed.vs.reference = {};
  } else {
    ed.vs.has_reference = true;
    ed.vs.reference = p;
  }
  cursor_changed(ed);
}

// Two clicks give the corners; a cancel at either leaves the zoom unchanged, and the bell sounds
// when fit_box refuses the box.
void zoom_box(Editor& ed) {
  prompt_set(ed, "Zoom Box: first corner");
  prompt_line_draw(ed);
  if (!wait_click(ed)) return;
  const Vec3 a = vec(ed.vs.cursor);
  prompt_set(ed, "Zoom Box: second corner");
  prompt_line_draw(ed);
  if (!wait_click(ed)) return;
  if (!fit_box(ed.vs, a, vec(ed.vs.cursor))) bell();
}

// Selection keys add their bits to the existing selection, so several keys combine; Alt+U clears
// it in view_key.
void transform_key(Editor& ed, int key) {
  static constexpr struct {
    int key, bits;
  } kRows[] = {{0x2D00, kSelSx}, {0x1500, kSelSy}, {0x2C00, kSelSz}, {0x1E00, kSelSx | kSelSy | kSelSz},
               {0x3000, kSelSx | kSelSy}, {0x2300, kSelSx | kSelSz}, {0x2F00, kSelSy | kSelSz},
               {0x1900, kSelRx}, {0x1300, kSelRy}, {0x2000, kSelRz}};
  for (const auto& r : kRows)
    if (r.key == key) ed.transform_selection |= r.bits;
  if (key == 0x3200) ed.transform.mi = -ed.transform.mi;  // Alt+M
}

}  // namespace

// The readout is refreshed after picking because its prefix shows the picked structure's name.
Structure* editor_pick(Editor& ed, bool point_only) {
  Structure* s = pick(*ed.db.working, ed.picks, vec(ed.vs.cursor), pick_frame(ed), ed.rs.hidden, point_only);
  const std::string prefix = readout_prefix(ed);
  readout_show(ed, prefix, readout_text(ed, prefix));
  return s;
}

std::string readout_prefix(const Editor& ed) {
  // A picked structure with a name gives "[name] "; otherwise the prefix is empty.
  if (ed.picks.picked && !ed.picks.picked->name.empty()) return "[" + ed.picks.picked->name + "] ";
  return "";
}

std::string readout_text(const Editor& ed, std::string_view prefix) {
  const double f = ed.db.unit_factor;
  // L is the distance from the reference, or from the origin when none is set, using the raw
  // position.
  const Vec3 ref = ed.vs.has_reference ? vec(ed.vs.reference) : Vec3{};
  // Example: unit factor 10, raw and cursor at (30,0,0), no reference: L 3 and X 3.
  const double dist = length(vec(ed.vs.raw) - ref) / f;
  const GroupPoint& c = ed.vs.cursor;
  return base::strprintf("%s L:%-10.8gX:%-10ldY:%-10ldZ:%-10ld(%s)", std::string(prefix).c_str(), dist,
                         long(round_saturate(c.x / f)), long(round_saturate(c.y / f)), long(round_saturate(c.z / f)),
                         ed.db.unit_name.c_str());
}

void readout_show(Editor& ed, const std::string& prefix, const std::string& text) {
  // The previously drawn text is erased by filling its rectangle on the top row with colour 0,
  // since the new text may be shorter.
  if (!ed.readout_drawn.empty()) {
    const int x = ed.readout_drawn_column * kTextWidth;
    platform::FillRect(x, 0, x + int(ed.readout_drawn.size()) * kTextWidth - 1, kTextHeight - 1, 0);
  }
  const int column = std::max(0, readout_column(ed.layout, int(prefix.size())));
  // Drawn in palette index 15 when a reference is set, 14 otherwise, so the colour tells whether L
  // is relative.
  platform::TextAt(text.c_str(), column * kTextWidth, 0, ed.vs.has_reference ? 15 : 14);
  ed.readout_drawn = text;
  ed.readout_drawn_column = column;
}

void cursor_draw(Editor& ed) {
  platform::Surface& scr = platform::ScreenSurface();
  for (int n = 1; n <= 4; ++n) {
    const View& v = ed.vs.views[size_t(n)];
    // The count is reset in every view, hidden ones too, so cursor_hide never restores pixels
    // saved for an older cursor.
    ed.under_count[size_t(n)] = 0;
    if (!v.shown) continue;
    const Vec3 p = mat_apply(v.V, vec(ed.vs.cursor));
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
    const Rect r = v.rect();
    // Positions are held within plus or minus 1e6 before rounding, keeping them in range for the
    // int conversions below.
    const long cx = std::lround(std::fmax(std::fmin(p.x, 1e6), -1e6)),
               cy = std::lround(std::fmax(std::fmin(p.y, 1e6), -1e6));
    auto& saved = ed.under_cursor[size_t(n)];
    int& count = ed.under_count[size_t(n)];
    auto dot = [&](long x, long y) {
      // A dot is saved only inside the view's rectangle and the screen, and only while the saved
      // buffer has room.
      if (!r.contains(int(x), int(y)) || x >= scr.width || y >= scr.height || count >= int(saved.size())) return;
      saved[size_t(count++)] = {int16_t(x), int16_t(y), scr.pixels[size_t(y) * size_t(scr.pitch) + size_t(x)]};
    };
    // The cross has an 11-pixel horizontal bar and a 10-pixel vertical bar, the centre saved once.
    for (int d = -5; d <= 5; ++d) dot(cx + d, cy);
    for (int d = -5; d <= 5; ++d)
      if (d) dot(cx, cy + d);
    // Every pixel is saved before any is painted, so the saved colours are the picture's, not the
    // cursor's.
    for (int i = 0; i < count; ++i) platform::PutPixel(saved[size_t(i)].x, saved[size_t(i)].y, 15);
  }
  ed.cursor_shown = true;
}

void cursor_hide(Editor& ed) {
  // Restoring twice would paint stale pixels, so only a shown cursor is hidden.
  if (!ed.cursor_shown) return;
  for (int n = 1; n <= 4; ++n)
    for (int i = 0; i < ed.under_count[size_t(n)]; ++i) {
      const auto& px = ed.under_cursor[size_t(n)][size_t(i)];
      platform::PutPixel(px.x, px.y, px.c);
    }
  ed.under_count.fill(0);
  ed.cursor_shown = false;
}

void views_redraw_all(Editor& ed) {
  // A full redraw overwrites the saved pixels; the cursor is marked not shown without restoring
  // them.
  ed.cursor_shown = false;
  ed.under_count.fill(0);
  ed.rs.unit_factor = ed.db.unit_factor;
  ed.rs.unit_name = ed.db.unit_name.c_str();
  ed.renderer.views_redraw(ed.vs, ed.db, ed.rs, ed.input);
  // With a preview active, the backdrop is taken from the freshly drawn views and the preview
  // drawn over it.
  if (ed.preview) {
    backdrop_take(ed);
    ed.preview(ed);
  }
  cursor_draw(ed);
}

void preview_begin(Editor& ed, std::function<void(Editor&)> draw) {
  cursor_hide(ed);
  // A backdrop is taken only when no preview is active, so replacing one preview with another
  // keeps the clean picture.
  if (!ed.preview) backdrop_take(ed);
  ed.preview = std::move(draw);
  preview_draw(ed);
  cursor_draw(ed);
}

void preview_end(Editor& ed) {
  // Restoring the backdrop erases the preview.
  if (!ed.preview) return;
  cursor_hide(ed);
  backdrop_put(ed);
  ed.preview = nullptr;
  cursor_draw(ed);
}

// View matrices are recomputed before the redraw so the redraw uses the new zoom, pan or
// coordinate system.
void views_refresh(Editor& ed) {
  views_update(ed.vs);
  views_redraw_all(ed);
}

// Recomputes the extents and fits them; the views are updated but not redrawn, so callers redraw.
bool zoom_full(Editor& ed) {
  Group& g = *ed.db.working;
  group_extents(g);
  const bool ok = fit_box(ed.vs, g.extents_min, g.extents_max);
  if (!ok) bell();
  views_update(ed.vs);
  return ok;
}

// Returns true on Enter or a new left press, false on Esc or a new right press; other keys go to
// view_key, so cursor keys and zoom keys work while a tool waits.
bool wait_click(Editor& ed) {
  for (;;) {
    const int key = ed.input->poll_key();
    if (key == kKeyEnter) return true;
    if (key == kKeyEsc) return false;
    if (key) {
      view_key(ed, key);
      continue;
    }
    int x, y, b;
    ed.input->mouse(&x, &y, &b);
    // Only buttons down now and not at the last poll count, so a held button does not repeat.
    const int pressed = b & ~ed.buttons;
    const bool moved = x != ed.mouse_x || y != ed.mouse_y;
    const bool first = ed.mouse_x < 0;
    const int dx = x - ed.mouse_x, dy = y - ed.mouse_y;
    ed.mouse_x = x;
    ed.mouse_y = y;
    ed.buttons = b;
    if (moved) {
      alt_movement(ed, first, dx, dy);
      mouse_moved(ed);
    }
    if (pressed & kButtonLeft) {
      // Waits for the release so the same press is not seen by the next wait.
      wait_release(ed.menus, kButtonLeft);
      ed.buttons = 0;
      return true;
    }
    if (pressed & kButtonRight) {
      // A right press waits for both buttons to be released.
      wait_release(ed.menus, kButtonLeft | kButtonRight);
      ed.buttons = 0;
      return false;
    }
    // The idle callback runs only while the mouse is still.
    if (!moved && ed.menus.between_polls) ed.menus.between_polls();
  }
}

void render_mode_step(Editor& ed, bool forward) {
  // The render modes in cycle order; an unknown current mode is treated as the first.
  static constexpr int kCycle[4] = {0, 1, 3, 7};
  int i = 0;
  while (i < 4 && kCycle[i] != ed.rs.render) ++i;
  if (i == 4) i = 0;
  do {
    i = forward ? (i + 1) % 4 : (i + 3) % 4;
  } while (ed.layout.colours <= 16 && (kCycle[i] & kRenderFilled));
  ed.rs.render = kCycle[i];
  status_line_show(ed);
  views_redraw_all(ed);
}

void adjust_isometric(Editor& ed) {
  const View& v = active(ed);
  const int R = iso_dial_radius(v);
  if (R < 2) return;
  // The spokes run from a tenth of the radius to the radius: R 100 gives r0 10.
  const double r0 = R / 10.0;
  // 72 spokes 5 degrees apart; every sixth (each 30 degrees) is drawn in palette index 7, the rest
  // in 8, and each step also draws a chord of the inner and outer circles.
  for (int k = 0; k < 72; ++k) {
    const double t = k * 5 * kPi / 180, t2 = (k + 1) * 5 * kPi / 180;
    const int colour = k % 6 == 0 ? 7 : 8;
    platform::DrawLine(int(std::lround(v.cx + r0 * std::sin(t))), int(std::lround(v.cy + r0 * std::cos(t))),
                       int(std::lround(v.cx + R * std::sin(t))), int(std::lround(v.cy + R * std::cos(t))), colour);
    for (double rad : {r0, double(R)})
      platform::DrawLine(int(std::lround(v.cx + rad * std::sin(t))), int(std::lround(v.cy + rad * std::cos(t))),
                         int(std::lround(v.cx + rad * std::sin(t2))), int(std::lround(v.cy + rad * std::cos(t2))), 8);
  }
  double mx, my;
  iso_marker(R, ed.vs.iso_a, ed.vs.iso_b, &mx, &my);
  const int px = int(std::lround(v.cx + mx)), py = int(std::lround(v.cy + my));
  // The present isometric angles shown as a 5 by 5 square on the dial.
  platform::FillRect(px - 2, py - 2, px + 2, py + 2, 15);
  prompt_set(ed, "Adjust Isometric");
  prompt_line_draw(ed);
  const bool clicked = wait_click(ed);
  prompt_set(ed, "");
  prompt_line_draw(ed);
  // The click is measured from the view's centre; a cancel keeps the angles. The refresh that
  // follows also erases the dial.
  if (clicked) iso_from_click(R, ed.mouse_x - v.cx, ed.mouse_y - v.cy, &ed.vs.iso_a, &ed.vs.iso_b);
  views_refresh(ed);
}

// Each of the three points must be an existing point: a click away from any point asks again, and
// a cancel leaves the coordinate system unchanged.
void coordinate_system_define(Editor& ed) {
  static constexpr const char* kPrompts[3] = {"Define Rightmost Point", "Define Origin Point", "Define a Third Point"};
  Vec3 pts[3];
  for (int i = 0; i < 3; ++i) {
    for (;;) {
      prompt_set(ed, kPrompts[i]);
      prompt_line_draw(ed);
      if (!wait_click(ed)) {
        prompt_set(ed, "");
        prompt_line_draw(ed);
        return;
      }
      pick(*ed.db.working, ed.picks, vec(ed.vs.cursor), pick_frame(ed), ed.rs.hidden, false);
      if (ed.picks.picked_point >= 0) break;
    }
    pts[i] = vec(ed.db.working->points[size_t(ed.picks.picked_point)]);
  }
  prompt_set(ed, "");
  prompt_line_draw(ed);
  // When ucs_from_points refuses the points, the bell sounds and the views are left as they were.
  if (!ucs_from_points(ed.vs, pts[0], pts[1], pts[2])) {
    bell();
    return;
  }
  views_refresh(ed);
}

// Returns 0 when any menu level is dismissed (nothing is refreshed), 1 after an action.
int view_menu(Editor& ed) {
  MenuEnv& env = ed.menus;
  const int x = ed.mouse_x, y = ed.mouse_y;
  int r = menu_popup(env, ed.remembered["View Menu"], "View Menu|:---|d:Redraw|:---|Ww:Window@|Zz:Zoom/Orient@|Rr:Render@",
                     x, y);
  switch (r) {
    case 0: return 0;
    case 1: break;
    case 2: {
      int w = menu_popup(env, ed.remembered["Window Menu"],
                         "Window Menu|:---|Pp:Plan|Ss:Side|Ff:Front|Ii:Isometric|Aa:All four views", x, y);
      if (w == 0) return 0;
      // Item 5 shows all four views; items 1 to 4 show that view alone.
      if (w == 5)
        views_quad(ed.vs);
      else
        view_single(ed.vs, w);
      break;
    }
    case 3: {
      int z = menu_popup(env, ed.remembered["Zoom/Orient Menu"],
                         "Zoom/Orient Menu|:---|Ff:Zoom Full|Ii:Zoom In by 2|Oo:Zoom Out by 2|Bb:Zoom Box|:---|"
                         "Uu:User Defined CS|Dd:Default CS|:---|Aa:Adjust Isometric|:---|Pp:Pan to Centre",
                         x, y);
      switch (z) {
        case 0: return 0;
        case 1: zoom_full(ed); break;
        case 2:
          // Zoom in and out re-centre on the cursor first.
          ed.vs.pan = vec(ed.vs.cursor);
          zoom_set(ed.vs, ed.vs.zoom * 2);
          break;
        case 3:
          ed.vs.pan = vec(ed.vs.cursor);
          zoom_set(ed.vs, ed.vs.zoom / 2);
          break;
        case 4: zoom_box(ed); break;
        case 5: {
          const Mat4 before = ed.vs.to_user;
          coordinate_system_define(ed);
          if (before.m == ed.vs.to_user.m) return 0;  // cancelled: no redraw
          break;
        }
        case 6: ucs_reset(ed.vs); break;
        // Adjust Isometric refreshes the views itself, so the common refresh is skipped.
        case 7: adjust_isometric(ed); return 1;
        case 8: ed.vs.pan = vec(ed.vs.cursor); break;
      }
      break;
    }
    case 4: {
      static constexpr int kModes[4] = {0, 1, 3, 7};
      int m = menu_popup(env, ed.remembered["Render Menu"],
                         "Render Menu|:---|Ww:Wireframe|Bb:Backface culled|Ss:Solid|Hh:Shaded", x, y);
      if (m == 0) return 0;
      // Menu items 1 to 4 map to the render modes 0, 1, 3 and 7.
      ed.rs.render = kModes[m - 1];
      // With 16 colours or fewer only the culling bit survives: Solid and Shaded give culled
      // wireframe.
      if (ed.layout.colours <= 16) ed.rs.render &= kRenderCull;
      status_line_show(ed);
      break;
    }
  }
  views_refresh(ed);
  return 1;
}

// Returns false for keys it does not handle, which editor_input hands on as menu keys. Cursor
// moves break out of the switch to the update at the end; other handled keys return at once.
bool view_key(Editor& ed, int key) {
  ViewState& vs = ed.vs;
  switch (key) {
    // Left and right step along axis 0, up and down along axis 1, with up negative.
    case kKeyLeft: cursor_step(vs, 0, -key_step(ed)); break;
    case kKeyRight: cursor_step(vs, 0, key_step(ed)); break;
    case kKeyUp: cursor_step(vs, 1, -key_step(ed)); break;
    case kKeyDown: cursor_step(vs, 1, key_step(ed)); break;
    case kKeyPgUp: cursor_step(vs, 2, key_step(ed)); break;
    case kKeyPgDn:
      // With the texture palette open, PgDn closes it instead of moving the cursor.
      if (ed.palette_open) {
        texture_palette_show(ed, false);
        return true;
      }
      cursor_step(vs, 2, -key_step(ed));
      break;
    case kKeyHome: vs.cursor = vs.last_click; break;
    case kKeyTab: tab_pick(ed); return true;
    // Enter and Esc act as left and right presses, so the keyboard can replace the mouse.
    case kKeyEnter: left_press(ed); return true;
    case kKeyEsc:
      if (right_press(ed)) ed.right_pressed = true;
      return true;
    case '+':
    case '=':
      vs.pan = vec(vs.cursor);
      zoom_set(vs, vs.zoom * 2);
      views_refresh(ed);
      return true;
    case '-':
      zoom_set(vs, vs.zoom / 2);
      views_refresh(ed);
      return true;
    case 'o':
      vs.pan = vec(vs.cursor);
      views_refresh(ed);
      return true;
    case 'z':
      zoom_box(ed);
      views_refresh(ed);
      return true;
    case 'Z':
      zoom_full(ed);
      views_refresh(ed);
      return true;
    case 'd': views_redraw_all(ed); return true;
    case 'h': {
      cursor_hide(ed);
      View& v = active(ed);
      if (v.shown) {
        // Only the active view: the others keep what they show.
        std::array<int, 5> shown{};
        // The other views are hidden for the redraw and their flags restored afterwards.
        for (int n = 1; n <= 4; ++n) {
          shown[size_t(n)] = vs.views[size_t(n)].shown;
          if (n != vs.active) vs.views[size_t(n)].shown = 0;
        }
        ed.renderer.views_redraw(vs, ed.db, ed.rs, ed.input);
        for (int n = 1; n <= 4; ++n) vs.views[size_t(n)].shown = shown[size_t(n)];
      }
      cursor_draw(ed);
      return true;
    }
    case 'l': coordinate_system_define(ed); return true;
    case 'L':
      ucs_reset(vs);
      views_refresh(ed);
      return true;
    case 'D':
      // Colours 1 to 254 are shown again; 0 and 255 keep their flags.
      for (int c = 1; c <= 254; ++c) ed.rs.hidden[size_t(c)] = false;
      colour_bar_draw(ed);
      views_redraw_all(ed);
      return true;
    case '`': vs.snapping = !vs.snapping; return true;
    case ',':
    case kKeyBackspace: input_edit(ed, key); return true;
    case kKeyF1:
      // F1 toggles the highlight colour between 0 and the current colour.
      ed.rs.highlight_colour = ed.rs.highlight_colour == 0 ? ed.db.current_colour : 0;
      return true;
    case kKeyF2:
      // F2 sets the active view's depth to the cursor's screen depth.
      active(ed).depth = round_saturate(mat_apply(active(ed).V, vec(vs.cursor)).z);
      return true;
    case kKeyF6:
      // From kGridOff F6 wraps to kGridFull; otherwise it steps the grid mode down by one.
      ed.rs.grid_mode = ed.rs.grid_mode == kGridOff ? kGridFull : ed.rs.grid_mode - 1;
      views_redraw_all(ed);
      return true;
    case kKeyF7: render_mode_step(ed, true); return true;
    case kKeyF8: render_mode_step(ed, false); return true;
    case kKeyF9:
      if (vs.single)
        views_quad(vs);
      else
        view_single(vs, vs.active);
      views_refresh(ed);
      return true;
    case kKeyIns:
    case kKeyDel:
      vs.iso_a += (key == kKeyIns ? 1 : -1) * 0.0872664625997164739;
      views_refresh(ed);
      return true;
    case kKeyEnd: adjust_isometric(ed); return true;
    default:
      if (key >= '0' && key <= '9') {
        input_edit(ed, key);
        return true;
      }
      if (key >= kKeyAltF1 && key <= kKeyAltF4) {
        // The distance of the key from kKeyAltF1, divided by 256, plus 1, names the view shown
        // alone.
        view_single(vs, (key - kKeyAltF1) / 256 + 1);
        views_refresh(ed);
        return true;
      }
      // Alt+U clears the transform values only while a selection exists; otherwise the key is not
      // handled here.
      if (key == kKeyAltU && ed.transform_selection) {
        ed.transform_selection = 0;
        ed.transform = InstanceTransform{};
        return true;
      }
      if (key == 0x2D00 || key == 0x1500 || key == 0x2C00 || key == 0x1E00 || key == 0x3000 || key == 0x2300 ||
          key == 0x2F00 || key == 0x1900 || key == 0x1300 || key == 0x2000 || key == 0x3200) {
        transform_key(ed, key);
        return true;
      }
      return false;
  }
  // The cursor keys land here: a new cursor position.
  views_update(vs);
  cursor_changed(ed);
  return true;
}

// Handles view keys and mouse until a key must go to the menus, quitting is asked, or a right
// press asks for the menu.
void editor_input(Editor& ed) {
  ed.right_pressed = false;
  for (;;) {
    if (ed.menus.pending_key || ed.quit) return;
    if (ed.close_requested) {
      // Closing the window goes through the quit question, not around it.
      ed.close_requested = false;
      ed.menus.pending_key = kKeyF10;
      return;
    }
    const int key = ed.input->poll_key();
    if (key) {
      if (!view_key(ed, key)) {
        ed.menus.pending_key = key;
        return;
      }
      // Esc handled as a right press that asked for the menu ends the wait like a right click.
      if (ed.right_pressed) return;
      continue;
    }
    int x, y, b;
    ed.input->mouse(&x, &y, &b);
    const bool moved = x != ed.mouse_x || y != ed.mouse_y;
    const bool first = ed.mouse_x < 0;  // no movement to measure yet
    const int dx = x - ed.mouse_x, dy = y - ed.mouse_y;
    const int pressed = b & ~ed.buttons;
    ed.buttons = b;
    ed.mouse_x = x;
    ed.mouse_y = y;
    if (moved) {
      alt_movement(ed, first, dx, dy);
      mouse_moved(ed);
    }
    // A left press is handled in place and the loop keeps polling.
    if (pressed & kButtonLeft) left_press(ed);
    if ((pressed & kButtonRight) && right_press(ed)) {
      ed.right_pressed = true;
      return;
    }
    // The idle callback runs only when the mouse neither moved nor was pressed.
    if (!moved && !pressed && ed.menus.between_polls) ed.menus.between_polls();
  }
}

}  // namespace vokedit
