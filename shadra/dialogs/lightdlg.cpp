/*
 * Edits a list of named lights, where row n of the list box is m_lights[n]. The controls and their
 * member copies hold the light at m_shown, and edits reach its record only when StoreShown runs.
 * ShowSelection therefore stores the old light before loading the new one, and the methods that
 * hand lights out store first as well. Code that replaces or removes records sets m_shown to -1 so
 * that stale controls are not written over another light. m_busy is raised while code changes the
 * list or sliders, to keep their signals from acting as user input.
 */
#include "lightdlg.h"

#include <QtGui/QIcon>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QSlider>

#include <cstdio>

#include "ballctrl.h"
#include "shadra/scenefile.h"
#include "shadra/placement.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using LD = CLightDlg;

constexpr const char kShLightSliderClass[] = "ShadraSlider";
constexpr const char kShLightType[] = "Type";
constexpr const char kShLightParameters[] = "Parameters";
constexpr const char kShLightNameAmbient[] = "Ambiante";  // string 133
constexpr const char kShLightNameDefault[] = "default";   // string 137
constexpr const char kShLightNameNew[] = "Light";         // string 131

// The bare numbers are captions. EnableForType uses 1050, 1051, 1163, 1164 and 1165 again, so a
// number changed here must be changed there too.
const qv::ui::ControlSpec kShLightControls[] = {
    {LD::IDC_LIST, Ctl::ListBox, nullptr, nullptr, nullptr, qv::ui::kNoLabel, nullptr, "The lights of the rendering"},
    {LD::IDC_ADD, Ctl::Button, "Add", nullptr, nullptr, 0, nullptr, "Add a directional light"},
    {LD::IDC_DELETE, Ctl::Button, "Delete", nullptr, nullptr, 0, nullptr,
     "Delete the selected light (the ambient light stays)"},
    {LD::IDC_COLOR, Ctl::Button, "Color", nullptr, nullptr, 0, nullptr, "Choose the light's colour"},
    {LD::IDC_TYPE_GROUP, Ctl::GroupBox, kShLightType},
    {LD::IDC_POINT_PICTURE, Ctl::Picture, nullptr, kShLightType},
    {LD::IDC_POINT, Ctl::Radio, "Point", kShLightType, nullptr, qv::ui::kGroup, nullptr,
     "A light at a point, shining all around"},
    {LD::IDC_DIRECTIONAL_PICTURE, Ctl::Picture, nullptr, kShLightType},
    {LD::IDC_DIRECTIONAL, Ctl::Radio, "Directional", kShLightType, nullptr, 0, nullptr,
     "Parallel light from one direction, as the sun's"},
    {LD::IDC_SPOT_PICTURE, Ctl::Picture, nullptr, kShLightType},
    {LD::IDC_SPOT, Ctl::Radio, "Spot", kShLightType, nullptr, 0, nullptr, "A cone of light aimed at a point"},
    {LD::IDC_AMBIENT_PICTURE, Ctl::Picture, nullptr, kShLightType},
    {LD::IDC_AMBIENT, Ctl::Radio, "Ambiante", kShLightType, nullptr, 0, nullptr, "Light reaching every surface"},
    {LD::IDC_PARAMETERS, Ctl::GroupBox, kShLightParameters},
    {1078, Ctl::Static, "Intensity:", kShLightParameters},
    {LD::IDC_INTENSITY_TEXT, Ctl::Static, "1.00", kShLightParameters},
    {LD::IDC_INTENSITY, Ctl::Custom, nullptr, kShLightParameters, nullptr, qv::ui::kNoLabel, kShLightSliderClass,
     "Brightness of the light, 0 to 1"},
    {1050, Ctl::Static, "Field:", kShLightParameters},
    {LD::IDC_FIELD_TEXT, Ctl::Static, "20\u00B0", kShLightParameters},
    {LD::IDC_FIELD, Ctl::Custom, nullptr, kShLightParameters, nullptr, qv::ui::kNoLabel, kShLightSliderClass,
     "Cone angle of full light"},
    {1051, Ctl::Static, "Cut-Off:", kShLightParameters},
    {LD::IDC_CUTOFF_TEXT, Ctl::Static, "40\u00B0", kShLightParameters},
    {LD::IDC_CUTOFF, Ctl::Custom, nullptr, kShLightParameters, nullptr, qv::ui::kNoLabel, kShLightSliderClass,
     "Cone angle beyond which the spot gives no light"},
    {LD::IDC_SPOT_CTRL, Ctl::Custom, "SpotCtrl", kShLightParameters, nullptr, qv::ui::kNoLabel, SpotCtrl::kClassName,
     "The spot's cone: full light, fall-off, dark"},
    {1165, Ctl::Static, "Distance", kShLightParameters},
    {LD::IDC_DISTANCE, Ctl::Custom, nullptr, kShLightParameters, nullptr, qv::ui::kNoLabel, kShLightSliderClass,
     "How far the light stands from the scene (- near, + far)"},
    {1163, Ctl::Static, "Position", kShLightParameters},
    {LD::IDC_POSITION_BALL, Ctl::Custom, "Ball1", kShLightParameters, nullptr, qv::ui::kNoLabel, CBallCtrl::kClassName,
     "Drag the marker to place the light around the scene"},
    {1164, Ctl::Static, "Direction", kShLightParameters},
    {LD::IDC_DIRECTION_BALL, Ctl::Custom, "Ball2", kShLightParameters, nullptr, qv::ui::kNoLabel,
     CBallCtrl::kClassName, "Drag the marker to aim the light"},
};
const qv::ui::DialogTemplate kShLightTemplate{LD::IDD, "Light Editor", kShLightControls};

