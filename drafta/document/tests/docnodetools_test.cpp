// Rebuilding the part of a contour between two nodes: the five shapes, the places that become
// new nodes, the side of a closed contour, the undo step, and what is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>
#include <unistd.h>

#include "archivebytes.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "doceditfixture.h"
#include "document/docnodetools.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/dc.h"
#include "ui/msgbox.h"
#include "win/installroot.h"

namespace {

struct P {
  double x, y;
  bool on;
};

// A curve of one contour through the points (lines); closed when asked.
CCourbe* Polyline(const std::vector<std::pair<double, double>>& pts, bool closed, double z = 0.0) {
  auto* c = new CCourbe;
  c->MoveTo(CVect3D(pts[0].first, pts[0].second, z));
  for (size_t i = 1; i < pts.size(); ++i) c->LineTo(CVect3D(pts[i].first, pts[i].second, z), 0);
  if (closed) {
    c->LineTo(CVect3D(pts[0].first, pts[0].second, z), 0);
    c->ClosePath();
  }
  c->UpdateBox();
  return c;
}

// The contour's full point sequence (a closed one from its start point, without the repeat).
std::vector<P> Sequence(CContour* k) {
  std::vector<P> out;
  CPtCtr4D* start = k->GetStartPoint();
  out.push_back({start->x / start->w, start->y / start->w, true});
  for (int i = 0; i < k->GetNbControlPoints(); ++i) {
    CPtCtr4D* p = k->GetControlPoint(i);
    if (k->IsClosed() && p == start) continue;
    out.push_back({p->x / p->w, p->y / p->w, p->IsOnCurve()});
  }
  return out;
}

std::string Text(const std::vector<P>& s) {
  std::string t;
  char b[64];
  for (const P& p : s) {
    std::snprintf(b, sizeof b, "%s(%g,%g)", p.on ? "" : "~", std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6);
    t += b;
  }
  return t;
}

class RebuildTest : public DocEditTest {
 protected:
  // The installation tree of the build: the undo labels come from its string table.
  void SetUp() override {
    DocEditTest::SetUp();
    qv::SetInstallRoot(QV_TEST_ROOT);
  }
  void TearDown() override {
    qv::SetInstallRoot("");
    DocEditTest::TearDown();
  }
  // A curve in a group of the layer, edited in point mode.
  CCourbe* Edit(CCourbe* curve) {
    AddGroup("g", {curve});
    EnterMode(2);
    doc->SetEditedCurve(curve);
    return curve;
  }
  CCourbe* Edited() { return dynamic_cast<CCourbe*>(doc->GetEditedCurve()); }
  // The stored drawing, its boxes brought up to date first.
  std::string Bytes() {
    doc->GetTravail()->RefreshBox();
    const testbytes::Bytes b = testbytes::StoreObject(doc->GetTravail());
    return std::string(b.begin(), b.end());
  }
  std::string UndoText() {
    CString t;
    doc->GetUndoStack()->GetUndoText(t);
    return std::string(t);
  }
  // Runs the rebuild with the nodes given as points of the contour (index in its control
  // points, -1 the start point) or places (parameters).
  void Run(CContour* k, CPtCtr4D* n1, CPtCtr4D* n2, std::vector<double> params, int place1, int place2, int side,
           int mode, CVect3D* third = nullptr, int flag = 0, CPtCtr4D* corner = nullptr) {
    CPtrArray ps, pts, kinds;
    for (double& u : params) ps.Add(&u);
    pts.Add(n1);
    pts.Add(n2);
    pts.Add(third);
    pts.Add(corner);
    kinds.Add(&place1);
    kinds.Add(&place2);
    kinds.Add(&flag);
    (void)k;
    doc->RebuildBetweenNodes(ps, pts, kinds, side, mode, nullptr);
  }
};

CPtCtr4D* At(CContour* k, int i) { return i < 0 ? k->GetStartPoint() : k->GetControlPoint(i); }

TEST_F(RebuildTest, StraightSegmentAcrossASquareTakesTheSideTheFlagNames) {
  // Square from (0,0) counter-clockwise; nodes (1,0) and (0,1) at opposite corners.
  const struct {
    int side;
    const char* expect;
  } cases[] = {
      {0, "(0,0)(1,0)(0,1)"},  // the corner (1,1) goes: the part away from the start point
      {1, "(1,0)(1,1)(0,1)"},  // the start point (0,0) goes; (1,0) became the start point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.side);
    CCourbe* curve = Edit(Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true));
    CContour* k = curve->GetContour(0);
    const std::string before = Bytes();
    Run(k, At(k, 0), At(k, 2), {}, 0, 0, c.side, 0);
    CCourbe* made = Edited();
    ASSERT_TRUE(made);
    ASSERT_NE(made, curve);
    EXPECT_TRUE(made->GetContour(0)->IsClosed());
    EXPECT_EQ(Text(Sequence(made->GetContour(0))), c.expect);
    EXPECT_EQ(UndoText(), ": Insert point");
    // One step takes it all back.
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Bytes() == before);
  }
}

