// Object files of any shape through the loader and instancing: a one-member
// library per input; fatal errors return here through a throwing handler.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "kaleo3d/texture.h"
#include "mfs/library_format.h"
#include "mfs/mfs.h"

namespace {
// Lets the fatal handler leave by throwing. The try below catches it, so k3dFatal never ends the
// fuzzing process.
struct Fatal : std::runtime_error {
  using std::runtime_error::runtime_error;
};
void throw_fatal(const char* text) { throw Fatal(text); }

// The temporary directory is made once per process, and each input rewrites the same library file
// in it.
std::string library_path() {
  static std::string path = [] {
    char t[] = "/tmp/k3dfuzzXXXXXX";
    std::string dir = ::mkdtemp(t);
    return dir + "/F.RES";
  }();
  return path;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An input larger than mfs::kMaxMemberSize could not be stored as the single member, so it is
  // skipped.
  if (size > mfs::kMaxMemberSize) return 0;
  k3dSetFatalHandler(throw_fatal);
  Mfs_Reset();
  Mfs_SetCache(256);
  k3dClearMFSHandles();
  mfs::LibraryWriter w(mfs::Layout::Long);
  if (!w.add("F.3D", std::span<const uint8_t>(data, size)) || !w.write(library_path())) return 0;
  int lib = Mfs_OpenLibrary(library_path().c_str());
  if (!lib) return 0;
  k3dAddMFSHandles(lib, 0);
  // The low bit of the last byte chooses whether normalising is also exercised.
  int32_t flags = size > 0 && (data[size - 1] & 1) ? kObjNormalise | kObjStatic : kObjStatic;
  try {
    Frame3D f;
    k3dMakeFrame(&f, 0, 0, 5 * kFixOne);
    if (Object3D* in = k3dCreateObject("F", &f, flags)) {
      Frame3D cam;
      k3dMakeFrame(&cam, 0, 0, 0);
      K3dViewport vp;
      // The scene pass runs over the new instance with drawing turned off.
      k3dSettings().drawNothing = true;
      PolyScan(&cam, &vp);
      k3dKillInstance(in, 1);
    }
  } catch (const Fatal&) {
  }
  // Runs after a caught throw as well, so no objects or textures carry over to the next input.
  k3dClearDatabases();
  k3dClearTextureCache();
  return 0;
}
