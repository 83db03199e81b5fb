// The commands of the point-editing tool bar on small curves: what each does to the edited curve,
// that it is one undo step which undo takes back to the same stored bytes, what is refused before
// the step, the remembered values of the dialogs, and when the update handlers enable them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

#include "commands/autoconnectdlg.h"
#include "commands/cornerdlg.h"
#include "commands/curvesimplificationdlg.h"
#include "commands/pointparams.h"
#include "dialogdriving.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "doctestsupport.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "document/shapecommands.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "dialogdriving.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
#include "shell/undostack.h"
#include "ui/app.h"
#include "ui/cmdui.h"
#include "ui/dc.h"
#include "ui/msgbox.h"
#include "view/draftaview.h"
#include "win/installroot.h"

namespace {

using Points = std::vector<std::pair<double, double>>;

CView* g_view = nullptr;
CCalque* g_layer = nullptr;
CView* ActiveView() { return g_view; }
CCalque* CurrentLayer(CView*) { return g_layer; }
void SetLayer(CView*, CCalque* layer) { g_layer = layer; }
int LayerEditable(CView*) { return g_layer && !g_layer->IsLocked(); }

int g_keys = 0;
int HeldKeys() { return g_keys; }

// A curve of one or more polylines; `closed` closes each.
CCourbe* Polylines(const std::vector<Points>& contours, bool closed = false) {
  auto* c = new CCourbe;
  for (const Points& pts : contours) {
    c->MoveTo(CVect3D(pts[0].first, pts[0].second, 0));
    for (size_t i = 1; i < pts.size(); ++i) c->LineTo(CVect3D(pts[i].first, pts[i].second, 0), 0);
    if (closed) {
      c->LineTo(CVect3D(pts[0].first, pts[0].second, 0), 0);
      c->ClosePath();
    }
  }
  c->UpdateBox();
  return c;
}

CCourbe* OpenL() { return Polylines({{{0, 0}, {2, 0}, {2, 2}}}); }
CCourbe* Square() { return Polylines({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, true); }
// Two open contours whose ends lie `gap` metres apart.
CCourbe* TwoPieces(double gap) { return Polylines({{{0, 0}, {1, 0}}, {{1 + gap, 0}, {2, 0}}}); }

// The contours of a curve, each from its start point ("~" marks off-curve points), "|" between
// contours, "c" after a closed one.
std::string Text(CCourbe* curve) {
  std::string t;
  char b[80];
  for (int c = 0; curve && c < curve->GetChildCount(); ++c) {
    CContour* k = curve->GetContour(c);
    if (c) t += "|";
    CPtCtr4D* start = k->GetStartPoint();
    auto add = [&](const CPtCtr4D* p) {
      const CVect3D q = p->GetPoint3D();
      std::snprintf(b, sizeof b, "%s(%g,%g)", p->IsOnCurve() ? "" : "~", std::round(q.x * 1e6) / 1e6 + 0.0,
                    std::round(q.y * 1e6) / 1e6 + 0.0);
      t += b;
    };
    add(start);
    for (int i = 0; i < k->GetNbControlPoints(); ++i)
      if (!(k->IsClosed() && k->GetControlPoint(i) == start)) add(k->GetControlPoint(i));
    if (k->IsClosed()) t += "c";
  }
  return t;
}

class PointCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();  // the mode's cursor is a picture
    qv::SetInstallRoot(QV_TEST_ROOT);
    for (size_t offset : kRemembered) saved_.push_back(g_ParameterBlock.GetDouble(offset));
    doc = std::make_unique<TestDoc>();
    doc->AddView(&view);
    g_view = &view;
    DocServices().activeView = ActiveView;
    DocServices().getCurrentLayer = CurrentLayer;
    DocServices().setCurrentLayer = SetLayer;
    DocServices().isCurrentLayerEditable = LayerEditable;
    // The values in force when no saved block exists.
    ParameterBlock start;
    start.SetDefaults();
    for (size_t offset : kRemembered) g_ParameterBlock.SetDouble(offset, start.GetDouble(offset));
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    doc->SetCurrentLayer(layer);
    g_keys = 0;
    SetCommandKeyStateHook(HeldKeys);
  }
  void TearDown() override {
    SetCommandKeyStateHook(nullptr);
    doc->RemoveView(&view);
    doc.reset();
    DocServices().activeView = nullptr;
    DocServices().getCurrentLayer = nullptr;
    DocServices().setCurrentLayer = nullptr;
    DocServices().isCurrentLayerEditable = nullptr;
    g_view = nullptr;
    g_layer = nullptr;
    for (size_t i = 0; i < saved_.size(); ++i) g_ParameterBlock.SetDouble(kRemembered[i], saved_[i]);
    qv::SetInstallRoot("");
  }

