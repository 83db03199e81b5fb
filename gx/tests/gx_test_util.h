// Helpers shared by the maths library tests.
#pragma once

#include <gtest/gtest.h>

#include "gx.h"

// Restores the library tolerances at the end of a test that changes them.
class GxToleranceGuard {
 public:
  GxToleranceGuard() : m_zero(dGxZero), m_zero2(dGxZero2), m_inf(dGxInfini) {}
  ~GxToleranceGuard() {
    dGxZero = m_zero;
    dGxZero2 = m_zero2;
    dGxInfini = m_inf;
  }

 private:
  double m_zero, m_zero2, m_inf;
};

inline void ExpectNear3(const GxVector3& a, const GxVector3& b, double tol = 1e-12) {
  EXPECT_NEAR(a[0], b[0], tol);
  EXPECT_NEAR(a[1], b[1], tol);
  EXPECT_NEAR(a[2], b[2], tol);
}
