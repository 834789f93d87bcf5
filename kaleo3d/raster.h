// Scan conversion of projected, screen-clipped polygons into an 8-bit
// surface: edge tables, the flat, depth-correct, fogged and Gouraud
// fillers, and the shade-and-fog and colour ramp tables they index.
#pragma once
#include <cstdint>

#include "kaleo3d/records.h"

namespace platform {
struct Surface;
}

inline constexpr int kK3dScanlines = 1024;

// Writes n values (n − 1 with skipFirst) stepping from a toward b: value k
// is a + ⌈k·(b − a)/n⌉, in integers only.
void EdgeStep(int32_t a, int32_t b, int32_t n, int skipFirst, int32_t* table);

// Per-scanline left [0] and right [1] entries of the current polygon.
struct K3dEdgeTables {
  int32_t x[2][kK3dScanlines];
  int32_t u[2][kK3dScanlines], v[2][kK3dScanlines];
  int32_t uw[2][kK3dScanlines], vw[2][kK3dScanlines], w[2][kK3dScanlines];
  int32_t fog[2][kK3dScanlines];
  int32_t shade[2][kK3dScanlines];
  int32_t first = 0;  // first scanline
  int32_t count = 0;  // scanlines
};
K3dEdgeTables& k3dEdgeTables();

// Draws one polygon (fewer than 3 vertices draw nothing). fogged: the
// polygon lies in the fog band.
void k3dPolyScan(Poly3D* poly, int fogged);

// The surface the fillers draw into; null (the default) draws into the
// platform's back buffer.
void k3dSetDrawSurface(platform::Surface* surface);

// The fillers over the current edge tables (the bench drives them directly).
void k3dFillFlat(uint8_t colour);
void k3dFillTextured(const Poly3D* poly, int32_t light_offset);
void k3dFillFogged(const Poly3D* poly, int32_t light_offset);
void k3dFillGouraud(int32_t ramp_base);
void k3dFillGouraudTextured(const Poly3D* poly);
// The textured filler one pixel at a time, as the fast ones must match:
// with gouraud, the Gouraud level of each pixel instead of light_offset.
void k3dFillTexturedReference(const Poly3D* poly, int32_t light_offset, bool gouraud = false);
// Whether the textured fillers read textures of up to 2^16 texels eight at a
// time with AVX2 gathers (on by default where the processor has them; tests
// switch it off to check the SSE2 path too). Returns whether it is on.
bool k3dUseWideGather(bool on);

// Shade-and-fog table: [palette index][fog level].
using K3dShadeTable = uint8_t[256][256];
void k3dBuildShadeTable();
const K3dShadeTable& k3dShadeTable();

struct K3dColourRamp {
  int32_t base = 0, length = 0, shift = 0, spare = 0;
};
void k3dBuildColourRamps();
const K3dColourRamp& k3dColourRamp(int colour);
// The flat colour of a polygon of this colour and light (16.16).
uint8_t k3dFlatColour(int32_t colour, fixed light);
