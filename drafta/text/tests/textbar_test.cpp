// The text bar and its pages, driven as the user drives them: keys and focus changes on a real
// window holding the bar and a stand-in drawing canvas.
#include <gtest/gtest.h>

#include <QtGui/QKeyEvent>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include <memory>
#include <string>

#include "cbfont.h"
#include "kxstyles.h"
#include "docedit_standins.h"
#include "document/docservices.h"
#include "document/doceditutil.h"
#include "document/draftadoc.h"
#include "document/textstyles.h"
#include "layouttestfont.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "shell/sectorbutton.h"
#include "shell/selectionlist.h"
#include "shell/unitvalues.h"
#include "styleprofiletest.h"
#include "text/charlistdlg.h"
#include "text/fontengine.h"
#include "text/namedstyles.h"
#include "text/paragraphe.h"
#include "text/textbar.h"
#include "text/textbarpages.h"
#include "text/txtattrstyle.h"
#include "tools/canvastool.h"
#include "objects/calque.h"
#include "shell/undostack.h"
#include "ui/app.h"
#include "ui/document.h"
#include "view/draftaview.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class BarDoc : public CDraftaDoc {
 public:
  using CDraftaDoc::m_nMode;
  using CDraftaDoc::m_nTextEnd;
  using CDraftaDoc::m_nTextStart;
};

// The drawing view whose canvas the bar hands the focus to.
CDraftaView* g_view = nullptr;
CView* ActiveView() { return g_view; }

// The host font table the application installs for the font combos (entries 5 and 6 are those of
// the list of characters: samples drawn by the registry, own font files registered).
void InstallFontHost() {
  FONTFN table[7] = {AsFontFn(&FontGetCount), AsFontFn(&FontGetKind),         AsFontFn(&FontFindByName), nullptr,
                     AsFontFn(&FontGetName),  AsFontFn(&FontCallbackDrawText), AsFontFn(&FontCallbackAddFontFile)};
  CCbFont::SetFpfn(table, 7);
}

class TextBar : public styletest::StyleProfileTest {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    StyleProfileTest::SetUp();
    InstallFontHost();
    SetCurrentUnit(0);
    ResetDocEditStandIns();

    frame_ = new QWidget;
    auto* layout = new QVBoxLayout(frame_);
    view_ = std::make_unique<CDraftaView>();
    g_view = view_.get();
    view_->GetCanvas().Create(frame_)->setMinimumSize(200, 100);
    canvas_ = view_->GetCanvas().GetSurface();
    other_ = new QLineEdit(frame_);  // another window than the view: a field of another bar
    layout->addWidget(view_->GetCanvas().GetWindow());
    layout->addWidget(other_);
    frameWnd_.Attach(frame_);
    bar_ = std::make_unique<CTextBar>();
    ASSERT_TRUE(bar_->Create(&frameWnd_, WS_VISIBLE, CTextBar::kBarId));
    ASSERT_TRUE(CreateTextBarPages(bar_.get()));
    layout->addWidget(bar_->GetWidget());
    frame_->show();
    frame_->activateWindow();
    QApplication::setActiveWindow(frame_);
    QApplication::processEvents();

    DocServices().activeView = &ActiveView;

    doc_ = std::make_unique<BarDoc>();
    text_ = new CParagraphe;
    int at = 0;
    text_->InsertText(u"Hello\tworld", at, CTxtAttrStyle());
    // The edited text in the drawing, where each change replaces it by its changed copy.
    auto* layer = new CCalque;
    doc_->GetTravail()->AddChild(layer);
    layer->AddChild(text_);
    doc_->GetUndoStack()->SetUndoLevel(20);
    doc_->m_nMode = kModeText;
    doc_->GetSelection()->AddHead(text_);
    doc_->m_nTextStart = 1;
    doc_->m_nTextEnd = 8;
    ActiveTextDocument = doc_.get();
  }

  void TearDown() override {
    ActiveTextDocument = nullptr;
    doc_->GetSelection()->RemoveAll();
    doc_.reset();
    bar_.reset();
    frameWnd_.Detach();
    delete frame_;
    g_view = nullptr;
    DocServices().activeView = nullptr;
    StyleProfileTest::TearDown();
  }

  CTextBarPage* Page(int i) { return bar_->GetPage(i); }
  QLineEdit* Edit(int page, int id) { return qobject_cast<QLineEdit*>(Page(page)->GetDlgItemWidget(id)); }
  std::string Text(int page, int id) {
    CString s;
    Page(page)->GetDlgItemText(id, s);
    return s.Utf8();
  }
  void SetText(int page, int id, const char* text) { Page(page)->SetDlgItemText(id, text); }
  UINT State(int page, int id) { return Page(page)->IsDlgButtonChecked(id); }
  void SetState(int page, int id, UINT s) { Page(page)->CheckDlgButton(id, s); }
  // A click as the user makes it: the button takes its next state, then the page hears of it.
  void Click(int page, int id) {
    auto* b = qobject_cast<QAbstractButton*>(Page(page)->GetDlgItemWidget(id));
    ASSERT_NE(b, nullptr) << id;
    b->click();
  }
  void Key(QWidget* to, int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(to, &press);
  }
  // Focus on a field of the bar, as a click into it gives it.
  void FocusField(int page, int id) {
    bar_->SelectPage(page);
    QWidget* w = Page(page)->GetDlgItemWidget(id);
    w->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w);
  }
  // The changes the bar made to the edited text (one undo step each), and the style they left on
  // the characters the fixture selects.
  size_t Applied() const { return static_cast<size_t>(doc_->GetUndoStack()->GetStepCount()); }
  CTxtAttrStyle LastApplied() const {
    CTxtAttrStyle style;
    if (CParagraphe* edited = doc_->GetEditedText()) edited->GetStyle(style, 1, 8);
    return style;
  }
  QWidget* frame_ = nullptr;
  std::unique_ptr<CDraftaView> view_;  // its canvas's window belongs to frame_
  QWidget* canvas_ = nullptr;
  QLineEdit* other_ = nullptr;
  CWnd frameWnd_;
  std::unique_ptr<CTextBar> bar_;
  std::unique_ptr<BarDoc> doc_;
  CParagraphe* text_ = nullptr;
  qv::ui::MessageBoxRecorder boxes_;
};

