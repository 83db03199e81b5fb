// The primitive commands from markers: the angle range each modifier chooses for every shape, the
// markers read in the order they were selected, and a refusal told to the user with the
// program's failure message.
#include <cmath>
#include <memory>
#include <vector>

#include "docgeometry_fixture.h"
#include "document/docgeometry.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "objects/calque.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class PrimitivesFromMarkers : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
  }
  void TearDown() override {
    boxes.reset();
    GeometryTest::TearDown();
  }
  // Markers at the points, selected in this order.
  void Markers(std::initializer_list<CVect3D> points) {
    std::vector<CObDrafta*> groups;
    int i = 0;
    for (const CVect3D& p : points) groups.push_back(AddMarker("m" + std::to_string(i++), p));
    doc->Select(nullptr);
    for (CObDrafta* g : groups) doc->ToggleSelect(g);
  }
  // Grid points of the surfaces of the newest layer child's B-rep.
  std::vector<CVect3D> MadePoints() {
    std::vector<CVect3D> out;
    const int n = doc->GetCurrentLayer()->GetChildCount();
    auto* brep = n ? dynamic_cast<CObBrep*>(Child(n - 1)->GetChild(0)) : nullptr;
    if (!brep || !brep->GetBrep()) return out;
    IwTA<IwSurface*> surfaces;
    brep->GetBrep()->GetSurfaces(surfaces);
    for (unsigned s = 0; s < surfaces.GetSize(); ++s) {
      const IwExtent2d domain = surfaces[s]->GetNaturalUVDomain();
      for (int i = 0; i <= 12; ++i)
        for (int j = 0; j <= 12; ++j) {
          IwPoint3d p;
          surfaces[s]->EvaluatePoint(domain.Evaluate(i / 12.0, j / 12.0), p);
          out.emplace_back(p.x(), p.y(), p.z());
        }
    }
    return out;
  }
  std::unique_ptr<qv::ui::MessageBoxRecorder> boxes;
};

}  // namespace

// Cylinder about z from the first marker, angle 0 towards +x: Shift keeps y >= 0 (0 .. pi), Ctrl
// y <= 0 (pi .. 2 pi), neither the whole turn. Sphere about the first marker: Shift the lower
// half (0 .. pi/2 from the south pole), Ctrl the upper half, neither all of it.
TEST_F(PrimitivesFromMarkers, ModifiersChooseTheAngleRange) {
  const struct {
    unsigned id;
    int keys;
    double lo, hi;  // expected range of y (cylinder) or z (sphere)
    bool sphere;
  } cases[] = {
      {32897, 0, -0.004, 0.004, false},       {32897, kKeyShift, 0, 0.004, false},
      {32897, kKeyControl, -0.004, 0, false}, {32898, 0, -0.004, 0.004, true},
      {32898, kKeyShift, -0.004, 0, true},    {32898, kKeyControl, 0, 0.004, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " keys " << c.keys);
    if (c.sphere)
      Markers({{0, 0, 0}, {0.004, 0, 0}});
    else
      Markers({{0, 0, 0}, {0, 0, 0.01}, {0.004, 0, 0}});
    HoldKeys(c.keys);
    Run(c.id);
    const std::vector<CVect3D> points = MadePoints();
    ASSERT_FALSE(points.empty());
    double lo = 1, hi = -1;
    for (const CVect3D& p : points) {
      const double v = c.sphere ? p.z : p.y;
      lo = std::min(lo, v), hi = std::max(hi, v);
    }
    // The grid need not land on the extreme angle: within a few micrometres of it.
    EXPECT_NEAR(lo, c.lo, 2e-5);
    EXPECT_NEAR(hi, c.hi, 2e-5);
  }
}

// A cone whose fourth marker is as far from the first as the third is a cylinder.
TEST_F(PrimitivesFromMarkers, ConeWithEqualRadiiIsACylinder) {
  Markers({{0, 0, 0}, {0, 0, 0.01}, {0.004, 0, 0}, {0, 0.004, 0}});
  Run(32925);
  const std::vector<CVect3D> points = MadePoints();
  ASSERT_FALSE(points.empty());
  for (const CVect3D& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), 0.004, 1e-9);
}

// Markers that give no frame are told, and a shape the modeller refuses is told with the
// program's failure message; nothing is recorded.
TEST_F(PrimitivesFromMarkers, RefusalsAreToldAndRecordNothing) {
  Markers({{0, 0, 0}, {0.01, 0, 0}, {0.02, 0, 0}});  // on one line
  const Bytes before = Snapshot();
  Run(32897);
  EXPECT_EQ(boxes->Last().text, "Markers position is wrong !!!");
  EXPECT_EQ(Snapshot(), before);
  doc->CreateSphere(CVect3D(0, 0, 0), 0.01, 0, 4, 2 * kPi);  // beyond the pole
  EXPECT_EQ(boxes->Last().text, "Unable to perform this operation");
  EXPECT_EQ(Snapshot(), before);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}
