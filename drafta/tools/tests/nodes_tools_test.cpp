// The node tools driven like the user drives them: picks of nodes on the edited curve of point
// mode, the line that follows the cursor, and the curve each gesture builds.
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docnodetools.h"
#include "dialogdriving.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "text/caractere.h"
#include "toolfixture.h"
#include "tools/canvastool.h"
#include "tools/toolnodes_pick.h"
#include "ui/modaltest.h"
#include "win/installroot.h"

namespace {

using Pts = std::vector<std::pair<double, double>>;

// The step windows shown while it lives, and whether one is still open.
class StepWindows : public QObject {
 public:
  StepWindows() { QCoreApplication::instance()->installEventFilter(this); }
  ~StepWindows() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && IsStepWindow(watched)) ++shown;
    return false;
  }
  static bool OneOpen() {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (IsStepWindow(w) && w->isVisible()) return true;
    return false;
  }
  int shown = 0;

 private:
  static bool IsStepWindow(QObject* o) {
    auto* d = qobject_cast<QDialog*>(o);
    return d && dialogdriving::Text(d, 1179) == "Step : ";
  }
};

class NodeToolTest : public ToolTest {
 protected:
  // The installation tree of the build: its string table names the undo steps, its bin folder
  // holds the smoothing library.
  void SetUp() override {
    ToolTest::SetUp();
    qv::SetInstallRoot(QV_TEST_ROOT);
  }
  void TearDown() override {
    ToolTest::TearDown();
    GetNodeSmoothingSettings() = NodeSmoothingSettings();
    qv::SetInstallRoot("");
  }
  // A curve of one contour through the points (lines), in a group of its own on the layer.
  template <class Curve = CCourbe>
  Curve* AddCurve(const Pts& pts, bool closed) {
    auto* c = new Curve;
    c->MoveTo(CVect3D(pts[0].first, pts[0].second, 0));
    for (size_t i = 1; i < pts.size(); ++i) c->LineTo(CVect3D(pts[i].first, pts[i].second, 0), 0);
    if (closed) {
      c->LineTo(CVect3D(pts[0].first, pts[0].second, 0), 0);
      c->ClosePath();
    }
    c->UpdateBox();
    auto* zone = new CZone;
    zone->AddChild(c);
    layer->AddChild(zone);
    zone->RefreshBox();
    return c;
  }
  // Point mode on the curve, shown again so that its nodes and segments can be picked.
  void Edit(CCourbe* c) {
    doc->SetMode(kModePoints);
    doc->SetEditedCurve(c);
    Repaint();
  }
  void Repaint() {
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().OnPaint();
  }
  CCourbe* Edited() { return dynamic_cast<CCourbe*>(doc->GetEditedCurve()); }
  std::string UndoText() {
    CString t;
    doc->GetUndoStack()->GetUndoText(t);
    return std::string(t);
  }
  // A click at P1, a few moves towards P2 (with the flags), a click at P2.
  void TwoPicks(double x1, double y1, double x2, double y2, int moveFlags = 0) {
    Click(x1, y1);
    for (int i = 1; i <= 3; ++i) Move(x1 + (x2 - x1) * i / 3, y1 + (y2 - y1) * i / 3, moveFlags);
    Click(x2, y2);
  }
  // The on-curve points of the contour from its start point (a closed one without the repeat).
  static Pts Nodes(CContour* k) {
    Pts out;
    CVect3D s = k->GetStartPoint()->GetPoint3D();
    out.push_back({s.x, s.y});
    for (int i = 0; i < k->GetNbControlPoints(); ++i) {
      CPtCtr4D* p = k->GetControlPoint(i);
      if (!p->IsOnCurve() || (k->IsClosed() && p == k->GetStartPoint())) continue;
      const CVect3D q = p->GetPoint3D();
      out.push_back({q.x, q.y});
    }
    return out;
  }
  static int OffCurveCount(CContour* k) {
    int n = 0;
    for (int i = 0; i < k->GetNbControlPoints(); ++i) n += k->GetControlPoint(i)->IsOnCurve() ? 0 : 1;
    return n;
  }
  static void ExpectNodes(CContour* k, const Pts& expect, double tol) {
    const Pts got = Nodes(k);
    ASSERT_EQ(got.size(), expect.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].first, expect[i].first, tol) << i;
      EXPECT_NEAR(got[i].second, expect[i].second, tol) << i;
    }
  }
};

