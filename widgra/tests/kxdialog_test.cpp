/*
 * Exercises the colouring and picture handling of KxDialog, and of the dialog bar and property
 * page that share it. The static functions are tested directly with computed sizes and colours;
 * the rest runs inside real modal dialogs, where PictureDialog calls a test's step once the event
 * loop is running. The fixture installs a known button palette first, because the results depend
 * on the application's palette. Expected picture sizes are worked out from the dialog's actual
 * font, so the tests do not depend on which font the machine has.
 */
#include "afx/cstring.h"
#include "kxdialog.h"
#include "kxsyscolor.h"
#include "testutil.h"

#include <QtCore/QTimer>
#include <QtGui/QFontMetrics>
#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <gtest/gtest.h>

#include <functional>

namespace {

using qv::ui::Ctl;

enum { IDC_PICTURE = 201, IDC_TEXT, IDC_VALUE, IDC_ICON };

const qv::ui::ControlSpec kControls[] = {
    {IDC_PICTURE, Ctl::Picture},
    {IDC_TEXT, Ctl::Static, "Depth"},
    {IDC_VALUE, Ctl::Edit, "&Value:"},
    {IDC_ICON, Ctl::Button, "Pick"},
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{7100, "Picture", kControls};

// The four greys of the pictures, and a colour that none of the system colours replaces.
constexpr QRgb kBlack = 0xFF000000, kDark = 0xFF808080, kWhite = 0xFFFFFFFF, kLight = 0xFFC0C0C0, kRed = 0xFFFF0000;

// Paints five vertical bands of about equal width. At width 32, x = 6 gives 30 / 32 = 0 (black), x
// = 7 gives 35 / 32 = 1 (dark grey), and x = 31 gives 155 / 32 = 4 (red).
QImage FourGreys(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  const QRgb band[5] = {kBlack, kDark, kWhite, kLight, kRed};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, band[(x * 5) / w]);
  return img;
}

// Starts from the current application palette and replaces four roles, so the other roles keep
// their values.
QPalette ButtonColours(QRgb text, QRgb shadow, QRgb highlight, QRgb face) {
  QPalette pal = QApplication::palette();
  pal.setColor(QPalette::ButtonText, text);
  pal.setColor(QPalette::Dark, shadow);
  pal.setColor(QPalette::Light, highlight);
  pal.setColor(QPalette::Button, face);
  return pal;
}

class KxDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    // The palette belongs to the whole application; without saving and restoring it, one test's
    // colours would leak into the next.
    m_saved = QApplication::palette();
    // The classic button colours: a re-coloured picture looks like the original.
    QApplication::setPalette(ButtonColours(kBlack, kDark, kWhite, kLight));
  }
  void TearDown() override { QApplication::setPalette(m_saved); }
  QPalette m_saved;
  qv::ui::MessageBoxRecorder m_boxes;
};

