// The rulers of the drawing view.
#include "shell/ruler.h"

#include <QtGui/QFont>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "document/draftadoc.h"
#include "kxsyscolor.h"
#include "text/ttfont.h"
#include "view/d3tod2.h"

namespace {

constexpr int kGuideTool = 1000;

// A device position kept well inside the int range (positions far off the ruler are only
// compared with its length).
int DevicePosition(double p) {
  if (!(p > -1e9)) return -1000000000;
  if (p > 1e9) return 1000000000;
  return static_cast<int>(p);  // truncated toward zero
}

}  // namespace

double RulerMajorStep(double extent, int length) {
  if (length <= 0 || extent == 0.0 || !std::isfinite(extent)) return 0.0;
  const double s = extent * 60.0 / length;
  const double l = std::log10(std::fabs(s));
  if (!std::isfinite(l)) return 0.0;
  const double k = std::floor(l);
  const int d = static_cast<int>(std::fabs((l - k) * 10.0));
  const int m = d >= 5 ? 5 : d <= 1 ? 1 : d <= 3 ? 2 : 4;
  const double step = m * std::pow(10.0, k);
  return std::isfinite(step) && step > 0.0 ? step : 0.0;
}

void ComputeRulerTicks(double origin, double extent, int length, int subdivisions, std::vector<RulerTick>& out,
                       double* majorStep) {
  out.clear();
  const double step = RulerMajorStep(extent, length);
  if (majorStep) *majorStep = step;
  if (step == 0.0 || !std::isfinite(origin) || subdivisions <= 0) return;
  const bool rising = extent > 0.0;
  const double first = (rising ? std::floor(origin / step) : std::ceil(origin / step)) * step;
  const double minor = step / subdivisions;
  if (!std::isfinite(first) || !(minor > 0.0)) return;
  const double scale = length / extent;
  // Pixels between two ticks: at least 60 x (1/2) / subdivisions, since the major step is at
  // least half the span of 60 pixels. The first tick lies at most one major step before pixel 0.
  const double pixelsPerTick = std::fabs(minor * scale);
  const double bound = pixelsPerTick > 0.0 ? length / pixelsPerTick + subdivisions + 3.0 : 0.0;
  const long long maxTicks = static_cast<long long>(std::min(bound, 1e7));
  const int medium = subdivisions % 2 == 0 ? subdivisions / 2 : -1;
  int i = 0;
  for (long long n = 0; n <= maxTicks; ++n) {
    const double v = rising ? first + static_cast<double>(n) * minor : first - static_cast<double>(n) * minor;
    const double exact = (v - origin) * scale;
    const int p = DevicePosition(exact);
    const RulerTick::Kind kind = i == 0 ? RulerTick::kMajor : i == medium ? RulerTick::kMedium : RulerTick::kShort;
    out.push_back(RulerTick{p, kind, v});
    if (p >= length) break;
    i = (i + 1) % subdivisions;
  }
}

