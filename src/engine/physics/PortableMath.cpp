// The float maths functions, the same on every build we ship.
//
// glibc's and the browser build's libc disagree in the last bit of sinf,
// atan2f and friends, and Bullet's contact solver turns one bit into a
// different game within a second. These definitions take the place of the C
// library's for our code and for Bullet (a shared library's calls bind to the
// executable's definition first): each works in double and rounds once, so
// the result is the correctly rounded float on both libcs except where the
// true value lies within a double's last bit of a float's rounding boundary.
#include <cmath>

extern "C" {

float sinf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
void sincosf(float x, float* s, float* c) {
  *s = sinf(x);
  *c = cosf(x);
}
float tanf(float x) { return static_cast<float>(std::tan(static_cast<double>(x))); }
float asinf(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosf(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atanf(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
float atan2f(float y, float x) {
  return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
}
float expf(float x) { return static_cast<float>(std::exp(static_cast<double>(x))); }
float logf(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }
float powf(float x, float y) { return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(y))); }
// Squares of floats are exact in double: two roundings and no libm at all.
float hypotf(float x, float y) {
  const double a = x, b = y;
  return static_cast<float>(std::sqrt(a * a + b * b));
}

}  // extern "C"
