// Immediate drawing on the visible screen.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/consolefont.h"
#include "platform/internal.h"
#include "platform/video_internal.h"

namespace platform {

// A glyph bitmap of 16 rows with one byte per row, the same size as the glyphs ConsoleGlyph
// returns for DrawGlyph.
const uint8_t kConsoleArrow[16] = {0x00, 0x00, 0x00, 0x40, 0x60, 0x70, 0x78, 0x7C,
                                   0x78, 0x70, 0x60, 0x40, 0x00, 0x00, 0x00, 0x00};

namespace {

// Each screen-drawing entry point below ends here: the screen is marked dirty before MaybePresent
// decides whether to show it now.
void drawn() {
  MarkScreenDirty();
  MaybePresent();
}

}  // namespace

// Corners are inclusive and may come in either order; they are sorted, then clipped to the
// surface. For example, (5,3)-(2,1) on a 4x4 surface becomes x 2..3, y 1..3. 8-bit rows are filled
// by byte along the pitch; other depths go through StorePixel.
void FillSurfaceRect(Surface& s, int x1, int y1, int x2, int y2, uint32_t value) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, s.width - 1);
  y2 = std::min(y2, s.height - 1);
  if (x1 > x2 || y1 > y2 || !s.pixels) return;
  for (int y = y1; y <= y2; ++y) {
    if (s.bpp == 8) {
      std::fill_n(s.pixels + size_t(y) * size_t(s.pitch) + size_t(x1), size_t(x2 - x1 + 1), uint8_t(value));
    } else {
      for (int x = x1; x <= x2; ++x) StorePixel(s, x, y, value);
    }
  }
}

// A glyph bit of 0x80 >> b lights column b from the left. A negative bg leaves unlit pixels
// untouched, so text is drawn transparently. Rows and columns off the surface are skipped one by
// one, so a glyph may be partly shown.
void DrawGlyph(Surface& s, int x, int y, int c, uint32_t fg, int64_t bg) {
  const uint8_t* g = ConsoleGlyph(c);
  for (int r = 0; r < kConsoleLineHeight; ++r) {
    int py = y + r;
    if (py < 0 || py >= s.height) continue;
    for (int b = 0; b < kConsoleCharWidth; ++b) {
      int px = x + b;
      if (px < 0 || px >= s.width) continue;
      if (g[r] & (0x80 >> b))
        StorePixel(s, px, py, fg);
      else if (bg >= 0)
        StorePixel(s, px, py, uint32_t(bg));
    }
  }
}

void ClearScreen(int colour) {
  Surface& s = ScreenSurface();
  // max_x and max_y are inclusive corners, so the whole screen is filled; the colour is recorded
  // as the clear colour.
  FillSurfaceRect(s, 0, 0, Screen().max_x, Screen().max_y, PixelValue(colour, s.bpp));
  MutableScreen().clear_colour = colour;
  drawn();
}

void FillRect(int x1, int y1, int x2, int y2, int colour) {
  Surface& s = ScreenSurface();
  FillSurfaceRect(s, x1, y1, x2, y2, PixelValue(colour, s.bpp));
  drawn();
}

void FrameRect(int x1, int y1, int x2, int y2, int colour) {
  Surface& s = ScreenSurface();
  uint32_t v = PixelValue(colour, s.bpp);
  // Each edge is clipped on its own, so a partly visible frame keeps its visible edges.
  FillSurfaceRect(s, x1, y1, x2, y1, v);
  FillSurfaceRect(s, x1, y2, x2, y2, v);
  FillSurfaceRect(s, x1, y1, x1, y2, v);
  FillSurfaceRect(s, x2, y1, x2, y2, v);
  drawn();
}

void PutPixel(int x, int y, int colour) {
  Surface& s = ScreenSurface();
  // An off-screen point returns before drawn(), so nothing is marked dirty.
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  StorePixel(s, x, y, PixelValue(colour, s.bpp));
  drawn();
}

void DrawLine(int x1, int y1, int x2, int y2, int colour) {
  Surface& s = ScreenSurface();
  uint32_t v = PixelValue(colour, s.bpp);
  // Bresenham from the first point towards the second; the end point is not drawn.
  int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // err balances the x and y steps. Tracing (0,0) to (3,1): dx=3, dy=-1, err=2 draws (0,0), (1,0)
  // and (2,1), then stops at (3,1). Equal end points draw nothing, yet drawn() still runs.
  int err = dx + dy;
  int x = x1, y = y1;
  while (x != x2 || y != y2) {
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) StorePixel(s, x, y, v);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  drawn();
}

void TextAt(const char* text, int x, int y, int colour) {
  if (!text) return;
  // The trace line is written before drawing, with the position and colour the caller passed.
  if (TextTraceOn())
    TranscriptWrite("[text] " + std::to_string(x) + "," + std::to_string(y) + " c" + std::to_string(colour) + " " +
                    std::string(text) + "\n");
  Surface& s = ScreenSurface();
  uint32_t v = PixelValue(colour, s.bpp);
  // The byte is cast to unsigned char so that bytes above 127 select glyphs 128 to 255. The pen
  // moves one character width per byte, and bg -1 keeps the background.
  for (; *text; ++text, x += kConsoleCharWidth) DrawGlyph(s, x, y, static_cast<unsigned char>(*text), v, -1);
  drawn();
}

}  // namespace platform
