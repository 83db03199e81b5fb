// The box tool: corner ordering, the wireframe preview per view direction, the box made by the
// mouse gesture in the top view and by the dialog.
#include <cmath>

#include "dialogdriving.h"
#include "curves/courbe.h"
#include "objects/zone.h"
#include "solids_testsupport.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace {

using BoxTool = SolidToolTest;

const CVect3D kX(1, 0, 0), kY(0, 1, 0);

// The solid's extent, from points of its faces.
CCube3D FacesBox(CObBrep* brep) {
  CCube3D box;
  bool first = true;
  ForSurfacePoints(brep, [&](const IwPoint3d& p) {
    const CVect3D v(p.x(), p.y(), p.z());
    if (first) box = CCube3D(v, v), first = false;
    box = CCube3D(Min3D(box.GetMin(), v), Max3D(box.GetMax(), v));
  });
  return box;
}

void ExpectNear(const CVect3D& a, const CVect3D& b, double tol = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

// Whatever the order of the two base corners, A gets the smaller x and larger y.
TEST(BoxCorners, OrderedWhateverTheirOrder) {
  const struct {
    CVect3D v, w, a, b;
  } cases[] = {
      {{10, 0, 1}, {0, 20, 2}, {0, 20, 2}, {10, 0, 1}},  // v.x > w.x, v.y < w.y: swapped
      {{0, 0, 1}, {10, 20, 2}, {0, 20, 1}, {10, 0, 2}},  // each keeps its corner's height
      {{10, 20, 1}, {0, 0, 2}, {0, 20, 2}, {10, 0, 1}},
      {{0, 20, 1}, {10, 0, 2}, {0, 20, 1}, {10, 0, 2}},  // already ordered
      {{5, 0, 0}, {5, 9, 0}, {5, 0, 0}, {5, 9, 0}},      // equal x: left as given
  };
  for (const auto& c : cases) {
    CVect3D a, b;
    OrderBoxCorners(c.v, c.w, kX, kY, a, b);
    EXPECT_EQ(a, c.a);
    EXPECT_EQ(b, c.b);
  }
  // A direction of no length leaves the corners as given.
  CVect3D a, b;
  OrderBoxCorners(CVect3D(10, 0, 0), CVect3D(0, 20, 0), CVect3D(0, 0, 0), kY, a, b);
  EXPECT_EQ(a, CVect3D(10, 0, 0));
  EXPECT_EQ(b, CVect3D(0, 20, 0));
}

// The rectangle of each mode lies in its plane through the two corners; other modes make none.
TEST(BoxCorners, AxisRectangles) {
  const CVect3D s(1, 2, 3), t(4, 5, 6);
  EXPECT_EQ(NewAxisRectangleCurve(s, t, 0), nullptr);
  EXPECT_EQ(NewAxisRectangleCurve(s, t, 4), nullptr);
  for (int mode = 1; mode <= 3; ++mode) {
    SCOPED_TRACE(mode);
    std::unique_ptr<CCourbe> curve(NewAxisRectangleCurve(s, t, mode));
    ASSERT_NE(curve, nullptr);
    EXPECT_TRUE(curve->IsClosed());
    curve->RefreshBox();
    const CCube3D& box = *curve->GetBoxPtr();
    // The fixed coordinate is the first corner's; the two others span both corners.
    const double fixedMin[] = {box.GetMin().z, box.GetMin().y, box.GetMin().x};
    const double fixedMax[] = {box.GetMax().z, box.GetMax().y, box.GetMax().x};
    const double fixed[] = {s.z, s.y, s.x};
    EXPECT_EQ(fixedMin[mode - 1], fixed[mode - 1]);
    EXPECT_EQ(fixedMax[mode - 1], fixed[mode - 1]);
    EXPECT_NEAR(curve->GetTotalLength(), 12, 1e-9);  // 3 by 3 in every plane
  }
}

// The wireframe has one rectangle in the three plane views and twelve edges otherwise.
TEST(BoxCorners, PreviewFollowsTheViewDirection) {
  const CVect3D a(0, 2, 0), b(3, 0, 0);
  const struct {
    int view;
    int curves;
    double length;  // of all the curves together
  } cases[] = {{1, 1, 10}, {2, 1, 14}, {3, 1, 12}, {0, 6, 36}, {5, 6, 36}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    std::unique_ptr<CObDrafta> zone(NewBoxPreviewZone(kX, kY, a, b, 4, c.view));
    ASSERT_NE(zone, nullptr);
    ASSERT_EQ(zone->GetChildCount(), c.curves);
    double total = 0;
    for (int i = 0; i < c.curves; ++i) total += static_cast<CCourbe*>(zone->GetChild(i))->GetTotalLength();
    EXPECT_NEAR(total, c.length, 1e-9);
  }
  EXPECT_EQ(NewBoxPreviewZone(CVect3D(0, 0, 0), kY, a, b, 4, 0), nullptr);
}

// In the top view the cursor's y gives the height, whatever its x: the box built spans the base
// and the height.
TEST_F(BoxTool, TopViewGestureBuildsTheBox) {
  UseTool(75);
  DragMm(10, 0, 0, 20);
  ASSERT_EQ(doc->GetToolStep(), 100);
  MoveMm(33, 15, 0);
  ASSERT_NE(Canvas().GetRubberBand(), nullptr);
  CObDrafta* preview = Canvas().GetRubberBand()->GetObject();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->GetChildCount(), 1);  // the base seen from above
  ClickMm(-7, 15);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(doc->GetSelectionCount(), 1);
  CObBrep* brep = BrepOf(0);
  ASSERT_NE(brep, nullptr);
  IwTA<IwSurface*> faces;
  brep->GetBrep()->GetSurfaces(faces);
  EXPECT_EQ(faces.GetSize(), 6u);
  const CCube3D box = FacesBox(brep);
  const CVect3D lo = Seen(X(0), Y(0)), hi = Seen(X(10), Y(20));
  const double height = Seen(X(-7), Y(15)).y - lo.z;
  ExpectNear(box.GetMin(), CVect3D(lo.x, lo.y, 0));
  ExpectNear(box.GetMax(), CVect3D(hi.x, hi.y, height));
  EXPECT_NEAR(height, Y(15), 0.5e-4);
}

