/*
 * Lets the user reshape a relief's heights with a curve and returns the result as a new relief.
 * The dialog starts from values kept in the shared parameter block and from the height range of
 * the relief's bounding box. While it runs, leaving a field checks the heights and a click on the
 * linear choice redraws the curve. After OK, EditReliefDynamic stores the choices for the next
 * run, turns the curve into a table and applies it to a copy, so the relief passed in keeps its
 * heights.
 */
#include "relief/dialogs/dynamiceditiondlg.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <memory>

#include "relief/compute/zmgeometry.h"
#include "relief/dialogs/lutcurve.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/object/vbitmap.h"
#include "shell/paramblock.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using DynDlg = CDynamicEditionDlg;

const qv::ui::ControlSpec kDynamicControls[] = {
    {DynDlg::IDC_TOP, Ctl::Edit, "Top", "New heights", nullptr, 0, nullptr, "Height given to the highest point"},
    {DynDlg::IDC_GRAPH, Ctl::Custom, nullptr, "New heights", nullptr, qv::ui::kNoLabel, kLutGraphClass,
     "Drag the points of the curve"},
    {DynDlg::IDC_BOTTOM, Ctl::Edit, "Bottom", "New heights", nullptr, 0, nullptr, "Height given to the lowest point"},
    {DynDlg::IDC_INPUT_MIN, Ctl::Edit, "Lowest", "Present heights", nullptr, qv::ui::kReadOnly, nullptr,
     "The lowest height of the relief"},
    {DynDlg::IDC_INPUT_MAX, Ctl::Edit, "Highest", "Present heights", nullptr, qv::ui::kReadOnly, nullptr,
     "The highest height of the relief"},
    {DynDlg::IDC_LINEAR, Ctl::Check, "Linear look up table", nullptr, nullptr, 0, nullptr,
     "A straight line from the lowest to the highest point"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Apply the curve to the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Leave the relief as it is"},
};

// The template is built on first use, whether that comes from the listing below or from a dialog.
// The graph's control class is registered just before, because the control list names it.
const qv::ui::DialogTemplate& DynamicTemplate() {
  static const qv::ui::DialogTemplate tmpl = [] {
    RegisterLutGraphControl();
    return qv::ui::DialogTemplate(DynDlg::IDD, "Dynamic edition", kDynamicControls);
  }();
  return tmpl;
}
// Listed with the program's templates from the start.
[[maybe_unused]] const qv::ui::DialogTemplate& kDynamicListed = DynamicTemplate();

// The remembered values in the parameter block: the control point, top, bottom and the linear
// choice, with a mark telling that they were written once (else the defaults hold).
constexpr size_t kDynMark = 64000, kDynP1X = 64008, kDynP1Y = 64016, kDynTop = 64024, kDynBottom = 64032,
                 kDynLinear = 64040;
// Only this exact number in the mark's place counts as written; with any other content the
// defaults of DynamicRemembered hold.
constexpr int kDynMarkValue = 505;

struct DynamicRemembered {
  GxVector2 p1{-1.0, -1.0};
  double top = 0.005, bottom = 0.0;
  int linear = 1;
};

DynamicRemembered DynamicRecall() {
  DynamicRemembered r;
  // The mark is tested before anything else is read, so a block that was never written can't
  // supply zeros as heights.
  if (g_ParameterBlock.GetInt(kDynMark) != kDynMarkValue) return r;
  r.p1 = GxVector2(g_ParameterBlock.GetDouble(kDynP1X), g_ParameterBlock.GetDouble(kDynP1Y));
  r.top = g_ParameterBlock.GetDouble(kDynTop);
  r.bottom = g_ParameterBlock.GetDouble(kDynBottom);
  r.linear = g_ParameterBlock.GetInt(kDynLinear);
  return r;
}

// Writes the same slots DynamicRecall reads; a value added to one must be added to the other.
void DynamicRemember(const DynamicRemembered& r) {
  g_ParameterBlock.SetInt(kDynMark, kDynMarkValue);
  g_ParameterBlock.SetDouble(kDynP1X, r.p1[0]);
  g_ParameterBlock.SetDouble(kDynP1Y, r.p1[1]);
  g_ParameterBlock.SetDouble(kDynTop, r.top);
  g_ParameterBlock.SetDouble(kDynBottom, r.bottom);
  g_ParameterBlock.SetInt(kDynLinear, r.linear);
}

}  // namespace

