// Relief approximation by a NURBS surface: within the error bound over a worked bump, through the
// requested control points with the empty nodes at the lowest height, and the refusals.
#include <gtest/gtest.h>

#include <QtWidgets/QWidget>

#include <cmath>

#include "commands/relief/reliefapprox.h"
#include "dialogdriving.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/obbrep.h"
#include "objects/zone.h"
#include "relief/dialogs/surfaceapproximationdlg.h"
#include "relief/object/vbitmap.h"
#include "reliefmode_fixture.h"
#include "ui/modaltest.h"

namespace {

// A smooth bump 2 mm high over 12 x 10 mm, sampled on 13 x 11 nodes.
float ApproxBump(int i, int j) {
  const double x = i / 12.0 - 0.5, y = j / 10.0 - 0.5;
  return float(0.002 * std::exp(-8 * (x * x + y * y)));
}

using ReliefApproxTest = ReliefCommandTest;

TEST_F(ReliefApproxTest, TheSurfaceStaysWithinTheErrorBoundBesideTheRelief) {
  CZone* relief = AddRelief(13, 11, 0, 0, 0.012, 0.01, ApproxBump);
  Pick({relief});
  EXPECT_TRUE(Enabled(34004));
  qv::ui::NextModal answer([](QWidget* w) {
    if (w) dialogdriving::Click(w, 1);  // "Error bound", 0.1 mm
  });
  Run(34004);
  ASSERT_EQ(LayerCount(), 2);
  EXPECT_EQ(Child(0), relief);  // the relief stays
  CObBrep* surface = BrepAt(1);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(UndoText(), ": Surface");
  for (int j = 0; j < 11; j += 2)
    for (int i = 0; i < 13; i += 3)
      EXPECT_LT(DistanceToSurface(surface, CVect3D(i * 0.001, j * 0.001, ApproxBump(i, j))), 0.0001) << i << "," << j;
}

TEST_F(ReliefApproxTest, EmptyNodesEnterTheFitAtTheLowestHeight) {
  CZone* group = AddRelief(5, 5, 0, 0, 0.004, 0.004, [](int i, int j) {
    return i == 2 && j == 2 ? CVbitmap::kEmpty : float(0.001 + 0.0001 * i);
  });
  auto* relief = static_cast<CVbitmap*>(group->GetChild(0));
  // As many control points as nodes: the surface passes through every node.
  std::unique_ptr<CObBrep> surface(reliefcmd::ApproximateRelief(*relief, 1, 0, 5, 5));
  ASSERT_NE(surface, nullptr);
  EXPECT_LT(DistanceToSurface(surface.get(), CVect3D(0.002, 0.002, 0.001)), 1e-6);
  EXPECT_LT(DistanceToSurface(surface.get(), CVect3D(0.004, 0.001, 0.0014)), 1e-6);
}

TEST_F(ReliefApproxTest, TheRefusals) {
  CZone* relief = AddRelief(5, 4, 0, 0, 0.004, 0.003, [](int, int) { return 0.001f; });
  const Bytes drawing = Snapshot();
  struct Case {
    const char* what;
    const char* u;
    const char* v;
    const char* message;
  } cases[] = {
      {"more points than nodes", "6", "4", "Resolution must be less than Relivo's"},
      {"fewer than three points", "2", "2", "Unable to perform this operation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boxes->Clear();
    Pick({relief});
    qv::ui::NextModal answer([&](QWidget* w) {
      if (!w) return;
      dialogdriving::Click(w, CSurfaceApproximationDlg::IDC_POINTS_METHOD);
      dialogdriving::Enter(w, CSurfaceApproximationDlg::IDC_POINTS_U, c.u);
      dialogdriving::Enter(w, CSurfaceApproximationDlg::IDC_POINTS_V, c.v);
      dialogdriving::Click(w, 1);
    });
    Run(34004);
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(Snapshot(), drawing);
  }
  CZone* other = AddRelief(3, 3, 0.01, 0, 0.002, 0.002, [](int, int) { return 0.f; });
  Pick({relief, other});
  EXPECT_FALSE(Enabled(34004));
}

}  // namespace
