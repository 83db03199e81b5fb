/*
 * Tests the kerning dialog against a real font editing bar and a small font written to disk. The
 * dialog reaches the font only through a table of function pointers, whose forwarding functions
 * use the bar that the fixture publishes in a global pointer. Each test opens the dialog modally
 * and acts inside the callback given to RunModal, calling handlers directly and finally ending the
 * dialog itself. Results copied into locals, and the state of the bar's font, are then checked
 * after the dialog has closed.
 */
#include <gtest/gtest.h>

#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <string>

#include "curves/courbe.h"
#include "fonteditortest.h"
#include "objects/travail.h"
#include "text/fonteditbar.h"
#include "text/kerningdlg.h"
#include "text/kxfeditfont.h"
#include "text/paragraphe.h"
#include "ui/msgbox.h"
#include "ui/modaltest.h"
#include "win/codepage.h"

namespace {

using fonteditortest::FontEditorTest;

// The opener's side of the table: the font editing bar, as the font editor's command hands it.
CFontEditBar* g_bar = nullptr;
// Plain functions carry no object with them, so the forwarders find the bar through g_bar. They
// may run only between the fixture's SetUp and TearDown, since none of them checks the pointer for
// null.
double GetKerning(int a, int b) { return g_bar->GetKerning(a, b); }
const char* GetFontName() { return g_bar->GetFontName(); }
void SetKerning(int a, int b, double v) { g_bar->SetKerning(a, b, v); }
int FillKerningList(CComboBox* combo) { return g_bar->FillKerningList(combo); }
void LoadDefaultKerning() { g_bar->LoadDefaultKerning(); }
void ClearKerning() { g_bar->ClearKerning(); }
void RemoveKerning(int a, int b) { g_bar->RemoveKerning(a, b); }

// An entry is known by its position alone, so the order must not change: entry 0 reads a pair,
// entry 2 stores one, entry 3 fills the list. Tests pass a smaller count to SetCallbacks to offer
// only the first entries.
const KERNFN kTable[8] = {AsKerningFn(&GetKerning),   AsKerningFn(&GetFontName),        AsKerningFn(&SetKerning),
                          AsKerningFn(&FillKerningList), AsKerningFn(&LoadDefaultKerning), AsKerningFn(&ClearKerning),
                          AsKerningFn(&RemoveKerning), AsKerningFn(&FontCallbackDrawText)};

// A glyph box of 0.5 by 0.7 font units (stored in tenths: 0.05 by 0.07).
void AddBoxGlyph(CKxfEditFont& font, int code) {
  CCourbe curve;
  curve.MoveTo(CVect3D(-0.025, 0, 0));
  curve.LineTo(CVect3D(0.025, 0, 0), 0);
  curve.LineTo(CVect3D(0.025, 0.07, 0), 0);
  curve.LineTo(CVect3D(-0.025, 0.07, 0), 0);
  // The outline runs back to its starting point and is then closed. The preview test needs closed
  // glyphs, because it counts the pixels of filled shapes.
  curve.LineTo(CVect3D(-0.025, 0, 0), 0);
  curve.ClosePath();
  font.SetGlyph(code, curve, 0.1, 0.1);
}

class Kerning : public FontEditorTest {
 protected:
  // The font goes through a file: it is saved in the test's folder and the bar then loads it by
  // name. Several tests count on exactly these two pairs in this order, (A, V) at index 0 and (B,
  // C) at index 1. B and C have no glyph here, yet their pair is stored and listed like the other.
  void SetUp() override {
    FontEditorTest::SetUp();
    CKxfEditFont font;
    font.SetName(u"Gothic");
    AddBoxGlyph(font, 'A');
    AddBoxGlyph(font, 'V');
    font.SetKerning('A', 'V', -0.1);
    font.SetKerning('B', 'C', 0.05);
    ASSERT_EQ(font.Save(Path("GOTHIC.KXF").c_str()), 1);
    ASSERT_TRUE(bar.Create(nullptr));
    bar.SetFont("Gothic");
    ASSERT_TRUE(bar.IsLoaded());
    // Published last, once the bar is known to hold the font. A failed assertion above leaves the
    // pointer null, and the test body is then not run.
    g_bar = &bar;
  }
  void TearDown() override {
    g_bar = nullptr;
    FontEditorTest::TearDown();
  }

