// Planar geometry of the Voronoi diagram: helpers, frames, line and parabola crossings, bisector
// geometry and parametrisation of single darts.
#include <gtest/gtest.h>

#include <cmath>

#include "mxtesthelp.h"
#include "vor/mxdiagvor.h"

namespace {

void expectPt(const GxVector2& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
}

TEST(VorGeom, PlanarHelpers) {
  EXPECT_DOUBLE_EQ(DistPtDte(GxVector2(3, 4), GxVector2(1, 0)), 4.0);
  EXPECT_EQ(DistPtDte(GxVector2(3, 4), GxVector2(0, 0)), 0.0);
  EXPECT_EQ(DistPtDte(GxVector2(5, 1e-12), GxVector2(1, 0)), 0.0);
  EXPECT_DOUBLE_EQ(SinPtDte(GxVector2(0, 1), GxVector2(1, 0)), 1.0);
  EXPECT_DOUBLE_EQ(SinPtDte(GxVector2(0, -1), GxVector2(1, 0)), -1.0);
  EXPECT_EQ(SinPtDte(GxVector2(2, 0), GxVector2(1, 0)), 0.0);
  EXPECT_TRUE(IsInfini(GxVector2(1.7e308, 1.7e308)));
  EXPECT_FALSE(IsInfini(GxVector2(1.7e308, 0)));
  const GxVector2 o(0, 0), x(1, 0);
  EXPECT_EQ(CoteDroite(o, x, GxVector2(0, -1)), 1);
  EXPECT_EQ(CoteDroite(o, x, GxVector2(0, 1)), -1);
  EXPECT_EQ(CoteDroite(o, x, GxVector2(7, 5e-12)), 0);
  EXPECT_TRUE(SurDroite(o, GxVector2(1, 1), GxVector2(3, 3 + 1e-12)));
  EXPECT_FALSE(SurDroite(o, GxVector2(1, 1), GxVector2(3, 3 + 1e-10)));
  const GxVector2 pv = ProdVect2(GxVector2(1, 0), GxVector2(0, 1));
  expectPt(pv, -1, 1);
}

TEST(VorGeom, FramesAndBoxes) {
  const GxBBox2 b(GxVector2(-2, 1), GxVector2(3, 5));
  expectPt(GetBoxDiag2(b), 5, 4);
  EXPECT_EQ(SensRepere(GxMatrix3x3(1, 0, 0, 0, 1, 0, 0, 0, 1)), 1.0);
  // Rotation by 90 degrees and translation (2, 3).
  const GxMatrix3x3 W = InverseRepere(GxMatrix3x3(0, -1, 2, 1, 0, 3, 0, 0, 1));
  const GxVector3 a = W * GxVector3(2, 3, 1), c = W * GxVector3(2, 4, 1);
  expectPt(GxVector2(a[0], a[1]), 0, 0);
  expectPt(GxVector2(c[0], c[1]), 1, 0);
  // Reflection with c = 1, s = 0 and translation (0, 5).
  const GxMatrix3x3 R = InverseRepere(GxMatrix3x3(1, 0, 0, 0, -1, 5, 0, 0, 1));
  const GxVector3 r1 = R * GxVector3(1, 5, 1), r2 = R * GxVector3(0, 4, 1);
  expectPt(GxVector2(r1[0], r1[1]), 1, 0);
  expectPt(GxVector2(r2[0], r2[1]), 0, 1);
}

TEST(VorGeom, LineCrossings) {
  struct Case {
    GxVector2 a1, a2, b1, b2;
    long result;
    double x, y;
  } cases[] = {
      {{0, 0}, {1, 0}, {2, -1}, {2, 3}, 1, 2, 0},
      {{0, 0}, {1, 0}, {2, -1}, {2, -5}, 1, 2, 0},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1}, 0, 9, 9},
      {{0, 0}, {1, 0}, {5, 0}, {7, 0}, 2, 9, 9},
      {{0, 0}, {1, 0}, {0, 1}, {1, 1 + 5e-12}, 0, 9, 9},
  };
  for (const Case& c : cases) {
    GxVector2 out(9, 9);
    EXPECT_EQ(IntersecDroites(&c.a1, &c.a2, &c.b1, &c.b2, &out), c.result);
    expectPt(out, c.x, c.y);
  }
  // The reach only places the second points: unit and long directions cross alike.
  const GxVector2 P1(0, 0), d1(1, 0), P2(2, -1), d2(0, -1), d2long(0, -1000);
  GxVector2 o1, o2;
  EXPECT_EQ(IntersecBissDroites(10.0, &P1, &d1, &P2, &d2, &o1), 1);
  EXPECT_EQ(IntersecBissDroites(10.0, &P1, &d1, &P2, &d2long, &o2), 1);
  expectPt(o1, 2, 0);
  expectPt(o2, 2, 0);
}

