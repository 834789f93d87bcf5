/*
 * Keeps hot spots in kHotSpotLayers singly linked lists, newest first; each spot is allocated on
 * the heap and owned by its list until ClearHotSpots deletes it along with any text field attached
 * to it. FindHotSpot looks through layers from 0 upward and each list from its newest spot, so the
 * first match wins. A text field belongs to a spot; at most one field has the focus, marked by a
 * cursor drawn after its text, and FieldKey edits the buffer against a per-character template. The
 * same lists give random-input runs their click targets.
 */
#include "frontend/toolkit/hotspots.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "frontend/toolkit/text.h"
#include "platform/fgemu.h"
#include "platform/font.h"
#include "platform/iowin32.h"
#include "platform/monkey.h"

namespace fe {

using namespace platform;

namespace {

HotSpot* g_layers[kHotSpotLayers] = {};
TextField* g_focus = nullptr;

HotSpot* push(int layer, HotSpot spot) {
  // An out-of-range layer allocates nothing and yields nullptr, which callers must check.
  if (layer < 0 || layer >= kHotSpotLayers) return nullptr;
  HotSpot* node = new HotSpot(spot);
  node->next = g_layers[layer];
  g_layers[layer] = node;
  return node;
}

// Field text is drawn with its bottom row 10 below the field's top.
void field_text(const char* text, int x, int y, int colour) {
  fg_justify(-1, -1);
  fg_usecolour(colour);
  fg_moveto(x, y + 10);
  printc(text, int(std::strlen(text)));
}

// The cursor is "_" at next_x, drawn in colour 254 to show it or in the colour sampled under the
// field to erase it.
void draw_cursor(const TextField& f, bool shown) {
  const int colour = fg_colour();
  field_text("_", f.next_x, f.y, shown ? 254 : f.background);
  fg_usecolour(colour);
}

bool fits(char templ, int c) {
  switch (templ) {
    // Template characters: '9' takes digits, 'A' letters, 'X' printable ASCII 0x20..0x7E; any
    // other character accepts nothing.
    case '9': return c >= '0' && c <= '9';
    case 'A': return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    case 'X': return c >= 0x20 && c < 0x7F;
    default: return false;
  }
}

}  // namespace

bool HotSpot::contains(int x, int y) const {
  if (x < left || x > right || y < top || y > bottom) return false;
  // Bounds are inclusive; with a mask, the picture pixel at that offset must be nonzero, so a spot
  // can be non-rectangular.
  return !mask || mask->at(y - top, x - left) != 0;
}

HotSpot* AddHotSpot(int layer, int top, int left, int bottom, int right, int32_t id, HotSpotCallback callback) {
  HotSpot s;
  s.top = top;
  s.left = left;
  s.bottom = bottom;
  s.right = right;
  s.id = id;
  s.callback = callback;
  return push(layer, s);
}

HotSpot* AddPictureHotSpot(const Picture& picture, int top, int left, int layer, int32_t id,
                           HotSpotCallback callback) {
  DrawPicture(picture, top, left, true);
  HotSpot* s = AddHotSpot(layer, top, left, top + picture.rows - 1, left + picture.columns - 1, id, callback);
  // The spot keeps a pointer to the picture as its mask, so the picture has to outlive the spot.
  if (s) s->mask = &picture;
  return s;
}

HotSpot* AddTextButton(int layer, int y, int x, int justify, const char* text, int32_t id,
                       HotSpotCallback callback) {
  DrawText(text, x, y, justify);
  const int width = TextWidth(text);
  int height = 0, bytes = 0;
  FontSize(&bytes, &height);
  // Example: width 60 centred on x 300 gives left 270; the spot spans y - 1 to y + height + 2 and
  // left - 2 to left + width + 1.
  const int left = justify == kJustifyRight ? x - width : justify == kJustifyCentre ? x - width / 2 : x;
  return AddHotSpot(layer, y + 1 - 2, left - 2, y + height + 2, left + width - 1 + 2, id, callback);
}

HotSpot* AddTextField(int layer, int y, int x, char* buffer, const char* templ, int32_t id,
                      HotSpotCallback callback) {
  // Drains pending keystrokes so that keys typed earlier do not go into the new field.
  while (KeyStrokePoll() != 0) {
  }
  const int width = TextWidth(buffer);
  // The spot covers the whole field as its template allows, so that an empty
  // field can still be clicked.
  const int spot_width = std::max(width, TextWidth(templ));
  HotSpot* s = AddHotSpot(layer, y, x, y + 14, x + spot_width, id, callback);
  if (!s) return nullptr;
  TextField* f = new TextField;
  f->buffer = buffer;
  f->templ = templ;
  f->y = y;
  f->colour = fg_colour();
  // The pixel under the field's corner is sampled before any text is drawn; it is later used to
  // erase the cursor and characters.
  f->background = fg_readpixel(x, y);
  // FieldKey appends only while length is less than the template length, so the buffer needs room
  // for that many characters plus the terminator.
  f->length = int(std::strlen(buffer));
  f->spot = s;
  s->flags |= kEditField;
  s->field = f;
  const int colour = fg_colour();
  field_text(buffer, x, y, f->colour);
  f->next_x = x + width;
  fg_usecolour(colour);
  // The newest field always takes the focus.
  SetFocus(f);
  return s;
}

void ClearHotSpots(int first_layer, bool all_from_there) {
  if (first_layer < 0 || first_layer >= kHotSpotLayers) return;
  const int last = all_from_there ? kHotSpotLayers - 1 : first_layer;
  for (int layer = first_layer; layer <= last; ++layer) {
    for (HotSpot* s = g_layers[layer]; s;) {
      HotSpot* next = s->next;
      if (s->field) {
        // A deleted field loses the focus, which then passes to the first field still registered,
        // or to none.
        if (g_focus == s->field) g_focus = nullptr;
        delete s->field;
      }
      delete s;
      s = next;
    }
    g_layers[layer] = nullptr;
  }
  if (!g_focus) g_focus = NextField(nullptr);
}

// Random-input runs click where the screen has its spots.
[[maybe_unused]] const bool g_monkey_targets = [] {
  // Runs once during static initialisation and registers a callback that lists every spot's
  // rectangle on demand.
  platform::SetMonkeyTargets([] {
    std::vector<platform::MonkeyTarget> out;
    for (HotSpot* layer : g_layers)
      for (HotSpot* s = layer; s; s = s->next) out.push_back({s->left, s->top, s->right, s->bottom});
    return out;
  });
  return true;
}();

HotSpot* HotSpotLayer(int layer) { return layer >= 0 && layer < kHotSpotLayers ? g_layers[layer] : nullptr; }

HotSpot* FindHotSpot(int x, int y) {
  for (HotSpot* layer : g_layers)
    for (HotSpot* s = layer; s; s = s->next)
      if (s->contains(x, y)) return s;
  return nullptr;
}

TextField* FocusedField() { return g_focus; }

void SetFocus(TextField* field) {
  // Refocusing the same field only redraws its cursor.
  if (g_focus == field) {
    if (field) draw_cursor(*field, true);
    return;
  }
  if (g_focus) draw_cursor(*g_focus, false);
  g_focus = field;
  if (g_focus) draw_cursor(*g_focus, true);
}

TextField* NextField(const TextField* field) {
  // With null the first field in search order is returned; otherwise the one after the given
  // field, or null when it is last or not found.
  bool after = field == nullptr;
  for (HotSpot* layer : g_layers)
    for (HotSpot* s = layer; s; s = s->next) {
      if (!s->field) continue;
      if (after) return s->field;
      if (s->field == field) after = true;
    }
  return nullptr;
}

int FieldKey(TextField& f, int code) {
  const int colour = fg_colour();
  int result = 0;
  if (code == 0x011B) {
    draw_cursor(f, false);
    // Esc hides the cursor, overdraws the text in the background colour from the spot's left edge,
    // empties the buffer and returns -1.
    field_text(f.buffer, f.spot ? f.spot->left : f.next_x, f.y, f.background);
    f.next_x = f.spot ? f.spot->left : f.next_x;
    f.buffer[0] = 0;
    f.length = 0;
    result = -1;
  } else if (code == 0x1C0D) {
    draw_cursor(f, false);
    // Enter hides the cursor and returns 1; moving the focus is left to the caller.
    f.buffer[f.length] = 0;
    result = 1;
  } else if (code == 0x0E08) {
    if (f.length > 0) {
      draw_cursor(f, false);
      const char last[2] = {f.buffer[f.length - 1], 0};
      // Backspace moves next_x back by the last character's width and overdraws that character
      // before removing it.
      f.next_x -= TextWidth(last);
      field_text(last, f.next_x, f.y, f.background);
      f.buffer[--f.length] = 0;
      draw_cursor(f, true);
    }
  } else {
    const int c = code & 0xFF;
    // Only the low byte counts, checked against the template at the next position. Example: buffer
    // "KIM" with template "AAAAAAAA" tests a fourth character against 'A', and at most 8 letters
    // fit.
    if (f.length < int(f.templ.size()) && fits(f.templ[size_t(f.length)], c)) {
      draw_cursor(f, false);
      const char ch[2] = {char(c), 0};
      field_text(ch, f.next_x, f.y, f.colour);
      f.next_x += TextWidth(ch);
      f.buffer[f.length++] = char(c);
      f.buffer[f.length] = 0;
      draw_cursor(f, true);
    }
  }
  fg_usecolour(colour);
  return result;
}

}  // namespace fe
