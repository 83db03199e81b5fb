// Linear and circular duplication, duplication on a curve and blend: the copies' counts and
// exact places, the previews, the undo steps (undo gives the exact prior drawing back) and the
// commands with their dialogs.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "curves/contour.h"
#include "curves/courbe.h"
#include "docduplicate_fixture.h"
#include "document/docduplicate.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "draftacore.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/draftalistdestr.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "ui/app.h"
#include "ui/cmdui.h"
#include "ui/modaltest.h"
#include "win/profile.h"
#include "win/tempfile.h"

namespace {

// ---- linear

TEST_F(Duplication, LinearCopiesFollowTheSerpentineAndUndoGivesTheDrawingBack) {
  // The box is 10 x 5 mm in metres with its corner on the origin, so each copy's minimum corner
  // equals its own offset.
  CZone* a = Box("a", 0, 0, 0.01, 0.005);
  doc->Select(a);
  const Bytes before = Drawing();
  const int steps = doc->GetUndoStack()->GetStepCount();
  // The pitches come first, 0.02 along x and 0.03 along y, then 2 rows before 3 columns. The
  // object itself fills cell (0, 0) of the six, so five copies join it.
  doc->DuplicateLinear(*doc->GetSelection(), 0.02, 0.03, 2, 3);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 6u);
  // (column, row) of each copy in the order it joined the layer.
  const int cells[5][2] = {{1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // Child 0 is the original, hence the + 1. Row 1 is filled from right to left, so consecutive
    // copies are one cell apart: copy 2 is cell (2, 1), with its corner at (0.04, 0.03), right
    // above copy 1 in cell (2, 0).
    const CCube3D& box = *children[static_cast<size_t>(i) + 1]->GetBoxPtr();
    EXPECT_NEAR(box.GetMin().x, cells[i][0] * 0.02, kTol);
    EXPECT_NEAR(box.GetMin().y, cells[i][1] * 0.03, kTol);
    EXPECT_NEAR(box.GetMax().x, cells[i][0] * 0.02 + 0.01, kTol);
  }
  // The selected object stays selected and the copies follow it.
  ASSERT_EQ(doc->GetSelectionCount(), 6);
  // The list keeps the newest selection at its head and the oldest at its tail.
  EXPECT_EQ(doc->GetSelection()->GetTail(), a);
  EXPECT_EQ(doc->GetSelection()->GetHead(), children[5]);
  // All five copies share one step, so a single Undo removes them together.
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps + 1);
  CString label;
  doc->GetUndoStack()->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Linear duplication");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), before);
  doc->GetUndoStack()->Redo();
  EXPECT_EQ(layer->GetChildCount(), 6);
}

// A grid of one cell is filled by the object itself. Nothing is added and the selection stays as
// it was, yet the call still counts as an undo step.
TEST_F(Duplication, LinearOneByOneMakesNoCopyButAStep) {
  CZone* a = Box("a", 0, 0, 1, 1);
  doc->Select(a);
  const int steps = doc->GetUndoStack()->GetStepCount();
  doc->DuplicateLinear(*doc->GetSelection(), 5, 5, 1, 1);
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps + 1);
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"a"});
}

// The order of selection decides, not the order in the layer: a comes first in the layer, but b is
// selected first and is copied first.
TEST_F(Duplication, LinearTakesTheObjectsOldestSelectedFirst) {
  CZone* a = Box("a", 0, 0, 1, 1);
  CZone* b = Box("b", 5, 0, 6, 1);
  doc->Select(b);
  doc->ToggleSelect(a);  // b selected first
  // One row and two columns leave a single new cell, 10 to the right. The copy of b lands at 5 +
  // 10 = 15 and that of a at 0 + 10 = 10, so the x positions tell which was made first.
  doc->DuplicateLinear(*doc->GetSelection(), 10, 0, 1, 2);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 4u);
  EXPECT_NEAR(children[2]->GetBoxPtr()->GetMin().x, 15, kTol);
  EXPECT_NEAR(children[3]->GetBoxPtr()->GetMin().x, 10, kTol);
  // Selection from the oldest: b, a, then the copies.
  EXPECT_EQ(SelectionNames(), (std::vector<std::string>{"?", "?", "a", "b"}));
}

