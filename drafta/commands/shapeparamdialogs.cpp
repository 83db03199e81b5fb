// The dialogs in which the shape tools take typed values (F2): rectangle, ellipse, circle, star,
// polygon, circle through three points, arc, and the line style of the double line. Lengths are
// metres shown in the display unit, angles radians shown in degrees.
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include <cmath>
#include <numbers>

#include "commands/arcpreview.h"
#include "commands/commanddialog.h"
#include "commands/shapedlgs.h"
#include "gx/gxscalar.h"

namespace {

using qv::ui::Ctl;
using qv::ui::kDefault;
using qv::ui::kGroup;

constexpr double kPi = std::numbers::pi;

#define QV_OK_CANCEL                                                                   \
  {IDOK, Ctl::Button, "OK", nullptr, nullptr, kDefault, nullptr, "Make the shape of these values"}, \
  {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close without drawing anything"}

// The anchor buttons in template order; the bottom-right one comes before the bottom-centre one,
// so the index of a button is its place in the grid, not in this list.
#define QV_ANCHORS                                                                  \
  {1216, Ctl::Radio, "Top left", "Anchor", nullptr, kGroup},                        \
  {1217, Ctl::Radio, "Top", "Anchor"}, {1218, Ctl::Radio, "Top right", "Anchor"},   \
  {1219, Ctl::Radio, "Left", "Anchor"}, {1220, Ctl::Radio, "Centre", "Anchor"},     \
  {1221, Ctl::Radio, "Right", "Anchor"}, {1222, Ctl::Radio, "Bottom left", "Anchor"}, \
  {1224, Ctl::Radio, "Bottom", "Anchor"}, {1223, Ctl::Radio, "Bottom right", "Anchor"}

// The position in this array is the anchor number, 3 * row + column from the top left, so it must
// not be sorted by id: 1224, the bottom centre, stands at 7 and 1223, the bottom right, at 8.
constexpr int kAnchorIds[] = {1216, 1217, 1218, 1219, 1220, 1221, 1222, 1224, 1223};

// Control ids need to be unique only within one template. 1183 to 1185 are the corner kinds here
// and other choices in the line dialog, and 1191 serves both the star and the arc.
constexpr int IDC_X = 1188, IDC_Y = 1189, IDC_WIDTH = 208, IDC_HEIGHT = 260, IDC_CORNER_RADIUS = 203;
constexpr int IDC_SQUARE = 1183, IDC_ROUNDED = 1184, IDC_CHAMFERED = 1185;

const qv::ui::ControlSpec kRectangleControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Position"},
    {IDC_Y, Ctl::Edit, "&Y:", "Position"},
    {IDC_WIDTH, Ctl::Edit, "&Width:", "Size"},
    {IDC_HEIGHT, Ctl::Edit, "&Height:", "Size"},
    {IDC_SQUARE, Ctl::Radio, "Square corners", "Corners", nullptr, kGroup},
    {IDC_ROUNDED, Ctl::Radio, "Rounded corners", "Corners"},
    {IDC_CHAMFERED, Ctl::Radio, "Chamfered corners", "Corners"},
    {IDC_CORNER_RADIUS, Ctl::Edit, "&Radius:", "Corners"},
    QV_ANCHORS,
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kRectangleTemplate{448, "Rectangle / Rounded rectangle ", kRectangleControls};

const qv::ui::ControlSpec kEllipseControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Position"},
    {IDC_Y, Ctl::Edit, "&Y:", "Position"},
    {IDC_HEIGHT, Ctl::Edit, "&Height:", "Size"},
    {IDC_WIDTH, Ctl::Edit, "&Width:", "Size"},
    QV_ANCHORS,
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kEllipseTemplate{443, "Ellipse", kEllipseControls};

constexpr int IDC_RADIUS = 137;
const qv::ui::ControlSpec kCircleControls[] = {
    QV_ANCHORS,
    {IDC_X, Ctl::Edit, "&X:", "Position"},
    {IDC_Y, Ctl::Edit, "&Y:", "Position"},
    {IDC_RADIUS, Ctl::Edit, "&Radius:"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kCircleTemplate{444, "Circle", kCircleControls};

constexpr int IDC_STAR_OUTER = 1226, IDC_STAR_INNER = 138, IDC_STAR_VERTICES = 1191, IDC_STAR_ANGLE = 139;
const qv::ui::ControlSpec kStarControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Centre"},
    {IDC_Y, Ctl::Edit, "&Y:", "Centre"},
    {IDC_STAR_OUTER, Ctl::Edit, "&Outer radius:"},
    {IDC_STAR_INNER, Ctl::Edit, "&Inner radius:"},
    {IDC_STAR_VERTICES, Ctl::Edit, "&Vertices:", nullptr, nullptr, 0, nullptr, "From 3 to 1000"},
    {IDC_STAR_ANGLE, Ctl::Edit, "&Angle:"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kStarTemplate{445, "Star", kStarControls};

const qv::ui::ControlSpec kCircle3Controls[] = {
    {653, Ctl::Edit, "X:", "Point 1"}, {654, Ctl::Edit, "Y:", "Point 1"},
    {351, Ctl::Edit, "X:", "Point 2"}, {254, Ctl::Edit, "Y:", "Point 2"},
    {255, Ctl::Edit, "X:", "Point 3"}, {256, Ctl::Edit, "Y:", "Point 3"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kCircle3Template{446, "Circle with 3 points", kCircle3Controls};

constexpr int IDC_POLY_ANGLE = 266, IDC_POLY_SIDES = 205;
const qv::ui::ControlSpec kPolygonControls[] = {
    {IDC_POLY_ANGLE, Ctl::Edit, "&Angle:", nullptr, nullptr, 0, nullptr, "Direction of the first vertex"},
    {IDC_POLY_SIDES, Ctl::Edit, "&Side:"},
    {IDC_CORNER_RADIUS, Ctl::Edit, "&Radius:", nullptr, nullptr, 0, nullptr, "From the centre to a vertex"},
    {IDC_X, Ctl::Edit, "&X:", "Centre"},
    {IDC_Y, Ctl::Edit, "&Y:", "Centre"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kPolygonTemplate{463, "Polygon", kPolygonControls};

constexpr int IDC_LINE_SIMPLE = 1178, IDC_LINE_DOUBLE = 1179, IDC_LINE_D1 = 1180, IDC_LINE_D2 = 164;
// Listed in template order. The first id of each list opens its radio group and is the one
// DDX_Radio gets, so the index of a button is the value of m_links or m_ends.
constexpr int kLinkIds[] = {1181, 1182, 1183}, kEndIds[] = {1184, 1185, 1186};
const qv::ui::ControlSpec kLineControls[] = {
    {IDC_LINE_SIMPLE, Ctl::Radio, "Simple line", nullptr, nullptr, kGroup},
    {IDC_LINE_DOUBLE, Ctl::Radio, "Double line"},
    {IDC_LINE_D1, Ctl::Edit, "First side:", "Double line", nullptr, 0, nullptr, "Distance of one side from the path"},
    {IDC_LINE_D2, Ctl::Edit, "Second side:", "Double line", nullptr, 0, nullptr,
     "Distance of the other side from the path"},
    {1181, Ctl::Radio, "Sharp corners", "Corners", nullptr, kGroup},
    {1182, Ctl::Radio, "Chamfered corners", "Corners"},
    {1183, Ctl::Radio, "Rounded corners", "Corners"},
    {1184, Ctl::Radio, "Ends 1", "Ends", nullptr, kGroup},
    {1185, Ctl::Radio, "Ends 2", "Ends"},
    {1186, Ctl::Radio, "Ends 3", "Ends"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kLineTemplate{428, "Simple/double line", kLineControls};

constexpr int IDC_ARC_CLOCKWISE = 1172, IDC_ARC_START = 1191, IDC_ARC_END = 1192, IDC_ARC_PREVIEW = 1293;
const qv::ui::ControlSpec kArcControls[] = {
    {IDC_X, Ctl::Edit, "&X:", "Centre"},
    {IDC_Y, Ctl::Edit, "&Y:", "Centre"},
    {IDC_RADIUS, Ctl::Edit, "&Radius:"},
    {IDC_ARC_CLOCKWISE, Ctl::Check, "ClockWise"},
    {IDC_ARC_START, Ctl::Edit, "&Start angle:"},
    {IDC_ARC_END, Ctl::Edit, "&End angle:"},
    {IDC_ARC_PREVIEW, Ctl::Picture, nullptr, nullptr, nullptr, 0, nullptr, "The arc as typed"},
    QV_OK_CANCEL,
};
const qv::ui::DialogTemplate kArcTemplate{266, "Arc", kArcControls};

#undef QV_ANCHORS
#undef QV_OK_CANCEL

// ---- the anchor

void ExchangeAnchor(CDataExchange* pDX, CDialog& dialog, int& anchor) {
  // Filling the dialog ticks exactly the button of `anchor`; a number outside 0 to 8 ticks none.
  // Reading back keeps the old anchor when no button is ticked.
  if (!pDX->m_bSaveAndValidate) {
    for (int i = 0; i < 9; ++i) dialog.CheckDlgButton(kAnchorIds[i], i == anchor ? BST_CHECKED : BST_UNCHECKED);
    return;
  }
  for (int i = 0; i < 9; ++i)
    if (dialog.IsDlgButtonChecked(kAnchorIds[i]) == BST_CHECKED) anchor = i;
}

bool IsAnchor(UINT id) {
  for (int a : kAnchorIds)
    if (static_cast<int>(id) == a) return true;
  return false;
}

// The sign rule of the drag: a size that runs left or down puts the anchor on the other side.
void AnchorFromSigns(CLengthValue& width, CLengthValue& height, int& anchor) {
  // Starts from the bottom left, the corner a drag to the right and up begins at. A width of -3
  // with a height of 2 becomes 3 by 2 with column 2, row 2: anchor 8, bottom right. The anchor
  // passed in is overwritten in every case.
  int column = 0, row = 2;
  if (width.GetValue() < 0) {
    width = -width.GetValue();
    column = 2;
  }
  if (height.GetValue() < 0) {
    height = -height.GetValue();
    row = 0;
  }
  anchor = 3 * row + column;
}

// The box that the anchor and the size give; the y axis points up.
void BoxFromAnchor(double x, double y, double width, double height, int anchor, double& x0, double& y0, double& x1,
                   double& y1) {
  // Column 0, 1 or 2 moves the box left by none, half or all of its width: x = 10, width 4 and
  // column 1 give 8 to 12. Rows count from the top while y points up, hence 2 - row: the top row
  // puts the whole height below y. With sizes that are not negative, x0, y0 is the lower left
  // corner.
  const int column = anchor % 3, row = anchor / 3;
  x0 = x - column * width / 2;
  x1 = x0 + width;
  y0 = y - (2 - row) * height / 2;
  y1 = y0 + height;
}

void Absolute(CLengthValue& value) { value = std::fabs(value.GetValue()); }

// The rule of a size field: a size is not negative.
void SizeRule(CommandDialog& dialog, CLengthValue& value) {
  // When the read fails the value is left as it is and nothing is shown again, so the user's text
  // stays for correction.
  if (!dialog.Read()) return;
  Absolute(value);
  dialog.Show();
}

void ReadRule(CommandDialog& dialog) { dialog.Read(); }

// What the rectangle and the ellipse share: the anchor taken from the signs of the size when the
// dialog opens, sizes kept positive, the box resolved on OK.
struct BoxFields {
  // These members refer to the fields of the dialog object. Copying a BoxFields copies the
  // references, so each copy still reads and writes the same fields.
  CLengthValue &x, &y, &width, &height;
  int& anchor;
  double &x0, &y0, &x1, &y1;
};

// `f` may be a temporary, so the handlers capture it by value; they run long after this call has
// returned. `dialog` is captured by reference and must outlive them.
void BoxRules(CommandDialog& dialog, const BoxFields& f, std::function<void()> afterInit) {
  dialog.onInit = [&dialog, f, afterInit] {
    // The signs have to be turned into an anchor before Show, as afterwards the size fields hold
    // magnitudes only and the direction of the drag would be lost.
    AnchorFromSigns(f.width, f.height, f.anchor);
    dialog.Show();
    if (afterInit) afterInit();
  };
  dialog.OnLeave(IDC_WIDTH, [&dialog, f] { SizeRule(dialog, f.width); });
  dialog.OnLeave(IDC_HEIGHT, [&dialog, f] { SizeRule(dialog, f.height); });
  dialog.onOK = [&dialog, f] {
    if (!dialog.Read()) return false;
    // OK can come without the focus leaving a size field, for instance by Enter, so the sizes are
    // made positive here again before the box is worked out.
    Absolute(f.width);
    Absolute(f.height);
    BoxFromAnchor(f.x, f.y, f.width, f.height, f.anchor, f.x0, f.y0, f.x1, f.y1);
    return true;
  };
}

}  // namespace

// ---- rectangle

int CRectangleDlg::DoModal() {
  // The exchange captures `dialog` inside its own initializer. Only the reference is bound there,
  // so this holds as long as the exchange does not run before the constructor is done.
  CommandDialog dialog(kRectangleTemplate, m_parent, [this, &dialog](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_WIDTH, m_width);
    DDX_Length(pDX, IDC_HEIGHT, m_height);
    DDX_Radio(pDX, IDC_SQUARE, m_mode);
    DDX_Length(pDX, IDC_CORNER_RADIUS, m_radius);
    ExchangeAnchor(pDX, dialog, m_anchor);
  });
  // The radius has a meaning only for rounded (1) and chamfered (2) corners. The test uses m_mode,
  // so the controls must have been read before a refresh that follows a click.
  auto cornerRefresh = [this, &dialog] {
    const bool radius = m_mode == 1 || m_mode == 2;
    dialog.Display(IDC_CORNER_RADIUS, radius);
    dialog.Enable(IDC_CORNER_RADIUS, radius);
  };
  BoxRules(dialog, {m_x, m_y, m_width, m_height, m_anchor, m_x0, m_y0, m_x1, m_y1}, [this, &dialog, cornerRefresh] {
    cornerRefresh();
    // Only the three corner buttons are hidden. The radius field follows m_mode, so a plain box
    // also needs mode 0 to show neither.
    if (m_hideCornerTypes)
      for (int id : {IDC_SQUARE, IDC_ROUNDED, IDC_CHAMFERED}) dialog.Display(id, false);
  });
  dialog.onClick = [&dialog, cornerRefresh](UINT id) {
    if (id == IDC_SQUARE || id == IDC_ROUNDED || id == IDC_CHAMFERED) {
      if (dialog.Read()) cornerRefresh();
    } else if (IsAnchor(id)) {
      dialog.Read();
    }
  };
  for (int id : {IDC_X, IDC_Y, IDC_CORNER_RADIUS}) dialog.OnLeave(id, [&dialog] { ReadRule(dialog); });
  return RunKeeping(dialog, m_x, m_y, m_width, m_height, m_radius, m_mode, m_anchor, m_x0, m_y0, m_x1, m_y1);
}

// ---- ellipse

int CEllipseDlg::DoModal() {
  CommandDialog dialog(kEllipseTemplate, m_parent, [this, &dialog](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_HEIGHT, m_height);
    DDX_Length(pDX, IDC_WIDTH, m_width);
    ExchangeAnchor(pDX, dialog, m_anchor);
  });
  // There are no corner controls to refresh, so BoxRules gets no extra step for the opening.
  BoxRules(dialog, {m_x, m_y, m_width, m_height, m_anchor, m_x0, m_y0, m_x1, m_y1}, nullptr);
  dialog.onClick = [&dialog](UINT id) {
    if (IsAnchor(id)) dialog.Read();
  };
  return RunKeeping(dialog, m_x, m_y, m_width, m_height, m_anchor, m_x0, m_y0, m_x1, m_y1);
}

// ---- circle

int CCircleDlg::DoModal() {
  // The caller's width and height are the offset from the centre to a point of the circle: 3 and 4
  // give a radius of 5. The sign of the offset plays no part, and the anchor is set to the centre
  // whatever the caller left in it.
  m_radius = std::hypot(m_width.GetValue(), m_height.GetValue());
  m_anchor = kAnchorCentre;
  CommandDialog dialog(kCircleTemplate, m_parent, [this, &dialog](CDataExchange* pDX) {
    ExchangeAnchor(pDX, dialog, m_anchor);
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_RADIUS, m_radius);
  });
  dialog.onClick = [&dialog](UINT id) {
    if (IsAnchor(id)) dialog.Read();
  };
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // Moves from the designated point of the surrounding box to the centre. With x = 2, r = 5 and
    // column 0, the left side, the centre is at 7 and m_px at 12. In the top row the centre lies r
    // below y, as y points up.
    const int column = m_anchor % 3, row = m_anchor / 3;
    const double r = m_radius;
    m_cx = m_x + (1 - column) * r;
    m_cy = m_y - (1 - row) * r;
    m_px = m_cx + r;
    return true;
  };
  return RunKeeping(dialog, m_x, m_y, m_radius, m_anchor, m_cx, m_cy, m_px);
}

// ---- star

namespace {
// The dialog shows the direction of a vertex from the centre, the tool keeps the direction of its
// first point: a quarter turn apart, and half a branch more when the branches are even.
double StarShift(int vertices) { return kPi / 2 + (vertices > 0 && vertices % 2 == 0 ? kPi / vertices : 0.0); }
}  // namespace

int CStarParamDlg::DoModal() {
  // The exchange works on this local angle, so m_angle keeps the tool's own direction until OK.
  // Five vertices add 90 degrees; six add 90 + 30 = 120.
  CAngleValue shown = m_angle.GetValue() + StarShift(m_points);
  CommandDialog dialog(kStarTemplate, m_parent, [this, &shown](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_centreX);
    DDX_Length(pDX, IDC_Y, m_centreY);
    DDX_Length(pDX, IDC_STAR_OUTER, m_radius1);
    DDX_Length(pDX, IDC_STAR_INNER, m_radius2);
    DDX_Text(pDX, IDC_STAR_VERTICES, m_points);
    // Stands right behind the DDX_Text of the count, as the check is given no control id of its
    // own.
    DDV_MinMaxInt(pDX, m_points, 3, 1000);
    DDX_Angle(pDX, IDC_STAR_ANGLE, shown);
  });
  dialog.onOK = [this, &dialog, &shown] {
    if (!dialog.Read()) return false;
    // Uses the number of vertices just read, not the one the dialog opened with. After a change
    // from 5 to 6 the typed vertex direction still holds and 120 degrees are taken off instead of
    // 90.
    m_angle = shown.GetValue() - StarShift(m_points);
    return true;
  };
  // The reference, auxiliary and vertex points and Z are neither shown nor changed here, so after
  // OK they still describe the star the caller passed in.
  return RunKeeping(dialog, m_centreX, m_centreY, m_radius1, m_radius2, m_points, m_angle);
}

// ---- circle through three points

int CCircle3PointsDlg::DoModal() {
  CommandDialog dialog(kCircle3Template, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, 653, m_x1);
    DDX_Length(pDX, 654, m_y1);
    DDX_Length(pDX, 351, m_x2);
    DDX_Length(pDX, 254, m_y2);
    DDX_Length(pDX, 255, m_x3);
    DDX_Length(pDX, 256, m_y3);
  });
  return RunKeeping(dialog, m_x1, m_y1, m_x2, m_y2, m_x3, m_y3);
}

// ---- polygon

int CPolygonParamDlg::DoModal() {
  CommandDialog dialog(kPolygonTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_CORNER_RADIUS, m_radius);
    DDX_Angle(pDX, IDC_POLY_ANGLE, m_angle);
    DDX_Text(pDX, IDC_POLY_SIDES, m_sides);
    // Fewer than three sides make no polygon: the range of the polygon command's own dialog.
    DDV_MinMaxInt(pDX, m_sides, 3, 1000);
  });
  return RunKeeping(dialog, m_x, m_y, m_radius, m_angle, m_sides);
}

// ---- simple or double line

int CLineDlg::DoModal() {
  // `kind` is the index of the button, the reverse of m_simple, so it needs a local that lives
  // through the modal run.
  int kind = m_simple ? 0 : 1;  // the first button is "Simple line"
  CommandDialog dialog(kLineTemplate, m_parent, [this, &kind](CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_LINE_SIMPLE, kind);
    DDX_Length(pDX, IDC_LINE_D1, m_length1);
    DDX_Length(pDX, IDC_LINE_D2, m_length2);
    DDX_Radio(pDX, kLinkIds[0], m_links);
    DDX_Radio(pDX, kEndIds[0], m_ends);
  });
  // Reads first because `kind` has to hold the button just clicked. The sides, corners and ends
  // belong to the double line and are disabled for a simple one; their values are kept.
  auto refresh = [&dialog, &kind] {
    if (!dialog.Read()) return;
    const bool twoSides = kind == 1;
    for (int id : kLinkIds) dialog.Enable(id, twoSides);
    for (int id : kEndIds) dialog.Enable(id, twoSides);
    dialog.Enable(IDC_LINE_D1, twoSides);
    dialog.Enable(IDC_LINE_D2, twoSides);
  };
  dialog.onInit = refresh;
  dialog.onClick = [refresh](UINT) { refresh(); };
  // A side lies at some distance from the path: a distance that is not above 0 goes back to the
  // one before, or to 1 mm.
  auto distanceRule = [&dialog](CLengthValue& distance) {
    // Must be taken before Read, which overwrites the same field with the typed text.
    const double before = distance.GetValue();
    if (!dialog.Read()) return;
    // Written as "not above 0" so that a value that is not a number is caught as well. With 0.2
    // before, typing -1 brings back 0.2; with 0 before it gives 0.001.
    if (!(distance.GetValue() > 0)) distance = before > 0 ? before : 0.001;
    dialog.Show();
  };
  dialog.OnLeave(IDC_LINE_D1, [this, distanceRule] { distanceRule(m_length1); });
  dialog.OnLeave(IDC_LINE_D2, [this, distanceRule] { distanceRule(m_length2); });
  const int result = RunKeeping(dialog, m_length1, m_length2, m_links, m_ends);
  // m_simple is set only on OK, so cancelling leaves the caller's choice alone.
  if (result == IDOK) m_simple = kind == 0 ? 1 : 0;
  return result;
}