  // Reads what the control shows, not the dialog's member behind it, so the formatting of numbers
  // is tested too.
  static std::string Text(CDialog& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text.Utf8();
  }
  static QComboBox* Pairs(CDialog& dlg) { return qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(1000)); }
  static void ChoosePair(CDialog& dlg, int index) {
    Pairs(dlg)->setCurrentIndex(index);
    // Qt emits activated only when the user picks an entry, not on setCurrentIndex, so the signal
    // is sent by hand to make the dialog react.
    emit Pairs(dlg)->activated(index);
  }
  // The left edges of the preview's two characters, in metres.
  static double Gap(CVisualKerningDlg& dlg) {
    // Walks from the preview's root through its first child to the paragraph and reports a test
    // failure if a link is missing. The result includes the first character's width, so only the
    // difference between two calls tells the kerning.
    CTravail* root = dlg.GetPreviewRoot();
    CObDrafta* layer = root ? root->GetChild(0) : nullptr;
    auto* text = layer ? dynamic_cast<CParagraphe*>(layer->GetChild(0)) : nullptr;
    if (!text) {
      ADD_FAILURE() << "no preview paragraph";
      return 0;
    }
    CVect3D a[4], b[4];
    text->GetCharCorners(0, a);
    text->GetCharCorners(1, b);
    return b[0].x - a[0].x;
  }

  CFontEditBar bar;
};

TEST_F(Kerning, StepsAndTinyValuesAreShownAsNumbers) {
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  std::string afterSteps, tiny, afterMinus;
  qv::ui::RunModal(dlg, [&] {
    // Starting from 0, three steps give 0.01875, so one step is 0.00625. The step back then leaves
    // 2 x 0.00625 = 0.0125.
    for (int i = 0; i < 3; ++i) dlg.OnCommand(CVisualKerningDlg::IDC_PLUS, BN_CLICKED);
    afterSteps = Text(dlg, CVisualKerningDlg::IDC_VALUE);
    dlg.OnCommand(CVisualKerningDlg::IDC_MINUS, BN_CLICKED);
    afterMinus = Text(dlg, CVisualKerningDlg::IDC_VALUE);
    // A rounding remainder of this size must appear as a plain 0, not in exponent notation.
    dlg.m_dValue = 1e-16;
    dlg.UpdateData(FALSE);
    tiny = Text(dlg, CVisualKerningDlg::IDC_VALUE);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(afterSteps, "0.01875");
  EXPECT_EQ(afterMinus, "0.0125");
  EXPECT_EQ(tiny, "0");
}

TEST_F(Kerning, ChoosingAPairShowsItAndKernsThePreview) {
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  // Codes are hexadecimal even without a prefix: 41 is 'A' (65) and 56 is 'V' (86).
  dlg.m_strFirst = "41";
  dlg.m_strSecond = "56";
  double plain = 0, kerned = 0;
  std::string value, first, second, count;
  int red = 0, blue = 0;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_TRUE(dlg.m_bFirstChosen);
    EXPECT_TRUE(dlg.m_bSecondChosen);
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_FIRST), "0x41");
    count = Text(dlg, CVisualKerningDlg::IDC_COUNT);
    // Measured before the pair is picked from the list. The codes are already set, but the preview
    // is still unkerned, which makes this the reference for the later gap.
    plain = Gap(dlg);
    ASSERT_EQ(Pairs(dlg)->count(), 2);
    ChoosePair(dlg, 0);  // (A, V) -0.1
    value = Text(dlg, CVisualKerningDlg::IDC_VALUE);
    first = Text(dlg, CVisualKerningDlg::IDC_FIRST);
    second = Text(dlg, CVisualKerningDlg::IDC_SECOND);
    kerned = Gap(dlg);

    QImage picture(300, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    dlg.DrawPreview(&painter, picture.rect());
    painter.end();
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        // The mask drops the alpha byte, which is 0xFF in this image format. Only pure red and
        // pure blue are counted, so blended edge pixels are left out.
        const QRgb p = picture.pixel(x, y) & 0xFFFFFF;
        if (p == 0xFF0000u) ++red;
        if (p == 0x0000FFu) ++blue;
      }
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(count, "2");
  EXPECT_EQ(value, "-0.1");
  EXPECT_EQ(first, "0x41");
  EXPECT_EQ(second, "0x56");
  // 0.1 character heights of 0.01 m closer.
  EXPECT_NEAR(plain - kerned, 0.001, 1e-6);  // boxes are kept in single precision
  // Closed glyphs are filled, fitted into the button: far more than an outline's pixels.
  EXPECT_GT(red, 1500);
  // The picture has 300 x 120 = 36000 pixels, so each glyph must cover more than about 4 percent
  // of it.
  EXPECT_GT(blue, 1500);
}