TEST(VorGeom, QuadraticRoots) {
  double r[2];
  const double a[3] = {1e-12, 2, -4};
  ASSERT_EQ(SolvePolynomial(2, a, r), 1);
  EXPECT_DOUBLE_EQ(r[0], 2.0);
  const double b[3] = {0, 0, 3};
  EXPECT_EQ(SolvePolynomial(2, b, r), 0);
  const double c[3] = {1, 0, -4};
  ASSERT_EQ(SolvePolynomial(2, c, r), 2);
  EXPECT_DOUBLE_EQ(r[0], 2.0);
  EXPECT_DOUBLE_EQ(r[1], -2.0);
  // A small leading coefficient, both signs of b (a line nearly parallel to a parabola's axis):
  // the root near -c/b keeps its digits (it was computed as a difference of nearly equal numbers,
  // off by some 1e-7 here), in the same order as before.
  for (const double s : {1.0, -1.0}) {
    const double e[3] = {1e-9, 3 * s, -3};
    ASSERT_EQ(SolvePolynomial(2, e, r), 2);
    const double near = s > 0 ? r[0] : r[1], far = s > 0 ? r[1] : r[0];
    const double exact = 2 * 3 / (3 * s + s * std::sqrt(9 + 12e-9));  // near 1 / s, no cancellation
    EXPECT_NEAR(near, exact, 1e-15);
    EXPECT_NEAR(far, -3 * s / 1e-9, 1e-6 * 3e9);
  }
}

TEST(VorGeom, LineAndParabola) {
  mxDiagVor d(nullptr, 0);
  GxVector2 out[2];
  long n = -1;
  const GxVector2 X(1, 0), Y(0, 1), O(0, 0);
  EXPECT_EQ(d.LineParabolaCrossing(X, Y, O, 2, GxVector2(-4, 1), GxVector2(4, 1), out, &n), 2);
  expectPt(out[0], -2, 1);
  expectPt(out[1], 2, 1);
  EXPECT_EQ(d.LineParabolaCrossing(X, Y, O, 2, GxVector2(0, -1), GxVector2(1, -1), out, &n), 0);
  EXPECT_EQ(n, 0);
  ASSERT_EQ(d.LineParabolaCrossing(X, Y, O, 2, GxVector2(-4, 0), GxVector2(4, 0), out, &n), 1);
  expectPt(out[0], 0, 0);
  ASSERT_EQ(d.LineParabolaCrossing(X, Y, O, 2, GxVector2(3, 0), GxVector2(3, 5), out, &n), 1);
  expectPt(out[0], 3, 2.25);
  ASSERT_EQ(d.LineParabolaCrossing(GxVector2(0, 1), GxVector2(-1, 0), GxVector2(5, 5), 1, GxVector2(4.5, 0),
                                   GxVector2(4.5, 10), out, &n),
            2);
  expectPt(out[0], 4.5, 4);
  expectPt(out[1], 4.5, 6);
  // A parabola without a focal distance has no frame: the construction fails instead of
  // carrying NaNs on.
  EXPECT_EQ(d.LineParabolaCrossing(X, Y, O, 0, GxVector2(-4, 1), GxVector2(4, 1), out, &n), 0);
  EXPECT_TRUE(d.echec);
}

