/*
 * Checks discs that touch a polyline edge on its left side, from the radius limit set by one
 * segment up to whole trees of centres and touching points. The tests climb in that order: radii
 * at a single point, a radius profile along an edge, the profile against a closed contour, then
 * the points made from it. The squares have corners that can be worked out by hand, and their
 * direction decides whether a corner trims the discs (counter-clockwise) or gets a fan of centres
 * (clockwise). In the centre lists z carries the disc radius.
 */
#include "geomclasses/discoffset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomclasses/boite.h"
#include "geomclasses/envelope1d.h"
#include "geomclasses/listpt3d.h"

namespace {
// A contour level holding one closed list; the root holds the level.
struct Tree {
  CListListPt3D root;
  CListListPt3D* level;
  CListPt3D* list;
  // Built from the inside out: the list is filled and ended before it joins its level, and the
  // level before it joins the root. The first point is not repeated at the end; SetClosed stands
  // for the closing edge, so four points give four edges.
  explicit Tree(std::initializer_list<CVect2D> pts) {
    list = new CListPt3D;
    list->BeginAdd();
    for (const CVect2D& p : pts) list->AddPoint(CVect3D(p.x, p.y, 0));
    list->EndAdd(nullptr);
    list->SetClosed(true);
    level = new CListListPt3D;
    level->Add(list);
    level->EndAdd(nullptr);
    root.Add(level);
    root.EndAdd(nullptr);
  }
};

std::vector<CVect3D> Points(CListPt3D& l) {
  std::vector<CVect3D> out(static_cast<size_t>(l.GetSize()));
  for (int i = 0; i < l.GetSize(); ++i) l.GetPoint(i, out[i]);
  return out;
}

void ExpectPoints(const std::vector<CVect3D>& got, std::initializer_list<CVect3D> expected, double tol) {
  // A fatal assertion leaves only this helper, not the calling test, but that is enough to keep
  // got[i] in range below.
  ASSERT_EQ(got.size(), expected.size());
  size_t i = 0;
  for (const CVect3D& e : expected) {
    EXPECT_NEAR(got[i].x, e.x, tol) << i;
    EXPECT_NEAR(got[i].y, e.y, tol) << i;
    EXPECT_NEAR(got[i].z, e.z, tol) << i;
    ++i;
  }
}

struct EdgeResult {
  std::vector<CVect3D> centres, feet;
};
// The index is that of the edge's end point: 1 selects the edge from point 0 to point 1.
EdgeResult Edge(Tree& t, int index, double R, int style, double tol, double V) {
  CListPt3D c, f;
  InscribedOffsetEdge(*t.list, index, t.level, R, style, tol, V, c, f);
  return EdgeResult{Points(c), Points(f)};
}
}  // namespace

TEST(DiscOffset, DiscRadiiAgainstASegment) {
  // The record pairs a direction with a radius that the call lowers in place, hence the resets to
  // 10 between the checks.
  TFanRecord r{CVect2D(0, 1), 10};
  // The centre (0, r) is r away from both the origin and the line y = 2 when r = 1.
  EXPECT_DOUBLE_EQ(DiscRadiiToSegment(CVect2D(0, 0), &r, 1, CVect2D(-5, 2), CVect2D(5, 2)), 1.0);
  EXPECT_DOUBLE_EQ(r.radius, 1.0);
  r.radius = 10;
  // The point (0, 2) is off this segment, so its near end decides: |PQ|^2 / (2 d.PQ) = 13 / 4 =
  // 3.25.
  EXPECT_DOUBLE_EQ(DiscRadiiToSegment(CVect2D(0, 0), &r, 1, CVect2D(3, 2), CVect2D(5, 2)), 3.25);  // through (3, 2)
  r.radius = 10;
  // With P on an end of the segment the result is -1 and the record keeps its radius.
  EXPECT_EQ(DiscRadiiToSegment(CVect2D(3, 2), &r, 1, CVect2D(3, 2), CVect2D(5, 2)), -1.0);
  EXPECT_EQ(DiscRadiiToSegment(CVect2D(5, 2), &r, 1, CVect2D(3, 2), CVect2D(5, 2)), -1.0);
  EXPECT_EQ(r.radius, 10.0);
  r.radius = 0.5;  // a smaller radius stays
  EXPECT_DOUBLE_EQ(DiscRadiiToSegment(CVect2D(0, 0), &r, 1, CVect2D(-5, 2), CVect2D(5, 2)), 0.5);
}

TEST(DiscOffset, RadiusProfileOfAParallelSegment) {
  CEnvelope1D radii(0, 1, 5);
  SegmentRadiusProfile(CVect2D(0, 0), CVect2D(10, 0), 100, CVect2D(0, 4), CVect2D(10, 4), radii);
  // One piece plus a closing record at parameter 1, which holds only the end value.
  ASSERT_EQ(radii.GetCount(), 2);
  EXPECT_DOUBLE_EQ(radii.GetPiece(0)->c, 0.2);  // half the gap, in edge lengths
  EXPECT_EQ(radii.GetPiece(0)->b, 0.0);
  EXPECT_DOUBLE_EQ(radii.GetPiece(1)->value, 0.2);
  // A segment on the right side (or a degenerate one) changes nothing.
  CEnvelope1D right(0, 1, 5);
  SegmentRadiusProfile(CVect2D(0, 0), CVect2D(10, 0), 100, CVect2D(0, -4), CVect2D(10, -4), right);
  SegmentRadiusProfile(CVect2D(0, 0), CVect2D(10, 0), 100, CVect2D(3, 3), CVect2D(3, 3.000001), right);
  EXPECT_EQ(right.GetCount(), 2);
  EXPECT_EQ(right.GetPiece(0)->c, 5.0);
}

