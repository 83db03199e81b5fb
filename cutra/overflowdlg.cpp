// "Overflow on X/Y ": the message and the picture of what does not fit.
#include "overflowdlg.h"

#include <QtCore/QEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractButton>

#include <algorithm>
#include <cmath>

#include "kxresources.h"
#include "ui/controls.h"

using qv::ui::Ctl;

namespace {

constexpr int kPicture = 1328;

const qv::ui::ControlSpec kOverflowControls[] = {
    {338, Ctl::Edit, nullptr, nullptr, nullptr,
     qv::ui::kMultiLine | qv::ui::kReadOnly | qv::ui::kDisabled | qv::ui::kNoLabel},
    {kPicture, Ctl::Button, "", nullptr, nullptr, 0, nullptr, "Where the toolpaths pass the machine's table"},
    {IDOK, Ctl::Button, "Continue anyway"},
    {IDCANCEL, Ctl::Button, "Go back for correction", nullptr, nullptr, qv::ui::kDefault},
};
const qv::ui::DialogTemplate kOverflowTemplate{286, "Overflow on X/Y ", kOverflowControls};

// int() of the original: the fraction dropped towards zero.
int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

}  // namespace

// ---- the picture

COverflowPicture::COverflowPicture() = default;

COverflowPicture::~COverflowPicture() {
  if (m_widget) m_widget->removeEventFilter(this);
}

BOOL COverflowPicture::SubclassButton(QWidget* button) {
  if (!button) return FALSE;
  m_widget = button;
  button->installEventFilter(this);
  connect(button, &QObject::destroyed, this, [this] { m_widget = nullptr; });
  return TRUE;
}

void COverflowPicture::SetData(const double table[4], const double plate[4], const double material[4],
                               const double point[2]) {
  std::copy(table, table + 4, m_table);
  std::copy(plate, plate + 4, m_plate);
  std::copy(material, material + 4, m_material);
  std::copy(point, point + 2, m_point);
  if (m_widget) m_widget->update();
}

QPoint COverflowPicture::ToPixel(double x, double y) const {
  return QPoint(Trunc(x * m_scaleX) + m_offsetX, Trunc(y * m_scaleY) + m_offsetY);
}

void COverflowPicture::Draw(QPainter& p, const QRect& item) {
  // Bounds of the three rectangles and the standard point.
  double xmin = std::min({m_table[0], m_plate[0], m_material[0], m_point[0]});
  double ymin = std::min({m_table[1], m_plate[1], m_material[1], m_point[1]});
  double xmax = std::max({m_table[2], m_plate[2], m_material[2], m_point[0]});
  double ymax = std::max({m_table[3], m_plate[3], m_material[3], m_point[1]});
  // An empty extent (everything on one line) is widened so that nothing divides by zero.
  if (!(xmax - xmin > 0)) xmax = xmin + 1e-3;
  if (!(ymax - ymin > 0)) ymax = ymin + 1e-3;
  const int left = item.left() + 5, right = item.right() - 5, top = item.top() + 5, bottom = item.bottom() - 5;
  double sx = (right - left) / (xmax - xmin);
  double sy = (top - bottom) / (ymax - ymin);
  const double magnitude = std::min(std::fabs(sx), std::fabs(sy));
  m_scaleX = std::copysign(magnitude, sx);
  m_scaleY = std::copysign(magnitude, sy);
  m_offsetX = ((right + left) - Trunc(m_scaleX * (xmax + xmin))) / 2;
  m_offsetY = ((top + bottom) - Trunc(m_scaleY * (ymax + ymin))) / 2;

  p.save();
  // Pixel rectangle of a world rectangle, both end pixels included.
  auto pixels = [this](const double r[4]) {
    const QPoint a = ToPixel(r[0], r[1]), b = ToPixel(r[2], r[3]);
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
  };
  // Machine table: a black border of 4 pixels, teal slats and grey bars.
  const QRect table = pixels(m_table);
  p.fillRect(table.adjusted(-4, -4, 4, 4), Qt::black);
  const QColor teal(0, 200, 200), grey(127, 127, 127);
  const int w = table.width();
  const int step = std::max(1, w / 5);
  int x = table.left();
  for (int centre = table.left() + w / 10; centre < table.right(); centre += step) {
    if (centre - 3 > x) p.fillRect(QRect(QPoint(x, table.top()), QPoint(centre - 4, table.bottom())), teal);
    const int barLeft = std::max(table.left(), centre - 3), barRight = std::min(table.right(), centre + 3);
    p.fillRect(QRect(QPoint(barLeft, table.top()), QPoint(barRight, table.bottom())), grey);
    x = barRight + 1;
  }
  if (x <= table.right()) p.fillRect(QRect(QPoint(x, table.top()), table.bottomRight()), teal);
  // Plate: the material picture as a pattern, outlined in black.
  const QRect plate = pixels(m_plate);
  const QImage pattern = KxFindBitmapResource(UINT{287});
  if (!pattern.isNull())
    p.fillRect(plate, QBrush(pattern));
  else
    p.fillRect(plate, QColor(205, 170, 125));
  p.setPen(QPen(Qt::black, 0));
  p.setBrush(Qt::NoBrush);
  p.drawRect(plate.adjusted(0, 0, -1, -1));  // the outline on the rectangle's own end pixels
  // Material box in red.
  p.setPen(QPen(QColor(255, 0, 0), 0));
  p.drawRect(pixels(m_material).adjusted(0, 0, -1, -1));
  // Standard point: a blue disc of radius 4 and a cross of arms 10.
  const QPoint c = ToPixel(m_point[0], m_point[1]);
  const QColor blue(0, 0, 255);
  p.setPen(QPen(blue, 0));
  p.setBrush(blue);
  p.drawEllipse(c, 4, 4);
  p.drawLine(c.x() - 10, c.y(), c.x() + 10, c.y());
  p.drawLine(c.x(), c.y() - 10, c.x(), c.y() + 10);
  p.restore();
}

bool COverflowPicture::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_widget && event->type() == QEvent::Paint) {
    QPainter p(m_widget);
    Draw(p, m_widget->rect());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

// ---- the dialog

COverflowDlg::COverflowDlg() : KxDialog(kOverflowTemplate) {}

COverflowDlg::~COverflowDlg() = default;

BOOL COverflowDlg::OnInitDialog() {
  m_picture.SubclassButton(GetDlgItemWidget(kPicture));
  if (QWidget* w = GetDlgItemWidget(kPicture)) w->setMinimumSize(240, 160);
  m_picture.SetData(m_table, m_plate, m_material, m_point);
  m_continue = 0;
  return KxDialog::OnInitDialog();
}

void COverflowDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, 338, m_message); }

void COverflowDlg::OnOK() {
  m_continue = 1;
  KxDialog::OnOK();
}

void COverflowDlg::OnCancel() {
  m_continue = 0;
  KxDialog::OnCancel();
}
