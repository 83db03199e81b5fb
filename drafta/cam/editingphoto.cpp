// The drawing's side of the photo dialogs: the first picture handed to the "Photo" dialog of the
// image library, the curves selected with it drawn as its mask, the result as a packed bitmap.
#include <QtGui/QImage>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "afx/collections.h"
#include "cam/editingraster.h"
#include "imagelib/bmp.h"
#include "imagelib/dialogs/photoengravedlg.h"
#include "imagelib/dialogs/photowizarddlg.h"
#include "objects/image.h"
#include "ui/dc.h"
#include "view/d3tod2.h"
#include "view/monodraw.h"

namespace {

// The objects drawn in black and white over the picture's rectangle at w x h pixels: a one-bit
// image whose set bits are the white pixels (outside the closed shapes), rows bottom-up.
Bmp1* PhotoMaskOf(CObList& objects, double x1, double y1, double x2, double y2, int w, int h) {
  if (w < 1 || h < 1) return nullptr;
  QImage picture(w, h, QImage::Format_RGB32);
  picture.fill(QColor(255, 255, 255));
  {
    CDC device(&picture);
    CD3toD2 dc;
    dc.SetViewport({0, 0}, {w, h});
    dc.SetViewDirection(1);
    dc.SetWorldWindow(std::fmin(x1, x2), std::fmin(y1, y2), std::fmax(x1, x2), std::fmax(y1, y2), 1);
    dc.SetBackgroundColor(RGB(255, 255, 255));
    dc.SetReplayMode(2);
    dc.AttachDC(&device);
    dc.Clear();
    DrawObjectListMonochrome(objects, dc);
    dc.DetachDC();
    device.Flush();
  }
  auto mask = std::make_unique<Bmp1>(w, h, std::fabs(x2 - x1), std::fabs(y2 - y1));
  mask->Clear();
  for (int row = 0; row < h; ++row) {
    const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
    const int y = h - 1 - row;
    for (int x = 0; x < w; ++x)
      if (qGray(line[x]) >= 128) mask->SetPixel(x, y, 1);
  }
  mask->SetBlackWhitePalette();
  return mask.release();
}

}  // namespace

CPhotoWizardDlg::CPhotoWizardDlg(CWnd* parent) : m_parent(parent) {}
CPhotoWizardDlg::~CPhotoWizardDlg() = default;

int CPhotoWizardDlg::DoModal() {
  CPhotoSourceWizard wizard(m_parent);
  const int result = wizard.DoModal();
  m_choice = result == IDOK ? wizard.m_choice : 0;
  return m_choice ? IDOK : IDCANCEL;
}

CPhotoDlg::CPhotoDlg(CWnd* parent, CObList& pictures) : m_parent(parent), m_pictures(&pictures) {}
CPhotoDlg::~CPhotoDlg() = default;

int CPhotoDlg::DoModal() {
  auto* picture = m_pictures && !m_pictures->IsEmpty() ? dynamic_cast<CImage*>(m_pictures->GetHead()) : nullptr;
  if (!picture || !picture->GetDIB()) return -1;
  double x1, y1, x2, y2, z;
  picture->GetRect(x1, y1, x2, y2, z);
  CPhotoEngraveDlg dialog(m_parent);
  dialog.SetPicture(picture->GetDIB(), picture->GetDIBSize(), x2 - x1, y2 - y1);
  if (m_maskObjects && !m_maskObjects->IsEmpty()) {
    CObList* objects = m_maskObjects;
    dialog.SetMaskDrawer(
        [objects, x1, y1, x2, y2](int w, int h) { return PhotoMaskOf(*objects, x1, y1, x2, y2, w, h); });
  }
  dialog.m_maxDepth = m_size;
  const int result = dialog.DoModal();
  if (result != IDOK) return result;
  const Bmp* made = dialog.GetResult();
  int size = 0;
  unsigned char* dib = made ? made->ToPackedDib(size) : nullptr;
  if (!dib) return IDCANCEL;
  m_result.assign(dib, dib + size);
  std::free(dib);
  m_width = made->GetPhysicalWidth();
  m_height = made->GetPhysicalHeight();
  m_size = dialog.m_maxDepth;
  return IDOK;
}
