/*
 * Runs the photo engraving dialog from a stored picture to a finished halftone image. SetPicture
 * keeps the bytes, DoModal decodes them into m_source, and OnInitDialog fills the controls and
 * queues a first preview. User actions come in through OnCommand and the focus watches, which move
 * values between controls and members with UpdateData. Preview and OK both go through Compute to
 * Treat, which replaces m_result on success. The preview pane only borrows a pointer to m_result,
 * so it has to let go before that image is replaced.
 */
#include "imagelib/dialogs/photoengravedlg.h"

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSlider>
#include <QtWidgets/QWidget>

#include <cmath>
#include <initializer_list>
#include <new>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "imagelib/dialogs/dialogids.h"
#include "imagelib/photoengrave.h"
#include "kxfocuswatch.h"
#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using PhotoDlg = CPhotoEngraveDlg;

// These names tie the Custom entries of the control table to the factories in
// RegisterPhotoControls, so both sides use the same constants.
constexpr const char kPhotoTrackBarClass[] = "QvPhotoTrackBar";
constexpr const char kPhotoPaneClass[] = "QvPhotoPreviewPane";
constexpr const char kPhotoProgressClass[] = "QvPhotoProgress";
// Each group text serves twice: as the caption of a group box and as the name by which other
// entries say which box they belong to. A text changed in only one of the two places would break
// that link.
constexpr const char kPhotoDimension[] = "Engraving dimension";
constexpr const char kPhotoTreatments[] = "Treatments";
constexpr const char kPhotoEngravingType[] = "Engraving type";
constexpr const char kPhotoPreviewGroup[] = "Preview";

// The order of the four radio buttons matters: it has to match m_stepChoice, 0 for "Fast" up to 3
// for "Customize step", although their ids do not ascend. The kGroup flags on "Fast" and on the
// step field mark where the run of radio buttons starts and where the next group begins.
const qv::ui::ControlSpec kPhotoControls[] = {
    {1032, Ctl::GroupBox, kPhotoDimension},
    {PhotoDlg::IDC_WIDTH, Ctl::Edit, "Width :", kPhotoDimension, nullptr, 0, nullptr, "Width of the engraving"},
    {PhotoDlg::IDC_HEIGHT, Ctl::Edit, "Height :", kPhotoDimension, nullptr, 0, nullptr, "Height of the engraving"},
    {PhotoDlg::IDC_KEEP_SCALING, Ctl::Check, "Keep scaling ", kPhotoDimension, nullptr, 0, nullptr,
     "Keep the picture's proportions when one length is changed"},
    {1038, Ctl::GroupBox, kPhotoEngravingType},
    {PhotoDlg::IDC_FAST, Ctl::Radio, "Fast", kPhotoEngravingType, nullptr, qv::ui::kGroup, nullptr,
     "A dot every 0.254 mm"},
    {PhotoDlg::IDC_STANDARD, Ctl::Radio, "Standard", kPhotoEngravingType, nullptr, 0, nullptr, "A dot every 0.2 mm"},
    {PhotoDlg::IDC_THIN, Ctl::Radio, "Thin", kPhotoEngravingType, nullptr, 0, nullptr, "A dot every 0.127 mm"},
    {PhotoDlg::IDC_CUSTOM_STEP, Ctl::Radio, "Customize step", kPhotoEngravingType, nullptr, 0, nullptr,
     "Type the distance between two dots"},
    {PhotoDlg::IDC_STEP, Ctl::Edit, "Step", kPhotoEngravingType, nullptr, qv::ui::kGroup, nullptr,
     "Distance between two dots: one pixel of the result"},
    {PhotoDlg::IDC_MAX_DEPTH, Ctl::Edit, "Maximum depth ", kPhotoEngravingType, nullptr, 0, nullptr,
     "Depth of the engraving at the darkest dots"},
    {1171, Ctl::GroupBox, kPhotoTreatments},
    {1181, Ctl::Picture, nullptr, kPhotoTreatments},
    {PhotoDlg::IDC_HALFTONE, Ctl::DropList, "Halftone type", kPhotoTreatments, nullptr, 0, nullptr,
     "How the grey levels become dots"},
    {PhotoDlg::IDC_NEGATIVE, Ctl::Check, "Negative image", kPhotoTreatments, nullptr, 0, nullptr,
     "Invert the grey levels"},
    {1177, Ctl::Picture, nullptr, kPhotoTreatments},
    {PhotoDlg::IDC_BRIGHTNESS, Ctl::Custom, nullptr, kPhotoTreatments, nullptr, qv::ui::kNoLabel, kPhotoTrackBarClass,
     "Brightness"},
    {1189, Ctl::Static, "-50 %        0        50 %", kPhotoTreatments},
    {1178, Ctl::Picture, nullptr, kPhotoTreatments},
    {PhotoDlg::IDC_CONTRAST, Ctl::Custom, nullptr, kPhotoTreatments, nullptr, qv::ui::kNoLabel, kPhotoTrackBarClass,
     "Contrast"},
    {1190, Ctl::Static, "-50 %        0        50 %", kPhotoTreatments},
    {PhotoDlg::IDC_SMOOTHING, Ctl::Button, "Smoothing", kPhotoTreatments, nullptr, 0, nullptr, "Smoothing"},
    {PhotoDlg::IDC_EDGE_ENHANCE, Ctl::Button, "Edge Enhance", kPhotoTreatments, nullptr, 0, nullptr, "Edge Enhance"},
    {1174, Ctl::GroupBox, kPhotoPreviewGroup},
    {PhotoDlg::IDC_PREVIEW_PANE, Ctl::Custom, nullptr, kPhotoPreviewGroup, nullptr, qv::ui::kNoLabel, kPhotoPaneClass},
    {PhotoDlg::IDC_PROGRESS, Ctl::Custom, nullptr, kPhotoPreviewGroup, nullptr, qv::ui::kNoLabel | qv::ui::kHidden,
     kPhotoProgressClass},
    {PhotoDlg::IDC_PREVIEW, Ctl::Button, "Preview", kPhotoPreviewGroup, nullptr, 0, nullptr,
     "Show the treatment of the picture with these settings"},
    {PhotoDlg::IDC_TIP, Ctl::Static,
     "Tips: You can create a mask to delimit the bitmap's active surface in which you want to work. Therefore "
     "select curves besides the bitmap in the drawing."},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Make the engraving picture"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close and leave the picture as it is"},
};
const qv::ui::DialogTemplate kPhotoTemplate{PhotoDlg::IDD, "Photo", kPhotoControls};

