// The primitive commands: built at once from the selected markers when their number fits,
// otherwise the tool; chosen again, back to the mode's default tool. And the document's builders
// when the modeller refuses the values.
#include <cmath>

#include "document/docgeometry.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/zone.h"
#include "solids_testsupport.h"

namespace {

class PrimitiveCommands : public SolidToolTest {
 protected:
  void SetUp() override {
    SolidToolTest::SetUp();
    doc->SetMode(kModeObjects);
  }
  // Markers at the points (metres), each in a group of its own, selected in this order.
  void SelectMarkers(std::initializer_list<CVect3D> points) {
    doc->Select(nullptr);
    for (const CVect3D& p : points) {
      auto* marker = new CMarker;
      marker->SetPosition(p.x, p.y, p.z);
      auto* group = new CZone;
      group->AddChild(marker);
      group->RefreshBox();
      layer->AddChild(group);
      doc->ToggleSelect(group);
    }
    markers = LayerCount();
  }
  // The made object: the layer's newest child after the markers.
  CObBrep* Made() { return LayerCount() > markers ? BrepOf(LayerCount() - 1) : nullptr; }
  int markers = 0;
};

}  // namespace

// Three markers: the axis from the first to the second, radius and angle 0 towards the third;
// Shift keeps the half from the third marker's side over the normal.
TEST_F(PrimitiveCommands, CylinderFromThreeMarkers) {
  for (int keys : {0, kKeyShift}) {
    SCOPED_TRACE(keys);
    SelectMarkers({{0, 0, 0}, {0, 0, 0.01}, {0.004, 0, 0}});
    doc->OnCreateCylinder(keys);
    CObBrep* made = Made();
    ASSERT_NE(made, nullptr);
    double minY = 1, maxY = -1;
    ForSurfacePoints(made, [&](const IwPoint3d& p) {
      EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.004, 1e-9);
      EXPECT_GT(p.z(), -1e-9);
      EXPECT_LT(p.z(), 0.01 + 1e-9);
      minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    });
    // The normal is axis x radius direction = +y: the half turn from +x goes over +y.
    EXPECT_NEAR(maxY, 0.004, 1e-5);
    if (keys)
      EXPECT_GT(minY, -1e-9);
    else
      EXPECT_NEAR(minY, -0.004, 1e-5);
  }
}

// With three markers the cone is pointed; the bilinear surface repeats its third corner.
TEST_F(PrimitiveCommands, ThreeMarkersGiveAPointedConeAndATriangularPatch) {
  SelectMarkers({{0, 0, 0}, {0, 0, 0.01}, {0.004, 0, 0}});
  doc->OnCreateCone(0);
  ASSERT_NE(Made(), nullptr);
  ForSurfacePoints(Made(), [&](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(p.x(), p.y()), 0.004 * (1 - p.z() / 0.01), 1e-9);
  });
  SelectMarkers({{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}});
  doc->OnCreateBilinearSurface();
  ASSERT_NE(Made(), nullptr);
  ForSurfacePoints(Made(), [&](const IwPoint3d& p) {
    EXPECT_NEAR(p.z(), 0, 1e-12);
    EXPECT_LT(p.x() + p.y(), 0.01 + 1e-9);
  });
}

// Sphere, tore and ellipsoid patch from their markers.
TEST_F(PrimitiveCommands, RoundPrimitivesFromMarkers) {
  SelectMarkers({{0.01, 0.01, 0}, {0.013, 0.014, 0}});
  doc->OnCreateSphere(0);
  ASSERT_NE(Made(), nullptr);
  ForSurfacePoints(Made(), [&](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(p.x() - 0.01, p.y() - 0.01, p.z()), 0.005, 1e-9);
  });
  // Centre, a point of the axis, a point of the middle circle, a point at the tube's radius.
  SelectMarkers({{0, 0, 0}, {0, 0, 1}, {0.01, 0, 0}, {0.01, 0, 0.002}});
  doc->OnCreateTore(0);
  ASSERT_NE(Made(), nullptr);
  ForSurfacePoints(Made(), [&](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(std::hypot(p.x(), p.y()) - 0.01, p.z()), 0.002, 1e-9);
  });
  SelectMarkers({{0, 0, 0}, {0.004, 0, 0}, {0, 0.002, 0}, {0, 0, 0.003}});
  doc->OnCreateEllipsoidPatch(0);
  ASSERT_NE(Made(), nullptr);
  ForSurfacePoints(Made(), [&](const IwPoint3d& p) {
    const double u = p.x() / 0.004, v = p.y() / 0.002, w = p.z() / 0.003;
    EXPECT_NEAR(u * u + v * v + w * w, 1, 1e-6);
  });
}

// A marker count that does not fit starts the tool; the command again goes back to the default
// tool; the box command always starts its tool.
TEST_F(PrimitiveCommands, OtherCountsStartTheToolAndTheCommandAgainLeavesIt) {
  SelectMarkers({{0, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}});
  const struct {
    void (*command)(CDraftaDoc&);
    int tool;
  } cases[] = {
      {[](CDraftaDoc& d) { d.OnCreateSphere(0); }, 69},
      {[](CDraftaDoc& d) { d.OnCreateTore(0); }, 70},
      {[](CDraftaDoc& d) { d.OnCreateEllipsoidPatch(0); }, 72},
      {[](CDraftaDoc& d) { d.OnCreateBox(); }, 75},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    c.command(*doc);
    EXPECT_EQ(doc->GetTool(), c.tool);
    EXPECT_EQ(LayerCount(), markers);
    c.command(*doc);
    EXPECT_EQ(doc->GetTool(), doc->GetDefaultTool());
  }
}

// Markers that give no frame, and values the modeller refuses, are told to the user; nothing is
// recorded.
TEST_F(PrimitiveCommands, RefusedValuesAreToldAndNothingIsMade) {
  SelectMarkers({{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}});  // on one line: no normal
  doc->OnCreateCylinder(0);
  EXPECT_EQ(LayerCount(), markers);
  EXPECT_EQ(boxes->Count(), 1u);
  SelectMarkers({{0, 0, 0}, {0, 0, 1}, {0.01, 0, 0}, {0.01, 0, 0}});  // tube of no radius
  doc->OnCreateTore(0);
  EXPECT_EQ(LayerCount(), markers);
  EXPECT_EQ(boxes->Count(), 2u);
  const std::string before = DrawingBytes();
  doc->CreateSphere(CVect3D(0, 0, 0), 0.01, 0, 4, 2 * kPi);  // beyond the pole
  EXPECT_EQ(DrawingBytes(), before);
  EXPECT_EQ(boxes->Count(), 3u);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}
