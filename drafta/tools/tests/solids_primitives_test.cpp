// The 3D primitive tools driven with the mouse and F2: the surfaces they make (checked on points
// of the made surfaces), Escape, sizes refused, the dialogs and the remembered values.
#include <cmath>

#include "objects/zone.h"
#include "dialogdriving.h"
#include "solids_testsupport.h"
#include "tools/canvastool.h"
#include "tools/elastic.h"
#include "tools/shapememory.h"

namespace {

using PrimitiveTools = SolidToolTest;

constexpr double kTol = 1e-6;  // metres, on points of the surfaces

struct Extremes {
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9, minZ = 1e9, maxZ = -1e9;
  void Add(const IwPoint3d& p) {
    minX = std::min(minX, p.x()), maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y()), maxY = std::max(maxY, p.y());
    minZ = std::min(minZ, p.z()), maxZ = std::max(maxZ, p.z());
  }
};

}  // namespace

// The family's model gesture: press at the centre, drag to the radius, click at the axis end.
TEST_F(PrimitiveTools, CylinderFromThreePointsThenItsHalfWithShift) {
  UseTool(68);
  DragMm(0, 0, 0, 5);
  ASSERT_EQ(doc->GetToolStep(), 100);
  EXPECT_EQ(LayerCount(), 0);
  ClickMm(20, 0);
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(doc->GetTool(), 68);  // the next one can be drawn at once
  EXPECT_EQ(doc->GetSelectionCount(), 1);
  Extremes e;
  const int n = ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(p.y() - Y(0), p.z()), 5 * kMm, kTol);
    e.Add(p);
  });
  ASSERT_GT(n, 0);
  // Along +x from the centre, length 20, all the way round.
  EXPECT_NEAR(e.minX, X(0), kTol);
  EXPECT_NEAR(e.maxX, X(20), kTol);
  EXPECT_NEAR(e.minZ, -5 * kMm, 1e-4);
  EXPECT_NEAR(e.maxZ, 5 * kMm, 1e-4);

  // One undo step takes it away again.
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(LayerCount(), 0);

  // Shift on the last click: the half from angle 0 (the side, +y) over the up vector (+z).
  DragMm(0, 0, 0, 5);
  ClickMm(20, 0, MK_SHIFT);
  ASSERT_EQ(LayerCount(), 1);
  Extremes half;
  ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) { half.Add(p); });
  EXPECT_GT(half.minZ, -kTol);
  EXPECT_NEAR(half.maxZ, 5 * kMm, 1e-4);
  EXPECT_NEAR(half.minY, Y(-5), 1e-4);
  EXPECT_NEAR(half.maxY, Y(5), 1e-4);
}

// Seen from above, the band shows the near half only; the cylinder made is whole.
TEST_F(PrimitiveTools, TopViewPreviewIsTheNearHalfButTheCylinderIsWhole) {
  ASSERT_EQ(Canvas().GetViewDirection(), 1);
  UseTool(68);
  DragMm(0, 0, 0, 5);
  MoveMm(20, 0, 0);
  CElasticShape* band = Canvas().GetRubberBand();
  ASSERT_NE(band, nullptr);
  CObDrafta* candidate = band->GetObject();
  ASSERT_NE(candidate, nullptr);
  Extremes preview;
  ForSurfacePoints(dynamic_cast<CObBrep*>(candidate->GetChild(0)), [&](const IwPoint3d& p) { preview.Add(p); });
  EXPECT_GT(preview.minZ, -kTol);
  ClickMm(20, 0);
  Extremes made;
  ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) { made.Add(p); });
  EXPECT_NEAR(made.minZ, -5 * kMm, 1e-4);
}

// The second radius point counts only away from the centre; the radii vary along the axis.
TEST_F(PrimitiveTools, ConeSkipsAClickAtTheCentre) {
  UseTool(71);
  DragMm(0, 0, 0, 6);
  ASSERT_EQ(doc->GetToolStep(), 2);
  ClickMm(0, 0);
  EXPECT_EQ(doc->GetToolStep(), 2);
  ClickMm(0, 3);
  ASSERT_EQ(doc->GetToolStep(), 100);
  ClickMm(20, 0);
  ASSERT_EQ(LayerCount(), 1);
  const int n = ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    const double t = (p.x() - X(0)) / (20 * kMm);
    EXPECT_GT(t, -1e-6);
    EXPECT_LT(t, 1 + 1e-6);
    EXPECT_NEAR(std::hypot(p.y() - Y(0), p.z()), (6 + (3 - 6) * t) * kMm, kTol);
  });
  EXPECT_GT(n, 0);
}

