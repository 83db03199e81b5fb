// Cylindrical and conical mapping: artwork wrapped around the markers' axis lands on the selected
// surface; the side moves it towards or away from the axis; wrong selections and markers are told
// before anything changes; one undo step restores the drawing.
#include <algorithm>
#include <cmath>

#include <memory>

#include "commands/curveaccuracydlg.h"
#include "dialogdriving.h"
#include "commands/mapping.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "gx/gx.h"
#include "objects/calque.h"
#include "objects/modelbrep/elemsurf.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "surface_testsupport.h"

namespace {

constexpr unsigned kCylindrical = 32930, kConical = 32934;
constexpr double kR = 0.02, kHeight = 0.05;

class Mapping : public SurfaceCommandTest {
 protected:
  void SetUp() override {
    SurfaceCommandTest::SetUp();
    CObBrep* made = nullptr;
    ASSERT_TRUE(BrepCreateCone(GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), kR, kR, 0, 2 * kPi,
                               kHeight, 2, 1, &made));
    cylinder = AddBrep(made);
    axis0 = AddMarker({0, 0, 0});
    axis1 = AddMarker({0, 0, kHeight});
    radial = AddMarker({kR, 0, 0.02});
    origin = AddMarker({0, 0.005, 0});
  }
  // Scripts the accuracy dialog with the side (0 top, 1 bottom); the side it showed is kept.
  void Side(int side) {
    accuracy = std::make_unique<dialogdriving::AnswerEveryModal>([this, side](QWidget* w) {
      shownSide = dialogdriving::Checked(w, 1185) ? 0 : dialogdriving::Checked(w, 1176) ? 1 : -1;
      sideEnabled = dialogdriving::Enabled(w, 1185) && dialogdriving::Enabled(w, 1176) ? 1 : 0;
      dialogdriving::Click(w, side == 0 ? 1185 : 1176);
      dialogdriving::Click(w, IDOK);
    }, "Accuracy");
  }
  std::unique_ptr<dialogdriving::AnswerEveryModal> accuracy;
  // Every point of the curve in the layer's last group, in order.
  std::vector<CVect3D> MappedPoints() {
    std::vector<CVect3D> out;
    auto* curve = dynamic_cast<CCourbe*>(Child(LayerCount() - 1)->GetChild(0));
    if (!curve) return out;
    for (int c = 0; c < curve->GetChildCount(); ++c) {
      auto* contour = static_cast<CContour*>(curve->GetChild(c));
      // An open contour's start point comes before its control points.
      if (!contour->IsClosed()) {
        CVect3D start;
        out.push_back(contour->GetStartPoint3D(start));
      }
      for (int i = 0; i < contour->GetNbControlPoints(); ++i) {
        CVect3D p;
        out.push_back(contour->GetControlPoint3D(i, p));
      }
    }
    return out;
  }

  CZone *cylinder = nullptr, *axis0 = nullptr, *axis1 = nullptr, *radial = nullptr, *origin = nullptr;
  int shownSide = -1, sideEnabled = -1;
};

}  // namespace

// A segment of length 2 pi R from the origin marker wraps once around the cylinder at the height
// of the origin plus its own y; the segment goes, the surface and the markers stay.
TEST_F(Mapping, ASegmentOfOneTurnWrapsOnceOntoTheSurface) {
  CZone* art = AddCurve({{0, 0.005, 0}, {2 * kPi * kR, 0.005, 0}});
  Pick({cylinder, axis0, axis1, radial, origin, art});
  Side(1);
  EXPECT_TRUE(Enabled(kCylindrical));
  const Bytes before = Snapshot();
  Run(kCylindrical);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  EXPECT_EQ(shownSide, 1);  // "Bottom" at start
  EXPECT_EQ(sideEnabled, 1);
  ASSERT_EQ(LayerCount(), 6);
  const std::vector<CVect3D> points = MappedPoints();
  ASSERT_GT(points.size(), 10u);
  for (const CVect3D& p : points) {
    EXPECT_NEAR(std::hypot(p.x, p.y), kR, 2e-4);
    EXPECT_NEAR(p.z, 0.02, 1e-9);  // the radial marker's height: y of the origin is 0
  }
  EXPECT_NEAR((points.front() - points.back()).Norm(), 0, 1e-6);
  EXPECT_NEAR(points.front().x, kR, 2e-4);
  EXPECT_EQ(UndoText(), ": Cylindrical mapping ");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(Snapshot(), before);
}

// The artwork's height moves it along the ray: 1 mm towards the axis on the top side, away from it
// on the bottom side.
TEST_F(Mapping, TheSideDecidesWhereTheArtworksHeightGoes) {
  for (int side : {0, 1}) {
    SCOPED_TRACE(side);
    CZone* art = AddCurve({{0, 0.005, 0.001}, {0.01, 0.005, 0.001}});
    Pick({cylinder, axis0, axis1, radial, origin, art});
    Side(side);
    Run(kCylindrical);
    const std::vector<CVect3D> points = MappedPoints();
    ASSERT_FALSE(points.empty());
    for (const CVect3D& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), side == 0 ? kR - 0.001 : kR + 0.001, 2e-4);
  }
}

