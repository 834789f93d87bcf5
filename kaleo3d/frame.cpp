// Vector helpers, rotations and frame motion.
#include <cmath>
#include <cstdlib>

#include "kaleo3d/scene.h"

// Approximates the length as the largest magnitude plus half the other two. For example, (3, 4, 0)
// gives a = 4, then 4 + (3 + 0) / 2 = 5.5 against an exact 5, and (1, 1, 1) gives 2 against 1.732.
// The two swaps only need to leave the largest value in a.
float k3dApproxLength(float x, float y, float z) {
  float a = std::fabs(x), b = std::fabs(y), c = std::fabs(z);
  if (b > a) std::swap(a, b);
  if (c > a) std::swap(a, c);
  return a + (b + c) / 2;
}

// Uses the same rule as k3dApproxLength on 16.16 values, summed in 64 bits and clamped to
// INT32_MAX. For example, all three at INT32_MIN gives a = 2^31 and (2^31 + 2^31) >> 1 = 2^31, so
// r = 2^32, which clamps.
fixed k3dApproxLength16(fixed x, fixed y, fixed z) {
  // Magnitudes in 64 bits: |INT32_MIN| does not fit 32.
  int64_t a = std::llabs(int64_t(x)), b = std::llabs(int64_t(y)), c = std::llabs(int64_t(z));
  if (b > a) std::swap(a, b);
  if (c > a) std::swap(a, c);
  int64_t r = a + ((b + c) >> 1);
  return r > INT32_MAX ? INT32_MAX : fixed(r);
}

// Rotates v about axis k by theta degrees in 16.16, using the axis–angle matrix, which only
// rotates correctly when k has unit length. out[3] is always 0. m is built from k before anything
// is written, and the result goes through r, so out may be the same array as v or k.
void k3dRotate(fixed out[4], const fixed v[4], const fixed k[4], fixed theta) {
  // Reduced into [0, 360) so that every angle stays inside the tables.
  const int64_t full = int64_t(360) * kFixOne;
  // C++ % keeps the sign of the dividend, so a negative angle needs the correction below. For
  // example, -90 degrees leaves t = -90 × 65536, and adding full gives 270 degrees.
  int64_t t = int64_t(theta) % full;
  if (t < 0) t += full;
  // The table index counts tenths of a degree, from 0 to 3599. For example, 90.5 degrees is
  // 5931008; fixmul by 10.0 gives 905 × 65536, and >> 16 gives 905. The product stays below 3600 ×
  // 65536, so it fits 32 bits.
  int index = fixmul(fixed(t), 10 * kFixOne) >> 16;
  fixed c = k3dCos(index), s = k3dSin(index), omc = kFixOne - c;
  fixed kx = k[0], ky = k[1], kz = k[2];
  fixed m[3][3] = {
      {c + fixmul(omc, fixmul(kx, kx)), fixmul(omc, fixmul(kx, ky)) - fixmul(s, kz),
       fixmul(omc, fixmul(kx, kz)) + fixmul(s, ky)},
      {fixmul(omc, fixmul(ky, kx)) + fixmul(s, kz), c + fixmul(omc, fixmul(ky, ky)),
       fixmul(omc, fixmul(ky, kz)) - fixmul(s, kx)},
      {fixmul(omc, fixmul(kz, kx)) - fixmul(s, ky), fixmul(omc, fixmul(kz, ky)) + fixmul(s, kx),
       c + fixmul(omc, fixmul(kz, kz))},
  };
  fixed r[3];
  for (int i = 0; i < 3; ++i) r[i] = fixmul(m[i][0], v[0]) + fixmul(m[i][1], v[1]) + fixmul(m[i][2], v[2]);
  out[0] = r[0];
  out[1] = r[1];
  out[2] = r[2];
  out[3] = 0;
}

static void rotate_in_place(fixed v[4], const fixed k[4], fixed theta) {
  fixed r[4];
  k3dRotate(r, v, k, theta);
  for (int i = 0; i < 4; ++i) v[i] = r[i];
}

// Scales x, y and z to unit length in double, then truncates back to 16.16. For example, (3, 4, 0)
// becomes (39321, 52428, 0), that is 0.6 and 0.8 truncated. A zero vector returns unchanged,
// including its w.
static void normalise(fixed v[4]) {
  double x = v[0] / 65536.0, y = v[1] / 65536.0, z = v[2] / 65536.0;
  double len = std::sqrt(x * x + y * y + z * z);
  if (len == 0) return;
  v[0] = fixed(x / len * 65536.0);
  v[1] = fixed(y / len * 65536.0);
  v[2] = fixed(z / len * 65536.0);
  v[3] = 0;
}

