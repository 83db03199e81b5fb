// Control-point editing of the edited curve: the attribute dialog's values, setting attributes,
// moving, deleting and inserting points, each one undo step on a copy of the curve.
#include <string>
#include <vector>

#include "commands/pointattributedlg.h"
#include "dialogdriving.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "curves/ptctr4d.h"
#include "editing_fixture.h"

namespace {

constexpr double U = kPointUndetermined;

class PointEditTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    // Node (0.01, 0.01), control point (0.02, 0.03) of weight 1, node (0.03, 0.01), node (0.05, 0.01).
    auto* contour = new CContour;
    contour->AddPoint(CVect3D(0.01, 0.01, 0), CPtCtr4D::kOnCurve);
    contour->AddPoint(CVect3D(0.02, 0.03, 0), 0);
    contour->AddPoint(CVect3D(0.03, 0.01, 0), CPtCtr4D::kOnCurve);
    contour->AddPoint(CVect3D(0.05, 0.01, 0), CPtCtr4D::kOnCurve);
    auto* curve = new CCourbe;
    curve->AddChild(contour);
    curve->RefreshBox();
    group = new CZone;
    group->AddChild(curve);
    group->RefreshBox();
    layer->AddChild(group);
    doc->SetMode(kModePoints);
    doc->SetEditedCurve(curve);
  }
  CCourbe* Curve() { return dynamic_cast<CCourbe*>(doc->GetEditedCurve()); }
  CPtCtr4D* P(int i) { return Curve()->GetContour(0)->GetPointArray().GetAt(i); }
  int Count() { return Curve()->GetContour(0)->GetPointArray().GetSize(); }
  // Selects points of the edited curve, the first given first.
  void SelectPoints(std::initializer_list<int> indices) {
    CObList list;
    for (int i : indices) list.AddTail(P(i));
    doc->SelectPoints(list);
  }
  // The selected points from the first selected to the last, as indices in the contour.
  std::vector<int> Selected() {
    std::vector<int> out;
    CObList* points = doc->GetSelectedPoints();
    for (POSITION pos = points->GetTailPosition(); pos;)
      out.push_back(Curve()->GetContour(0)->IndexOf(static_cast<CPtCtr4D*>(points->GetPrev(pos))));
    return out;
  }
  CZone* group = nullptr;
};

void ExpectAt(const CPtCtr4D* p, double x, double y, double z = 0) {
  const CVect3D at = p->GetPoint3D();
  EXPECT_NEAR(at.x, x, 1e-15);
  EXPECT_NEAR(at.y, y, 1e-15);
  EXPECT_NEAR(at.z, z, 1e-15);
}

}  // namespace

// Each attribute change is one undo step replacing the curve by a changed copy; undo puts the
// original back, redo the change; the copy's points are selected afterwards.
TEST_F(PointEditTest, AttributesAreOneStepOnACopy) {
  SelectPoints({1});
  CCourbe* before = Curve();
  const testbytes::Bytes original = Drawing();
  const int steps = Steps();
  doc->SetPointAttributes(0.025, U, U, 2.0, 2, 2, 2, 2, 2);
  ASSERT_EQ(Steps(), steps + 1);
  EXPECT_NE(Curve(), before) << "the curve is replaced by its copy";
  EXPECT_EQ(group->GetChild(0), Curve());
  ExpectAt(P(1), 0.025, 0.03);
  EXPECT_EQ(P(1)->w, 2.0);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  const testbytes::Bytes changed = Drawing();
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), original);
  doc->GetUndoStack()->Redo();
  EXPECT_EQ(Drawing(), changed);
}

