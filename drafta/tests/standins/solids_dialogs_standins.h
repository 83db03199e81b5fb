// TEST-ONLY stand-ins for the parameter dialogs of the round 3D primitive tools
// (commands/soliddlgs.h): DoModal hands the dialog, as the tool filled it, to the test's script
// for its class and answers what the script answers (IDCANCEL without a script).
#pragma once

#include <functional>

class CCylinderDlg;
class CConeDlg;
class CSphereDlg;
class CToreDlg;
class CEllipsoidDlg;

struct SolidDialogStandIns {
  std::function<int(CCylinderDlg&)> cylinder;
  std::function<int(CConeDlg&)> cone;
  std::function<int(CSphereDlg&)> sphere;
  std::function<int(CToreDlg&)> tore;
  std::function<int(CEllipsoidDlg&)> ellipsoid;
};
// The scripts; Reset drops them all.
SolidDialogStandIns& SolidDialogs();
void ResetSolidDialogs();