TEST_F(Kerning, SaveStoresThePairAndZeroRemovesIt) {
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  int linesAfterAdd = 0, linesAfterZero = 0;
  std::string countAfterZero;
  const int result = qv::ui::RunModal(dlg, [&] {
    auto* first = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_FIRST));
    auto* second = qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_SECOND));
    first->setText("0x57");
    second->setText("0x41");
    // Setting the text from code moves no focus, so the handler for leaving a code field is called
    // directly. It takes in both codes and fetches the value of the pair.
    dlg.OnCodeLeft();
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_VALUE), "0");  // no such pair yet
    dlg.OnCommand(CVisualKerningDlg::IDC_MINUS, BN_CLICKED);
    dlg.OnCommand(CVisualKerningDlg::IDC_SAVE, BN_CLICKED);
    linesAfterAdd = Pairs(dlg)->count();
    // The pair (A, V) set to 0 by hand, then stored: it leaves the font and the list.
    first->setText("41");
    second->setText("56");
    dlg.OnCodeLeft();
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_VALUE), "-0.1");
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_VALUE))->setText("0");
    dlg.OnSave();  // Enter: the typed value counts though the field kept the focus
    linesAfterZero = Pairs(dlg)->count();
    countAfterZero = Text(dlg, CVisualKerningDlg::IDC_COUNT);
    dlg.OnCancel();  // "CLOSE"
  });
  // The dialog was closed through OnCancel, yet it answers IDOK because something had been saved.
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(linesAfterAdd, 3);
  EXPECT_EQ(linesAfterZero, 2);
  EXPECT_EQ(countAfterZero, "2");
  // One step down from 0, stored by the first save.
  EXPECT_DOUBLE_EQ(bar.GetKerning('W', 'A'), -0.00625);
  EXPECT_EQ(bar.GetKerning('A', 'V'), 0.0);
}