// The sunken pane the preview is painted in: the image fitted to its physical proportions and
// centred, one pixel in from the edge.
class PhotoPreviewPane : public QFrame {
 public:
  // The one-pixel frame is the reason for the "- 2" in paintEvent and in Treat; a thicker line
  // would need both changed.
  explicit PhotoPreviewPane(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(1);
    setMinimumSize(220, 160);
  }
  // The pane does not own the image, which must live until another pointer or null is set here.
  // Null leaves just the frame and background.
  void SetImage(const Bmp* image) {
    m_image = image;
    update();
  }
  QSize sizeHint() const override { return {280, 200}; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    if (!m_image) return;
    int w = 0, h = 0;
    PhotoFitToPane(width() - 2, height() - 2, m_image->GetPhysicalWidth(), m_image->GetPhysicalHeight(), w, h);
    if (w <= 0 || h <= 0) return;
    QPainter p(this);
    // The space left over is halved on each side and shifted by the frame's pixel. An image fitted
    // to 278 x 139 in a 280 x 200 pane lands at x = 1 + 0 / 2 = 1 and y = 1 + 59 / 2 = 30.
    BmpView(m_image).Draw(p, QRect(1 + (width() - 2 - w) / 2, 1 + (height() - 2 - h) / 2, w, h));
  }

 private:
  const Bmp* m_image = nullptr;
};

