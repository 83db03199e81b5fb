/*
 * Checks the B-spline surface CBSplineS against independent references: a tensor-product
 * evaluation built from basis functions, closed-form shapes, and a hand-assembled byte image. Two
 * fixtures feed the tests: Sample, a curved rational surface, and Plate, a flat rectangle whose
 * answers can be worked out by hand. A surface carries a cache of patches, filled by BuildPatches
 * or by a point inversion that needs it, and a zero patch count is how the tests see that it is
 * empty. The surface tolerance is global state rather than a member, so tests that depend on it
 * set it first.
 */
#include "geomclasses/bsplines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "archive_util.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/mat4x4.h"
#include "spline_reference.h"

namespace {
constexpr double kPi = 3.141592653589793;

// The tolerance is absolute and applies per coordinate. Passing 0 demands exactly equal
// coordinates, and a NaN fails at any tolerance.
void ExpectNear(const CVect3D& a, const CVect3D& b, double tol) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Evaluate yields a homogeneous point; GetPoint3D divides by the weight, so results can be
// compared as positions.
CVect3D At(const CBSplineS& s, double u, double v) {
  CVect4D p;
  s.Evaluate(u, v, &p);
  return p.GetPoint3D();
}

// Tensor-product reference from the basis functions.
CVect3D Reference(int pu, int pv, int nU, int nV, const std::vector<CVect4D>& poles, const std::vector<double>& ku,
                  const std::vector<double>& kv, double u, double v) {
  std::vector<CVect4D> column(static_cast<size_t>(nV));
  std::vector<CVect4D> iso(static_cast<size_t>(nV));
  // Each row evaluated at u in homogeneous form, then the column at v.
  for (int j = 0; j < nV; ++j) {
    // Poles are stored with u running fastest, so row j is the nU consecutive entries from j * nU.
    // With nU = 5, row 2 covers entries 10 to 14.
    std::vector<CVect4D> row(poles.begin() + j * nU, poles.begin() + (j + 1) * nU);
    // Basis functions are normally defined on half-open knot spans, which would make them vanish
    // at the last knot. The flag marks that case, and only for an end-clamped knot vector: for
    // Sample, ku[5] == ku[8] == 1, so it is set at u = 1.
    const bool atEnd = u >= ku[nU] && ku[nU] == ku[nU + pu];
    double x = 0, y = 0, z = 0, w = 0;
    for (int i = 0; i < nU; ++i) {
      const double b = Basis(i, pu, u, ku, atEnd);
      x += b * row[i].x, y += b * row[i].y, z += b * row[i].z, w += b * row[i].w;
    }
    // The weight is summed but not divided out here. Dividing before the v pass would give a wrong
    // point whenever the weights differ.
    iso[j] = CVect4D(x, y, z, w);
  }
  return ReferencePoint(pv, iso, kv, v);
}

// A rational bicubic of 5 x 4 poles with an interior u knot at 0.5.
struct Sample {
  // The degree is 3 in u and 2 in v, so the knot vectors need 5 + 3 + 1 = 9 and 4 + 2 + 1 = 7
  // entries. Different degrees and pole counts expose any mix-up of the two directions.
  int pu = 3, pv = 2, nU = 5, nV = 4;
  std::vector<CVect4D> poles;
  std::vector<double> ku{0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  std::vector<double> kv{0, 0, 0, 0.4, 1, 1, 1};
  Sample() {
    for (int j = 0; j < nV; ++j)
      for (int i = 0; i < nU; ++i) {
        // Weights cycle through 1, 1.25 and 1.5, and the coordinates are multiplied by them
        // because poles are homogeneous. For i = 1, j = 0 the weight is 1.25 and the stored x is
        // 1.25, which stands for the position x = 1.
        const double w = 1.0 + 0.25 * ((i + j) % 3);
        poles.push_back(CVect4D(i * w, (j + 0.1 * i) * w, std::sin(i + 2.0 * j) * w, w));
      }
  }
  CBSplineS Surface() const {
    // Tests call this on a temporary Sample and go on using the result, so the surface must hold
    // its own copy of the three arrays.
    return CBSplineS(pu, pv, 0, 0, nU, nV, poles.data(), ku.data(), kv.data());
  }
  CVect3D Ref(double u, double v) const { return Reference(pu, pv, nU, nV, poles, ku, kv, u, v); }
};

// A flat rectangle (0..4) x (0..2) at height 1 as a bilinear surface with 3 x 2 poles.
CBSplineS Plate() {
  std::vector<CVect4D> p;
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i) p.push_back(CVect4D(2.0 * i, 2.0 * j, 1, 1));
  // The u knots 0, 1, 2 map to x = 0, 2, 4 and the v knots 0, 1 to y = 0, 2. That is 2 units of
  // length per unit of either parameter, and two patches along u.
  const double ku[] = {0, 0, 1, 2, 2}, kv[] = {0, 0, 1, 1};
  return CBSplineS(1, 1, 0, 0, 3, 2, p.data(), ku, kv);
}

// Triangle callback for Tessellate: user must point to an int, which goes up by one per triangle.
void Count(void* user, const CVect3D&, const CVect3D&, const CVect3D&) { ++*static_cast<int*>(user); }
}  // namespace

