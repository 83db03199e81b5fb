// The cut lines between the bands of a long plate, and the set that keeps them covering the job.
#include "bandeditdlg.h"

#include <algorithm>
#include <cmath>

#include "bandeditdlg_table.h"
#include "job.h"
#include "tracebutton.h"
#include "ui/controls.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>

using qv::ui::Ctl;

// Keeps the cut lines that divide a long job into bands and lets the mouse edit them. Lines are
// polylines measured from the job's lower left corner, ordered upwards, and owned by CBandSet,
// whose Regularise restores the spacing after each change. In the dialog a press picks a mode,
// moves redraw m_edit by exclusive-or, and a further press commits to the set. The clip polygon
// shares m_edit but uses world coordinates and ends on a double-click. Each overlay drawing must
// be erased with the same points and mode before m_edit changes.
BOOL CCutLine::AddPoint(const CVect2D& p) {
  if (GetCount() >= kMaxPoints) return FALSE;
  m_points.push_back(p);
  return TRUE;
}

// Does nothing on an empty line, so a caller need not check that a floating point exists.
void CCutLine::ReplaceLast(const CVect2D& p) {
  if (m_points.empty()) return;
  m_points.back() = p;
}

void CCutLine::Translate(const CVect2D& v) {
  for (CVect2D& p : m_points) {
    p.x += v.x;
    p.y += v.y;
  }
}

CVect2D CCutLine::Lowest() const { return cutlines::Lowest(*this); }

CVect2D CCutLine::Highest() const { return cutlines::Highest(*this); }

// The comparison is exact, with no tolerance. An empty line answers false, so false does not prove
// that the point is there.
bool CCutLine::DiffersFromLast(const CVect2D& p) const {
  if (m_points.empty()) return false;
  return p.x != m_points.back().x || p.y != m_points.back().y;
}

// The set owns its lines through plain pointers; code that takes one out of m_lines must delete
// it, as Regularise does.
CBandSet::~CBandSet() {
  for (CCutLine* line : m_lines) delete line;
}

// No band longer than the plate: a cut line too far above the previous one comes down, lines
// beyond the job go, and straight lines are added until the job is covered. The table that keeps
// the lines holds 100 of them, so no more are made; a plate without height adds none.
void CBandSet::Regularise() {
  // The highest y the lowest point of the next line may have. With a plate of 100 and lines at 80
  // and 250, the first sets the limit to 180, and the second is moved down by 70 to 180.
  double limit = m_plateHeight;
  for (CCutLine* line : m_lines) {
    const double lowest = line->Lowest().y;
    if (lowest > limit) {
      line->Translate(CVect2D(0.0, -(lowest - limit)));
      limit += m_plateHeight;
    } else {
      limit = lowest + m_plateHeight;
    }
  }
  // Runs after the moves, since a line beyond the job may have come back into it. A line exactly
  // at the job's length stays.
  for (auto it = m_lines.begin(); it != m_lines.end();) {
    if ((*it)->Lowest().y > m_jobLength) {
      delete *it;
      it = m_lines.erase(it);
    } else {
      ++it;
    }
  }
  // Written as a negated comparison so that NaN is caught too. With a height of zero, start would
  // never advance and the loop would pile up lines to the maximum.
  if (!(m_plateHeight > 0.0) || !std::isfinite(m_plateHeight) || !std::isfinite(m_jobLength)) return;
  double start = m_lines.empty() ? m_plateHeight : m_lines.back()->Lowest().y + m_plateHeight;
  // A plate of 100 and a job of 250 without lines gives cuts at 100 and 200. A job of exactly 200
  // gets only the one at 100, as its end needs no cut.
  while (start < m_jobLength && static_cast<int>(m_lines.size()) < kMaxCutLines) {
    auto* line = new CCutLine;
    // Points run from left to right; Outlines relies on this, and the editor takes the first point
    // as the redraw grip and the last as the move grip.
    line->AddPoint(CVect2D(0.0, start));
    line->AddPoint(CVect2D(m_jobWidth, start));
    m_lines.push_back(line);
    start += m_plateHeight;
  }
}