using styletest::Undefined;

// ---- pages

TEST_F(TextBar, FourPagesInSectorOrderOneShownAtATime) {
  ASSERT_EQ(bar_->GetPageCount(), 4);
  EXPECT_EQ(bar_->GetCurrentPage(), 0);
  EXPECT_NE(dynamic_cast<CTextFontPage*>(Page(0)), nullptr);
  EXPECT_NE(dynamic_cast<CTextCharPage*>(Page(1)), nullptr);
  EXPECT_NE(dynamic_cast<CTextParaPage*>(Page(2)), nullptr);
  EXPECT_NE(dynamic_cast<CTextStylePage*>(Page(3)), nullptr);
  ASSERT_NE(bar_->GetSectorButton(), nullptr);
  EXPECT_EQ(bar_->GetSectorButton()->GetSectorCount(), 4);
  for (int shown = 0; shown < 4; ++shown) {
    bar_->SelectPage(shown);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Page(i)->GetWidget()->isVisible(), i == shown) << shown << " " << i;
  }
  bar_->SelectPage(-1);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Page(i)->GetWidget()->isVisible());
  // The global compression button is never shown.
  bar_->SelectPage(2);
  EXPECT_FALSE(Page(2)->GetDlgItemWidget(IDC_TB_COMPRESS_GLOBAL)->isVisible());
}

TEST_F(TextBar, ControlsCarryTheirPromptAndTip) {
  // The string's first line is the status-bar prompt, the second the tooltip; one line is both.
  EXPECT_EQ(bar_->GetSectorButton()->statusTip().toStdString(), "Rapido choice");
  EXPECT_EQ(bar_->GetSectorButton()->toolTip().toStdString(), "Rapido");
  QWidget* height = Page(0)->GetDlgItemWidget(IDC_TB_HEIGHT);
  EXPECT_EQ(height->statusTip().toStdString(), "Characters height");
  EXPECT_EQ(height->toolTip().toStdString(), "Height");
  QWidget* plain = new QWidget;
  SetControlTip(plain, 0xFFF0, "Only one line");
  EXPECT_EQ(plain->statusTip().toStdString(), "Only one line");
  EXPECT_EQ(plain->toolTip().toStdString(), "Only one line");
  delete plain;
}

