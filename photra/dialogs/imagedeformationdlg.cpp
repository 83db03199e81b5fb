/*
 * Deforms a second image made from the document's and hands the result back on OK. Setup creates
 * that image, OnInitDialog fills the fields and watches them for loss of focus, and each field
 * left goes through UpdateData, Convert and UpdateData again to bring its linked fields into line.
 * ApplyOperation reads the members, not the edit controls, so its callers exchange data first
 * where fresh input matters. It is reached from a click on the preview, the Preview button, the
 * flip and mirror buttons, or OK.
 */
#include "photra/dialogs/imagedeformationdlg.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>
#include <cmath>

#include "imagelib/bmp.h"
#include "imagelib/bmpview.h"
#include "kxfocuswatch.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using DeformationDlgT = CImageDeformationDlg;

constexpr const char kDeformationPreviewClass[] = "PhotraDeformationPreview";
constexpr const char kDeformationOperation[] = "Operation";
constexpr const char kDeformationParameters[] = "Parameters";
constexpr int kDeformationPreviewWidth = 420;
constexpr int kDeformationPreviewHeight = 340;

// The seven radio buttons must stay in the order of the Operation enum, because data exchange
// stores the position of the checked button in m_operation. Their ids must also stay consecutive
// for the range test in OnCommand.
const qv::ui::ControlSpec kDeformationControls[] = {
    {DeformationDlgT::IDC_PREVIEW_IMAGE, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kDeformationPreviewClass,
     "The image as deformed so far; a click applies the operation"},
    {1006, Ctl::GroupBox, kDeformationOperation},
    {DeformationDlgT::IDC_RESIZE, Ctl::Radio, "Resize", kDeformationOperation, nullptr, qv::ui::kGroup},
    {DeformationDlgT::IDC_RESAMPLE, Ctl::Radio, "Resample", kDeformationOperation},
    {1009, Ctl::Radio, "Horizontal Skew", kDeformationOperation},
    {1010, Ctl::Radio, "Vertical Skew", kDeformationOperation},
    {1011, Ctl::Radio, "Flip", kDeformationOperation},
    {1012, Ctl::Radio, "Mirror", kDeformationOperation},
    {DeformationDlgT::IDC_ROTATION, Ctl::Radio, "Rotation", kDeformationOperation},
    {1015, Ctl::GroupBox, kDeformationParameters},
    {DeformationDlgT::IDC_PIXELS_X, Ctl::Edit, "X size (pixels)", kDeformationParameters, "px", qv::ui::kGroup, nullptr,
     "New width in pixels"},
    {DeformationDlgT::IDC_PIXELS_Y, Ctl::Edit, "Y size (pixels)", kDeformationParameters, "px", 0, nullptr, "New height in pixels"},
    {DeformationDlgT::IDC_EVOLUTION_X, Ctl::Edit, "X evolution", kDeformationParameters, nullptr, 0, nullptr,
     "New width as a share of the present one"},
    {DeformationDlgT::IDC_EVOLUTION_Y, Ctl::Edit, "Y evolution", kDeformationParameters, nullptr, 0, nullptr,
     "New height as a share of the present one"},
    {DeformationDlgT::IDC_SIZE_X, Ctl::Edit, "X size", kDeformationParameters, nullptr, 0, nullptr, "New physical width"},
    {DeformationDlgT::IDC_SIZE_Y, Ctl::Edit, "Y size", kDeformationParameters, nullptr, 0, nullptr, "New physical height"},
    {DeformationDlgT::IDC_OFFSET_X, Ctl::Edit, "X offset", kDeformationParameters, "px", 0, nullptr,
     "Horizontal skew: how far the top row moves right"},
    {DeformationDlgT::IDC_OFFSET_X_PERCENT, Ctl::Edit, "X offset %", kDeformationParameters, nullptr, 0, nullptr,
     "Horizontal skew as a share of the width"},
    {DeformationDlgT::IDC_OFFSET_Y, Ctl::Edit, "Y offset", kDeformationParameters, "px", 0, nullptr,
     "Vertical skew: how far the last column moves up"},
    {DeformationDlgT::IDC_OFFSET_Y_PERCENT, Ctl::Edit, "Y offset %", kDeformationParameters, nullptr, 0, nullptr,
     "Vertical skew as a share of the height"},
    {DeformationDlgT::IDC_ANGLE, Ctl::Edit, "Angle", kDeformationParameters, nullptr, 0, nullptr, "Rotation angle"},
    {DeformationDlgT::IDC_PREVIEW, Ctl::Button, "Preview", kDeformationParameters, nullptr, 0, nullptr,
     "Rotate the image shown by the angle"},
    {DeformationDlgT::IDC_RESET, Ctl::Button, "Reset", nullptr, nullptr, 0, nullptr, "Start again from the document's image"},
    {DeformationDlgT::IDC_OK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault, nullptr, "Give the document the deformed image"},
    {DeformationDlgT::IDC_CANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "Close, leaving the document as it was"},
};
const qv::ui::DialogTemplate kDeformationTemplate{DeformationDlgT::IDD, "Image deformation", kDeformationControls};

