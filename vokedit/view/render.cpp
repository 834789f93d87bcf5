/*
 * Draws the working group into the shown views. views_redraw clears each view, projects the
 * group's points once per view, drops faces turned away, sorts the rest into painter's order and
 * then draws one order position across all views at a time. structure_draw turns a structure into
 * clipped lines, into a face filled through scan_polygon and fill, or for an instance into a
 * recursive draw of another group. The member buffers are shared between these calls: corners_
 * must be filled before fill runs, and drawing_ tracks the groups being drawn. Labels use the
 * stroke font that stroke_font_prepare reads from a font tree.
 */
#include "vokedit/view/render.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/iowin32.h"

namespace vokedit {

namespace {

Vec3 vec(GroupPoint p) { return {double(p.x), double(p.y), double(p.z)}; }

// Substrings of a structure's name such as "+", "=", "-" and "@ANIMATE" switch drawing behaviour
// below.
bool has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }

// Texel coordinates outside the picture wrap around.
int wrap(double t, int size) {
  if (!std::isfinite(t) || size <= 0) return 0;
  // The clamp to plus or minus 1e15 keeps the value in int64 range, and a negative remainder is
  // moved up; for example, t=-1.5 and size 8 give floor -2 and remainder -2, so the result is 6.
  int64_t i = int64_t(std::floor(std::fmax(std::fmin(t, 1e15), -1e15)));
  int64_t m = i % size;
  return int(m < 0 ? m + size : m);
}

double light_of(Vec3 screen_normal) {
  Vec3 n = unit_vector(screen_normal);
  // The dot product of the unit normal with the light direction, lying between -1 and 1 for a unit
  // normal.
  return kLightY * n.y + kLightZ * n.z;
}

}  // namespace

bool faces_away(const Structure& s, const Vec3* p0, const Vec3* p1, const Vec3* p2) {
  if (s.ref_count() <= 3 || has(s.name, "+") || has(s.name, "=")) return false;
  if (!p0 || !p1 || !p2) return false;
  const Vec3 n = cross(*p1 - *p0, *p2 - *p1);
  // The length floor prevents three collinear first points from counting as turned away.
  return length(n) >= 0.0001 && n.z >= 0;
}

void stroke_font_prepare(StrokeFont& f, const Group* root) {
  // Resetting first leaves the font unusable on every early return.
  f = StrokeFont{};
  if (!root) return;
  const Structure* height = nullptr;
  const Structure* width = nullptr;
  for (const auto& s : root->structures) {
    if (s->name == "height") height = s.get();
    if (s->name == "width") width = s.get();
  }
  auto two = [&](const Structure* s, GroupPoint* a, GroupPoint* b) {
    if (!s || s->ref_count() < 2 || !root->valid_point(s->refs[0].index) || !root->valid_point(s->refs[1].index))
      return false;
    *a = root->points[size_t(s->refs[0].index)];
    *b = root->points[size_t(s->refs[1].index)];
    return true;
  };
  GroupPoint h0, h1, w0, w1;
  if (!two(height, &h0, &h1) || !two(width, &w0, &w1)) return;
  // The subtraction is done in 64 bits, so coordinates far apart cannot overflow; x0 and y0 are
  // set even when the size check below then rejects the font.
  f.H = int64_t(h1.y) - h0.y;
  f.W = int64_t(w1.x) - w0.x;
  f.x0 = w0.x;
  f.y0 = h0.y;
  if (f.H <= 0 || f.W <= 0) return;
  for (const auto& s : root->structures) {
    if (s->name.size() != 1 || s->is_instance()) continue;
    const int c = static_cast<unsigned char>(s->name[0]);
    if (c < 32 || c > 127) continue;
    // A glyph may have several structures, each drawn as one stroke.
    f.glyphs[size_t(c - 32)].push_back(s.get());
  }
  f.group = root;
  f.usable = true;
}

Renderer::Renderer() {
  shade_tables_build(shades);
  // Reserving up front means later frames mostly reuse capacity instead of allocating.
  scratch_.crossings.reserve(64);
  corners_.reserve(256);
  screen_pts_.reserve(256);
  drawing_.reserve(64);
}

Renderer::~Renderer() { platform::v_FreeSurface(span_); }

platform::DrawingSurface Renderer::span_surface() {
  if (!span_) {
    // The surface is created on first use and holds one row of 2048 pixels, which is why fill caps
    // span length at 2048.
    platform::v_CreateDrawingSurface(&span_, &span_pixels_, 2048, 2);
    if (!span_ || !span_pixels_) platform::FatalError("CreateDrawingSurface() in texture_map_line() failed!");
  }
  return span_;
}

