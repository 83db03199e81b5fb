// The wizard's pictures, drawn when first asked for. Sizes and content follow the resources the
// pages name: path pictures 450 x 300, sample dials 458 x 282, tick-kind pictures 443 x 401,
// label-distance pictures 450 x 150, orientation buttons 55 x 52, shape buttons 45 x 40,
// alignment buttons 70 x 20 and a 2 x 38 separator.
#include "dialrapictures.h"

#include <QtCore/QLineF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPolygonF>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The standard colours the pictures use.
const QColor kFace(0xC0, 0xC0, 0xC0);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kBlack(0, 0, 0);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kRed(0xFF, 0, 0);
const QColor kBlue(0, 0, 0xFF);
const QColor kNavy(0, 0, 0x80);

constexpr double kPi = std::numbers::pi;
double Rad(double degrees) { return degrees * kPi / 180.0; }

// The sample dials' table: kind count by column (labels inverted kept, labels inverted, labels
// kept, labels, no labels kept, no labels).
constexpr int kSampleDials[4][6] = {
    {133, 140, 909, 139, 897, 138},
    {135, 143, 917, 142, 896, 141},
    {136, 146, 907, 145, 895, 147},
    {137, 150, 918, 149, 425, 148},
};
// Tick-kind pictures by kind and shape choice.
constexpr int kTickPictures[4][3] = {{910, 164, 165}, {431, 166, 167}, {912, 168, 169}, {913, 170, 171}};

// Hands the painter back open on the new image, with a pixel-sized font so that text keeps its
// size whatever the screen resolution. Each caller must call end() on it before returning the
// image.
QImage Canvas(int w, int h, QPainter& p) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kFace);
  p.begin(&img);
  // Hard edges: the pictures keep to the 16 standard colours.
  p.setRenderHint(QPainter::Antialiasing, false);
  QFont f = p.font();
  f.setPixelSize(12);
  p.setFont(f);
  return img;
}

// Leaves the pen in the arrow's colour and the brush empty, so a caller that goes on drawing must
// set its own pen again.
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.drawLine(from, to);
  // This line runs from the tip back to the tail, and the minus on dy turns the screen's downward
  // y into the usual counter-clockwise angle. The head's corners lie 8 pixels back, 0.4 radians to
  // either side: an arrow from (0, 0) to (10, 0) gets corners at about (2.6, 3.1) and (2.6, -3.1).
  const QLineF line(to, from);
  const double a = std::atan2(-line.dy(), line.dx());
  const QPointF h1 = to + QPointF(std::cos(a + 0.4) * 8, -std::sin(a + 0.4) * 8);
  const QPointF h2 = to + QPointF(std::cos(a - 0.4) * 8, -std::sin(a - 0.4) * 8);
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({to, h1, h2}));
  p.setBrush(Qt::NoBrush);
}

// A dimension between two points with arrows at both ends and its name beside it.
void Dimension(QPainter& p, QPointF a, QPointF b, const char* name, QPointF textAt) {
  // Two arrows start at the middle and run outwards, which gives a line with a head at each end.
  Arrow(p, (a + b) / 2, a, kBlue);
  Arrow(p, (a + b) / 2, b, kBlue);
  p.setPen(kBlue);
  p.drawText(textAt, QString::fromLatin1(name));
}

void Marker(QPainter& p, QPointF at, const QColor& colour) {
  p.setPen(QPen(colour, 2));
  p.drawLine(at + QPointF(-5, 0), at + QPointF(5, 0));
  p.drawLine(at + QPointF(0, -5), at + QPointF(0, 5));
}

// ---- page 1: the path, its origin or centre, its angles and the offset