QWidget* ShLightSliderFactory(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setTickPosition(QSlider::TicksBelow);
  return s;
}

void ShLightRegister() {
  ShRegisterLightControls();
  if (!qv::ui::IsControlClassRegistered(kShLightSliderClass))
    qv::ui::RegisterControlClass(kShLightSliderClass, &ShLightSliderFactory);
}

// The pictures of the four kinds of light.
QImage ShLightPicture(int type) {
  QImage img(32, 24, QImage::Format_RGB32);
  img.fill(QColor(192, 192, 192));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(QColor(255, 255, 128));
  // The cases follow the type numbers of LightRecord as the dialog uses them: 0 point, 1
  // directional, 2 spot, otherwise ambient.
  switch (type) {
    case 0:  // a bulb shining around
      p.drawEllipse(QRectF(12, 8, 8, 8));
      for (int k = 0; k < 8; ++k) {
        // Eight rays, 45 degrees apart, run from radius 6 to 10 around 16,12, clear of the disc of
        // radius 4. For k = 2 the ray goes from 16,18 to 16,22.
        const double a = k * M_PI / 4;
        p.drawLine(QPointF(16 + 6 * std::cos(a), 12 + 6 * std::sin(a)), QPointF(16 + 10 * std::cos(a), 12 + 10 * std::sin(a)));
      }
      break;
    case 1:  // parallel rays
      for (int y : {6, 12, 18}) {
        p.drawLine(4, y - 3, 24, y + 3);
        p.drawLine(24, y + 3, 20, y + 3);
      }
      break;
    case 2: {  // a cone
      const QPointF cone[3] = {{4, 12}, {28, 3}, {28, 21}};
      p.drawPolygon(cone, 3);
      break;
    }
    default:  // light everywhere
      p.setBrush(QColor(255, 255, 200));
      p.drawRect(QRectF(4, 4, 24, 16));
      break;
  }
  return img;
}

QImage ShLightSwatch(const float c[3]) {
  QImage img(24, 16, QImage::Format_RGB32);
  // Components are expected in 0 to 1 and are cut to whole steps, so 0.5 gives 127.
  img.fill(QColor(int(c[0] * 255), int(c[1] * 255), int(c[2] * 255)));
  QPainter p(&img);
  p.setPen(Qt::black);
  p.drawRect(0, 0, 23, 15);
  return img;
}

}  // namespace