TEST_F(TextBar, CtrlTabCyclesThePagesBothWays) {
  FocusField(0, IDC_TB_HEIGHT);
  QWidget* focus = QApplication::focusWidget();
  bar_->SelectPage(3);
  bar_->GetSectorButton()->SetSelection(3);
  Key(focus, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(bar_->GetCurrentPage(), 0);  // past the last page: the first
  EXPECT_EQ(bar_->GetSectorButton()->GetSelection(), 0);
  Key(focus, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(bar_->GetCurrentPage(), 3);  // before the first: the last
  EXPECT_EQ(bar_->GetSectorButton()->GetSelection(), 3);
  Key(focus, Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(bar_->GetCurrentPage(), 2);
  Key(focus, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(bar_->GetCurrentPage(), 3);
}

TEST_F(TextBar, TheSectorButtonShowsThePageOfTheClickedSector) {
  CSectorButton* sectors = bar_->GetSectorButton();
  const int w = sectors->width(), h = sectors->height();
  // Sector 0 begins at the top and the sectors follow clockwise.
  const struct {
    QPoint at;
    int page;
  } cases[] = {{{w * 3 / 4, h / 4}, 0}, {{w * 3 / 4, h * 3 / 4}, 1}, {{w / 4, h * 3 / 4}, 2}, {{w / 4, h / 4}, 3}};
  for (const auto& c : cases) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(c.at), sectors->mapToGlobal(QPointF(c.at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(c.at), sectors->mapToGlobal(QPointF(c.at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(sectors, &press);
    QApplication::sendEvent(sectors, &release);
    EXPECT_EQ(sectors->GetSelection(), c.page);
    EXPECT_EQ(bar_->GetCurrentPage(), c.page);
  }
}

TEST_F(TextBar, SwitchingPagesKeepsWhatEachPageShows) {
  SetText(0, IDC_TB_HEIGHT, "12");
  SetText(1, IDC_TB_ROTATION, "45");
  SetText(2, IDC_TB_MAXLEN, "100");
  for (int i : {1, 2, 3, 0, 2}) bar_->SelectPage(i);
  EXPECT_EQ(Text(0, IDC_TB_HEIGHT), "12");
  EXPECT_EQ(Text(1, IDC_TB_ROTATION), "45");
  EXPECT_EQ(Text(2, IDC_TB_MAXLEN), "100");
}

// ---- showing and collecting

TEST_F(TextBar, AShownStyleIsCollectedBackField_by_Field) {
  CTxtAttrStyle s;
  s.chr.font = FontFindByName("Courier New");
  s.chr.height = 0.02;
  s.chr.width = 0.8;
  s.chr.italic = kPi / 12;
  s.chr.rotation = kPi / 4;
  s.chr.spacing = 1.5;
  s.chr.offset = 0.25;
  s.chr.underlinePos = -0.3;
  s.chr.flags.script = 1;
  s.chr.flags.underline = 1;
  s.chr.flags.caseMode = 2;
  s.chr.flags.direction = 1;
  s.para.flags.alignment = 1;
  s.para.flags.justify = 1;
  s.para.flags.lineSpacingMode = 0;
  s.para.flags.baseLinePos = 1;
  s.para.flags.compressionMode = 1;
  s.para.lineSpacing = 0.015;
  s.para.maxLength = 0.1;
  s.para.xPos = 0.0;
  s.para.yPos = 0.0;
  bar_->RefreshAll(s);
  EXPECT_EQ(Text(0, IDC_TB_ITALIC), "15.00 Deg");
  EXPECT_EQ(Text(0, IDC_TB_WIDTH), "80.00 %");
  EXPECT_EQ(State(0, IDC_TB_ITALIC_CHECK), BST_CHECKED);
  EXPECT_EQ(State(1, IDC_TB_SPACING_CHECK), BST_CHECKED);

  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.chr.font, s.chr.font);
  EXPECT_DOUBLE_EQ(c.chr.height, s.chr.height);
  EXPECT_DOUBLE_EQ(c.chr.width, s.chr.width);
  EXPECT_NEAR(c.chr.italic, s.chr.italic, 1e-4);
  EXPECT_NEAR(c.chr.rotation, s.chr.rotation, 1e-4);
  EXPECT_DOUBLE_EQ(c.chr.spacing, s.chr.spacing);
  EXPECT_DOUBLE_EQ(c.chr.offset, s.chr.offset);
  EXPECT_DOUBLE_EQ(c.chr.underlinePos, s.chr.underlinePos);
  EXPECT_EQ(c.chr.flags.script, 1u);
  EXPECT_EQ(c.chr.flags.underline, 1u);
  EXPECT_EQ(c.chr.flags.caseMode, 2u);
  EXPECT_EQ(c.chr.flags.direction, 1u);
  EXPECT_EQ(c.para.flags.alignment, 1u);
  EXPECT_EQ(c.para.flags.justify, 1u);
  EXPECT_EQ(c.para.flags.lineSpacingMode, 0u);
  EXPECT_EQ(c.para.flags.baseLinePos, 1u);
  EXPECT_EQ(c.para.flags.compressionMode, 1u);
  EXPECT_DOUBLE_EQ(c.para.lineSpacing, 0.015);
  EXPECT_DOUBLE_EQ(c.para.maxLength, 0.1);
  // The paragraph's own place comes back as no displacement.
  EXPECT_NEAR(c.para.xPos, 0.0, 1e-9);
  EXPECT_NEAR(c.para.yPos, 0.0, 1e-9);
  // Fields the bar does not show stay undefined, so a commit leaves them alone.
  const CTxtAttrStyle u = Undefined();
  EXPECT_EQ(c.chr.colour, u.chr.colour);
  EXPECT_EQ(c.chr.rightSpacing, u.chr.rightSpacing);
  EXPECT_EQ(c.chr.flags.spacingMode, u.chr.flags.spacingMode);
  EXPECT_EQ(c.block.frameWidth, u.block.frameWidth);
}

TEST_F(TextBar, MixedFieldsShowBlankOrIndeterminateAndCollectUndefined) {
  const CTxtAttrStyle u = Undefined();
  bar_->RefreshAll(u);
  for (int id : {IDC_TB_HEIGHT, IDC_TB_WIDTH, IDC_TB_ITALIC}) EXPECT_EQ(Text(0, id), "") << id;
  for (int id : {IDC_TB_ROTATION, IDC_TB_SPACING, IDC_TB_UNDERLINE_POS, IDC_TB_OFFSET}) EXPECT_EQ(Text(1, id), "") << id;
  for (int id : {IDC_TB_LINE_SPACING, IDC_TB_XPOS, IDC_TB_YPOS, IDC_TB_MAXLEN}) EXPECT_EQ(Text(2, id), "") << id;
  for (int id : {IDC_TB_ITALIC_CHECK, IDC_TB_ALIGN_LEFT, IDC_TB_ALIGN_CENTER, IDC_TB_ALIGN_RIGHT, IDC_TB_JUSTIFY})
    EXPECT_EQ(State(0, id), BST_INDETERMINATE) << id;
  for (int id : {IDC_TB_SPACING_CHECK, IDC_TB_UNDERLINE, IDC_TB_EXPONENT, IDC_TB_INDEX, IDC_TB_UPPER, IDC_TB_SMALL_UPPER,
                 IDC_TB_LOWER, IDC_TB_ON_BASELINE, IDC_TB_UNDER_BASELINE, IDC_TB_RTL})
    EXPECT_EQ(State(1, id), BST_INDETERMINATE) << id;
  for (int id : {IDC_TB_SPACING_FIXED, IDC_TB_SPACING_PROP, IDC_TB_SPACING_TYPO, IDC_TB_COMPRESS_LINE, IDC_TB_COMPRESS_PARA})
    EXPECT_EQ(State(2, id), BST_INDETERMINATE) << id;

  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.chr.font, u.chr.font);
  EXPECT_EQ(c.chr.height, u.chr.height);
  EXPECT_EQ(c.chr.width, u.chr.width);
  EXPECT_EQ(c.chr.italic, u.chr.italic);
  EXPECT_EQ(c.chr.rotation, u.chr.rotation);
  EXPECT_EQ(c.chr.spacing, u.chr.spacing);
  EXPECT_EQ(c.chr.offset, u.chr.offset);
  EXPECT_EQ(c.chr.underlinePos, u.chr.underlinePos);
  EXPECT_EQ(c.chr.flags.ToWord(), u.chr.flags.ToWord());
  EXPECT_EQ(c.para.flags.ToWord(), u.para.flags.ToWord());
  EXPECT_EQ(c.para.lineSpacing, u.para.lineSpacing);
  EXPECT_EQ(c.para.xPos, u.para.xPos);
  EXPECT_EQ(c.para.yPos, u.para.yPos);
  EXPECT_EQ(c.para.maxLength, u.para.maxLength);
  EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TextBar, ANormalCharacterShowsNeitherExponentNorIndex) {
  CTxtAttrStyle s;  // script 0
  bar_->RefreshAll(s);
  EXPECT_EQ(State(1, IDC_TB_EXPONENT), BST_UNCHECKED);
  EXPECT_EQ(State(1, IDC_TB_INDEX), BST_UNCHECKED);
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.chr.flags.script, 0u);
}

TEST_F(TextBar, GlobalCompressionShowsBothButtonsClearAndIsKept) {
  CTxtAttrStyle s;
  s.para.flags.compressionMode = 2;
  bar_->RefreshAll(s);
  EXPECT_EQ(State(2, IDC_TB_COMPRESS_LINE), BST_UNCHECKED);
  EXPECT_EQ(State(2, IDC_TB_COMPRESS_PARA), BST_UNCHECKED);
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.para.flags.compressionMode, 3u);  // undefined: the paragraph keeps its compression
}

TEST_F(TextBar, TheFontSampleIsTheSelectedTextWithBlanksForTabs) {
  bar_->RefreshAll(CTxtAttrStyle());
  auto* font = static_cast<CTextFontPage*>(Page(0))->GetFontCombo();
  EXPECT_EQ(std::u16string(font->GetExemple()), u"ello wo");  // characters 1 to 7, the tab as a blank
  EXPECT_EQ(font->GetSelectFont(), FontFindByName("Arial"));
}

// A font of the registry that notes the glyphs it is asked to draw.
class DrawingFont : public layouttest::TestFont {
 public:
  explicit DrawingFont(const char* name) : TestFont(name, 0.9, 0.25, 0.4) {}
  void DrawGlyph(int code, const CGlyphTransform&, HDC) override { drawn += static_cast<char16_t>(code); }
  std::u16string drawn;
};

TEST_F(TextBar, TheFontComboListsTheRegistryFontsWithSamplesDrawnByTheRegistry) {
  FontsExit();
  auto* arial = new DrawingFont("Arial");
  auto* courier = new DrawingFont("Courier New");
  FontListAdd(arial);
  FontListAdd(courier);
  DrawingFont* fonts[] = {arial, courier};
  bar_->RefreshAll(CTxtAttrStyle());  // the sample: the selected characters "ello\two"
  CCbFont* combo = static_cast<CTextFontPage*>(Page(0))->GetFontCombo();
  combo->FillWithFonts(FAMILY_TRUETYPE);  // the family of the registered fonts, opened
  ASSERT_EQ(FontGetCount(), 2);
  for (int font = 0; font < FontGetCount(); ++font) {
    int line = -1;
    for (int i = 0; i < combo->GetCount() && line < 0; ++i)
      if (combo->SelToNumFont(i) == (kIndentedFontData | static_cast<DWORD>(font))) line = i;
    ASSERT_GE(line, 0) << FontGetName(font);
    CString text;
    combo->GetLBText(line, text);
    EXPECT_EQ(text.Utf8(), FontGetName(font));

    // The line draws its name and, beside it, the sample in the font itself through the registry.
    for (DrawingFont* f : fonts) f->drawn.clear();
    QImage image(300, combo->MeasureItem(), QImage::Format_RGB32);
    {
      QPainter painter(&image);
      combo->DrawItem(&painter, QRect(0, 0, 300, combo->MeasureItem()), line, false);
    }
    EXPECT_EQ(fonts[font]->drawn, u"ellowo") << FontGetName(font);  // blanks draw nothing
    EXPECT_EQ(fonts[1 - font]->drawn, u"") << FontGetName(font);
  }
}

TEST_F(TextBar, ATextAlongACurveShowsItsMaximumLengthReadOnly) {
  text_->SetLayoutMode(1);
  bar_->RefreshAll(CTxtAttrStyle());
  EXPECT_TRUE(Edit(2, IDC_TB_MAXLEN)->isReadOnly());
  EXPECT_FALSE(Edit(2, IDC_TB_XPOS)->isReadOnly());
  EXPECT_FALSE(Edit(2, IDC_TB_YPOS)->isReadOnly());
  text_->SetLayoutMode(0);
  bar_->RefreshAll(CTxtAttrStyle());
  EXPECT_FALSE(Edit(2, IDC_TB_MAXLEN)->isReadOnly());
}

// ---- commit on focus leave

TEST_F(TextBar, ReturnAppliesTheTypedHeightAtOnce) {
  bar_->RefreshAll(CTxtAttrStyle());
  FocusField(0, IDC_TB_HEIGHT);
  Edit(0, IDC_TB_HEIGHT)->setText("20");
  Key(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), canvas_);
  ASSERT_EQ(Applied(), 1u);
  EXPECT_NE(doc_->GetEditedText(), text_);  // replaced by its changed copy
  EXPECT_DOUBLE_EQ(LastApplied().chr.height, 0.02);
  EXPECT_EQ(view_->GetCanvas().IsInputLocked(), 0);  // no click took the focus
}

// The bar's font, size and slant go to the selected characters of the edited text in one undo
// step; the others keep theirs, and undo gives the text back.
TEST_F(TextBar, TheChosenFontSizeAndSlantChangeTheSelectedCharactersOnly) {
  const int courier = FontFindByName("Courier New");
  ASSERT_GE(courier, 0);
  CTxtAttrStyle original;
  text_->GetStyle(original, 0, 1);
  ASSERT_NE(original.chr.font, courier);
  bar_->RefreshAll(CTxtAttrStyle());
  static_cast<CTextFontPage*>(Page(0))->GetFontCombo()->SelectFont(courier);
  SetText(0, IDC_TB_ITALIC, "10");
  FocusField(0, IDC_TB_HEIGHT);
  Edit(0, IDC_TB_HEIGHT)->setText("25");
  Key(QApplication::focusWidget(), Qt::Key_Return);
  ASSERT_EQ(Applied(), 1u);
  CParagraphe* edited = doc_->GetEditedText();
  ASSERT_NE(edited, text_);
  for (int i = 0; i < edited->GetLength() - 1; ++i) {
    CTxtAttrStyle s;
    edited->GetStyle(s, i, i + 1);
    const bool selected = i >= 1 && i < 8;
    EXPECT_EQ(s.chr.font, selected ? courier : original.chr.font) << i;
    EXPECT_DOUBLE_EQ(s.chr.height, selected ? 0.025 : original.chr.height) << i;
    EXPECT_NEAR(s.chr.italic, selected ? 10 * kPi / 180 : original.chr.italic, 1e-9) << i;
  }
  doc_->GetUndoStack()->Undo();
  ASSERT_NE(text_->GetParent(), nullptr);
  EXPECT_EQ(text_->GetParent()->GetChild(0), text_);
  CTxtAttrStyle back;
  text_->GetStyle(back, 1, 8);
  EXPECT_EQ(back.chr.font, original.chr.font);
  EXPECT_DOUBLE_EQ(back.chr.height, original.chr.height);
}

// With the cursor at the end of the text and no character selected, a font chosen in the font
// list (its family opened, the font clicked) applies at once, without the user leaving the bar,
// and to the whole text; the box then shows that font.
TEST_F(TextBar, AFontChosenInTheListAppliesAtOnceToTheWholeTextWithTheCursorAtItsEnd) {
  const int courier = FontFindByName("Courier New");
  ASSERT_GE(courier, 0);
  const int end = text_->GetLength() - 1;
  doc_->m_nTextStart = doc_->m_nTextEnd = end;
  doc_->UpdateTextBars();
  bar_->RefreshAll(SelectionStyle);
  CCbFont* fonts = static_cast<CTextFontPage*>(Page(0))->GetFontCombo();
  QComboBox* box = fonts->GetComboBox();
  box->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), box);
  fonts->FillWithFonts(FAMILY_TRUETYPE);
  int line = -1;
  for (int i = 0; i < box->count(); ++i)
    if (fonts->GetItemData(i) == kIndentedFontData + static_cast<DWORD>(courier)) line = i;
  ASSERT_GE(line, 0);
  box->setCurrentIndex(line);
  Q_EMIT box->activated(line);
  EXPECT_EQ(QApplication::focusWidget(), canvas_);
  ASSERT_EQ(Applied(), 1u);
  CParagraphe* edited = doc_->GetEditedText();
  ASSERT_NE(edited, text_);
  for (int i = 0; i < end; ++i) {
    CTxtAttrStyle s;
    edited->GetStyle(s, i, i + 1);
    EXPECT_EQ(s.chr.font, courier) << i;
  }
  EXPECT_EQ(fonts->GetSelectFont(), courier);
}

