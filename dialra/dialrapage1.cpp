// What every wizard page has, and the basic-definition page with its preview.
#include "dialracontrols.h"
#include "dialramodule.h"
#include "dialrapages.h"
#include "dialrapictures.h"
#include "dialrasheet.h"

#include "gxscalar.h"

#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using qv::ui::Ctl;
// Gives the wizard pages their common mechanics and implements the page that defines the dial's
// path. Build creates the controls and the leave watcher before it runs OnInitDialog, and Unbuild
// takes them down again. The values live in the sheet's DialraState, so a page only moves them to
// and from its controls. On the basic page a click or a field being left reads the controls,
// updates the display and writes the values back. Next checks the values and derives the arc's
// length, while the preview draws from the same state.
constexpr double kTurn = 2.0 * std::numbers::pi;

// The fields of both shapes are in the template together; Refresh hides those that do not apply.
const qv::ui::ControlSpec kBasicControls[] = {
    {-1, Ctl::GroupBox, "Geometric definition"},
    {IDC_DIALRA_LINEAR, Ctl::Radio, "Linear shape", "Geometric definition", nullptr, qv::ui::kGroup},
    {IDC_DIALRA_CIRCULAR, Ctl::Radio, "Circular shape", "Geometric definition"},
    {IDC_DIALRA_OFFSET_ON, Ctl::Check, "Offset", "Geometric definition", nullptr, qv::ui::kGroup},
    {IDC_DIALRA_ORIGIN_TEXT, Ctl::Static, "Centre"},
    {IDC_DIALRA_ORIGIN_X, Ctl::Edit, "X :"},
    {IDC_DIALRA_ORIGIN_Y, Ctl::Edit, "Y :"},
    {IDC_DIALRA_PATH_PICTURE, Ctl::Picture},
    {IDC_DIALRA_LENGTH, Ctl::Edit, "Length"},
    {IDC_DIALRA_RADIUS, Ctl::Edit, "Radius"},
    {IDC_DIALRA_START_ANGLE, Ctl::Edit, "Start"},
    {IDC_DIALRA_END_ANGLE, Ctl::Edit, "End"},
    {IDC_DIALRA_LINE_ANGLE, Ctl::Edit, "Angle"},
    {IDC_DIALRA_OFFSET, Ctl::Edit, "Offset"},
    {IDC_DIALRA_PREVIEW, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kDialraPreviewClass},
};
const qv::ui::DialogTemplate kBasicTemplate{IDD_DIALRA_BASIC, "Basic definition", kBasicControls};

// The labels the layout made for a control.
std::vector<QLabel*> LabelsOf(QWidget* page, QWidget* control) {
  std::vector<QLabel*> out;
  if (!page || !control) return out;
  // Labels are found through their buddy, so a control may have none or several, and all of them
  // follow its visibility and enabled state.
  for (QLabel* l : page->findChildren<QLabel*>())
    if (l->buddy() == control) out.push_back(l);
  return out;
}

// ---- the preview: the sample path of 10 units, its offset and its end markers

struct Geometry {
  bool arc = false;
  QPointF a, b;  // segment ends, or the arc's start and end points
  // For an arc the ends a and b repeat what these angles say; they are kept for the end markers
  // and the extent. Angles are in radians.
  double start = 0, sweep = 0, radius = 0;  // arc, counter-clockwise about the origin
  QColor colour;
};

struct Extent {
  // The box starts inside out, so the first point added sets all four sides.
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  void Add(QPointF p) {
    x0 = std::min(x0, p.x());
    y0 = std::min(y0, p.y());
    x1 = std::max(x1, p.x());
    y1 = std::max(y1, p.y());
  }
};