std::string RulerLabel(double value) {
  if (std::fabs(value) < 1e-13) return "0";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

int RulerGuideKind(int viewDirection, int orientation) {
  const bool horizontal = orientation == 0;
  switch (viewDirection) {
    case 1: return horizontal ? 0 : 1;
    case 2: return horizontal ? 2 : 1;
    case 3: return horizontal ? 2 : 0;
    default: return -1;
  }
}

CRuler::CRuler(QWidget* parent) : QWidget(parent), m_background(KxSysColor(COLOR_BTNFACE)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CRuler::~CRuler() = default;

void CRuler::SetOrientation(int orientation) {
  m_orientation = orientation;
  Invalidate();
}

void CRuler::SetOriginX(double value) {
  m_originX = value;
  Invalidate();
}

void CRuler::SetOriginY(double value) {
  m_originY = value;
  Invalidate();
}

void CRuler::SetExtentX(double value) {
  m_extentX = value;
  Invalidate();
}

void CRuler::SetExtentY(double value) {
  m_extentY = value;
  Invalidate();
}

void CRuler::SetSubdivisions(int count) {
  m_subdivisions = count;
  Invalidate();
}

void CRuler::Invalidate() {
  m_dirty = true;
  update();
}

void CRuler::MoveCursorLineX(int x) {
  if (m_orientation != 0) return;
  if (!m_dirty) XorCursorLine();
  m_cursorX = x;
  if (!m_dirty) XorCursorLine();
  update();
}

void CRuler::MoveCursorLineY(int y) {
  if (m_orientation != 1) return;
  if (!m_dirty) XorCursorLine();
  m_cursorY = y;
  if (!m_dirty) XorCursorLine();
  update();
}

// The dotted cursor line, XORed with the background colour from T - 3 towards 3, every other
// pixel, leaving the gaps untouched.
void CRuler::XorCursorLine() {
  if (m_picture.isNull()) return;
  const bool horizontal = m_orientation == 0;
  const int thickness = horizontal ? m_height : m_width;
  const int at = horizontal ? m_cursorX : m_cursorY;
  const QRgb mask = m_background.rgb() & 0xFFFFFF;
  for (int t = thickness - 3; t > 3; t -= 2) {
    const int x = horizontal ? at : t;
    const int y = horizontal ? t : at;
    if (x < 0 || y < 0 || x >= m_picture.width() || y >= m_picture.height()) continue;
    auto* line = reinterpret_cast<QRgb*>(m_picture.scanLine(y));
    line[x] = ((line[x] ^ mask) & 0xFFFFFF) | 0xFF000000;
  }
}

namespace {

// "Arial" is seldom installed: the toolkit then asks the system for the families that stand in
// for it, a costly matching at the first paint of every start. The installed font list, read at
// start-up (and kept across starts), already holds the face that stands in for "Arial"; its family
// is named instead, which gives the same face. Found again whenever the list changes.
const QString& LabelFamily() {
  static QString family;
  static unsigned generation = 0;
  static bool known = false;
  const unsigned now = FontRegistryGeneration();
  if (known && generation == now) return family;
  known = true;
  generation = now;
  family = QStringLiteral("Arial");
  int notFound = 0;
  const int index = FontFindByName("Arial", &notFound);
  if (!notFound)
    if (const auto* face = dynamic_cast<const CGdiFontEngine*>(FontGetRecord(index))) {
      const std::string name = TtSystemFamilyOf(face->GetFile(), face->GetFaceIndex());
      if (!name.empty()) family = QString::fromStdString(name);
    }
  return family;
}

}  // namespace

QFont RulerLabelFont() {
  QFont font(LabelFamily());
  font.setPixelSize(10);
  return font;
}

void CRuler::Render() {
  // The size message of a window that was never shown is still pending: read the size itself.
  m_width = width();
  m_height = height();
  const QSize size(std::max(m_width, 1), std::max(m_height, 1));
  if (m_picture.size() != size) m_picture = QImage(size, QImage::Format_RGB32);
  const bool horizontal = m_orientation == 0;
  const int length = horizontal ? m_width : m_height;
  const int thickness = horizontal ? m_height : m_width;
  ComputeRulerTicks(horizontal ? m_originX : m_originY, horizontal ? m_extentX : m_extentY, length, m_subdivisions,
                    m_ticks, &m_majorStep);
  {
    QPainter painter(&m_picture);
    painter.fillRect(QRect(QPoint(0, 0), size), m_background);
    painter.setFont(RulerLabelFont());
    painter.setPen(Qt::black);
    for (const RulerTick& tick : m_ticks) {
      const int from = thickness - 3;
      const int to = tick.kind == RulerTick::kMajor ? 2 : tick.kind == RulerTick::kMedium ? from - 10 : from - 5;
      if (horizontal)
        painter.drawLine(tick.position, from, tick.position, to);
      else
        painter.drawLine(from, tick.position, to, tick.position);
      if (tick.kind != RulerTick::kMajor) continue;
      const QString label = QString::fromStdString(RulerLabel(tick.value));
      if (horizontal) {
        painter.drawText(QRect(tick.position + 2, 0, 200, thickness), Qt::AlignLeft | Qt::AlignTop, label);
      } else {
        // Text running upwards from the tick, its top along the left edge.
        painter.save();
        painter.translate(0, tick.position - 2);
        painter.rotate(-90);
        painter.drawText(QRect(0, 0, 200, thickness), Qt::AlignLeft | Qt::AlignTop, label);
        painter.restore();
      }
    }
  }
  m_dirty = false;
  XorCursorLine();
}

const QImage& CRuler::Picture() {
  if (m_dirty) Render();
  return m_picture;
}

void CRuler::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Picture());
}

void CRuler::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_width = width();
  m_height = height();
  m_dirty = true;
}

void CRuler::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
    m_background = KxSysColor(COLOR_BTNFACE);
    Invalidate();
  }
}

void CViewRuler::OnLeftButtonDown() {
  if (!m_document || !m_context) return;
  const int kind = RulerGuideKind(m_context->GetViewMode(), GetOrientation());
  if (kind < 0) return;
  m_document->SetToolValue(kind);
  m_document->SetToolOption(0);
  m_document->SetTemporaryTool(kGuideTool);
}

void CViewRuler::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) OnLeftButtonDown();
}