// cx is the width of 52 letters. The average is cx / 26 in whole numbers, plus 1, halved: 26 * 12
// + 25 gives 12, then 13 / 2 = 6 and scale 1, while 26 * 13 gives 13, then 14 / 2 = 7 and scale 7
// / 6. The height is simply divided by 13, so 26 gives 2.
TEST(KxDialogScale, FontRatioAgainstTheReferenceFont) {
  struct Case {
    int cx, height;
    double sx, sy;
  } cases[] = {
      {26 * 11, 13, 1.0, 1.0},  // (11 + 1) / 2 = 6: the reference font
      {26 * 12 + 25, 13, 1.0, 1.0},
      {26 * 13, 16, 7 / 6.0, 16 / 13.0},
      {26 * 14 - 1, 16, 7 / 6.0, 16 / 13.0},
      {26 * 23, 26, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    double sx = 0, sy = 0;
    KxDialog::ScaleFromMetrics(c.cx, c.height, sx, sy);
    EXPECT_EQ(sx, c.sx) << c.cx;
    EXPECT_EQ(sy, c.sy) << c.height;
  }
}

TEST_F(KxDialogTest, StretchTruncatesTowardZero) {
  const QImage src = FourGreys(32, 32);
  const QImage same = KxDialog::AdjustBmp(nullptr, src, 1.0, 1.0);
  // Equal cache keys mean that both images share the same data, which a comparison of pixels could
  // not show.
  EXPECT_EQ(same.cacheKey(), src.cacheKey());  // no stretched copy at the reference font

  const QImage big = KxDialog::AdjustBmp(nullptr, src, 7 / 6.0, 16 / 13.0);
  // 32 * 7 / 6 is 37.33 and 32 * 16 / 13 is 39.38; both fractions are dropped.
  EXPECT_EQ(big.size(), QSize(37, 39));
  EXPECT_EQ(big.pixel(0, 0), kBlack);
  EXPECT_EQ(big.pixel(36, 38), kRed);
}

TEST_F(KxDialogTest, ColourMapFollowsTheButtonColours) {
  // Four colours that differ from the classic ones and from each other make each replacement
  // recognisable in the output.
  QApplication::setPalette(ButtonColours(0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC));
  QImage src(8, 1, QImage::Format_RGB32);
  const QRgb in[8] = {kBlack, kDark, kWhite, kLight, kRed, 0xFF7A7A7A, 0xFFF8F8F8, 0xFF000090};
  for (int x = 0; x < 8; ++x) src.setPixel(x, 0, in[x]);
  const QImage out = KxDialog::CvtSysColor(src);
  ASSERT_EQ(out.size(), src.size());
  const QRgb expected[8] = {
      0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC,
      kRed,        // not one of the four greys
      0xFF445566,  // nearest standard colour: dark grey
      0xFF778899,  // nearest: white
      0xFF000080,  // reduced to the standard dark blue, which stays
  };
  for (int x = 0; x < 8; ++x) EXPECT_EQ(out.pixel(x, 0), expected[x]) << x;
  EXPECT_TRUE(KxDialog::CvtSysColor(QImage()).isNull());
}

// A dialog that shows pictures and checks its value between 0 and 10.
class PictureDialog : public KxDialog {
 public:
  PictureDialog() : KxDialog(kTemplate) {}
  BOOL OnInitDialog() override {
    // The pictures come with the controls, before the base adjusts them.
    static_cast<QLabel*>(GetDlgItemWidget(IDC_PICTURE))->setPixmap(QPixmap::fromImage(FourGreys(32, 32)));
    static_cast<QPushButton*>(GetDlgItemWidget(IDC_ICON))->setIcon(QIcon(QPixmap::fromImage(FourGreys(20, 10))));
    KxDialog::OnInitDialog();
    // The zero timer fires when the modal loop starts handling events, so the step sees a dialog
    // whose initialisation is finished.
    QTimer::singleShot(0, [this] { if (m_step) m_step(this); });
    return TRUE;
  }
  void DoDataExchange(CDataExchange* pDX) override {
    // The transfer must come before the range check, which looks at m_value and not at the edit
    // field.
    DDX_Text(pDX, IDC_VALUE, m_value);
    DDV_MinMaxInt(pDX, m_value, 0, 10);
  }
  int m_value = 5;
  // Has to end or cancel the dialog itself, since DoModal does not return before that.
  std::function<void(PictureDialog*)> m_step;
};

// Repeats the dialog's own calculation with the widget's font, including the cut to whole pixels,
// so the result can be compared for equality.
QSize ScaledByFont(QWidget* w, QSize s) {
  const QFontMetrics fm(w->font());
  double sx, sy;
  KxDialog::ScaleFromMetrics(fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"),
                             fm.height(), sx, sy);
  return QSize(static_cast<int>(s.width() * sx), static_cast<int>(s.height() * sy));
}

TEST_F(KxDialogTest, InitColoursTextsAndAdjustsPictures) {
  PictureDialog dlg;
  dlg.m_step = [](PictureDialog* d) {
    QWidget* window = d->GetWidget();
    auto* label = static_cast<QLabel*>(d->GetDlgItemWidget(IDC_TEXT));
    // Static text on the button face in the button-text colour; the edit keeps its own colours.
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(kLight));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(kBlack));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(kLight));
    EXPECT_FALSE(d->GetDlgItemWidget(IDC_VALUE)->autoFillBackground());

    auto* picture = static_cast<QLabel*>(d->GetDlgItemWidget(IDC_PICTURE));
    const QSize stretched = ScaledByFont(window, QSize(32, 32));
    EXPECT_EQ(picture->pixmap().size(), stretched);
    auto* button = static_cast<QPushButton*>(d->GetDlgItemWidget(IDC_ICON));
    EXPECT_EQ(button->iconSize(), ScaledByFont(window, QSize(20, 10)));

    // New system colours: the pictures take them and keep their size.
    QApplication::setPalette(ButtonColours(0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0));
    // Delivers events still queued after the palette change, so that the checks below see the
    // finished state.
    QApplication::sendPostedEvents();
    const QImage after = picture->pixmap().toImage();
    EXPECT_EQ(after.size(), stretched);
    EXPECT_EQ(after.pixel(0, 0), 0xFF102030u);
    // Three tenths of the width is the middle of the second band, which runs from two to four
    // tenths, so rounding in the stretch cannot move the sample into a neighbour.
    EXPECT_EQ(after.pixel(stretched.width() * 3 / 10, 0), 0xFF405060u);
    EXPECT_EQ(after.pixel(stretched.width() - 1, 0), kRed);
    EXPECT_EQ(label->palette().color(QPalette::Window), QColor(0xFFA0B0C0));
    d->EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
}