QImage PathPicture(bool circular, bool offset) {
  QPainter p;
  QImage img = Canvas(450, 300, p);
  p.setPen(QPen(kShadow, 1, Qt::DashLine));
  if (!circular) {
    const QPointF o(60, 240);
    const double a = Rad(20);
    // The sine is negated because y grows downwards on the canvas. With 20 degrees and 320 pixels
    // the end falls at about (361, 131).
    const QPointF e = o + QPointF(std::cos(a), -std::sin(a)) * 320;
    p.drawLine(o, o + QPointF(360, 0));  // the x axis the angle is measured from
    p.setPen(QPen(kBlack, 3));
    p.drawLine(o, e);
    Marker(p, o, kRed);
    Marker(p, e, kBlue);
    p.setPen(kBlack);
    p.drawText(o + QPointF(-50, 22), QStringLiteral("X, Y"));
    p.setPen(QPen(kBlue, 1));
    // drawArc takes sixteenths of a degree, counter-clockwise from three o'clock, hence the factor
    // 16 here and in the other arcs.
    p.drawArc(QRectF(o.x() - 120, o.y() - 120, 240, 240), 0, 20 * 16);
    p.drawText(o + QPointF(128, -16), QStringLiteral("Angle"));
    const QPointF n(-std::sin(a) * 24, -std::cos(a) * 24);  // towards the left of the line
    // Subtracting n puts the dimension 24 pixels to the right of the line, which is below it here.
    // The offset line further down lies on the same side at 40 pixels, so the two do not coincide.
    Dimension(p, o - n, e - n, "Length", (o + e) / 2 - n * 2.2);
    if (offset) {
      const QPointF d(std::sin(a) * 40, std::cos(a) * 40);  // the offset side
      p.setPen(QPen(kNavy, 2));
      p.drawLine(o + d, e + d);
      Dimension(p, e, e + d, "Offset", e + d + QPointF(-60, 26));
    }
  } else {
    const QPointF c(225, 250);
    const double r = 150;
    p.drawLine(c, c + QPointF(r + 40, 0));
    p.setPen(QPen(kBlack, 3));
    // The second angle of drawArc is a span, not an end: 30 degrees plus 120 ends at 150, where e
    // is placed.
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    const QPointF s = c + QPointF(std::cos(Rad(30)), -std::sin(Rad(30))) * r;
    const QPointF e = c + QPointF(std::cos(Rad(150)), -std::sin(Rad(150))) * r;
    Marker(p, c, kBlack);
    Marker(p, s, kRed);
    Marker(p, e, kBlue);
    p.setPen(kBlack);
    p.drawText(c + QPointF(-20, 22), QStringLiteral("X, Y"));
    Dimension(p, c, c + QPointF(0, -r), "Radius", c + QPointF(6, -r / 2));
    // The pen has to be set again because Dimension leaves a solid blue one behind.
    p.setPen(QPen(kBlue, 1, Qt::DashLine));
    p.drawLine(c, s);
    p.drawLine(c, e);
    p.setPen(kBlue);
    p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 0, 30 * 16);
    p.drawText(c + QPointF(60, -8), QStringLiteral("Start"));
    p.drawArc(QRectF(c.x() - 70, c.y() - 70, 140, 140), 0, 150 * 16);
    p.drawText(c + QPointF(-120, -60), QStringLiteral("End"));
    if (offset) {
      const double ro = r + 35;
      p.setPen(QPen(kNavy, 2));
      p.drawArc(QRectF(c.x() - ro, c.y() - ro, 2 * ro, 2 * ro), 30 * 16, 120 * 16);
      // The direction straight up, so the offset is measured at the top of the arcs, from radius
      // 150 to 185.
      const QPointF u(std::cos(Rad(90)), -std::sin(Rad(90)));
      Dimension(p, c + u * r, c + u * ro, "Offset", c + u * ro + QPointF(8, -4));
    }
  }
  p.end();
  return img;
}

// ---- half-circle sample dials

struct DialLook {
  int kinds = 1;
  int main = 5;          // main spaces along the half circle
  // The four arrays are indexed by tick kind, 0 being the main ticks. Only the first `kinds`
  // entries are used.
  QColor colour[4] = {kBlack, kBlack, kBlack, kBlack};
  double length[4] = {30, 20, 13, 8};
  // A width of 0 makes DialraDrawTick draw a plain line, and the shape is then ignored.
  double width[4] = {0, 0, 0, 0};
  int shape[4] = {0, 0, 0, 0};
  bool labels = false;
  // Has an effect only when labels is set.
  bool inverted = false;
  bool base = false;
};