// With this setting on, the layer gains a single group instead of one child per copy. The group
// also holds a copy for cell (0, 0), lying on top of the original, so a 2 x 2 grid gives four
// copies rather than three.
TEST_F(Duplication, NewDuplicationGathersEveryCellIntoOneGroup) {
  Profile("DUPLIC", "NEWDUPLIC", "1");
  // A source with two children shows that the copies are flattened: their rectangle and marker
  // become direct children of the new group, with no group per cell in between.
  CZone* a = AddGroup("a", {Rectangle(0, 0, 1, 1), Marker(0.5, 0.5)});
  doc->Select(a);
  doc->DuplicateLinear(*doc->GetSelection(), 2, 3, 2, 2);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 2u);
  CObDrafta* group = children[1];
  ASSERT_EQ(group->GetChildCount(), 8);  // the two children of four copies
  // This order is plain, not the serpentine of separate copies. Copy 1 is column 0, row 1, so its
  // marker goes from (0.5, 0.5) to (0.5, 3.5).
  const double at[4][2] = {{0, 0}, {0, 3}, {2, 0}, {2, 3}};  // columns outside, rows inside
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The parent link has to name the new group, as the children came from copies of another
    // group.
    EXPECT_EQ(group->GetChild(2 * i)->GetParent(), group);
    CVect3D p;
    // The cast relies on the copies keeping the order of the source's children: even indices are
    // rectangles and odd ones markers.
    static_cast<CMarker*>(group->GetChild(2 * i + 1))->GetPositionInto(p);
    EXPECT_NEAR(p.x, at[i][0] + 0.5, kTol);
    EXPECT_NEAR(p.y, at[i][1] + 0.5, kTol);
  }
}

TEST_F(Duplication, LinearPreviewFillsTheFramesBelowTheLimit) {
  // The z of 7 has to come through unchanged, as the preview moves frames in x and y.
  const CVect3D corners[4] = {CVect3D(0, 0, 7), CVect3D(1, 0, 7), CVect3D(1, 1, 7), CVect3D(0, 1, 7)};
  // There is room for 251 frames of four corners, one more than the limit passed below. The filler
  // value reveals a write to a frame that must stay untouched.
  std::vector<CVect3D> frames(4 * 251, CVect3D(-9, -9, -9));
  // The grid asks for 400 cells, so the limit of 250 cuts it off in the middle of row 12.
  doc->MakeLinearPreview(corners, 2, 3, 20, 20, frames.data(), 250);
  EXPECT_EQ(frames[0], CVect3D(-9, -9, -9));  // the selection's own frame is the caller's
  // These are the first frame written, the end of row 0, the start of row 1 and the last frame
  // below the limit.
  for (int p : {1, 19, 20, 249}) {
    SCOPED_TRACE(p);
    // The preview runs left to right in each row, unlike the real copies. Frame 249 is row 12,
    // column 9, so its corner (1, 1) moves to (19, 37).
    const int row = p / 20, column = p % 20;
    EXPECT_EQ(frames[4 * p + 2], CVect3D(1 + 2 * column, 1 + 3 * row, 7));
  }
  EXPECT_EQ(frames[4 * 250], CVect3D(-9, -9, -9));
}

// ---- circular

