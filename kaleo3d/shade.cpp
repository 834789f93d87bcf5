// The tables the fillers index: fog closes each colour ramp in on its top
// colour; flat shading picks a ramp entry by light.
#include "kaleo3d/raster.h"

namespace {
K3dShadeTable g_shade;
K3dColourRamp g_ramps[256];
bool g_ramps_built = false;

struct RampRows {
  int top, bottom;
  double start, start_deep;  // start value for fog levels 0..23 and 24..31
};
const RampRows kRamps[] = {
    {63, 32, 64, 64}, {191, 160, 192, 192}, {255, 224, 256, 256}, {223, 192, 224, 224}, {95, 64, 96, 192},
};
}  // namespace

void k3dBuildShadeTable() {
  for (int row = 0; row < 256; ++row) g_shade[row][0] = uint8_t(row);
  for (const RampRows& r : kRamps) {
    for (int i = 31; i >= 0; --i) {
      double step = (32.0 - i) / 32.0;
      double c = i >= 24 ? r.start_deep : r.start;
      for (int f = r.top; f >= r.bottom; --f) {
        c -= step;
        g_shade[f][i] = uint8_t(int(c));
      }
    }
  }
}

const K3dShadeTable& k3dShadeTable() { return g_shade; }

void k3dBuildColourRamps() {
  for (int i = 0; i < 256; ++i) {
    int base = i >= 224 ? 224 : i >= 192 ? 192 : i >= 160 ? 160 : 32;
    g_ramps[i] = K3dColourRamp{base, 32, 5, 0};
  }
  g_ramps_built = true;
}

const K3dColourRamp& k3dColourRamp(int colour) {
  if (!g_ramps_built) k3dBuildColourRamps();
  return g_ramps[colour & 255];
}

uint8_t k3dFlatColour(int32_t colour, fixed light) {
  const K3dColourRamp& r = k3dColourRamp(colour);
  int64_t offset = (int64_t(light) << r.shift) >> 16;
  // Full light stays on the ramp's last colour instead of starting the next.
  if (offset > r.length - 1) offset = r.length - 1;
  if (offset < 0) offset = 0;
  return uint8_t(r.base + offset);
}