TEST_F(TextBar, EscapeAppliesNothingAndTheNextLeaveAppliesTheBarAgain) {
  bar_->RefreshAll(CTxtAttrStyle());
  FocusField(0, IDC_TB_HEIGHT);
  Edit(0, IDC_TB_HEIGHT)->setText("20");
  Key(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), canvas_);
  EXPECT_EQ(Applied(), 0u);
  EXPECT_EQ(bar_->GetCancelFlag(), 0);
  EXPECT_EQ(Text(0, IDC_TB_HEIGHT), "20");  // kept until the next refresh

  FocusField(1, IDC_TB_ROTATION);
  canvas_->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(Applied(), 1u);
  EXPECT_DOUBLE_EQ(LastApplied().chr.height, 0.02);
}

TEST_F(TextBar, AClickIntoTheDrawingAppliesAndIsNotATool_Event) {
  bar_->RefreshAll(CTxtAttrStyle());
  FocusField(0, IDC_TB_HEIGHT);
  Edit(0, IDC_TB_HEIGHT)->setText("30");
  canvas_->setFocus(Qt::MouseFocusReason);  // what a press on the canvas does before it arrives
  ASSERT_EQ(Applied(), 1u);
  EXPECT_DOUBLE_EQ(LastApplied().chr.height, 0.03);
  EXPECT_EQ(view_->GetCanvas().IsInputLocked(), 1);
}

