// The SDL2 back end: a real window showing the 8-bit screen through the
// palette, SDL key events turned into the window messages the input rules
// consume, and scripted input pushed through SDL's own event queue.
#include <SDL.h>

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/x11_errors.h"
#include "platform/internal.h"
#include "platform/keymap.h"
#include "platform/scaling.h"
#include "platform/script.h"

namespace platform {
namespace {

struct ScanName {
  SDL_Scancode sc;
  const char* key;
};

const ScanName kScanNames[] = {
    {SDL_SCANCODE_ESCAPE, "Esc"}, {SDL_SCANCODE_1, "1"}, {SDL_SCANCODE_2, "2"}, {SDL_SCANCODE_3, "3"},
    {SDL_SCANCODE_4, "4"}, {SDL_SCANCODE_5, "5"}, {SDL_SCANCODE_6, "6"}, {SDL_SCANCODE_7, "7"},
    {SDL_SCANCODE_8, "8"}, {SDL_SCANCODE_9, "9"}, {SDL_SCANCODE_0, "0"}, {SDL_SCANCODE_MINUS, "-"},
    {SDL_SCANCODE_EQUALS, "="}, {SDL_SCANCODE_BACKSPACE, "Backspace"}, {SDL_SCANCODE_TAB, "Tab"},
    {SDL_SCANCODE_Q, "q"}, {SDL_SCANCODE_W, "w"}, {SDL_SCANCODE_E, "e"}, {SDL_SCANCODE_R, "r"},
    {SDL_SCANCODE_T, "t"}, {SDL_SCANCODE_Y, "y"}, {SDL_SCANCODE_U, "u"}, {SDL_SCANCODE_I, "i"},
    {SDL_SCANCODE_O, "o"}, {SDL_SCANCODE_P, "p"}, {SDL_SCANCODE_LEFTBRACKET, "["},
    {SDL_SCANCODE_RIGHTBRACKET, "]"}, {SDL_SCANCODE_RETURN, "Enter"}, {SDL_SCANCODE_LCTRL, "Ctrl"},
    {SDL_SCANCODE_A, "a"}, {SDL_SCANCODE_S, "s"}, {SDL_SCANCODE_D, "d"}, {SDL_SCANCODE_F, "f"},
    {SDL_SCANCODE_G, "g"}, {SDL_SCANCODE_H, "h"}, {SDL_SCANCODE_J, "j"}, {SDL_SCANCODE_K, "k"},
    {SDL_SCANCODE_L, "l"}, {SDL_SCANCODE_SEMICOLON, ";"}, {SDL_SCANCODE_APOSTROPHE, "'"},
    {SDL_SCANCODE_GRAVE, "`"}, {SDL_SCANCODE_LSHIFT, "Shift"}, {SDL_SCANCODE_BACKSLASH, "\\"},
    {SDL_SCANCODE_Z, "z"}, {SDL_SCANCODE_X, "x"}, {SDL_SCANCODE_C, "c"}, {SDL_SCANCODE_V, "v"},
    {SDL_SCANCODE_B, "b"}, {SDL_SCANCODE_N, "n"}, {SDL_SCANCODE_M, "m"}, {SDL_SCANCODE_COMMA, ","},
    {SDL_SCANCODE_PERIOD, "."}, {SDL_SCANCODE_SLASH, "/"}, {SDL_SCANCODE_RSHIFT, "RShift"},
    {SDL_SCANCODE_KP_MULTIPLY, "KP*"}, {SDL_SCANCODE_LALT, "Alt"}, {SDL_SCANCODE_SPACE, "Space"},
    {SDL_SCANCODE_CAPSLOCK, "CapsLock"}, {SDL_SCANCODE_F1, "F1"}, {SDL_SCANCODE_F2, "F2"},
    {SDL_SCANCODE_F3, "F3"}, {SDL_SCANCODE_F4, "F4"}, {SDL_SCANCODE_F5, "F5"}, {SDL_SCANCODE_F6, "F6"},
    {SDL_SCANCODE_F7, "F7"}, {SDL_SCANCODE_F8, "F8"}, {SDL_SCANCODE_F9, "F9"}, {SDL_SCANCODE_F10, "F10"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "NumLock"}, {SDL_SCANCODE_SCROLLLOCK, "ScrollLock"},
    {SDL_SCANCODE_KP_7, "KP7"}, {SDL_SCANCODE_KP_8, "KP8"}, {SDL_SCANCODE_KP_9, "KP9"},
    {SDL_SCANCODE_KP_MINUS, "KP-"}, {SDL_SCANCODE_KP_4, "KP4"}, {SDL_SCANCODE_KP_5, "KP5"},
    {SDL_SCANCODE_KP_6, "KP6"}, {SDL_SCANCODE_KP_PLUS, "KP+"}, {SDL_SCANCODE_KP_1, "KP1"},
    {SDL_SCANCODE_KP_2, "KP2"}, {SDL_SCANCODE_KP_3, "KP3"}, {SDL_SCANCODE_KP_0, "KP0"},
    {SDL_SCANCODE_KP_PERIOD, "KP."}, {SDL_SCANCODE_F11, "F11"}, {SDL_SCANCODE_F12, "F12"},
    {SDL_SCANCODE_KP_ENTER, "KPEnter"}, {SDL_SCANCODE_RCTRL, "RCtrl"}, {SDL_SCANCODE_KP_DIVIDE, "KP/"},
    {SDL_SCANCODE_RALT, "RAlt"}, {SDL_SCANCODE_HOME, "Home"}, {SDL_SCANCODE_UP, "Up"},
    {SDL_SCANCODE_PAGEUP, "PgUp"}, {SDL_SCANCODE_LEFT, "Left"}, {SDL_SCANCODE_RIGHT, "Right"},
    {SDL_SCANCODE_END, "End"}, {SDL_SCANCODE_DOWN, "Down"}, {SDL_SCANCODE_PAGEDOWN, "PgDn"},
    {SDL_SCANCODE_INSERT, "Ins"}, {SDL_SCANCODE_DELETE, "Del"},
};

// Mouse events the input script pushes carry the mode's own pixels.
constexpr uint32_t kScriptMouse = 0x4F525253;

const KeyInfo* key_of(SDL_Scancode sc) {
  for (const ScanName& s : kScanNames)
    if (s.sc == sc) return key_by_name(s.key);
  return nullptr;
}

// The next code point of UTF-8 text (0 at its end; a malformed sequence gives
// 0xFFFD and moves on by one byte).
uint32_t next_code_point(const char*& p) {
  const auto b = static_cast<unsigned char>(*p);
  if (b == 0) return 0;
  ++p;
  if (b < 0x80) return b;
  int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0 || b >= 0xF8) return 0xFFFD;
  uint32_t cp = b & (0x3F >> more);
  for (; more > 0; --more) {
    const auto c = static_cast<unsigned char>(*p);
    if ((c & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (c & 0x3F);
    ++p;
  }
  return cp;
}

// The character queue holds bytes of the Latin-1 set: printable ASCII and
// 0xA0..0xFF; anything else has no byte to give.
int latin1_char(uint32_t cp) {
  return (cp >= 32 && cp < 127) || (cp >= 0xA0 && cp <= 0xFF) ? int(cp) : 0;
}

uint32_t upper_latin1(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  return cp;
}

SDL_Scancode scancode_of(const KeyInfo* k) {
  for (const ScanName& s : kScanNames)
    if (key_by_name(s.key) == k) return s.sc;
  return SDL_SCANCODE_UNKNOWN;
}

class SdlBackend : public Backend {
 public:
  ~SdlBackend() override {
    destroy_window();
    SDL_Quit();
  }
  const char* name() const override { return "sdl"; }

  bool create_window(const char* title, int width, int height) override {
    factor_ = first_factor(width, height);
    const int ww = width * factor_, wh = height * factor_;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh, SDL_WINDOW_RESIZABLE);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return false;
    SDL_StopTextInput();
    SDL_StartTextInput();
    return make_texture(width, height);
  }

  void destroy_window() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
  }

