// Off-screen surfaces, block copies, the back buffer and its presentation.
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "platform/internal.h"
#include "platform/script.h"
#include "platform/video_internal.h"

namespace platform {
namespace {

// The largest off-screen surface: far beyond any picture the programs draw.
constexpr uint64_t kMaxSurfaceBytes = uint64_t(1) << 30;

// Clips a w x h copy from (sx, sy) of src to (x, y) of dst against both
// surfaces. False when nothing is left.
bool clip_copy(const Surface& dst, int& x, int& y, const Surface& src, int& sx, int& sy, int& w, int& h) {
  if (w <= 0 || h <= 0) return false;
  if (sx < 0) { w += sx; x -= sx; sx = 0; }
  if (sy < 0) { h += sy; y -= sy; sy = 0; }
  if (sx + w > src.width) w = src.width - sx;
  if (sy + h > src.height) h = src.height - sy;
  if (x < 0) { w += x; sx -= x; x = 0; }
  if (y < 0) { h += y; sy -= y; y = 0; }
  if (x + w > dst.width) w = dst.width - x;
  if (y + h > dst.height) h = dst.height - y;
  return w > 0 && h > 0;
}

uint32_t read_pixel(const Surface& s, int x, int y) {
  const uint8_t* p = s.pixels + size_t(y) * size_t(s.pitch);
  return s.bpp == 16 ? uint32_t(p[x * 2] | (p[x * 2 + 1] << 8)) : p[x];
}

// One block copy; keyed copies leave out source pixels of value 0.
void copy_block(Surface& dst, int x, int y, const Surface& src, int sx, int sy, int w, int h, bool keyed) {
  if (!clip_copy(dst, x, y, src, sx, sy, w, h)) return;
  if (src.bpp == dst.bpp && !keyed) {
    size_t bpp = size_t(src.bpp / 8);
    // Rows are moved in the order that keeps an overlapping copy within one surface intact.
    bool upward = &dst == &src && y > sy;
    for (int i = 0; i < h; ++i) {
      int r = upward ? h - 1 - i : i;
      std::memmove(dst.pixels + size_t(y + r) * size_t(dst.pitch) + size_t(x) * bpp,
                   src.pixels + size_t(sy + r) * size_t(src.pitch) + size_t(sx) * bpp, size_t(w) * bpp);
    }
    return;
  }
  if (src.bpp == 16 && dst.bpp == 8) return;  // no colour matching from 16 to 8 bits
  // Keyed, or 8-bit source onto a 16-bit target: pixel by pixel.
  std::unique_ptr<uint8_t[]> tmp;
  const Surface* from = &src;
  Surface copy;
  if (&dst == &src) {
    // Read from a snapshot so that an overlapping keyed copy sees the old pixels.
    size_t bytes = size_t(src.pitch) * size_t(src.height);
    tmp.reset(new uint8_t[bytes]);
    std::memcpy(tmp.get(), src.pixels, bytes);
    copy = src;
    copy.pixels = tmp.get();
    from = &copy;
  }
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      uint32_t v = read_pixel(*from, sx + i, sy + j);
      if (keyed && v == 0) continue;
      if (from->bpp == 8 && dst.bpp == 16) v = PixelValue(int(v), 16);
      StorePixel(dst, x + i, y + j, v);
    }
}

std::unordered_map<Surface*, std::unique_ptr<OwnedSurface>>& surfaces() {
  static std::unordered_map<Surface*, std::unique_ptr<OwnedSurface>> m;
  return m;
}

}  // namespace

void v_CreateDrawingSurface(DrawingSurface* surface, uint8_t** pixels, int width, int height) {
  auto o = std::make_unique<OwnedSurface>();
  const char* failed = Screen().backing == Backing::Direct ? "surface/CreateSurface(): DD Create Surface failed"
                                                           : "v_CreateDrawingSurface(): CreateDIBSection failed";
  if (width < 0 || height < 0) FatalError(failed);
  // A size the machine cannot hold is the same failure as the window
  // system's, not an abort: rows must fit an int, the whole a sane bound.
  const uint64_t pitch = (uint64_t(width) * uint64_t(Screen().bpp / 8) + 3) & ~uint64_t(3);
  if (pitch > uint64_t(INT32_MAX) || pitch * uint64_t(height) > kMaxSurfaceBytes) FatalError(failed);
  try {
    o->resize(width, height, Screen().bpp);
  } catch (const std::bad_alloc&) {
    FatalError(failed);
  }
  o->s.colour_generation = PaletteGeneration();
  Surface* s = &o->s;
  surfaces()[s] = std::move(o);
  if (surface) *surface = s;
  if (pixels) *pixels = s->pixels;
}

void v_FreeSurface(DrawingSurface s) {
  if (s) surfaces().erase(s);  // the screen, the back buffer and unknown handles are not ours to free
}

void SurfaceSetColours(DrawingSurface s) {
  if (s && Screen().backing == Backing::Window) s->colour_generation = PaletteGeneration();
}

void DrawSurface(DrawingSurface dst, int x, int y, DrawingSurface src, int sx, int sy, int w, int h, int flags) {
  if (!dst || !src || w <= 0 || h <= 0 || !dst->pixels || !src->pixels) return;
  if (Screen().backing == Backing::Direct) {
    copy_block(*dst, x, y, *src, sx, sy, w, h, flags & 1);
  } else {
    // The window backing copies once for each flag bit; colour 0 is copied too.
    if (flags & 1) copy_block(*dst, x, y, *src, sx, sy, w, h, false);
    if (flags & 2) copy_block(*dst, x, y, *src, sx, sy, w, h, false);
  }
  if (dst->is_screen) {
    MarkScreenDirty();
    MaybePresent();
  }
}

DrawingSurface Point() { return &ScreenSurface(); }
void PointRelease(DrawingSurface) {}

int SurfaceLock(SurfaceLockInfo* info) {
  if (!info) return 0;
  if (info->flags & 1) FatalError("frontbuffer LOCK not yet implemented");
  if (!(info->flags & 2) || !BackBufferExists()) return 0;
  Surface& b = BackBufferSurface();
  info->bytes_per_pixel = b.bpp / 8;
  info->width = Screen().width;
  info->height = Screen().height;
  info->pitch = b.pitch;
  info->pixels = b.pixels;
  return 1;
}

void SurfaceUnlock(SurfaceLockInfo*) {}

void BufferSwap() {
  if (!BackBufferExists()) return;
  OwnedSurface& front = ScreenStore();
  OwnedSurface& back = BackStore();
  if (Screen().flip) {
    // A flip exchanges the pages: the old front becomes the back buffer.
    std::swap(front.store, back.store);
    front.s.pixels = front.store.data();
    back.s.pixels = back.store.data();
  } else {
    copy_block(front.s, 0, 0, back.s, 0, 0, Screen().width, Screen().height, false);
  }
  NoteBackBufferPresent();
  MarkScreenDirty();
  MaybePresent();
}

void ClearBackBuffer(int kind, int colour) {
  if (Screen().backing == Backing::Window && kind == 1) {
    ClearScreen(colour);
    return;
  }
  if (!BackBufferExists()) return;
  Surface& b = BackBufferSurface();
  if (Screen().backing == Backing::Direct)
    FillSurfaceRect(b, 0, 0, b.width - 1, b.height - 1, PixelValue(colour, b.bpp));
  else if (kind == 2)
    std::memset(b.pixels, colour & 0xFF, size_t(b.pitch) * size_t(b.height));
}

}  // namespace platform
