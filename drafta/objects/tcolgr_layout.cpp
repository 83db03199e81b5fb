// The geometry of a table of cells and its generated contents. Lengths are metres, x grows to
// the right and y upwards: the grid grows downwards from its top edge and to the right from its
// left edge; every generated point takes the anchor's z. Straight segments are built one contour
// each (MoveTo, LineTo).
#include <memory>
#include <numeric>

#include "curves/courbe.h"
#include "objects/marker.h"
#include "objects/tcolgr.h"
#include "objects/zone.h"
#include "text/paragraphe.h"

namespace {

// The look of the anchor marker: a small square outline.
constexpr int kAnchorLook = 3;
constexpr int kLayoutAlongCurve = 1;

// The range of characters a cell's style is read from and written to: the whole text, or its
// first character when it holds no more than the end marker.
void CellRange(CParagraphe& cell, int& first, int& last) {
  const int n = cell.GetLength();
  first = 0;
  last = n >= 2 ? n - 1 : 0;
}

double TableWidth(const TColGRParam& p) { return std::accumulate(p.colWidths.begin(), p.colWidths.end(), 0.0); }

// The rules' curve, in the rules' colour, appended to the group.
CCourbe* AppendCurve(CZone& group, COLORREF colour) {
  auto* curve = new CCourbe;
  curve->SetColor(colour);
  group.AddChild(curve);
  return curve;
}

}  // namespace

bool CObTColGR::ComputeOrigin(CVect3D& origin) const {
  const TColGRParam& p = m_param;
  const double ax = p.anchor.x, ay = p.anchor.y;
  if (p.mode == 1) {
    // The nine points of the outer box, clockwise from the top-left corner, then the centre.
    static constexpr double kLeft[9] = {0, 0.5, 1, 1, 1, 0.5, 0, 0, 0.5};
    static constexpr double kDown[9] = {0, 0, 0, 0.5, 1, 1, 1, 0.5, 0.5};
    if (p.colWidths.empty() || p.anchorPos < 0 || p.anchorPos > 8) return false;
    const double w = TableWidth(p), h = p.nbRows * p.rowHeight;
    origin = CVect3D(ax - kLeft[p.anchorPos] * w, ay + kDown[p.anchorPos] * h, p.anchor.z);
    return true;
  }
  if (p.mode == 0) {
    if (p.zoneOffsets.empty() || p.zoneWidths.empty() || p.anchorPos < 0 || p.anchorPos > 2) return false;
    // The start, the middle or the end of the first cell's text base line.
    const double o = p.zoneOffsets[0], w = p.zoneWidths[0];
    const double along[3] = {o, o + w / 2, o + w};
    origin = CVect3D(ax - along[p.anchorPos], ay + (p.rowHeight - p.baseline), p.anchor.z);
    return true;
  }
  return false;
}

bool CObTColGR::ComputeCellOrigins(const CVect3D& origin, std::vector<double>& xs, std::vector<double>& ys) const {
  const TColGRParam& p = m_param;
  if (p.zoneOffsets.empty() || (p.nbCols > 1 && p.colWidths.empty())) return false;
  xs.resize(static_cast<size_t>(p.nbCols));
  ys.resize(static_cast<size_t>(p.nbRows));
  xs[0] = origin.x + p.zoneOffsets[0];
  // The running form: the previous text origin, back to its column's left rule, on to this one's.
  for (size_t c = 1; c < xs.size(); ++c)
    xs[c] = xs[c - 1] + p.colWidths[c - 1] - p.zoneOffsets[c - 1] + p.zoneOffsets[c];
  ys[0] = origin.y - (p.rowHeight - p.baseline);
  for (size_t r = 1; r < ys.size(); ++r) ys[r] = ys[r - 1] - p.rowHeight;
  return true;
}

int CObTColGR::AddColumnRules(CZone& group, const CVect3D& o) {
  const TColGRParam& p = m_param;
  if (p.colWidths.empty()) return 0;
  if (p.colRules.empty()) return 1;
  CCourbe* curve = AppendCurve(group, m_lineColor);
  const double h = p.nbRows * p.rowHeight;
  double x = o.x;
  for (int k = 0; k <= p.nbCols; ++k) {
    if (k > 0) x += p.colWidths[static_cast<size_t>(k - 1)];
    if (p.colRules[static_cast<size_t>(k)]) curve->AddLine(x, o.y, x, o.y - h, o.z);
  }
  return 1;
}

int CObTColGR::AddRowRules(CZone& group, const CVect3D& o) {
  const TColGRParam& p = m_param;
  if (p.colWidths.empty()) return 0;
  if (p.rowRules.empty()) return 1;
  CCourbe* curve = AppendCurve(group, m_lineColor);
  const double w = TableWidth(p);
  for (int k = 0; k <= p.nbRows; ++k) {
    const double y = o.y - k * p.rowHeight;
    if (p.rowRules[static_cast<size_t>(k)]) curve->AddLine(o.x, y, o.x + w, y, o.z);
  }
  return 1;
}