// Without a fourth marker the artwork's box centre maps to angle 0 at the third marker's height.
TEST_F(Mapping, WithThreeMarkersTheBoxCentreIsTheOrigin) {
  CZone* art = AddCurve({{0.1, 0.2, 0}, {0.11, 0.2, 0}});
  Pick({cylinder, axis0, axis1, radial, art});
  Side(1);
  Run(kCylindrical);
  const std::vector<CVect3D> points = MappedPoints();
  ASSERT_FALSE(points.empty());
  // The middle of the segment lies at angle 0: its ends are symmetric about the xz plane.
  EXPECT_NEAR(points.front().y, -points.back().y, 2e-4);
  EXPECT_NEAR(points.front().z, 0.02, 1e-9);
}

// Selections without a surface, with too few markers or without curves, and markers that give no
// axis or radius, are told; nothing changes and no step is recorded.
TEST_F(Mapping, WrongSelectionsAndMarkersAreToldBeforeAnyChange) {
  CZone* art = AddCurve({{0, 0, 0}, {0.01, 0, 0}});
  CZone* onAxis = AddMarker({0, 0, 0.03});
  CZone* atAxis0 = AddMarker({0, 0, 0});
  CZone* radialTwin = AddMarker({kR, 0, 0.02});
  Side(1);
  const struct {
    std::vector<CObDrafta*> picks;
    unsigned id;
    const char* message;
  } cases[] = {
      {{axis0, axis1, radial, art}, kCylindrical, "Invalide selection !"},
      {{cylinder, axis0, axis1, art}, kCylindrical, "Invalide selection !"},
      {{cylinder, axis0, axis1, radial}, kCylindrical, "Invalide selection !"},
      {{cylinder, axis0, axis1, radial, art}, kConical, "Invalide selection !"},
      {{cylinder, axis0, axis1, onAxis, art}, kCylindrical, "Markers position is wrong !!!"},
      {{cylinder, axis0, atAxis0, radial, art}, kCylindrical, "Markers position is wrong !!!"},
      {{cylinder, axis0, axis1, radial, radialTwin, art}, kConical, "Markers position is wrong !!!"},
  };
  for (const auto& c : cases) {
    boxes->Clear();
    Pick(c.picks);
    const Bytes before = Snapshot();
    Run(c.id);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(Snapshot(), before);
  }
  // Cancel in the dialog.
  accuracy = std::make_unique<dialogdriving::AnswerEveryModal>([](QWidget* w) { dialogdriving::Click(w, IDCANCEL); }, "Accuracy");
  boxes->Clear();
  Pick({cylinder, axis0, axis1, radial, art});
  const Bytes before = Snapshot();
  Run(kCylindrical);
  EXPECT_EQ(boxes->Count(), 0u);
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

// Conical mapping onto a cone from radius 20 mm at the base to 30 mm 50 mm higher: a segment up
// the artwork's y lands on the cone's line at angle 0, its radius growing with the height.
TEST_F(Mapping, ConicalMappingFollowsTheCone) {
  CObBrep* made = nullptr;
  ASSERT_TRUE(BrepCreateCone(GxVector3(0, 0, 0), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 0.02, 0.03, 0, 2 * kPi,
                             0.05, 2, 1, &made));
  CZone* cone = AddBrep(made);
  CZone* top = AddMarker({0.03, 0, 0.05});
  CZone* start = AddMarker({0, 0, 0});
  CZone* radial0 = AddMarker({0.02, 0, 0});
  CZone* art = AddCurve({{0, 0, 0}, {0, 0.05, 0}});
  Pick({cone, axis0, axis1, radial0, top, start, art});
  Side(1);
  Run(kConical);
  EXPECT_EQ(boxes->Count(), 0u) << LastMessage();
  EXPECT_EQ(UndoText(), ": Conical mapping ");
  const std::vector<CVect3D> points = MappedPoints();
  ASSERT_GE(points.size(), 2u);
  for (const CVect3D& p : points) {
    EXPECT_NEAR(std::hypot(p.x, p.y), 0.02 + 0.2 * p.z, 2e-4);
    EXPECT_NEAR(p.y, 0, 1e-9);
  }
  EXPECT_NEAR(std::min(points.front().z, points.back().z), 0, 1e-9);
  EXPECT_NEAR(std::max(points.front().z, points.back().z), 0.05, 1e-9);
}

// The conical radius runs linearly from radius1 at height 0 to radius2 at `height`; a ray that
// misses leaves the point on the reference cone.
TEST(MappingTransform, TheConicalRadiusFollowsTheHeight) {
  MappingContext c;
  c.conical = 1;
  c.radius1 = 1;
  c.radius2 = 2;
  c.height = 1;
  c.enclosingRadius = 3;
  const struct {
    double x, y, z;
    double radius, height;
  } cases[] = {{0, 0, 0, 1, 0}, {0, 1, 0, 2, 1}, {0, 0.5, 0, 1.5, 0.5}, {0, 0, 0.1, 1.1, 0}};
  for (const auto& t : cases) {
    GxVector3 p(t.x, t.y, t.z);
    MappingProjectPoint(&c, p);
    EXPECT_NEAR(std::hypot(p[0], p[1]), t.radius, 1e-12);
    EXPECT_NEAR(p[2], t.height, 1e-12);
  }
  // An arc length of a quarter turn at the height 0 radius.
  GxVector3 p(kPi / 2, 0, 0);
  MappingProjectPoint(&c, p);
  EXPECT_NEAR(p[0], 0, 1e-12);
  EXPECT_NEAR(p[1], 1, 1e-12);
}
