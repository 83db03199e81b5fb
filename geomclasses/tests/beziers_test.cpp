/*
 * Checks CBezierS patches against an independent Bernstein sum and against small nets whose
 * answers can be worked out by hand. Wavy supplies a rational, curved patch and Bilinear a
 * four-corner one; At reads a point through Evaluate, while Reference computes the same point from
 * the poles alone. The surface tolerance is shared by the whole process, so tests whose result
 * depends on it set it first.
 */
#include "geomclasses/beziers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "archive_util.h"

namespace {
void ExpectNear(const CVect3D& a, const CVect3D& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Degrees 2 x 1, poles (i, j) at (i, j, i * j) with weights 1, 2, 1 along u.
CBezierS Wavy() {
  std::vector<CVect4D> p;
  // The u index runs fastest, so pole (i, j) is entry 3 * j + i.
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 2; ++i) {
      const double w = i == 1 ? 2.0 : 1.0;
      // Coordinates are stored multiplied by their weight: pole (1, 1) is stored as (2, 2.6, 2, 2)
      // and stands for the point (1, 1.3, 1).
      p.push_back(CVect4D(i * w, (j + 0.3 * i * i) * w, (i * j) * w, w));
    }
  return CBezierS(2, 1, p.data());
}

// Direct tensor-product Bernstein evaluation.
CVect3D Reference(const CBezierS& s, double u, double v) {
  auto bern = [](int n, int i, double t) {
    double c = 1;
    // Builds the binomial coefficient factor by factor: for n = 2, i = 1 it is 1 * 2 / 1 = 2.
    for (int k = 1; k <= i; ++k) c = c * (n - k + 1) / k;
    return c * std::pow(t, i) * std::pow(1 - t, n - i);
  };
  double x = 0, y = 0, z = 0, w = 0;
  for (int j = 0; j <= s.GetDegreeV(); ++j)
    for (int i = 0; i <= s.GetDegreeU(); ++i) {
      const double b = bern(s.GetDegreeU(), i, u) * bern(s.GetDegreeV(), j, v);
      const CVect4D& p = s.GetPoint(i, j);
      // Sums the weighted coordinates as stored; the division by w has to wait until the sum is
      // complete.
      x += b * p.x, y += b * p.y, z += b * p.z, w += b * p.w;
    }
  return CVect3D(x / w, y / w, z / w);
}

CVect3D At(const CBezierS& s, double u, double v) {
  CVect4D p;
  s.Evaluate(u, v, &p);
  return p.GetPoint3D();
}

CBezierS Bilinear(CVect3D a, CVect3D b, CVect3D c, CVect3D d) {
  // The corners arrive in order around the patch but the net is stored row by row, so d comes
  // before c.
  const CVect4D p[4] = {CVect4D(a), CVect4D(b), CVect4D(d), CVect4D(c)};  // (0,0) (1,0) (0,1) (1,1)
  return CBezierS(1, 1, p);
}

void CountTriangle(void* user, const CVect3D&, const CVect3D&, const CVect3D&) { ++*static_cast<int*>(user); }
}  // namespace

TEST(BezierS, EvaluationAndTangents) {
  const CBezierS s = Wavy();
  for (double u : {0.0, 0.3, 0.5, 1.0})
    for (double v : {0.0, 0.6, 1.0}) ExpectNear(At(s, u, v), Reference(s, u, v), 1e-12);
  CBezierC iso;
  s.IsoCurveAtU(0.3, &iso);
  // Fixing u leaves a curve along v, so it has the v degree and takes v as its parameter.
  EXPECT_EQ(iso.GetDegree(), 1);
  CVect4D p;
  iso.Evaluate(0.6, &p);
  ExpectNear(p.GetPoint3D(), Reference(s, 0.3, 0.6), 1e-12);
  s.IsoCurveAtV(0.6, &iso);
  EXPECT_EQ(iso.GetDegree(), 2);
  iso.Evaluate(0.3, &p);
  ExpectNear(p.GetPoint3D(), Reference(s, 0.3, 0.6), 1e-12);

  const CBezierS flat = Bilinear({0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0});
  CVect3D tu, tv, n;
  flat.Evaluate(0.5, 0.5, &p, &tu, &tv, &n);
  EXPECT_EQ(tu, CVect3D(2, 0, 0));  // exact derivatives for degree 1
  EXPECT_EQ(tv, CVect3D(1, 1, 0));
  // The normal is the plain cross product of the tangents, (2, 0, 0) x (1, 1, 0), and is not
  // scaled to length 1.
  EXPECT_EQ(n, CVect3D(0, 0, 2));
  CVect3D n2;
  flat.Normal(0.5, 0.5, &n2);
  EXPECT_EQ(n2, n);
}

TEST(BezierS, FlatnessUsesTheSurfaceTolerance) {
  SetSurfaceTolerance(0.01);
  EXPECT_TRUE(Bilinear({0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 1, 0}).IsFlat());
  EXPECT_FALSE(Bilinear({0, 0, 0}, {2, 0, 0}, {3, 1, 0.5}, {1, 1, 0}).IsFlat());  // twisted
  EXPECT_FALSE(Wavy().IsFlat());
  CVect3D lo, hi;
  Wavy().GetPoleBox(lo, hi);
  EXPECT_EQ(lo, CVect3D(0, 0, 0));
  // The box is taken after dividing by the weight: the stored y of pole (1, 1) is 2.6, yet the top
  // is 2.2, from pole (2, 1).
  EXPECT_EQ(hi, CVect3D(2, 2.2, 2));
}