TEST_F(TextBar, FocusToAnotherWindowAppliesNothingUntilItLeavesTheBarForTheView) {
  bar_->RefreshAll(CTxtAttrStyle());
  FocusField(0, IDC_TB_HEIGHT);
  other_->setFocus(Qt::MouseFocusReason);
  canvas_->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(Applied(), 0u);
  EXPECT_EQ(view_->GetCanvas().IsInputLocked(), 0);
  // Moving about inside the bar applies nothing either.
  FocusField(0, IDC_TB_HEIGHT);
  FocusField(1, IDC_TB_ROTATION);
  EXPECT_EQ(Applied(), 0u);
  // The main frame itself counts as the view does.
  frame_->setFocusPolicy(Qt::StrongFocus);
  frame_->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(Applied(), 1u);
}

TEST_F(TextBar, WithoutAnEditedTextLeavingTheBarChangesNoDocument) {
  doc_->m_nMode = 1;
  FocusField(0, IDC_TB_HEIGHT);
  Edit(0, IDC_TB_HEIGHT)->setText("20");
  Key(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), canvas_);
  EXPECT_EQ(Applied(), 0u);
}

TEST_F(TextBar, KeysTheBarKeepsFromTheMainFrame) {
  FocusField(0, IDC_TB_HEIGHT);
  QLineEdit* edit = Edit(0, IDC_TB_HEIGHT);
  edit->setText("12");
  edit->setCursorPosition(0);
  Key(edit, Qt::Key_Delete);
  EXPECT_EQ(edit->text(), "2");
  Key(edit, Qt::Key_Minus, Qt::KeypadModifier, "-");
  EXPECT_EQ(edit->text(), "-2");
  // A shortcut of the frame does not take these keys while a field of the bar has the focus.
  for (int key : {int(Qt::Key_Delete), int(Qt::Key_Return), int(Qt::Key_Escape)}) {
    QKeyEvent over(QEvent::ShortcutOverride, key, Qt::NoModifier);
    EXPECT_TRUE(bar_->FilterKey(&over)) << key;
  }
  QKeyEvent minus(QEvent::ShortcutOverride, Qt::Key_Minus, Qt::KeypadModifier, "-");
  EXPECT_TRUE(bar_->FilterKey(&minus));
  QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_A, Qt::NoModifier, "a");
  EXPECT_FALSE(bar_->FilterKey(&letter));
  // Outside the bar the keys are left alone.
  other_->setFocus(Qt::OtherFocusReason);
  QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  EXPECT_FALSE(bar_->FilterKey(&del));
}

