// The bodies of the exchange option dialogs and the program's prompts that open them.
#include "cam/exchangedlgs.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cam/exchange.h"
#include "document/docservices.h"
#include "gx/gx.h"
#include "shell/optionsfields.h"
#include "ui/controls.h"
#include "ui/frame.h"
#include "ui/winapp.h"

namespace {

using qv::ui::Ctl;

constexpr double kExchangePi = 3.14159265358979323846;
constexpr double kExchangeTwoPi = 2 * kExchangePi;
// Floor for the resolution, applied before the field is first filled, after each read of the
// fields and again on OK: a typed 20 becomes 50.
constexpr int kLeastResolution = 50;

// ---- IGES options (503)

enum : int {
  IDC_IGES_CURVES = 1284,
  IDC_IGES_SURFACES = 1285,
  IDC_IGES_TRIMMED = 1286,
  IDC_IGES_LOG = 1289,
  IDC_IGES_FILE = 1290,
  IDC_IGES_POINTS = 1323,
};

// The check box texts here are only placeholders, because CIgesOptionsDlg::OnInitDialog replaces
// them with the read or write wording chosen by SetTexts. The two path fields are read-only and
// just show where the data and the messages go.
const qv::ui::ControlSpec kIgesControls[] = {
    {IDC_IGES_POINTS, Ctl::Check, "Points", "Iges entities"},
    {IDC_IGES_CURVES, Ctl::Check, "Curves", "Iges entities"},
    {IDC_IGES_SURFACES, Ctl::Check, "Surfaces", "Iges entities"},
    {IDC_IGES_TRIMMED, Ctl::Check, "Trimmed surfaces", "Iges entities"},
    {IDC_IGES_FILE, Ctl::Edit, "File name :", nullptr, nullptr, qv::ui::kReadOnly},
    {IDC_IGES_LOG, Ctl::Edit, "Message logger :", nullptr, nullptr, qv::ui::kReadOnly},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kIgesTemplate{503, "IGES Options", kIgesControls};

// ---- digitized ISO (141)

const qv::ui::ControlSpec kDigitizedIsoControls[] = {
    {291, Ctl::Edit, "Nb X:"},
    {292, Ctl::Edit, "Nb Y:"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
// The numbers 291 and 292 are used again as they stand in CDigitizedIsoDlg::DoDataExchange, so
// both places must change together.
const qv::ui::DialogTemplate kDigitizedIsoTemplate{141, "Digitized ISO", kDigitizedIsoControls};

// ---- projection (543)

enum : int {
  IDC_PROJ_BETA = 1152,
  IDC_PROJ_GAMMA = 1153,
  IDC_PROJ_RESOLUTION = 1154,
  IDC_PROJ_ALPHA = 1371,
  IDC_PROJ_PICTURE = 1372,
};
// The radio buttons in the order of the views.
constexpr int kViewButtons[7] = {1185, 1176, 1366, 1184, 211, 1365, 1367};

// The seven radio buttons must stay in the order of kViewButtons and of the rows of kViewAngles,
// since the view is exchanged as a position in this group. The group flag on the first angle field
// closes the radio group.
const qv::ui::ControlSpec kProjectionControls[] = {
    {1185, Ctl::Radio, "Top view", "Direction of projection", nullptr, qv::ui::kGroup},
    {1176, Ctl::Radio, "Bottom view", "Direction of projection"},
    {1366, Ctl::Radio, "Left view", "Direction of projection"},
    {1184, Ctl::Radio, "Right view", "Direction of projection"},
    {211, Ctl::Radio, "Front view", "Direction of projection"},
    {1365, Ctl::Radio, "Back view", "Direction of projection"},
    {1367, Ctl::Radio, "Customize", "Direction of projection"},
    {IDC_PROJ_ALPHA, Ctl::Edit, "Alpha rotation", "Direction of projection", nullptr, qv::ui::kGroup},
    {IDC_PROJ_BETA, Ctl::Edit, "Beta rotation", "Direction of projection"},
    {IDC_PROJ_GAMMA, Ctl::Edit, "Gamma rotation", "Direction of projection"},
    {IDC_PROJ_PICTURE, Ctl::Picture, nullptr, "Direction of projection"},
    {IDC_PROJ_RESOLUTION, Ctl::Edit, "Resolution"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
// The caption is only a beginning: OnInitDialog appends the suffix, which brings its own leading
// space, so " STL" gives "Importation of STL".
const qv::ui::DialogTemplate kProjectionTemplate{543, "Importation of", kProjectionControls};

// The angles (alpha, beta, gamma) of the six fixed views.
constexpr double kViewAngles[6][3] = {
    {0, 0, 0}, {0, kExchangePi, 0}, {0, kExchangePi / 2, 0}, {0, -kExchangePi / 2, 0},
    {0, 0, kExchangePi / 2}, {0, 0, -kExchangePi / 2},
};

// Fails when the vector is too short to have a direction; a vector already of length 1 within
// the maths library's zero is left as it is.
bool NormalizeChecked(GxVector3& v) {
  // The test is on the squared length, so 1e-22 refuses vectors shorter than 1e-11 and spares a
  // square root for those that are refused or already of length 1.
  const double l2 = v.Length2();
  if (l2 < 1e-22) return false;
  if (std::fabs(l2 - 1.0) >= GxGetZero()) v = v * (1.0 / std::sqrt(l2));
  return true;
}

// Turns three angles in radians into three perpendicular unit axes. u points along azimuth a and
// elevation b, and v and w are then turned about u by g. With all angles 0 the axes are X, Y and
// Z, the top view; with g = pi/2 they are X, Z and -Y, the front view. On false the outputs may be
// partly set and must not be used.
bool ComputeAxes(double a, double b, double g, GxVector3& u, GxVector3& v, GxVector3& w) {
  // up is u raised by a quarter turn of elevation, so it stays perpendicular to u even when u is
  // vertical, where a cross product with a fixed Z axis would vanish.
  GxVector3 up(-std::sin(b) * std::cos(a), -std::sin(b) * std::sin(a), std::cos(b));
  u = GxVector3(std::cos(b) * std::cos(a), std::cos(b) * std::sin(a), std::sin(b));
  if (!NormalizeChecked(up) || !NormalizeChecked(u)) return false;
  GxVector3 c = GxCross(up, u);
  if (!NormalizeChecked(c)) return false;
  // up and c span the plane perpendicular to u. Taking w at g + pi/2 in the same plane keeps it a
  // quarter turn from v whatever g is.
  v = up * std::sin(g) + c * std::cos(g);
  w = up * std::sin(g + kExchangePi / 2) + c * std::cos(g + kExchangePi / 2);
  return NormalizeChecked(v) && NormalizeChecked(w);
}

// The picture of a view: the part as a box seen from the front-right, and the arrow of the
// direction it is looked at from.
QImage ViewPicture(int view) {
  QImage image(96, 96, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // The box: front face, top face and right face.
  const QPointF f[4] = {{30, 44}, {62, 44}, {62, 72}, {30, 72}};
  // Offset of the receding edges. Picture y grows downwards, so -10 moves them up, and the top and
  // right faces are the front face's edges swept by this offset.
  const QPointF d(12, -10);
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(QColor(210, 210, 210));
  p.drawPolygon(f, 4);
  const QPointF top[4] = {f[0], f[1], f[1] + d, f[0] + d};
  p.setBrush(QColor(235, 235, 235));
  p.drawPolygon(top, 4);
  const QPointF right[4] = {f[1], f[2], f[2] + d, f[1] + d};
  p.setBrush(QColor(180, 180, 180));
  p.drawPolygon(right, 4);
  // The custom view has no fixed direction and gets a question mark. Returning here also keeps any
  // view outside 0 to 5 from indexing the table of starting points below.
  if (view < 0 || view >= 6) {
    p.setPen(QColor(0, 0, 192));
    QFont font = p.font();
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(0, 0, 96, 40), Qt::AlignCenter, QStringLiteral("?"));
    return image;
  }
  // From where the eye looks, towards the box's centre.
  const QPointF centre(52, 52);
  // Starting points of the arrow in the order of the views. None may coincide with the centre,
  // because the direction is divided by its length.
  const QPointF from[6] = {{52, 6}, {52, 92}, {6, 58}, {92, 50}, {20, 90}, {88, 14}};
  const QPointF a = from[view];
  QPointF dir = centre - a;
  const double len = std::hypot(dir.x(), dir.y());
  dir /= len;
  // The shaft ends 16 short of the centre and the head reaches 8 further. For the top view the
  // arrow starts at (52, 6) with a length of 46, so the shaft ends at (52, 36) and the head's
  // point lies at (52, 44).
  const QPointF tip = a + dir * (len - 16);
  p.setPen(QPen(QColor(0, 0, 192), 3));
  p.drawLine(a, tip);
  // The direction turned by a quarter, used to spread the base of the head 6 to either side of the
  // shaft.
  const QPointF n(-dir.y(), dir.x());
  const QPointF head[3] = {tip + dir * 8, tip + n * 6, tip - n * 6};
  p.setBrush(QColor(0, 0, 192));
  p.setPen(Qt::NoPen);
  p.drawPolygon(head, 3);
  return image;
}

}  // namespace

// ---- CIgesOptionsDlg

CIgesOptionsDlg::CIgesOptionsDlg(CWnd* parent) : KxDialog(kIgesTemplate, parent) {}

// Must be called before the dialog is run, as OnInitDialog shows what is stored here. Mode 0 takes
// the import wording and mode 1 the export wording; any other mode leaves the caption and labels
// empty. A null path is shown as an empty text.
void CIgesOptionsDlg::SetTexts(int mode, const char* filePath, const char* logPath) {
  m_filePath = filePath ? filePath : "";
  m_logPath = logPath ? logPath : "";
  struct Texts {
    unsigned id;
    const char* text;
  };
  static const Texts kTexts[2][5] = {
      {{59404, "IGES Import Options"}, {59406, "Read points"}, {59407, "Read curves"}, {59408, "Read surfaces"},
       {59409, "Read trimmed surfaces"}},
      {{59405, "IGES Export options"}, {59410, "Write points"}, {59411, "Write curves"}, {59412, "Write surfaces"},
       {59413, "Write trimmed surfaces"}},
  };
  CString* const texts[5] = {&m_caption, &m_pointsLabel, &m_curvesLabel, &m_surfacesLabel, &m_trimmedLabel};
  for (int i = 0; i < 5; ++i)
    *texts[i] = mode == 0 || mode == 1 ? DocString(kTexts[mode][i].id, kTexts[mode][i].text) : "";
}

void CIgesOptionsDlg::SetOptions(int points, int curves, int surfaces, int trimmedSurfaces) {
  m_points = points;
  m_curves = curves;
  m_surfaces = surfaces;
  m_trimmedSurfaces = trimmedSurfaces;
}

void CIgesOptionsDlg::GetOptions(int& points, int& curves, int& surfaces, int& trimmedSurfaces) const {
  points = m_points;
  curves = m_curves;
  surfaces = m_surfaces;
  trimmedSurfaces = m_trimmedSurfaces;
}

BOOL CIgesOptionsDlg::OnInitDialog() {
  SetWindowText(m_caption);
  SetDlgItemText(IDC_IGES_POINTS, m_pointsLabel);
  SetDlgItemText(IDC_IGES_CURVES, m_curvesLabel);
  SetDlgItemText(IDC_IGES_SURFACES, m_surfacesLabel);
  SetDlgItemText(IDC_IGES_TRIMMED, m_trimmedLabel);
  return KxDialog::OnInitDialog();
}

void CIgesOptionsDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_IGES_LOG, m_logPath);
  DDX_Check(pDX, IDC_IGES_CURVES, m_curves);
  DDX_Check(pDX, IDC_IGES_TRIMMED, m_trimmedSurfaces);
  DDX_Check(pDX, IDC_IGES_SURFACES, m_surfaces);
  DDX_Text(pDX, IDC_IGES_FILE, m_filePath);
  DDX_Check(pDX, IDC_IGES_POINTS, m_points);
}

// ---- CDigitizedIsoDlg

CDigitizedIsoDlg::CDigitizedIsoDlg(CWnd* parent) : KxDialog(kDigitizedIsoTemplate, parent) {}

// Each range check stands directly after the transfer of its own field, so that a refusal concerns
// the field just read. Counts from 10 to 10000 are accepted, both ends included.
void CDigitizedIsoDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, 291, m_nbX);
  DDV_MinMaxUInt(pDX, m_nbX, 10, 10000);
  DDX_Text(pDX, 292, m_nbY);
  DDV_MinMaxUInt(pDX, m_nbY, 10, 10000);
}

// ---- CProjectionDlg

struct CProjectionDlg::Watch {
  // The callback keeps a plain pointer to the dialog, so the watch must not outlive it; the dialog
  // holds it in m_watch.
  explicit Watch(CProjectionDlg* dlg) : leave([dlg](int id) { dlg->FieldLeft(id); }) {}
  FieldLeaveWatch leave;
};

CProjectionDlg::CProjectionDlg(CWnd* parent) : KxDialog(kProjectionTemplate, parent) {}

// Angles are taken only for the custom view, number 6. For the others they are dropped here, and
// OnInitDialog fills in the angles that belong to the view.
void CProjectionDlg::SetProjection(int view, int resolution, double alpha, double beta, double gamma) {
  m_view = view;
  m_resolution = resolution;
  if (view == 6) {
    m_alpha = alpha;
    m_beta = beta;
    m_gamma = gamma;
  }
}

// The angles come back for fixed views too, so a caller that stores them replaces its earlier
// custom angles with those of the chosen view.
void CProjectionDlg::GetProjection(int& view, int& resolution, double& alpha, double& beta, double& gamma) const {
  view = m_view;
  resolution = m_resolution;
  alpha = m_alpha.GetValue();
  beta = m_beta.GetValue();
  gamma = m_gamma.GetValue();
}

// Writes u, v and w as the first three rows, without translation. When the axes cannot be computed
// the result is 0 and the matrix is the identity, so it is set in both cases.
int CProjectionDlg::GetMatrix(GxMatrix4x4& m) const {
  GxVector3 u, v, w;
  if (!ComputeAxes(m_alpha.GetValue(), m_beta.GetValue(), m_gamma.GetValue(), u, v, w)) {
    m = GxMatrix4x4::Identity();
    return 0;
  }
  m = GxMatrix4x4(u[0], u[1], u[2], 0, v[0], v[1], v[2], 0, w[0], w[1], w[2], 0, 0, 0, 0, 1);
  return 1;
}

// Lays the matrix out row by row: row 1, column 2 lands in out[6]. The array is filled even when 0
// is returned, then with the identity.
int CProjectionDlg::GetMatrix(double out[16]) const {
  GxMatrix4x4 m;
  const int ok = GetMatrix(m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[4 * r + c] = m[r][c];
  return ok;
}

// Leaves the angles alone for the custom view, so choosing it after a fixed view starts from that
// view's angles.
void CProjectionDlg::SetAnglesForView() {
  if (m_view < 0 || m_view >= 6) return;
  m_alpha = kViewAngles[m_view][0];
  m_beta = kViewAngles[m_view][1];
  m_gamma = kViewAngles[m_view][2];
}

// The angle fields can be edited only in the custom view; in the others they merely show the
// view's angles.
void CProjectionDlg::ShowViewState() {
  for (int id : {IDC_PROJ_ALPHA, IDC_PROJ_BETA, IDC_PROJ_GAMMA})
    if (CWnd* edit = GetDlgItem(id)) edit->EnableWindow(m_view == 6);
  if (auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PROJ_PICTURE)))
    picture->setPixmap(QPixmap::fromImage(ViewPicture(m_view)));
}

