// Physics must play the same in every build: the float maths functions are
// our own, not the C library's, wherever the engine is linked.
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Through pointers, so the compiler cannot fold the calls at build time.
float (*volatile atan2Fn)(float, float) = atan2f;
float (*volatile sinFn)(float) = sinf;
float (*volatile acosFn)(float) = acosf;

TEST(PortableMath, FloatFunctionsRoundTheDoubleResultOnce) {
  // At these arguments glibc's atan2f is one bit off the correctly rounded value.
  const float ys[] = {0x1.0016e6p-7f, 0x1.002dccp-7f, 0x1.00633ap-7f};
  for (float y : ys)
    EXPECT_EQ(atan2Fn(y, 1.5f), static_cast<float>(std::atan2(static_cast<double>(y), 1.5))) << y;
  for (float x : {0.1f, 0.7853982f, 1.5f, 3.0f, -2.25f, 100.0f})
    EXPECT_EQ(sinFn(x), static_cast<float>(std::sin(static_cast<double>(x)))) << x;
  for (float x : {-1.0f, -0.3f, 0.0f, 0.999f})
    EXPECT_EQ(acosFn(x), static_cast<float>(std::acos(static_cast<double>(x)))) << x;
}

}  // namespace
