// The dispatcher's follow-ups and the rubber bands' exclusive-or protocol.
#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtGui/QKeyEvent>

#include "toolfixture.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"

namespace {

int CountDifferent(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

CCursorPoint CursorAt(int x, int y) {
  CCursorPoint c;
  c.device = POINT{x, y};
  return c;
}

}  // namespace

// Escape ends a temporary tool unless the tool consumed it; a tool set for good stays.
TEST_F(ToolTest, EscapeEndsOnlyATemporaryTool) {
  UseTool(9);  // no handler: only the follow-ups run
  doc->SetTemporaryTool(17);
  ASSERT_EQ(doc->GetTool(), 17);
  Escape();
  EXPECT_EQ(doc->GetTool(), 9);
  EXPECT_EQ(doc->GetPreviousTool(), 0);
  Escape();
  EXPECT_EQ(doc->GetTool(), 9);
}

// Space brings back the mode's default tool; keypad keys in point mode run the point commands.
TEST_F(ToolTest, SpaceReturnsToTheDefaultTool) {
  doc->SetMode(kModeObjects);
  UseTool(9);
  Key(32);
  EXPECT_EQ(doc->GetTool(), 2);
}

// The keypad's plus and minus keys, pressed on the canvas, run "Add point on curve" and "Remove
// point on curve" in point mode whatever tool is current; the main keyboard's keys and other
// modes run nothing.
TEST_F(ToolTest, KeypadPlusAndMinusRunThePointCommands) {
  int added = 0, removed = 0;
  doc->MapCommand(32962, [&] { ++added; });
  doc->MapCommand(32963, [&] { ++removed; });
  auto press = [this](int key, Qt::KeyboardModifiers modifiers, const char* text) {
    QKeyEvent e(QEvent::KeyPress, key, modifiers, QString::fromLatin1(text));
    QCoreApplication::sendEvent(Canvas().GetSurface(), &e);
  };
  doc->SetMode(kModePoints);
  UseTool(9);
  press(Qt::Key_Plus, Qt::KeypadModifier, "+");
  EXPECT_EQ(added, 1);
  press(Qt::Key_Minus, Qt::KeypadModifier, "-");
  EXPECT_EQ(removed, 1);
  press(Qt::Key_Plus, Qt::NoModifier, "+");
  press(Qt::Key_Minus, Qt::NoModifier, "-");
  doc->SetMode(kModeObjects);
  press(Qt::Key_Plus, Qt::KeypadModifier, "+");
  EXPECT_EQ(added, 1);
  EXPECT_EQ(removed, 1);
}

// Pointer moves and applied points reach the status coordinates; an applied point becomes the
// last applied position.
TEST_F(ToolTest, AppliedPointBecomesTheReferencePosition) {
  UseTool(9);
  Move(0.05, 0.04, 0);
  const CVect3D moved = Canvas().GetCurrentPoint().world;
  EXPECT_NEAR(moved.x, 0.05, 1e-3);
  EXPECT_NEAR(moved.y, 0.04, 1e-3);
  Canvas().DispatchToolEvent(kToolEventApply, 0);
  EXPECT_EQ(doc->GetReferencePoint()->x, moved.x);
  EXPECT_EQ(doc->GetReferencePoint()->y, moved.y);
}

// The 5-pixel test: within 5 pixels on both axes is no move; once passed it stays passed.
TEST_F(ToolTest, BandMoveTestIsStickyAfterFivePixels) {
  CElasticShape band(&Canvas(), doc.get(), 0);
  band.Begin(CursorAt(100, 100), nullptr);
  EXPECT_EQ(band.HasMovedFrom(POINT{105, 95}), 0);
  EXPECT_EQ(band.HasMovedFrom(POINT{106, 100}), 1);
  EXPECT_EQ(band.HasMovedFrom(POINT{100, 100}), 1);
}

// Drawing a band and ending it leaves the picture exactly as it was; a second End draws nothing.
TEST_F(ToolTest, EndedBandLeavesThePictureUnchanged) {
  const QImage clean = Canvas().GetPicture();
  auto* band = new CElasticRect(&Canvas());
  CCursorPoint a = Canvas().GetCurrentPoint();
  a.world = CVect3D(0.02, 0.02, 0);
  band->Begin(a, nullptr);
  band->Draw();
  CCursorPoint b = a;
  b.world = CVect3D(0.08, 0.06, 0);
  band->MoveTo(b, nullptr);
  EXPECT_GT(CountDifferent(Canvas().GetPicture(), clean), 100);
  Canvas().SetRubberBand(band);
  Canvas().EndElastic();
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(CountDifferent(Canvas().GetPicture(), clean), 0);
}

// Boxes keep at most 250 quadrilaterals; the marker is hit within 10 pixels, bounds included.
TEST_F(ToolTest, BoxesAreCappedAndTheMarkerHasATenPixelReach) {
  std::vector<CVect3D> quads(4 * 300, CVect3D(0.05, 0.05, 0));
  CElasticBoxes boxes(&Canvas(), doc.get());
  boxes.Begin(Canvas().GetCurrentPoint(), nullptr);
  boxes.MoveToBoxes(Canvas().GetCurrentPoint(), quads.data(), 300);
  EXPECT_EQ(boxes.GetBoxCount(), 250);
  boxes.SetMarker(CVect3D(0.1, 0.05, 0));
  const POINT m = Dev(0.1, 0.05);
  EXPECT_EQ(boxes.IsOnMarker(POINT{m.x + 10, m.y - 10}), 1);
  EXPECT_EQ(boxes.IsOnMarker(POINT{m.x + 11, m.y}), 0);
  boxes.End();
}

// The freehand trail takes points more than `spacing` pixels apart, at most 1000.
TEST_F(ToolTest, SketchTrailHonoursSpacingAndCapacity) {
  CElasticSketch sketch(&Canvas(), 3);
  sketch.Begin(CursorAt(0, 0), nullptr);
  sketch.MoveTo(CursorAt(3, 0), nullptr);
  EXPECT_EQ(sketch.GetCount(), 0);
  for (int i = 1; i <= 1100; ++i) sketch.MoveTo(CursorAt(4 * i, 0), nullptr);
  EXPECT_EQ(sketch.GetCount(), CElasticSketch::kCapacity);
  EXPECT_EQ(sketch.HasMoved(), 1);
}