// Computes a × b in 16.16 and normalises it. All three components are computed before out is
// written, so out may be a or b.
static void cross(fixed out[4], const fixed a[4], const fixed b[4]) {
  fixed r0 = fixmul(a[1], b[2]) - fixmul(a[2], b[1]);
  fixed r1 = fixmul(a[2], b[0]) - fixmul(a[0], b[2]);
  fixed r2 = fixmul(a[0], b[1]) - fixmul(a[1], b[0]);
  out[0] = r0;
  out[1] = r1;
  out[2] = r2;
  out[3] = 0;
  normalise(out);
}

// Moves the frame along forward by speed, then turns it by pitch about right, yaw about up and
// roll about forward, each scaled by scale. It then rebuilds the axes so they stay perpendicular
// after the rounding of the rotations, and derives the view axes.
static void update(Frame3D* f, fixed scale, bool camera) {
  if (f->speed != 0) {
    // The fine counters advance in whole thousandths. For example, speed 0.5 with forward[2] = 1.0
    // gives fine = 500.0, so fineZ grows by 500 while z grows by 0.5 (32768).
    fixed fine = fixmul(f->speed, 1000 * kFixOne);
    f->x += fixmul(f->forward[0], f->speed);
    f->y += fixmul(f->forward[1], f->speed);
    f->z += fixmul(f->forward[2], f->speed);
    f->fineX += fixmul(f->forward[0], fine) >> 16;
    f->fineY += fixmul(f->forward[1], fine) >> 16;
    f->fineZ += fixmul(f->forward[2], fine) >> 16;
  }
  if (f->pitch != 0) {
    // fixmul of two 16.16 values keeps the angle in 16.16 degrees, which is what k3dRotate
    // expects.
    fixed a = fixmul(scale, f->pitch);
    rotate_in_place(f->up, f->right, a);
    rotate_in_place(f->forward, f->right, a);
  }
  if (f->yaw != 0) {
    fixed a = fixmul(scale, f->yaw);
    rotate_in_place(f->right, f->up, a);
    rotate_in_place(f->forward, f->up, a);
  }
  if (f->roll != 0) {
    fixed a = fixmul(scale, f->roll);
    rotate_in_place(f->up, f->forward, a);
    rotate_in_place(f->right, f->forward, a);
  }
  // Right and up are only normalised. Forward is rebuilt from them, then right is rebuilt from
  // forward and up, so up is the reference axis.
  normalise(f->right);
  normalise(f->up);
  // A camera takes forward = up × right, while other frames take right × up. The same right and up
  // therefore give forwards of opposite sign.
  if (camera) {
    cross(f->forward, f->up, f->right);
    cross(f->right, f->forward, f->up);
  } else {
    cross(f->forward, f->right, f->up);
    cross(f->right, f->up, f->forward);
  }
  // The view axes copy the frame's axes. viewY and viewZ are then tilted about right by viewTilt,
  // and viewX is left as it is. k3dPointToCamera and k3dNormalToCamera read these.
  fixed tilt = k3dSettings().viewTilt;
  for (int i = 0; i < 4; ++i) {
    f->viewZ[i] = f->forward[i];
    f->viewX[i] = f->right[i];
    f->viewY[i] = f->up[i];
  }
  rotate_in_place(f->viewY, f->right, tilt);
  rotate_in_place(f->viewZ, f->right, tilt);
}

void k3dUpdateFrame(Frame3D* frame) { update(frame, k3dSettings().instanceRateScale, false); }
void k3dUpdateCamera(Frame3D* frame) { update(frame, k3dSettings().cameraRateScale, true); }

void k3dMakeFrame(Frame3D* frame, fixed x, fixed y, fixed z) {
  *frame = Frame3D{};
  frame->right[0] = kFixOne;
  frame->up[1] = kFixOne;
  frame->forward[2] = kFixOne;
  frame->x = x;
  frame->y = y;
  frame->z = z;
  k3dUpdateFrame(frame);
}

// The camera starts with right = +x, up = -z and forward = -y. This matches the camera rule: up ×
// right = (0,0,-1) × (1,0,0) = (0,-1,0).
void k3dDefaultCamera(Frame3D* frame, fixed x, fixed y, fixed z) {
  *frame = Frame3D{};
  frame->right[0] = kFixOne;
  frame->up[2] = -kFixOne;
  frame->forward[1] = -kFixOne;
  frame->x = x;
  frame->y = y;
  frame->z = z;
  k3dUpdateCamera(frame);
}