void Renderer::line(const View& v, Vec3 a, Vec3 b, int colour) {
  double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
  if (!clip_line(x1, y1, x2, y2, v.rect())) return;
  const int ix1 = int(std::lround(x1)), iy1 = int(std::lround(y1)), ix2 = int(std::lround(x2)),
            iy2 = int(std::lround(y2));
  platform::DrawLine(ix1, iy1, ix2, iy2, colour);
  platform::PutPixel(ix2, iy2, colour);  // the line leaves out its end point
}

void Renderer::fill(const View& v, const Structure& s, int colour, double face_light, bool shaded,
                    const RenderSettings& rs) {
  // Highlighted structures and the selection view bypass texture and light, and textures are used
  // only when the pixel buffer covers width times height.
  const bool textured = s.texture && s.texture->width > 0 && s.texture->height > 0 &&
                        s.texture->pixels.size() >= size_t(s.texture->width) * size_t(s.texture->height) &&
                        colour != rs.highlight_colour && !rs.selection_shown;
  const bool lit = colour != rs.highlight_colour && !rs.selection_shown && !has(s.name, "+");
  const bool keep_base = has(s.name, "-");
  const int flat = lit ? shade_colour(shades, colour, face_light, keep_base) : colour;
  const bool per_pixel = textured || (lit && shaded);
  if (per_pixel) span_surface();
  const Texture* tex = textured ? s.texture : nullptr;
  const Rect clip = v.rect();
  // corners_ must already hold this face's corners, since structure_draw fills it just before
  // calling.
  scan_polygon(corners_.data(), int(corners_.size()), clip, scratch_,
               [&](int y, int x1, int x2, const SpanEnd& l, const SpanEnd& r) {
                 if (!per_pixel) {
                   platform::FillRect(x1, y, x2, y, flat);
                   return;
                 }
                 const double dx = r.x - l.x;
                 int len = x2 - x1 + 1;
                 if (len > 2048) len = 2048;
                 for (int i = 0; i < len; ++i) {
                   // t is the pixel's position between the two crossings; with l.x=10.5, r.x=20.5
                   // and pixel 11, t=0.05.
                   const double t = dx > 0 ? (double(x1 + i) - l.x) / dx : 0;
                   const double light = shaded ? l.light + t * (r.light - l.light) : face_light;
                   int c;
                   if (tex) {
                     const int tu = wrap(l.u + t * (r.u - l.u), tex->width);
                     const int tv = wrap(l.v + t * (r.v - l.v), tex->height);
                     const uint8_t texel = tex->pixels[size_t(tv) * size_t(tex->width) + size_t(tu)];
                     // The texel is a palette index, and it is shaded through the table row of the
                     // interpolated light.
                     c = shades.level[size_t(light_level(light))][texel];
                   } else {
                     c = shade_colour(shades, colour, light, keep_base);
                   }
                   span_pixels_[i] = uint8_t(c);
                 }
                 platform::DrawSurface(platform::Point(), x1, y, span_, 0, 0, len, 1, 2);
               });
}

