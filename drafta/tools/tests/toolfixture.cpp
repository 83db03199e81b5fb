/*
 * Builds a document, a layer and a shown view for a test, then turns world coordinates into direct
 * calls on the canvas's handlers. The pointer helpers pass through Dev, so a tool receives whole
 * pixels and the world position it sees can differ slightly from the one asked for. The document
 * services reach the view through g_active, which SetUp fills before the widget is created and
 * TearDown clears before the view is deleted.
 */
#include "toolfixture.h"

#include <QtWidgets/QApplication>

#include <cmath>

#include "archivebytes.h"
#include "document/docservices.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "tools/canvastool.h"
#include "ui/app.h"

namespace {
CView* g_active = nullptr;
CView* ActiveView() { return g_active; }
// The cast gives null for a null view or one of another class, and the caller then gets no layer.
CCalque* CurrentLayer(CView* v) {
  auto* drawing = dynamic_cast<CDraftaView*>(v);
  return drawing ? drawing->GetCurrentLayer() : nullptr;
}
}  // namespace

void ToolTest::SetUp() {
  qv::ui::EnsureApplication();
  SetToolEventTrace(nullptr);
  SetToolKeyFlagsOverride(0);
  doc = std::make_unique<CDraftaDoc>();
  layer = new CCalque;
  doc->GetTravail()->AddChild(layer);
  view = new CDraftaView;
  doc->AddView(view);
  g_active = view;
  DocServices().activeView = ActiveView;
  DocServices().getCurrentLayer = CurrentLayer;
  parent = std::make_unique<QWidget>();
  parent->resize(kViewW, kViewH);
  QWidget* w = view->CreateViewWidget(parent.get());
  w->setGeometry(0, 0, kViewW, kViewH);
  parent->show();
  // Runs the pending show and resize events now, before the zoom below is set.
  QApplication::processEvents();
  // The view starts as the program starts it, so that it follows the document from then on.
  view->OnInitialUpdate();
  Canvas().SetCurrentLayer(layer);
  Context().SetAspectRatio(1.0);
  Context().SetViewDirection(1);
  Canvas().ZoomTo(0.0, 0.0, 0.2, 0.1);
  Canvas().OnPaint();
  doc->SetSnapMode(7);
}

void ToolTest::TearDown() {
  // The tool is dropped while its canvas still exists. After that the hooks go, then the widgets,
  // the view, and last the document the view was added to.
  if (doc) doc->SetTool(0);
  SetToolKeyFlagsOverride(-1);
  DocServices().activeView = nullptr;
  DocServices().getCurrentLayer = nullptr;
  g_active = nullptr;
  parent.reset();
  delete view;
  doc.reset();
}

POINT ToolTest::Dev(double x, double y, double z) {
  double dx = 0, dy = 0;
  Context().WorldToDeviceExact(CVect3D(x, y, z), dx, dy);
  return POINT{int(std::lround(dx)), int(std::lround(dy))};
}

CVect3D ToolTest::World(const POINT& p) {
  double x1, y1, x2, y2;
  Context().GetWorldWindow(x1, y1, x2, y2);
  RECT r;
  Canvas().GetClientRect(r);
  const double w = r.right - r.left, h = r.bottom - r.top;
  // Pixel y grows downwards and world y upwards, hence the subtraction from y2. A pixel at half
  // the width and height gives the centre of the window.
  return CVect3D(x1 + p.x / w * (x2 - x1), y2 - p.y / h * (y2 - y1), 0.0);
}

void ToolTest::Press(double x, double y, int flags) { Canvas().OnLButtonDown(UINT(flags), Dev(x, y)); }
void ToolTest::Move(double x, double y, int flags) { Canvas().OnMouseMove(UINT(flags), Dev(x, y)); }
void ToolTest::Release(double x, double y, int flags) { Canvas().OnLButtonUp(UINT(flags), Dev(x, y)); }
void ToolTest::DoubleClick(double x, double y, int flags) { Canvas().OnLButtonDblClk(UINT(flags), Dev(x, y)); }

void ToolTest::Drag(double x0, double y0, double x1, double y1, int flags) {
  Press(x0, y0, flags | MK_LBUTTON);
  // The moves fall at quarters of the way, the last one on the end point itself: from 0 to 0.08
  // they are 0.02, 0.04, 0.06 and 0.08.
  for (int i = 1; i <= 4; ++i) {
    const double t = i / 4.0;
    Move(x0 + t * (x1 - x0), y0 + t * (y1 - y0), flags | MK_LBUTTON);
  }
  Release(x1, y1, flags);
}

void ToolTest::Click(double x, double y, int flags) {
  Press(x, y, flags | MK_LBUTTON);
  Release(x, y, flags);
}

void ToolTest::Key(int vk) { Canvas().OnKeyDown(UINT(vk), 1, 0); }
void ToolTest::Char(int ch) { Canvas().OnChar(UINT(ch), 1, 0); }
// Escape and Enter hand the tool event straight to the dispatcher, whereas F2 goes through the
// key-down handler.
void ToolTest::Escape() { Canvas().DispatchToolEvent(kToolEventCancel, 0); }
void ToolTest::Enter() { Canvas().DispatchToolEvent(kToolEventValidate, 0); }
void ToolTest::F2() { Key(VK_F2); }

int ToolTest::LayerCount() { return layer->GetChildCount(); }
CObDrafta* ToolTest::LayerChild(int i) { return layer->GetChild(i); }

std::string ToolTest::DrawingBytes() {
  const testbytes::Bytes b = testbytes::StoreObject(doc->GetTravail());
  return std::string(b.begin(), b.end());
}
