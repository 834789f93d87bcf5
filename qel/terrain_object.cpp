// The per-frame update: band check and reload, the terrain object rebuilt as
// a patch of triangles around the camera, and the Kaleo3D instances of the
// objects placed near it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "qel/internal.h"
#include "qel/planet_internal.h"
#include "qel/terrain.h"
#include "qel/texture.h"

namespace {

// The radius of a forced rebuild, the upper bound of the radius taken from the far distance, and
// the least radius allocate() is given.
constexpr int kForcedRadius = 12;
constexpr int kObjectReach = 12;  // cells around the camera that get instances
// For example, after a refresh at cell 100, the camera at 105 triggers another one, but at 104 it
// does not.
constexpr int kObjectStep = 4;    // cells the camera moves before they are refreshed
// Texture coordinates of a cell's two triangles in a texture of side w.
struct TerrainBuild {
  // The patch covers 2·radius cells a side around the camera cell.
  int radius = -1;       // of the patch built last (-1: none)
  int allocated = -1;    // radius the object's arrays hold
  int cell_x = -1, cell_y = -1;
  // The texture generation at the last build; when it changes, the patch is rebuilt even if the
  // camera has not moved.
  uint32_t generation = 0;
  Object3D* object = nullptr;
  // -1000 puts any camera cell more than kObjectStep away, so the first update always refreshes
  // the instances.
  int refresh_x = -1000, refresh_y = -1000;
};

// A single record shared by every call; invalidate_terrain_object and forget_terrain_object reset
// it.
TerrainBuild& build() {
  static TerrainBuild b;
  return b;
}

// Cells beyond the map edge repeat the edge cell's data.
int clamp_cell(int c) { return std::clamp(c, 0, qel::kMapCells - 1); }

// For r = 12: side 24, 625 points and 1152 triangles. Each triangle gets its own three texture
// slots, 3i to 3i + 2, which matches the texCoordCount build_patch sets.
void allocate(Object3D* t, int r) {
  const int side = 2 * r;
  t->flags = kObjWorld;
  std::memset(t->name, 0, sizeof t->name);
  std::strcpy(t->name, "terrain");
  t->pointCount = (side + 1) * (side + 1);
  t->polyCount = 2 * side * side;
  k3dInitializeObject3D(t);
  for (int i = 0; i < t->polyCount; ++i) {
    Poly3D* p = t->polys[i];
    p->count = 3;
    k3dInitializePoly3D(p);
    for (int k = 0; k < 3; ++k) p->texIndex[k] = 3 * i + k;
  }
  qelLog("$M2P$  reallocating terrain\n");
  TerrainBuild& b = build();
  // These let rebuild reuse the arrays until a larger radius or another object is needed.
  b.allocated = r;
  b.object = t;
}

// The live map's cell as a texture: texels, side and the corner texture
// coordinates (top-left, top-right, bottom-right, bottom-left).
struct CellTexture {
  const uint8_t* texels = nullptr;
  int log2 = 6;
  int32_t uv[8] = {};
};

CellTexture cell_texture(int cx, int cy) {
  const qel::LiveMap& live = qelLiveMap();
  const uint16_t number = live.maps.textures[size_t(cy) * qel::kMapCells + size_t(cx)];
  CellTexture t;
  t.texels = qelGetTerrainTexture(1, number);
  if (qel::is_texture_id(number)) {
    const qel::TerrainTexture* d = qelFindTextureById(uint16_t(qel::texture_slot(number)));
    // Without a descriptor, the size stays log2 6, a 64-texel side.
    if (d) t.log2 = d->size;
  }
  const int32_t side = int32_t(1) << t.log2;
  // Numbers above 2047 take their corners from the live map's extended list, clamped into the
  // texture; a missing record is fatal.
  if (number > 2047) {
    auto it = live.ext.find(qel::live_ext_key(cx, cy));
    if (it == live.ext.end()) qelFatal("Extended Texture Descriptor not found");
    for (int i = 0; i < 8; ++i) t.uv[i] = std::clamp(it->second.uv[i], 0, side - 1);
  } else {
    // The corners are inset by one texel: with a side of 64 they run from 1 to 62.
    const int32_t lo = 1, hi = side - 2;
    const int32_t uv[8] = {lo, lo, hi, lo, hi, hi, lo, hi};
    std::copy(uv, uv + 8, t.uv);
  }
  return t;
}

void set_poly(Poly3D* p, int a, int b, int c, const CellTexture& t, int ca, int cb, int cc, uint8_t colour) {
  p->flags = kPolyPolygon | kPolyTextured;
  p->index[0] = a;
  p->index[1] = b;
  p->index[2] = c;
  Object3D* o = p->owner;
  const int corner[3] = {ca, cb, cc};
  for (int k = 0; k < 3; ++k) {
    TexCoord& tc = o->texCoords[p->texIndex[k]];
    // Corner k takes the pair uv[2k], uv[2k + 1].
    tc.u = t.uv[2 * corner[k]];
    tc.v = t.uv[2 * corner[k] + 1];
  }
  p->colour = colour;
  p->texels = t.texels;
  p->texture = nullptr;
  p->texSizeLog2 = t.log2;
  p->texWidth = 1 << t.log2;
  p->texHeight = 1 << t.log2;
  // The mask covers side² texels: log2 6 gives 4095.
  p->texMask = (1 << (2 * t.log2)) - 1;
}

void build_patch(Object3D* t, int cx, int cy, int r) {
  const qel::LiveMap& live = qelLiveMap();
  const int side = 2 * r, row = side + 1;
  t->pointCount = row * row;
  t->polyCount = 2 * side * side;
  t->texCoordCount = 3 * t->polyCount;
  for (int j = 0; j <= side; ++j)
    for (int i = 0; i <= side; ++i) {
      // Vertices outside the map take clamped heights but keep their unclamped positions, 8 units
      // a cell.
      const int col = cx - r + i, rw = cy - r + j;
      const uint8_t h = live.maps.heights[size_t(clamp_cell(rw)) * qel::kMapCells + size_t(clamp_cell(col))];
      Vec4f& w = t->worldPoints[j * row + i];
      w.x = float(8 * col);
      w.y = float(8 * rw);
      // Integer division: a height byte of 40 gives 25 / 8 = 3.
      w.z = float(h > 15 ? (h - 15) / 8 : 0);
      w.w = 1.0f;
    }
  int n = 0;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      const int col = clamp_cell(cx - r + i), rw = clamp_cell(cy - r + j);
      const CellTexture tex = cell_texture(col, rw);
      const uint8_t colour = live.maps.colours[size_t(rw) * qel::kMapCells + size_t(col)];
      const int p00 = j * row + i, p10 = p00 + 1, p01 = p00 + row, p11 = p01 + 1;
      // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
      set_poly(t->polys[n++], p00, p01, p11, tex, 0, 3, 2, colour);
      set_poly(t->polys[n++], p00, p11, p10, tex, 0, 2, 1, colour);
    }
}