TEST(BSplineS, EvaluationMatchesTheBasisFunctions) {
  const Sample sm;
  const CBSplineS s = sm.Surface();
  // The values include both ends and the interior knots, u = 0.5 and v = 0.4, where the evaluator
  // has to choose between neighbouring spans.
  for (double u : {0.0, 0.2, 0.5, 0.77, 1.0})
    for (double v : {0.0, 0.3, 0.4, 0.9, 1.0}) ExpectNear(At(s, u, v), sm.Ref(u, v), 1e-12);
  EXPECT_EQ(s.GetUStart(), 0.0);
  EXPECT_EQ(s.GetUEnd(), 1.0);
  EXPECT_EQ(s.GetNbPointsU(), 5);
  EXPECT_EQ(s.GetNbKnotsV(), 7);
}

TEST(BSplineS, IsoCurvesAreExact) {
  const CBSplineS s = Sample().Surface();
  CBSplineC iso;
  // Fixing u leaves a curve in v, so it takes over the v degree 2 and the 4 poles of that
  // direction.
  s.IsoCurveAtU(0.3, &iso);
  EXPECT_EQ(iso.GetDegree(), 2);
  EXPECT_EQ(iso.GetNbPoles(), 4);
  for (double v : {0.0, 0.25, 0.6, 1.0}) {
    CVect4D a, b;
    iso.Evaluate(v, &a);
    s.Evaluate(0.3, v, &b);
    // Equality is exact here: curve and surface must agree in the last bit, including the weight.
    // The curve at fixed v below is held only to 1e-12.
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
    EXPECT_EQ(a.w, b.w);
  }
  s.IsoCurveAtV(0.7, &iso);
  EXPECT_EQ(iso.GetDegree(), 3);
  CVect4D a;
  iso.Evaluate(0.6, &a);
  ExpectNear(a.GetPoint3D(), At(s, 0.6, 0.7), 1e-12);
  CVect3D tu, tv, n;
  // The point output may be null when only derivatives are wanted. The normal is the plain cross
  // product of the two tangents, not scaled to unit length.
  s.Evaluate(0.6, 0.7, nullptr, &tu, &tv, &n);
  EXPECT_EQ(n, tu ^ tv);
}