// The comma expression registers the custom control classes before the base class receives the
// template that names them.
CLightDlg::CLightDlg(CWnd* parent) : KxDialog((ShLightRegister(), kShLightTemplate), parent) {}
CLightDlg::~CLightDlg() = default;

// These lookups give null when the control is absent or of another class, so callers test the
// result before use.
QListWidget* CLightDlg::List() const { return qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_LIST)); }
QSlider* CLightDlg::Slider(int id) const { return qobject_cast<QSlider*>(GetDlgItemWidget(id)); }
CBallCtrl* CLightDlg::Ball(int id) const { return dynamic_cast<CBallCtrl*>(GetDlgItemWidget(id)); }
SpotCtrl* CLightDlg::Spot() const { return dynamic_cast<SpotCtrl*>(GetDlgItemWidget(IDC_SPOT_CTRL)); }

BOOL CLightDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  struct Range {
    int id, max, tick, pos;
  } ranges[] = {{IDC_FIELD, 180, 10, 20}, {IDC_CUTOFF, 180, 10, 40}, {IDC_DISTANCE, 100, 5, 7}, {IDC_INTENSITY, 10, 1, 10}};
  for (const Range& r : ranges)
    if (QSlider* s = Slider(r.id)) {
      s->setRange(0, r.max);
      s->setTickInterval(r.tick);
      s->setPageStep(r.tick);
      s->setValue(r.pos);
      const int id = r.id;
      // Connected after setValue, so the starting positions do not call OnSlider.
      QObject::connect(s, &QSlider::valueChanged, s, [this, id] { OnSlider(id); });
    }
  if (CBallCtrl* b = Ball(IDC_POSITION_BALL)) b->SetBallColour(255, 0, 0);
  if (CBallCtrl* b = Ball(IDC_DIRECTION_BALL)) b->SetBallColour(0, 0, 255);
  const int pictures[4] = {IDC_POINT_PICTURE, IDC_DIRECTIONAL_PICTURE, IDC_SPOT_PICTURE, IDC_AMBIENT_PICTURE};
  for (int k = 0; k < 4; ++k)
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(pictures[k]))) label->setPixmap(QPixmap::fromImage(ShLightPicture(k)));
  if (QListWidget* list = List())
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this] {
      if (!m_busy) ShowSelection();
    });
  m_lights.clear();
  if (QListWidget* list = List()) list->clear();
  // No record is shown yet, so the first Append stores nothing back. The second stores the ambient
  // light's controls into row 0 and leaves the default light selected.
  m_shown = -1;
  WriteTexts();
  Append(kShLightNameAmbient, ShAmbientLight());
  Append(kShLightNameDefault, ShDefaultSceneLight());
  return TRUE;
}

void CLightDlg::Append(const std::string& name, const LightRecord& l) {
  m_lights.push_back({name, l});
  if (QListWidget* list = List()) {
    // The row change would otherwise call ShowSelection through the signal; it is called once
    // below, when list and vector agree again.
    m_busy = true;
    list->addItem(QString::fromStdString(name));
    list->setCurrentRow(list->count() - 1);
    m_busy = false;
  }
  ShowSelection();
}

void CLightDlg::ReadControls() {
  if (QSlider* s = Slider(IDC_INTENSITY)) m_intensity = s->value();
  if (QSlider* s = Slider(IDC_FIELD)) m_field = s->value();
  if (QSlider* s = Slider(IDC_CUTOFF)) m_cutOff = s->value();
  if (QSlider* s = Slider(IDC_DISTANCE)) m_factor = s->value();
  const int radios[4] = {IDC_POINT, IDC_DIRECTIONAL, IDC_SPOT, IDC_AMBIENT};
  int type = -1;
  for (int k = 0; k < 4; ++k)
    if (IsDlgButtonChecked(radios[k])) type = k;
  m_type = type;
}

