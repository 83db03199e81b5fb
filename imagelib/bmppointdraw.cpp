// Point-defined lines and frames on a painter (the rubber-band rectangles of dialog previews).
#include <QPainter>
#include <QPen>

#include "imagelib/bmppoints.h"

// Draws segments and rectangle outlines between two points; the exclusive-or frame sets its own
// pen and composition mode, draws through the plain frame and then restores the painter's.
void DrawPointLine(QPainter& painter, const BmpIntPoint& p1, const BmpIntPoint& p2) {
  painter.drawLine(p1.x, p1.y, p2.x, p2.y);
}

void DrawPointFrame(QPainter& painter, const BmpIntPoint& p1, const BmpIntPoint& p2) {
  // The first corner is repeated at the end because drawPolyline does not close the outline
  // itself.
  const QPoint outline[5] = {{p2.x, p1.y}, {p1.x, p1.y}, {p1.x, p2.y}, {p2.x, p2.y}, {p2.x, p1.y}};
  painter.drawPolyline(outline, 5);
}

void DrawXorFrame(QPainter& painter, const BmpIntPoint& p1, const BmpIntPoint& p2) {
  const QPainter::CompositionMode mode = painter.compositionMode();
  const QPen pen = painter.pen();
  painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  QPen grey(QColor(128, 128, 128));
  grey.setWidth(1);
  painter.setPen(grey);
  DrawPointFrame(painter, p1, p2);
  painter.setPen(pen);
  painter.setCompositionMode(mode);
}
