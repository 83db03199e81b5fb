// Transforms shared by the tests of the geometry objects and their collections.
#pragma once

#include "Iges/HwNlibObject.h"

namespace nlibtest {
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