  // The curve in a group of the layer, edited in point mode.
  CCourbe* Edit(CCourbe* curve) {
    auto* group = new CZone;
    group->AddChild(curve);
    layer->AddChild(group);
    group->RefreshBox();
    doc->SetMode(kModePoints);
    doc->SetEditedCurve(curve);
    return curve;
  }
  CCourbe* Edited() { return dynamic_cast<CCourbe*>(doc->GetEditedCurve()); }
  // Selects elements of the edited curve's contours, the first given selected first.
  void SelectElements(const std::vector<std::pair<int, int>>& elements) {
    doc->SelectPoint(nullptr);
    for (auto [c, i] : elements) doc->TogglePoint(Edited()->GetContour(c)->GetPointArray()[i]);
  }
  Bytes Stored() {
    doc->GetTravail()->RefreshBox();
    return StoredBytes(doc->GetTravail());
  }
  std::string UndoText() {
    CString t;
    doc->GetUndoStack()->GetUndoText(t);
    return std::string(t);
  }
  bool Enabled(UINT id) {
    CCmdUI ui;
    doc->OnCmdMsg(id, &ui);
    return ui.m_bEnabled;
  }
  void Run(UINT id) { doc->OnCmdMsg(id, nullptr); }
  // Runs the command with the user's answer to the dialog it opens, if it opens one.
  void Run(UINT id, const std::function<void(QWidget*)>& user) {
    dialogdriving::Answer answer([this, user](QWidget* dlg) {
      if (!dlg) return;
      ++dialogs;
      user(dlg);
    });
    Run(id);
  }
  int dialogs = 0;  // dialogs the user answered
  int Steps() { return doc->GetUndoStack()->GetStepCount(); }

  static constexpr size_t kRemembered[] = {shapecommands::kCornerRadiusOffset, pointcommands::kLinkingDistanceOffset,
                                           pointcommands::kMergingDistanceOffset,
                                           pointcommands::kSimplificationAccuracyOffset};
  qv::ui::MessageBoxRecorder boxes;
  std::unique_ptr<TestDoc> doc;
  CDraftaView view;
  CCalque* layer = nullptr;
  std::vector<double> saved_;
};

TEST_F(PointCommandsTest, RememberedValuesStartAsTheCommandsExpect) {
  ParameterBlock start;
  start.SetDefaults();
  EXPECT_EQ(start.GetDouble(shapecommands::kCornerRadiusOffset), 0.0);
  EXPECT_EQ(start.GetDouble(pointcommands::kLinkingDistanceOffset), 0.00005);
  EXPECT_EQ(start.GetDouble(pointcommands::kMergingDistanceOffset), 0.00001);
  EXPECT_EQ(start.GetDouble(pointcommands::kSimplificationAccuracyOffset), 0.0001);
}

void CornerRadius(QWidget* dlg) {
  dialogdriving::Type(dlg, 137, "0.5 m");
  dialogdriving::Click(dlg, IDOK);
}