TEST_F(Duplication, CircularCopiesMoveTheAnchorAroundTheCentre) {
  for (int rotate : {0, 1}) {
    SCOPED_TRACE(rotate);
    // The selection refers to objects by pointer, so it is emptied before they are deleted.
    doc->Select(nullptr);
    while (layer->GetChildCount() > 0) {
      CObDrafta* c = layer->GetChild(0);
      // RemoveChild detaches the object without destroying it, which leaves the deletion to the
      // caller.
      layer->RemoveChild(0);
      delete c;
    }
    // The anchor 10 mm right of the centre (0, 0), on the object's marker; the rectangle
    // reaches 5 mm further right.
    CZone* a = AddGroup("a", {Rectangle(0.01, -0.001, 0.015, 0.001), Marker(0.01, 0)});
    doc->Select(a);
    const Bytes before = Drawing();
    // The centre comes before the anchor. The count of 4 includes the original, so three copies
    // follow at 90, 180 and 270 degrees.
    doc->DuplicateCircular(*doc->GetSelection(), CVect3D(0, 0, 0), CVect3D(0.01, 0, 0), 4, rotate);
    const auto children = Layer();
    ASSERT_EQ(children.size(), 4u);
    const double anchors[3][2] = {{0, 0.01}, {-0.01, 0}, {0, -0.01}};
    // Boxes (min x, min y, max x, max y): moved with the anchor, or turned about the centre.
    const double moved[3][4] = {{0, 0.009, 0.005, 0.011}, {-0.01, -0.001, -0.005, 0.001}, {0, -0.011, 0.005, -0.009}};
    // For the first copy the anchor shifts by (-0.01, 0.01), so a moved box spans x 0 to 0.005 and
    // y 0.009 to 0.011. A quarter turn maps (x, y) to (-y, x), so the turned box is upright, with
    // y from 0.01 to 0.015.
    const double turned[3][4] = {
        {-0.001, 0.01, 0.001, 0.015}, {-0.015, -0.001, -0.01, 0.001}, {-0.001, -0.015, 0.001, -0.01}};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      CObDrafta* copy = children[static_cast<size_t>(i) + 1];
      const CVect3D anchor = MarkerIn(copy);
      EXPECT_NEAR(anchor.x, anchors[i][0], kTol);
      EXPECT_NEAR(anchor.y, anchors[i][1], kTol);
      const double* b = rotate ? turned[i] : moved[i];
      const CCube3D& box = *copy->GetBoxPtr();
      EXPECT_NEAR(box.GetMin().x, b[0], kTol);
      EXPECT_NEAR(box.GetMin().y, b[1], kTol);
      EXPECT_NEAR(box.GetMax().x, b[2], kTol);
      EXPECT_NEAR(box.GetMax().y, b[3], kTol);
    }
    CString label;
    doc->GetUndoStack()->GetUndoText(label);
    EXPECT_EQ(std::string(label), ": Circular duplication");
    doc->GetUndoStack()->Undo();
    EXPECT_EQ(Drawing(), before);
  }
}

// With a radius of zero the anchor has no direction from the centre. The copies are still made,
// and the boxes are compared exactly, so not even a rounding error may move them.
TEST_F(Duplication, CircularWithTheAnchorOnTheCentreStaysInPlace) {
  CZone* a = AddGroup("a", {Rectangle(0, 0, 2, 1), Marker(0, 0)});
  doc->Select(a);
  doc->DuplicateCircular(*doc->GetSelection(), CVect3D(0, 0, 0), CVect3D(0, 0, 0), 3, 0);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 3u);
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(*children[i]->GetBoxPtr(), *a->GetBoxPtr());
}

TEST_F(Duplication, CircularPreviewTurnsTheFrameAboutTheAnchor) {
  const CVect3D corners[4] = {CVect3D(1, 0, 2), CVect3D(2, 0, 2), CVect3D(2, 1, 2), CVect3D(1, 1, 2)};
  std::vector<CVect3D> frames(4 * 3, CVect3D(-9, -9, -9));
  // The buffer holds three frames and 3 is passed as the limit, so step 3 of the four is not
  // written. Unlike the linear preview, this one writes frame 0 as well.
  doc->MakeCircularPreview(corners, CVect3D(0, 0, 0), CVect3D(1, 0, 0), 4, 1, frames.data(), 3);
  EXPECT_EQ(frames[0], corners[0]);  // step 0 is the frame itself
  // Step 1: a quarter turn; the anchor (1, 0) goes to (0, 1) and the corner (2, 0) to (0, 2).
  EXPECT_NEAR(frames[4 + 1].x, 0, kTol);
  EXPECT_NEAR(frames[4 + 1].y, 2, kTol);
  EXPECT_EQ(frames[4 + 1].z, 2);
  // Step 2: half a turn; (2, 1) goes to (-2, -1).
  EXPECT_NEAR(frames[8 + 2].x, -2, kTol);
  EXPECT_NEAR(frames[8 + 2].y, -1, kTol);
  // Without rotation the frame only moves with the anchor.
  doc->MakeCircularPreview(corners, CVect3D(0, 0, 0), CVect3D(1, 0, 0), 4, 0, frames.data(), 3);
  // The anchor goes from (1, 0) to (0, 1), a shift of (-1, 1), which takes the corner (2, 0) to
  // (1, 1).
  EXPECT_NEAR(frames[4 + 1].x, 1, kTol);
  EXPECT_NEAR(frames[4 + 1].y, 1, kTol);
}