// Where a tick of the dial was drawn.
struct TickPlace {
  QPointF foot;
  // The unit direction from the dial's centre outwards, in screen coordinates, so dy is negative
  // for a tick pointing up.
  double dx, dy;
  int kind;
};

// Draws a dial along the arc from `fromDeg` to `toDeg` (the upper half circle by default): each
// space of a kind is divided in two by the next kind. Returns where each tick went.
std::vector<TickPlace> ArcDial(QPainter& p, QPointF c, double r, const DialLook& look, double fromDeg = 180,
                               double toDeg = 0) {
  if (look.base) {
    p.setPen(QPen(kBlack, 2));
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(toDeg * 16),
              static_cast<int>((fromDeg - toDeg) * 16));
  }
  std::vector<TickPlace> places;
  // Each further kind doubles the steps. With 4 kinds and 5 main spaces there are 8 steps per
  // space and 40 in all, which gives 41 ticks because both ends are drawn.
  const int divisions = 1 << (look.kinds - 1);  // finest steps per main space
  const int steps = look.main * divisions;
  for (int i = 0; i <= steps; ++i) {
    // Finds the coarsest kind whose spacing divides i. With 4 kinds the spacings are 8, 4, 2 and
    // 1, so step 8 is kind 0, step 4 kind 1, step 6 kind 2 and step 3 kind 3. The last kind needs
    // no test, since its spacing is 1.
    int kind = 0;
    while (kind < look.kinds - 1 && (i % (divisions >> kind)) != 0) ++kind;
    // With fromDeg above toDeg, as in the default, the ticks run from left to right.
    const double a = Rad(fromDeg + (toDeg - fromDeg) * i / steps);
    const double dx = std::cos(a), dy = -std::sin(a);
    const QPointF foot = c + QPointF(dx, dy) * r;
    places.push_back({foot, dx, dy, kind});
    p.setPen(QPen(look.colour[kind], 1));
    DialraDrawTick(p, foot, dx, dy, look.length[kind], look.width[kind], look.shape[kind], 0);
    if (look.labels && kind == 0) {
      const int n = i / divisions + 1;
      // Labels count from 1 to main + 1, one per main tick including both ends. With 5 main spaces
      // the inverted ones run from 6 down to 1.
      const int label = look.inverted ? look.main + 2 - n : n;
      // Centres the label 14 pixels beyond the tip of a main tick. On the sample dial that is
      // radius 170 + 30 + 14 = 214, which just keeps the labels inside the canvas.
      const QPointF at = c + QPointF(dx, dy) * (r + look.length[0] + 14);
      p.setPen(kRed);
      p.drawText(QRectF(at.x() - 12, at.y() - 8, 24, 16), Qt::AlignCenter, QString::number(label));
    }
  }
  return places;
}

QImage SampleDial(int kinds, bool labels, bool inverted, bool kept) {
  QPainter p;
  QImage img = Canvas(458, 282, p);
  DialLook look;
  look.kinds = kinds;
  look.labels = labels;
  look.inverted = inverted;
  look.base = kept;
  ArcDial(p, QPointF(229, 250), 170, look);
  p.end();
  return img;
}

// ---- tick-kind pictures: a grey sample dial with the page's kind in red

