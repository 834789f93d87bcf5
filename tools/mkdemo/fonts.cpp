// The bitmap fonts: the checked-in output of tools/mkfont, checked on the way
// into the library that holds the front-end's pictures and fonts.
#include <cstdio>
#include <string>

#include "base/files.h"
#include "platform/fgf.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

bool write_fonts(const Demo& d) {
  for (const char* name : {"small11.fgf", "cognac10.fgf", "crystl14.fgf", "clasic08.fgf"}) {
    const std::string src = std::string(ORR_SOURCE_DIR) + "/tools/mkfont/fonts/" + name;
    std::string err;
    auto bytes = base::read_file(src, 1 << 20, &err);
    platform::fgf::Font font;
    if (!bytes) {
      std::fprintf(stderr, "mkdemo: cannot read %s %s\n", src.c_str(), err.c_str());
      return false;
    }
    if (auto e = platform::fgf::parse(*bytes, font); e != platform::fgf::Error::none) {
      std::fprintf(stderr, "mkdemo: %s: %s\n", src.c_str(), platform::fgf::error_text(e));
      return false;
    }
    if (!add_library_member(d, "ORRLIB1A.RES", name, *bytes)) return false;
  }
  return true;
}

}  // namespace mkdemo