// ---- commands and their dialogs

TEST_F(Duplication, LinearCommandHandsTheCountsToItsTool) {
  // Tool 2 is the one that must be current again once the temporary tool ends.
  doc->SetTool(2);
  doc->Select(Box("a", 0, 0, 1, 1));
  int checked = -1;
  EXPECT_TRUE(Enabled(32957, &checked));
  EXPECT_EQ(checked, 0);
  // The two counts differ, so columns and rows swapped on their way to the tool values would show.
  DuplicationMemory().linearColumns = 4;
  DuplicationMemory().linearRows = 7;
  Command(32957);
  EXPECT_EQ(doc->GetTool(), 24);
  EXPECT_EQ(doc->GetToolValue(), 4);
  EXPECT_EQ(doc->GetToolValue2(), 7);
  // The command is shown as checked while its own tool is the current one.
  Enabled(32957, &checked);
  EXPECT_EQ(checked, 1);
  // Cancel changes nothing; 0 rows are refused and the dialog stays open.
  doc->EndTemporaryTool();
  Command(32957, [](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); });
  EXPECT_EQ(doc->GetTool(), 2);
  // Not enabled without a selection or outside objects mode.
  doc->Select(nullptr);
  EXPECT_FALSE(Enabled(32957));
}

// The cases sit on the edges of the ranges. A circular count includes the original, so it starts
// at 2, while a blend counts just the added shapes and refuses 0.
TEST_F(Duplication, CountDialogsRefuseWhatIsOutOfRange) {
  struct Case {
    // A factory gives each case a new dialog, so a refused value cannot carry over into the next
    // one.
    std::function<std::unique_ptr<CDialog>()> make;
    int field;
    const char* value;
    bool accepted;
  };
  auto linear = [] { return std::unique_ptr<CDialog>(new CLinearDuplicationDlg); };
  auto circular = [] { return std::unique_ptr<CDialog>(new CCircularDuplicationDlg); };
  auto blend = [] { return std::unique_ptr<CDialog>(new CBlendDlg); };
  const Case cases[] = {
      {linear, 266, "0", false},   {linear, 265, "10000", true}, {linear, 265, "10001", false},
      {circular, 274, "1", false}, {circular, 274, "2", true},   {blend, 277, "0", false},
      {blend, 277, "10000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.field << " " << c.value);
    std::unique_ptr<CDialog> dlg = c.make();
    // The callback works on the dialog while it is open. A refused value keeps OK from ending it,
    // so the result is then something other than IDOK.
    const int result = qv::ui::RunModal(*dlg, [&] {
      auto* edit = static_cast<QLineEdit*>(dlg->GetDlgItemWidget(c.field));
      edit->setText(c.value);
      // QLineEdit::setText clears the modified flag, so it is set again to make the text count as
      // typed by the user.
      edit->setModified(true);
      qv::ui::FindButton(dlg->GetDialog(), "OK")->click();
    });
    EXPECT_EQ(result == IDOK, c.accepted);
  }
  // Each refusal said why (the exchange's range message).
  EXPECT_EQ(boxes_->Calls().size(), 4u);
}

// ---- duplication on a curve

class OnCurve : public Duplication {
 protected:
  // The path: a straight open line of `length` along x from the origin, or a closed square of
  // that perimeter.
  CZone* Path(double length, bool closed) {
    auto* curve = new CCourbe;
    if (closed) {
      const double s = length / 4;
      curve->MoveTo(CVect3D(0, 0, 0));
      curve->LineTo(CVect3D(s, 0, 0), 0);
      curve->LineTo(CVect3D(s, s, 0), 0);
      curve->LineTo(CVect3D(0, s, 0), 0);
      // The fourth side is drawn back to the start explicitly, so the perimeter is already 4 * s =
      // length when the path is closed.
      curve->LineTo(CVect3D(0, 0, 0), 0);
      curve->ClosePath();
    } else {
      curve->MoveTo(CVect3D(0, 0, 0));
      curve->LineTo(CVect3D(length, 0, 0), 0);
    }
    curve->RefreshBox();
    return AddGroup("path", {curve});
  }
  // The object A at (0.2, 0.2): a rectangle 4 x 2 mm.
  CZone* ObjectA() { return Box("A", 0.2, 0.2, 0.204, 0.202); }
  // The first object listed becomes the oldest selected. An object listed twice would be toggled
  // off again.
  void SelectInOrder(std::initializer_list<CObDrafta*> objects) {
    doc->Select(nullptr);
    for (CObDrafta* o : objects) doc->ToggleSelect(o);
  }
};

TEST_F(OnCurve, CountsOnOpenAndClosedPaths) {
  struct Case {
    double length;
    bool closed;
    int copies;
  };
  // Ten intervals of 0.01 fit into 0.1. An open path has a copy at both ends, 11 in all, while on
  // a closed one the last point is the first again, which leaves 10. The third length is 5e-13
  // short: the quotient 9.99999999995 has to count as 10, where plain truncation would lose the
  // copy at the end.
  const Case cases[] = {{0.1, false, 11}, {0.1, true, 10}, {0.0999999999995, false, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << (c.closed ? " closed" : " open"));
    while (layer->GetChildCount() > 0) {
      doc->Select(nullptr);
      CObDrafta* g = layer->GetChild(0);
      layer->RemoveChild(0);
      delete g;
    }
    CZone* a = ObjectA();
    CZone* path = Path(c.length, c.closed);
    SelectInOrder({a, path});
    ASSERT_TRUE(Enabled(33066));
    // The distance alone is set here; the number of copies has to follow from the path's length.
    DuplicationMemory().curveDistance = 0.01;
    Command(33066);
    // The copies replace the object and the curve as the selection.
    EXPECT_EQ(doc->GetSelectionCount(), c.copies);
    EXPECT_EQ(layer->GetChildCount(), 1 + c.copies);  // A left, the curve stayed
  }
}

TEST_F(OnCurve, CopiesSitOnThePathAndUndoBringsTheObjectBack) {
  CZone* a = ObjectA();
  CZone* path = Path(0.1, false);
  SelectInOrder({a, path});
  const Bytes before = Drawing();
  // Five copies 0.025 apart span four intervals, exactly the path's 0.1, so the last one sits on
  // its end. The final 0 leaves the copies unrotated.
  doc->DuplicateOnCurveSelection(*doc->GetSelection(), 0.025, 5, 0);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 6u);
  // The object is taken out of the layer, so the path moves up to index 0 and the copies follow
  // it.
  EXPECT_EQ(children[0], path);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // With no marker selected, the centre of the object's box is the point set on the path.
    const CVect3D c = Centre(children[static_cast<size_t>(i) + 1]);
    EXPECT_NEAR(c.x, i * 0.025, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    EXPECT_NEAR(children[static_cast<size_t>(i) + 1]->GetBoxPtr()->GetMax().x -
                    children[static_cast<size_t>(i) + 1]->GetBoxPtr()->GetMin().x,
                0.004, 1e-12);
  }
  EXPECT_EQ(doc->GetSelectionCount(), 5);
  CString label;
  doc->GetUndoStack()->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Duplication on curve");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), before);
}

