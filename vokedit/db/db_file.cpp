// Object files in and out of the editor database. A file is read whole and
// checked before the database is touched, so a damaged file changes nothing.
#include "base/files.h"
#include "base/paths.h"
#include "vokedit/db/database.h"
#include "vokedit/db/objfile.h"
#include "vokedit/db/oom.h"

namespace vokedit {

namespace {

struct Loader {
  Database& db;
  bool divide_all;       // terrain mode while merging: every body read
  bool divide_includes;  // terrain mode working in the root: included bodies

  static void divide(Group& g) {
    // One terrain unit is 32 millimetres; the division rounds toward zero.
    for (GroupPoint& p : g.points) p = {p.x / 32, p.y / 32, p.z / 32};
    g.origin = {g.origin.x / 32, g.origin.y / 32, g.origin.z / 32};
  }

  void structure(const ObjStructure& src, Group& dst) {
    auto s = std::make_unique<Structure>();
    s->name = src.name;
    s->flags = src.flags;
    s->colour = src.colour;
    if (src.is_instance()) {
      const ObjInstance& in = src.instance;
      s->instance = std::make_unique<InstanceRecord>();
      InstanceRecord& r = *s->instance;
      r.at = in.at;
      r.reserved1 = in.reserved1;
      r.reserved2 = in.reserved2;
      r.use = in.use;
      r.sx = in.sx;
      r.sy = in.sy;
      r.sz = in.sz;
      r.rx = in.rx;
      r.ry = in.ry;
      r.rz = in.rz;
      r.mi = in.mi;
    } else {
      s->refs.reserve(src.refs.size());
      for (const ObjRef& r : src.refs) s->refs.push_back({r.index, r.u, r.v});
      s->texture_mode = src.texture_mode;
      s->texture_param = src.texture_param;
      if (!src.texture.empty()) {
        s->texture = texture_find(db, src.texture);
        // Mode and texels stay as read; the name is kept for saving.
        if (!s->texture) s->texture_name = src.texture;
      }
    }
    dst.structures.push_back(std::move(s));
  }

  void body(const ObjGroup& src, Group& dst) {
    dst.size = src.size;
    dst.origin = {src.origin.x, src.origin.y, src.origin.z};
    dst.points.reserve(dst.points.size() + src.points.size());
    for (const ObjPoint& p : src.points) dst.points.push_back({p.x, p.y, p.z});
    if (divide_all) divide(dst);
    dst.structures.reserve(dst.structures.size() + src.structures.size());
    for (const ObjStructure& s : src.structures) structure(s, dst);
    for (const ObjGroup& sub : src.subgroups) {
      auto g = std::make_unique<Group>();
      g->name = sub.name;
      g->parent = &dst;
      body(sub, *g);
      // While merging the included body was divided with the rest already:
      // dividing its points again would shrink an include by 32 x 32 in a
      // merged file while the same include loaded directly shrinks by 32.
      if (sub.include_loaded && divide_includes) divide(*g);
      dst.subgroups.push_back(std::move(g));
    }
  }
};

ObjGroup to_file(const Group& g) {
  ObjGroup o;
  o.name = g.name;
  o.size = g.size;
  o.origin = {g.origin.x, g.origin.y, g.origin.z};
  o.points.reserve(g.points.size());
  for (const GroupPoint& p : g.points) o.points.push_back({p.x, p.y, p.z});
  o.structures.reserve(g.structures.size());
  for (const auto& s : g.structures) {
    ObjStructure& d = o.structures.emplace_back();
    d.name = s->name;
    d.flags = s->flags;
    d.colour = s->colour;
    if (s->is_instance()) {
      const InstanceRecord& r = *s->instance;
      d.instance = {r.at, r.reserved1, r.reserved2, r.sx, r.sy, r.sz, r.rx, r.ry, r.rz, r.mi, r.use};
    } else {
      for (const PointRef& r : s->refs) d.refs.push_back({r.index, r.u, r.v});
      d.texture = s->stored_texture_name();
      d.texture_mode = s->texture_mode;
      d.texture_param = s->texture_param;
    }
  }
  for (const auto& c : g.subgroups) {
    if (is_include_name(c->name)) {
      // Written by name only.
      o.subgroups.emplace_back().name = c->name;
      continue;
    }
    o.subgroups.push_back(to_file(*c));
  }
  return o;
}

}  // namespace

int file_load(Database& db, const std::string& file_name, Group& target) {
  std::optional<std::string> host = base::host_path(file_name);
  if (!host) return 0;
  auto bytes = base::read_file(*host, kMaxObjectFileBytes);
  if (!bytes) return 0;
  ObjReadOptions options{host_include_opener(), host_file_key(*host)};
  ObjFile file;
  std::string detail;
  ObjReadError e = read_object_file(*bytes, options, file, &detail);
  if (e == ObjReadError::out_of_memory) out_of_memory_stop(detail.c_str());
  if (e != ObjReadError::none) return 0;
  Loader loader{db, db.terrain && db.merging, db.terrain && !db.merging && db.working == db.root.get()};
  guard_alloc("group_load", [&] { loader.body(file.root, target); });
  if (&target == db.root.get()) unit_set(db, file.unit);
  db.file_version = file.version;
  return 1;
}

std::vector<uint8_t> file_bytes(const Database& db) {
  ObjFile f;
  f.unit = db.unit_code;
  f.palette = db.palette_path;
  f.root = to_file(*db.root);
  return write_object_file(f);
}

int file_save(Database& db, const std::string& file_name, std::string* err) {
  std::string name = file_name.empty() ? "noname.3D" : file_name;
  std::optional<std::string> host = base::host_path(name);
  if (!host) {
    if (err) *err = name + ": drive not mapped";
    return 0;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = file_bytes(db);
  } catch (const std::bad_alloc&) {
    // Saving must not lose the old file or the database: report and go on.
    if (err) *err = name + ": out of memory";
    return 0;
  }
  if (!base::write_file_atomic(*host, bytes, err)) return 0;
  db.file_version = kObjectVersion;
  return 1;
}

int group_merge_file(Database& db, const std::string& file_name) {
  Group* g = group_create(db, *db.root, file_name, true);
  if (!g) return 0;
  db.merging = true;
  int ok = file_load(db, file_name, *g);
  db.merging = false;
  if (!ok) {
    // A file that could not be read leaves no empty include behind.
    group_delete(db, *g);
    return 0;
  }
  group_extents(*db.root);
  return 1;
}

int font_load(Database& db, const std::string& file_name) {
  Group* saved = db.working;
  db.working = db.font.get();
  int ok = file_load(db, file_name, *db.font);
  db.working = saved;
  return ok;
}

}  // namespace vokedit
