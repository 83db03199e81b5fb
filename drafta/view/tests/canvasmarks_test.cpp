// Selection handles, their hit test, and the exclusive-or marks that drawing twice removes.
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "document/dochints.h"
#include "drawcanvastest.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "shell/selectionlist.h"

namespace {
class StiffLeaf : public CObDraftaFin {
 public:
  int IsSimple() override { return 0; }
  int RefreshBox() override { return 0; }
  CObDrafta* Clone() override { return new StiffLeaf; }
};

class MarksTest : public CanvasTest {
 protected:
  void SetUp() override {
    CanvasTest::SetUp();
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    curve = new CCourbe;
    CourbeMoveTo(curve, 0.05, 0.02, 0);
    CourbeLineTo(curve, 0.12, 0.02, 0);
    CourbeLineTo(curve, 0.12, 0.07, 0);
    curve->RefreshBox();
    layer->AddChild(curve);
    doc->SetMode(kModeObjects);
    doc->Select(curve);
    doc->GetSelection()->UpdateBox();
    Canvas().SetDirty();
    Canvas().Invalidate();
    clean = Paint();
    TakeLog();
  }
  CCalque* layer = nullptr;
  CCourbe* curve = nullptr;
  QImage clean;
};
}  // namespace

// The handles sit on the device rectangle of the selection's box grown by 6 pixels left and up
// and 5 right and down: corners, edge middles, and handle 8 eleven pixels above the bottom
// middle.
TEST_F(MarksTest, HandlesSurroundTheSelectionBox) {
  RECT r;
  Context().GetDeviceRect(doc->GetSelection()->GetBoxRef(), r);
  const int l = r.left - 6, t = r.top - 6, rt = r.right + 5, b = r.bottom + 5;
  const int mx = (l + rt) / 2, my = (t + b) / 2;
  const POINT expected[10] = {{l, b}, {rt, b}, {l, t}, {rt, t}, {rt, my}, {l, my}, {mx, t}, {mx, b}, {mx, b - 11}, {mx, my}};
  const POINT* h = Canvas().GetHandles();
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(h[i].x, expected[i].x) << i;
    EXPECT_EQ(h[i].y, expected[i].y) << i;
  }
  // The handles are drawn in the frame colour: the picture shows them over the clean one.
  EXPECT_GT(CountDifferent(Canvas().GetPicture(), Canvas().GetImage()), 8 * 11 * 11 / 2);
}

TEST_F(MarksTest, HandleHitTest) {
  const POINT* h = Canvas().GetHandles();
  struct Case {
    int handle, dx, dy, result;
  } cases[] = {{0, 0, 0, 0}, {1, 6, -6, 1}, {2, -6, 6, 2}, {3, 7, 0, CDrawCanvas::kNoHandle},
               {4, 0, -7, CDrawCanvas::kNoHandle}, {5, 3, 3, 5}, {6, 0, 0, 6}, {7, 0, 0, 7}, {8, 0, 0, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    EXPECT_EQ(Canvas().HitTestHandles(POINT{h[c.handle].x + c.dx, h[c.handle].y + c.dy}), c.result);
  }
  // The centre is not a handle.
  EXPECT_EQ(Canvas().HitTestHandles(h[9]), CDrawCanvas::kNoHandle);
  // Without a selection nothing is hit, even on a handle's old place.
  const POINT old = h[0];
  doc->Select(nullptr);
  EXPECT_EQ(Canvas().HitTestHandles(old), CDrawCanvas::kNoHandle);
}

// Every exclusive-or mark drawn a second time leaves the picture exactly as it was.
TEST_F(MarksTest, MarksDrawnTwiceLeaveThePictureUnchanged) {
  const QImage shown = Canvas().GetPicture();
  // All marks of the mode, the handles alone, the snap marks, one object's highlight.
  Canvas().DrawSelectionMarks();
  EXPECT_GT(CountDifferent(Canvas().GetPicture(), shown), 0);
  Canvas().DrawSelectionMarks();
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), shown), 0);
  Canvas().DrawObjectMarks(kAllMarks);
  EXPECT_GT(CountDifferent(Canvas().GetPicture(), shown), 0);
  Canvas().DrawObjectMarks(kAllMarks);
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), shown), 0);
  doc->SetSnapPoint(CVect3D(0.1, 0.05, 0));
  Canvas().DrawSnapMarks();
  Canvas().DrawSnapMarks();
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), shown), 0);
  // A control point's square is inverted: 11 by 11 pixels, and back.
  CPtCtr4D point(CVect3D(0.1, 0.05, 0), 1.0, 1);
  Canvas().DrawObjectMarks(nullptr);  // the marks off: only the picture remains
  const QImage bare = Canvas().GetPicture();
  doc->SetMode(kModePoints);
  doc->SetEditedCurve(curve);
  Canvas().DrawObjectMarks(&point);
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), bare), 121);
  Canvas().DrawObjectMarks(&point);
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), bare), 0);
}

// A selection that cannot be transformed freely shows no handles: all lie outside the window.
TEST_F(MarksTest, ANotSimpleSelectionParksItsHandles) {
  // An object that is not simple (as a table, a dial or a Braille text) joins the selection.
  auto* stiff = new StiffLeaf;
  *stiff->GetBoxPtr() = CCube3D(0.02, 0.02, 0, 0.04, 0.03, 0);
  layer->AddChild(stiff);
  doc->ToggleSelect(stiff);
  doc->GetSelection()->UpdateBox();
  ASSERT_EQ(doc->GetSelection()->AllSimple(), 0);
  Canvas().DrawObjectMarks(kAllMarks);
  const POINT* h = Canvas().GetHandles();
  for (int i : {0, 1, 2, 3, 4, 7, 8}) {
    EXPECT_EQ(h[i].x, -100) << i;
    EXPECT_EQ(h[i].y, -100) << i;
  }
  EXPECT_EQ(h[5].x, -100);
  EXPECT_EQ(h[6].y, -100);
  EXPECT_EQ(Canvas().HitTestHandles(POINT{h[9].x, h[9].y}), CDrawCanvas::kNoHandle);
}
