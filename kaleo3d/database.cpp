// The object and instance databases: registering, instancing with
// sub-instances, preparing, killing and extents.
#include <cmath>
#include <cstring>

#include "base/text.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/internal.h"
#include "kaleo3d/scene.h"

namespace {
// Slot index equals the record's id; a null slot is free.
Object3D* g_objects[kK3dMaxObjects];
Object3D* g_instances[kK3dMaxInstances];

// Instancing state: sub-objects are instanced with the top-level instance as
// their parent.
bool g_sub_mode = false;
// Set while a top-level instance's sub-objects are being instanced, and given to each of them as
// parent.
Object3D* g_top = nullptr;
}  // namespace

// Slots out of range give null instead of failing.
Object3D* k3dGetObject(int slot) { return slot >= 0 && slot < kK3dMaxObjects ? g_objects[slot] : nullptr; }
Object3D* k3dGetInstance(int slot) { return slot >= 0 && slot < kK3dMaxInstances ? g_instances[slot] : nullptr; }

// Takes the first free slot and stores its number in the object; a full table is fatal rather than
// returned.
int k3dRegisterObjects(Object3D* object) {
  for (int i = 0; i < kK3dMaxObjects; ++i) {
    if (!g_objects[i]) {
      g_objects[i] = object;
      object->id = i;
      k3dLog("$OBJ$  registering object \"%s\" as id:%d\n", object->name, i);
      return i;
    }
  }
  k3dFatal("k3dRegisterObjects(): Object Db full");
}

int k3dRegisterInstance(Object3D* instance) {
  for (int i = 0; i < kK3dMaxInstances; ++i) {
    if (!g_instances[i]) {
      g_instances[i] = instance;
      instance->id = i;
      k3dLog("$OBJ$  registering instance \"%s\" as id:%d\n", instance->name, i);
      return i;
    }
  }
  k3dFatal("k3dRegisterInstance(): Instance Db full");
}

// First match in slot order; the key is compared with the name as a whole string.
Object3D* k3dFindObject(const std::string& key) {
  for (Object3D* o : g_objects)
    if (o && key == o->name) return o;
  return nullptr;
}

// ---- allocation ----

void k3dAllocatePointArrays(Object3D* o, int32_t clip_max_count) {
  // clipRoom extra entries follow the points in every per-point array that clipping writes; world
  // points and world normals get none.
  o->clipMaxCount = clip_max_count;
  o->clipRoom = k3dClipRoomFor(clip_max_count);
  size_t n = size_t(o->pointCount), room = n + size_t(o->clipRoom);
  Object3D::Store& s = o->store;
  s.world.assign(n, Vec4f{});
  s.view.assign(room, Vec4f{});
  s.screen.assign(room, ScreenPoint{});
  s.worldNormals.assign(n, Vec4f{});
  s.specular.assign(room, 0.0f);
  s.intensity.assign(room, 0);
  s.fog.assign(room, 0);
  // These pointers lead into the store's vectors and stay valid until those vectors are refilled.
  o->worldPoints = s.world.data();
  o->viewPoints = s.view.data();
  o->screenPoints = s.screen.data();
  o->worldNormals = s.worldNormals.data();
  o->specular = s.specular.data();
  o->intensity = s.intensity.data();
  o->fog = s.fog.data();
}

void k3dAllocateTexCoords(Object3D* o, int32_t entries) {
  o->texCoordCount = entries;
  // The coordinates also get clipRoom spare entries for clipped points.
  o->store.tex.assign(size_t(entries) + size_t(o->clipRoom), TexCoord{});
  o->texCoords = o->store.tex.data();
}

void k3dInitializeObject3D(Object3D* o) {
  // Negative counts are clamped first, so the sizes below are never negative.
  if (o->pointCount < 0) o->pointCount = 0;
  if (o->polyCount < 0) o->polyCount = 0;
  Object3D::Store& s = o->store;
  s.model.assign(size_t(o->pointCount), Vec4f{});
  s.modelNormals.assign(size_t(o->pointCount), Vec4f{});
  o->modelPoints = s.model.data();
  o->modelNormals = s.modelNormals.data();
  // Room for 8 clipped points and 8 texture coordinates per polygon.
  k3dAllocatePointArrays(o, 8);
  k3dAllocateTexCoords(o, 8 * o->polyCount);
  s.polys.clear();
  s.polyPointers.clear();
  for (int i = 0; i < o->polyCount; ++i) {
    s.polys.push_back(std::make_unique<Poly3D>());
    s.polys.back()->owner = o;
    s.polyPointers.push_back(s.polys.back().get());
  }
  // Null when there are no polygons, rather than a pointer into an empty vector.
  o->polys = o->polyCount ? s.polyPointers.data() : nullptr;
}