CVect3D Circumcentre(const CVect3D& a, const CVect3D& b, const CVect3D& c) {
  const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
  const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
  return CVect3D((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
                 (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, 0);
}

// A square in the middle of the view, counter-clockwise from (0.04, 0.03).
const Pts kSquare = {{0.04, 0.03}, {0.10, 0.03}, {0.10, 0.08}, {0.04, 0.08}};

Pts Shifted(Pts pts, double dx, double dy) {
  for (auto& p : pts) p = {p.first + dx, p.second + dy};
  return pts;
}

TEST_F(NodeToolTest, LinearizeJoinsTwoNodesWithALineOnTheSideShiftChooses) {
  // Each case on a square of its own, side by side.
  const struct {
    int shift;
    double dx;
    Pts expect;
  } cases[] = {
      {0, 0.0, {{0.04, 0.03}, {0.10, 0.03}, {0.04, 0.08}}},              // (0.10, 0.08) goes
      {MK_SHIFT, 0.08, {{0.18, 0.03}, {0.18, 0.08}, {0.12, 0.08}}},  // the start point's side goes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    CCourbe* curve = AddCurve(Shifted(kSquare, c.dx, 0), true);
    Edit(curve);
    UseTool(36);
    const int steps = doc->GetUndoStack()->GetStepCount();
    TwoPicks(0.10 + c.dx, 0.03, 0.04 + c.dx, 0.08, c.shift);
    ASSERT_NE(Edited(), curve);
    ASSERT_TRUE(Edited());
    EXPECT_TRUE(Edited()->GetContour(0)->IsClosed());
    ExpectNodes(Edited()->GetContour(0), c.expect, 1e-12);
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps + 1);
    EXPECT_EQ(UndoText(), ": Insert point");
    // The tool stays, ready for a new first pick, with no band and no marks left.
    EXPECT_EQ(doc->GetTool(), 36);
    EXPECT_EQ(doc->GetToolStep(), 0);
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
    EXPECT_EQ(doc->GetPickedCurve(), nullptr);
  }
}

// The marks of the gesture: before P1 the node (or else the place on a segment) under the
// cursor is the snap mark; after P1 the picked place marks, half-way, the part that will go on a
// closed contour (Shift: the other way round), and an open contour gets no such mark.
TEST_F(NodeToolTest, LinearizeMarksTheCandidateAndThePartThatWillGo) {
  CCourbe* square = AddCurve(kSquare, true);
  CCourbe* open = AddCurve({{0.12, 0.03}, {0.18, 0.03}, {0.18, 0.08}}, false);
  Edit(square);
  UseTool(36);
  auto snap = [&] { return *doc->GetSnapPoint(); };
  Move(0.04, 0.081, 0);  // a pixel beside a node: the node itself
  EXPECT_EQ(snap().x, 0.04);
  EXPECT_EQ(snap().y, 0.08);
  Move(0.07, 0.0305, 0);  // on the lower side, away from its nodes
  EXPECT_NEAR(snap().x, World(Dev(0.07, 0.03)).x, 1e-12);
  EXPECT_NEAR(snap().y, 0.03, 1e-12);

  // P1 on the node (0.10, 0.03), the end of the lower side (parameter 1); the cursor half-way
  // along the upper side (parameter 2.5). The mark is at (1 + 2.5) / 2 on the right side, or
  // with Shift at 1 + 2.5 on the left side.
  const struct {
    int shift;
    double x, y;
  } cases[] = {{0, 0.10, 0.0675}, {MK_SHIFT, 0.04, 0.055}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shift);
    Click(0.10, 0.03);
    ASSERT_EQ(doc->GetToolStep(), 100);
    Move(0.08, 0.06, c.shift);
    Move(0.07, 0.08, c.shift);
    EXPECT_EQ(doc->GetPickedCurve(), square->GetContour(0));
    EXPECT_NEAR(doc->GetPickedPoint()->x, c.x, 1e-3);
    EXPECT_NEAR(doc->GetPickedPoint()->y, c.y, 1e-3);
    EXPECT_NEAR(snap().y, 0.08, 1e-12);  // the snap mark follows the cursor on P1's contour
    Escape();
  }

  Edit(open);
  Click(0.12, 0.03);
  ASSERT_EQ(doc->GetToolStep(), 100);
  for (int shift : {0, MK_SHIFT}) {
    Move(0.16, 0.05, shift);
    Move(0.18, 0.06, shift);
    EXPECT_EQ(doc->GetPickedCurve(), nullptr) << shift;
  }
}

