// The arrow, freehand, digitising and double-line tools driven by pointer and key events on an
// offscreen canvas; the objects they make are compared with what the document builds from the
// expected points and measures.

#include <QtWidgets/QWidget>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "archivebytes.h"
#include "commands/arrowdlg.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/shapecommands.h"
#include "objects/obdrafta.h"
#include "objects/travail.h"
#include "dialogdriving.h"
#include "shell/paramblock.h"
#include "shell/prefview.h"
#include "toolfixture.h"
#include "tools/canvastool.h"
#include "tools/toolcurves.h"
#include "ui/dc.h"
#include "ui/msgbox.h"

namespace {

constexpr int kFreehand = 60, kDigitise = 61, kArrow = 66, kDoubleLine = 67;

class CurvesToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The document makes its objects in the active view's current layer, as the program's shell
    // answers it.
    DocServices().getCurrentLayer = [](CView* v) -> CCalque* {
      auto* drawing = dynamic_cast<CDraftaView*>(v);
      return drawing ? drawing->GetCurrentLayer() : nullptr;
    };
    SetRememberedArrow(ArrowMemory());
    savedBlock_.SetImage(g_ParameterBlock.Image());
    SetRememberedDoubleLineParams(CDoubleLineParams());
    view->GetPreferences().DistanceProximite = 6;
    view->GetPreferences().PrecMainLeve = 2;
  }
  void TearDown() override {
    SetCommandKeyStateHook(nullptr);
    g_ParameterBlock.SetImage(savedBlock_.Image());
    DocServices().getCurrentLayer = nullptr;
    ToolTest::TearDown();
  }
  ParameterBlock savedBlock_;

  // The cursor's world point (where the last event left it).
  CVect3D Cursor() { return Canvas().GetCurrentPoint().world; }
  // A click at a world point; the point the canvas took for it.
  CVect3D ClickAt(double x, double y, int flags = 0) {
    Move(x, y, flags);
    Click(x, y, flags);
    return Cursor();
  }
  void ClickPixel(int x, int y, int flags = 0) {
    Canvas().OnLButtonDown(UINT(flags | MK_LBUTTON), POINT{x, y});
    Canvas().OnLButtonUp(UINT(flags), POINT{x, y});
  }
  // Click i of a long run of points: all on distinct pixels, the first far from the others (so
  // that none closes the line).
  void ClickGridPixel(int i) {
    if (i == 0) ClickPixel(420, 300);
    else ClickPixel(20 + 3 * (i % 100), 40 + 3 * (i / 100));
  }
  // Clicks `count` points, checks that one more is refused with a beep while the gesture goes on,
  // then double-clicks the last point, which finishes. The points taken.
  std::vector<CVect3D> FillBufferThenFinish(int count) {
    std::vector<CVect3D> points;
    for (int i = 0; i < count; ++i) {
      ClickGridPixel(i);
      points.push_back(Cursor());
    }
    const int beeps = qv::ui::BeepCount();
    ClickPixel(400, 250);
    EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
    EXPECT_EQ(Step(), 100);
    const POINT last = Dev(points.back().x, points.back().y);
    Canvas().OnLButtonDblClk(MK_LBUTTON, last);
    EXPECT_EQ(Step(), 0);
    return points;
  }
  // The double click that ends a point-by-point gesture, as the system delivers it: a click, then
  // the double click.
  void DoubleClickAt(double x, double y, int flags = 0) {
    Click(x, y, flags);
    DoubleClick(x, y, flags | MK_LBUTTON);
  }
  double SurfaceZ() { return doc->GetTravail()->GetSurfaceZ(); }
  int Step() { return doc->GetToolStep(); }

  static std::string Stored(const CObDrafta* object) {
    const testbytes::Bytes b = testbytes::StoreObject(object);
    return std::string(b.begin(), b.end());
  }
  // The layer holds `count` objects, the last the same as `expected` (which is deleted).
  void ExpectOnlyObject(CObDrafta* expected, int count = 1) {
    std::unique_ptr<CObDrafta> owned(expected);
    ASSERT_TRUE(expected);
    ASSERT_EQ(LayerCount(), count);
    // Boxes are brought up to date before comparing (the views refresh the made one's).
    expected->RefreshBox();
    LayerChild(count - 1)->RefreshBox();
    EXPECT_EQ(Stored(LayerChild(count - 1)), Stored(expected));
  }
};