TEST(BSplineS, PatchDecomposition) {
  std::vector<CVect4D> net;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) net.push_back(CVect4D(i, j, (i * j) % 3, 1));
  const double k[] = {0, 0, 0, 0, 1, 1, 1, 1};
  // With no interior knots the surface is already a single Bezier patch, so decomposition must
  // hand back the net unchanged, compared exactly.
  CBSplineS one(3, 3, 0, 0, 4, 4, net.data(), k, k);
  one.BuildPatches();
  ASSERT_EQ(one.GetPatchCountU(), 1);
  ASSERT_EQ(one.GetPatchCountV(), 1);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(one.GetPatch(0, 0)->GetPoint(i, j).GetPoint3D(), net[i + 4 * j].GetPoint3D());
  EXPECT_EQ(one.GetBreaksU()[0], 0.0);
  EXPECT_EQ(one.GetBreaksU()[1], 1.0);

  const Sample sm;
  CBSplineS s = sm.Surface();
  s.BuildPatches();
  ASSERT_EQ(s.GetPatchCountU(), 2);
  ASSERT_EQ(s.GetPatchCountV(), 2);
  // Breaks are the distinct knot values, with repeated end knots counted once: two patches per
  // direction need three breaks.
  const double bu[] = {0, 0.5, 1}, bv[] = {0, 0.4, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s.GetBreaksU()[i], bu[i]);
    EXPECT_EQ(s.GetBreaksV()[i], bv[i]);
  }
  for (int b = 0; b < 2; ++b)
    for (int a = 0; a < 2; ++a)
      for (double x : {0.0, 0.35, 1.0})
        for (double y : {0.0, 0.6}) {
          CVect4D p;
          s.GetPatch(a, b)->Evaluate(x, y, &p);
          // A patch runs over 0 to 1 locally, so x is mapped into its break interval. For a = 1
          // and x = 0.35 that gives u = 0.5 + 0.35 * 0.5 = 0.675.
          ExpectNear(p.GetPoint3D(), sm.Ref(bu[a] + x * (bu[a + 1] - bu[a]), bv[b] + y * (bv[b + 1] - bv[b])), 1e-12);
        }
}

TEST(BSplineS, PointInversionMapsPatchParameters) {
  SetSurfaceTolerance(0.01);
  CBSplineS plate = Plate();
  double u, v;
  CVect3D p;
  EXPECT_EQ(plate.PointToParam(CVect2D(9, 1), &u, &v, &p), 0);
  EXPECT_EQ(plate.GetPatchCountU(), 0);  // rejected before any patch is built
  EXPECT_EQ(plate.PointToParam(CVect2D(3, 0.5), &u, &v, &p), 1);
  EXPECT_NEAR(u, 1.5, 1e-12);  // second patch column: 1 + 0.5 * (2 - 1)
  EXPECT_NEAR(v, 0.25, 1e-12);
  ExpectNear(p, CVect3D(3, 0.5, 1), 1e-12);
  EXPECT_EQ(plate.GetPatchCountU(), 2);

  const Sample sm;
  CBSplineS s = sm.Surface();
  const CVect3D target = sm.Ref(0.8, 0.3);
  ASSERT_NE(s.PointToParam(target.GetXY(), &u, &v, &p), 0);
  // The target was taken at u = 0.8, in the second patch column. A result above 0.5 shows that the
  // local parameter was mapped back to the surface's own range.
  EXPECT_GT(u, 0.5);
  EXPECT_NEAR(p.x, target.x, 0.01);
  EXPECT_NEAR(p.y, target.y, 0.01);
}

TEST(BSplineS, TessellationUsesTheGivenToleranceAndRestoresIt) {
  SetSurfaceTolerance(0.01);
  CBSplineS plate = Plate();
  int triangles = 0;
  // The flat plate needs just two triangles for each of its two patches. The coarse 0.5 applies
  // during this call, and the global 0.01 must be back afterwards.
  plate.Tessellate(0.5, Count, &triangles);
  EXPECT_EQ(triangles, 4);
  EXPECT_EQ(GetSurfaceTolerance(), 0.01);
  CBSplineS s = Sample().Surface();
  int coarse = 0, fine = 0;
  s.Tessellate(0.1, Count, &coarse);
  s.Tessellate(0.001, Count, &fine);
  EXPECT_GT(fine, coarse);
}

TEST(BSplineS, MoveByDistance) {
  const CBSplineS plate = Plate();
  double u, v;
  // A zero displacement must return the start parameters exactly, without rounding from a step.
  plate.MoveByDistance(0.01, 1, 0, 0, 0.7, 0.3, &u, &v);
  EXPECT_EQ(u, 0.7);
  EXPECT_EQ(v, 0.3);
  // From (0.5, 0.25), one unit of length is half a parameter unit in both directions, giving (1.0,
  // 0.75).
  plate.MoveByDistance(0.01, 0, 1.0, 1.0, 0.5, 0.25, &u, &v);  // 2 units per u, 2 per v
  EXPECT_DOUBLE_EQ(u, 1.0);
  EXPECT_DOUBLE_EQ(v, 0.75);
  // Moves that would leave the surface stop at its border: 10 units back from u = 1 ends at 0, and
  // 10 units on from v = 0 ends at 1.
  plate.MoveByDistance(0.01, 1, -10, 10, 1.0, 0.0, &u, &v);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 1.0);
}