TEST_F(NodeToolTest, LinearizeWaitsForASecondNodeOnTheFirstOnesContourAndEscapeLeavesAllAsItWas) {
  CCourbe* curve = AddCurve(kSquare, true);
  AddCurve({{0.12, 0.03}, {0.18, 0.03}, {0.18, 0.08}}, false);
  Edit(curve);
  UseTool(36);
  const std::string before = DrawingBytes();

  Click(0.10, 0.03);
  EXPECT_EQ(doc->GetToolStep(), 100);
  Move(0.15, 0.05);
  // A node of another curve, then empty space: nothing happens, the band stays.
  Click(0.18, 0.03);
  Click(0.15, 0.095);
  EXPECT_EQ(doc->GetToolStep(), 100);
  EXPECT_NE(Canvas().GetRubberBand(), nullptr);
  EXPECT_TRUE(DrawingBytes() == before);
  Escape();
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_EQ(Edited(), curve);

  // A new gesture after Escape works as the first one would have.
  TwoPicks(0.10, 0.03, 0.04, 0.08);
  ASSERT_NE(Edited(), curve);
  EXPECT_EQ(Nodes(Edited()->GetContour(0)).size(), 3u);
}

TEST_F(NodeToolTest, LinearizeOnAPlaceOfASegmentMakesItANode) {
  CCourbe* curve = AddCurve(kSquare, true);
  Edit(curve);
  CContour* k = curve->GetContour(0);
  const POINT mid = Dev(0.07, 0.03);
  if (Canvas().GetCurveParameterAt(k->GetControlPoint(0), mid.x, mid.y) < 0)
    GTEST_SKIP() << "the canvas does not yet give the parameter of a place on a segment";
  UseTool(36);
  TwoPicks(0.07, 0.03, 0.04, 0.08);
  ASSERT_NE(Edited(), curve);
  // The place became a node; (0.10, 0.03) and (0.10, 0.08) went with the side away from the start.
  ExpectNodes(Edited()->GetContour(0), {{0.04, 0.03}, {0.07, 0.03}, {0.04, 0.08}}, 1e-3);
}

TEST_F(NodeToolTest, CharacterOutlinesAreNotEdited) {
  auto* glyph = AddCurve<CCaractere>(kSquare, true);
  EXPECT_FALSE(nodetools::IsEditable(glyph->GetContour(0)->GetControlPoint(0)));
  CCourbe* plain = AddCurve({{0.12, 0.03}, {0.18, 0.03}}, false);
  EXPECT_TRUE(nodetools::IsEditable(plain->GetContour(0)->GetControlPoint(0)));

  Edit(glyph);
  const std::string before = DrawingBytes();
  for (int tool : {36, 44, 38, 39}) {
    SCOPED_TRACE(tool);
    UseTool(tool);
    TwoPicks(0.10, 0.03, 0.04, 0.08);
    Click(0.05, 0.05);
    EXPECT_TRUE(DrawingBytes() == before);
    EXPECT_EQ(doc->GetToolStep(), 0);
  }
}

// An open polyline along y = 0.05 with nodes at x = 0.02, 0.06, 0.10, 0.14.
Pts Line(double y) { return {{0.02, y}, {0.06, y}, {0.10, y}, {0.14, y}}; }
const Pts kLine = Line(0.05);

