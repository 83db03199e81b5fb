// The picture tooltips: table, window, placement and the three exports.
#include "simulation/picturetips.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "cam/typestooltips.h"
#include "kxresources.h"
#include "records/pcrkinds.h"

namespace {

using Ctl = qv::ui::Ctl;
// Ids of the two controls a tooltip may hold. The templates below and OnInitDialog must use the
// same values, since the controls are looked up by them.
constexpr int kTipPicture = 1182, kTipText = 1179;
constexpr int kTipHeightDlu = 58, kTipPictureDlu = 86;

// Entries are found by id, not by position, so their order is free. A width includes the picture's
// 86 units: a 220-unit entry leaves 134 for its sentence. Entries without a sentence are exactly
// as wide as the picture. Entries sharing a template id must agree on having a text or not,
// because the first one decides the template's controls.
const PcrPictureTip kPictureTips[] = {
    {0, 30790, 1011, "Creates a centerline cutter path.", 220},
    {1, 30788, 1015, "Generation of hole cutting paths", 220},
    {2, 30779, 1022,
     "Cutter path inside text or graphics made up of a series of lines and arcs based on the indicated cutter size. "
     "Filling is total.",
     220},
    {3, 30778, 1019,
     "Single cutter path positionned outside the original shape and based on the indicated cutter size.", 220},
    {4, 30780, 993,
     "Cutter path inside text or graphics made up of a series of lines and arcs based on the cutter size indicated. "
     "Filling is total.",
     220},
    {5, 30792, 1016, "Cutter path inside text or graphics made up of series of horizontal or vertical lines.", 220},
    {6, 30787, 1017,
     "Cutter path inside text or graphics made up of series of lines and arcs based on the indicated cutter size. "
     "Filling can be either total or partial.",
     220},
    {7, 30791, 1010, "Dedicated and optimised 2D cutter path for laser cutting.", 220},
    {8, 30781, 1021,
     "Single cutter path positionned outside the original shape and based on the indicated cutter size. This one "
     "manages tool collisions. Use of conical tools is required.",
     220},
    {9, 30789, 1023,
     "Cutter path inside text or graphics made up of a series of lines and arcs based on the indicated cutter size. "
     "Cutter lifts up and simultaneously moves inward when engraving inside corners. Use of conical tools is "
     "required !",
     286},
    {10, 30793, 1012, "Automatic 3D cutter path inside text or graphics.", 220},
    {11, 30782, 1024,
     "Series of cutter paths inside text or graphics to perform automatic and optimized roughing, semi-roughing and "
     "finishing cuts.",
     235},
    {12, 30783, 1014, "Automatic cleaning pass for removing any rough edges. Use of conical tools is required !", 220},
    {13, 30784, 1018,
     "Automatic cleaning pass on 3D parts only (sharp angles). Use of spherical tools is required.", 220},
    {14, 30785, 1025,
     "3D Cutter path to mill Relivo models. Automatic tool compensation. Use of ball nosed or tapered spherical tools "
     "is recommended !",
     220},
    {15, 30786, 1026,
     "Series of 3D cutter paths on a vaze dur model to perform automatic and optimised roughing, semi-roughing, and "
     "finishing cuts.",
     220},
    {16, 30794, 1027, "Automatic creation of a shaped surface on the top of the lettering.", 220},
    {17, 30798, 181, "Vinyl cutting", 220},
    {18, 30807, 1087,
     "Dedicated and optimised 3D laser engraving by slicing. The laser is creating deep 2D engaving with sloppy "
     "falnk. The result correspond to mechanical engraving made with conical tools.",
     244},
    {19, 30808, 1088,
     "Dedicated and optimised Relivo model laser engraving by slicing. The toolpath corresponds to additionnal hatch "
     "rotated slices.",
     228},
    {-1, 446, 993, nullptr, kTipPictureDlu},
    {-2, 446, 993, nullptr, kTipPictureDlu},
    {-3, 446, 993, nullptr, kTipPictureDlu},
    {-5, 446, 993, nullptr, kTipPictureDlu},
    {-4, 445, 995, nullptr, kTipPictureDlu},
    {-8, 445, 995, nullptr, kTipPictureDlu},
    {-6, 447, 992, nullptr, kTipPictureDlu},
    {-7, 439, 440, nullptr, kTipPictureDlu},
};

const qv::ui::ControlSpec kTipWithText[] = {
    {kTipPicture, Ctl::Picture, nullptr},
    {kTipText, Ctl::Static, ""},
};
const qv::ui::ControlSpec kTipPictureOnly[] = {
    {kTipPicture, Ctl::Picture, nullptr},
};

// One template per window kind of the table (the picture-only ones are shared by several ids).
struct TipTemplates {
  // Held by pointer so that what Find returns stays valid when the vector grows.
  std::vector<std::unique_ptr<qv::ui::DialogTemplate>> all;
  const qv::ui::DialogTemplate* Find(unsigned id) const {
    for (const auto& t : all)
      if (t->id == id) return t.get();
    return nullptr;
  }
  // Makes one template per distinct id: the 28 entries give 24, as 446 serves four of them and 445
  // two. It runs during static initialisation, so the tables it reads have to stay defined above
  // the global object.
  TipTemplates() {
    for (const PcrPictureTip& tip : kPictureTips) {
      if (Find(tip.templateId)) continue;
      if (tip.text)
        all.push_back(std::make_unique<qv::ui::DialogTemplate>(tip.templateId, "", kTipWithText));
      else
        all.push_back(std::make_unique<qv::ui::DialogTemplate>(tip.templateId, "", kTipPictureOnly));
    }
  }
};

// Made when the module is loaded, so that the templates are listed among the module's dialogs.
const TipTemplates g_pictureTipTemplates;
const TipTemplates& Templates() { return g_pictureTipTemplates; }

// Returns the slot itself, by reference, so that opening and closing can replace the pointer. The
// slot owns the dialog it points to.
CPictureTipDlg*& OpenTip() {
  static CPictureTipDlg* open = nullptr;
  return open;
}

}  // namespace

