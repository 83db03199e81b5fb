/*
 * Edits one material in a modeless window: m_values holds the record, m_switch the ticks of the
 * map channels and m_maps the pictures behind them. FillFromRecord loads all three and
 * TakeIntoRecord gathers them again. The channels share one tiling popup, and m_editedTiling tells
 * whose tiling it holds. A preview goes from RequestPreview to a worker thread and comes back
 * through a queued call to OnPreviewPicture, with m_busy keeping a second request out until then.
 * Tables indexed by Channel tie controls to channels, so their order must agree.
 */
#include "materialeditordlg.h"

#include <QtCore/QEvent>
#include <QtGui/QCursor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>

#include <cstdlib>
#include <memory>

#include "afx/cstring.h"
#include "imagebutton.h"
#include "imagelib/renderimage.h"
#include "kxfocuswatch.h"
#include "mappingadjustdlg.h"
#include "relief/grid/zmvectoriel.h"
#include "shadra/imgconvert.h"
#include "shpicture.h"
#include "shadra/placement.h"
#include "shadra/previewthread.h"
#include "ui/buttonicons.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using ME = CMaterialEditorDlg;

// Runs an action whenever the watched window is hidden, however it is hidden.
class ShMatEdHideWatch : public QObject {
 public:
  // The watch is a child of the watched window and is deleted with it; the action must stay
  // callable until then.
  ShMatEdHideWatch(QWidget* watched, std::function<void()> action) : QObject(watched), m_action(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::Hide) m_action();
    return QObject::eventFilter(object, event);
  }

 private:
  std::function<void()> m_action;
};

constexpr const char kShMatEdSpinClass[] = "ShadraMixSpin";
constexpr int kShMatEdPreviewW = 160, kShMatEdPreviewH = 120;

constexpr const char kShMatEdColour[] = "Color";
constexpr const char kShMatEdSurface[] = "Surface";
constexpr const char kShMatEdMaps[] = "Maps";
constexpr const char kShMatEdPreviewGroup[] = "Preview";
constexpr const char kShMatEdTilingTip[] = "Set Tiling";

QWidget* ShMatEdSpinFactory(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* s = new QSpinBox(parent);
  s->setRange(0, 100);
  return s;
}

