// The texture palette: the library's textures laid out in rows over the view
// area, page by page, for picking the current texture.
#include <algorithm>

#include "base/text.h"
#include "platform/video.h"
#include "vokedit/app/editor.h"

namespace vokedit {

namespace {

// A texture's size on the palette: one too big for an empty page is reduced
// to fit, so that it can still be seen and picked.
void slot_size(const Texture& t, int limit_w, int limit_h, int* w, int* h) {
  *w = std::max(t.width, 1);
  *h = std::max(t.height, 1);
  // Room left for a slot on an empty page: layout starts rows at y = 37 and x = 1 and needs 4
  // pixels of margin past the far edge. With limit_h = 400, max_h = 358, and 37 + 358 + 4 = 399
  // still passes the page test.
  const int max_h = limit_h - 37 - 5, max_w = limit_w - 1 - 5;
  // If the view is too small to hold even one pixel, the natural size is kept.
  if (max_h < 1 || max_w < 1) return;
  // Height is reduced first, then width, each keeping the aspect ratio. A 500 x 400 texture with
  // max_h = 358 becomes 447 x 358.
  if (*h > max_h) {
    *w = std::max(1, int(int64_t(*w) * max_h / *h));
    *h = max_h;
  }
  if (*w > max_w) {
    *h = std::max(1, int(int64_t(*h) * max_w / *w));
    *w = max_w;
  }
}

void palette_draw(Editor& ed) {
  platform::Surface& scr = platform::ScreenSurface();
  for (const auto& tp : ed.db.textures) {
    const Texture& t = *tp;
    // Only textures placed on the current page (shown == 1) are drawn.
    if (t.shown != 1) continue;
    const int w = t.right - t.left + 1, h = t.bottom - t.top + 1;
    for (int y = 0; y < h; ++y) {
      const int sy = t.top + y;
      if (sy < 0 || sy >= scr.height) continue;
      // Nearest-sample scaling from the slot back to the texture: slot row y maps to texture row y
      // * height / h.
      const int ty = t.height > 0 ? int(int64_t(y) * t.height / h) : 0;
      for (int x = 0; x < w; ++x) {
        const int sx = t.left + x;
        if (sx < 0 || sx >= scr.width) continue;
        const int tx = t.width > 0 ? int(int64_t(x) * t.width / w) : 0;
        const size_t at = size_t(ty) * size_t(t.width) + size_t(tx);
        // An index past the texture's pixel data draws colour 0.
        scr.pixels[size_t(sy) * size_t(scr.pitch) + size_t(sx)] = at < t.pixels.size() ? t.pixels[at] : 0;
      }
    }
    // The frame sits one pixel outside the slot, in colour 14 for the current texture and 15
    // otherwise.
    platform::FrameRect(t.left - 1, t.top - 1, t.right + 1, t.bottom + 1, &t == ed.db.current_texture ? 14 : 15);
  }
}

}  // namespace

int texture_palette_layout(Database& db, int limit_w, int limit_h) {
  int placed = 0;
  // shown means 0 for not yet placed, 1 for on this page and 2 for placed on an earlier page.
  // Retiring the last page's textures here makes each call lay out the next page.
  for (auto& t : db.textures)
    if (t->shown == 1) t->shown = 2;
  int x = 1, y = 37;
  // Each pass places every unplaced texture of the tallest remaining slot height, so each row
  // holds textures of one height.
  for (;;) {
    int tallest = 0;
    for (const auto& t : db.textures) {
      if (t->shown) continue;
      int w, h;
      slot_size(*t, limit_w, limit_h, &w, &h);
      tallest = std::max(tallest, h);
    }
    // Nothing is left unplaced.
    if (tallest == 0) return placed;
    int row = 0;
    for (auto& t : db.textures) {
      if (t->shown) continue;
      int w, h;
      slot_size(*t, limit_w, limit_h, &w, &h);
      if (h != tallest) continue;
      if (x + w + 4 >= limit_w) {
        x = 1;
        y += row + 4;
        row = 0;
      }
      // The page is full: the rest keep shown == 0 for the next call.
      if (y + h + 4 >= limit_h) return placed;
      t->left = x + 1;
      t->right = x + w;
      t->top = y + 1;
      t->bottom = y + h;
      t->shown = 1;
      ++placed;
      x += w + 4;
      row = std::max(row, h);
    }
    x = 1;
    y += row + 4;
  }
}

void texture_palette_close(Editor& ed) {
  if (!ed.palette_open) return;
  ed.palette_open = false;
  ed.preview = nullptr;
  views_redraw_all(ed);
}

// from_start makes every texture unplaced again, so page one is laid out. Otherwise the call shows
// the page after the current one.
void texture_palette_show(Editor& ed, bool from_start) {
  const bool was_open = ed.palette_open;
  if (was_open) texture_palette_close(ed);
  if (from_start)
    for (auto& t : ed.db.textures) t->shown = 0;
  const View& all = ed.vs.views[0];
  // With no texture placed the palette stays closed.
  if (texture_palette_layout(ed.db, 2 * all.hw, 2 * all.hh) == 0) return;
  ed.palette_open = true;
  preview_begin(ed, palette_draw);
}

const Texture* texture_palette_at(const Database& db, int x, int y) {
  for (const auto& t : db.textures)
    if (t->shown == 1 && x >= t->left && x <= t->right && y >= t->top && y <= t->bottom) return t.get();
  return nullptr;
}

void texture_palette_press(Editor& ed, bool left) {
  if (left) {
    // The current texture is cleared before the hit test. A left click on empty space leaves no
    // texture and keeps the palette open, while any other press closes it unchanged.
    ed.db.current_texture = nullptr;
    const Texture* t = texture_palette_at(ed.db, ed.mouse_x, ed.mouse_y);
    if (!t) return;
    for (auto& tp : ed.db.textures)
      if (tp.get() == t) ed.db.current_texture = tp.get();
  }
  texture_palette_close(ed);
}

void texture_palette_wait(Editor& ed) {
  while (ed.palette_open) {
    const bool left = wait_click(ed);
    texture_palette_press(ed, left);
  }
}

std::string texture_palette_readout(const Editor& ed) {
  const Texture* t = texture_palette_at(ed.db, ed.mouse_x, ed.mouse_y);
  return t ? base::strprintf("Texture: %s (%d x %d)", t->name.c_str(), int(t->width), int(t->height)) : std::string();
}

}  // namespace vokedit
