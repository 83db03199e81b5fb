// The combo-die page: the die's section profile by its numbers and in a drawing whose knee the
// user drags.
#include "sheet/combodiepage.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPolygonF>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bdotool.h"
#include "generation/embossprofile.h"
#include "records/sequencerecords.h"
#include "sheet/pagefields.h"
#include "ui/msgbox.h"

using qv::ui::Ctl;
using qv::ui::kGroup;
using qv::ui::kNoLabel;
using qv::ui::kReadOnly;

namespace {

// Keeps two views of one die record in step: the numeric fields and a drawing with a movable knee.
// A typed value goes through OnFieldLeft into the record, and PlaceKnee turns the record's angles
// into the knee's pixel position. A drag goes the other way: the drawing forwards the mouse to the
// page, MouseMoved sets the pixels and AnglesFromKnee writes the angles. ComboDieGeometry does the
// arithmetic for both directions and reports when it had to correct its input, in which case the
// opposite conversion runs once more. Until OnInitDialog has set m_die, the page's geometry is all
// zeros.
constexpr const char* kComboDieDrawingClass = "Pathra98ComboDieDrawing";
constexpr const char* kComboDieTrackbarClass = "Pathra98Trackbar";
const double kComboDieHalfPi = 1.5707963267948966;
// Room around the profile for the knee handle and the angle arcs, pixels.
const int kComboDieMargin = 6;

const qv::ui::ControlSpec kComboDieControls[] = {
    {1250, Ctl::Picture, nullptr},
    {1008, Ctl::Edit, "Tool:", nullptr, nullptr, kReadOnly},
    {1012, Ctl::Button, "Choose...", nullptr, nullptr, 0, nullptr, "Choose the tool in the tool database"},
    {1229, Ctl::Picture, nullptr, "Section"},
    {1223, Ctl::Edit, "Border width:", "Section"},
    {1214, Ctl::Edit, "Vertical angle:", "Section"},
    {1212, Ctl::Edit, "Horizontal angle:", "Section"},
    {1209, Ctl::Edit, "Total length:", "Section"},
    {1211, Ctl::Edit, "Total depth:", "Section"},
    {1232, Ctl::GroupBox, "Profile"},
    {1227, Ctl::Custom, nullptr, "Profile", nullptr, kNoLabel, kComboDieDrawingClass,
     "The die's section: drag the red knee to change the angles"},
    {1120, Ctl::Static, "Drag the knee to change the two angles", "Profile"},
    {1228, Ctl::Check, "Normal", "Flank", nullptr, kGroup},
    {1230, Ctl::Check, "Intaglio", "Flank"},
    {1220, Ctl::Check, "Automatic sequence"},
    {1009, Ctl::Custom, nullptr, nullptr, nullptr, kNoLabel | kGroup, kComboDieTrackbarClass, "Accuracy: coarse to fine"},
    {1014, Ctl::Static, "Accuracy"},
    {1000, Ctl::Edit, nullptr, nullptr, nullptr, kNoLabel},
    {1186, Ctl::Check, "Group respect "},
};
const qv::ui::DialogTemplate kComboDieDlg{kPageComboDie, "Combo-die", kComboDieControls};

// The drawing: paints and takes the mouse for the page it belongs to.
class ComboDieDrawing : public QWidget {
 public:
  // With mouse tracking off, Qt sends move events only while a button is held, which is all a drag
  // needs.
  explicit ComboDieDrawing(QWidget* parent) : QWidget(parent) {
    setMinimumSize(260, 130);
    setMouseTracking(false);
  }
  // Not owned. It is null until the page's OnInitDialog links itself in, so the handlers test it
  // and the paint leaves a plain white ground until then.
  CComboDiePage* page = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (page) page->PaintDrawing(painter);
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (page && e->button() == Qt::LeftButton) page->MousePressed(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (page) page->MouseMoved(e->position().toPoint().x(), e->position().toPoint().y());
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (page && e->button() == Qt::LeftButton) page->MouseReleased();
  }
};

QWidget* MakeComboDieDrawing(QWidget* parent, const qv::ui::ControlSpec&) { return new ComboDieDrawing(parent); }

// The file-scope object below runs this constructor during static initialization, so the page and
// its drawing class are known before a sheet asks for them.
struct ComboDieRegistration {
  ComboDieRegistration() {
    if (!qv::ui::IsControlClassRegistered(kComboDieDrawingClass))
      qv::ui::RegisterControlClass(kComboDieDrawingClass, MakeComboDieDrawing);
    RegisterPcrPage(kPageComboDie, [] { return std::make_unique<CComboDiePage>(); });
  }
} g_comboDieRegistration;

}  // namespace

