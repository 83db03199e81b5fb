// Material, grid and guides as undo steps, the fitting of the drawing into a changed material,
// and the origin shift. The fixture's material is 8 x 4 with margins 0.5: the working box is
// (0.5, 0.5) to (7.5, 3.5).
#include <gtest/gtest.h>

#include <QPushButton>
#include <cmath>
#include <memory>

#include "docgeometry_fixture.h"
#include "document/docgeometry.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/modaltest.h"

namespace {

MaterialSettings Settings(double width, double height, double left, double right, double bottom, double top) {
  MaterialSettings s;
  s.width = width;
  s.height = height;
  s.depth = 1;
  s.left = left;
  s.right = right;
  s.bottom = bottom;
  s.top = top;
  return s;
}

CRepere* GuideAt(CTravail* plate, int i) { return static_cast<CRepere*>(plate->GetGuides()->GetChild(i)); }

void ExpectGuide(CRepere* guide, int kind, double value, const CVect3D& anchor) {
  int k;
  double v;
  CVect3D a;
  guide->GetGuide(k, v, a);
  EXPECT_EQ(k, kind);
  EXPECT_EQ(v, value);
  if (kind == kGuideInclined) {
    EXPECT_EQ(a.x, anchor.x);
    EXPECT_EQ(a.y, anchor.y);
  }
  EXPECT_EQ(a.z, anchor.z);
}

}  // namespace

class MaterialTest : public GeometryTest {
 protected:
  void SetUp() override {
    GeometryTest::SetUp();
    g = AddRect("g", 1, 1, 2, 2);
  }
  CZone* g = nullptr;
};

TEST_F(MaterialTest, AdjustingTheCompositionFitsTheDrawingIntoTheNewWorkingBox) {
  struct Case {
    const char* what;
    MaterialSettings settings;
    int keepRatio;
    double box[4];
    double tolerance;
  } cases[] = {
      // Only the side margins change: the working box halves in width (7 to 3.5) although the
      // material keeps its size; x is scaled by 0.5 about the centre 4.
      {"margins only", Settings(8, 4, 2.25, 2.25, 0.5, 0.5), 0, {2.5, 1, 3, 2}, 0},
      // Twice as wide, same height, keeping the ratio: r = 1, the drawing only follows the centre.
      {"wider, keeping the ratio", Settings(16, 4, 0.5, 0.5, 0.5, 0.5), 1, {5, 1, 6, 2}, 0},
      // The same without keeping it: stretched by 15 / 7 in x only.
      {"wider", Settings(16, 4, 0.5, 0.5, 0.5, 0.5), 0, {8 - 3 * 15.0 / 7, 1, 8 - 2 * 15.0 / 7, 2}, 1e-12},
  };
  for (const Case& c : cases) {
    const Bytes before = Snapshot();
    doc->EditMaterial(c.settings, 1, c.keepRatio);
    EXPECT_EQ(UndoText(), ": Edit material") << c.what;
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1) << c.what;
    const CCube3D box = BoxOf(0);
    EXPECT_NEAR(box.GetMin().x, c.box[0], c.tolerance) << c.what;
    EXPECT_NEAR(box.GetMin().y, c.box[1], c.tolerance) << c.what;
    EXPECT_NEAR(box.GetMax().x, c.box[2], c.tolerance) << c.what;
    EXPECT_NEAR(box.GetMax().y, c.box[3], c.tolerance) << c.what;
    double x0, y0, z0, w, h, d;
    plate->GetSupport()->GetDimensions(&x0, &y0, &z0, &w, &h, &d);
    EXPECT_EQ(w, c.settings.width);
    // The layers were replaced by their fitted copies: the current layer followed.
    EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), plate->GetChild(0)) << c.what;
    // One undo gives back the material and the drawing, and the current layer follows back.
    doc->GetUndoStack()->Undo();
    EXPECT_TRUE(Snapshot() == before) << c.what;
    EXPECT_EQ(static_cast<CObDrafta*>(doc->GetCurrentLayer()), plate->GetChild(0)) << c.what;
    EXPECT_EQ(doc->GetCurrentLayer(), layer) << c.what;
    doc->GetUndoStack()->Reset();
  }
}

TEST_F(MaterialTest, WithoutAdjustingOnlyTheMaterialChanges) {
  CObDrafta* before = Child(0);
  doc->EditMaterial(Settings(10, 5, 1, 1, 1, 1), 0, 0);
  EXPECT_EQ(Child(0), before);
  CCube3D work;
  plate->GetSupport()->GetWorkBox(work);
  EXPECT_EQ(work.GetMin().x, 1);
  EXPECT_EQ(work.GetMax().x, 9);
  EXPECT_EQ(work.GetMax().y, 4);
}