// ---- arc

double NormalizeArcAngle(double a) {
  // An infinite angle has no remainder and would turn into not-a-number, so anything that is not
  // finite becomes 0.
  if (!std::isfinite(a)) return 0.0;
  a = std::fmod(a, 2 * kPi);  // the same as adding or taking off whole turns, without a long loop
  while (a < 0) a += 2 * kPi;
  while (GxIsGeq(a, 2 * kPi)) a -= 2 * kPi;
  // Where GxIsGeq accepts an angle just short of a whole turn, the subtraction leaves a tiny
  // negative number; it becomes 0 to keep the result from going below the range.
  return a < 0 ? 0.0 : a;
}

void ArcPreview::Fill(double startAngle, double endAngle, bool clockwise) {
  // Draw and the comparison below expect both angles within one turn. 0 and 360 degrees both
  // become 0 and so make a full circle.
  start = NormalizeArcAngle(startAngle);
  end = NormalizeArcAngle(endAngle);
  // 0 is a partial arc, 1 a full circle run counter-clockwise, 2 a full circle run clockwise. The
  // colour tells the two full circles apart, since their outlines are the same.
  fullCircle = GxIsEq(start, end) ? (clockwise ? 2 : 1) : 0;
  mode = clockwise ? 2 : 1;
  colour = fullCircle == 0 ? kArcColour : fullCircle == 1 ? kCounterClockwiseColour : kClockwiseColour;
}