  void set_title(const char* title) override {
    if (window_) SDL_SetWindowTitle(window_, title);
  }

  void set_window_mode(int width, int height, bool fullscreen) override {
    if (!window_) return;
    fullscreen_ = fullscreen;
    if (fullscreen) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(window_, 0);
      // The chosen factor stays while the new mode fits at it.
      const SDL_Rect area = usable_area();
      if (width * factor_ > area.w || height * factor_ > area.h) factor_ = FirstWindowFactor(width, height, area.w, area.h, 0);
      SDL_SetWindowSize(window_, width * factor_, height * factor_);
    }
    make_texture(width, height);
  }

  void begin_pump() override {
    if (ScriptPlayer* p = ActiveScript()) {
      p->begin_pump(SDL_GetTicks());
      ScriptEvent e;
      while (p->next(e)) push_script_event(*p, e);
    }
  }

  bool poll(WinMsg& m) override {
    SDL_Event ev;
    while (pending_.empty() && SDL_PollEvent(&ev)) translate(ev);
    if (pending_.empty()) return false;
    m = pending_.front();
    pending_.pop_front();
    return true;
  }

  void wait(uint32_t ms) override {
    // The event that ends the wait is kept, not peeked: waiting with no event
    // record can lose pushed events on some video drivers.
    SDL_Event ev;
    if (pending_.empty() && ms > 0 && SDL_WaitEventTimeout(&ev, int(ms))) translate(ev);
  }

