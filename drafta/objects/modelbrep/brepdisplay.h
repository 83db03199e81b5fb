// Helpers of the B-rep objects' display curves (CObBrep::BuildDisplayCurves and its cache).
#pragma once

class GxMatrix4x4;
class GxVector4;

// The row vector v times the matrix M: component j = v0 M[0][j] + v1 M[1][j] + v2 M[2][j] +
// v3 M[3][j]. A pole (x, y, z, w) maps to (x, y, z, w) M, the translation in M's last row.
GxVector4 RowVectorTimesMatrix(const GxVector4& v, const GxMatrix4x4& m);
