// The program's bodies of the command dialogs that the cursor position entry, the marker command
// and the drilling command open, while the command dialogs are not part of the program: each
// answers Cancel, so the command or the tool does nothing.
#include "commands/holedlg.h"
#include "commands/markerdlg.h"
#include "commands/positioningpointdlg.h"
#include "ui/msgbox.h"

CPositioningPointDlg::CPositioningPointDlg(CWnd* parent) : m_parent(parent) {}
CPositioningPointDlg::~CPositioningPointDlg() = default;
int CPositioningPointDlg::DoModal() { return IDCANCEL; }

CMarkerDlg::CMarkerDlg(CWnd* parent) : m_parent(parent) {}
CMarkerDlg::~CMarkerDlg() = default;
int CMarkerDlg::DoModal() { return IDCANCEL; }

CHoleDlg::CHoleDlg(CWnd* parent) : m_parent(parent) {}
CHoleDlg::~CHoleDlg() = default;
int CHoleDlg::DoModal() { return IDCANCEL; }