// ---------------------------------------------------------------- stored form

TEST(BSplineS, StoredFormGoldenBytesAndRoundTrip) {
  CBSplineS plate = Plate();
  const std::vector<unsigned char> bytes = StoreBytes(plate);
  std::vector<unsigned char> golden;
  // After two leading zeros come the degrees 1 and 1, the last pole indices 2 and 1 (one less than
  // the pole counts), the 6 poles, and the knot counts 5 and 4.
  for (int v : {0, 0, 1, 1, 2, 1, 6, 5, 4}) PutInt(golden, v);
  for (double k : {0, 0, 1, 2, 2}) PutDouble(golden, k);
  for (double k : {0, 0, 1, 1}) PutDouble(golden, k);
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      for (double c : {2.0 * i, 2.0 * j, 1.0, 1.0}) PutDouble(golden, c);
  // Nine 4-byte integers, nine knots of 8 bytes and six poles of four doubles: 36 + 72 + 192 = 300
  // bytes.
  ASSERT_EQ(bytes.size(), 36u + 9 * 8 + 6 * 32);
  EXPECT_EQ(bytes, golden);

  const Sample sm;
  CBSplineS s = sm.Surface();
  s.BuildPatches();
  CBSplineS back;
  ASSERT_TRUE(LoadBytes(back, StoreBytes(s)));
  EXPECT_EQ(back.GetPatchCountU(), 0);  // the cache is not stored
  EXPECT_EQ(StoreBytes(back), StoreBytes(s));
  for (double u : {0.1, 0.6})
    for (double v : {0.2, 0.8}) EXPECT_EQ(At(back, u, v), At(s, u, v));
}

TEST(BSplineS, ASurfaceWithoutANetStoresAndLoadsAsSuch) {
  CBSplineS empty;
  const std::vector<unsigned char> bytes = StoreBytes(empty);
  // A surface without a net is just the nine integers, all zero, with no knots or poles behind
  // them.
  EXPECT_EQ(bytes, std::vector<unsigned char>(36, 0));
  // Loading starts from a filled surface, to prove that an empty record clears the old net rather
  // than leaving it in place.
  CBSplineS back = Plate();
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_FALSE(back.HasNet());
  EXPECT_EQ(StoreBytes(back), bytes);
  double u = 0, v = 0;
  CVect3D p;
  EXPECT_EQ(back.PointToParam(CVect2D(0, 0), &u, &v, &p), 0);
  int triangles = 0;
  back.Tessellate(0.01, Count, &triangles);
  EXPECT_EQ(triangles, 0);
}

