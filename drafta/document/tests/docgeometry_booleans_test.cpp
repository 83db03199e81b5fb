// Boolean operations and offset of the selection: the same contours as the contour engine called
// directly on the same outlines, one undo step, and nothing changed (no set kept) on failure.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "commands/offsetdlg.h"
#include "curves/contour.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "docgeometry_fixture.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "geometry_standins.h"
#include "objects/calque.h"
#include "objects/image.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

namespace {

struct Rect {
  double x0, y0, x1, y1;  // metres
};

// The rectangle's outline in millimetres, drawn as the curve draws it.
void FeedRect(int set, const Rect& r) {
  ContourSetMoveTo(set, r.x0 * 1000, r.y0 * 1000);
  ContourSetLineTo(set, r.x0 * 1000, r.y1 * 1000);
  ContourSetLineTo(set, r.x1 * 1000, r.y1 * 1000);
  ContourSetLineTo(set, r.x1 * 1000, r.y0 * 1000);
  ContourSetLineTo(set, r.x0 * 1000, r.y0 * 1000);
}

// A set holding the rectangles as operands, in order.
int SetOf(const std::vector<Rect>& rects) {
  const int set = ContourSetNew();
  for (size_t i = 0; i < rects.size(); ++i) {
    if (i > 0) ContourSetBegin(set);
    FeedRect(set, rects[i]);
  }
  return set;
}

// True when all ten contour sets are free.
bool AllSetsFree() {
  int taken[10];
  int n = 0;
  for (; n < 10; ++n) {
    taken[n] = ContourSetNew();
    if (taken[n] < 0) break;
  }
  for (int i = 0; i < n; ++i) ContourSetFree(taken[i]);
  return n == 10;
}

}  // namespace

class BooleanTest : public GeometryTest {
 protected:
  // What the engine gives for these operands, as the document builds it into a group.
  CZone* Direct(const std::vector<Rect>& rects, const std::function<int(int)>& operation) {
    const int a = SetOf(rects);
    const int b = operation(a);
    CZone* group = b >= 0 ? doc->GroupFromContourSet(b) : nullptr;
    ContourSetFree(a);
    if (b >= 0) ContourSetFree(b);
    return group;
  }
  CZone* AddRect(const std::string& name, const Rect& r) { return GeometryTest::AddRect(name, r.x0, r.y0, r.x1, r.y1); }
};

TEST_F(BooleanTest, EachOperationGivesTheEnginesContoursInOneStep) {
  const Rect first{0, 0, 2, 2}, second{1, 1, 3, 3};
  struct Case {
    unsigned id;
    int (*operation)(int);
    const char* label;
  } cases[] = {
      {33077, ContourSetUnion, ": Boolean union"},
      {33078, ContourSetIntersection, ": Boolean intersection"},
      {33079, ContourSetSubtraction, ": Boolean substraction"},
      {33081, ContourSetXor, ": Boolean Xor"},
  };
  for (const Case& c : cases) {
    CZone* a = AddRect("a", first);
    CZone* b = AddRect("b", second);
    // Picked a then b: a is the first operand (subtraction: a minus b).
    Pick({a, b});
    CCmdUI ui;
    doc->OnCmdMsg(c.id, &ui);
    EXPECT_TRUE(ui.m_bEnabled) << c.label;
    const Bytes before = Snapshot();
    Run(c.id);
    EXPECT_EQ(UndoText(), c.label);
    // The sources are gone; the result is alone in the layer and selected.
    ASSERT_EQ(layer->GetChildCount(), 1) << c.label;
    CZone* want = Direct({first, second}, c.operation);
    ASSERT_NE(want, nullptr) << c.label;
    EXPECT_TRUE(SameTree(Child(0), want)) << c.label;
    delete want;
    EXPECT_EQ(doc->GetSelection()->GetCount(), 1);
    EXPECT_EQ(doc->GetSelection()->GetHead(), Child(0));
    EXPECT_TRUE(AllSetsFree()) << c.label;
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before) << c.label << ": undo";
    // Next case from an empty layer.
    doc->Select(nullptr);
    while (layer->GetChildCount() > 0) {
      CObDrafta* g = layer->GetChild(0);
      layer->RemoveChild(0);
      delete g;
    }
    doc->GetUndoStack()->Reset();
  }
}

