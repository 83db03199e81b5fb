/*
 * Asks where the photo command should get its picture and records the answer in m_choice. The
 * table describes the buttons, OnInitDialog puts pictures on them, and OnCommand turns a click
 * into a choice and ends the dialog.
 */
#include "imagelib/dialogs/photowizarddlg.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>

#include "imagelib/dialogs/dialogids.h"
#include "kxresources.h"
#include "ui/controls.h"

namespace {

using qv::ui::Ctl;
using PhotoWizard = CPhotoSourceWizard;

const qv::ui::ControlSpec kWizardControls[] = {
    {-1, Ctl::Static, "Photo needs a bitmap to work."},
    {PhotoWizard::IDC_SCAN, Ctl::Button, "Use the scanner to get a bitmap for Photo", nullptr, nullptr, 0, nullptr,
     "Scan a picture, then treat it"},
    {PhotoWizard::IDC_LOAD, Ctl::Button, "Load a bitmap", nullptr, nullptr, 0, nullptr,
     "Import a picture file, then treat it"},
    {IDCANCEL, Ctl::Button, "Cancel", nullptr, nullptr, 0, nullptr, "No photo"},
};
const qv::ui::DialogTemplate kWizardTemplate{PhotoWizard::IDD, "Wizard", kWizardControls};

// The buttons' pictures when no resource library gives them: a flat-bed scanner (221) and a
// picture in front of an open folder (222).
QImage WizardPicture(UINT id) {
  // A picture from the resources wins; the drawing below is made only when none is found. Any id
  // other than 221 gets the folder.
  QImage picture = KxFindBitmapResource(id);
  if (!picture.isNull()) return picture;
  picture = QImage(32, 32, QImage::Format_RGB32);
  picture.fill(QColor(192, 192, 192));
  QPainter p(&picture);
  p.setPen(QPen(Qt::black, 1));
  if (id == 221) {
    p.setBrush(QColor(128, 128, 128));
    p.drawRect(3, 14, 26, 10);
    p.setBrush(QColor(0, 255, 255));
    p.drawRect(6, 11, 20, 3);
    p.fillRect(5, 19, 4, 2, QColor(0, 255, 0));
  } else {
    // Painted from back to front: the folder, the white sheet over it, then the green area on the
    // sheet.
    p.setBrush(QColor(255, 255, 0));
    p.drawRect(2, 10, 26, 18);
    p.setBrush(Qt::white);
    p.drawRect(10, 4, 18, 14);
    p.fillRect(12, 10, 14, 6, QColor(0, 128, 0));
  }
  return picture;
}

}  // namespace

CPhotoSourceWizard::CPhotoSourceWizard(CWnd* parent) : KxDialog(kWizardTemplate, parent) {}

CPhotoSourceWizard::~CPhotoSourceWizard() = default;

BOOL CPhotoSourceWizard::OnInitDialog() {
  KxDialog::OnInitDialog();
  NameDialogControls(*this);
  for (auto [id, bitmap] : {std::pair{IDC_SCAN, 221u}, std::pair{IDC_LOAD, 222u}})
    if (auto* button = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id))) {
      const QImage picture = AdjustBmp(this, WizardPicture(bitmap), 0, 0);
      button->setIcon(QIcon(QPixmap::fromImage(picture)));
      // Without this, Qt would fit the icon to the style's default size instead of showing it at
      // the picture's own.
      button->setIconSize(picture.size());
    }
  return TRUE;
}

// Handles clicks on the two source buttons and leaves everything else, Cancel included, to the
// base class. In that case m_choice is not touched and stays 0 in a new object.
BOOL CPhotoSourceWizard::OnCommand(UINT id, UINT code) {
  if (code == BN_CLICKED && (id == static_cast<UINT>(IDC_SCAN) || id == static_cast<UINT>(IDC_LOAD))) {
    // Set before EndDialog, so the choice is in place when the caller sees IDOK.
    m_choice = id == static_cast<UINT>(IDC_SCAN) ? kChoiceScan : kChoiceLoad;
    EndDialog(IDOK);
    return TRUE;
  }
  return KxDialog::OnCommand(id, code);
}
