// The relief work computations on worked grids: texture copies, the facet's plane and mask, beads
// along a polyline, the pattern tiling, slice levels and the cut.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "commands/relief/relieffacet.h"
#include "commands/relief/reliefpattern.h"
#include "commands/relief/reliefperling.h"
#include "commands/relief/reliefslice.h"
#include "commands/relief/reliefsweep.h"
#include "commands/relief/relieftexture.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "imagelib/bmp.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"

namespace {

// The marker for a node without a height. Work grids start filled with it, so a node the
// computation did not reach can be told from one that received a height of 0.
constexpr float kTexNone = CVbitmap::kEmpty;

// A relief of nx x ny nodes from (x0, y0) at the pitch, every node given by z(x, y) (kTexNone for
// none).
template <typename Z>
std::unique_ptr<CVbitmap> TexGridRelief(double x0, double y0, double pitch, int nx, int ny, Z z) {
  auto r = std::make_unique<CVbitmap>();
  // The size passed is the full extent. nx nodes have nx - 1 gaps between them, so 5 nodes at
  // pitch 0.25 span 1.0; using nx here would stretch the pitch.
  r->Set(x0, y0, pitch * (nx - 1), pitch * (ny - 1), nx, ny, nullptr);
  // The function is called with the node's own computed coordinates. These may differ from round
  // decimals in the last digits, which is why the lambdas below use tolerances or limits placed
  // between nodes.
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) r->SetPixel(i, j, z(r->GetNodeX(i), r->GetNodeY(j)));
  // Comes after the heights are set, so that the box takes them into account.
  r->UpdateBox();
  return r;
}

std::unique_ptr<CVbitmap> TexEmptyRelief(double x0, double y0, double pitch, int nx, int ny) {
  return TexGridRelief(x0, y0, pitch, nx, ny, [](double, double) { return kTexNone; });
}

// The height of the node nearest to (x, y).
float TexAt(CVbitmap& r, double x, double y) { return r.GetZ(r.NearestCol(x), r.NearestRow(y)); }

CCube3D TexBox(double x0, double y0, double x1, double y1) { return CCube3D(x0, y0, 0.0, x1, y1, 0.0); }

// ---- texturing

TEST(ReliefTextureOffsets, OnlyCopiesTouchingTheReliefAndTheCurvesAreKept) {
  // A copy survives if it touches the relief, but it must truly overlap the curves' box. With
  // pitch 2 and three columns the offsets are 0, 2 and 4; the copy at 4 lies beyond x = 3 and is
  // dropped, as is the second row, which starts at y = 2 above a relief of height 1.
  const CCube3D texture = TexBox(0, 0, 1, 1), relief = TexBox(0, 0, 3, 1);
  struct Case {
    const char* what;
    double dx, dy;
    int rows, columns;
    bool curves;
    CCube3D curveBox;
    std::vector<std::pair<double, double>> kept;
  } cases[] = {
      {"a pitch wider than the relief keeps the copies over it", 2, 2, 2, 3, false, {}, {{0, 0}, {2, 0}}},
      {"a copy starting exactly on the relief's edge still counts", 3, 1, 1, 2, false, {}, {{0, 0}, {3, 0}}},
      {"the curves' box drops the copies beside it", 2, 2, 2, 3, true, TexBox(2.5, 0, 3, 1), {{2, 0}}},
      {"touching the curves' box is not overlapping it", 2, 2, 1, 2, true, TexBox(3, 0, 4, 1), {}},
      {"no rows", 1, 1, 0, 3, false, {}, {}},
      {"no columns", 1, 1, 3, 0, false, {}, {}},
  };
  for (const Case& c : cases) {
    // The curves' box is optional: null means no curves limit the copies, which is not the same as
    // an empty box.
    const std::vector<ReliefOffset> got =
        LinearTextureOffsets(texture, relief, c.curves ? &c.curveBox : nullptr, c.dx, c.dy, c.rows, c.columns);
    // The size is asserted first because the loop below indexes both lists by the same i.
    ASSERT_EQ(got.size(), c.kept.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_DOUBLE_EQ(got[i].dx, c.kept[i].first) << c.what;
      EXPECT_DOUBLE_EQ(got[i].dy, c.kept[i].second) << c.what;
    }
  }
}

