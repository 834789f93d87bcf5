// qelmark: rewrites "objects.cfg" of the terrain configuration into
// "objects.new" with computed extents, type numbers or outline texture
// coordinates, and with "/copy" puts the result in place of "objects.cfg".
#include <string>

#include "base/files.h"
#include "base/paths.h"
#include "kaleo3d/kaleo3d.h"
#include "kaleo3d/scene.h"
#include "mfs/mfs.h"
#include "platform/iowin32.h"
#include "qel/qel.h"
#include "qelmark/mark.h"

namespace {

// Reads of objects.cfg are capped at 16 MiB.
constexpr size_t kMaxObjectsCfg = size_t(16) << 20;

// Serves as the fatal handler for qel, the 3D library and the platform. Every fatal error prints
// "FATAL ERROR" and ends with exit code 1.
[[noreturn]] void fatal_exit(const char* text) {
  platform::ConsolePrintf("FATAL ERROR %s\n", text);
  platform::ExitProgram(1);
}

void print(const std::string& text) { platform::ConsolePrintf("%s", text.c_str()); }

// The order here matches the nine numbers of an "extents=" line.
std::array<int32_t, 9> extents_of(const std::string& type) {
  const Extent3D& e = k3dGetExtent3D(type.c_str());
  return {e.minX, e.maxX, e.minY, e.maxY, e.minZ, e.maxZ, e.sizeX, e.sizeY, e.sizeZ};
}

// A temporary instance at the origin is created only to walk its sub-object list. It is then
// killed.
std::vector<std::pair<int32_t, int32_t>> sub_offsets_of(const std::string& type) {
  Frame3D frame;
  k3dMakeFrame(&frame, 0, 0, 0);
  Object3D* instance = k3dCreateObject(type.c_str(), &frame, 0x1);
  // A failed load goes to the fatal path.
  if (!instance) qelFatal("MakeOutline(): failed to load 3d object");
  std::vector<std::pair<int32_t, int32_t>> offsets;
  for (const SubObjectLink* l = instance->subObjects; l; l = l->next) offsets.emplace_back(l->x, l->y);
  k3dKillInstance(instance, 1);
  return offsets;
}

uint32_t descriptor_flags_of(const std::string& type) {
  const qel::ObjectType* d = qelFindObjectType(type.c_str());
  if (!d) qelFatal("cannot retrieve desriptor for %s", type.c_str());
  return d->flags;
}

// The usage check comes before any library setup. With no arguments, the program exits 1 and
// writes no objects.new.
int qelmark_main(int argc, char** argv) {
  if (argc < 2) {
    print(qelmark::usage_text());
    platform::ExitProgram(1);
  }
  // The handlers are set before the libraries are configured, so failures during setup also go
  // through fatal_exit.
  qelSetFatalHandler(fatal_exit);
  k3dSetFatalHandler(fatal_exit);
  k3dBuildTrigTables();
  Mfs_SetCache(256);
  qelConfigure(1, "orrendal.ini");
  qelmark::Options options;
  // The false return of parse_options needs no check, because fewer than two arguments already
  // exited above.
  qelmark::parse_options(argc, argv, options, print);

  auto cfg_host = base::host_path("objects.cfg");
  // A path that cannot be resolved and a failed read both end at the same fatal message.
  auto input = cfg_host ? base::read_file(*cfg_host, kMaxObjectsCfg) : std::nullopt;
  if (!input) qelFatal("Cannot open objects.cfg file");
  auto new_host = base::host_path("objects.new");
  if (!new_host) qelFatal("Cannot open objects.new file");

  // The field order must match ObjectSource: extents, sub_offsets, descriptor_flags, print.
  qelmark::ObjectSource source{extents_of, sub_offsets_of, descriptor_flags_of, print};
  std::string out = qelmark::mark_objects(
      std::string_view(reinterpret_cast<const char*>(input->data()), input->size()), options, source);
  std::string err;
  // objects.new is written first. With /copy, the same text then replaces objects.cfg.
  if (!base::write_file_atomic(*new_host, out, &err)) qelFatal("Cannot open objects.new file");
  // The copy replaces "objects.cfg" whole, after both files are closed.
  if (options.auto_copy && !base::write_file_atomic(*cfg_host, out, &err))
    qelFatal("Cannot copy objects.new over objects.cfg: %s", err.c_str());
  // The libraries are torn down after all output is written.
  k3dClearDatabases();
  qelShutdown();
  return 0;
}

}  // namespace

// The platform runner calls qelmark_main in console-only mode. It routes its own fatal errors to
// fatal_exit too.
int main(int argc, char** argv) {
  platform::ProgramInfo info;
  info.main = qelmark_main;
  info.app_fatal_error = fatal_exit;
  info.console_only = true;
  return platform::RunProgram(info, argc, argv);
}
