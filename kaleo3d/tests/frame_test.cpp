/*
 * Checks the trig tables, the approximate lengths, rotation, frame motion and fog levels against
 * exact numbers worked out from the 16.16 fixed-point scale.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kaleo3d/scene.h"
#include "kaleo3d/tests/fixture.h"

using namespace k3dtest;

namespace {

class Frames : public K3dTest {};

TEST_F(Frames, TrigTablesAndLengths) {
  EXPECT_EQ(k3dSin(300), 32767);  // sin 30° is a hair under 0.5 in double
  EXPECT_EQ(k3dCos(900), 0);
  EXPECT_EQ(k3dSin(900), 65536);
  EXPECT_EQ(k3dCos(0), 65536);
  EXPECT_EQ(k3dSin(2700), -65536);
  // Acos entries are radians × 65536, truncated: π/2 gives 102943, and acos 0.5 = π/3 gives 68629.
  EXPECT_EQ(k3dAcos(0), 102943);
  EXPECT_EQ(k3dAcos(500), 68629);
  // Sorted magnitudes 12 ≥ 4 ≥ 3 give 12 + (4 + 3) / 2 = 15.5.
  EXPECT_FLOAT_EQ(k3dApproxLength(3, -4, 12), 15.5f);
  EXPECT_EQ(k3dApproxLength16(3 << 16, -4 << 16, 12 << 16), 15 * kFixOne + kFixOne / 2);
  // The magnitude of INT32_MIN doesn't fit in 32 bits, and the result is expected to saturate at
  // INT32_MAX.
  EXPECT_EQ(k3dApproxLength16(INT32_MIN, 0, 0), INT32_MAX);
}

TEST_F(Frames, RotationsStayInTheTablesForAnyAngle) {
  const fixed x[4] = {kFixOne, 0, 0, 0}, z[4] = {0, 0, kFixOne, 0};
  // 359.95° truncates to entry 3599 (359.9°).
  struct Case {
    double degrees;
    fixed ex, ey;
  } cases[] = {{90, 0, kFixOne}, {450, 0, kFixOne}, {-270, 0, kFixOne}, {-630, 0, kFixOne},
               {180, -kFixOne, 0}, {720, kFixOne, 0}, {-90, 0, -kFixOne}, {359.95, kFixOne, -114}};
  for (const Case& c : cases) {
    fixed out[4];
    k3dRotate(out, x, z, fixed(c.degrees * 65536));
    EXPECT_NEAR(out[0], c.ex, 2) << c.degrees;
    EXPECT_NEAR(out[1], c.ey, 2) << c.degrees;
  }
}

TEST_F(Frames, SpeedMovesPositionAndFinePosition) {
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  f.speed = kFixOne;
  k3dUpdateFrame(&f);
  EXPECT_EQ(f.z, kFixOne);
  // The fine position counts 1000 per world unit, so a whole unit of speed adds 1000 and a quarter
  // adds 250.
  EXPECT_EQ(f.fineZ, 1000);
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.fineX, 0);
  f.speed = kFixOne / 4;
  k3dUpdateFrame(&f);
  EXPECT_EQ(f.z, kFixOne + kFixOne / 4);
  EXPECT_EQ(f.fineZ, 1250);
}

TEST_F(Frames, YawOfNinetyDegrees) {
  // Zero tilt makes the view rows equal the axes, which the viewZ check below relies on.
  k3dSettings().viewTilt = 0;
  Frame3D f;
  k3dMakeFrame(&f, 0, 0, 0);
  f.yaw = 90 * kFixOne;
  k3dUpdateFrame(&f);
  // About up (0, 1, 0): right turns to (0, 0, −1), forward to (1, 0, 0).
  EXPECT_NEAR(f.right[0], 0, 2);
  EXPECT_NEAR(f.right[2], -kFixOne, 2);
  EXPECT_NEAR(f.forward[0], kFixOne, 2);
  EXPECT_NEAR(f.forward[2], 0, 2);
  EXPECT_EQ(f.up[1], kFixOne);
  EXPECT_EQ(f.viewZ[0], f.forward[0]);
  // A second update turns on: rates are per update.
  k3dUpdateFrame(&f);
  EXPECT_NEAR(f.forward[2], -kFixOne, 2);
  // The rate scale halves the turn.
  k3dSettings().instanceRateScale = kFixOne / 2;
  k3dUpdateFrame(&f);
  // 45° more from (0, 0, −1) gives (−cos 45°, 0, −sin 45°), which is about −46341 in 16.16.
  EXPECT_NEAR(f.forward[0], -46341, 3);
  EXPECT_NEAR(f.forward[2], -46341, 3);
}

TEST_F(Frames, ViewRowsAreTiltedAndTheCameraKeepsItsAxes) {
  Frame3D f;
  k3dMakeFrame(&f, 1 << 16, 2 << 16, 3 << 16);
  EXPECT_EQ(f.x, 1 << 16);
  EXPECT_EQ(f.right[0], kFixOne);
  EXPECT_EQ(f.viewX[0], kFixOne);
  // Up and forward pitched 20° about right.
  EXPECT_NEAR(f.viewY[1], fixed(std::cos(20 * M_PI / 180) * 65536), 4);
  EXPECT_NEAR(f.viewY[2], fixed(std::sin(20 * M_PI / 180) * 65536), 4);
  EXPECT_NEAR(f.viewZ[1], -fixed(std::sin(20 * M_PI / 180) * 65536), 4);
  Frame3D c;
  k3dDefaultCamera(&c, 0, 0, 0);
  EXPECT_EQ(c.forward[1], -kFixOne);
  EXPECT_EQ(c.up[2], -kFixOne);
  EXPECT_EQ(c.right[0], kFixOne);
}

TEST_F(Frames, FogBand) {
  k3dSettings().farDistance = 60.0f;
  k3dSettings().fogBand = 10 * kFixOne;
  // The level is 0 at farDistance − fogBand (50) and rises linearly to 31 at 58, so at 55 it is
  // 19.375, or 1269760 in 16.16.
  EXPECT_EQ(k3dFogLevel(55 * kFixOne), 1269760);  // 31 × 5/8
  EXPECT_EQ(k3dFogLevel(50 * kFixOne), 0);
  EXPECT_EQ(k3dFogLevel(58 * kFixOne), 31 * kFixOne);
}

}  // namespace