void CLightDlg::StoreShown() {
  ReadControls();
  // The controls are read even when no light is shown; only the write to a record is skipped.
  if (m_shown < 0 || m_shown >= int(m_lights.size())) return;
  LightRecord& l = m_lights[size_t(m_shown)].record;
  for (int c = 0; c < 3; ++c) l.colour[c] = m_colour[c];
  l.intensity = m_intensity / 10.0;
  // A type of -1 means no radio is checked, and the record then keeps the type it had.
  if (m_type >= 0) l.type = m_type;
  l.field = m_field;
  l.cutOff = m_cutOff;
  if (CBallCtrl* b = Ball(IDC_POSITION_BALL))
    for (int c = 0; c < 3; ++c) l.position[c] = -b->Direction()[c];
  if (CBallCtrl* b = Ball(IDC_DIRECTION_BALL))
    for (int c = 0; c < 3; ++c) l.direction[c] = b->Direction()[c];
  l.positionFactor = m_factor;
}

void CLightDlg::ShowSelection() {
  // Must come first: the lines below overwrite the members that hold the previous light's edits,
  // and the colour has no other copy.
  StoreShown();
  const int sel = List() ? List()->currentRow() : -1;
  if (sel < 0 || sel >= int(m_lights.size())) {
    m_colour[0] = m_colour[1] = m_colour[2] = 0;
    // Type -1 clears all four radios in WriteControls and makes EnableForType leave the controls
    // as they are.
    m_type = -1;
    m_shown = -1;
  } else {
    const LightRecord& l = m_lights[size_t(sel)].record;
    for (int c = 0; c < 3; ++c) m_colour[c] = l.colour[c];
    m_type = l.type;
    m_field = l.field;
    m_cutOff = l.cutOff;
    m_factor = l.positionFactor;
    // The slider holds whole tenths: 0.25 becomes step 2, which StoreShown writes back as 0.2.
    m_intensity = int(l.intensity * 10);
    if (CBallCtrl* b = Ball(IDC_POSITION_BALL)) b->SetDirection(GxVector3(-l.position[0], -l.position[1], -l.position[2]));
    if (CBallCtrl* b = Ball(IDC_DIRECTION_BALL)) b->SetDirection(GxVector3(l.direction[0], l.direction[1], l.direction[2]));
    m_shown = sel;
  }
  WriteControls();
}

void CLightDlg::WriteControls() {
  // Keeps OnSlider out while the sliders are half written. Going from field 20, cut-off 40 to a
  // light with 60 and 90, setting the field first would push the cut-off slider and m_cutOff to
  // 60, and the 90 would be lost.
  m_busy = true;
  if (QSlider* s = Slider(IDC_INTENSITY)) s->setValue(m_intensity);
  if (QSlider* s = Slider(IDC_FIELD)) s->setValue(m_field);
  if (QSlider* s = Slider(IDC_CUTOFF)) s->setValue(m_cutOff);
  if (QSlider* s = Slider(IDC_DISTANCE)) s->setValue(m_factor);
  const int radios[4] = {IDC_POINT, IDC_DIRECTIONAL, IDC_SPOT, IDC_AMBIENT};
  for (int k = 0; k < 4; ++k)
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(radios[k]))) {
      // A radio of an exclusive group cannot be cleared by itself: no type shows none.
      QButtonGroup* group = b->group();
      if (group) group->setExclusive(false);
      b->setAutoExclusive(false);
      // While exclusivity is off, two radios can be checked at once. Going from type 2 to 0, radio
      // 0 is checked first and radio 2 is cleared on its own turn.
      b->setChecked(k == m_type);
      b->setAutoExclusive(!group);
      if (group) group->setExclusive(true);
    }
  m_busy = false;
  PaintSwatch();
  EnableForType();
  WriteTexts();
}