TEST_F(BooleanTest, UnionOfTwoOverlappingSquaresIsOneClosedContour) {
  CZone* a = AddRect("a", {0, 0, 2, 2});
  CZone* b = AddRect("b", {1, 1, 3, 3});
  Pick({a, b});
  Run(33077);
  ASSERT_EQ(layer->GetChildCount(), 1);
  auto* curve = static_cast<CCourbe*>(Child(0)->GetChild(0));
  ASSERT_EQ(curve->GetChildCount(), 1);
  EXPECT_TRUE(static_cast<CContour*>(curve->GetChild(0))->IsClosed());
  const CCube3D box = BoxOf(0);
  EXPECT_NEAR(box.GetMin().x, 0, 1e-12);
  EXPECT_NEAR(box.GetMax().y, 3, 1e-12);
}

TEST_F(BooleanTest, SubtractionTakesTheLaterPickedShapeFromTheFirst) {
  CZone* a = AddRect("a", {0, 0, 2, 2});
  CZone* b = AddRect("b", {1, -1, 3, 3});
  Pick({b, a});  // b first: b minus a
  Run(33079);
  ASSERT_EQ(layer->GetChildCount(), 1);
  const CCube3D box = BoxOf(0);
  EXPECT_NEAR(box.GetMin().x, 1, 1e-12);
  EXPECT_NEAR(box.GetMax().x, 3, 1e-12);
  EXPECT_NEAR(box.GetMin().y, -1, 1e-12);
}

TEST_F(BooleanTest, ShiftOrCtrlKeepsTheSources) {
  CZone* a = AddRect("a", {0, 0, 2, 2});
  CZone* b = AddRect("b", {1, 1, 3, 3});
  for (int keys : {kKeyShift, kKeyControl}) {
    Pick({a, b});
    HoldKeys(keys);
    Run(33077);
    ASSERT_EQ(layer->GetChildCount(), 3);
    EXPECT_EQ(Child(0), a);
    EXPECT_EQ(Child(1), b);
    doc->GetUndoStack()->Undo();
  }
}

TEST_F(BooleanTest, AnEmptyResultOrAnImageChangesNothing) {
  CZone* a = AddRect("a", {0, 0, 1, 1});
  CZone* b = AddRect("b", {2, 2, 3, 3});
  Pick({a, b});
  const Bytes before = Snapshot();
  Run(33078);  // disjoint: nothing in common
  EXPECT_TRUE(Snapshot() == before);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  EXPECT_EQ(doc->GetSelection()->GetCount(), 2);
  EXPECT_TRUE(AllSetsFree());

  // A group with an image among its direct children blocks every boolean and the offset.
  CZone* pictured = AddGroup("pictured", {new CImage});
  Pick({a, b, pictured});
  EXPECT_EQ(doc->SelectionHasImage(), 1);
  int dialogs = 0;
  GeometryState().offsetDialog = [&](COffsetDlg&) {
    ++dialogs;
    return IDOK;
  };
  for (unsigned id : {33077u, 33078u, 33079u, 33081u, 33080u}) Run(id);
  EXPECT_EQ(dialogs, 0);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  // An image nested deeper does not.
  auto* inner = new CZone;
  inner->AddChild(new CImage);
  CZone* deep = AddGroup("deep", {inner});
  Pick({a, b, deep});
  EXPECT_EQ(doc->SelectionHasImage(), 0);
  Run(33077);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
}

TEST_F(BooleanTest, OffsetHandsTheEngineTheSignedDistanceAndCornerInMillimetres) {
  const Rect square{1, 1, 2, 2};
  const double d = 0.125;
  struct Case {
    int corner, side;
    double distance, limit;  // what the engine is given, millimetres
  } cases[] = {
      {0, 0, -125, 0},           // round, outer
      {1, 0, -125, 11.43 * 125}, // sharp
      {2, 0, -125, 125},         // chamfer
      {0, 1, 125, 0},            // inner
  };
  for (const Case& c : cases) {
    CZone* g = AddRect("g", square);
    Pick({g});
    const Bytes before = Snapshot();
    ASSERT_EQ(doc->OffsetSelection(d, c.corner, c.side, 0), 1) << c.corner << c.side;
    EXPECT_EQ(UndoText(), ": Offset");
    ASSERT_EQ(layer->GetChildCount(), 1);
    CZone* want = Direct({square}, [&](int set) { return ContourSetOffset(set, c.distance, c.limit); });
    ASSERT_NE(want, nullptr);
    EXPECT_TRUE(SameTree(Child(0), want)) << c.corner << c.side;
    delete want;
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before);
    doc->Select(nullptr);
    CObDrafta* left = layer->GetChild(0);
    layer->RemoveChild(0);
    delete left;
    doc->GetUndoStack()->Reset();
  }
  EXPECT_TRUE(AllSetsFree());
}