TEST(BSplineS, DamagedRecordsAreRejectedAndLeaveTheSurfaceAlone) {
  CBSplineS plate = Plate();
  const std::vector<unsigned char> good = StoreBytes(plate);
  // Replaces one 4-byte integer of the good record: the new value is written first, then the
  // untouched head goes in front and the tail behind. The length stays at 300, so only the value
  // itself is at fault.
  auto withInt = [&](int index, int value) {
    std::vector<unsigned char> b;
    PutInt(b, value);
    b.insert(b.begin(), good.begin(), good.begin() + 4 * index);
    b.insert(b.end(), good.begin() + 4 * index + 4, good.end());
    return b;
  };
  // The same for a double, addressed by byte offset. Knots start at 36 and poles at 36 + 72 = 108,
  // so 36 + 8 is the second u knot.
  auto withDouble = [&](size_t offset, double value) {
    std::vector<unsigned char> b(good.begin(), good.begin() + offset);
    PutDouble(b, value);
    b.insert(b.end(), good.begin() + offset + 8, good.end());
    return b;
  };
  const std::vector<std::vector<unsigned char>> damaged = {
      withInt(2, 0),                 // degree u 0
      withInt(3, 300),               // degree v beyond a patch's
      withInt(4, 0),                 // fewer u poles than the order
      withInt(6, 7),                 // pole count not nU nV
      withInt(7, 6),                 // knot count u against degree and index
      withInt(8, -1),                // negative knot count
      withInt(4, 0x7ffffffe),        // absurd counts
      withDouble(36 + 8, 5.0),       // knots u decreasing
      withDouble(36 + 16, NAN),      // knot not finite
      withDouble(36 + 72 + 8, INFINITY),  // pole not finite
      std::vector<unsigned char>(good.begin(), good.end() - 1),  // truncated
      std::vector<unsigned char>(good.begin(), good.begin() + 20),
  };
  CBSplineS s = Sample().Surface();
  const std::vector<unsigned char> before = StoreBytes(s);
  for (size_t i = 0; i < damaged.size(); ++i) {
    EXPECT_FALSE(LoadBytes(s, damaged[i])) << i;
    // Comparing the stored bytes after each failure shows that a rejected record changed nothing,
    // even if its fault lies near the end.
    EXPECT_EQ(StoreBytes(s), before) << i;
  }
  // Runs of knots longer than degree + 1.
  const std::vector<CVect4D> p(6, CVect4D(0, 0, 0, 1));
  // Four equal u knots at degree 1 exceed the allowed run of degree + 1 = 2. The constructor takes
  // them, but loading the stored record must fail.
  const double ku[] = {0, 0, 0, 0, 2, 2}, kv[] = {0, 0, 1, 1};
  CBSplineS runs(1, 1, 0, 0, 3, 2, p.data(), ku, kv);
  EXPECT_FALSE(LoadBytes(s, StoreBytes(runs)));
}

// ---------------------------------------------------------------- the patch cache

// Every operation that changes the shape must drop the cache, so that an inversion finds the
// surface where it now is.
TEST(BSplineS, EveryChangeDropsThePatchCache) {
  SetSurfaceTolerance(0.01);
  // The plate moved to x = 10 .. 14 is the source for the changes that replace the whole surface:
  // Copy, Set and Load.
  const CBSplineS shifted = [] {
    CBSplineS s = Plate();
    s.Translate(CVect3D(10, 0, 0));
    return s;
  }();
  CMat4x4 move;
  move.SetTranslation(10, 0, 0);
  struct Change {
    const char* name;
    std::function<void(CBSplineS&)> apply;
  } changes[] = {
      {"Translate", [](CBSplineS& s) { s.Translate(CVect3D(10, 0, 0)); }},
      {"Transform", [&](CBSplineS& s) { s.Transform(move); }},
      {"TransformHomogeneous", [&](CBSplineS& s) { s.TransformHomogeneous(move); }},
      {"Scale", [](CBSplineS& s) { s.Scale(CVect3D(-10, 0, 0), 2, 1, 1); }},
      {"RotateXY", [](CBSplineS& s) { s.RotateXY(CVect3D(7, 1, 0), kPi); }},
      {"Copy", [&](CBSplineS& s) { s.Copy(shifted); }},
      {"Set", [&](CBSplineS& s) {
         std::vector<CVect4D> p;
         for (int i = 0; i < 6; ++i) p.push_back(shifted.GetControlPoint(i % 3, i / 3));
         const double ku[] = {0, 0, 1, 2, 2}, kv[] = {0, 0, 1, 1};
         s.Set(1, 1, 0, 0, 3, 2, p.data(), ku, kv);
       }},
      {"Load", [&](CBSplineS& s) {
         CBSplineS copy(shifted);
         // A failing ASSERT returns from this lambda only; the checks in the loop below still run.
         ASSERT_TRUE(LoadBytes(s, StoreBytes(copy)));
       }},
      {"ControlPoint", [](CBSplineS& s) {
         for (int j = 0; j < 2; ++j)
           for (int i = 0; i < 3; ++i) s.GetControlPoint(i, j).x += 10;
       }},
      {"SubSurfaceIntoItself", [](CBSplineS& s) {
         s.Translate(CVect3D(10, 0, 0));
         // Translate has already emptied the cache, so it is built again here; otherwise the zero
         // patch count would prove nothing about the cut.
         s.BuildPatches();
         s.SubSurface(0, 1, 0, 1, nullptr);  // only the first half (x 10 .. 12) is left
       }},
      {"SplitIntoItself", [](CBSplineS& s) {
         s.Translate(CVect3D(10, 0, 0));
         s.BuildPatches();
         // The surface is source and target at once, and the null pointer discards the upper half.
         // The kept half covers x = 10 .. 12, which still contains (11, 1).
         s.SplitAtU(1.0, &s, nullptr);
       }},
  };
  for (const Change& c : changes) {
    CBSplineS s = Plate();
    double u, v;
    CVect3D p;
    ASSERT_EQ(s.PointToParam(CVect2D(1, 1), &u, &v, &p), 1);  // builds the cache
    c.apply(s);
    EXPECT_EQ(s.GetPatchCountU(), 0) << c.name;
    EXPECT_NE(s.PointToParam(CVect2D(11, 1), &u, &v, &p), 0) << c.name;
    ExpectNear(p, CVect3D(11, 1, 1), 1e-9);
    // The old position must now miss; a stale cache would still find the point there.
    EXPECT_EQ(s.PointToParam(CVect2D(1, 1), &u, &v, &p), 0) << c.name;
  }
}