// The blue goes into the dialog's own palette, which child widgets normally inherit; the label
// must keep its explicit colour instead.
TEST_F(KxDialogTest, StaticTextKeepsTheButtonFaceWhateverTheDialogBackground) {
  PictureDialog dlg;
  dlg.m_step = [](PictureDialog* d) {
    QPalette pal = d->GetWidget()->palette();
    pal.setColor(QPalette::Window, Qt::blue);
    d->GetWidget()->setPalette(pal);
    EXPECT_EQ(d->GetDlgItemWidget(IDC_TEXT)->palette().color(QPalette::Window), QColor(kLight));
    d->EndDialog(IDOK);
  };
  dlg.DoModal();
}

// 99 lies outside 0 to 10, so the first UpdateData fails and produces the single recorded message.
// After OnCancel the same call returns TRUE with the same text in the field, and no second message
// is counted.
TEST_F(KxDialogTest, CancelWithAnInvalidFieldClosesWithoutMessage) {
  PictureDialog dlg;
  BOOL beforeCancel = TRUE, afterCancel = FALSE;
  dlg.m_step = [&](PictureDialog* d) {
    static_cast<QLineEdit*>(d->GetDlgItemWidget(IDC_VALUE))->setText("99");
    beforeCancel = d->UpdateData(TRUE);  // refused, with its message
    d->OnCancel();
    afterCancel = d->UpdateData(TRUE);   // the dialog is being cancelled: nothing checked
  };
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_FALSE(beforeCancel);
  EXPECT_TRUE(afterCancel);
  EXPECT_EQ(m_boxes.Count(), 1u);
}

TEST_F(KxDialogTest, ReflectingControlKeepsItsColours) {
  PictureDialog dlg;
  dlg.m_step = [](PictureDialog* d) {
    auto* own = new QLabel("own", d->GetWidget());
    own->setProperty(kReflectCtlColorProperty, true);
    auto* plain = new QLabel("plain", d->GetWidget());
    // Qt normally polishes a widget when it is first shown. These labels are never shown, so it is
    // done by hand before the queued events are delivered.
    own->ensurePolished();
    plain->ensurePolished();
    QApplication::sendPostedEvents();
    EXPECT_FALSE(own->autoFillBackground());
    EXPECT_TRUE(plain->autoFillBackground());  // a control added later is coloured too
    d->EndDialog(IDOK);
  };
  dlg.DoModal();
}

