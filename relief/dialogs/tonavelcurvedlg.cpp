/*
 * Turns the grey levels of a photograph into relief heights through a curve the user draws.
 * TonavelCreateRelief and TonavelFillRelief both go through TonavelAsk, which runs the dialog
 * modally and, after OK, stores the choices in g_ParameterBlock and returns a table of 256
 * heights. The dialog's constructor reads the same block, so each dialog starts from the last
 * confirmed choices, and the two getters at the end answer from it as well. Cancel writes nothing
 * to the block and yields no relief. While the dialog is open, PaintBackground sets the plot's
 * pixel bounds on which BandX and LeadEnds depend.
 */
#include "relief/dialogs/tonavelcurvedlg.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cmath>
#include <memory>

#include "imagelib/bmppalette.h"
#include "objects/image.h"
#include "relief/dialogs/lutcurve.h"
#include "relief/object/vbitmap.h"
#include "shell/paramblock.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using TonDlg = CTonavelCurveDlg;

constexpr const char kTonavelModes[] = "Combination";

const qv::ui::ControlSpec kTonavelControls[] = {
    {TonDlg::IDC_TOP, Ctl::Edit, "Top", "Heights", nullptr, 0, nullptr, "Height given to white"},
    {TonDlg::IDC_GRAPH, Ctl::Custom, nullptr, "Heights", nullptr, qv::ui::kNoLabel, kLutGraphClass,
     "Drag the points of the curve"},
    {TonDlg::IDC_BOTTOM, Ctl::Edit, "Bottom", "Heights", nullptr, 0, nullptr, "Height given to black"},
    {-1, Ctl::Static, "0 (Black)", "Heights"},
    {-1, Ctl::Static, "255 (White)", "Heights"},
    {TonDlg::IDC_LINEAR, Ctl::Check, "Linear look up table", nullptr, nullptr, 0, nullptr,
     "A straight line from the darkest to the lightest grey"},
    {631, Ctl::Radio, "Replace", kTonavelModes, nullptr, qv::ui::kGroup, nullptr, "The new heights replace the relief"},
    {632, Ctl::Radio, "Add", kTonavelModes, nullptr, 0, nullptr, "The new heights are added"},
    {633, Ctl::Radio, "Subtract", kTonavelModes, nullptr, 0, nullptr, "The new heights are subtracted"},
    {634, Ctl::Radio, "Max", kTonavelModes, nullptr, 0, nullptr, "The higher of the two heights"},
    {635, Ctl::Radio, "Min", kTonavelModes, nullptr, 0, nullptr, "The lower of the two heights"},
    {636, Ctl::Radio, "Middle", kTonavelModes, nullptr, 0, nullptr, "The mean of the two heights"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault | qv::ui::kGroup, nullptr, "Make the relief"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Make no relief"},
};

const qv::ui::DialogTemplate& TonavelTemplate() {
  // Built once, on the first call. The graph control's class is registered before the template
  // that names it is constructed.
  static const qv::ui::DialogTemplate tmpl = [] {
    RegisterLutGraphControl();
    return qv::ui::DialogTemplate(TonDlg::IDD, "Relief from grey levels", kTonavelControls);
  }();
  return tmpl;
}
// Binding this reference calls TonavelTemplate during static initialisation, so the template
// exists without a dialog having been opened.
[[maybe_unused]] const qv::ui::DialogTemplate& kTonavelListed = TonavelTemplate();

// The remembered values in the parameter block, with a mark telling that they were written once.
constexpr size_t kTonMark = 64048, kTonP1X = 64052, kTonP1Y = 64056, kTonTop = 64064, kTonBottom = 64072,
                 kTonLinear = 64080, kTonMode = 64084;
// With any other number at kTonMark, TonavelRecall ignores the block and returns the defaults.
constexpr int kTonMarkValue = 504;

// These defaults hold until the first OK: a straight line from 0.0 to 0.005, mode 0 (replace) and
// the control point at (-1, -1).
struct TonavelRemembered {
  int p1x = -1;
  double p1y = -1.0, top = 0.005, bottom = 0.0;
  int linear = 1, mode = 0;
};

TonavelRemembered TonavelRecall() {
  TonavelRemembered r;
  if (g_ParameterBlock.GetInt(kTonMark) != kTonMarkValue) return r;
  r.p1x = g_ParameterBlock.GetInt(kTonP1X);
  r.p1y = g_ParameterBlock.GetDouble(kTonP1Y);
  r.top = g_ParameterBlock.GetDouble(kTonTop);
  r.bottom = g_ParameterBlock.GetDouble(kTonBottom);
  r.linear = g_ParameterBlock.GetInt(kTonLinear);
  r.mode = g_ParameterBlock.GetInt(kTonMode);
  return r;
}

// Must write the same offsets with the same types as TonavelRecall reads. The mark is set on each
// call, so from the first OK on the stored values replace the defaults.
void TonavelRemember(const TonavelRemembered& r) {
  g_ParameterBlock.SetInt(kTonMark, kTonMarkValue);
  g_ParameterBlock.SetInt(kTonP1X, r.p1x);
  g_ParameterBlock.SetDouble(kTonP1Y, r.p1y);
  g_ParameterBlock.SetDouble(kTonTop, r.top);
  g_ParameterBlock.SetDouble(kTonBottom, r.bottom);
  g_ParameterBlock.SetInt(kTonLinear, r.linear);
  g_ParameterBlock.SetInt(kTonMode, r.mode);
}

// Runs the dialog; the grey table after OK (256 heights), null after Cancel.
float* TonavelAsk(CImage* photograph, CWnd* parent) {
  CTonavelCurveDlg dlg(photograph, parent);
  if (dlg.DoModal() != IDOK) return nullptr;
  TonavelRemembered r;
  // The cast drops the fraction: a control point at grey 127.8 is remembered as 127. The table
  // returned below still uses the exact point, so only the next dialog starts from the rounded
  // one.
  r.p1x = static_cast<int>(dlg.m_points[1][0]);
  r.p1y = dlg.m_points[1][1];
  r.top = dlg.m_top.GetValue();
  r.bottom = dlg.m_bottom.GetValue();
  r.linear = dlg.m_bLinear;
  r.mode = dlg.m_nMode;
  TonavelRemember(r);
  // Bottom goes before top here, the reverse of the order in which they are remembered. Both
  // callers hold the result in a unique_ptr of float[], so it has to be an array they may delete.
  return LutGreyTable(dlg.m_points, dlg.m_bLinear != 0, r.bottom, r.top);
}

}  // namespace

