// Deforming contours: envelope into four curves, morphing, projection onto surfaces and reliefs
// and wrapping onto a solid's surface, the later subsystems reached through test hooks.
#include <map>

#include "contour_geom_fixture.h"
#include "curves/contour_deform.h"
#include "geomclasses/bsplines.h"
#include "objects/calque.h"
#include "objects/marker.h"

using namespace cgeom_test;

namespace {

// A flat surface patch: the bilinear surface over [x0, x1] × [y0, y1] at heights z(x, y) of its
// four corners, u and v running over [0, 1].
CBSplineS Patch(double x0, double y0, double x1, double y1, double z00, double z10, double z01, double z11) {
  const CVect4D poles[4] = {CVect4D(x0, y0, z00, 1), CVect4D(x1, y0, z10, 1), CVect4D(x0, y1, z01, 1),
                            CVect4D(x1, y1, z11, 1)};
  const double knots[4] = {0, 0, 1, 1};
  return CBSplineS(1, 1, 0, 0, 2, 2, poles, knots, knots);
}

// The hooks' view of the test's objects.
std::map<CObDrafta*, CBSplineS*> gSurfaces;
std::map<CObDrafta*, double> gReliefHeights;  // a relief everywhere at x < 5
std::map<CObDrafta*, int> gSolidSurfaces;     // number of surfaces; the surface of gSurfaces when 1
int gSteps = 0, gAbortAfter = -1;

ContourDeformServices TestServices() {
  ContourDeformServices s;
  s.surfaceOf = [](CObDrafta* o) -> CBSplineS* {
    auto it = gSurfaces.find(o);
    return it == gSurfaces.end() ? nullptr : it->second;
  };
  s.singleSurfaceOf = [](CObDrafta* o, CBSplineS& out) {
    auto it = gSolidSurfaces.find(o);
    if (it == gSolidSurfaces.end()) return 0;
    if (it->second == 1) out.Copy(*gSurfaces.at(o));
    return it->second;
  };
  s.highestZInDisc = [](CObDrafta* o, const CVect2D& c, CVect3D& out, double radius) {
    auto it = gReliefHeights.find(o);
    if (it == gReliefHeights.end() || c.x - radius >= 5.0) return 0;
    out = CVect3D(c.x, c.y, it->second);
    return 1;
  };
  s.stepProgress = [](int n) { gSteps += n; };
  s.isProgressAborted = [] { return gAbortAfter >= 0 && gSteps >= gAbortAfter ? 1 : 0; };
  return s;
}

class ContourDeform : public ::testing::Test {
 protected:
  void SetUp() override {
    gSurfaces.clear();
    gReliefHeights.clear();
    gSolidSurfaces.clear();
    gSteps = 0;
    gAbortAfter = -1;
    SetContourDeformServices(TestServices());
  }
  void TearDown() override { SetContourDeformServices(ContourDeformServices()); }

  // A child of the layer (owned by it) that the hooks know by address.
  CObDrafta* Child() {
    CMarker* m = new CMarker();
    layer_.AddChild(m);
    return m;
  }

  CCalque layer_;
};

// The four sides of the square (0, 0)-(20, 20), each from its lower end.
void SquareSides(CContour& bottom, CContour& top, CContour& left, CContour& right) {
  Fill(bottom, {On(0, 0), On(20, 0)});
  Fill(top, {On(0, 20), On(20, 20)});
  Fill(left, {On(0, 0), On(0, 20)});
  Fill(right, {On(20, 0), On(20, 20)});
}

}  // namespace

TEST(ContourMorph, StepsTowardsTheTarget) {
  CContour a, b;
  Fill(a, {On(0, 0, 0), Off(2, 2, 0, 0.5), On(4, 0, 0)});
  Fill(b, {On(10, 0, 3), Off(12, 4, 3), On(14, 0, 3)});
  CContour c(a);
  c.SetFlags(0);
  c.Morph(0, 5, &b);
  EXPECT_EQ(Elements(c)[1].x, 2.0);
  EXPECT_EQ(c.GetFlags(), 1);
  c.Morph(2, 5, &b);  // half way
  ExpectPoint(CVect3D(Elements(c)[1].x, Elements(c)[1].y, Elements(c)[1].z), 7, 3, 1.5, 1e-14);
  EXPECT_EQ(Elements(c)[1].w, 0.5);  // weights stay
  c = a;
  c.Morph(4, 5, &b);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(Elements(c)[i].x, Elements(b)[i].x);
    EXPECT_DOUBLE_EQ(Elements(c)[i].z, Elements(b)[i].z);
  }
  // Other point counts, or fewer than two steps: nothing at all, not even the dirty mark.
  CContour shorter, d(a);
  Fill(shorter, {On(0, 0), On(1, 1)});
  d.SetFlags(0);
  d.Morph(1, 3, &shorter);
  d.Morph(1, 1, &b);
  d.Morph(1, 3, nullptr);
  EXPECT_EQ(d.GetFlags(), 0);
  EXPECT_EQ(Elements(d)[1].x, 2.0);
}