// ---- geometry

namespace {

// Not above the diagonal: the wall may not lean further than the corner it ends at. True when
// the knee was moved onto it.
bool ComboDieBelowDiagonal(double W, double H, double Z, double* x, const double* z) {
  // Compares the knee's depth as a share of H with its x as a share of W. With W = 4, H = 1, Z =
  // 0, a knee at x = 2, z = -0.2 has shares 0.2 and 0.5, so it lies above the diagonal and x
  // becomes 0.2 * 4 = 0.8. The depth is kept and only x moves. Written with the negation, the test
  // also leaves the knee alone when W or H is zero.
  if (!(H > 0.0 && W > 0.0 && (Z - *z) / H < *x / W)) return false;
  *x = (Z - *z) * W / H;
  return true;
}

}  // namespace

// The diagonal's angle from the downward vertical: W = 4 and H = 1 give about 76 degrees, W = H
// gives 45.
double ComboDieGeometry::MaxAngle1() const { return H > 1e-10 ? std::atan2(W, H) : 0.0; }

bool ComboDieGeometry::KneeFromAngles(double a1, double a2, double* x, double* z) const {
  // The same knee as the section profile's own, measured down from the top Z.
  EmbossingProfileKnee(W, H, a1, a2, x, z);
  *z += Z;
  const bool corrected = ComboDieBelowDiagonal(W, H, Z, x, z);
  // These limits hold the knee inside the rectangle but do not count as a correction: the result
  // speaks of the diagonal alone, so a knee stopped at an edge does not make PlaceKnee recompute
  // the angles.
  if (*x < 0.0) *x = 0.0;
  if (*z < Z - H) *z = Z - H;
  if (*x > W) *x = W;
  if (*z > Z) *z = Z;
  return corrected;
}

// Example with W = 4, H = 1, Z = 0 and no tool angle: a knee at x = 0.5, z = -0.5 gives a1 =
// atan2(0.5, 0.5) = 45 degrees and a2 = atan2(0.5, 3.5), about 8 degrees.
bool ComboDieGeometry::AnglesFromKnee(double toolAngle, double* x, double* z, double* a1, double* a2) const {
  bool corrected = ComboDieBelowDiagonal(W, H, Z, x, z);
  const double depth = Z - *z;
  *a1 = std::fabs(depth) > 1e-10 ? std::atan2(*x, depth) : 0.0;
  // Raising the wall angle leaves *x and *z where they were, so the knee no longer matches it. The
  // true result tells the caller to place the knee again from the angles.
  if (*a1 < toolAngle) {
    *a1 = toolAngle;
    corrected = true;
  }
  *a2 = std::fabs(W - *x) > 1e-10 ? std::atan2(*z - (Z - H), W - *x) : 0.0;
  const double amax = MaxAngle1();
  // Applied after the tool's minimum, so the diagonal wins when the tool's angle is the larger.
  // The two limits add up to 90 degrees, which is the case of a knee lying on the diagonal.
  if (amax < *a1) *a1 = amax;
  if (kComboDieHalfPi - amax < *a2) *a2 = kComboDieHalfPi - amax;
  return corrected;
}

// ---- the page

CComboDiePage::CComboDiePage() : CPcrToolPage(kComboDieDlg) { WatchFields({1223, 1214, 1212, 1209, 1211, 1000}); }

CComboDiePage::~CComboDiePage() = default;

// Built afresh from the record at each call, so an edit of length or depth takes effect at once.
// Without a die the sizes stay 0, which the callers test before dividing by them.
ComboDieGeometry CComboDiePage::Geometry() const {
  ComboDieGeometry g;
  if (m_die) {
    g.W = m_die->TotalLength;
    g.H = m_die->GetPasses().HauteurTotale;
    g.Z = m_die->GetPasses().ZSurf;
  }
  return g;
}

