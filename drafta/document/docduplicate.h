// The duplication commands' remembered values and their dialogs (the multi copy dialogs are in
// commands/matrixdlgs.h).
//
// The values each command starts from live in the program while it runs: they begin with the
// built-in values below and are stored neither in documents nor in the profile. The dialogs
// only carry values: the commands (document/docduplicate*.cpp) fill them, run them and act on
// what they give back.
#pragma once

#include "kxdialog.h"
#include "objects/matrix.h"
#include "shell/unitvalues.h"

class CColorTool;
class ParameterBlock;

// ---- remembered values

struct DuplicationSettings {
  int linearColumns = 2, linearRows = 2;      // command ID_LINEAR_DUPLICATION
  int circularCount = 2, circularRotate = 1;  // command ID_CIRCULAR_DUPLICATION
  double curveDistance = 0.01;                // command ID_DUPLICATION_ON_CURVE, metres
  int curveRotate = 0;
  int blendSteps = 1;                         // command ID_BLEND
};

// The multi copy command's values (and the matrix editing dialog's, which the command starts
// from afterwards), kept in the parameter block and so from one run to the next (ZOV.DAT); the
// block's defaults are those below. Lengths in metres.
struct MultiCopySettings {
  int startCorner = 0;
  int columns = 1, rows = 1;
  int layers = 1;
  int totalNumber = 10;
  double margins[4] = {0.001, 0.001, 0.001, 0.001};  // left, bottom, top, right
  double gapX = 0.005, gapY = 0.005;
  int axesCutting = 0;
  int optimisation = 0;
  int colourIndex = 0;
  double plateWidth = 0.21, plateHeight = 0.297;
  int limit = 1;   // "Limit number of duplications"
  int margin = 0;  // "Marge"
  int skipExternal = 0;
  int position = 6;  // the point of the plate on the reference point, 0 top left to 8 bottom right
  double positionX = 0.0, positionY = 0.0;
  double space = 0.0, offset = 0.0;  // the matrix editing dialog's "Space between:" and "Offset:"
};

// The program's remembered values (tests put them back with `= {}`).
DuplicationSettings& DuplicationMemory();
// The multi copy values of a parameter block, and back.
MultiCopySettings LoadMultiCopySettings(const ParameterBlock& block);
void StoreMultiCopySettings(const MultiCopySettings& settings, ParameterBlock& block);

// ---- dialogs of the counts

// "Linear duplication" (165): columns and rows, 1 to 10000 each.
class CLinearDuplicationDlg : public KxDialog {
 public:
  explicit CLinearDuplicationDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_columns = 2;
  int m_rows = 2;
};

// "Circular duplication" (166): the number of copies, 2 to 10000, and the rotate switch.
class CCircularDuplicationDlg : public KxDialog {
 public:
  explicit CCircularDuplicationDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_count = 2;
  int m_rotate = 1;
};

// "Blend to" (168): the number of steps, 1 to 10000.
class CBlendDlg : public KxDialog {
 public:
  explicit CBlendDlg(CWnd* parent = nullptr);
  void DoDataExchange(CDataExchange* pDX) override;
  int m_steps = 1;
};

// "Duplication on a curve" (145): the distance between copies and their number (2 to 1000) kept
// consistent with the curve's length: number = floor(length / distance) (plus 1 when open),
// distance = length / number (length / (number - 1) when open), each recomputed when the other
// field is left; on OK the number is counted from the distance once more, as the command
// counts it, and checked.
class CDuplicationOnCurveDlg : public KxDialog {
 public:
  explicit CDuplicationOnCurveDlg(CWnd* parent = nullptr);
  ~CDuplicationOnCurveDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void DoDataExchange(CDataExchange* pDX) override;
  // The rules, also for the field watch: a distance or a number that changed sets the other.
  void DistanceLeft();
  void CountLeft();

  CLengthValue m_distance = 0.01;
  int m_count = 2;
  int m_rotate = 0;
  double m_curveLength = 0.0;  // set by the command
  int m_closed = 0;            // set by the command

 private:
  int CountFor(double distance, double allowance) const;
  std::unique_ptr<class FieldLeaveWatch> m_watch;
};
