// Small vector and matrix helpers of the editor, and the conversions from
// real numbers to stored integer coordinates.
#pragma once
#include <array>
#include <cstdint>

namespace vokedit {

struct Vec3 {
  double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(Vec3 a, double f);
double dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
double length(Vec3 a);
// The zero vector (and one with a NaN or infinite component) has no
// direction; its unit vector is zero.
Vec3 unit_vector(Vec3 a);

// 4 x 4 matrix applied to column vectors (x, y, z, 1); translation in the
// fourth column.
struct Mat4 {
  std::array<std::array<double, 4>, 4> m{};
};
Mat4 mat_identity();
Mat4 mat_mul(const Mat4& a, const Mat4& b);  // a after b
Mat4 mat_translate(Vec3 t);
Mat4 mat_scale(Vec3 s);
// The editor's rotations, angles in radians:
//   about x: (y, z) -> (y cos a + z sin a, -y sin a + z cos a)
//   about y: (x, z) -> (x cos a - z sin a,  x sin a + z cos a)
//   about z: (x, y) -> (x cos a + y sin a, -x sin a + y cos a)
Mat4 mat_rotate_x(double a);
Mat4 mat_rotate_y(double a);
Mat4 mat_rotate_z(double a);
Vec3 mat_apply(const Mat4& m, Vec3 p);

// Real to int32: NaN gives 0, values beyond the range give its ends.
int32_t round_saturate(double v);  // half away from zero
int32_t trunc_saturate(double v);  // toward zero

}  // namespace vokedit
