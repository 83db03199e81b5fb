// Transforms, points and curve samples shared by the tests of the geometry objects, their
// collections and the entities read into them.
#pragma once

#include <gtest/gtest.h>

#include "Iges/HwNlibObject.h"

namespace nlibtest {
inline constexpr double kPi = 3.141592653589793;

// The point of the curve at t (its end evaluated from the left).
inline Nu::point At(const Nu::curve* c, double t)
{
    Nu::point p{0, 0, 0};
    double t0 = 0, t1 = 0;
    U_curpar(c, &t0, &t1);
    EXPECT_EQ(N_curevn(c, t, t >= t1 ? 2 : 1, &p), 0) << t;
    return p;
}

inline void ExpectNear(const Nu::point& a, const Nu::point& b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

inline Nu::rmatrix Move(double x, double y, double z)
{
    Nu::rmatrix m;
    IdentityMatrix(m);
    m.a[0][3] = x;
    m.a[1][3] = y;
    m.a[2][3] = z;
    return m;
}

inline Nu::rmatrix Scale(double s)
{
    Nu::rmatrix m;
    IdentityMatrix(m);
    m.a[0][0] = m.a[1][1] = m.a[2][2] = s;
    return m;
}
// A quarter turn about z.
inline Nu::rmatrix Turn()
{
    Nu::rmatrix m;
    IdentityMatrix(m);
    m.a[0][0] = m.a[1][1] = 0;
    m.a[0][1] = -1;
    m.a[1][0] = 1;
    return m;
}
} // namespace nlibtest
