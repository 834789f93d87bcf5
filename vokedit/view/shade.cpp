/*
 * Builds 64 shade levels over the palette ramps, where level 32 leaves every index unchanged,
 * lower levels pull a ramp toward its dark end and higher levels toward its bright end.
 * light_level turns a light value into a level, and shade_colour uses that level for ramp colours
 * or blends base colours 0 to 15 between their lower and upper indices.
 */
#include "vokedit/view/shade.h"

#include <algorithm>
#include <cmath>

namespace vokedit {

namespace {

void ramp(ShadeTables& t, int s, int n) {
  for (int l = 0; l < 64; ++l) {
    // Below 32 the ramp shrinks onto its dark end, above onto its bright end.
    double v = s, step;
    if (l <= 32) {
      // At level l the ramp advances l/32 per entry from s; level 0 maps the whole ramp to s, and
      // level 32 is the identity.
      step = (double(l) * n / 32) / n;
    } else {
      const double a = double(l - 32) * n / 32;
      v += a;
      // Above 32, for n=16 and l=48: a=8, so the entries start at s+8 and advance by 0.5.
      step = (n - a) / n;
    }
    for (int i = 0; i < n; ++i) {
      t.level[size_t(l)][size_t(s + i)] = uint8_t(std::min(int(v), s + n - 1));
      v += step;
    }
  }
}

}  // namespace

void shade_tables_build(ShadeTables& t) {
  for (auto& row : t.level)
    for (int i = 0; i < 256; ++i) row[size_t(i)] = uint8_t(i);
  ramp(t, 16, 48);
  ramp(t, 64, 16);
  ramp(t, 80, 16);
  ramp(t, 96, 8);
  ramp(t, 104, 8);
  for (int s = 112; s < 256; s += 16) ramp(t, s, 16);
}

int light_level(double light) {
  if (!std::isfinite(light)) return 32;
  // Light 1 gives level 56, light -1 gives level 8, and a non-finite value gives the neutral level
  // 32.
  return std::clamp(int(light * 24 + 32), 0, 63);
}

int shade_colour(const ShadeTables& t, int c, double light, bool keep_base) {
  c &= 255;
  if (c < 16) {
    if (keep_base) return c;
    double a = std::fabs(light);
    if (!std::isfinite(a)) a = 0;
    a = std::min(a, 1.0);
    // For c=1 and light 0.5, the result is 104 + int(7*0.5) = 107.
    return kBaseLower[c] + int((kBaseUpper[c] - kBaseLower[c]) * a);
  }
  return t.level[size_t(light_level(light))][size_t(c)];
}

}  // namespace vokedit