TEST_F(RebuildTest, PlacesBecomeNodesAndASecondPlaceOnTheSameSegmentLandsWhereItWasPicked) {
  // Open (0,0)-(4,0)-(4,4); parameters as the tools send them (P2's already counts P1's point).
  const struct {
    std::vector<double> params;
    const char* expect;
  } cases[] = {
      {{0.25, 1.75}, "(0,0)(1,0)(3,0)(4,0)(4,4)"},  // both on segment 0: P2 is (3,0), not (3.25,0)
      {{0.75, 0.25}, "(0,0)(1,0)(3,0)(4,0)(4,4)"},  // P2 before P1 on that segment: (1,0)
      {{0.5, 2.5}, "(0,0)(2,0)(4,2)(4,4)"},         // on two segments: the corner between goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expect);
    CCourbe* curve = Edit(Polyline({{0, 0}, {4, 0}, {4, 4}}, false));
    CContour* k = curve->GetContour(0);
    Run(k, At(k, 0), At(k, 1), c.params, 1, 1, 0, 0);
    ASSERT_TRUE(Edited());
    EXPECT_EQ(Text(Sequence(Edited()->GetContour(0))), c.expect);
  }
}

TEST_F(RebuildTest, RefusesNodesOfTwoContoursAndTheSameNodeTwice) {
  CCourbe* curve = new CCourbe;
  curve->MoveTo(CVect3D(0, 0, 0));
  curve->LineTo(CVect3D(1, 0, 0), 0);
  curve->LineTo(CVect3D(2, 0, 0), 0);
  curve->MoveTo(CVect3D(0, 1, 0));
  curve->LineTo(CVect3D(1, 1, 0), 0);
  curve->UpdateBox();
  Edit(curve);
  const std::string before = Bytes();
  CContour* k0 = curve->GetContour(0);
  CContour* k1 = curve->GetContour(1);
  for (int mode : {0, 1, 2, 3}) {
    SCOPED_TRACE(mode);
    CVect3D third(1, 5, 0);
    CPtCtr4D corner(third, 1.0, 13);
    Run(k0, At(k0, -1), At(k1, 0), {}, 0, 0, 0, mode, &third, 0, &corner);
    Run(k0, At(k0, 0), At(k0, 0), {}, 0, 0, 0, mode, &third, 0, &corner);
    EXPECT_TRUE(Bytes() == before);
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
    EXPECT_EQ(Edited(), curve);
  }
}

TEST_F(RebuildTest, ArcTurnsTheWayAskedAroundTheCentreAtItsHeight) {
  const struct {
    int ccw;
    double side;  // the sign of y on the arc
  } cases[] = {{1, -1.0}, {0, 1.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ccw);
    CCourbe* curve = Edit(Polyline({{-1, 0}, {0, 3}, {1, 0}, {2, 0}}, false));
    CContour* k = curve->GetContour(0);
    CVect3D centre(0, 0, 0.5);
    Run(k, At(k, -1), At(k, 1), {}, 0, 0, 0, 1, &centre, c.ccw);
    ASSERT_TRUE(Edited());
    CContour* made = Edited()->GetContour(0);
    // The nodes stay; everything between them lies on the unit circle, on the side asked for.
    EXPECT_EQ(made->GetStartPoint()->GetPoint3D(), CVect3D(-1, 0, 0));
    const int arcSegments = made->GetNbSegments() - 1;  // the last one is still (1,0)-(2,0)
    ASSERT_GE(arcSegments, 1);
    for (int i = 1; i < 40; ++i) {
      CVect4D h;
      made->GetPointAt(arcSegments * i / 40.0, h);
      const double x = h.x / h.w, y = h.y / h.w;
      EXPECT_NEAR(std::hypot(x, y), 1.0, 1e-9) << i;
      EXPECT_GT(y * c.side, 0.0) << i;
    }
    for (int i = 0; i + 2 < made->GetNbControlPoints(); ++i) EXPECT_DOUBLE_EQ(made->GetControlPoint(i)->GetZ(), 0.5);
    EXPECT_EQ(UndoText(), ": Insert point");
  }
}