BOOL CProjectionDlg::OnInitDialog() {
  SetWindowText(CString(GetTemplate()->caption) + m_suffix);
  // A view out of range, such as -1 or 7, becomes the top view. This has to come before
  // SetAnglesForView, which would otherwise leave the angles unset for it.
  if (m_view < 0 || m_view > 6) m_view = 0;
  SetAnglesForView();
  m_resolution = std::max(m_resolution, kLeastResolution);
  KxDialog::OnInitDialog();
  m_watch = std::make_shared<Watch>(this);
  for (int id : {IDC_PROJ_ALPHA, IDC_PROJ_BETA, IDC_PROJ_GAMMA, IDC_PROJ_RESOLUTION}) m_watch->leave.Watch(this, id);
  ShowViewState();
  return TRUE;
}

void CProjectionDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_PROJ_RESOLUTION, m_resolution);
  // The resolution is never below its least, whichever way the field was left.
  if (pDX->m_bSaveAndValidate) m_resolution = std::max(m_resolution, kLeastResolution);
  // Exchanges the position in the radio group, not the button's id: button 1366 is view 2.
  DDX_Radio(pDX, kViewButtons[0], m_view);
  DDX_Angle(pDX, IDC_PROJ_ALPHA, m_alpha);
  DDX_Angle(pDX, IDC_PROJ_BETA, m_beta);
  DDX_Angle(pDX, IDC_PROJ_GAMMA, m_gamma);
}

