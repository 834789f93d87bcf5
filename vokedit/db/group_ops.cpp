// Group operations: naming, paths, rename, delete, fragment, optimise, compact.
#include <algorithm>

#include "base/text.h"
#include "vokedit/db/database.h"
#include "vokedit/db/objfile.h"
#include "vokedit/db/oom.h"

namespace vokedit {

namespace {

Group* child_named(Group& parent, std::string_view name) {
  for (auto& c : parent.subgroups)
    if (c->name == name) return c.get();
  return nullptr;
}

bool contains(const Group& outer, const Group* g) {
  for (; g; g = g->parent)
    if (g == &outer) return true;
  return false;
}

template <class F>
void for_each_group(Group& g, F&& f) {
  f(g);
  for (auto& c : g.subgroups) for_each_group(*c, f);
}

void forget_candidates(Database& db, const Structure* s) {
  std::erase(db.candidates, s);
}

}  // namespace

bool group_name_valid(std::string_view name, bool include_allowed) {
  if (name.empty() || name.find('/') != std::string_view::npos) return false;
  // A name ending in ".3D" is saved as an include, without its contents.
  return include_allowed || !is_include_name(name);
}

Group* group_create(Database& db, Group& parent, std::string_view name, bool include_allowed) {
  return guard_alloc("group_create", [&]() -> Group* {
    std::string n(name);
    if (!n.empty() && n.back() == '*') {
      n.pop_back();
      std::string stem = n;
      n.clear();
      for (int c = 0; c <= 99999 && n.empty(); ++c) {
        std::string candidate = stem + base::strprintf("%05d", c);
        if (!child_named(parent, candidate)) n = candidate;
      }
      if (n.empty()) {
        db.message("Group name already used");
        return nullptr;
      }
    }
    if (!group_name_valid(n, include_allowed)) {
      db.message("Invalid group name");
      return nullptr;
    }
    if (child_named(parent, n)) {
      db.message("Group name already used");
      return nullptr;
    }
    auto g = std::make_unique<Group>();
    g->name = std::move(n);
    g->parent = &parent;
    parent.subgroups.push_back(std::move(g));
    return parent.subgroups.back().get();
  });
}

Group& tree_root(Group& g) {
  Group* r = &g;
  while (r->parent) r = r->parent;
  return *r;
}

namespace {

// Resolves path from start, calling step(begin, end, group) for each
// component with the group it reached. None when a component is missing.
template <class F>
Group* walk_path(Group& start, std::string_view path, F&& step) {
  Group* cur = &start;
  size_t i = 0;
  if (!path.empty() && path[0] == '/') {
    cur = &tree_root(start);
    i = 1;
  }
  while (i < path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    cur = child_named(*cur, path.substr(i, j - i));
    if (!cur) return nullptr;
    step(i, j, cur);
    i = j + 1;
  }
  return cur;
}

}  // namespace

Group* group_find(Group* start, std::string_view path) {
  if (!start) return nullptr;
  return walk_path(*start, path, [](size_t, size_t, Group*) {});
}

std::string group_get_pathname(const Group& g) {
  return guard_alloc("group_get_pathname", [&] {
    if (!g.parent) return std::string("/");
    std::vector<const std::string*> names;
    for (const Group* p = &g; p->parent; p = p->parent) names.push_back(&p->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) path += "/" + **it;
    return path;
  });
}

bool group_rename(Database& db, Group& g, std::string_view new_name) {
  if (!g.parent) {
    db.message("Root group is protected");
    return false;
  }
  if (!group_name_valid(new_name, false)) {
    db.message("Invalid group name");
    return false;
  }
  if (new_name == g.name) return true;
  if (child_named(*g.parent, new_name)) {
    db.message("Group name already used");
    return false;
  }
  guard_alloc("group_rename", [&] {
    // Every use path that passes through g gets the new name in that one
    // component; the rest of the path stays as it was. Writing the bare new
    // name instead would break every path of several components: an
    // instance in the root showing "A/B" would then look for the renamed B
    // beside A and find nothing. Instances inside g's own subtree are
    // repaired too, since their paths may climb out through g.
    for_each_group(tree_root(g), [&](Group& holder) {
      for (auto& s : holder.structures) {
        if (!s->is_instance()) continue;
        std::string& use = s->instance->use;
        size_t begin = 0, end = 0;
        bool hit = false;
        walk_path(holder, use, [&](size_t b, size_t e, Group* reached) {
          if (reached == &g) {
            begin = b;
            end = e;
            hit = true;
          }
        });
        if (hit) use.replace(begin, end - begin, new_name);
      }
    });
  });
  guard_alloc("group_menu", [&] { g.name = std::string(new_name); });
  return true;
}

bool group_delete(Database& db, Group& g) {
  if (!g.parent || contains(g, db.working)) return false;
  for_each_group(g, [&](Group& x) {
    for (auto& s : x.structures) forget_candidates(db, s.get());
  });
  auto& list = g.parent->subgroups;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &g; });
  if (it == list.end()) return false;
  list.erase(it);  // frees g and everything below it
  return true;
}