void Renderer::structure_draw(Group& g, const Structure& s, const View& v, const Mat4& m, const RenderSettings& rs,
                              const std::vector<Vec3>* proj) {
  const bool highlighted = (s.flags & kHighlighted) != 0;
  int colour = s.colour & 255;
  // The selection colour and the highlight override the hidden colours, so only a structure drawn
  // in its own colour can be hidden.
  if (rs.selection_shown)
    colour = 15;
  else if (highlighted)
    colour = rs.highlight_colour & 255;
  else if (rs.hidden[size_t(colour)])
    return;
  // Text glyphs of the font tree are neither culled, filled nor labelled.
  const bool in_font = font.group && &tree_root(g) == font.group;

  if (s.is_instance()) {
    std::optional<Mat4> im = instance_matrix(g, s);
    if (!im) return;
    Group* shown = group_find(&g, s.instance->use);
    if (!shown) return;
    // An instance that shows a group being drawn (itself or an ancestor)
    // would never end: it draws nothing.
    if (std::find(drawing_.begin(), drawing_.end(), shown) != drawing_.end()) return;
    for (const Group* a = &g; a; a = a->parent)
      if (a == shown) return;
    // mm maps the shown group's points first through the instance matrix and then through m.
    const Mat4 mm = mat_mul(m, *im);
    // Both groups stay on drawing_ while the shown group draws, so a nested instance of either is
    // refused.
    drawing_.push_back(&g);
    drawing_.push_back(shown);
    draw_group(*shown, v, mm, rs);
    drawing_.pop_back();
    drawing_.pop_back();
    if (!in_font && g.valid_point(s.instance->at))
      draw_label(s, vec(g.points[size_t(s.instance->at)]), v, m, colour, rs);
    return;
  }

  // Screen points of the valid references; references to missing points are skipped.
  screen_pts_.clear();
  for (const PointRef& r : s.refs) {
    if (!g.valid_point(r.index)) continue;
    // proj is indexed by point index of g, so it is only passed for the top-level group; nested
    // groups are projected here through m.
    screen_pts_.push_back(proj ? (*proj)[size_t(r.index)] : mat_apply(m, vec(g.points[size_t(r.index)])));
  }
  const size_t n = screen_pts_.size();
  if (n == 0) return;
  // The first three valid screen points decide culling, because missing points were skipped.
  if ((rs.render & kRenderCull) && !in_font && n >= 3 &&
      faces_away(s, &screen_pts_[0], &screen_pts_[1], &screen_pts_[2]))
    return;
  // A closed outline needs more than three points, the last one repeating the first, to make a
  // face.
  const bool closed = s.closed() && n > 3;
  const bool filled = (rs.render & kRenderFilled) && closed && !in_font && !has(s.name, "+") &&
                      !has(s.name, "@ANIMATE");
  if (filled) {
    const bool shaded = (rs.render & kRenderShaded) != 0;
    const double face_light = light_of(cross(screen_pts_[1] - screen_pts_[0], screen_pts_[2] - screen_pts_[1]));
    // This covers groups reached through instances, whose normals views_redraw does not compute.
    if (shaded && g.vertex_normals.size() != g.points.size()) vertex_normals_compute(g);
    corners_.clear();
    size_t k = 0;
    for (const PointRef& r : s.refs) {
      if (!g.valid_point(r.index)) continue;
      // For A B C D A, n is 5 and four corners are kept.
      if (k + 1 == n) break;  // the closing reference repeats the first
      const Vec3& p = screen_pts_[k++];
      double light = face_light;
      // Vertex light uses each point's normal mapped by the linear part of m.
      if (shaded) light = light_of(mat_apply_linear(m, g.vertex_normals[size_t(r.index)]));
      corners_.push_back({p.x, p.y, light, double(r.u), double(r.v)});
    }
    fill(v, s, colour, face_light, shaded, rs);
  } else {
    for (size_t i = 0; i + 1 < n; ++i) line(v, screen_pts_[i], screen_pts_[i + 1], colour);
    // A lone point is drawn as a zero-length line, which the end-point PutPixel in line makes
    // visible.
    if (n == 1) line(v, screen_pts_[0], screen_pts_[0], colour);
  }
  if (!in_font && !s.name.empty()) {
    const PointRef* first = nullptr;
    for (const PointRef& r : s.refs)
      if (g.valid_point(r.index)) {
        first = &r;
        break;
      }
    if (first) draw_label(s, vec(g.points[size_t(first->index)]), v, m, colour, rs);
  }
}

void Renderer::draw_group(Group& g, const View& v, const Mat4& m, const RenderSettings& rs) {
  // Nested groups are drawn in stored order, without culling or sorting.
  for (const auto& s : g.structures) structure_draw(g, *s, v, m, rs);
}

void Renderer::draw_label(const Structure& s, Vec3 at, const View& v, const Mat4& m, int colour,
                          const RenderSettings& rs) {
  // Hiding colour 255 hides all labels.
  if (rs.hidden[255]) return;
  if (s.is_instance()) {
    if (colour == 0 && !(s.flags & kHighlighted)) return;
    if (!s.name.empty())
      stroke_text(v, m, s.name, at, 8 | 2, colour);
    else
      stroke_text(v, m, s.instance->use, at, 8, colour);
    return;
  }
  stroke_text(v, m, s.name, at, 8 | 2, colour);
}

void Renderer::stroke_text(const View& v, const Mat4& m, std::string_view text, Vec3 pos, int bits, int colour) {
  if (!font.usable) return;
  // Font coordinates are 30 times coordinate units, so pos is scaled up here and every glyph point
  // is scaled back by 1/30 before m.
  Vec3 start = pos * 30.0;
  const int64_t width = int64_t(text.size()) * font.W;
  if (bits & 8) start.x -= double(width / 2);
  if (bits & 4) start.x -= double(width);
  if (bits & 1) start.y -= double(font.H / 2);
  if (bits & 2) start.y -= double(font.H);
  const Group& g = *font.group;
  for (size_t k = 0; k < text.size(); ++k) {
    const int c = static_cast<unsigned char>(text[k]);
    if (c < 32 || c > 127) continue;
    // Glyphs sit in a 16-column grid in the font tree; 'A' (65) lies in column 1, row 2, at (x0+W,
    // y0+2H), and shift moves that cell to the k-th position after start.
    const Vec3 cell{double(font.x0 + (c % 16) * font.W), double(font.y0 + ((c - 32) / 16) * font.H), 0};
    const Vec3 shift = start - cell + Vec3{double(int64_t(k) * font.W), 0, 0};
    for (const Structure* s : font.glyphs[size_t(c - 32)]) {
      bool have = false;
      Vec3 prev;
      for (const PointRef& r : s->refs) {
        if (!g.valid_point(r.index)) continue;
        const Vec3 p = mat_apply(m, (vec(g.points[size_t(r.index)]) + shift) * (1.0 / 30));
        // Consecutive valid references are joined, so a missing point is bridged by one line.
        if (have) line(v, prev, p, colour);
        prev = p;
        have = true;
      }
    }
  }
}