TEST_F(NodeToolTest, ThirdPointToolsBuildCornerArcAndCurve) {
  const double px = 1.0 / 2200.0;  // about a pixel
  // P1 (0.06, y), P2 (0.14, y), C (0.10, y + 0.02).
  // Each case on a line of its own, 0.02 above the last.
  int row = 0;
  for (int tool : {44, 38, 39}) {
    for (int shift : {0, MK_SHIFT}) {
      if (tool != 39 && shift) continue;
      SCOPED_TRACE(tool * 10 + shift);
      const double y = 0.015 + 0.02 * row++;
      const double cx = 0.10, cy = y + 0.02;
      CCourbe* curve = AddCurve(Line(y), false);
      Edit(curve);
      UseTool(tool);
      Click(0.06, y);
      Move(0.10, y);
      Move(0.14, y);
      Click(0.14, y);
      EXPECT_EQ(doc->GetToolStep(), 100);
      Move(0.10, y + 0.01);
      Move(cx, cy, shift);
      Click(cx, cy, shift);
      ASSERT_NE(Edited(), curve);
      CContour* k = Edited()->GetContour(0);
      const CVect3D c = World(Dev(cx, cy));
      EXPECT_EQ(doc->GetToolStep(), 0);
      EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
      if (tool == 44) {
        ExpectNodes(k, {{0.02, y}, {0.06, y}, {c.x, c.y}, {0.14, y}}, 1e-12);
        EXPECT_EQ(UndoText(), ":Linearize angle");
      } else if (tool == 38) {
        // The part is one circular arc from P1's node that passes C.
        EXPECT_EQ(Nodes(k)[1], std::make_pair(0.06, y));
        const int arc = k->GetNbSegments() - 1;  // after the first straight segment
        auto at = [&](double u) {
          CVect4D h;
          k->GetPointAt(u, h);
          return CVect3D(h.x / h.w, h.y / h.w, 0);
        };
        const CVect3D o = Circumcentre(at(1.0), at(1.0 + arc / 2.0), at(1.0 + arc));
        const double r = std::hypot(0.06 - o.x, y - o.y);
        double nearest = 1.0;
        for (int i = 0; i <= 40; ++i) {
          const CVect3D p = at(1.0 + arc * i / 40.0);
          EXPECT_NEAR(std::hypot(p.x - o.x, p.y - o.y), r, 1e-9) << i;
          nearest = std::min(nearest, std::hypot(p.x - c.x, p.y - c.y));
        }
        EXPECT_LT(nearest, 2 * px);
        EXPECT_EQ(UndoText(), ": Insert point");
      } else {
        // One quadratic segment with C as its control point, or its cubic form with Shift.
        ExpectNodes(k, {{0.02, y}, {0.06, y}, {0.14, y}}, 1e-12);
        EXPECT_EQ(OffCurveCount(k), shift ? 2 : 1);
        // Raised to degree three, the control points are (P1 + 2C) / 3 and (2C + P2) / 3.
        const CVect3D q = k->GetControlPoint(1)->GetPoint3D();
        EXPECT_NEAR(q.x, shift ? (0.06 + 2 * c.x) / 3 : c.x, 1e-12);
        EXPECT_NEAR(q.y, shift ? (y + 2 * c.y) / 3 : c.y, 1e-12);
        if (shift) {
          const CVect3D r = k->GetControlPoint(2)->GetPoint3D();
          EXPECT_NEAR(r.x, (2 * c.x + 0.14) / 3, 1e-12);
          EXPECT_NEAR(r.y, (2 * c.y + y) / 3, 1e-12);
        }
      }
      doc->GetUndoStack()->Undo();
      Repaint();
    }
  }
}

TEST_F(NodeToolTest, CollinearThirdPointLeavesTheCurveAndRestartsTheTool) {
  for (int tool : {44, 38}) {
    SCOPED_TRACE(tool);
    const double y = tool == 44 ? 0.03 : 0.07;
    CCourbe* curve = AddCurve(Line(y), false);
    Edit(curve);
    UseTool(tool);
    const std::string before = DrawingBytes();
    Click(0.06, y);
    Move(0.14, y);
    Click(0.14, y);
    Move(0.12, y);
    Click(0.10, y);  // on the line through P1 and P2
    EXPECT_TRUE(DrawingBytes() == before);
    EXPECT_EQ(doc->GetToolStep(), 0);
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  }
}

TEST_F(NodeToolTest, SecondPickOnAnotherCurvePassesButRebuildsNothing) {
  for (int tool : {44, 38, 39}) {
    SCOPED_TRACE(tool);
    const double y = tool == 44 ? 0.02 : tool == 38 ? 0.05 : 0.08;
    CCourbe* curve = AddCurve(Line(y), false);
    AddCurve({{0.16, y}, {0.19, y}}, false);
    Edit(curve);
    UseTool(tool);
    const std::string before = DrawingBytes();
    Click(0.06, y);
    Move(0.19, y);
    Click(0.19, y);  // a node of the other curve
    EXPECT_EQ(doc->GetToolStep(), 100);
    Move(0.12, y + 0.015);
    Click(0.12, y + 0.015);
    EXPECT_TRUE(DrawingBytes() == before);
    EXPECT_EQ(doc->GetToolStep(), 0);
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
    EXPECT_EQ(Edited(), curve);
  }
}

