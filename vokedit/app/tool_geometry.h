// The geometry of the construction and editing tools, over the working group
// of a database and the active view's matrices (V world to screen, W back):
// no screen and no input here, so that every tool's result can be tested.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "vokedit/db/database.h"
#include "vokedit/db/geometry.h"

namespace vokedit {

inline constexpr int kMaxPolyPoints = 100;
inline constexpr int kMaxMeshCells = 100;  // a side
inline constexpr int kMaxRotateCopies = 360;

GroupPoint round_point(Vec3 v);
Vec3 to_vec(GroupPoint p);

// M of the transform values: scales 10^(S/100) (z times Mi), then Rz, Rx
// (+180 degrees when Mi < 0), Ry. The identity at rest.
Mat4 transform_matrix(const InstanceTransform& t);
// p -> e + M (p - s), rounded.
GroupPoint drag_apply(const Mat4& M, GroupPoint s, GroupPoint e, GroupPoint p);

void highlights_clear(Group& g);

// Move (code 1): an instance takes t into its record first (t is then reset)
// and its at point moves by the drag; an outline's points move by the drag
// transform (each shared point once).
void structure_move(Database& db, Structure& s, InstanceTransform& t, GroupPoint start, GroupPoint end);
// Copy (code 2): a new outline with the moved points, the old u, v and name;
// an instance is copied onto a new point with the transform values.
Structure* structure_copy(Database& db, const Structure& s, const InstanceTransform& t, GroupPoint start,
                          GroupPoint end);
void structure_flatten(Database& db, Structure& s);

// The end of a constrained segment from a: vertical (a's x) when |dx| < |dy|,
// else horizontal (a's y).
GroupPoint constrain_segment(GroupPoint a, GroupPoint b);
// The next point of a constrained polyline after pts (whose first segment
// chose the direction; each following one takes the other).
GroupPoint constrain_polyline(const std::vector<GroupPoint>& pts, GroupPoint b);

// The n + 1 corners of a regular polygon about c through b, turned in the
// screen plane of V; n held within 3 .. 996.
std::vector<GroupPoint> regular_polygon_points(GroupPoint c, GroupPoint b, int n, const Mat4& V, const Mat4& W,
                                               bool constrained);
// The 5 corners of the screen-plane rectangle from a to b at b's depth.
std::vector<GroupPoint> box_points(GroupPoint a, GroupPoint b, const Mat4& V, const Mat4& W);
// Reverses a closed outline that faces away in V (backface culling on).
void facing_fix(Database& db, Structure& s, const Mat4& V);

// Peak: triangles to the centroid replace a base of at least 3 references.
bool peak_make(Database& db, Structure& base, const Mat4& V, bool culling);
// Mesh: n x n cells of four triangles each replace a base of at least 5
// references; n below 2 gives 10, above kMaxMeshCells is held there.
bool mesh_make(Database& db, Structure& base, int n);

// Extrusion of object along path (a structure of the working group); false
// when either is unfit. The object is replaced by an instance of the new
// "EXTRUSION*" subgroup.
bool extrude_make(Database& db, Structure& path, Structure& object, const Mat4& to_user);
// Pipe of object along path; the object stays. view_dir: the active view's
// line of sight in world coordinates, for a line object.
bool pipe_make(Database& db, Structure& path, Structure& object, Vec3 view_dir);

// The texture methods: 0 remove, 1 deform, 2 aligned (scale1000 = scale x 1000).
bool texture_apply(Database& db, Structure& s, int method, int32_t scale1000);

// The decal's 5 corners about centre a with the cursor b (screen coordinates
// of V, b at a's depth), in the texture's proportions.
std::vector<GroupPoint> decal_points(GroupPoint a, GroupPoint b, const Texture& t, const Mat4& V, const Mat4& W);

// Multiple selection: toggles the marks of the points whose V position lies
// in the box of the screen points a and b (borders included).
void marks_toggle_box(const Group& g, std::vector<bool>& marks, Vec3 a, Vec3 b, const Mat4& V);
// A structure all of whose points (an instance: its at point) are marked.
bool structure_marked(const Structure& s, const std::vector<bool>& marks);
// Highlights the structures with at least one marked point.
void marks_highlight(Group& g, const std::vector<bool>& marks);
// Rotate's input: degrees (0 or none: 90) and copies (0 or none: 1, at most
// kMaxRotateCopies; clamped tells).
void rotate_input(const std::string& text, double* degrees, int* copies, bool* clamped);
// count copies of s, each turned by degrees about the axis from a to b.
void rotate_copies(Database& db, const Structure& s, GroupPoint a, GroupPoint b, double degrees, int count);

}  // namespace vokedit