TEST_F(RebuildTest, BezierIsOneQuadraticOrItsCubicForm) {
  const struct {
    int cubic;
    const char* expect;
  } cases[] = {
      {0, "(0,0)~(1,1)(2,0)(3,0)"},
      {1, "(0,0)~(0.666667,0.666667)~(1.33333,0.666667)(2,0)(3,0)"},  // (P1 + 2C) / 3, (2C + P2) / 3
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cubic);
    CCourbe* curve = Edit(Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false));
    CContour* k = curve->GetContour(0);
    CVect3D control(1, 1, 0.25);
    Run(k, At(k, -1), At(k, 1), {}, 0, 0, 0, 2, &control, c.cubic);
    ASSERT_TRUE(Edited());
    CContour* made = Edited()->GetContour(0);
    EXPECT_EQ(Text(Sequence(made)), c.expect);
    // The new control points take the control position's height.
    for (int i = 0; i < made->GetNbControlPoints(); ++i) {
      const CPtCtr4D* p = made->GetControlPoint(i);
      EXPECT_DOUBLE_EQ(p->GetZ(), p->IsOnCurve() ? 0.0 : 0.25) << i;
    }
  }
}

TEST_F(RebuildTest, CornerReplacesThePartAndIsLabelledAsSuch) {
  CCourbe* curve = Edit(Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false));
  CContour* k = curve->GetContour(0);
  CPtCtr4D corner(CVect3D(1, 1, 0), 1.0, 13);
  Run(k, At(k, 1), At(k, -1), {}, 0, 0, 0, 3, nullptr, 0, &corner);
  ASSERT_TRUE(Edited());
  EXPECT_EQ(Text(Sequence(Edited()->GetContour(0))), "(0,0)(1,1)(2,0)(3,0)");
  EXPECT_EQ(UndoText(), ":Linearize angle");
}

TEST_F(RebuildTest, OnlyTheNewCurveIsPurgedSoUndoBringsBackTheWholeDrawing) {
  // An empty group elsewhere (as a stored drawing may hold one) and a curve placed directly in the
  // layer, whose containers three levels up do not exist.
  AddGroup("empty", {});
  auto* loose = Polyline({{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false);
  layer->AddChild(loose);
  CCourbe* curve = Edit(Polyline({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true));
  const std::string before = Bytes();
  for (CCourbe* c : {curve, loose}) {
    CContour* k = c->GetContour(0);
    Run(k, At(k, -1), At(k, 1), {}, 0, 0, 0, 0);
  }
  ASSERT_EQ(doc->GetUndoStack()->GetStepCount(), 2);
  EXPECT_EQ(layer->GetChildCount(), 3);
  doc->GetUndoStack()->Undo();
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Bytes() == before);
}

// The smoothing library loaded from the build's installation tree (or from an empty one).
class SmoothRebuildTest : public RebuildTest {
 protected:
  void SetUp() override {
    RebuildTest::SetUp();
    GetNodeSmoothingSettings().param = LisseDefaultParam();
  }
  void TearDown() override {
    GetNodeSmoothingSettings() = NodeSmoothingSettings();
    RebuildTest::TearDown();
  }
  // Mode 4 between two nodes of the edited curve.
  void Smooth(CPtCtr4D* n1, CPtCtr4D* n2, int side, int (*progress)(int, int, int)) {
    CPtrArray ps, pts, kinds;
    pts.Add(n1);
    pts.Add(n2);
    int zero = 0;
    kinds.Add(&zero);
    kinds.Add(&zero);
    doc->RebuildBetweenNodes(ps, pts, kinds, side, 4, progress);
  }
  // A closed polygon of n points on the circle of radius r about (cx, cy).
  static CCourbe* Circle(int n, double r) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i) {
      const double a = 2.0 * 3.14159265358979 * i / n;
      pts.push_back({0.1 + r * std::cos(a), 0.1 + r * std::sin(a)});
    }
    return Polyline(pts, true);
  }
};

int g_progressCalls = 0;
int CountProgress(int, int, int) {
  ++g_progressCalls;
  return 0;
}

