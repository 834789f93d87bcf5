// Picking in the working group: the nearest referenced point, or a nearer
// segment, and the structures that use it as candidates that repeated picks
// of the same place cycle through.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "vokedit/db/database.h"
#include "vokedit/db/geometry.h"

namespace vokedit {

inline constexpr size_t kMaxCandidates = 50;

struct PickState {
  std::vector<Structure*> candidates;
  int current = -1;
  int32_t point = -1, point2 = -1;  // the point, or the segment's two points
  bool segment = false;
  Structure* picked = nullptr;
  int32_t picked_point = -1;
};

// Forgets the candidates (the main loop does before every command).
void pick_reset(PickState& p);

// Picks at the cursor. Distances are measured in x and y after frame (the
// active view's turn, so that picks work in every view; the identity in the
// plan view) and z is ignored. point_only: outline references only, without
// the closing reference of closed outlines, and no segments. Structures of a
// hidden colour are not offered. Returns the chosen candidate or none.
Structure* pick(Group& g, PickState& p, Vec3 cursor, const Mat4& frame, const std::array<bool, 256>& hidden,
                bool point_only);

}  // namespace vokedit
