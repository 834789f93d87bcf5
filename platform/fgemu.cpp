// The fg_ drawing interface over the video layer.
#include "platform/fgemu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <vector>

#include "base/bytes.h"
#include "base/paths.h"
#include "platform/fg_internal.h"
#include "platform/iowin32.h"
#include "platform/pcx.h"
#include "platform/video.h"

namespace platform {
namespace {

// Marks the display, not a virtual buffer slot, as the active drawing target; slot_used rejects it
// because it is negative.
constexpr int kDisplay = -1;

// All fg_ state except the work surface; FgReset replaces it with these defaults, so mode, colour,
// pen, slots, image and palette all return to their starting values together.
struct FgState {
  int mode = 3;
  int full_screen = 1;
  int colour = 46;
  int x = 0, y = 0;
  // A slot is free exactly when its pixels pointer is null; the memory belongs to the caller and
  // is never freed here.
  std::array<VirtualBuffer, kVirtualBuffers> buffers{};
  int active = kDisplay;
  std::vector<uint8_t> image;  // the image buffer of fg_imagebuf
  bool has_image = false;
  bool palette_touched = false;
  std::array<uint8_t, 768> palette{};  // 6-bit triples
};

FgState g;
// Created once, at screen size, on the first entry to mode 25 and kept afterwards, including
// across FgReset; put_image stages rows in it, so its size also caps what one put_image can draw.
DrawingSurface g_work = nullptr;  // screen-sized, made at the first switch to mode 25

// Range and occupancy in one test, so kDisplay and forgotten slots both count as unused.
bool slot_used(int slot) { return slot >= 0 && slot < kVirtualBuffers && g.buffers[size_t(slot)].pixels; }

// The image and block operations end the program if mode 25 was never entered, since only that
// creates g_work.
void need_work(const char* text) {
  if (!g_work) FatalError(text);
}

// The palette index at a screen pixel; 0 outside the screen.
uint8_t screen_index(const Surface& s, int x, int y) {
  // Only 8-bit screens have readable indices; anything else reads as 0, like pixels off the
  // screen.
  if (x < 0 || y < 0 || x >= s.width || y >= s.height || s.bpp != 8 || !s.pixels) return 0;
  return s.pixels[size_t(y) * size_t(s.pitch) + size_t(x)];
}

// Reads the w x h screen rectangle with top-left (x, y); rows go to out top
// first, or bottom first when bottom_up.
void read_screen(uint8_t* out, int x, int y, int w, int h, bool bottom_up) {
  const Surface& s = *Point();
  for (int r = 0; r < h; ++r) {
    // With bottom_up, screen row r lands in buffer row h-1-r, the layout put_image expects back.
    uint8_t* row = out + size_t(bottom_up ? h - 1 - r : r) * size_t(w);
    for (int c = 0; c < w; ++c) row[c] = screen_index(s, x + c, y + r);
  }
}

// The pen is the image's bottom-left corner: with h = 10 and pen y = 100 the image covers rows
// 91..100. Buffer rows are bottom first and are flipped into g_work top first before DrawSurface;
// putimage passes flag 2, putimage_keyed flag 1.
void put_image(const uint8_t* buffer, int w, int h, int flags) {
  need_work("fgemu/putimage(): no bufDC!");
  if (!buffer || w <= 0 || h <= 0) return;
  const Surface& screen = *Point();
  const int left = g.x, top = g.y - h + 1;
  // The part that is on the screen, in image columns and top-first rows.
  const int c0 = std::max(0, -left);
  // Example: left = -5, w = 20 on a 640-wide screen gives c0 = 5 and c1 = min(20, 645, 645) = 20,
  // so 15 columns are drawn starting at screen x 0.
  const int c1 = std::min({w, screen.width - left, c0 + g_work->width});
  const int r0 = std::max(0, -top);
  const int r1 = std::min({h, screen.height - top, r0 + g_work->height});
  if (c1 <= c0 || r1 <= r0) return;
  for (int i = r0; i < r1; ++i)
    std::memcpy(g_work->pixels + size_t(i - r0) * size_t(g_work->pitch),
                buffer + size_t(h - 1 - i) * size_t(w) + size_t(c0), size_t(c1 - c0));
  DrawSurface(Point(), left + c0, top + r0, g_work, 0, 0, c1 - c0, r1 - r0, flags);
}

}  // namespace

// Null while the display is active or when the active slot has since been forgotten.
const VirtualBuffer* FgActiveVirtualBuffer() {
  return slot_used(g.active) ? &g.buffers[size_t(g.active)] : nullptr;
}

// The surface aliases the buffer's memory with pitch equal to width, so drawing through it writes
// straight into the caller's pixels.
Surface SurfaceOver(const VirtualBuffer& vb) {
  Surface s;
  s.width = vb.width;
  s.height = vb.height;
  s.bpp = 8;
  s.pitch = vb.width;
  s.pixels = vb.pixels;
  return s;
}

int FgActiveBuffer() { return g.active; }

void FgReset() { g = FgState{}; }

// ---- Mode, colour, position ----

int fg_setmode(int mode) {
  // Returning early on the same mode skips a needless v_InitVideo call.
  if (mode == g.mode) return mode;
  // Full-screen graphics are never left through here.
  if (g.full_screen && g.mode == 25 && mode != 0) return mode;
  if (mode == 3) {
    v_InitVideo(0);
    g.mode = 3;
    return mode;
  }
  // Any mode other than 3 and 25, mode 0 included, leaves the state untouched and only echoes the
  // number.
  if (mode != 25) return mode;
  v_InitVideo(g.full_screen ? 20 : 6);
  // Later entries reuse the first surface even if the screen size has changed since.
  if (!g_work) {
    uint8_t* pixels = nullptr;
    v_CreateDrawingSurface(&g_work, &pixels, Screen().width, Screen().height);
    if (!pixels) FatalError("fg_setmode: create surface failed");
  }
  g.mode = 25;
  return mode;
}

int fg_currentmode() { return g.mode; }
void fg_setfullscreen(int flag) { g.full_screen = flag; }
int fg_fullscreen() { return g.full_screen; }

int fg_usecolour(int index) {
  // An out-of-range index falls back to colour 0 rather than being clamped.
  g.colour = (index < 0 || index > 255) ? 0 : index;
  return g.colour;
}

int fg_colour() { return g.colour; }

void fg_moveto(int x, int y) {
  g.x = x;
  g.y = y;
}

int fg_penx() { return g.x; }
int fg_peny() { return g.y; }
int fg_readpixel(int x, int y) { return screen_index(*Point(), x, y); }
// The fg_ argument order (x1, x2, y1, y2) is rearranged into FillRect's (x1, y1, x2, y2).
void fg_fillrect(int x1, int x2, int y1, int y2) { FillRect(x1, y1, x2, y2, g.colour); }

// Draws from the pen and leaves the pen at the line's end, so successive calls chain into a
// polyline.
void fg_lineto(int x, int y) {
  DrawLine(g.x, g.y, x, y, g.colour);
  g.x = x;
  g.y = y;
}

void fg_mousestate(int* x, int* y, int* buttons) { MouseRead(x, y, buttons); }

// ---- Virtual buffers ----

int fg_vbmake(uint8_t* pixels, int width, int height) {
  // Takes the lowest free slot; -1 means bad arguments or all kVirtualBuffers slots taken.
  if (!pixels || width <= 0 || height <= 0) return -1;
  for (int i = 0; i < kVirtualBuffers; ++i) {
    if (!g.buffers[size_t(i)].pixels) {
      g.buffers[size_t(i)] = VirtualBuffer{pixels, width, height};
      return i;
    }
  }
  return -1;
}

int fg_vbuse(int slot) {
  // A failed switch still leaves the display active, so later drawing never targets a stale slot.
  if (!slot_used(slot)) {
    g.active = kDisplay;
    return -1;
  }
  g.active = slot;
  return 0;
}

void fg_vbusescreen() { g.active = kDisplay; }

void fg_vbforget(int slot) {
  if (slot < 0 || slot >= kVirtualBuffers) return;
  g.buffers[size_t(slot)] = VirtualBuffer{};
  // Forgetting the active slot falls back to the display; the caller's memory is left as it was.
  if (g.active == slot) g.active = kDisplay;
}

void fg_vbclear() {
  if (const VirtualBuffer* vb = FgActiveVirtualBuffer())
    std::memset(vb->pixels, 0, size_t(vb->width) * size_t(vb->height));
}

// y names the bottom destination row: source rows 0..9 shown at y = 100 land on rows 91..100. The
// source rectangle is clipped to the buffer first, inclusive at both ends.
void fg_vbshow(int x1, int x2, int y1, int y2, int x, int y) {
  if (x1 == x2 || y1 == y2) return;  // a region one pixel wide or high is not drawn
  // An active display ends the program, while a forgotten active slot simply returns at the next
  // check.
  if (g.active == kDisplay) FatalError("fgemu/copy_to_vb(): display as source");
  const VirtualBuffer* vb = FgActiveVirtualBuffer();
  if (!vb) return;
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, vb->width - 1);
  y2 = std::min(y2, vb->height - 1);
  if (x2 < x1 || y2 < y1) return;
  const int rows = y2 - y1 + 1;
  Surface src = SurfaceOver(*vb);
  // DrawSurface clips the screen side.
  DrawSurface(Point(), x, y - (rows - 1), &src, x1, y1, x2 - x1 + 1, rows, 2);
}

