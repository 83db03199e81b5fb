// The dialogs of the multi copy command: the matrix wizard, which lays the selection out as cells
// on plates, and the dialog "Matrix", which edits a live multi-copy object again. The command
// (document/docduplicate_multi.cpp) fills them, runs them and acts on what they give back.
#pragma once

#include <memory>

#include "kxdialog.h"
#include "objects/matrix.h"
#include "shell/unitvalues.h"

class CColorTool;
class QPoint;

// Most plates one multi copy makes (the wizard and the editing dialog refuse more).
inline constexpr int kMostMultiCopyPlates = 1000;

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
