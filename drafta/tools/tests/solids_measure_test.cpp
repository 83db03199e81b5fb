// The measurement tools: what the prompt reads for distances, sizes and angles in the display
// unit, the restart that keeps the last measurement on screen, and the perimeter, area and volume
// of picked objects.
#include <cmath>

#include "curves/courbe.h"
#include "objects/calque.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/unitvalues.h"
#include "solids_testsupport.h"
#include "tools/canvastool.h"
#include "tools/toolmeasure_internal.h"

namespace {

class MeasureTools : public SolidToolTest {
 protected:
  void SetUp() override {
    SolidToolTest::SetUp();
    LoadUnitTable();
    SetUnit(0);
  }
  void SetUnit(int unit) {
    doc->GetTravail()->GetSupport()->SetUnit(unit);
    SetCurrentUnit(unit);
  }
  // A closed square curve of side `side` at (x, y) in a group of the layer, drawn.
  CCourbe* AddSquare(double x, double y, double side) {
    auto* curve = new CCourbe;
    CourbeMoveTo(curve, x, y, 0);
    CourbeLineTo(curve, x + side, y, 0);
    CourbeLineTo(curve, x + side, y + side, 0);
    CourbeLineTo(curve, x, y + side, 0);
    CourbeLineTo(curve, x, y, 0);
    curve->SetFlags(1);
    auto* group = new CZone;
    group->AddChild(curve);
    group->SetFlags(1);
    group->RefreshBox();
    layer->AddChild(group);
    layer->SetFlags(1);
    layer->RefreshBox();
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().OnPaint();
    return curve;
  }
  static std::string Length(double metres) { return static_cast<const char*>(CLengthValue(metres).Format()); }
};

}  // namespace

// 3 mm right and 4 mm up: 5 mm at 53.130 degrees; after the release the pointer is back on the
// first point and the restarted measurement reads the same distance, seen from the other end.
TEST_F(MeasureTools, DistanceThenTheRestartFromTheOtherEnd) {
  doc->SetTemporaryTool(500);
  PressMm(0, 0);
  MoveMm(3, 4);
  EXPECT_EQ(lastPrompt, "Distance : " + Length(0.005) + ", Angle : 53.130");
  EXPECT_NE(lastPrompt.find("5"), std::string::npos);
  ReleaseMm(3, 4);
  EXPECT_EQ(lastPrompt, "Distance : " + Length(0.005) + ", Angle : 126.870");
  EXPECT_NEAR(doc->GetToolValue(), 0.005, 1e-12);
  EXPECT_EQ(doc->GetToolStep(), 100);
  const CVect3D back = Canvas().GetCursorWorldPoint();
  EXPECT_NEAR(back.x, X(0), 0.5e-4);
  EXPECT_NEAR(back.y, Y(0), 0.5e-4);
  EXPECT_EQ(LayerCount(), 0);
  // Towards the lower left: the magnitude of -135 degrees.
  Escape();
  doc->SetTemporaryTool(500);
  PressMm(0, 0);
  MoveMm(-2, -2);
  EXPECT_NE(lastPrompt.find("Angle : 135.000"), std::string::npos);
  Escape();
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
}

// The size tool reads width, height and diagonal with the corrected label.
TEST_F(MeasureTools, SizeReadsWidthHeightAndDiagonal) {
  doc->SetTemporaryTool(501);
  PressMm(0, 0);
  MoveMm(-3, 4);
  EXPECT_EQ(lastPrompt, "Width: " + Length(0.003) + ", Height " + Length(0.004) + ", Diagonal " + Length(0.005));
}

// The angle at the vertex; Shift moves the vertex while the far point stays.
TEST_F(MeasureTools, AngleAndItsMovingVertex) {
  doc->SetTemporaryTool(502);
  PressMm(0, 0);
  MoveMm(0, 5);  // A is the vertex: tA = 0, tC = 90 degrees
  EXPECT_EQ(lastPrompt, "Angle : 90.000 degree(s)");
  MoveMm(-5, 0, MK_LBUTTON | MK_SHIFT);  // vertex at (-5, 0): legs towards (0, 0) and (0, 5)
  EXPECT_EQ(lastPrompt, "Angle : 45.000 degree(s)");
}

// The angle between two legs is at most a half turn, on either side of the cut of the directions.
TEST(MeasuredAngleTable, FoldedToAHalfTurn) {
  const double d = 3.14159265358979323846 / 180;
  const struct {
    double a, c, degrees;
  } cases[] = {{170, -170, 20}, {10, -10, 20}, {0, 90, 90}, {0, 180, 180}, {-90, 90, 180}, {45, 45, 0}};
  for (const auto& c : cases) {
    const double angle =
        MeasuredAngle(std::cos(c.a * d), std::sin(c.a * d), 0, 0, std::cos(c.c * d), std::sin(c.c * d));
    EXPECT_NEAR(angle / d, c.degrees, 1e-9) << c.a << " " << c.c;
  }
  // A leg of no length counts as the direction 0.
  EXPECT_NEAR(MeasuredAngle(0, 0, 0, 0, 0, 1) / d, 90, 1e-9);
}