TEST_F(PointCommandsTest, EachCommandIsOneStepThatUndoTakesBackExactly) {
  const struct {
    UINT id;
    std::function<CCourbe*()> curve;
    std::vector<std::pair<int, int>> selection;  // (contour, element), earliest first
    const char* expect;
    const char* undo;
  } cases[] = {
      {32963, OpenL, {{0, 1}}, "(0,0)(2,2)", ": Delete point"},
      {32964, [] { return TwoPieces(0.00003); }, {{0, 1}, {1, 0}}, "(0,0)(1,0)(2,0)", ": Connect contour"},
      {32964, [] { return TwoPieces(0.001); }, {{1, 0}, {0, 1}}, "(0,0)(1,0)(1.001,0)(2,0)", ": Connect contour"},
      {32965, Square, {{0, 1}}, "(1,1)(0,1)(0,0)(1,0)(1,1)", ": Cut contour"},
      {32965, OpenL, {{0, 1}}, "(0,0)(2,0)|(2,0)(2,2)", ": Cut contour"},
      {32969, Square, {{0, 1}}, "(1,1)(0,1)(0,0)(1,0)c", ": Start point"},
      {33069, OpenL, {{0, 0}, {0, 2}, {0, 1}}, "(0,0)(0,0)(0,2)", ": Align points vertically"},
      {33070, OpenL, {{0, 2}, {0, 0}, {0, 1}}, "(0,2)(2,2)(2,2)", ": Align points horizontally"},
      {33064, OpenL, {{0, 1}}, "(0,0)(1.5,0)~(2,0)(2,0.5)(2,2)", ": Rounded angle"},
      {33065, OpenL, {{0, 1}}, "(0,0)(1.5,0)(2,0.5)(2,2)", ": Chamfered angle"},
      {33076, [] { return TwoPieces(0.00003); }, {}, "(2,0)(1.00003,0)(1,0)(0,0)", ": Auto connect contour"},
      {33196, OpenL, {}, "(0,0)(1,0)(2,0)(2,1)(2,2)", ": Explode curves"},
      {33198, Square, {}, "(0,0)(1,0)|(1,0)(1,1)|(1,1)(0,1)|(0,1)(0,0)", ": Explode curves"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.expect);
    CCourbe* curve = Edit(c.curve());
    SelectElements(c.selection);
    doc->GetUndoStack()->Reset();
    const Bytes before = Stored();
    ASSERT_TRUE(Enabled(c.id));
    Run(c.id, CornerRadius);
    ASSERT_EQ(Steps(), 1);
    EXPECT_EQ(UndoText(), c.undo);
    ASSERT_NE(Edited(), curve);
    EXPECT_EQ(Text(Edited()), c.expect);
    ASSERT_TRUE(Edited()->GetParent());
    EXPECT_EQ(Edited()->GetParent()->GetParent(), layer);
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Stored() == before);
  }
}

TEST_F(PointCommandsTest, AddPointInsertsThePickedPlaceAndSelectsItAlone) {
  CCourbe* curve = Edit(OpenL());
  EXPECT_FALSE(Enabled(32962));  // nothing picked yet
  doc->SetPickedPoint(CVect3D(1, 0, 0), 0.5, curve->GetContour(0));
  const Bytes before = Stored();
  ASSERT_TRUE(Enabled(32962));
  Run(32962);
  EXPECT_EQ(Text(Edited()), "(0,0)(1,0)(2,0)(2,2)");
  EXPECT_EQ(UndoText(), ": Insert point");
  ASSERT_EQ(doc->GetSelectedPoints()->GetCount(), 1);
  EXPECT_EQ(doc->GetSelectedPoints()->GetHead(), Edited()->GetContour(0)->GetPointArray()[1]);
  // The place was picked on the curve that the step replaced: it names no contour of the edited
  // curve any more, and the command leaves it alone.
  EXPECT_FALSE(Enabled(32962));
  Run(32962);
  EXPECT_EQ(Steps(), 1);
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Stored() == before);
}

