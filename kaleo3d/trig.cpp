/*
 * Fills sine, cosine and arccosine tables scaled by 65536 on first use, then answers lookups from
 * them. Sine and cosine take tenths of a degree, wrapped into range; arccosine takes thousandths,
 * clamped to its table.
 */
#include <cmath>

#include "kaleo3d/scene.h"

namespace {
fixed g_sin[kK3dTrigEntries];
fixed g_cos[kK3dTrigEntries];
fixed g_acos[kK3dAcosEntries];
bool g_built = false;
}  // namespace

void k3dBuildTrigTables() {
  for (int i = 0; i < kK3dTrigEntries; ++i) {
    // For example, i = 900 tenths gives pi/2, so the sine entry stores 65536.
    double a = double(i) * M_PI / 1800.0;
    g_sin[i] = fixed(std::sin(a) * 65536.0);
    g_cos[i] = fixed(std::cos(a) * 65536.0);
  }
  for (int i = 0; i < kK3dAcosEntries; ++i) g_acos[i] = fixed(std::acos(double(i) / 1000.0) * 65536.0);
  g_built = true;
}

static int wrap_tenths(int i) {
  if (!g_built) k3dBuildTrigTables();
  i %= kK3dTrigEntries;
  // C++ % keeps the dividend's sign, so -1 becomes kK3dTrigEntries - 1.
  return i < 0 ? i + kK3dTrigEntries : i;
}

fixed k3dSin(int tenths) { return g_sin[wrap_tenths(tenths)]; }
fixed k3dCos(int tenths) { return g_cos[wrap_tenths(tenths)]; }
fixed k3dAcos(int thousandths) {
  if (!g_built) k3dBuildTrigTables();
  if (thousandths < 0) thousandths = 0;
  if (thousandths >= kK3dAcosEntries) thousandths = kK3dAcosEntries - 1;
  return g_acos[thousandths];
}