// Runs at static initialisation and again in every constructor, so a name already registered is
// skipped.
void RegisterPhotoControls() {
  if (!qv::ui::IsControlClassRegistered(kPhotoTrackBarClass))
    qv::ui::RegisterControlClass(kPhotoTrackBarClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      // DoDataExchange and OnInitDialog look for a QSlider with qobject_cast; with another widget
      // type here they would silently pass over brightness and contrast.
      auto* bar = new QSlider(Qt::Horizontal, parent);
      bar->setTickPosition(QSlider::TicksBelow);
      return bar;
    });
  if (!qv::ui::IsControlClassRegistered(kPhotoPaneClass))
    qv::ui::RegisterControlClass(kPhotoPaneClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new PhotoPreviewPane(parent);
    });
  if (!qv::ui::IsControlClassRegistered(kPhotoProgressClass))
    qv::ui::RegisterControlClass(kPhotoProgressClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      auto* bar = new QProgressBar(parent);
      // The range matches the percentage that PhotoProgressStep receives.
      bar->setRange(0, 100);
      return bar;
    });
}
// Registered with the library, so that whoever lists the program's templates can build this one.
const bool kPhotoControlsRegistered = (RegisterPhotoControls(), true);

// The pictures of the dialog when no resource library gives them, drawn on the button face.
QImage PhotoPicture(int which) {
  QImage picture(24, 24, QImage::Format_RGB32);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  // Smooth edges for the pictures except 823, whose hard pixels show what edge enhancement means.
  p.setRenderHint(QPainter::Antialiasing, which != 823);
  p.setPen(QPen(Qt::black, 1));
  switch (which) {
    case 822:  // brightness: a sun
      p.setBrush(QColor(255, 255, 0));
      for (int i = 0; i < 8; ++i) {
        // Eight rays 45 degrees apart, from radius 7 to radius 11, clear of the disc of radius 5.
        // For i = 2 the ray runs from (12, 19) to (12, 23).
        const double a = i * 3.14159265358979 / 4;
        p.drawLine(QPointF(12 + 7 * std::cos(a), 12 + 7 * std::sin(a)),
                   QPointF(12 + 11 * std::cos(a), 12 + 11 * std::sin(a)));
      }
      p.drawEllipse(QPointF(12, 12), 5, 5);
      break;
    case 219:  // contrast: a half-filled circle
      p.setBrush(Qt::white);
      p.drawEllipse(QPointF(12, 12), 9, 9);
      p.setBrush(Qt::black);
      // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock:
      // starting at 90 and spanning 180 fills the left half.
      p.drawPie(QRectF(3, 3, 18, 18), 90 * 16, 180 * 16);
      break;
    case 224:  // halftone: dots growing across
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      // The radius grows with the column, from 0.5 at i = 0 to 2.3 at i = 3. The centres are 6
      // pixels apart, so even the largest dots do not touch.
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) p.drawEllipse(QPointF(3 + 6 * i, 3 + 6 * j), 0.5 + 0.6 * i, 0.5 + 0.6 * i);
      break;
    default: {  // a head, soft-edged (smoothing, 824) or sharp-edged (edge enhancement, 823)
      const QColor face = which == 824 ? QColor(96, 96, 96) : Qt::black;
      p.setBrush(face);
      p.setPen(which == 824 ? QPen(QColor(144, 144, 144), 3) : QPen(Qt::black, 1));
      p.drawEllipse(QPointF(12, 9), 5, 6);
      // The rectangle reaches below the 24-pixel picture, but only its upper half is drawn:
      // shoulders from y = 15 down to a flat edge at y = 22.
      p.drawChord(QRectF(4, 15, 16, 14), 0, 180 * 16);
      break;
    }
  }
  return picture;
}

QImage PhotoBitmap(UINT id) {
  QImage picture = KxFindBitmapResource(id);
  return picture.isNull() ? PhotoPicture(static_cast<int>(id)) : picture;
}

// The progress callback given to PhotoEngrave. `data` has to be the QProgressBar pointer itself,
// or null when the dialog has no bar, because a cast from void* checks nothing. repaint() draws at
// once, whereas update() would wait for the event loop, which does not run during the calculation.
void PhotoProgressStep(void* data, int percent) {
  if (auto* bar = static_cast<QProgressBar*>(data)) {
    bar->setValue(percent);
    bar->repaint();
  }
}

}  // namespace