// Hides the polygons the scene pass would drop anyway: wholly behind the
// near plane, or with their nearest vertex beyond the far distance.
void cull(Object3D* t) {
  const float far = k3dSettings().farDistance;
  for (int i = 0; i < t->polyCount; ++i) {
    Poly3D* p = t->polys[i];
    const Vec4f* front = nullptr;
    for (int k = 0; k < p->count && !front; ++k)
      if (t->viewPoints[p->index[k]].z >= kK3dNearPlane) front = &t->viewPoints[p->index[k]];
    // The distance test uses the first vertex found in front of the near plane, not the nearest
    // one.
    const bool drop = !front || k3dApproxLength(front->x, front->y, front->z) > far;
    // The flag is also cleared, because polygons are reused from frame to frame.
    p->flags = drop ? (p->flags | kPolyHidden) : (p->flags & ~kPolyHidden);
  }
}

void rebuild(Object3D* t, const Frame3D* camera, bool force) {
  TerrainBuild& b = build();
  // Unforced, a far distance of 50 gives 50 / 8 + 1 = 7 cells.
  int r = force ? kForcedRadius : std::clamp(int(k3dSettings().farDistance / 8.0f) + 1, 1, kForcedRadius);
  // A record that does not hold the arrays of this build (another object, or
  // one reset since) is allocated afresh.
  const size_t polys = size_t(2 * (2 * r) * (2 * r));
  if (force || b.object != t || b.allocated < r || t->store.polys.size() < polys)
    allocate(t, std::max(r, kForcedRadius));
  // A 16.16 position shifted by 19 gives the 8-unit cell.
  const int cx = clamp_cell(camera->x >> 19), cy = clamp_cell(camera->y >> 19);
  const bool same = cx == b.cell_x && cy == b.cell_y && r == b.radius && b.generation == qel::texture_generation();
  if (!same) {
    build_patch(t, cx, cy, r);
    b.cell_x = cx;
    b.cell_y = cy;
    b.radius = r;
    b.generation = qel::texture_generation();
  }
  // Transforming and culling run on every call, even when the patch is kept, since the camera may
  // have turned.
  k3dTransformToCamera(t, camera);
  cull(t);
}

Frame3D to_frame(const qel::FrameWords& w) {
  // The stored words are the frame's fields in order.
  static_assert(sizeof(Frame3D) == 34 * sizeof(int32_t));
  Frame3D f;
  // Only the first 34 words are copied; the remaining seven are not used here.
  std::memcpy(static_cast<void*>(&f), w.data(), sizeof f);
  return f;
}