// The dialog: corner (5, 8, 0), extent 4 along x and 3 along y give the base (5, 8) to (9, 5).
TEST_F(BoxTool, DialogBoxFromItsCornerAndExtents) {
  UseTool(75);
  using namespace dialogdriving;
  int shown = 0;
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      const std::pair<int, double> typed[] = {{653, 5 * kMm}, {654, 8 * kMm}, {1153, 0},
                                              {132, 4 * kMm}, {138, 3 * kMm}, {135, 2 * kMm}};
      for (const auto& [id, value] : typed) TypeMetres(dlg, id, value);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(shown, 1);
  ASSERT_EQ(LayerCount(), 1);
  const CCube3D box = FacesBox(BrepOf(0));
  ExpectNear(box.GetMin(), CVect3D(5 * kMm, 5 * kMm, 0));
  ExpectNear(box.GetMax(), CVect3D(9 * kMm, 8 * kMm, 2 * kMm));
  ExpectNear(Primitives().box.corner1, CVect3D(5 * kMm, 8 * kMm, 0));
  ExpectNear(Primitives().box.corner2, CVect3D(9 * kMm, 5 * kMm, 0));
  EXPECT_EQ(Primitives().box.height, 2 * kMm);
}

// F2 during the gesture fills the dialog from the ordered corners and the height so far; Cancel
// leaves everything as it was.
TEST_F(BoxTool, DialogShowsTheGestureSoFar) {
  UseTool(75);
  DragMm(10, 0, 0, 20);
  MoveMm(3, 15, 0);
  const CVect3D a = Seen(X(0), Y(20)), b = Seen(X(10), Y(0));
  const double y = Seen(X(3), Y(15)).y;
  const std::string before = DrawingBytes();
  {
    using namespace dialogdriving;
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      EXPECT_NEAR(Metres(dlg, 653), a.x, 1e-6);
      EXPECT_NEAR(Metres(dlg, 654), a.y, 1e-6);
      EXPECT_NEAR(Metres(dlg, 132), b.x - a.x, 1e-6);
      EXPECT_NEAR(Metres(dlg, 138), a.y - b.y, 1e-6);
      EXPECT_NEAR(Metres(dlg, 135), y, 1e-6);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(DrawingBytes(), before);
  EXPECT_EQ(doc->GetToolStep(), 100);
}