// The rules of the attribute values, point by point.
TEST_F(PointEditTest, AttributeRules) {
  struct Case {
    const char* what;
    int point;
    double x, w;
    int in, out, angular, tangent, symmetrical;
    double wantX, wantY, wantW;
    bool wantNode, wantTangent;
  } cases[] = {
      {"W alone keeps the control point in place", 1, U, 4.0, 2, 2, 2, 2, 2, 0.02, 0.03, 4.0, false, false},
      {"X and W: X at the new weight", 1, 0.022, 0.5, 2, 2, 2, 2, 2, 0.022, 0.03, 0.5, false, false},
      {"a node ends with weight 1", 2, U, 3.0, 2, 2, 2, 2, 2, 0.03, 0.01, 1.0, true, false},
      {"Out makes an inner node a control point", 2, U, U, 2, 1, 2, 2, 2, 0.03, 0.01, 1.0, false, false},
      {"In makes a control point a node of weight 1", 1, U, 2.0, 1, 2, 2, 2, 2, 0.02, 0.03, 1.0, true, false},
      {"Out on the first point changes nothing", 0, U, U, 2, 1, 2, 2, 2, 0.01, 0.01, 1.0, true, false},
      {"Out on the last point changes nothing", 3, U, U, 2, 1, 2, 2, 2, 0.05, 0.01, 1.0, true, false},
      {"Symmetrical after Tangent clears the bit", 2, U, U, 2, 2, 2, 1, 1, 0.03, 0.01, 1.0, true, false},
      {"Tangent sets the bit", 2, U, U, 2, 2, 2, 1, 2, 0.03, 0.01, 1.0, true, true},
      {"Angular before Tangent leaves the bit set", 2, U, U, 2, 2, 1, 1, 2, 0.03, 0.01, 1.0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SelectPoints({c.point});
    doc->SetPointAttributes(c.x, U, U, c.w, c.in, c.out, c.angular, c.tangent, c.symmetrical);
    CPtCtr4D* p = P(c.point);
    ExpectAt(p, c.wantX, c.wantY);
    EXPECT_DOUBLE_EQ(p->w, c.wantW);
    EXPECT_EQ(p->IsOnCurve(), c.wantNode);
    EXPECT_EQ(p->IsTangent(), c.wantTangent);
    doc->GetUndoStack()->Undo();
  }
}

// A weight of 0 or below (or not a number) would put the points at infinity: refused whole.
TEST_F(PointEditTest, NonPositiveWeightIsRefused) {
  SelectPoints({1, 2});
  const testbytes::Bytes original = Drawing();
  const int steps = Steps();
  for (double w : {0.0, -1.0, std::nan("")}) {
    doc->SetPointAttributes(U, U, U, w, 2, 2, 2, 2, 2);
    EXPECT_EQ(Steps(), steps);
    EXPECT_EQ(Drawing(), original);
  }
}

// The dialog shows the first point's values, empty fields where the points differ; an empty
// field left empty keeps each point's own value; Cancel changes nothing.
TEST_F(PointEditTest, DialogShowsCommonValuesAndKeepsTheOthers) {
  SetCurrentUnit(0);
  SelectPoints({2, 3});
  std::string shownX, shownW;
  double shownY = 0;
  int shownIn = -1, shownOut = -1, shownTangent = -1;
  auto look = [&](QWidget* w) {
    shownX = dialogdriving::Text(w, 206);
    shownY = dialogdriving::Length(w, 205);
    shownW = dialogdriving::Text(w, 208);
    shownIn = dialogdriving::State(w, 264);
    shownOut = dialogdriving::State(w, 265);
    shownTangent = dialogdriving::State(w, 267);
  };
  const testbytes::Bytes original = Drawing();
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      look(w);
      dialogdriving::Type(w, 205, "99 mm");
      dialogdriving::Click(w, 265);
      dialogdriving::Click(w, IDCANCEL);
    });
    doc->EditPointAttributes();
  }
  EXPECT_EQ(shownX, "") << "the two X differ";
  EXPECT_NEAR(shownY, 0.01, 1e-9);
  EXPECT_EQ(std::stod(shownW), 1.0);
  EXPECT_EQ(shownIn, 1);
  EXPECT_EQ(shownOut, 0);
  EXPECT_EQ(shownTangent, 0);
  EXPECT_EQ(Drawing(), original) << "Cancel";

  // OK with Y typed: each point keeps its X.
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Type(w, 205, "15 mm");
      dialogdriving::Click(w, IDOK);
    });
    doc->EditPointAttributes();
  }
  ExpectAt(P(2), 0.03, 0.015);
  ExpectAt(P(3), 0.05, 0.015);

  // A control point among the selection leaves the node choices undetermined.
  SelectPoints({1, 2});
  int angular = -1, tangent = -1, in = -1;
  {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      angular = dialogdriving::State(w, 266);
      tangent = dialogdriving::State(w, 267);
      in = dialogdriving::State(w, 264);
      dialogdriving::Click(w, IDCANCEL);
    });
    doc->EditPointAttributes();
  }
  EXPECT_EQ(angular, kChoiceUndetermined);
  EXPECT_EQ(tangent, kChoiceUndetermined);
  EXPECT_EQ(in, kChoiceUndetermined);
}