bool same_place(const Frame3D& a, const Frame3D& b) {
  // Only position and axes are compared; the view rows and fine positions do not count.
  return a.x == b.x && a.y == b.y && a.z == b.z && std::equal(a.right, a.right + 3, b.right) &&
         std::equal(a.up, a.up + 3, b.up) && std::equal(a.forward, a.forward + 3, b.forward);
}

void refresh_objects(int cx, int cy) {
  // Every top-level instance is marked stale first; those still matched below survive. Slot 0 is
  // never touched.
  for (int i = 1; i < kK3dMaxInstances; ++i)
    if (Object3D* in = k3dGetInstance(i); in && (in->flags & kObjTopLevel)) in->flags |= kObjStale;
  const qel::LiveMap& live = qelLiveMap();
  const int x0 = clamp_cell(cx - kObjectReach), x1 = clamp_cell(cx + kObjectReach);
  const int y0 = clamp_cell(cy - kObjectReach), y1 = clamp_cell(cy + kObjectReach);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (const qel::Placement& p : live.grid.cell(x, y)) {
        const Frame3D f = to_frame(p.frame);
        char key[9] = {};
        // The instance name to match is the type, upper-cased and cut to 8 characters.
        for (size_t k = 0; k < 8 && k < p.type.size(); ++k) key[k] = char(std::toupper(uint8_t(p.type[k])));
        bool found = false;
        for (int i = 1; i < kK3dMaxInstances && !found; ++i) {
          Object3D* in = k3dGetInstance(i);
          // Only stale instances match, so two identical placements claim two separate instances.
          if (!in || !(in->flags & kObjStale) || std::strcmp(in->name, key) != 0 || !same_place(in->frame, f))
            continue;
          in->flags &= ~kObjStale;
          found = true;
        }
        if (found) continue;
        qelLog("$CLO$  calling k3dCreateObject(%s)\n", p.type.c_str());
        if (!k3dCreateObject(p.type.c_str(), &f, kObjStatic))
          qelLog("$CLO$  no object file for %s\n", p.type.c_str());
      }
  // Instances that no placement claimed are killed.
  for (int i = 1; i < kK3dMaxInstances; ++i)
    if (Object3D* in = k3dGetInstance(i); in && (in->flags & kObjTopLevel) && (in->flags & kObjStale))
      k3dKillInstance(in, 1);
}

}  // namespace

namespace qel {

void invalidate_terrain_object() {
  TerrainBuild& b = build();
  // The patch and the instances are both rebuilt on the next update; the allocation is kept.
  b.cell_x = b.cell_y = -1;
  b.refresh_x = b.refresh_y = -1000;
}

// Clearing object and allocated as well makes the next rebuild allocate afresh.
void forget_terrain_object() { build() = TerrainBuild{}; }

}  // namespace qel

// -1 until the first patch is built.
int qelTerrainRadius() { return build().radius; }

int qelUpdateTerrain(int thread, Object3D* terrain, Frame3D* camera, int checkBand, int forceRebuild) {
  int reloaded = 0;
  const QelPlanetView& v = qelPlanetView();
  if (!v.planet || !v.type) qelFatal("qelUpdateTerrain(): no planet entered");
  if (checkBand) {
    // The band comes from the camera's fine Y.
    const int band = qel::climate_band(v.planet->size, int(v.type->climates.size()), camera->fineY);
    if (band != v.band) qelSetClimate(thread, band);
    const fixed lo = 384 * kFixOne, hi = 1664 * kFixOne;
    // The camera must stay within 384 to 1664 units on both axes; leaving that range reloads the
    // map.
    if (!(camera->x >= lo && camera->x < hi && camera->y >= lo && camera->y < hi)) {
      // The old placements are cleared from the grid before the reload.
      if (qelObjectsEnabled()) qelLiveMap().grid.remove_all();
      qelReloadMap(camera);
      // The camera restarts at 1016 units on both axes, inside the range.
      camera->x = camera->y = 1016 * kFixOne;
      reloaded = 1;
    }
  }
  rebuild(terrain, camera, forceRebuild != 0);
  k3dPrepareInstance(terrain);
  TerrainBuild& b = build();
  const int cx = clamp_cell(camera->x >> 19), cy = clamp_cell(camera->y >> 19);
  // A forced rebuild also refreshes the instances, whatever the distance.
  if (forceRebuild || std::abs(cx - b.refresh_x) > kObjectStep || std::abs(cy - b.refresh_y) > kObjectStep) {
    refresh_objects(cx, cy);
    b.refresh_x = cx;
    b.refresh_y = cy;
  }
  return reloaded;
}