TEST_F(MaterialTest, AnOldWorkingBoxWithoutWidthLeavesThatAxisUnscaled) {
  plate->GetSupport()->SetMarginsX(4, 4);  // working box 0 wide
  doc->EditMaterial(Settings(8, 4, 0.5, 0.5, 0.5, 0.5), 1, 0);
  const CCube3D box = BoxOf(0);
  EXPECT_EQ(box.GetMin().x, 1);
  EXPECT_EQ(box.GetMax().x, 2);
  for (int keepRatio : {0, 1}) {
    doc->GetUndoStack()->Undo();
    doc->EditMaterial(Settings(8, 4, 0.5, 0.5, 1, 1), 1, keepRatio);
    const CCube3D b = BoxOf(0);
    EXPECT_TRUE(std::isfinite(b.GetMin().x) && std::isfinite(b.GetMin().y));
    // Keeping the ratio, the one usable factor applies to both axes.
    EXPECT_NEAR(b.GetMax().x - b.GetMin().x, keepRatio ? 2.0 / 3 : 1, 1e-15);
    EXPECT_NEAR(b.GetMax().y - b.GetMin().y, 2.0 / 3, 1e-15);
  }
}

TEST_F(MaterialTest, CancellingAMaterialOrGridDialogRecordsNothing) {
  for (unsigned id : {32828u, 33097u, 32835u}) {
    qv::ui::NextModal cancel([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      qv::ui::FindButton(dlg, "Cancel")->click();
    });
    Run(id);
    EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 0) << id;
  }
  // The grid dialog's OK: the grid as it was, in one "Edit grid" step.
  qv::ui::NextModal ok([](QWidget* dlg) {
    ASSERT_NE(dlg, nullptr);
    qv::ui::FindButton(dlg, "OK")->click();
  });
  Run(32835);
  EXPECT_EQ(UndoText(), ": Edit grid");
}

TEST_F(MaterialTest, EditingTheGridReplacesItInOneStep) {
  const Bytes before = Snapshot();
  CGrille* old = plate->GetGrid();
  double sx, sy, sz;
  old->GetSteps(sx, sy, sz);
  // A step of 0 (the dialog allows it) keeps that axis's step: the grid takes positive ones.
  doc->EditGrid(CVect3D(0.25, 0.5, 0), CVect3D(1, 2, 3), 1, 0);
  CGrille* grid = plate->GetGrid();
  EXPECT_NE(grid, old);
  double x, y, z;
  grid->GetSteps(x, y, z);
  EXPECT_EQ(x, 0.25);
  EXPECT_EQ(y, 0.5);
  EXPECT_EQ(z, sz);
  grid->GetOrigin(x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(z, 3);
  EXPECT_EQ(grid->IsActive(), 1);
  EXPECT_EQ(grid->IsVisible(), 0);
  EXPECT_EQ(UndoText(), ": Edit grid");
  doc->GetUndoStack()->Undo();
  EXPECT_EQ(plate->GetGrid(), old);
  EXPECT_TRUE(Snapshot() == before);
}

TEST_F(MaterialTest, GuideOperationsAreOneStepEach) {
  // A step that removes every guide of an empty container is still a step.
  doc->RemoveAllGuides();
  EXPECT_EQ(UndoText(), ": Remove all guide");
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), 1);

  doc->AddGuide(kGuideInclined, 0.5, CVect3D(1, 2, 0.25));
  EXPECT_EQ(UndoText(), ": Add guide");
  doc->AddGuideAtPoint(kGuideHorizontal, CVect3D(1, 2, 3));
  doc->AddGuideAtPoint(kGuideVertical, CVect3D(1, 2, 3));
  doc->AddGuideAtPoint(kGuideDepth, CVect3D(1, 2, 3));
  ASSERT_EQ(plate->GetGuides()->GetChildCount(), 4);
  ExpectGuide(GuideAt(plate, 0), kGuideInclined, 0.5, CVect3D(1, 2, 0.25));
  ExpectGuide(GuideAt(plate, 1), kGuideHorizontal, 2, CVect3D(0, 0, 0));
  ExpectGuide(GuideAt(plate, 2), kGuideVertical, 1, CVect3D(0, 0, 0));
  ExpectGuide(GuideAt(plate, 3), kGuideDepth, 3, CVect3D(0, 0, 0));

  const Bytes four = Snapshot();
  std::unique_ptr<CObDrafta> guidesBefore(plate->GetGuides()->Clone());
  CRepere* vertical = GuideAt(plate, 2);
  doc->MoveGuide(vertical, 0.5, 7, 0);
  EXPECT_EQ(UndoText(), ": Move guide");
  ExpectGuide(GuideAt(plate, 2), kGuideVertical, 1.5, CVect3D(0, 0, 0));
  doc->ChangeGuide(GuideAt(plate, 1), kGuideVertical, 3, CVect3D(0, 0, 0));
  EXPECT_EQ(UndoText(), ": Edit guide");
  ExpectGuide(GuideAt(plate, 1), kGuideVertical, 3, CVect3D(0, 0, 0));
  doc->RemoveGuide(GuideAt(plate, 0));
  EXPECT_EQ(UndoText(), ": Remove guide");
  EXPECT_EQ(plate->GetGuides()->GetChildCount(), 3);
  doc->RemoveAllGuides();
  EXPECT_EQ(plate->GetGuides()->GetChildCount(), 0);
  for (int i = 0; i < 4; ++i) doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(plate->GetGuides(), guidesBefore.get()));
  EXPECT_TRUE(Snapshot() == four);

  // The Make forms record nothing.
  const int steps = doc->GetUndoStack()->GetStepCount();
  delete doc->MakeGuide(kGuideVertical, 1, CVect3D(0, 0, 0));
  delete doc->MakeMovedGuide(GuideAt(plate, 0), 1, 1, 1);
  EXPECT_EQ(doc->MakeGuideAtPoint(kGuideInclined, CVect3D(0, 0, 0)), nullptr);
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
  EXPECT_EQ(plate->GetGuides()->GetChildCount(), 4);
}

