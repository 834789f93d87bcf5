#include "tools/mkdemo/demo.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "base/files.h"

namespace mkdemo {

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
  size_t slash = full.rfind('/');
  std::string err;
  if (!make_dirs(full.substr(0, slash)) || !base::write_file_atomic(full, bytes, &err)) {
    std::fprintf(stderr, "mkdemo: cannot write %s %s\n", full.c_str(), err.c_str());
    return false;
  }
  return true;
}

bool write_demo_text(const Demo& d, std::string_view rel_path, std::string_view text) {
  return write_demo_file(d, rel_path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace mkdemo