CDynamicEditionDlg::CDynamicEditionDlg(CVbitmap* relief, CWnd* parent)
    : CLutCurveDlg(DynamicTemplate(), parent), m_pRelief(relief) {
  const DynamicRemembered r = DynamicRecall();
  m_points[1] = r.p1;
  m_top = r.top;
  m_bottom = r.bottom;
  m_bLinear = r.linear;
  // The range shown when no relief is given.
  double low = 0.0, high = 0.001;
  if (relief) {
    GxVector3 lo, hi;
    // Only the z components matter here. The negated test below also catches an inverted box and a
    // NaN, which a plain "less than" would let through in the second case. A relief flat at 0.002
    // is shown as 0.002 to 0.003.
    ZmVectoriel::GetBoundingBox(relief->GetZMap(), lo, hi);
    low = lo[2];
    high = hi[2];
    // No defined cell, or every height the same: the graph still needs a range to show (the
    // relief's table leaves such a relief as it is).
    if (!(high - low >= GxGetZero())) high = low + 0.001;
  }
  m_inputMin = low;
  m_inputMax = high;
}

CDynamicEditionDlg::~CDynamicEditionDlg() = default;

void CDynamicEditionDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Length(pDX, IDC_TOP, m_top);
  DDX_Length(pDX, IDC_BOTTOM, m_bottom);
  DDX_Length(pDX, IDC_INPUT_MAX, m_inputMax);
  DDX_Length(pDX, IDC_INPUT_MIN, m_inputMin);
  DDX_Check(pDX, IDC_LINEAR, m_bLinear);
}

BOOL CDynamicEditionDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  // The base's initialisation comes first; then the curve editing is told which two fields and
  // which graph it works with.
  StartEditing(IDC_TOP, IDC_BOTTOM, IDC_GRAPH);
  return TRUE;
}

void CDynamicEditionDlg::LeftField(int id) {
  // The flag stops a second check when leaving a field is reported again while CheckHeights is
  // still running. Nothing is checked either when the dialog isn't on screen.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  m_inCheck = true;
  CheckHeights(id, false);
  m_inCheck = false;
}

BOOL CDynamicEditionDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_LINEAR) && code == BN_CLICKED) {
    // The new choice has to be in m_bLinear before the repaint, or the graph would show the former
    // one.
    UpdateData(TRUE);
    Repaint();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

void CDynamicEditionDlg::PaintBackground(QImage& c) {
  // These margins set the plot rectangle in pixels. On a canvas of 200 by 100 it runs from 17 to
  // 182 across and from 6 to 93 down.
  m_left = 17;
  m_right = c.width() - 18;
  m_topPx = 6;
  m_bottomPx = c.height() - 7;
  QPainter p(&c);
  p.fillRect(QRect(QPoint(m_left, m_topPx), QPoint(m_right, m_bottomPx)), QColor(128, 128, 128));
  p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashDotLine));
  // The two red lines lie one pixel outside the plot, marking the top and bottom heights, and
  // stick out 16 pixels on either side.
  p.drawLine(m_left - 16, m_topPx - 1, m_right + 16, m_topPx - 1);
  p.drawLine(m_left - 16, m_bottomPx + 1, m_right + 16, m_bottomPx + 1);
}

CVbitmap* EditReliefDynamic(CVbitmap* relief, CWnd* parent) {
  if (!relief) return nullptr;
  CDynamicEditionDlg dlg(relief, parent);
  // Leaving here on Cancel also skips the remembering, so the stored values stay those of the last
  // OK.
  if (dlg.DoModal() != IDOK) return nullptr;
  DynamicRemembered r;
  r.p1 = dlg.m_points[1];
  r.top = dlg.m_top.GetValue();
  r.bottom = dlg.m_bottom.GetValue();
  r.linear = dlg.m_bLinear;
  DynamicRemember(r);
  // Override cursors stack in Qt, so an early return added below must restore the cursor too.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The table maps the relief's present range onto bottom to top; note that the bottom is passed
  // before the top. The pointer frees the array on return.
  std::unique_ptr<double[]> table(LutDepthTable(dlg.m_points, dlg.m_bLinear != 0, dlg.m_inputMin.GetValue(),
                                                dlg.m_inputMax.GetValue(), r.bottom, r.top));
  // The table is applied to the copy only, which then passes to the caller.
  auto* copy = new CVbitmap(*relief);
  ZmApplyLookUpTable(&copy->GetZMap(), kLutDepthSteps, table.get());
  copy->SetFlags(1);
  QGuiApplication::restoreOverrideCursor();
  return copy;
}