int CTonavelCurveDlg::GreyAt(const CImage& image, int x, int y) {
  // Up to 8 bits per pixel the value is an index and has to go through the palette first; with
  // more bits it is taken as the colour itself. The final mask keeps the result within 0 to 255,
  // the range of the height table.
  unsigned value = image.GetPixel(x, y);
  if (image.GetBitCount() <= 8) value = image.GetPaletteColor(value);
  return GreyOfColor(ColorRgbBits(static_cast<int>(value))) & 0xFF;
}

CTonavelCurveDlg::CTonavelCurveDlg(CImage* photograph, CWnd* parent)
    : CLutCurveDlg(TonavelTemplate(), parent), m_pPhotograph(photograph) {
  const TonavelRemembered r = TonavelRecall();
  m_points[1] = GxVector2(r.p1x, r.p1y);
  m_top = r.top;
  m_bottom = r.bottom;
  m_bLinear = r.linear;
  m_nMode = r.mode;
  // Start values outside 0 to 255, so that the first pixel replaces both. For greys 90, 40 and 200
  // the scan ends with low 40 and high 200. If no pixel is visited, high stays below low, which
  // the test after the loops detects.
  int low = 257, high = -1;
  if (photograph && photograph->GetDIB()) {
    const int w = photograph->GetPixelWidth(), h = photograph->GetPixelHeight();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int g = GreyAt(*photograph, x, y);
        if (g < low) low = g;
        if (g > high) high = g;
      }
  }
  // A photograph without pixels shows the whole scale.
  if (high < low) {
    low = 0;
    high = 255;
  }
  m_lowestGrey = low;
  m_highestGrey = high;
}

CTonavelCurveDlg::~CTonavelCurveDlg() = default;

void CTonavelCurveDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Length(pDX, IDC_TOP, m_top);
  DDX_Length(pDX, IDC_BOTTOM, m_bottom);
  DDX_Check(pDX, IDC_LINEAR, m_bLinear);
  // The button checked, counted from IDC_MODE_FIRST, becomes the mode: 631 gives 0 and 636 gives
  // 5. The order of the radios in kTonavelControls therefore fixes the meaning of the stored
  // number.
  DDX_Radio(pDX, IDC_MODE_FIRST, m_nMode);
}