class DeformationPreviewWidget : public QWidget {
 public:
  explicit DeformationPreviewWidget(QWidget* parent) : QWidget(parent) {}
  // Not const, unlike a pure viewer's owner, because a click changes the working image.
  DeformationDlgT* owner = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    // Without a working image there is nothing to draw.
    if (!owner || !owner->GetWorkingImage()) return;
    QPainter p(this);
    BmpView(owner->GetWorkingImage()).Draw(p, rect());
  }
  void mousePressEvent(QMouseEvent*) override {
    if (owner) owner->ApplyOperation();
  }
};

void RegisterDeformationPreview() {
  if (!qv::ui::IsControlClassRegistered(kDeformationPreviewClass))
    qv::ui::RegisterControlClass(kDeformationPreviewClass, [](QWidget* parent, const qv::ui::ControlSpec&) -> QWidget* {
      return new DeformationPreviewWidget(parent);
    });
}
const bool kDeformationPreviewRegistered = (RegisterDeformationPreview(), true);

// The edit fields that trigger a conversion when left. Each id here needs a case in Convert,
// otherwise leaving the field updates nothing else.
constexpr int kDeformationFields[] = {DeformationDlgT::IDC_ANGLE,       DeformationDlgT::IDC_OFFSET_X,  DeformationDlgT::IDC_OFFSET_Y,  DeformationDlgT::IDC_EVOLUTION_X,
                                      DeformationDlgT::IDC_EVOLUTION_Y, DeformationDlgT::IDC_SIZE_X,    DeformationDlgT::IDC_SIZE_Y,    DeformationDlgT::IDC_PIXELS_X,
                                      DeformationDlgT::IDC_PIXELS_Y,    DeformationDlgT::IDC_OFFSET_X_PERCENT, DeformationDlgT::IDC_OFFSET_Y_PERCENT};

}  // namespace

CImageDeformationDlg::CImageDeformationDlg(CWnd* parent) : KxDialog(kDeformationTemplate, parent) {
  RegisterDeformationPreview();
  m_evolutionX = 1.0;
  m_evolutionY = 1.0;
}

CImageDeformationDlg::~CImageDeformationDlg() = default;

// The document is kept as a plain pointer and must outlive the dialog. m_working owns what
// MakeLike returns. A null document leaves m_working null, which the other methods test for.
void CImageDeformationDlg::Setup(Bmp* document) {
  m_document = document;
  m_working.reset(document ? document->MakeLike() : nullptr);
  if (m_working) m_working->Assign(*document);
  ResetValues();
}

// Takes the sizes from the working image, so that image must be up to date before the call. An
// evolution of 1.0 means unchanged size, as Convert multiplies by it. The chosen operation is
// kept.
void CImageDeformationDlg::ResetValues() {
  m_angle = 0.0;
  m_offsetX = m_offsetY = 0;
  m_offsetXPercent = 0.0;
  m_offsetYPercent = 0.0;
  m_evolutionX = 1.0;
  m_evolutionY = 1.0;
  m_sizeX = m_working ? m_working->GetPhysicalWidth() : 0.0;
  m_sizeY = m_working ? m_working->GetPhysicalHeight() : 0.0;
  m_pixelsX = m_working ? m_working->GetWidth() : 0;
  m_pixelsY = m_working ? m_working->GetHeight() : 0;
}

BOOL CImageDeformationDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  if (auto* preview = dynamic_cast<DeformationPreviewWidget*>(GetDlgItemWidget(IDC_PREVIEW_IMAGE)))
    preview->owner = this;
  // Cleared only here, when the dialog opens; Reset leaves it as it is.
  m_previewed = 0;
  ResetValues();
  EnableFields();
  // Writes the members into the controls, so it has to follow ResetValues.
  UpdateData(FALSE);
  // The id is captured by value because the watch outlives the loop. If the fields cannot be read,
  // the conversion is skipped and the text stays as typed.
  for (int id : kDeformationFields)
    if (QWidget* edit = GetDlgItemWidget(id)) new KxFocusOutWatch(edit, [this, id] {
        if (!UpdateData(TRUE)) return;
        Convert(id);
        UpdateData(FALSE);
      });
  Redraw();
  return TRUE;
}