// The starting step agrees with m_stepChoice = 0, the "Fast" preset.
CPhotoEngraveDlg::CPhotoEngraveDlg(CWnd* parent) : KxDialog(kPhotoTemplate, parent), m_step(kStepFast) {
  RegisterPhotoControls();
}

CPhotoEngraveDlg::~CPhotoEngraveDlg() = default;

// Copies the bytes, so the caller's block is not needed after the call. The signs of the lengths
// are dropped. A null pointer or a size of zero or less gives an empty range, which clears any
// earlier picture and makes DoModal return -1.
void CPhotoEngraveDlg::SetPicture(const void* dib, int size, double width, double height) {
  const auto* bytes = static_cast<const unsigned char*>(dib);
  m_dib.assign(bytes, bytes && size > 0 ? bytes + size : bytes);
  m_pictureWidth = std::fabs(width);
  m_pictureHeight = std::fabs(height);
}

void CPhotoEngraveDlg::SetMaskDrawer(std::function<Bmp1*(int, int)> drawer) { m_maskDrawer = std::move(drawer); }

// Decodes the picture anew for each run. The other methods use m_source without testing it, so the
// dialog must not open when decoding fails. The physical size is set before opening because
// OnInitDialog takes the first width and height from it.
int CPhotoEngraveDlg::DoModal() {
  m_source.reset(m_dib.empty() ? nullptr : Bmp::FromPackedDib(m_dib.data(), static_cast<int>(m_dib.size())));
  if (!m_source) return -1;
  m_source->SetPhysicalSize(m_pictureWidth, m_pictureHeight);
  return KxDialog::DoModal();
}

void CPhotoEngraveDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_EDGE_ENHANCE, m_edgeEnhance);
  DDX_Check(pDX, IDC_KEEP_SCALING, m_keepScaling);
  DDX_Check(pDX, IDC_NEGATIVE, m_negative);
  DDX_Check(pDX, IDC_SMOOTHING, m_smoothing);
  DDX_Radio(pDX, IDC_FAST, m_stepChoice);
  DDX_Length(pDX, IDC_MAX_DEPTH, m_maxDepth);
  DDX_Length(pDX, IDC_HEIGHT, m_height);
  DDX_Length(pDX, IDC_WIDTH, m_width);
  DDX_Length(pDX, IDC_STEP, m_step);
  const bool save = pDX->m_bSaveAndValidate;
  // The sliders and the list are exchanged by hand, in the direction `save` gives. A control that
  // is not found leaves its member unchanged.
  for (auto [id, value] : {std::pair{IDC_BRIGHTNESS, &m_brightness}, std::pair{IDC_CONTRAST, &m_contrast}})
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(id))) {
      if (save)
        *value = bar->value();
      else
        bar->setValue(*value);
    }
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_HALFTONE))) {
    if (save)
      m_halftone = combo->currentIndex() < 0 ? 0 : combo->currentIndex();
    else
      combo->setCurrentIndex(m_halftone);
  }
}