const qv::ui::ControlSpec kShMatEdControls[] = {
    {ME::IDC_COLOUR, Ctl::Button, "Color...", kShMatEdColour, nullptr, 0, nullptr, "Choose the material's colour"},
    {ME::IDC_COLOUR_MAP_ON, Ctl::Check, "Color map", kShMatEdColour, nullptr, 0, nullptr,
     "Take the colour from a picture"},
    {1166, Ctl::Custom, nullptr, kShMatEdColour, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The colour picture: click to choose it"},
    {1174, Ctl::Button, "Tiling...", kShMatEdColour, nullptr, 0, nullptr, kShMatEdTilingTip},
    {ME::IDC_MIX_SEPARATOR, Ctl::Static, "", kShMatEdColour, nullptr, qv::ui::kNoLabel},
    {ME::IDC_MIX, Ctl::Edit, "Mix:", kShMatEdColour, nullptr, 0, nullptr,
     "Share of the constant colour mixed with the picture (0 to 100)"},
    {ME::IDC_MIX_SPIN, Ctl::Custom, nullptr, kShMatEdColour, nullptr, qv::ui::kNoLabel, kShMatEdSpinClass,
     "Share of the constant colour mixed with the picture"},
    {ME::IDC_MIX_LABEL, Ctl::Static, "%", kShMatEdColour, nullptr, qv::ui::kNoLabel},

    {ME::IDC_DIFFUSE, Ctl::Edit, "Diffuse:", kShMatEdSurface, nullptr, 0, nullptr, "Diffuse coefficient (0 to 1)"},
    {ME::IDC_DIFFUSE_MAP_ON, Ctl::Check, "Diffuse map", kShMatEdSurface},
    {1168, Ctl::Custom, nullptr, kShMatEdSurface, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The diffuse picture: click to choose it"},
    {1173, Ctl::Button, "Tiling...", kShMatEdSurface, nullptr, 0, nullptr, kShMatEdTilingTip},
    {ME::IDC_SPECULAR, Ctl::Edit, "Specular:", kShMatEdSurface, nullptr, 0, nullptr, "Specular coefficient (0 to 1)"},
    {ME::IDC_SPECULAR_MAP_ON, Ctl::Check, "Specular map", kShMatEdSurface},
    {1169, Ctl::Custom, nullptr, kShMatEdSurface, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The specular picture: click to choose it"},
    {1177, Ctl::Button, "Tiling...", kShMatEdSurface, nullptr, 0, nullptr, kShMatEdTilingTip},
    {ME::IDC_EXPONENT, Ctl::Edit, "Exponent:", kShMatEdSurface, nullptr, 0, nullptr,
     "Specular exponent: the higher, the smaller the highlight (1 to 10000)"},
    {ME::IDC_TRANSPARENCY, Ctl::Edit, "Transparency:", kShMatEdSurface, nullptr, 0, nullptr,
     "Transparency coefficient (0 to 1)"},
    {ME::IDC_TRANSPARENCY_MAP_ON, Ctl::Check, "Transparency map", kShMatEdSurface},
    {1170, Ctl::Custom, nullptr, kShMatEdSurface, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The transparency picture: click to choose it"},
    {1175, Ctl::Button, "Tiling...", kShMatEdSurface, nullptr, 0, nullptr, kShMatEdTilingTip},
    {ME::IDC_REFRACTION, Ctl::Edit, "Refraction:", kShMatEdSurface, nullptr, 0, nullptr,
     "Refraction index (1 or more)"},
    {ME::IDC_REFLECTION, Ctl::Edit, "Reflection:", kShMatEdSurface, nullptr, 0, nullptr,
     "Reflection coefficient (0 to 1)"},
    {ME::IDC_REFLECTION_MAP_ON, Ctl::Check, "Reflection map", kShMatEdSurface},
    {1171, Ctl::Custom, nullptr, kShMatEdSurface, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The reflection picture: click to choose it"},
    {1178, Ctl::Button, "Tiling...", kShMatEdSurface, nullptr, 0, nullptr, kShMatEdTilingTip},

    {ME::IDC_BUMP_MAP_ON, Ctl::Check, "Bump map", kShMatEdMaps, nullptr, 0, nullptr,
     "Roughen the surface with a height map"},
    {1172, Ctl::Custom, nullptr, kShMatEdMaps, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The bump height map: click to choose it"},
    {1176, Ctl::Button, "Tiling...", kShMatEdMaps, nullptr, 0, nullptr, kShMatEdTilingTip},
    {ME::IDC_ENV_MAP_ON, Ctl::Check, "Environment map", kShMatEdMaps, nullptr, 0, nullptr,
     "Mirror a picture of the surroundings"},
    {1179, Ctl::Custom, nullptr, kShMatEdMaps, nullptr, qv::ui::kNoLabel, CImageButton::kClassName,
     "The environment picture: click to choose it"},
    {ME::IDC_ENV_COEF, Ctl::Edit, "Coefficient:", kShMatEdMaps, nullptr, 0, nullptr,
     "Share of the environment seen on the surface (0 to 1)"},

    {ME::IDC_PREVIEW_AREA, Ctl::Picture, nullptr, kShMatEdPreviewGroup, nullptr, qv::ui::kNoLabel},
    {ME::IDC_GROUND, Ctl::Check, "Ground", kShMatEdPreviewGroup, nullptr, 0, nullptr,
     "Stand the shape on a checkered floor"},
    {ME::IDC_SPHERE, Ctl::Radio, "Sphere", kShMatEdPreviewGroup, nullptr, qv::ui::kGroup, nullptr,
     "Show the material on a ball"},
    {ME::IDC_BOX, Ctl::Radio, "Box", kShMatEdPreviewGroup, nullptr, 0, nullptr, "Show the material on a cube"},
    {ME::IDC_PREVIEW, Ctl::Button, "Preview", kShMatEdPreviewGroup, nullptr, 0, nullptr,
     "Render the material on its shape"},
};
const qv::ui::DialogTemplate kShMatEdTemplate{ME::IDD, "Material Editor", kShMatEdControls};

// Runs while the constructor sets up its base class, because the template names the image button
// and the spin by class and both must be registered before the controls are made. The check lets a
// second editor be constructed without registering the spin again.
const qv::ui::DialogTemplate& ShMatEdRegistered() {
  ShRegisterImageButton();
  if (!qv::ui::IsControlClassRegistered(kShMatEdSpinClass))
    qv::ui::RegisterControlClass(kShMatEdSpinClass, &ShMatEdSpinFactory);
  return kShMatEdTemplate;
}

// Blanks around the number are allowed, anything else after it is not: " 0.3 " passes, "0.3a" and
// an empty field fail. v may be written even when false is returned, as with "0.3a", so use it
// after success alone.
bool ShMatEdParse(const char* text, double& v) {
  if (!text) return false;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (!*p) return false;
  char* end = nullptr;
  v = std::strtod(p, &end);
  if (end == p) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == 0;
}

// Indexed by Channel from Colour to Bump. Environment has no tiling and no entry, so OpenTiling
// must not be called for it.
constexpr const char* kShMatEdTilingCaption[] = {"Color Mapping",        "Diffuse Mapping",    "Specular Mapping",
                                                 "Transparency Mapping", "Reflection Mapping", "Bump Mapping"};


}  // namespace

CMaterialEditorDlg::CMaterialEditorDlg(ShadraResourceBases& bases, CWnd* owner)
    : KxDialog(ShMatEdRegistered(), owner), m_bases(bases), m_sink(std::make_unique<QObject>()) {}

CMaterialEditorDlg::~CMaterialEditorDlg() {
  // Kill, stop and start, then the thread is waited for; what it posted goes with the sink.
  m_thread.reset();
  // Must come after the thread is gone, since the thread's callback posts to this object. Qt drops
  // the queued calls of a deleted receiver, so no late picture reaches a dialog being destroyed.
  m_sink.reset();
}

BOOL CMaterialEditorDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  RestoreShadraPlacement(GetDialog(), kPlacementSection, false);
  for (int c = 0; c < ChannelCount; ++c)
    if (CImageButton* b = Thumbnail(static_cast<Channel>(c)))
      c == Bump ? b->SetDataBase(&m_bases.bumpMaps, true) : b->SetDataBase(&m_bases.images, false);
  // The popup has no owner window that would hide it along with the editor, hence the hide watch
  // below. It is created once and kept hidden, so OpenTiling has just to load and show it.
  m_popup = std::make_unique<CMappingAdjustDlg>();
  if (m_popup->Create()) m_popup->ShowWindow(SW_HIDE);
  m_caption = GetDialog()->windowTitle().toStdString();
  // Hidden by its close, by its owner or by the main window: the popup goes too.
  new ShMatEdHideWatch(GetDialog(), [this] {
    if (m_popup) m_popup->ShowWindow(SW_HIDE);
  });
  if (auto* spin = qobject_cast<QSpinBox*>(GetDlgItemWidget(IDC_MIX_SPIN)))
    QObject::connect(spin, &QSpinBox::valueChanged, spin, [this](int v) {
      SetDlgItemText(IDC_MIX, std::to_string(v).c_str());
      m_values.colourMix = v;
    });
  // The mix and the exponent take digits only; the spin follows what is typed in the mix.
  for (int id : {IDC_MIX, IDC_EXPONENT})
    if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItemWidget(id)))
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edit));
  // textEdited fires for the user's typing and not for text set by the program, so the spin's own
  // writes to the field do not come back here.
  if (auto* mix = qobject_cast<QLineEdit*>(GetDlgItemWidget(IDC_MIX)))
    if (auto* spin = qobject_cast<QSpinBox*>(GetDlgItemWidget(IDC_MIX_SPIN)))
      QObject::connect(mix, &QLineEdit::textEdited, spin, [spin](const QString& text) {
        bool ok = false;
        const int v = text.toInt(&ok);
        // An emptied field converts to no number and leaves the spin where it was.
        if (!ok) return;
        // Without the blocker the spin would rewrite the field during typing: 007 would turn into
        // 7. The spin clamps to its range, so for a typed 250 it shows 100 while the field keeps
        // 250 until the focus check.
        const QSignalBlocker quiet(spin);
        spin->setValue(v);
      });
  for (int id : {IDC_DIFFUSE, IDC_SPECULAR, IDC_TRANSPARENCY, IDC_REFLECTION, IDC_EXPONENT, IDC_REFRACTION, IDC_MIX,
                 IDC_ENV_COEF})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREVIEW_AREA))) label->setFixedSize(kShMatEdPreviewW, kShMatEdPreviewH);
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_PREVIEW))) b->setIcon(qv::ui::NamedIcon("media-playback-start"));
  for (int c = 0; c < Environment; ++c)
    if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(kTilingButton[c]))) b->setIcon(qv::ui::NamedIcon("transform-scale"));
  if (auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(IDC_COLOUR))) b->setIcon(qv::ui::NamedIcon("color-picker"));
  Refresh();
  QObject* sink = m_sink.get();
  m_thread = std::make_unique<ShadraPreviewThread>([this, sink](ImgTrueColor* picture) {
    // Owns the picture from the start, so it is freed even when the queued call is dropped with
    // the sink. A shared pointer also lets the functor be copied on its way through Qt.
    std::shared_ptr<ImgTrueColor> result(picture);
    QMetaObject::invokeMethod(sink, [this, result]() mutable {
      // OnPreviewPicture takes ownership of a raw pointer, which a shared pointer cannot release,
      // so it gets a copy of its own.
      auto* mine = new ImgTrueColor;
      mine->CopyFrom(*result);
      OnPreviewPicture(mine);
    }, Qt::QueuedConnection);
  });
  return TRUE;
}

