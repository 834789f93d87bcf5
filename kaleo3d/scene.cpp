// The scene pass: move, cull, light and queue every instance's polygons,
// sort them far to near, clip each against the near plane and the viewport,
// project and hand it to the rasterizer.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kaleo3d/internal.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/raster.h"
#include "kaleo3d/scene.h"
#include "platform/iowin32.h"

namespace {

// Pointers to the polygons queued in this pass, sorted and drawn by PolyScan. The queue is capped
// at kK3dMaxQueue.
std::vector<Poly3D*> g_queue;
// When set, receives each clipped polygon in place of the rasterizer.
K3dPolygonSink g_sink = nullptr;
K3dPassStats g_stats;

// The near-clipped and the screen-clipped polygon of the current draw.
struct Scratch {
  Poly3D poly;
  // Grows both index arrays together and never shrinks them. index and texIndex are repointed on
  // every call, since a resize may move the storage.
  void reserve(size_t n) {
    if (poly.ownIndex.size() < n) {
      poly.ownIndex.resize(n);
      poly.ownTexIndex.resize(n);
    }
    poly.index = poly.ownIndex.data();
    poly.texIndex = poly.ownTexIndex.data();
  }
};
// g_near holds the near-clipped polygon; g_screen and g_stage take turns as the output of the four
// screen stages.
Scratch g_near, g_screen, g_stage;

// Converts a float to 16.16 with saturation: 1.5 gives 98304, values at or beyond ±32768 give the
// limits, and NaN gives INT32_MIN.
inline fixed to_fixed_clamped(float v) {
  double d = double(v) * 65536.0;
  if (!(d > -2147483648.0)) return INT32_MIN;  // also NaN
  if (d >= 2147483647.0) return INT32_MAX;
  return fixed(d);
}

// Clamps to ±2^30 and truncates toward zero; NaN gives the low bound.
inline int32_t to_pixel(double v) {
  if (!(v > -1073741824.0)) return -1073741824;
  if (v > 1073741824.0) return 1073741824;
  return int32_t(v);
}

inline fixed saturate(int64_t v) { return fixed(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Vertices at least this far away (16.16) are in the fog band.
fixed fog_start_now() {
  // Fog starts fogBand short of the far distance: far 100.0 with a band of 10.0 gives 90.0.
  const K3dSettings& set = k3dSettings();
  return saturate(int64_t(to_fixed_clamped(set.farDistance)) - set.fogBand);
}

// Where clipped points go in the owner's arrays.
struct ClipArea {
  Object3D* o;
  int32_t point;  // next free point entry
  int32_t point_end;
  int32_t tex;  // next free texture entry
  int32_t tex_end;
};

// The specular term of each vertex: the half vector between the light direction and the unit
// vector to the camera, dotted with the world normal and clamped at 0. Zero-length vectors are
// used unnormalised.
void specular_terms(Object3D* in, const Frame3D* camera) {
  const float* l = k3dSettings().light;
  // Camera position converted from 16.16 to world floats.
  float cx = float(camera->x) / 65536.0f, cy = float(camera->y) / 65536.0f, cz = float(camera->z) / 65536.0f;
  for (int i = 0; i < in->pointCount; ++i) {
    const Vec4f& p = in->worldPoints[i];
    float ex = cx - p.x, ey = cy - p.y, ez = cz - p.z;
    float el = std::sqrt(ex * ex + ey * ey + ez * ez);
    if (el != 0) {
      ex /= el;
      ey /= el;
      ez /= el;
    }
    float hx = l[0] + ex, hy = l[1] + ey, hz = l[2] + ez;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    if (hl != 0) {
      hx /= hl;
      hy /= hl;
      hz /= hl;
    }
    const Vec4f& n = in->worldNormals[i];
    float d = hx * n.x + hy * n.y + hz * n.z;
    in->specular[i] = d > 0 ? d : 0;
  }
}

// Queues the visible polygons of one instance.
void queue_instance(Object3D* in, const Frame3D* camera) {
  const K3dSettings& set = k3dSettings();
  const bool dynamic = in->flags & kObjDynamic;
  const bool terrain = in->flags & kObjWorld;
  // Sub-instances skip the frame update. Only dynamic instances that are not terrain are
  // transformed to world space here.
  if (dynamic && !(in->flags & kObjSubInstance)) k3dUpdateFrame(&in->frame);
  if (dynamic && !terrain) k3dTransformToWorld(in);
  // Terrain already has world-space points, so it skips the sphere cull and the camera transform
  // here.
  if (!terrain) {
    const Extent3D& e = in->extents;
    // The bounding radius comes from the max extents. The offset of the centre from the camera is
    // projected onto the camera's three axes.
    fixed radius = k3dApproxLength16(e.maxX, e.maxY, e.maxZ);
    fixed dx = saturate(int64_t(in->frame.x) - camera->x), dy = saturate(int64_t(in->frame.y) - camera->y),
          dz = saturate(int64_t(in->frame.z) - camera->z);
    auto dot = [&](const fixed* r) {
      return int64_t(fixmul(dx, r[0])) + fixmul(dy, r[1]) + fixmul(dz, r[2]);
    };
    int64_t px = dot(camera->viewX), py = dot(camera->viewY), pz = dot(camera->viewZ);
    int64_t dist = int64_t(k3dApproxLength16(saturate(px), saturate(py), saturate(pz))) - radius;
    // Culled when even its nearest possible point is beyond the far distance, or when the whole
    // sphere is behind the camera: pz = −5.0 with radius 3.0 gives −2.0, which is culled.
    if (dist > int64_t(double(set.farDistance) * 65536.0) || pz + radius < 0) {
      g_stats.instancesCulled++;
      return;
    }
    k3dTransformToCamera(in, camera);
  }
  for (int i = 0; i < in->polyCount; ++i) {
    Poly3D* p = in->polys[i];
    if (p->flags & kPolyHidden) continue;
    if (p->count < 3 || p->count > in->clipMaxCount) continue;  // no room to clip it
    if (terrain) {
      p->viewNormal = k3dNormalToCamera(camera, p->worldNormal);
      // Back-face test against the first vertex; double-sided polygons skip it.
      if (!(p->flags & kPolyDoubleSided) && k3dFacesAway(in->viewPoints[p->index[0]], p->viewNormal)) continue;
      p->viewCentre = k3dPointToCamera(camera, p->worldCentre);
    } else {
      // Kept only if some vertex is on or past the near plane, and the first such vertex lies
      // within the far distance.
      const Vec4f* front = nullptr;
      for (int k = 0; k < p->count && !front; ++k)
        if (in->viewPoints[p->index[k]].z >= kK3dNearPlane) front = &in->viewPoints[p->index[k]];
      if (!front || k3dApproxLength(front->x, front->y, front->z) > set.farDistance) continue;
      // Dynamic instances recompute normal, centre and light every pass; other instances reuse the
      // stored values.
      if (dynamic) p->worldNormal = k3dRotateNormal(in, p->modelNormal);
      p->viewNormal = k3dNormalToCamera(camera, p->worldNormal);
      if (!(p->flags & kPolyDoubleSided) && k3dFacesAway(in->viewPoints[p->index[0]], p->viewNormal)) continue;
      if (dynamic) p->worldCentre = k3dPointToWorld(in, p->modelCentre);
      p->viewCentre = k3dPointToCamera(camera, p->worldCentre);
      if (dynamic) p->light = k3dLightLevel(p->worldNormal);
    }
    // Once the queue is full, the rest of this instance's polygons are dropped. Later instances
    // still transform but queue nothing.
    if (int(g_queue.size()) >= kK3dMaxQueue) break;
    g_queue.push_back(p);
  }
  // Per-vertex intensity is refreshed only for dynamic instances in Gouraud mode. Specular stays
  // zero unless specular mode is on as well.
  if ((set.renderMode & kRenderGouraud) && dynamic) {
    for (int i = 0; i < in->pointCount; ++i) {
      in->worldNormals[i] = k3dRotateNormal(in, in->modelNormals[i]);
      in->intensity[i] = k3dLightLevel(in->worldNormals[i]);
    }
    if (set.renderMode & kRenderSpecular)
      specular_terms(in, camera);
    else
      std::fill(in->specular, in->specular + in->pointCount, 0.0f);
  } else {
    std::fill(in->specular, in->specular + in->pointCount, 0.0f);
  }
}

// Copies vertex k of src into dst.
inline void copy_vertex(Poly3D& dst, int at, const Poly3D& src, int k) {
  dst.index[at] = src.index[k];
  dst.texIndex[at] = src.texIndex[k];
}

// Near-plane clipping; false when nothing is left.
bool clip_near(const Poly3D* p, ClipArea& area) {
  Object3D* o = p->owner;
  Poly3D& out = g_near.poly;
  // Each edge emits at most two vertices, so 2·count entries are enough.
  g_near.reserve(size_t(2 * p->count));
  bool all_in = true;
  for (int k = 0; k < p->count; ++k)
    if (o->viewPoints[p->index[k]].z < kK3dNearPlane) all_in = false;
  // kPolyClipped is cleared here and set again only when some vertex lies behind the plane.
  out.flags = p->flags & ~kPolyClipped;
  if (all_in) {
    for (int k = 0; k < p->count; ++k) copy_vertex(out, k, *p, k);
    out.count = p->count;
    return true;
  }
  out.flags |= kPolyClipped;
  int n = 0;
  // Sutherland–Hodgman over the edges a→k. A crossing emits the intersection, then k itself if k
  // is in front.
  for (int k = 0; k < p->count; ++k) {
    int a = k == 0 ? p->count - 1 : k - 1;
    const Vec4f& pa = o->viewPoints[p->index[a]];
    const Vec4f& pb = o->viewPoints[p->index[k]];
    bool in_a = pa.z >= kK3dNearPlane, in_b = pb.z >= kK3dNearPlane;
    if (in_a != in_b) {
      // Running out of clip room drops the polygon.
      if (area.point >= area.point_end || area.tex >= area.tex_end) return false;
      // t is where the edge meets z = kK3dNearPlane, clamped to 0..1.
      float t = (kK3dNearPlane - pa.z) / (pb.z - pa.z);
      if (!(t >= 0.0f)) t = 0.0f;  // also NaN from infinite input
      if (t > 1.0f) t = 1.0f;
      int32_t ip = area.point++, it = area.tex++;
      // The new point takes a spare entry of the owner, and its screen point, intensity and fog
      // share the same index ip.
      Vec4f& q = o->viewPoints[ip];
      q.x = pa.x + (pb.x - pa.x) * t;
      q.y = pa.y + (pb.y - pa.y) * t;
      q.z = kK3dNearPlane;
      // t in 16.16 interpolates texture and intensity. At t = 0.25, t16 is 16384, and u from 0 to
      // 64 gives 16.
      fixed t16 = fixed(t * 65536.0f);
      const TexCoord& ta = o->texCoords[p->texIndex[a]];
      const TexCoord& tb = o->texCoords[p->texIndex[k]];
      o->texCoords[it].u = fixed(ta.u + ((int64_t(tb.u) - ta.u) * t16 >> 16));
      o->texCoords[it].v = fixed(ta.v + ((int64_t(tb.v) - ta.v) * t16 >> 16));
      fixed ia = o->intensity[p->index[a]], ib = o->intensity[p->index[k]];
      o->intensity[ip] = fixed(ia + ((int64_t(ib) - ia) * t16 >> 16));
      fixed fa = o->fog[p->index[a]], fb = o->fog[p->index[k]];
      o->fog[ip] = fixed(std::clamp(double(fa) + (double(fb) - double(fa)) * double(t), -2147483648.0, 2147483647.0));
      out.index[n] = ip;
      out.texIndex[n] = it;
      ++n;
    }
    if (in_b) copy_vertex(out, n++, *p, k);
  }
  out.count = n;
  return n > 0;
}

void project(Poly3D& p, const K3dViewport& vp, bool textured) {
  Object3D* o = p.owner;
  // scale = 2^projectionShift. With shift 8, x = 1, z = 2 and centreX 160, s.x = 0.5·256 + 160 =
  // 288.
  const double scale = std::ldexp(1.0, k3dSettings().projectionShift);
  for (int k = 0; k < p.count; ++k) {
    const Vec4f& v = o->viewPoints[p.index[k]];
    // A negative or NaN z ends the program.
    if (v.z < 0 || std::isnan(v.z)) k3dFatal("z out of bounds: %.3f", double(v.z));
    ScreenPoint& s = o->screenPoints[p.index[k]];
    s.x = to_pixel(double(v.x / v.z) * scale + vp.centreX);
    s.y = to_pixel(double(v.y / v.z) * scale + vp.centreY);
    if (textured) {
      TexCoord& t = o->texCoords[p.texIndex[k]];
      fixed z16 = to_fixed_clamped(v.z);
      // w = 1/z, and uw, vw are u·w, v·w in 16.16: u·2^32/z16 equals u·65536/z. A z that rounds to
      // 0 divides by 1.
      t.w = fixdiv(kFixOne, z16);
      t.uw = fixed(std::clamp<int64_t>(int64_t(t.u) * 4294967296 / (z16 ? z16 : 1), INT32_MIN, INT32_MAX));
      t.vw = fixed(std::clamp<int64_t>(int64_t(t.v) * 4294967296 / (z16 ? z16 : 1), INT32_MIN, INT32_MAX));
    }
  }
}

enum Outcode { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };

// Sets one bit for each viewport side the point lies beyond; 0 means inside, with the edges
// counted as inside.
int outcode(const ScreenPoint& s, const K3dViewport& vp) {
  return (s.x < vp.minX ? kLeft : 0) | (s.x > vp.maxX ? kRight : 0) | (s.y < vp.minY ? kAbove : 0) |
         (s.y > vp.maxY ? kBelow : 0);
}

// One stage of screen clipping: keeps the side of edge where inside() holds.
// along_x: the edge is a vertical line x = edge.
bool clip_stage(const Poly3D& in, Poly3D& out, int32_t edge, bool along_x, bool keep_less, ClipArea& area,
                bool textured) {
  Object3D* o = in.owner;
  int n = 0;
  auto inside = [&](const ScreenPoint& s) {
    int32_t c = along_x ? s.x : s.y;
    return keep_less ? c <= edge : c >= edge;
  };
  for (int k = 0; k < in.count; ++k) {
    int a = k == 0 ? in.count - 1 : k - 1;
    const ScreenPoint sa = o->screenPoints[in.index[a]];
    const ScreenPoint sb = o->screenPoints[in.index[k]];
    bool in_a = inside(sa), in_b = inside(sb);
    if (in_a != in_b) {
      if (area.point >= area.point_end || area.tex >= area.tex_end) return false;
      // t is the 16.16 fraction from a to b where the edge is crossed. ca = 0, cb = 100 and edge =
      // 25 give t = 16384, and the other coordinate is oa + ((ob−oa)·t >> 16).
      int64_t ca = along_x ? sa.x : sa.y, cb = along_x ? sb.x : sb.y;
      int64_t oa = along_x ? sa.y : sa.x, ob = along_x ? sb.y : sb.x;
      // 64-bit crossings: far-off vertices would overflow a 32-bit shift.
      int64_t t = (int64_t(edge) - ca) * 65536 / (cb - ca);
      int32_t ip = area.point++, it = area.tex++;
      ScreenPoint& q = o->screenPoints[ip];
      int32_t other = int32_t(std::clamp<int64_t>(oa + (((ob - oa) * t) >> 16), INT32_MIN, INT32_MAX));
      if (along_x) {
        q.x = edge;
        q.y = other;
      } else {
        q.y = edge;
        q.x = other;
      }
      fixed ia = o->intensity[in.index[a]], ib = o->intensity[in.index[k]];
      o->intensity[ip] = fixed(ia + ((int64_t(ib) - ia) * t >> 16));
      fixed fa = o->fog[in.index[a]], fb = o->fog[in.index[k]];
      o->fog[ip] = fixed(std::clamp(double(fa) + double(int64_t(fb) - fa) * double(t) / 65536.0, -2147483648.0, 2147483647.0));
      if (textured) {
        const TexCoord ta = o->texCoords[in.texIndex[a]];
        const TexCoord tb = o->texCoords[in.texIndex[k]];
        TexCoord& tc = o->texCoords[it];
        tc.w = fixed(ta.w + ((int64_t(tb.w) - ta.w) * t >> 16));
        tc.uw = fixed(ta.uw + ((int64_t(tb.uw) - ta.uw) * t >> 16));
        tc.vw = fixed(ta.vw + ((int64_t(tb.vw) - ta.vw) * t >> 16));
        // u and v are rebuilt from the interpolated uw/w and vw/w, keeping texture
        // perspective-correct across the cut.
        tc.u = fixdiv(tc.uw, tc.w) >> 16;
        tc.v = fixdiv(tc.vw, tc.w) >> 16;
      }
      out.index[n] = ip;
      out.texIndex[n] = it;
      ++n;
    }
    if (in_b) copy_vertex(out, n++, in, k);
  }
  out.count = n;
  return n > 0;
}

// Screen clipping of the near-clipped polygon into g_screen; false: dropped.
bool clip_screen(const K3dViewport& vp, ClipArea& area, bool textured) {
  const Poly3D& src = g_near.poly;
  Object3D* o = src.owner;
  int first = outcode(o->screenPoints[src.index[0]], vp);
  bool all_in = true, same = true;
  for (int k = 0; k < src.count; ++k) {
    int c = outcode(o->screenPoints[src.index[k]], vp);
    if (c) all_in = false;
    if (c != first) same = false;
  }
  // Each stage at most doubles the count, so 16·count bounds all four stages.
  size_t room = size_t(src.count) * 16 + 8;
  g_screen.reserve(room);
  g_stage.reserve(room);
  Poly3D& out = g_screen.poly;
  out.owner = o;
  g_stage.poly.owner = o;
  if (all_in) {
    for (int k = 0; k < src.count; ++k) copy_vertex(out, k, src, k);
    out.count = src.count;
    return true;
  }
  // Every vertex has the same nonzero outcode, so all lie beyond a shared side. Polygons that are
  // outside with differing codes still go through the stages and may clip to nothing.
  if (same) return false;
  // Right, top, left, bottom. The outputs alternate between g_stage and g_screen so the last one
  // lands in g_screen.
  return clip_stage(src, g_stage.poly, vp.maxX, true, true, area, textured) &&
         clip_stage(g_stage.poly, out, vp.minY, false, false, area, textured) &&
         clip_stage(out, g_stage.poly, vp.minX, true, false, area, textured) &&
         clip_stage(g_stage.poly, out, vp.maxY, false, true, area, textured);
}

void draw_queued(Poly3D* p, const K3dViewport& vp) {
  Object3D* o = p->owner;
  const int32_t M = o->clipMaxCount;
  // Near clipping uses the first clipMaxCount spare entries. Screen clipping starts 32 entries
  // later and runs up to clipRoom.
  ClipArea area{o, o->pointCount, o->pointCount + M, o->texCoordCount, o->texCoordCount + M};
  g_near.poly.owner = o;
  if (!clip_near(p, area)) return;
  const bool textured = !(p->flags & kPolyUntextured);
  project(g_near.poly, vp, textured);

  // Fog from the far end of the band.
  const fixed fog_start = fog_start_now();
  // Fogged if any vertex is at least fog_start away. Only then are the fog levels of the
  // near-clipped vertices written.
  bool fogged = false;
  const Poly3D& np = g_near.poly;
  for (int k = 0; k < np.count && !fogged; ++k) {
    const Vec4f& v = o->viewPoints[np.index[k]];
    if (k3dApproxLength16(to_fixed_clamped(v.x), to_fixed_clamped(v.y), to_fixed_clamped(v.z)) >= fog_start)
      fogged = true;
  }
  if (fogged) {
    for (int k = 0; k < np.count; ++k) {
      const Vec4f& v = o->viewPoints[np.index[k]];
      fixed len = k3dApproxLength16(to_fixed_clamped(v.x), to_fixed_clamped(v.y), to_fixed_clamped(v.z));
      o->fog[np.index[k]] = k3dFogLevel(len);
    }
  }

  ClipArea screen_area{o, o->pointCount + M + 32, o->pointCount + o->clipRoom, o->texCoordCount + M + 32,
                       o->texCoordCount + o->clipRoom};
  if (!clip_screen(vp, screen_area, textured)) return;
  Poly3D& s = g_screen.poly;
  if (s.count <= 0) return;
  s.colour = p->colour;
  s.light = p->light;
  s.owner = o;
  s.texels = p->texels;
  s.texSizeLog2 = p->texSizeLog2;
  s.texWidth = p->texWidth;
  s.texHeight = p->texHeight;
  s.texMask = p->texMask;
  // Flags come from the near-clipped copy, so kPolyClipped is kept.
  s.flags = g_near.poly.flags;
  s.texture = p->texture;
  g_stats.drawn++;
  // Counted as drawn whether the sink or the rasterizer takes it.
  if (g_sink)
    g_sink(&s, fogged);
  else
    k3dPolyScan(&s, fogged);
}

}  // namespace

fixed k3dFogLevel(fixed length) {
  return fixmul(31 * kFixOne, fixdiv(saturate(int64_t(length) - fog_start_now()),
                                     saturate(int64_t(k3dSettings().fogBand) - 2 * kFixOne)));
}

void k3dSetPolygonSink(K3dPolygonSink sink) { g_sink = sink; }
const K3dPassStats& k3dPassStats() { return g_stats; }

void PolyScan(const Frame3D* camera, const K3dViewport* viewport) {
  K3dSettings& set = k3dSettings();
  // Timings add into the settings; unsigned differences stay correct across a timer wrap.
  uint32_t t0 = set.timing ? platform::TimerRead() : 0;
  g_stats = K3dPassStats{};
  g_queue.clear();
  g_queue.reserve(kK3dMaxQueue);
  // Instances are visited in slot order, which sets the queue order for polygons of equal depth.
  for (int slot = 0; slot < kK3dMaxInstances; ++slot)
    if (Object3D* in = k3dGetInstance(slot)) queue_instance(in, camera);
  // Stable, so equal depths keep their queue order on every run.
  std::stable_sort(g_queue.begin(), g_queue.end(),
                   [](const Poly3D* a, const Poly3D* b) { return a->viewCentre.z > b->viewCentre.z; });
  g_stats.queued = int(g_queue.size());
  uint32_t t1 = set.timing ? platform::TimerRead() : 0;
  // Drawn from far to near (larger view z first), so nearer polygons paint over farther ones.
  for (Poly3D* p : g_queue) draw_queued(p, *viewport);
  if (set.timing) {
    uint32_t t2 = platform::TimerRead();
    set.transformMillis += t1 - t0;
    set.drawMillis += t2 - t1;
  }
}
