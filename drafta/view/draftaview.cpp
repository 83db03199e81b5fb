#include "view/draftaview.h"

#include <QtWidgets/QWidget>

#include <string>

#include "document/draftadoc.h"
#include "shell/childframe.h"
#include "ui/stringtable.h"

IMPLEMENT_DYNCREATE(CDraftaView, CView)

CDraftaView::CDraftaView() = default;
CDraftaView::~CDraftaView() = default;

QWidget* CDraftaView::CreateViewWidget(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setObjectName(QStringLiteral("DraftaView"));
  w->setAutoFillBackground(true);
  QPalette p = w->palette();
  p.setColor(QPalette::Window, Qt::white);
  w->setPalette(p);
  w->setFocusPolicy(Qt::StrongFocus);
  return w;
}

void CDraftaView::OnInitialUpdate() {
  if (auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument())) {
    doc->SetMode(1);
    doc->SetTool(2);
  }
  CView::OnInitialUpdate();
}

CChildFrame* CDraftaView::GetChildFrame() const { return dynamic_cast<CChildFrame*>(GetParentFrame()); }

void CDraftaView::UpdateStatusLayer() {
  CChildFrame* frame = GetChildFrame();
  if (!frame) return;
  // With no canvas there is no current layer.
  std::string none = "none";
  qv::ui::FindString(274, none);
  frame->SetLayerName(none.c_str());
}

void CDraftaView::SetStatusCoordinates(double x, double y, double z, int unit) {
  if (CChildFrame* frame = GetChildFrame()) frame->SetCoordinates(x, y, z, unit);
}

void CDraftaView::SetLayerBarFont(const QFont&) {}

void CDraftaView::RefreshLayerBar() {}
