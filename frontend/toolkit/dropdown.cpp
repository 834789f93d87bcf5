/*
 * Unrolls a menu strip at a given point, then tracks the pointer inside a box, lighting the item
 * under it until a press picks it or the pointer leaves. The screen area under the strip is
 * grabbed first and put back at the end, before a final wait for the button's release.
 */
#include "frontend/toolkit/dropdown.h"

#include <algorithm>

#include "base/clock.h"
#include "frontend/toolkit/event_loop.h"
#include "frontend/toolkit/shared.h"
#include "platform/fgemu.h"

namespace fe {

using namespace platform;

int DropDownMenu(const Picture& items, const Picture& lit, int top, int left, int count, int first_offset,
                 int item_height, PointerBox box) {
  // Nothing is drawn for an empty strip, no items or a zero item height.
  if (items.empty() || count <= 0 || item_height <= 0) return -1;
  Picture saved;
  GrabPicture(saved, top, left, items.rows, items.columns);
  PlayShared(kSoundS7);
  int x = 0, y = 0, b = 0, result = -1;
  auto outside = [&] { return y < box.top || y > box.bottom || x < box.left || x > box.right; };
  bool open = true;
  // The strip grows from 4 rows, two more each step; if the pointer leaves the box or a close is
  // requested during the unroll, no item is offered and the result stays -1.
  for (int k = 4; k < items.rows; k += 2) {
    IdleFunction();
    fg_moveto(left, top + k - 1);
    putimage(items.pixels.data(), items.columns, k);
    fg_mousestate(&x, &y, &b);
    if (outside() || CloseRequested()) {
      open = false;
      break;
    }
  }
  if (open) {
    DrawPicture(items, top, left, false);
    StopShared(kSoundS7);
    int current = -1;
    for (;;) {
      IdleFunction();
      fg_mousestate(&x, &y, &b);
      // A closed window chooses nothing; the screen then leaves.
      if (outside() || CloseRequested()) break;
      // Example: top 140, first_offset 0, item_height 20, pointer y 185 gives (185 - 140) / 20 =
      // 2; values past either end clamp to 0 or count - 1.
      const int item = std::clamp((y - top - first_offset) / item_height, 0, count - 1);
      if (item != current) {
        // The old item is redrawn from the normal strip, then the new one from the highlighted
        // strip, or from the normal strip when no highlighted strip is loaded.
        if (current >= 0) DrawPictureRows(items, first_offset + current * item_height, item_height, top, left);
        PlayShared(kSoundClick);
        current = item;
        DrawPictureRows(lit.empty() ? items : lit, first_offset + current * item_height, item_height, top, left);
      }
      if (b) {
        result = current;
        break;
      }
    }
  }
  DrawPicture(saved, top, left, false);
  for (;;) {
    fg_mousestate(&x, &y, &b);
    if (!b || CloseRequested()) break;
    base::sleep_ms(1);
  }
  return result;
}

}  // namespace fe
