#include "geomclasses/bezierc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "archive_util.h"

namespace {
struct Emitted {
  int code;
  CVect3D p;
  CVect3D q;
  int degree;
};

int Collect(int code, const CBezierC* piece, const CVect3D* p, const CVect3D* q, void* user) {
  auto* out = static_cast<std::vector<Emitted>*>(user);
  out->push_back(Emitted{code, p ? *p : CVect3D(), q ? *q : CVect3D(), piece ? piece->GetDegree() : -1});
  return 0;
}

CBezierC Curve(std::initializer_list<CVect4D> poles) {
  std::vector<CVect4D> v(poles);
  return CBezierC(static_cast<unsigned char>(v.size() - 1), v.data());
}

CBezierC Arch() { return Curve({{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 0, 1}}); }

CBezierC QuarterCircle() {
  const double h = std::sqrt(0.5);
  return Curve({{1, 0, 0, 1}, {h, h, 0, h}, {0, 1, 0, 1}});
}

void ExpectPoint(const CVect3D& a, double x, double y, double tol = 1e-12) {
  EXPECT_NEAR(a.x, x, tol);
  EXPECT_NEAR(a.y, y, tol);
}
}  // namespace

TEST(BezierC, EvaluationClampsToTheEndPoles) {
  const CBezierC arch = Arch();
  CVect4D p;
  CVect3D t;
  arch.Evaluate(-0.5, &p, &t);
  ExpectPoint(p.GetPoint3D(), 0, 0);
  EXPECT_EQ(t, CVect3D(2, 4, 0));  // n (P1 - P0)
  arch.Evaluate(1.5, &p, &t);
  ExpectPoint(p.GetPoint3D(), 2, 0);
  EXPECT_EQ(t, CVect3D(2, -4, 0));
  arch.Evaluate(0.5, &p, &t);
  ExpectPoint(p.GetPoint3D(), 1, 1);
  EXPECT_EQ(t, CVect3D(2, 0, 0));
  // A rational point: the quarter circle passes through (cos 45, sin 45).
  QuarterCircle().Evaluate(0.5, &p);
  ExpectPoint(p.GetPoint3D(), std::sqrt(0.5), std::sqrt(0.5), 1e-15);
}

TEST(BezierC, SplitAtHalf) {
  const CBezierC arch = Arch();
  CBezierC left, right;
  arch.Split(0.5, &left, &right);
  const double l[3][2] = {{0, 0}, {0.5, 1}, {1, 1}}, r[3][2] = {{1, 1}, {1.5, 1}, {2, 0}};
  for (int i = 0; i < 3; ++i) {
    ExpectPoint(left.GetPoint(i)->GetPoint3D(), l[i][0], l[i][1]);
    ExpectPoint(right.GetPoint(i)->GetPoint3D(), r[i][0], r[i][1]);
  }
  CBezierC self = Arch();
  self.Split(0.5, &self, nullptr);  // into itself
  ExpectPoint(self.GetPoint(2)->GetPoint3D(), 1, 1);
  self.Reverse();
  ExpectPoint(self.GetPoint(0)->GetPoint3D(), 1, 1);
}

TEST(BezierC, FlatnessAndBoxes) {
  const CBezierC line = Curve({{0, 0, 0, 1}, {5, 5, 5, 1}});
  EXPECT_TRUE(line.IsFlat(1e-9));
  EXPECT_FALSE(Arch().IsFlat(1.0));   // middle pole at distance 2
  EXPECT_TRUE(Arch().IsFlat(2.0001));
  const CBezierC loop = Curve({{0, 0, 0, 1}, {0, 0.5, 0, 1}, {0, 0, 0, 1}});  // P0 = Pn: distance to P0
  EXPECT_FALSE(loop.IsFlat(0.5));
  EXPECT_TRUE(loop.IsFlat(0.51));
  CVect3D lo, hi;
  Arch().GetPoleBox(lo, hi);
  EXPECT_EQ(lo, CVect3D(0, 0, 0));
  EXPECT_EQ(hi, CVect3D(2, 2, 0));
  CBezierC().GetPoleBox(lo, hi);
  EXPECT_EQ(lo, CVect3D(1e30, 1e30, 1e30));
}

TEST(BezierC, RayCrossingsOfTheArch) {
  SetCurveTolerance(0.01);
  const CBezierC arch = Arch();
  struct Case {
    double x, y;
    int expected;
  } cases[] = {{0.5, -1, 0}, {1, 0.5, 1}, {-1, 0.5, 2}, {3, 0.5, 0}, {1, 1.5, 0}};
  for (const Case& c : cases) EXPECT_EQ(arch.CountCrossings(CVect4D(c.x, c.y, 0, 1)), c.expected) << c.x << "," << c.y;
}