// A marker selected right after the object replaces the box centre as the reference point. Here
// the lower-left corners, not the centres, land on the path at x = 0, 0.05 and 0.1.
TEST_F(OnCurve, AMarkerGivesTheReferencePoint) {
  CZone* a = ObjectA();
  CZone* marker = AddGroup("m", {Marker(0.2, 0.2)});  // A's lower-left corner
  CZone* path = Path(0.1, false);
  SelectInOrder({a, marker, path});
  doc->DuplicateOnCurveSelection(*doc->GetSelection(), 0.05, 3, 0);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 4u);  // the path and three copies: A and the marker left
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CCube3D& box = *children[static_cast<size_t>(i) + 1]->GetBoxPtr();
    EXPECT_NEAR(box.GetMin().x, i * 0.05, 1e-12);
    EXPECT_NEAR(box.GetMin().y, 0, 1e-12);
  }
}

TEST_F(OnCurve, CopiesBlendFromAIntoB) {
  CZone* a = ObjectA();
  CZone* b = Box("B", 0.3, 0.3, 0.31, 0.306);  // 10 x 6 mm
  CZone* path = Path(0.1, false);
  SelectInOrder({a, b, path});
  doc->DuplicateOnCurveSelection(*doc->GetSelection(), 0.05, 3, 0);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 4u);
  // The blend runs from A at the first copy to B at the last. The middle one is halfway: 0.004 +
  // 0.5 * 0.006 = 0.007.
  const double widths[3] = {0.004, 0.007, 0.010};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const CCube3D& box = *children[static_cast<size_t>(i) + 1]->GetBoxPtr();
    EXPECT_NEAR(box.GetMax().x - box.GetMin().x, widths[i], 1e-12);
  }
  // The reference point moves from A's centre to B's: both shapes are centred on the path.
  EXPECT_NEAR(Centre(children[3]).x, 0.1, 1e-12);
  EXPECT_NEAR(Centre(children[1]).x, 0, 1e-12);
}