BOOL CTonavelCurveDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  StartEditing(IDC_TOP, IDC_BOTTOM, IDC_GRAPH);
  return TRUE;
}

void CTonavelCurveDlg::LeftField(int id) {
  // m_inCheck turns away a nested call made while the checks below are running, and a field left
  // while the dialog is not visible is ignored. An early return added further down would have to
  // clear the flag first, or later calls would do nothing.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  m_inCheck = true;
  DrawCurve();
  CheckHeights(id, true);
  ConstrainAll();
  DrawCurve();
  m_inCheck = false;
}

BOOL CTonavelCurveDlg::OnCommand(UINT id, UINT code) {
  // The linear choice changes the shape of the curve, so the graph is repainted; the mode buttons
  // below only need their value read.
  if (code == BN_CLICKED && id == static_cast<UINT>(IDC_LINEAR)) {
    UpdateData(TRUE);
    Repaint();
    return TRUE;
  }
  if (code == BN_CLICKED && id >= static_cast<UINT>(IDC_MODE_FIRST) && id < static_cast<UINT>(IDC_MODE_FIRST + 6)) {
    UpdateData(TRUE);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// Linear interpolation in whole pixels, grey 0 at m_left and 255 at m_right. With bounds 4 and
// 260, grey 128 gives (4 * 127 + 260 * 128) / 255 = 132, the fraction being dropped.
int CTonavelCurveDlg::BandX(int grey) const { return (m_left * (255 - grey) + m_right * grey) / 255; }

void CTonavelCurveDlg::LeadEnds(int& left, int& right) const {
  left = BandX(m_lowestGrey);
  right = BandX(m_highestGrey);
}

void CTonavelCurveDlg::PaintBackground(QImage& c) {
  // The bounds come first because BandX uses m_left and m_right. The margins of 18 pixels above
  // and below leave room for the red lines, which reach 16 pixels past the plot: on a canvas 200
  // high they run from 2 to 197.
  m_left = 4;
  m_right = c.width() - 5;
  m_topPx = 18;
  m_bottomPx = c.height() - 19;
  QPainter p(&c);
  const int bandLeft = BandX(m_lowestGrey), bandRight = BandX(m_highestGrey);
  p.fillRect(QRect(QPoint(m_left, m_topPx), QPoint(m_right, m_bottomPx)), QColor(128, 128, 128));
  // A QRect made from two points includes both corners, so a photograph with a single grey still
  // gets a white band one pixel wide.
  p.fillRect(QRect(QPoint(bandLeft, m_topPx), QPoint(bandRight, m_bottomPx)), QColor(255, 255, 255));
  p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashDotLine));
  p.drawLine(bandLeft, m_topPx - 16, bandLeft, m_bottomPx + 16);
  p.drawLine(bandRight, m_topPx - 16, bandRight, m_bottomPx + 16);
}

CVbitmap* TonavelCreateRelief(CImage* photograph, CWnd* parent) {
  if (!photograph || !photograph->GetDIB()) return nullptr;
  std::unique_ptr<float[]> table(TonavelAsk(photograph, parent));
  if (!table) return nullptr;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  double x1, y1, x2, y2, z;
  photograph->GetRect(x1, y1, x2, y2, z);
  auto* relief = new CVbitmap;
  // The corners may come in either order: x1 = 3 and x2 = 1 give the origin 1 and the width 2.
  relief->Set(std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1),
              photograph->GetPixelWidth(), photograph->GetPixelHeight(), nullptr);
  relief->SetFromImageCurve(photograph, nullptr, 256, table.get());
  QGuiApplication::restoreOverrideCursor();
  return relief;
}

CVbitmap* TonavelFillRelief(CVbitmap* relief, CImage* photograph, CVbitmap* mask, CWnd* parent) {
  if (!relief) return nullptr;
  std::unique_ptr<float[]> table(TonavelAsk(photograph, parent));
  if (!table) return nullptr;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Working on a copy leaves the caller's relief unchanged, so it can still be combined with the
  // result.
  auto* filled = new CVbitmap(*relief);
  filled->Erase();
  filled->SetFromImageCurve(photograph, mask, 256, table.get());
  QGuiApplication::restoreOverrideCursor();
  return filled;
}

// Before the first OK this is 0, and TonavelTopHeight gives 0.005.
int TonavelCombinationMode() { return TonavelRecall().mode; }

double TonavelTopHeight() { return TonavelRecall().top; }