const PcrPictureTip* PcrFindPictureTip(int id) {
  for (const PcrPictureTip& tip : kPictureTips)
    if (tip.id == id) return &tip;
  return nullptr;
}

// The result of Find is dereferenced unchecked: `tip` has to carry a template id from the table,
// for which the constructor above has made a template.
CPictureTipDlg::CPictureTipDlg(const PcrPictureTip& tip) : KxDialog(*Templates().Find(tip.templateId)), m_tip(tip) {}

BOOL CPictureTipDlg::OnInitDialog() {
  // The base is not called: the tooltip exchanges nothing and takes no colours of its own.
  QWidget* window = GetDialog();
  if (!window) return FALSE;
  // Changing the flags hides a Qt window, so this has to come before the show() in
  // PATHRAOpenToolTips.
  window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  window->setAttribute(Qt::WA_ShowWithoutActivating);
  // Dialog units of the window's font.
  const QFontMetrics metrics(window->font());
  // A horizontal unit is a quarter of the mean letter width, a vertical one an eighth of the font
  // height. With letters averaging 7 pixels and a height of 16, the units are 1.75 and 2 pixels,
  // so 220 by 58 units become 385 by 116 pixels.
  const double unitX = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                       52.0 / 4.0;
  const double unitY = metrics.height() / 8.0;
  auto* picture = qobject_cast<QLabel*>(GetDlgItemWidget(kTipPicture));
  auto* text = qobject_cast<QLabel*>(GetDlgItemWidget(kTipText));
  // A widget holds one layout at a time, so the old one must go before the row can be installed.
  // The child controls survive this.
  delete window->layout();
  auto* row = new QHBoxLayout(window);
  row->setContentsMargins(4, 4, 4, 4);
  // A kind whose picture is not installed shows its text alone: an empty grey box beside the text reads as a
  // window that failed to draw, and a tooltip of a picture alone has then nothing to show at all.
  const QImage image = picture ? KxFindBitmapResource(m_tip.pictureId) : QImage();
  int widthDlu = m_tip.widthDlu;
  if (picture && !image.isNull()) {
    picture->setPixmap(QPixmap::fromImage(AdjustBmp(this, image, 0, 0)));
    picture->setFixedSize(int(kTipPictureDlu * unitX), int((kTipHeightDlu - 1) * unitY));
    picture->setAlignment(Qt::AlignCenter);
    row->addWidget(picture);
  } else {
    if (picture) picture->hide();
    // Without its picture the window gives up that width: 220 units become 134.
    widthDlu -= kTipPictureDlu;
  }
  if (text && m_tip.text) {
    if (!image.isNull()) {
      auto* line = new QFrame(window);
      line->setFrameShape(QFrame::VLine);
      row->addWidget(line);
    }
    text->setText(QString::fromUtf8(m_tip.text));
    text->setWordWrap(true);
    // The stretch of 1 gives the text all the width left beside the fixed-size picture.
    row->addWidget(text, 1);
  }
  // The size is fixed here because the placement reads it before the window is shown.
  window->setFixedSize(int(widthDlu * unitX), int(kTipHeightDlu * unitY));
  return TRUE;
}