TEST_F(OnCurve, RotateTurnsTheCopiesWithTheCircle) {
  auto* circle = new CCourbe;
  const double r = 0.05;
  circle->MoveTo(CVect3D(r, 0, 0));
  // The arc ends where it starts, which makes it a full circle about the origin.
  circle->ArcTTo(CVect3D(r, 0, 0), CVect3D(0, 0, 0), 0);
  circle->RefreshBox();
  CZone* path = AddGroup("circle", {circle});
  CZone* a = AddGroup("A", {Rectangle(0.2, 0.2, 0.204, 0.202), Marker(0.204, 0.201)});
  SelectInOrder({a, path});
  auto* contour = static_cast<CContour*>(circle->GetChild(0));
  const double length = contour->GetLength();
  for (int rotate : {0, 1}) {
    SCOPED_TRACE(rotate);
    // A serves as both the first and the last shape, with the same reference point, so nothing
    // blends and rotation is the one effect left to see. The copies come back in a list instead of
    // joining the layer, and the unique_ptr frees that list.
    std::unique_ptr<CDraftaListDestr> copies(doc->MakeCopiesOnContour(*contour, a, Centre(a), a, Centre(a),
                                                                       length / 4, 4, rotate));
    ASSERT_EQ(copies->GetCount(), 4);
    // The copy a quarter of the way round (the third made, newest at the head): its marker,
    // 2 mm right of the centre on A, is turned a quarter turn when rotate is on.
    auto* quarter = static_cast<CObDrafta*>(copies->GetAt(copies->FindIndex(2)));
    // Counted from the head, the four copies lie at 270, 180, 90 and 0 degrees, so index 2 is the
    // one at 90.
    const CVect3D c = Centre(quarter), m = MarkerIn(quarter);
    EXPECT_NEAR(std::hypot(c.x, c.y), r, 1e-6);
    // The circle runs counterclockwise, so its direction is 90 degrees at the start and 180 at the
    // quarter. The marker's offset turns from (0.002, 0) to (0, 0.002), which is 90 degrees: the
    // change of direction since the start, not the direction itself.
    if (rotate) {
      EXPECT_NEAR(m.x - c.x, 0, 1e-6);
      EXPECT_NEAR(m.y - c.y, 0.002, 1e-6);
    } else {
      // A plain shift keeps the offset wherever the copy lands on the circle, so the tolerance can
      // be tighter than for a turned copy.
      EXPECT_NEAR(m.x - c.x, 0.002, 1e-9);
      EXPECT_NEAR(m.y - c.y, 0, 1e-9);
    }
  }
}

TEST_F(OnCurve, EnabledOnlyForTheSelectionsItTakes) {
  CZone* a = ObjectA();
  CZone* path = Path(0.1, false);
  CZone* marker = AddGroup("m", {Marker(0, 0)});
  CZone* b = Box("B", 1, 1, 2, 2);
  CZone* marker2 = AddGroup("m2", {Marker(1, 1)});
  struct Case {
    std::vector<CObDrafta*> order;  // oldest selected first
    bool enabled;
  };
  // The accepted orders are an object, optionally a second one, and then the curve. Markers are
  // accepted either after the single object or after both objects, each marker directly behind its
  // own.
  const Case cases[] = {
      {{a, path}, true},
      {{path, marker}, false},  // the curve must come last
      {{a, marker, path}, true},
      {{a, b, path}, true},
      {{a, marker, b, marker2, path}, true},
      {{a, b, marker, marker2, path}, false},
      {{a, b, marker, path}, false},  // four objects
      {{path}, false},
  };
  for (const Case& c : cases) {
    doc->Select(nullptr);
    for (CObDrafta* o : c.order) doc->ToggleSelect(o);
    EXPECT_EQ(Enabled(33066), c.enabled) << c.order.size();
  }
  // A curve of two contours is no path.
  static_cast<CCourbe*>(path->GetChild(0))->AddLine(0, 1, 1, 1, 0);
  // This is the order of the first accepted case, so the second contour alone accounts for the
  // refusal.
  SelectInOrder({a, path});
  EXPECT_FALSE(Enabled(33066));
}