// Chosen with the pointer already over the drawing, each of these tools and the marker and hole
// tools (62, 63) shows its cursor at once (every tool picture maps to the arrow until the
// pictures are drawn).
TEST_F(CurvesToolTest, ChosenToolShowsItsCursorAtOnce) {
  QWidget* surface = Canvas().GetSurface();
  ASSERT_TRUE(surface);
  for (int tool : {kDigitise, kArrow, kDoubleLine, 62, 63}) {
    surface->setCursor(Qt::IBeamCursor);
    UseTool(tool);
    EXPECT_EQ(surface->cursor().shape(), Qt::ArrowCursor) << "tool " << tool;
  }
}

// ---- Arrow

TEST_F(CurvesToolTest, ArrowOfEachKindIsMeasuredFromItsClicks) {
  const double pi = std::numbers::pi;
  struct Case {
    const char* name;
    int kind;
    int clicks;
    double points[8];
    ArrowMeasures expected;
  } cases[] = {
      {"plain", 0, 4, {0.02, 0.05, 0.12, 0.05, 0.09, 0.07, 0.10, 0.045}, {0, 0.1, 0.04, 0.03, 0.02, 0.01}},
      {"orthogonal", 1, 4, {0.02, 0.05, 0.12, 0.05, 0.09, 0.07, 0.10, 0.045}, {0, 0.1, 0.04, 0.03, 0.03, 0.01}},
      {"filar", 2, 3, {0.02, 0.02, 0.02, 0.07, 0.03, 0.05, 0, 0}, {pi / 2, 0.05, 0.02, 0.02, 0, 0}},
  };
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRememberedArrow(ArrowMemory());
    UseTool(kArrow);
    doc->SetToolValue(c.kind);
    CVect3D p[4];
    for (int i = 0; i < c.clicks; ++i) {
      EXPECT_EQ(LayerCount(), made) << "made before click " << i + 1;
      p[i] = ClickAt(c.points[2 * i], c.points[2 * i + 1]);
    }
    ASSERT_EQ(Step(), 0);
    const ArrowMemory memory = RememberedArrow();
    const ArrowMeasures& m = memory.measures;
    // The clicks land on pixels: the measures are those of the points taken, within a pixel or
    // two of the intended ones.
    ArrowMeasures taken;
    MeasureArrow(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y, c.kind == 2, c.kind == 1, taken);
    const double pixel = 0.2 / kViewW;
    EXPECT_NEAR(m.angle, c.expected.angle, 0.01);
    EXPECT_EQ(m.angle, taken.angle);
    EXPECT_NEAR(m.length, c.expected.length, 2 * pixel);
    EXPECT_EQ(m.length, taken.length);
    EXPECT_NEAR(m.headWidth, c.expected.headWidth, 4 * pixel);
    EXPECT_EQ(m.headWidth, taken.headWidth);
    EXPECT_NEAR(m.headLength, c.expected.headLength, 2 * pixel);
    EXPECT_EQ(m.headLength, taken.headLength);
    if (c.kind != 2) {
      EXPECT_NEAR(m.neckLength, c.expected.neckLength, 2 * pixel);
      EXPECT_EQ(m.neckLength, taken.neckLength);
      EXPECT_NEAR(m.shaftWidth, c.expected.shaftWidth, 4 * pixel);
      EXPECT_EQ(m.shaftWidth, taken.shaftWidth);
    }
    EXPECT_EQ(memory.start, CVect3D(p[0].x, p[0].y, SurfaceZ()));
    ExpectOnlyObject(doc->NewArrowZone(p[0].x, p[0].y, SurfaceZ(), m.angle, m.length, m.headWidth, m.headLength,
                                       m.neckLength, m.shaftWidth, c.kind == 2),
                     ++made);
  }
}

TEST_F(CurvesToolTest, ArrowClickOnThePointJustPlacedIsIgnored) {
  UseTool(kArrow);
  doc->SetToolValue(0);
  ClickAt(0.02, 0.05);
  ClickAt(0.12, 0.05);
  ASSERT_EQ(Step(), 2);
  ClickAt(0.12, 0.05);  // the tip again
  EXPECT_EQ(Step(), 2);
  ClickAt(0.09, 0.07);
  ClickAt(0.09, 0.07);  // the head point again
  EXPECT_EQ(Step(), 100);
  EXPECT_EQ(LayerCount(), 0);
}