TEST_F(SmoothRebuildTest, SmoothedPartReplacesThePartBetweenTheNodesOfAClosedContour) {
  CCourbe* curve = Edit(Circle(36, 0.04));
  CContour* k = curve->GetContour(0);
  CPtCtr4D* n1 = At(k, 5);
  CPtCtr4D* n2 = At(k, 20);
  const CVect3D p1 = n1->GetPoint3D(), p2 = n2->GetPoint3D();
  // The points outside the part stay as they are.
  std::vector<CVect3D> outside;
  for (int i = 21; i < k->GetNbControlPoints(); ++i) outside.push_back(At(k, i)->GetPoint3D());
  g_progressCalls = 0;
  Smooth(n1, n2, 0, CountProgress);

  ASSERT_NE(Edited(), curve);
  CContour* made = Edited()->GetContour(0);
  EXPECT_TRUE(made->IsClosed());
  EXPECT_EQ(UndoText(), ":Linearize angle");
  // The nodes are still there, and the new points between them follow the circle within the
  // smoothing's error (1 mm).
  int i1 = -1, i2 = -1;
  const CPtCtrArray& a = made->GetPointArray();
  for (int i = 0; i < a.GetSize(); ++i) {
    if (a[i]->GetPoint3D() == p1) i1 = i;
    if (a[i]->GetPoint3D() == p2) i2 = i;
  }
  ASSERT_GE(i1, 0);
  ASSERT_GT(i2, i1);
  for (int i = i1 + 1; i < i2; ++i) {
    if (!a[i]->IsOnCurve()) continue;
    const CVect3D p = a[i]->GetPoint3D();
    EXPECT_NEAR(std::hypot(p.x - 0.1, p.y - 0.1), 0.04, 1e-3) << i;
  }
  ASSERT_GE(a.GetSize() - i2 - 1, int(outside.size()));
  for (size_t j = 0; j < outside.size(); ++j) EXPECT_EQ(a[i2 + 1 + int(j)]->GetPoint3D(), outside[j]) << j;
}

TEST_F(SmoothRebuildTest, SideFlagOnAClosedContourSmoothsAndReplacesThePartThroughTheStartPoint) {
  // Nodes 5 and 20 of a 36-gon; with the side flag the part through the start point (elements 21
  // to 35 and 0 to 4) is smoothed, and the points between the nodes the other way stay.
  CCourbe* curve = Edit(Circle(36, 0.04));
  CContour* k = curve->GetContour(0);
  CPtCtr4D* n1 = At(k, 5);
  CPtCtr4D* n2 = At(k, 20);
  std::vector<CVect3D> kept;
  for (int i = 6; i < 20; ++i) kept.push_back(At(k, i)->GetPoint3D());
  const std::string before = Bytes();
  Smooth(n1, n2, 1, nullptr);

  ASSERT_NE(Edited(), curve);
  CContour* made = Edited()->GetContour(0);
  EXPECT_TRUE(made->IsClosed());
  const CPtCtrArray& a = made->GetPointArray();
  std::vector<CVect3D> all;
  for (int i = 0; i < a.GetSize(); ++i) all.push_back(a[i]->GetPoint3D());
  for (const CVect3D& p : kept) EXPECT_NE(std::find(all.begin(), all.end(), p), all.end());
  // Every node of the result lies on the circle within the smoothing's error.
  for (int i = 0; i < a.GetSize(); ++i) {
    const CPtCtr4D* p = a[i];
    if (!p->IsOnCurve()) continue;
    const CVect3D q = p->GetPoint3D();
    EXPECT_NEAR(std::hypot(q.x - 0.1, q.y - 0.1), 0.04, 1e-3);
  }
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Bytes() == before);
}

TEST_F(SmoothRebuildTest, MissingLibraryBeepsAndChangesNothing) {
  std::string empty = (std::filesystem::temp_directory_path() / "qvnodesXXXXXX").string();
  ASSERT_TRUE(mkdtemp(empty.data()));
  std::filesystem::create_directories(empty + "/bin");
  qv::SetInstallRoot(empty);
  CCourbe* curve = Edit(Circle(12, 0.04));
  CContour* k = curve->GetContour(0);
  const std::string before = Bytes();
  const int beeps = qv::ui::BeepCount();
  qv::ui::MessageBoxRecorder boxes;
  Run(k, At(k, 1), At(k, 6), {}, 0, 0, 0, 4);
  EXPECT_EQ(boxes.Last().text, "Can't load SMOOTHRA.DLL");
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_TRUE(Bytes() == before);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  EXPECT_EQ(Edited(), curve);
  std::error_code ec;
  std::filesystem::remove_all(empty, ec);
}

}  // namespace