// Serves both directions: UpdateData(TRUE) reads the controls into the members and
// UpdateData(FALSE) writes them back.
void CImageDeformationDlg::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Angle(pDX, IDC_ANGLE, m_angle);
  DDX_Text(pDX, IDC_OFFSET_X, m_offsetX);
  DDX_Text(pDX, IDC_OFFSET_Y, m_offsetY);
  DDX_Percent(pDX, IDC_EVOLUTION_X, m_evolutionX);
  DDX_Percent(pDX, IDC_EVOLUTION_Y, m_evolutionY);
  DDX_Length(pDX, IDC_SIZE_X, m_sizeX);
  DDX_Length(pDX, IDC_SIZE_Y, m_sizeY);
  DDX_Text(pDX, IDC_PIXELS_X, m_pixelsX);
  DDX_Text(pDX, IDC_PIXELS_Y, m_pixelsY);
  DDX_Percent(pDX, IDC_OFFSET_X_PERCENT, m_offsetXPercent);
  DDX_Percent(pDX, IDC_OFFSET_Y_PERCENT, m_offsetYPercent);
  // Stores the index within the group that starts at IDC_RESIZE: 0 for Resize up to 6 for
  // Rotation, or -1 when no button is checked.
  DDX_Radio(pDX, IDC_RESIZE, m_operation);
}

// Recomputes the partners of the one field given, measured against the working image as it is now.
// For an image 801 pixels wide, an X evolution of 0.5 gives 400 pixels, the fraction being cut
// off, and half the physical width. The evolution itself stays 0.5. X and Y are independent, so
// proportions are not enforced.
void CImageDeformationDlg::Convert(int id) {
  if (!m_working) return;
  const double w = m_working->GetWidth(), h = m_working->GetHeight();
  const double pw = m_working->GetPhysicalWidth(), ph = m_working->GetPhysicalHeight();
  switch (id) {
    // m_offsetX is an int but w is a double, so the share keeps its fraction: 200 of 800 pixels
    // gives 0.25. A zero width leaves the share alone.
    case IDC_OFFSET_X: if (w > 0) m_offsetXPercent = m_offsetX / w; break;
    case IDC_OFFSET_X_PERCENT: m_offsetX = static_cast<int>(w * m_offsetXPercent); break;
    case IDC_OFFSET_Y: if (h > 0) m_offsetYPercent = m_offsetY / h; break;
    case IDC_OFFSET_Y_PERCENT: m_offsetY = static_cast<int>(h * m_offsetYPercent); break;
    case IDC_EVOLUTION_X:
      m_pixelsX = static_cast<int>(w * m_evolutionX);
      m_sizeX = pw * m_evolutionX;
      break;
    case IDC_SIZE_X:
      // Length and pixels are linked through the evolution, so it is computed first. With no
      // physical width it keeps its old value, and the pixel count follows from that.
      if (pw > 0) m_evolutionX = m_sizeX / pw;
      m_pixelsX = static_cast<int>(w * m_evolutionX);
      break;
    case IDC_PIXELS_X:
      if (w > 0) m_evolutionX = m_pixelsX / w;
      m_sizeX = pw * m_evolutionX;
      break;
    case IDC_EVOLUTION_Y:
      m_pixelsY = static_cast<int>(h * m_evolutionY);
      m_sizeY = ph * m_evolutionY;
      break;
    case IDC_SIZE_Y:
      if (ph > 0) m_evolutionY = m_sizeY / ph;
      m_pixelsY = static_cast<int>(h * m_evolutionY);
      break;
    case IDC_PIXELS_Y:
      if (h > 0) m_evolutionY = m_pixelsY / h;
      m_sizeY = ph * m_evolutionY;
      break;
    default: break;
  }
}

void CImageDeformationDlg::EnableFields() {
  // Needs an open dialog and a valid operation; the lower bound catches the -1 of an unchecked
  // group.
  if (!GetDialog() || m_operation < 0 || m_operation > kRotation) return;
  auto enable = [this](std::initializer_list<int> ids, bool on) {
    for (int id : ids)
      if (CWnd* c = GetDlgItem(id)) c->EnableWindow(on ? TRUE : FALSE);
  };
  const bool sizes = m_operation == kResize || m_operation == kResample;
  enable({IDC_EVOLUTION_X, IDC_EVOLUTION_Y, IDC_SIZE_X, IDC_SIZE_Y, IDC_PIXELS_X, IDC_PIXELS_Y}, sizes);
  enable({IDC_OFFSET_X, IDC_OFFSET_X_PERCENT}, m_operation == kSkewX);
  enable({IDC_OFFSET_Y, IDC_OFFSET_Y_PERCENT}, m_operation == kSkewY);
  enable({IDC_ANGLE}, m_operation == kRotation);
  // Only rotation shows this button. The other operations run from a click on the image, from OK,
  // or at once for flip and mirror.
  if (CWnd* preview = GetDlgItem(IDC_PREVIEW)) preview->ShowWindow(m_operation == kRotation ? SW_SHOW : SW_HIDE);
  // Resampling averages colours: only true-colour images have them.
  if (CWnd* resample = GetDlgItem(IDC_RESAMPLE))
    resample->EnableWindow(m_working && m_working->GetKind() == Bmp::kTrueColour ? TRUE : FALSE);
}