void CLightDlg::EnableForType() {
  if (m_type < 0) return;
  const bool point = m_type == 0, dir = m_type == 1, spot = m_type == 2, ambient = m_type == 3;
  auto enable = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (QWidget* w = GetDlgItemWidget(id)) w->setEnabled(on);
  };
  // An ambient light can't be given another type, and no other light can be made ambient, since
  // the radios for the change are disabled.
  enable({IDC_POINT, IDC_DIRECTIONAL, IDC_SPOT, IDC_POINT_PICTURE, IDC_DIRECTIONAL_PICTURE, IDC_SPOT_PICTURE}, !ambient);
  enable({IDC_AMBIENT, IDC_AMBIENT_PICTURE}, ambient);
  enable({1050, 1051, IDC_FIELD_TEXT, IDC_CUTOFF_TEXT, IDC_FIELD, IDC_CUTOFF, IDC_SPOT_CTRL}, spot);
  // A point light has a position, a directional light a direction, and a spot has both as well as
  // its cone. Intensity and colour are not touched because they apply to each type.
  enable({IDC_POSITION_BALL, 1163, IDC_DISTANCE, 1165}, point || spot);
  enable({IDC_DIRECTION_BALL, 1164}, dir || spot);
}

void CLightDlg::WriteTexts() {
  char text[32];
  // The labels come from the members, not the sliders, so the members must be up to date first.
  // Intensity step 7 reads "0.70".
  std::snprintf(text, sizeof text, "%4.2f", m_intensity / 10.0);
  SetDlgItemText(IDC_INTENSITY_TEXT, text);
  std::snprintf(text, sizeof text, "%d\u00B0", m_field);
  SetDlgItemText(IDC_FIELD_TEXT, text);
  std::snprintf(text, sizeof text, "%d\u00B0", m_cutOff);
  SetDlgItemText(IDC_CUTOFF_TEXT, text);
  if (SpotCtrl* s = Spot()) s->SetAngles(m_field, m_cutOff);
}

void CLightDlg::PaintSwatch() {
  if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(IDC_COLOR))) {
    b->setIcon(QIcon(QPixmap::fromImage(ShLightSwatch(m_colour))));
    b->setIconSize(QSize(24, 16));
  }
}