TEST_F(PointCommandsTest, ConnectAndDisconnectRefusalsAndNoOps) {
  // A quadratic hump then a line: element 1 is off-curve.
  auto* hump = new CCourbe;
  hump->MoveTo(CVect3D(0, 0, 0));
  hump->Curve2To(CVect3D(1, 1, 0), CVect3D(2, 0, 0), 0);
  hump->LineTo(CVect3D(3, 0, 0), 0);
  hump->UpdateBox();
  CCourbe* curve = Edit(hump);
  const std::string text = Text(curve);

  // An off-curve point among the two: no step at all.
  SelectElements({{0, 1}, {0, 3}});
  doc->ConnectSelectedPoints();
  EXPECT_EQ(Steps(), 0);
  // Two nodes that are not ends: a step that changes nothing.
  SelectElements({{0, 0}, {0, 2}});
  doc->ConnectSelectedPoints();
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Text(Edited()), text);
  // Only a handle selected: the cut is recorded and changes nothing.
  SelectElements({{0, 1}});
  doc->DisconnectSelectedPoint();
  EXPECT_EQ(Steps(), 2);
  EXPECT_EQ(UndoText(), ": Cut contour");
  EXPECT_EQ(Text(Edited()), text);
  // Connect needs exactly two points.
  SelectElements({{0, 0}, {0, 2}, {0, 3}});
  EXPECT_FALSE(Enabled(32964));
}

TEST_F(PointCommandsTest, ContinuousPointTakesWeightsBelowOneToOneInPlaceAndLinesUpTheHandles) {
  auto* curve = new CCourbe;
  curve->MoveTo(CVect3D(0, 0, 0));
  curve->RationalCurve2To(CVect4D(0.5, 0.5, 0, 0.5), CVect4D(2, 0, 0, 1), 0);
  curve->RationalCurve2To(CVect4D(6, 2, 0, 2), CVect4D(4, 0, 0, 1), 0);
  curve->UpdateBox();
  Edit(curve);
  SelectElements({{0, 1}, {0, 3}, {0, 2}});
  const Bytes before = Stored();
  Run(32967);
  EXPECT_EQ(UndoText(), ": Continuous point");
  CCourbe* made = Edited();
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Stored() == before);
  doc->GetUndoStack()->Redo();
  ASSERT_EQ(made->GetParent()->GetParent(), layer);
  doc->SetEditedCurve(made);
  const CPtCtrArray& a = Edited()->GetContour(0)->GetPointArray();
  EXPECT_DOUBLE_EQ(a[1]->w, 1.0);
  EXPECT_DOUBLE_EQ(a[3]->w, 2.0);
  // The node (2,0) between them: its handles now lie on one line through it.
  const CVect3D h1 = a[1]->GetPoint3D(), n = a[2]->GetPoint3D(), h2 = a[3]->GetPoint3D();
  EXPECT_EQ(n, CVect3D(2, 0, 0));
  EXPECT_NEAR((n.x - h1.x) * (h2.y - n.y) - (n.y - h1.y) * (h2.x - n.x), 0.0, 1e-12);
  // Weight 0.5 at (1,1) before: still (1,1)'s direction from the node, now with weight 1.
  EXPECT_GT(h2.x, n.x);
  EXPECT_LT(h1.x, n.x);
}

TEST_F(PointCommandsTest, CornersAskTheRememberedRadiusAndRoundingNeedsANode) {
  double shown = -1;
  int answer = IDCANCEL;
  auto user = [&](QWidget* dlg) {
    shown = dialogdriving::Metres(dlg, 137);
    dialogdriving::Type(dlg, 137, "0.25 m");
    dialogdriving::Click(dlg, answer);
  };
  g_ParameterBlock.SetDouble(shapecommands::kCornerRadiusOffset, 0.125);
  CCourbe* curve = Edit(OpenL());
  SelectElements({{0, 1}});
  const Bytes before = Stored();
  Run(33064, user);  // cancelled
  EXPECT_NEAR(shown, 0.125, 1e-12) << "shown in the material's unit";
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Stored() == before);
  EXPECT_EQ(Edited(), curve);
  answer = IDOK;
  Run(33065, user);
  EXPECT_EQ(Text(Edited()), "(0,0)(1.75,0)(2,0.25)(2,2)");
  EXPECT_EQ(g_ParameterBlock.GetDouble(shapecommands::kCornerRadiusOffset), 0.25);
  EXPECT_EQ(doc->GetToolValue(), 0.25);

  // Only a handle selected: rounding is disabled, chamfering is not; the builder itself records
  // its step without change.
  auto* hump = new CCourbe;
  hump->MoveTo(CVect3D(0, 0, 0));
  hump->Curve2To(CVect3D(1, 1, 0), CVect3D(2, 0, 0), 0);
  hump->UpdateBox();
  Edit(hump);
  SelectElements({{0, 1}});
  EXPECT_FALSE(Enabled(33064));
  EXPECT_TRUE(Enabled(33065));
  const int openings = dialogs;
  Run(33064, user);
  EXPECT_EQ(dialogs, openings);
  const std::string text = Text(hump);
  const int steps = Steps();
  doc->RoundSelectedCorners(*doc->GetSelectedPoints());
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(UndoText(), ": Rounded angle");
  EXPECT_EQ(Text(Edited()), text);
}

