// The program's bodies of what the document's editing commands call in subsystems not built yet:
// the raster image library's photo dialogs. Each tells the user the feature is not available and
// does nothing.
#include "cam/editingraster.h"
#include "pending/absentdialog.h"

CPhotoWizardDlg::CPhotoWizardDlg(CWnd* parent) : m_parent(parent) {}
CPhotoWizardDlg::~CPhotoWizardDlg() = default;
int CPhotoWizardDlg::DoModal() { return AbsentDialog(); }

CPhotoDlg::CPhotoDlg(CWnd* parent, CObList& pictures) : m_parent(parent), m_pictures(&pictures) {}
CPhotoDlg::~CPhotoDlg() = default;
int CPhotoDlg::DoModal() { return AbsentDialog(); }