// Moves the edit fields, ticks and radio buttons to or from the members. The colour, the tilings
// and the map names have no exchange here: OnCommand, StoreEditedTiling and TakeIntoRecord put
// their edits into m_values. Each range check follows the exchange of the field it checks, as MFC
// requires.
void CMaterialEditorDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_COLOUR_MAP_ON, m_switch[Colour]);
  DDX_Text(pDX, IDC_MIX, m_values.colourMix);
  DDV_MinMaxInt(pDX, m_values.colourMix, 0, 100);
  DDX_Text(pDX, IDC_DIFFUSE, m_values.diffuse);
  DDV_MinMaxFloat(pDX, m_values.diffuse, 0.0f, 1.0f);
  DDX_Check(pDX, IDC_DIFFUSE_MAP_ON, m_switch[Diffuse]);
  DDX_Text(pDX, IDC_SPECULAR, m_values.specular);
  DDV_MinMaxFloat(pDX, m_values.specular, 0.0f, 1.0f);
  DDX_Check(pDX, IDC_SPECULAR_MAP_ON, m_switch[Specular]);
  DDX_Text(pDX, IDC_EXPONENT, m_values.specularExponent);
  DDV_MinMaxInt(pDX, m_values.specularExponent, 1, 10000);
  DDX_Text(pDX, IDC_TRANSPARENCY, m_values.transparency);
  DDV_MinMaxFloat(pDX, m_values.transparency, 0.0f, 1.0f);
  DDX_Check(pDX, IDC_TRANSPARENCY_MAP_ON, m_switch[Transparency]);
  DDX_Text(pDX, IDC_REFRACTION, m_values.refractionIndex);
  DDX_Text(pDX, IDC_REFLECTION, m_values.reflection);
  DDV_MinMaxFloat(pDX, m_values.reflection, 0.0f, 1.0f);
  DDX_Check(pDX, IDC_REFLECTION_MAP_ON, m_switch[Reflection]);
  DDX_Check(pDX, IDC_BUMP_MAP_ON, m_switch[Bump]);
  DDX_Check(pDX, IDC_ENV_MAP_ON, m_switch[Environment]);
  DDX_Text(pDX, IDC_ENV_COEF, m_values.envCoef);
  DDX_Check(pDX, IDC_GROUND, m_ground);
  // m_shape becomes the position within the radio group that starts at IDC_SPHERE: 0 for the
  // sphere, 1 for the box. Reordering the radios in the control table would change its meaning.
  DDX_Radio(pDX, IDC_SPHERE, m_shape);
}