TEST_F(CurvesToolTest, ArrowDoubleClickAtTheTipUsesTheRememberedMeasures) {
  SetRememberedArrow({CVect3D(), {1.0, 0.5, 0.02, 0.015, 0.01, 0.004}});
  const ArrowMemory before = RememberedArrow();
  UseTool(kArrow);
  doc->SetToolValue(0);
  const CVect3D start = ClickAt(0.02, 0.05);
  Move(0.10, 0.08);
  DoubleClickAt(0.10, 0.08);
  ASSERT_EQ(Step(), 0);
  const CVect3D tip = Cursor();
  ArrowMeasures shaft;
  MeasureArrow(start.x, start.y, tip.x, tip.y, tip.x, tip.y, tip.x, tip.y, 1, 0, shaft);
  EXPECT_NEAR(shaft.angle, std::atan2(0.03, 0.08), 0.01);
  const ArrowMeasures& r = before.measures;
  ExpectOnlyObject(doc->NewArrowZone(start.x, start.y, SurfaceZ(), shaft.angle, shaft.length, r.headWidth,
                                     r.headLength, r.neckLength, r.shaftWidth, 0));
  // A quick finish does not become the remembered arrow.
  EXPECT_EQ(RememberedArrow().measures.length, before.measures.length);
  EXPECT_EQ(RememberedArrow().measures.angle, before.measures.angle);
}

TEST_F(CurvesToolTest, ArrowEnterFinishesEarlyOnlyWhereAllowed) {
  UseTool(kArrow);
  doc->SetToolValue(0);
  ClickAt(0.02, 0.05);
  ClickAt(0.12, 0.05);
  ClickAt(0.09, 0.07);
  ASSERT_EQ(Step(), 100);
  Key(13);  // plain arrow at its last stage: Enter does nothing
  EXPECT_EQ(Step(), 100);
  EXPECT_EQ(LayerCount(), 0);
  Escape();

  // At the head stage Enter finishes with the remembered measures (none yet: a bare arrow).
  ClickAt(0.02, 0.05);
  ClickAt(0.12, 0.05);
  Move(0.09, 0.07);
  Key(13);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(LayerCount(), 1);
}

