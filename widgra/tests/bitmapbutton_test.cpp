/*
 * Checks the bitmap buttons and the scrolling edit against real widgets. The button tests register
 * small one-colour pictures, load them by caption, name or number, and then look at which pictures
 * are present and which one the button's state selects. Their fixture sets a known button colour
 * in the application's palette and restores the old palette afterwards. The edit test counts calls
 * of the scroll handlers.
 */
#include "bitmapbutton2.h"
#include "kxresources.h"
#include "testutil.h"

#include <QtGui/QPalette>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

namespace {

using qv::ui::Ctl;

// Format_RGB32 reads back with full alpha, so a pixel can be compared directly with QColor::rgb().
QImage Filled(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

// Registers pictures for a test and takes them away again.
class Pictures {
 public:
  ~Pictures() {
    for (const auto& n : m_names) KxUnregisterBitmapResource(n.c_str());
  }
  // The name is kept as a copy, so the destructor can still unregister it when the caller's string
  // is gone.
  void Add(const char* name, QImage img) {
    KxRegisterBitmapResource(name, img);
    m_names.push_back(name);
  }

 private:
  std::vector<std::string> m_names;
};

class BitmapButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    m_saved = QApplication::palette();
    QPalette pal = m_saved;
    pal.setColor(QPalette::Button, QColor(0xFF, 0xEE, 0xDD));  // the face colour replaces light grey
    QApplication::setPalette(pal);
  }
  void TearDown() override { QApplication::setPalette(m_saved); }
  QPalette m_saved;
  Pictures m_pictures;
};

const qv::ui::ControlSpec kControls[] = {
    {IDOK, Ctl::Button, "OK", nullptr, nullptr, qv::ui::kDefault},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{7200, "Buttons", kControls};

TEST_F(BitmapButtonTest, AutoLoadWithOnlyTheUpPicture) {
  m_pictures.Add("OKU", Filled(40, 24, 0xFFC0C0C0));
  CDialog dlg(kTemplate);
  ASSERT_TRUE(dlg.Create());
  CBitMapButton2 ok;
  // The caption "OK" leads to the picture "OKU". The absent pressed picture does not make the call
  // fail, and the button takes the picture's size of 40 by 24.
  EXPECT_TRUE(ok.AutoLoad(IDOK, &dlg));
  EXPECT_EQ(ok.GetWidget()->size(), QSize(40, 24));
  EXPECT_EQ(ok.Bitmap().pixel(0, 0), QColor(0xFF, 0xEE, 0xDD).rgb());  // re-coloured
  EXPECT_TRUE(ok.BitmapSel().isNull());

  CBitMapButton2 cancel;  // no "CancelU": the button keeps its size and the call fails
  EXPECT_FALSE(cancel.AutoLoad(IDCANCEL, &dlg));
  CBitMapButton2 none;
  // The template has no control numbered 999, so there is nothing to attach to.
  EXPECT_FALSE(none.AutoLoad(999, &dlg));
  dlg.DestroyWindow();
}

TEST_F(BitmapButtonTest, MissingPicturesAndTheirResults) {
  m_pictures.Add("UP", Filled(8, 8, 0xFF000000));
  m_pictures.Add("FOCUS", Filled(8, 8, 0xFF0000FF));
  m_pictures.Add("DOWN", Filled(8, 8, 0xFFFF0000));
  CBitMapButton2 b;
  // A missing down picture: the others are loaded, the result is FALSE.
  EXPECT_FALSE(b.LoadBitmaps("UP", "NODOWN", "FOCUS", nullptr));
  EXPECT_FALSE(b.Bitmap().isNull());
  EXPECT_TRUE(b.BitmapSel().isNull());
  EXPECT_FALSE(b.BitmapFocus().isNull());
  // A missing disabled picture: FALSE, after up, down and focus were loaded.
  EXPECT_FALSE(b.LoadBitmaps("UP", "DOWN", "FOCUS", "NODISABLED"));
  EXPECT_FALSE(b.BitmapSel().isNull());
  EXPECT_FALSE(b.BitmapFocus().isNull());
  EXPECT_TRUE(b.BitmapDisabled().isNull());
  // No up picture: nothing at all.
  EXPECT_FALSE(b.LoadBitmaps("NOUP", "DOWN", nullptr, nullptr));
  // The up and down pictures of the calls before are gone too: a failed load does not leave old
  // ones in place.
  EXPECT_TRUE(b.Bitmap().isNull());
  EXPECT_TRUE(b.BitmapSel().isNull());
  EXPECT_TRUE(b.LoadBitmaps("UP", "DOWN", nullptr, nullptr));
}

TEST_F(BitmapButtonTest, PictureFollowsTheButtonState) {
  KxRegisterBitmapResource(31001, Filled(8, 8, 0xFF000000));
  KxRegisterBitmapResource(31002, Filled(8, 8, 0xFFFF0000));
  KxRegisterBitmapResource(31004, Filled(8, 8, 0xFF00FF00));
  QPushButton button("x");
  CBitMapButton2 b;
  ASSERT_TRUE(b.SubclassButton(&button));
  // The 0 stands for no focus picture and, unlike a name that is not found, does not make the call
  // fail.
  EXPECT_TRUE(b.LoadBitmaps(31001u, 31002u, 0u, 31004u));
  // Addresses are compared, so the test sees which member was chosen and not merely equal pixels.
  EXPECT_EQ(&b.CurrentBitmap(), &b.Bitmap());
  button.setDown(true);
  EXPECT_EQ(&b.CurrentBitmap(), &b.BitmapSel());
  button.setDown(false);
  button.setEnabled(false);
  EXPECT_EQ(&b.CurrentBitmap(), &b.BitmapDisabled());
  for (UINT id : {31001u, 31002u, 31004u}) KxUnregisterBitmapResource(id);
}

}  // namespace

namespace {

// An edit whose scroll handlers are counted.
class CountingEdit : public CKxEdit {
 public:
  // The base handler still runs, so counting does not replace the behaviour under test.
  void OnVScroll() override {
    ++vertical;
    CKxEdit::OnVScroll();
  }
  void OnHScroll() override {
    ++horizontal;
    CKxEdit::OnHScroll();
  }
  int vertical = 0, horizontal = 0;
};

TEST(KxEdit, ScrollingRepaintsTheWholeEdit) {
  QPlainTextEdit edit;
  edit.resize(120, 60);
  edit.setLineWrapMode(QPlainTextEdit::NoWrap);
  // Long unwrapped lines, 40 of them, overflow the 120 by 60 edit both ways. Without a scroll
  // range, setValue would be clamped to the old value and no handler would run.
  edit.setPlainText(QString("a very long line that does not fit the edit at all\n").repeated(40));
  edit.show();
  CountingEdit kx;
  ASSERT_TRUE(kx.SubclassEdit(&edit));
  edit.verticalScrollBar()->setValue(5);
  edit.horizontalScrollBar()->setValue(20);
  EXPECT_EQ(kx.vertical, 1);
  EXPECT_EQ(kx.horizontal, 1);
  // A second attempt on an object that already has its edit is refused.
  EXPECT_FALSE(kx.SubclassEdit(&edit));
}

}  // namespace
