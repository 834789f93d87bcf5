/*
 * Turns key codes and mouse motion into changes of a Controls record, and turns flight values into
 * the numbers the HUD prints. apply_key handles arrow keys by calling apply_mouse with 64-pixel
 * moves. It returns a KeyEffect telling the caller to push fog and light to the renderer, re-enter
 * the planet, or leave. The rotation fields add up between frames until the flight loop applies
 * them and zeroes them.
 */
#include "qelview/controls.h"

#include <algorithm>

#include "kaleo3d/scene.h"

namespace qelview {

namespace {
// 8192/65536 is 1/8 degree, so a 64-pixel move or one arrow press turns 8 degrees.
constexpr fixed kDegreesPerPixel = 8192;  // 1/8 degree in 16.16
// float_to_fixed(0.1) is 6553, so one '+' takes 65536 to 72089.
constexpr fixed kSpeedStep = float_to_fixed(0.1);
}  // namespace

void normalise_light(float l[3]) {
  const float len = k3dApproxLength(l[0], l[1], l[2]);
  // A zero-length vector is left unchanged rather than divided by zero.
  if (len != 0) {
    l[0] /= len;
    l[1] /= len;
    l[2] /= len;
  }
}

void apply_mouse(Controls& c, int dx, int dy, int buttons) {
  if (buttons & 1) {
    c.yaw += dx * kDegreesPerPixel;
    c.pitch += dy * kDegreesPerPixel;
  } else if (buttons & 2) {
    c.roll += dx * kDegreesPerPixel;
  }
}

KeyEffect apply_key(Controls& c, int code, bool extended) {
  if (extended) {
    switch (code) {
      // Up and down pitch by +8 and -8 degrees. Left and right yaw by +8 and -8, so right undoes
      // left.
      case 72: apply_mouse(c, 0, 64, 1); break;
      case 80: apply_mouse(c, 0, -64, 1); break;
      case 75: apply_mouse(c, 64, 0, 1); break;
      case 77: apply_mouse(c, -64, 0, 1); break;
      default: break;
    }
    return KeyEffect::None;
  }
  switch (code) {
    case 27: return KeyEffect::Exit;
    case '0': c.speed = 0; break;
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
      // Digits '1' to '9' give 0.2 to 1.0: '1' is 13107 and '9' is 65536.
      c.speed = float_to_fixed(0.1 * (code - '0' + 1));
      break;
    case '+': c.speed += kSpeedStep; break;
    // Clamped at 0, so '-' at rest keeps speed 0 and never goes negative.
    case '-': c.speed = std::max<fixed>(0, c.speed - kSpeedStep); break;
    case 'g':
      // Swaps bit 0x2 and bit 0x1 and keeps all other bits: 0x5 becomes 0x6 and then 0x5 again.
      c.render_mode = (c.render_mode & 0x2) ? ((c.render_mode & ~0x2) | 0x1) : ((c.render_mode | 0x2) & ~0x1);
      break;
    case 't': c.render_mode ^= 0x4; break;
    // Steps of 2 are clamped to [far_min, far_max]: 90 goes to 92, and 92 stays 92.
    case 'q': c.far_distance = std::min(c.far_max, c.far_distance + 2); return KeyEffect::Fog;
    case 'a': c.far_distance = std::max(c.far_min, c.far_distance - 2); return KeyEffect::Fog;
    // Fog stays within [0.1, 1.0].
    case 'f': c.fog = std::min(1.0f, c.fog + 0.1f); return KeyEffect::Fog;
    case 'r': c.fog = std::max(0.1f, c.fog - 0.1f); return KeyEffect::Fog;
    case 'l':
      // Tilts the light and then rescales it to unit length, so repeated presses change its
      // direction and not its strength.
      c.light[1] += 0.015f;
      c.light[2] -= 0.025f;
      normalise_light(c.light);
      return KeyEffect::Fog;
    case 'o':
      c.light[1] -= 0.015f;
      c.light[2] += 0.025f;
      normalise_light(c.light);
      return KeyEffect::Fog;
    case 'c': c.cockpit = !c.cockpit; break;
    case 'z': return KeyEffect::Reenter;
    default: break;
  }
  return KeyEffect::None;
}

// Makes a single correction, so only v in [-c, 2c) ends in [0, c). -1100 becomes c-1100, and c
// becomes 0.
int32_t wrap_fine(int64_t v, int64_t c) {
  if (v < 0) v += c;
  if (v >= c) v -= c;
  return int32_t(v);
}

// 16.16 speed times 1800, then doubled, so the shown value is always even. 72089*1800 >> 16 =
// 1979, and doubled that is 3958.
int hud_speed(fixed speed) { return int((int64_t(speed) * 1800) >> 16) * 2; }
int hud_height(fixed z) { return int((int64_t(z) * 100) >> 16); }
int hud_range(float far_distance) { return int(far_distance * 100); }

}  // namespace qelview
