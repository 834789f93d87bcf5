/*
 * Backs the shared fixture. Each test gets a temporary directory. Setup and teardown reset the
 * resource reader, the 3D databases, the texture cache and the settings. Helpers build object
 * files, libraries and PCX textures in memory.
 */
#include "kaleo3d/tests/fixture.h"

#include <cstdlib>

#include "kaleo3d/scene.h"
#include "kaleo3d/texture.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"
#include "platform/pcx.h"

namespace k3dtest {

TempDir::TempDir() {
  char t[] = "/tmp/orrk3dXXXXXX";
  // mkdtemp fills in the X's in place, so the template must be a writable array.
  path = ::mkdtemp(t);
}
TempDir::~TempDir() { std::system(("rm -rf " + path).c_str()); }

// Turning fatal errors into a Fatal exception lets fatal_text catch the message instead of ending
// the run.
static void throw_fatal(const char* text) { throw Fatal(text); }

void K3dTest::SetUp() {
  Mfs_Reset();
  Mfs_SetCache(256);
  k3dClearMFSHandles();
  k3dClearDatabases();
  k3dClearTextureCache();
  k3dSetFatalHandler(throw_fatal);
  k3dSettings() = K3dSettings{};
  // The tests never call k3dOpenLog, which is what builds the trig tables, so they are built here.
  k3dBuildTrigTables();
}

void K3dTest::TearDown() {
  k3dClearDatabases();
  k3dClearTextureCache();
  k3dClearMFSHandles();
  Mfs_Reset();
}

int K3dTest::open_lib(const Members& members, const std::string& file) {
  mfs::LibraryWriter w(mfs::Layout::Long);
  for (auto& [n, d] : members) EXPECT_TRUE(w.add(n, d)) << n;
  std::string err;
  EXPECT_TRUE(w.write(dir.file(file), &err)) << err;
  int t = Mfs_OpenLibrary(dir.file(file).c_str());
  EXPECT_NE(t, 0);
  // Handing the library handle to the object library lets k3dCreateObject and the loaders find its
  // members.
  k3dAddMFSHandles(t, 0);
  return t;
}

vokedit::ObjGroup make_group(const std::vector<vokedit::ObjPoint>& points, const std::vector<Outline>& outlines) {
  vokedit::ObjGroup g;
  g.name = "ROOT";
  g.points = points;
  for (const Outline& o : outlines) {
    vokedit::ObjStructure s;
    s.name = o.name;
    s.colour = o.colour;
    s.texture = o.texture;
    for (size_t i = 0; i < o.refs.size(); ++i) {
      vokedit::ObjRef r;
      r.index = o.refs[i];
      // Texel coordinates are optional per reference. References beyond the uv list keep ObjRef's
      // defaults.
      if (i < o.uv.size()) {
        r.u = o.uv[i].first;
        r.v = o.uv[i].second;
      }
      s.refs.push_back(r);
    }
    s.refs.push_back(s.refs.front());
    g.structures.push_back(s);
  }
  return g;
}

std::vector<uint8_t> object_bytes(const vokedit::ObjGroup& root, int32_t unit) {
  vokedit::ObjFile f;
  f.unit = unit;
  f.palette = "DEFAULT.PAL";
  f.root = root;
  return vokedit::write_object_file(f);
}

std::vector<uint8_t> texture_pcx(int w, int h) {
  std::vector<uint8_t> px(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = uint8_t((x + 3 * y) & 255);
  // An all-zero palette is enough, since the tests check texel indices only.
  std::vector<uint8_t> pal(768, 0);
  return platform::pcx::encode(w, h, px, pal);
}

}  // namespace k3dtest