TEST_F(Kerning, CloseWithoutSaveIsCancel) {
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  const int result = qv::ui::RunModal(dlg, [&] {
    // A step changes only the dialog's own value; without a save the font keeps its two pairs.
    dlg.OnCommand(CVisualKerningDlg::IDC_PLUS, BN_CLICKED);
    dlg.OnCancel();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(bar.GetEditFont().GetKerningCount(), 2);
}

TEST_F(Kerning, CodesThatAreNotHexadecimalReadAsZeroAndBadValuesAreRefused) {
  qv::ui::MessageBoxRecorder boxes;
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  qv::ui::RunModal(dlg, [&] {
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_FIRST))->setText("xyz");
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_SECOND))->setText("123456");
    dlg.OnCodeLeft();
    EXPECT_EQ(dlg.m_nFirst, 0);
    // Only the low 16 bits of 0x123456 remain, which gives 0x3456.
    EXPECT_EQ(dlg.m_nSecond, 0x3456);  // codes are 16-bit
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_FIRST), "0x0");
    dlg.m_dValue = 0.25;
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_VALUE))->setText("abc");
    dlg.OnValueLeft();
    EXPECT_EQ(dlg.m_dValue, 0.25);
    // A number no font file holds is refused like a text, rather than stored into the font where
    // it would make every later save fail.
    qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(CVisualKerningDlg::IDC_VALUE))->setText("-1e13");
    dlg.OnValueLeft();
    EXPECT_EQ(dlg.m_dValue, 0.25);
    // The refused text is still in the field, so the save is refused as well and nothing reaches
    // the font.
    dlg.OnCommand(CVisualKerningDlg::IDC_SAVE, BN_CLICKED);
    EXPECT_FALSE(dlg.m_bSaved);
    dlg.EndDialog(IDCANCEL);
  });
  // One box each for "abc", for "-1e13" and for the refused save. The unreadable code "xyz" raises
  // none.
  EXPECT_EQ(boxes.Count(), 3u);
  EXPECT_EQ(bar.GetEditFont().GetKerningCount(), 2);
  EXPECT_EQ(bar.Save(), 1);
}

TEST_F(Kerning, ListButtons) {
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  qv::ui::RunModal(dlg, [&] {
    ASSERT_EQ(Pairs(dlg)->count(), 2);
    dlg.OnCommand(CVisualKerningDlg::IDC_REMOVE, BN_CLICKED);  // nothing selected: nothing happens
    EXPECT_EQ(bar.GetEditFont().GetKerningCount(), 2);
    ChoosePair(dlg, 1);  // (B, C)
    dlg.OnCommand(CVisualKerningDlg::IDC_REMOVE, BN_CLICKED);
    // A removed pair reads as 0, just like one that was never set.
    EXPECT_EQ(bar.GetKerning('B', 'C'), 0.0);
    EXPECT_EQ(Pairs(dlg)->count(), 1);
    EXPECT_EQ(Pairs(dlg)->currentIndex(), -1);

    dlg.OnCommand(CVisualKerningDlg::IDC_DEFAULT, BN_CLICKED);
    EXPECT_EQ(Pairs(dlg)->count(), kKxfDefaultKerningCount);
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_COUNT), std::to_string(kKxfDefaultKerningCount));
    EXPECT_EQ(Pairs(dlg)->currentIndex(), -1);

    dlg.OnCommand(CVisualKerningDlg::IDC_REMOVE_ALL, BN_CLICKED);
    EXPECT_EQ(Pairs(dlg)->count(), 0);
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_COUNT), "0");
    EXPECT_EQ(bar.GetEditFont().GetKerningCount(), 0);
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(Kerning, ShortTableLeavesTheFontAlone) {
  CVisualKerningDlg dlg;
  // Only the entries for reading a pair and for the font's name are offered, so nothing can fill
  // the list or change the font.
  dlg.SetCallbacks(kTable, 2);
  dlg.m_strFirst = "41";
  dlg.m_strSecond = "56";
  const int result = qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(Pairs(dlg)->count(), 0);  // no list without entry 3
    for (int id : {CVisualKerningDlg::IDC_SAVE, CVisualKerningDlg::IDC_DEFAULT, CVisualKerningDlg::IDC_REMOVE_ALL,
                   CVisualKerningDlg::IDC_REMOVE})
      dlg.OnCommand(id, BN_CLICKED);
    dlg.OnCancel();
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(bar.GetEditFont().GetKerningCount(), 2);
  EXPECT_DOUBLE_EQ(bar.GetKerning('A', 'V'), -0.1);

  // No table at all: every control is inert, the preview still builds.
  CVisualKerningDlg bare;
  EXPECT_EQ(qv::ui::RunModal(bare, [&] {
              for (int id : {CVisualKerningDlg::IDC_PLUS, CVisualKerningDlg::IDC_SAVE, CVisualKerningDlg::IDC_REMOVE})
                bare.OnCommand(id, BN_CLICKED);
              bare.OnCodeLeft();
              bare.OnCancel();
            }),
            IDCANCEL);
}