// Returns x1 after its clamp to 0, or unchanged when a slot is unused; only the source rectangle
// is clipped here.
int fg_vbtransfer(int x1, int x2, int y1, int y2, int x, int y, int from, int to) {
  if (!slot_used(from) || !slot_used(to)) return x1;
  const VirtualBuffer& a = g.buffers[size_t(from)];
  const VirtualBuffer& b = g.buffers[size_t(to)];
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, a.width - 1);
  y2 = std::min(y2, a.height - 1);
  if (x2 < x1 || y2 < y1) return x1;
  const int rows = y2 - y1 + 1;
  // One surface object for both sides when the buffer is the same, so an
  // overlapping copy is done in a safe order.
  Surface src = SurfaceOver(a);
  Surface dst_view = SurfaceOver(b);
  Surface* dst = (a.pixels == b.pixels) ? &src : &dst_view;
  DrawSurface(dst, x, y - (rows - 1), &src, x1, y1, x2 - x1 + 1, rows, 2);
  return x1;
}

// ---- Images and blocks ----

void getimage(uint8_t* buffer, int width, int height) {
  need_work("fgemu/getimage(): no bufDC!");
  if (!buffer || width <= 0 || height <= 0) return;
  // Reads bottom first from the pen's bottom-left corner, so the buffer suits putimage at the same
  // pen.
  read_screen(buffer, g.x, g.y - height + 1, width, height, true);
}