TEST(BezierS, SplittingKeepsTheSurface) {
  const CBezierS s = Wavy();
  CBezierS a, b, c, d;
  s.Split4(0.3, 0.6, &a, &b, &c, &d);
  for (double x : {0.0, 0.4, 1.0})
    for (double y : {0.0, 0.5, 1.0}) {
      // Each quarter has its own parameters from 0 to 1, so x = 1 in a is u = 0.3 in s. The second
      // output, b, is low in u and high in v.
      ExpectNear(At(a, x, y), Reference(s, 0.3 * x, 0.6 * y), 1e-12);
      ExpectNear(At(b, x, y), Reference(s, 0.3 * x, 0.6 + 0.4 * y), 1e-12);
      ExpectNear(At(c, x, y), Reference(s, 0.3 + 0.7 * x, 0.6 * y), 1e-12);
      ExpectNear(At(d, x, y), Reference(s, 0.3 + 0.7 * x, 0.6 + 0.4 * y), 1e-12);
    }
  CBezierS self = Wavy();
  self.SplitAtU(0.5, nullptr, &self);  // into itself
  ExpectNear(At(self, 0, 0.5), Reference(s, 0.5, 0.5), 1e-12);

  CBezierS sub;
  s.SubPatch(0, 1, 0, 1, &sub);
  // The full range has to return the poles unchanged, hence the exact comparison.
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(sub.GetPoint(i, j).x, s.GetPoint(i, j).x);
  s.SubPatch(0.25, 0.75, 0.1, 0.9, &sub);
  ExpectNear(At(sub, 0, 0), Reference(s, 0.25, 0.1), 1e-12);
  ExpectNear(At(sub, 0.5, 0.5), Reference(s, 0.5, 0.5), 1e-12);
  s.SubPatch(0.6, 0.9, 0, 1, &sub);  // the high-low order
  ExpectNear(At(sub, 1, 1), Reference(s, 0.9, 1), 1e-12);
  ExpectNear(At(sub, 0, 0.3), Reference(s, 0.6, 0.3), 1e-12);
}

// A patch written into one that holds a smaller net must get a net of its own size.
TEST(BezierS, CopyAndSetReallocateForAnotherSize) {
  CBezierS small(0, 0, nullptr);
  const CBezierS big = Wavy();
  small.Copy(big);
  ASSERT_EQ(small.GetDegreeU(), 2);
  for (int j = 0; j <= 1; ++j)
    for (int i = 0; i <= 2; ++i) EXPECT_EQ(small.GetPoint(i, j).y, big.GetPoint(i, j).y);
  std::vector<CVect4D> net(16, CVect4D(1, 2, 3, 1));
  small.Set(3, 3, net.data());
  EXPECT_EQ(small.GetPoint(3, 3).z, 3.0);
  CBezierS assigned;
  assigned = big;
  EXPECT_EQ(assigned.GetPoint(2, 1).x, 2.0);
}

TEST(BezierS, InversionByNewtonAndBySubdivision) {
  SetSurfaceTolerance(0.01);
  const CBezierS flat = Bilinear({0, 0, 5}, {2, 0, 5}, {3, 1, 6}, {1, 1, 6});
  double u, v;
  CVect3D p;
  // On this patch x = 2u + v, y = v and z = 5 + v, so (2, 0.5) gives v = 0.5, u = 0.75 and z =
  // 5.5.
  EXPECT_EQ(flat.PointToParamXY(CVect2D(2, 0.5), &u, &v, &p), 1);
  EXPECT_NEAR(u, 0.75, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  EXPECT_NEAR(p.z, 5.5, 1e-12);
  EXPECT_EQ(flat.PointToParamXY(CVect2D(3.02, 0.5), &u, &v, &p), 0);  // outside the widened box

  // Folded in x: zero Jacobian at the centre, so Newton gives up at once.
  std::vector<CVect4D> fold;
  // Along u, x = 4u(1 - u), which peaks at u = 0.5. The value x = 0.5 is met twice, near u = 0.146
  // and u = 0.854.
  for (int j = 0; j <= 1; ++j)
    for (double x : {0.0, 2.0, 0.0}) fold.push_back(CVect4D(x, j, 0, 1));
  const CBezierS folded(2, 1, fold.data());
  EXPECT_EQ(folded.PointToParamXY(CVect2D(0.5, 0.5), &u, &v, &p), 2);
  EXPECT_NEAR(p.y, 0.5, 0.01);
  EXPECT_LT(u, 0.5);  // the first quarter searched wins
  EXPECT_NEAR(v, 0.5, 1e-12);
}

TEST(BezierS, TessellationAndStorage) {
  SetSurfaceTolerance(0.01);
  std::vector<CVect3D> corners;
  const CBezierS flat = Bilinear({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  flat.Tessellate(0.5, [](void* user, const CVect3D& a, const CVect3D& b, const CVect3D& c) {
    auto* out = static_cast<std::vector<CVect3D>*>(user);
    out->push_back(a), out->push_back(b), out->push_back(c);
  }, &corners);
  ASSERT_EQ(corners.size(), 6u);
  // Two triangles share the diagonal from (0, 0) to (1, 1), so corners 0 and 3 agree, as do 2 and
  // 4.
  EXPECT_EQ(corners[0], CVect3D(0, 0, 0));
  EXPECT_EQ(corners[2], CVect3D(1, 1, 0));
  EXPECT_EQ(corners[3], CVect3D(0, 0, 0));
  EXPECT_EQ(corners[4], CVect3D(1, 1, 0));
  int count = 0;
  Wavy().Tessellate(0, CountTriangle, &count);
  EXPECT_GT(count, 2);
  EXPECT_EQ(count % 2, 0);

  CBezierS s = Wavy();
  // Serialize of a patch writes nothing to the archive.
  EXPECT_TRUE(StoreBytes(s).empty());
}