// The kind boxes follow the clicks as a choice of kind implies, and OK hands the states over; a
// weight outside [1e-11, 1e9] or a coordinate that is no length keeps the dialog open.
TEST_F(PointEditTest, DialogKindClicksAndRefusedValues) {
  struct Click {
    std::vector<int> clicked;
    int in, out, angular, tangent, symmetrical;
  } clicks[] = {
      {{265}, 0, 1, 2, 2, 2},
      {{265, 264}, 1, 0, 2, 2, 2},
      {{267}, 1, 0, 0, 1, 0},
      {{267, 268}, 1, 0, 0, 0, 1},
      {{268, 266}, 1, 0, 1, 0, 0},
  };
  for (const Click& c : clicks) {
    SCOPED_TRACE(c.clicked.back());
    CPointAttributeDlg dlg;
    dlg.m_x = 0.01;
    dlg.m_y = 0.01;
    dlg.m_z = 0;
    dlg.m_in = 1;
    std::vector<int> shown;
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      for (int id : c.clicked) dialogdriving::Click(w, id);
      for (int id : {264, 265, 266, 267, 268}) shown.push_back(dialogdriving::State(w, id));
      dialogdriving::Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::vector<int> want = {c.in, c.out, c.angular, c.tangent, c.symmetrical};
    EXPECT_EQ(shown, want);
    EXPECT_EQ((std::vector<int>{dlg.m_in, dlg.m_out, dlg.m_angular, dlg.m_tangent, dlg.m_symmetrical}), want);
  }

  qv::ui::MessageBoxRecorder boxes;
  const struct {
    int field;
    const char* typed;
    bool accepted;
  } values[] = {
      {208, "0", false}, {208, "-2", false}, {208, "1e-12", false}, {208, "2e9", false},
      {208, "1e-11", true}, {208, "1e9", true}, {208, "", true}, {206, "abc", false},
      {206, "3 parsecs", false}, {206, "", true}, {206, "2 cm", true},
  };
  for (const auto& v : values) {
    SCOPED_TRACE(testing::Message() << v.field << " " << v.typed);
    CPointAttributeDlg dlg;
    dlg.m_x = 0.01;
    bool closed = false;
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Type(w, v.field, v.typed);
      dialogdriving::Click(w, IDOK);
      closed = !w->isVisible();
      if (!closed) dialogdriving::Click(w, IDCANCEL);
    });
    const int result = dlg.DoModal();
    EXPECT_EQ(closed, v.accepted);
    EXPECT_EQ(result, v.accepted ? IDOK : IDCANCEL);
    if (v.accepted && !*v.typed) EXPECT_EQ(v.field == 208 ? dlg.m_w : dlg.m_x.GetValue(), kPointUndetermined);
  }
}

// Move puts every selected point at the coordinates; delete removes them; both are one step that
// undo takes back, and nothing happens without selected points or without an edited curve.
TEST_F(PointEditTest, MoveAndDelete) {
  const testbytes::Bytes original = Drawing();
  const int steps = Steps();
  doc->MovePoints(0.04, 0.04, 0.001);
  doc->DeletePoints();
  EXPECT_EQ(Steps(), steps) << "no selected point";

  SelectPoints({1, 2});
  doc->MovePoints(0.04, 0.04, 0.001);
  ASSERT_EQ(Steps(), steps + 1);
  ExpectAt(P(1), 0.04, 0.04, 0.001);
  ExpectAt(P(2), 0.04, 0.04, 0.001);
  EXPECT_EQ(Selected(), (std::vector<int>{1, 2}));
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), original);

  SelectPoints({1, 2});
  doc->DeletePoints();
  ASSERT_EQ(Steps(), steps + 1);  // the undone move was dropped
  ASSERT_EQ(Count(), 2);
  ExpectAt(P(0), 0.01, 0.01);
  ExpectAt(P(1), 0.05, 0.01);
  EXPECT_TRUE(doc->GetSelectedPoints()->IsEmpty());
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), original);

  doc->SetMode(kModeObjects);
  doc->MovePoints(0, 0, 0);
  doc->DeletePoints();
  EXPECT_EQ(Drawing(), original) << "no edited curve";
}

// Insert splits the segment that starts at the point and selects the new node; a point of
// another curve or a parameter at or past the segment's ends inserts nothing.
TEST_F(PointEditTest, InsertPoint) {
  const testbytes::Bytes original = Drawing();
  const int steps = Steps();
  doc->InsertPoint(P(2), 0.5);
  ASSERT_EQ(Steps(), steps + 1);
  ASSERT_EQ(Count(), 5);
  ExpectAt(P(3), 0.04, 0.01);
  EXPECT_TRUE(P(3)->IsOnCurve());
  EXPECT_EQ(Selected(), std::vector<int>{3});
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), original);

  CZone* other = AddSquare(0.1, 0.1, 0.2, 0.2);
  const testbytes::Bytes withSquare = Drawing();
  CPtCtr4D* foreign = static_cast<CCourbe*>(other->GetChild(0))->GetContour(0)->GetPointArray().GetAt(0);
  for (double t : {0.0, 1.0, -0.5, 2.0}) doc->InsertPoint(P(2), t);
  doc->InsertPoint(foreign, 0.5);
  doc->InsertPoint(P(1), 0.5);  // a control point starts no segment
  EXPECT_EQ(Drawing(), withSquare);
}