TEST(ReliefTextureOffsets, ColumnsAreTheOuterLoop) {
  const std::vector<ReliefOffset> got = LinearTextureOffsets(TexBox(0, 0, 1, 1), TexBox(0, 0, 10, 10), nullptr, 1, 2, 2, 2);
  ASSERT_EQ(got.size(), 4u);
  // Both rows of column 0 come before column 1. The pitches 1 and 2 differ, so a swap of the
  // loops, or of dx and dy, changes the list.
  const double expected[4][2] = {{0, 0}, {0, 2}, {1, 0}, {1, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(got[i].dx, expected[i][0]);
    EXPECT_DOUBLE_EQ(got[i].dy, expected[i][1]);
  }
}

TEST(ReliefTexture, RotateAboutZTurnsCounterClockwiseAndKeepsZ) {
  // A quarter turn in radians, unlike the bead angles further down, which are in degrees.
  const double quarter = std::acos(-1.0) / 2.0;
  const CVect3D a = RotateAboutZ(CVect3D(1, 0, 5), quarter, CVect3D(0, 0, 0));
  EXPECT_NEAR(a.x, 0.0, 1e-12);
  EXPECT_NEAR(a.y, 1.0, 1e-12);
  EXPECT_EQ(a.z, 5.0);
  // Seen from the centre (1, 1) the point is (1, -1); a quarter turn makes it (1, 1), and adding
  // the centre back gives (2, 2). The centre's z of 9 must not enter the result.
  const CVect3D b = RotateAboutZ(CVect3D(2, 0, -1), quarter, CVect3D(1, 1, 9));
  EXPECT_NEAR(b.x, 2.0, 1e-12);
  EXPECT_NEAR(b.y, 2.0, 1e-12);
  EXPECT_EQ(b.z, -1.0);
}

TEST(ReliefTexture, LinearCopiesFillEachKeptOffsetAndTheHigherWins) {
  // A 0.6 x 0.6 plateau at height 1 and a smaller one at height 2 over its middle.
  auto low = TexGridRelief(0.2, 0.2, 0.1, 7, 7, [](double, double) { return 1.0f; });
  auto high = TexGridRelief(0.4, 0.4, 0.1, 3, 3, [](double, double) { return 2.0f; });
  auto work = TexEmptyRelief(0.0, 0.0, 0.1, 31, 11);
  const std::vector<CVbitmap*> textures = {low.get(), high.get()};
  // The first offset is zero, so the texture's own place counts as one of the copies and has to be
  // listed like the others.
  const std::vector<ReliefOffset> offsets = {{0.0, 0.0}, {2.0, 0.0}};
  ASSERT_TRUE(FillLinearTexture(work->GetZMap(), textures, offsets, nullptr));
  EXPECT_FLOAT_EQ(TexAt(*work, 0.5, 0.5), 2.0f);   // both plateaus: the higher
  EXPECT_FLOAT_EQ(TexAt(*work, 0.3, 0.5), 1.0f);   // the low one alone
  EXPECT_FLOAT_EQ(TexAt(*work, 2.5, 0.5), 2.0f);   // the copy at +2
  EXPECT_FLOAT_EQ(TexAt(*work, 2.3, 0.5), 1.0f);
  // The first copy ends at x = 0.8 and the second begins at 2.2. The node between them keeps the
  // empty marker and is not set to 0.
  EXPECT_EQ(TexAt(*work, 1.5, 0.5), kTexNone);        // between the copies
  EXPECT_EQ(TexAt(*work, 0.5, 0.9), kTexNone);
}

TEST(ReliefTexture, TrianglesWithAnEmptyCornerAreSkipped) {
  auto holed = TexGridRelief(0.0, 0.0, 0.1, 3, 3, [](double x, double y) {
    return (std::fabs(x - 0.2) < 1e-9 && std::fabs(y - 0.2) < 1e-9) ? kTexNone : 1.0f;
  });
  // The work grid is twice as fine as the texture, so it also has nodes between the texture's
  // nodes, whose heights must come from the triangles.
  auto work = TexEmptyRelief(0.0, 0.0, 0.05, 5, 5);
  ASSERT_TRUE(FillLinearTexture(work->GetZMap(), {holed.get()}, {{0.0, 0.0}}, nullptr));
  EXPECT_FLOAT_EQ(TexAt(*work, 0.05, 0.05), 1.0f);
  // The cell whose corner is empty brings no height near that corner.
  EXPECT_EQ(TexAt(*work, 0.2, 0.2), kTexNone);
}

TEST(ReliefTexture, CircularCopiesTurnOrKeepTheirOrientation) {
  // A ramp z = x - 0.8 over [0.8, 1.2] x [-0.2, 0.2], the reference point at (1, 0).
  auto ramp = TexGridRelief(0.8, -0.2, 0.1, 5, 5, [](double x, double) { return static_cast<float>(x - 0.8); });
  // The reference point matters when copies keep their orientation: each is then moved by the path
  // of this point around the centre. For two copies it goes from (1, 0) to (-1, 0), a shift of
  // (-2, 0).
  const CVect3D centre(0, 0, 0), reference(1, 0, 0);
  struct Case {
    int count;
    bool rotate;
    double x, y;
    float z;  // kTexNone: nothing there
  } cases[] = {
      {2, true, -0.9, 0.0, 0.1f},   // the copy at 180 degrees is turned: (-0.9, 0) comes from (0.9, 0)
      {2, false, -0.9, 0.0, 0.3f},  // kept orientation: moved by (-2, 0), so it comes from (1.1, 0)
      {2, true, 0.9, 0.0, 0.1f},    // the texture itself stays
      {4, true, 0.0, 0.9, 0.1f},    // a quarter turn: (0, 0.9) comes from (0.9, 0)
      {4, false, 0.0, 0.9, 0.2f},   // moved by (-1, 1): (0, 0.9) comes from (1, -0.1)
      {1, true, -0.9, 0.0, kTexNone},  // one copy: the texture alone
  };
  for (const Case& c : cases) {
    // A new empty grid for each case. Since the higher value wins where copies meet, heights left
    // from an earlier case would hide a wrong result.
    auto work = TexEmptyRelief(-1.5, -1.5, 0.1, 31, 31);
    ASSERT_TRUE(FillCircularTexture(work->GetZMap(), {ramp.get()}, centre, reference, c.count, c.rotate, nullptr));
    const float got = TexAt(*work, c.x, c.y);
    // The empty marker is compared exactly, while a height interpolated on a turned copy gets a
    // tolerance.
    if (c.z == kTexNone)
      EXPECT_EQ(got, kTexNone) << c.count << " " << c.rotate;
    else
      EXPECT_NEAR(got, c.z, 1e-5) << c.count << " copies, rotate " << c.rotate << " at " << c.x << ", " << c.y;
  }
}

// ---- facet

std::unique_ptr<CCourbe> TexPolyline(std::initializer_list<CVect3D> points) {
  auto curve = std::make_unique<CCourbe>();
  bool first = true;
  for (const CVect3D& p : points) {
    // The first point opens the contour and the others extend it, so the list must have the start
    // point first.
    if (first)
      curve->MoveTo(p);
    else
      curve->LineTo(p, 0);
    first = false;
  }
  return curve;
}

double TexPlaneZ(const FacetPlane& p, double x, double y) {
  // Solves normal . (x, y, z) + d = 0 for z. With normal (-0.5, 0, 1) and d = -0.1 the height at x
  // = 0.4 is 0.3. It divides by normal.z, so it must not be used on a plane standing on edge.
  return (-p.d - p.normal.x * x - p.normal.y * y) / p.normal.z;
}

TEST(ReliefFacet, ThePlaneOfACurveComesFromItsFirstThreeDistinctPointsAfterTheStart) {
  struct Case {
    const char* what;
    std::unique_ptr<CCourbe> curve;
    bool ok;
    double z00, z10, z01;  // heights at (0, 0), (1, 0), (0, 1)
  };
  Case cases[] = {
      // The start point (9, 9, 9) takes no part.
      {"z = x", TexPolyline({{9, 9, 9}, {0, 0, 0}, {1, 0, 1}, {0, 1, 0}}), true, 0, 1, 0},
      {"a repeated point is skipped", TexPolyline({{9, 9, 9}, {0, 0, 2}, {0, 0, 2}, {1, 0, 2}, {0, 1, 3}}), true, 2, 2,
       3},
      {"two points after the start: level at the first", TexPolyline({{9, 9, 9}, {0, 0, 0.5}, {1, 0, 4}}), true, 0.5,
       0.5, 0.5},
      {"three points but two distinct: level", TexPolyline({{9, 9, 9}, {0, 0, 1.5}, {0, 0, 1.5}, {1, 1, 3}}), true, 1.5,
       1.5, 1.5},
      {"three points in a line: refused", TexPolyline({{9, 9, 9}, {0, 0, 0}, {1, 1, 1}, {2, 2, 2}}), false, 0, 0, 0},
  };
  for (Case& c : cases) {
    FacetPlane plane;
    ASSERT_EQ(FacetPlaneFromContour(*c.curve->GetContour(0), plane), c.ok) << c.what;
    // A refused contour gives no plane to evaluate, so its three heights in the table are just
    // fillers.
    if (!c.ok) continue;
    // Three heights fix a plane. For the repeated point the points used are (0, 0, 2), (1, 0, 2)
    // and (0, 1, 3), so z = 2 + y, which gives 2, 2 and 3.
    EXPECT_NEAR(TexPlaneZ(plane, 0, 0), c.z00, 1e-12) << c.what;
    EXPECT_NEAR(TexPlaneZ(plane, 1, 0), c.z10, 1e-12) << c.what;
    EXPECT_NEAR(TexPlaneZ(plane, 0, 1), c.z01, 1e-12) << c.what;
  }
}

TEST(ReliefFacet, MarkerPlanes) {
  FacetPlane plane;
  // The ramp from A to B is level across AB.
  ASSERT_TRUE(FacetPlaneFromTwoPoints(CVect3D(0, 0, 1), CVect3D(2, 0, 3), plane));
  // The markers rise from 1 to 3 over a distance of 2, so z = 1 + x. The points checked include
  // one off the line AB and one behind A, where the plane goes on and gives 0.
  EXPECT_NEAR(TexPlaneZ(plane, 1, 0), 2.0, 1e-12);
  EXPECT_NEAR(TexPlaneZ(plane, 1, 5), 2.0, 1e-12);
  EXPECT_NEAR(TexPlaneZ(plane, -1, -3), 0.0, 1e-12);
  // Both points have the same x and y. There is no direction in which the ramp could rise, so no
  // plane is made.
  EXPECT_FALSE(FacetPlaneFromTwoPoints(CVect3D(1, 1, 0), CVect3D(1, 1, 5), plane));

  ASSERT_TRUE(FacetPlaneFromThreePoints(CVect3D(0, 0, 1), CVect3D(1, 0, 1), CVect3D(0, 1, 3), plane));
  // The points give z = 1 + 2 y, hence 2 at y = 0.5.
  EXPECT_NEAR(TexPlaneZ(plane, 0.5, 0.5), 2.0, 1e-12);
  // Here two of the three points coincide when seen from above, once the first and second, then
  // the first and third. That is refused at once, whereas three separate points in a line pass
  // this step and are refused when the plane is filled.
  EXPECT_FALSE(FacetPlaneFromThreePoints(CVect3D(0, 0, 0), CVect3D(0, 0, 1), CVect3D(1, 0, 0), plane));
  EXPECT_FALSE(FacetPlaneFromThreePoints(CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(0, 0, 1), plane));
}

TEST(ReliefFacet, APlaneStandingOnEdgeIsRefusedAndWritesNothing) {
  FacetPlane plane;
  // Three markers in a line seen from above but not in space.
  ASSERT_TRUE(FacetPlaneFromThreePoints(CVect3D(0, 0, 0), CVect3D(1, 0, 0), CVect3D(2, 0, 1), plane));
  auto work = TexEmptyRelief(0, 0, 0.25, 5, 5);
  // The second line of defence against an upright plane. A caller has to look at this result too,
  // because building the plane succeeded.
  EXPECT_FALSE(FillFacetPlane(*work, TexBox(0, 0, 1, 1), plane));
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) EXPECT_EQ(work->GetZ(i, j), kTexNone);
}