QImage TickKindPicture(int kind, int shapeChoice) {
  QPainter p;
  QImage img = Canvas(443, 401, p);
  DialLook look;
  look.kinds = 4;
  for (int k = 0; k < 4; ++k) look.colour[k] = kShadow;
  look.colour[kind] = kRed;
  // Choice 0 becomes the explicit bar shape 3; the triangle and the needle keep their numbers 1
  // and 2.
  look.shape[kind] = shapeChoice == 0 ? 3 : shapeChoice;
  // The first kind on the whole half circle; the others on a magnified sector of two main spaces.
  QPointF c(221, 350);
  double r = 185, from = 180, to = 0;
  look.main = 4;
  // Only the kind on show gets a width. The others stay at 0 and appear as thin lines, so that the
  // shape stands out.
  look.width[kind] = 7;
  if (kind > 0) {
    const double scale = 2.5;
    for (double& l : look.length) l *= scale;
    look.main = 2;
    r = 900;
    // The centre lies far below the canvas, so that the top of the arc comes at y = 270. At radius
    // 900 the 20 degrees from 100 to 80 span about 313 pixels of the 443.
    c = QPointF(221, 270 + r);
    from = 100;
    to = 80;
    look.width[kind] = 8;
  }
  const std::vector<TickPlace> places = ArcDial(p, c, r, look, from, to);
  // The base line, and an arrow pointing at it.
  p.setPen(QPen(kShadow, 1, Qt::DashLine));
  p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), static_cast<int>(to * 16), static_cast<int>((from - to) * 16));
  // Aims 8 percent of the way in from the left end of the arc: at 165.6 degrees on the half
  // circle, at 98.4 on the sector.
  const double arrowAt = Rad(from - (from - to) * 0.08);
  Arrow(p, QPointF(30, 390), c + QPointF(std::cos(arrowAt), -std::sin(arrowAt)) * r, kBlack);

  // Callouts from the length and width fields to the tick of this kind nearest the middle.
  const TickPlace* tick = nullptr;
  // The horizontal distance from the centre is dx times the radius, so the smallest absolute dx
  // marks the tick nearest the middle.
  for (const TickPlace& t : places)
    if (t.kind == kind && (!tick || std::abs(t.dx) < std::abs(tick->dx))) tick = &t;
  if (tick) {
    const double len = look.length[kind], half = look.width[kind] / 2;
    // across is along turned by a right angle: for a tick pointing up, (0, -1), it is (1, 0), to
    // the right.
    const QPointF along(tick->dx, tick->dy), across(-tick->dy, tick->dx);
    // Half the width plus 14 keeps the length callout clear of the tick's body.
    const QPointF side = across * (half + 14);
    Dimension(p, tick->foot + side, tick->foot + side + along * len, "Length", tick->foot + side + along * len / 2 +
                                                                                  QPointF(6, 4));
    const QPointF beyond = tick->foot + along * (len + 12);
    Dimension(p, beyond - across * half, beyond + across * half, "Width", beyond + QPointF(-18, -10));
  }

  // The kind's number in a box in the lower right corner.
  p.setPen(QPen(kBlack, 2));
  p.setBrush(kWhite);
  p.drawRect(QRectF(395, 355, 36, 36));
  p.setBrush(Qt::NoBrush);
  QFont f = p.font();
  f.setPixelSize(24);
  f.setBold(true);
  p.setFont(f);
  // Kinds count from 0 in the code but from 1 in the picture.
  p.drawText(QRectF(395, 355, 36, 36), Qt::AlignCenter, QString::number(kind + 1));
  p.end();
  return img;
}

// ---- labels page

