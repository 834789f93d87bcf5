// The font table and the text operations.
#include "platform/font.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

#include "platform/fg_internal.h"
#include "platform/fgemu.h"
#include "platform/fgf.h"
#include "platform/internal.h"
#include "platform/iowin32.h"

namespace platform {
namespace {

// Shared by every call here: fonts owned by slot number, the current slot (0 for none), the
// fg_justify values and the size of the last font printc saw.
struct TextState {
  std::array<std::unique_ptr<fgf::Font>, kFontSlots + 1> slots;  // [0] unused
  int current = 0;
  int justify_x = -1, justify_y = -1;
  // An initial size, so printc can step down a line before any font has been seen.
  int last_b = 8, last_h = 16;
};

TextState t;
// Work surfaces, made on first use and kept for the process.
DrawingSurface g_render = nullptr;  // 1280 x 128
DrawingSurface g_print = nullptr;   // 1280 x 64

const fgf::Font* current_font() { return t.current ? t.slots[size_t(t.current)].get() : nullptr; }

// A null pixel pointer on creation is fatal. Colours are reapplied whenever PaletteGeneration()
// has moved past the surface's colour_generation.
DrawingSurface work_surface(DrawingSurface& s, int w, int h, const char* fatal) {
  if (!s) {
    uint8_t* pixels = nullptr;
    v_CreateDrawingSurface(&s, &pixels, w, h);
    if (!pixels) FatalError(fatal);
  }
  if (s->colour_generation != PaletteGeneration()) SurfaceSetColours(s);
  return s;
}

// Null text or a length below 1 gives an empty view. Otherwise the view holds at most min(length,
// kMaxPrintLength) characters and ends at a NUL: "Hello" with length 3 gives "Hel", with length
// 100 "Hello".
std::string_view cut(const char* text, int length) {
  if (!text || length <= 0) return {};
  const size_t n = size_t(std::min(length, kMaxPrintLength));
  return {text, strnlen(text, n)};
}

int draw_text(DrawingSurface target, std::string_view text, int x, int y, int colour) {
  const fgf::Font* f = current_font();
  if (!f || !target) return 0;
  DrawingSurface r = work_surface(g_render, 1280, 128, "font/FontText(): create surface failed!");
  const int width = fgf::render(*f, text, uint8_t(colour), r->pixels, size_t(r->pitch), r->width, r->height);
  // The copy is capped at the surface's 1280 columns while the full width is returned; fonts have
  // at most 64 rows. Colour 0 makes ink and background alike, so the last argument is 2 instead of
  // 1.
  DrawSurface(target, x, y, r, 0, 0, std::min(width, r->width), f->height, colour ? 1 : 2);
  return width;
}

}  // namespace

int DefineFont(const uint8_t* bytes, size_t length) {
  int slot = 0;
  // Takes the lowest free slot; a full table returns 0 before the bytes are read.
  for (int i = 1; i <= kFontSlots && !slot; ++i)
    if (!t.slots[size_t(i)]) slot = i;
  if (!slot) return 0;
  std::unique_ptr<fgf::Font> font(new (std::nothrow) fgf::Font);
  if (!font) FatalError("font/DefineFont(): malloc failed!");
  // Null bytes count as an empty file, which parse reports as truncated.
  switch (fgf::parse({bytes, bytes ? length : 0}, *font)) {
    case fgf::Error::none: break;
    case fgf::Error::bad_size: FatalError("font/DefineFont(): invalid font size!");
    case fgf::Error::truncated: FatalError("font/DefineFont(): font file is truncated!");
    case fgf::Error::bad_glyph: FatalError("font/DefineFont(): invalid glyph size!");
  }
  t.slots[size_t(slot)] = std::move(font);
  t.current = slot;
  return slot;
}

void DeleteFont(int slot) {
  if (slot < 1 || slot > kFontSlots) return;
  t.slots[size_t(slot)].reset();
  // No other font takes the deleted one's place.
  if (t.current == slot) t.current = 0;
}

void SelectFont(int slot) {
  if (slot >= 1 && slot <= kFontSlots && t.slots[size_t(slot)]) t.current = slot;
}

int CurrentFont() { return t.current; }

void FontSize(int* bytes_per_row, int* height) {
  const fgf::Font* f = current_font();
  if (!f) return;
  if (bytes_per_row) *bytes_per_row = f->bytes_per_row;
  if (height) *height = f->height;
}

void FontExtent(const char* text, int* width, int* height) {
  const fgf::Font* f = current_font();
  if (!f) return;
  if (width) *width = text ? f->text_width(text) : 0;
  if (height) *height = f->height;
}

int FontText(DrawingSurface target, const char* text, int x, int y, int colour) {
  if (!text) return 0;
  return draw_text(target, text, x, y, colour);
}

int printc(const char* text, int length) {
  DrawingSurface p = work_surface(g_print, 1280, 64, "fgfemu/printc(): create surface failed!");
  const fgf::Font* f = current_font();
  if (f) {
    t.last_b = f->bytes_per_row;
    t.last_h = f->height;
  }
  const std::string_view s = cut(text, length);
  const int width = f ? f->text_width(s) : 0;
  int left = fg_penx();
  // With pen x 100 and width 40, justification 0 gives left 80, and any value besides -1 and 0
  // gives 60.
  if (t.justify_x != -1) left -= t.justify_x ? width : width / 2;
  // From the last known height of 16: justify_y -1 gives top y - 15, so the bottom row lands on y;
  // 0 gives y - 7 and 1 gives y + 1.
  const int top = fg_peny() + (t.last_h / 2) * (t.justify_y - 1) + 1;

  int drawn = 0;
  if (f) {
    if (const VirtualBuffer* vb = FgActiveVirtualBuffer()) {
      // Only the ink is laid over the buffer; its pixels under the box stay.
      drawn = fgf::render(*f, s, uint8_t(fg_colour()), p->pixels, size_t(p->pitch), p->width, p->height);
      const int rows = std::min(f->height, p->height), cols = std::min(drawn, p->width);
      // Rows outside the buffer are skipped and columns are clipped on both sides; the buffer's
      // pitch is its width. With colour 0 the ink is 0 too, so nothing is copied.
      for (int r = 0; r < rows; ++r) {
        const int y = top + r;
        if (y < 0 || y >= vb->height) continue;
        const uint8_t* src = p->pixels + size_t(r) * size_t(p->pitch);
        uint8_t* dst = vb->pixels + size_t(y) * size_t(vb->width);
        for (int c = std::max(0, -left); c < cols && left + c < vb->width; ++c)
          if (src[c]) dst[left + c] = src[c];
      }
    } else {
      drawn = draw_text(Point(), s, left, top, fg_colour());
    }
  }
  if (TextTraceOn() && f)
    TranscriptWrite("[text] " + std::to_string(left) + "," + std::to_string(top) + " c" + std::to_string(fg_colour()) +
                    " " + std::string(s) + "\n");
  // Without a font, drawn is 0, so only the downward step of last_h happens.
  fg_moveto(fg_penx() + drawn, fg_peny() + t.last_h);
  return fg_penx();
}

int fg_textwidth(const char* text, int length) {
  const fgf::Font* f = current_font();
  return f ? f->text_width(cut(text, length)) : 0;
}

int fg_textheight(const char*, int) {
  const fgf::Font* f = current_font();
  return f ? f->height : 0;
}

void fg_justify(int horizontal, int vertical) {
  t.justify_x = horizontal;
  t.justify_y = vertical;
}

int fg_justifyx() { return t.justify_x; }
int fg_justifyy() { return t.justify_y; }

// Replacing the state frees every loaded font; the work surfaces are kept.
void FontReset() { t = TextState{}; }

}  // namespace platform
