// Drawing the page data of roster_pages.h: rules, then texts in their fonts.
#pragma once
#include "frontend/screens/roster/roster_pages.h"

namespace fe::roster {

// cognac: the font slot of "cognac10.fgf" for kCognacFont texts (0: the
// small font serves). The small font is current afterwards.
void draw_layout(const PageLayout& layout, int cognac);

}  // namespace fe::roster