TEST(BezierC, DiscretizeEmitsEvenStepsWithoutTheStart) {
  std::vector<Emitted> out;
  Curve({{0, 0, 0, 1}, {1, 0, 0, 1}}).Discretize(0.01, 0.3, Collect, &out);
  ASSERT_EQ(out.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(out[i].code, 1);
    EXPECT_DOUBLE_EQ(out[i].p.x, 0.25 * (i + 1));
  }
  out.clear();
  Curve({{1, 1, 0, 1}, {1, 1, 0, 1}}).Discretize(0.01, 0.3, Collect, &out);
  EXPECT_TRUE(out.empty());
}

// Tolerances and steps that can never be met, and poles that are not numbers, end the halving:
// the pieces still chain from the start to the end of the curve.
TEST(BezierC, FlatteningEndsOnUnusableTolerancesAndPoles) {
  const double nan = std::nan("");
  const double inf = HUGE_VAL;
  for (double tol : {0.0, -1.0, nan}) {
    SCOPED_TRACE(tol);
    std::vector<Emitted> out;
    Arch().Approximate(tol, CBezierC::kLines | CBezierC::kArcs, Collect, &out);
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.size(), 1000000u);
    ExpectPoint(out.back().p, 2, 0);
    out.clear();
    Arch().Discretize(tol, 0.5, Collect, &out);
    ASSERT_FALSE(out.empty());
    EXPECT_LT(out.size(), 1000000u);
    ExpectPoint(out.back().p, 2, 0);
  }
  for (double step : {0.0, -2.0, nan}) {  // one line a flat piece
    std::vector<Emitted> out;
    Curve({{0, 0, 0, 1}, {1, 0, 0, 1}}).Discretize(0.01, step, Collect, &out);
    ASSERT_EQ(out.size(), 1u);
    ExpectPoint(out[0].p, 1, 0);
  }
  std::vector<Emitted> out;
  Curve({{0, 0, 0, 1}, {nan, 2, 0, 1}, {2, 0, 0, 1}}).Approximate(0.01, CBezierC::kLines, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  ExpectPoint(out[0].p, 2, 0);
  out.clear();
  Curve({{0, 0, 0, 1}, {1, inf, 0, 1}, {2, 0, 0, 1}}).Discretize(0.01, 0.5, Collect, &out);
  EXPECT_TRUE(out.empty());
}

// Curves with absurd coordinates (a damaged file) are flattened in a bounded number of pieces at
// an ordinary tolerance and step and still end at their end; beyond 1e150 only the end is given.
TEST(BezierC, FlatteningOfHugeCurvesStaysBounded) {
  struct Count {
    long n = 0;
    CVect3D last;
  };
  auto count = [](int, const CBezierC*, const CVect3D* p, const CVect3D*, void* user) {
    auto* c = static_cast<Count*>(user);
    ++c->n;
    if (p) c->last = *p;
    return 0;
  };
  auto curve = [](double big) {
    return Curve({{0, 0, 0, 1}, {big, big, 0, 1}, {2 * big, -big, 0, 1}, {3 * big, 0, 0, 1}});
  };
  for (double big : {1e120, 1e224}) {
    SCOPED_TRACE(big);
    Count lines;
    curve(big).Approximate(1e-5, CBezierC::kLines | CBezierC::kArcs, count, &lines);
    EXPECT_GE(lines.n, 1);
    EXPECT_LT(lines.n, 1000000);
    EXPECT_EQ(lines.last.x, 3 * big);
    Count points;
    curve(big).Discretize(1e-5, 1e-3, count, &points);
    EXPECT_LT(points.n, 10000000);
    if (big < 1e150) EXPECT_EQ(points.last.x, 3 * big);
  }
}

TEST(BezierC, ApproximationByLines) {
  std::vector<Emitted> out;
  Curve({{0, 0, 0, 1}, {3, 4, 0, 1}}).Approximate(0.01, CBezierC::kLines, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 1);
  EXPECT_EQ(out[0].p, CVect3D(3, 4, 0));

  out.clear();  // collinear poles: tangents on the chord, so no arc is tried
  Curve({{0, 0, 0, 1}, {1, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}})
      .Approximate(0.01, CBezierC::kLines | CBezierC::kArcs, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 1);

  out.clear();  // a bent curve is halved until the pieces are flat; the ends chain up
  Arch().Approximate(0.01, CBezierC::kLines, Collect, &out);
  ASSERT_GT(out.size(), 4u);
  ExpectPoint(out.back().p, 2, 0);
  for (const Emitted& e : out) EXPECT_EQ(e.code, 1);
}

