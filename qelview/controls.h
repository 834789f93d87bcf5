// The flight settings the keys change, and what the HUD shows of them.
#pragma once
#include <cstdint>

#include "kaleo3d/fixed.h"

namespace qelview {

struct Controls {
  fixed speed = 0;  // units per frame
  float far_distance = 40.0f;
  float far_min = 40.0f, far_max = 92.0f;
  float fog = 0.2f;
  float light[3] = {0.3f, 0.5f, -1.0f};
  int32_t render_mode = 0x1 | 0x4;
  bool cockpit = true;
  // Rates for the next camera update (16.16 degrees).
  fixed yaw = 0, pitch = 0, roll = 0;
};

enum class KeyEffect { None, Exit, Fog, Reenter };

// Key codes as read from the character queue; arrows are extended (the code
// after a 0): up 72, down 80, left 75, right 77.
KeyEffect apply_key(Controls& c, int code, bool extended);
// Mouse motion since the last frame: with the left button yaw and pitch,
// with the right button roll, 1/8 degree a pixel.
void apply_mouse(Controls& c, int dx, int dy, int buttons);
// The light divided by its approximate length.
void normalise_light(float l[3]);

// A fine position moved back onto a planet of this circumference (one step:
// the camera moves far less than a circumference a frame).
int32_t wrap_fine(int64_t v, int64_t circumference);

// HUD values: km/h, height and view range as shown.
int hud_speed(fixed speed);
int hud_height(fixed z);
int hud_range(float far_distance);

}  // namespace qelview
