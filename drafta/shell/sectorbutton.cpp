/*
 * Maps the pointer's angle around the centre to a sector, and paints the picture or pie slice for
 * that selection. The mouse handlers go through HitTest, then hand the event to QAbstractButton,
 * which raises the click. LoadBitmaps sets the sector count that hit testing, selection and
 * painting depend on, so it has to run before SetSelection can take effect.
 */
#include "shell/sectorbutton.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFocusRect>
#include <cmath>

#include "kxdialog.h"
#include "kxresources.h"
#include "ui/controls.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

CSectorButton::CSectorButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::TabFocus);
  setFixedSize(m_size);
}

BOOL CSectorButton::LoadBitmaps(std::span<const UINT> resourceIds) {
  m_pictures.clear();
  BOOL all = TRUE;
  // The low 16 bits of each value are the resource number.
  for (UINT id : resourceIds) {
    const QImage picture = KxFindBitmapResource(id & 0xFFFFu);
    if (picture.isNull()) all = FALSE;
    // A missing picture still takes its slot, because paintEvent finds pictures by position.
    m_pictures.push_back(KxDialog::CvtSysColor(picture));
  }
  // Counts the numbers asked for, not the pictures found, so the drawn pie has the right sectors
  // even when no picture loads. Eight numbers give 4 sectors.
  m_sectors = static_cast<int>(resourceIds.size() / 2);
  if (m_selection >= m_sectors) m_selection = 0;
  SizeToContent();
  update();
  return all;
}

void CSectorButton::SetSectorIcons(std::vector<QIcon> icons) {
  m_icons = std::move(icons);
  update();
}

void CSectorButton::SizeToContent() {
  if (!m_pictures.empty() && !m_pictures.front().isNull()) m_size = m_pictures.front().size();
  setFixedSize(m_size);
}

void CSectorButton::SetSelection(int n) {
  if (n < 0 || n >= m_sectors) return;
  m_selection = n;
  update();
}

int CSectorButton::SectorAt(const QPoint& point) const {
  if (m_sectors <= 0) return -1;
  // Clockwise from the top: screen y grows downwards. Integer differences, so that the centre
  // itself gives atan2(0, 0) = 0, the top.
  const int dx = point.x() - width() / 2;
  const int dy = height() / 2 - point.y();
  // With x and y swapped, atan2 is 0 at the top and grows clockwise. A point straight to the right
  // gives pi/2, which with 4 sectors and no offset is sector 1.
  double a = std::atan2(static_cast<double>(dx), static_cast<double>(dy)) + m_angleOffset;
  if (!std::isfinite(a)) return 0;
  if (a < 0) {
    // fmod keeps the sign, so a full turn is added afterwards. Straight left is -pi/2, becomes
    // 3pi/2 and falls in sector 3 of 4.
    a = std::fmod(a, 2 * kPi);
    if (a < 0) a += 2 * kPi;
  }
  int sector = static_cast<int>(a / (2 * kPi / m_sectors));
  // A tiny negative angle plus a full turn can round to exactly 2 pi, which would give sector N;
  // the clamp keeps it in the last sector.
  return sector >= m_sectors ? m_sectors - 1 : sector;
}

QSize CSectorButton::sizeHint() const { return m_size; }

void CSectorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The picture of the selected sector, in the pressed set while the button is down.
  const size_t index = static_cast<size_t>(m_pressed ? m_sectors : 0) + static_cast<size_t>(m_selection);
  // With 4 sectors and sector 1 selected, the index is 1 when released and 5 when pressed. A
  // missing picture falls through to the drawn pie for that state alone.
  if (index < m_pictures.size() && !m_pictures[index].isNull()) {
    painter.drawImage(rect(), m_pictures[index]);
    if (hasFocus()) {
      QStyleOptionFocusRect focus;
      focus.initFrom(this);
      focus.rect = rect().adjusted(2, 2, -2, -2);
      style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  const int n = m_sectors > 0 ? m_sectors : 1;
  const double span = 360.0 / n;
  for (int i = 0; i < n; ++i) {
    // Qt's angles run counter-clockwise from three o'clock.
    const double start = 90.0 - (i + 1) * span;
    QPainterPath path;
    path.moveTo(r.center());
    // Sweeps counter-clockwise from the sector's far edge back to its near one. For sector 0 of 4
    // that is from 0 to 90 degrees, three o'clock up to the top.
    path.arcTo(r, start, span);
    path.closeSubpath();
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(i == m_selection ? palette().color(QPalette::Highlight) : palette().color(QPalette::Button));
    painter.drawPath(path);
    const double mid = (90.0 - (i + 0.5) * span) * kPi / 180.0;
    const QPointF at(r.center().x() + std::cos(mid) * r.width() / 3.2, r.center().y() - std::sin(mid) * r.height() / 3.2);
    // The sector's icon; a small disc where it has none, so no sector shows a number.
    const QRectF box(at.x() - 7, at.y() - 7, 14, 14);
    if (static_cast<size_t>(i) < m_icons.size() && !m_icons[static_cast<size_t>(i)].isNull()) {
      m_icons[static_cast<size_t>(i)].paint(&painter, box.toRect(), Qt::AlignCenter,
                                            i == m_selection ? QIcon::Selected : QIcon::Normal);
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(i == m_selection ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText));
      painter.drawEllipse(box.center(), 2, 2);
    }
  }
}

void CSectorButton::HitTest(const QPoint& point) {
  const int sector = SectorAt(point);
  if (sector >= 0 && sector != m_selection) SetSelection(sector);
}

void CSectorButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_pressed = 1;
    HitTest(event->position().toPoint());
    // Needed even when the sector stays the same, since the pressed state alone switches to the
    // other picture set.
    update();
  }
  QAbstractButton::mousePressEvent(event);
}

void CSectorButton::mouseMoveEvent(QMouseEvent* event) {
  if (m_pressed) HitTest(event->position().toPoint());
  QAbstractButton::mouseMoveEvent(event);
}

void CSectorButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_pressed) {
    m_pressed = 0;
    // Settles the selection before the base class handler below emits clicked, so a slot reading
    // GetSelection gets the final sector. A drag released outside the button still changes the
    // selection, but QAbstractButton then emits no click.
    HitTest(event->position().toPoint());
    update();
  }
  QAbstractButton::mouseReleaseEvent(event);
}

namespace {
QWidget* MakeSectorButton(QWidget* parent, const qv::ui::ControlSpec&) { return new CSectorButton(parent); }
}  // namespace

void RegisterSectorButtonClass() {
  if (!qv::ui::IsControlClassRegistered("SectorButton")) qv::ui::RegisterControlClass("SectorButton", MakeSectorButton);
}