void k3dInitializePoly3D(Poly3D* p) {
  p->flags = kPolyPolygon;
  int n = p->count > 0 ? p->count : 0;
  p->ownIndex.assign(size_t(n), 0);
  p->ownTexIndex.assign(size_t(n), 0);
  // Each polygon's index arrays are zero-filled and owned by the polygon itself.
  p->index = p->ownIndex.data();
  p->texIndex = p->ownTexIndex.data();
  p->ownName.clear();
  p->name = nullptr;
}

// ---- preparing ----

static Vec4f face_normal(const Vec4f* pts, const Poly3D* p) {
  Vec4f n;
  // Fewer than three points yield the default vector. Otherwise (b-a)×(c-a) is normalised:
  // a=(0,0,0), b=(1,0,0), c=(0,1,0) gives (0,0,1). A zero-length product is left unnormalised.
  if (p->count < 3) return n;
  const Vec4f &a = pts[p->index[0]], &b = pts[p->index[1]], &c = pts[p->index[2]];
  float ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  float vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  n.x = uy * vz - uz * vy;
  n.y = uz * vx - ux * vz;
  n.z = ux * vy - uy * vx;
  float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (len != 0) {
    n.x /= len;
    n.y /= len;
    n.z /= len;
  }
  return n;
}

// The plain average of the polygon's points.
static Vec4f centre(const Vec4f* pts, const Poly3D* p) {
  Vec4f c;
  if (p->count <= 0) return c;
  for (int i = 0; i < p->count; ++i) {
    c.x += pts[p->index[i]].x;
    c.y += pts[p->index[i]].y;
    c.z += pts[p->index[i]].z;
  }
  c.x /= float(p->count);
  c.y /= float(p->count);
  c.z /= float(p->count);
  return c;
}

// The dot product with the light direction, scaled by 65536 (0.5 gives 32768); faces turned away
// get 0.
fixed k3dLightLevel(const Vec4f& n) {
  const float* l = k3dSettings().light;
  float d = l[0] * n.x + l[1] * n.y + l[2] * n.z;
  return d > 0 ? fixed(d * 65536.0f) : 0;
}

void k3dPrepareInstance(Object3D* in) {
  // World instances already hold world points; static or dynamic ones are first transformed from
  // model space; with neither flag no normals or centres are recomputed here.
  bool world = in->flags & kObjWorld;
  bool moving = in->flags & (kObjStatic | kObjDynamic);
  if (moving && !world) k3dTransformToWorld(in);
  for (int i = 0; i < in->polyCount; ++i) {
    Poly3D* p = in->polys[i];
    if (p->flags & kPolyHidden) continue;
    if (world) {
      p->worldNormal = face_normal(in->worldPoints, p);
      p->worldCentre = centre(in->worldPoints, p);
    } else if (moving) {
      p->modelNormal = face_normal(in->modelPoints, p);
      p->worldNormal = k3dRotateNormal(in, p->modelNormal);
      p->modelCentre = centre(in->modelPoints, p);
      p->worldCentre = k3dPointToWorld(in, p->modelCentre);
    }
  }
  // Vertex normals: the sum of the faces around each point.
  std::vector<Vec4f> sums(size_t(in->pointCount));
  // Hidden polygons add nothing, so a point used only by hidden polygons keeps a zero normal.
  for (int i = 0; i < in->polyCount; ++i) {
    Poly3D* p = in->polys[i];
    if (p->flags & kPolyHidden) continue;
    const Vec4f& n = world ? p->worldNormal : p->modelNormal;
    for (int k = 0; k < p->count; ++k) {
      Vec4f& s = sums[size_t(p->index[k])];
      s.x += n.x;
      s.y += n.y;
      s.z += n.z;
    }
  }
  for (int i = 0; i < in->pointCount; ++i) {
    Vec4f s = sums[size_t(i)];
    // Zero-length sums stay zero rather than being divided.
    float len = k3dApproxLength(s.x, s.y, s.z);
    if (len != 0) {
      s.x /= len;
      s.y /= len;
      s.z /= len;
    }
    if (world) {
      in->worldNormals[i] = s;
    } else if (moving) {
      in->modelNormals[i] = s;
      // Only static instances get world vertex normals here; dynamic ones keep just the model
      // normals.
      if (in->flags & kObjStatic) in->worldNormals[i] = k3dRotateNormal(in, s);
    }
  }
  for (int i = 0; i < in->polyCount; ++i) {
    Poly3D* p = in->polys[i];
    // Hidden polygons keep whatever light they already had.
    if (!(p->flags & kPolyHidden)) p->light = k3dLightLevel(p->worldNormal);
  }
  // Every point's intensity is lit from its world normal.
  for (int i = 0; i < in->pointCount; ++i) in->intensity[i] = k3dLightLevel(in->worldNormals[i]);
}

