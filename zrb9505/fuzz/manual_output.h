// Fuzz targets that play what they read: the sound library on its manual
// back end with a digital output driver set up as the front-end sets up its
// own. Returns the driver's handle, or false when anything refuses.
#pragma once
#include <cstdint>

#include "zrb9505/backend.h"
#include "zrb9505/zrb9505.h"

namespace zrb::fuzz {

inline bool start_manual_output(uint16_t* output) {
  if (!zrb::select_backend("manual")) return false;
  DigiDriverDesc desc{};
  if (zrbDIGIDetectInit(0, 0) != 0 || zrbDIGIDetectFindFirst(&desc) != 0) return false;
  zrbDIGIDetectUnInit();
  desc.type = 2;
  desc.serviceFlags = 1;
  desc.format = 0x1A;
  desc.serviceRate = 120;
  desc.bufferCount = 64;
  desc.buffersQueued = 8;
  desc.bufferUnit = 512;
  return zrbDIGIInitSystem(0, 0) == 0 && zrbTIMERInitSystem(0) == 0 && zrbDIGIInitDriver(&desc, output) == 0;
}

}  // namespace zrb::fuzz
