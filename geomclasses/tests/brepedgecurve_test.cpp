#include "geomclasses/brepedgecurve.h"

#include <gtest/gtest.h>

#include <memory>

#include "geomclasses/mat4x4.h"
#include "gx.h"
#include "nm/iwaxis2placement.h"

namespace {
std::unique_ptr<CBrepEdgeCurve> Edge() {
  const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
  const CVect4D poles[] = {{1, 2, 3, 1}, {2, 4, 6, 2}, {0, 0, 0, 1}, {1, 0, 0, 1}};
  return std::make_unique<CBrepEdgeCurve>(3, 4, knots, poles);
}
void ExpectPole(const CVect4D& p, double x, double y, double z, double w) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
  EXPECT_DOUBLE_EQ(p.z, z);
  EXPECT_DOUBLE_EQ(p.w, w);
}
}  // namespace

TEST(BrepEdgeCurve, HoldsItsKnotsAndClonesDeeply) {
  auto e = Edge();
  EXPECT_EQ(e->GetDegree(), 3);
  EXPECT_EQ(e->GetPoleCount(), 4);
  EXPECT_EQ(e->GetKnots()[7], 1.0);  // d + n + 1 = 8 knots
  std::unique_ptr<CBrepEdgeCurve> c(e->Clone());
  IwAxis2Placement moved(IwVector3d(10, 0, 0), IwVector3d(1, 0, 0), IwVector3d(0, 1, 0), IwVector3d(0, 0, 1));
  e->Transform(moved, nullptr);
  ExpectPole(c->GetPoles()[0], 1, 2, 3, 1);
  EXPECT_NE(c->GetKnots(), e->GetKnots());
}

TEST(BrepEdgeCurve, PlacementTransform) {
  auto e = Edge();
  e->Transform(IwAxis2Placement(IwVector3d(10, 0, 0), IwVector3d(1, 0, 0), IwVector3d(0, 1, 0), IwVector3d(0, 0, 1)),
               nullptr);
  ExpectPole(e->GetPoles()[0], 11, 2, 3, 1);
  ExpectPole(e->GetPoles()[1], 22, 4, 6, 2);  // x X + y Y + z Z + w origin

  auto s = Edge();
  const double scale[] = {2, 1, 1};
  s->Transform(IwAxis2Placement(), scale);
  ExpectPole(s->GetPoles()[3], 2, 0, 0, 1);

  // Each axis by its own factor, then moved: (1, 2, 3) -> (2, 6, 12) + (10, 0, 0); the scale
  // applies before the frame turns, so the frame's x axis along y carries the x factor.
  struct {
    IwAxis2Placement frame;
    double x, y, z;
  } const scaled[] = {
      {IwAxis2Placement(IwVector3d(10, 0, 0), IwVector3d(1, 0, 0), IwVector3d(0, 1, 0), IwVector3d(0, 0, 1)), 12, 6,
       12},
      {IwAxis2Placement(IwVector3d(0, 0, 0), IwVector3d(0, 1, 0), IwVector3d(-1, 0, 0), IwVector3d(0, 0, 1)), -6, 2,
       12},
  };
  const double factors[] = {2, 3, 4};
  for (const auto& c : scaled) {
    auto e = Edge();
    e->Transform(c.frame, factors);
    ExpectPole(e->GetPoles()[0], c.x, c.y, c.z, 1);
    ExpectPole(e->GetPoles()[1], 2 * c.x, 2 * c.y, 2 * c.z, 2);  // the pole (1, 2, 3) of weight 2
  }

  auto turned = Edge();  // axes of a frame turned a quarter about z
  turned->Transform(IwAxis2Placement(IwVector3d(0, 0, 0), IwVector3d(0, 1, 0), IwVector3d(-1, 0, 0),
                                     IwVector3d(0, 0, 1)),
                    nullptr);
  ExpectPole(turned->GetPoles()[3], 0, 1, 0, 1);
}

TEST(BrepEdgeCurve, MatrixTransformsOfBothConventions) {
  auto row = Edge();
  const GxMatrix4x4 t = GxMatrix4x4::Translate(1, 2, 3);  // translation in row 3
  row->Transform(t);
  ExpectPole(row->GetPoles()[0], 2, 4, 6, 1);
  ExpectPole(row->GetPoles()[1], 4, 8, 12, 2);  // w times the translation

  auto col = Edge();
  CMat4x4 m;
  m.SetTranslation(1, 2, 3);  // translation in column 3
  col->Transform(m);
  ExpectPole(col->GetPoles()[0], 2, 4, 6, 1);
  ExpectPole(col->GetPoles()[1], 4, 8, 12, 2);
}