int CObTColGR::AddAnchorMarker(CZone& group) {
  if (m_param.mode != 0 && m_param.mode != 1) return 0;
  auto* marker = new CMarker;
  marker->SetPosition(m_param.anchor);
  marker->SetLook(kAnchorLook);
  marker->SetColor(m_guideColor);
  group.AddChild(marker);
  return 1;
}

void CObTColGR::AddOutline(CZone& group, const CVect3D& o) {
  if (m_param.colWidths.empty()) return;
  CCourbe* curve = AppendCurve(group, m_lineColor);
  const double w = TableWidth(m_param), h = m_param.nbRows * m_param.rowHeight;
  curve->AddLine(o.x, o.y, o.x + w, o.y, o.z);
  curve->AddLine(o.x + w, o.y, o.x + w, o.y - h, o.z);
  curve->AddLine(o.x + w, o.y - h, o.x, o.y - h, o.z);
  curve->AddLine(o.x, o.y - h, o.x, o.y, o.z);
}

void CObTColGR::AlignCell(CParagraphe& cell, int code) {
  if (code < 0 || code > 3) return;
  int first = 0, last = 0;
  CellRange(cell, first, last);
  CTxtAttrStyle style;
  cell.GetStyle(style, first, last);
  // Column codes 0 left, 1 centred, 2 right, 3 justified; the paragraph's alignment field has
  // 0 left, 1 right, 2 centred, and 3 goes with justification (the text attributes take 3 for
  // "undefined", so a justified cell keeps its alignment field and justifies).
  static constexpr unsigned kAlignment[4] = {0, 2, 1, 3};
  style.para.flags.alignment = kAlignment[code];
  style.para.flags.justify = code == 3 ? 1 : 0;
  cell.SetStyle(style, first, last);
}

int CObTColGR::AddCellTexts(CZone& group, const CVect3D& origin, int withBaseLines) {
  const TColGRParam& p = m_param;
  std::vector<double> xs, ys;
  if (m_cells.empty() || p.zoneWidths.empty() || !ComputeCellOrigins(origin, xs, ys)) return 0;
  auto baseLines = std::make_unique<CCourbe>();
  for (int r = 0; r < p.nbRows; ++r) {
    for (int c = 0; c < p.nbCols; ++c) {
      CParagraphe& cell = *m_cells[static_cast<size_t>(c + r * p.nbCols)];
      const double x = xs[static_cast<size_t>(c)], y = ys[static_cast<size_t>(r)];
      const double end = x + p.zoneWidths[static_cast<size_t>(c)];
      baseLines->AddLine(x, y, end, y, origin.z);
      auto* base = new CCourbe;
      base->AddLine(x, y, end, y, origin.z);
      if (!p.colAligns.empty()) AlignCell(cell, p.colAligns[static_cast<size_t>(c)]);
      if (p.charHeight > 0) {
        int first = 0, last = 0;
        CellRange(cell, first, last);
        CTxtAttrStyle style;
        cell.GetStyle(style, first, last);
        style.chr.height = p.charHeight;
        cell.SetStyle(style, first, last);
      }
      // Laid out apart from the table: a cell's layout would otherwise refresh the whole table
      // (and the contents built so far) once for every cell.
      cell.SetParent(nullptr);
      cell.SetLayoutMode(kLayoutAlongCurve);
      cell.SetBaseCurve(base);
      cell.Recompute();
      cell.RefreshBox();
      cell.SetParent(this);
      CObDrafta* copy = cell.Clone();
      group.AddChild(copy);
      copy->SetParent(this);
    }
  }
  baseLines->SetColor(m_guideColor);
  if (withBaseLines) group.AddChild(baseLines.release());
  return 1;
}

int CObTColGR::BuildContents() {
  delete m_contents;
  m_contents = new CZone;
  m_contents->SetParent(this);
  SetFlags(1);
  CVect3D origin;
  if (!ComputeOrigin(origin)) return 0;
  int built = AddColumnRules(*m_contents, origin);
  built |= AddRowRules(*m_contents, origin);
  built |= AddAnchorMarker(*m_contents);
  built |= AddCellTexts(*m_contents, origin, 1);
  m_contents->SetFlags(1);
  m_contents->RefreshBox();
  return built ? 1 : 0;
}

CZone* CObTColGR::BuildVariant(bool outline) {
  CVect3D origin;
  if (!ComputeOrigin(origin)) return nullptr;
  auto group = std::make_unique<CZone>();
  group->SetParent(this);
  if (outline) AddOutline(*group, origin);
  AddColumnRules(*group, origin);
  AddRowRules(*group, origin);
  AddCellTexts(*group, origin, 0);
  group->SetFlags(1);
  group->RefreshBox();
  return group.release();
}

CZone* CObTColGR::BuildOutlineContents() { return m_contents ? BuildVariant(true) : nullptr; }
