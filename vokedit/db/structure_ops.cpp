// Points and structures of the working group.
#include <algorithm>
#include <set>

#include "base/text.h"
#include "vokedit/db/database.h"
#include "vokedit/db/oom.h"

namespace vokedit {

namespace {

// Returns the structure's address, which stays valid while g owns it, even when the vector later
// reallocates and moves its unique_ptrs.
Structure* append(Group& g, std::unique_ptr<Structure> s) {
  g.structures.push_back(std::move(s));
  return g.structures.back().get();
}

// Removes s from g; false when it is not there.
bool erase_from(Database& db, Group& g, const Structure* s) {
  auto it = std::find_if(g.structures.begin(), g.structures.end(), [&](const auto& p) { return p.get() == s; });
  if (it == g.structures.end()) return false;
  // The pointer leaves the candidate list before the structure is freed, so no candidate names a
  // freed structure.
  std::erase(db.candidates, s);
  g.structures.erase(it);
  return true;
}

// Unless force_new, reuses the last equal point, searching from the end, and otherwise appends.
// With points A, B, A and p equal to A, it returns 2; with force_new it appends and returns 3.
int32_t add_point(Group& g, GroupPoint p, bool force_new) {
  if (!force_new)
    for (size_t i = g.points.size(); i-- > 0;)
      if (g.points[i] == p) return int32_t(i);
  g.points.push_back(p);
  return int32_t(g.points.size() - 1);
}

// Adds in 64 bits so the sum cannot wrap, then clamps to the int32 range: INT32_MAX plus 5 gives
// INT32_MAX.
int32_t add_saturate(int32_t a, int64_t d) {
  int64_t v = int64_t(a) + d;
  return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t group_group_add_point(Database& db, int32_t x, int32_t y, int32_t z, bool force_new) {
  return guard_alloc("group_group_add_point", [&] { return add_point(*db.working, {x, y, z}, force_new); });
}

// A negative ref_count gives no references. The new structure is appended to the working group
// with default fields.
Structure* alloc_struct(Database& db, int32_t ref_count) {
  return guard_alloc("alloc_struct", [&] {
    auto s = std::make_unique<Structure>();
    s->refs.resize(size_t(std::max(ref_count, 0)));
    return append(*db.working, std::move(s));
  });
}

// Each point is matched to an equal working-group point when one exists, so outlines meeting at a
// corner share its index.
Structure* db_add_outline(Database& db, std::span<const GroupPoint> points) {
  if (points.empty()) return nullptr;
  Structure* s = alloc_struct(db, int32_t(points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    int32_t index = group_group_add_point(db, points[i].x, points[i].y, points[i].z, false);
    s->refs[i].index = std::max(index, 0);
  }
  s->colour = db.current_colour;
  db_name_set(db, *s, db.current_identifier);
  return s;
}

Structure* group_add_instance(Database& db, const InstanceRecord& record, std::string_view name) {
  return guard_alloc("group_add_instance", [&] {
    auto s = std::make_unique<Structure>();
    s->colour = db.current_colour;
    s->instance = std::make_unique<InstanceRecord>(record);
    s->name = std::string(name);
    return append(*db.working, std::move(s));
  });
}

void db_name_set(Database&, Structure& s, std::string_view name) {
  guard_alloc("db_name_set", [&] { s.name = std::string(name); });
}

// The clone gets its own copy of the instance record, so either one can change without touching
// the other. It keeps the same point indices, and the name is set last through db_name_set.
Structure* db_clone_structure(Database& db, const Structure& s) {
  Structure* c = guard_alloc("db_clone_structure", [&] {
    auto n = std::make_unique<Structure>();
    n->colour = s.colour;
    n->flags = s.flags;
    n->refs = s.refs;
    if (s.instance) n->instance = std::make_unique<InstanceRecord>(*s.instance);
    n->texture_mode = s.texture_mode;
    n->texture_param = s.texture_param;
    n->texture = s.texture;
    n->texture_name = s.texture_name;
    n->normal = s.normal;
    return append(*db.working, std::move(n));
  });
  db_name_set(db, *c, s.name);
  return c;
}

// Only an instance whose anchor is a valid point is copied, otherwise this returns null. The new
// anchor is the old one moved by to minus from, saturating per axis: anchor (10, 0, 0), from (0,
// 0, 0) and to (5, -3, 0) give (15, -3, 0). The transform's reals are truncated toward zero.
Structure* db_copy_struct_using_instance(Database& db, const Structure& s, std::string_view name,
                                         GroupPoint from, GroupPoint to, const InstanceTransform& t) {
  Group& w = *db.working;
  if (!s.is_instance() || !w.valid_point(s.instance->at)) return nullptr;
  return guard_alloc("db_copy_struct_using_instance", [&] {
    GroupPoint at = w.points[size_t(s.instance->at)];
    GroupPoint p{add_saturate(at.x, int64_t(to.x) - from.x), add_saturate(at.y, int64_t(to.y) - from.y),
                 add_saturate(at.z, int64_t(to.z) - from.z)};
    InstanceRecord r = *s.instance;
    // force_new always appends, so the copy gets an anchor of its own even when an equal point
    // already exists.
    r.at = add_point(w, p, true);
    r.sx = trunc_saturate(t.sx);
    r.sy = trunc_saturate(t.sy);
    r.sz = trunc_saturate(t.sz);
    r.rx = trunc_saturate(t.rx);
    r.ry = trunc_saturate(t.ry);
    r.rz = trunc_saturate(t.rz);
    r.mi = trunc_saturate(t.mi);
    return group_add_instance(db, r, name);
  });
}

// The points the structure used stay until group_compact runs on the request set here.
bool db_erase_structure(Database& db, Structure& s) {
  if (!erase_from(db, *db.working, &s)) return false;
  db.compact_needed = true;
  return true;
}

// Instances anchored at index are removed. Outlines lose every reference to the point and are
// removed when fewer than two references remain. The point itself stays until compaction.
void db_erase_point(Database& db, int32_t index) {
  Group& w = *db.working;
  std::vector<Structure*> highlighted;
  guard_alloc("db_erase_point", [&] {
    // i advances only when the structure at i stays, because erasing shifts the next one into slot
    // i.
    for (size_t i = 0; i < w.structures.size();) {
      Structure& s = *w.structures[i];
      if (s.is_instance()) {
        if (s.instance->at == index)
          erase_from(db, w, &s);
        else
          ++i;
        continue;
      }
      auto names_it = [&](const PointRef& r) { return r.index == index; };
      if (std::none_of(s.refs.begin(), s.refs.end(), names_it)) {
        ++i;
        continue;
      }
      s.flags |= kHighlighted;
      // Read before the erase, which may remove the closing reference.
      bool was_closed = s.closed();
      std::erase_if(s.refs, names_it);
      auto& r = s.refs;
      // Re-closes an outline whose first point was erased: A, B, C, D, A without A is B, C, D and
      // becomes B, C, D, B.
      if (was_closed && r.size() > 2 && r.front().index != r.back().index) r.push_back(r.front());
      // A closed outline left as X, Y, X becomes the segment X, Y; for example, A, B, C, A without
      // C gives A, B, A and then A, B.
      if (was_closed && r.size() == 3 && r.front().index == r.back().index) r.pop_back();
      if (r.size() > 1) {
        r.shrink_to_fit();
        highlighted.push_back(&s);
        ++i;
      } else {
        erase_from(db, w, &s);
      }
    }
  });
  db.compact_needed = true;
  // Only outlines that survived are unflagged; erased ones are already freed.
  for (Structure* s : highlighted) s->flags &= ~kHighlighted;
}

// Returns the first new point index, or -1 when s is an instance, count is not positive, index is
// invalid or s never references it. Each new point copies point index, and each new reference
// copies the texel of that last reference.
int32_t db_insert_points(Database& db, int32_t count, int32_t index, Structure& s) {
  Group& w = *db.working;
  if (s.is_instance() || count <= 0 || !w.valid_point(index)) return -1;
  // The new points follow the last reference to the point.
  auto last = std::find_if(s.refs.rbegin(), s.refs.rend(), [&](const PointRef& r) { return r.index == index; });
  if (last == s.refs.rend()) return -1;
  // rend() minus last is one past the match's forward position: in refs A, B, A, searching for A
  // finds position 2, so at is 3.
  size_t at = size_t(s.refs.rend() - last);  // just after it
  return guard_alloc("db_insert_points", [&] {
    s.flags |= kHighlighted;
    PointRef model = s.refs[at - 1];
    int32_t first = -1;
    for (int32_t k = 0; k < count; ++k) {
      model.index = add_point(w, w.points[size_t(index)], true);
      if (k == 0) first = model.index;
      s.refs.insert(s.refs.begin() + std::ptrdiff_t(at + size_t(k)), model);
    }
    return first;
  });
}

void db_reverse_struct(Database&, Structure& s) {
  if (s.is_instance() || !s.closed()) return;
  guard_alloc("db_reverse_struct", [&] {
    // A, B, C, D, A becomes C, B, A, D, C: walk back from the third reference.
    size_t n = s.refs.size(), m = n - 1;
    std::vector<PointRef> r(n);
    // j wraps from 0 to m - 1, skipping the closing copy at m: with five references j runs 2, 1,
    // 0, 3, and r[4] repeats r[0].
    size_t j = 2;
    for (size_t k = 0; k < m; ++k) {
      r[k] = s.refs[j];
      j = j == 0 ? m - 1 : j - 1;
    }
    r[m] = r[0];
    s.refs = std::move(r);
  });
}

// For each outline A, every later outline B whose references include all of A's points is named
// DUP00001, DUP00002 and so on, and takes the current colour. A name containing DUP keeps an
// outline out of both roles, so a renamed outline is not matched again. A matched A with more than
// three references is named "=".
void group_flag_duplicates(Database& db, Group& g) {
  auto flaggable = [](const Structure& s) { return !s.is_instance() && s.name.find("DUP") == std::string::npos; };
  for (size_t a = 0; a < g.structures.size(); ++a) {
    Structure& A = *g.structures[a];
    if (!flaggable(A)) continue;
    std::set<int32_t> points;
    for (const PointRef& r : A.refs) points.insert(r.index);
    int counter = 1;
    for (size_t b = a + 1; b < g.structures.size(); ++b) {
      Structure& B = *g.structures[b];
      if (!flaggable(B)) continue;
      bool covers = std::all_of(points.begin(), points.end(), [&](int32_t i) {
        return std::any_of(B.refs.begin(), B.refs.end(), [&](const PointRef& r) { return r.index == i; });
      });
      if (!covers) continue;
      db_name_set(db, B, base::strprintf("DUP%05d", counter++));
      B.colour = db.current_colour;
    }
    if (counter > 1 && A.refs.size() > 3) db_name_set(db, A, "=");
  }
}

// Empty text would match every name, so it returns early. Matches are collected first so that
// erasing does not disturb the loop, then the group is compacted and its extents are recomputed.
void group_erase_named(Database& db, std::string_view text) {
  if (text.empty()) return;
  Group& w = *db.working;
  std::vector<Structure*> gone;
  for (auto& s : w.structures)
    if (!s->is_instance() && s->name.find(text) != std::string::npos) gone.push_back(s.get());
  for (Structure* s : gone) erase_from(db, w, s);
  db.compact_needed = true;
  group_compact(db, w);
  group_extents(w);
}

}  // namespace vokedit