BOOL CProjectionDlg::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && std::find(std::begin(kViewButtons), std::end(kViewButtons), static_cast<int>(id)) !=
                                std::end(kViewButtons)) {
    // The fields are read first to learn the new view, and only then are its angles set and
    // written back. Reading after SetAnglesForView would put the old field texts over the new
    // angles. If the read is refused, angles and picture stay as they were.
    if (!UpdateData(TRUE)) return TRUE;
    SetAnglesForView();
    UpdateData(FALSE);
    ShowViewState();
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}

// Reads the fields and writes them back, so that the user sees the value in force: a resolution of
// 20 turns into 50 on leaving the field.
void CProjectionDlg::FieldLeft(int id) {
  if (!UpdateData(TRUE)) return;
  if (id == IDC_PROJ_RESOLUTION) m_resolution = std::max(m_resolution, kLeastResolution);
  UpdateData(FALSE);
}

void CProjectionDlg::OnOK() {
  for (CAngleValue* angle : {&m_alpha, &m_beta, &m_gamma}) {
    double a = angle->GetValue();
    // An infinite angle would keep the loop below from ending, since subtracting a turn leaves it
    // infinite. The loops then add or take off whole turns: -pi/2 becomes 3pi/2, while exactly one
    // turn is kept as it is.
    if (!std::isfinite(a)) a = 0;
    while (a > kExchangeTwoPi) a -= kExchangeTwoPi;
    while (a < 0) a += kExchangeTwoPi;
    *angle = a;
  }
  m_resolution = std::max(m_resolution, kLeastResolution);
  KxDialog::OnOK();
}

