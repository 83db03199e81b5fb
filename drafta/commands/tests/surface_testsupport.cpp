/*
 * Gives command tests a live document to drive and measures the geometry the commands leave. SetUp
 * wires the document services and the key hook to functions that read file-level globals, so it
 * must run before commands are sent, and TearDown unhooks them. The builders wrap an object in its
 * own group on the layer. Run and Enabled both go through the document's OnCmdMsg. The readers
 * sample the surfaces over their natural UV domains and consult no face boundaries.
 */
#include "surface_testsupport.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "curves/courbe.h"
#include "document/docgeometry.h"
#include "document/docservices.h"
#include "document/draftadoc.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/obbrep.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/paramblock.h"
#include "shell/undostack.h"
#include "ui/cmdui.h"
#include "win/installroot.h"

namespace {
// The hook functions below take no fixture argument, so the state they report has to live at file
// scope.
CView* g_view = nullptr;
CCalque* g_layer = nullptr;
int g_keys = 0;
CView* ActiveView() { return g_view; }
CCalque* CurrentLayer(CView*) { return g_layer; }
void SetLayer(CView*, CCalque* layer) { g_layer = layer; }
int Editable(CView*) { return 1; }
int HeldKeys() { return g_keys; }

// The enable state an update handler leaves.
class ProbeCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override { enabled = on != 0; }
  bool enabled = false;
};

// Null objects and objects without a B-rep give an empty list, so the loops over it simply do
// nothing. The pointers are borrowed: no caller here deletes them.
std::vector<IwSurface*> Surfaces(CObBrep* object) {
  std::vector<IwSurface*> out;
  if (!object || !object->GetBrep()) return out;
  IwTA<IwSurface*> found;
  object->GetBrep()->GetSurfaces(found);
  for (unsigned i = 0; i < found.GetSize(); ++i) out.push_back(found[i]);
  return out;
}

CVect3D At(IwSurface* s, const IwPoint2d& uv) {
  IwPoint3d p;
  s->EvaluatePoint(uv, p);
  return CVect3D(p.x(), p.y(), p.z());
}

double Distance(const CVect3D& a, const CVect3D& b) { return (a - b).Norm(); }
}  // namespace

void SurfaceCommandTest::SetUp() {
  savedRoot_ = qv::InstallRoot();
  qv::SetInstallRoot(QV_TEST_ROOT);
  // The commands remember their choices in the global block: every test starts from its defaults.
  g_ParameterBlock.SetDefaults();
  g_keys = 0;
  doc = std::make_unique<CDraftaDoc>();
  doc->AddView(&view);
  g_view = &view;
  DocServices().activeView = ActiveView;
  DocServices().getCurrentLayer = CurrentLayer;
  DocServices().setCurrentLayer = SetLayer;
  DocServices().isCurrentLayerEditable = Editable;
  SetCommandKeyStateHook(HeldKeys);
  layer = new CCalque;
  doc->GetTravail()->AddChild(layer);
  doc->SetCurrentLayer(layer);
  doc->GetUndoStack()->SetUndoLevel(20);
  doc->SetMode(kModeObjects);
  boxes = std::make_unique<qv::ui::MessageBoxRecorder>();
}

void SurfaceCommandTest::TearDown() {
  boxes.reset();
  // The view is a member of the fixture and outlives the document, so it is detached before the
  // document is destroyed.
  doc->RemoveView(&view);
  // Destroyed while the service hooks are still set, so a call to one during destruction still
  // reaches a function.
  doc.reset();
  SetCommandKeyStateHook(nullptr);
  DocServices().activeView = nullptr;
  DocServices().getCurrentLayer = nullptr;
  DocServices().setCurrentLayer = nullptr;
  DocServices().isCurrentLayerEditable = nullptr;
  g_view = nullptr;
  g_layer = nullptr;
  g_ParameterBlock.SetDefaults();
  qv::SetInstallRoot(savedRoot_);
}