TEST(BezierC, QuarterCircleBecomesOneArcWithTheRightSense) {
  std::vector<Emitted> out;
  QuarterCircle().Approximate(0.001, CBezierC::kLines | CBezierC::kArcs, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 3);  // counter-clockwise
  ExpectPoint(out[0].p, 0, 1);
  ExpectPoint(out[0].q, 0, 0, 1e-12);

  CBezierC reversed = QuarterCircle();
  reversed.Reverse();
  out.clear();
  reversed.Approximate(0.001, CBezierC::kLines | CBezierC::kArcs, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 2);  // clockwise
  ExpectPoint(out[0].p, 1, 0);
  ExpectPoint(out[0].q, 0, 0, 1e-12);

  // At a height the arc keeps its plane.
  const double h = std::sqrt(0.5);
  out.clear();
  Curve({{1, 0, 2, 1}, {h, h, 2 * h, h}, {0, 1, 2, 1}})
      .Approximate(0.001, CBezierC::kLines | CBezierC::kArcs, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].p.z, 2.0);
  EXPECT_EQ(out[0].q.z, 2.0);
}

// An arch whose end tangents differ: two arcs of different radii meeting above the chord with
// a common tangent. The tangent lengths are tuned so that the sagitta check accepts the pair.
TEST(BezierC, AsymmetricArchBecomesTwoTangentArcs) {
  const double a = 30 * 3.141592653589793 / 180, b = 60 * 3.141592653589793 / 180;
  auto make = [&](double lambda) {
    return Curve({{0, 0, 0, 1},
                  {lambda * std::cos(a), lambda * std::sin(a), 0, 1},
                  {1 - lambda * std::cos(b), lambda * std::sin(b), 0, 1},
                  {1, 0, 0, 1}});
  };
  // Sagitta of the biarc for these tangents (s1 = (1 - cos A) R1 with R1 = k R2).
  const double k = (1 - std::cos(b)) / (1 - std::cos(a));
  const double r2 = 1 / (k * std::sin(a) + std::sin(b));
  const double sagitta = (1 - std::cos(a)) * k * r2;
  double lo = 0.05, hi = 0.6;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    CVect4D m;
    make(mid).Evaluate(0.5, &m);
    const CVect3D c = m.GetPoint3D();
    (std::hypot(c.x - 0.5, c.y) < sagitta ? lo : hi) = mid;
  }
  std::vector<Emitted> out;
  make(lo).Approximate(1e-6, CBezierC::kLines | CBezierC::kArcs, Collect, &out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].code, 2);  // the arch turns clockwise
  EXPECT_EQ(out[1].code, 2);
  const CVect3D J = out[0].p, O1 = out[0].q, O2 = out[1].q;
  ExpectPoint(out[1].p, 1, 0);
  const double R1 = Distance3D(O1, CVect3D(0, 0, 0)), R2 = Distance3D(O2, CVect3D(1, 0, 0));
  EXPECT_NEAR(Distance3D(O1, J), R1, 1e-9);
  EXPECT_NEAR(Distance3D(O2, J), R2, 1e-9);
  EXPECT_NEAR(R1, k * r2, 1e-9);
  EXPECT_NEAR(R2, r2, 1e-9);
  EXPECT_NEAR(J.y, sagitta, 1e-9);  // above Q at the common sagitta
  EXPECT_NEAR(Cross2D((J - O1).GetXY(), (J - O2).GetXY()), 0.0, 1e-9);  // tangent arcs
}

TEST(BezierC, WholePiecesWhenTheReceiverTakesThem) {
  std::vector<Emitted> out;
  Arch().Approximate(0.01, CBezierC::kLines | CBezierC::kPieces, Collect, &out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].code, 4);
  EXPECT_EQ(out[0].degree, 2);
  // A rational piece is not its polynomial look-alike: it is cut until they agree.
  out.clear();
  QuarterCircle().Approximate(1e-4, CBezierC::kLines | CBezierC::kPieces, Collect, &out);
  EXPECT_GT(out.size(), 1u);
  for (const Emitted& e : out) EXPECT_EQ(e.code, 4);
}

