// CObTColGR: the table of cells, a grid of columns by rows whose cells each hold one text
// paragraph, framed by optional horizontal and vertical rules.
//
// The table owns its cells, a parameter block that fixes the geometry of the grid (TColGRParam)
// and a generated group, the contents, which holds what the table shows: the rules as curves, an
// anchor marker, a laid-out copy of every cell text and the base lines of the text zones. The
// contents are always rebuilt from the cells and the parameters (BuildContents, at the end of
// every read that brought cells, after a variable service or a colour changed the cells); they
// are never stored. The view draws the contents; the text tool edits the laid-out copies, and
// SetChild writes an edited copy back into its cell.
//
// Cells: the cell of row r, column c is at index c + r * nbCols; each carries the owner kind 14
// and an 8-byte owner block of two little-endian 32-bit ints, row then column, and so does its
// laid-out copy in the contents. The table is the parent of its cells, of the laid-out copies and
// of the contents group.
//
// Sources: tcolgr.cpp (object, cells, stored form), tcolgr_layout.cpp (geometry and contents).
#pragma once

#include <vector>

#include "objects/obdraftafin.h"
#include "text/txtattrstyle.h"

class CObList;
class CParagraphe;
class CZone;

// The geometry of a table's grid. An array is absent when empty; a present array has nbCols
// entries (nbCols + 1 for the column rules, nbRows + 1 for the row rules).
struct TColGRParam {
  int mode = 0;           // 1: the anchor is a point of the outer box; 0: of the first text base line
  int anchorPos = 0;      // 0 to 8 in mode 1 (clockwise from the top-left corner, 8 the centre), 0 to 2 in mode 0
  CVect3D anchor;         // metres
  int nbCols = 1;
  int nbRows = 1;
  int spare0 = 0;         // carried, copied and stored; nothing reads it
  double rowHeight = 0.0;
  double baseline = 0.0;  // height of the text base line above the lower rule of its row
  std::vector<double> colWidths;
  std::vector<double> zoneWidths;   // width of the text zone of each column
  std::vector<int> colAligns;       // 0 left, 1 centred, 2 right, 3 justified
  std::vector<double> zoneOffsets;  // from a column's left rule to the start of its text zone
  int spare1 = 0, spare2 = 0, spare3 = 0;
  std::vector<int> rowRules;        // non-zero: draw rule k (0 the top edge, nbRows the bottom edge)
  std::vector<int> colRules;        // non-zero: draw rule k (0 the left edge, nbCols the right edge)
  int spare4[4] = {0, 0, 0, 0};
  double charHeight = 0.0;          // above 0: the character height forced on every cell text

  // Bounds of the grid: a larger grid is refused as damage, wherever it comes from.
  static constexpr int kMaxSide = 10000;
  static constexpr int kMaxCells = 100000;

  // Both counts within bounds, every present array of its length, every real finite.
  bool IsValid() const;
};

class CObTColGR : public CObDraftaFin {
  DECLARE_SERIAL(CObTColGR)

 public:
  static constexpr int kCellOwnerKind = 14;

  // One by one grid, no cells, no arrays, no contents; rules light grey, guides grey.
  CObTColGR();
  // Copies the contents as they are (not rebuilt), the style, the parameter block and clones of
  // the cells; a source without cells gives fresh cells, as SetParam does.
  CObTColGR(const CObTColGR& other);
  CObTColGR& operator=(const CObTColGR&) = delete;
  ~CObTColGR() override;