void AddToExtent(Extent& e, const Geometry& g) {
  e.Add(g.a);
  e.Add(g.b);
  if (!g.arc) return;
  // The arc's extreme points on the axes it crosses.
  for (int q = 0; q < 4; ++q) {
    // t is the turn from the arc's start to the quarter point q. An arc from 45 to 135 degrees has
    // a sweep of 90: the point at 90 lies 45 on and is added, while the one at 0 lies 315 on and
    // is not. The two ends alone would cut off the top of that arc.
    double t = q * kTurn / 4 - g.start;
    while (t < 0) t += kTurn;
    if (t <= g.sweep) e.Add(QPointF(std::cos(q * kTurn / 4), std::sin(q * kTurn / 4)) * g.radius);
  }
}

}  // namespace

// ---- CDialraPage -------------------------------------------------------------------------------

CDialraPage::CDialraPage(const qv::ui::DialogTemplate& tmpl) : KxPropertyPage(tmpl) {}

CDialraPage::~CDialraPage() = default;

int CDialraPage::OnWizardBack() { return 0; }
// Zero lets the wizard move on; a page that returns -1 stays in front.
int CDialraPage::OnWizardNext() { return 0; }
BOOL CDialraPage::OnWizardFinish() { return TRUE; }
void CDialraPage::OnLeave(int) {}

// The cast is unchecked: a page may use Sheet and State only while it belongs to a CDialraPSheet.
CDialraPSheet* CDialraPage::Sheet() const { return static_cast<CDialraPSheet*>(GetSheet()); }
DialraState& CDialraPage::State() const { return Sheet()->State(); }

BOOL CDialraPage::Build(QWidget* host) {
  if (!BuildInto(host, false)) return FALSE;
  // The widget and the watcher must be set before OnInitDialog, because the first page calls
  // WatchLeave and Refresh from there.
  m_widget = host;
  m_built = true;
  m_watcher = std::make_unique<DialraLeaveWatcher>([this](int id) { OnLeave(id); });
  OnInitDialog();
  return TRUE;
}

void CDialraPage::Unbuild() {
  if (!m_built) return;
  // The watcher goes first, so focus changes while the controls are released no longer reach
  // OnLeave. The host widget is only forgotten, not deleted.
  m_watcher.reset();
  ReleaseControls();
  m_widget = nullptr;
  m_built = false;
}

void CDialraPage::WatchLeave(std::initializer_list<int> ids) {
  for (int id : ids) m_watcher->Watch(GetDlgItemWidget(id), id);
}

void CDialraPage::ShowControl(int id, bool show) {
  QWidget* w = GetDlgItemWidget(id);
  if (!w) return;
  w->setHidden(!show);
  for (QLabel* l : LabelsOf(m_widget, w)) l->setHidden(!show);
}

void CDialraPage::EnableControl(int id, bool enable) {
  QWidget* w = GetDlgItemWidget(id);
  if (!w) return;
  w->setEnabled(enable);
  for (QLabel* l : LabelsOf(m_widget, w)) l->setEnabled(enable);
}

void CDialraPage::ShowPicture(int control, int picture) {
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(control));
  if (!label) return;
  auto it = m_pictures.find(picture);
  // Pictures are kept by number after re-colouring and adjusting, so this work is done once per
  // page. A missing picture is kept as a null image too and clears the label.
  if (it == m_pictures.end()) {
    QImage image = DialraPicture(picture);
    if (!image.isNull()) image = KxDialog::AdjustBmp(this, KxDialog::CvtSysColor(image), 0, 0);
    it = m_pictures.emplace(picture, image).first;
  }
  label->setPixmap(it->second.isNull() ? QPixmap() : QPixmap::fromImage(it->second));
  label->update();
}

void CDialraPage::SetButtonPicture(int control, int picture) {
  auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(control));
  const QImage image = DialraPicture(picture);
  // Unlike ShowPicture, a missing picture leaves the button's present icon alone.
  if (!button || image.isNull()) return;
  button->setIcon(QIcon(QPixmap::fromImage(image)));
  button->setIconSize(image.size());
}

// ---- CDialraPPage1 -----------------------------------------------------------------------------

CDialraPPage1::CDialraPPage1() : CDialraPage(kBasicTemplate) {}
CDialraPPage1::~CDialraPPage1() = default;

