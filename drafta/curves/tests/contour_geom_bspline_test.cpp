// The B-spline form of contours and back, subdivision, point lists, and the approximation
// precision read from the profile.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "draftacore.h"
#include "contour_geom_fixture.h"
#include "curves/contour_geom.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/dte.h"
#include "geomclasses/listpt3d.h"
#include "win/profile.h"

using namespace cgeom_test;

namespace {

std::vector<int> Flags(const CContour& c) {
  std::vector<int> out;
  for (const Pt& p : Elements(c)) out.push_back(p.flags);
  return out;
}

// A spline of the given degree made of pieces Bezier pieces end to end.
CBSplineC Chain(int degree, const std::vector<CVect4D>& poles, int pieces, bool closed = false) {
  std::vector<double> knots;
  for (int j = 0; j <= degree; ++j) knots.push_back(0);
  for (int i = 1; i < pieces; ++i)
    for (int j = 0; j < degree; ++j) knots.push_back(i);
  for (int j = 0; j <= degree; ++j) knots.push_back(pieces);
  return CBSplineC(degree, closed ? 1 : 0, static_cast<int>(poles.size()), poles.data(), knots.data());
}

}  // namespace

TEST(ContourBSpline, LineAndConicBecomeTwoExactCubicPieces) {
  CContour c;
  const double w = std::cos(kPi / 4);
  Fill(c, {On(0, 0), On(1, 0), Off(2, 0, 0, w), On(2, 1)});
  CBSplineC s;
  c.ToBSpline(s);
  EXPECT_EQ(s.GetDegree(), 3);
  EXPECT_EQ(s.GetNbPoles(), 7);
  EXPECT_FALSE(s.IsClosed());
  int pieces = 0;
  s.ToBezier(pieces, nullptr);
  EXPECT_EQ(pieces, 2);
  for (int i = 0; i <= 40; ++i) {
    const double u = 2.0 * i / 40;
    CVect4D a, b;
    c.GetPointAt(u, a);
    s.Evaluate(u, &b);
    ExpectPoint(b.GetPoint3D(), Cartesian(a).x, Cartesian(a).y, 0, 1e-14);
  }
}

TEST(ContourBSpline, ClosedContourAndLonePoint) {
  CContour sq;
  Fill(sq, {On(0, 0), On(1, 0), On(1, 1), On(0, 0)}, true);
  CBSplineC s;
  sq.ToBSpline(s);
  EXPECT_TRUE(s.IsClosed());
  EXPECT_EQ(s.GetNbPoles(), 10);
  ExpectPoint(s.GetPoint(0).GetPoint3D(), 0, 0, 0, 0);  // from the start point
  ExpectPoint(s.GetPoint(9).GetPoint3D(), 0, 0, 0, 0);

  CContour one;
  Fill(one, {On(2, 3, 4)});
  one.ToBSpline(s);
  EXPECT_EQ(s.GetDegree(), 1);
  ASSERT_EQ(s.GetNbPoles(), 2);
  ExpectPoint(s.GetPoint(0).GetPoint3D(), 2, 3, 4, 0);
  ExpectPoint(s.GetPoint(1).GetPoint3D(), 2, 3, 4, 0);
  EXPECT_FALSE(s.IsClosed());

  CContour empty;
  empty.ToBSpline(s);
  EXPECT_EQ(s.GetNbPoles(), 0);
}

TEST(ContourBSpline, FromBSplineFlagsByDegree) {
  CContour c;
  std::vector<CVect4D> cubic;
  for (int i = 0; i < 7; ++i) cubic.push_back(CVect4D(i, i % 2, 0, 1));
  c.FromBSpline(Chain(3, cubic, 2));
  EXPECT_EQ(Flags(c), (std::vector<int>{13, 12, 12, 13, 12, 12, 13}));
  EXPECT_EQ(c.GetFlags(), 1);

  // A rational quadratic piece keeps its homogeneous poles.
  const double w = std::cos(kPi / 4);
  c.FromBSpline(Chain(2, {CVect4D(1, 0, 0, 1), CVect4D(w, w, 0, w), CVect4D(0, 1, 0, 1)}, 1));
  EXPECT_EQ(Flags(c), (std::vector<int>{9, 8, 9}));
  EXPECT_EQ(Elements(c)[1].w, w);
  EXPECT_NEAR(c.GetLength(), kPi / 2, 1e-5);

  // No pieces: nothing changes.
  CBSplineC none;
  c.FromBSpline(none);
  EXPECT_EQ(Flags(c).size(), 3u);
}