// One contour mesh holding the edges the dart tests need, each with its Voronoi attribute.
struct DartFixture {
  MeshPtr mesh = NewMesh();
  mxDiagVor diag{nullptr, 0};
  GxBBox2 box{GxVector2(-100, -100), GxVector2(100, 100)};
  MxPstMesh::edge* edge(double x0, double y0, double x1, double y1) {
    MxPstMesh::edge* e = AddEdge(*mesh, mesh->AddVertex(GxVector3(x0, y0, 0)), mesh->AddVertex(GxVector3(x1, y1, 0)));
    auto* a = new MxAlgVor::AttrEdgeVor();
    a->pstMeshBox = &box;
    a->pstMeshBoxDiag = std::sqrt(2.0) * 200;
    mesh->AddEleAttr(e, a, true);
    return e;
  }
  // A dart with start vertex s (clearance ds) and, unless open, far vertex f (clearance df).
  BrinVor* pair(const GenVor& g1, const GenVor& g2, GxVector2 s, double ds, const GxVector2* f = nullptr,
                double df = 1) {
    BrinVor* d = diag.NewBrinPair(g1, g2);
    d->SetSommet(diag.NewSommet());
    d->SetPoint1(s);
    d->SetD1(ds);
    if (f) {
      // Not a dead end: the piece has a far vertex.
      d->Phi() = diag.NewBrinPair(g1, g2);
      d->Alpha()->SetSommet(diag.NewSommet());
      d->Alpha()->SetPoint1(*f);
      d->Alpha()->SetD1(df);
    }
    return d;
  }
};

TEST(VorDart, FreshPair) {
  DartFixture fx;
  MxPstMesh::edge* e = fx.edge(0, 0, 10, 0);
  BrinVor* d1 = fx.diag.NewBrinPair(e, true, false, e, false, true);
  BrinVor* d2 = d1->Alpha();
  EXPECT_TRUE(d1->Last());
  EXPECT_TRUE(d2->Last());
  EXPECT_EQ(d1->GetPrec(), d2);
  EXPECT_EQ(d1->GetPrecAlpha(), d1);
  EXPECT_EQ(AvanceDroite(d1), d2);
  EXPECT_EQ(AvanceGauche(d1), d2);
  EXPECT_EQ(d1->GetD1(), 1.7e308);
  EXPECT_EQ(d1->GetD2(), 1.7e308);
  EXPECT_TRUE(IsInfini(d1->GetPoint1()));
  EXPECT_FALSE(d1->LastBord());
  d2->SetSommet(fx.diag.NewSommet());
  d2->SetD1(1e-300);
  EXPECT_FALSE(d1->LastBord());
  d2->SetD1(0.0);
  EXPECT_TRUE(d1->LastBord());
  EXPECT_EQ(fx.diag.nbBrins, 2);
}

TEST(VorDart, InsertionAtVertex) {
  DartFixture fx;
  MxPstMesh::edge* e = fx.edge(0, 0, 10, 0);
  BrinVor* N = fx.diag.NewBrinPair(e, true, false, e, true, true);
  BrinVor* x = fx.diag.NewBrinPair(e, true, false, e, true, true);
  BrinVor* y = fx.diag.NewBrinPair(e, true, false, e, true, true);
  BrinVor* z = fx.diag.NewBrinPair(e, true, false, e, true, true);
  fx.diag.AddPrecFront(N, x);
  BrinVor* ys[1] = {y};
  fx.diag.AddPrec(z, ys, 1);
  // The same links as AddPrecFront: x ends at N's start, turning N -> Alpha(x) -> N.
  EXPECT_EQ(N->Sigma(), x->Alpha());
  EXPECT_EQ(x->Alpha()->Sigma(), N);
  EXPECT_EQ(z->Sigma(), y->Alpha());
  EXPECT_EQ(y->Alpha()->Sigma(), z);
  EXPECT_EQ(x->Alpha()->GetSommet(), N->GetSommet());
  EXPECT_EQ(N->GetPrec(), x);
}