// Clicks on a channel's switch, tiling button or picture are found through the Channel tables
// first, the remaining buttons by id. Codes other than a click, and ids not known here, go to the
// base class.
BOOL CMaterialEditorDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  for (int c = 0; c < ChannelCount; ++c) {
    if (static_cast<int>(id) == kSwitch[c]) {
      UpdateData(TRUE);
      // The popup must not go on editing a channel that was just switched off. m_editedTiling is
      // kept, so what was typed is still stored by the next StoreEditedTiling.
      if (!m_switch[c] && m_editedTiling == c && m_popup) m_popup->ShowWindow(SW_HIDE);
      EnableChannels();
      return TRUE;
    }
    if (static_cast<int>(id) == kTilingButton[c]) {
      if (c != Environment) OpenTiling(static_cast<Channel>(c));
      return TRUE;
    }
    if (static_cast<int>(id) == kThumbnail[c]) {
      // The button has run its chooser already; a cancelled choice left it as it was.
      if (CImageButton* b = Thumbnail(static_cast<Channel>(c))) SetMap(static_cast<Channel>(c), b->Resource());
      return TRUE;
    }
  }
  switch (id) {
    case IDC_COLOUR: {
      QColor chosen(0, 0, 0);
      if (ChooseColour(chosen)) {
        // The components go from 0..255 to 0..1: 51 becomes 0.2.
        m_values.red = chosen.red() / 255.0f;
        m_values.green = chosen.green() / 255.0f;
        m_values.blue = chosen.blue() / 255.0f;
        Refresh();
      }
      return TRUE;
    }
    case IDC_PREVIEW: RequestPreview(); return TRUE;
    case IDC_GROUND:
    case IDC_SPHERE:
    case IDC_BOX: UpdateData(TRUE); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

bool CMaterialEditorDlg::ChooseColour(QColor& chosen) {
  const QColor c = QColorDialog::getColor(QColor(0, 0, 0), GetWidget(), "Color", QColorDialog::DontUseNativeDialog);
  if (!c.isValid()) return false;
  chosen = c;
  return true;
}

// Closing hides the window and keeps the dialog object with its values, so it can be shown again.
// The close callback runs before the hiding, which then takes the popup along through the hide
// watch.
void CMaterialEditorDlg::OnCancel() {
  if (m_onClose) m_onClose();
  ShowWindow(SW_HIDE);
}

// The pointer leads into m_values, so an assignment to m_values changes what it points at. The
// result is null for Environment and for a negative index.
ShTiling* CMaterialEditorDlg::TilingOf(int c) {
  switch (c) {
    case Colour: return &m_values.colourTiling;
    case Diffuse: return &m_values.diffuseTiling;
    case Specular: return &m_values.specularTiling;
    case Transparency: return &m_values.transparencyTiling;
    case Reflection: return &m_values.reflectionTiling;
    case Bump: return &m_values.bumpTiling;
    default: return nullptr;
  }
}

// A negative m_editedTiling means the popup holds no channel's tiling. A hidden popup is read as
// well, so values typed before it was hidden are not lost.
void CMaterialEditorDlg::StoreEditedTiling() {
  if (m_popup && m_editedTiling >= 0)
    if (ShTiling* t = TilingOf(m_editedTiling)) m_popup->GetValues(*t);
}

// EnableChannels leaves the tiling buttons enabled when a map is switched off, so the switch is
// tested here.
void CMaterialEditorDlg::OpenTiling(Channel c) {
  if (!m_switch[c] || !m_popup) return;
  // Must come before m_editedTiling changes: with the popup on Diffuse and a click on the colour's
  // tiling button, SetValues would otherwise overwrite the diffuse numbers just typed. Reopening
  // the same channel stores and reloads its own numbers.
  StoreEditedTiling();
  m_editedTiling = c;
  const ShTiling& t = *TilingOf(c);
  m_popup->SetValues(t.offsetX, t.offsetY, t.repeatsX, t.repeatsY);
  if (QWidget* w = m_popup->GetDialog()) {
    w->setWindowTitle(kShMatEdTilingCaption[c]);
    w->move(QCursor::pos());
    m_popup->ShowWindow(SW_SHOW);
    // Just behind the editor.
    if (QWidget* me = GetDialog()) me->raise();
  }
}

void CMaterialEditorDlg::SetMap(Channel c, ShResourceHandle resource) {
  m_maps[c] = std::move(resource);
  ShowThumbnail(c);
}

CImageButton* CMaterialEditorDlg::Thumbnail(Channel c) const {
  return dynamic_cast<CImageButton*>(GetDlgItemWidget(kThumbnail[c]));
}

void CMaterialEditorDlg::ShowThumbnail(Channel c) {
  CImageButton* b = Thumbnail(c);
  if (!b) return;
  b->SetResource(m_maps[c]);
  b->setToolTip(m_maps[c] ? QString::fromStdString(m_maps[c]->Name()) : QString("No picture: click to choose one"));
}

void CMaterialEditorDlg::FillFromRecord(const MaterialRecord& m) {
  const std::string* names[ChannelCount] = {&m.colourMap,       &m.diffuseMap, &m.specularMap, &m.transparencyMap,
                                            &m.reflectionMap,   &m.bumpMap,    &m.envMap};
  for (int c = 0; c < ChannelCount; ++c) {
    m_switch[c] = !names[c]->empty();
    CResourceDataBase& base = c == Bump ? m_bases.bumpMaps : m_bases.images;
    SetMap(static_cast<Channel>(c), names[c]->empty() ? ShResourceHandle() : base.FindOrLoad(*names[c]));
  }
  m_values = m;
  // The popup may still hold the previous material's tiling; without this reload the next
  // StoreEditedTiling would write it into the new one. It must follow the assignment to m_values,
  // because TilingOf points there.
  if (m_popup && m_editedTiling >= 0) {
    const ShTiling& t = *TilingOf(m_editedTiling);
    m_popup->SetValues(t.offsetX, t.offsetY, t.repeatsX, t.repeatsY);
  }
  m_picture.reset();
  Refresh();
}

// The order matters: fields and ticks first, then the popup, then the map names, which depend on
// the ticks just read, and the copy last.
void CMaterialEditorDlg::TakeIntoRecord(MaterialRecord& m) {
  if (GetDialog()) UpdateData(TRUE);
  StoreEditedTiling();
  std::string* names[ChannelCount] = {&m_values.colourMap,     &m_values.diffuseMap, &m_values.specularMap,
                                      &m_values.transparencyMap, &m_values.reflectionMap, &m_values.bumpMap,
                                      &m_values.envMap};
  // A name is stored if the channel is on and has a picture; a ticked channel without one gets an
  // empty name, and FillFromRecord would show it switched off. Unticking keeps m_maps, so ticking
  // again brings the picture back.
  for (int c = 0; c < ChannelCount; ++c)
    *names[c] = m_switch[c] && m_maps[c] ? m_maps[c]->Name() : std::string();
  m = m_values;
}

void CMaterialEditorDlg::Refresh() {
  if (!GetDialog()) return;
  UpdateData(FALSE);
  if (auto* spin = qobject_cast<QSpinBox*>(GetDlgItemWidget(IDC_MIX_SPIN))) {
    // Blocked because the spin's handler would write back to the field and to m_values.
    const QSignalBlocker quiet(spin);
    spin->setValue(m_values.colourMix);
  }
  if (QWidget* swatch = GetDlgItemWidget(IDC_COLOUR)) {
    // The casts cut off the fraction: 0.5 * 255 is 127.5 and gives 127. A grey of that value has
    // lightness 127, below 128, so the caption turns white.
    const QColor c(static_cast<int>(m_values.red * 255), static_cast<int>(m_values.green * 255),
                   static_cast<int>(m_values.blue * 255));
    swatch->setStyleSheet(QString("background-color: %1; color: %2").arg(c.name(), c.lightness() < 128 ? "white" : "black"));
  }
  PaintPreview();
  EnableChannels();
}

// The four coefficient channels are either-or: with the diffuse map ticked, its picture is enabled
// and the Diffuse field greyed. For colour the picture and the mix fields are enabled together,
// since the mix blends both, and the environment coefficient likewise goes with its map.
void CMaterialEditorDlg::EnableChannels() {
  auto enable = [this](int id, bool on) {
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
  };
  const bool colour = m_switch[Colour] != 0;
  for (int id : {kThumbnail[Colour], IDC_MIX_LABEL, IDC_MIX, IDC_MIX_SPIN, IDC_MIX_SEPARATOR}) enable(id, colour);
  const struct {
    Channel c;
    int edit;
  } pairs[] = {{Diffuse, IDC_DIFFUSE}, {Specular, IDC_SPECULAR}, {Transparency, IDC_TRANSPARENCY}, {Reflection, IDC_REFLECTION}};
  for (const auto& p : pairs) {
    enable(kThumbnail[p.c], m_switch[p.c] != 0);
    enable(p.edit, !m_switch[p.c]);
  }
  enable(kThumbnail[Bump], m_switch[Bump] != 0);
  enable(kThumbnail[Environment], m_switch[Environment] != 0);
  enable(IDC_ENV_COEF, m_switch[Environment] != 0);
}

void CMaterialEditorDlg::PaintPreview() {
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_PREVIEW_AREA));
  if (!label) return;
  QPixmap area(label->size());
  area.fill(QColor(0xC0, 0xC0, 0xC0));
  QPainter p(&area);
  if (m_picture) p.drawImage(1, 1, ShImgToQImage(*m_picture));
  p.setPen(Qt::black);
  // A one-pixel outline covers one pixel more than the size given, so 159 by 119 frames the 160 by
  // 120 area exactly.
  p.drawRect(0, 0, area.width() - 1, area.height() - 1);
  p.end();
  label->setPixmap(area);
}

