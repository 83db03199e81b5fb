// Fixture of the transform, duplication and contour tool tests: the tool test document in
// objects mode with helpers to lay rectangles, read boxes and follow the undo steps.
#pragma once

#include <cmath>
#include <string>

#include "afx/cstring.h"
#include "curves/courbe.h"
#include "document/docservices.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "toolfixture.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/installroot.h"

class TransformToolTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // The program's texts (the undo labels) from the built installation.
    previousRoot_ = qv::InstallRoot();
    qv::SetInstallRoot(QV_TEST_ROOT);
    ASSERT_TRUE(qv::ui::EnsureModuleStrings("DRAFTA"));
    qv::ui::SetCurrentModule("DRAFTA");  // as the program does: another module's table may have come first
    doc->SetMode(kModeObjects);
    DocServices().getCurrentLayer = [](CView* v) -> CCalque* {
      auto* view = dynamic_cast<CDraftaView*>(v);
      return view ? view->GetCanvas().GetCurrentLayer() : nullptr;
    };
    doc->SetTool(2);  // the temporary tools give the canvas back to the selection tool
  }
  void TearDown() override {
    DocServices().getCurrentLayer = nullptr;
    ToolTest::TearDown();
    qv::SetInstallRoot(previousRoot_);
  }

  // A group holding one curve with one rectangle, appended to the layer (not recorded).
  CZone* AddRect(double x1, double y1, double x2, double y2) {
    auto* curve = new CCourbe;
    curve->AddRectangle(x1, y1, x2, y2, 0.0);
    auto* zone = new CZone;
    zone->AddChild(curve);
    layer->AddChild(zone);
    zone->RefreshBox();
    return zone;
  }
  static CCube3D BoxOf(CObDrafta* object) {
    CCube3D box;
    object->RefreshBox();
    object->GetBox(box);
    return box;
  }
  static CVect3D Centre(CObDrafta* object) {
    const CCube3D b = BoxOf(object);
    return CVect3D((b.GetMin().x + b.GetMax().x) / 2, (b.GetMin().y + b.GetMax().y) / 2, 0.0);
  }
  // The world point the canvas sees for a world point (the pointer lands on whole pixels).
  CVect3D At(double x, double y) { return World(Dev(x, y)); }
  // The picture rebuilt, so that picking sees the drawing as it is.
  void Repaint() {
    Canvas().SetDirty();
    Canvas().Invalidate();
    Canvas().OnPaint();
  }
  // The stored drawing with every box up to date (the steps refresh the boxes they touch).
  std::string Snapshot() {
    doc->GetTravail()->RefreshBox();
    return DrawingBytes();
  }
  std::string UndoText() {
    CString text;
    doc->GetUndoStack()->GetUndoText(text);
    return static_cast<const char*>(text);
  }
  int Steps() { return doc->GetUndoStack()->GetStepCount(); }

 private:
  std::string previousRoot_;
};

// Whether the point lies within tol of (x, y), with both points in the message when not.
inline ::testing::AssertionResult PointNear(const CVect3D& p, double x, double y, double tol) {
  if (std::fabs(p.x - x) <= tol && std::fabs(p.y - y) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is not within " << tol << " of (" << x
                                       << ", " << y << ")";
}
#define EXPECT_POINT_NEAR(p, ex, ey, tol) EXPECT_TRUE(PointNear((p), (ex), (ey), (tol)))
