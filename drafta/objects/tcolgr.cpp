/*
 * Keeps a table's parameter block and its cell paragraphs in step, and moves both to and from an
 * archive. SetParam makes a grid with fresh cells; later edits go through SetCell, which stamps
 * row and column into the paragraph's owner block, and OwnerCell reads that block back to link a
 * laid-out copy to its cell. New cells or parameters show only after BuildContents: reading cells
 * and Translate call it, while SetParam, SetCell, CopyCells, FillColumn and ApplyColumnAlignments
 * leave it to the caller. Cells are held by raw pointers, so the caller of SetCell must dispose of
 * the paragraph it returns.
 */
#include "objects/tcolgr.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "afx/exceptions.h"
#include "document/docfile.h"
#include "objects/contentsowner.h"
#include "objects/exportwriter.h"
#include "objects/foreignobjects.h"
#include "objects/loadedschema.h"
#include "objects/zone.h"
#include "text/paragraphe.h"

IMPLEMENT_SERIAL(CObTColGR, CObDraftaFin, VERSIONABLE_SCHEMA | 3)

namespace {

constexpr UINT kSchema = 3;
constexpr COLORREF kLightGrey = 0xC0C0C0;
constexpr COLORREF kGrey = 0x808080;

CLoadedSchema g_tableSchema(kSchema);

// The owner block of a cell: row, then column, as little-endian 32-bit ints.
void OwnerBlock(int row, int col, unsigned char out[8]) {
  // Row 1, column 258 gives the bytes 1 0 0 0 2 1 0 0, whatever the byte order of the machine.
  const uint32_t v[2] = {static_cast<uint32_t>(row), static_cast<uint32_t>(col)};
  for (int k = 0; k < 2; ++k)
    for (int b = 0; b < 4; ++b) out[4 * k + b] = static_cast<unsigned char>(v[k] >> (8 * b));
}

// The cell a paragraph's owner block names; false unless the block is exactly 8 bytes.
bool OwnerCell(const CParagraphe& text, int& row, int& col) {
  // The first call only asks for the length, so a block of another size never reaches the 8-byte
  // buffer. The numbers are not checked against a grid here; callers do that with GetCell or by
  // comparing.
  if (text.GetOwnerData(0, nullptr) != 8) return false;
  unsigned char b[8];
  text.GetOwnerData(8, b);
  uint32_t v[2] = {0, 0};
  for (int k = 0; k < 2; ++k)
    for (int i = 3; i >= 0; --i) v[k] = (v[k] << 8) | b[4 * k + i];
  row = static_cast<int>(v[0]);
  col = static_cast<int>(v[1]);
  return true;
}

bool AllFinite(const std::vector<double>& values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

// True for a missing array and also for one of exactly n elements; only a present array of the
// wrong length fails.
template <class T>
bool Absent(const std::vector<T>& a, size_t n) {
  return a.empty() || a.size() == n;
}

[[noreturn]] void Damaged(CArchive& ar) { AfxThrowArchiveException(CArchiveException::generic, ar.m_strFileName); }

// An array as its byte count and elements (count 0 when absent).
template <class T>
void StoreArray(CArchive& ar, const std::vector<T>& a) {
  // The count is in bytes, not elements: three doubles store 24, three ints 12. LoadArray checks
  // against the same product.
  ar << static_cast<int>(a.size() * sizeof(T));
  for (T v : a) ar << v;
}

// Reads an array stored for n elements: count 0 gives false (nothing read); any other count
// must be the n elements' bytes.
template <class T>
bool LoadArray(CArchive& ar, size_t n, std::vector<T>& out) {
  int bytes = 0;
  ar >> bytes;
  if (bytes == 0) return false;
  // The sign is tested before the cast, which would turn a negative count into a huge one. The
  // size allocated next comes from n, which the caller has already bounded, not from the archive's
  // count.
  if (bytes < 0 || static_cast<size_t>(bytes) != n * sizeof(T)) Damaged(ar);
  out.resize(n);
  for (T& v : out) ar >> v;
  return true;
}

// Hooks through which the group and the variables table reach tables.
struct TableHooks {
  // The hooks cast without checking, so they must be given only CObTColGR objects.
  TableHooks() {
    ForeignObjectHooks h;
    h.tableSize = [](CObDrafta* ob, int& rows, int& cols) {
      auto* t = static_cast<CObTColGR*>(ob);
      // The parameter block counts at least one row and column even when no cell exists, so a
      // table without cells has to report 0 by 0 explicitly.
      rows = t->HasCells() ? t->GetRowCount() : 0;
      cols = t->HasCells() ? t->GetColCount() : 0;
    };
    h.tableCell = [](CObDrafta* ob, int row, int col) -> CObDrafta* {
      return static_cast<CObTColGR*>(ob)->GetCell(row, col);
    };
    h.rebuild = [](CObDrafta* ob) { return static_cast<CObTColGR*>(ob)->BuildContents(); };
    SetForeignObjectHooks(ForeignKind::kTable, h);
    // A save asks the cells for their fonts.
    SetFontMarker("CObTColGR", [](CObDrafta* ob) { static_cast<CObTColGR*>(ob)->MarkUsedFonts(); });
  }
};
// Its construction during static initialisation is what registers the hooks; nothing calls them by
// this name.
const TableHooks g_hooks;

}  // namespace

bool TColGRParam::IsValid() const {
  if (nbCols < 1 || nbRows < 1 || nbCols > kMaxSide || nbRows > kMaxSide) return false;
  // The side limits alone would let 10000 by 10000 through, which is 100 million cells; 1000 by
  // 100 just reaches the limit.
  if (static_cast<long long>(nbCols) * nbRows > kMaxCells) return false;
  const size_t c = static_cast<size_t>(nbCols), r = static_cast<size_t>(nbRows);
  if (!Absent(colWidths, c) || !Absent(zoneWidths, c) || !Absent(colAligns, c) || !Absent(zoneOffsets, c) ||
      !Absent(colRules, c + 1) || !Absent(rowRules, r + 1))
    return false;
  return std::isfinite(anchor.x) && std::isfinite(anchor.y) && std::isfinite(anchor.z) && std::isfinite(rowHeight) &&
         std::isfinite(baseline) && std::isfinite(charHeight) && AllFinite(colWidths) && AllFinite(zoneWidths) &&
         AllFinite(zoneOffsets);
}

CObTColGR::CObTColGR() : m_lineColor(kLightGrey), m_guideColor(kGrey), m_contents(nullptr) { m_simple = 0; }

CObTColGR::CObTColGR(const CObTColGR& other)
    : CObDraftaFin(other), m_lineColor(other.m_lineColor), m_guideColor(other.m_guideColor), m_contents(nullptr),
      m_style(other.m_style) {
  m_contents = CloneContents(other.m_contents, this);
  // SetParam gives the fresh cells m_style, which is why the style is copied in the initialiser
  // list. It leaves the contents cloned above alone.
  SetParam(other.m_param);
  // The sizes differ when the source has no cells: SetParam made at least one here, and the fresh
  // cells then stay.
  if (other.m_cells.size() == m_cells.size()) {
    for (size_t i = 0; i < m_cells.size(); ++i) {
      delete m_cells[i];
      m_cells[i] = static_cast<CParagraphe*>(other.m_cells[i]->Clone());
      m_cells[i]->SetParent(this);
    }
  }
}

CObTColGR::~CObTColGR() {
  delete m_contents;
  DeleteCells();
}

void CObTColGR::DeleteCells() {
  for (CParagraphe* c : m_cells) delete c;
  m_cells.clear();
}

// ------------------------------------------------------------------------------ stored form

UINT CObTColGR::GetReadSchema() { return g_tableSchema.Get(); }

void CObTColGR::ResetReadSchema() { g_tableSchema.Reset(); }

void CObTColGR::Serialize(CArchive& ar) {
  const UINT schema = ar.IsStoring() ? kSchema : g_tableSchema.Take(ar);
  CObDraftaFin::Serialize(ar);
  TColGRParam& p = m_param;
  if (ar.IsStoring()) {
    ar << 0;  // the contents are rebuilt on reading
    ar << static_cast<int>(m_lineColor) << static_cast<int>(m_guideColor);
    ar << p.mode << p.anchorPos << p.anchor.x << p.anchor.y << p.anchor.z;
    ar << p.nbCols << p.nbRows << p.spare0 << p.rowHeight << p.baseline;
    ar << p.spare1 << p.spare2 << p.spare3 << p.charHeight;
    StoreArray(ar, p.colWidths);
    StoreArray(ar, p.zoneWidths);
    StoreArray(ar, p.zoneOffsets);
    StoreArray(ar, p.colAligns);
    StoreArray(ar, p.colRules);
    StoreArray(ar, p.rowRules);
    // Four bytes are counted for each cell, so 6 cells store 24; 0 means that no cells follow.
    // Cells are written column by column although memory is row by row: with 2 columns and 3 rows
    // the indexes go 0, 2, 4, 1, 3, 5. The reading loop must keep this order.
    ar << static_cast<int>(m_cells.empty() ? 0 : 4 * m_cells.size());
    if (!m_cells.empty())
      for (int c = 0; c < p.nbCols; ++c)
        for (int r = 0; r < p.nbRows; ++r) ar.WriteObject(m_cells[static_cast<size_t>(c + r * p.nbCols)]);
    for (int v : p.spare4) ar << v;
    return;
  }

  // Read into new values; the table takes them only once everything arrived.
  if (schema < 1 || schema > kSchema) AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
  int hasContents = 0;
  ar >> hasContents;
  if (hasContents != 0 && hasContents != 1) Damaged(ar);
  std::unique_ptr<CZone> contents;
  // Contents read here last only in a table stored without cells; otherwise BuildContents replaces
  // them at the end.
  if (hasContents) contents.reset(static_cast<CZone*>(ReadOwnedObject(ar, RUNTIME_CLASS(CZone))));
  int line = 0, guide = 0;
  ar >> line >> guide;
  TColGRParam q = m_param;
  ar >> q.mode >> q.anchorPos >> q.anchor.x >> q.anchor.y >> q.anchor.z;
  ar >> q.nbCols >> q.nbRows >> q.spare0 >> q.rowHeight >> q.baseline;
  ar >> q.spare1 >> q.spare2 >> q.spare3;
  // Schema 1 has no character height. Zero makes the layout leave each cell's own height as it is.
  q.charHeight = 0.0;
  if (schema >= 2) ar >> q.charHeight;
  // Arrays kept from before must still fit the counts read.
  const size_t nc = q.nbCols > 0 ? static_cast<size_t>(q.nbCols) : 0;
  const size_t nr = q.nbRows > 0 ? static_cast<size_t>(q.nbRows) : 0;
  // This has to come before the arrays, because nc and nr set the lengths they are allocated with.
  if (q.nbCols < 1 || q.nbRows < 1 || q.nbCols > TColGRParam::kMaxSide || q.nbRows > TColGRParam::kMaxSide ||
      static_cast<long long>(q.nbCols) * q.nbRows > TColGRParam::kMaxCells)
    Damaged(ar);
  // A stored count of 0 keeps the array already held if its length fits. Three widths held from
  // before are dropped when the grid read has 4 columns, as IsValid would refuse them.
  auto loadOrKeep = [&](auto& array, size_t n) {
    if (!LoadArray(ar, n, array) && !array.empty() && array.size() != n) array.clear();
  };
  loadOrKeep(q.colWidths, nc);
  loadOrKeep(q.zoneWidths, nc);
  loadOrKeep(q.zoneOffsets, nc);
  loadOrKeep(q.colAligns, nc);
  loadOrKeep(q.colRules, nc + 1);
  loadOrKeep(q.rowRules, nr + 1);
  if (!q.IsValid()) Damaged(ar);
  int cellBytes = 0;
  ar >> cellBytes;
  const size_t count = nc * nr;
  // Owned here until all are read, so an exception halfway frees the cells already made and leaves
  // m_cells untouched.
  std::vector<std::unique_ptr<CParagraphe>> cells;
  if (cellBytes != 0) {
    if (cellBytes < 0 || static_cast<size_t>(cellBytes) != 4 * count) Damaged(ar);
    cells.resize(count);
    for (size_t c = 0; c < nc; ++c)
      for (size_t r = 0; r < nr; ++r) {
        cells[c + r * nc].reset(static_cast<CParagraphe*>(ReadOwnedObject(ar, RUNTIME_CLASS(CParagraphe))));
        if (!cells[c + r * nc]) Damaged(ar);
      }
  }
  if (schema >= 3) {
    for (int& v : q.spare4) ar >> v;
  } else {
    for (int& v : q.spare4) v = 0;
  }

  m_lineColor = static_cast<COLORREF>(line) & 0xFFFFFF;
  m_guideColor = static_cast<COLORREF>(guide) & 0xFFFFFF;
  // Parameters go in before the cells, since BuildContents below works out positions and cell
  // indexes from them.
  m_param = std::move(q);
  if (contents) {
    delete m_contents;
    m_contents = contents.release();
    m_contents->SetParent(this);
  }
  if (!cells.empty()) {
    DeleteCells();
    // With the room reserved, push_back cannot fail to allocate after release has given up
    // ownership of the cell.
    m_cells.reserve(count);
    for (auto& c : cells) {
      c->SetParent(this);
      m_cells.push_back(c.release());
    }
    BuildContents();
  } else if (!m_cells.empty() && m_cells.size() != count) {
    DeleteCells();  // cells kept from before must fit the grid read
  }
}

// ------------------------------------------------------------------------- object interface

void CObTColGR::Translate(double dx, double dy, double dz) {
  m_param.anchor.x += dx;
  m_param.anchor.y += dy;
  m_param.anchor.z += dz;
  if (!m_contents) return;
  // Laid out again at the new anchor rather than moved: the cells take the new place too, and the
  // table holds what a reading of it rebuilds, to the last bit (moved contents drift from that a
  // little at every step, and the cells would keep the place of the last build).
  BuildContents();
}

void CObTColGR::Scale(double, const CVect3D&) { SetFlags(1); }

int CObTColGR::FindChild(CObDrafta* target, CObDrafta** container, int* index) {
  return ContentsFindChild(this, m_contents, target, container, index);
}

int CObTColGR::FindCorresponding(CObDrafta* target, CObDrafta* twin, CObDrafta** out) {
  return ContentsFindCorresponding(m_contents, target, twin, out);
}

CObDrafta* CObTColGR::GetChild(int index) { return ContentsGetChild(m_contents, index); }

void CObTColGR::SetChild(int index, CObDrafta* child) {
  if (!m_contents) return;
  if (auto* text = dynamic_cast<CParagraphe*>(child)) {
    int row = 0, col = 0;
    // GetCell is asked first because SetCell would return null for a position outside the grid,
    // and the new clone would then have no owner.
    if (OwnerCell(*text, row, col) && GetCell(row, col)) {
      auto* copy = static_cast<CParagraphe*>(text->Clone());
      // The cell gets a clone because the child itself goes into the contents below. SetCell hands
      // back the old paragraph, which is deleted here.
      delete SetCell(row, col, copy);
    }
  }
  ContentsSetChild(this, m_contents, index, child);
}

void CObTColGR::CollectColors(CPtrList& colours) {
  AddColorOnce(colours, m_lineColor);
  for (CParagraphe* c : m_cells) c->CollectColors(colours);
}

void CObTColGR::SetColor(COLORREF colour) { m_lineColor = colour & 0xFFFFFF; }

void CObTColGR::Export(CExportWriter& writer) {
  if (writer.IsAborted() || !m_contents) return;
  // Building the variant lays out the cells themselves, so an export also writes the column
  // alignments and any forced character height into them.
  std::unique_ptr<CZone> variant(BuildVariant(false));
  if (variant) variant->Export(writer);
}

void CObTColGR::UpdateBox() {
  ContentsBox(m_contents, m_box);
  CObDraftaFin::UpdateBox();
}

// ------------------------------------------------------------------------------------ cells

CParagraphe* CObTColGR::GetCell(int row, int col) {
  if (m_cells.empty() || row < 0 || row >= m_param.nbRows || col < 0 || col >= m_param.nbCols) return nullptr;
  return m_cells[static_cast<size_t>(col + row * m_param.nbCols)];
}

CParagraphe* CObTColGR::SetCell(int row, int col, CParagraphe* text) {
  // Checked before any stamping, so a refused text comes back unchanged.
  if (!text || !GetCell(row, col)) return nullptr;
  unsigned char block[8];
  OwnerBlock(row, col, block);
  text->SetOwnerData(8, block);
  text->SetOwnerKind(kCellOwnerKind);
  text->SetParent(this);
  CParagraphe*& slot = m_cells[static_cast<size_t>(col + row * m_param.nbCols)];
  CParagraphe* previous = slot;
  slot = text;
  // If the text was already in this cell, the result is that same pointer; callers that delete the
  // result must therefore pass a clone.
  return previous;
}

CParagraphe* CObTColGR::FindCellText(int row, int col, int wrap) {
  if (!m_contents) return nullptr;
  const int rows = m_param.nbRows, cols = m_param.nbCols;
  // Folds a single step off the grid, not a distance. With 2 rows and 3 columns, (0, 3) becomes
  // (1, 0), (1, 3) becomes (0, 0), (0, -1) becomes (1, 2) and (2, 1) becomes (0, 2). The column
  // tests already bring the row back into range, so the row tests do not move the position a
  // second time.
  if (wrap) {
    if (col < 0) {
      col = cols - 1;
      if (--row < 0) row = rows - 1;
    }
    if (row < 0) {
      row = rows - 1;
      if (--col < 0) col = cols - 1;
    }
    if (col >= cols) {
      col = 0;
      if (++row >= rows) row = 0;
    }
    if (row >= rows) {
      row = 0;
      if (++col >= cols) col = 0;
    }
  }
  if (row < 0 || row >= rows || col < 0 || col >= cols) return nullptr;
  // The contents mix rules, marker and texts, so a copy is found by its owner block and not by its
  // child index.
  for (POSITION pos = m_contents->GetFirstChildPosition(); pos;) {
    auto* text = dynamic_cast<CParagraphe*>(m_contents->GetNextChild(pos));
    int r = 0, c = 0;
    if (text && OwnerCell(*text, r, c) && r == row && c == col) return text;
  }
  return nullptr;
}

void CObTColGR::MarkUsedFonts() {
  for (CParagraphe* c : m_cells) c->MarkUsedFonts();
}

int CObTColGR::SetParam(const TColGRParam& block) {
  if (!block.IsValid()) return 0;
  Clear();
  m_param = block;
  const int rows = m_param.nbRows, cols = m_param.nbCols;
  // Clear has emptied the vector, so each slot starts null and the loops below fill them all.
  m_cells.resize(static_cast<size_t>(rows) * static_cast<size_t>(cols), nullptr);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      auto* cell = new CParagraphe;
      cell->SetStyle(m_style, 0, 0);
      unsigned char owner[8];
      OwnerBlock(r, c, owner);
      cell->SetOwnerKind(kCellOwnerKind);
      cell->SetOwnerData(8, owner);
      cell->SetParent(this);
      m_cells[static_cast<size_t>(c + r * cols)] = cell;
    }
  return 1;
}