TEST(ContourBSpline, RoundTripOfCubicSegments) {
  CContour c;
  Fill(c, {On(0, 0), Off(1, 2, 0, 0.5), Off(2, 2), On(3, 0), Off(4, -2), Off(5, -1, 0, 2.0), On(6, 0)});
  CBSplineC s;
  c.ToBSpline(s);
  CContour back;
  back.FromBSpline(s);
  const std::vector<Pt> a = Elements(c), b = Elements(back);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_DOUBLE_EQ(a[i].x, b[i].x) << i;
    EXPECT_DOUBLE_EQ(a[i].y, b[i].y) << i;
    EXPECT_DOUBLE_EQ(a[i].w, b[i].w) << i;
    EXPECT_EQ(a[i].flags, b[i].flags) << i;
  }
  // A closed contour stays closed through the round trip.
  CContour sq;
  Fill(sq, {On(0, 0), On(1, 0), On(1, 1), On(0, 0)}, true);
  sq.ToBSpline(s);
  CContour sq2;
  sq2.FromBSpline(s);
  EXPECT_NE(sq2.GetOrientation(), 0);
  EXPECT_EQ(sq2.GetNbSegments(), 3);
  EXPECT_NEAR(sq2.GetLength(), 2 + std::sqrt(2.0), 1e-12);
}

TEST(ContourBSpline, Subdivide) {
  CContour c;
  Fill(c, {On(0, 0), On(10, 0)});
  c.SetFlags(0);
  EXPECT_EQ(c.Subdivide(0.0, 3.0), 2);
  EXPECT_EQ(c.GetFlags(), 0);
  EXPECT_EQ(c.Subdivide(1e-6, 3.0), 5);
  const std::vector<Pt> e = Elements(c);
  const double xs[5] = {0, 2.5, 5, 7.5, 10};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(e[i].x, xs[i], 1e-12);
    EXPECT_EQ(e[i].flags, 5);
  }
  // A closed arc-cornered shape becomes a closed polyline close to the curve.
  CContour r;
  const double w = std::cos(kPi / 4);
  Fill(r, {On(1, 0), Off(2, 0, 0, w), On(2, 1), On(2, 2), On(1, 2), On(1, 0)}, true);
  const double length = r.GetLength();
  r.Subdivide(1e-4, 1.0);
  EXPECT_NE(r.GetOrientation(), 0);
  for (const Pt& p : Elements(r)) EXPECT_EQ(p.flags, 5);
  EXPECT_NEAR(r.GetLength(), length, 1e-3);
}

TEST(ContourBSpline, PointListsAndBack) {
  CContour open;
  Fill(open, {On(0, 0), On(4, 0), Off(4, 4), On(0, 4)});
  std::unique_ptr<CListListPt3D> lists = open.ToPointLists(1e-3, 0.5);
  ASSERT_EQ(lists->GetSize(), 2);  // one list per cubic piece
  EXPECT_FALSE(lists->IsClosed());
  CListPt3D* first = dynamic_cast<CListPt3D*>(lists->GetAt(0));
  ASSERT_NE(first, nullptr);
  CVect3D p;
  ASSERT_TRUE(first->GetPoint(0, p));
  ExpectPoint(p, 0, 0, 0, 0);  // the first list of an open contour starts at its start point

  CContour back;
  back.SetFromPointLists(lists.get());
  EXPECT_EQ(back.GetOrientation(), 0);
  for (const Pt& q : Elements(back)) EXPECT_EQ(q.flags, 13);
  CVect3D end;
  back.GetLastPoint3D(end);
  ExpectPoint(end, 0, 4, 0, 1e-12);

  // A closed square: the lists are closed, and rebuilding starts at the point before the first
  // (the start point) and closes again.
  CContour sq;
  Fill(sq, {On(0, 0), On(2, 0), On(2, 2), On(0, 2), On(0, 0)}, true);
  lists = sq.ToPointLists(1e-3, 10.0);
  EXPECT_TRUE(lists->IsClosed());
  CContour sq2;
  sq2.SetFromPointLists(lists.get());
  EXPECT_NE(sq2.GetOrientation(), 0);
  EXPECT_EQ(sq2.GetPointArray().GetSize(), 4);
  CVect3D start;
  sq2.GetStartPoint3D(start);
  ExpectPoint(start, 0, 0, 0, 1e-12);
  EXPECT_NEAR(sq2.GetLength(), 8.0, 1e-12);

  sq2.SetFromPointLists(nullptr);  // nothing to read: unchanged
  EXPECT_EQ(sq2.GetPointArray().GetSize(), 4);
}