  bool has_pending() const override { return !pending_.empty(); }

  void present(const Frame& f) override {
    if (!texture_ || !f.pixels) return;
    void* dst;
    int pitch;
    if (SDL_LockTexture(texture_, nullptr, &dst, &pitch) != 0) return;
    int w = std::min(f.width, tex_w_), h = std::min(f.height, tex_h_);
    uint32_t lut[256];
    for (int i = 0; i < 256; ++i)
      lut[i] = 0xFF000000u | (uint32_t(f.palette[3 * i]) << 16) | (uint32_t(f.palette[3 * i + 1]) << 8) |
               f.palette[3 * i + 2];
    for (int y = 0; y < h; ++y) {
      auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst) + size_t(y) * size_t(pitch));
      const uint8_t* in = f.pixels + size_t(y) * size_t(f.pitch);
      if (f.bpp == 8) {
        for (int x = 0; x < w; ++x) out[x] = lut[in[x]];
      } else {
        for (int x = 0; x < w; ++x) {
          unsigned v = unsigned(in[2 * x] | (in[2 * x + 1] << 8));
          unsigned r = (v >> 11) & 31, g = (v >> 5) & 63, b = v & 31;
          out[x] = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
      }
    }
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    int ow = tex_w_, oh = tex_h_;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const Placement p = PlacePicture(tex_w_, tex_h_, ow, oh);
    // Whole factors keep square, sharp pixels; only a picture squeezed below its size is smoothed.
    SDL_SetTextureScaleMode(texture_, p.factor > 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const SDL_Rect place = {p.x, p.y, p.width, p.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &place);
    SDL_RenderPresent(renderer_);
  }