TEST_F(PointCommandsTest, AutoConnectionJoinsMergesOrLeavesByTheRememberedDistances) {
  const struct {
    double gap;
    const char* expect;
  } cases[] = {
      // The connection works from each end of a contour in turn, so contours come out reversed.
      {0.00003, "(2,0)(1.00003,0)(1,0)(0,0)"},  // beyond the merging distance: a segment
      {0.000005, "(2,0)(1,0)(0,0)"},            // within it: one node
      {0.0001, "(1,0)(0,0)|(2,0)(1.0001,0)"},   // beyond the linking distance: apart
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap);
    Edit(TwoPieces(c.gap));
    const int beeps = qv::ui::BeepCount();
    bool asked = false;  // without Ctrl the connection asks nothing
    {
      qv::ui::NextModal watch([&asked](QWidget* w) { asked = w != nullptr; });
      Run(33076);
      QCoreApplication::processEvents();
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(Text(Edited()), c.expect);
    EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  }
  // Closed curves only: disabled, and nothing is done nor heard.
  Edit(Square());
  EXPECT_FALSE(Enabled(33076));
  const int beeps = qv::ui::BeepCount();
  const int steps = Steps();
  Run(33076);
  EXPECT_EQ(qv::ui::BeepCount(), beeps);
  EXPECT_EQ(Steps(), steps);
}

TEST_F(PointCommandsTest, AutoConnectionWithCtrlAsksTheDistancesAndCancelLeavesTheCurve) {
  g_keys = kKeyControl;
  SetCurrentUnit(0);
  std::string merging, linking;
  int answer = IDCANCEL;
  auto drive = [&] {
    return std::make_unique<qv::ui::NextModal>([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      merging = dialogdriving::Text(w, 1363);
      linking = dialogdriving::Text(w, 1151);
      // The linking distance first: a merging distance above it would be put back.
      dialogdriving::Enter(w, 1151, "0.2 mm");
      dialogdriving::Enter(w, 1363, "0.02 mm");
      dialogdriving::Click(w, answer);
    });
  };
  CCourbe* pieces = TwoPieces(0.0001);
  Edit(pieces);
  const std::string text = Text(pieces);
  const int beeps = qv::ui::BeepCount();
  {
    auto d = drive();
    Run(33076);
  }
  CLengthValue least(0.00001), link(0.00005);
  EXPECT_EQ(merging, std::string(least.Format()));
  EXPECT_EQ(linking, std::string(link.Format()));
  EXPECT_EQ(Edited(), pieces);
  EXPECT_EQ(Text(Edited()), text);
  EXPECT_EQ(Steps(), 0);
  EXPECT_EQ(qv::ui::BeepCount(), beeps);
  EXPECT_EQ(g_ParameterBlock.GetDouble(pointcommands::kLinkingDistanceOffset), 0.00005);
  answer = IDOK;
  Edit(TwoPieces(0.0001));
  {
    auto d = drive();
    Run(33076);
  }
  EXPECT_EQ(Text(Edited()), "(2,0)(1.0001,0)(1,0)(0,0)");
  EXPECT_EQ(g_ParameterBlock.GetDouble(pointcommands::kLinkingDistanceOffset), 0.0002);
  EXPECT_EQ(g_ParameterBlock.GetDouble(pointcommands::kMergingDistanceOffset), 0.00002);
}

