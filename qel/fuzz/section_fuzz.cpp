// The demo planet's "outpost" section with fuzzed texture numbers and heights
// around the camera and fuzzed extended texture records, entered and built
// into the terrain object with its textures. Every polygon drawn must stay
// inside its texture.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "mfs/mfs.h"
#include "qel/fuzz/fuzz_engine.h"
#include "qel/planet_entry.h"
#include "qel/qel.h"
#include "qel/terrain.h"
#include "qel/terrain_format.h"

namespace {

// Fuzzed data covers the 24 by 24 cells from 12 before to 11 after this cell on each axis.
constexpr int kCx = 131, kCy = 121;  // the camera's cell in the section

void to_fuzzer(const char*) { throw FuzzFatal{}; }

// Reads a little-endian 32-bit word.
int32_t word(const uint8_t* p) {
  uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  return int32_t(v);
}

// Aborts, which the fuzzer reports, when a visible polygon has no texels, a texMask other than
// width times height minus one, or any texture coordinate outside 0 to width minus 1 and 0 to
// height minus 1.
void check_polygons(const Object3D& t) {
  for (int i = 0; i < t.polyCount; ++i) {
    const Poly3D* p = t.polys[i];
    if (p->flags & kPolyHidden) continue;
    if (!p->texels || p->texMask != p->texWidth * p->texHeight - 1) std::abort();
    for (int k = 0; k < p->count; ++k) {
      const TexCoord& c = t.texCoords[p->texIndex[k]];
      if (c.u < 0 || c.v < 0 || c.u >= p->texWidth || c.v >= p->texHeight) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_engine_begin();
  // The demo section is loaded once; each input edits a copy, so changes never carry over between
  // inputs.
  static qel::QelFile base;
  static bool once = false;
  if (!once) {
    const std::string demo = std::string(ORR_BINARY_DIR) + "/demo";
    if (std::system(("cp -r '" + demo + "/.' .").c_str()) != 0) std::abort();
    auto bytes = base::read_file("qel/outpost.qel", size_t(64) << 20);
    if (!bytes || qel::read_qel_file(*bytes, base) != qel::QelReadError::none) std::abort();
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) std::abort();
    base::set_drive_dir('D', cwd);
    k3dOpenLog(0);
    k3dSetFatalHandler(to_fuzzer);
    once = true;
  }
  ::unsetenv("USE_MFS");
  qelResetCfgSource();
  Mfs_Reset();
  Mfs_SetCache(256);
  qel::QelFile f = base;
  size_t at = 0;
  // Input is consumed in order: two little-endian bytes of texture number per cell, row by row
  // over the 256-wide map, then one height byte per cell, then 38-byte extended texture records; a
  // short input leaves the remaining cells unchanged.
  for (int y = kCy - 12; y < kCy + 12 && at + 2 <= size; ++y)
    for (int x = kCx - 12; x < kCx + 12 && at + 2 <= size; ++x, at += 2)
      f.textures[size_t(y) * 256 + size_t(x)] = uint16_t(data[at] | data[at + 1] << 8);
  for (int y = kCy - 12; y < kCy + 12 && at < size; ++y)
    for (int x = kCx - 12; x < kCx + 12 && at < size; ++x) f.heights[size_t(y) * 256 + size_t(x)] = data[at++];
  // 38 bytes is the 2-byte id, the 4-byte key masked to 16 bits, and eight 4-byte uv words.
  for (; at + 38 <= size; at += 38) {
    qel::ExtTexture t;
    t.id = uint16_t(data[at] | data[at + 1] << 8);
    t.key = word(data + at + 2) & 0xFFFF;
    for (int i = 0; i < 8; ++i) t.uv[i] = word(data + at + 6 + 4 * i);
    f.ext_textures.push_back(t);
  }
  std::vector<uint8_t> file = qel::write_qel_file(f);
  fuzz_put("qel/outpost.qel", file.data(), file.size());
  static Object3D terrain;
  try {
    qelConfigure(1, "orrendal.ini");
    Frame3D cam;
    k3dDefaultCamera(&cam, 0, 0, 0);
    // Adding 4000, half the 8000 step per cell, puts the camera in the middle of cell 131, 121.
    cam.fineX = int32_t(qel::kSquareFine + kCx * 8000 + 4000);
    cam.fineY = int32_t(qel::kSquareFine + kCy * 8000 + 4000);
    cam.fineZ = 20000;
    k3dSettings().farDistance = 92.0f;
    qelEnterPhysicalPlanet(1, "default", &cam);
    qelUpdateTerrain(1, &terrain, &cam, 1, 1);
    check_polygons(terrain);
    cam.x += 9 * kFixOne;  // the next cell: a rebuild of the smaller patch
    qelUpdateTerrain(1, &terrain, &cam, 1, 0);
    check_polygons(terrain);
  } catch (const FuzzFatal&) {
  }
  // Clearing the k3d databases gives the next input an empty scene.
  k3dClearDatabases();
  return 0;
}