CPictureTipDlg* PcrOpenPictureTip() { return OpenTip(); }

void PcrPlacePictureTip(int x, int y, int width, int height, int dl, int dt, int dr, int db, int& left, int& top) {
  (void)dl, (void)dt;
  left = x + 32;
  top = y - height / 2;
  const int right = left + width, bottom = top + height;
  int dx = left < 0 ? 10 - left : 0;
  int dy = top < 0 ? 10 - top : 0;
  // Tested last, so for a tooltip too large for the desktop the right and bottom margins win.
  // Example: pointer (1300, 20), size 385 by 116, desktop 1366 by 768. The first position is
  // (1332, -38); dx = 1366 - 1717 - 10 = -361 and dy = 48 give (971, 10).
  if (dr < right) dx = dr - right - 10;
  if (db < bottom) dy = db - bottom - 10;
  left += dx;
  top += dy;
}

void PATHRACloseToolTips() {
  PathraModuleState state;
  CPictureTipDlg*& open = OpenTip();
  if (!open) return;
  open->DestroyWindow();
  delete open;
  open = nullptr;
}

void PATHRAOpenToolTips(int x, int y, int id) {
  PathraModuleState state;
  QWidget* focus = QApplication::focusWidget();
  // Done before the lookup, so an unknown id still closes the tooltip that was open.
  if (OpenTip()) PATHRACloseToolTips();
  const PcrPictureTip* tip = PcrFindPictureTip(id);
  if (!tip) return;
  // Such an entry would otherwise open with a width of 86 - 86 = 0 units.
  if (!tip->text && KxFindBitmapResource(tip->pictureId).isNull()) return;  // nothing to show
  auto tipDlg = std::make_unique<CPictureTipDlg>(*tip);
  if (!tipDlg->Create()) return;
  QWidget* window = tipDlg->GetDialog();
  // Used only when Qt reports no screen at all.
  QRect desktop(0, 0, 1366, 768);
  if (QScreen* screen = QApplication::screenAt(QPoint(x, y)) ? QApplication::screenAt(QPoint(x, y))
                                                             : QApplication::primaryScreen())
    desktop = screen->geometry();
  int left = 0, top = 0;
  // QRect::right() and bottom() name the last pixel inside, hence the + 1 for exclusive edges.
  PcrPlacePictureTip(x, y, window->width(), window->height(), desktop.left(), desktop.top(),
                     desktop.right() + 1, desktop.bottom() + 1, left, top);
  window->move(left, top);
  window->show();
  // From here the slot owns the dialog; on the earlier returns the unique_ptr frees it.
  OpenTip() = tipDlg.release();
  if (focus) focus->setFocus();
}

bool PATHRAIsWndToolTipsOpen() {
  PathraModuleState state;
  return OpenTip() != nullptr;
}
