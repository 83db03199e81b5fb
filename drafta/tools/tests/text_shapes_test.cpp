// Text into a rectangle (tool 64) and text on a curve (tool 65).
#include <QtGui/QCursor>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "afx/cstring.h"
#include "commands/shapedlgs.h"
#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/draftaapp.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "dialogdriving.h"
#include "tools/canvastool.h"
#include "text_fixture.h"
#include "ui/msgbox.h"

namespace {

class TextShapeToolTest : public TextToolsTest {
 protected:
  // The frame of the edited text: its insertion point and the frame's width and height.
  void Frame(double& x, double& y, double& w, double& h) {
    CParagraphe* text = doc->GetEditedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLayoutMode(), 2);
    EXPECT_EQ(text->GetOwnerKind(), RectTextOwnerData::kOwnerKind);
    CVect3D p;
    text->GetPoint(p);
    x = p.x, y = p.y;
    CTxtAttrStyle style;
    text->GetStyle(style, 0, text->GetLength());
    w = style.block.frameWidth;
    h = style.block.frameHeight;
    EXPECT_EQ(style.para.maxLength, w);
  }
  CZone* AddCurveGroup() {
    auto* curve = new CCourbe;
    curve->AddRectangle(0.02, 0.02, 0.08, 0.05, 0.0);
    auto* group = new CZone;
    group->AddChild(curve);
    layer->AddChild(group);
    doc->GetTravail()->RefreshBox();
    return group;
  }
};

TEST_F(TextShapeToolTest, RectangleDraggedWithTheSquareAndCentredRules) {
  struct Case {
    const char* name;
    int keys;
    double x1, y1;                    // the drag from (0.1, 0.05)
    double fx, fy, fw, fh;            // the expected frame
  } cases[] = {
      {"plain", 0, 0.13, 0.06, 0.1, 0.05, 0.03, 0.01},
      {"Ctrl: the square on the dragged side", MK_CONTROL, 0.13, 0.06, 0.1, 0.05, 0.03, 0.03},
      {"Ctrl, dragged down and left", MK_CONTROL, 0.09, 0.02, 0.07, 0.02, 0.03, 0.03},
      {"Shift: the press point is the centre", MK_SHIFT, 0.13, 0.06, 0.07, 0.04, 0.06, 0.02},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->SetMode(kModeObjects);
    UseTool(64);
    Drag(0.1, 0.05, c.x1, c.y1, c.keys);
    EXPECT_EQ(UndoText(), ": Create line text");
    EXPECT_EQ(doc->GetMode(), 3);
    EXPECT_EQ(doc->GetTool(), 4);
    double x, y, w, h;
    Frame(x, y, w, h);
    // Pointer positions are whole pixels: a pixel is 1/2200 m here.
    EXPECT_NEAR(x, c.fx, 1e-3);
    EXPECT_NEAR(y, c.fy, 1e-3);
    EXPECT_NEAR(w, c.fw, 1e-3);
    EXPECT_NEAR(h, c.fh, 1e-3);
    if (c.keys & MK_CONTROL) {
      EXPECT_NEAR(w, h, 1e-12);
    }
  }
}

// The rectangle tool's cursor is shown as soon as the tool is chosen, not at the next move.
TEST_F(TextShapeToolTest, RectangleToolShowsItsCursorAtOnce) {
  QWidget* surface = Canvas().GetSurface();
  ASSERT_NE(surface, nullptr);
  doc->SetMode(kModeObjects);
  UseTool(2);
  Canvas().OnSetCursor();
  ASSERT_EQ(surface->cursor().shape(), static_cast<const QCursor*>(LoadResourceCursor(30984))->shape());
  UseTool(64);
  EXPECT_EQ(surface->cursor().shape(), static_cast<const QCursor*>(LoadResourceCursor(31034))->shape());
}

// A press and release without moving leaves the rectangle open; the next release closes it.
TEST_F(TextShapeToolTest, ClickThenMoveThenClick) {
  UseTool(64);
  Click(0.02, 0.02);
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(doc->GetToolStep(), 100);
  Move(0.05, 0.04, 0);
  Click(0.06, 0.05);
  ASSERT_EQ(LayerCount(), 1);
  double x, y, w, h;
  Frame(x, y, w, h);
  EXPECT_NEAR(w, 0.04, 1e-3);
  EXPECT_NEAR(h, 0.03, 1e-3);
}