// A release within 5 pixels validates nothing; the release after a move makes the sphere.
TEST_F(PrimitiveTools, SphereIsMadeOnTheReleaseAfterTheBandMoved) {
  UseTool(69);
  PressMm(0, 0);
  ReleaseMm(0.2, 0);  // 2 pixels
  EXPECT_EQ(LayerCount(), 0);
  EXPECT_EQ(doc->GetToolStep(), 100);
  MoveMm(3, 0, 0);  // 30 pixels
  ClickMm(3, 0);
  ASSERT_EQ(LayerCount(), 1);
  Extremes e;
  ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(p.x() - X(0), p.y() - Y(0), p.z()), 3 * kMm, kTol);
    e.Add(p);
  });
  EXPECT_NEAR(e.minZ, -3 * kMm, 1e-4);  // latitudes 0 .. pi: the whole sphere
  EXPECT_NEAR(e.maxZ, 3 * kMm, 1e-4);
}

// The tube's radius is the absolute difference of the two distances from the centre.
TEST_F(PrimitiveTools, ToreTubeIsTheDifferenceOfTheDistances) {
  UseTool(70);
  DragMm(0, 0, 10, 0);
  ASSERT_EQ(doc->GetToolStep(), 100);
  ClickMm(7, 0);
  ASSERT_EQ(LayerCount(), 1);
  const int n = ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    const double fromAxis = std::hypot(p.x() - X(0), p.y() - Y(0));
    EXPECT_NEAR(std::hypot(fromAxis - 10 * kMm, p.z()), 3 * kMm, kTol);
  });
  EXPECT_GT(n, 0);
}

// Corners (0, 0) and (8, -4): centre (4, -2), semi-axes 4 and 2; the third from the last point.
TEST_F(PrimitiveTools, EllipsoidFromItsBoundingRectangle) {
  UseTool(72);
  DragMm(0, 0, 8, -4);
  ASSERT_EQ(doc->GetToolStep(), 100);
  ClickMm(4, 1);  // 3 from the centre
  ASSERT_EQ(LayerCount(), 1);
  const int n = ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    const double u = (p.x() - X(4)) / (4 * kMm), v = (p.y() - Y(-2)) / (2 * kMm), w = p.z() / (3 * kMm);
    EXPECT_NEAR(u * u + v * v + w * w, 1.0, 1e-6);
  });
  EXPECT_GT(n, 0);
}

// Four clicks; a fourth corner on the third gives the triangle-like patch of the step-2 candidate.
TEST_F(PrimitiveTools, BilinearWithTheFourthCornerOnTheThird) {
  UseTool(76);
  ClickMm(0, 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);  // no band before the second corner
  ClickMm(10, 0);
  ASSERT_EQ(doc->GetToolStep(), 2);
  ClickMm(0, 10);
  ASSERT_EQ(doc->GetToolStep(), 100);
  ClickMm(0, 10);
  ASSERT_EQ(LayerCount(), 1);
  const int n = ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    EXPECT_NEAR(p.z(), 0, kTol);
    EXPECT_GT(p.x() - X(0), -kTol);
    EXPECT_GT(p.y() - Y(0), -kTol);
    EXPECT_LT((p.x() - X(0)) + (p.y() - Y(0)), 10 * kMm + kTol);
  });
  EXPECT_GT(n, 0);
}

// Escape in the middle of any primitive gesture leaves the drawing as it was.
TEST_F(PrimitiveTools, EscapeLeavesTheDrawingUnchanged) {
  for (int tool : {68, 69, 70, 71, 72, 75, 76}) {
    SCOPED_TRACE(tool);
    UseTool(tool);
    const std::string before = DrawingBytes();
    PressMm(0, 0);
    MoveMm(10, 6);
    MoveMm(14, 9);
    Escape();
    ReleaseMm(14, 9);
    EXPECT_EQ(doc->GetToolStep(), 0);
    EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
    EXPECT_EQ(DrawingBytes(), before);
    EXPECT_EQ(LayerCount(), 0);
  }
}

