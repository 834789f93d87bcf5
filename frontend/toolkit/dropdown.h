// Drop-down menus: two strips of equal size (normal and highlighted items
// stacked top to bottom) unrolled under a button.
#pragma once
#include "frontend/toolkit/picture.h"

namespace fe {

struct PointerBox {
  int top, left, bottom, right;
};

// The chosen item 0..count-1, or -1 when the pointer leaves the box or the
// window is closed.
int DropDownMenu(const Picture& items, const Picture& highlighted, int top, int left, int count, int first_offset,
                 int item_height, PointerBox box);

}  // namespace fe
