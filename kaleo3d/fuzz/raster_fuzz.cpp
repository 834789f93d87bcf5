// Random polygons in camera space through near and screen clipping,
// projection, fog and every filler into a small surface with guard bytes.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "base/bytes.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/raster.h"
#include "kaleo3d/scene.h"
#include "platform/video.h"

namespace {
// A throwing handler lets k3dFatal return to the try around PolyScan.
struct Fatal : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void throw_fatal(const char* text) { throw Fatal(text); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  base::ByteReader r(std::span<const uint8_t>(data, size));
  k3dSetFatalHandler(throw_fatal);
  k3dBuildShadeTable();
  k3dBuildColourRamps();
  K3dSettings& set = k3dSettings();
  // The settings are reset after the tables are built, so an earlier input leaves nothing behind.
  set = K3dSettings{};
  set.renderMode = r.u8() & 0x17;
  set.farDistance = float(r.u8());
  set.fogBand = fixed(r.u16()) << 4;
  set.projectionShift = r.u8() & 15;
  K3dViewport vp;
  // The viewport stays within ±199 and ±1099 but can lie outside the 48 by 40 surface or have min
  // above max, which exercises clipping.
  vp.minX = r.i16() % 200;
  vp.maxX = r.i16() % 200;
  vp.minY = r.i16() % 1100;
  vp.maxY = r.i16() % 1100;
  vp.centreX = r.i16();
  vp.centreY = r.i16();

  // kGuard bytes of 0xA5 lie on each side of the surface. They are checked after drawing, so any
  // write outside it traps.
  constexpr int W = 48, H = 40, kGuard = 64;
  std::vector<uint8_t> store(W * H + 2 * kGuard, 0xA5);
  platform::Surface surface;
  surface.width = W;
  surface.height = H;
  surface.pitch = W;
  surface.pixels = store.data() + kGuard;
  k3dSetDrawSurface(&surface);

  std::vector<uint8_t> texels(64 * 64);
  for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t(i * 7);

  // Registered below; k3dClearDatabases at the end removes it with the other objects.
  auto* t = new Object3D;
  std::strcpy(t->name, "terrain");
  t->flags = kObjWorld;
  // Gives 1 to 16 points and 1 to 4 polygons.
  t->pointCount = 1 + (r.u8() & 15);
  t->polyCount = 1 + (r.u8() & 3);
  k3dInitializeObject3D(t);
  for (int i = 0; i < t->pointCount; ++i) {
    // viewPoints are written directly, so the world and camera transforms are skipped. Dividing z
    // by 256 keeps depths within ±128.
    t->viewPoints[i] = Vec4f{float(r.i16()) / 64, float(r.i16()) / 64, float(r.i16()) / 256, 0};
    t->intensity[i] = r.i32();
    t->fog[i] = r.i32();
  }
  for (int i = 0; i < t->texCoordCount; ++i) {
    t->texCoords[i].u = r.i16();
    t->texCoords[i].v = r.i16();
  }
  for (int p = 0; p < t->polyCount; ++p) {
    Poly3D* poly = t->polys[p];
    poly->count = 3 + (r.u8() % 6);
    k3dInitializePoly3D(poly);
    poly->flags |= r.u8() & (kPolyUntextured | kPolyDoubleSided | kPolyTextured);
    poly->colour = r.u8();
    poly->light = r.i32();
    poly->texels = texels.data();
    poly->texSizeLog2 = 6;
    poly->texWidth = poly->texHeight = 64;
    // The mask 4095 is 64 × 64 − 1, matching texSizeLog2 of 6.
    poly->texMask = 4095;
    poly->worldNormal = Vec4f{0, 0, 1, 0};
    for (int k = 0; k < poly->count; ++k) {
      // The modulo keeps each vertex index inside the points.
      poly->index[k] = r.u8() % t->pointCount;
      poly->texIndex[k] = r.u8() % t->texCoordCount;
    }
  }
  k3dRegisterInstance(t);
  Frame3D cam;
  k3dMakeFrame(&cam, 0, 0, 0);
  try {
    PolyScan(&cam, &vp);
  } catch (const Fatal&) {
  }
  k3dClearDatabases();
  k3dSetDrawSurface(nullptr);
  for (int i = 0; i < kGuard; ++i)
    if (store[i] != 0xA5 || store[kGuard + W * H + i] != 0xA5) __builtin_trap();
  return 0;
}