// Primitives of no size are refused with a beep; nothing enters the drawing and no box opens.
TEST_F(PrimitiveTools, ZeroSizesAreRefusedWithABeep) {
  const struct {
    int tool;
    std::function<void(SolidToolTest&)> gesture;
  } cases[] = {
      // the axis end on the centre
      {68, [](SolidToolTest& t) { t.DragMm(0, 0, 0, 5), t.ClickMm(0, 0); }},
      // the sphere's point back on its centre
      {69, [](SolidToolTest& t) { t.ClickMm(0, 0), t.MoveMm(5, 0, 0), t.ClickMm(0, 0); }},
      // the tube's point on the middle circle
      {70, [](SolidToolTest& t) { t.DragMm(0, 0, 10, 0), t.ClickMm(0, 10); }},
      // a flat bounding rectangle
      {72, [](SolidToolTest& t) { t.DragMm(0, 0, 8, 0), t.ClickMm(4, 3); }},
      // a base without depth
      {75, [](SolidToolTest& t) { t.DragMm(0, 0, 10, 0), t.ClickMm(3, 12); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    UseTool(c.tool);
    const int beeps = Beeps();
    c.gesture(*this);
    EXPECT_EQ(Beeps(), beeps + 1);
    EXPECT_EQ(LayerCount(), 0);
    EXPECT_EQ(doc->GetToolStep(), 0);
  }
  EXPECT_EQ(boxes->Count(), 0u);
}

// F2 at the last step after a mouse gesture: the dialog shows the new second point with the
// centre and radius the last dialog left; Cancel changes nothing; OK makes the typed cylinder
// and remembers it.
TEST_F(PrimitiveTools, CylinderDialogFromTheGesture) {
  UseTool(68);
  DragMm(0, 0, 0, 5);
  MoveMm(20, 0, 0);
  const CVect3D seen = Seen(X(20), Y(0));
  const std::string before = DrawingBytes();
  int shown = 0;
  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      using namespace dialogdriving;
      ASSERT_NE(dlg, nullptr);
      ++shown;
      // Shown in the display unit, to its precision.
      EXPECT_NEAR(Length(dlg, CCylinderDlg::IDC_X2), seen.x, 1e-6);
      EXPECT_NEAR(Length(dlg, CCylinderDlg::IDC_Y2), seen.y, 1e-6);
      EXPECT_NEAR(Length(dlg, CCylinderDlg::IDC_X), 0.0, 1e-9);
      EXPECT_NEAR(Length(dlg, CCylinderDlg::IDC_RADIUS), 0.01, 1e-9);
      EXPECT_TRUE(Checked(dlg, 1366));  // the third preset, the whole turn
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(DrawingBytes(), before);
  EXPECT_EQ(doc->GetToolStep(), 100);  // the gesture goes on
  EXPECT_NE(Canvas().GetRubberBand(), nullptr);
  EXPECT_EQ(Primitives().cylinder.radius, 0.01);

  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      using namespace dialogdriving;
      TypeMetres(dlg, CCylinderDlg::IDC_X, X(0));
      TypeMetres(dlg, CCylinderDlg::IDC_Y, Y(0));
      TypeMetres(dlg, CCylinderDlg::IDC_Z, 0);
      TypeMetres(dlg, CCylinderDlg::IDC_X2, X(30));
      TypeMetres(dlg, CCylinderDlg::IDC_Y2, Y(0));
      TypeMetres(dlg, CCylinderDlg::IDC_RADIUS, 2 * kMm);
      dialogdriving::Click(dlg, CCylinderDlg::IDC_PRESET);  // the first half: 0 to 180 degrees
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 1);
  EXPECT_EQ(doc->GetToolStep(), 0);
  EXPECT_EQ(Canvas().GetRubberBand(), nullptr);
  Extremes e;
  ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    EXPECT_NEAR(std::hypot(p.y() - Y(0), p.z()), 2 * kMm, kTol);
    e.Add(p);
  });
  EXPECT_NEAR(e.maxX, X(30), kTol);
  EXPECT_GT(e.minZ, -kTol);
  EXPECT_NEAR(Primitives().cylinder.radius, 2 * kMm, 1e-15);
  EXPECT_EQ(Primitives().cylinder.end, kPi);
}

