// State of the fg_ layer shared with the text operations; not for programs.
#pragma once
#include <cstdint>

#include "platform/video.h"

namespace platform {

// A virtual buffer: caller memory, rows of width bytes, top row first.
struct VirtualBuffer {
  uint8_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// The active virtual buffer, or null when the display is the active target.
const VirtualBuffer* FgActiveVirtualBuffer();

// A surface over a virtual buffer's memory (no copy), for DrawSurface.
Surface SurfaceOver(const VirtualBuffer& vb);

}  // namespace platform
