// The roster screens' pictures.
#include "tools/mkdemo/art_kit.h"

namespace mkdemo {

std::vector<ArtPicture> roster_pictures(const Fonts&) { return {}; }

}  // namespace mkdemo