TEST_F(MaterialTest, TheGuideDialogEndsWithOneAction) {
  plate->GetSupport()->SetMarginsZ(0.125, 0);  // working surface at z = -0.125
  // "&Add" on an empty container: a horizontal guide at 0 anchored on the working surface.
  {
    qv::ui::NextModal add([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      qv::ui::FindButton(dlg, "&Add")->click();
    });
    Run(32836);
  }
  ASSERT_EQ(plate->GetGuides()->GetChildCount(), 1);
  ExpectGuide(GuideAt(plate, 0), kGuideHorizontal, 0, CVect3D(0, 0, -0.125));
  doc->AddGuide(kGuideVertical, 2, CVect3D(0, 0, 0));
  // "&Next" then "De&lete": the second guide goes.
  {
    qv::ui::NextModal remove([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      qv::ui::FindButton(dlg, "&Next")->click();
      qv::ui::FindButton(dlg, "De&lete")->click();
    });
    Run(32836);
  }
  ASSERT_EQ(plate->GetGuides()->GetChildCount(), 1);
  ExpectGuide(GuideAt(plate, 0), kGuideHorizontal, 0, CVect3D(0, 0, -0.125));
  EXPECT_EQ(UndoText(), ": Remove guide");
  // "De&lete all" and closing.
  const int steps = doc->GetUndoStack()->GetStepCount();
  {
    qv::ui::NextModal close([](QWidget* dlg) { ASSERT_NE(dlg, nullptr); });
    Run(32836);
  }
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
  {
    qv::ui::NextModal all([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      qv::ui::FindButton(dlg, "De&lete all")->click();
    });
    Run(32836);
  }
  EXPECT_EQ(plate->GetGuides()->GetChildCount(), 0);
  EXPECT_EQ(UndoText(), ": Remove all guide");
}

TEST_F(MaterialTest, ShiftingTheOriginMovesTheWholePlateAndDropsTheHistory) {
  doc->MoveObjects(doc->GetSelection(), 0, 0, 0, 0);  // nothing selected: no step
  Pick({g});
  doc->MoveObjects(doc->GetSelection(), 1, 0, 0, 0);
  ASSERT_EQ(doc->GetUndoStack()->GetStepCount(), 1);
  doc->AddGuide(kGuideVertical, 2, CVect3D(0, 0, 0));
  TakeLog();
  doc->ShiftOrigin(CVect3D(2, 1, 0.5));
  const CCube3D box = BoxOf(0);
  EXPECT_EQ(box.GetMin().x, 0);
  EXPECT_EQ(box.GetMin().y, 0);
  EXPECT_EQ(box.GetMin().z, -0.5);
  double x0, y0, z0, w, h, d;
  plate->GetSupport()->GetDimensions(&x0, &y0, &z0, &w, &h, &d);
  EXPECT_EQ(x0, -2);
  EXPECT_EQ(y0, -1);
  EXPECT_EQ(z0, -0.5);
  ExpectGuide(GuideAt(plate, 0), kGuideVertical, 0, CVect3D(0, 0, 0));
  // The views were told, and nothing can be undone: the kept steps held objects placed before
  // the shift.
  bool told = false;
  for (const std::string& line : TakeLog()) told = told || line == "hint1";
  EXPECT_TRUE(told);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}