std::vector<std::vector<CVect2D>> CBandSet::Outlines() const {
  std::vector<std::vector<CVect2D>> outlines;
  std::vector<CVect2D> lower{CVect2D(0.0, 0.0), CVect2D(m_jobWidth, 0.0)};
  auto close = [&](const std::vector<CVect2D>& upper) {
    std::vector<CVect2D> outline = lower;
    // The lower edge runs left to right and the upper one is added backwards, so the ring does not
    // cross itself. A job 50 by 100 without lines gives (0,0), (50,0), (50,100), (0,100); the
    // first point is not repeated.
    outline.insert(outline.end(), upper.rbegin(), upper.rend());
    outlines.push_back(std::move(outline));
    lower = upper;
  };
  for (const CCutLine* line : m_lines) {
    std::vector<CVect2D> upper;
    for (int i = 0; i < line->GetCount(); ++i) upper.push_back(line->GetAt(i));
    close(upper);
  }
  // The job's top edge closes the last band, so n lines give n + 1 outlines.
  close({CVect2D(0.0, m_jobLength), CVect2D(m_jobWidth, m_jobLength)});
  return outlines;
}

void CBandSet::Load(const CutLineTable& table) { cutlines::Load(table, m_lines); }

void CBandSet::Store(CutLineTable& table) const { cutlines::Store(m_lines, table); }

// ---- the band editor