TEST_F(NodeToolTest, ButtonUpNeverValidatesAThirdPointStep) {
  CCourbe* curve = AddCurve(kLine, false);
  Edit(curve);
  UseTool(39);
  Press(0.06, 0.05);
  EXPECT_EQ(doc->GetToolStep(), 1);
  Release(0.14, 0.05);
  EXPECT_EQ(doc->GetToolStep(), 1);
  Escape();
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(Edited(), curve);
}

// ---- the tangential arc tool, with the smoothing library of the build's installation tree

class TangentArcToolTest : public NodeToolTest {
 protected:
  // A closed polygon of 24 points on the circle of radius 0.03 about (0.1, 0.05).
  CCourbe* Circle() {
    Pts pts;
    for (int i = 0; i < 24; ++i) {
      const double a = 2.0 * 3.14159265358979 * i / 24;
      pts.push_back({0.1 + 0.03 * std::cos(a), 0.05 + 0.03 * std::sin(a)});
    }
    return AddCurve(pts, true);
  }
  static std::pair<double, double> OnCircle(int i) {
    const double a = 2.0 * 3.14159265358979 * i / 24;
    return {0.1 + 0.03 * std::cos(a), 0.05 + 0.03 * std::sin(a)};
  }
};

TEST_F(TangentArcToolTest, FirstUseAsksForTheParametersUntilTheyAreGivenAndF2AsksAgain) {
  Edit(AddCurve(kSquare, true));
  std::string title;
  {
    qv::ui::NextModal cancel([&](QWidget* w) {
      if (w) title = w->windowTitle().toStdString();
      if (QPushButton* b = qv::ui::FindButton(w, "Cancel")) b->click();
    });
    doc->OnCmdMsg(32907, nullptr);  // "Bi-arc": tool 40 without the library test
  }
  EXPECT_EQ(title, "Tangential smoothing");
  EXPECT_EQ(doc->GetTool(), 40);
  EXPECT_TRUE(IsSmoothingParamEmpty(GetNodeSmoothingSettings().param));

  // Cancelled: the next activation asks again; confirmed: the parameters are kept.
  title.clear();
  {
    qv::ui::NextModal ok([&](QWidget* w) {
      if (w) title = w->windowTitle().toStdString();
      if (QPushButton* b = qv::ui::FindButton(w, "OK")) b->click();
    });
    doc->SetTool(40);
  }
  EXPECT_EQ(title, "Tangential smoothing");
  EXPECT_FALSE(IsSmoothingParamEmpty(GetNodeSmoothingSettings().param));
  bool asked = false;
  {
    qv::ui::NextModal none([&](QWidget* w) { asked = w != nullptr; });
    doc->SetTool(3);
    doc->SetTool(40);
  }
  EXPECT_FALSE(asked);

  // F2 opens the smoothing dialog, never the cursor position's.
  title.clear();
  {
    qv::ui::NextModal cancel([&](QWidget* w) {
      if (w) title = w->windowTitle().toStdString();
      if (QPushButton* b = qv::ui::FindButton(w, "Cancel")) b->click();
    });
    F2();
  }
  EXPECT_EQ(title, "Tangential smoothing");
}

TEST_F(TangentArcToolTest, SmoothsThePartBetweenTwoNodesWithTheStepDialogOpen) {
  GetNodeSmoothingSettings().param = LisseDefaultParam();
  CCourbe* curve = Circle();
  Edit(curve);
  doc->OnCmdMsg(32906, nullptr);
  ASSERT_EQ(doc->GetTool(), 40);
  const auto a = OnCircle(3), b = OnCircle(11);
  StepWindows step;
  TwoPicks(a.first, a.second, b.first, b.second);
  ASSERT_NE(Edited(), curve);
  CContour* k = Edited()->GetContour(0);
  EXPECT_TRUE(k->IsClosed());
  EXPECT_EQ(UndoText(), ":Linearize angle");
  // The part is now arcs (rational off-curve points) that keep within a millimetre of the circle.
  EXPECT_GT(OffCurveCount(k), 0);
  for (const auto& p : Nodes(k)) EXPECT_NEAR(std::hypot(p.first - 0.1, p.second - 0.05), 0.03, 1e-3);
  EXPECT_EQ(step.shown, 1);
  EXPECT_FALSE(StepWindows::OneOpen());
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
}