QImage LabelDistancePicture(int base) {
  QPainter p;
  QImage img = Canvas(450, 150, p);
  const double y = 135;
  p.setPen(QPen(kBlack, 2));
  p.drawLine(QPointF(80, y), QPointF(370, y));
  const double heights[7] = {20, 30, 20, 45, 20, 70, 20};
  for (int i = 0; i < 7; ++i) {
    const double x = 110 + i * 40;
    p.drawLine(QPointF(x, y), QPointF(x, y - heights[i]));
  }
  // The labelled tick is the fourth, at x = 110 + 3 * 40 = 230, and the highest is the sixth.
  // tickX and the 70 here must follow any change to the heights or the spacing above.
  const double tickX = 230, labelledTop = y - heights[3], highest = y - 70;
  const double reference = base == 0 ? y : base == 1 ? labelledTop : highest;
  // A smaller y is higher up, so min picks the higher level. The highest tick wins for each base,
  // and the letter's bottom stays at 65 - 12 = 53. Only the reference moves, to 135, 90 or 65, so
  // the space shown is 82, 37 or 12 pixels.
  const double letterBottom = std::min(reference, highest) - 12;
  QFont f = p.font();
  f.setPixelSize(30);
  p.setFont(f);
  p.setPen(kRed);
  p.drawText(QRectF(tickX - 15, letterBottom - 30, 30, 30), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("A"));
  f.setPixelSize(12);
  p.setFont(f);
  Dimension(p, QPointF(40, letterBottom - 24), QPointF(40, letterBottom), "Height", QPointF(4, letterBottom - 30));
  p.setPen(QPen(kBlue, 1, Qt::DashLine));
  p.drawLine(QPointF(tickX, reference), QPointF(410, reference));
  p.drawLine(QPointF(tickX, letterBottom), QPointF(410, letterBottom));
  Dimension(p, QPointF(400, reference), QPointF(400, letterBottom), "Space", QPointF(404, reference - 4));
  p.end();
  return img;
}

QImage OrientationButton(int orientation) {
  QPainter p;
  QImage img = Canvas(55, 52, p);
  const QPointF foot(16, 46);
  const double a = Rad(60);
  const QPointF top = foot + QPointF(std::cos(a), -std::sin(a)) * 22;
  p.setPen(QPen(kBlack, 2));
  p.drawLine(QPointF(4, 46), QPointF(52, 46));
  p.drawLine(foot, top);
  QFont f = p.font();
  f.setPixelSize(14);
  f.setBold(true);
  p.setFont(f);
  p.setPen(kRed);
  // The shift and rotation apply to the label alone; without the restore the blue arc below would
  // be moved and turned too.
  p.save();
  p.translate(top + QPointF(std::cos(a), -std::sin(a)) * 12);
  // Turns the label 30 degrees clockwise, so that its upright axis follows the tick, which stands
  // at 60 degrees. Orientation 1 gets no rotation and stays level.
  if (orientation == 0) p.rotate(-(60 - 90));
  // A negative angle turns counter-clockwise; the blue arc below spans the same 35 degrees and
  // must change with it.
  if (orientation == 2) p.rotate(-35);
  p.drawText(QRectF(-8, -8, 16, 16), Qt::AlignCenter, QStringLiteral("1"));
  p.restore();
  if (orientation == 2) {
    p.setPen(kBlue);
    p.drawArc(QRectF(30, 4, 20, 20), 0, 35 * 16);
  }
  p.end();
  return img;
}

// ---- tick-page buttons

QImage ShapeButton(int shape) {
  QPainter p;
  QImage img = Canvas(45, 40, p);
  p.setPen(kBlack);
  p.setBrush(kBlack);
  DialraDrawTick(p, QPointF(22, 36), 0, -1, 32, 14, shape == 0 ? 3 : shape, 0);
  p.end();
  return img;
}

QImage AlignmentButton(int alignment) {
  QPainter p;
  QImage img = Canvas(70, 20, p);
  p.setPen(QPen(kBlack, 1));
  // The line moves with the alignment so that the 14-pixel ticks fill y = 3 to 17 in all three
  // buttons.
  const double y = alignment == 0 ? 17 : alignment == 1 ? 10 : 3;
  p.drawLine(QPointF(3, y), QPointF(67, y));
  p.setBrush(kBlack);
  for (int i = 0; i < 6; ++i) DialraDrawTick(p, QPointF(8 + i * 11, y), 0, -1, i % 2 ? 8 : 14, 3, 3, alignment);
  p.end();
  return img;
}

QImage Separator() {
  // Written pixel by pixel without a painter: a dark column beside a light one looks like an
  // engraved groove.
  QImage img(2, 38, QImage::Format_RGB32);
  for (int y = 0; y < 38; ++y) {
    img.setPixelColor(0, y, kShadow);
    img.setPixelColor(1, y, kWhite);
  }
  return img;
}

}  // namespace

