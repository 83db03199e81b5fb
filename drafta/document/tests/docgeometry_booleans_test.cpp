// Boolean operations and offset of the selection: the same contours as the contour engine called
// directly on the same outlines, one undo step, and nothing changed (no set kept) on failure.
#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

#include <functional>
#include <vector>

#include "commands/offsetdlg.h"
#include "curves/contour.h"
#include "curves/contourset.h"
#include "curves/courbe.h"
#include "docgeometry_fixture.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "dialogdriving.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "shell/paramblock.h"
#include "shell/unitvalues.h"
#include "ui/modaltest.h"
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
  for (unsigned id : {33077u, 33078u, 33079u, 33081u, 33080u}) {
    qv::ui::NextModal answer([&](QWidget* w) {
      if (!w) return;
      ++dialogs;
      dialogdriving::Click(w, IDOK);
    });
    Run(id);
  }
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

// What the offset dialog shows: the distance's text, the checked corner and side, the keep box.
struct OffsetShown {
  std::string distance;
  int corner = -1, side = -1;
  bool keep = false;
};

OffsetShown ReadOffsetDialog(QWidget* w) {
  OffsetShown shown;
  shown.distance = dialogdriving::Text(w, 243);
  const int corners[] = {672, 212, 213}, sides[] = {673, 217};
  for (int i = 0; i < 3; ++i)
    if (dialogdriving::Checked(w, corners[i])) shown.corner = i;
  for (int i = 0; i < 2; ++i)
    if (dialogdriving::Checked(w, sides[i])) shown.side = i;
  shown.keep = dialogdriving::Checked(w, 1192);
  return shown;
}

TEST_F(BooleanTest, TheOffsetCommandKeepsItsSettingsForTheNextUseAndTheNextRun) {
  g_ParameterBlock.SetDefaults();
  SetCurrentUnit(0);
  CZone* g = AddRect("g", {1, 1, 2, 2});
  Pick({g});
  std::vector<OffsetShown> seen;
  auto run = [&](const std::function<void(QWidget*)>& act) {
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->windowTitle().toStdString(), "Offset");
      seen.push_back(ReadOffsetDialog(w));
      act(w);
    });
    Run(33080);
  };
  HoldKeys(kKeyControl);
  run([](QWidget* w) {
    dialogdriving::Type(w, 243, "250 mm");
    dialogdriving::Click(w, 213);  // "Chanfer"
    dialogdriving::Click(w, 217);  // "Inner"
    dialogdriving::Click(w, IDOK);
  });
  ASSERT_EQ(layer->GetChildCount(), 2);  // kept: "Keep current curves" was ticked
  EXPECT_EQ(UndoText(), ": Offset");
  HoldKeys(0);
  // Cancel keeps what the last OK gave, even after typing.
  run([](QWidget* w) {
    dialogdriving::Type(w, 243, "7 mm");
    dialogdriving::Click(w, 212);
    dialogdriving::Click(w, IDCANCEL);
  });
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);  // the cancel recorded nothing

  // The next run of the program starts from what the parameter file kept.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string file = dir.filePath("ZOV.DAT").toStdString();
  ASSERT_TRUE(WriteParameterBlock(file.c_str()));
  g_ParameterBlock.SetDefaults();
  ASSERT_TRUE(ReadParameterBlock(file.c_str()));
  run([](QWidget* w) { dialogdriving::Click(w, IDCANCEL); });

  ASSERT_EQ(seen.size(), 3u);
  // The first use: 1 mm, round, outer; Ctrl held ticks "Keep current curves", never kept itself.
  EXPECT_EQ(seen[0].corner, 0);
  EXPECT_EQ(seen[0].side, 0);
  EXPECT_TRUE(seen[0].keep);
  CLengthValue one(0.001);
  EXPECT_EQ(seen[0].distance, std::string(one.Format()));
  CLengthValue kept(0.25);
  for (size_t i : {1u, 2u}) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].distance, std::string(kept.Format()));
    EXPECT_EQ(seen[i].corner, 2);
    EXPECT_EQ(seen[i].side, 1);
    EXPECT_FALSE(seen[i].keep);
  }
  g_ParameterBlock.SetDefaults();
}