TEST(ReliefFacet, ThePlaneFillsTheWholeBoxWithItsHeights) {
  FacetPlane plane;
  ASSERT_TRUE(FacetPlaneFromThreePoints(CVect3D(0, 0, 0), CVect3D(1, 0, 0.5), CVect3D(0, 1, 0.25), plane));
  auto work = TexEmptyRelief(0, 0, 0.25, 5, 5);
  ASSERT_TRUE(FillFacetPlane(*work, TexBox(0, 0, 1, 1), plane));
  // Checks the inner nodes and leaves the border out. The plane is z = 0.5 x + 0.25 y, so the
  // middle node (2, 2) at (0.5, 0.5) has 0.375.
  for (int j = 1; j < 4; ++j)
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(work->GetZ(i, j), 0.5 * (i * 0.25) + 0.25 * (j * 0.25), 1e-6);
}

TEST(ReliefFacet, GrowthWidensTheCoveredAreaByOneCellEveryWay) {
  const int n = 7;
  Bmp1 mask(n, n, 1, 1);
  // In these masks 0 means covered and 1 means outside. The covered block is columns 2 to 3 and
  // rows 2 to 4, deliberately not square so that swapped axes would show.
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) mask.SetPixel(i, j, (i >= 2 && i <= 3 && j >= 2 && j <= 4) ? 0 : 1);
  for (bool growth : {false, true}) {
    auto work = TexEmptyRelief(0, 0, 1, n, n);
    // Writing inside and emptying outside are two separate functions that must agree on the same
    // border. One starts from an empty grid and the other from a full one, and both are compared
    // with one expected area.
    SetFacetInside(*work, mask, growth, 4.0);
    auto filled = TexGridRelief(0, 0, 1, n, n, [](double, double) { return 1.0f; });
    EmptyFacetOutside(*filled, mask, growth);
    // With growth the block widens by one node on each side, to columns 1 to 4 and rows 1 to 5.
    // The corners of the larger block count too, so diagonal neighbours are included.
    const int lo = growth ? 1 : 2, hiX = growth ? 4 : 3, hiY = growth ? 5 : 4;
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const bool inside = i >= lo && i <= hiX && j >= lo && j <= hiY;
        EXPECT_EQ(work->GetZ(i, j), inside ? 4.0f : kTexNone) << growth << " " << i << " " << j;
        EXPECT_EQ(filled->GetZ(i, j), inside ? 1.0f : kTexNone) << growth << " " << i << " " << j;
      }
  }
  // The border of the grid bounds the neighbourhood.
  Bmp1 corner(3, 3, 1, 1);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) corner.SetPixel(i, j, (i == 0 && j == 0) ? 0 : 1);
  // Node (1, 1) touches the covered corner diagonally and counts. Node (2, 0) is two columns away
  // and does not; it also sits on the border, where the search for neighbours has to stay inside
  // the grid.
  EXPECT_TRUE(FacetCovered(corner, 3, 3, 1, 1, true));
  EXPECT_FALSE(FacetCovered(corner, 3, 3, 2, 0, true));
}