BOOL CPhotoEngraveDlg::OnInitDialog() {
  NameDialogControls(*this);
  for (auto [id, bitmap] : {std::pair{IDC_SMOOTHING, 824u}, std::pair{IDC_EDGE_ENHANCE, 823u}})
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) {
      const QImage picture = AdjustBmp(this, PhotoBitmap(bitmap), 0, 0);
      // Smoothing and edge enhancement are push buttons in the table. Making them checkable lets
      // them stay down, so that DoDataExchange can treat them like check boxes.
      button->setCheckable(true);
      button->setIcon(QIcon(QPixmap::fromImage(picture)));
      button->setIconSize(picture.size());
    }
  for (auto [id, bitmap] : {std::pair{1177, 822u}, std::pair{1178, 219u}, std::pair{1181, 224u}})
    if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(id)))
      label->setPixmap(QPixmap::fromImage(AdjustBmp(this, PhotoBitmap(bitmap), 0, 0)));
  // The list entries and slider ranges are set before the base OnInitDialog shows the members: Qt
  // limits a slider's value to its current range, 0 to 99 by default, and cannot select an entry
  // that is not there yet.
  if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_HALFTONE))) {
    combo->clear();
    combo->addItems({QStringLiteral("Table screen"), QStringLiteral("Error diffusion"),
                     QStringLiteral("Ordered pattern")});
  }
  for (int id : {IDC_BRIGHTNESS, IDC_CONTRAST})
    if (auto* bar = qobject_cast<QSlider*>(GetDlgItemWidget(id))) {
      bar->setRange(-127, 127);
      bar->setTickInterval(32);
      bar->setSingleStep(1);
      bar->setPageStep(32);
    }
  // Halftone, brightness, contrast and both lengths start afresh at every opening. The remaining
  // members, such as the maximum depth, step and negative, keep what the caller or an earlier run
  // left in them.
  m_halftone = 0;
  m_brightness = m_contrast = 0;
  m_width = m_source->GetPhysicalWidth();
  m_height = m_source->GetPhysicalHeight();
  KxDialog::OnInitDialog();  // shows the members
  ShowStepLock();

  // Until the first preview the result is a plain copy of the source; m_previewShown tells the two
  // states apart.
  m_result.reset(m_source->MakeLike());
  if (m_result) m_result->Assign(*m_source);
  m_mask.reset();
  m_previewShown = false;

  for (int id : {IDC_WIDTH, IDC_HEIGHT, IDC_STEP})
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] { AfterLeaving(id); });
  // The first preview as soon as the window shows.
  if (QWidget* window = GetDialog())
    QTimer::singleShot(0, window, [this, window] {
      if (window->isVisible()) OnCommand(IDC_PREVIEW, BN_CLICKED);  // not once the dialog has ended
    });
  return TRUE;
}

// Goes by the member, not the radio button, so UpdateData(TRUE) has to come first after a click.
void CPhotoEngraveDlg::ShowStepLock() {
  if (CWnd* step = GetDlgItem(IDC_STEP)) step->EnableWindow(m_stepChoice == 3 ? TRUE : FALSE);
}

// Applies "Keep scaling " after a length field loses the focus. The exchange can itself move the
// focus and call this again; m_inCheck turns that inner call away, and there must be no return
// between setting and clearing it.
void CPhotoEngraveDlg::AfterLeaving(int id) {
  if (m_inCheck || !GetDialog() || !GetDialog()->isVisible()) return;
  m_inCheck = true;
  if (UpdateData(TRUE) && m_keepScaling && id != IDC_STEP) {
    // The ratio comes from the source and not from the fields, so repeated edits do not add up
    // rounding errors. For a picture of 0.2 x 0.1 m, typing a width of 0.3 gives a height of 0.3 *
    // 0.1 / 0.2 = 0.15. A zero side is not divided by, and the other length stays.
    const double w = m_source->GetPhysicalWidth(), h = m_source->GetPhysicalHeight();
    if (id == IDC_WIDTH && w > 0)
      m_height = m_width.GetValue() * h / w;
    else if (id == IDC_HEIGHT && h > 0)
      m_width = m_height.GetValue() * w / h;
    UpdateData(FALSE);
  }
  m_inCheck = false;
}

BOOL CPhotoEngraveDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (id) {
    case IDC_KEEP_SCALING:
      if (UpdateData(TRUE) && m_keepScaling) {
        const double w = m_source->GetPhysicalWidth();
        if (w > 0) m_height = m_width.GetValue() * m_source->GetPhysicalHeight() / w;
        UpdateData(FALSE);
      }
      return TRUE;
    case IDC_FAST:
    case IDC_STANDARD:
    case IDC_THIN:
      if (UpdateData(TRUE)) {
        // The order matters: UpdateData(TRUE) also reads the step field into m_step, so the preset
        // is stored after it and then shown with UpdateData(FALSE).
        m_step = id == IDC_FAST ? kStepFast : id == IDC_STANDARD ? kStepStandard : kStepThin;
        UpdateData(FALSE);
      }
      ShowStepLock();
      return TRUE;
    case IDC_CUSTOM_STEP:
      // The step keeps its last value, which becomes the starting point for typing.
      UpdateData(TRUE);
      ShowStepLock();
      return TRUE;
    case IDC_NEGATIVE:
    case IDC_EDGE_ENHANCE:
    case IDC_SMOOTHING:
      // Only takes the new state; the pane changes at the next Preview.
      UpdateData(TRUE);
      return TRUE;
    case IDC_PREVIEW:
      // When Compute fails, m_result and the pane both keep the previous image.
      if (UpdateData(TRUE) && Compute(false)) {
        m_previewShown = true;
        if (auto* pane = dynamic_cast<PhotoPreviewPane*>(GetDlgItemWidget(IDC_PREVIEW_PANE)))
          pane->SetImage(m_result.get());
      }
      return TRUE;
    default:
      return KxDialog::OnCommand(id, code);
  }
}

