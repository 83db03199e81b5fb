/*
 * Supplies the small figures of the relief dialogs: pie icons for buttons and schematic pictures
 * for picture controls. ReliefDialogPicture looks for a bitmap resource first and otherwise paints
 * a white canvas, where a switch on the number picks a private drawing function and its
 * proportions. ShowPicture takes such an image, stretches it, sets it on the label and leaves its
 * number on the widget. The drawing functions use fixed pixel positions made for one canvas size,
 * so the size and the drawings must change together.
 */
#include "relief/dialogs/dialogpictures.h"

#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

#include <cmath>

#include "kxdialog.h"
#include "ui/dialog.h"

namespace reliefdialogs {

QIcon SectorIcon(double startDegrees, double endDegrees) {
  constexpr int kSide = 24;
  QPixmap pm(kSide, kSide);
  pm.fill(Qt::transparent);
  QPainter painter(&pm);
  painter.setRenderHint(QPainter::Antialiasing, true);
  // Inset by 2 pixels so that the smoothed outline isn't cut off at the edge of the pixmap.
  const QRectF disc(2, 2, kSide - 4, kSide - 4);
  painter.setPen(QPen(QColor(90, 90, 90), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(disc);
  painter.setBrush(QColor(70, 130, 200));
  // Qt counts in sixteenths of a degree, counter-clockwise from three o'clock.
  const double span = endDegrees - startDegrees;
  // A full turn is drawn as an ellipse because a pie would also show its radius line. For 0 to 90
  // degrees the pie gets start 0 and span 1440.
  if (std::fabs(span) >= 360)
    painter.drawEllipse(disc);
  else
    painter.drawPie(disc, static_cast<int>(std::lround(startDegrees * 16)), static_cast<int>(std::lround(span * 16)));
  return QIcon(pm);
}

void SetButtonIcon(CDialog& dialog, int id, const QIcon& icon) {
  // The cast gives null for a missing control or one that isn't a button, and the call then does
  // nothing.
  if (auto* b = qobject_cast<QAbstractButton*>(dialog.GetDlgItemWidget(id))) {
    b->setIcon(icon);
    b->setIconSize(QSize(24, 24));
  }
}

void ShowPicture(CDialog& dialog, int controlId, int pictureId, const QImage& picture) {
  auto* label = qobject_cast<QLabel*>(dialog.GetDlgItemWidget(controlId));
  // Without a label the number isn't recorded either, so the property tells only of a picture that
  // was really set.
  if (!label) return;
  // Stretched to the dialog's font, as every picture of the suite's dialogs.
  label->setPixmap(QPixmap::fromImage(KxDialog::AdjustBmp(&dialog, picture, 0, 0)));
  label->setProperty("qvPictureId", pictureId);
}

}  // namespace reliefdialogs

#include "kxresources.h"

namespace reliefdialogs {

namespace {

// The positions in the functions below are pixels within this canvas; only the round shapes are
// centred from these constants.
constexpr int kPictureW = 160, kPictureH = 90;
const QColor kPictureInk(60, 60, 60);
const QColor kPictureMark(200, 40, 40);
const QColor kPictureFill(180, 200, 225);

// A relief's outline across the picture: a bump over a flat base, from x0 to x1 above `base`.
QPolygonF ReliefOutline(double x0, double x1, double base, double rise, bool upsideDown) {
  QPolygonF outline;
  const int steps = 24;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    // The sine is 0 at both ends, so the bump meets the base there. The second factor stays
    // between 0.4 and 1, which makes the top uneven but keeps it within `rise`: halfway, a rise of
    // 22 gives about 21.7.
    const double h = rise * std::sin(t * 3.14159265358979323846) * (0.7 + 0.3 * std::cos(t * 12));
    outline << QPointF(x0 + t * (x1 - x0), upsideDown ? base + h : base - h);
  }
  // Two points on the base close the shape, so that it can be filled as a polygon.
  outline << QPointF(x1, base) << QPointF(x0, base);
  return outline;
}

void ArrowDown(QPainter& painter, double x, double y0, double y1) {
  painter.drawLine(QPointF(x, y0), QPointF(x, y1));
  // The head's strokes run back against the direction of the line, so the arrow points up as well
  // when y1 is less than y0.
  const double d = y1 > y0 ? -4 : 4;
  painter.drawLine(QPointF(x, y1), QPointF(x - 3, y1 + d));
  painter.drawLine(QPointF(x, y1), QPointF(x + 3, y1 + d));
}

void DrawLevelPicture(QPainter& painter, double level) {
  const QRectF box(30, 15, 60, 60);
  painter.setBrush(kPictureFill);
  painter.setPen(kPictureInk);
  painter.drawRect(box);
  // Picture y grows downward, so the level is taken off the bottom: 0 gives 75, 0.5 gives 45, 2/3
  // gives 35 and 1 gives 15.
  const double y = box.bottom() - level * box.height();
  painter.setPen(QPen(kPictureMark, 2));
  painter.drawLine(QPointF(box.left() - 10, y), QPointF(box.right() + 45, y));
  // The arrow runs from the line into the roomier half: level 0 goes from 75 up to 50, level 1
  // from 15 down to 40.
  ArrowDown(painter, box.right() + 30, y, y > 45 ? y - 25 : y + 25);
}

void DrawDieStampPicture(QPainter& painter, int operation, bool clip) {
  painter.setPen(kPictureInk);
  painter.setBrush(kPictureFill);
  // Operation 0 draws the die alone, 1 the stamp alone, 2 both.
  const bool die = operation != 1, stamp = operation != 0;
  const double reach = clip ? 0 : 8;
  if (die) {
    // With a rise of 0 the outline collapses to a straight line along the die's base; the next
    // polygon hangs the bump below it.
    painter.drawPolygon(ReliefOutline(20 - reach, 140 + reach, 12, 0, false));
    painter.drawPolygon(ReliefOutline(20 - reach, 140 + reach, 12, 22, true));
  }
  if (stamp) painter.drawPolygon(ReliefOutline(20 - reach, 140 + reach, 80, 22, false));
}

void DrawSlicesPicture(QPainter& painter, bool fromBottom) {
  painter.setPen(kPictureInk);
  painter.setBrush(kPictureFill);
  painter.drawPolygon(ReliefOutline(15, 145, 80, 60, false));
  painter.setPen(QPen(kPictureMark, 1, Qt::DashLine));
  for (int i = 0; i < 3; ++i) {
    // The three cuts start near the side they are counted from: 70, 56, 42 from the bottom, or 32,
    // 46, 60 from the top.
    const double y = fromBottom ? 70 - 14 * i : 32 + 14 * i;
    painter.drawLine(QPointF(10, y), QPointF(150, y));
  }
  painter.setPen(QPen(kPictureMark, 2));
  if (fromBottom)
    ArrowDown(painter, 152, 86, 62);
  else
    ArrowDown(painter, 152, 8, 30);
}

void DrawSkinPicture(QPainter& painter, bool sectionOnly) {
  painter.setPen(kPictureInk);
  painter.setBrush(kPictureFill);
  if (!sectionOnly) painter.drawPolygon(ReliefOutline(45, 115, 70, 45, false));
  QPolygonF skin;
  // The skin's flat part lies at 62, low across the bump, or at 40 when the section stands alone.
  skin << QPointF(10, 70) << QPointF(45, sectionOnly ? 40 : 62) << QPointF(115, sectionOnly ? 40 : 62)
       << QPointF(150, 70);
  painter.setPen(QPen(kPictureMark, 2));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(skin);
}

// A solid of revolution seen from the side: its bottom circle of radius r0 and top circle of r1,
// h apart, drawn as ellipses joined by their outlines, with the axis dashed.
void DrawRoundSolid(QPainter& painter, double r0, double r1, double h) {
  const double cx = kPictureW / 2.0, bottom = 75, top = bottom - h, squash = 0.3;
  painter.setPen(kPictureInk);
  painter.setBrush(kPictureFill);
  QPolygonF side;
  side << QPointF(cx - r0, bottom) << QPointF(cx - r1, top) << QPointF(cx + r1, top) << QPointF(cx + r0, bottom);
  painter.drawPolygon(side);
  painter.drawEllipse(QPointF(cx, bottom), r0, r0 * squash);
  painter.drawEllipse(QPointF(cx, top), r1, r1 * squash);
  painter.setPen(QPen(kPictureMark, 1, Qt::DashLine));
  painter.drawLine(QPointF(cx, bottom), QPointF(cx, top));
  painter.setPen(QPen(kPictureMark, 2));
  painter.drawLine(QPointF(cx, bottom), QPointF(cx + r0, bottom));
  // A solid that ends in a point has no top radius to mark.
  if (r1 > 0) painter.drawLine(QPointF(cx, top), QPointF(cx + r1, top));
}

void DrawRoundBody(QPainter& painter, double rx, double ry, bool ring) {
  const QPointF c(kPictureW / 2.0, kPictureH / 2.0);
  painter.setPen(kPictureInk);
  painter.setBrush(kPictureFill);
  painter.drawEllipse(c, rx, ry);
  painter.setBrush(Qt::NoBrush);
  if (ring) {
    // The hole is painted in the canvas's own white, over the filled body. The radius mark ends at
    // 0.72 of rx, about midway between the hole's edge at 0.45 and the rim.
    painter.setBrush(Qt::white);
    painter.drawEllipse(c, rx * 0.45, ry * 0.35);
    painter.setPen(QPen(kPictureMark, 2));
    painter.drawLine(c, c + QPointF(rx * 0.72, 0));
    return;
  }
  // A flattened ellipse of the full width suggests the equator and makes the outline read as a
  // solid.
  painter.drawEllipse(c, rx, ry * 0.3);
  painter.setPen(QPen(kPictureMark, 2));
  painter.drawLine(c, c + QPointF(rx, 0));
  painter.drawLine(c, c - QPointF(0, ry));
}

}  // namespace

QImage ReliefDialogPicture(int pictureId) {
  QImage found = KxFindBitmapResource(static_cast<UINT>(pictureId));
  if (!found.isNull()) return found;
  QImage picture(kPictureW, kPictureH, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so it must be filled before painting. A number the switch
  // doesn't know comes back as this blank canvas.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, true);
  switch (pictureId) {
    case 438: DrawLevelPicture(painter, 1); break;
    case 986: DrawLevelPicture(painter, 0.5); break;
    case 985: DrawLevelPicture(painter, 0); break;
    case 987: DrawLevelPicture(painter, 2.0 / 3); break;
    case 919: DrawDieStampPicture(painter, 0, true); break;
    case 923: DrawDieStampPicture(painter, 1, true); break;
    case 920: DrawDieStampPicture(painter, 2, true); break;
    case 921: DrawDieStampPicture(painter, 0, false); break;
    case 922: DrawDieStampPicture(painter, 1, false); break;
    case 423: DrawDieStampPicture(painter, 2, false); break;
    case 485: DrawSlicesPicture(painter, false); break;
    case 1120: DrawSlicesPicture(painter, true); break;
    case 1129: DrawSkinPicture(painter, false); break;
    case 515: DrawSkinPicture(painter, true); break;
    case 981: DrawRoundSolid(painter, 40, 15, 55); break;
    case 984: DrawRoundSolid(painter, 30, 30, 55); break;
    case 983: DrawRoundBody(painter, 38, 38, false); break;
    case 481: DrawRoundBody(painter, 60, 30, false); break;
    case 982: DrawRoundBody(painter, 65, 30, true); break;
    default: break;
  }
  return picture;
}

}  // namespace reliefdialogs
