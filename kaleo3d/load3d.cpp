// Loading object files into the object database. The file is read whole by
// the object file reader; includes come back as names and are loaded here as
// objects of their own, which the parent's instance records refer to.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/bytes.h"
#include "base/text.h"
#include "kaleo3d/internal.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/texture.h"
#include "vokedit/db/objfile.h"

namespace {
// Keys of the files being loaded, outermost first: a file that includes
// itself, directly or not, is caught instead of recursing.
std::vector<std::string> g_loading;
// Scale factor of the object whose sub-object files are being loaded.
bool g_sub_loading = false;
// Only read while g_sub_loading is true.
double g_sub_factor = 1.0;

// Indexed by the file's unit field, and values above 7 are rejected before use.
const char* const kUnits[] = {"mm", "cm", "m", "Km", "in", "ft", "yd", "mi"};

// Converts to 16.16 with clamping at the int32 limits. For example, 40000.0 becomes 2621440000,
// which gives INT32_MAX.
fixed to_fixed_sat(double v) {
  double f = v * 65536.0;
  if (f >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (f <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return fixed(f);
}

// Finds the bounding box of modelPoints in 16.16. The sizes are differences taken in double. For
// example, x from -1 to 3 gives sizeX = 4 × 65536.
void compute_extents(Object3D* o) {
  Extent3D& e = o->extents;
  e = Extent3D{};
  if (o->pointCount == 0) return;  // no points: zero extents
  float mn[3] = {1000000.0f, 1000000.0f, 1000000.0f}, mx[3] = {-1000000.0f, -1000000.0f, -1000000.0f};
  for (int i = 0; i < o->pointCount; ++i) {
    const float v[3] = {o->modelPoints[i].x, o->modelPoints[i].y, o->modelPoints[i].z};
    for (int a = 0; a < 3; ++a) {
      mn[a] = std::min(mn[a], v[a]);
      mx[a] = std::max(mx[a], v[a]);
    }
  }
  e.minX = to_fixed_sat(mn[0]);
  e.maxX = to_fixed_sat(mx[0]);
  e.minY = to_fixed_sat(mn[1]);
  e.maxY = to_fixed_sat(mx[1]);
  e.minZ = to_fixed_sat(mn[2]);
  e.maxZ = to_fixed_sat(mx[2]);
  e.sizeX = to_fixed_sat(double(mx[0]) - double(mn[0]));
  e.sizeY = to_fixed_sat(double(mx[1]) - double(mn[1]));
  e.sizeZ = to_fixed_sat(double(mx[2]) - double(mn[2]));
}

// Keeps key on g_loading for the life of the guard. The destructor also pops it when a throwing
// fatal handler unwinds through the load.
struct LoadingGuard {
  explicit LoadingGuard(std::string key) { g_loading.push_back(std::move(key)); }
  ~LoadingGuard() { g_loading.pop_back(); }
};

// Saves the sub-loading flag and factor and restores them on exit, so nested includes see the
// factor of the file including them.
struct SubLoadingState {
  SubLoadingState(double factor) : was(g_sub_loading), old_factor(g_sub_factor) {
    g_sub_loading = true;
    g_sub_factor = factor;
  }
  ~SubLoadingState() {
    g_sub_loading = was;
    g_sub_factor = old_factor;
  }
  bool was;
  double old_factor;
};
}  // namespace

// For example, "crate.3d" gives "CRATE" and "longobjectname" gives "LONGOBJE". The cut is at the
// first ".3D" after upper-casing.
std::string k3dNameKey(std::string_view name) {
  std::string key = base::to_upper(name);
  size_t cut = key.find(".3D");
  if (cut != std::string::npos) key.resize(cut);
  if (key.size() > 8) key.resize(8);
  return key;
}

Object3D* k3dLoad3D(const char* name, int32_t flags) {
  std::string key = k3dNameKey(name);
  // An object already loaded is returned as it is, and flags are not applied again.
  if (Object3D* o = k3dFindObject(key)) return o;

  std::string upper = base::to_upper(name);
  // For example, "crate" and "crate.3d" both become ".\CRATE.3D"; only the part after the
  // backslash picks the member.
  std::string path = ".\\" + upper + (upper.find(".3D") == std::string::npos ? ".3D" : "");

  // An early return frees the object; it is released only after registration.
  auto obj = std::make_unique<Object3D>();
  obj->flags = flags;
  base::copy_text(obj->name, key);

  MemFile* f = k3dMFSfopen(path.c_str(), "r+b");
  if (!f) return nullptr;
  // The image is copied before the close, since MemFile records are reused round-robin.
  std::vector<uint8_t> image(f->_base, f->_base + f->_bufsize);
  k3dMFSfclose(f);

  base::ByteReader head(image);
  uint32_t magic = head.u32();
  int16_t version = head.i16();
  if (!head.ok() || magic != vokedit::kObjectMagic) {
    k3dLog("k3dLoad3D(): \"%s\" is not an object file\n", path.c_str());
    return nullptr;
  }
  if (version < 9) k3dFatal("k3dLoad3D: cannot read 16Bit files!");
  uint32_t unit = head.u32();
  if (!head.ok()) {
    k3dLog("k3dLoad3D(): \"%s\" is damaged\n", path.c_str());
    return nullptr;
  }
  if (unit > 7) k3dFatal("Unit values greater than miles unsupported");
  k3dLog("$OBJ$  loading \"%s\", version %d, units %s\n", path.c_str(), version, kUnits[unit]);

  vokedit::ObjFile file;
  std::string detail;
  vokedit::ObjReadOptions options;
  options.key = key;
  vokedit::ObjReadError err = vokedit::read_object_file(image, options, file, &detail);
  if (err == vokedit::ObjReadError::out_of_memory)
    k3dFatal("GetString() malloc failed, size:%d, cur_obj:%s", 0, obj->name);
  if (err != vokedit::ObjReadError::none) {
    k3dLog("k3dLoad3D(): \"%s\" is damaged: %s\n", path.c_str(), detail.c_str());
    return nullptr;
  }
  const vokedit::ObjGroup& root = file.root;

  obj->pointCount = int32_t(root.points.size());
  obj->polyCount = 0;
  k3dInitializeObject3D(obj.get());
  for (int i = 0; i < obj->pointCount; ++i) {
    const vokedit::ObjPoint& p = root.points[size_t(i)];
    // File coordinates are in hundred-thousandths; for example, 250000 becomes 2.5.
    obj->modelPoints[i] = Vec4f{float(p.x / 100000.0), float(p.y / 100000.0), float(p.z / 100000.0), 0};
  }
  compute_extents(obj.get());

  double factor = 1.0;
  // A top-level object is scaled so the larger of its X and Y sizes becomes 1, and Z is not
  // considered. For example, sizeX 4 and sizeY 2 give factor 0.25. Included files take the factor
  // of the file including them through g_sub_factor, so they scale alike.
  if (flags & kObjNormalise) {
    if (g_sub_loading) {
      factor = g_sub_factor;
    } else {
      double sx = double(obj->extents.sizeX) / 65536.0, sy = double(obj->extents.sizeY) / 65536.0;
      double larger = std::max(sx, sy);
      if (larger > 0) factor = 1.0 / larger;  // a flat line or a point stays unscaled
    }
    if (factor != 1.0) {
      for (int i = 0; i < obj->pointCount; ++i) {
        Vec4f& p = obj->modelPoints[i];
        p.x = float(p.x * factor);
        p.y = float(p.y * factor);
        p.z = float(p.z * factor);
      }
      compute_extents(obj.get());
    }
  }

  // Outlines become polygons; instance records become sub-object links.
  int32_t max_count = 3, tex_entries = 0;
  for (const vokedit::ObjStructure& s : root.structures)
    if (!s.is_instance()) {
      // Each outline repeats its first point at the end, hence size − 1. max_count never goes
      // below 3, and tex_entries sums the vertices.
      max_count = std::max<int32_t>(max_count, int32_t(s.refs.size()) - 1);
      tex_entries += int32_t(s.refs.size()) - 1;
    }
  k3dAllocatePointArrays(obj.get(), max_count);
  k3dAllocateTexCoords(obj.get(), tex_entries);
  k3dLog("Load3D()  number of texture coords allocated:%d\n", tex_entries);

  Object3D::Store& st = obj->store;
  SubObjectLink* last_link = nullptr;
  int32_t counter = 0;
  for (const vokedit::ObjStructure& s : root.structures) {
    if (s.is_instance()) {
      int32_t at = s.instance.at;
      // An instance record is placed at one of this object's points, after scaling. A record
      // naming a missing point is dropped.
      if (at < 0 || at >= obj->pointCount) {
        k3dLog("k3dLoad3D(): sub object \"%s\" placed at missing point %d, dropped\n", s.instance.use.c_str(), at);
        continue;
      }
      auto link = std::make_unique<SubObjectLink>();
      link->name = s.instance.use.substr(0, s.instance.use.find('.'));
      const Vec4f& p = obj->modelPoints[at];
      link->x = to_fixed_sat(p.x);
      link->y = to_fixed_sat(p.y);
      link->z = to_fixed_sat(p.z);
      // Links are chained in file order, and st.links owns them.
      if (last_link)
        last_link->next = link.get();
      else
        obj->subObjects = link.get();
      last_link = link.get();
      st.links.push_back(std::move(link));
      continue;
    }
    int32_t count = int32_t(s.refs.size()) - 1;  // the closing repeat of the first point
    bool bad = false;
    for (int32_t k = 0; k < count; ++k)
      if (s.refs[size_t(k)].index < 0 || s.refs[size_t(k)].index >= obj->pointCount) bad = true;
    if (bad) {
      k3dLog("k3dLoad3D(): polygon \"%s\" refers to a missing point, dropped\n", s.name.c_str());
      continue;
    }
    auto p = std::make_unique<Poly3D>();
    p->owner = obj.get();
    // An outline with fewer than 3 vertices is kept but hidden.
    p->flags = (count < 3 ? kPolyHidden : kPolyPolygon) | kPolyUntextured;
    p->attribute = s.flags;
    p->colour = s.colour;
    p->count = count;
    p->ownIndex.resize(size_t(count));
    p->ownTexIndex.resize(size_t(count));
    p->index = p->ownIndex.data();
    p->texIndex = p->ownTexIndex.data();
    if (!s.name.empty()) {
      p->ownName = s.name;
      p->name = p->ownName.c_str();
    }
    // A name containing '@' hides the polygon and '=' makes it double-sided. A '#' or name_texture
    // only logs.
    if (s.name.find('@') != std::string::npos) p->flags |= kPolyHidden;
    if (s.name.find('=') != std::string::npos) p->flags |= kPolyDoubleSided;
    if (s.name_texture || s.name.find('#') != std::string::npos)
      k3dLog("LOAD3D: version 9 VOK texture standard not supported\n");
    // Only files of version 10 and above carry textures. A name GetTexture does not find leaves
    // the polygon untextured.
    if (version >= 10 && !s.texture.empty()) {
      if (const TextureEntry* t = GetTexture(s.texture.c_str())) {
        p->flags = (p->flags | kPolyTextured) & ~kPolyUntextured;
        p->texture = t;
        p->texels = t->texels.data();
        p->texSizeLog2 = t->texSizeLog2;
        p->texWidth = t->width;
        p->texHeight = t->height;
        p->texMask = t->mask;
      }
    }
    for (int32_t k = 0; k < count; ++k) {
      p->index[k] = s.refs[size_t(k)].index;
      if (version >= 10) {
        // Texture coordinates are numbered on from one polygon to the next. Dropped outlines were
        // still counted in tex_entries, so counter never passes it.
        p->texIndex[k] = counter;
        obj->texCoords[counter].u = s.refs[size_t(k)].u;
        obj->texCoords[counter].v = s.refs[size_t(k)].v;
        ++counter;
      }
    }
    st.polyPointers.push_back(p.get());
    st.polys.push_back(std::move(p));
  }
  obj->polyCount = int32_t(st.polys.size());
  // polys points into polyPointers, which gets no more entries after this. It is null when no
  // polygon was kept.
  obj->polys = obj->polyCount ? st.polyPointers.data() : nullptr;

  // Sub-object files, loaded with this object's factor.
  obj->subFileCount = int32_t(root.subgroups.size());
  // The key goes on g_loading only now, so an include naming this file or any file that includes
  // it is fatal.
  LoadingGuard guard(key);
  for (const vokedit::ObjGroup& g : root.subgroups) {
    if (!g.is_include) k3dFatal("k3dLoad3D(): non-file subgroups not supported");
    std::string sub = k3dNameKey(g.name);
    if (std::find(g_loading.begin(), g_loading.end(), sub) != g_loading.end())
      k3dFatal("k3dLoad3D():  error while reading sub object");
    SubLoadingState state(factor);
    std::string sub_name = g.name.substr(0, g.name.find(".3D"));
    // An included file already in the database comes back from k3dFindObject. One that cannot be
    // read is fatal.
    if (!k3dLoad3D(sub_name.c_str(), flags)) k3dFatal("k3dLoad3D():  error while reading sub object");
  }

  obj->instanceCount = 0;
  // Registered only after its included files load.
  k3dRegisterObjects(obj.get());
  return obj.release();
}
