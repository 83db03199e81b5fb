// Curve smoothing through the smoothing library: the points a contour hands over, and the whole
// call with the real plug-in loaded from the build's installation tree.
#include "contour_test_support.h"
#include "curves/courbe.h"
#include "curves/smoothing.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <system_error>
#include <unistd.h>

using namespace contour_test;

TEST(SmoothingPoints, OpenContourInOrderClosedFromItsStartPointRoundToItAgain) {
  const CContour open = Open({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
  double xy[10] = {};
  ASSERT_EQ(open.GetNbPoints(), 4);
  ASSERT_EQ(open.GetSmoothingPoints(xy, 4), 1);
  const double expectOpen[] = {0, 0, 1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(xy[i], expectOpen[i]) << i;

  const CContour closed = Closed({{1, 0}, {1, 1}, {0, 1}, {0, 0}});  // 4 elements, start (0, 0)
  ASSERT_EQ(closed.GetNbPoints(), 5);
  ASSERT_EQ(closed.GetSmoothingPoints(xy, 5), 1);
  const double expectClosed[] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(xy[i], expectClosed[i]) << i;
}

TEST(SmoothingPoints, MoreThanTheContourHoldsFails) {
  const CContour open = Open({{0, 0}, {1, 0}, {1, 1}});
  double xy[8] = {7, 7, 7, 7, 7, 7, 7, 7};
  EXPECT_EQ(open.GetSmoothingPoints(xy, 4), 0);
  EXPECT_EQ(xy[0], 7);  // nothing written
  EXPECT_EQ(open.GetSmoothingPoints(nullptr, 3), 0);
  EXPECT_EQ(CContour().GetSmoothingPoints(xy, 1), 0);
  EXPECT_EQ(CContour().GetSmoothingPoints(xy, 0), 1);
}

TEST(SmoothingPoints, RationalPointsGoOverAtTheirPlace) {
  CContour c;
  c.AddPoint(CVect3D(0, 0, 0), 13);
  c.AddPoint(CVect4D(0.5 * 0.7071, 0.5 * 0.7071, 0, 0.7071), 12);  // stored x·w, y·w, z·w, w
  c.AddPoint(CVect3D(1, 0, 0), 13);
  double xy[6];
  ASSERT_EQ(c.GetSmoothingPoints(xy, 3), 1);
  EXPECT_DOUBLE_EQ(xy[2], 0.5);
  EXPECT_DOUBLE_EQ(xy[3], 0.5);
}

namespace {

// A private installation tree, removed at the end; bin/ optionally holds a copy of a library of
// the build's tree under another name.
class PrivateRoot {
 public:
  PrivateRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qvsmoothXXXXXX").string();
    if (mkdtemp(pattern.data())) m_path = pattern;
    std::filesystem::create_directories(m_path + "/bin");
  }
  ~PrivateRoot() {
    std::error_code ec;
    if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
  }
  void Copy(const char* builtName, const char* asName) {
    std::filesystem::copy_file(std::string(QV_TEST_ROOT) + "/bin/" + builtName, m_path + "/bin/" + asName);
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

class SmoothCurveTest : public ::testing::Test {
 protected:
  void SetUp() override { qv::SetInstallRoot(QV_TEST_ROOT); }
  void TearDown() override { qv::SetInstallRoot(""); }

  static LibLisseParam Param() { return LisseDefaultParam(); }
};

constexpr double kR = 0.04, kCx = 0.1, kCy = 0.2, kZ = 0.003;

// A closed polyline of n points on the circle (metres) at height kZ.
void AddCirclePolyline(CCourbe& c, int n) {
  for (int i = 0; i <= n; ++i) {  // the first point again, so that the path closes
    const double a = 2.0 * std::numbers::pi * (i % n) / n;
    const CVect3D p(kCx + kR * std::cos(a), kCy + kR * std::sin(a), kZ);
    if (i == 0)
      c.MoveTo(p);
    else
      c.LineTo(p, 13);
  }
  c.ClosePath();
}

}  // namespace

TEST_F(SmoothCurveTest, PolylineOnACircleBecomesACurveOfArcs) {
  CCourbe c, target;
  AddCirclePolyline(c, 120);
  ASSERT_EQ(c.GetChildCount(), 1);
  const LibLisseParam p = Param();
  qv::ui::MessageBoxRecorder boxes;
  ASSERT_EQ(SmoothCurve(c, 0, 0, 0, 0, nullptr, nullptr, &p, &target, 0, nullptr), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  ASSERT_EQ(target.GetChildCount(), 1);
  CContour* out = target.GetContour(0);
  ASSERT_NE(out, nullptr);
  // Arcs are rational quadratic segments: a few of them, with off-curve points of weight below 1.
  const int segments = out->GetNbSegments();
  EXPECT_GE(segments, 4);
  EXPECT_LT(segments, 40);
  bool rational = false;
  for (int i = 0; i < out->GetPointArray().GetSize(); ++i) rational |= out->GetPointArray()[i]->w < 0.999;
  EXPECT_TRUE(rational);
  // Every point of the result lies on the circle within the fitting tolerance (1 mm), at the
  // contour's height, and the result is closed where it began.
  for (int k = 0; k <= 20 * segments; ++k) {
    CVect4D q;
    out->GetPointAt(static_cast<double>(k) / 20, q);
    EXPECT_NEAR(std::hypot(q.x / q.w - kCx, q.y / q.w - kCy), kR, 1e-3) << k;
    EXPECT_NEAR(q.z / q.w, kZ, 1e-12);
  }
  CVect3D first, last;
  out->GetStartPoint3D(first);
  out->GetLastPoint3D(last);
  EXPECT_NEAR(first.x, last.x, 1e-9);
  EXPECT_NEAR(first.y, last.y, 1e-9);
  // The source curve is left as it was.
  EXPECT_EQ(c.GetChildCount(), 1);
}

TEST_F(SmoothCurveTest, WithoutTargetTheResultIsAppendedAfterTheCurvesOwnContours) {
  CCourbe c;
  AddCirclePolyline(c, 60);
  const LibLisseParam p = Param();
  ASSERT_EQ(SmoothCurve(c, 0, 0, 0, 0, nullptr, nullptr, &p, nullptr, 0, nullptr), 1);
  ASSERT_EQ(c.GetChildCount(), 2);
  EXPECT_EQ(c.GetContour(0)->GetNbPoints(), 61);  // the polyline stays first
  EXPECT_LT(c.GetContour(1)->GetNbSegments(), 40);
}

TEST_F(SmoothCurveTest, AFailedContourMakesTheResultZeroButTheOthersAreSmoothed) {
  CCourbe c, target;
  c.MoveTo(CVect3D(0, 0, 0));
  c.LineTo(CVect3D(0.01, 0, 0), 13);
  c.LineTo(CVect3D(0.01, std::nan(""), 0), 13);  // a point that is no number: the library refuses it
  c.LineTo(CVect3D(0.02, 0.01, 0), 13);
  AddCirclePolyline(c, 60);
  const LibLisseParam p = Param();
  EXPECT_EQ(SmoothCurve(c, 0, 0, 0, 0, nullptr, nullptr, &p, &target, 0, nullptr), 0);
  ASSERT_EQ(target.GetChildCount(), 1);  // the circle, and nothing of the refused contour
}

TEST_F(SmoothCurveTest, SubdivideOnlyNeverLoadsTheLibrary) {
  PrivateRoot empty;
  qv::SetInstallRoot(empty.Path());
  CCourbe c;
  AddCirclePolyline(c, 12);
  const LibLisseParam p = Param();
  qv::ui::MessageBoxRecorder boxes;
  EXPECT_EQ(SmoothCurve(c, 0, 0, 0.0, 0.0, nullptr, nullptr, &p, nullptr, 1, nullptr), 1);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(c.GetChildCount(), 1);
}

TEST_F(SmoothCurveTest, MissingLibraryOrEntryIsReportedAndEndsTheOperation) {
  const LibLisseParam p = Param();
  {
    PrivateRoot empty;
    qv::SetInstallRoot(empty.Path());
    CCourbe c, target;
    AddCirclePolyline(c, 30);
    AddCirclePolyline(c, 30);
    qv::ui::MessageBoxRecorder boxes;
    EXPECT_EQ(SmoothCurve(c, 0, 0, 0, 0, nullptr, nullptr, &p, &target, 0, nullptr), 0);
    ASSERT_EQ(boxes.Count(), 1u);  // the first contour reports it, the operation ends
    EXPECT_EQ(boxes.Last().text, "Can't load SMOOTHRA.DLL");
    EXPECT_EQ(boxes.Last().type, MB_ICONEXCLAMATION | MB_OK);
    EXPECT_EQ(target.GetChildCount(), 0);
  }
  {
    // A library of that name without the entry: the platform's test plug-in under the name.
    PrivateRoot wrong;
    wrong.Copy("QvTestPlugin.so", "Smoothra.so");
    qv::SetInstallRoot(wrong.Path());
    CCourbe c, target;
    AddCirclePolyline(c, 30);
    qv::ui::MessageBoxRecorder boxes;
    EXPECT_EQ(SmoothCurve(c, 0, 0, 0, 0, nullptr, nullptr, &p, &target, 0, nullptr), 0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Proc not find.");
    EXPECT_EQ(boxes.Last().type & MB_ICONMASK, MB_ICONEXCLAMATION);
  }
}