BOOL CLightDlg::OnCommand(UINT id, UINT code) {
  switch (id) {
    case IDC_ADD:
      OnAdd();
      return TRUE;
    case IDC_DELETE:
      OnDelete();
      return TRUE;
    case IDC_COLOR:
      OnColour();
      return TRUE;
    case IDC_POINT:
    case IDC_DIRECTIONAL:
    case IDC_SPOT:
      if (code == BN_CLICKED) {
        // Brings m_type up to date for EnableForType. The record itself gets the new type at the
        // next StoreShown.
        ReadControls();
        EnableForType();
      }
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

void CLightDlg::OnAdd() {
  char name[64];
  // The counter only goes up here and deleting does not lower it, so a number is not handed out
  // again after its light is gone.
  std::snprintf(name, sizeof name, "%s %d", kShLightNameNew, m_nextNumber++);
  Append(name, LightRecord());
}

void CLightDlg::OnDelete() {
  QListWidget* list = List();
  const int sel = list ? list->currentRow() : -1;
  if (sel < 0 || sel >= int(m_lights.size())) {
    ShowSelection();
    return;
  }
  // The stored type is enough for this test, because the disabled radios keep a light from
  // becoming or ceasing to be ambient.
  if (m_lights[size_t(sel)].record.type == LightRecord::Ambient) return;
  m_lights.erase(m_lights.begin() + sel);
  m_shown = -1;  // nothing to store back: the record is gone
  m_busy = true;
  // takeItem hands the item over to the caller, so it has to be deleted here. It can also move the
  // current row, which m_busy hides until list and vector match.
  delete list->takeItem(sel);
  // The next light moves up into the selected row. Deleting row 1 of three selects the former row
  // 2; deleting the last row selects the one before it.
  list->setCurrentRow(sel < list->count() ? sel : list->count() - 1);
  m_busy = false;
  ShowSelection();
}

bool CLightDlg::ChooseColour(QColor& chosen) {
  const QColor c = QColorDialog::getColor(Qt::black, GetDialog());
  // A cancelled dialog returns an invalid colour, and chosen is then left unchanged.
  if (!c.isValid()) return false;
  chosen = c;
  return true;
}

void CLightDlg::OnColour() {
  QColor c;
  if (!ChooseColour(c)) return;
  // Maps 0 to 255 onto 0 to 1. Only the member changes here; StoreShown copies it into the record
  // later.
  m_colour[0] = c.red() / 255.0f;
  m_colour[1] = c.green() / 255.0f;
  m_colour[2] = c.blue() / 255.0f;
  PaintSwatch();
}

void CLightDlg::OnSlider(int id) {
  if (m_busy) return;
  QSlider* field = Slider(IDC_FIELD);
  QSlider* cut = Slider(IDC_CUTOFF);
  m_busy = true;
  // Keeps the field no larger than the cut-off by moving the other slider. With the cut-off at 40,
  // a field of 50 pulls it up to 50; with the field at 20, a cut-off of 10 brings the field down
  // to 10. m_busy stops that second move from calling back in here.
  if (id == IDC_FIELD && field && cut && cut->value() < field->value()) cut->setValue(field->value());
  if (id == IDC_CUTOFF && field && cut && field->value() > cut->value()) field->setValue(cut->value());
  m_busy = false;
  if (field) m_field = field->value();
  if (cut) m_cutOff = cut->value();
  // The distance has no label to refresh, so it is left for ReadControls to pick up.
  if (QSlider* s = Slider(IDC_INTENSITY)) m_intensity = s->value();
  WriteTexts();
}

std::vector<LightRecord> CLightDlg::Lights() {
  StoreShown();
  std::vector<LightRecord> out;
  out.reserve(m_lights.size());
  for (const NamedLight& l : m_lights) out.push_back(l.record);
  return out;
}

bool CLightDlg::WriteLightBlock(std::string& out) {
  StoreShown();
  return ShWriteLightBlock(m_lights, out);
}

bool CLightDlg::ReadLightBlock(const std::string& bytes, size_t& pos) {
  std::vector<NamedLight> read;
  // Reads into a local list, so a failed read leaves the dialog's lights and selection as they
  // were.
  if (!ShReadLightBlock(bytes, pos, read)) return false;
  m_lights = std::move(read);
  // Without this, the ShowSelection below would store the old controls over one of the lights just
  // read.
  m_shown = -1;
  if (QListWidget* list = List()) {
    m_busy = true;
    list->clear();
    for (const NamedLight& l : m_lights) list->addItem(QString::fromStdString(l.name));
    list->setCurrentRow(m_lights.empty() ? -1 : 0);
    m_busy = false;
  }
  ShowSelection();
  return true;
}

bool CLightDlg::WriteScene(std::vector<SceneLight>& out) {
  StoreShown();
  std::vector<SceneLight> lights;
  for (const NamedLight& l : m_lights) {
    // A single name that doesn't fit fails the whole call, and out keeps its former contents
    // because it is replaced only after the loop.
    if (!ShLightNameFits(l.name)) return false;
    std::string bytes;
    ShLightToBytes(l.record, bytes);
    SceneLight s;
    s.name = l.name;
    // The copy is bounded only by the source, so the bytes from ShLightToBytes must not outnumber
    // the elements of s.record.
    std::copy(bytes.begin(), bytes.end(), s.record.begin());
    lights.push_back(std::move(s));
  }
  out = std::move(lights);
  return true;
}

bool CLightDlg::ReadScene(const std::vector<SceneLight>& in) {
  std::vector<NamedLight> lights;
  std::string block;
  for (const SceneLight& s : in) {
    NamedLight l{s.name, {}};
    // All records are decoded before the dialog is touched, so one bad record rejects the scene
    // and keeps the present lights.
    if (!ShLightFromBytes(reinterpret_cast<const char*>(s.record.data()), s.record.size(), l.record)) return false;
    lights.push_back(std::move(l));
  }
  // The lights go through the block form so that ReadLightBlock remains the one place that
  // replaces the list and resets the selection.
  if (!ShWriteLightBlock(lights, block)) return false;
  size_t pos = 0;
  return ReadLightBlock(block, pos);
}

bool CLightDlg::RestorePlacement() { return RestoreShadraPlacement(GetDialog(), kPlacementSection, false); }
bool CLightDlg::SavePlacement() { return SaveShadraPlacement(GetDialog(), kPlacementSection); }
