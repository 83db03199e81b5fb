#include "kxdialog.h"

#include "kxcolorservice.h"
#include "kxsyscolor.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QIcon>
#include <QtGui/QPixmap>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace {

// The 16 colours of the standard palette, in its order; a picture is reduced to them before its
// greys are replaced.
constexpr QRgb kStandard16[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

int NearestStandard(QRgb c) {
  int best = 0;
  long bestDist = -1;
  for (int i = 0; i < 16; ++i) {
    const long dr = qRed(c) - qRed(kStandard16[i]);
    const long dg = qGreen(c) - qGreen(kStandard16[i]);
    const long db = qBlue(c) - qBlue(kStandard16[i]);
    const long d = dr * dr + dg * dg + db * db;
    if (bestDist < 0 || d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

// The picture a control shows, taken off the control (a null image when it shows none). Static
// controls are asked first, then buttons, as the window system's two image requests.
QImage TakePicture(QWidget* w, int* how) {
  *how = 0;
  if (auto* label = qobject_cast<QLabel*>(w)) {
    const QPixmap pm = label->pixmap();
    // A picture with transparency is a drawn icon, finished as it is; the bitmaps to re-colour
    // and stretch are opaque.
    if (!pm.isNull() && !pm.hasAlphaChannel()) {
      label->setPixmap(QPixmap());
      *how = 1;
      return pm.toImage();
    }
    return QImage();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    const QIcon icon = button->icon();
    if (!icon.isNull()) {
      const QList<QSize> sizes = icon.availableSizes();
      const QPixmap pm = icon.pixmap(sizes.isEmpty() ? button->iconSize() : sizes.front());
      // Theme icons and drawn pictures (with transparency) are finished pictures, not bitmaps to
      // re-colour.
      if (pm.hasAlphaChannel()) return QImage();
      button->setIcon(QIcon());
      *how = 2;
      return pm.toImage();
    }
  }
  return QImage();
}

void GivePicture(QWidget* w, int how, const QImage& picture) {
  if (how == 1) {
    static_cast<QLabel*>(w)->setPixmap(QPixmap::fromImage(picture));
  } else if (how == 2) {
    auto* button = static_cast<QAbstractButton*>(w);
    button->setIcon(QIcon(QPixmap::fromImage(picture)));
    if (!picture.isNull()) button->setIconSize(picture.size());
  }
}

}  // namespace

// ---- picture services ------------------------------------------------------------------------

void KxDialog::ScaleFromMetrics(int cxAlphabet, int tmHeight, double& sx, double& sy) {
  const int average = (cxAlphabet / 26 + 1) / 2;
  sx = average / 6.0;
  sy = tmHeight / 13.0;
}

void KxDialog::computeScale(CWnd* window, double& sx, double& sy) {
  QWidget* w = window ? window->GetWidget() : nullptr;
  if (!w) {
    sx = sy = 1.0;
    return;
  }
  const QFontMetrics fm(w->font());
  ScaleFromMetrics(fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                   fm.height(), sx, sy);
}

QImage KxDialog::AdjustBmp(CWnd* window, const QImage& bitmap, double sx, double sy) {
  if (sx == 0 || sy == 0) computeScale(window, sx, sy);
  if (sx == 1.0 && sy == 1.0) return bitmap;
  const int cx = static_cast<int>(bitmap.width() * sx);
  const int cy = static_cast<int>(bitmap.height() * sy);
  if (bitmap.isNull() || cx <= 0 || cy <= 0) return QImage();
  // A plain copy of the pixels, stretched: nearest pixel, no smoothing.
  return bitmap.convertToFormat(QImage::Format_RGB32).scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

void KxDialog::AdjustBmp(CWnd* window, double sx, double sy) {
  QWidget* host = window ? window->GetWidget() : nullptr;
  if (!host) return;
  if (sx == 0 || sy == 0) computeScale(window, sx, sy);
  KxForEachControl(host, [&](QWidget* w) {
    int how = 0;
    const QImage old = TakePicture(w, &how);
    if (how == 0) return;  // a control without a picture is left alone
    GivePicture(w, how, AdjustBmp(window, CvtSysColor(old), sx, sy));
  });
}

void KxDialog::DeleteBmp(CWnd* window) {
  QWidget* host = window ? window->GetWidget() : nullptr;
  if (!host) return;
  KxForEachControl(host, [](QWidget* w) {
    int how = 0;
    TakePicture(w, &how);
  });
}

QImage KxDialog::CvtSysColor(const QImage& bitmap) {
  if (bitmap.isNull()) return QImage();
  // The colour table of the 16-colour form with the four greys replaced.
  QRgb table[16];
  for (int i = 0; i < 16; ++i) {
    QRgb c = kStandard16[i];
    switch (c & 0xFFFFFF) {
      case 0x000000: c = KxSysColor(COLOR_BTNTEXT).rgb(); break;
      case 0x808080: c = KxSysColor(COLOR_BTNSHADOW).rgb(); break;
      case 0xFFFFFF: c = KxSysColor(COLOR_BTNHIGHLIGHT).rgb(); break;
      case 0xC0C0C0: c = KxSysColor(COLOR_BTNFACE).rgb(); break;
      default: break;
    }
    table[i] = c | 0xFF000000u;
  }

  const QImage src = bitmap.convertToFormat(QImage::Format_RGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  if (src.isNull() || out.isNull()) return QImage();
  // Pictures have few colours in long runs: remember the last one matched.
  QRgb lastIn = 0;
  QRgb lastOut = table[NearestStandard(0xFF000000u)];
  bool haveLast = false;
  for (int y = 0; y < src.height(); ++y) {
    const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      const QRgb c = in[x] | 0xFF000000u;
      if (!haveLast || c != lastIn) {
        lastIn = c;
        lastOut = table[NearestStandard(c)];
        haveLast = true;
      }
      o[x] = lastOut;
    }
  }
  return out;
}

// ---- the three bases -------------------------------------------------------------------------

namespace {

// Window initialisation shared by the three bases: the mouse is released, the brush made, every
// control coloured, and the pictures re-coloured and stretched by the font ratio.
template <class T>
void StartServices(T* owner, std::unique_ptr<KxColorService>& service) {
  if (!service) {
    service = std::make_unique<KxColorService>(
        [owner] { owner->OnSysColorChange(); },
        [owner](QPalette* dc, QWidget* c, UINT k) { return owner->OnCtlColor(dc, c, k); },
        [owner] { owner->OnDestroy(); });
  }
  service->Create(owner->GetWidget());
  service->ApplyAll();
  KxDialog::AdjustBmp(owner, 0, 0);
}

// New system colours: a new brush, the controls coloured again, the pictures re-coloured but not
// stretched a second time.
template <class T>
void FollowSysColors(T* owner, KxColorService* service) {
  if (!service) return;
  service->RecreateBrush();
  service->ApplyAll();
  KxDialog::AdjustBmp(owner, 1.0, 1.0);
}

template <class T>
void EndServices(T* owner, KxColorService* service) {
  KxDialog::DeleteBmp(owner);
  if (service) service->DeleteBrush();
}

QBrush CtlColor(KxColorService* service, QPalette* dc, QWidget* control, UINT kind) {
  return service ? service->DefaultCtlColor(dc, control, kind) : QBrush();
}

}  // namespace

KxDialog::KxDialog(const qv::ui::DialogTemplate& tmpl, CWnd* parent) : CDialog(tmpl, parent) {}
KxDialog::KxDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}
KxDialog::KxDialog() : CDialog(0u, nullptr) {}
KxDialog::~KxDialog() = default;

BOOL KxDialog::OnInitDialog() {
  // A tool that opened the dialog while it held the mouse loses it.
  KxReleaseCapture();
  CDialog::OnInitDialog();
  StartServices(this, m_brush);
  return TRUE;
}

void KxDialog::OnDestroy() { EndServices(this, m_brush.get()); }
void KxDialog::OnSysColorChange() { FollowSysColors(this, m_brush.get()); }
QBrush KxDialog::OnCtlColor(QPalette* dc, QWidget* control, UINT kind) {
  return CtlColor(m_brush.get(), dc, control, kind);
}

void KxDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL KxDialog::UpdateData(BOOL bSaveAndValidate) {
  // EndDialog leaves the result on the dialog window.
  if (QDialog* d = GetDialog(); d && d->result() == IDCANCEL) return TRUE;
  return CDialog::UpdateData(bSaveAndValidate);
}

KxPropertyPage::KxPropertyPage(const qv::ui::DialogTemplate& tmpl, UINT captionId) : CPropertyPage(tmpl, captionId) {}
KxPropertyPage::KxPropertyPage(UINT templateId, UINT captionId) : CPropertyPage(templateId, captionId) {}
KxPropertyPage::KxPropertyPage() : CPropertyPage(0u, 0u) {}
KxPropertyPage::~KxPropertyPage() = default;

BOOL KxPropertyPage::OnInitDialog() {
  KxReleaseCapture();
  CPropertyPage::OnInitDialog();
  StartServices(this, m_brush);
  return TRUE;
}

void KxPropertyPage::OnDestroy() { EndServices(this, m_brush.get()); }
void KxPropertyPage::OnSysColorChange() { FollowSysColors(this, m_brush.get()); }
QBrush KxPropertyPage::OnCtlColor(QPalette* dc, QWidget* control, UINT kind) {
  return CtlColor(m_brush.get(), dc, control, kind);
}

KxDialogBar::KxDialogBar() = default;
KxDialogBar::~KxDialogBar() = default;

BOOL KxDialogBar::OnInitDialog() {
  KxReleaseCapture();
  StartServices(this, m_brush);
  return TRUE;
}

void KxDialogBar::OnDestroy() { EndServices(this, m_brush.get()); }
void KxDialogBar::OnSysColorChange() { FollowSysColors(this, m_brush.get()); }
QBrush KxDialogBar::OnCtlColor(QPalette* dc, QWidget* control, UINT kind) {
  return CtlColor(m_brush.get(), dc, control, kind);
}