TEST_F(BooleanTest, TheOffsetCommandKeepsItsSettingsForTheNextUse) {
  CZone* g = AddRect("g", {1, 1, 2, 2});
  Pick({g});
  std::vector<std::vector<double>> seen;
  GeometryState().offsetDialog = [&](COffsetDlg& dlg) {
    seen.push_back({dlg.m_offset.GetValue(), double(dlg.m_join), double(dlg.m_side), double(dlg.m_keep)});
    dlg.m_offset = 0.25;
    dlg.m_join = 2;
    dlg.m_side = 1;
    return IDOK;
  };
  HoldKeys(kKeyControl);
  Run(33080);
  ASSERT_EQ(layer->GetChildCount(), 2);  // kept: "Keep current curves" was ticked
  EXPECT_EQ(UndoText(), ": Offset");
  HoldKeys(0);
  GeometryState().offsetDialog = [&](COffsetDlg& dlg) {
    seen.push_back({dlg.m_offset.GetValue(), double(dlg.m_join), double(dlg.m_side), double(dlg.m_keep)});
    return IDCANCEL;
  };
  Run(33080);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0][3], 1);  // Ctrl held: "Keep current curves" ticked, never kept itself
  EXPECT_EQ(seen[1], (std::vector<double>{0.25, 2, 1, 0}));
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);  // the cancel recorded nothing
}

TEST_F(BooleanTest, AResultContourIsClosedWhenItEndsWhereItStarted) {
  const int set = ContourSetNew();
  // Closed triangle; open polyline; a lone start; a circle of two clockwise halves.
  ContourSetMoveTo(set, 0, 0);
  ContourSetLineTo(set, 10, 0);
  ContourSetLineTo(set, 10, 10);
  ContourSetLineTo(set, 0, 0);
  ContourSetMoveTo(set, 20, 0);
  ContourSetLineTo(set, 30, 0);
  ContourSetMoveTo(set, 40, 0);
  ContourSetMoveTo(set, 50, 0);
  ContourSetArcCW(set, 60, 0, 55, 0);
  ContourSetArcCW(set, 50, 0, 55, 0);
  CZone* group = doc->GroupFromContourSet(set);
  ContourSetFree(set);
  ASSERT_NE(group, nullptr);
  auto* curve = static_cast<CCourbe*>(group->GetChild(0));
  ASSERT_EQ(curve->GetChildCount(), 4);
  const bool closed[] = {true, false, false, true};
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<CContour*>(curve->GetChild(i))->IsClosed(), closed[i]) << i;
  // Millimetres back to metres, z 0.
  CVect3D p;
  static_cast<CContour*>(curve->GetChild(1))->GetLastPoint3D(p);
  EXPECT_EQ(p.x, 0.03);
  EXPECT_EQ(p.y, 0);
  EXPECT_EQ(p.z, 0);
  const CCube3D box = *group->GetBoxPtr();
  EXPECT_NEAR(box.GetMax().x, 0.06, 1e-15);
  delete group;

  // An empty set gives no group.
  const int empty = ContourSetNew();
  EXPECT_EQ(doc->GroupFromContourSet(empty), nullptr);
  ContourSetFree(empty);
}

TEST_F(BooleanTest, WithoutAFreeSetNothingHappens) {
  CZone* a = AddRect("a", {0, 0, 2, 2});
  CZone* b = AddRect("b", {1, 1, 3, 3});
  Pick({a, b});
  int taken[10];
  for (int& t : taken) t = ContourSetNew();
  const Bytes before = Snapshot();
  EXPECT_EQ(doc->ExportToContourSet(doc->GetSelection(), 0), -1);
  Run(33077);
  EXPECT_TRUE(Snapshot() == before);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  // One set free: the export takes it, the operation finds none.
  ContourSetFree(taken[9]);
  Run(33077);
  EXPECT_TRUE(Snapshot() == before);
  for (int i = 0; i < 9; ++i) ContourSetFree(taken[i]);
  EXPECT_TRUE(AllSetsFree());
}