  // Schema 3 is written; 1, 2 and 3 are read. A grid outside bounds, an array or cell block
  // whose byte count is not the one its counts imply, a missing cell or a non-finite length is
  // damage: the archive's exception, and the table keeps what it held.
  void Serialize(CArchive& ar) override;
  // Moves the anchor; contents, when there are any, are built again at the new anchor (the cells
  // laid out there too), as a reading of the moved table builds them.
  void Translate(double dx, double dy, double dz) override;
  // Only marks the box dirty: a table keeps its sizes.
  void Scale(double factor, const CVect3D& centre) override;
  // The contents are child -1 for FindChild; the other child operations go to the contents.
  int FindChild(CObDrafta* target, CObDrafta** container, int* index) override;
  int FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) override;
  CObDrafta* GetChild(int index) override;
  // An edited laid-out copy (a paragraph with a cell's owner block) is copied into its cell
  // first; then the contents take the object, whose parent becomes the table.
  void SetChild(int index, CObDrafta* child) override;
  CObDrafta* Clone() override { return new CObTColGR(*this); }
  // The rules' colour, then the cells' colours.
  void CollectColors(CPtrList& colours) override;
  // The rules' colour; the contents take it at the next build.
  void SetColor(COLORREF colour) override;
  // A freshly built variant of the contents without anchor marker and base lines; nothing
  // without contents or without an origin.
  void Export(CExportWriter& writer) override;
  // The contents' box; (0, 0, 0)-(1, 1, 0) without contents.
  void UpdateBox() override;

  CZone* GetContents() { return m_contents; }
  int GetRowCount() const { return m_param.nbRows; }
  int GetColCount() const { return m_param.nbCols; }
  COLORREF GetLineColor() const { return m_lineColor; }
  COLORREF GetGuideColor() const { return m_guideColor; }
  const CTxtAttrStyle& GetStyle() const { return m_style; }
  bool HasCells() const { return !m_cells.empty(); }

  // Null outside the grid or in a table without cells.
  CParagraphe* GetCell(int row, int col);
  // Stamps the text with the cell's owner kind and block, keeps it as the cell and returns the
  // previous one, which the caller now owns. Outside the grid, in a table without cells or for
  // a null text: null, nothing changes and the text stays with the caller.
  CParagraphe* SetCell(int row, int col, CParagraphe* text);
  // The laid-out copy of the cell in the contents. With wrap, a position just outside the grid
  // is first folded back (Tab past the last column goes to the next row, Enter past the last row
  // to the next column, both wrapping around the grid).
  CParagraphe* FindCellText(int row, int col, int wrap);
  // Rebuilds the contents: column rules, row rules, anchor marker, the cells' laid-out copies row
  // by row, the text base lines. 1 when anything was built; 0 without an origin (the contents
  // are then an empty group).
  int BuildContents();
  void MarkUsedFonts();
  TColGRParam GetParam() const { return m_param; }
  // Clear, then the block's values and fresh cells (the table style over their first
  // character); the contents are not rebuilt. A block that is not valid changes nothing: 0.
  int SetParam(const TColGRParam& block);
  // Deletes the cells; the parameter block back to a one by one grid without arrays (the spare
  // words at the end, the colours, the style and the contents stay).
  void Clear();
  // The style given to cells made later.
  void SetStyle(const CTxtAttrStyle& style) { m_style = style; }
  // The contents become a clone of the group (none for null).
  void SetContents(const CZone* group);
  // Every cell inside both grids becomes a clone of the other table's cell.
  void CopyCells(CObTColGR& other);
  // Fills rows 0, 1, ... of the column with clones of the list's paragraphs (or of the first
  // child of a group whose first child is a paragraph), other objects skipped.
  void FillColumn(int col, CObList& objects);
  // Every cell takes its column's alignment (no heights, no layout, no contents).
  void ApplyColumnAlignments();
  // A new group owned by the caller: outer frame, rules and laid-out texts. Null without
  // contents or without an origin.
  CZone* BuildOutlineContents();

  // The schema of the tables being read, 0 after the common reset of the read schemas.
  static UINT GetReadSchema();
  static void ResetReadSchema();

 private:
  // The top-left corner of the grid; false when the anchor cannot give one.
  bool ComputeOrigin(CVect3D& origin) const;
  // The text origin of each column (x) and row (y); false without what they need.
  bool ComputeCellOrigins(const CVect3D& origin, std::vector<double>& xs, std::vector<double>& ys) const;
  int AddColumnRules(CZone& group, const CVect3D& origin);
  int AddRowRules(CZone& group, const CVect3D& origin);
  int AddAnchorMarker(CZone& group);
  void AddOutline(CZone& group, const CVect3D& origin);
  int AddCellTexts(CZone& group, const CVect3D& origin, int withBaseLines);
  // The whole group built for export or outline from the rules and texts.
  CZone* BuildVariant(bool outline);
  // A cell's alignment from its column's code; false for a code that leaves it alone.
  void AlignCell(CParagraphe& cell, int code);
  void DeleteCells();

  COLORREF m_lineColor;
  COLORREF m_guideColor;
  CZone* m_contents;
  TColGRParam m_param;
  std::vector<CParagraphe*> m_cells;  // empty, or nbCols * nbRows, row-major
  CTxtAttrStyle m_style;
};