void DialraDrawTick(QPainter& p, const QPointF& foot, double dx, double dy, double length, double width, int shape,
                    int alignment) {
  const QPointF along(dx, dy), across(-dy, dx);
  // The tick runs from a to b, and alignment only slides it along its direction. For length 30 it
  // starts at 0, -15 or -30 from the foot, so with alignment 2 it is b that lies on the foot.
  const double start = alignment == 0 ? 0.0 : alignment == 1 ? -length / 2 : -length;
  const QPointF a = foot + along * start, b = a + along * length;
  const QPointF h = across * (width / 2);
  if (width <= 0) {
    p.drawLine(a, b);
    return;
  }
  QPolygonF shapeOutline;
  switch (shape) {
    // The base of the triangle is at a and its point at b.
    case 1: shapeOutline << a - h << a + h << b; break;
    case 2: {
      // The bar takes the first 60 percent of the length, and a line in the current pen goes on
      // from there to the tip.
      const QPointF m = a + along * (length * 0.6);
      shapeOutline << a - h << a + h << m + h << m - h;
      p.drawLine(m, b);
      break;
    }
    default: shapeOutline << a - h << a + h << b + h << b - h; break;
  }
  // The shape is filled with the pen's colour whatever brush the caller had set, and that brush is
  // put back afterwards. Callers choose a tick's colour through the pen.
  const QBrush previous = p.brush();
  p.setBrush(p.pen().color());
  p.drawPolygon(shapeOutline);
  p.setBrush(previous);
}

int DialraTickKindPicture(int kind, int shapeChoice) {
  // A kind or shape out of range falls back to entry 0, so the table is not read beyond its ends.
  return kTickPictures[kind >= 0 && kind < 4 ? kind : 0][shapeChoice >= 0 && shapeChoice < 3 ? shapeChoice : 0];
}

int DialraSampleDialPicture(int kindCount, bool labels, bool inverted, bool curvesKept) {
  // Counts outside 1 to 4 use the row for one kind.
  const int row = kindCount >= 1 && kindCount <= 4 ? kindCount - 1 : 0;
  int column;
  // Inversion matters only with labels. Three kinds with plain labels and curves kept give row 2,
  // column 2, picture 907.
  if (labels) column = inverted ? (curvesKept ? 0 : 1) : (curvesKept ? 2 : 3);
  else column = curvesKept ? 4 : 5;
  return kSampleDials[row][column];
}

// Each call draws the picture anew and keeps no copy. Ids of the two tables are looked up after
// the switch, so an id added to both would take the switch's picture.
QImage DialraPicture(int id) {
  switch (id) {
    case 129: return PathPicture(false, false);
    case 153: return PathPicture(false, true);
    case 158: return PathPicture(true, false);
    case 154: return PathPicture(true, true);
    case 916: return OrientationButton(0);
    case 437: return OrientationButton(1);
    case 159: return OrientationButton(2);
    case 160: return LabelDistancePicture(0);
    case 905: return LabelDistancePicture(1);
    case 161: return LabelDistancePicture(2);
    case 163: return Separator();
    case 172: return ShapeButton(0);
    case 173: return ShapeButton(1);
    case 174: return ShapeButton(2);
    case 177: return AlignmentButton(0);
    case 176: return AlignmentButton(1);
    case 175: return AlignmentButton(2);
    default: break;
  }
  // Reverses DialraSampleDialPicture by turning the column back into its choices, so both must
  // change together with the table. Id 145 is found at row 2, column 3: three kinds, labels, not
  // inverted, curves not kept.
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 6; ++c)
      if (kSampleDials[k][c] == id) return SampleDial(k + 1, c < 4, c < 2, c == 0 || c == 2 || c == 4);
  // The indices are the kind and the shape choice themselves: id 168 is at [2][1], the third kind
  // as a triangle.
  for (int k = 0; k < 4; ++k)
    for (int s = 0; s < 3; ++s)
      if (kTickPictures[k][s] == id) return TickKindPicture(k, s);
  return QImage();
}