const qv::ui::ControlSpec kPageControls[] = {
    {IDC_TEXT, Ctl::Static, "Depth"},
    {IDC_PICTURE, Ctl::Picture},
};
const qv::ui::DialogTemplate kPageTemplate{7101, "Page", kPageControls};

// The order matters: Create builds the controls, the picture is set, and then the owner calls
// OnInitDialog, which colours and stretches. A picture set after that call would miss the
// adjustment.
TEST_F(KxDialogTest, DialogBarColoursItsControlsWhenItsOwnerInitialisesIt) {
  KxDialogBar bar;
  ASSERT_TRUE(bar.Create(nullptr, kPageTemplate, 0, 0xE810));
  auto* picture = static_cast<QLabel*>(bar.GetDlgItemWidget(IDC_PICTURE));
  picture->setPixmap(QPixmap::fromImage(FourGreys(10, 10)));
  auto* label = static_cast<QLabel*>(bar.GetDlgItemWidget(IDC_TEXT));
  EXPECT_FALSE(label->autoFillBackground());  // the base never initialises the bar itself
  EXPECT_TRUE(bar.OnInitDialog());
  EXPECT_EQ(label->palette().color(QPalette::Window), QColor(kLight));
  EXPECT_EQ(picture->pixmap().size(), ScaledByFont(bar.GetWidget(), QSize(10, 10)));
  // DeleteBmp empties the picture control but leaves the control itself in place.
  KxDialog::DeleteBmp(&bar);
  EXPECT_TRUE(picture->pixmap().isNull());
}

TEST_F(KxDialogTest, PropertyPageColoursItsControls) {
  CPropertySheet sheet("Options");
  KxPropertyPage page(kPageTemplate);
  sheet.AddPage(&page);
  // Queued before DoModal, this runs inside the sheet's event loop, when the page's controls can
  // be looked up.
  QTimer::singleShot(0, [&] {
    auto* label = static_cast<QLabel*>(page.GetDlgItemWidget(IDC_TEXT));
    EXPECT_TRUE(label && label->autoFillBackground());
    // A failed EXPECT does not stop the function, so the pointer is tested again before it is
    // used.
    if (label) {
      EXPECT_EQ(label->palette().color(QPalette::Window), QColor(kLight));
    }
    sheet.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

}  // namespace

// A drawn icon (a picture with transparency, from the icon table) is finished as it is: the
// re-colouring of the dialog's bitmaps would turn its transparent ground black.
TEST_F(KxDialogTest, DrawnIconsKeepTheirTransparency) {
  PictureDialog dlg;
  dlg.m_step = [](PictureDialog* d) {
    auto* picture = static_cast<QLabel*>(d->GetDlgItemWidget(IDC_PICTURE));
    QImage icon(22, 22, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    for (int i = 0; i < 22; ++i) icon.setPixel(i, i, 0xFF232629u);
    picture->setPixmap(QPixmap::fromImage(icon));
    // Runs the adjustment again by hand, because this icon replaced the picture that was adjusted
    // during initialisation.
    KxDialog::AdjustBmp(d, 0, 0);
    const QImage after = picture->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(after.size(), QSize(22, 22));
    // The drawn line is the diagonal, so (21, 0) belongs to the transparent ground and (5, 5) to
    // the line.
    EXPECT_EQ(qAlpha(after.pixel(21, 0)), 0);
    EXPECT_EQ(after.pixel(5, 5), 0xFF232629u);
    d->EndDialog(IDOK);
  };
  EXPECT_EQ(dlg.DoModal(), IDOK);
}