TEST_F(TextBar, AFieldThatDoesNotParseStaysUndefinedAndTheOtherPagesAreStillRead) {
  CTxtAttrStyle s;
  s.chr.rotation = kPi / 2;
  bar_->RefreshAll(s);
  SetText(0, IDC_TB_HEIGHT, "tall");
  SetText(0, IDC_TB_WIDTH, "90");
  FocusField(0, IDC_TB_WIDTH);
  canvas_->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(Applied(), 1u);
  EXPECT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "Please enter a number.");
  // The fields left undefined change nothing: the characters keep their height and width.
  EXPECT_DOUBLE_EQ(LastApplied().chr.height, 0.01);
  EXPECT_DOUBLE_EQ(LastApplied().chr.width, 1.0);  // after the failed field
  EXPECT_NEAR(LastApplied().chr.rotation, kPi / 2, 1e-9);  // another page

  // A width that is not a number is refused too, not taken as 0.
  SetText(0, IDC_TB_HEIGHT, "10");
  SetText(0, IDC_TB_WIDTH, "wide");
  FocusField(0, IDC_TB_WIDTH);
  canvas_->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(Applied(), 2u);
  EXPECT_EQ(boxes_.Count(), 2u);
  EXPECT_DOUBLE_EQ(LastApplied().chr.height, 0.01);
  EXPECT_DOUBLE_EQ(LastApplied().chr.width, 1.0);
}

// ---- page commands

TEST_F(TextBar, ItalicUsesTheRememberedIncline) {
  bar_->RefreshAll(CTxtAttrStyle());  // italic 0: clear
  EXPECT_EQ(State(0, IDC_TB_ITALIC_CHECK), BST_UNCHECKED);
  Click(0, IDC_TB_ITALIC_CHECK);
  EXPECT_EQ(State(0, IDC_TB_ITALIC_CHECK), BST_CHECKED);
  EXPECT_EQ(Text(0, IDC_TB_ITALIC), "15.00 Deg");  // no "Incline" yet
  Click(0, IDC_TB_ITALIC_CHECK);
  EXPECT_EQ(Text(0, IDC_TB_ITALIC), "0.00 Deg");

  SetText(0, IDC_TB_ITALIC, "20");
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(Profile("TXTVYQ", "Incline"), "20.");
  bar_->RefreshAll(CTxtAttrStyle());
  Click(0, IDC_TB_ITALIC_CHECK);
  EXPECT_EQ(Text(0, IDC_TB_ITALIC), "20.00 Deg");
}

TEST_F(TextBar, ExtraSpacingUsesTheRememberedFactor) {
  bar_->RefreshAll(CTxtAttrStyle());  // spacing 1: clear
  EXPECT_EQ(State(1, IDC_TB_SPACING_CHECK), BST_UNCHECKED);
  Click(1, IDC_TB_SPACING_CHECK);
  EXPECT_EQ(Text(1, IDC_TB_SPACING), "200.00 %");
  Click(1, IDC_TB_SPACING_CHECK);
  EXPECT_EQ(Text(1, IDC_TB_SPACING), "100.00 %");
  SetText(1, IDC_TB_SPACING, "150");
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(Profile("TXTVYQ", "Dbls"), "1.5");
  Click(1, IDC_TB_SPACING_CHECK);
  EXPECT_EQ(Text(1, IDC_TB_SPACING), "150.00 %");
}