void putimage(const uint8_t* buffer, int width, int height) { put_image(buffer, width, height, 2); }
void putimage_keyed(const uint8_t* buffer, int width, int height) { put_image(buffer, width, height, 1); }

void getblock(uint8_t* buffer, int x1, int x2, int y1, int y2) {
  need_work("fgemu/getblock(): no bufDC!");
  // Corners are inclusive: x1 = 10, x2 = 19 is 10 columns; reversed corners give nothing.
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (!buffer || w <= 0 || h <= 0) return;
  read_screen(buffer, x1, y1, w, h, false);
}

void putblock(const uint8_t* buffer, int x1, int x2, int y1, int y2) {
  need_work("fgemu/putblock(): no bufDC!");
  const int w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (!buffer || w <= 0 || h <= 0) return;
  // The caller's rows are already top first: copied straight from them.
  Surface src = SurfaceOver(VirtualBuffer{const_cast<uint8_t*>(buffer), w, h});
  DrawSurface(Point(), x1, y1, &src, 0, 0, w, h, 2);
}

// One byte per pixel, matching the 8-bit buffers throughout.
int fg_blocksize(int width, int height) { return width * height; }

int fg_scaleimage(const uint8_t* source, uint8_t* destination, int width, int height, int new_width,
                  int new_height) {
  // Nearest-neighbour sampling: output row j takes source row j*height/new_height, computed in 64
  // bits; shrinking width 4 to 2 keeps columns 0 and 2. Bad arguments write nothing, and width is
  // returned either way.
  if (!source || !destination || width <= 0 || height <= 0 || new_width <= 0 || new_height <= 0) return width;
  for (int j = 0; j < new_height; ++j) {
    const uint8_t* row = source + size_t(int64_t(j) * height / new_height) * size_t(width);
    uint8_t* out = destination + size_t(j) * size_t(new_width);
    for (int i = 0; i < new_width; ++i) out[i] = row[int64_t(i) * width / new_width];
  }
  return width;
}

int fg_convertimage(const uint8_t*, uint8_t*, int width, int) { return width; }

// ---- Palette and pictures ----

void fg_setpalette(int first, int count, const uint8_t* values) {
  // On the first call the whole palette is cleared and entry 255 set to white (63, 63, 63).
  if (!g.palette_touched) {
    g.palette.fill(0);
    g.palette[255 * 3] = g.palette[255 * 3 + 1] = g.palette[255 * 3 + 2] = 63;
    g.palette_touched = true;
  }
  if (!values || count <= 0) return;
  int end = first + count;
  // Example: first 0 with count 256 gives end 255, so entries 0..254 are written and 255 keeps its
  // white.
  if (end > 254) end = 255;  // entry 255 stays white
  if (first < 0) first = 0;
  // Values with a component of 64 or more are 8-bit. No more than a whole
  // palette of triples is looked at.
  bool eight_bit = false;
  // A single byte of 64 or more among the first min(count, 256) triples makes every value 8-bit,
  // divided by 4: 255 becomes 63.
  for (int i = 0; i < std::min(count, 256) * 3 && !eight_bit; ++i) eight_bit = values[i] >= 64;
  for (int e = first, k = 0; e < end; ++e, ++k)
    for (int c = 0; c < 3; ++c) {
      uint8_t v = values[k * 3 + c];
      g.palette[size_t(e * 3 + c)] = eight_bit ? uint8_t(v / 4) : v;
    }
  if (first >= 256) return;
  // The range sent out comes from the stored palette, capped at entry 255, so entries skipped
  // above go out with their kept values.
  RealizePaletteRange(first, std::min(count, 256 - first), g.palette.data() + first * 3);
  // The work surface takes the new colours too, so later put_image output matches the screen.
  if (g_work) SurfaceSetColours(g_work);
}

