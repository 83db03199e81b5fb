#include "shell/childframe.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "document/draftadoc.h"
#include "shell/mainframe.h"
#include "shell/unitvalues.h"
#include "ui/stringtable.h"
#include "view/draftaview.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace {
// The texts of the child frame when the string table lacks them.
const char* const kViewNames[CChildFrame::kViewDirections] = {"3D view", "XY view", "XZ view",
                                                              "YZ view", "Iso view", "Engr view"};

std::string StringOr(unsigned id, const char* fallback) {
  std::string text;
  return qv::ui::FindString(id, text) ? text : std::string(fallback);
}
}  // namespace

CChildFrame::CChildFrame() {
  for (int i = 0; i < kViewDirections; ++i) m_strViewNames[i] = kViewNames[i];
  // Status panes read from this frame (the main frame serves the coordinates, view name and layer
  // panes the same way when its own update handlers are reached).
  MapUpdate(CMainFrame::kPaneCoordinates, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(GetCoordinatesText());
  });
  MapUpdate(CMainFrame::kPaneViewName, [this](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText(GetViewName());
  });
  MapUpdate(CMainFrame::kPaneLayer, [this](CCmdUI* ui) {
    if (g_nDravenmarkMode) return;  // the pane keeps what it showed
    ui->Enable(TRUE);
    ui->SetText(m_strLayer);
  });
  MapUpdate(264, [](CCmdUI* ui) {
    ui->Enable(TRUE);
    ui->SetText("");
  });
}

CChildFrame::~CChildFrame() = default;

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIChildWnd::PreCreateWindow(cs)) return FALSE;
  if (CMainFrame* main = GetMainFrame()) {
    const RECT r = main->GetMdiClientRect();
    cs.x = r.left;
    cs.y = r.top;
    cs.cx = r.right - r.left;
    cs.cy = r.bottom - r.top;
  }
  cs.style |= WS_MAXIMIZE;
  return TRUE;
}

int CChildFrame::OnCreate(CCreateContext* context) {
  if (CMDIChildWnd::OnCreate(context) == -1) return -1;
  ModifyStyle(WS_SYSMENU | WS_MINIMIZEBOX, 0);
  const std::string format = StringOr(144, "X: %s  Y: %s  Z: %s");
  std::snprintf(m_szFormat, sizeof m_szFormat, "%s", format.c_str());
  for (int i = 0; i < kViewDirections; ++i)
    m_strViewNames[i] = StringOr(146 + static_cast<unsigned>(i), kViewNames[i]).c_str();
  return 0;
}

void CChildFrame::OnMDIActivate(BOOL activate, CWnd* activated, CWnd* deactivated) {
  CMDIChildWnd::OnMDIActivate(activate, activated, deactivated);
  if (!activate) return;
  MDIMaximize();
  // The status bar describes the selection of the drawing now in front.
  auto* view = dynamic_cast<CDraftaView*>(GetActiveView());
  auto* doc = view ? dynamic_cast<CDraftaDoc*>(view->GetDocument()) : nullptr;
  if (doc && view->IsInitialised()) doc->ShowSelectionInfo();
}

BOOL CChildFrame::IsFrameWnd() const {
  auto* view = dynamic_cast<CDraftaView*>(GetActiveView());
  return !(view && view->m_bPrintPreview);
}

void CChildFrame::SetViewDirection(int direction) {
  if (direction >= 0 && direction < kViewDirections) m_nViewDirection = direction;
}

void CChildFrame::SetCoordinates(double x, double y, double z, int unit) {
  m_dX = x;
  m_dY = y;
  m_dZ = z;
  m_nUnit = unit;
}

CString CChildFrame::GetCoordinatesText() const {
  const int previous = GetCurrentUnit();
  SetCurrentUnit(m_nUnit);
  CLengthValue x(m_dX), y(m_dY), z(m_dZ);
  const std::string sx = x.FormatNumber().Utf8();
  const std::string sy = y.FormatNumber().Utf8();
  const std::string sz = z.Format().Utf8();
  SetCurrentUnit(previous);
  // The format holds three string fields; anything else in it is printed as it stands.
  std::string out;
  const char* fields[3] = {sx.c_str(), sy.c_str(), sz.c_str()};
  int next = 0;
  for (const char* p = m_szFormat; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < 3) out += fields[next++];
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out.c_str();
}

CString CChildFrame::GetViewName() const { return m_strViewNames[m_nViewDirection]; }
