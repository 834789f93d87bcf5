// State shared by the video files.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/video.h"

namespace platform {

// A surface with its own pixel storage.
struct OwnedSurface {
  Surface s;
  std::vector<uint8_t> store;
  void resize(int width, int height, int bpp);
  void release();
};

ScreenState& MutableScreen();
OwnedSurface& ScreenStore();
OwnedSurface& BackStore();
bool BackBufferExists();

// The pixel value of a palette index on a surface of this depth.
uint32_t PixelValue(int colour, int bpp);
// Stores one pixel (no bounds check).
inline void StorePixel(Surface& s, int x, int y, uint32_t v) {
  uint8_t* p = s.pixels + size_t(y) * size_t(s.pitch);
  if (s.bpp == 16) {
    p[x * 2] = uint8_t(v);
    p[x * 2 + 1] = uint8_t(v >> 8);
  } else {
    p[x] = uint8_t(v);
  }
}
// Fills the inclusive rectangle, clipped to the surface.
void FillSurfaceRect(Surface& s, int x1, int y1, int x2, int y2, uint32_t value);
// Draws a console glyph with its top-left at (x, y); bg < 0 is transparent.
void DrawGlyph(Surface& s, int x, int y, int c, uint32_t fg, int64_t bg);

// Forgets the mode list so that the next v_GetVideoModes builds it anew from
// the configured desktop (tests that build several lists).
void ResetModeList();

}  // namespace platform
