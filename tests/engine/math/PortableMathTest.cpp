// The programs compute trigonometry and pow with musl's code on every platform (the desktop
// links it in place of glibc's; the web build's C library is musl). Each row is an input where
// the two libraries' answers differ in the last bit: the process must give musl's answer, which
// is what the browser computes too.

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Through volatile copies, so nothing is folded at compile time.
template <typename F, typename... T>
auto Call(F* f, T... args) {
  F* volatile fn = f;
  return fn(args...);
}

TEST(PortableMath, FloatFunctionsGiveTheWebBuildsBits) {
  struct Case {
    const char* name;
    float (*f)(float);
    float x, expected;
  } cases[] = {
      {"sinf", &::sinf, 0x1.502c3p+1f, 0x1.f892c2p-2f},
      {"sinf", &::sinf, 0x1.da828p+1f, -0x1.125b04p-1f},
      {"sinf", &::sinf, 0x1.85e7ep+2f, -0x1.849bc8p-3f},
  };
  for (const Case& c : cases) EXPECT_EQ(Call(c.f, c.x), c.expected) << c.name << "(" << c.x << ")";
  struct Case2 {
    float y, x, expected;
  } atan2Cases[] = {
      {-0x1.4f02p+1f, 0x1.3e64b4p+3f, -0x1.076452p-2f},
      {-0x1.0ad668p+3f, -0x1.aa6708p+1f, -0x1.f36c1ep+0f},
      {-0x1.5541c2p+2f, 0x1.e52538p+2f, -0x1.39dcb2p-1f},
  };
  for (const Case2& c : atan2Cases) EXPECT_EQ(Call(&::atan2f, c.y, c.x), c.expected) << "atan2f(" << c.y << ", " << c.x << ")";
}

TEST(PortableMath, DoubleFunctionsGiveTheWebBuildsBits) {
  struct Case {
    double x, expected;
  } cosCases[] = {
      {-0x1.b7ad812f1a9fcp-1, 0x1.4e88d146a238cp-1},
      {-0x1.c11d9f07c84b6p+2, 0x1.7c1357c57e9cep-1},
      {0x1.ba441a25119cep+2, 0x1.9e8bf18289386p-1},
  };
  for (const Case& c : cosCases) EXPECT_EQ(Call(&::cos, c.x), c.expected) << "cos(" << c.x << ")";
  struct Case2 {
    double x, y, expected;
  } powCases[] = {
      {0x1.6ee2ep-5, -0x1.1a662a8bac711p+0, 0x1.ec1fccbbd92dap+4},
      {0x1.70d5dp-2, -0x1.45ee27cd9e83ep+1, 0x1.aee37aac3d192p+3},
      {0x1.0a19p-7, 0x1.64c541e5c91d1p+1, 0x1.903a16a09dda2p-20},
  };
  for (const Case2& c : powCases) EXPECT_EQ(Call(&::pow, c.x, c.y), c.expected) << "pow(" << c.x << ", " << c.y << ")";
}

}  // namespace
