// What the LOGISTIX pages share while the screen runs: the library, the
// drawing of page texts, the page entry, and the page functions.
#pragma once
#include "frontend/screens/logistix/logistix_rules.h"
#include "frontend/toolkit/picture.h"

namespace fe::logistix {

struct View {
  int library = 0;
};
View& view();

void draw(const PageLayout& layout);
// The page's overlay over the location background; layers 2-7 freed.
void page_entry(const char* overlay);
// The left `columns` of a picture (a gauge filled that far).
void draw_part(const Picture& picture, int top, int left, int columns);

// Each page runs until a page spot or the screen menu gives an id: the next
// page id or a ScreenCode.
int power_page();
int engineering_page();
int cargo_page();

}  // namespace fe::logistix