TEST_F(OnCurve, DialogKeepsDistanceAndNumberConsistent) {
  struct Case {
    bool closed;
    int field;
    const char* typed;
    double distance;
    int count;
  };
  // A 100 mm curve; the dialog shows lengths in the current unit (millimetres).
  const Case cases[] = {
      {false, 619, "25", 0.025, 5},
      {false, 274, "3", 0.05, 3},
      {true, 619, "25", 0.025, 4},
      {true, 274, "3", 0.1 / 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.closed ? "closed " : "open ") << c.field);
    CDuplicationOnCurveDlg dlg;
    dlg.m_curveLength = 0.1;
    dlg.m_closed = c.closed;
    // The starting distance and number fit neither each other nor an expected result, so a field
    // left without recalculation would show.
    dlg.m_distance = 0.01;
    dlg.m_count = 2;
    const int result = qv::ui::RunModal(dlg, [&] {
      auto* edit = static_cast<QLineEdit*>(dlg.GetDlgItemWidget(c.field));
      edit->setFocus();
      edit->setText(c.typed);
      edit->setModified(true);
      if (c.field == 619) {
        // The handler for leaving the field is called directly, and before OK, because it derives
        // the other value from the one typed.
        dlg.DistanceLeft();
      } else {
        dlg.CountLeft();
        // OK counts from the distance as the command does.
      }
      qv::ui::FindButton(dlg.GetDialog(), "OK")->click();
    });
    ASSERT_EQ(result, IDOK);
    EXPECT_NEAR(dlg.m_distance.GetValue(), c.distance, 1e-12);
    EXPECT_EQ(dlg.m_count, c.count);
  }
}

// ---- blend

TEST_F(Duplication, BlendAddsStepsStrictlyBetweenTheTwoObjects) {
  CZone* a = Box("a", 0, 0, 0.004, 0.004);
  CZone* b = Box("b", 0.1, 0, 0.104, 0.008);
  // The blend runs from the object selected first to the one selected second.
  doc->Select(a);
  doc->ToggleSelect(b);
  ASSERT_TRUE(Enabled(32961));
  const Bytes before = Drawing();
  DuplicationMemory().blendSteps = 3;
  Command(32961);
  const auto children = Layer();
  ASSERT_EQ(children.size(), 5u);
  // Both ends stay in the layer, unlike the objects duplicated on a curve, and the steps are added
  // behind them.
  EXPECT_EQ(children[0], a);
  EXPECT_EQ(children[1], b);
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    const CCube3D& box = *children[static_cast<size_t>(i) + 1]->GetBoxPtr();
    // Three steps divide the way into four parts, so step i lies at i / 4. Step 1 starts at x =
    // 0.025 and is 0.004 + 0.001 = 0.005 high.
    EXPECT_NEAR(box.GetMin().x, 0.1 * i / 4, 1e-12);
    EXPECT_NEAR(box.GetMax().y, 0.004 + 0.004 * i / 4, 1e-12);
  }
  EXPECT_EQ(SelectionNames(), (std::vector<std::string>{"b", "a"}));  // left as it was
  CString label;
  doc->GetUndoStack()->GetUndoText(label);
  EXPECT_EQ(std::string(label), ": Blend to");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Drawing(), before);
  // One step lies halfway.
  DuplicationMemory().blendSteps = 1;
  // The two objects are still selected after the undo, so the command can run again at once. A
  // count of 3 then shows that the earlier steps are gone.
  Command(32961);
  ASSERT_EQ(layer->GetChildCount(), 3);
  EXPECT_NEAR(layer->GetChild(2)->GetBoxPtr()->GetMin().x, 0.05, 1e-12);
}

}  // namespace