// ---------------------------------------------------------------- constructions and edits

TEST(SurfaceEdits, FullRevolutionIsACylinder) {
  const CVect4D line[] = {{1, 0, 0, 1}, {1, 0, 2, 1}};
  const double k[] = {0, 0, 1, 1};
  const CBSplineC profile(1, 0, 2, line, k);
  CBSplineS s;
  s.MakeRevolution(profile, CVect3D(0, 0, 0), CVect3D(0, 0, 3), 1, 0, 0);
  ASSERT_EQ(s.GetNbPointsU(), 9);
  ASSERT_EQ(s.GetNbPointsV(), 2);
  EXPECT_TRUE(s.IsClosedU());
  // Four quadratic quarter arcs need 2 * 4 + 1 = 9 poles and 9 + 2 + 1 = 12 knots, with double
  // knots where arcs join.
  const double ku[] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
  ASSERT_EQ(s.GetNbKnotsU(), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(*s.GetKnotU(i), ku[i]);
  // Even poles lie on the circle with weight 1; odd ones are the corners between them, with weight
  // cos 45 degrees, half the angle of a quarter arc.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(s.GetControlPoint(i, 0).w, i % 2 ? std::cos(kPi / 4) : 1.0, 1e-15);
  for (int j = 0; j < 2; ++j) ExpectNear(s.GetControlPoint(0, j).GetPoint3D(), s.GetControlPoint(8, j).GetPoint3D(), 1e-12);
  ExpectNear(s.GetControlPoint(4, 0).GetPoint3D(), CVect3D(1, 0, 0), 0);  // the profile at angle 0
  // The step 0.25 is exact in binary, so the loop really reaches u = 4 and tests the closing seam.
  for (double u = 0; u <= 4; u += 0.25)
    for (double v : {0.0, 0.5, 1.0}) {
      const CVect3D p = At(s, u, v);
      EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12);
      EXPECT_NEAR(p.z, 2 * v, 1e-12);
    }
}