// The character choice answered as the list of characters answers it: through the profile.
class ScriptedKerningDlg : public CVisualKerningDlg {
 public:
  int answer = IDOK;
  int code = 0;
  int runs = 0;

 protected:
  // Counts each call, cancelled ones included. The code is written to the profile only on IDOK, so
  // after a cancel the profile still holds the code of the previous choice and the dialog must go
  // by the returned answer.
  int RunCharacterChoice() override {
    ++runs;
    if (answer == IDOK) qv::WriteProfileInt("EditFont", "Unicode", code);
    return answer;
  }
};

TEST_F(Kerning, ChoosingCharactersFetchesThePairsValue) {
  ScriptedKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  qv::ui::RunModal(dlg, [&] {
    dlg.code = 0x41;
    dlg.OnCommand(CVisualKerningDlg::IDC_CHOOSE_FIRST, BN_CLICKED);
    dlg.code = 0x56;
    dlg.OnCommand(CVisualKerningDlg::IDC_CHOOSE_SECOND, BN_CLICKED);
    EXPECT_TRUE(dlg.m_bFirstChosen);
    EXPECT_TRUE(dlg.m_bSecondChosen);
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_SECOND), "0x56");
    EXPECT_EQ(Text(dlg, CVisualKerningDlg::IDC_VALUE), "-0.1");
    dlg.answer = IDCANCEL;
    dlg.code = 0x42;
    dlg.OnCommand(CVisualKerningDlg::IDC_CHOOSE_FIRST, BN_CLICKED);
    // The cancelled choice offered 0x42, while the profile still held 0x56 from the second choice;
    // neither may replace the first code.
    EXPECT_EQ(dlg.m_nFirst, 0x41);
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(dlg.runs, 3);
}

TEST_F(Kerning, PairLinesShowCodesCharactersAndValue) {
  CVisualKerningDlg dlg;
  dlg.SetCallbacks(kTable, 8);
  QImage line(600, 24, QImage::Format_RGB32), selected(600, 24, QImage::Format_RGB32), empty(600, 24,
                                                                                             QImage::Format_RGB32);
  qv::ui::RunModal(dlg, [&] {
    // Gray is none of the counted colours, so each white, black, red or blue pixel found later was
    // painted by DrawPairItem.
    for (auto* image : {&line, &selected, &empty}) image->fill(Qt::gray);
    auto paint = [&](QImage& image, int index, bool sel) {
      QPainter painter(&image);
      dlg.DrawPairItem(&painter, image.rect(), index, sel);
    };
    paint(line, 0, false);
    paint(selected, 0, true);
    paint(empty, -1, false);
    dlg.EndDialog(IDCANCEL);
  });
  // Counts exact matches in the columns from "from" up to but not including "to". With six columns
  // in 600 pixels each is 100 wide, so column 2 spans 100 to 199 and column 4 spans 300 to 399.
  auto count = [](const QImage& image, QRgb colour, int from, int to) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = from; x < to; ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == colour) ++n;
    return n;
  };
  // Column 2 of 6 holds the first character in red, column 4 the second in blue.
  EXPECT_GT(count(line, 0xFF0000u, 100, 200), 5);
  EXPECT_EQ(count(line, 0xFF0000u, 300, 400), 0);
  EXPECT_GT(count(line, 0x0000FFu, 300, 400), 5);
  EXPECT_GT(count(line, 0x000000u, 0, 100), 5);  // the first code's text
  EXPECT_EQ(count(selected, 0xFFFFFFu, 0, 600), count(line, 0x000000u, 0, 600));  // inverted
  EXPECT_EQ(count(empty, 0xFFFFFFu, 0, 600), 600 * 24);  // only erased
}

}  // namespace