void CComboDiePage::DoDataExchange(CDataExchange* pDX) {
  CPcrToolPage::DoDataExchange(pDX);
  using P = CComboDiePage;
  using R = C1OPFerParamPcr;
  using F = PcrFields<P, R>;
  static constexpr F::Row kFields[] = {
      F::Edit(1223, &P::m_borderWidth, &R::BorderWidth),
      F::Edit(1214, &P::m_angle1, &R::Angle1),
      F::Edit(1212, &P::m_angle2, &R::Angle2),
      F::Edit(1209, &P::m_totalLength, &R::TotalLength),
      F::Edit(1211, &P::m_totalDepth, &CPcrPasses::HauteurTotale),
      F::Check(1228, &P::m_normal, &R::EvideCtr),
      F::Check(1230, &P::m_intaglio, &R::Intaglio),
      F::Check(1220, &P::m_autoSequence, &R::CheckGammeAuto),
  };
  if (!m_die) return;
  // Saving starts from the record too: the handlers change the die's values directly, and a field
  // the user did not touch keeps the record's value.
  F::Load(*this, *m_die, kFields);
  F::Show(pDX, *this, kFields);
  if (pDX->m_bSaveAndValidate) F::Store(*this, *m_die, kFields);
}

void CComboDiePage::ToolAngleMessage() {
  AfxMessageBox(PcrText(520, "The tool, you have chosen has a smaller angle than your shape section !"), MB_OK);
}

void CComboDiePage::TakeToolAngle(bool tell) {
  BdOTool tool;
  if (m_die) m_die->GetTool(tool, 0);
  if (!m_die || !tool.IsToolActive()) return;
  m_toolAngle = tool.GetToolData()->Angle;
  // The record is raised before PlaceKnee, which reads Angle1 from it. A wall already at or above
  // the tool's angle is left as it is, with no message.
  if (m_die->Angle1 < m_toolAngle) {
    m_die->Angle1 = m_toolAngle;
    PlaceKnee();
    if (tell) ToolAngleMessage();
  }
}

// The order matters: m_die must be set before anything reads the geometry, and the tool's angle is
// taken before the final PlaceKnee because it may raise the wall angle the knee is computed from.
BOOL CComboDiePage::OnInitDialog() {
  CPcrToolPage::OnInitDialog();
  m_die = dynamic_cast<C1OPFerParamPcr*>(m_record);
  if (auto* drawing = dynamic_cast<ComboDieDrawing*>(GetDlgItemWidget(1227))) drawing->page = this;
  Refresh();
  TakeToolAngle(true);
  Refresh();
  PlaceKnee();
  Refresh();
  CPcrPropertySheet* sheet = GetPcrSheet();
  // The sequence page belongs to a sheet opened on an embossing record; for a die step shown alone
  // the cast fails and no page is added.
  if (m_die && m_die->CheckGammeAuto == 1 && sheet && dynamic_cast<CFerGaufParamPcr*>(sheet->GetRecord()))
    sheet->AddSequencePage();
  ShowControl(1186, sheet && sheet->IsGroupRespectAvailable());
  return TRUE;
}

QRect CComboDiePage::DrawingClient() const {
  QWidget* w = GetDlgItemWidget(1227);
  if (!w) return QRect();
  const QRect area = w->rect().adjusted(kComboDieMargin, kComboDieMargin, -kComboDieMargin, -kComboDieMargin);
  const ComboDieGeometry g = Geometry();
  if (!(g.W > 0.0) || !(g.H > 0.0) || area.width() <= 0 || area.height() <= 0) return area;
  // The smaller of the two scales is used for both directions. A 260 x 130 widget leaves 248 x 118
  // inside the margins; with W = 4 and H = 1 the scales are 62 and 118, so the profile is 248 x 62
  // and starts 28 pixels below the area's top.
  const double dx = area.width() / g.W, dy = area.height() / g.H;
  if (dx >= dy) {
    const int width = static_cast<int>(dy * g.W);
    return QRect(area.left() + (area.width() - width) / 2, area.top(), std::max(width, 1), area.height());
  }
  const int height = static_cast<int>(dx * g.H);
  return QRect(area.left(), area.top() + (area.height() - height) / 2, area.width(), std::max(height, 1));
}

void CComboDiePage::Repaint() {
  if (QWidget* w = GetDlgItemWidget(1227)) w->update();
}