TEST_F(TangentArcToolTest, SameNodeTwiceOrAnotherContourRebuildsNothing) {
  GetNodeSmoothingSettings().param = LisseDefaultParam();
  CCourbe* curve = Circle();
  AddCurve({{0.01, 0.01}, {0.03, 0.01}}, false);
  Edit(curve);
  doc->OnCmdMsg(32906, nullptr);
  const std::string before = DrawingBytes();
  const auto a = OnCircle(3);
  StepWindows step;
  Click(a.first, a.second);
  Move(0.02, 0.01);
  Click(0.03, 0.01);  // another curve: the tool keeps waiting
  EXPECT_EQ(doc->GetToolStep(), 100);
  EXPECT_NE(Canvas().GetRubberBand(), nullptr);
  Move(a.first, a.second);
  Click(a.first, a.second);  // the same node: the band goes, nothing else happens
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(step.shown, 0);
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_EQ(Edited(), curve);
}

TEST_F(TangentArcToolTest, CommandsToggleTheToolAndTellWhichOneIsChecked) {
  GetNodeSmoothingSettings().param = LisseDefaultParam();
  Edit(AddCurve(kSquare, true));
  doc->OnCmdMsg(32906, nullptr);
  EXPECT_EQ(doc->GetTool(), 40);
  EXPECT_EQ(doc->GetToolValue(), 0);
  doc->OnCmdMsg(32907, nullptr);  // the other command: same tool, its own value
  EXPECT_EQ(doc->GetTool(), 40);
  EXPECT_EQ(doc->GetToolValue(), 1);
  doc->OnCmdMsg(32907, nullptr);  // chosen again: back to the mode's tool
  EXPECT_EQ(doc->GetTool(), doc->GetDefaultTool());
  for (const auto& [id, tool] : std::vector<std::pair<UINT, int>>{{32798, 36}, {557, 44}, {32799, 38}, {32801, 39}}) {
    doc->OnCmdMsg(id, nullptr);
    EXPECT_EQ(doc->GetTool(), tool) << id;
    doc->OnCmdMsg(id, nullptr);
    EXPECT_EQ(doc->GetTool(), doc->GetDefaultTool()) << id;
  }
}

}  // namespace

// The commands of the point-mode tool bar select their tool, and choosing one again returns to
// point mode's own tool; the projections need selected points.
TEST_F(NodeToolTest, PointModeCommandsToggleTheirTools) {
  CCourbe* curve = AddCurve(kLine, false);
  Edit(curve);
  doc->SelectPoint(curve->GetContour(0)->GetControlPoint(1));  // the projections act on selected points
  const struct {
    UINT id;
    int tool;
  } commands[] = {{32798, 36}, {557, 44}, {32799, 38}, {32801, 39}, {32792, 34}, {32794, 35}, {32797, 37},
                  {551, 41},   {552, 42}, {550, 43}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.id);
    doc->OnCmdMsg(c.id, nullptr);
    EXPECT_EQ(doc->GetTool(), c.tool);
    CCmdUI ui;
    doc->OnCmdMsg(c.id, &ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    doc->OnCmdMsg(c.id, nullptr);
    EXPECT_EQ(doc->GetTool(), 3);
  }
  for (UINT id : {551u, 552u, 550u}) {
    CCmdUI ui;
    doc->SelectPoint(nullptr);
    doc->OnCmdMsg(id, &ui);
    EXPECT_FALSE(ui.m_bEnabled) << id;
  }
  // The point drag's second handler: its commands select tools 31 to 33 and are never enabled.
  for (UINT id = 33009; id <= 33011; ++id) {
    CCmdUI ui;
    doc->OnCmdMsg(id, &ui);
    EXPECT_FALSE(ui.m_bEnabled) << id;
    doc->OnCmdMsg(id, nullptr);
    EXPECT_EQ(doc->GetTool(), int(id - 33009 + 31));
  }
}
