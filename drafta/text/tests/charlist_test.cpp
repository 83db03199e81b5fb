/*
 * Drives the character list dialog through its real widgets, then exercises the subset table, the
 * drawing of the list's cells and the two font callbacks. The dialog tests set the public fields
 * first, open the dialog modally with a lambda that plays the user and ends the dialog, and then
 * check results copied out of the lambda. They share global state: the font registry, the style
 * for new characters, the active document and the "EditFont" profile values. The callback tests
 * write font files to a folder and count what the registry lists, so they empty the registry
 * before counting.
 */
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtGui/QPainter>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "fonteditortest.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "curves/courbe.h"
#include "shell/undostack.h"
#include "text/charlistdlg.h"
#include "text/kxfeditfont.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "ui/modaltest.h"

namespace {

using fonteditortest::BoxFont;
using fonteditortest::FontEditorTest;
using fonteditortest::InkCount;

// The two fonts of these tests: "Alpha" holds A, B and the smiling face; "Beta" holds 1 to 3.
class CharList : public FontEditorTest {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests can use both font numbers
  // without checking them again.
  void SetUp() override {
    FontEditorTest::SetUp();
    FontListAdd(new BoxFont(5, "Alpha", {0x41, 0x42, 0x263A}));
    FontListAdd(new BoxFont(5, "Beta", {0x31, 0x32, 0x33}));
    alpha = Find("Alpha");
    beta = Find("Beta");
    ASSERT_GE(alpha, 0);
    ASSERT_GE(beta, 0);
    savedCursor = CursorStyle;
  }
  void TearDown() override {
    // The dialog's OK changes this global, so it is put back before the next test reads it.
    CursorStyle = savedCursor;
    FontEditorTest::TearDown();
  }

  // The widgets are found by control number. The cast gives null for a widget of another class,
  // and the helpers below use the result unchecked.
  static QListWidget* List(CCharListDlg& dlg) { return qobject_cast<QListWidget*>(dlg.GetDlgItemWidget(289)); }
  static QComboBox* Combo(CCharListDlg& dlg, int id) { return qobject_cast<QComboBox*>(dlg.GetDlgItemWidget(id)); }
  static QLineEdit* CodeEdit(CCharListDlg& dlg) { return qobject_cast<QLineEdit*>(dlg.GetDlgItemWidget(587)); }
  // Reads the codes stored with the cells, in list order, so the result does not depend on how the
  // cells are painted.
  static std::vector<unsigned> Codes(CCharListDlg& dlg) {
    std::vector<unsigned> out;
    for (int i = 0; i < dlg.CharList().GetCount(); ++i) out.push_back(dlg.CharList().GetItemData(i));
    return out;
  }
  // Chooses a subset row as the user does.
  static void ChooseSubset(CCharListDlg& dlg, int row) {
    // Changing the index from code does not make Qt send activated, which it keeps for the user's
    // own choice. The helper therefore sends it by hand, after the row is set, so that a handler
    // reading the combo finds the new row.
    Combo(dlg, 1155)->setCurrentIndex(row);
    emit Combo(dlg, 1155)->activated(row);
  }
  static void ChooseFont(CCharListDlg& dlg, int font) {
    // Selects by font number and then sends the row the combo arrived at, since a font's row need
    // not equal its number.
    dlg.FontCombo().SelectFont(font);
    QComboBox* c = Combo(dlg, 224);
    emit c->activated(c->currentIndex());
  }
  static void PickCode(CCharListDlg& dlg, unsigned code) {
    const int item = dlg.CharList().FindItemData(code);
    // ASSERT returns from this helper only: the calling test goes on, marked as failed, with the
    // former cell still selected.
    ASSERT_GE(item, 0);
    List(dlg)->setCurrentRow(item);
  }