void ArcPreview::Draw(QImage& picture) const {
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing, false);
  // The margin leaves room for the start mark, which reaches 2 pixels beyond the circle, and for
  // the frame.
  const QRectF area = QRectF(picture.rect()).adjusted(4, 4, -4, -4);
  const QPointF centre = area.center();
  const double radius = std::min(area.width(), area.height()) / 2;
  const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  double first = start, second = end;
  // Qt draws a positive span counter-clockwise, so a clockwise arc is drawn backwards, from its
  // end to its start. Clockwise from 90 to 0 degrees becomes 0 to 90.
  if (mode == 2) std::swap(first, second);
  double sweep = second - first;
  // An arc that crosses the zero direction has its second angle below the first: 270 to 90 gives
  // -180, and a whole turn more makes the 180 to draw.
  if (sweep <= 0) sweep += 2 * kPi;  // equal angles: the whole circle
  p.setPen(QPen(QColor::fromRgb(static_cast<QRgb>(colour)), 1));
  // drawArc takes sixteenths of a degree, so 90 degrees are passed as 1440.
  p.drawArc(circle, static_cast<int>(std::lround(first * 180 / kPi * 16)),
            static_cast<int>(std::lround(sweep * 180 / kPi * 16)));
  // The mark sits on the angle the user starts from.
  const double marked = mode == 2 ? second : first;
  // The sine is subtracted because the rows of the picture count downwards while the angles turn
  // with y upwards.
  const QPointF m(centre.x() + std::cos(marked) * radius, centre.y() - std::sin(marked) * radius);
  p.fillRect(QRectF(m.x() - 2, m.y() - 2, 4, 4), QColor::fromRgb(static_cast<QRgb>(colour)));
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // A one pixel pen draws the right and bottom edges one pixel past the rectangle, so it is made
  // one smaller to keep the frame inside the picture.
  p.drawRect(QRectF(picture.rect()).adjusted(0, 0, -1, -1));
}