// ---- perling

TEST(ReliefPerling, BeadsAlongAnOpenAndAClosedPolyline) {
  // An L of length 3: (0,0) -> (2,0) -> (2,1).
  const GxVector3 l[] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}};
  // The count is the number of points, so 3 points give two segments, 2 + 1 = 3.
  EXPECT_DOUBLE_EQ(PolylineLength(l, 3), 3.0);
  // A closed unit square, its start repeated: length 4.
  const GxVector3 square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  struct Case {
    const char* what;
    const GxVector3* points;
    int count;
    double spacing;
    bool rotate;
    std::vector<std::array<double, 3>> beads;  // x, y, angle
  } cases[] = {
      {"fixed distance 1 on the L", l, 3, 1.0, true, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 90}}},
      {"rotate off keeps angle 0", l, 3, 1.5, false, {{0, 0, 0}, {1.5, 0, 0}, {2, 1, 0}}},
      {"a spacing longer than the path: the start alone", l, 3, 5.0, true, {{0, 0, 0}}},
      {"four on the closed square (L / 4): the last falls back on the start", square, 5,
       PerlingSpacing(square, 5, 4, true), true, {{0, 0, 0}, {1, 0, 0}, {1, 1, 90}, {0, 1, 180}, {0, 0, -90}}},
      {"four on the open L: L / 3, first and last on the ends", l, 3, PerlingSpacing(l, 3, 4, false), false,
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
      {"a spacing of 0 places one bead", l, 3, 0.0, true, {{0, 0, 0}}},
  };
  for (const Case& c : cases) {
    // A bead on a corner takes the direction of the segment that ends there: on the L the bead at
    // (2, 0) has angle 0 and the one at (2, 1) has 90. The first bead has no segment before it and
    // uses the one that follows.
    const std::vector<PerlingBead> got = PerlingBeads(c.points, c.count, c.spacing, c.rotate);
    // On the closed square, four beads give a spacing of 4 / 4 = 1, and walking the path yields
    // five positions, the last on top of the first but with the angle of the closing side, -90.
    ASSERT_EQ(got.size(), c.beads.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].position[0], c.beads[i][0], 1e-12) << c.what << " bead " << i;
      EXPECT_NEAR(got[i].position[1], c.beads[i][1], 1e-12) << c.what << " bead " << i;
      EXPECT_NEAR(got[i].angle, c.beads[i][2], 1e-9) << c.what << " bead " << i;
    }
  }
  // A number below 2 counts as 2.
  EXPECT_DOUBLE_EQ(PerlingSpacing(l, 3, 0, false), 3.0);
  // Counted as 2 on a closed path, the spacing is 3 / 2 = 1.5. The open path above divides by one
  // less than the number and so gives 3.
  EXPECT_DOUBLE_EQ(PerlingSpacing(l, 3, 1, true), 1.5);
}