  // Registry numbers, looked up by name in SetUp. Find also gives -1 for a font that is not
  // listed.
  int alpha = -1;
  int beta = -1;
  CTxtAttrStyle savedCursor;
};

TEST(CharSubsets, TableAsPublished) {
  ASSERT_EQ(CharSubsetCount(), 71);
  EXPECT_EQ(kCharSubsets[71].first, 0);  // the end of the table
  // A sample of rows checked field by field. Rows 27 and 28 stand out of code order, 10D0 before
  // 10A0, so the loop further down checks each range by itself and does not compare neighbours.
  struct Row {
    int row;
    int flag;
    unsigned first, last;
    const char* name;
  } rows[] = {
      {0, 0, 0x1, 0xFFFF, "Default"},
      {1, 1, 0x20, 0xFF, "Latin"},
      {12, 1, 0x5D0, 0x5EA, "Basic Hebrew"},
      {27, 1, 0x10D0, 0x10FF, "Basic Geargian"},
      {28, 1, 0x10A0, 0x10CF, "Georgian Extended"},
      {35, 1, 0x20D0, 0x20FF, "Combining Diacritical Marks For Symbols"},
      {57, 1, 0x3400, 0x3D2D, "Hangul"},
      {58, 1, 0x3D2E, 0x44B7, "Hangul Supplementary-A"},
      {60, 1, 0x4E00, 0x9FFF, "Cjk Unified Ideographs"},
      {68, 1, 0xFE70, 0xFEFE, "Arabic Presentation Forms-B"},
      {70, 1, 0xFFF0, 0xFFFD, "Specials"},
  };
  for (const Row& r : rows) {
    const CCharSubset& s = kCharSubsets[r.row];
    EXPECT_EQ(s.flag, r.flag) << r.row;
    EXPECT_EQ(s.first, r.first) << r.row;
    EXPECT_EQ(s.last, r.last) << r.row;
    EXPECT_STREQ(s.name, r.name) << r.row;
  }
  // Every other row lists a whole range, in order of its codes.
  for (int i = 1; i < 71; ++i) {
    EXPECT_EQ(kCharSubsets[i].flag, 1) << i;
    EXPECT_LE(kCharSubsets[i].first, kCharSubsets[i].last) << i;
  }
}

// Row 0 has flag 0 and shows only codes the font has a glyph for. Row 1 has flag 1 and shows its
// whole range: "Alpha" has three glyphs, yet 0xFF - 0x20 + 1 = 224 cells appear.
TEST_F(CharList, LatinListsEveryCellDefaultOnlyTheGlyphs) {
  CCharListDlg dlg;
  dlg.m_nShownFont = alpha;
  std::vector<unsigned> latin, fallback, beta1;
  int cellWidth = 0, cellHeight = 0;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_EQ(Combo(dlg, 1155)->count(), 71);
    EXPECT_EQ(Combo(dlg, 1155)->currentIndex(), 0);
    fallback = Codes(dlg);
    EXPECT_EQ(List(dlg)->currentRow(), 0);
    // The edit shows the code of the selected cell in hexadecimal without a prefix, so 0x41 reads
    // "41".
    EXPECT_EQ(CodeEdit(dlg)->text().toStdString(), "41");
    ChooseSubset(dlg, 1);
    latin = Codes(dlg);
    EXPECT_EQ(dlg.m_nSubset, 1);
    // Another font in the default row.
    ChooseSubset(dlg, 0);
    ChooseFont(dlg, beta);
    EXPECT_EQ(dlg.m_nShownFont, beta);
    EXPECT_EQ(dlg.CharList().GetCharFont(), beta);
    beta1 = Codes(dlg);
    // The grid size is read while the dialog is open. It has to agree with the 80 by 40 that
    // MeasureItem reports in the cell drawing test.
    const QSize grid = List(dlg)->gridSize();
    cellWidth = grid.width();
    cellHeight = grid.height();
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(fallback, (std::vector<unsigned>{0x41, 0x42, 0x263A}));
  ASSERT_EQ(latin.size(), 224u);  // 20 to FF, glyph or not
  EXPECT_EQ(latin.front(), 0x20u);
  EXPECT_EQ(latin.back(), 0xFFu);
  EXPECT_EQ(beta1, (std::vector<unsigned>{0x31, 0x32, 0x33}));
  EXPECT_EQ(cellWidth, 80);
  EXPECT_EQ(cellHeight, 40);
}

TEST_F(CharList, FontWithoutCharactersGivesAnEmptyList) {
  FontListAdd(new BoxFont(5, "Empty", {}));
  CCharListDlg dlg;
  dlg.m_nShownFont = Find("Empty");
  // Both start at values the test does not expect, so a lambda that never ran could not pass.
  int count = -1, sel = 0;
  qv::ui::RunModal(dlg, [&] {
    count = dlg.CharList().GetCount();
    sel = dlg.CharList().GetCurSel();
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(sel, -1);
}

TEST_F(CharList, InsertInModeZeroInsertsAtTheCursorAndStaysOpen) {
  CDraftaDoc doc;
  doc.SetMode(kModeText);
  auto* layer = new CCalque;
  doc.GetTravail()->AddChild(layer);
  auto* text = new CParagraphe;
  layer->AddChild(text);
  doc.SetEditedText(text);
  // The dialog is not handed the document; it finds the edited text through this global. The old
  // value must return before doc, a local, goes out of scope.
  CDraftaDoc* savedActive = ActiveTextDocument;
  ActiveTextDocument = &doc;
  ASSERT_EQ(doc.GetEditedText(), text);

  CCharListDlg dlg;
  dlg.m_nShownFont = alpha;
  bool openAfterFirst = false, openAfterSecond = false;
  const int result = qv::ui::RunModal(dlg, [&] {
    PickCode(dlg, 0x41);
    EXPECT_EQ(CodeEdit(dlg)->text().toStdString(), "41");
    // In mode 0 OK inserts and leaves the dialog open, so it can be called again with the same
    // cell still picked.
    dlg.OnOK();
    openAfterFirst = dlg.GetDialog()->isVisible();
    dlg.OnOK();
    openAfterSecond = dlg.GetDialog()->isVisible();
    // A blank code is the text's end marker, never a character to insert.
    CodeEdit(dlg)->setText("");
    dlg.OnOK();
    dlg.OnCancel();
  });
  ActiveTextDocument = savedActive;
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_TRUE(openAfterFirst);
  EXPECT_TRUE(openAfterSecond);
  // Each insertion went into the edited text, one character and one undo step each.
  CParagraphe* edited = doc.GetEditedText();
  ASSERT_NE(edited, nullptr);
  char16_t typed[8] = {};
  // GetLength counts the end marker: two inserted characters and the marker make 3. The OK with
  // the blank code adds neither a character nor an undo step.
  ASSERT_EQ(edited->GetLength(), 3);
  edited->GetAllText(typed);
  EXPECT_EQ(std::u16string(typed), u"AA");
  EXPECT_EQ(doc.GetUndoStack()->GetStepCount(), 2);
  // This is what remains after the blank code and the cancel, not the 0x41 that was inserted
  // twice.
  EXPECT_EQ(dlg.m_nChosenCode, 0);
}

TEST_F(CharList, WithoutAnEditedTextInsertOnlyChangesTheFontForNewCharacters) {
  CDraftaDoc* savedActive = ActiveTextDocument;
  ActiveTextDocument = nullptr;
  // Starts from the font that is not shown, so that the change to "Alpha" can be seen.
  CursorStyle.chr.font = beta;
  CCharListDlg dlg;
  dlg.m_nShownFont = alpha;
  qv::ui::RunModal(dlg, [&] {
    PickCode(dlg, 0x42);
    dlg.OnOK();
    EXPECT_EQ(CursorStyle.chr.font, alpha);
    EXPECT_TRUE(dlg.GetDialog()->isVisible());
    dlg.EndDialog(IDOK);
  });
  ActiveTextDocument = savedActive;
  EXPECT_EQ(dlg.m_nChosenCode, 0x42);
  EXPECT_EQ(dlg.m_nChosenFont, alpha);
  // Mode 0 leaves the font editor's profile values alone.
  EXPECT_EQ(qv::GetProfileInt("EditFont", "Unicode", 7), 7u);
}

// The font for new characters goes from "Beta" to "Alpha" on OK and back to "Beta" on cancel, so
// the dialog has to remember the font it found on opening.
TEST_F(CharList, CloseRestoresTheFontForNewCharacters) {
  CursorStyle.chr.font = beta;
  CCharListDlg dlg;
  dlg.m_nShownFont = beta;
  const int result = qv::ui::RunModal(dlg, [&] {
    ChooseFont(dlg, alpha);
    PickCode(dlg, 0x41);
    dlg.OnOK();  // the font for new characters follows the combo ...
    EXPECT_EQ(CursorStyle.chr.font, alpha);
    dlg.OnCancel();  // ... until "Close"
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(CursorStyle.chr.font, beta);
}

TEST_F(CharList, PickModesWriteTheProfileAndReopenOnTheLastPick) {
  CCharListDlg first;
  // The mode is set before the dialog opens. In this mode OK stores the choice and ends the dialog
  // with IDOK, so the lambda needs no EndDialog.
  first.m_nMode = CCharListDlg::kModePick;
  first.m_nShownFont = alpha;
  int result = qv::ui::RunModal(first, [&] {
    ChooseFont(first, beta);
    ChooseSubset(first, 1);
    PickCode(first, 0x33);
    first.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  // The values are read as unsigned, so the fallback -1 would come back as a huge number and a
  // missing entry cannot pass for a stored one.
  EXPECT_EQ(qv::GetProfileInt("EditFont", "Font", -1), static_cast<UINT>(beta));
  EXPECT_EQ(qv::GetProfileInt("EditFont", "Subset", -1), 1u);
  EXPECT_EQ(qv::GetProfileInt("EditFont", "Unicode", -1), 0x33u);

  // Opening again shows the font, the subset and the character of the last pick.
  CCharListDlg again;
  again.m_nMode = CCharListDlg::kModePick;
  // The caller offers "Alpha", but in this mode a listed font number in the profile wins, and
  // "Beta" is shown.
  again.m_nShownFont = alpha;
  qv::ui::RunModal(again, [&] {
    EXPECT_EQ(again.FontCombo().GetSelectFont(), beta);
    EXPECT_EQ(Combo(again, 1155)->currentIndex(), 1);
    EXPECT_EQ(again.CharList().GetCount(), 224);
    // The selection is a row, not a code. The Latin row starts at 0x20, so 0x33 is row 0x33 - 0x20
    // = 19, and its item data gives the code back.
    EXPECT_EQ(again.CharList().GetItemData(again.CharList().GetCurSel()), 0x33u);
    EXPECT_EQ(CodeEdit(again)->text().toStdString(), "33");
    again.EndDialog(IDCANCEL);
  });
}

TEST_F(CharList, PickModesStoreTheCodeTypedInTheEdit) {
  CCharListDlg dlg;
  dlg.m_nMode = CCharListDlg::kModePick;
  dlg.m_nShownFont = alpha;
  const int result = qv::ui::RunModal(dlg, [&] {
    PickCode(dlg, 0x41);
    // On OK the text of the edit decides, not the cell picked before it. It is read as hexadecimal
    // in either letter case, so "263a" gives 0x263A.
    CodeEdit(dlg)->setText("263a");  // typed over the picked cell
    dlg.OnOK();
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(dlg.m_nChosenCode, 0x263A);
  EXPECT_EQ(qv::GetProfileInt("EditFont", "Unicode", 0), 0x263Au);
}

TEST_F(CharList, FixedFontModeDisablesTheFontCombo) {
  // The profile names another font: mode 2 shows the caller's.
  qv::WriteProfileInt("EditFont", "Font", alpha);
  qv::WriteProfileInt("EditFont", "Unicode", 0x32);
  CCharListDlg dlg;
  dlg.m_nMode = CCharListDlg::kModePickFixedFont;
  // In this mode the font comes in through m_nChosenFont and the dialog takes it over as the shown
  // font. The character still comes from the profile.
  dlg.m_nChosenFont = beta;
  qv::ui::RunModal(dlg, [&] {
    EXPECT_FALSE(Combo(dlg, 224)->isEnabled());
    EXPECT_EQ(dlg.m_nShownFont, beta);
    EXPECT_EQ(dlg.FontCombo().GetSelectFont(), beta);
    EXPECT_EQ(CodeEdit(dlg)->text().toStdString(), "32");
    dlg.EndDialog(IDCANCEL);
  });
}

TEST_F(CharList, DamagedProfileValuesFallBackToTheDefaults) {
  // A font number the registry does not list keeps the shown font selected.
  struct {
    const char* font;
    const char* subset;
    const char* code;
  } cases[] = {{"0", "999", "41"}, {"-3", "-3", "zz"}, {"abc", "abc", "70000"}, {"999", "0", "42"}};
  for (const auto& c : cases) {
    // All three entries are written afresh in each round, because the OK at the end of the round
    // before has stored its own values.
    qv::WriteProfileString("EditFont", "Font", c.font);
    qv::WriteProfileString("EditFont", "Subset", c.subset);
    qv::WriteProfileString("EditFont", "Unicode", c.code);
    CCharListDlg dlg;
    dlg.m_nMode = CCharListDlg::kModePick;
    dlg.m_nShownFont = alpha;
    qv::ui::RunModal(dlg, [&] {
      EXPECT_EQ(dlg.FontCombo().GetSelectFont(), alpha) << c.font;
      EXPECT_EQ(dlg.m_nShownFont, alpha) << c.font;
      // 999 lies past the 71 rows, -3 before them, and "abc" is no number: each ends at row 0,
      // which lists the three glyphs of "Alpha".
      EXPECT_EQ(dlg.m_nSubset, 0) << c.subset;
      EXPECT_EQ(dlg.CharList().GetCount(), 3) << c.subset;
      // Some cell is selected whatever code was stored, so the OK below has a character to work
      // with.
      EXPECT_GE(dlg.CharList().GetCurSel(), 0) << c.subset;
      dlg.OnOK();
    });
    // OK replaces the damaged font entry with the number of the font shown.
    EXPECT_EQ(qv::GetProfileInt("EditFont", "Font", 7), static_cast<UINT>(alpha)) << c.font;
  }
}

TEST_F(CharList, CellsAreDrawnInTheFontAndInvertedWhenSelected) {
  CCharListBox box;
  box.SetCharFont(alpha);
  CharListMeasureRecord measure;
  box.MeasureItem(&measure);
  EXPECT_EQ(measure.itemWidth, 80u);
  EXPECT_EQ(measure.itemHeight, 40u);

  // Paints one cell on a white image of exactly the cell's size. No dialog is needed, as the
  // record carries the painter, the item and its state.
  auto draw = [&](int item, DWORD code, UINT state) {
    QImage image(80, 40, QImage::Format_RGB32);
    // A new QImage has undefined contents; without the fill the ink counts would include stray
    // pixels.
    image.fill(Qt::white);
    QPainter painter(&image);
    CharListDrawRecord record;
    record.dc = &painter;
    record.right = 80;
    record.bottom = 40;
    record.itemID = item;
    record.itemData = code;
    record.itemState = state;
    box.DrawItem(&record);
    // Painting must end before the image is returned, or the painter would still be active on it.
    painter.end();
    return image;
  };
  const QImage plain = draw(0, 0x41, 0);
  EXPECT_GT(InkCount(plain), 20);
  // The mask drops the top byte, which is not part of the colour.
  EXPECT_EQ(plain.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);  // the glyph is centred, the corners stay blank
  const QImage selected = draw(0, 0x41, kCharListSelected);
  EXPECT_EQ(selected.pixel(1, 1) & 0xFFFFFF, 0u);
  EXPECT_EQ(InkCount(draw(-1, 0x41, 0)), 0);  // no item: nothing drawn
}

TEST_F(CharList, HostCallbacksDrawSamplesAndRegisterFontFiles) {
  // Entry 5 draws with the painter's pen.
  QImage image(120, 30, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    painter.setPen(QColor(0, 0, 255));
    QRect rect(10, 0, 100, 30);
    EXPECT_EQ(FontCallbackDrawText(&painter, alpha, u"AB", 2, &rect, 0), 1);
  }
  int blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      if (p == 0x0000FFu) ++blue;
      // Only pure white and pure blue pass, so blended edge pixels would fail the test.
      EXPECT_TRUE(p == 0xFFFFFFu || p == 0x0000FFu) << x << "," << y;
      if (x < 10 && p != 0xFFFFFFu) ADD_FAILURE() << "drawn outside its rectangle at " << x;
    }
  EXPECT_GT(blue, 10);

  // Entry 6 registers an own vector font file.
  {
    CKxfEditFont font;
    font.SetName(u"Gamma");
    ASSERT_EQ(font.Save(Path("GAMMA.KXF").c_str()), 1);
  }
  // Empties the registry, "Alpha" and "Beta" included, so alpha and beta are no longer valid
  // numbers from here on, and the final count of 1 is "Gamma" alone.
  FontsExit();
  ASSERT_EQ(Find("Gamma"), -1);
  EXPECT_EQ(FontCallbackAddFontFile(Path("GAMMA.KXF").c_str()), 1);
  EXPECT_GE(Find("Gamma"), 0);
  // A file that is not added says so.
  EXPECT_EQ(FontCallbackAddFontFile(Path("GAMMA.KXF").c_str()), 0);  // listed already
  EXPECT_EQ(FontCallbackAddFontFile(Path("MISSING.KXF").c_str()), 0);
  EXPECT_EQ(FontCallbackAddFontFile(nullptr), 0);
  EXPECT_EQ(FontCallbackAddFontFile(""), 0);
  EXPECT_EQ(FontGetCount(), 1);
}

// Entry 6 takes a file the user names: it is read whole and checked before its font is listed.
class FontFileCallback : public FontEditorTest {
 protected:
  // A sound font file: a glyph, a kerning pair.
  std::vector<char> SoundFile() {
    CKxfEditFont font;
    font.SetName(u"Gamma");
    CCourbe curve;
    curve.MoveTo(CVect3D(0, 0, 0));
    curve.LineTo(CVect3D(0.05, 0, 0), 0);
    curve.CurveTo(CVect3D(0.06, 0.02, 0), CVect3D(0.06, 0.05, 0), CVect3D(0.05, 0.07, 0), 0);
    curve.ClosePath();
    font.SetGlyph('A', curve, 0.1, 0.1);
    font.SetKerning('A', 'A', -0.05);
    // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
    EXPECT_EQ(font.Save(Path("SOUND.KXF").c_str()), 1);
    // Leaves the registry empty, as the callers count the listed fonts from 0.
    FontsExit();
    std::ifstream in(Path("SOUND.KXF"), std::ios::binary);
    // The stream buffer iterator takes every byte as it is, whereas formatted reading would skip
    // those that look like white space.
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }
  // Writes the first n bytes, so n must not exceed the size of bytes. Truncating keeps a longer
  // file from an earlier round from leaving its tail behind.
  void Write(const char* name, const std::vector<char>& bytes, size_t n) {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(n));
  }
};

TEST_F(FontFileCallback, DamagedFilesAreNeverListed) {
  const std::vector<char> good = SoundFile();
  ASSERT_GT(good.size(), 100u);
  const std::string path = Path("DAMAGED.KXF");
  // Every truncation: the file has lost its end, the font is not listed.
  for (size_t n = 0; n < good.size(); ++n) {
    // n runs from 0, an empty file, to one byte short of the whole. The complete file is tried at
    // the end of the test.
    Write("DAMAGED.KXF", good, n);
    EXPECT_EQ(FontCallbackAddFontFile(path.c_str()), 0) << n;
    ASSERT_EQ(FontGetCount(), 0) << n;
  }
  // Random byte flips: a refused file leaves the list as it was; an accepted one is a font that
  // can be selected and drawn.
  std::mt19937 rng(5);
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    std::vector<char> bytes = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    // The mask is 1 to 255 and never 0, so each flip changes its byte; only flips that hit the
    // same byte can cancel out.
    for (int k = 0; k < flips; ++k) bytes[rng() % bytes.size()] ^= static_cast<char>(1 + rng() % 255);
    Write("DAMAGED.KXF", bytes, bytes.size());
    const int added = FontCallbackAddFontFile(path.c_str());
    // The callback returns 1 or 0 and the list was empty before the call, so the count must equal
    // the result.
    ASSERT_EQ(FontGetCount(), added) << round;
    if (!added) continue;
    ++accepted;
    // The accepted font is the only one listed, hence number 0. The outline is not compared;
    // fetching it just has to work on the changed data.
    FontSelect(0);
    CCourbe outline;
    CGlyphTransform t;
    FontGlyphOutline('A', &t, &outline);
    // Empties the list for the next round; otherwise the count would no longer match and the path
    // would be listed already.
    FontsExit();
  }
  EXPECT_GT(accepted, 0);  // flips in coordinates leave a sound file
  Write("DAMAGED.KXF", good, good.size());
  EXPECT_EQ(FontCallbackAddFontFile(path.c_str()), 1);
}

TEST_F(FontFileCallback, OnlyRegularFilesUnderTheirFullPath) {
  const std::vector<char> good = SoundFile();
  // A folder and a pipe are not opened (a pipe would block the reading for ever).
  ASSERT_EQ(mkdir(Path("FOLDER.KXF").c_str(), 0755), 0);
  EXPECT_EQ(FontCallbackAddFontFile(Path("FOLDER.KXF").c_str()), 0);
  ASSERT_EQ(mkfifo(Path("PIPE.KXF").c_str(), 0644), 0);
  EXPECT_EQ(FontCallbackAddFontFile(Path("PIPE.KXF").c_str()), 0);
  EXPECT_EQ(FontGetCount(), 0);

  // A path relative to the working folder is kept in full.
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(FontFolder())));
  // This test makes no folder named "sub", so the path has to be tidied as text before the file is
  // looked up.
  const int added = FontCallbackAddFontFile("./sub/../SOUND.KXF");
  // Put back before the ASSERT below, which returns on failure and would leave later tests in the
  // font folder.
  QDir::setCurrent(saved);
  ASSERT_EQ(added, 1);
  const int font = Find("Gamma");
  ASSERT_GE(font, 0);
  EXPECT_EQ(std::string(FontGetFilePath(font)),
            QFileInfo(QString::fromStdString(Path("SOUND.KXF"))).absoluteFilePath().toStdString());
  // The working folder has changed back by now, and the font must still be usable.
  FontSelect(font);
  EXPECT_EQ(FontHasGlyph('A'), 1);
}

}  // namespace
