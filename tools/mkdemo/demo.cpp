/*
 * Writes the generated data set below Demo::out_dir and collects the members of the ".RES"
 * libraries. write_demo_file, write_demo_text and make_demo_dir first create folders through
 * make_dirs and then write. DemoLibraries::add creates a writer the first time it is given a name
 * listed in kLibraries. write_all later builds all five libraries in table order and writes an
 * empty one where nothing was added. Failures are printed to stderr and returned as false.
 */
#include "tools/mkdemo/demo.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "base/files.h"

namespace mkdemo {

// Calls mkdir on each prefix that ends just before a '/' and on the whole path, and treats an
// existing folder as success. For "out/a/b" it tries "out", "out/a", then "out/a/b". Starting at 1
// skips the empty prefix before a leading slash, and an empty path makes no call and returns true.
static bool make_dirs(const std::string& path) {
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      std::string part = path.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

bool write_demo_file(const Demo& d, std::string_view rel_path, std::span<const uint8_t> bytes) {
  std::string full = d.out_dir + "/" + std::string(rel_path);
  // full always holds the '/' added above, so slash is always found and the substring is the
  // file's folder.
  size_t slash = full.rfind('/');
  std::string err;
  if (!make_dirs(full.substr(0, slash)) || !base::write_file_atomic(full, bytes, &err)) {
    std::fprintf(stderr, "mkdemo: cannot write %s %s\n", full.c_str(), err.c_str());
    return false;
  }
  return true;
}

bool make_demo_dir(const Demo& d, std::string_view rel_path) {
  std::string full = d.out_dir + "/" + std::string(rel_path);
  if (!make_dirs(full)) {
    std::fprintf(stderr, "mkdemo: cannot create %s\n", full.c_str());
    return false;
  }
  return true;
}

namespace {
struct LibraryKind {
  const char* file;
  mfs::Layout layout;
};
const LibraryKind kLibraries[] = {
    {"ORRLIB1A.RES", mfs::Layout::Long},
    {"ORRLIB5A.RES", mfs::Layout::Short},
    {"ORRLIB6.RES", mfs::Layout::Short},
    {"QELDEMO.RES", mfs::Layout::Long},
    {"QELTOOLS.RES", mfs::Layout::Long},
};
}  // namespace

bool DemoLibraries::add(std::string_view library, std::string_view member, std::span<const uint8_t> bytes) {
  auto it = libs_.find(std::string(library));
  if (it == libs_.end()) {
    const LibraryKind* kind = nullptr;
    for (const LibraryKind& k : kLibraries)
      if (library == k.file) kind = &k;
    if (!kind) {
      std::fprintf(stderr, "mkdemo: no library %.*s in demo.cpp\n", int(library.size()), library.data());
      return false;
    }
    // The map is keyed by name, but write_all walks kLibraries, so the files come out in table
    // order.
    it = libs_.emplace(std::string(library), mfs::LibraryWriter(kind->layout)).first;
  }
  std::string err;
  if (!it->second.add(member, bytes, &err)) {
    std::fprintf(stderr, "mkdemo: %.*s: %s\n", int(library.size()), library.data(), err.c_str());
    return false;
  }
  return true;
}

bool DemoLibraries::write_all(const Demo& d) const {
  for (const LibraryKind& k : kLibraries) {
    auto it = libs_.find(k.file);
    // Every library the programs open exists, even when no area filled it.
    mfs::LibraryWriter empty(k.layout);
    const mfs::LibraryWriter& w = it == libs_.end() ? empty : it->second;
    std::string err;
    auto bytes = w.build(&err);
    if (!bytes) {
      std::fprintf(stderr, "mkdemo: %s: %s\n", k.file, err.c_str());
      return false;
    }
    if (!write_demo_file(d, k.file, *bytes)) return false;
  }
  return true;
}

bool add_library_member(const Demo& d, std::string_view library, std::string_view member,
                        std::span<const uint8_t> bytes) {
  // This works through a const Demo because libraries is mutable.
  return d.libraries.add(library, member, bytes);
}

bool write_demo_text(const Demo& d, std::string_view rel_path, std::string_view text) {
  return write_demo_file(d, rel_path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace mkdemo