TEST(BezierC, ArcCentreSides) {
  double cx, cy;
  ArcCentre(1, 0, 0, 1, cx, cy, 1, true);
  EXPECT_NEAR(cx, 0, 1e-15);
  EXPECT_NEAR(cy, 0, 1e-15);
  ArcCentre(1, 0, 0, 1, cx, cy, 1, false);
  EXPECT_NEAR(cx, 1, 1e-15);
  EXPECT_NEAR(cy, 1, 1e-15);
  ArcCentre(1, 0, 0, 1, cx, cy, -1, true);  // a negative radius flips the side
  EXPECT_NEAR(cx, 1, 1e-15);
  ArcCentre(0, 0, 4, 0, cx, cy, 1, true);  // too small: the midpoint
  EXPECT_EQ(cx, 2.0);
  EXPECT_EQ(cy, 0.0);
}

TEST(BezierC, CurvesClose) {
  const CBezierC a = Arch();
  CBezierC b = Arch();
  EXPECT_TRUE(BezierCurvesClose(a, b, 1e-9));
  b.GetPoint(1)->y = 2.1;
  EXPECT_TRUE(BezierCurvesClose(a, b, 0.06));
  EXPECT_FALSE(BezierCurvesClose(a, b, 0.04));
  b = Arch();
  b.GetPoint(2)->x = 2.5;
  EXPECT_FALSE(BezierCurvesClose(a, b, 0.4));
}

TEST(BezierC, StoredFormAndDamagedRecords) {
  CBezierC cubic = Curve({{0, 0, 0, 1}, {1, 2, 3, 0.5}, {4, 5, 6, 1}, {7, 8, 9, 2}});
  const std::vector<unsigned char> bytes = StoreBytes(cubic);
  ASSERT_EQ(bytes.size(), 132u);
  std::vector<unsigned char> golden;
  PutInt(golden, 3);
  for (int i = 0; i < 4; ++i)
    for (double v : {cubic.GetPoint(i)->x, cubic.GetPoint(i)->y, cubic.GetPoint(i)->z, cubic.GetPoint(i)->w})
      PutDouble(golden, v);
  EXPECT_EQ(bytes, golden);

  CBezierC back;
  ASSERT_TRUE(LoadBytes(back, bytes));
  ASSERT_EQ(back.GetDegree(), 3);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(back.GetPoint(i)->GetPoint3D(), cubic.GetPoint(i)->GetPoint3D());
    EXPECT_EQ(back.GetPoint(i)->w, cubic.GetPoint(i)->w);
  }

  // Damaged: a degree outside 0 .. 255, or fewer poles than the degree says. The curve loaded
  // before stays as it was.
  for (int degree : {-1, 256, 0x7fffffff}) {
    std::vector<unsigned char> bad;
    PutInt(bad, degree);
    bad.insert(bad.end(), bytes.begin() + 4, bytes.end());
    EXPECT_FALSE(LoadBytes(back, bad)) << degree;
  }
  std::vector<unsigned char> cut(bytes.begin(), bytes.end() - 8);
  EXPECT_FALSE(LoadBytes(back, cut));
  ASSERT_EQ(back.GetDegree(), 3);
  EXPECT_EQ(back.GetPoint(3)->w, 2.0);
}

TEST(BezierC, ACurveWithoutPolesStoresALoadableRecord) {
  CBezierC empty;
  const std::vector<unsigned char> bytes = StoreBytes(empty);
  ASSERT_EQ(bytes.size(), 36u);
  CBezierC back = Arch();
  ASSERT_TRUE(LoadBytes(back, bytes));
  EXPECT_EQ(back.GetDegree(), 0);
  EXPECT_EQ(back.GetPoint(0)->w, 1.0);
}

TEST(BezierC, CopiesAreDeep) {
  CBezierC a = Arch();
  CBezierC b(a);
  CBezierC c;
  c = a;
  a.GetPoint(1)->y = 7;
  EXPECT_EQ(b.GetPoint(1)->y, 2.0);
  EXPECT_EQ(c.GetPoint(1)->y, 2.0);
  CBezierC empty, copy(empty);
  EXPECT_EQ(copy.GetDegree(), 0);
}

TEST(Tolerances, AreProcessWideSettings) {
  EXPECT_EQ(GetSurfaceTolerance(), 0.01);
  SetCurveTolerance(0.5);
  EXPECT_EQ(GetCurveTolerance(), 0.5);
  SetCurveTolerance(0.01);
}
