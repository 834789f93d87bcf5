/*
 * Draws a page layout in two passes, every rule as a one-row filled rectangle in its colour and
 * then every text in its colour, font and justification.
 */
#include "frontend/screens/roster/page_draw.h"

#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"

namespace fe::roster {

void draw_layout(const PageLayout& layout, int cognac) {
  using namespace platform;
  for (const PageRule& r : layout.rules) {
    fg_usecolour(r.colour);
    fg_fillrect(r.x1, r.x2, r.y, r.y);
  }
  for (const PageText& t : layout.texts) {
    // A kCognacFont text falls back to the small font when the slot is 0, so pages still draw if
    // the font failed to load.
    SelectFont(t.font == kCognacFont && cognac ? cognac : Shared().font);
    fg_usecolour(t.colour);
    DrawText(t.text.c_str(), t.x, t.y, t.justify);
  }
  // Restored so that drawing code after this call can rely on the small font being current.
  SelectFont(Shared().font);
}

}  // namespace fe::roster
