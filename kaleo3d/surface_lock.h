// The surface the fillers write into, locked for one polygon: the surface
// given to k3dSetDrawSurface, else the platform's back buffer.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

struct K3dSurfaceLock {
  uint8_t* pixels = nullptr;
  int32_t pitch = 0, width = 0, height = 0;
  platform::SurfaceLockInfo info;
  bool locked = false;
  bool borrowed = false;  // a surface of the host's, not the back buffer

  bool acquire();
  ~K3dSurfaceLock();
  uint8_t* row(int32_t y) const { return pixels + size_t(y) * size_t(pitch); }
};
