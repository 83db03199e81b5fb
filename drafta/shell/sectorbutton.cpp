#include "shell/sectorbutton.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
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

void CSectorButton::LoadBitmaps(std::span<const UINT> resourceIds) {
  m_pictures.clear();
  for (UINT id : resourceIds) m_pictures.push_back(KxDialog::CvtSysColor(KxFindBitmapResource(id)));
  m_sectors = static_cast<int>(resourceIds.size() / 2);
  if (m_selection >= m_sectors) m_selection = 0;
  if (!m_pictures.empty() && !m_pictures.front().isNull()) m_size = m_pictures.front().size();
  setFixedSize(m_size);
  update();
}

void CSectorButton::SetSelection(int n) {
  if (n < 0 || n >= m_sectors) return;
  m_selection = n;
  update();
}

int CSectorButton::SectorAt(const QPoint& point) const {
  if (m_sectors <= 0) return -1;
  const double dx = point.x() - width() / 2.0;
  const double dy = point.y() - height() / 2.0;
  // Clockwise from the top: screen y grows downwards.
  double a = std::atan2(dx, -dy);
  if (a < 0) a += 2 * kPi;
  int sector = static_cast<int>(a / (2 * kPi / m_sectors));
  return sector >= m_sectors ? m_sectors - 1 : sector;
}

QSize CSectorButton::sizeHint() const { return m_size; }

void CSectorButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The pictures of the selected sector (the second of its pair) or of the first sector.
  const size_t index = static_cast<size_t>(m_selection) * 2 + 1;
  if (index < m_pictures.size() && !m_pictures[index].isNull()) {
    painter.drawImage(rect(), m_pictures[index]);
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
    path.arcTo(r, start, span);
    path.closeSubpath();
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(i == m_selection ? palette().color(QPalette::Highlight) : palette().color(QPalette::Button));
    painter.drawPath(path);
    const double mid = (90.0 - (i + 0.5) * span) * kPi / 180.0;
    const QPointF at(r.center().x() + std::cos(mid) * r.width() / 3.2, r.center().y() - std::sin(mid) * r.height() / 3.2);
    painter.setPen(i == m_selection ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText));
    painter.drawText(QRectF(at.x() - 8, at.y() - 8, 16, 16), Qt::AlignCenter, QString::number(i + 1));
  }
}

void CSectorButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    const int sector = SectorAt(event->position().toPoint());
    if (sector >= 0) SetSelection(sector);
  }
  QAbstractButton::mouseReleaseEvent(event);
}

namespace {
QWidget* MakeSectorButton(QWidget* parent, const qv::ui::ControlSpec&) { return new CSectorButton(parent); }
}  // namespace

void RegisterSectorButtonClass() {
  if (!qv::ui::IsControlClassRegistered("SectorButton")) qv::ui::RegisterControlClass("SectorButton", MakeSectorButton);
}
