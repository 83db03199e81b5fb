// The drawing side of the NC simulation's view.
#include "simulation/ncsimcanvas.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cstdlib>

namespace {
// Ends mapped farther than this outside the drawing area are not drawn.
constexpr int kNcSimReach = 16000;

// The exclusive-or of a line's colour into a layer: drawing it twice gives the layer back.
void NcSimXorInto(QImage& layer, QPoint a, QPoint b, QColor colour) {
  // Antialiasing is left off so that a second drawing covers exactly the same pixels: grey 128
  // over black gives 128, and drawn again gives 0.
  QPainter p(&layer);
  p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  p.setPen(QPen(colour, 1));
  p.drawLine(a, b);
}
}  // namespace

void NcSimCanvas::Resize(int width, int height) {
  // At least one pixel each way: an image of size zero would be null, and DrawSegment and Paint do
  // nothing on a null path layer.
  m_client = QRect(0, 0, std::max(1, width), std::max(1, height));
  m_path = QImage(m_client.size(), QImage::Format_ARGB32_Premultiplied);
  m_xorLayer = QImage(m_client.size(), QImage::Format_RGB32);
  Clear();
}

void NcSimCanvas::Clear() {
  ClearPath();
  // Black is the neutral value of the exclusive-or, so an empty layer leaves the picture as it is
  // in Paint.
  m_xorLayer.fill(Qt::black);
}

void NcSimCanvas::ClearPath() { m_path.fill(Qt::transparent); }

void NcSimCanvas::BeginDraw() {
  m_drawing = true;
  m_xor = false;
}

void NcSimCanvas::XorOn() { m_xor = true; }
void NcSimCanvas::XorOff() { m_xor = false; }

void NcSimCanvas::EndDraw() {
  m_drawing = false;
  m_xor = false;
}

bool NcSimCanvas::InReach(QPoint p) const {
  return p.x() >= m_client.left() - kNcSimReach && p.x() <= m_client.right() + kNcSimReach &&
         p.y() >= m_client.top() - kNcSimReach && p.y() <= m_client.bottom() + kNcSimReach;
}

void NcSimCanvas::Line(QPoint a, QPoint b) {
  ++m_segments;
  if (m_xor) {
    NcSimXorInto(m_xorLayer, a, b, ToolColour());
    return;
  }
  QPainter p(&m_path);
  p.setPen(QPen(PathColour(), 1));
  p.drawLine(a, b);
}

void NcSimCanvas::DrawSegment(const GxVector3& a, const GxVector3& b) {
  if (!projectSegment || !toWindow || m_path.isNull()) return;
  int px[4];
  if (!projectSegment(a, b, px)) return;
  const QPoint wa = toWindow(px[0], px[1]), wb = toWindow(px[2], px[3]);
  // A segment with one end out of reach is dropped whole, not clipped, and the pen stays where it
  // was. In an area 1000 wide, x may run from -16000 to 16999.
  if (!InReach(wa) || !InReach(wb)) return;
  Line(wa, wb);
  m_pen = wb;
}

void NcSimCanvas::MovePenTo(const GxVector3& p) {
  if (!project || !toWindow) return;
  int col = 0, row = 0;
  if (!project(p, col, row)) return;
  const QPoint w = toWindow(col, row);
  if (InReach(w)) m_pen = w;
}

void NcSimCanvas::XorLine(QPoint a, QPoint b, QColor colour) {
  if (m_xorLayer.isNull() || !InReach(a) || !InReach(b)) return;
  NcSimXorInto(m_xorLayer, a, b, colour);
}

void NcSimCanvas::Paint(QPainter& painter) const {
  if (m_path.isNull()) return;
  painter.drawImage(0, 0, m_path);
  const QPainter::CompositionMode mode = painter.compositionMode();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter.drawImage(0, 0, m_xorLayer);
  // The caller's mode is put back, or whatever it draws next would be combined by exclusive-or
  // too.
  painter.setCompositionMode(mode);
}