// Areas and volumes per display unit, and their texts.
TEST_F(MeasureTools, AreaAndVolumeUnits) {
  const struct {
    int unit;
    double area;
    const char* areaText;
    double volume;
    const char* volumeText;
  } cases[] = {
      {0, 1e6, "mm x mm", 1e9, "mm x mm x mm"},
      {4, 1e4, "cm x cm", 1e6, "cm x cm x cm"},
      {5, 1, "m x m", 1, "m x m x m"},
      {1, 1 / (0.0254 * 0.0254), "inch x inch", 1 / (0.0254 * 0.0254 * 0.0254), "inch x inch x inch"},
      {6, 1 / (0.3048 * 0.3048), "feet x feet", 1 / (0.3048 * 0.3048 * 0.3048), "feet x feet x feet"},
      {3, 1, "m x m", 1, "m x m x m"},  // points: square metres
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    SetUnit(c.unit);
    double value = 0;
    const char* text = nullptr;
    AreaInUnit(c.unit, 1.0, value, text);
    EXPECT_NEAR(value / c.area, 1, 1e-9);
    EXPECT_STREQ(text, c.areaText);
    VolumeInUnit(c.unit, 1.0, value, text);
    EXPECT_NEAR(value / c.volume, 1, 1e-9);
    EXPECT_STREQ(text, c.volumeText);
  }
  SetUnit(1);
  Canvas().ShowArea(0.01);
  EXPECT_EQ(lastPrompt.rfind("Area : 15.5", 0), 0u) << lastPrompt;
  EXPECT_NE(lastPrompt.find("inch x inch"), std::string::npos);
  Canvas().ShowVolume(2e-9);
  EXPECT_EQ(lastPrompt.rfind("Volume : ", 0), 0u) << lastPrompt;
}

// Perimeter and area of the curve whose line is clicked; a click on nothing keeps the prompt.
TEST_F(MeasureTools, PerimeterAndAreaOfAPickedCurve) {
  AddSquare(X(0), Y(0), 0.004);
  UseTool(503);
  lastPrompt = "before";
  ClickMm(20, 20);
  EXPECT_EQ(lastPrompt, "before");
  ClickMm(2, 0);
  EXPECT_EQ(lastPrompt, "Perimeter: " + Length(0.016));
  UseTool(504);
  ClickMm(4, 2);
  EXPECT_EQ(lastPrompt, "Area : 16 mm x mm");
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(doc->GetUndoStack()->CanUndo(), false);
}

// Volume and surface area of a relief: the cells' heights times their area; empty cells count for
// nothing.
TEST_F(MeasureTools, ReliefMeasures) {
  CVbitmap relief;
  // 0.003 m by 0.002 m over 3 x 2 cells: each cell 0.001 x 0.001.
  const float e = CVbitmap::kEmpty;
  const float heights[] = {0.001f, 0.001f, 0.001f, 0.001f, 0.001f, e};
  relief.Set(0, 0, 0.003, 0.002, 3, 2, heights);
  EXPECT_NEAR(ReliefVolume(relief), 5 * 0.001 * 0.001 * 0.001, 1e-15);
  // The square of the first two columns is complete (flat, 0.0015 by 0.002); of the second only
  // the triangle away from the empty corner counts.
  EXPECT_NEAR(ReliefSurfaceArea(relief), 1.5 * 0.0015 * 0.002, 1e-15);
  EXPECT_EQ(Canvas().MeasurePicked(505, &relief), 1);
  EXPECT_EQ(lastPrompt.rfind("Volume : 5 mm x mm x mm", 0), 0u) << lastPrompt;
  EXPECT_EQ(Canvas().MeasurePicked(503, &relief), 0);
  CVbitmap empty;
  EXPECT_EQ(ReliefVolume(empty), 0);
  EXPECT_EQ(ReliefSurfaceArea(empty), 0);
}

// Leaving the volume tool hands over to the mode's default tool first; the tool chosen still
// comes out current.
TEST_F(MeasureTools, LeavingTheVolumeToolLandsOnTheChosenTool) {
  doc->SetMode(kModeObjects);
  UseTool(505);
  ASSERT_EQ(doc->GetTool(), 505);
  UseTool(503);
  EXPECT_EQ(doc->GetTool(), 503);
  EXPECT_EQ(doc->GetToolStep(), 0);
}