CZone* SurfaceCommandTest::AddCurve(std::initializer_list<CVect3D> points, bool closed) {
  auto* curve = new CCourbe;
  bool first = true;
  for (const CVect3D& p : points) {
    if (first)
      curve->MoveTo(p);
    else
      curve->LineTo(p, 0);
    first = false;
  }
  if (closed) curve->ClosePath();
  curve->RefreshBox();
  auto* group = new CZone;
  group->AddChild(curve);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

CZone* SurfaceCommandTest::AddMarker(const CVect3D& p) {
  auto* marker = new CMarker;
  marker->SetPosition(p.x, p.y, p.z);
  marker->RefreshBox();
  auto* group = new CZone;
  group->AddChild(marker);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

CZone* SurfaceCommandTest::AddBrep(CObBrep* brep) {
  auto* group = new CZone;
  brep->SetFlags(1);
  group->AddChild(brep);
  group->RefreshBox();
  layer->AddChild(group);
  return group;
}

void SurfaceCommandTest::Pick(std::initializer_list<CObDrafta*> groups) {
  // The explicit conversion selects the vector overload; passing the list unchanged would call
  // this method again without end.
  Pick(std::vector<CObDrafta*>(groups));
}

void SurfaceCommandTest::Pick(const std::vector<CObDrafta*>& groups) {
  // Toggling depends on the previous state, so the selection is emptied first.
  doc->Select(nullptr);
  for (CObDrafta* g : groups) doc->ToggleSelect(g);
}

// The keys stay held for later commands until the next call or the next SetUp.
void SurfaceCommandTest::HoldKeys(int keys) { g_keys = keys; }

void SurfaceCommandTest::Run(unsigned id) { doc->OnCmdMsg(id, nullptr); }

// A handler that never calls Enable leaves the fresh probe at false, so an unhandled command reads
// as disabled.
bool SurfaceCommandTest::Enabled(unsigned id) {
  ProbeCmdUI ui;
  ui.m_nID = id;
  doc->OnCmdMsg(id, &ui);
  return ui.enabled;
}

Bytes SurfaceCommandTest::Snapshot() {
  // Refreshed first so that a snapshot does not depend on whether a command had already updated
  // the boxes.
  doc->GetTravail()->RefreshBox();
  return StoredBytes(doc->GetTravail());
}

int SurfaceCommandTest::LayerCount() { return doc->GetCurrentLayer()->GetChildCount(); }

CObDrafta* SurfaceCommandTest::Child(int i) { return doc->GetCurrentLayer()->GetChild(i); }

CObBrep* SurfaceCommandTest::BrepAt(int i) {
  CObDrafta* group = Child(i);
  return group ? dynamic_cast<CObBrep*>(group->GetChild(0)) : nullptr;
}

std::string SurfaceCommandTest::LastMessage() { return boxes->Count() ? boxes->Last().text : std::string(); }

std::string SurfaceCommandTest::UndoText() {
  CString text;
  doc->GetUndoStack()->GetUndoText(text);
  return static_cast<const char*>(text);
}

// n counts steps, not points: n = 2 samples fractions 0, 0.5 and 1 both ways, 9 points per
// surface. It must be at least 1, since 0 would divide zero by zero.
std::vector<CVect3D> SurfaceGrid(CObBrep* object, int n) {
  std::vector<CVect3D> out;
  for (IwSurface* s : Surfaces(object)) {
    const IwExtent2d domain = s->GetNaturalUVDomain();
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) out.push_back(At(s, domain.Evaluate(double(i) / n, double(j) / n)));
  }
  return out;
}

double DistanceToSurface(CObBrep* object, const CVect3D& p) {
  double best = std::numeric_limits<double>::max();
  for (IwSurface* s : Surfaces(object)) {
    const IwExtent2d domain = s->GetNaturalUVDomain();
    // The search below only goes downhill, so this 41 x 41 scan picks its start to lower the risk
    // of settling in a merely local minimum.
    constexpr int kGrid = 40;
    double bu = 0, bv = 0, bd = std::numeric_limits<double>::max();
    for (int i = 0; i <= kGrid; ++i)
      for (int j = 0; j <= kGrid; ++j) {
        const double d = Distance(At(s, domain.Evaluate(double(i) / kGrid, double(j) / kGrid)), p);
        if (d < bd) bd = d, bu = double(i) / kGrid, bv = double(j) / kGrid;
      }
    // Pattern search on the fractions, the step halved when no neighbour is nearer.
    for (double step = 1.0 / kGrid; step > 1e-10;) {
      bool moved = false;
      for (const auto& [du, dv] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        // At a domain edge the clamped neighbour is the current point itself; the strict
        // comparison below rejects it, so the step can still shrink.
        const double u = std::clamp(bu + du * step, 0.0, 1.0), v = std::clamp(bv + dv * step, 0.0, 1.0);
        const double d = Distance(At(s, domain.Evaluate(u, v)), p);
        if (d < bd) bd = d, bu = u, bv = v, moved = true;
      }
      if (!moved) step /= 2;
    }
    best = std::min(best, bd);
  }
  return best;
}

double SurfaceArea(CObBrep* object) {
  double area = 0;
  for (IwSurface* s : Surfaces(object)) {
    const IwExtent2d domain = s->GetNaturalUVDomain();
    constexpr int kGrid = 200;
    std::vector<CVect3D> row0, row1;
    for (int i = 0; i <= kGrid; ++i) {
      row1.clear();
      for (int j = 0; j <= kGrid; ++j) row1.push_back(At(s, domain.Evaluate(double(i) / kGrid, double(j) / kGrid)));
      if (i > 0)
        for (int j = 0; j < kGrid; ++j) {
          // Each cell is split along the diagonal from row0[j + 1] to row1[j], and a triangle is
          // half the length of its cross product. A flat 2 by 3 cell gives 3 + 3 = 6.
          area += ((row1[j] - row0[j]) ^ (row0[j + 1] - row0[j])).Norm() / 2;
          area += ((row1[j + 1] - row1[j]) ^ (row0[j + 1] - row1[j])).Norm() / 2;
        }
      // The finished row becomes the previous one; at i = 0 there is none yet, hence the test
      // above.
      row0.swap(row1);
    }
  }
  return area;
}

CVect3D SurfacePointAt(CObBrep* object, double s, double t) {
  const std::vector<IwSurface*> surfaces = Surfaces(object);
  // A point far from any plausible geometry makes a closeness check fail instead of indexing an
  // empty list.
  if (surfaces.empty()) return CVect3D(1e30, 1e30, 1e30);
  return At(surfaces[0], surfaces[0]->GetNaturalUVDomain().Evaluate(s, t));
}
