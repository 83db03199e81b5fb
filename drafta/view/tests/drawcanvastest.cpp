/*
 * Builds a shown document and view for each canvas test, and drives painting, recording and event
 * capture on them. SetUp ends with a zoom, a paint and an emptied log, so a test starts from a
 * painted canvas. The helpers then work on that canvas and on the event log shared through
 * DocEditState.
 */
#include "drawcanvastest.h"

#include <QtWidgets/QApplication>

#include "curves/courbe.h"
#include "document/docservices.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "ui/app.h"

namespace {
// ActiveView takes no argument, so it finds the current test's view here.
CView* g_active = nullptr;
CView* ActiveView() { return g_active; }
}  // namespace

void CanvasTest::SetUp() {
  qv::ui::EnsureApplication();
  ResetDocEditStandIns();
  doc = std::make_unique<CDraftaDoc>();
  view = new CDraftaView;
  doc->AddView(view);
  g_active = view;
  DocServices().activeView = ActiveView;
  parent = std::make_unique<QWidget>();
  parent->resize(kViewW, kViewH);
  QWidget* w = view->CreateViewWidget(parent.get());
  w->setGeometry(0, 0, kViewW, kViewH);
  parent->show();
  QApplication::processEvents();
  Canvas().Init(view);
  Context().SetAspectRatio(1.0);
  Context().SetViewDirection(1);
  Canvas().ZoomTo(0.0, 0.0, 0.2, 0.1);
  Paint();
  TakeLog();
}

void CanvasTest::TearDown() {
  DocServices().activeView = nullptr;
  g_active = nullptr;
  parent.reset();
  // A test may already have deleted the view; it must then leave the pointer null, which makes
  // this a no-op.
  delete view;
  doc.reset();
}

int CanvasTest::ClientW() {
  RECT r;
  Canvas().GetClientRect(r);
  return r.right - r.left;
}

int CanvasTest::ClientH() {
  RECT r;
  Canvas().GetClientRect(r);
  return r.bottom - r.top;
}

QImage CanvasTest::Paint() {
  Canvas().OnPaint();
  return Canvas().GetPicture();
}

// The canvas must not be dirty on entry: the closing Paint would rebuild from the document and
// lose these records. After a zoom, call Paint first.
void CanvasTest::RecordPolyline(CObDrafta* key, const std::vector<CVect3D>& points, COLORREF colour) {
  CD3toD2& c = Context();
  c.BeginObject(nullptr, key, 1);
  c.SetPen(PS_SOLID, 0, colour);
  c.SetBrush(BS_NULL, 0, 0);
  c.BeginShape();
  c.BeginPolyline();
  for (const CVect3D& p : points) c.LineTo(p);
  c.EndPolyline();
  c.EndShapeOutline();
  c.EndObject(nullptr, key);
  Canvas().Invalidate();
  Paint();
}

void CanvasTest::AddDrawing() {
  auto* layer = new CCalque;
  doc->GetTravail()->AddChild(layer);
  auto* curve = new CCourbe;
  CourbeMoveTo(curve, 0.01, 0.02, 0);
  CourbeLineTo(curve, 0.3, 0.25, 0);
  curve->RefreshBox();
  layer->AddChild(curve);
  // ZoomAll depends on this box: width 0.29 gives a margin of 0.0145, so the left edge is -0.0045.
  doc->GetTravail()->RefreshBox();  // as the end of a command does
}

void CanvasTest::Device(const CVect3D& p, double& x, double& y) { Context().WorldToDeviceExact(p, x, y); }

std::vector<std::string> CanvasTest::TakeLog() {
  std::vector<std::string> log;
  log.swap(DocEditState().log);
  return log;
}
