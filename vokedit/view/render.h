// Drawing the working group in the views: the drawing order, structures as
// lines, flat, shaded or textured faces, instances, the stroke font, the grid,
// frames and view labels.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/video.h"
#include "vokedit/db/database.h"
#include "vokedit/shell/input.h"
#include "vokedit/view/raster.h"
#include "vokedit/view/shade.h"
#include "vokedit/view/views.h"

namespace vokedit {

inline constexpr int kRenderCull = 1, kRenderFilled = 2, kRenderShaded = 4;
enum GridMode { kGridOff = 0, kGridSide = 1, kGridDots = 2, kGridFull = 3 };

struct RenderSettings {
  int render = kRenderCull;
  int highlight_colour = 32;
  std::array<bool, 256> hidden{};
  bool selection_shown = false;  // every structure drawn in colour 15
  int grid_mode = kGridOff;
  double grid_spacing = 0;  // in units; 0 automatic
  int grid_colour = 0;      // 0: chosen by the grid mode
  double unit_factor = 1;
  const char* unit_name = "mm";
};

// The stroke font's metrics and glyphs, taken from the font tree's root.
struct StrokeFont {
  bool usable = false;
  int64_t H = 0, W = 0, x0 = 0, y0 = 0;
  const Group* group = nullptr;
  std::array<std::vector<const Structure*>, 96> glyphs;  // codes 32..127
};
// Usable when "height" and "width" name two points each that give a cell
// of positive size.
void stroke_font_prepare(StrokeFont& f, const Group* root);

// Face facing away from the viewer: more than 3 references, no "+" or "="
// in the name, and (P1 - P0) x (P2 - P1) of the first three screen points at
// least 0.0001 long with a z of 0 or more.
bool faces_away(const Structure& s, const Vec3* p0, const Vec3* p1, const Vec3* p2);

// z statistics of a structure's screen points, for the drawing order.
struct DepthStats {
  double mean = 0, least = 0, greatest = 0;
  bool outline = true;
  bool plane = false;  // the first three points span a plane
  Vec3 p0, normal;     // (P1 - P0) x (P2 - P1)
  double normal_length = 0;
};
// -1, 0 or 1: where Y's points lie against the plane of X's first three.
int plane_side(const Group& g, const DepthStats& x, const Structure& y, const std::vector<Vec3>& proj);
// Whether entry b, ahead of entry a, moves behind it.
bool order_swaps(const Group& g, const Structure& b, const DepthStats& sb, const Structure& a, const DepthStats& sa,
                 const std::vector<Vec3>& proj);
DepthStats depth_stats(const Group& g, const Structure& s, const std::vector<Vec3>& proj);
// Shell sort of order (structure indices of g) into painter's order. With
// input, a waiting key stops it (false): sorting a group of many thousand
// structures takes long enough that typing must cut it short like drawing.
bool drawing_order(const Group& g, const std::vector<Vec3>& proj, std::vector<int32_t>& order,
                   std::vector<DepthStats>& stats, InputSource* input = nullptr);

// Per-point normals from the closed outlines using each point.
void vertex_normals_compute(Group& g);

// The automatic grid spacing: from 0.0000001 up by tens until the on-screen
// spacing lies between twice the lower limit and the upper one; 0 when even
// the first spacing is above the upper limit (the grid is then left out).
double grid_auto_spacing(double pixels_per_unit, double lower, double upper);
void grid_limits(int mode, int half_width, double* lower, double* upper);

class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  ShadeTables shades;
  StrokeFont font;

  // Clears and draws every shown view. Returns false when it stopped because
  // a key was waiting (the key is left queued).
  bool views_redraw(ViewState& vs, Database& db, const RenderSettings& rs, InputSource* input);
  // Clear, grid, frame and label of one view.
  void view_background(const ViewState& vs, int n, const RenderSettings& rs);
  // One structure of g through m (world to screen), clipped to the view.
  // proj: the screen points of g under m, when already known.
  void structure_draw(Group& g, const Structure& s, const View& v, const Mat4& m, const RenderSettings& rs,
                      const std::vector<Vec3>* proj = nullptr);
  // Text at pos (coordinate units, mapped by m) with justification bits
  // 8 centre, 4 right, 1 middle, 2 above.
  void stroke_text(const View& v, const Mat4& m, std::string_view text, Vec3 pos, int bits, int colour);
  // A line between two screen points, clipped to the view.
  void line(const View& v, Vec3 a, Vec3 b, int colour);
  // Text in screen pixels, cell height about px pixels.
  void stroke_text_screen(const View& v, std::string_view text, int x, int y, int px, int bits, int colour);

  // What the last grid showed: its label, or "GRID DECLUTTERED".
  const char* grid_text() const { return grid_text_; }

 private:
  void draw_group(Group& g, const View& v, const Mat4& m, const RenderSettings& rs);
  void draw_label(const Structure& s, Vec3 at, const View& v, const Mat4& m, int colour, const RenderSettings& rs);
  void fill(const View& v, const Structure& s, int colour, double face_light, bool shaded, const RenderSettings& rs);
  void grid(const ViewState& vs, const View& v, const RenderSettings& rs);
  platform::DrawingSurface span_surface();

  platform::DrawingSurface span_ = nullptr;
  uint8_t* span_pixels_ = nullptr;
  RasterScratch scratch_;
  std::vector<RasterVertex> corners_;
  std::vector<Vec3> screen_pts_;
  std::vector<const Group*> drawing_;  // groups being drawn, against instances that show themselves
  std::array<std::vector<Vec3>, 5> proj_;
  std::array<std::vector<int32_t>, 5> order_;
  std::vector<DepthStats> stats_;
  const Mat4* current_m_ = nullptr;
  Group* current_g_ = nullptr;
  char grid_text_[64] = {};
};

}  // namespace vokedit