// The angle mode handed to the dialogs follows the keys held with F2.
TEST_F(PrimitiveTools, DialogAngleModeFollowsTheKeys) {
  const struct {
    int keys;
    int mode;
  } cases[] = {{0, 2}, {kToolFlagShift, 0}, {kToolFlagCtrl, 1}, {kToolFlagShift | kToolFlagCtrl, 0}};
  int mode = -1;
  // The sphere's preset buttons, by mode.
  const int presets[4] = {CSphereDlg::IDC_PRESET, 1362, 1364, 1363};
  dialogdriving::AnswerEveryModal user([&](QWidget* dlg) {
    mode = -1;
    for (int m = 0; m < 4; ++m)
      if (dialogdriving::Checked(dlg, presets[m])) mode = m;
    dialogdriving::Click(dlg, IDCANCEL);
  });
  UseTool(69);
  for (const auto& c : cases) {
    Canvas().DispatchToolEvent(kToolEventTypePosition, c.keys);
    EXPECT_EQ(mode, c.mode) << c.keys;
  }
}

// The tore's dialog: the point on the middle circle lies at the middle radius along +x.
TEST_F(PrimitiveTools, ToreDialogPlacesTheMiddleCircleAroundTheTypedCentre) {
  UseTool(70);
  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      using namespace dialogdriving;
      TypeMetres(dlg, CToreDlg::IDC_X, X(5));
      TypeMetres(dlg, CToreDlg::IDC_Y, Y(5));
      TypeMetres(dlg, CToreDlg::IDC_Z, 0.001);
      TypeMetres(dlg, CToreDlg::IDC_MIDDLE_RADIUS, 6 * kMm);
      TypeMetres(dlg, CToreDlg::IDC_TUBE_RADIUS, 1 * kMm);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 1);
  ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) {
    const double fromAxis = std::hypot(p.x() - X(5), p.y() - Y(5));
    EXPECT_NEAR(std::hypot(fromAxis - 6 * kMm, p.z() - 0.001), 1 * kMm, kTol);
  });
}

// The tore's remembered centre is the shapes' reference point: the dialog offers the corner of
// the last rectangle while the gesture has not set a centre of its own, and the centre typed
// becomes the next rectangle dialog's reference point.
TEST_F(PrimitiveTools, ToreCentreIsTheShapesReferencePoint) {
  UseTool(50);
  DragMm(-8, -6, -2, -1);
  ASSERT_EQ(LayerCount(), 1);
  const CVect3D corner = TheShapeMemory().RefPoint;
  EXPECT_NEAR(corner.x, X(-8), 1e-4);

  UseTool(70);
  ClickMm(5, 5);
  ASSERT_EQ(doc->GetToolStep(), 1);
  int shown = 0;
  MoveMm(9, 5);
  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      EXPECT_NEAR(dialogdriving::Length(dlg, CToreDlg::IDC_X), corner.x, 1e-6);
      EXPECT_NEAR(dialogdriving::Length(dlg, CToreDlg::IDC_Y), corner.y, 1e-6);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(shown, 1);
  Escape();

  {
    dialogdriving::Answer answer([&](QWidget* dlg) {
      using namespace dialogdriving;
      TypeMetres(dlg, CToreDlg::IDC_X, X(3));
      TypeMetres(dlg, CToreDlg::IDC_Y, Y(4));
      TypeMetres(dlg, CToreDlg::IDC_Z, 0);
      TypeMetres(dlg, CToreDlg::IDC_MIDDLE_RADIUS, 6 * kMm);
      TypeMetres(dlg, CToreDlg::IDC_TUBE_RADIUS, 1 * kMm);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 2);
  UseTool(50);
  {
    using namespace dialogdriving;
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++shown;
      EXPECT_NEAR(Metres(dlg, 1188), X(3), 1e-6);
      EXPECT_NEAR(Metres(dlg, 1189), Y(4), 1e-6);
      dialogdriving::Click(dlg, IDCANCEL);
    });
    F2();
  }
  EXPECT_EQ(shown, 2);
}