BOOL CDialraPPage1::OnInitDialog() {
  CDialraPage::OnInitDialog();
  // The painter reads the state each time it runs, so a plain update() of the button is enough
  // after a change. It holds this page, which therefore has to outlive the button's painting.
  if (auto* preview = dynamic_cast<DialraPreviewButton*>(GetDlgItemWidget(IDC_DIALRA_PREVIEW)))
    preview->SetPainter([this](QPainter& p, const QRect& r) { DrawPreview(p, r); });
  WatchLeave({IDC_DIALRA_LINE_ANGLE, IDC_DIALRA_END_ANGLE, IDC_DIALRA_LENGTH, IDC_DIALRA_OFFSET, IDC_DIALRA_RADIUS,
              IDC_DIALRA_START_ANGLE, IDC_DIALRA_ORIGIN_X, IDC_DIALRA_ORIGIN_Y});
  Refresh();
  return TRUE;
}

void CDialraPPage1::DoDataExchange(CDataExchange* pDX) {
  // The exchange works directly on the sheet's values. The radio group starts at the linear
  // button, so shape 0 is linear and 1 circular.
  DialraBasicValues& v = State().basic;
  DDX_Radio(pDX, IDC_DIALRA_LINEAR, v.shape);
  DDX_Check(pDX, IDC_DIALRA_OFFSET_ON, v.offsetOn);
  DDX_Length(pDX, IDC_DIALRA_ORIGIN_X, v.originX);
  DDX_Length(pDX, IDC_DIALRA_ORIGIN_Y, v.originY);
  DDX_Length(pDX, IDC_DIALRA_LENGTH, v.length);
  DDX_Length(pDX, IDC_DIALRA_RADIUS, v.radius);
  DDX_Angle(pDX, IDC_DIALRA_START_ANGLE, v.startAngle);
  DDX_Angle(pDX, IDC_DIALRA_END_ANGLE, v.endAngle);
  DDX_Angle(pDX, IDC_DIALRA_LINE_ANGLE, v.lineAngle);
  DDX_Length(pDX, IDC_DIALRA_OFFSET, v.offset);
}

int CDialraPPage1::PictureId() const {
  const DialraBasicValues& v = State().basic;
  // Any shape other than 1, including no choice at all, counts as linear, as it does in
  // OnWizardNext and DrawPreview.
  if (v.shape == 1) return v.offsetOn ? 154 : 158;
  return v.offsetOn ? 153 : 129;
}

void CDialraPPage1::Refresh() {
  // This shows what is in the state and does not read the controls, so a caller reacting to input
  // has to call Read first. The origin fields serve both shapes, and only their caption changes.
  const DialraBasicValues& v = State().basic;
  const bool circular = v.shape == 1;
  SetDlgItemText(IDC_DIALRA_ORIGIN_TEXT, DialraText(circular ? kIdsCentre : kIdsOrigin).c_str());
  ShowControl(IDC_DIALRA_LENGTH, !circular);
  ShowControl(IDC_DIALRA_LINE_ANGLE, !circular);
  ShowControl(IDC_DIALRA_RADIUS, circular);
  ShowControl(IDC_DIALRA_START_ANGLE, circular);
  ShowControl(IDC_DIALRA_END_ANGLE, circular);
  ShowControl(IDC_DIALRA_OFFSET, v.offsetOn != 0);
  ShowPicture(IDC_DIALRA_PATH_PICTURE, PictureId());
  if (QWidget* preview = GetDlgItemWidget(IDC_DIALRA_PREVIEW)) preview->update();
  if (m_widget) m_widget->update();
}

BOOL CDialraPPage1::OnSetActive() {
  Sheet()->SetWizardButtons(PSWIZB_NEXT);
  return CDialraPage::OnSetActive();
}

