/*
 * Provides 3D vector arithmetic, 4x4 matrices and clamped double-to-int32 conversion. Matrices act
 * on column vectors: mat_apply multiplies row by column and adds the fourth column as the
 * translation. Transforms are built from the translate, scale and rotate makers and chained with
 * mat_mul.
 */
#include "vokedit/db/geometry.h"

#include <cmath>

namespace vokedit {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(Vec3 a, double f) { return {a.x * f, a.y * f, a.z * f}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }

Vec3 unit_vector(Vec3 a) {
  double len = length(a);
  // A zero, NaN or infinite length yields the zero vector instead of dividing; the negated test
  // also catches NaN.
  if (!(len > 0) || !std::isfinite(len)) return {};
  return a * (1.0 / len);
}

Mat4 mat_identity() {
  Mat4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
  return r;
}

// Because this is the product a times b, mat_apply(mat_mul(a, b), p) applies b first and then a.
Mat4 mat_mul(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a.m[i][k] * b.m[k][j];
      r.m[i][j] = s;
    }
  return r;
}

Mat4 mat_translate(Vec3 t) {
  Mat4 r = mat_identity();
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Mat4 mat_scale(Vec3 s) {
  Mat4 r = mat_identity();
  r.m[0][0] = s.x;
  r.m[1][1] = s.y;
  r.m[2][2] = s.z;
  return r;
}

// This gives y' = c*y + s*z and z' = c*z - s*y; at a = pi/2, point (0,1,0) goes to (0,0,-1).
Mat4 mat_rotate_x(double a) {
  Mat4 r = mat_identity();
  double c = std::cos(a), s = std::sin(a);
  r.m[1][1] = c;
  r.m[1][2] = s;
  r.m[2][1] = -s;
  r.m[2][2] = c;
  return r;
}

Mat4 mat_rotate_y(double a) {
  Mat4 r = mat_identity();
  double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][2] = -s;
  r.m[2][0] = s;
  r.m[2][2] = c;
  return r;
}

Mat4 mat_rotate_z(double a) {
  Mat4 r = mat_identity();
  double c = std::cos(a), s = std::sin(a);
  r.m[0][0] = c;
  r.m[0][1] = s;
  r.m[1][0] = -s;
  r.m[1][1] = c;
  return r;
}

Vec3 mat_apply(const Mat4& m, Vec3 p) {
  // The bottom row is never read, so no perspective divide happens.
  return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2] * p.z + m.m[0][3],
          m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2] * p.z + m.m[1][3],
          m.m[2][0] * p.x + m.m[2][1] * p.y + m.m[2][2] * p.z + m.m[2][3]};
}

static int32_t saturate(double v) {
  // NaN becomes 0, and values at or beyond the int32 limits clamp to them instead of overflowing
  // the cast.
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// std::round rounds halves away from zero (2.5 gives 3, -2.5 gives -3), while trunc drops the
// fraction (-2.7 gives -2).
int32_t round_saturate(double v) { return saturate(std::round(v)); }
int32_t trunc_saturate(double v) { return saturate(std::trunc(v)); }

}  // namespace vokedit
