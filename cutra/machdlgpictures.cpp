// Pictures of the machining dialog's buttons, drawn in the thin line style of the program's icons:
// dark outlines on a 32 x 32 grid, one accent colour for what the button chooses.
#include "machdlgpictures.h"

#include <QtCore/QLineF>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtGui/QPolygonF>

#include <cmath>

namespace machdlg {

namespace {

const QColor kInk(0x23, 0x26, 0x29);
const QColor kAccent(0x3d, 0xae, 0xe9);
const QColor kPlate(0xe8, 0xec, 0xef);

// DrawnPictureIds hands out this array and HasPicture searches it. An id added here also needs a
// branch in Draw, or DrawnPicture returns a fully transparent icon that is not null, and a text in
// PictureTip, or its tooltip stays empty.
constexpr int kIds[] = {1303, 1271, 1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1251,
                        1252, 1253, 1254, 1255, 1256, 1257, 1258, 1259, 1244, 1245, 1247, 1248, 1249, 1250,
                        1240, 1241, 1242, 1243, 1263, 1264, 1265, 1266, 1246, 1260, 1261};

// Round caps and joins let separately drawn strokes meet without notches. Widths are in units of
// the 32 x 32 grid, so they grow with the painter's scale.
QPen Ink(double width = 1.5) { return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }
QPen Accent(double width = 2.0) { return QPen(kAccent, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The pen passed in stays set on the painter, so a caller that goes on drawing has to choose its
// own pen again.
void Arrow(QPainter& p, QPointF from, QPointF to, const QPen& pen) {
  p.setPen(pen);
  p.drawLine(from, to);
  const QLineF line(to, from);
  // The angle of the shaft looking back from the tip, with dy negated because y grows downwards on
  // screen. The barbs leave the tip 0.5 radians, about 29 degrees, to either side of it: for the
  // arrow from (3, 29) to (13, 29) they end near (9.05, 31.16) and (9.05, 26.84).
  const double a = std::atan2(-line.dy(), line.dx());
  const double len = 4.5;
  const QPointF l = to + QPointF(std::cos(a + 0.5) * len, -std::sin(a + 0.5) * len);
  const QPointF r = to + QPointF(std::cos(a - 0.5) * len, -std::sin(a - 0.5) * len);
  p.drawPolyline(QPolygonF({l, to, r}));
}

// The plate: the material seen from above, x to the right, y up.
const QRectF kPlateRect(5, 9, 22, 15);

// The brush goes back to none at the end. Otherwise what is drawn on top, such as the target
// circle of a user point, would be filled with the plate's grey and hide the outline under it.
void Plate(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(kPlate);
  p.drawRect(kPlateRect);
  p.setBrush(Qt::NoBrush);
}

// Reference point k of 1 to 5 (lower left, lower right, upper right, upper left, centre).
QPointF ReferencePoint(int k) {
  // Bottom is the larger y and so the lower edge on screen. The right and bottom of a QRectF are
  // exactly x plus width and y plus height: point 1 is (5, 24), point 3 is (27, 9) and the centre
  // is (16, 16.5).
  const QRectF& r = kPlateRect;
  switch (k) {
    case 1: return r.bottomLeft();
    case 2: return r.bottomRight();
    case 3: return r.topRight();
    case 4: return r.topLeft();
    default: return r.center();
  }
}

// The choice is numbered as the dialog's m_reference: 0 the drawing's coordinates, 1 to 5 a
// machine point, 6 free placement, 7 to 11 a user point. The plate comes first so that the marks
// lie on top of it.
void DrawReference(QPainter& p, int choice) {
  Plate(p);
  if (choice == 0) {
    // The drawing's own coordinates: the machine's axes at its origin, the plate where it lies.
    Arrow(p, QPointF(3, 29), QPointF(13, 29), Accent(1.5));
    Arrow(p, QPointF(3, 29), QPointF(3, 19), Accent(1.5));
    return;
  }
  if (choice == 6) {
    // Free placement: the plate moves where the user types.
    const QPointF c = kPlateRect.center();
    // The vertical arrows are shorter because the plate is 15 high but 22 wide; with 7 and 5 units
    // all four tips stay inside its outline.
    for (QPointF d : {QPointF(7, 0), QPointF(-7, 0), QPointF(0, 5), QPointF(0, -5)}) Arrow(p, c, c + d, Accent(1.5));
    return;
  }
  const bool user = choice >= 7;
  // User points reuse the five places of the machine's points, shifted by 6: choice 9 becomes
  // point 3, the upper right corner. Choices 0 and 6 have already returned.
  const QPointF at = ReferencePoint(user ? choice - 6 : choice);
  if (user) {
    // A point of the user's: a target.
    p.setPen(Accent(1.5));
    p.drawEllipse(at, 4, 4);
    p.drawLine(at - QPointF(6, 0), at + QPointF(6, 0));
    p.drawLine(at - QPointF(0, 6), at + QPointF(0, 6));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawEllipse(at, 3.5, 3.5);
    p.setBrush(Qt::NoBrush);
  }
}

// Orientation k: a flag-like "F" that shows the quarter turn and the mirrors.
void DrawOrientation(QPainter& p, int k) {
  // Saving and restoring confines the transform to the letter; the frame further down is given in
  // plain picture coordinates.
  p.save();
  p.translate(16, 16);
  // The transform set last acts on the points first, so the letter is mirrored about its own axes,
  // then turned, then moved to the middle. For k = 5 the end of the top bar, (7, -11), becomes
  // (-7, -11), then (-11, 7), and lands at (5, 23).
  if (k >= 4) p.rotate(-90);  // counter-clockwise on screen, y up in the job
  // The two low bits of k are the mirrors: bit 0 flips x, bit 1 flips y. So k = 6 is a quarter
  // turn with y flipped.
  const int mirror = k % 4;
  p.scale((mirror & 1) ? -1 : 1, (mirror & 2) ? -1 : 1);
  p.setPen(Ink(2.5));
  p.drawPolyline(QPolygonF({QPointF(-5, 11), QPointF(-5, -11), QPointF(7, -11)}));
  p.drawLine(QPointF(-5, -1), QPointF(4, -1));
  p.restore();
  // The frame marks the orientations that differ from the drawing's own.
  if (k != 0) {
    p.setPen(Accent(1.2));
    p.drawRect(QRectF(2, 2, 28, 28));
  }
}

void DrawSpindle(QPainter& p) {
  p.setPen(Ink());
  p.setBrush(kPlate);
  p.drawRect(QRectF(10, 3, 12, 12));  // motor
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(QPolygonF({QPointF(12, 15), QPointF(20, 15), QPointF(17, 21), QPointF(15, 21)}));  // collet
  p.drawLine(QPointF(16, 21), QPointF(16, 27));  // tool
  // Rotation.
  p.setPen(Accent(1.5));
  // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. 140 degrees from
  // 200 give the lower part of the ellipse, ending near (26.3, 25.7), where the arrow takes over.
  p.drawArc(QRectF(5, 19, 22, 10), 200 * 16, 140 * 16);
  Arrow(p, QPointF(25, 25.5), QPointF(26.5, 23), Accent(1.5));
}

void DrawToolChange(QPainter& p) {
  p.setPen(Ink());
  for (double x : {8.0, 24.0}) {
    p.drawRect(QRectF(x - 3, 5, 6, 7));
    p.drawLine(QPointF(x, 12), QPointF(x, 20));
  }
  p.setPen(Accent(1.5));
  // The lower half of an ellipse, from (8, 21) to (24, 21), links the lower ends of the two tools.
  p.drawArc(QRectF(8, 14, 16, 14), 180 * 16, 180 * 16);
  Arrow(p, QPointF(23.5, 22), QPointF(24, 20), Accent(1.5));
}

void DrawCoolant(QPainter& p) {
  QPainterPath drop;
  drop.moveTo(16, 4);
  drop.cubicTo(QPointF(22, 13), QPointF(25, 17), QPointF(25, 21));
  // The arc's circle has its centre at (16, 21) and radius 9, so it starts exactly where the first
  // curve ended, (25, 21), and runs clockwise through the bottom to (7, 21). If the points did not
  // match, arcTo would add a straight line between them.
  drop.arcTo(QRectF(7, 12, 18, 18), 0, -180);
  drop.cubicTo(QPointF(7, 17), QPointF(10, 13), QPointF(16, 4));
  p.setPen(Ink());
  p.setBrush(QColor(0xd0, 0xea, 0xfa));
  p.drawPath(drop);
  p.setBrush(Qt::NoBrush);
}

void DrawAuxiliary(QPainter& p, int n) {
  // A switch: two contacts and the lever, with the output's number.
  p.setPen(Ink());
  p.drawLine(QPointF(3, 22), QPointF(9, 22));
  p.drawLine(QPointF(23, 22), QPointF(29, 22));
  p.drawEllipse(QPointF(10, 22), 1.5, 1.5);
  p.drawEllipse(QPointF(22, 22), 1.5, 1.5);
  p.setPen(Accent(2));
  p.drawLine(QPointF(11, 21), QPointF(21, 14));
  // The font is not put back afterwards: DrawnPicture makes a new painter for each pixmap.
  QFont f = p.font();
  f.setPixelSize(11);
  f.setBold(true);
  p.setFont(f);
  p.setPen(kInk);
  p.drawText(QRectF(0, 1, 32, 12), Qt::AlignCenter, QString::number(n));
}

// A dwell gauge: the needle from rest (no dwell) to the end of the scale (longest dwell).
void DrawGauge(QPainter& p, int level) {
  const QRectF dial(4, 8, 24, 24);
  p.setPen(Ink());
  p.drawArc(dial, 0, 180 * 16);
  p.drawLine(QPointF(4, 20), QPointF(28, 20));
  const QPointF c = dial.center();
  for (int t = 0; t <= 3; ++t) {
    const double a = M_PI - t * M_PI / 3;
    p.drawLine(c + QPointF(std::cos(a) * 9, -std::sin(a) * 9), c + QPointF(std::cos(a) * 12, -std::sin(a) * 12));
  }
  // Level 0 points left and level 3 right, in steps of 60 degrees that match the ticks. Level 1 is
  // 120 degrees, which puts the needle's tip near (11, 11.3).
  const double a = M_PI - level * M_PI / 3;
  p.setPen(Accent(2));
  p.drawLine(c, c + QPointF(std::cos(a) * 10, -std::sin(a) * 10));
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawEllipse(c, 1.8, 1.8);
  p.setBrush(Qt::NoBrush);
}

void DrawSlices(QPainter& p, int n) {
  // The plate in section, cut in n passes down to the depth.
  p.setPen(Ink());
  p.setBrush(kPlate);
  p.drawRect(QRectF(3, 6, 26, 20));
  p.setBrush(Qt::NoBrush);
  const double depth = 16.0;
  p.setPen(Accent(1.5));
  // The last pass always lies at the full depth, y = 22, whatever n is; three passes lie at about
  // 11.3, 16.7 and 22. The plate reaches down to 26, so the cut does not go through it.
  for (int i = 1; i <= n; ++i) {
    const double y = 6 + depth * i / n;
    p.drawLine(QPointF(9, y), QPointF(23, y));
  }
  p.setPen(Ink(1));
  p.drawLine(QPointF(9, 6), QPointF(9, 6 + depth));
  p.drawLine(QPointF(23, 6), QPointF(23, 6 + depth));
}

void Surface(QPainter& p, double y) {
  p.setPen(Ink());
  p.setBrush(kPlate);
  p.drawRect(QRectF(2, y, 28, 30 - y));
  p.setBrush(Qt::NoBrush);
}

// Needs a painter without a brush, as Surface leaves it, to stay an outline. The body reaches 12
// units above the tip, so a tip at y = 14 puts its top at 2, still inside the picture.
void Tool(QPainter& p, QPointF tip) {
  p.setPen(Ink());
  p.drawPolygon(QPolygonF({tip, tip + QPointF(-3, -5), tip + QPointF(-3, -12), tip + QPointF(3, -12),
                           tip + QPointF(3, -5)}));
}

// A Z level against the plate's surface: the tool's tip on the level, the arrow from the surface to
// it. Above the surface it is the clearance between contours, below it the depth of a slice.
void DrawLevel(QPainter& p, double surface, double level) {
  Surface(p, surface);
  Tool(p, QPointF(11, level));
  Arrow(p, QPointF(22, surface + (level < surface ? -1 : 0)), QPointF(22, level + (level < surface ? -9 : 1)),
        Accent(1.5));
  p.setPen(QPen(kAccent, 1, Qt::DashLine));
  p.drawLine(QPointF(8, level), QPointF(26, level));
}

// For XY the tip touches the surface at 24 and the arrow runs sideways; for Z the tip hangs 6
// units above it and the arrow points down.
void DrawFeed(QPainter& p, bool xy) {
  Surface(p, 24);
  Tool(p, QPointF(xy ? 9 : 16, xy ? 24 : 18));
  if (xy) Arrow(p, QPointF(14, 17), QPointF(29, 17), Accent(2));
  else Arrow(p, QPointF(24, 4), QPointF(24, 22), Accent(2));
}

void DrawMachine(QPainter& p) {
  // A gantry over the table, the spindle on its carriage.
  p.setPen(Ink());
  p.setBrush(kPlate);
  p.drawRect(QRectF(3, 22, 26, 5));  // table
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(QPolygonF({QPointF(6, 22), QPointF(6, 6), QPointF(26, 6), QPointF(26, 22)}));  // portal
  p.drawRect(QRectF(13, 7, 6, 8));  // carriage and spindle
  p.setPen(Accent(1.5));
  p.drawLine(QPointF(16, 15), QPointF(16, 20));
}

// In the consecutive ranges the offset from the first id is the choice, orientation or level. The
// slice buttons subtract 1262 instead, because 1263 to 1266 stand for one to four passes and
// DrawSlices divides by that number.
void Draw(QPainter& p, int id) {
  if (id == 1303) return DrawMachine(p);
  if (id >= 1271 && id <= 1282) return DrawReference(p, id - 1271);
  if (id >= 1251 && id <= 1258) return DrawOrientation(p, id - 1251);
  if (id >= 1240 && id <= 1243) return DrawGauge(p, id - 1240);
  if (id >= 1263 && id <= 1266) return DrawSlices(p, id - 1262);
  switch (id) {
    case 1259: return DrawLevel(p, 24, 14);
    case 1244: return DrawSpindle(p);
    case 1245: return DrawToolChange(p);
    case 1247: return DrawCoolant(p);
    case 1248: return DrawAuxiliary(p, 1);
    case 1249: return DrawAuxiliary(p, 2);
    case 1250: return DrawAuxiliary(p, 3);
    case 1316: return DrawSpindle(p);
    case 1317: return DrawCoolant(p);
    case 1318: return DrawAuxiliary(p, 1);
    case 1319: return DrawAuxiliary(p, 2);
    case 1246: return DrawLevel(p, 12, 20);
    case 1260: return DrawFeed(p, true);
    case 1261: return DrawFeed(p, false);
    default: return;
  }
}

bool HasPicture(int id) {
  if (id >= 1316 && id <= 1319) return true;  // the colour switches, shown with their captions
  for (int k : kIds)
    if (k == id) return true;
  return false;
}

}  // namespace

// The caller gets the static array itself and must not free it. The count may be null, but the
// list has no end mark, so a caller that walks it needs the count.
const int* DrawnPictureIds(int* count) {
  if (count) *count = static_cast<int>(std::size(kIds));
  return kIds;
}

QIcon DrawnPicture(int id) {
  if (!HasPicture(id)) return QIcon();
  QIcon icon;
  // The icon gets a 32 and a 64 pixel version, so that Qt has a sharp one for high-density
  // screens. The painter's scale lets Draw use the same grid for both.
  for (int scale : {1, 2}) {
    QPixmap pm(32 * scale, 32 * scale);
    pm.fill(Qt::transparent);
    {
      // The inner block ends the painter before the pixmap is changed further and handed to the
      // icon.
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      p.scale(scale, scale);
      Draw(p, id);
    }
    // Set after painting, because a painter opened on a pixmap with ratio 2 already scales by 2,
    // and the scale above would then double the drawing again.
    pm.setDevicePixelRatio(scale);
    icon.addPixmap(pm);
  }
  return icon;
}

QString PictureTip(int id) {
  static const char* const kReference[12] = {
      "Reference point: the drawing's own coordinates",
      "Reference point: lower left corner of the material on the machine's point 1",
      "Reference point: lower right corner of the material on the machine's point 2",
      "Reference point: upper right corner of the material on the machine's point 3",
      "Reference point: upper left corner of the material on the machine's point 4",
      "Reference point: centre of the material on the machine's point 5",
      "Free placement: type the position of the toolpaths",
      "Reference point: lower left corner of the material on user point 1",
      "Reference point: lower right corner of the material on user point 2",
      "Reference point: upper right corner of the material on user point 3",
      "Reference point: upper left corner of the material on user point 4",
      "Reference point: centre of the material on user point 5",
  };
  static const char* const kOrientation[8] = {
      "Orientation: as drawn",
      "Orientation: mirrored in X",
      "Orientation: mirrored in Y",
      "Orientation: mirrored in X and Y",
      "Orientation: quarter turn",
      "Orientation: quarter turn, mirrored in X",
      "Orientation: quarter turn, mirrored in Y",
      "Orientation: quarter turn, mirrored in X and Y",
  };
  static const char* const kDwell[4] = {"No dwell", "Short dwell", "Medium dwell", "Long dwell"};
  static const char* const kSlices[4] = {"One slice", "Two slices", "Three slices", "Four slices"};
  // The range tests keep the index inside the table. The index is also the choice that
  // DrawReference gets, so texts and pictures must keep the same order: 1273 is entry 2, the lower
  // right corner in both.
  if (id >= 1271 && id <= 1282) return QString::fromUtf8(kReference[id - 1271]);
  if (id >= 1251 && id <= 1258) return QString::fromUtf8(kOrientation[id - 1251]);
  if (id >= 1240 && id <= 1243) return QString::fromUtf8(kDwell[id - 1240]);
  if (id >= 1263 && id <= 1266) return QString::fromUtf8(kSlices[id - 1263]);
  switch (id) {
    case 1303: return QStringLiteral("Machine");
    case 1259: return QStringLiteral("Z between contours: the height the tool travels at between contours");
    case 1244: return QStringLiteral("Spindle");
    case 1245: return QStringLiteral("Tool change");
    case 1247: return QStringLiteral("Coolant");
    case 1248: return QStringLiteral("Auxiliary switch 1");
    case 1249: return QStringLiteral("Auxiliary switch 2");
    case 1250: return QStringLiteral("Auxiliary switch 3");
    case 1246: return QStringLiteral("Depth of each slice");
    case 1260: return QStringLiteral("Feed in XY (automatic parameters)");
    case 1261: return QStringLiteral("Feed in Z (automatic parameters)");
    default: return QString();
  }
}

}  // namespace machdlg