TEST_F(CurvesToolTest, ArrowWithoutLengthIsRefusedWithABeep) {
  SetRememberedArrow({CVect3D(), {0, 0.5, 0.02, 0.015, 0.01, 0.004}});
  UseTool(kArrow);
  doc->SetToolValue(0);
  const std::string before = DrawingBytes();
  const int beeps = qv::ui::BeepCount();
  ClickAt(0.05, 0.05);
  DoubleClick(0.05, 0.05);  // the start again: a tip on the start
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(Step(), 1);  // the gesture goes on
  Escape();
  EXPECT_EQ(DrawingBytes(), before);

  // Typed with no length: refused as well.
  {
    using namespace dialogdriving;
    Answer answer([](QWidget* dlg) {
      TypeMetres(dlg, 1172, 0.0);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 2);
  EXPECT_EQ(DrawingBytes(), before);
}

TEST_F(CurvesToolTest, ArrowTypedEntryOffersTheLastArrowAndMakesTheTypedOne) {
  UseTool(kArrow);
  doc->SetToolValue(0);
  ClickAt(0.02, 0.05);
  ClickAt(0.12, 0.05);
  ClickAt(0.09, 0.07);
  ClickAt(0.10, 0.045);
  ASSERT_EQ(LayerCount(), 1);
  const ArrowMemory last = RememberedArrow();

  using namespace dialogdriving;
  int shown = 0;
  const std::string before = DrawingBytes();
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      const std::pair<int, double> lengths[] = {
          {1188, last.start.x},          {1189, last.start.y},           {1172, last.measures.length},
          {263, last.measures.headWidth}, {1174, last.measures.headLength}, {1179, last.measures.neckLength},
          {262, last.measures.shaftWidth}};
      for (const auto& [id, value] : lengths) EXPECT_NEAR(Metres(dlg, id), value, 1e-6) << id;
      EXPECT_NEAR(Number(dlg, 266), last.measures.angle * 180 / std::numbers::pi, 1e-3);
      EXPECT_TRUE(Checked(dlg, 1175));
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(DrawingBytes(), before);

  {
    Answer answer([](QWidget* dlg) {
      TypeMetres(dlg, 1188, 0.05);
      TypeMetres(dlg, 1189, 0.03);
      TypeMetres(dlg, 1172, 0.08);
      TypeDegrees(dlg, 266, 0.5 * 180 / std::numbers::pi);
      TypeMetres(dlg, 263, 0.03);
      TypeMetres(dlg, 1174, 0.02);
      dialogdriving::Click(dlg, 1177);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  EXPECT_EQ(doc->GetToolValue(), 2);
  const ArrowMeasures m = RememberedArrow().measures;
  EXPECT_EQ(RememberedArrow().start, CVect3D(0.05, 0.03, SurfaceZ()));
  EXPECT_EQ(m.length, 0.08);
  EXPECT_NEAR(m.angle, 0.5, 1e-12);
  ExpectOnlyObject(doc->NewArrowZone(0.05, 0.03, SurfaceZ(), m.angle, 0.08, 0.03, 0.02, m.neckLength, m.shaftWidth, 1),
                   2);
}

// ---- Escape, for every tool of the group

// The arrow's start and angle are the shapes' reference point and star angle: the rectangle and
// star dialogs offer what the last arrow left, and the arrow dialog what the last shape left.
TEST_F(CurvesToolTest, ArrowSharesItsStartAndAngleWithTheOtherShapes) {
  UseTool(kArrow);
  doc->SetToolValue(0);
  const CVect3D start = ClickAt(0.02, 0.05);
  ClickAt(0.12, 0.08);
  ClickAt(0.09, 0.09);
  ClickAt(0.10, 0.06);
  ASSERT_EQ(LayerCount(), 1);
  const ArrowMeasures drawn = RememberedArrow().measures;

  using namespace dialogdriving;
  constexpr double kDegrees = 180 / std::numbers::pi;
  int shown = 0;
  UseTool(50);
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      EXPECT_NEAR(Metres(dlg, 1188), start.x, 1e-6);
      EXPECT_NEAR(Metres(dlg, 1189), start.y, 1e-6);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  UseTool(54);
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      // The star dialog shows the direction of a vertex: a quarter turn past the kept angle for
      // the default odd number of branches.
      EXPECT_NEAR(Number(dlg, 139), drawn.angle * kDegrees + 90, 1e-3);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(shown, 2);

  // A rectangle typed at (0.03, 0.04): the next arrow dialog starts there, at the arrow's angle.
  UseTool(50);
  {
    Answer answer([](QWidget* dlg) {
      TypeMetres(dlg, 1188, 0.03);
      TypeMetres(dlg, 1189, 0.04);
      TypeMetres(dlg, 208, 0.03);
      TypeMetres(dlg, 260, 0.01);
      dialogdriving::Click(dlg, 1222);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 2);
  UseTool(kArrow);
  {
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      EXPECT_NEAR(Metres(dlg, 1188), 0.03, 1e-9);
      EXPECT_NEAR(Metres(dlg, 1189), 0.04, 1e-9);
      EXPECT_NEAR(Number(dlg, 266), drawn.angle * kDegrees, 1e-3);
      EXPECT_NEAR(Metres(dlg, 1172), drawn.length, 1e-6);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(shown, 3);
}

TEST_F(CurvesToolTest, EscapeInTheMiddleOfAGestureLeavesTheDrawingAlone) {
  struct Case {
    int tool;
    int clicks;  // before Escape; 0: the freehand trail, button still down
  } cases[] = {{kFreehand, 0}, {kDigitise, 2}, {kArrow, 2}, {kDoubleLine, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    UseTool(c.tool);
    doc->SetToolValue(0);
    const std::string before = DrawingBytes();
    if (c.clicks == 0) {
      Press(0.02, 0.02);
      for (int i = 1; i <= 10; ++i) Move(0.02 + 0.005 * i, 0.02 + 0.003 * i);
    }
    for (int i = 0; i < c.clicks; ++i) ClickAt(0.02 + 0.04 * i, 0.02 + 0.01 * i);
    ASSERT_NE(Step(), 0);
    Escape();
    EXPECT_EQ(Step(), 0);
    EXPECT_FALSE(Canvas().GetRubberBand());
    if (c.clicks == 0) Release(0.07, 0.05);
    EXPECT_EQ(LayerCount(), 0);
    EXPECT_EQ(DrawingBytes(), before);
  }
}

// ---- Freehand

TEST_F(CurvesToolTest, FreehandClickWithoutMovingMakesNothing) {
  UseTool(kFreehand);
  const std::string before = DrawingBytes();
  Press(0.05, 0.05);
  Move(0.0505, 0.0505);  // within the 5-pixel square
  Release(0.0505, 0.0505);
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(DrawingBytes(), before);
}

TEST_F(CurvesToolTest, FreehandTrailBecomesOneCurve) {
  UseTool(kFreehand);
  Press(0.02, 0.02);
  for (int i = 1; i <= 20; ++i) Move(0.02 + 0.005 * i, 0.02 + 0.03 * std::sin(i * 0.3));
  EXPECT_EQ(LayerCount(), 0);
  Release(0.12, 0.02 + 0.03 * std::sin(6.0));
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(LayerCount(), 1);
}

TEST_F(CurvesToolTest, FreehandTrailThatFillsItsBufferIsFinishedWithABeep) {
  view->GetPreferences().PrecMainLeve = 0;  // every pixel of the trail is kept
  UseTool(kFreehand);
  const int beeps = qv::ui::BeepCount();
  Canvas().OnLButtonDown(MK_LBUTTON, POINT{20, 100});
  for (int i = 1; i <= 1200; ++i) Canvas().OnMouseMove(MK_LBUTTON, POINT{20 + i % 400, 100 + 2 * (i / 400)});
  // The curve was made when the trail was full; the rest of the stroke and the release add nothing.
  EXPECT_EQ(Step(), 0);
  EXPECT_EQ(LayerCount(), 1);
  EXPECT_EQ(qv::ui::BeepCount(), beeps + 1);
  Canvas().OnLButtonUp(0, POINT{60, 110});
  EXPECT_EQ(LayerCount(), 1);
}

// ---- Digitising

TEST_F(CurvesToolTest, DigitisedCurveEndsOnADoubleClickWithTheLastPointOnce) {
  UseTool(kDigitise);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D b = ClickAt(0.08, 0.07);
  const CVect3D c = ClickAt(0.14, 0.03);
  DoubleClick(0.14, 0.03);
  EXPECT_EQ(Step(), 0);
  const CVect3D points[] = {a, b, c};
  const int kinds[] = {kSketchSmooth, kSketchSmooth, kSketchSmooth};
  ExpectOnlyObject(doc->NewSketchCurveZone(3, points, kinds));
}

TEST_F(CurvesToolTest, DigitisedCurveClosesOnAClickNearItsFirstPoint) {
  UseTool(kDigitise);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D b = ClickAt(0.12, 0.02);
  const CVect3D c = ClickAt(0.12, 0.08);
  const POINT near = Dev(a.x, a.y);
  Canvas().OnMouseMove(0, POINT{near.x + 4, near.y - 3});
  ClickPixel(near.x + 4, near.y - 3);
  EXPECT_EQ(Step(), 0);
  const CVect3D points[] = {a, b, c, a};
  const int kinds[] = {kSketchSmooth, kSketchSmooth, kSketchSmooth, kSketchSmooth};
  ExpectOnlyObject(doc->NewSketchCurveZone(4, points, kinds));
}

TEST_F(CurvesToolTest, DigitisedPointKindsComeFromTheKeys) {
  UseTool(kDigitise);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D b = ClickAt(0.06, 0.07, MK_SHIFT | MK_CONTROL);  // Ctrl wins
  const CVect3D c = ClickAt(0.10, 0.02, MK_SHIFT);
  const CVect3D d = ClickAt(0.14, 0.07, MK_CONTROL);
  DoubleClick(0.14, 0.07);
  const CVect3D points[] = {a, b, c, d};
  const int kinds[] = {kSketchSmooth, kSketchCorner, kSketchTangent, kSketchCorner};
  ExpectOnlyObject(doc->NewSketchCurveZone(4, points, kinds));
}

TEST_F(CurvesToolTest, DigitisedSinglePointCannotBeFinished) {
  UseTool(kDigitise);
  ClickAt(0.05, 0.05);
  ClickAt(0.05, 0.05);
  DoubleClick(0.05, 0.05);
  EXPECT_EQ(Step(), 100);
  EXPECT_EQ(LayerCount(), 0);
}

TEST_F(CurvesToolTest, DigitisedBufferRefusesTheClickAfterTheLastPlaceWithABeep) {
  UseTool(kDigitise);
  const std::vector<CVect3D> points = FillBufferThenFinish(kSketchMaxClicks);
  const std::vector<int> kinds(points.size(), kSketchSmooth);
  ExpectOnlyObject(doc->NewSketchCurveZone(int(points.size()), points.data(), kinds.data()));
}

// ---- Double line

TEST_F(CurvesToolTest, DoubleLineClosesOnAClickNearItsFirstPoint) {
  UseTool(kDoubleLine);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D b = ClickAt(0.12, 0.02);
  const CVect3D c = ClickAt(0.12, 0.08);
  const POINT near = Dev(a.x, a.y);
  ClickPixel(near.x - 2, near.y + 5);
  EXPECT_EQ(Step(), 0);
  const CVect3D points[] = {a, b, c, a};
  ExpectOnlyObject(doc->NewFreeDrawingZone(points, 4, 0, 0.003, 0.003, 0, 0, 0));
}

TEST_F(CurvesToolTest, DoubleLineEndsOnASecondClickOnTheLastPoint) {
  CDoubleLineParams remembered;
  remembered.left = 0.002;
  remembered.right = 0.005;
  remembered.join = 2;
  remembered.cap = 1;
  SetRememberedDoubleLineParams(remembered);
  UseTool(kDoubleLine);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D b = ClickAt(0.12, 0.06);
  ClickAt(0.12, 0.06);
  EXPECT_EQ(Step(), 0);
  const CVect3D points[] = {a, b};
  ExpectOnlyObject(doc->NewFreeDrawingZone(points, 2, 0, 0.002, 0.005, 2, 1, 0));
}

int ShiftHeld() { return kKeyShift; }

TEST_F(CurvesToolTest, DoubleLineTakesTheValuesOfTheLineDialog) {
  using namespace dialogdriving;
  doc->SetMode(kModeObjects);
  SetCommandKeyStateHook(ShiftHeld);
  {
    Answer answer([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      EXPECT_NEAR(Metres(dlg, 1180), 0.003, 1e-9);
      TypeMetres(dlg, 1180, 0.002);
      TypeMetres(dlg, 164, 0.004);
      dialogdriving::Click(dlg, 1182);
      dialogdriving::Click(dlg, 1186);
      dialogdriving::Click(dlg, 1179);
      dialogdriving::Click(dlg, IDOK);
    });
    doc->OnCmdMsg(514, nullptr);
  }
  SetCommandKeyStateHook(nullptr);
  ASSERT_EQ(doc->GetTool(), kDoubleLine);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D b = ClickAt(0.12, 0.06);
  ClickAt(0.12, 0.06);
  const CVect3D points[] = {a, b};
  ExpectOnlyObject(doc->NewFreeDrawingZone(points, 2, 0, 0.002, 0.004, 1, 2, 0));
  // The finished line keeps them for the next one and for the dialog.
  EXPECT_EQ(g_ParameterBlock.GetDouble(shapecommands::kDoubleLineLength2Offset), 0.004);
  EXPECT_EQ(g_ParameterBlock.GetInt(shapecommands::kDoubleLineEndsOffset), 2);
}

// The parameters come from the settings file: whatever its bytes say, the tool draws a sound line.
TEST_F(CurvesToolTest, DoubleLineFromDamagedSettingsIsASoundLine) {
  using namespace shapecommands;
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Case {
    double left, right;
    int join, cap;
    double expectLeft, expectRight;
    int expectJoin, expectCap;
  } cases[] = {
      {nan, inf, 7, -3, 0.003, 0.003, 0, 0},
      {-0.001, 1e300, -1, 3, 0.003, 0.003, 0, 0},
      {0.0, 0.5, 2, 1, 0.0, 0.5, 2, 1},
  };
  int made = 0;
  for (const Case& c : cases) {
    g_ParameterBlock.SetDouble(kDoubleLineLength1Offset, c.left);
    g_ParameterBlock.SetDouble(kDoubleLineLength2Offset, c.right);
    g_ParameterBlock.SetInt(kDoubleLineLinksOffset, c.join);
    g_ParameterBlock.SetInt(kDoubleLineEndsOffset, c.cap);
    g_ParameterBlock.SetInt(kDoubleLineSimpleOffset, 0);
    UseTool(kDoubleLine);
    const CVect3D a = ClickAt(0.02, 0.02);
    const CVect3D b = ClickAt(0.12, 0.06);
    ClickAt(0.12, 0.06);
    const CVect3D points[] = {a, b};
    ExpectOnlyObject(
        doc->NewFreeDrawingZone(points, 2, 0, c.expectLeft, c.expectRight, c.expectJoin, c.expectCap, 0), ++made);
  }
  // Random bytes in the line's part of the block: always a line with a finite outline.
  std::mt19937 random(22);
  for (int round = 0; round < 40; ++round) {
    for (size_t at = kDoubleLineLength1Offset; at < kDoubleLineSimpleOffset + 4; at += 4)
      g_ParameterBlock.SetInt(at, int32_t(random()));
    UseTool(kDoubleLine);
    ClickAt(0.02, 0.02);
    ClickAt(0.12, 0.06);
    ClickAt(0.12, 0.06);
    ASSERT_EQ(LayerCount(), ++made);
    CObDrafta* line = LayerChild(made - 1);
    line->RefreshBox();
    const CCube3D* box = line->GetBoxPtr();
    ASSERT_TRUE(box);
    for (double v : {box->GetMin().x, box->GetMin().y, box->GetMax().x, box->GetMax().y})
      EXPECT_TRUE(std::isfinite(v) && std::fabs(v) < 2.0) << "round " << round;
  }
}

TEST_F(CurvesToolTest, DoubleLineRefusesATurnBackThatCrossesItsSides) {
  struct Case {
    const char* name;
    int simple;
    int expectedPoints;
  } cases[] = {{"double line", 0, 2}, {"simple line", 1, 3}};
  int made = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetRememberedDoubleLineParams({0.01, 0.01, c.simple, 0, 0});
    UseTool(kDoubleLine);
    const CVect3D a = ClickAt(0.02, 0.05);
    const CVect3D b = ClickAt(0.12, 0.05);
    const CVect3D turn = ClickAt(0.07, 0.055);
    EXPECT_EQ(Step(), 100);
    DoubleClick(0.07, 0.055);
    EXPECT_EQ(Step(), 0);
    const CVect3D points[] = {a, b, turn};
    ExpectOnlyObject(doc->NewFreeDrawingZone(points, c.expectedPoints, 0, 0.01, 0.01, 0, 0, c.simple), ++made);
  }
}

TEST_F(CurvesToolTest, DoubleLineCtrlTurnsSegmentsToFortyFiveDegrees) {
  UseTool(kDoubleLine);
  const CVect3D a = ClickAt(0.02, 0.02);
  const CVect3D cursor = ClickAt(0.07, 0.04, MK_CONTROL);  // 5 across, 2 up: made level
  DoubleClick(0.07, 0.04, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(Step(), 0);
  const CVect3D points[] = {a, CVect3D(cursor.x, a.y, cursor.z)};
  ExpectOnlyObject(doc->NewFreeDrawingZone(points, 2, 0, 0.003, 0.003, 0, 0, 0));
}

TEST_F(CurvesToolTest, DoubleLineOfOnePointIsNotMade) {
  UseTool(kDoubleLine);
  DoubleClickAt(0.05, 0.05);
  EXPECT_EQ(Step(), 100);
  EXPECT_EQ(LayerCount(), 0);
}

TEST_F(CurvesToolTest, DoubleLineBufferRefusesFurtherPointsWithABeep) {
  CDoubleLineParams simple;
  simple.simple = 1;
  SetRememberedDoubleLineParams(simple);
  UseTool(kDoubleLine);
  const std::vector<CVect3D> points = FillBufferThenFinish(kDoubleLineMaxPoints);
  ExpectOnlyObject(doc->NewFreeDrawingZone(points.data(), int(points.size()), 0, 0.003, 0.003, 0, 0, 1));
}

}  // namespace