TEST(ReliefPerling, ThePearlLandsByItsReferencePointTurnedByTheAngle) {
  // A pearl z = x - 10 over [10, 10.4] x [0, 0.2], reference (10, 0.1, 0): stamped at (1, 1, 0.5)
  // turned a quarter: the pearl's +x runs along +y from the position.
  auto pearl = TexGridRelief(10.0, 0.0, 0.1, 5, 3, [](double x, double) { return static_cast<float>(x - 10.0); });
  auto target = TexEmptyRelief(0, 0, 0.05, 41, 41);
  // A running count that the caller owns and starts at 0, so that progress can be carried on over
  // several stamps.
  long long done = 0;
  ASSERT_TRUE(StampRelief(target->GetZMap(), pearl->GetZMap(), GxVector3(1, 1, 0.5), 90.0, GxVector3(10, 0.1, 0),
                          nullptr, done));
  // The count ends at the number of triangles in the pearl, including those that write to no node.
  EXPECT_EQ(done, pearl->GetTriangleCount());
  // From the reference at (10, 0.1), going 0.2 along the turned pearl reaches x = 10.2 with height
  // 0.2, and the position adds 0.5. The position's z raises the pearl; the reference's z of 0
  // takes nothing off.
  EXPECT_NEAR(TexAt(*target, 1.0, 1.2), 0.7, 1e-5);  // 0.2 along the pearl, raised by 0.5
  EXPECT_NEAR(TexAt(*target, 1.0, 1.05), 0.55, 1e-5);
  // This point is 0.2 across the turned pearl, which is just 0.1 wide to each side of its
  // reference. Without the turn it would have been covered.
  EXPECT_EQ(TexAt(*target, 1.2, 1.0), kTexNone);
}