TEST_F(PointCommandsTest, RefineAndExplodeKeepThePenAndCountTheirSegments) {
  CCourbe* square = Square();
  square->SetLineAttributes(1, 3, 0x0000FF);
  Edit(square);
  Run(33196);
  ASSERT_TRUE(Edited());
  EXPECT_EQ(Edited()->GetContour(0)->GetNbSegments(), 8);
  EXPECT_TRUE(Edited()->GetContour(0)->IsClosed());
  int style = 0, width = 0, colour = 0;
  Edited()->GetLineAttributes(&style, &width, &colour);
  EXPECT_EQ(style, 1);
  EXPECT_EQ(width, 3);
  EXPECT_EQ(colour, 0x0000FF);
  Edit(Polylines({{{0, 0}, {1, 0}, {1, 1}}}));
  Run(33196);
  EXPECT_EQ(Edited()->GetContour(0)->GetNbSegments(), 4);
  // Nothing selected: both disabled.
  doc->Select(nullptr);
  EXPECT_FALSE(Enabled(33196));
  EXPECT_FALSE(Enabled(33198));
}

// A quarter circle of radius 0.05 m sampled by 41 points.
CCourbe* DenseArc() {
  Points pts;
  for (int i = 0; i <= 40; ++i) {
    const double a = 1.5707963267948966 * i / 40;
    pts.push_back({0.05 * std::cos(a), 0.05 * std::sin(a)});
  }
  return Polylines({pts});
}

TEST_F(PointCommandsTest, SimplificationRefitsWithFewerPointsInOneUnnamedStep) {
  double shown = -1;
  double typed = -0.001;
  auto user = [&](QWidget* dlg) {
    shown = dialogdriving::Metres(dlg, 1150);
    dialogdriving::TypeMetres(dlg, 1150, typed);
    dialogdriving::Click(dlg, IDOK);
  };
  CCourbe* curve = Edit(DenseArc());
  const int before = curve->GetContour(0)->GetNbPoints();
  const Bytes stored = Stored();
  Run(33223, user);
  EXPECT_NEAR(shown, 0.0001, 1e-12);
  // A negative entry is remembered by its size.
  EXPECT_EQ(g_ParameterBlock.GetDouble(pointcommands::kSimplificationAccuracyOffset), 0.001);
  ASSERT_NE(Edited(), curve);
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(UndoText(), "");
  EXPECT_LT(Edited()->GetContour(0)->GetNbPoints(), before);
  // The refitted curve stays within the accuracy of the arc.
  for (int i = 0; i <= 20; ++i) {
    CVect4D h;
    Edited()->GetContour(0)->GetPointAt(Edited()->GetContour(0)->GetNbSegments() * i / 20.0, h);
    EXPECT_NEAR(std::hypot(h.x / h.w, h.y / h.w), 0.05, 0.0011) << i;
  }
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(Stored() == stored);

  // An accuracy of 0 still fits (at 1e-7 m) and is remembered as 0.
  typed = 0;
  Edit(DenseArc());
  Run(33223, user);
  EXPECT_EQ(g_ParameterBlock.GetDouble(pointcommands::kSimplificationAccuracyOffset), 0.0);
}

TEST_F(PointCommandsTest, SimplificationThatWouldAddPointsKeepsTheCurveAndSaysSo) {
  // A sharp corner fitted at 1e-7 m needs more points than its three.
  CCourbe* curve = Edit(Polylines({{{0, 0}, {0.01, 0}, {0.01, 0.01}}}));
  const Bytes stored = Stored();
  Run(33223, [](QWidget* dlg) {
    dialogdriving::TypeMetres(dlg, 1150, 0);
    dialogdriving::Click(dlg, IDOK);
  });
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Stored() == stored);
  ASSERT_EQ(boxes.Count(), 1u);
  EXPECT_NE(boxes.Last().text.find("more points"), std::string::npos) << boxes.Last().text;
  (void)curve;
}