// end is exclusive; both bounds are clamped to 0..256 and each entry is three bytes.
void fg_getpalette(int first, int end, uint8_t* out) {
  if (!out) return;
  first = std::max(first, 0);
  end = std::min(end, 256);
  if (end > first) std::memcpy(out, g.palette.data() + first * 3, size_t(end - first) * 3);
}

void fg_imagebuf(const uint8_t* data, int size) {
  std::vector<uint8_t> copy;
  try {
    // Without data a 4096-byte zero buffer is installed; either way has_image is set and the data
    // is copied.
    if (size > 0 && data)
      copy.assign(data, data + size);
    else
      copy.assign(4096, 0);
  } catch (const std::bad_alloc&) {
    FatalError("(fgemu) fg_imagebuf(): memory allocation failed!");
  }
  g.image = std::move(copy);
  g.has_image = true;
}

// Decodes the fg_imagebuf data into the active virtual buffer. Returns 0 on success, 1 with no
// image, a decode error or a forgotten slot; a name or the display as target ends the program.
int loadpcx(const char* name, int) {
  if (name && *name) FatalError("fgemu/loadpcx(): named image not supported");
  if (!g.has_image) return 1;
  pcx::Picture pic;
  if (pcx::decode(g.image, pic) != pcx::Error::none) return 1;
  if (g.active == kDisplay) FatalError("fgemu/copy_to_vb(): display as target not implemented");
  const VirtualBuffer* vb = FgActiveVirtualBuffer();
  if (!vb) return 1;
  const int rows = std::min(pic.height, vb->height);
  // Rows use bytes_per_line as the source stride and are cut to the narrower and shorter of
  // picture and buffer.
  const int cols = std::min(vb->width, pic.bytes_per_line);
  for (int r = 0; r < rows; ++r)
    std::memcpy(vb->pixels + size_t(r) * size_t(vb->width), pic.pixels.data() + size_t(r) * size_t(pic.bytes_per_line),
                size_t(cols));
  return 0;
}

// Reads the four 16-bit little-endian window bounds of a PCX header; null outputs are skipped.
void fg_pcxextent(const uint8_t* header, int* x1, int* x2, int* y1, int* y2) {
  if (!header) return;
  if (x1) *x1 = base::load_u16le(header + 4);
  if (y1) *y1 = base::load_u16le(header + 6);
  if (x2) *x2 = base::load_u16le(header + 8);
  if (y2) *y2 = base::load_u16le(header + 10);
}

int PcxPalette(const uint8_t* file, int size, uint8_t* out) {
  if (!file || !out || size <= 0) return 0;
  return pcx::palette({file, size_t(size)}, std::span<uint8_t, pcx::kPaletteBytes>(out, pcx::kPaletteBytes));
}

// Reversed corners are swapped and both are inclusive; sides over 65535 or a non-8-bit screen
// fail. The file carries the presented palette, and 0 means written.
int fg_savepcx(int x1, int x2, int y1, int y2, const char* file_name) {
  if (!file_name || !*file_name) return 1;
  if (x2 < x1) std::swap(x1, x2);
  if (y2 < y1) std::swap(y1, y2);
  const int64_t w = int64_t(x2) - x1 + 1, h = int64_t(y2) - y1 + 1;
  if (w > 65535 || h > 65535 || Point()->bpp != 8) return 1;
  std::vector<uint8_t> pixels(size_t(w * h));
  read_screen(pixels.data(), x1, y1, int(w), int(h), false);
  auto host = base::host_path(file_name);
  if (!host) return 1;
  return pcx::write_file(*host, int(w), int(h), pixels, {PresentedPalette(), pcx::kPaletteBytes}) ? 0 : 1;
}

// ---- Inert operations ----

int fg_videodetect() { return 1; }
const char* fg_adaptername() { return "VESA"; }
int fg_videomemory() { return 2048; }
int fg_mouseinit() { return 2; }
int fg_mousevisible(int flag) { return flag; }
int fg_palettesync(int flag) { return flag; }
void fg_mouseshape(const void*, int, int) {}
void fg_nop_a() {}
void fg_nop_b() {}
void fg_nop_c() {}
void fg_nop_d() {}

}  // namespace platform