TEST(VorDart, BisectorKinds) {
  DartFixture fx;
  MxPstMesh::edge* seg = fx.edge(0, 0, 10, 0);
  MxPstMesh::edge* pt = fx.edge(4, 3, 4, 8);
  MxPstMesh::edge* near = fx.edge(12, 1e-12, 12, 5);
  // A point off the segment's line makes a parabola; a point on the line within the zero, or
  // the segment's own end, a straight bisector.
  EXPECT_FALSE(fx.diag.NewBrinPair(GenVor{pt, false, false}, GenVor{seg, true, false})->IsDroite());
  EXPECT_TRUE(fx.diag.NewBrinPair(GenVor{near, false, false}, GenVor{seg, true, false})->IsDroite());
  EXPECT_TRUE(fx.diag.NewBrinPair(GenVor{seg, false, true}, GenVor{seg, true, false})->IsDroite());

  MxPstMesh::edge* p0 = fx.edge(0, 0, 1, 0);
  MxPstMesh::edge* p2 = fx.edge(2, 0, 3, 0);
  expectPt(fx.diag.NewBrinPair(GenVor{p0, false, false}, GenVor{p2, false, false})->GetVectDir(), 0, -2);
  MxPstMesh::edge* up = fx.edge(1, 0, 1, 1);
  expectPt(fx.diag.NewBrinPair(GenVor{p0, true, true}, GenVor{up, true, false})->GetVectDir(), -1, 1);
  expectPt(fx.diag.NewBrinPair(GenVor{p0, true, true}, GenVor{p2, true, false})->GetVectDir(), 0, -1);

  BrinVor* any = fx.diag.NewBrinPair(GenVor{p0, true, true}, GenVor{p2, true, false});
  const GxVector2 A(0, 0), B(1, 0);
  EXPECT_EQ(any->GetCoteAxe(GxVector2(0, -1), A, B), 1);
  EXPECT_EQ(any->GetCoteAxe(GxVector2(0, 1), A, B), -1);
  EXPECT_EQ(any->GetCoteAxe(GxVector2(5, 1e-12), A, B), 0);
  expectPt(any->GetAxe(GxVector2(0, -1), A, B), 0, -1);
  expectPt(any->GetAxe(GxVector2(0, 1), A, B), 0, 1);
  expectPt(any->GetAxe(GxVector2(5, 1e-12), A, B), 0, 1);

  // Clearance from the point generator.
  MxPstMesh::edge* top = fx.edge(5, 10, 6, 10);
  BrinVor* v = fx.pair(GenVor{seg, true, false}, GenVor{top, false, false}, GxVector2(5, 5), 5);
  EXPECT_DOUBLE_EQ(DistSommet(v), 5.0);
}

TEST(VorDart, ParabolicPiece) {
  DartFixture fx;
  MxPstMesh::edge* seg = fx.edge(-5, -1, 5, -1);
  MxPstMesh::edge* foc = fx.edge(0, 1, 0, 3);
  const GxVector2 far(2, 1);
  BrinVor* d = fx.pair(GenVor{foc, false, false}, GenVor{seg, true, true}, GxVector2(-2, 1), 2, &far, 2);
  // Closed on both sides so that the face walks of the focus and directrix stop at once.
  ASSERT_FALSE(d->IsDroite());
  GxVector2 F, D0, Dd;
  d->GetFoyerDirectrice(F, D0, Dd);
  expectPt(F, 0, 1);
  EXPECT_DOUBLE_EQ(Len2(Dd), 10.0);
  GxVector2 E[3];
  long n = 0;
  d->GetEquation(E, n);
  ASSERT_EQ(n, 3);
  expectPt(E[0], -2, 1);
  expectPt(E[1], 0, -1);
  expectPt(E[2], 2, 1);
  expectPt(d->XYt(0.5), 0, 0);
  EXPECT_EQ(d->ParaPrec(0.1, 1), 4);
  EXPECT_EQ(d->ParaPrec(2, 77), 1);
  // A tolerance that can never be met still ends.
  EXPECT_EQ(d->ParaPrec(0.0, 1), 1L << 20);
  EXPECT_EQ(d->ParaPrec(-1.0, 1), 1L << 20);
  EXPECT_EQ(d->GetPtParam(GxVector2(-2, 1), 1e-6), 0.0);
  EXPECT_EQ(d->GetPtParam(GxVector2(2, 1), 1e-6), 1.0);
  EXPECT_DOUBLE_EQ(d->GetPtParam(GxVector2(0, 0), 1e-6), 0.5);
}