// ---- instancing ----

Object3D* k3dInstanceObject3D(Object3D* object, const Frame3D* frame) {
  // Allocation failure is turned into a fatal error instead of an exception.
  auto in = std::unique_ptr<Object3D>(new (std::nothrow) Object3D);
  if (!in) k3dFatal("k3dInstanceObject3D(): out off memory");
  in->sourceObject = object;
  in->parent = g_sub_mode ? g_top : nullptr;
  std::memcpy(in->name, object->name, sizeof in->name);
  in->pointCount = object->pointCount;
  in->polyCount = object->polyCount;
  in->extents = object->extents;
  in->subObjects = object->subObjects;
  in->subFileCount = object->subFileCount;
  in->flags = object->flags | (g_sub_mode ? kObjSubInstance : kObjTopLevel);
  in->frame = *frame;
  // Model points, normals, texture coordinates and each polygon's index arrays are shared with the
  // source object by pointer; only the point arrays below are the instance's own.
  in->modelPoints = object->modelPoints;
  in->modelNormals = object->modelNormals;
  in->texCoords = object->texCoords;
  in->texCoordCount = object->texCoordCount;
  k3dAllocatePointArrays(in.get(), object->clipMaxCount);
  Object3D::Store& s = in->store;
  for (int i = 0; i < object->polyCount; ++i) {
    const Poly3D* src = object->polys[i];
    auto p = std::make_unique<Poly3D>();
    p->owner = in.get();
    p->flags = src->flags;
    p->modelNormal = src->modelNormal;
    p->worldNormal = src->worldNormal;
    p->viewNormal = src->viewNormal;
    p->modelCentre = src->modelCentre;
    p->worldCentre = src->worldCentre;
    p->viewCentre = src->viewCentre;
    p->light = src->light;
    p->texture = src->texture;
    p->texels = src->texels;
    p->texIndex = src->texIndex;
    p->texSizeLog2 = src->texSizeLog2;
    p->texWidth = src->texWidth;
    p->texHeight = src->texHeight;
    p->texMask = src->texMask;
    p->name = src->name;
    p->attribute = src->attribute;
    p->colour = src->colour;
    p->count = src->count;
    p->index = src->index;
    s.polyPointers.push_back(p.get());
    s.polys.push_back(std::move(p));
  }
  in->polys = in->polyCount ? s.polyPointers.data() : nullptr;
  // Prepared before registration; a full instance table is fatal only after the preparation work.
  k3dPrepareInstance(in.get());
  k3dRegisterInstance(in.get());
  // Balanced in release_instance, which kills the object when its last instance goes.
  object->instanceCount++;
  Object3D* inst = in.release();
  // A sub-instance returns at once and clears sub mode, so its own sub-objects are never instanced
  // and the loop below must set the mode before each call.
  if (g_sub_mode) {
    g_sub_mode = false;
    return inst;
  }
  g_top = inst;
  for (SubObjectLink* l = object->subObjects; l; l = l->next) {
    Object3D* sub = k3dFindObject(k3dNameKey(l->name));
    if (!sub) {
      // Cleared before the fatal call, so g_top points to no half-built tree.
      g_top = nullptr;
      k3dFatal("k3dInstanceObject3D(): could not find sub object \"%s\" ", l->name.c_str());
    }
    Frame3D f;
    // Each sub-instance is placed at the parent's position plus the link offset, in a freshly made
    // frame.
    k3dMakeFrame(&f, frame->x + l->x, frame->y + l->y, frame->z + l->z);
    g_sub_mode = true;
    k3dInstanceObject3D(sub, &f);
  }
  // Reset so the next top-level call does not become a sub-instance.
  g_sub_mode = false;
  g_top = nullptr;
  return inst;
}

