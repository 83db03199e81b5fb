#include "relief/dialogs/dynamiceditiondlg.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

#include <cstdlib>
#include <memory>

#include "kxfocuswatch.h"
#include "relief/compute/zmgeometry.h"
#include "relief/dialogs/lutcurve.h"
#include "relief/grid/zmvectoriel.h"
#include "relief/vbitmap.h"
#include "shell/paramblock.h"
#include "ui/controls.h"

// The graph of the editor: an offscreen picture the dialog draws into (the curve with the
// exclusive-or operation, so that drawing it twice takes it away) and the mouse on it.
class LutGraphWidget : public QWidget {
 public:
  explicit LutGraphWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 200);
    setMouseTracking(false);
  }
  QImage canvas;
  CDynamicEditionDlg* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (!canvas.isNull()) p.drawImage(0, 0, canvas);
  }
  void resizeEvent(QResizeEvent*) override;
  void mousePressEvent(QMouseEvent* e) override {
    if (owner && e->button() == Qt::LeftButton) owner->ButtonDown(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (owner) owner->MouseMove(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (owner && e->button() == Qt::LeftButton) owner->ButtonUp();
  }
};

namespace {

using qv::ui::Ctl;
using DynDlg = CDynamicEditionDlg;

constexpr const char kLutGraphClass[] = "ReliefLutGraphKX";

QWidget* MakeLutGraph(QWidget* parent, const qv::ui::ControlSpec&) { return new LutGraphWidget(parent); }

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

const qv::ui::DialogTemplate& DynamicTemplate() {
  static const qv::ui::DialogTemplate tmpl = [] {
    qv::ui::RegisterControlClass(kLutGraphClass, MakeLutGraph);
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
constexpr int kDynMarkValue = 505;

struct DynamicRemembered {
  GxVector2 p1{-1.0, -1.0};
  double top = 0.005, bottom = 0.0;
  int linear = 1;
};

DynamicRemembered DynamicRecall() {
  DynamicRemembered r;
  if (g_ParameterBlock.GetInt(kDynMark) != kDynMarkValue) return r;
  r.p1 = GxVector2(g_ParameterBlock.GetDouble(kDynP1X), g_ParameterBlock.GetDouble(kDynP1Y));
  r.top = g_ParameterBlock.GetDouble(kDynTop);
  r.bottom = g_ParameterBlock.GetDouble(kDynBottom);
  r.linear = g_ParameterBlock.GetInt(kDynLinear);
  return r;
}

void DynamicRemember(const DynamicRemembered& r) {
  g_ParameterBlock.SetInt(kDynMark, kDynMarkValue);
  g_ParameterBlock.SetDouble(kDynP1X, r.p1[0]);
  g_ParameterBlock.SetDouble(kDynP1Y, r.p1[1]);
  g_ParameterBlock.SetDouble(kDynTop, r.top);
  g_ParameterBlock.SetDouble(kDynBottom, r.bottom);
  g_ParameterBlock.SetInt(kDynLinear, r.linear);
}

}  // namespace

void LutGraphWidget::resizeEvent(QResizeEvent*) {
  canvas = QImage(size(), QImage::Format_RGB32);
  if (owner) owner->GraphResized();
}

CDynamicEditionDlg::CDynamicEditionDlg(CVbitmap* relief, CWnd* parent)
    : KxDialog(DynamicTemplate(), parent), m_pRelief(relief) {
  const DynamicRemembered r = DynamicRecall();
  m_points[1] = r.p1;
  m_top = r.top;
  m_bottom = r.bottom;
  m_bLinear = r.linear;
  double low = 0.0, high = 0.001;
  if (relief) {
    GxVector3 lo, hi;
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
  const double inMin = m_inputMin.GetValue(), inMax = m_inputMax.GetValue();
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  m_points[0] = GxVector2(inMin, bottom);
  m_points[2] = GxVector2(inMax, top);
  GxVector2& p1 = m_points[1];
  if (p1[0] == -1.0 && p1[1] == -1.0) {
    p1 = GxVector2(inMin, top);
  } else {
    p1[0] = p1[0] < inMin ? inMin : (p1[0] > inMax ? inMax : p1[0]);
    p1[1] = p1[1] < bottom ? bottom : (p1[1] > top ? top : p1[1]);
  }
  m_keptTop = top;
  m_keptBottom = bottom;
  UpdateData(FALSE);
  for (int id : {IDC_TOP, IDC_BOTTOM})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { LeftField(id); });
  m_graph = dynamic_cast<LutGraphWidget*>(GetDlgItemWidget(IDC_GRAPH));
  if (m_graph) {
    m_graph->owner = this;
    m_graph->canvas = QImage(m_graph->size(), QImage::Format_RGB32);
  }
  Repaint();
  return TRUE;
}

void CDynamicEditionDlg::LeftField(int id) {
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  m_inCheck = true;
  if (UpdateData(TRUE)) {
    if (id == IDC_TOP && m_top.GetValue() < m_bottom.GetValue()) m_top = m_keptTop;
    if (id == IDC_BOTTOM && m_bottom.GetValue() > m_top.GetValue()) m_bottom = m_keptBottom;
    m_keptTop = m_top.GetValue();
    m_keptBottom = m_bottom.GetValue();
    UpdateData(FALSE);
  }
  m_inCheck = false;
}

BOOL CDynamicEditionDlg::OnCommand(UINT id, UINT code) {
  if (id == static_cast<UINT>(IDC_LINEAR) && code == BN_CLICKED) {
    UpdateData(TRUE);
    Repaint();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

GxVector2 CDynamicEditionDlg::ValueAt(int px, int py) const {
  const double inMin = m_inputMin.GetValue(), inMax = m_inputMax.GetValue();
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  const double x = m_right != m_left ? inMin + (inMax - inMin) * (px - m_left) / (m_right - m_left) : inMin;
  const double y =
      m_top_px != m_bottom_px ? bottom + (top - bottom) * (py - m_bottom_px) / double(m_top_px - m_bottom_px) : bottom;
  return GxVector2(x, y);
}

void CDynamicEditionDlg::PixelOf(const GxVector2& value, int& px, int& py) const {
  const double inMin = m_inputMin.GetValue(), inMax = m_inputMax.GetValue();
  const double top = m_top.GetValue(), bottom = m_bottom.GetValue();
  // Equal limits (a top typed equal to the bottom) put every value on the first pixel.
  px = inMax != inMin ? static_cast<int>((value[0] - inMin) * (m_right - m_left) / (inMax - inMin) + m_left) : m_left;
  py = top != bottom ? static_cast<int>((value[1] - bottom) * (m_top_px - m_bottom_px) / (top - bottom) + m_bottom_px)
                     : m_bottom_px;
}

void CDynamicEditionDlg::GraphResized() { Repaint(); }

void CDynamicEditionDlg::Repaint() {
  if (!m_graph || m_graph->canvas.isNull()) return;
  QImage& c = m_graph->canvas;
  m_left = 17;
  m_right = c.width() - 18;
  m_top_px = 6;
  m_bottom_px = c.height() - 7;
  c.fill(m_graph->palette().color(QPalette::Window));
  {
    QPainter p(&c);
    p.fillRect(QRect(QPoint(m_left, m_top_px), QPoint(m_right, m_bottom_px)), QColor(128, 128, 128));
    p.setPen(QPen(QColor(255, 0, 0), 1, Qt::DashDotLine));
    p.drawLine(m_left - 16, m_top_px - 1, m_right + 16, m_top_px - 1);
    p.drawLine(m_left - 16, m_bottom_px + 1, m_right + 16, m_bottom_px + 1);
  }
  DrawCurve();
}

void CDynamicEditionDlg::DrawCurve() {
  if (!m_graph || m_graph->canvas.isNull()) return;
  QPainter p(&m_graph->canvas);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(QColor(192, 192, 192), 1));
  int x[3], y[3];
  for (int i = 0; i < 3; ++i) PixelOf(m_points[i], x[i], y[i]);
  const bool linear = m_bLinear != 0;
  p.drawLine(m_left, y[0], x[0], y[0]);
  if (linear) {
    p.drawLine(x[0], y[0], x[2], y[2]);
  } else {
    p.drawLine(x[0], y[0], x[1], y[1]);
    p.drawLine(x[1], y[1], x[2], y[2]);
  }
  p.drawLine(x[2], y[2], m_right, y[2]);
  if (!linear) {
    QPoint prev(x[0], y[0]);
    for (int i = 1; i <= 50; ++i) {
      const double t = i / 50.0;
      const GxVector2 q = LutCurvePoint(GxVector2(x[0], y[0]), GxVector2(x[1], y[1]), GxVector2(x[2], y[2]), t);
      const QPoint at(static_cast<int>(q[0]), static_cast<int>(q[1]));
      p.drawLine(prev, at);
      prev = at;
    }
  }
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i)
    if (!(linear && i == 1)) p.drawRect(x[i] - 4, y[i] - 4, 8, 8);
  p.end();
  m_graph->update();
}

void CDynamicEditionDlg::ButtonDown(int px, int py) {
  m_dragged = -1;
  for (int i = 0; i < 3 && m_dragged < 0; ++i) {
    if (i == 1 && m_bLinear) continue;
    int x = 0, y = 0;
    PixelOf(m_points[i], x, y);
    if (std::abs(x - px) < kPickDistance && std::abs(y - py) < kPickDistance) m_dragged = i;
  }
  if (m_graph && m_dragged >= 0) m_graph->grabMouse();
}

void CDynamicEditionDlg::MouseMove(int px, int py) {
  if (m_dragged < 0) return;
  DrawCurve();
  m_points[m_dragged] = ValueAt(px, py);
  LutConstrainPoint(m_points, m_dragged, m_bLinear != 0, m_inputMin.GetValue(), m_inputMax.GetValue(),
                    m_bottom.GetValue(), m_top.GetValue());
  DrawCurve();
}

void CDynamicEditionDlg::ButtonUp() {
  m_dragged = -1;
  if (m_graph) m_graph->releaseMouse();
}

CVbitmap* EditReliefDynamic(CVbitmap* relief, CWnd* parent) {
  if (!relief) return nullptr;
  CDynamicEditionDlg dlg(relief, parent);
  if (dlg.DoModal() != IDOK) return nullptr;
  DynamicRemembered r;
  r.p1 = dlg.m_points[1];
  r.top = dlg.m_top.GetValue();
  r.bottom = dlg.m_bottom.GetValue();
  r.linear = dlg.m_bLinear;
  DynamicRemember(r);
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  std::unique_ptr<double[]> table(LutDepthTable(dlg.m_points, dlg.m_bLinear != 0, dlg.m_inputMin.GetValue(),
                                                dlg.m_inputMax.GetValue(), r.bottom, r.top));
  auto* copy = new CVbitmap(*relief);
  ZmApplyLookUpTable(&copy->GetZMap(), kLutDepthSteps, table.get());
  copy->SetFlags(1);
  QGuiApplication::restoreOverrideCursor();
  return copy;
}
