/*
 * Holds the shared input state of the screens: the mouse latch, the spot held for auto-repeat,
 * queued keystrokes, the close flag, the menu lock and the photo counters. RunScreenLoop drives
 * each pass: it runs the idle work and opens the screen menu when the pointer enters its top-right
 * band. It also routes a keystroke to the focused text field or the queue, then dispatches the hot
 * spot under the pointer by press, hover or auto-repeat. ReadInputCode and WaitAnyInput drain the
 * keys the loop queued before reading new ones.
 */
#include "frontend/toolkit/event_loop.h"

#include <sys/stat.h>

#include <algorithm>
#include <deque>

#include "base/clock.h"
#include "base/paths.h"
#include "base/text.h"
#include "frontend/core/app_state.h"
#include "frontend/toolkit/hotspots.h"
#include "frontend/toolkit/location.h"
#include "frontend/toolkit/palettes.h"
#include "frontend/toolkit/shared.h"
#include "frontend/toolkit/ticks.h"
#include "frontend/toolkit/tips.h"
#include "platform/fgemu.h"
#include "platform/iowin32.h"

namespace fe {

using namespace platform;

namespace {

// The button (1 or 2) that produced the last click code; 0 when none is latched.
int g_latch = 0;
bool g_menu_locked = false;
bool g_close = false;
void (*g_logo_frame)() = nullptr;
// The logo stands where the screen menu unrolls: it waits while the menu is open.
bool g_menu_open = false;
// Keystrokes the loop took while no field had the focus, for ReadInputCode.
std::deque<int> g_keys;
// The spot held down, its call count and the tick of its last call.
// Kept as a number: a callback may free the spot (and rebuild it, perhaps at
// the same address, which then counts as the same button held).
uintptr_t g_held = 0;
int32_t g_held_id = 0;
int g_calls = 0;
uint32_t g_last_call = 0;
bool g_press_used = false;
int g_photo_key = 0;
int g_photo_menu = 1;

// Each table's length matches the count ScreenMenuItems returns for it (7, 6, 5, 1).
const int kMenu0[] = {kCodeExitItem, 18, 19, 8, 11, 10, 17};
const int kMenu1[] = {kCodeExitItem, 18, 9, 8, 10, 17};
const int kMenu2[] = {kCodeExitItem, 18, 8, 10, 17};
const int kMenu3[] = {kCodeExitItem};

// Auto-repeat: ticks that must be exceeded after the n-th call.
uint32_t repeat_delay(int calls) {
  // Example: after the 3rd call the next one comes once more than 5 ticks have passed; after the
  // 40th there is no wait. RunScreenLoop also makes every pass due from 55 calls on.
  if (calls <= 4) return 5;
  if (calls <= 9) return 4;
  if (calls <= 19) return 3;
  if (calls <= 29) return 2;
  if (calls <= 39) return 1;
  return 0;
}

void wait_release() {
  for (int x, y, b;;) {
    fg_mousestate(&x, &y, &b);
    if (!b) return;
    base::sleep_ms(1);
  }
}


// The strip of the current kind is shown, with the highlighted strip four kinds later. The guard
// keeps g_menu_open true on every way out, so the logo movie pauses while the menu covers its
// place.
int run_screen_menu() {
  const int kind = ScreenMenuKind();
  const Picture& strip = Shared().menus[kind];
  const Picture& lit = Shared().menus[kind + 4];
  if (strip.empty()) return 0;
  const int* codes = nullptr;
  const int items = ScreenMenuItems(kind, &codes);
  struct MenuOpen {
    MenuOpen() { g_menu_open = true; }
    ~MenuOpen() { g_menu_open = false; }
  } menu_open;
  Picture saved;
  GrabPicture(saved, 0, kMenuLeft, strip.rows, strip.columns);
  int shown = 0, result = 0, x = 0, y = 0, b = 0;
  // While fewer than 50 rows are unrolled, the whole 50-row band that opened the menu still counts
  // as inside.
  auto inside = [&] { return x >= kMenuLeft && x < 640 && y >= 0 && y < std::max(50, shown); };
  bool open = true;
  // Unroll two rows a pass: the strip's last rows show first, at the top.
  while (open && shown < strip.rows) {
    IdleFunction();
    shown = std::min(shown + 2, strip.rows);
    fg_moveto(kMenuLeft, shown - 1);
    putimage(strip.pixels.data(), strip.columns, shown);
    fg_mousestate(&x, &y, &b);
    open = inside();
  }
  int current = -1;
  while (open && !g_close) {
    IdleFunction();
    fg_mousestate(&x, &y, &b);
    if (!inside()) break;
    // Index items (one past the last code) is the photo row. Example: kind 2 has 5 codes, so y 105
    // gives 5 and selects the photo.
    const int item = std::clamp(y / kMenuItemHeight, 0, items);
    if (item != current) {
      if (current >= 0) DrawPictureRows(strip, current * kMenuItemHeight, kMenuItemHeight, 0, kMenuLeft);
      current = item;
      DrawPictureRows(lit.empty() ? strip : lit, current * kMenuItemHeight, kMenuItemHeight, 0, kMenuLeft);
      PlayShared(kSoundClick);
    }
    if (MouseClickCode() == kCodeEnter) {
      // The release is awaited so that the same press is not seen by the screen once the menu has
      // closed.
      wait_release();
      if (current < items) {
        result = codes[current];
      } else {
        // The saved area is restored before the photo is taken, so the shot does not show the
        // menu.
        DrawPicture(saved, 0, kMenuLeft, false);
        TakePhotoMenu();
        return 0;
      }
      break;
    }
  }
  DrawPicture(saved, 0, kMenuLeft, false);
  return result;
}

// A spot without a callback gives 0.
int call(HotSpot& s, HotSpotCallback f) { return f ? f(s) : 0; }

// The toolkit reads keystroke codes; the characters the same keys queued are
// dropped with them, so that the character queue does not fill up.
int take_keystroke() {
  const int code = KeyStrokePoll() & 0xFFFF;
  while (KeyHit()) KeyTake();
  return code;
}

}  // namespace

int ScreenMenuItems(int kind, const int** codes) {
  switch (kind) {
    case 0: *codes = kMenu0; return 7;
    case 1: *codes = kMenu1; return 6;
    case 2: *codes = kMenu2; return 5;
    default: *codes = kMenu3; return 1;
  }
}

// Reports each press once: while latched, 0 is returned until the button state differs from the
// latched button, which unlatches it; the next call can then report a new press.
int MouseClickCode() {
  int x, y, b;
  fg_mousestate(&x, &y, &b);
  if (g_latch) {
    if (b != g_latch) g_latch = 0;
    return 0;
  }
  if (b == 1) {
    g_latch = 1;
    return kCodeEnter;
  }
  if (b == 2) {
    g_latch = 2;
    return kCodeSpace;
  }
  return 0;
}

// Order: keys queued by the loop first, then a new keystroke, then a mouse click.
int ReadInputCode() {
  if (!g_keys.empty()) {
    const int k = g_keys.front();
    g_keys.pop_front();
    return k;
  }
  if (KeyStrokeHit()) return take_keystroke();
  return MouseClickCode();
}

int WaitAnyInput(int limit) {
  // A button still down on entry is waited out so that it is not taken as the answer.
  wait_release();
  long passes = 0;
  for (;;) {
    if (g_close) return 0;
    if (!g_keys.empty() || KeyStrokeHit()) {
      int last = 0;
      while (!g_keys.empty()) last = g_keys.front(), g_keys.pop_front();
      for (int k; (k = KeyStrokeHit() ? take_keystroke() : 0) != 0;) last = k;
      return last & 0xFFFF;
    }
    int x, y, b;
    fg_mousestate(&x, &y, &b);
    if (b) {
      wait_release();
      return 0;
    }
    // About one 1 ms sleep per pass: limit 5 gives up on the 51st pass.
    if (limit != 0 && ++passes > long(limit) * 10) return 0;
    base::sleep_ms(1);
  }
}

void FlushKeystrokes() {
  g_keys.clear();
  while (KeyStrokeHit()) take_keystroke();
}

void SetLogoFrameHook(void (*hook)()) { g_logo_frame = hook; }

void IdleFunction() {
  // The logo frame is skipped while the screen menu is open; shared cycles step before the
  // screen's own.
  if (g_logo_frame && !g_menu_open) g_logo_frame();
  for (int i = 0; i < kSharedCycles; ++i) StepColourCycle(SharedCycles()[i]);
  StepColourCycle(ScreenCycle());
  ExpireTip();
}

void RequestClose() { g_close = true; }
bool CloseRequested() { return g_close; }

bool LockScreenMenu(bool locked) {
  const bool previous = g_menu_locked;
  g_menu_locked = locked;
  return previous;
}

int TakePhotoKey() {
  const std::string name = base::strprintf(".\\PICS\\PHOTO%03d.PCX", g_photo_key++);
  // The PICS folder is made when host_path finds none; files count up from PHOTO000.PCX.
  if (auto dir = base::host_path(".\\PICS"); !dir) ::mkdir("PICS", 0755);
  return fg_savepcx(0, 639, 0, 479, name.c_str());
}

// Menu photos count from shot0001.pcx.
int TakePhotoMenu() { return fg_savepcx(0, 639, 0, 479, base::strprintf("shot%04d.pcx", g_photo_menu++).c_str()); }

uint32_t LastCallTick() { return g_last_call; }

void ResetEventLoop() {
  g_latch = 0;
  g_menu_open = false;
  g_menu_locked = false;
  g_close = false;
  g_keys.clear();
  g_held = 0;
  g_calls = 0;
  g_press_used = false;
  g_photo_key = 0;
  g_photo_menu = 1;
}

int RunScreenLoop(int mode) {
  for (;;) {
    // A close request gives kCodeExitItem only to a loop with an unlocked screen menu, otherwise
    // 0.
    if (g_close) return (mode & kScreenMenu) && !g_menu_locked ? kCodeExitItem : 0;
    IdleFunction();
    int x, y, b;
    fg_mousestate(&x, &y, &b);
    if ((mode & kScreenMenu) && !g_menu_locked && x >= kMenuLeft && x < 640 && y >= 0 && y < 50) {
      const int code = run_screen_menu();
      // Only a positive code other than the current screen ends the loop; otherwise the mouse is
      // read again, since the menu ran for some time.
      if (code > 0 && code != ScreenCode) return code;
      fg_mousestate(&x, &y, &b);
    }
    if (KeyStrokeHit()) {
      const int code = take_keystroke();
      if (TextField* f = FocusedField()) {
        // A nonzero result (1 for Enter, -1 for Esc) moves the focus to the next field; only the
        // last field calls its spot's callback.
        if (FieldKey(*f, code) != 0) {
          if (TextField* next = NextField(f)) {
            SetFocus(next);
          } else {
            HotSpot& s = *f->spot;
            const int r = call(s, s.callback);
            if (r != 0 && (s.flags & kResultEndsLoop)) return r;
          }
        }
      } else if (code == kCodePhoto) {
        TakePhotoKey();
      } else if (g_keys.size() < 16) {
        g_keys.push_back(code);
      }
    }
    HotSpot* s = FindHotSpot(x, y);
    // With nothing under the pointer, every kHoverOutside spot with a hover callback runs on each
    // pass.
    if (!s) {
      for (int layer = 0; layer < kHotSpotLayers; ++layer)
        for (HotSpot* h = HotSpotLayer(layer); h; h = h->next)
          if ((h->flags & kHoverOutside) && h->hover) h->hover(*h);
    }
    if (!b) {
      g_held = 0;
      g_press_used = false;
      // Hover spots call their callback on every pass while the button is up.
      if (s && (s->flags & kActOnHover) && s->callback) {
        const int r = call(*s, s->callback);
        if (r != 0 && (s->flags & kResultEndsLoop)) return r;
      }
    } else if (s && (s->flags & kEditField)) {
      SetFocus(s->field);
    } else if (s) {
      if (!s->callback) {
        // One result per press: the button may still be down on the next call.
        if (!g_press_used) {
          g_press_used = true;
          PlayShared(kSoundS5);
          return s->id;
        }
      } else {
        const uint32_t now = Ticks();
        bool due = false;
        // A different spot, told apart by address and id, starts a new hold: the call is immediate
        // and the counter resets. Example: with one call made, the next is due when now exceeds
        // g_last_call + 5.
        if (g_held != reinterpret_cast<uintptr_t>(s) || g_held_id != s->id) {
          g_held = reinterpret_cast<uintptr_t>(s);
          g_held_id = s->id;
          g_calls = 0;
          g_press_used = true;
          PlayShared(kSoundS5);
          due = true;
        } else {
          due = g_calls >= 55 || now > g_last_call + repeat_delay(g_calls);
        }
        if (due) {
          ++g_calls;
          g_last_call = now;
          const int r = call(*s, s->callback);
          if (r != 0 && (s->flags & kResultEndsLoop)) return r;
        }
      }
    } else {
      // Pressing over empty screen drops the held spot, so returning onto a spot starts a new
      // hold.
      g_held = 0;
    }
    // kOnePass returns -1 after a pass that produced no result.
    if (mode & kOnePass) return -1;
  }
}

}  // namespace fe
