// TEST-ONLY stand-ins for the shape dialogs of the command dialogs (commands/shapedlgs.h): DoModal
// hands the dialog, as the caller filled it, to the test's script for that dialog and answers
// what the script answers (IDCANCEL without a script). A script sets the fields a user would.
#pragma once

#include <functional>

#include "commands/shapedlgs.h"

struct ShapeDialogStandIns {
  std::function<int(CRoundedRectangleDlg&)> roundedRectangle;
  std::function<int(CPolygonDlg&)> polygon;
  std::function<int(CStarDlg&)> star;
  std::function<int(CArrowTypeDlg&)> arrowType;
  std::function<int(CLineDlg&)> line;
  std::function<int(CRectangleDlg&)> rectangle;
  std::function<int(CEllipseDlg&)> ellipse;
  std::function<int(CCircleDlg&)> circle;
  std::function<int(CPolygonParamDlg&)> polygonParam;
  std::function<int(CStarParamDlg&)> starParam;
  std::function<int(CCircle3PointsDlg&)> circle3Points;
  std::function<int(CArcTwoPointsDlg&)> arcTwoPoints;
};
// The scripts; Reset drops them all.
ShapeDialogStandIns& ShapeDialogs();
void ResetShapeDialogStandIns();