// Sends the material as it stands now and greys the button until OnPreviewPicture answers.
// TakeIntoRecord copies into the request, so later edits do not reach a render under way.
void CMaterialEditorDlg::RequestPreview() {
  if (CWnd* b = GetDlgItem(IDC_PREVIEW)) b->EnableWindow(FALSE);
  if (m_busy || !m_thread) return;
  m_busy = true;
  ++m_requests;
  ShadraPreviewRequest request;
  TakeIntoRecord(request.material);
  request.floor = m_ground != 0;
  request.shape = m_shape;
  // Inside the one-pixel frame of the area.
  QWidget* area = GetDlgItemWidget(IDC_PREVIEW_AREA);
  request.width = area ? area->width() - 2 : kShMatEdPreviewW - 2;
  request.height = area ? area->height() - 2 : kShMatEdPreviewH - 2;
  // The maps are looked up here, where the databases live; the thread only reads the pictures.
  m_thread->Request(request, std::make_unique<ShPreparedMaps>(std::make_unique<ShResourceMaps>(m_bases), request.material));
}

// Takes ownership of picture. Runs in the dialog's thread, from the queued call set up in
// OnInitDialog, so m_busy and the widgets need no lock.
void CMaterialEditorDlg::OnPreviewPicture(ImgTrueColor* picture) {
  m_busy = false;
  m_picture.reset(picture);
  PaintPreview();
  if (CWnd* b = GetDlgItem(IDC_PREVIEW)) b->EnableWindow(TRUE);
}