TEST(ContourEnvelope, StraightSidesScaleTheBox) {
  // The box (0, 0)-(10, 10) into the square (0, 0)-(20, 20); the top side given right to left.
  CContour bottom, top, left, right;
  Fill(bottom, {On(0, 0), On(20, 0)});
  Fill(top, {On(20, 20), On(0, 20)});
  Fill(left, {On(0, 0), On(0, 20)});
  Fill(right, {On(20, 0), On(20, 20)});
  const CCube3D box(0, 0, 0, 10, 10, 0);
  CContour c;
  Fill(c, {On(5, 5), Off(2.5, 7.5, 0, 0.5), On(10, 0)});
  ASSERT_EQ(c.Envelope(box, &bottom, &top, &left, &right), 1);
  const std::vector<Pt> e = Elements(c);
  ExpectPoint(CVect3D(e[0].x, e[0].y, e[0].z), 10, 10, 0, 1e-9);
  ExpectPoint(CVect3D(e[1].x, e[1].y, e[1].z), 5, 15, 0, 1e-9);
  ExpectPoint(CVect3D(e[2].x, e[2].y, e[2].z), 20, 0, 0, 1e-9);
  EXPECT_EQ(e[1].w, 0.5);
}

TEST(ContourEnvelope, CurvedTopCarriesTheTopEdge) {
  // The top side is an arc bulging upwards: points on the box's top edge land on it, and
  // points of the bottom edge stay on the bottom side.
  CContour bottom, top, left, right;
  Fill(bottom, {On(0, 0), On(2, 0)});
  Fill(top, {On(0, 1), Off(1, 2), On(2, 1)});
  Fill(left, {On(0, 0), On(0, 1)});
  Fill(right, {On(2, 0), On(2, 1)});
  CContour c;
  Fill(c, {On(0, 1), On(0.5, 1), On(1, 1), On(1, 0)});
  ASSERT_EQ(c.Envelope(CCube3D(0, 0, 0, 1, 1, 0), &bottom, &top, &left, &right), 1);
  const std::vector<Pt> e = Elements(c);
  for (int i = 0; i < 3; ++i) {
    // On the parabola through (0, 1), (1, 1.5), (2, 1): y = 1 + x − x²/2.
    EXPECT_NEAR(e[i].y, 1 + e[i].x - e[i].x * e[i].x / 2, 1e-5) << i;
  }
  EXPECT_NEAR(e[1].x, 1.0, 1e-6);  // half the length of a symmetric side (flattened within 1e-6)
  EXPECT_NEAR(e[2].x, 2.0, 1e-9);
  ExpectPoint(CVect3D(e[3].x, e[3].y, e[3].z), 2, 0, 0, 1e-9);
}

TEST(ContourEnvelope, RefusedWithoutASurface) {
  CContour bottom, top, left, right, dot;
  SquareSides(bottom, top, left, right);
  Fill(dot, {On(1, 1), On(1, 1)});
  CContour c;
  Fill(c, {On(5, 5), On(6, 6)});
  const std::vector<Pt> before = Elements(c);
  const CCube3D box(0, 0, 0, 10, 10, 0);
  EXPECT_EQ(c.Envelope(CCube3D(0, 0, 0, 0, 10, 0), &bottom, &top, &left, &right), 0);  // no width
  EXPECT_EQ(c.Envelope(box, &bottom, &top, nullptr, &right), 0);
  EXPECT_EQ(c.Envelope(box, &bottom, &top, &left, &dot), 0);  // a side without length
  EXPECT_EQ(Elements(c)[0].x, before[0].x);
  EXPECT_EQ(c.GetFlags(), 1);
}

// A side of absurd length (a damaged file can hold such coordinates) is flattened into few
// chords: the envelope answers at once instead of cutting it into a billion pieces.
TEST(ContourEnvelope, ASideOfAbsurdLengthIsFlattenedIntoFewChords) {
  CContour bottom, top, left, right;
  SquareSides(bottom, top, left, right);
  bottom.GetPointArray()[1]->SetX(1e150);
  CContour c;
  Fill(c, {On(0, 0), On(5, 5)});
  EXPECT_EQ(c.Envelope(CCube3D(0, 0, 0, 10, 10, 0), &bottom, &top, &left, &right), 1);
  EXPECT_EQ(Elements(c)[0].x, 0.0);  // the bottom's start stays a corner of the patch
  EXPECT_EQ(Elements(c)[0].y, 0.0);
  // Longer still, the side's length is no finite number: refused.
  bottom.GetPointArray()[1]->SetX(1e300);
  EXPECT_EQ(c.Envelope(CCube3D(0, 0, 0, 10, 10, 0), &bottom, &top, &left, &right), 0);
}