int CArcTwoPointsDlg::DoModal() {
  CommandDialog dialog(kArcTemplate, m_parent, [this](CDataExchange* pDX) {
    DDX_Length(pDX, IDC_X, m_x);
    DDX_Length(pDX, IDC_Y, m_y);
    DDX_Length(pDX, IDC_RADIUS, m_radius);
    DDX_Check(pDX, IDC_ARC_CLOCKWISE, m_clockwise);
    DDX_Angle(pDX, IDC_ARC_START, m_angle1);
    DDX_Angle(pDX, IDC_ARC_END, m_angle2);
  });
  // Draws from the fields, not from the controls, so handlers that follow an edit must Read first.
  // The angles are normalized inside the preview only; the fields keep what was typed.
  auto repaint = [this, &dialog] {
    auto* label = qobject_cast<QLabel*>(dialog.GetDlgItemWidget(IDC_ARC_PREVIEW));
    if (!label) return;
    ArcPreview preview;
    preview.Fill(m_angle1, m_angle2, m_clockwise != 0);
    QImage picture(96, 96, QImage::Format_RGB32);
    preview.Draw(picture);
    label->setPixmap(QPixmap::fromImage(picture));
    label->setProperty("qvArcFullCircle", preview.fullCircle);
    label->setProperty("qvArcColour", preview.colour);
  };
  // Leaves the last picture in place when the typed text cannot be read.
  auto readAndRepaint = [&dialog, repaint] {
    if (!dialog.Read()) return;
    repaint();
    dialog.Show();
  };
  dialog.onInit = repaint;
  dialog.onClick = [readAndRepaint](UINT id) {
    if (id == IDC_ARC_CLOCKWISE) readAndRepaint();
  };
  dialog.OnLeave(IDC_ARC_START, readAndRepaint);
  dialog.OnLeave(IDC_ARC_END, readAndRepaint);
  for (int id : {IDC_X, IDC_Y})
    dialog.OnLeave(id, [&dialog] {
      if (dialog.Read()) dialog.Show();
    });
  dialog.OnLeave(IDC_RADIUS, [this, &dialog, repaint] {
    if (!dialog.Read()) return;
    // The preview does not depend on the radius; Show is what puts the positive value back into
    // the field.
    Absolute(m_radius);
    repaint();
    dialog.Show();
  });
  dialog.onOK = [this, &dialog] {
    if (!dialog.Read()) return false;
    // An arc without a radius is refused and the focus goes to the field to correct. A negative
    // radius passes and is taken by its magnitude below.
    if (GxIsZero(m_radius)) {
      dialog.Focus(IDC_RADIUS);
      return false;
    }
    Absolute(m_radius);
    // The caller gets angles within one turn: -90 degrees comes back as 270. The direction stays
    // in m_clockwise and is not folded into the order of the angles.
    m_angle1 = NormalizeArcAngle(m_angle1);
    m_angle2 = NormalizeArcAngle(m_angle2);
    return true;
  };
  return RunKeeping(dialog, m_x, m_y, m_radius, m_angle1, m_angle2, m_clockwise);
}
