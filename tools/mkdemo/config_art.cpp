// The config screens' pictures.
#include "tools/mkdemo/art_kit.h"

namespace mkdemo {

std::vector<ArtPicture> config_pictures(const Fonts&) { return {}; }

}  // namespace mkdemo
