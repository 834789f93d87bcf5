// Hot spots: rectangles in 8 layers (0 first, newest first within a layer)
// with an id, an optional mask picture and callbacks; and the edit fields
// that ride on them. One field at a time has the focus.
#pragma once
#include <cstdint>
#include <string>

#include "frontend/toolkit/picture.h"

namespace fe {

inline constexpr int kHotSpotLayers = 8;

enum HotSpotFlags : uint32_t {
  kActOnHover = 1,      // the callback runs while the button is up and the pointer is over it
  kHoverOutside = 2,    // the hover callback runs while the pointer is over no spot
  kEditField = 4,
  kResultEndsLoop = 8,  // a nonzero callback result ends the event loop
};

struct HotSpot;
struct TextField;
using HotSpotCallback = int (*)(HotSpot spot);

struct HotSpot {
  int top = 0, left = 0, bottom = 0, right = 0;  // inclusive
  int32_t id = 0;
  const Picture* mask = nullptr;  // held by the screen
  HotSpotCallback hover = nullptr;
  HotSpotCallback callback = nullptr;
  uint32_t flags = 0;
  TextField* field = nullptr;
  HotSpot* next = nullptr;

  bool contains(int x, int y) const;
};

struct TextField {
  char* buffer = nullptr;  // the screen's, at least template length + 1 bytes
  std::string templ;       // '9' digit, 'A' letter, 'X' any printable character
  int next_x = 0;
  int y = 0;
  int colour = 0;
  int background = 0;
  int length = 0;
  HotSpot* spot = nullptr;
};

// Returns the new node (owned by its layer). A layer outside 0..7 gives null.
HotSpot* AddHotSpot(int layer, int top, int left, int bottom, int right, int32_t id, HotSpotCallback callback);
// Draws the picture keyed at (left, top) and adds a spot of its size masked by it.
HotSpot* AddPictureHotSpot(const Picture& picture, int top, int left, int layer, int32_t id,
                           HotSpotCallback callback);
// Draws the text (justify: 0 left, 1 right, 2 centred) and adds a spot 2
// pixels larger on every side.
HotSpot* AddTextButton(int layer, int y, int x, int justify, const char* text, int32_t id,
                       HotSpotCallback callback);
HotSpot* AddTextField(int layer, int y, int x, char* buffer, const char* templ, int32_t id,
                      HotSpotCallback callback);
// Frees one layer, or that layer and every later one; the focus moves to the
// first remaining edit field.
void ClearHotSpots(int first_layer, bool all_from_there);

// The first spot under (x, y), over layers 0 to 7, honouring masks; null for none.
HotSpot* FindHotSpot(int x, int y);
HotSpot* HotSpotLayer(int layer);

TextField* FocusedField();
void SetFocus(TextField* field);
// One keystroke code for the field: -1 Esc (buffer emptied), 1 Enter, else 0.
int FieldKey(TextField& field, int code);
// The next edit field after this one (by layer order), or null.
TextField* NextField(const TextField* field);

}  // namespace fe
