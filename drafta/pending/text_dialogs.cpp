// The program's bodies of the dialogs the text tools open, until the command dialogs are built:
// each is cancelled, so the tool does nothing.
#include "commands/textdlgs.h"

#include "ui/msgbox.h"

CRectangleDlg::CRectangleDlg(CWnd* parent) : m_parent(parent) {}
CRectangleDlg::~CRectangleDlg() = default;
int CRectangleDlg::DoModal() { return IDCANCEL; }