namespace {

const qv::ui::ControlSpec kBandLengthControls[] = {
    {1073, Ctl::Edit, "Length:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kBandLengthTemplate{299, "Band length", kBandLengthControls};

constexpr int kIdClipPolygon = 1348;
constexpr COLORREF kCyan = RGB(0, 255, 255);

}  // namespace

CBandLengthDlg::CBandLengthDlg(CWnd* parent) : KxDialog(kBandLengthTemplate, parent) {}

CBandLengthDlg::~CBandLengthDlg() = default;

void CBandLengthDlg::DoDataExchange(CDataExchange* pDX) { DDX_Length(pDX, 1073, m_length); }

CLongPlateBandsDlg::CLongPlateBandsDlg(CWnd* parent) : CLongPlateDlgBase(parent) {}

CLongPlateBandsDlg::~CLongPlateBandsDlg() = default;

BOOL CLongPlateBandsDlg::OnInitDialog() {
  m_mode = Mode::kNone;
  m_editIndex = -1;
  m_edit.Empty();
  // Brings the lines into order before the canvas is set up, so the labels and grips start from a
  // set that keeps the spacing rule.
  if (m_bands) m_bands->Regularise();
  return InitCanvas();
}

BOOL CLongPlateBandsDlg::OnCommand(UINT id, UINT code) {
  if (id != kIdClipPolygon) return CLongPlateDlgBase::OnCommand(id, code);
  // The clip polygon of the job's first layer, drawn point by point in world coordinates.
  if (m_pJob && m_pJob->GetNbLay() > 0) m_pJob->GetLay(0)->ResetPanel();
  Repaint();
  // The limits are the job box itself, not offsets from its corner, because clampedPoint leaves
  // clip points in world coordinates.
  m_xLow = m_jobBox[0];
  m_xHigh = m_jobBox[2];
  m_yLow = m_jobBox[1];
  m_yHigh = m_jobBox[3];
  m_edit.Empty();
  // A placeholder for the floating point; the first mouse move or press replaces it.
  m_edit.AddPoint(CVect2D(0.0, 0.0));
  m_mode = Mode::kClip;
  SetCursorId(kCursorClip);
  // The figure has to be on the screen now, as moveFloatingPoint starts by erasing it.
  XorEditFigure();
  return TRUE;
}

void CLongPlateBandsDlg::LinePixel(const CCutLine& line, int point, int& x, int& y) const {
  const CVect2D& p = line.GetAt(point);
  WorldToPixel(p.x + m_jobBox[0], p.y + m_jobBox[1], x, y);
}

int CLongPlateBandsDlg::LabelCount() const {
  // A job within one plate height has no cut line and shows no label.
  return m_bands && !m_bands->m_lines.empty() ? static_cast<int>(m_bands->m_lines.size()) + 1 : 0;
}

double CLongPlateBandsDlg::LabelValue(int label) const {
  const double travel = m_machineBox[3] - m_machineBox[1];
  // The value is how much of the job, from the band's start, exceeds the machine's travel. For a
  // job from 0 to 250 and a travel of 100, label 0 shows 150, a cut at 100 gives 50, and a cut at
  // 200 gives 0 instead of -50.
  const double start = label == 0 ? m_jobBox[1] : m_jobBox[1] + m_bands->m_lines[label - 1]->Lowest().y;
  return std::max(0.0, (m_jobBox[3] - start) - travel);
}

int CLongPlateBandsDlg::LabelBaseline(int label) const {
  int x, below, above;
  const auto& lines = m_bands->m_lines;
  // The text sits midway between the band's edges, measured at the first points of the lines; the
  // job's bottom and top stand in for the missing line of the first and last band.
  if (label == 0) WorldToPixel(m_jobBox[0], m_jobBox[1], x, below);
  else LinePixel(*lines[label - 1], 0, x, below);
  if (label < static_cast<int>(lines.size())) LinePixel(*lines[label], 0, x, above);
  else WorldToPixel(m_jobBox[0], m_jobBox[3], x, above);
  return (below + above) / 2;
}

int CLongPlateBandsDlg::HitLastPoint(int x, int y) const { return hitEnd(x, y, true); }

int CLongPlateBandsDlg::HitFirstPoint(int x, int y) const { return hitEnd(x, y, false); }

int CLongPlateBandsDlg::hitEnd(int x, int y, bool last) const {
  if (!m_bands) return -1;
  for (size_t i = 0; i < m_bands->m_lines.size(); ++i) {
    const CCutLine& line = *m_bands->m_lines[i];
    if (line.GetCount() == 0) continue;
    int px, py;
    LinePixel(line, last ? line.GetCount() - 1 : 0, px, py);
    // Hits within 2 pixels on both axes; when grips overlap, the lower index wins.
    if (std::abs(x - px) < 3 && std::abs(y - py) < 3) return static_cast<int>(i);
  }
  return -1;
}

int CLongPlateBandsDlg::HitLabel(int x, int y) const {
  if (!m_bands) return -1;
  for (size_t i = 0; i < m_bands->m_lines.size(); ++i) {
    const CCutLine& line = *m_bands->m_lines[i];
    if (line.GetCount() == 0) continue;
    int px, py;
    LinePixel(line, 0, px, py);
    // Line i answers for label i + 1, the band above it. Label 0 starts at the job's bottom, has
    // no line to move and so is never hit.
    const int baseline = LabelBaseline(static_cast<int>(i) + 1);
    if (x > px - 100 && x < px - 6 && y > baseline - 13 && y < baseline + 3) return static_cast<int>(i);
  }
  return -1;
}

void CLongPlateBandsDlg::PaintFigures(CDC* dc) {
  DrawJobBox(dc);
  DrawToolpaths(dc);
  DrawMachineBox(dc);
  drawLabels(dc);
  if (m_bands)
    for (const CCutLine* line : m_bands->m_lines) drawLine(dc, *line, true);
  // A repaint wipes the overlay, so the figure in progress is drawn again; otherwise the next
  // erase would draw it instead.
  if (m_mode != Mode::kNone) drawLine(dc, m_edit, m_mode != Mode::kClip);
}

void CLongPlateBandsDlg::drawLabels(CDC* dc) {
  const int labels = LabelCount();
  if (labels == 0) return;
  int left, top, bottom;
  WorldToPixel(m_jobBox[0], m_jobBox[3], left, top);
  WorldToPixel(m_jobBox[0], m_jobBox[1], left, bottom);
  dc->FillSolidRect(left - 200, top - 50, left, bottom + 50, RGB(128, 128, 128));
  // The grey strip must be on the image before QPainter writes text straight onto it.
  dc->Flush();
  QImage* image = dc->Target();
  if (!image) return;
  QPainter painter(image);
  painter.setPen(Qt::black);
  const QFontMetrics metrics = painter.fontMetrics();
  for (int k = 0; k < labels; ++k) {
    CLengthValue value(LabelValue(k));
    const QString text = QString::fromStdString(value.Format().Utf8());
    // Right-aligned 6 pixels left of the job, which matches the right edge of the box HitLabel
    // tests.
    painter.drawText(left - 6 - metrics.horizontalAdvance(text), LabelBaseline(k), text);
  }
}

// Exclusive-or: drawing a line twice erases it.
void CLongPlateBandsDlg::drawLine(CDC* dc, const CCutLine& line, bool shifted) {
  const int n = line.GetCount();
  if (n == 0) return;
  std::vector<POINT> points(static_cast<size_t>(n));
  const double ox = shifted ? m_jobBox[0] : 0.0, oy = shifted ? m_jobBox[1] : 0.0;
  for (int i = 0; i < n; ++i) WorldToPixel(line.GetAt(i).x + ox, line.GetAt(i).y + oy, points[i].x, points[i].y);
  const int oldRop = dc->SetROP2(R2_XORPEN);
  CPen dotted(PS_DOT, 0, kCyan);
  CBrush fill(kCyan);
  CPen* oldPen = dc->SelectObject(&dotted);
  CBrush* oldBrush = dc->SelectObject(&fill);
  if (n > 1) dc->Polyline(points.data(), n);
  CPen solid(PS_SOLID, 0, kCyan);
  dc->SelectObject(&solid);
  // Rectangle leaves out its right and bottom edges, so -3 to +4 gives a square of 7 pixels
  // centred on the point.
  dc->Rectangle(points[0].x - 3, points[0].y - 3, points[0].x + 4, points[0].y + 4);
  // Skipped for a single point, where a second square in the same place would erase the first.
  if (n > 1) dc->Rectangle(points[n - 1].x - 3, points[n - 1].y - 3, points[n - 1].x + 4, points[n - 1].y + 4);
  // The former pen and brush go back before the local ones are destroyed, since a selected object
  // must not be deleted.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldBrush);
  dc->SetROP2(oldRop);
}

void CLongPlateBandsDlg::XorEditFigure() {
  if (m_mode == Mode::kNone) return;
  CDC* dc = BeginOverlay();
  if (!dc) return;
  drawLine(dc, m_edit, m_mode != Mode::kClip);
  EndOverlay();
}

CVect2D CLongPlateBandsDlg::clampedPoint(int x, int y) const {
  double wx, wy;
  PixelToWorld(x, y, wx, wy);
  if (m_mode != Mode::kClip) {
    wx -= m_jobBox[0];
    wy -= m_jobBox[1];
  }
  // std::clamp is undefined when the upper bound is below the lower, so the upper is raised to at
  // least the lower.
  return CVect2D(std::clamp(wx, m_xLow, std::max(m_xLow, m_xHigh)), std::clamp(wy, m_yLow, std::max(m_yLow, m_yHigh)));
}

// The point being placed follows the mouse, clamped to the limits (on the left edge while a
// redrawn line has a single point); the edit line is left erased.
CVect2D CLongPlateBandsDlg::moveFloatingPoint(int x, int y) {
  CVect2D p = clampedPoint(x, y);
  if (m_mode == Mode::kRedraw && m_edit.GetCount() == 1) p.x = 0.0;
  // Erases with the old point before it is replaced; the caller draws the figure again when it
  // still needs it.
  XorEditFigure();
  m_edit.ReplaceLast(p);
  return p;
}

// A cut line changed: the bands are made whole again, the mode ends and all is drawn again.
void CLongPlateBandsDlg::endChange() {
  // May delete lines, so a reference or index into the set taken before this call must not be used
  // after it.
  m_bands->Regularise();
  // Ended before the repaint, or PaintFigures would draw the edit line over the finished one.
  m_mode = Mode::kNone;
  m_edit.Empty();
  SetCursorId(kCursorArrow);
  Repaint();
}

void CLongPlateBandsDlg::setLimitsOf(int index, double xMax) {
  // The same spacing Regularise enforces: with a plate of 100 and the previous line's lowest point
  // at 80, y may run from 80 to 180. The first line is measured from the job's bottom.
  m_yLow = index > 0 ? m_bands->m_lines[static_cast<size_t>(index) - 1]->Lowest().y : 0.0;
  m_yHigh = m_yLow + m_bands->m_plateHeight;
  m_xLow = 0.0;
  m_xHigh = xMax;
  m_editIndex = index;
}

void CLongPlateBandsDlg::EditMouseMove(int x, int y) {
  switch (m_mode) {
    case Mode::kNone: {
      int cursor = kCursorArrow;
      if (HitLastPoint(x, y) >= 0) cursor = kCursorMove;
      if (HitFirstPoint(x, y) >= 0) cursor = kCursorRedraw;
      if (HitLabel(x, y) >= 0) cursor = kCursorLabel;
      SetCursorId(cursor);
      return;
    }
    case Mode::kMove: {
      const CVect2D p = clampedPoint(x, y);
      XorEditFigure();
      const CCutLine& line = *m_bands->m_lines[static_cast<size_t>(m_editIndex)];
      // Copied afresh from the stored line on each move, so shifts do not add up. With the last
      // point at 100 and the mouse at 130, the whole line is shown 30 higher while the stored one
      // stays put.
      m_edit.CopyFrom(line);
      m_edit.Translate(CVect2D(0.0, p.y - line.GetAt(line.GetCount() - 1).y));
      XorEditFigure();
      return;
    }
    case Mode::kRedraw:
    case Mode::kClip:
      moveFloatingPoint(x, y);
      XorEditFigure();
      return;
  }
}

void CLongPlateBandsDlg::EditLeftDown(int x, int y) {
  switch (m_mode) {
    case Mode::kNone: {
      if (!m_bands) return;
      if (const int i = HitLastPoint(x, y); i >= 0) {
        setLimitsOf(i, m_bands->m_jobWidth);
        m_edit.CopyFrom(*m_bands->m_lines[static_cast<size_t>(i)]);
        m_mode = Mode::kMove;
        SetCursorId(kCursorMove);
        XorEditFigure();
      } else if (const int k = HitFirstPoint(x, y); k >= 0) {
        // The right limit is the job's width, and a point on it is what finishes the redrawn line.
        setLimitsOf(k, m_jobBox[2] - m_jobBox[0]);
        m_edit.Empty();
        m_edit.AddPoint(CVect2D(0.0, 0.0));
        m_mode = Mode::kRedraw;
        SetCursorId(kCursorRedraw);
        XorEditFigure();
      } else if (const int l = HitLabel(x, y); l >= 0) {
        editLabel(l);
      }
      return;
    }
    case Mode::kMove: {
      const CVect2D p = clampedPoint(x, y);
      CCutLine& line = *m_bands->m_lines[static_cast<size_t>(m_editIndex)];
      line.Translate(CVect2D(0.0, p.y - line.GetAt(line.GetCount() - 1).y));
      endChange();
      return;
    }
    case Mode::kRedraw:
    case Mode::kClip: {
      const CVect2D p = moveFloatingPoint(x, y);
      // The exact comparison works because clamping returns the limit itself for any press at or
      // beyond the right edge. The count keeps the first point, which is held on the left edge,
      // from ending the line.
      if (m_mode == Mode::kRedraw && m_edit.GetCount() > 1 && p.x == m_xHigh) {
        m_bands->m_lines[static_cast<size_t>(m_editIndex)]->CopyFrom(m_edit);
        endChange();
        return;
      }
      // The pressed point is now fixed, and its copy becomes the next floating point.
      m_edit.AddPoint(p);
      XorEditFigure();
      return;
    }
  }
}

void CLongPlateBandsDlg::EditLeftDblClk(int, int) {
  if (m_mode != Mode::kClip) return;
  std::vector<CVect2D> points;
  for (int i = 0; i < m_edit.GetCount(); ++i) points.push_back(m_edit.GetAt(i));
  // The press of the double-click left a floating point on the last one.
  if (points.size() > 1 && points.back().x == points[points.size() - 2].x &&
      points.back().y == points[points.size() - 2].y)
    points.pop_back();
  // The points go to the layer in world coordinates, without the job's corner taken off.
  if (m_pJob && m_pJob->GetNbLay() > 0)
    m_pJob->GetLay(0)->SetPanel(0, 0.0, static_cast<int>(points.size()), points.data());
  m_mode = Mode::kNone;
  m_edit.Empty();
  SetCursorId(kCursorArrow);
  Repaint();
}

// The label's value typed anew: the cut line moves down by the growth of the value.
void CLongPlateBandsDlg::editLabel(int index) {
  // The line's own label is index + 1. For a job of 250, a travel of 100 and a cut at 100 the
  // value is 50; typing 70 moves the cut down by 20 to 80, and 250 - 80 - 100 gives 70.
  const double old = LabelValue(index + 1);
  CBandLengthDlg dlg(this);
  dlg.m_length = old;
  if (dlg.DoModal() != IDOK) return;
  const double now = dlg.m_length;
  if (!std::isfinite(now)) return;
  m_bands->m_lines[static_cast<size_t>(index)]->Translate(CVect2D(0.0, -(now - old)));
  // A smaller value moves the line up, possibly further than a plate height allows; this brings it
  // down again and adjusts the lines above.
  m_bands->Regularise();
  Repaint();
}