TEST_F(BooleanTest, TheOffsetCommandOffsetsByTheTypedValuesAndRefusesANegativeDistance) {
  g_ParameterBlock.SetDefaults();
  SetCurrentUnit(0);
  const Rect square{0.01, 0.01, 0.03, 0.03};
  // The engine is given the distance in millimetres, negative outside, and the corner limit:
  // 0 round, 11.43 times the distance sharp, the distance chamfered.
  struct Case {
    const char* typed;
    int corner, side;   // buttons clicked, by index
    double metres;      // the distance as read
    double sign, limit; // distance = sign * mm, limit = limit * mm
  } cases[] = {
      {"2 mm", 0, 0, 0.002, -1, 0},        // round, outer
      {"2", 1, 0, 0.002, -1, 11.43},       // sharp: the field's unit is the material's (mm)
      {"0.1 cm", 2, 1, 0.001, 1, 1},       // chamfer, inner, typed in another unit
  };
  const int corners[] = {672, 212, 213}, sides[] = {673, 217};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CZone* g = AddRect("g", square);
    Pick({g});
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Type(w, 243, c.typed);
      dialogdriving::Click(w, corners[c.corner]);
      dialogdriving::Click(w, sides[c.side]);
      dialogdriving::Click(w, IDOK);
      EXPECT_FALSE(w->isVisible());
    });
    Run(33080);
    ASSERT_EQ(layer->GetChildCount(), 1);
    EXPECT_EQ(UndoText(), ": Offset");
    const double kept = g_ParameterBlock.GetDouble(61200);
    EXPECT_NEAR(kept, c.metres, 1e-15);
    const double mm = kept * 1000;
    CZone* want = Direct({square}, [&](int set) { return ContourSetOffset(set, c.sign * mm, c.limit * mm); });
    ASSERT_NE(want, nullptr);
    EXPECT_TRUE(SameTree(Child(0), want));
    delete want;
    EXPECT_EQ(doc->GetSelection()->GetCount(), 1);
    doc->Select(nullptr);
    CObDrafta* left = layer->GetChild(0);
    layer->RemoveChild(0);
    delete left;
    doc->GetUndoStack()->Reset();
  }

  // A distance of 0 is accepted and kept (the engine makes nothing of it).
  CZone* g = AddRect("g", square);
  Pick({g});
  {
    bool closed = false;
    qv::ui::NextModal answer([&](QWidget* w) {
      ASSERT_NE(w, nullptr);
      dialogdriving::Type(w, 243, "0");
      dialogdriving::Click(w, IDOK);
      closed = !w->isVisible();
    });
    Run(33080);
    EXPECT_TRUE(closed);
    EXPECT_EQ(g_ParameterBlock.GetDouble(61200), 0.0);
  }
  g_ParameterBlock.SetDouble(61200, 0.001);

  // A negative distance is refused with the dialog left open.
  qv::ui::MessageBoxRecorder boxes;
  qv::ui::NextModal answer([&](QWidget* w) {
    ASSERT_NE(w, nullptr);
    dialogdriving::Type(w, 243, "-1 mm");
    dialogdriving::Click(w, IDOK);
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, "Offset must be positive !");
    dialogdriving::Click(w, IDCANCEL);
  });
  Run(33080);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0);
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(g_ParameterBlock.GetDouble(61200), 0.001);  // refused, then cancelled: not kept
  EXPECT_TRUE(AllSetsFree());
  g_ParameterBlock.SetDefaults();
}

TEST_F(BooleanTest, TheOffsetDialogShowsItsDistanceInTheMaterialsUnit) {
  g_ParameterBlock.SetDefaults();
  SetCurrentUnit(0);
  plate->GetSupport()->SetUnit(1);  // inches
  CZone* g = AddRect("g", {1, 1, 2, 2});
  Pick({g});
  std::string shown;
  qv::ui::NextModal answer([&](QWidget* w) {
    ASSERT_NE(w, nullptr);
    shown = dialogdriving::Text(w, 243);
    dialogdriving::Click(w, IDCANCEL);
  });
  Run(33080);
  SetCurrentUnit(1);
  CLengthValue inches(0.001);
  EXPECT_EQ(shown, std::string(inches.Format()));
  EXPECT_NE(shown.find("in"), std::string::npos) << shown;
  SetCurrentUnit(0);
  g_ParameterBlock.SetDefaults();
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
