#include "view/draftaview.h"

#include <QtWidgets/QWidget>

#include <string>

#include "document/draftadoc.h"
#include "shell/childframe.h"
#include "shell/mainframe.h"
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
  // Every new document window enters the program's workspace mode again: the Dravenmark mode
  // (then the frame is redrawn and asked for command 422) or the ordinary one.
  CMainFrame* frame = GetMainFrame();
  if (auto* doc = dynamic_cast<CDraftaDoc*>(GetDocument())) {
    if (g_nDravenmarkMode) {
      doc->OnDravenmarkMode();
      if (frame) {
        frame->RecalcLayout();
        frame->SendCommand(32793);
        frame->PostCommand(422);
      }
    } else {
      doc->OnScrivaneMode();
      if (frame) frame->RecalcLayout();
    }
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
