/*
 * Prepares a document with a known material, an editable layer and chosen held keys, and turns
 * what a command left behind into values a test can compare. Set-up plugs two plain functions into
 * the program's hooks; from then on HoldKeys and Run drive the commands, and the reading helpers
 * go through the current layer rather than through pointers kept from before the command. The
 * hooks and the material switch outlive a single test, so tear-down puts them back.
 */
#include "docgeometry_fixture.h"

#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"
#include "win/installroot.h"

namespace {
// At file scope because the hook is a plain function without a fixture pointer: HoldKeys writes
// it, HeldKeys returns it.
int g_keys = 0;
int HeldKeys() { return g_keys; }
int Editable(CView*) { return 1; }

void CollectPoints(CObDrafta* object, std::vector<CVect3D>& out) {
  if (auto* curve = dynamic_cast<CCourbe*>(object)) {
    for (int c = 0, n = curve->GetChildCount(); c < n; ++c) {
      auto* contour = static_cast<CContour*>(curve->GetChild(c));
      for (int i = 0, m = contour->GetNbControlPoints(); i < m; ++i) {
        CVect3D p;
        out.push_back(contour->GetControlPoint3D(i, p));
      }
    }
    return;
  }
  if (auto* marker = dynamic_cast<CMarker*>(object)) {
    CVect3D p;
    marker->GetPositionInto(p);
    out.push_back(p);
    return;
  }
  // Neither curve nor marker: a container, walked depth first, so points come out in child order
  // and two calls on the same tree can be compared index by index.
  for (int i = 0, n = object->GetChildCount(); i < n; ++i) CollectPoints(object->GetChild(i), out);
}
}  // namespace

void GeometryTest::SetUp() {
  // The undo labels come from the program's string table of the build's installation.
  savedRoot_ = qv::InstallRoot();
  // Before the base set-up, so that whatever it loads already finds this root.
  qv::SetInstallRoot(QV_TEST_ROOT);
  DocEditTest::SetUp();
  g_keys = 0;
  g_nMaterialLimit = 0;
  SetCommandKeyStateHook(HeldKeys);
  DocServices().isCurrentLayerEditable = Editable;
  plate = doc->GetTravail();
  doc->GetUndoStack()->SetUndoLevel(20);  // the profile's default keeps 3 steps
  // Material 8 x 4 at the origin, margins 0.5: the working box is (0.5, 0.5) to (7.5, 3.5).
  CSupport* material = plate->GetSupport();
  material->SetDimensions(0, 0, 0, 8, 4, 1);
  material->SetMarginsX(0.5, 0.5);
  material->SetMarginsY(0.5, 0.5);
  material->SetMarginsZ(0, 0);
  EnterMode(1);
}

void GeometryTest::TearDown() {
  SetCommandKeyStateHook(nullptr);
  DocServices().isCurrentLayerEditable = nullptr;
  g_nMaterialLimit = 0;
  DocEditTest::TearDown();
  qv::SetInstallRoot(savedRoot_);
}

CZone* GeometryTest::AddRect(const std::string& name, double x0, double y0, double x1, double y1, double z) {
  auto* curve = new CCourbe;
  curve->AddRectangle(x0, y0, x1, y1, z);
  curve->RefreshBox();
  return AddGroup(name, {curve});
}

CZone* GeometryTest::AddMarker(const std::string& name, const CVect3D& p) {
  auto* marker = new CMarker;
  marker->SetPosition(p.x, p.y, p.z);
  marker->RefreshBox();
  return AddGroup(name, {marker});
}

void GeometryTest::Pick(std::initializer_list<CObDrafta*> groups) {
  doc->Select(nullptr);
  for (CObDrafta* g : groups) doc->ToggleSelect(g);
}

// The current layer: commands that change whole layers replace it by a copy.
CObDrafta* GeometryTest::Child(int i) { return doc->GetCurrentLayer()->GetChild(i); }

CCube3D GeometryTest::BoxOf(int i) {
  CCube3D b;
  // Refreshed first, so that a stale box is not the one compared.
  Child(i)->RefreshBox();
  return Child(i)->GetBox(b);
}

std::vector<CVect3D> GeometryTest::PointsOf(int i) {
  std::vector<CVect3D> out;
  CollectPoints(Child(i), out);
  return out;
}

void GeometryTest::ExpectBoxes(const std::vector<Box>& want, double tolerance, const char* what) {
  // A fatal failure returns from this helper, so Child(i) is not asked for a missing index; the
  // calling test itself goes on.
  ASSERT_EQ(doc->GetCurrentLayer()->GetChildCount(), static_cast<int>(want.size())) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    const CCube3D box = BoxOf(static_cast<int>(i));
    EXPECT_NEAR(box.GetMin().x, want[i].x0, tolerance) << what << ", child " << i;
    EXPECT_NEAR(box.GetMin().y, want[i].y0, tolerance) << what << ", child " << i;
    EXPECT_NEAR(box.GetMax().x, want[i].x1, tolerance) << what << ", child " << i;
    EXPECT_NEAR(box.GetMax().y, want[i].y1, tolerance) << what << ", child " << i;
  }
}

Bytes GeometryTest::Snapshot() {
  plate->RefreshBox();
  return StoredBytes(plate);
}

void GeometryTest::HoldKeys(int keys) { g_keys = keys; }

// A null second argument carries the command out; tests pass a CCmdUI there to ask for its state
// instead.
void GeometryTest::Run(unsigned id) { doc->OnCmdMsg(id, nullptr); }

std::string GeometryTest::UndoText() {
  CString text;
  doc->GetUndoStack()->GetUndoText(text);
  return static_cast<const char*>(text);
}