// ---- the program's prompts

namespace exchange {

bool RunDigitizedIsoDialog(int& countX, int& countY) {
  CDigitizedIsoDlg dlg(AfxGetMainWnd());
  // A negative count is raised to 0 before the cast, as -1 would otherwise wrap to the largest
  // unsigned value.
  dlg.m_nbX = static_cast<UINT>(std::max(countX, 0));
  dlg.m_nbY = static_cast<UINT>(std::max(countY, 0));
  if (dlg.DoModal() != IDOK) return false;
  countX = static_cast<int>(dlg.m_nbX);
  countY = static_cast<int>(dlg.m_nbY);
  return true;
}

// The view, resolution and rotations go in and come out, with the rotations in radians; the matrix
// is output only. On cancel nothing is written, so the caller's values stay as they were.
bool RunProjectionDialog(const char* suffix, int& view, int& resolution, double rotations[3], double matrix[16]) {
  CProjectionDlg dlg(AfxGetMainWnd());
  dlg.SetCaptionSuffix(suffix);
  dlg.SetProjection(view, resolution, rotations[0], rotations[1], rotations[2]);
  if (dlg.DoModal() != IDOK) return false;
  dlg.GetProjection(view, resolution, rotations[0], rotations[1], rotations[2]);
  dlg.GetMatrix(matrix);
  return true;
}

// The switches stand in the order points, curves, surfaces, trimmed surfaces, going in and coming
// out. They change only on OK; the two paths are just shown.
bool RunIgesOptionsDialog(int mode, int switches[4], const std::string& file, const std::string& logPath) {
  CIgesOptionsDlg dlg(AfxGetMainWnd());
  dlg.SetTexts(mode, file.c_str(), logPath.c_str());
  dlg.SetOptions(switches[0], switches[1], switches[2], switches[3]);
  if (dlg.DoModal() != IDOK) return false;
  dlg.GetOptions(switches[0], switches[1], switches[2], switches[3]);
  return true;
}

}  // namespace exchange