bool group_fragment(Database& db, Group& g) {
  if (!g.parent) return false;
  Group& p = *g.parent;
  if (db.working == &g) db.working = &p;

  std::erase_if(p.structures, [&](const std::unique_ptr<Structure>& s) {
    bool shows_g = s->is_instance() && group_find(&p, s->instance->use) == &g;
    if (shows_g) forget_candidates(db, s.get());
    return shows_g;
  });

  guard_alloc("group_create", [&] {
    int32_t base = int32_t(p.points.size());
    // The group's point indices follow the parent's points; indices that
    // named no point keep naming none.
    auto moved = [&](int32_t i) { return g.valid_point(i) ? i + base : -1; };
    for (auto& s : g.structures) {
      if (s->is_instance())
        s->instance->at = moved(s->instance->at);
      else
        for (PointRef& r : s->refs) r.index = moved(r.index);
    }
    for (auto& c : g.subgroups) c->parent = &p;
    std::vector<std::unique_ptr<Group>> subs = std::move(g.subgroups);
    std::vector<std::unique_ptr<Structure>> structs = std::move(g.structures);
    p.points.insert(p.points.end(), g.points.begin(), g.points.end());
    p.vertex_normals.clear();

    auto it = std::find_if(p.subgroups.begin(), p.subgroups.end(), [&](const auto& c) { return c.get() == &g; });
    p.subgroups.erase(it);  // g is gone from here on
    for (auto& c : subs) p.subgroups.push_back(std::move(c));
    for (auto& s : structs) p.structures.push_back(std::move(s));
  });
  db.compact_needed = true;
  group_compact(db, p);
  group_extents(p);
  return true;
}

void group_optimise(Database& db, Group& g) {
  // Every group below g starts marked; a group is kept when an instance in a
  // kept group shows it or anything below it. Repeated until nothing changes,
  // so paths of several components and instances in kept subgroups count.
  // Judging each level only by its own instances, resolved from that level,
  // would delete groups that a deeper path or an instance elsewhere in the
  // tree still shows, and could delete the working group from under the
  // editor; so the whole tree is looked at and the working group with its
  // parents is always kept.
  for (auto& c : g.subgroups) for_each_group(*c, [](Group& x) { x.flags |= kUnreferenced; });
  for (Group* w = db.working; w; w = w->parent) w->flags &= uint8_t(~kUnreferenced);
  Group& root = tree_root(g);
  bool changed = true;
  while (changed) {
    changed = false;
    for_each_group(root, [&](Group& holder) {
      if (holder.flags & kUnreferenced) return;
      for (auto& s : holder.structures) {
        if (!s->is_instance()) continue;
        for (Group* t = group_find(&holder, s->instance->use); t; t = t->parent)
          if (t->flags & kUnreferenced) {
            t->flags &= uint8_t(~kUnreferenced);
            changed = true;
          }
      }
    });
  }
  // A marked group has only marked groups below it.
  auto prune = [&](auto&& self, Group& x) -> void {
    std::vector<Group*> gone;
    for (auto& c : x.subgroups)
      if (c->flags & kUnreferenced)
        gone.push_back(c.get());
      else
        self(self, *c);
    for (Group* c : gone) group_delete(db, *c);
  };
  prune(prune, g);
}

void group_compact(Database& db, Group& g) {
  if (!db.compact_needed) return;
  db.compact_needed = false;
  if (g.points.empty()) return;
  if (g.structures.empty()) {
    g.points.clear();
    g.vertex_normals.clear();
    return;
  }
  guard_alloc("group_compact", [&] {
    std::vector<int32_t> renumber(g.points.size(), -1);
    std::vector<GroupPoint> kept;
    auto visit = [&](int32_t i) {
      if (g.valid_point(i) && renumber[size_t(i)] < 0) {
        renumber[size_t(i)] = int32_t(kept.size());
        kept.push_back(g.points[size_t(i)]);
      }
    };
    for (auto& s : g.structures) {
      if (s->is_instance())
        visit(s->instance->at);
      else
        for (const PointRef& r : s->refs) visit(r.index);
    }
    if (kept.empty()) return;
    // An index that named no point is left alone: it still names none.
    auto map = [&](int32_t& i) {
      if (g.valid_point(i)) i = renumber[size_t(i)];
    };
    for (auto& s : g.structures) {
      if (s->is_instance())
        map(s->instance->at);
      else
        for (PointRef& r : s->refs) map(r.index);
    }
    g.points = std::move(kept);
    g.vertex_normals.clear();
  });
}

}  // namespace vokedit
