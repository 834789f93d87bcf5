// Where the mode's picture sits in a window of any size, and how positions map
// between the two: the largest whole factor that fits (sharp square pixels),
// centred with black borders; a window smaller than the mode gets the picture
// scaled down to fit, keeping its shape.
#pragma once

namespace platform {

struct Placement {
  int x = 0, y = 0;  // top-left of the picture in the window
  int width = 0, height = 0;
  int factor = 1;  // 0: scaled down (not a whole factor)
};

Placement PlacePicture(int mode_w, int mode_h, int window_w, int window_h);

// A window position to the mode pixel under it; outside the picture, the
// nearest edge pixel.
void WindowToMode(const Placement& p, int mode_w, int mode_h, int wx, int wy, int& mx, int& my);

// A mode pixel to the window position at its centre.
void ModeToWindow(const Placement& p, int mode_w, int mode_h, int mx, int my, int& wx, int& wy);

// The factor of the first window: `requested` when above 0, otherwise the
// largest whole factor whose window fits the usable area (at least 1).
int FirstWindowFactor(int mode_w, int mode_h, int usable_w, int usable_h, int requested);

}  // namespace platform
