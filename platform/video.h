// Video modes, the visible screen, the back buffer, off-screen drawing
// surfaces and the 256-colour palette. Two backings are kept apart where the
// programs can tell them apart: the plain window modes 1-13 and the modes
// 20-22, which were full-screen capable (colour-0 transparency in copies, no
// back buffer loss on palette changes, page flipping in full screen).
#pragma once
#include <cstdint>

namespace platform {

struct VideoMode {
  char name[128];
  int width;
  int height;
  int bpp;       // 8 or 16
  int windowed;  // 1: shown in the program window; 0: full screen
  int number;
  VideoMode* next;
};

// An 8- or 16-bit picture with a pixel pointer that stays valid for its life.
// The visible screen is one too (Point() returns it).
struct Surface {
  int width = 0;
  int height = 0;
  int bpp = 8;
  int pitch = 0;  // bytes per row, rounded up to a multiple of 4
  uint8_t* pixels = nullptr;
  uint32_t colour_generation = 0;  // palette generation whose colours it holds
  bool is_screen = false;
};
using DrawingSurface = Surface*;

struct SurfaceLockInfo {
  uint32_t reserved = 0;
  uint32_t flags = 0;  // 1 front buffer, 2 back buffer, 4 read, 8 write
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t bytes_per_pixel = 0;
  uint8_t* pixels = nullptr;
};

enum class Backing { Window, Direct };

struct ScreenState {
  Backing backing = Backing::Window;
  bool flip = false;
  int width = 640;
  int height = 480;
  int max_x = 639;
  int max_y = 479;
  int bpp = 8;
  int clear_colour = 0;
  int mode = 0;  // the mode number last set (0 before any)
  int desktop_width = 0;
  int desktop_height = 0;
  int desktop_depth = 0;
};
const ScreenState& Screen();

VideoMode* v_GetVideoModes();
VideoMode* v_InitVideo(int mode);
void VideoShutdown();

int SurfaceLock(SurfaceLockInfo* info);
void SurfaceUnlock(SurfaceLockInfo* info);
void BufferSwap();
void ClearBackBuffer(int kind, int colour);
void ClearScreen(int colour);
void FillRect(int x1, int y1, int x2, int y2, int colour);
void FrameRect(int x1, int y1, int x2, int y2, int colour);
void DrawLine(int x1, int y1, int x2, int y2, int colour);
void PutPixel(int x, int y, int colour);
DrawingSurface Point();
void PointRelease(DrawingSurface s);
void TextAt(const char* text, int x, int y, int colour);

void CreateDrawingSurface();
void v_CreateDrawingSurface(DrawingSurface* surface, uint8_t** pixels, int width, int height);
void v_FreeSurface(DrawingSurface s);
void DrawSurface(DrawingSurface dst, int x, int y, DrawingSurface src, int sx, int sy, int w, int h, int flags);
void SurfaceSetColours(DrawingSurface s);

// colours: 256 triples of 6-bit red, green, blue.
void RealizePalette(const uint8_t* colours);
void RealizePaletteRange(int first, int count, const uint8_t* colours);
uint32_t PaletteGeneration();
// The palette as presented: 256 entries of 8-bit red, green, blue.
const uint8_t* PresentedPalette();

const char* DDErrorName(uint32_t code);
[[noreturn]] void DDFatal(const char* context, uint32_t code);

// The visible screen and the back buffer as surfaces (tests, screenshots).
Surface& ScreenSurface();
Surface& BackBufferSurface();

// Writes the screen as PNG (indexed with the palette in 8-bit modes, RGB in
// 16-bit modes). False on failure.
bool SaveScreenshot(const char* host_path);
// Writes any surface as PNG; palette8 is 256 triples of 8-bit components.
bool SaveSurfacePng(const Surface& s, const uint8_t* palette8, const char* host_path);

}  // namespace platform
