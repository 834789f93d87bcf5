// The fg_ drawing interface the front-end screens are written against: a
// current mode, colour and position, rectangles and lines straight onto the
// visible screen, images and blocks, up to 32 virtual buffers in caller
// memory, a 6-bit palette copy, PCX pictures loaded from memory and text in
// bitmap fonts (platform/font.h).
//
// Images (getimage/putimage) hold width bytes per row, bottom row first, and
// are placed by their lower-left corner at the current position. Blocks
// (getblock/putblock) hold rows top first and are placed by their corners.
// Everything is clipped to the screen; pixels read from outside it are 0.
#pragma once
#include <cstdint>

namespace platform {

inline constexpr int kVirtualBuffers = 32;

// Mode, colour, position.
int fg_setmode(int mode);  // 3 = text (the window console), 25 = 640 x 480 graphics
int fg_currentmode();
// Nonzero (the initial value) makes mode 25 full screen; set before the first switch.
void fg_setfullscreen(int flag);
int fg_fullscreen();
int fg_usecolour(int index);
int fg_colour();
void fg_moveto(int x, int y);
int fg_penx();
int fg_peny();
int fg_readpixel(int x, int y);
void fg_fillrect(int x1, int x2, int y1, int y2);
void fg_lineto(int x, int y);
void fg_mousestate(int* x, int* y, int* buttons);

// Virtual buffers: width x height bytes, top row first, owned by the caller.
int fg_vbmake(uint8_t* pixels, int width, int height);
int fg_vbuse(int slot);
void fg_vbusescreen();
void fg_vbforget(int slot);
void fg_vbclear();
// Draws region (x1..x2, y1..y2) of the active buffer with its lower-left
// corner at screen (x, y).
void fg_vbshow(int x1, int x2, int y1, int y2, int x, int y);
// Copies region (x1..x2, y1..y2) of buffer `from` into buffer `to` with the
// region's lower-left corner at (x, y) of `to`, like fg_vbshow. Returns x1.
int fg_vbtransfer(int x1, int x2, int y1, int y2, int x, int y, int from, int to);

// Images and blocks (need the work surface of mode 25).
void getimage(uint8_t* buffer, int width, int height);
void putimage(const uint8_t* buffer, int width, int height);
// As putimage; colour 0 is left out in the full-screen capable modes.
void putimage_keyed(const uint8_t* buffer, int width, int height);
void getblock(uint8_t* buffer, int x1, int x2, int y1, int y2);
void putblock(const uint8_t* buffer, int x1, int x2, int y1, int y2);
int fg_blocksize(int width, int height);
// Scales a width x height image to new_width x new_height (nearest pixel).
// Returns width.
int fg_scaleimage(const uint8_t* source, uint8_t* destination, int width, int height, int new_width,
                  int new_height);
int fg_convertimage(const uint8_t* source, uint8_t* destination, int width, int height);

// Palette: triples of 6-bit values (8-bit values are recognised and scaled).
void fg_setpalette(int first, int count, const uint8_t* values);
// Copies entries first..end-1 of the palette copy to out.
void fg_getpalette(int first, int end, uint8_t* out);

// PCX pictures from memory.
void fg_imagebuf(const uint8_t* data, int size);
// Decodes the image buffer into the active virtual buffer: 0, or 1 when there
// is no usable picture. name must be empty.
int loadpcx(const char* name, int flags);
void fg_pcxextent(const uint8_t* header, int* x1, int* x2, int* y1, int* y2);
// The picture's palette as 6-bit triples into out (768 bytes); returns the
// number of bytes written (see pcx::palette).
int PcxPalette(const uint8_t* file, int size, uint8_t* out);
// Writes screen area (x1..x2, y1..y2) with the shown palette as a PCX file,
// atomically. 0 on success, nonzero on failure.
int fg_savepcx(int x1, int x2, int y1, int y2, const char* file_name);

// Kept so that calls written for DOS-era hardware work; fixed results.
int fg_videodetect();
const char* fg_adaptername();
int fg_videomemory();
int fg_mouseinit();
int fg_mousevisible(int flag);
int fg_palettesync(int flag);
void fg_mouseshape(const void* masks, int hot_x, int hot_y);
void fg_nop_a();
void fg_nop_b();
void fg_nop_c();
void fg_nop_d();

// The virtual buffer that drawing goes to, or -1 for the display.
int FgActiveBuffer();
// Back to the initial state: mode 3, colour 46, no buffers, no image, a
// fresh palette copy. The work surface is kept. For tests.
void FgReset();

}  // namespace platform