TEST(VorDart, StraightPieceAndOpenEnds) {
  DartFixture fx;
  MxPstMesh::edge* a = fx.edge(0, 1, 1, 1);
  MxPstMesh::edge* b = fx.edge(0, -1, 1, -1);
  const GxVector2 far(4, 0);
  // Two point generators above and below the x axis: the bisector is the axis.
  BrinVor* d = fx.pair(GenVor{b, false, false}, GenVor{a, false, false}, GxVector2(0, 0), 1, &far, 1);
  ASSERT_TRUE(d->IsDroite());
  expectPt(d->XYt(0.25), 1, 0);
  GxVector2 E[3];
  long n = 0;
  d->GetEquation(E, n);
  EXPECT_EQ(n, 1);
  expectPt(E[0], 1, 0);
  EXPECT_EQ(fx.diag.OnLinePiece(d, GxVector2(2, 0)), 1);
  EXPECT_EQ(fx.diag.OnLinePiece(d, GxVector2(0, 0)), 3);
  EXPECT_EQ(fx.diag.OnLinePiece(d, GxVector2(4, 0)), 0);
  EXPECT_EQ(fx.diag.OnLinePiece(d, GxVector2(-1, 0)), 0);
  EXPECT_EQ(fx.diag.OnLinePiece(d, GxVector2(5, 0)), 0);
  EXPECT_EQ(fx.diag.OnLinePiece(d, GxVector2(150, 0)), 0);  // outside the pocket box

  BrinVor* open = fx.pair(GenVor{b, false, false}, GenVor{a, false, false}, GxVector2(0, 0), 1);
  expectPt(open->XYtV(3), 3, 0);
  EXPECT_EQ(fx.diag.OnLinePiece(open, GxVector2(90, 0)), 1);
  EXPECT_EQ(fx.diag.OnLinePiece(open, GxVector2(0, 0)), 3);

  // Open parabola: focus (0, 1), directrix y = -1 run along +x, start (-2, 1).
  MxPstMesh::edge* seg = fx.edge(-5, -1, 5, -1);
  MxPstMesh::edge* foc = fx.edge(0, 1, 0, 3);
  BrinVor* p = fx.pair(GenVor{foc, false, false}, GenVor{seg, true, true}, GxVector2(-2, 1), 2);
  p->GetEquationV(E, n);
  ASSERT_EQ(n, 3);
  expectPt(E[2], 14, 49);
  expectPt(E[1], 6, -7);
  expectPt(p->XYtV(1), 14, 49);
}

TEST(VorDart, ParabolicPiecePosition) {
  DartFixture fx;
  MxPstMesh::edge* seg = fx.edge(-5, 0, 5, 0);
  MxPstMesh::edge* foc = fx.edge(0, 2, 0, 3);
  // Parabola y = x^2/4 + 1.
  BrinVor* dead = fx.pair(GenVor{foc, false, false}, GenVor{seg, true, true}, GxVector2(0, 1), 1);
  EXPECT_EQ(fx.diag.OnParabolaPiece(dead, GxVector2(2, 2)), 1);
  EXPECT_EQ(fx.diag.OnParabolaPiece(dead, GxVector2(-2, 2)), 0);
  EXPECT_EQ(fx.diag.OnParabolaPiece(dead, GxVector2(0, 1)), 1);
  const GxVector2 far(4, 5);
  BrinVor* d = fx.pair(GenVor{foc, false, false}, GenVor{seg, true, true}, GxVector2(-2, 2), 2, &far, 5);
  struct {
    double x, y;
    long r;
  } cases[] = {{0, 1, 1}, {2, 2, 1}, {6, 10, 0}, {-4, 5, 0}, {4, 5, 0}, {-2, 2, 3}};
  for (const auto& c : cases) EXPECT_EQ(fx.diag.OnParabolaPiece(d, GxVector2(c.x, c.y)), c.r) << c.x << "," << c.y;
}

TEST(VorDart, CrossingOrder) {
  DartFixture fx;
  MxPstMesh::edge* a = fx.edge(0, 1, 1, 1);
  MxPstMesh::edge* b = fx.edge(0, -1, 1, -1);
  BrinVor* C = fx.pair(GenVor{b, false, false}, GenVor{a, false, false}, GxVector2(0, 0), 1);
  long code = 11;
  EXPECT_EQ(ComparePtsBrinCode(C, vNone(), GxVector2(1, 0), &code), 1);
  EXPECT_EQ(ComparePtsBrinCode(C, GxVector2(1, 0), vNone(), &code), 0);
  EXPECT_EQ(ComparePtsBrinCode(C, GxVector2(3, 0), GxVector2(3 + 5e-12, 0), &code), 2);
  EXPECT_EQ(ComparePtsBrinCode(C, GxVector2(3, 0), GxVector2(3.1, 0), &code), 0);
  EXPECT_EQ(ComparePtsBrinCode(C, GxVector2(3.1, 0), GxVector2(3, 0), &code), 1);
  EXPECT_EQ(ComparePtsBrin(C, GxVector2(3.1, 0), GxVector2(3, 0)), 1);
}

}  // namespace