// There is one settings object per process, created on the first call; every reader and writer
// here shares it.
K3dSettings& k3dSettings() {
  static K3dSettings s;
  return s;
}

// The light direction is stored as given, without normalising.
void k3dSetLight(float x, float y, float z) {
  K3dSettings& s = k3dSettings();
  s.light[0] = x;
  s.light[1] = y;
  s.light[2] = z;
}

// ---- transforms (floating point, frame values divided by 65536) ----

namespace {
inline float f16(fixed v) { return float(v) / 65536.0f; }

// Weights the frame's right, up and forward axes by p's x, y and z, which turns a model direction
// into world orientation.
Vec4f rotate_axes(const Frame3D& f, const Vec4f& p) {
  Vec4f r;
  r.x = p.x * f16(f.right[0]) + p.y * f16(f.up[0]) + p.z * f16(f.forward[0]);
  r.y = p.x * f16(f.right[1]) + p.y * f16(f.up[1]) + p.z * f16(f.forward[1]);
  r.z = p.x * f16(f.right[2]) + p.y * f16(f.up[2]) + p.z * f16(f.forward[2]);
  return r;
}
}  // namespace

// A sub-instance with a parent is offset by its position relative to the parent, turned by the
// parent's axes and placed at the parent's position, so its own axes are unused. For example,
// parent at x = 10 and sub at x = 12 with identity axes map p = 0 to x = 12.
Vec4f k3dPointToWorld(const Object3D* inst, const Vec4f& p) {
  const Frame3D& f = inst->frame;
  Vec4f r;
  if ((inst->flags & kObjSubInstance) && inst->parent) {
    const Frame3D& pf = inst->parent->frame;
    Vec4f q{p.x + f16(f.x - pf.x), p.y + f16(f.y - pf.y), p.z + f16(f.z - pf.z), 0};
    r = rotate_axes(pf, q);
    r.x += f16(pf.x);
    r.y += f16(pf.y);
    r.z += f16(pf.z);
  } else {
    r = rotate_axes(f, p);
    r.x += f16(f.x);
    r.y += f16(f.y);
    r.z += f16(f.z);
  }
  return r;
}

// Chooses the same axes as k3dPointToWorld, with no translation.
Vec4f k3dRotateNormal(const Object3D* inst, const Vec4f& n) {
  const Frame3D& f = ((inst->flags & kObjSubInstance) && inst->parent) ? inst->parent->frame : inst->frame;
  return rotate_axes(f, n);
}

// Subtracts the camera position, then takes dot products with the view axes.
Vec4f k3dPointToCamera(const Frame3D* cam, const Vec4f& p) {
  float dx = p.x - f16(cam->x), dy = p.y - f16(cam->y), dz = p.z - f16(cam->z);
  Vec4f r;
  r.x = dx * f16(cam->viewX[0]) + dy * f16(cam->viewX[1]) + dz * f16(cam->viewX[2]);
  r.y = dx * f16(cam->viewY[0]) + dy * f16(cam->viewY[1]) + dz * f16(cam->viewY[2]);
  r.z = dx * f16(cam->viewZ[0]) + dy * f16(cam->viewZ[1]) + dz * f16(cam->viewZ[2]);
  return r;
}

Vec4f k3dNormalToCamera(const Frame3D* cam, const Vec4f& n) {
  Vec4f r;
  r.x = n.x * f16(cam->viewX[0]) + n.y * f16(cam->viewX[1]) + n.z * f16(cam->viewX[2]);
  r.y = n.x * f16(cam->viewY[0]) + n.y * f16(cam->viewY[1]) + n.z * f16(cam->viewY[2]);
  r.z = n.x * f16(cam->viewZ[0]) + n.y * f16(cam->viewZ[1]) + n.z * f16(cam->viewZ[2]);
  return r;
}

void k3dTransformToWorld(Object3D* inst) {
  for (int i = 0; i < inst->pointCount; ++i) inst->worldPoints[i] = k3dPointToWorld(inst, inst->modelPoints[i]);
}

// Reads worldPoints, so k3dTransformToWorld must run first.
void k3dTransformToCamera(Object3D* inst, const Frame3D* camera) {
  for (int i = 0; i < inst->pointCount; ++i) inst->viewPoints[i] = k3dPointToCamera(camera, inst->worldPoints[i]);
}

// Returns true when the dot product of -p0 (the direction from the point to the origin) with n is
// at least -0.1. For example, p0 = (0, 0, 5) and n = (0, 0, -1) give 5, which returns true.
bool k3dFacesAway(const Vec4f& p0, const Vec4f& n) { return (-p0.x * n.x - p0.y * n.y - p0.z * n.z) >= -0.1f; }
