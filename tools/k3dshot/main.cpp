// k3dshot: draws one object of a resource library the way the terrain
// viewer would, into a PNG.
//   k3dshot [-n] [-d DIST] [-y DEG] LIBRARY OBJECT OUT.png
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/raster.h"
#include "kaleo3d/scene.h"
#include "mfs/mfs.h"
#include "platform/video.h"

namespace {

// Exit code 2 for any argument error.
int usage() {
  std::fprintf(stderr, "usage: k3dshot [-n] [-d DIST] [-y DEG] LIBRARY OBJECT OUT.png\n");
  return 2;
}

// Installed as the renderer's fatal handler, so load failures print here and exit with 1.
[[noreturn]] void fatal(const char* text) {
  std::printf("FATAL ERROR %s\n", text);
  std::fflush(stdout);
  std::exit(1);
}

// Palette indices 0..31 and 96..159 grey; the five ramps each a hue that
// brightens toward the ramp's top index.
std::vector<uint8_t> ramp_palette() {
  std::vector<uint8_t> p(768);
  for (int i = 0; i < 256; ++i) p[3 * size_t(i)] = p[3 * size_t(i) + 1] = p[3 * size_t(i) + 2] = uint8_t(i);
  struct Ramp {
    int base;
    int r, g, b;
  } ramps[] = {{32, 255, 64, 64}, {64, 255, 170, 40}, {160, 60, 220, 80}, {192, 70, 120, 255}, {224, 230, 230, 230}};
  for (const Ramp& r : ramps)
    for (int k = 0; k < 32; ++k) {
      int i = r.base + k;
      p[3 * size_t(i)] = uint8_t(r.r * (k + 8) / 39);
      p[3 * size_t(i) + 1] = uint8_t(r.g * (k + 8) / 39);
      p[3 * size_t(i) + 2] = uint8_t(r.b * (k + 8) / 39);
    }
  p[0] = p[1] = p[2] = 0;
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  bool normalise = false;
  double dist = 3.0, deg = 0.0;
  std::vector<const char*> args;
  // Options may appear anywhere. "-d" or "-y" with nothing after it falls through to the usage
  // error, and a lone "-" counts as a positional argument.
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "-n") {
      normalise = true;
    } else if ((a == "-d" || a == "-y") && i + 1 < argc) {
      char* end = nullptr;
      double v = std::strtod(argv[++i], &end);
      // The whole text must be a finite number; "3m" or "inf" is refused.
      if (!end || *end || !std::isfinite(v)) return usage();
      (a == "-d" ? dist : deg) = v;
    } else if (a.size() > 1 && a[0] == '-') {
      return usage();
    } else {
      args.push_back(argv[i]);
    }
  }
  if (args.size() != 3) return usage();

  k3dSetFatalHandler(fatal);
  k3dOpenLog(0);
  Mfs_SetCache(1024);
  auto lib_path = base::host_path(args[0]);
  // An unresolvable host path is treated like a library that fails to open.
  int lib = lib_path ? Mfs_OpenLibrary(lib_path->c_str()) : 0;
  if (!lib) {
    std::fprintf(stderr, "k3dshot: cannot open library %s\n", args[0]);
    return 1;
  }
  k3dAddMFSHandles(lib, 0);

  // The viewer's settings.
  K3dSettings& set = k3dSettings();
  set.renderMode = kRenderFlat | kRenderTextures;
  set.farDistance = 40.0f;
  // 16.16 fixed point: 40 * 0.2 = 8.0, which gives 8 * 65536 = 524288.
  set.fogBand = fixed(40.0 * 0.2 * 65536);
  set.projectionShift = 8;
  // The light direction is divided by its approximate length before use.
  float lx = 0.3f, ly = 0.5f, lz = -1.0f, ll = k3dApproxLength(lx, ly, lz);
  k3dSetLight(lx / ll, ly / ll, lz / ll);
  k3dBuildColourRamps();
  k3dBuildShadeTable();

  int32_t flags = kObjStatic | (normalise ? kObjNormalise : 0);
  Object3D* object = k3dLoad3D(args[1], flags);
  if (!object) k3dFatal("k3dshot: cannot load object %s", args[1]);

  Frame3D camera;
  k3dDefaultCamera(&camera, 0, 0, 0);
  Frame3D place;
  // The object is placed dist units down the negative y axis, in 16.16 fixed point; the default
  // 3.0 gives -196608.
  k3dMakeFrame(&place, 0, fixed(-dist * 65536), 0);
  const fixed z_axis[4] = {0, 0, kFixOne, 0};
  // deg in 16.16 fixed point, applied to each of the frame's three axes about z before the frame
  // is updated.
  fixed turn = fixed(deg * 65536);
  k3dRotate(place.right, place.right, z_axis, turn);
  k3dRotate(place.up, place.up, z_axis, turn);
  k3dRotate(place.forward, place.forward, z_axis, turn);
  k3dUpdateFrame(&place);
  Object3D* instance = k3dInstanceObject3D(object, &place);

  // A 640x480 surface with one byte per pixel and pitch equal to width. It starts zero-filled, so
  // the background is palette index 0, which is black.
  std::vector<uint8_t> pixels(640 * 480, 0);
  platform::Surface surface;
  surface.width = 640;
  surface.height = 480;
  surface.pitch = 640;
  surface.pixels = pixels.data();
  k3dSetDrawSurface(&surface);
  K3dViewport viewport{0, 639, 0, 479, 319, 239};
  PolyScan(&camera, &viewport);

  // The extents printed are those of the loaded object, not of the placed instance.
  const Extent3D& e = object->extents;
  std::printf("extents=%d %d %d %d %d %d %d %d %d\n", e.minX, e.maxX, e.minY, e.maxY, e.minZ, e.maxZ, e.sizeX,
              e.sizeY, e.sizeZ);
  auto palette = ramp_palette();
  bool ok = platform::SaveSurfacePng(surface, palette.data(), args[2]);
  // The instance is released before the write result is checked, so cleanup runs even when the PNG
  // fails.
  k3dKillInstance(instance, 1);
  k3dCloseLog();
  if (!ok) {
    std::fprintf(stderr, "k3dshot: cannot write %s\n", args[2]);
    return 1;
  }
  return 0;
}
