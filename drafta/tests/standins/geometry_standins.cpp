// TEST-ONLY stand-ins for what the document's geometry commands call in subsystems not built
// yet; see geometry_standins.h.
#include "geometry_standins.h"

#include "commands/offsetdlg.h"
#include "ui/msgbox.h"

GeometryStandIns& GeometryState() {
  static GeometryStandIns state;
  return state;
}

void ResetGeometryStandIns() { GeometryState() = GeometryStandIns(); }

COffsetDlg::COffsetDlg(CWnd* parent) : m_parent(parent) {}
COffsetDlg::~COffsetDlg() = default;

int COffsetDlg::DoModal() {
  const auto& script = GeometryState().offsetDialog;
  return script ? script(*this) : IDCANCEL;
}