TEST_F(ContourDeform, ProjectOnSurfaces) {
  // Two surfaces: the first over x in [0, 5] at height 2, the second over [0, 10] rising with x.
  CBSplineS high = Patch(0, 0, 5, 10, 2, 2, 2, 2), slope = Patch(0, 0, 10, 10, 0, 10, 0, 10);
  gSurfaces[Child()] = &high;
  Child();  // an object without surface
  gSurfaces[Child()] = &slope;
  CContour c;
  Fill(c, {On(1, 1, 1), Off(8, 5, 1, 0.5), On(20, 5, 1)});
  EXPECT_EQ(c.ProjectOnSurfaces(&layer_, 1e-6), 3);
  const std::vector<Pt> e = Elements(c);
  EXPECT_NEAR(e[0].z, 3.0, 1e-9);  // first surface only
  EXPECT_NEAR(e[1].z, 9.0, 1e-9);  // outside the first: the second, at x = 8
  EXPECT_EQ(e[1].w, 0.5);
  EXPECT_EQ(e[2].z, 1.0);  // under no surface
  EXPECT_EQ(gSteps, 3);
  EXPECT_EQ(GetSurfaceTolerance(), 1e-6);

  // The user stops after the first point.
  gSteps = 0;
  gAbortAfter = 1;
  EXPECT_EQ(c.ProjectOnSurfaces(&layer_, 1e-6), 1);
}

TEST_F(ContourDeform, ProjectionWithoutObjectsOrModule) {
  CContour c;
  Fill(c, {On(1, 1, 1), On(2, 2, 1)});
  c.SetFlags(0);
  EXPECT_EQ(c.ProjectOnSurfaces(&layer_, 1e-6), 2);  // empty container: no coordinate changes
  EXPECT_EQ(c.GetFlags(), 1);
  EXPECT_EQ(Elements(c)[0].z, 1.0);

  Child();
  SetContourDeformServices(ContourDeformServices());  // no surface, relief or solid module
  EXPECT_EQ(c.ProjectOnSurfaces(&layer_, 1e-6), -1);
  EXPECT_EQ(c.ProjectOnReliefs(&layer_, 0.1), -1);
  EXPECT_EQ(c.WrapOnSurface(&layer_, 1e-6, 0, 0, 0, 0, 1), -1);
  EXPECT_EQ(Elements(c)[0].z, 1.0);
}

TEST_F(ContourDeform, ProjectOnReliefs) {
  Child();
  gReliefHeights[Child()] = 0.25;
  CContour c;
  Fill(c, {On(1, 1, 1), On(5.05, 1, 1), On(9, 1, 1)});
  EXPECT_EQ(c.ProjectOnReliefs(&layer_, 0.1), 3);
  const std::vector<Pt> e = Elements(c);
  EXPECT_DOUBLE_EQ(e[0].z, 1.25);
  EXPECT_DOUBLE_EQ(e[1].z, 1.25);  // the relief lies within the radius
  EXPECT_DOUBLE_EQ(e[2].z, 1.0);
}

TEST_F(ContourDeform, WrapOnATiltedPlane) {
  // The plane z = x over [0, 10]²: walking dx along u climbs the slope, and the point's own
  // height goes along the unit normal (−1, 0, 1)/√2.
  CBSplineS plane = Patch(0, 0, 10, 10, 0, 10, 0, 10);
  CObDrafta* solid = Child();
  gSurfaces[solid] = &plane;
  gSolidSurfaces[solid] = 1;
  CContour c;
  Fill(c, {On(5, 3, 1), On(2, 0, 0)});
  EXPECT_EQ(c.WrapOnSurface(&layer_, 1e-7, 0, 0, 0, 0, 1), 2);
  const std::vector<Pt> e = Elements(c);
  const double r = std::sqrt(0.5);
  ExpectPoint(CVect3D(e[0].x, e[0].y, e[0].z), 5 * r - r, 3, 5 * r + r, 1e-6);
  ExpectPoint(CVect3D(e[1].x, e[1].y, e[1].z), 2 * r, 0, 2 * r, 1e-6);

  // A solid with two surfaces, or no container: the points stay.
  CContour d;
  Fill(d, {On(5, 3, 1)});
  gSolidSurfaces[solid] = 2;
  EXPECT_EQ(d.WrapOnSurface(&layer_, 1e-7, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(d.WrapOnSurface(nullptr, 1e-7, 0, 0, 0, 0, 1), 0);
  EXPECT_EQ(Elements(d)[0].x, 5.0);
}