void Renderer::stroke_text_screen(const View& v, std::string_view text, int x, int y, int px, int bits, int colour) {
  if (!font.usable) return;
  // k makes a cell of H font units, which is H/30 units after scaling, come out px pixels tall;
  // for example, px=12 and H=300 give k=1.2, and 10 units times 1.2 is 12 pixels.
  const double k = double(px) * 30 / double(font.H);
  const Mat4 m = mat_mul(mat_translate({double(x), double(y), 0}), mat_scale({k, k, k}));
  stroke_text(v, m, text, {}, bits, colour);
}

void vertex_normals_compute(Group& g) {
  // Each closed outline with at least four references adds its unit face normal to every point it
  // lists except the closing one, and the sums are then normalised.
  g.vertex_normals.assign(g.points.size(), Vec3{});
  for (const auto& s : g.structures) {
    if (s->is_instance() || !s->closed() || s->ref_count() < 4) continue;
    const auto& r = s->refs;
    if (!g.valid_point(r[0].index) || !g.valid_point(r[1].index) || !g.valid_point(r[2].index)) continue;
    const Vec3 p0 = vec(g.points[size_t(r[0].index)]), p1 = vec(g.points[size_t(r[1].index)]),
               p2 = vec(g.points[size_t(r[2].index)]);
    const Vec3 n = unit_vector(cross(p1 - p0, p2 - p1));
    for (size_t i = 0; i + 1 < r.size(); ++i)
      if (g.valid_point(r[i].index)) g.vertex_normals[size_t(r[i].index)] = g.vertex_normals[size_t(r[i].index)] + n;
  }
  for (Vec3& n : g.vertex_normals) n = unit_vector(n);
}

bool Renderer::views_redraw(ViewState& vs, Database& db, const RenderSettings& rs, InputSource* input) {
  // Views are numbered 1 to 4, and all backgrounds are cleared before any structure is drawn.
  for (int n = 1; n <= 4; ++n)
    if (vs.views[size_t(n)].shown) view_background(vs, n, rs);
  Group& g = *db.working;
  size_t longest = 0;
  for (int n = 1; n <= 4; ++n) {
    const View& v = vs.views[size_t(n)];
    if (!v.shown) continue;
    auto& proj = proj_[size_t(n)];
    proj.resize(g.points.size());
    for (size_t i = 0; i < g.points.size(); ++i) proj[i] = mat_apply(v.V, vec(g.points[i]));
    auto& order = order_[size_t(n)];
    order.clear();
    for (size_t i = 0; i < g.structures.size(); ++i) {
      const Structure& s = *g.structures[i];
      if ((rs.render & kRenderCull) && !s.is_instance() && s.ref_count() >= 3) {
        const auto& r = s.refs;
        if (g.valid_point(r[0].index) && g.valid_point(r[1].index) && g.valid_point(r[2].index) &&
            faces_away(s, &proj[size_t(r[0].index)], &proj[size_t(r[1].index)], &proj[size_t(r[2].index)]))
          continue;
      }
      order.push_back(int32_t(i));
    }
    // A waiting key stops sorting; this view's order is emptied and the redraw gives up.
    if (!drawing_order(g, proj, order, stats_, input)) {
      order.clear();
      return false;
    }
    longest = std::max(longest, order.size());
  }
  if (rs.render & kRenderShaded) vertex_normals_compute(g);
  // Drawing one order position in every view before the next makes a key interruption leave all
  // views equally far along.
  for (size_t pos = 0; pos < longest; ++pos) {
    for (int n = 1; n <= 4; ++n) {
      const View& v = vs.views[size_t(n)];
      if (!v.shown || pos >= order_[size_t(n)].size()) continue;
      drawing_.clear();
      // Each top-level structure starts with only g on the instance guard.
      drawing_.push_back(&g);
      structure_draw(g, *g.structures[size_t(order_[size_t(n)][pos])], v, v.V, rs, &proj_[size_t(n)]);
    }
    if (input && input->key_waiting()) return false;
  }
  return true;
}

}  // namespace vokedit
