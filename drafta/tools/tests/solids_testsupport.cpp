/*
 * Gives each solids test a known zoom, layer, prompt and set of remembered values, and unhooks the
 * document services afterwards. The hooks are free functions, so the prompt text reaches the tests
 * through a static string that SetUp empties first.
 */
#include "solids_testsupport.h"

#include "document/docservices.h"
#include "objects/zone.h"
#include "view/draftaview.h"
#include "tools/canvastool.h"
#include "tools/shapememory.h"

std::string SolidToolTest::lastPrompt;

namespace {
void KeepPrompt(const char* text) { SolidToolTest::lastPrompt = text; }
CCalque* ViewLayer(CView* view) {
  auto* v = dynamic_cast<CDraftaView*>(view);
  return v ? v->GetCurrentLayer() : nullptr;
}
int SolidsLayerEditable(CView*) { return 1; }
}  // namespace

void SolidToolTest::SetUp() {
  ToolTest::SetUp();
  // A pixel is 0.1 mm.
  RECT r;
  Canvas().GetClientRect(r);
  // A client area 800 pixels wide spans 800 * 1e-4 = 0.08 m, so a 3 mm move covers 30 pixels.
  Canvas().ZoomTo(0.0, 0.0, (r.right - r.left) * 1e-4, (r.bottom - r.top) * 1e-4);
  Canvas().OnPaint();
  // The document's current layer is the view's, as in the program.
  DocServices().getCurrentLayer = ViewLayer;
  DocServices().isCurrentLayerEditable = SolidsLayerEditable;
  ResetPrimitiveMemory();
  TheShapeMemory() = ShapeMemory();  // the tore's centre is the shapes' reference point
  lastPrompt.clear();
  DocServices().setPrompt = KeepPrompt;
  boxes = new qv::ui::MessageBoxRecorder;
  beepsBefore = qv::ui::BeepCount();
}

void SolidToolTest::TearDown() {
  DocServices().setPrompt = nullptr;
  DocServices().getCurrentLayer = nullptr;
  DocServices().isCurrentLayerEditable = nullptr;
  delete boxes;
  boxes = nullptr;
  ToolTest::TearDown();
}

// Really moves the pointer, so a running gesture follows; the point returned is the canvas's own,
// which may differ slightly from (x, y).
CVect3D SolidToolTest::Seen(double x, double y) {
  Canvas().OnMouseMove(0, Dev(x, y));
  return Canvas().GetCursorWorldPoint();
}

CObBrep* SolidToolTest::BrepOf(int i) {
  if (i >= LayerCount()) return nullptr;
  CObDrafta* group = LayerChild(i);
  if (!group || group->GetChildCount() != 1) return nullptr;
  return dynamic_cast<CObBrep*>(group->GetChild(0));
}

// Samples a 9 by 9 grid, both ends included, over each surface's natural domain. A result of 0
// means f never ran, so checks inside it proved nothing.
int ForSurfacePoints(CObBrep* object, const std::function<void(const IwPoint3d&)>& f) {
  if (!object || !object->GetBrep()) return 0;
  IwTA<IwSurface*> surfaces;
  object->GetBrep()->GetSurfaces(surfaces);
  int n = 0;
  for (unsigned s = 0; s < surfaces.GetSize(); ++s) {
    const IwExtent2d domain = surfaces[s]->GetNaturalUVDomain();
    for (int i = 0; i <= 8; ++i)
      for (int j = 0; j <= 8; ++j) {
        IwPoint3d p;
        if (surfaces[s]->EvaluatePoint(domain.Evaluate(i / 8.0, j / 8.0), p) != IW_SUCCESS) continue;
        f(p);
        ++n;
      }
  }
  return n;
}
