// The front-end's configuration: "ORRENDAL.INI" (home folder and CD drive),
// "SETUP.CFG" with the settings' default values, the save folder, and the two
// libraries the front-end opens besides the main one.
#include <string_view>

#include "base/bytes.h"
#include "tools/mkdemo/demo.h"

namespace mkdemo {

namespace {

// The default of each SETUP.CFG word; word 0 = 0 marks the record as valid.
constexpr int16_t kSetupDefaults[33] = {0, 140, 5, 0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
                                        1, 3, 3, 0, 0, 1, 0, 1, 1, 2, 0, 0, 1, 0, 3, 1};

bool add_text_member(const Demo& d, std::string_view lib, std::string_view member, std::string_view text) {
  return add_library_member(d, lib, member, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

}  // namespace

bool write_config(const Demo& d) {
  // The drive D: maps to the data set's folder through ORR_DRIVE_D (the run
  // script sets it): the front-end's CD check passes, and the terrain engine,
  // which takes the first character of home= as a drive letter, finds its
  // library and sections there. The engine's two keys follow the front-end's.
  if (!write_demo_text(d, "ORRENDAL.INI",
                       "; Configuration of the demo data set.\r\n"
                       "[ORRENDAL]\r\n"
                       "home=D:\r\n"
                       "cdrom=D\r\n"
                       "qelfiles=QELDEMO.RES\r\n"
                       "toolsres=QELTOOLS.RES\r\n"))
    return false;
  base::ByteWriter setup;
  for (int16_t w : kSetupDefaults) setup.i16(w);
  if (!write_demo_file(d, "SETUP.CFG", setup.data())) return false;
  if (!make_demo_dir(d, "save")) return false;
  return add_text_member(d, "ORRLIB5A.RES", "readme.txt", "Flight data library of the demo data set.\r\n") &&
         add_text_member(d, "ORRLIB6.RES", "readme.txt", "Flight sound library of the demo data set.\r\n");
}

}  // namespace mkdemo