TEST_F(TextShapeToolTest, EscapeDuringTheDragLeavesTheDocument) {
  const std::string before = DrawingBytes();
  doc->SetMode(kModeObjects);
  UseTool(64);
  Press(0.02, 0.02);
  Move(0.06, 0.05);
  Escape();
  Release(0.06, 0.05);
  EXPECT_TRUE(DrawingBytes() == before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(TextShapeToolTest, TypedRectangleOnF2) {
  UseTool(64);
  using namespace dialogdriving;
  int opened = 0;
  {
    Answer answer([&](QWidget* dlg) {
      opened += dlg != nullptr;
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();  // cancelled: nothing, the tool stays
  }
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(doc->GetTool(), 64);

  double shownWidth = 0;
  {
    Answer answer([&](QWidget* dlg) {
      shownWidth = Metres(dlg, 208);
      TypeMetres(dlg, 1188, 0.01);
      TypeMetres(dlg, 1189, 0.02);
      TypeMetres(dlg, 208, 0.05);
      TypeMetres(dlg, 260, 0.03);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_GT(shownWidth, 0.0);  // the material's working width
  ASSERT_EQ(LayerCount(), 1);
  double x, y, w, h;
  Frame(x, y, w, h);
  EXPECT_DOUBLE_EQ(x, 0.01);
  EXPECT_DOUBLE_EQ(y, 0.02);
  EXPECT_DOUBLE_EQ(w, 0.05);
  EXPECT_DOUBLE_EQ(h, 0.03);
}

// The command's curve as tool data: the text is laid along it at once, and the curve becomes its
// base line in the same undo step.
TEST_F(TextShapeToolTest, PresetCurveMakesTheTextAtOnce) {
  CZone* group = AddCurveGroup();
  CObDrafta* curve = group->GetChild(0);
  const std::string before = DrawingBytes();
  doc->SetMode(kModeObjects);
  doc->SetToolData(curve, 0);
  UseTool(65);
  EXPECT_EQ(doc->GetMode(), 3);
  EXPECT_EQ(doc->GetTool(), 4);
  CParagraphe* text = doc->GetEditedText();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLayoutMode(), 1);
  ASSERT_NE(text->GetBaseCurve(), nullptr);
  EXPECT_NE(text->GetBaseCurve(), curve);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(LayerChild(0)->GetChild(0), text);
  EXPECT_EQ(UndoText(), ": Create text on curve");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(doc->GetEditedText(), nullptr);
  EXPECT_TRUE(DrawingBytes() == before);
}

TEST_F(TextShapeToolTest, ClickedCurveCtrlAndEditing) {
  AddCurveGroup();
  Repaint();
  // Ctrl: text mode, but no text and the tool stays.
  doc->SetMode(kModeObjects);
  UseTool(65);
  Click(0.08, 0.035, MK_CONTROL);
  EXPECT_EQ(doc->GetMode(), 3);
  EXPECT_EQ(doc->GetTool(), 65);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  // A click beside any curve does nothing.
  Click(0.15, 0.09);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  // On the curve's edge: the text along it, then the text tool.
  Click(0.08, 0.035);
  EXPECT_EQ(doc->GetTool(), 4);
  ASSERT_NE(doc->GetEditedText(), nullptr);
  EXPECT_EQ(doc->GetEditedText()->GetLayoutMode(), 1);
}

TEST_F(TextShapeToolTest, ClickWhileATextIsEditedDoesNothing) {
  AddCurveGroup();
  doc->SetMode(kModeText);
  CParagraphe* text = doc->CreateTextAt(CVect3D(0.15, 0.08, 0), 0);
  doc->SetEditedText(text);
  const int steps = doc->GetUndoStack()->GetStepCount();
  UseTool(65);
  Repaint();
  Click(0.08, 0.035);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
  EXPECT_EQ(doc->GetTool(), 65);
}

// A text framed while an empty one is edited takes the place of the empty one, which goes with
// its creation step and is deleted: the picture keeps nothing of it, even records that editing
// left apart from its group's (a later pick there would read it deleted).
TEST_F(TextShapeToolTest, AnEmptyTextFramedAgainLeavesThePicture) {
  doc->SetMode(kModeObjects);
  UseTool(64);
  Drag(0.1, 0.07, 0.14, 0.09);
  CParagraphe* first = doc->GetEditedText();
  ASSERT_NE(first, nullptr);
  const std::vector<CObDrafta*> watched{first, first->GetParent()};
  // The text recorded on its own, outside its group, as its redraws while edited can leave it.
  Canvas().EraseObject(first);
  Context().BeginObject(nullptr, first, 1);
  Context().EndObject(nullptr, first);
  std::vector<CObDrafta*> recorded;
  Context().GetRecordedObjects(recorded, 1);
  ASSERT_TRUE(std::binary_search(recorded.begin(), recorded.end(), static_cast<CObDrafta*>(first)));

  UseTool(64);
  Drag(0.1, 0.02, 0.13, 0.03);
  ASSERT_EQ(LayerCount(), 1);
  ASSERT_NE(doc->GetEditedText(), first);
  Context().GetRecordedObjects(recorded);
  for (size_t i = 0; i < watched.size(); ++i)
    EXPECT_FALSE(std::binary_search(recorded.begin(), recorded.end(), watched[i])) << i;
}

}  // namespace
