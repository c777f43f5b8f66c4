/*
 * Implements the rotation and matrix maths behind node transforms. In quaternion and matrix
 * products alike the right-hand factor applies first. Euler composes three AngleAxis turns and
 * ToEuler reads them back from matrix elements, while TRS builds its columns with Rotate.
 */
#include "engine/Math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, const Vec3& axis) {
  float len = axis.Length();
  // A zero axis has no direction and gives the identity. Other lengths are fine, since the sine
  // below is divided by the length.
  if (len == 0) return {};
  float half = degrees * kDegToRad * 0.5f;
  float s = std::sin(half) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(const Vec3& d) {
  Quat qx = AngleAxis(d.x, {1, 0, 0});
  Quat qy = AngleAxis(d.y, {0, 1, 0});
  Quat qz = AngleAxis(d.z, {0, 0, 1});
  return qy * qx * qz;
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  // fmod keeps the sign, so -90 becomes 270. A tiny negative angle can round to exactly 360 here,
  // which the next line turns into 0.
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 Quat::ToEuler() const {
  // Rotation matrix R = Ry * Rx * Rz; R[1][2] (row 1, col 2) = -sin(x).
  Quat q = Normalized();
  float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  float r12 = 2 * (yz - wx);
  float sx = -r12;
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
  float ax = std::asin(sx);
  float ay, az;
  // The atan2 arguments below all carry a factor cos(x), which nearly vanishes once x is beyond
  // about 89.2 degrees either way.
  if (std::fabs(sx) < 0.9999f) {
    float r02 = 2 * (xz + wy), r22 = 1 - 2 * (xx + yy);
    float r10 = 2 * (xy + wz), r11 = 1 - 2 * (xx + zz);
    ay = std::atan2(r02, r22);
    az = std::atan2(r10, r11);
  } else {
    // Gimbal lock: fold z into y.
    float r20 = 2 * (xz - wy), r00 = 1 - 2 * (yy + zz);
    // At x = 90 only y - z is determined, at -90 only y + z. With x = 90, y = 50 and z = 20 the
    // result is y = 30, z = 0, which is the same rotation.
    ay = std::atan2(-r20, r00);
    az = 0;
  }
  return {Wrap360(ax * kRadToDeg), Wrap360(ay * kRadToDeg), Wrap360(az * kRadToDeg)};
}

Quat Quat::operator*(const Quat& o) const {
  return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
          w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::Rotate(const Vec3& v) const {
  Vec3 u{x, y, z};
  // Short form of q * v * inverse(q), valid only for a unit quaternion.
  Vec3 t = Cross(u, v) * 2.0f;
  return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n == 0) return {};
  return {x / n, y / n, z / n, w / n};
}

Mat4 Mat4::TRS(const Vec3& t, const Quat& r, const Vec3& s) {
  Mat4 out;
  // Each column is a rotated unit axis times its scale, so a point is scaled first, then rotated,
  // then moved.
  Vec3 cx = r.Rotate({1, 0, 0}) * s.x;
  Vec3 cy = r.Rotate({0, 1, 0}) * s.y;
  Vec3 cz = r.Rotate({0, 0, 1}) * s.z;
  out.m[0][0] = cx.x; out.m[0][1] = cx.y; out.m[0][2] = cx.z; out.m[0][3] = 0;
  out.m[1][0] = cy.x; out.m[1][1] = cy.y; out.m[1][2] = cy.z; out.m[1][3] = 0;
  out.m[2][0] = cz.x; out.m[2][1] = cz.y; out.m[2][2] = cz.z; out.m[2][3] = 0;
  out.m[3][0] = t.x; out.m[3][1] = t.y; out.m[3][2] = t.z; out.m[3][3] = 1;
  return out;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 out;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      // Row r of this matrix times column c of o; the indices look swapped because m is stored as
      // [col][row].
      for (int k = 0; k < 4; ++k) v += m[k][r] * o.m[c][k];
      out.m[c][r] = v;
    }
  return out;
}

Vec3 Mat4::TransformPoint(const Vec3& p) const {
  return {m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0],
          m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1],
          m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2]};
}

Vec3 Mat4::TransformVector(const Vec3& v) const {
  return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
          m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::AffineInverse() const {
  // Invert the 3x3 linear part by cofactors, then the translation.
  float a = m[0][0], b = m[1][0], c = m[2][0];
  float d = m[0][1], e = m[1][1], f = m[2][1];
  float g = m[0][2], h = m[1][2], i = m[2][2];
  // Cofactors of the first row: they give the determinant and, divided by it, the first column of
  // the inverse.
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  Mat4 out;
  // A zero scale on one axis is enough to get here; the identity is returned, which is not an
  // inverse.
  if (det == 0) return out;
  float inv = 1.0f / det;
  float r00 = A * inv, r01 = -(b * i - c * h) * inv, r02 = (b * f - c * e) * inv;
  float r10 = B * inv, r11 = (a * i - c * g) * inv, r12 = -(a * f - c * d) * inv;
  float r20 = C * inv, r21 = -(a * h - b * g) * inv, r22 = (a * e - b * d) * inv;
  out.m[0][0] = r00; out.m[1][0] = r01; out.m[2][0] = r02;
  out.m[0][1] = r10; out.m[1][1] = r11; out.m[2][1] = r12;
  out.m[0][2] = r20; out.m[1][2] = r21; out.m[2][2] = r22;
  Vec3 t{m[3][0], m[3][1], m[3][2]};
  // The inverse translation is minus the inverted linear part times t. With scale 2 and
  // translation 10 it is -5, so 14 maps back to 0.5 * 14 - 5 = 2.
  out.m[3][0] = -(r00 * t.x + r01 * t.y + r02 * t.z);
  out.m[3][1] = -(r10 * t.x + r11 * t.y + r12 * t.z);
  out.m[3][2] = -(r20 * t.x + r21 * t.y + r22 * t.z);
  return out;
}

}  // namespace engine