// ---- pattern fill

TEST(ReliefPattern, TilesScaledGappedAndTurned) {
  // A 1 x 1 pattern z = 1 + x (heights 1 to 2), tiled from the origin over [0, 4] x [0, 1].
  auto pattern = TexGridRelief(0, 0, 0.25, 5, 5, [](double x, double) { return static_cast<float>(1.0 + x); });
  struct Case {
    const char* what;
    double gapX, range, angle;
    bool rotation;
    double x;
    float z;
  } cases[] = {
      {"scaled to the range about the lowest height", 0, 2, 0, false, 0.5, 2.0f},
      {"the second tile", 0, 1, 0, false, 1.25, 1.25f},
      {"a gap as wide as a tile leaves the next column of tiles alone", 1, 1, 0, false, 1.5, 7.0f},
      {"and the tile after the gap", 1, 1, 0, false, 2.5, 1.5f},
      {"rotation on with angle 0 is no rotation", 0, 1, 0, true, 0.75, 1.75f},
      {"a half turn reads the tile backward", 0, 1, std::acos(-1.0), true, 0.25, 1.75f},
  };
  for (const Case& c : cases) {
    // Filled with 7, a value outside the pattern's range in each case, so a node the tiling left
    // alone is easy to tell from one it wrote.
    auto target = TexGridRelief(0, 0, 0.25, 17, 5, [](double, double) { return 7.0f; });
    PatternTiling t;
    t.tileWidth = 1;
    t.tileHeight = 1;
    t.heightRange = c.range;
    t.gapX = c.gapX;
    t.rotation = c.rotation;
    t.angle = c.angle;
    ASSERT_TRUE(TilePattern(target->GetZMap(), pattern->GetZMap(), nullptr, t)) << c.what;
    // Height is lowest + (z - lowest) * range / (highest - lowest). At x = 0.5 the pattern has
    // 1.5, so a range of 2 gives 1 + 0.5 * 2 = 2. With the half turn, 0.25 maps to -0.25, which
    // wraps to 0.75 in the tile and gives 1.75.
    EXPECT_NEAR(TexAt(*target, c.x, 0.5), c.z, 1e-5) << c.what;
  }
}

