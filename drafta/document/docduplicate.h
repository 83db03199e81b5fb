// The duplication commands' remembered values and their dialogs.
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
class QPoint;
class ParameterBlock;

// ---- remembered values

struct DuplicationSettings {
  int linearColumns = 2, linearRows = 2;      // command 32957
  int circularCount = 2, circularRotate = 1;  // command 32958
  double curveDistance = 0.01;                // command 33066, metres
  int curveRotate = 0;
  int blendSteps = 1;                         // command 32961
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

// Most plates one multi copy makes (the wizard and the editing dialog refuse more).
inline constexpr int kMostMultiCopyPlates = 1000;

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

// ---- the matrix dialogs

// The layout of the plate shared by the wizard's pages: the record and the sheet's values, with
// the rules that keep them consistent.
struct MatrixPlate {
  MatrixParams record;
  double totalWidth = 0.21, totalHeight = 0.297;
  int limit = 1, margin = 0, skipExternal = 0;
  int position = 6;
  double referenceX = 0.0, referenceY = 0.0;
  int colourIndex = 0;
  int itemCount = 1;  // variable values offered by the drawing (at least 1)

  // Usable size: the plate less the margins when they are used.
  double UsableWidth() const;
  double UsableHeight() const;
  // Cells that fit in a row, rows that fit (0 when negative).
  int FittingColumns() const;
  int FittingRows() const;
  // The plate size, the margins and the gaps made consistent, the repetitions limited to what
  // fits.
  void Consistency();
  // Repetitions and plates from the total number.
  void TotalNumberRule();
  // The lower-left corner of the first cell in the drawing.
  double OriginX() const;
  double OriginY() const;
};

// The matrix wizard (string 16185 "Matrix"): "Geometric parameters" (560) and "Advanced
// parameters" (561). It holds its own MatrixPlate; the colours of the axes are the entries of
// the document's colour table.
class CWIZ_MATRIX : public CPropertySheet {
 public:
  explicit CWIZ_MATRIX(CWnd* parent = nullptr);
  ~CWIZ_MATRIX() override;
  int DoModal() override;

  void SetRecord(const MatrixParams& record) { m_plate.record = record; }
  MatrixParams* GetRecord() { return &m_plate.record; }
  MatrixPlate& Plate() { return m_plate; }
  void SetColours(CColorTool* colours, int count) {
    m_colours = colours;
    m_colourCount = count;
  }
  CColorTool* Colours() const { return m_colours; }
  int ColourCount() const { return m_colourCount; }
  // After OK: the lower-left corner of the first copy.
  double m_originX = 0.0, m_originY = 0.0;

 private:
  MatrixPlate m_plate;
  CColorTool* m_colours = nullptr;
  int m_colourCount = 0;
  std::unique_ptr<CPropertyPage> m_format, m_plus;
};

// "Matrix" (185): a live multi-copy object's layout edited again, on the support of the machine,
// with a picture of the support in which the counts are dragged out.
class CMatrixDlg : public KxDialog {
 public:
  explicit CMatrixDlg(CWnd* parent = nullptr);
  ~CMatrixDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void DoDataExchange(CDataExchange* pDX) override;

  CLengthValue m_totalWidth, m_totalHeight;
  int m_columns = 0, m_rows = 0, m_layers = 0;
  CLengthValue m_space, m_offset;
  int m_axesCutting = -1;
  int m_optimisation = 0;
  int m_presentation = 0;  // the record's start corner
  int m_colourIndex = -1;
  double m_cellWidth = 0.0, m_cellHeight = 0.0;  // set by the command
  int m_itemCount = 1;                           // set by the command
  CColorTool* m_colours = nullptr;               // set by the command
  int m_colourCount = 0;
  COLORREF m_axesColour = 0;  // set by the command: the record's colour, chosen first in the list
  // The machine's size, which the support starts from; below 0 the default machine's is read.
  double m_machineWidth = -1.0, m_machineHeight = -1.0, m_machineDepth = -1.0;

  // Cells that fit in a row and rows that fit the support.
  int FittingColumns() const;
  int FittingRows() const;
  // Recompute the counts from the support; automatic proposes them from the item count, keep
  // limits the counts typed.
  void Recompute(bool automatic);
  void FieldLeft(int id);

 private:
  void EnableControls();
  // A known support side limits its count; an unknown one is made from the count.
  void UpdateRanges();
  void SupportSideLeft(bool width);
  void PreviewMouse(int kind, const QPoint& at, bool inside);
  void RepaintPreview();
  std::unique_ptr<class FieldLeaveWatch> m_watch;
  bool m_initialised = false;
  bool m_widthKnown = false, m_heightKnown = false;
  bool m_dragging = false;
};