void CObTColGR::Clear() {
  DeleteCells();
  int spare4[4];
  // Assigning a default block would wipe these four words, so they are carried across it.
  std::copy(m_param.spare4, m_param.spare4 + 4, spare4);
  m_param = TColGRParam();
  std::copy(spare4, spare4 + 4, m_param.spare4);
}

void CObTColGR::SetContents(const CZone* group) {
  delete m_contents;
  m_contents = nullptr;
  if (!group) return;
  m_contents = static_cast<CZone*>(const_cast<CZone*>(group)->Clone());
  m_contents->SetParent(this);
}

void CObTColGR::CopyCells(CObTColGR& other) {
  const int rows = std::min(GetRowCount(), other.GetRowCount());
  const int cols = std::min(GetColCount(), other.GetColCount());
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      if (CParagraphe* source = other.GetCell(r, c); source && GetCell(r, c))
        delete SetCell(r, c, static_cast<CParagraphe*>(source->Clone()));
}

void CObTColGR::FillColumn(int col, CObList& objects) {
  // Without cells the row count is still at least 1, and SetCell would refuse the clones made
  // below, leaving them without an owner.
  if (col < 0 || col >= GetColCount() || m_cells.empty()) return;
  int row = 0;
  for (POSITION pos = objects.GetHeadPosition(); pos && row < GetRowCount();) {
    CObject* o = objects.GetNext(pos);
    CParagraphe* source = dynamic_cast<CParagraphe*>(o);
    if (!source) {
      auto* group = dynamic_cast<CZone*>(o);
      // Only the group's first child is looked at; paragraphs further down in the group are not
      // searched for.
      source = group && group->GetChildCount() > 0 ? dynamic_cast<CParagraphe*>(group->GetChild(0)) : nullptr;
    }
    // The row does not advance for a skipped object, so the column fills without gaps: paragraph,
    // curve, paragraph fills rows 0 and 1. Extra paragraphs are ignored, and rows past the last
    // one keep their text.
    if (!source) continue;
    delete SetCell(row, col, static_cast<CParagraphe*>(source->Clone()));
    ++row;
  }
}

void CObTColGR::ApplyColumnAlignments() {
  // A present array has one code for each column, which makes the index below valid. AlignCell
  // ignores codes outside 0 to 3.
  if (m_param.colAligns.empty()) return;
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColCount(); ++c)
      if (CParagraphe* cell = GetCell(r, c)) AlignCell(*cell, m_param.colAligns[static_cast<size_t>(c)]);
}