TEST_F(TextBar, ADamagedRememberedValueGivesItsDefault) {
  // The profile is a text file the user may edit: what is not a finite number gives the default,
  // a readable number is taken as the C library reads it.
  struct Case {
    const char* stored;
    const char* incline;
    const char* spacing;
  };
  const Case cases[] = {
      {"abc", "15.00 Deg", "200.00 %"},   {"1e999", "15.00 Deg", "200.00 %"},
      {"nan", "15.00 Deg", "200.00 %"},   {"", "15.00 Deg", "200.00 %"},
      {"-inf", "15.00 Deg", "200.00 %"},  {"30x", "30.00 Deg", "3000.00 %"},
  };
  for (const Case& c : cases) {
    PutProfile("TXTVYQ", "Incline", c.stored);
    PutProfile("TXTVYQ", "Dbls", c.stored);
    bar_->RefreshAll(CTxtAttrStyle());
    Click(0, IDC_TB_ITALIC_CHECK);
    EXPECT_EQ(Text(0, IDC_TB_ITALIC), c.incline) << c.stored;
    Click(1, IDC_TB_SPACING_CHECK);
    EXPECT_EQ(Text(1, IDC_TB_SPACING), c.spacing) << c.stored;
  }
}

TEST_F(TextBar, LineSpacingPresets) {
  bar_->RefreshAll(CTxtAttrStyle());
  Click(2, IDC_TB_SPACING_PROP);
  EXPECT_EQ(Text(2, IDC_TB_LINE_SPACING), "75.00 %");
  EXPECT_EQ(State(2, IDC_TB_SPACING_FIXED), BST_UNCHECKED);
  Click(2, IDC_TB_SPACING_TYPO);
  EXPECT_EQ(Text(2, IDC_TB_LINE_SPACING), "100.00 %");
  EXPECT_EQ(State(2, IDC_TB_SPACING_PROP), BST_UNCHECKED);
  Click(2, IDC_TB_SPACING_FIXED);
  EXPECT_EQ(Text(2, IDC_TB_LINE_SPACING), CLengthValue(0.01).Format().Utf8());
  EXPECT_EQ(State(2, IDC_TB_SPACING_FIXED), BST_CHECKED);
  EXPECT_EQ(State(2, IDC_TB_SPACING_TYPO), BST_UNCHECKED);
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.para.flags.lineSpacingMode, 0u);
  EXPECT_DOUBLE_EQ(c.para.lineSpacing, 0.01);
}

TEST_F(TextBar, CaseButtonsExcludeEachOther) {
  bar_->RefreshAll(Undefined());  // all three indeterminate
  Click(1, IDC_TB_UPPER);          // indeterminate -> clear; the others' indeterminate cleared
  EXPECT_EQ(State(1, IDC_TB_UPPER), BST_UNCHECKED);
  EXPECT_EQ(State(1, IDC_TB_SMALL_UPPER), BST_UNCHECKED);
  EXPECT_EQ(State(1, IDC_TB_LOWER), BST_UNCHECKED);
  Click(1, IDC_TB_LOWER);
  EXPECT_EQ(State(1, IDC_TB_LOWER), BST_CHECKED);
  Click(1, IDC_TB_UPPER);
  EXPECT_EQ(State(1, IDC_TB_UPPER), BST_CHECKED);
  EXPECT_EQ(State(1, IDC_TB_LOWER), BST_UNCHECKED);
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.chr.flags.caseMode, 1u);
  Click(1, IDC_TB_UPPER);  // checked -> indeterminate, which becomes clear
  EXPECT_EQ(State(1, IDC_TB_UPPER), BST_UNCHECKED);
  bar_->CollectAll(c);
  EXPECT_EQ(c.chr.flags.caseMode, 0u);
}

TEST_F(TextBar, ExponentAndIndexExcludeEachOther) {
  bar_->RefreshAll(Undefined());
  Click(1, IDC_TB_EXPONENT);
  EXPECT_EQ(State(1, IDC_TB_EXPONENT), BST_CHECKED);
  EXPECT_EQ(State(1, IDC_TB_INDEX), BST_UNCHECKED);
  Click(1, IDC_TB_INDEX);
  EXPECT_EQ(State(1, IDC_TB_INDEX), BST_CHECKED);
  EXPECT_EQ(State(1, IDC_TB_EXPONENT), BST_UNCHECKED);
  Click(1, IDC_TB_INDEX);
  EXPECT_EQ(State(1, IDC_TB_INDEX), BST_UNCHECKED);
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.chr.flags.script, 0u);
}

TEST_F(TextBar, AlignmentRadiosSwitchEachOther) {
  bar_->RefreshAll(Undefined());
  Click(0, IDC_TB_ALIGN_RIGHT);
  EXPECT_EQ(State(0, IDC_TB_ALIGN_RIGHT), BST_CHECKED);
  EXPECT_EQ(State(0, IDC_TB_ALIGN_LEFT), BST_UNCHECKED);
  EXPECT_EQ(State(0, IDC_TB_ALIGN_CENTER), BST_UNCHECKED);
  Click(0, IDC_TB_ALIGN_RIGHT);  // a radio stays checked
  EXPECT_EQ(State(0, IDC_TB_ALIGN_RIGHT), BST_CHECKED);
  CTxtAttrStyle c;
  bar_->CollectAll(c);
  EXPECT_EQ(c.para.flags.alignment, 1u);
  // Two checked buttons leave the alignment undefined.
  SetState(0, IDC_TB_ALIGN_LEFT, BST_CHECKED);
  bar_->CollectAll(c);
  EXPECT_EQ(c.para.flags.alignment, 3u);
}