// Makes the final image at one pixel per step, replacing the preview in m_result. On failure the
// dialog stays open, and `tooLarge` picks the message.
void CPhotoEngraveDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  bool tooLarge = false;
  if (!Compute(true, tooLarge)) {
    MessageBox(tooLarge ? "The engraving has too many dots at this step: make the engraving smaller or the step larger."
                        : "The engraving size holds no dot at this step: make the engraving larger or the step smaller.",
               "Photo", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}

// Turns a failed allocation into an ordinary "too large" result. m_result is still the earlier
// image then, because Treat replaces it only after the new one is complete.
bool CPhotoEngraveDlg::Compute(bool atSteps, bool& tooLarge) {
  tooLarge = false;
  auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
  try {
    return Treat(atSteps, tooLarge, bar);
  } catch (const std::bad_alloc&) {
    // A size pictures hold, but more than the memory of the moment takes.
    if (bar) bar->hide();
    m_mask.reset();
    tooLarge = true;
    return false;
  }
}

bool CPhotoEngraveDlg::Treat(bool atSteps, bool& tooLarge, QProgressBar* bar) {
  int w = 0, h = 0;
  if (atSteps) {
    // The pixel count follows from length and step: 0.1 m at the standard step of 0.0002 m is 500
    // dots.
    if (!PhotoFinalSize(m_width.GetValue(), m_height.GetValue(), m_step.GetValue(), w, h, &tooLarge)) return false;
  } else {
    QWidget* pane = GetDlgItemWidget(IDC_PREVIEW_PANE);
    if (!pane) return false;
    // The preview's pixel count depends on the pane and the proportions, not on the step.
    PhotoFitToPane(pane->width() - 2, pane->height() - 2, m_width.GetValue(), m_height.GetValue(), w, h);
    if (w < 1 || h < 1) return false;
    // Stored before the engraving, so these sizes tell of the last attempt, even one that fails
    // later.
    m_previewWidth = w;
    m_previewHeight = h;
  }
  if (bar) {
    bar->setValue(0);
    bar->show();
  }
  PhotoEngraveSettings settings;
  settings.width = m_width.GetValue();
  settings.height = m_height.GetValue();
  settings.brightness = m_brightness;
  settings.contrast = m_contrast;
  settings.smoothing = m_smoothing != 0;
  settings.edgeEnhance = m_edgeEnhance != 0;
  settings.negative = m_negative != 0;
  settings.halftone = m_halftone;
  // The mask is drawn at the same w x h as the result so that their pixels correspond. m_mask
  // takes ownership of it, and without a drawer it becomes null.
  m_mask.reset(m_maskDrawer ? m_maskDrawer(w, h) : nullptr);
  if (m_mask) m_mask->SetBlackWhitePalette();
  Bmp* made = PhotoEngrave(*m_source, w, h, settings, m_mask.get(), &PhotoProgressStep, bar);
  if (bar) bar->hide();
  if (!made) {
    // A source whose 32-bit working copy is no picture.
    tooLarge = !Bmp::CanHold(m_source->GetWidth(), m_source->GetHeight(), Bmp::kTrueColour);
    return false;
  }
  // The pane paints the old image until it is given the new one.
  if (auto* pane = dynamic_cast<PhotoPreviewPane*>(GetDlgItemWidget(IDC_PREVIEW_PANE))) pane->SetImage(nullptr);
  // Takes ownership of the new image and deletes the old one, which the pane has just released.
  // For a preview, OnCommand then hands the new image to the pane.
  m_result.reset(made);
  return true;
}