  void message_box(const char* caption, const char* text) override {
    if (ActiveScript()) return;  // a scripted run never waits for a click
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window_);
  }

  void warp_mouse(int x, int y) override {
    if (!window_) return;
    int wx = x, wy = y;
    ModeToWindow(placement(), tex_w_, tex_h_, x, y, wx, wy);
    SDL_WarpMouseInWindow(window_, wx, wy);
  }

  Desktop desktop() override {
    Desktop d;
    SDL_DisplayMode dm;
    if (SDL_GetDesktopDisplayMode(0, &dm) == 0) {
      d.width = dm.w;
      d.height = dm.h;
      d.depth = SDL_BITSPERPIXEL(dm.format) >= 24 ? 32 : int(SDL_BITSPERPIXEL(dm.format));
    }
    return d;
  }

 private:
  bool make_texture(int w, int h) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    tex_w_ = w;
    tex_h_ = h;
    return texture_ != nullptr;
  }

  // The picture's place in window coordinates (mouse positions use these).
  Placement placement() const {
    int ww = tex_w_, wh = tex_h_;
    if (window_) SDL_GetWindowSize(window_, &ww, &wh);
    return PlacePicture(tex_w_, tex_h_, ww, wh);
  }

  static SDL_Rect usable_area() {
    SDL_Rect r{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) {
      SDL_DisplayMode dm;
      if (SDL_GetDesktopDisplayMode(0, &dm) == 0) r = {0, 0, dm.w, dm.h};
    }
    return r;
  }

  // ORR_SCALE=N asks for a factor; otherwise the largest whose window fits the desktop.
  static int first_factor(int w, int h) {
    int requested = 0;
    if (const char* v = SDL_getenv("ORR_SCALE"); v && *v) {
      char* end = nullptr;
      const long n = std::strtol(v, &end, 10);
      if (*end == 0 && n >= 1 && n <= 16) requested = int(n);
    }
    const SDL_Rect area = usable_area();
    if (area.w <= 0) return requested > 0 ? requested : 1;
    return FirstWindowFactor(w, h, area.w, area.h, requested);
  }

  void push_script_event(const ScriptPlayer& p, const ScriptEvent& e) {
    SDL_Event ev;
    std::memset(&ev, 0, sizeof ev);
    switch (e.kind) {
      case ScriptEvent::KeyDown:
      case ScriptEvent::KeyUp: {
        ev.type = e.kind == ScriptEvent::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.state = e.kind == ScriptEvent::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.scancode = scancode_of(e.key);
        ev.key.keysym.sym = SDL_GetKeyFromScancode(ev.key.keysym.scancode);
        ev.key.keysym.mod = uint16_t(p.mods().numlock ? KMOD_NUM : 0);
        ev.key.windowID = SDL_GetWindowID(window_);
        SDL_PushEvent(&ev);
        if (e.kind == ScriptEvent::KeyDown) {
          // What the window system's text input would add for this press.
          const KeyMods& m = p.mods();
          int c = typed_char(*e.key, m.shift, m.ctrl, m.alt, m.numlock);
          if (c >= 32 && c < 127 && !m.ctrl && !m.alt) {
            SDL_Event t;
            std::memset(&t, 0, sizeof t);
            t.type = SDL_TEXTINPUT;
            t.text.windowID = SDL_GetWindowID(window_);
            t.text.text[0] = char(c);
            SDL_PushEvent(&t);
          }
        }
        break;
      }
      case ScriptEvent::Char:
        // A bare character message has no SDL event of its own: queue it directly.
        script_chars_.push_back({kMsgChar, uint64_t(e.value), 0});
        ev.type = SDL_USEREVENT;
        SDL_PushEvent(&ev);
        break;
      case ScriptEvent::Move: {
        ev.type = SDL_MOUSEMOTION;
        ev.motion.windowID = SDL_GetWindowID(window_);
        ev.motion.which = kScriptMouse;  // already in the mode's pixels
        ev.motion.x = e.x;
        ev.motion.y = e.y;
        SDL_PushEvent(&ev);
        break;
      }
      case ScriptEvent::ButtonDown:
      case ScriptEvent::ButtonUp:
        ev.type = e.kind == ScriptEvent::ButtonDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        ev.button.windowID = SDL_GetWindowID(window_);
        ev.button.button = uint8_t(e.value == 1 ? SDL_BUTTON_LEFT : SDL_BUTTON_RIGHT);
        ev.button.state = e.kind == ScriptEvent::ButtonDown ? SDL_PRESSED : SDL_RELEASED;
        ev.button.which = kScriptMouse;
        ev.button.x = last_x_;
        ev.button.y = last_y_;
        SDL_PushEvent(&ev);
        break;
      case ScriptEvent::Screenshot:
        PresentNow();
        TakeScriptScreenshot(e.name);
        break;
      case ScriptEvent::Quit:
        ev.type = SDL_QUIT;
        SDL_PushEvent(&ev);
        break;
      case ScriptEvent::NumLock: break;
    }
  }

  void translate(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT: pending_.push_back({kMsgClose, 0, 0}); break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) pending_.push_back({kMsgPaint, 0, 0});
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE) pending_.push_back({kMsgClose, 0, 0});
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          // A size the user chose sets the factor a later mode change keeps.
          if (!fullscreen_) {
            const Placement p = placement();
            if (p.factor > 0) factor_ = p.factor;
          }
          PresentNow();
        }
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: key(ev.key); break;
      case SDL_TEXTINPUT: {
        // Alt and Ctrl combinations give no character messages; the keys themselves carry them.
        if (mods_.alt || mods_.ctrl || swallow_enter_) break;
        const char* p = ev.text.text;
        for (uint32_t cp; (cp = next_code_point(p)) != 0;)
          if (int c = latin1_char(cp)) pending_.push_back({kMsgChar, uint64_t(c), 0});
        break;
      }
      case SDL_MOUSEMOTION:
        to_mode(ev.motion.which, ev.motion.x, ev.motion.y);
        pending_.push_back({kMsgMouseMove, 0, mouse_lparam(last_x_, last_y_)});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        bool down = ev.type == SDL_MOUSEBUTTONDOWN;
        if (ev.button.which != kScriptMouse) to_mode(ev.button.which, ev.button.x, ev.button.y);
        if (ev.button.button == SDL_BUTTON_LEFT)
          pending_.push_back({down ? kMsgLButtonDown : kMsgLButtonUp, 0, mouse_lparam(last_x_, last_y_)});
        else if (ev.button.button == SDL_BUTTON_RIGHT)
          pending_.push_back({down ? kMsgRButtonDown : kMsgRButtonUp, 0, mouse_lparam(last_x_, last_y_)});
        break;
      }
      case SDL_USEREVENT:
        if (!script_chars_.empty()) {
          pending_.push_back(script_chars_.front());
          script_chars_.pop_front();
        }
        break;
    }
  }

  // The window system's mouse positions are window pixels; the programs see the
  // mode's pixels (a position over the borders gives the nearest edge pixel).
  void to_mode(uint32_t which, int x, int y) {
    if (which == kScriptMouse) {
      last_x_ = std::clamp(x, 0, std::max(tex_w_ - 1, 0));
      last_y_ = std::clamp(y, 0, std::max(tex_h_ - 1, 0));
    } else {
      WindowToMode(placement(), tex_w_, tex_h_, x, y, last_x_, last_y_);
    }
  }

  void key(const SDL_KeyboardEvent& k) {
    const KeyInfo* info = key_of(k.keysym.scancode);
    if (!info) return;
    bool down = k.type == SDL_KEYDOWN;
    mods_.numlock = (k.keysym.mod & KMOD_NUM) != 0;
    // Alt+Enter switches between window and full screen; the programs never see it.
    if (info->scan == 28 && (mods_.alt || swallow_enter_)) {
      if (down && !k.repeat) toggle_fullscreen();
      swallow_enter_ = down;
      return;
    }
    if (k.keysym.scancode == SDL_SCANCODE_RALT) ralt_ = down;
    std::vector<WinMsg> msgs;
    const size_t sc = size_t(k.keysym.scancode) % altgr_keys_.size();
    if (int c = down ? altgr_char(k) : 0) {
      // A character of the layout's third level is typed, not a system key.
      KeyMods typed = mods_;
      typed.alt = typed.ctrl = false;
      AppendKeyMessages(*info, true, typed, CharSource::ControlOnly, msgs);
      msgs.push_back({kMsgChar, uint64_t(c), msgs.back().lparam});
      altgr_keys_.set(sc);
    } else if (!down && altgr_keys_.test(sc)) {
      KeyMods typed = mods_;
      typed.alt = typed.ctrl = false;
      AppendKeyMessages(*info, false, typed, CharSource::ControlOnly, msgs);
      altgr_keys_.reset(sc);
    } else {
      AppendKeyMessages(*info, down, mods_, CharSource::ControlOnly, msgs);
    }
    UpdateKeyMods(*info, down, mods_);
    pending_.insert(pending_.end(), msgs.begin(), msgs.end());
  }

  // AltGr (the right Alt on layouts with a third level, or Ctrl+Alt) types a
  // character where plain Alt makes a system key. The window system reports
  // both as Alt held, so the press is told apart by its text: the key's own
  // character means plain Alt, any other is the third level. The text event is
  // taken here so that the Alt rule for text does not drop it.
  int altgr_char(const SDL_KeyboardEvent& k) {
    if (!ralt_ && !(mods_.ctrl && mods_.alt)) return 0;
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) != 1 || next.type != SDL_TEXTINPUT)
      return 0;
    const char* p = next.text.text;
    const uint32_t cp = next_code_point(p);
    const int c = latin1_char(cp);
    const auto own = uint32_t(SDL_GetKeyFromScancode(k.keysym.scancode));
    if (c == 0 || cp == own || cp == upper_latin1(own)) return 0;
    SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
    return c;
  }

  void toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    make_texture(tex_w_, tex_h_);
    PresentNow();
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int tex_w_ = 0, tex_h_ = 0;
  bool fullscreen_ = false;
  bool swallow_enter_ = false;
  bool ralt_ = false;
  int factor_ = 1;  // window pixels per mode pixel, as chosen
  std::bitset<SDL_NUM_SCANCODES> altgr_keys_;  // pressed as third-level characters
  int last_x_ = 0, last_y_ = 0;
  KeyMods mods_;
  std::deque<WinMsg> pending_;
  std::deque<WinMsg> script_chars_;
};

}  // namespace

std::unique_ptr<Backend> MakeSdlBackend(std::string& error) {
  // The software renderer draws into the window's own framebuffer; left to
  // itself SDL may put that on an OpenGL renderer, which on a machine without
  // a graphics card is a software rasteriser costing far more per frame.
  if (const char* r = SDL_GetHint(SDL_HINT_RENDER_DRIVER); r && SDL_strcasecmp(r, "software") == 0)
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Before SDL starts: it chains to the handler it finds and puts that one back
  // just before it closes its connections, where the late errors surface.
  TolerateClosedWindowErrors();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display could be opened (") + SDL_GetError() +
            "): run with ORR_BACKEND=headless (and an ORR_SCRIPT), or under xvfb-run";
    return nullptr;
  }
  return std::make_unique<SdlBackend>();
}

}  // namespace platform