BOOL CDialraPPage1::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_DIALRA_LINEAR:
    case IDC_DIALRA_CIRCULAR:
    case IDC_DIALRA_OFFSET_ON:
      // Read brings the click into the state, Refresh shows the fields that now apply, and Write
      // puts the stored values back into them. When Read fails, the page stays as it was.
      if (code == BN_CLICKED && Read()) {
        Refresh();
        Write();
      }
      return TRUE;
    case IDC_DIALRA_PREVIEW:
      if (QWidget* preview = GetDlgItemWidget(IDC_DIALRA_PREVIEW)) preview->update();
      return TRUE;
    default: return CDialraPage::OnCommand(id, code);
  }
}

void CDialraPPage1::OnLeave(int id) {
  if (!Read()) return;
  // The sample path ignores the origin, so leaving those two fields needs no repaint.
  if (id != IDC_DIALRA_ORIGIN_X && id != IDC_DIALRA_ORIGIN_Y)
    if (QWidget* preview = GetDlgItemWidget(IDC_DIALRA_PREVIEW)) preview->update();
  Write();
}

int CDialraPPage1::OnWizardNext() {
  DialraState& s = State();
  DialraBasicValues& v = s.basic;
  if (v.shape != 1) {
    if (GxIsZero(v.length) || v.length < 0) {
      AfxMessageBox(DialraText(kIdsLengthPositive));
      // The focus goes to the rejected field and -1 keeps the wizard on this page.
      GotoDlgCtrl(GetDlgItem(IDC_DIALRA_LENGTH));
      return -1;
    }
    return 0;
  }
  if (GxIsZero(v.radius) || v.radius < 0) {
    AfxMessageBox(DialraText(kIdsRadiusPositive));
    GotoDlgCtrl(GetDlgItem(IDC_DIALRA_RADIUS));
    return -1;
  }
  // Both angles are brought to a comparable turn in local copies; the entered values stay as they
  // are.
  double a = v.startAngle;
  if (a > 0) a = DialraSubtractTurns(a, true);
  else if (a < 0) a = DialraAddTurns(a);
  double b = v.endAngle;
  if (b > 0) b = DialraSubtractTurns(b, false);
  else if (b < 0) b = DialraAddTurns(b);
  const double d = DialraAddTurns(b - a);
  // Arc length is angle in radians times radius: a d of pi/2 with a radius of 0.05 m gives about
  // 0.0785 m. It is stored in the same field as the length of the linear shape.
  v.length = d * v.radius;
  s.closed = GxIsEq(v.length, kTurn * v.radius) ? 1 : 0;
  // The difference of equal angles is about zero and cannot express a whole turn, so this case
  // sets the full circumference itself.
  if (GxIsEq(b, a)) {  // equal angles: a full circle
    s.closed = 1;
    v.length = kTurn * v.radius;
  }
  return 0;
}