TEST(DiscOffset, CounterClockwiseSquare) {
  Tree t({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  CEnvelope1D radii(0, 1, 0.2);
  CBoite2D box;
  box.Set(CVect2D(0, 0), CVect2D(10, 0));
  // A disc of radius 2 that touches the edge reaches at most 4 from it, so this box takes in
  // whatever can limit it.
  box.Inflate(CVect2D(4, 4));
  SegmentRadiiToTree(CVect2D(0, 0), CVect2D(10, 0), 100, 10, box, radii, t.level);
  ASSERT_EQ(radii.GetCount(), 4);
  // Radii are in edge lengths, so the cap 0.2 is radius 2 on an edge of 10. Near the corners the
  // side edges limit the radius to t and 1 - t, which meet the cap at t = 0.2 and t = 0.8.
  const double starts[] = {0, 0.2, 0.8, 1}, b[] = {1, 0, -1}, c[] = {0, 0.2, 1};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(radii.GetPiece(i)->start, starts[i], 1e-12);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(radii.GetPiece(i)->a, 0, 1e-12);
    EXPECT_NEAR(radii.GetPiece(i)->b, b[i], 1e-12);
    EXPECT_NEAR(radii.GetPiece(i)->c, c[i], 1e-12);
  }

  // This square has only left turns, so no fan is made and the three styles agree.
  for (int style : {0, 1, 2}) {
    const EdgeResult e = Edge(t, 1, 2, style, 0.01, 0.99);  // the edge (0, 0) -> (10, 0)
    // The point at the start of the edge is absent because the previous edge already ends there;
    // the last radius falls to 0 at the corner.
    ExpectPoints(e.centres, {{2, 2, 2}, {8, 2, 2}, {10, 0, 0}}, 1e-12);
    ExpectPoints(e.feet, {{2, 0, 0}, {8, 0, 0}, {10, 0, 0}}, 1e-12);
  }
  // Every left turn counted as smooth: the last piece is left out, the centre at its start repeated.
  const EdgeResult smooth = Edge(t, 1, 2, 0, 0.01, -1);
  ExpectPoints(smooth.centres, {{2, 2, 2}, {8, 2, 2}, {8, 2, 2}}, 1e-12);
  ExpectPoints(smooth.feet, {{2, 0, 0}, {8, 0, 0}, {10, 0, 0}}, 1e-12);
}

TEST(DiscOffset, ClockwiseSquareGetsCornerFans) {
  Tree t({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const EdgeResult round = Edge(t, 1, 2, 0, 0.1, 0.99);  // the edge (0, 0) -> (0, 10)
  // Each right-angle fan is shared by the two edges at the corner, 45 degrees each, here in two
  // steps of 22.5. The first centre is 2 * (-cos 22.5, -sin 22.5) from (0, 0); the one on the
  // bisector belongs to the previous edge.
  ExpectPoints(round.centres,
               {{-1.847759, -0.765367, 2}, {-2, 0, 2}, {-2, 10, 2}, {-1.847759, 10.765367, 2}, {-1.414214, 11.414214, 2}},
               1e-6);
  ExpectPoints(round.feet, {{0, 0, 0}, {0, 0, 0}, {0, 10, 0}, {0, 10, 0}, {0, 10, 0}}, 0);

  const EdgeResult sharp = Edge(t, 1, 2, 1, 0.1, 0.99);
  ASSERT_EQ(sharp.centres.size(), 5u);
  // Style 1 divides the radius by the cosine of the angle from the edge normal: 2 / cos 22.5, then
  // 2 / cos 45.
  EXPECT_NEAR(sharp.centres[3].z, 2.164784, 1e-6);
  EXPECT_NEAR(sharp.centres[4].z, 2.828427, 1e-6);
  EXPECT_NEAR(sharp.centres[4].x, -2, 1e-12);  // on both offset lines
  EXPECT_NEAR(sharp.centres[4].y, 12, 1e-12);
  const EdgeResult inner = Edge(t, 1, 2, 2, 0.1, 0.99);
  // Style 2 multiplies by the cosine instead, which pulls the bisector centre in to about 1.414
  // from the corner.
  EXPECT_NEAR(inner.centres[4].z, 2 * std::cos(3.141592653589793 / 4), 1e-12);
}

TEST(DiscOffset, TreesKeepTheInputShape) {
  Tree t({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
  CListListPt3D centres, feet;
  InscribedOffsetTree(&t.root, t.level, 2, 0, 0.01, 0.99, centres, feet);
  ASSERT_EQ(centres.GetSize(), 1);
  ASSERT_EQ(feet.GetSize(), 1);
  auto* level = dynamic_cast<CListListPt3D*>(centres.GetAt(0));
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->IsClosed());
  ASSERT_EQ(level->GetSize(), 1);
  auto* list = dynamic_cast<CListPt3D*>(level->GetAt(0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetSize(), 12);  // three centres per edge
  EXPECT_NEAR(centres.GetBox().m_max.z, 2.0, 1e-12);
  auto* footLevel = dynamic_cast<CListListPt3D*>(feet.GetAt(0));
  EXPECT_EQ(dynamic_cast<CListPt3D*>(footLevel->GetAt(0))->GetSize(), 12);
  // A tolerance outside (0, 2R] produces nothing rather than undefined steps.
  CListListPt3D c2, f2;
  // With R = 2 the upper limit is 4, so 5 is refused; the level and its list are still created,
  // but the list stays empty.
  InscribedOffsetTree(&t.root, t.level, 2, 0, 5, 0.99, c2, f2);
  EXPECT_EQ(dynamic_cast<CListPt3D*>(dynamic_cast<CListListPt3D*>(c2.GetAt(0))->GetAt(0))->GetSize(), 0);
}