TEST(ReliefPattern, MaskFlatPatternsEmptyCellsAndRefusals) {
  // The single empty node is the far corner at (1, 1); the limit of 0.9 lies between it and its
  // neighbours at 0.5.
  auto flat = TexGridRelief(0, 0, 0.5, 3, 3, [](double x, double y) { return (x > 0.9 && y > 0.9) ? kTexNone : 3.0f; });
  auto target = TexGridRelief(0, 0, 0.25, 9, 5, [](double, double) { return 7.0f; });
  // The mask has the size of the target, 9 x 5, not of the pattern. Columns 0 to 3 are open to the
  // fill.
  Bmp1 mask(9, 5, 1, 1);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 9; ++i) mask.SetPixel(i, j, i < 4 ? 0 : 1);
  PatternTiling t;
  t.tileWidth = 1;
  t.tileHeight = 1;
  t.heightRange = 5;  // a flat pattern has no range to scale: laid unscaled
  ASSERT_TRUE(TilePattern(target->GetZMap(), flat->GetZMap(), &mask, t));
  EXPECT_FLOAT_EQ(target->GetZ(1, 1), 3.0f);
  // This node is at (0.75, 0.75), in the pattern cell that has the empty corner. The height of 7
  // is removed and not kept, so a hole in the pattern cuts through the relief.
  EXPECT_EQ(target->GetZ(3, 3), kTexNone);      // an empty pattern corner empties the cell
  EXPECT_FLOAT_EQ(target->GetZ(6, 1), 7.0f); // outside the mask: untouched
  // NaN needs a case of its own, since a check for w <= 0 is false for it and would let it
  // through.
  for (double w : {0.0, -1.0, std::nan("")}) {
    t.tileWidth = w;
    EXPECT_FALSE(TilePattern(target->GetZMap(), flat->GetZMap(), nullptr, t));
  }
  double tw = 0, th = 0;
  EXPECT_DOUBLE_EQ(FitPatternTile(2, 1, 10, 1, tw, th), 1.0);  // the height is the tighter side
  EXPECT_DOUBLE_EQ(tw, 2.0);
  EXPECT_DOUBLE_EQ(th, 1.0);
  // The factors are 3 / 2 = 1.5 and 10 / 1 = 10. The smaller is used for both sides, so the tile
  // keeps its proportions and becomes 3 x 1.5.
  EXPECT_DOUBLE_EQ(FitPatternTile(2, 1, 3, 10, tw, th), 1.5);
  EXPECT_DOUBLE_EQ(tw, 3.0);
  EXPECT_DOUBLE_EQ(th, 1.5);
}

// ---- slices and cut

TEST(ReliefSlices, LevelsStayWithinTheReliefsHeights) {
  struct Case {
    int i, direction;
    double top, bottom, step;
    float level;
  } cases[] = {
      {0, 0, 0, 0, 0.5, 2.0f}, {1, 0, 0, 0, 0.5, 1.5f}, {9, 0, 0, 0, 0.5, 1.0f},  // passes zmin: zmin
      {0, 0, 0.25, 0, 0.5, 1.75f}, {0, 1, 0, 0.25, 0.5, 1.25f}, {5, 1, 0, 0, 0.5, 2.0f},
      {0, 0, -1, 0, 0.5, 2.0f},  // an offset above the top: the top
  };
  // Direction 0 counts down from the top and 1 counts up from the bottom. With heights 1 to 2,
  // slice 9 would be at 2 - 9 * 0.5 = -2.5 and is held at 1; slice 5 upward would be at 3.5 and is
  // held at 2.
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(SliceLevel(c.i, c.direction, 1.0, 2.0, c.top, c.bottom, c.step), c.level)
        << c.i << " " << c.direction;
  auto r = TexGridRelief(0, 0, 1, 3, 1 + 1, [](double x, double y) { return y > 0.5 ? kTexNone : static_cast<float>(x); });
  Bmp1 image(3, 2, 1, 1);
  DrawSlice(r->GetZMap(), 1.0f, image);
  // In the slice picture 1 marks nodes at or above the level, and 0 those below or empty. This is
  // the reverse of the masks, where 0 means inside, so the two must not be mixed up.
  EXPECT_EQ(image.GetPixel(0, 0), 0);
  EXPECT_EQ(image.GetPixel(1, 0), 1);  // exactly at the level
  EXPECT_EQ(image.GetPixel(2, 0), 1);
  EXPECT_EQ(image.GetPixel(2, 1), 0);  // empty
}