void CDialraPPage1::DrawPreview(QPainter& p, const QRect& rect) const {
  const DialraBasicValues& v = State().basic;
  p.fillRect(rect, Qt::white);
  std::vector<Geometry> items;
  Geometry main;
  main.colour = Qt::black;
  if (v.shape != 1) {
    main.a = QPointF(0, 0);
    // The sample is always 10 units long, so the real length and radius do not show; only
    // direction, angles and offset do.
    main.b = QPointF(10 * std::cos(v.lineAngle), 10 * std::sin(v.lineAngle));
  } else {
    double s = v.startAngle, e = v.endAngle;
    s = s > 0 ? DialraSubtractTurns(s, true) : DialraAddTurns(s);
    e = e > 0 ? DialraSubtractTurns(e, false) : DialraAddTurns(e);
    main.arc = true;
    main.radius = 10;
    main.start = s;
    main.sweep = DialraAddTurns(e - s);
    if (GxIsZero(main.sweep)) main.sweep = kTurn;  // start and end alike: the whole circle
    main.a = QPointF(10 * std::cos(s), 10 * std::sin(s));
    main.b = QPointF(10 * std::cos(e), 10 * std::sin(e));
  }
  if (v.offsetOn) {
    // The offset in millimetres against the sample's 10 units.
    const double d = v.offset * 1000.0;
    Geometry off = main;
    off.colour = QColor(0, 0, 128);
    if (!main.arc) {
      const QPointF dir = main.b - main.a;
      const double len = std::hypot(dir.x(), dir.y());
      // This is the unit normal to the left of the line. For a line along x it is (0, 1), so an
      // offset of 0.002 m gives d = 2 and moves the line to y = 2. A line without length gets no
      // shift.
      const QPointF n = len > 0 ? QPointF(-dir.y(), dir.x()) / len : QPointF(0, 0);
      off.a = main.a + n * d;
      off.b = main.b + n * d;
    } else {
      off.radius = 10 + d;
      // The ends are scaled by the signed radius, before its sign is dropped below. With d = -15
      // the radius is -5 and the factor -0.5, which puts both ends on the opposite side; the half
      // turn added to the start then matches them.
      off.a = main.a * (off.radius / 10);
      off.b = main.b * (off.radius / 10);
      if (off.radius < 0) {  // moved through the centre: the same arc seen from the other side
        off.radius = -off.radius;
        off.start = DialraSubtractTurns(off.start + kTurn / 2, true);
      }
    }
    items.push_back(off);
  }
  // The main path comes last, so it is painted over its offset where they meet.
  items.push_back(main);

  Extent e;
  for (const Geometry& g : items) AddToExtent(e, g);
  const double w = e.x1 - e.x0, h = e.y1 - e.y0;
  // A margin of 5 percent on each side makes a width of 10 into 11.
  e.x0 -= w * 0.05;
  e.x1 += w * 0.05;
  e.y0 -= h * 0.05;
  e.y1 += h * 0.05;
  const double ew = e.x1 - e.x0, eh = e.y1 - e.y0;
  const double sx = ew > 0 ? rect.width() / ew : 0, sy = eh > 0 ? rect.height() / eh : 0;
  // A horizontal or vertical line has no extent one way, which leaves that scale at 0; the larger
  // one is then the usable one. A horizontal line of 10 units in a rectangle 200 wide gets 200 /
  // 11, about 18.2.
  double scale = sx > 0 && sy > 0 ? std::min(sx, sy) : std::max(sx, sy);
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  const QPointF mid((e.x0 + e.x1) / 2, (e.y0 + e.y1) / 2);
  const QPointF centre = QRectF(rect).center();
  auto toScreen = [&](QPointF q) {
    // The vertical term is subtracted because the sample's y runs upwards and the screen's
    // downwards.
    return QPointF(centre.x() + (q.x() - mid.x()) * scale, centre.y() - (q.y() - mid.y()) * scale);
  };

  p.save();
  p.setClipRect(rect);
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const Geometry& g : items) {
    p.setPen(QPen(g.colour, 1));
    if (!g.arc) {
      p.drawLine(toScreen(g.a), toScreen(g.b));
    } else {
      const QPointF c = toScreen(QPointF(0, 0));
      const double r = g.radius * scale;
      // Qt takes arc angles in sixteenths of a degree, counter-clockwise from the right, so pi/2
      // becomes 1440 and needs no change of sign.
      p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(std::lround(g.start * 180 / std::numbers::pi * 16)),
                static_cast<int>(std::lround(g.sweep * 180 / std::numbers::pi * 16)));
    }
    // The end markers: red at the first point, blue at the second.
    const QPointF a = toScreen(g.a), b = toScreen(g.b);
    p.setPen(QPen(Qt::red, 1));
    p.drawLine(a + QPointF(-3, 0), a + QPointF(3, 0));
    p.drawLine(a + QPointF(0, -3), a + QPointF(0, 3));
    p.setPen(QPen(Qt::blue, 1));
    p.drawLine(b + QPointF(-3, -3), b + QPointF(3, 3));
    p.drawLine(b + QPointF(-3, 3), b + QPointF(3, -3));
  }
  p.restore();
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // The half-pixel inset keeps the one-pixel frame inside the rectangle.
  p.drawRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5));
}