bool CMaterialEditorDlg::SavePlacement() { return SaveShadraPlacement(GetDialog(), kPlacementSection); }

void CMaterialEditorDlg::HideAndSavePlacement() {
  ShowWindow(SW_HIDE);
  SavePlacement();
}

// Holds a text for each field that OnInitDialog watches; a newly watched field needs a case here
// and in Acceptable, or MessageBox is given null.
const char* CMaterialEditorDlg::MessageOf(int id) {
  switch (id) {
    case IDC_DIFFUSE: return "Diffuse coeficient must be between 0 and 1.";
    case IDC_SPECULAR: return "Specular coeficient must be between 0 and 1.";
    case IDC_TRANSPARENCY: return "Tranparency coeficient must be between 0 and 1.";
    case IDC_REFLECTION: return "Reflection coeficient must be between 0 and 1.";
    case IDC_EXPONENT: return "Specular exponent must be a positive and non nul integer.";
    case IDC_REFRACTION: return "Index of reflection must be higher than 1.0";
    case IDC_MIX: return "Please enter a value between 0 and 100.";
    case IDC_ENV_COEF: return "Coeficient must be between 0 and 1";
    default: return nullptr;
  }
}

// A field without a case accepts any number, but text that is no number fails for it too.
bool CMaterialEditorDlg::Acceptable(int id, const char* text) {
  double v = 0;
  if (!ShMatEdParse(text, v)) return false;
  switch (id) {
    case IDC_DIFFUSE:
    case IDC_SPECULAR:
    case IDC_TRANSPARENCY:
    case IDC_REFLECTION:
    case IDC_ENV_COEF: return v >= 0.0 && v <= 1.0;
    // Whole numbers alone pass: 2.5 is cut to 2, which differs from it, and is refused.
    case IDC_EXPONENT: return v > 0.0 && v == static_cast<double>(static_cast<long long>(v)) && v <= 2147483647.0;
    case IDC_REFRACTION: return v >= 1.0;
    case IDC_MIX: return v >= 0.0 && v <= 100.0;
    default: return true;
  }
}

void CMaterialEditorDlg::AfterLeaving(int id) {
  // The message box takes the focus away from the field again: that must not check it twice.
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  CString text;
  GetDlgItemText(id, text);
  if (Acceptable(id, static_cast<const char*>(text))) return;
  // Stays set until the field has the focus back, because both the box and setFocus move it.
  m_inCheck = true;
  MessageBox(MessageOf(id), nullptr, MB_OK | MB_ICONWARNING);
  if (QWidget* edit = GetDlgItemWidget(id)) {
    edit->setFocus();
    if (auto* line = qobject_cast<QLineEdit*>(edit)) line->selectAll();
  }
  m_inCheck = false;
}