TEST(SurfaceEdits, PartialRevolutionsAndPolesOnTheAxis) {
  const CVect4D line[] = {{0, 0, 0, 1}, {2, 0, 1, 1}, {1, 0, 3, 2}};
  const double k[] = {0, 0, 0, 1, 1, 1};
  const CBSplineC profile(2, 0, 3, line, k);
  CBSplineS s;
  s.MakeRevolution(profile, CVect3D(0, 0, 0), CVect3D(0, 0, 1), 0, 0, kPi / 2);
  ASSERT_EQ(s.GetNbPointsU(), 3);
  const double ku[] = {0, 0, 0, 1, 1, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(*s.GetKnotU(i), ku[i]);
  for (int j = 0; j < 3; ++j) {
    EXPECT_EQ(s.GetControlPoint(0, j).GetPoint3D(), line[j].GetPoint3D());  // first column: profile
    EXPECT_EQ(s.GetControlPoint(0, j).w, line[j].w);
  }
  // The pole on the axis gives a column of identical poles.
  for (int i = 1; i < 3; ++i) ExpectNear(s.GetControlPoint(i, 0).GetPoint3D(), CVect3D(0, 0, 0), 1e-15);
  // Angles run from the frame's x towards its y = x ^ axis: here from +x towards -y.
  ExpectNear(At(s, 1, 0.5), CVect3D(0, -At(s, 0, 0.5).x, At(s, 0, 0.5).z), 1e-12);

  // Reuses the same surface, which must be replaced completely. The sweep now ends at angle 0, so
  // the last column, not the first, equals the profile.
  s.MakeRevolution(profile, CVect3D(0, 0, 0), CVect3D(0, 0, 1), 0, -kPi / 2, 0);
  ASSERT_EQ(s.GetNbPointsU(), 3);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(s.GetControlPoint(2, j).GetPoint3D(), line[j].GetPoint3D());
}

TEST(SurfaceEdits, SplittingAndCuttingOut) {
  std::vector<CVect4D> p;
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 5; ++i) p.push_back(CVect4D(i, j, (i * j) % 2, 1));
  const double ku[] = {0, 0, 0, 0, 1, 2, 2, 2, 2}, kv[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const CBSplineS s(3, 3, 0, 0, 5, 4, p.data(), ku, kv);
  CBSplineS lo, hi;
  // The cut is at the interior knot 1, so each half is a single cubic span with 4 poles. The
  // halves keep the original parameters, which is why they can be compared with s at the same u.
  s.SplitAtU(1.0, &lo, &hi);
  EXPECT_EQ(lo.GetNbPointsU(), 4);
  EXPECT_EQ(hi.GetNbPointsU(), 4);
  EXPECT_EQ(lo.GetNbPointsV(), 4);
  EXPECT_EQ(hi.GetUStart(), 1.0);
  for (double v : {0.0, 0.5, 1.0}) {
    ExpectNear(At(lo, 0.4, v), At(s, 0.4, v), 1e-12);
    ExpectNear(At(hi, 1.7, v), At(s, 1.7, v), 1e-12);
  }
  CBSplineS a, b, c, d;
  // The results come in the order low u low v, low u high v, high u low v, high u high v.
  s.Split4(0.5, 0.25, &a, &b, &c, &d);
  ExpectNear(At(a, 0.2, 0.1), At(s, 0.2, 0.1), 1e-12);
  ExpectNear(At(b, 0.2, 0.8), At(s, 0.2, 0.8), 1e-12);
  ExpectNear(At(c, 1.2, 0.1), At(s, 1.2, 0.1), 1e-12);
  ExpectNear(At(d, 1.9, 0.9), At(s, 1.9, 0.9), 1e-12);

  CBSplineS whole;
  CBSplineS src(s);
  // Limits outside the domain are cut back to it. Nothing is left to split, so the copy matches
  // byte for byte.
  src.SubSurface(-1, 5, 0, 1, &whole);
  EXPECT_EQ(StoreBytes(whole), StoreBytes(src));
  CBSplineS part;
  src.SubSurface(0, 1.5, 0.2, 1, &part);  // starts at uStart: no split at uLow
  EXPECT_EQ(part.GetUStart(), 0.0);
  EXPECT_EQ(part.GetUEnd(), 1.5);
  EXPECT_EQ(part.GetVStart(), 0.2);
  ExpectNear(At(part, 1.2, 0.6), At(s, 1.2, 0.6), 1e-12);
}

TEST(SurfaceEdits, CoonsSurfaces) {
  // Builds a degree 1 curve through n evenly spaced poles with knots 0, 0, 1 .. n - 1, n - 1. For
  // n = 4 these are 0, 0, 1, 2, 3, 3, so the parameter runs from 0 to 3.
  auto line = [](CVect3D a, CVect3D b, int n) {
    std::vector<CVect4D> p;
    std::vector<double> k{0, 0};
    for (int i = 0; i < n; ++i) p.push_back(CVect4D(a + (b - a) * (static_cast<double>(i) / (n - 1))));
    for (int i = 1; i < n - 1; ++i) k.push_back(i);
    k.push_back(n - 1);
    k.push_back(n - 1);
    return CBSplineC(1, 0, n, p.data(), k.data());
  };
  const CVect3D p00(0, 0, 0), p10(3, 0, 0), p01(0, 2, 0), p11(3, 2, 0);
  CBSplineS s;
  // The curves are given as v start, v end, u start, u end. Opposite sides share their pole count,
  // 4 along u and 3 along v, and all four meet at the corners.
  s.MakeCoons(line(p00, p10, 4), line(p01, p11, 4), line(p00, p01, 3), line(p10, p11, 3));
  ASSERT_EQ(s.GetNbPointsU(), 4);
  ASSERT_EQ(s.GetNbPointsV(), 3);
  ExpectNear(s.GetControlPoint(1, 1).GetPoint3D(), CVect3D(1, 1, 0), 1e-15);  // s = 1/3, t = 1/2
  ExpectNear(At(s, 1.5, 1), CVect3D(1.5, 1, 0), 1e-12);

  // A bent top edge: the inner pole is the Coons blend of the four boundary poles.
  CBSplineC top = line(p01, p11, 4);
  top.GetPoint(1) = CVect4D(1, 3, 1, 1);
  s.MakeCoons(line(p00, p10, 4), top, line(p00, p01, 3), line(p10, p11, 3));
  const double S = 1.0 / 3, T = 0.5;
  // Sum of the two linear blends minus the bilinear corner term, which both blends contain. Here
  // it comes to (1, 1.5, 0.5): raising the top pole by (0, 1, 1) moves the inner pole by half of
  // that, as T = 0.5.
  const CVect3D blend = CVect3D(0, 1, 0) * (1 - S) + CVect3D(3, 1, 0) * S + CVect3D(1, 0, 0) * (1 - T) +
                        CVect3D(1, 3, 1) * T - p00 * ((1 - S) * (1 - T)) - p10 * (S * (1 - T)) -
                        p01 * ((1 - S) * T) - p11 * (S * T);
  ExpectNear(s.GetControlPoint(1, 1).GetPoint3D(), blend, 1e-15);
}

TEST(SurfaceEdits, RigidAndAffineEditsKeepWeights) {
  const CVect4D p[] = {{2, 0, 6, 2}, {1, 1, 0, 1}, {0, 0, 0, 1}, {1, 0, 1, 1}};
  const double k[] = {0, 0, 1, 1};
  CBSplineS s(1, 1, 0, 0, 2, 2, p, k, k);
  // Returns the number of poles. The first pole has weight 2 and position (1, 0, 3); a quarter
  // turn takes it to (0, 1, 3), and the centre's z of 9 has no effect.
  EXPECT_EQ(s.RotateXY(CVect3D(0, 0, 9), kPi / 2), 4);
  ExpectNear(s.GetControlPoint(0, 0).GetPoint3D(), CVect3D(0, 1, 3), 1e-15);
  EXPECT_EQ(s.GetControlPoint(0, 0).w, 2.0);
  s.Scale(CVect3D(0, 1, 0), 2, 3, 4);
  // Scaling is relative to the centre (0, 1, 0): y sits on it and stays 1, while z becomes 3 * 4 =
  // 12.
  ExpectNear(s.GetControlPoint(0, 0).GetPoint3D(), CVect3D(0, 1, 12), 1e-15);
  EXPECT_EQ(s.GetControlPoint(0, 0).w, 2.0);
  CMat4x4 m;
  m.SetRotZ(kPi / 2);
  s.Transform(m);
  // The matrix turns the other way from RotateXY for the same angle: (0, 1) goes to (1, 0), and
  // the second use below takes that to (0, -1).
  ExpectNear(s.GetControlPoint(0, 0).GetPoint3D(), CVect3D(1, 0, 12), 1e-15);
  EXPECT_EQ(s.GetControlPoint(0, 0).w, 2.0);
  s.TransformHomogeneous(m);
  ExpectNear(s.GetControlPoint(0, 0).GetPoint3D(), CVect3D(0, -1, 12), 1e-15);
}
