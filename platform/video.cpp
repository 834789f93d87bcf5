// The mode list, mode switching and presentation.
#include <cstdio>
#include <cstring>
#include <new>

#include "base/clock.h"
#include "platform/internal.h"
#include "platform/video_internal.h"

namespace platform {
namespace {

// One row of the fixed mode table. The list name is size, then either padding or a tab, then
// backing; rows numbered 20 and up are the ones v_InitVideo gives Direct backing.
struct ModeRow {
  int number, width, height, bpp;
  const char* size;     // as written before the backing
  const char* padding;  // the blanks after the size in the plain names
  const char* backing;
};

// Row order here is the order of the built list, not numeric order. For example, mode 3 comes
// after mode 6, and mode 9 after mode 8.
const ModeRow kModes[] = {
    {1, 320, 200, 8, "320x200x8", " ", "Win32 DIBSection"},
    {2, 512, 400, 8, "512x400x8", " ", "Win32 DIBSection"},
    {5, 640, 400, 8, "640x400x8", " ", "Win32 DIBSection"},
    {6, 640, 480, 8, "640x480x8", " ", "Win32 DIBSection"},
    {3, 320, 200, 16, "320x200x16", "    ", "Win32 DIBSection"},
    {4, 512, 400, 16, "512x400x16", "    ", "Win32 DIBSection"},
    {7, 640, 400, 16, "640x400x16", "    ", "Win32 DIBSection"},
    {8, 640, 480, 16, "640x480x16", "    ", "Win32 DIBSection"},
    {9, 800, 600, 8, "800x600x8", " ", "Win32 DIBSection"},
    {10, 800, 600, 16, "800x600x16", "    ", "Win32 DIBSection"},
    {11, 1024, 768, 8, "1024x768x8", "    ", "Win32 DIBSection"},
    {12, 1024, 768, 16, "1024x768x16", "   ", "Win32 DIBSection"},
    {13, 1152, 864, 8, "1152x864x8", "    ", "Win32 DIBSection"},
    {20, 640, 480, 8, "640x480x8", " ", "DirectDraw fullscreen"},
    {21, 640, 480, 16, "640x480x16", "    ", "DirectDraw fullscreen"},
    {22, 640, 480, 16, "640x480x16", "    ", "DirectDraw windowed"},
};

// Rows numbered 20 or more depend only on fullscreen_modes, whatever the desktop's size or depth.
// Other rows must fit the desktop, and 16-bit rows also need a depth of 16 or more. Example: a
// 1024x768 desktop at depth 8 keeps modes 1, 2, 5, 6, 9 and 11. It drops 13 (1152 > 1024) and
// every 16-bit row.
bool row_exists(const ModeRow& r, const Desktop& d) {
  if (r.number >= 20) return d.fullscreen_modes;
  if (r.bpp == 16 && d.depth < 16) return false;
  return d.width >= r.width && d.height >= r.height;
}

ScreenState g_screen;
// Pixel storage of the visible screen. set_screen_size sizes it, and ScreenStore sizes it on first
// use if nothing has yet.
OwnedSurface g_screen_store;
OwnedSurface g_back_store;
// Set by CreateDrawingSurface and by the Direct branch of v_InitVideo; cleared by VideoShutdown.
bool g_back_exists = false;
// Singly linked list of nodes made with new and freed by free_modes; g_modes_built marks it as the
// cached answer of v_GetVideoModes.
VideoMode* g_modes = nullptr;
bool g_modes_built = false;
// Set by MarkScreenDirty and cleared by PresentNow; g_last_present is the SystemMillis reading of
// the last throttled present.
bool g_dirty = false;
uint32_t g_last_present = 0;

Desktop current_desktop() {
  Backend* b = CurrentBackend();
  // With no backend a default Desktop still goes through ConfiguredDesktop.
  return ConfiguredDesktop(b ? b->desktop() : Desktop{});
}

// Leaves g_modes null, which v_GetVideoModes needs, since it appends through a tail pointer
// starting at g_modes.
void free_modes() {
  while (g_modes) {
    VideoMode* n = g_modes->next;
    delete g_modes;
    g_modes = n;
  }
}

void set_screen_size(int w, int h, int bpp) {
  g_screen.width = w;
  g_screen.height = h;
  // max_x and max_y are the last valid coordinates, so a width of 640 gives 639.
  g_screen.max_x = w - 1;
  g_screen.max_y = h - 1;
  g_screen.bpp = bpp;
  // resize zero-fills, so changing mode discards whatever the screen held.
  g_screen_store.resize(w, h, bpp);
  g_screen_store.s.is_screen = true;
}

}  // namespace

void OwnedSurface::resize(int width, int height, int bpp) {
  s.width = width;
  s.height = height;
  s.bpp = bpp;
  // Rows are padded to a multiple of 4 bytes. Width 321 at 8 bpp gives (321+3)&~3 = 324; at 16 bpp
  // it gives (642+3)&~3 = 644.
  s.pitch = (width * (bpp / 8) + 3) & ~3;
  store.assign(size_t(s.pitch) * size_t(height), 0);
  // assign may reallocate, so the pointer is taken afresh; a zero width or height leaves pixels
  // null.
  s.pixels = store.empty() ? nullptr : store.data();
}

void OwnedSurface::release() {
  store.clear();
  // shrink_to_fit hands the memory back instead of only emptying the vector; resetting s also
  // clears is_screen and colour_generation.
  store.shrink_to_fit();
  s = Surface{};
}

ScreenState& MutableScreen() { return g_screen; }
const ScreenState& Screen() { return g_screen; }
OwnedSurface& ScreenStore() {
  // Allocates from the current g_screen size on first use, so before any v_InitVideo this gives
  // the defaults of 640x480 at 8 bpp.
  if (!g_screen_store.s.pixels) set_screen_size(g_screen.width, g_screen.height, g_screen.bpp);
  return g_screen_store;
}
OwnedSurface& BackStore() { return g_back_store; }
bool BackBufferExists() { return g_back_exists; }
Surface& ScreenSurface() { return ScreenStore().s; }
Surface& BackBufferSurface() { return g_back_store.s; }

void ResetModeList() {
  free_modes();
  g_modes_built = false;
}

// Built once. Later calls return the cached list until ResetModeList, even if the desktop changes.
// The desktop size and depth are stored in g_screen before the minimum checks.
VideoMode* v_GetVideoModes() {
  if (g_modes_built) return g_modes;
  Desktop d = current_desktop();
  g_screen.desktop_width = d.width;
  g_screen.desktop_height = d.height;
  g_screen.desktop_depth = d.depth;
  if (d.width < 640) FatalError("mimimum horizontal resolution (640) not supported by display");
  if (d.height < 480) FatalError("mimimum vertical resolution (480) not supported by display");
  if (d.depth < 8) FatalError("mimimum colour resolution (8bpp) not supported by display");
  bool editor = CurrentVariant() == Variant::Editor;
  VideoMode** tail = &g_modes;
  for (const ModeRow& r : kModes) {
    if (!row_exists(r, d)) continue;
    VideoMode* m = new (std::nothrow) VideoMode{};
    // On allocation failure the partial list is freed and g_modes_built stays false, so the next
    // call starts again from scratch.
    if (!m) {
      free_modes();
      return nullptr;
    }
    // The plain name is "640x480x16" plus four blanks plus the backing; the editor variant puts a
    // tab between size and backing instead.
    std::snprintf(m->name, sizeof m->name, "%s%s%s", r.size, editor ? "\t" : r.padding, r.backing);
    m->width = r.width;
    m->height = r.height;
    m->bpp = r.bpp;
    // Only rows 20 and 21 count as full screen; row 22 is listed as windowed.
    m->windowed = (r.number == 20 || r.number == 21) ? 0 : 1;
    m->number = r.number;
    *tail = m;
    tail = &m->next;
  }
  g_modes_built = true;
  return g_modes;
}

// Mode 0 keeps 640x480 at 8 bpp but returns the first node of the list, whatever its size. A
// number that is not in the built list is fatal.
VideoMode* v_InitVideo(int mode) {
  int w = 640, h = 480, bpp = 8;
  VideoMode* list = v_GetVideoModes();
  if (!list) FatalError("cannot retrieve video modes");
  if (g_screen.backing == Backing::Direct) VideoShutdown();
  VideoMode* node = list;
  if (mode != 0) {
    for (node = list; node && node->number != mode; node = node->next) {
    }
    if (!node) FatalError("v_InitVideo(): invalid video mode requested");
    w = node->width;
    h = node->height;
    bpp = node->bpp;
  }
  Backend* b = CurrentBackend();
  set_screen_size(w, h, bpp);
  g_screen.mode = mode;
  if (mode < 20) {
    // A window mode is full when it exactly matches the desktop size.
    bool full = w == g_screen.desktop_width && h == g_screen.desktop_height;
    if (b) b->set_window_mode(w, h, full);
    g_screen.backing = Backing::Window;
    g_screen.flip = false;
    CreateDrawingSurface();
    ClearScreen(0);
  } else {
    bool full = mode != 22;
    if (b) b->set_window_mode(w, h, full);
    ClearScreen(0);
    g_screen.backing = Backing::Direct;
    // Only modes 20 and 21 flip; mode 22 is Direct but windowed. This back buffer is not stamped
    // with a palette generation, unlike CreateDrawingSurface.
    g_screen.flip = full;
    g_back_store.resize(w, h, bpp);
    g_back_exists = true;
  }
  ConsoleResetMetrics();
  // Dirty, so the next MaybePresent or PresentPending shows the new mode.
  MarkScreenDirty();
  return node;
}

void VideoShutdown() {
  if (g_screen.backing != Backing::Direct) return;
  // The direct back buffer goes with the rest; drawing falls back to the window.
  g_back_store.release();
  g_back_exists = false;
  g_screen.backing = Backing::Window;
  // Only a flipping (full-screen) mode needs the backend window put back to windowed at the
  // current size.
  if (g_screen.flip) {
    g_screen.flip = false;
    if (Backend* b = CurrentBackend()) b->set_window_mode(g_screen.width, g_screen.height, false);
  }
}

void CreateDrawingSurface() {
  g_back_store.resize(g_screen.width, g_screen.height, g_screen.bpp);
  // Stamped so the buffer records which palette generation its colours belong to.
  g_back_store.s.colour_generation = PaletteGeneration();
  g_back_exists = true;
}

uint32_t SystemMillis() {
  // A function-local static, created at the first call.
  static base::SystemClock real;
  return real.now_ms();
}

void MarkScreenDirty() {
  g_dirty = true;
  NoteActivity();
}

void PresentPending() {
  if (g_dirty) PresentNow();
}

void PresentNow() {
  Backend* b = CurrentBackend();
  // Cleared even when there is no backend, so a pending frame is dropped rather than kept for
  // later.
  g_dirty = false;
  if (!b) return;
  const Surface& s = ScreenSurface();
  Frame f{s.pixels, s.width, s.height, s.pitch, s.bpp, PresentedPalette()};
  b->present(f);
}

void MaybePresent() {
  if (!g_dirty) return;
  Backend* b = CurrentBackend();
  if (!b) return;
  // An interval of 0 presents on every call while dirty; otherwise presents are at most one per
  // interval.
  uint32_t interval = b->present_interval();
  if (interval) {
    // Real time, not the program's clock: virtual time must not be advanced here.
    uint32_t now = SystemMillis();
    // Unsigned subtraction keeps this right across a wrap of the millisecond counter. With
    // interval 20 and last 1000, a reading of 1015 returns and 1020 presents.
    if (now - g_last_present < interval) return;
    g_last_present = now;
  }
  PresentNow();
}

}  // namespace platform