// Shrinks the preview to fit 420 x 340 and never enlarges it. An 840 x 1360 image becomes 420 x
// 680, then 210 x 340. In each step the other side is computed before the limited side is
// overwritten, as it needs the old value.
void CImageDeformationDlg::Redraw() {
  QWidget* preview = GetDlgItemWidget(IDC_PREVIEW_IMAGE);
  if (!preview || !m_working) return;
  int w = std::max(m_working->GetWidth(), 1), h = std::max(m_working->GetHeight(), 1);
  if (kDeformationPreviewWidth < w) h = h * kDeformationPreviewWidth / w, w = kDeformationPreviewWidth;
  if (kDeformationPreviewHeight < h) w = w * kDeformationPreviewHeight / h, h = kDeformationPreviewHeight;
  preview->setFixedSize(std::max(w, 1), std::max(h, 1));
  preview->update();
}

// Works on the result of earlier calls, so skews and rotations add up. Resize and Resample take
// absolute pixel counts, so repeating them with unchanged fields asks for the same size again.
void CImageDeformationDlg::ApplyOperation() {
  if (!m_working) return;
  // Set before the zero-angle return, so even a rotation that does nothing counts as previewed.
  m_previewed = 1;
  // This return must stay ahead of the override cursor, which would otherwise never be restored.
  if (m_operation == kRotation && std::fabs(m_angle.GetValue()) < 1e-9) return;
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // Starts true because flip, mirror and a skipped resample report no result.
  bool made = true;
  switch (m_operation) {
    case kResize: made = m_working->Resize(m_pixelsX, m_pixelsY); break;
    case kResample:
      // The kind test makes the cast to Bmp32 valid; other kinds pass through unchanged.
      if (m_working->GetKind() == Bmp::kTrueColour)
        made = static_cast<Bmp32&>(*m_working).Resample(m_pixelsX, m_pixelsY);
      break;
    case kSkewX: made = m_working->ShearX(m_offsetX); break;
    case kSkewY: made = m_working->ShearY(m_offsetY); break;
    case kFlip: m_working->MirrorY(); break;
    case kMirror: m_working->MirrorX(); break;
    case kRotation: made = m_working->Rotate(m_angle.GetValue()); break;
    default: break;
  }
  // Restored before the message box, so that the box does not appear under the wait cursor.
  QGuiApplication::restoreOverrideCursor();
  // A result too large for a picture leaves the working image as it was.
  if (!made) MessageBox(Bmp::kTooLargeMessage, "Image deformation", MB_OK | MB_ICONEXCLAMATION);
  Redraw();
}

// Unreadable fields keep the dialog open. Once something has been previewed, the chosen operation
// is not run again, so values typed after the last preview do not affect the result.
void CImageDeformationDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!m_previewed) ApplyOperation();
  if (m_document && m_working) m_document->Assign(*m_working);
  EndDialog(IDOK);
}

BOOL CImageDeformationDlg::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  const int i = static_cast<int>(id);
  if (i >= IDC_RESIZE && i <= IDC_ROTATION) {
    // The exchange updates m_operation from the button just clicked, which EnableFields and the
    // test below depend on.
    if (!UpdateData(TRUE)) return TRUE;
    EnableFields();
    // These two take no parameters, so the click applies them directly. That marks the image as
    // previewed, and OK does not undo the flip by repeating it.
    if (m_operation == kFlip || m_operation == kMirror) ApplyOperation();
    UpdateData(FALSE);
    return TRUE;
  }
  switch (i) {
    case IDC_PREVIEW:
      if (UpdateData(TRUE)) ApplyOperation();
      return TRUE;
    case IDC_RESET:
      // The image is restored first because ResetValues and EnableFields read its size and kind;
      // the fields are written last.
      if (m_working && m_document) m_working->Assign(*m_document);
      ResetValues();
      EnableFields();
      Redraw();
      UpdateData(FALSE);
      return TRUE;
    case IDC_OK: OnOK(); return TRUE;
    case IDC_CANCEL: OnCancel(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}
