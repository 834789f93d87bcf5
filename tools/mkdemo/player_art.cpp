// The player screens' pictures.
#include "tools/mkdemo/art_kit.h"

namespace mkdemo {

std::vector<ArtPicture> player_pictures(const Fonts&) { return {}; }

}  // namespace mkdemo