Object3D* k3dCreateObject(const char* name, const Frame3D* frame, int32_t flags) {
  // An object already loaded is reused; otherwise it is loaded, and a failed load gives null.
  Object3D* o = k3dFindObject(k3dNameKey(name));
  if (!o) o = k3dLoad3D(name, flags);
  return o ? k3dInstanceObject3D(o, frame) : nullptr;
}

// ---- killing ----

void k3dKillObject(Object3D* object) {
  // The pointer must be exactly the one registered at its id.
  if (!object || object->id < 0 || object->id >= kK3dMaxObjects || g_objects[object->id] != object)
    k3dFatal("k3dKillObject(): trying to remove NULL object");
  k3dLog("$OBJ$  killing object \"%s\", id:%d\n", object->name, object->id);
  g_objects[object->id] = nullptr;
  delete object;
}

static void release_instance(Object3D* in) {
  Object3D* src = in->sourceObject;
  // The slot is freed before the delete, so the table never holds a deleted pointer.
  g_instances[in->id] = nullptr;
  delete in;
  if (!src) return;
  if (--src->instanceCount <= 0) {
    src->instanceCount = 0;
    k3dLog("$OBJ$  object \"%s\" instance counter zeroed, removing object\n", src->name);
    // A host-built record may sit in the instance database only.
    if (src->id >= 0 && src->id < kK3dMaxObjects && g_objects[src->id] == src) k3dKillObject(src);
  }
}

int k3dKillInstance(Object3D* in, int withSubInstances) {
  if (!in || in->id < 0 || in->id >= kK3dMaxInstances || g_instances[in->id] != in)
    k3dFatal("k3dKillInstance(): trying to remove NULL instance");
  k3dLog("$OBJ$  killing instance \"%s\", id:%d\n", in->name, in->id);
  if (!in->sourceObject) k3dFatal("k3dKillInstance(): Instance has no original");
  // Looks only for instances whose parent is this one.
  for (int i = 0; i < kK3dMaxInstances; ++i) {
    Object3D* s = g_instances[i];
    if (!s || s == in || s->parent != in) continue;
    if (withSubInstances) {
      k3dLog("$OBJ$  killing sub instance \"%s\", id:%d\n", s->name, s->id);
      release_instance(s);
    } else {
      // Left standing where it is, as a top-level instance of its own.
      Frame3D& f = s->frame;
      // Taken before the frame is overwritten and the parent cleared, while the position still
      // reflects the old parent.
      Vec4f at = k3dPointToWorld(s, Vec4f{});
      for (int k = 0; k < 4; ++k) {
        f.right[k] = in->frame.right[k];
        f.up[k] = in->frame.up[k];
        f.forward[k] = in->frame.forward[k];
      }
      // World units are converted to fixed point by 65536.
      f.x = fixed(at.x * 65536.0f);
      f.y = fixed(at.y * 65536.0f);
      f.z = fixed(at.z * 65536.0f);
      s->parent = nullptr;
      s->flags = (s->flags & ~kObjSubInstance) | kObjTopLevel;
    }
  }
  // Read before release_instance deletes the record.
  int id = in->id;
  release_instance(in);
  return id;
}

void k3dClearDatabases() {
  for (Object3D*& in : g_instances) {
    if (!in) continue;
    bool also_object = in->id >= 0 && in->id < kK3dMaxObjects && g_objects[in->id] == in;
    if (!also_object) delete in;  // a host-built record in both goes with the objects
    in = nullptr;
  }
  for (Object3D*& o : g_objects) {
    delete o;
    o = nullptr;
  }
  // Also resets the instancing state, so a later instancing call starts at top level.
  g_sub_mode = false;
  g_top = nullptr;
}

const Extent3D& k3dGetExtent3D(const char* name) {
  // Static storage, so the returned reference stays valid until the next call overwrites it.
  static Extent3D result;
  Frame3D f;
  k3dMakeFrame(&f, kFixOne, kFixOne, kFixOne);
  Object3D* in = k3dCreateObject(name, &f, kObjStatic);
  if (!in) k3dFatal("k3dGetExtent3D(): couldn't create 3D object: %s", name);
  result = in->extents;
  // Sub-instances go too, and the object itself may be removed if this was its last instance.
  k3dKillInstance(in, 1);
  return result;
}