TEST(ReliefCut, TheInsideCellsOnTheirOwnGrid) {
  // Going one row up adds 5, more than the 2.5 that x spans over a row, so each node has a height
  // of its own and a copy taken from the wrong place cannot match by chance.
  auto r = TexGridRelief(1, 2, 0.5, 6, 4, [](double x, double y) { return static_cast<float>(x + 10 * y); });
  Bmp1 mask(6, 4, 1, 1);
  // Two separate areas: (1, 1) and (3..4, 2).
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 6; ++i) mask.SetPixel(i, j, ((i == 1 && j == 1) || (j == 2 && i >= 3 && i <= 4)) ? 0 : 1);
  // The caller owns the relief returned, hence the unique_ptr around it.
  std::unique_ptr<CVbitmap> cut(CutRelief(*r, mask));
  ASSERT_TRUE(cut);
  // The new grid is the smallest one around all inside nodes, columns 1 to 4 and rows 1 to 2, not
  // one grid for each area.
  EXPECT_EQ(cut->GetNbX(), 4);
  EXPECT_EQ(cut->GetNbY(), 2);
  // Its origin is node (1, 1) of the old grid: 1 + 0.5 = 1.5 and 2 + 0.5 = 2.5. Nodes keep their
  // place in the drawing.
  EXPECT_DOUBLE_EQ(cut->GetNodeX(0), 1.5);
  EXPECT_DOUBLE_EQ(cut->GetNodeY(0), 2.5);
  EXPECT_DOUBLE_EQ(cut->GetNodeX(3), 3.0);  // the relief's spacing is kept
  EXPECT_FLOAT_EQ(cut->GetZ(0, 0), r->GetZ(1, 1));
  EXPECT_FLOAT_EQ(cut->GetZ(3, 1), r->GetZ(4, 2));
  // Within the grid's bounds but outside the mask. The height the original has there is not
  // copied.
  EXPECT_EQ(cut->GetZ(1, 0), kTexNone);  // between the areas
  EXPECT_EQ(cut->GetZ(0, 1), kTexNone);

  // Nothing inside, one column, one row: nothing to cut.
  for (int kind = 0; kind < 3; ++kind) {
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 6; ++i) mask.SetPixel(i, j, (kind == 1 && i == 2) || (kind == 2 && j == 3) ? 0 : 1);
    // A grid needs at least two nodes each way, so a single column or row gives null just as an
    // empty mask does.
    EXPECT_FALSE(std::unique_ptr<CVbitmap>(CutRelief(*r, mask))) << kind;
  }
}

// ---- polylines of contours

TEST(ReliefSweep, ContoursAsPolylinesAndTheRequiredCounts) {
  auto open = TexPolyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 3}});
  int count = 0;
  // Set to true so that the check for false below proves the function writes this result for an
  // open contour.
  bool closed = true;
  // Returns an array the caller has to free with delete[], which the array form of unique_ptr
  // does.
  std::unique_ptr<GxVector3[]> p(ContourToPolyline(*open->GetContour(0), count, closed, 0.01, 10.0));
  ASSERT_EQ(count, 3);
  EXPECT_FALSE(closed);
  EXPECT_DOUBLE_EQ(p[2][1], 2.0);
  EXPECT_DOUBLE_EQ(p[2][2], 3.0);
  auto square = TexPolyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}});
  // Closes the contour explicitly, although its last point already repeats the first.
  square->GetContour(0)->ClosePath();
  p.reset(ContourToPolyline(*square->GetContour(0), count, closed, 0.01, 10.0));
  EXPECT_TRUE(closed);
  // Five and not six: the start point is not added a second time when the contour already ends on
  // it.
  ASSERT_EQ(count, 5);  // the start point again at the end
  EXPECT_DOUBLE_EQ(p[4][0], p[0][0]);
  EXPECT_DOUBLE_EQ(p[4][1], p[0][1]);
  // The drawing's contour is not subdivided.
  EXPECT_EQ(open->GetContour(0)->GetNbPoints(), 3);

  // The first two points share x = 0 and still count as left to right, so equal x is allowed. In
  // the other list x goes from 2 back to 1.5.
  const GxVector3 rising[] = {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}};
  const GxVector3 back[] = {{0, 0, 0}, {2, 1, 0}, {1.5, 0, 0}};
  EXPECT_TRUE(IsLeftToRight(rising, 3));
  EXPECT_FALSE(IsLeftToRight(back, 3));

  struct Case {
    int type, compression, twoProfiles, required;
  } cases[] = {{0, 0, 0, 2}, {2, 0, 0, 2}, {1, 0, 0, 3}, {3, 0, 0, 3}, {0, 1, 0, 3},
               {0, 1, 1, 4}, {1, 1, 1, 5}, {3, 1, 0, 3}, {3, 1, 1, 4}};
  // Types 0 and 2 need two contours, 1 and 3 need three. Compression adds one except for type 3,
  // and a second profile adds one more, so type 1 with both needs 3 + 1 + 1 = 5 and type 3 needs
  // 4.
  for (const Case& c : cases) {
    SweepOptions o;
    o.type = c.type;
    o.compression = c.compression;
    o.twoProfiles = c.twoProfiles;
    EXPECT_EQ(SweepRequiredContours(o), c.required) << c.type << c.compression << c.twoProfiles;
  }
}

}  // namespace