// `nested` marks a call made from AnglesFromKnee. It stops the two methods from calling each other
// without end: a correction causes one call back and no more.
void CComboDiePage::PlaceKnee(bool nested) {
  if (!m_die) return;
  const ComboDieGeometry g = Geometry();
  double x, z;
  const bool corrected = g.KneeFromAngles(m_die->Angle1, m_die->Angle2, &x, &z);
  const QRect c = DrawingClient();
  if (g.W > 0.0 && g.H > 0.0) {
    m_kneeX = static_cast<int>(c.width() * x / g.W + c.left());
    m_kneeY = static_cast<int>(c.height() * (g.Z - z) / g.H + c.top());
  }
  // The nested call rewrites the record's angles from the moved knee and repaints, so this branch
  // just refreshes the fields.
  if (corrected && !nested) {
    AnglesFromKnee(true);
    Refresh();
  } else {
    Refresh();
    Repaint();
  }
}

void CComboDiePage::AnglesFromKnee(bool nested) {
  if (!m_die) return;
  const ComboDieGeometry g = Geometry();
  const QRect c = DrawingClient();
  if (c.width() <= 0 || c.height() <= 0) return;
  // The inverse of PlaceKnee's mapping. Pixel y grows downward as depth does, hence the
  // subtraction from the top Z.
  double x = (m_kneeX - c.left()) * g.W / c.width();
  double z = g.Z - (m_kneeY - c.top()) * g.H / c.height();
  double a1, a2;
  // The corrected x and z stay local. The record takes the angles, and PlaceKnee(true) then moves
  // the pixel knee to agree with them.
  const bool corrected = g.AnglesFromKnee(m_toolAngle, &x, &z, &a1, &a2);
  m_die->Angle1 = a1;
  m_die->Angle2 = a2;
  if (corrected && !nested) {
    PlaceKnee(true);
    Refresh();
  } else {
    Refresh();
    Repaint();
  }
}

void CComboDiePage::MousePressed(int x, int y) {
  // The handle is caught within 3 pixels either way: a knee at x = 100 answers to 97 through 103.
  if (!m_dragging && std::abs(x - m_kneeX) < 4 && std::abs(y - m_kneeY) < 4) m_dragging = true;
}

void CComboDiePage::MouseMoved(int x, int y) {
  QWidget* w = GetDlgItemWidget(1227);
  if (!m_dragging || !w || !IsEditable()) return;
  // A pointer outside the widget is ignored but does not end the drag, which goes on when it comes
  // back.
  if (x < 0 || y < 0 || x > w->width() || y > w->height()) return;
  const QRect c = DrawingClient();
  // QRect::right() is left + width - 1, so the 1 is added to let the knee reach the full length:
  // with left 6 and width 248 the limit is 254, which maps back to exactly W. The same holds for
  // bottom().
  m_kneeX = std::clamp(x, c.left(), c.right() + 1);
  m_kneeY = std::clamp(y, c.top(), c.bottom() + 1);
  AnglesFromKnee();
  Repaint();
}

void CComboDiePage::MouseReleased() { m_dragging = false; }