// Pieces of degree 4 or more become lines within the import precision of the profile.
class ContourImportPrecision : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvcgeomXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    DraftaSetProfileFile((dir_ / "DRAFTA.INI").string());
    contour_geom::ForgetImportPrecision();
  }
  void TearDown() override {
    contour_geom::ForgetImportPrecision();
    DraftaSetProfileFile("");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Profile(const char* text) { std::ofstream((dir_ / "DRAFTA.INI").string()) << text; }

  // A quartic bump of height about 0.9 over [0, 4].
  static CBSplineC Quartic() {
    return Chain(4, {CVect4D(0, 0, 0, 1), CVect4D(1, 1, 0, 1), CVect4D(2, 2, 0, 1), CVect4D(3, 1, 0, 1),
                     CVect4D(4, 0, 0, 1)},
                 1);
  }
  // The largest distance of the curve from the contour's polyline, sampled.
  static double Deviation(const CBSplineC& s, const CContour& c) {
    const std::vector<Pt> e = Elements(c);
    double worst = 0;
    for (int i = 0; i <= 200; ++i) {
      CVect4D q;
      s.Evaluate(i / 200.0, &q);
      const CVect3D p = q.GetPoint3D();
      double best = 1e300;
      for (size_t j = 1; j < e.size(); ++j)
        best = std::min(best, std::sqrt(SquaredDistToSegment(CVect2D(p.x, p.y), CVect2D(e[j - 1].x, e[j - 1].y),
                                                               CVect2D(e[j].x, e[j].y))));
      worst = std::max(worst, best);
    }
    return worst;
  }

  std::filesystem::path dir_;
};

TEST_F(ContourImportPrecision, KeysOfTheMainProfile) {
  Profile("[PREFMAINFRM]\r\nPrecImportKXV=0.5\r\n");
  EXPECT_EQ(contour_geom::ImportPrecision(), 0.5);
  CContour coarse;
  coarse.FromBSpline(Quartic());
  EXPECT_LE(Deviation(Quartic(), coarse), 0.5);
  for (const Pt& p : Elements(coarse)) {
    EXPECT_EQ(p.flags, 1);
    EXPECT_EQ(p.w, 1.0);
  }
  // Read once per process: a changed profile is not read again.
  Profile("[PREFMAINFRM]\r\nPrecImportKXV=0.01\r\n");
  EXPECT_EQ(contour_geom::ImportPrecision(), 0.5);

  contour_geom::ForgetImportPrecision();
  Profile("[PREFMAINFRM]\r\nPrecImportKXV=0\r\nPrecExportKXV=0.002\r\n");
  EXPECT_EQ(contour_geom::ImportPrecision(), 0.002);

  contour_geom::ForgetImportPrecision();
  Profile("[OTHER]\r\n");
  EXPECT_EQ(contour_geom::ImportPrecision(), 0.00001);
  CContour fine;
  fine.FromBSpline(Quartic());
  EXPECT_GT(Elements(fine).size(), Elements(coarse).size());
  EXPECT_LE(Deviation(Quartic(), fine), 1e-5);
  // No point twice: each piece's first pole is the end of the line before it.
  std::vector<CVect4D> two;
  for (int i = 0; i < 9; ++i) two.push_back(CVect4D(i, i % 4 == 0 ? 0 : 1, 0, 1));
  CContour joined;
  joined.FromBSpline(Chain(4, two, 2));
  const std::vector<Pt> e = Elements(joined);
  EXPECT_DOUBLE_EQ(e.back().x, 8.0);
  for (size_t i = 1; i < e.size(); ++i) EXPECT_FALSE(e[i].x == e[i - 1].x && e[i].y == e[i - 1].y) << i;

  contour_geom::ForgetImportPrecision();
  Profile("[PREFMAINFRM]\r\nPrecImportKXV=-1\r\nPrecExportKXV=abc\r\n");
  EXPECT_EQ(contour_geom::ImportPrecision(), 1e-5);
}