TEST_F(TextBar, NamedStylesPageSavesAppliesAndDeletes) {
  auto* combo = qobject_cast<QComboBox*>(Page(3)->GetDlgItemWidget(IDC_TB_STYLE_NAME));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 1);  // "Default"

  // Apply without a selected item does nothing, nor with a name typed over the selected one.
  FocusField(3, IDC_TB_STYLE_NAME);
  combo->setCurrentIndex(-1);
  Click(3, IDC_TB_STYLE_APPLY);
  combo->setCurrentIndex(0);
  combo->setEditText("Typed");
  Click(3, IDC_TB_STYLE_APPLY);
  EXPECT_EQ(Applied(), 0u);
  EXPECT_NE(QApplication::focusWidget(), canvas_);

  CTxtAttrStyle s;
  s.chr.height = 0.02;
  bar_->RefreshAll(s);
  combo->setEditText("Title");
  Click(3, IDC_TB_STYLE_SAVE);
  EXPECT_GE(TextStyleFind("Title"), 0);
  EXPECT_EQ(combo->currentText(), "Title");
  EXPECT_EQ(combo->findText("Title"), combo->currentIndex());

  // Another height typed, then the stored style applied: shown on the pages, and committed as
  // the focus goes to the drawing.
  SetText(0, IDC_TB_HEIGHT, "35");
  FocusField(3, IDC_TB_STYLE_NAME);
  combo->setCurrentIndex(combo->findText("Title"));
  Click(3, IDC_TB_STYLE_APPLY);
  EXPECT_EQ(Text(0, IDC_TB_HEIGHT), CLengthValue(0.02).Format().Utf8());
  EXPECT_EQ(QApplication::focusWidget(), canvas_);
  ASSERT_EQ(Applied(), 1u);
  EXPECT_DOUBLE_EQ(LastApplied().chr.height, 0.02);

  combo->setEditText("Title");
  Click(3, IDC_TB_STYLE_DELETE);
  EXPECT_EQ(TextStyleFind("Title"), -1);
  EXPECT_EQ(combo->currentText(), "Default");
}

TEST_F(TextBar, TheVariableButtonInsertsTheChosenFieldAndGivesTheFocusToTheDrawing) {
  CVariable* variables = doc_->GetTravail()->GetVariables();
  variables->AddVariable("NAME");
  // The edited text in the drawing, where the insertion replaces it by its changed copy.
  FocusField(1, IDC_TB_OFFSET);
  std::string listed;
  qv::ui::NextModal answer([&](QWidget* dlg) {
    ASSERT_NE(dlg, nullptr);
    auto* combo = dlg->findChild<QComboBox*>();
    for (int i = 0; i < combo->count(); ++i) listed += combo->itemText(i).toStdString() + ";";
    combo->setCurrentIndex(1);
    QPushButton* ok = qv::ui::FindButton(dlg, "OK");
    ASSERT_NE(ok, nullptr);
    ok->click();
  });
  Click(1, IDC_TB_VARIABLE);
  EXPECT_EQ(listed, "VAR2;NAME;");
  // The selected characters (indices 1 to 8: "ello\two") gave way to the field.
  CParagraphe* edited = doc_->GetEditedText();
  ASSERT_NE(edited, nullptr);
  std::u16string typed(size_t(edited->GetLength()) + 1, u'\0');
  typed.resize(size_t(edited->GetAllText(typed.data())));
  EXPECT_EQ(typed, u"H|NAME|rld");
  // The frame's window takes the activation back from the closed dialog with the focus where
  // the bar put it.
  QApplication::setActiveWindow(frame_);
  EXPECT_EQ(QApplication::focusWidget(), canvas_);

  // Without an edited text the button does nothing.
  const int steps = doc_->GetUndoStack()->GetStepCount();
  doc_->m_nMode = 1;
  Click(1, IDC_TB_VARIABLE);
  EXPECT_EQ(doc_->GetUndoStack()->GetStepCount(), steps);
}

TEST_F(TextBar, TheCharacterListOpensWithTheCollectedFont) {
  auto* font = static_cast<CTextFontPage*>(Page(0))->GetFontCombo();
  // A font chosen in the combo, or none (undefined): the list then shows font 0.
  for (int chosen : {FontFindByName("Courier New"), -1}) {
    font->SelectFont(chosen);
    std::string shown;
    qv::ui::NextModal look([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      for (auto* combo : dlg->findChildren<QComboBox*>())
        if (combo->currentText() == "Courier New" || combo->currentText() == "Arial") shown = combo->currentText().toStdString();
    });
    Click(0, IDC_TB_CHARLIST);
    EXPECT_EQ(shown, chosen == -1 ? "Arial" : "Courier New");
  }
  EXPECT_EQ(Applied(), 0u);
}

TEST_F(TextBar, AtMostTenPages) {
  for (int i = 0; i < 8; ++i) bar_->AddPage(new CTextCharPage);
  EXPECT_EQ(bar_->GetPageCount(), CTextBar::kMaxPages);
  CTxtAttrStyle c;
  EXPECT_EQ(bar_->RefreshAll(c), 10);
}

}  // namespace