TEST_F(PointCommandsTest, SimplificationOfTwoContoursIsRefusedBeforeItsDialog) {
  CCourbe* curve = Edit(TwoPieces(0.5));
  EXPECT_FALSE(Enabled(33223));
  const Bytes stored = Stored();
  // The command checks what its update handler checks, before any dialog.
  Run(33223, [](QWidget* dlg) { dialogdriving::Click(dlg, IDOK); });
  EXPECT_EQ(Steps(), 0);
  EXPECT_TRUE(Stored() == stored);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(Edited(), curve);
}

TEST_F(PointCommandsTest, UpdateHandlersFollowModeSelectionAndLayer) {
  Edit(Polylines({{{0, 0}, {1, 0}, {1, 1}, {2, 1}}}));
  const UINT onePoint[] = {32963, 32965, 32967, 32969, 33065};
  SelectElements({});
  for (UINT id : onePoint) EXPECT_FALSE(Enabled(id)) << id;
  SelectElements({{0, 1}});
  for (UINT id : onePoint) EXPECT_TRUE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(33064));
  EXPECT_FALSE(Enabled(33069));
  EXPECT_FALSE(Enabled(32964));
  SelectElements({{0, 1}, {0, 2}});
  EXPECT_TRUE(Enabled(33069));
  EXPECT_TRUE(Enabled(33070));
  EXPECT_TRUE(Enabled(32964));
  // A locked layer: nothing on the points.
  layer->SetLocked(1);
  for (UINT id : onePoint) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_FALSE(Enabled(33069));
  layer->SetLocked(0);
  // Objects mode: nothing of point mode.
  doc->SetMode(kModeObjects);
  for (UINT id : {32963u, 33069u, 33196u, 33198u, 33223u, 33076u}) EXPECT_FALSE(Enabled(id)) << id;
}

TEST_F(PointCommandsTest, TangentialArcAndBiArcShareToolFortyByItsValue) {
  Edit(OpenL());
  const int defaultTool = doc->GetDefaultTool();
  Run(32907);
  EXPECT_EQ(doc->GetTool(), 40);
  EXPECT_EQ(doc->GetToolValue(), 1);
  Run(32906);  // the other button restarts the tool with its own value
  EXPECT_EQ(doc->GetTool(), 40);
  EXPECT_EQ(doc->GetToolValue(), 0);
  Run(32906);
  EXPECT_EQ(doc->GetTool(), defaultTool);
}

// The smoothing plug-in is taken from the installation's bin folder only: a library of its name
// in the working folder (a document's folder, say) is never loaded.
TEST_F(PointCommandsTest, TangentialArcNeedsThePlugInOfTheInstallationAndSaysSoWithoutIt) {
  namespace fs = std::filesystem;
  std::string work = (fs::temp_directory_path() / "qvsmoothXXXXXX").string();
  ASSERT_TRUE(mkdtemp(work.data()));
  fs::create_directories(work + "/root/bin");
  std::error_code ec;
  fs::copy_file(std::string(QV_TEST_ROOT) + "/bin/Smoothra.so", work + "/Smoothra.so", ec);
  ASSERT_FALSE(ec) << ec.message();
  fs::copy_file(work + "/Smoothra.so", work + "/SMOOTHRA.DLL", ec);
  const fs::path cwd = fs::current_path();
  fs::current_path(work);
  qv::SetInstallRoot(work + "/root");

  Edit(OpenL());
  const int tool = doc->GetTool();
  Run(32906);
  EXPECT_EQ(boxes.Last().text, "Can't load SMOOTHRA.DLL");
  EXPECT_EQ(doc->GetTool(), tool);

  fs::current_path(cwd);
  qv::SetInstallRoot(QV_TEST_ROOT);
  boxes.Clear();
  Run(32906);
  EXPECT_EQ(boxes.Count(), 0u);
  EXPECT_EQ(doc->GetTool(), 40);
  fs::remove_all(work, ec);
}

}  // namespace
