// "Text > Character attributes..." with the cursor in a text or with the text object selected: the
// item is enabled and opens the text bar on its font page, where the font and height apply to the
// whole text when no character is selected.
#include <gtest/gtest.h>

#include "docwindowtestsupport.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "text/fontengine.h"
#include "text/kxffont.h"
#include "text/paragraphe.h"
#include "text/textbar.h"
#include "text/txtattrstyle.h"
#include "ui/cmdui.h"
#include "text/textbarids.h"

#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QPushButton>

#include "ui/modaltest.h"

namespace {

class CharacterAttributesCommand : public ::testing::Test, protected TestDocumentWindow {
 protected:
  void SetUp() override {
    root_ = std::make_unique<ShellTestRoot>();
    ASSERT_TRUE(OpenDocumentWindow(*root_));
  }
  void TearDown() override {
    CloseDocumentWindow();
    FontsExit();
    root_.reset();
  }
  // "PLATE" in Hershey Simplex, 10 mm high, in a group of a layer of its own, made current.
  void AddText(CParagraphe*& text, CZone*& group) {
    FontsExit();
    ASSERT_GT(FontsInitKxf((std::string(QV_TEST_ROOT) + "/FONTS/KXF").c_str()), 0);
    int missing = 0;
    const int font = FontFindByName("Hershey Simplex", &missing);
    ASSERT_EQ(missing, 0);
    auto* layer = new CCalque;
    layer->SetName("Text");
    doc_->GetTravail()->AddChild(layer);
    doc_->SetCurrentLayer(layer);
    text = new CParagraphe;
    text->SetLayoutMode(2);
    text->SetPoint(CVect3D(0.02, 0.03, 0));
    CTxtAttrStyle style;
    style.chr.font = font;
    style.chr.height = 0.01;
    text->SetStyle(style, 0, 1);
    int index = 0;
    text->InsertText(u"PLATE", index, style);
    group = new CZone;
    group->AddChild(text);
    layer->AddChild(group);
    text->Recompute();
    group->RefreshBox();
  }
  std::unique_ptr<ShellTestRoot> root_;
};

}  // namespace

TEST_F(CharacterAttributesCommand, OpensTheTextBarOnItsFontPageWithTheCursorInAText) {
  CParagraphe* text = nullptr;
  CZone* group = nullptr;
  AddText(text, group);
  if (HasFatalFailure()) return;
  doc_->SetMode(kModeText);
  doc_->SetEditedText(text);
  doc_->SetTextSelection(2, 2);
  doc_->UpdateTextBars();
  CTextBar* bar = frame_->GetTextBar();
  ASSERT_NE(bar, nullptr);
  bar->SelectPage(2);

  CCmdUI ui;
  ui.m_nID = 32932;
  ui.DoUpdate(frame_, TRUE);
  EXPECT_TRUE(ui.m_bEnabled);
  frame_->OnCmdMsg(32932, nullptr);
  EXPECT_TRUE(frame_->IsTextDialogBarVisible());
  EXPECT_EQ(bar->GetCurrentPage(), 0);
  // The cursor stays in the text: nothing was selected or changed by opening the bar.
  int start = -1, end = -1;
  doc_->GetTextSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 2);
  EXPECT_EQ(doc_->GetEditedText(), text);
}

// With the text object selected (objects mode, nothing edited) the item is enabled: the text is
// edited, the cursor at its end with no character selected, and the bar's font list opens.
TEST_F(CharacterAttributesCommand, WithTheTextObjectSelectedEditsItWithTheCursorAtItsEnd) {
  CParagraphe* text = nullptr;
  CZone* group = nullptr;
  AddText(text, group);
  if (HasFatalFailure()) return;
  doc_->SetMode(kModeObjects);
  doc_->Select(group);
  CCmdUI ui;
  ui.m_nID = 32932;
  ui.DoUpdate(frame_, TRUE);
  EXPECT_TRUE(ui.m_bEnabled) << "greyed with the text object selected";
  frame_->OnCmdMsg(32932, nullptr);
  EXPECT_EQ(doc_->GetMode(), kModeText);
  EXPECT_EQ(doc_->GetEditedText(), text);
  int start = -1, end = -1;
  doc_->GetTextSelection(start, end);
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 5);
  CTextBar* bar = frame_->GetTextBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(frame_->IsTextDialogBarVisible());
  EXPECT_EQ(bar->GetCurrentPage(), 0);
  auto* fonts = qobject_cast<QComboBox*>(bar->GetPage(0)->GetDlgItemWidget(IDC_TB_FONT));
  ASSERT_NE(fonts, nullptr);
  if (fonts->isVisible()) EXPECT_TRUE(fonts->view()->isVisible()) << "no font list opened";
  fonts->hidePopup();

  // Anything else selected, or nothing: greyed.
  doc_->Select(nullptr);
  doc_->SetEditedText(nullptr);
  doc_->SetMode(kModeObjects);
  ui.DoUpdate(frame_, TRUE);
  EXPECT_FALSE(ui.m_bEnabled);
}

// "Text > Special character..." and "Text > Insert > Variable text..." while a text is edited do
// what the text bar's buttons do: the list of characters opens; the variable chosen goes in at
// the cursor as its field.
TEST_F(CharacterAttributesCommand, TheMenuItemsOfTheBarsButtonsDoWhatTheButtonsDo) {
  struct Case {
    UINT id;
    const char* dialog;
    const char16_t* after;
  } cases[] = {{32982, "List of characters", u"PLATE"}, {32992, "Select variable", u"PL|SERIAL|ATE"}};
  CParagraphe* text = nullptr;
  CZone* group = nullptr;
  AddText(text, group);
  if (HasFatalFailure()) return;
  doc_->GetTravail()->GetVariables()->AddVariable("SERIAL");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    doc_->SetMode(kModeText);
    doc_->SetEditedText(text);
    doc_->SetTextSelection(2, 2);
    doc_->UpdateTextBars();
    std::string shown;
    {
      qv::ui::NextModal answer([&](QWidget* dlg) {
        if (!dlg) return;
        shown = dlg->windowTitle().toStdString();
        if (c.id == 32992)
          if (QPushButton* ok = qv::ui::FindButton(dlg, "OK")) ok->click();
      });
      frame_->OnCmdMsg(c.id, nullptr);
    }
    EXPECT_EQ(shown, c.dialog);
    CParagraphe* edited = doc_->GetEditedText();
    ASSERT_NE(edited, nullptr);
    std::u16string characters(static_cast<size_t>(edited->GetLength()) + 1, u'\0');
    characters.resize(static_cast<size_t>(edited->GetAllText(characters.data())));
    EXPECT_EQ(characters, c.after);
    text = edited;
  }
}