namespace {

TEST(VorZones, SegmentsCornersAndFreeEnds) {
  DartFixture fx;
  MxPstMesh::edge* prev = fx.edge(0, 10, 0, 0);
  MxPstMesh::edge* seg = fx.edge(0, 0, 10, 0);
  VorAttr(seg)->prevIde = prev;
  VorAttr(prev)->nextIde = seg;
  MxPstMesh::edge* other = fx.edge(50, 50, 60, 50);
  BrinVor* s = fx.diag.NewBrinPair(GenVor{seg, true, false}, GenVor{other, true, false});
  struct {
    double x, y;
    bool in;
  } segCases[] = {{5, 3, true}, {5, -3, true}, {-1, 2, false}, {11, 2, false}, {0, 7, true}};
  for (const auto& c : segCases) EXPECT_EQ(fx.diag.DansZoneGen(s, 0, GxVector2(c.x, c.y)), c.in) << c.x << "," << c.y;
  // The corner at the start of seg, between prev and seg.
  BrinVor* corner = fx.diag.NewBrinPair(GenVor{seg, false, false}, GenVor{other, true, false});
  struct {
    double x, y;
    bool in;
  } cornerCases[] = {{-3, -3, true}, {2, -3, false}, {-3, 2, false}, {0, -5, true}};
  for (const auto& c : cornerCases)
    EXPECT_EQ(fx.diag.DansZoneGen(corner, 0, GxVector2(c.x, c.y)), c.in) << c.x << "," << c.y;
  // Free ends of an open contour whose first (or last) edge is (0,0)-(10,0).
  const GxVector2 o(0, 0), t(10, 0);
  EXPECT_TRUE(fx.diag.DansZoneBout(o, t, GxVector2(-2, -1), false));
  EXPECT_TRUE(fx.diag.DansZoneBout(o, t, GxVector2(3, 2), false));
  EXPECT_FALSE(fx.diag.DansZoneBout(o, t, GxVector2(3, -2), false));
  EXPECT_TRUE(fx.diag.DansZoneBout(t, o, GxVector2(9, -1), true));
  EXPECT_TRUE(fx.diag.DansZoneBout(t, o, GxVector2(10, -5), true));
  EXPECT_TRUE(fx.diag.DansZoneBout(t, o, GxVector2(12, -1), true));
  EXPECT_FALSE(fx.diag.DansZoneBout(t, o, GxVector2(12, 1), true));
  // Behind the free start of a lone edge the point's zone holds.
  MxPstMesh::edge* lone = fx.edge(0, 0, 10, 0);
  BrinVor* start = fx.diag.NewBrinPair(GenVor{lone, false, false}, GenVor{other, true, false});
  EXPECT_TRUE(fx.diag.DansZoneGen(start, 0, GxVector2(-2, -1)));
  EXPECT_FALSE(fx.diag.DansZoneGen(start, 0, GxVector2(3, -2)));
  // A segment and its own end point: the pocket's side of the edge, translated alike.
  BrinVor* own = fx.diag.NewBrinPair(GenVor{seg, true, true}, GenVor{seg, false, true});
  EXPECT_TRUE(fx.diag.DansZoneBrin(own, 0, GxVector2(5, -1)));
  EXPECT_FALSE(fx.diag.DansZoneBrin(own, 1, GxVector2(5, 1)));
}

// The flat-corner answers kept in the edges' attributes: found again for another zero, another
// neighbour and another construction record, never read from a former one. The corner between
// q and e is flat for a zero of 1e-11 (the far end of e lies 5e-12 off q's line) and not for 1e-13.
TEST(VorZones, FlatCornersKeptPerZeroNeighbourAndRecord) {
  struct ZeroScope {
    double saved = gVorZero;
    ~ZeroScope() { gVorZero = saved; }
  } zeroScope;
  DartFixture fx;
  MxPstMesh::edge* q = fx.edge(-10, 5e-12, 0, 0);
  MxPstMesh::edge* e = fx.edge(0, 0, 10, 0);
  MxPstMesh::edge* g = fx.edge(10, 0, 20, -5e-12);
  MxPstMesh::edge* square = fx.edge(0, -10, 0, 0);
  VorAttr(e)->prevIde = q;
  VorAttr(e)->nextIde = g;
  struct Step {
    double zero;
    MxPstMesh::edge* before;
    bool flatBefore, flatAfter;
  } steps[] = {
      {1e-13, q, false, false}, {1e-11, q, true, true},  {1e-13, q, false, false},
      {1e-11, square, false, true}, {1e-11, q, true, true},
  };
  for (const Step& st : steps) {
    gVorZero = st.zero;
    VorAttr(e)->prevIde = st.before;
    EXPECT_EQ(fx.diag.CoinPlatBout(e, st.before, false), st.flatBefore) << st.zero;
    EXPECT_EQ(fx.diag.CoinPlatBout(e, g, true), st.flatAfter) << st.zero;
    // Asked again, the kept answer.
    EXPECT_EQ(fx.diag.CoinPlatBout(e, st.before, false), st.flatBefore) << st.zero;
  }
  // Another record over the same attributes, the corner no longer flat at the same zero.
  gVorZero = 1e-11;
  ASSERT_TRUE(fx.diag.CoinPlatBout(e, q, false));
  q->v[0]->coo = GxVector3(-10, 1e-3, 0);
  g->v[1]->coo = GxVector3(20, -1e-3, 0);
  mxDiagVor other{nullptr, 0};
  EXPECT_FALSE(other.CoinPlatBout(e, q, false));
  EXPECT_FALSE(other.CoinPlatBout(e, g, true));
  // The zone test reads the answer: a point just beyond the normal at the start of e and not
  // beyond q's is in e's zone only at a flat corner.
  BrinVor* s = other.NewBrinPair(GenVor{e, true, false}, GenVor{square, true, false});
  EXPECT_FALSE(other.DansZoneGen(s, 0, GxVector2(-2e-4, -5)));
}

TEST(VorPockets, ElementLists) {
  // An inner triangle (counter-clockwise: every corner reflex for the region) fills its list:
  // 3 segments and 3 points, then the closing segment. A bounding triangle: 3, doubled, closed.
  struct {
    std::vector<GxVector3> pts;
    long before, after;
  } cases[] = {
      {{GxVector3(0, 0, 0), GxVector3(10, 0, 0), GxVector3(0, 10, 0)}, 6, 7},
      {{GxVector3(0, 0, 0), GxVector3(0, 10, 0), GxVector3(10, 0, 0)}, 3, 5},
      {{GxVector3(0, 0, 0), GxVector3(0, 10, 0), GxVector3(5, 10, 0), GxVector3(10, 10, 0), GxVector3(10, 0, 0)}, 5, 7},
  };
  for (auto& c : cases) {
    MeshPtr m = NewMesh();
    AddPolygon(*m, c.pts);
    MxPstMesh* ms[1] = {m.get()};
    mxDiagVor d(ms, 1);
    ASSERT_TRUE(d.PrepareContour(m.get()));
    ASSERT_TRUE(d.EnregistrePoche(0));
    EXPECT_EQ(d.ferme[0], 1);
    std::vector<mxElemVor> list(size_t(2 * d.nbEdge[0] + 2));
    long count = 0;
    EXPECT_EQ(d.GetElemsPoche(0, list.data(), &count), c.before);
    d.FermeElems(list.data(), &count, true);
    EXPECT_EQ(count, c.after);
    EXPECT_TRUE(list[size_t(count - 1)].isEdge);
    EXPECT_EQ(list[size_t(count - 1)].e, list[0].e);
    d.LibereEchec();
    MxAttribut::RemoveAttrE(m.get(), MxAlgVor::AttrEdgeVor::GetClassId());
  }
}

}  // namespace

// The walk memo stores, for the darts of a run, the generator already found for one of them, while
// the table grows under the stores: every dart keeps the generator.
TEST(VorMemo, AnEntryPutAgainWhileTheTableGrows) {
  mxMemoRuns memo;
  std::vector<MxAlgVor::BrinVor*> keys(1000);
  static char arena[1000];
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = reinterpret_cast<MxAlgVor::BrinVor*>(arena + i);
  edge* marker = reinterpret_cast<edge*>(arena + 7);
  memo.Put(keys[0], GenVor{marker, true, false});
  for (size_t i = 1; i < keys.size(); ++i) {
    GenVor known;
    ASSERT_TRUE(memo.Find(keys[i - 1], known)) << i;
    memo.Put(keys[i], known);  // grows the table at 128, 256 and 512 entries
  }
  for (MxAlgVor::BrinVor* k : keys) {
    GenVor g;
    ASSERT_TRUE(memo.Find(k, g));
    EXPECT_EQ(g.e, marker);
    EXPECT_TRUE(g.isEdge);
    EXPECT_FALSE(g.extr);
  }
  memo.Clear();
  GenVor none;
  EXPECT_FALSE(memo.Find(keys[5], none));
}