// The remembered values at program start.
TEST_F(PrimitiveTools, RememberedValuesStartAsDocumented) {
  const PrimitiveMemory& m = Primitives();
  EXPECT_EQ(m.cylinder.centre, CVect3D(0, 0, 0));
  EXPECT_EQ(m.cylinder.second, CVect3D(0, 0.01, 0));
  EXPECT_EQ(m.cylinder.radius, 0.01);
  EXPECT_EQ(m.cylinder.start, 0.0);
  EXPECT_EQ(m.cylinder.end, 2 * kPi);
  EXPECT_EQ(m.cylinder.mode, 0);
  EXPECT_EQ(m.cone.second, CVect3D(0, 0.01, 0));
  EXPECT_EQ(m.cone.radius1, 0.02);
  EXPECT_EQ(m.cone.radius2, 0.01);
  EXPECT_EQ(m.cone.end, 2 * kPi);
  EXPECT_EQ(m.sphere.radius, 0.01);
  EXPECT_EQ(m.sphere.end, kPi);
  EXPECT_EQ(m.sphere.revolution, 2 * kPi);
  EXPECT_EQ(m.tore.middleRadius, 0.01);
  EXPECT_EQ(m.tore.tubeRadius, 0.001);
  EXPECT_EQ(m.tore.end, 2 * kPi);
  EXPECT_EQ(m.tore.revolution, 2 * kPi);
  EXPECT_EQ(m.ellipsoid.a, 0.04);
  EXPECT_EQ(m.ellipsoid.b, 0.02);
  EXPECT_EQ(m.ellipsoid.c, 0.02);
  EXPECT_EQ(m.ellipsoid.end, kPi);
  for (const CVect3D& c : m.bilinear.corners) EXPECT_EQ(c, CVect3D(0, 0, 0));
  EXPECT_EQ(m.box.corner1, CVect3D(0, 0, 0));
  EXPECT_EQ(m.box.height, 0.0);
}

// The bilinear dialog receives the corners placed so far and makes the typed patch.
TEST_F(PrimitiveTools, BilinearDialogTakesTheCornersPlacedSoFar) {
  UseTool(76);
  ClickMm(0, 0);
  ClickMm(10, 0);
  MoveMm(0, 10, 0);
  const CVect3D seen0 = Seen(X(0), Y(0)), seen1 = Seen(X(10), Y(0));
  Seen(X(0), Y(10));
  {
    using namespace dialogdriving;
    Answer answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      // Bottom-left, bottom-right, top-left, top-right: x, y and z of each.
      const int ids[4][3] = {{1321, 1151, 1152}, {1159, 1160, 1161}, {1153, 1154, 1155}, {1156, 1157, 1158}};
      const auto expectShown = [&](int corner, const CVect3D& p) {
        EXPECT_NEAR(Metres(dlg, ids[corner][0]), p.x, 1e-6) << corner;
        EXPECT_NEAR(Metres(dlg, ids[corner][1]), p.y, 1e-6) << corner;
        EXPECT_NEAR(Metres(dlg, ids[corner][2]), p.z, 1e-6) << corner;
      };
      expectShown(0, seen0);
      expectShown(1, seen1);
      expectShown(3, CVect3D(0, 0, 0));  // not placed yet: the remembered one
      TypeMetres(dlg, 1153, X(0));
      TypeMetres(dlg, 1154, Y(10));
      TypeMetres(dlg, 1155, 0);
      TypeMetres(dlg, 1156, X(10));
      TypeMetres(dlg, 1157, Y(10));
      TypeMetres(dlg, 1158, 0.002);
      dialogdriving::Click(dlg, IDOK);
    });
    F2();
  }
  ASSERT_EQ(LayerCount(), 1);
  Extremes e;
  ForSurfacePoints(BrepOf(0), [&](const IwPoint3d& p) { e.Add(p); });
  EXPECT_NEAR(e.maxZ, 0.002, kTol);
  EXPECT_NEAR(e.maxX, X(10), kTol);
}
