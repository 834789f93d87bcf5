/*
 * PlacePicture chooses the scale and the centred position of the mode's picture in the window.
 * WindowToMode and ModeToWindow then convert positions through that Placement, so they must be
 * given the same mode size it was built from. FirstWindowFactor picks the whole factor for the
 * first window before any Placement exists.
 */
#include "platform/scaling.h"

#include <algorithm>
#include <cstdint>

namespace platform {

Placement PlacePicture(int mode_w, int mode_h, int window_w, int window_h) {
  Placement p;
  // With any size at or below zero, the picture keeps the mode size (clipped at 0) at the origin,
  // with the default factor 1.
  if (mode_w <= 0 || mode_h <= 0 || window_w <= 0 || window_h <= 0) {
    p.width = std::max(mode_w, 0);
    p.height = std::max(mode_h, 0);
    return p;
  }
  // For example, a 320x200 mode in a 1000x700 window gives min(3,3)=3, a 960x600 picture at
  // (20,50).
  const int f = std::min(window_w / mode_w, window_h / mode_h);
  if (f >= 1) {
    p.factor = f;
    p.width = mode_w * f;
    p.height = mode_h * f;
  } else {
    // The side that fits worse sets the scale; the other keeps the shape.
    p.factor = 0;
    // This compares window_w/mode_w with window_h/mode_h by cross-multiplying in 64 bits, so no
    // rounding or overflow decides the side.
    if (int64_t(window_w) * mode_h <= int64_t(window_h) * mode_w) {
      p.width = window_w;
      p.height = std::max(1, int(int64_t(mode_h) * window_w / mode_w));
    } else {
      p.height = window_h;
      p.width = std::max(1, int(int64_t(mode_w) * window_h / mode_h));
    }
  }
  p.x = (window_w - p.width) / 2;
  p.y = (window_h - p.height) / 2;
  return p;
}

namespace {

int to_mode(int w, int origin, int size, int mode) {
  if (size <= 0 || mode <= 0) return 0;
  const int64_t v = (int64_t(w) - origin) * mode;
  // Positions left of or above the picture become 0 and positions past it become mode-1; clamping
  // gives the nearest edge pixel.
  const int64_t m = v < 0 ? -1 : v / size;
  return int(std::clamp<int64_t>(m, 0, mode - 1));
}

int to_window(int m, int origin, int size, int mode) {
  if (mode <= 0) return origin;
  // This is the centre of pixel m, origin + (m + 0.5) * size / mode. With size 960, mode 320 and m
  // 0, it gives origin + 1.
  return origin + int((2 * int64_t(m) + 1) * size / (2 * int64_t(mode)));
}

}  // namespace

void WindowToMode(const Placement& p, int mode_w, int mode_h, int wx, int wy, int& mx, int& my) {
  mx = to_mode(wx, p.x, p.width, mode_w);
  my = to_mode(wy, p.y, p.height, mode_h);
}

void ModeToWindow(const Placement& p, int mode_w, int mode_h, int mx, int my, int& wx, int& wy) {
  wx = to_window(std::clamp(mx, 0, std::max(mode_w - 1, 0)), p.x, p.width, mode_w);
  wy = to_window(std::clamp(my, 0, std::max(mode_h - 1, 0)), p.y, p.height, mode_h);
}

int FirstWindowFactor(int mode_w, int mode_h, int usable_w, int usable_h, int requested) {
  if (requested > 0) return requested;
  if (mode_w <= 0 || mode_h <= 0) return 1;
  return std::max(1, std::min(usable_w / mode_w, usable_h / mode_h));
}

}  // namespace platform