void CComboDiePage::PaintDrawing(QPainter& painter) {
  const ComboDieGeometry g = Geometry();
  const QRect c = DrawingClient();
  if (!m_die || !(g.W > 0.0) || !(g.H > 0.0) || c.width() <= 0) return;
  const double left = c.left(), top = c.top(), cw = c.width(), ch = c.height();
  const double right = left + cw, bottom = top + ch;
  // The curve follows the knee's pixels, not the record's angles, so it agrees with the handle
  // drawn on top of it.
  const double kneeX = (m_kneeX - left) * g.W / cw, kneeDepth = (m_kneeY - top) * g.H / ch;
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setClipRect(c.adjusted(-kComboDieMargin, -kComboDieMargin, kComboDieMargin, kComboDieMargin));
  painter.setPen(QPen(Qt::black, 1));
  QPolygonF curve;
  // Fifty points make 49 steps, so the first falls on x = 0 and the last on x = W.
  for (int i = 0; i < 50; ++i) {
    const double x = i * g.W / 49.0;
    const double depth = QuadBezierProfileAt(0.0, kneeDepth, g.H, kneeX, g.W, x);
    curve << QPointF(i * cw / 49.0 + left, std::trunc(ch * depth / g.H) + top);
  }
  painter.drawPolyline(curve);
  const QPointF topLeft(left, top), bottomRight(right, bottom), knee(m_kneeX, m_kneeY);
  painter.drawLine(topLeft, knee);
  painter.drawLine(knee, bottomRight);
  painter.drawLine(topLeft, QPointF(left, bottom));
  painter.drawLine(QPointF(left, bottom), bottomRight);
  painter.setPen(QPen(QColor(255, 0, 0), 1));
  const double deg = 180.0 / 3.141592653589793;
  const double r1 = 0.75 * std::hypot(knee.x() - left, knee.y() - top);
  // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
  // starts straight down (270) and opens toward the wall; 45 degrees is a span of 720.
  painter.drawArc(QRectF(left - r1, top - r1, 2 * r1, 2 * r1), 270 * 16, static_cast<int>(m_die->Angle1 * deg * 16));
  const double r2 = 0.75 * std::hypot(knee.x() - right, knee.y() - bottom);
  // Starts pointing left (180) with a negative span, so it opens clockwise, up from the bottom
  // edge to the line toward the knee.
  painter.drawArc(QRectF(right - r2, bottom - r2, 2 * r2, 2 * r2), 180 * 16,
                  -static_cast<int>(m_die->Angle2 * deg * 16));
  painter.drawEllipse(knee, 4.0, 4.0);
}

void CComboDiePage::OnFieldLeft(int id) {
  if (!m_die) return CPcrToolPage::OnFieldLeft(id);
  CPcrPasses& p = m_die->GetPasses();
  switch (id) {
    case 1214:
    case 1212: {
      if (!Exchange()) return;
      // A reference into the record, so raising it to the tool's angle changes the die itself
      // before PlaceKnee reads it.
      double& angle = id == 1214 ? m_die->Angle1 : m_die->Angle2;
      if (angle < m_toolAngle) {
        angle = m_toolAngle;
        ToolAngleMessage();
      }
      PlaceKnee();
      break;
    }
    case 1209: {
      // Saved before Exchange overwrites it, so that a negative length can be undone.
      const double kept = m_die->TotalLength;
      if (!Exchange()) return;
      if (m_die->TotalLength < 0.0) m_die->TotalLength = kept;
      Refresh();
      Repaint();
      PlaceKnee();
      break;
    }
    case 1211: {
      const double kept = p.HauteurTotale;
      if (!Exchange()) return;
      // The pass height follows the new total: 0.01 over 4 passes gives 0.0025. A pass count of 0
      // is taken as 1, and a total that is not positive is put back to the former one.
      if (p.HauteurTotale > 0.0)
        p.HauteurPasse = p.HauteurTotale / std::max(1, p.NbPasse);
      else
        p.HauteurTotale = kept;
      DepthRule();
      Refresh();
      Repaint();
      PlaceKnee();
      break;
    }
    case 1223:
      Exchange();
      break;
    default: CPcrToolPage::OnFieldLeft(id); break;
  }
}

BOOL CComboDiePage::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED || !m_die) return CPcrToolPage::OnCommand(id, code);
  switch (id) {
    case 1228:
    case 1230:
      Exchange();
      // One of the two flank shapes at least.
      if (!m_die->EvideCtr && !m_die->Intaglio) {
        m_die->EvideCtr = 1;
        Refresh();
      }
      return TRUE;
    case 1220: {
      Exchange();
      CPcrPropertySheet* sheet = GetPcrSheet();
      if (!sheet) return TRUE;
      const bool embossing = dynamic_cast<CFerGaufParamPcr*>(sheet->GetRecord()) != nullptr;
      if (m_die->CheckGammeAuto == 1 && embossing)
        sheet->AddSequencePage();
      else if (m_die->CheckGammeAuto == 0 && embossing)
        sheet->Recompose();
      return TRUE;
    }
    case 1012:
      OnToolChoice();
      Refresh();
      // Runs after the choice so that it reads the new tool. It places the knee only when it
      // raises the wall angle, hence the separate PlaceKnee below.
      TakeToolAngle(true);
      Refresh();
      Repaint();
      PlaceKnee();
      Refresh();
      return TRUE;
    default: return CPcrToolPage::OnCommand(id, code);
  }
}
