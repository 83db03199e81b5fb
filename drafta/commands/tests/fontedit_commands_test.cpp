// The font edition commands that go through a dialog: adding the drawing as a character, removing
// a character picked in the list, and the kerning table, on the program's main frame with a font
// of the test's own loaded in its font edition bar.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>
#include <string>

#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "frametestsupport.h"
#include "objects/calque.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "text/charlistdlg.h"
#include "text/fonteditbar.h"
#include "text/fontengine.h"
#include "text/kxfeditfont.h"
#include "text/kxfformat.h"
#include "text_fixture.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"
#include "win/codepage.h"
#include "win/profile.h"

namespace {

// The edit a label names ("First:" names the edit after it), or the only edit of the window.
QLineEdit* EditLabelled(QWidget* window, const char* caption) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->text().remove('&') == QLatin1String(caption)) return qobject_cast<QLineEdit*>(label->buddy());
  return nullptr;
}

void Type(QLineEdit* edit, const char* text) {
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromUtf8(text));
  edit->setModified(true);
}

void Click(QWidget* window, const char* caption) {
  QPushButton* button = qv::ui::FindButton(window, caption);
  ASSERT_NE(button, nullptr) << caption;
  button->click();
}

class FontEditionCommands : public TextCommandsTest {
 protected:
  void SetUp() override {
    TextCommandsTest::SetUp();
    if (HasFatalFailure()) return;
    root_ = std::make_unique<ShellTestRoot>();
    frame_ = NewTestMainFrame(*root_);
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(fonts_.isValid());
    fontPath_ = fonts_.filePath("PLATETST.KXF").toStdString();
    CKxfEditFont font;
    font.SetName(u"Plate Test Font");
    font.SetKerning('A', 'V', -0.1);
    CCourbe glyph;
    glyph.MoveTo(CVect3D(0, 0, 0));
    glyph.LineTo(CVect3D(5, 0, 0), 0);
    glyph.LineTo(CVect3D(5, 7, 0), 0);
    glyph.ClosePath();
    font.SetGlyph('A', glyph, 0.1, 0.1);
    ASSERT_EQ(font.Save(fontPath_.c_str()), 1);
    // Listed once (saving a font file of a new name may have listed it already).
    FontCallbackAddFontFile(fontPath_.c_str());
    int missing = 0;
    FontFindByName("Plate Test Font", &missing);
    ASSERT_EQ(missing, 0);
    bar_ = frame_->GetFontEditBar();
    ASSERT_NE(bar_, nullptr);
    bar_->SetFont("Plate Test Font");
    ASSERT_TRUE(bar_->IsLoaded());
    ASSERT_EQ(bar_->GetFilePath(), fontPath_);
  }
  void TearDown() override {
    if (frame_) DeleteTestMainFrame(frame_);
    root_.reset();
    TextCommandsTest::TearDown();
  }

  // The font as the bar saves it to its file.
  std::unique_ptr<CKxfEditFont> Saved() {
    EXPECT_EQ(bar_->Save(), 1);
    auto font = std::make_unique<CKxfEditFont>();
    EXPECT_EQ(font->Load(fontPath_.c_str()), 1);
    return font;
  }

  // A drawn glyph in the first layer: a 4 x 6 box from x = 1, and its advance guide at x = 7.
  void DrawGlyph() {
    auto* curve = new CCourbe;
    curve->MoveTo(CVect3D(0.001, 0, 0));
    curve->LineTo(CVect3D(0.005, 0, 0), 0);
    curve->LineTo(CVect3D(0.005, 0.006, 0), 0);
    curve->LineTo(CVect3D(0.001, 0.006, 0), 0);
    curve->ClosePath();
    auto* object = new CZone;  // a drawn shape: a group holding its curve
    object->AddChild(curve);
    layer->AddChild(object);
    auto* guide = new CRepere;
    guide->SetGuide(kGuideVertical, 0.007, CVect3D(0, 0, 0));
    doc->GetTravail()->GetGuides()->AddChild(guide);
  }

  // Runs "Add char" with the code typed into the UNICODE dialog.
  void AddChar(const char* typed) {
    qv::ui::NextModal answer([typed](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      Type(EditLabelled(dlg, "Code:"), typed);
      Click(dlg, "OK");
    });
    doc->OnCmdMsg(1197, nullptr);
  }

  std::unique_ptr<ShellTestRoot> root_;
  CMainFrame* frame_ = nullptr;
  CFontEditBar* bar_ = nullptr;
  QTemporaryDir fonts_;
  std::string fontPath_;
};

TEST_F(FontEditionCommands, AddCharStoresTheDrawingUnderTheTypedCodeAndAsksBeforeOverwriting) {
  DrawGlyph();
  AddChar("0x42");
  EXPECT_EQ(bar_->HasGlyph('B'), 1);
  {
    const auto font = Saved();
    const CKxfGlyph* b = font->GetGlyph('B');
    ASSERT_NE(b, nullptr);
    // 1 mm left of the box and 2 mm from its right side to the guide: 0.01 and 0.02 font units
    // at the glyph height of 0.1 m, stored as a tenth of that.
    EXPECT_NEAR(b->leftBearing, 0.001, 1e-9);
    EXPECT_NEAR(b->rightBearing, 0.002, 1e-9);
    ASSERT_NE(font->GetGlyph('A'), nullptr);
  }
  const CKxfGlyph before = *Saved()->GetGlyph('A');

  // "A" exists: No keeps it as it was, Yes replaces it.
  boxes_->Answer(IDNO);
  AddChar("41");
  EXPECT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(boxes_->Last().text, "This caractere is already exist in the current font.\nOverwrite this ?");
  EXPECT_TRUE(*Saved()->GetGlyph('A') == before);
  boxes_->Answer(IDYES);
  AddChar("41");
  EXPECT_EQ(boxes_->Count(), 2u);
  EXPECT_FALSE(*Saved()->GetGlyph('A') == before);
  EXPECT_NEAR(Saved()->GetGlyph('A')->leftBearing, 0.001, 1e-9);

  // Cancel adds nothing.
  {
    qv::ui::NextModal answer([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      Type(EditLabelled(dlg, "Code:"), "0x43");
      Click(dlg, "Cancel");
    });
    doc->OnCmdMsg(1197, nullptr);
  }
  EXPECT_EQ(bar_->HasGlyph('C'), 0);
}

TEST_F(FontEditionCommands, AddCharWithoutACurveInTheDrawingSaysSoAndLeavesTheFont) {
  AddText(u"A", hershey);  // a text is no curve
  AddChar("0x42");
  EXPECT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(bar_->HasGlyph('B'), 0);
  EXPECT_EQ(Saved()->GetGlyphCount(), 1);
}

TEST_F(FontEditionCommands, RemoveCharTakesTheCharacterPickedInTheListOfTheLoadedFont) {
  DrawGlyph();
  AddChar("0x42");
  ASSERT_EQ(bar_->HasGlyph('B'), 1);
  auto pick = [](const char* code, const char* button) {
    return [code, button](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      // The only edit of "List of characters": the code of the character picked or typed.
      const auto edits = dlg->findChildren<QLineEdit*>();
      ASSERT_EQ(edits.size(), 1);
      Type(edits[0], code);
      Click(dlg, button);
    };
  };
  {
    qv::ui::NextModal answer(pick("41", "Close"));
    doc->OnCmdMsg(1199, nullptr);
  }
  EXPECT_EQ(bar_->HasGlyph('A'), 1);
  {
    qv::ui::NextModal answer(pick("41", "Insert"));
    doc->OnCmdMsg(1199, nullptr);
  }
  EXPECT_EQ(bar_->HasGlyph('A'), 0);
  EXPECT_EQ(bar_->HasGlyph('B'), 1);
  // Code 0 is no character: nothing is removed.
  {
    qv::ui::NextModal answer(pick("0", "Insert"));
    doc->OnCmdMsg(1199, nullptr);
  }
  EXPECT_EQ(bar_->HasGlyph('B'), 1);
  const auto font = Saved();
  EXPECT_EQ(font->GetGlyphCount(), 1);
  EXPECT_EQ(font->GetGlyphCode(0), 'B');

  // With no font loaded the command opens nothing.
  ASSERT_EQ(bar_->Save(), 1);
  bar_->SetFont("");
  doc->OnCmdMsg(1199, nullptr);  // a dialog opened here would stay open: the test would hang
  EXPECT_EQ(bar_->HasGlyph('B'), 1);
}

TEST_F(FontEditionCommands, KerningTableEditsThePairsOfTheLoadedFont) {
  std::string shownCount, savedCount;
  {
    qv::ui::NextModal answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->text() == "1") shownCount = "1";
      Type(EditLabelled(dlg, "First:"), "0x54");
      Type(EditLabelled(dlg, "Second:"), "0x6f");
      Type(EditLabelled(dlg, "Kerning:"), "-0.05");
      Click(dlg, "SAVE");
      for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->text() == "2") savedCount = "2";
      Click(dlg, "CLOSE");
    });
    doc->OnCmdMsg(1198, nullptr);
  }
  EXPECT_EQ(shownCount, "1");  // the font's one pair is listed
  EXPECT_EQ(savedCount, "2");
  EXPECT_DOUBLE_EQ(bar_->GetKerning('T', 'o'), -0.05);
  EXPECT_DOUBLE_EQ(bar_->GetKerning('A', 'V'), -0.1);
  {
    const auto font = Saved();
    EXPECT_DOUBLE_EQ(font->GetKerning('T', 'o'), -0.05);
    EXPECT_EQ(font->GetKerningCount(), 2);
  }

  {
    qv::ui::NextModal answer([](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      Click(dlg, "REMOVE ALL");
      Click(dlg, "CLOSE");
    });
    doc->OnCmdMsg(1198, nullptr);
  }
  EXPECT_EQ(Saved()->GetKerningCount(), 0);
  EXPECT_DOUBLE_EQ(bar_->GetKerning('A', 'V'), 0.0);
}

// Closing the editor on a changed font asks first: Yes saves and closes, No closes without
// saving, Cancel keeps the editor open on the changes. An unchanged font closes without a
// question, and so does a font whose changes were saved.
TEST_F(FontEditionCommands, CloseAsksBeforeSavingAChangedFont) {
  const struct {
    int answer;
    bool saved, closed;
  } cases[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    bar_->SetFont("Plate Test Font");
    ASSERT_TRUE(bar_->IsLoaded());
    if (!frame_->IsFontEditBarVisible()) frame_->ToggleFontEditBar();
    bar_->SetKerning('T', 'o', -0.05);
    boxes_->Clear();
    boxes_->Answer(c.answer);
    doc->OnCmdMsg(1201, nullptr);
    ASSERT_EQ(boxes_->Count(), 1u);
    EXPECT_NE(boxes_->Last().text.find("Plate Test Font"), std::string::npos) << boxes_->Last().text;
    EXPECT_EQ(bar_->IsLoaded() == FALSE, c.closed);
    EXPECT_EQ(frame_->IsFontEditBarVisible() == FALSE, c.closed);
    CKxfEditFont file;
    ASSERT_EQ(file.Load(fontPath_.c_str()), 1);
    EXPECT_EQ(file.GetKerning('T', 'o') != 0.0, c.saved);
    if (c.saved) {
      // Back to the file as it was for the next case.
      file.SetKerning('T', 'o', 0.0);
      ASSERT_EQ(file.Save(fontPath_.c_str()), 1);
    }
  }

  for (bool saveFirst : {false, true}) {
    bar_->SetFont("Plate Test Font");
    if (saveFirst) {
      bar_->SetKerning('T', 'o', -0.05);
      ASSERT_EQ(bar_->Save(), 1);
    }
    boxes_->Clear();
    doc->OnCmdMsg(1201, nullptr);
    EXPECT_EQ(boxes_->Count(), 0u) << saveFirst;
    EXPECT_FALSE(bar_->IsLoaded());
  }
}

// Quitting the program asks about a changed font too; Cancel keeps the program and the font.
TEST_F(FontEditionCommands, QuittingAsksBeforeLosingAChangedFont) {
  bar_->SetFont("Plate Test Font");
  ASSERT_TRUE(bar_->IsLoaded());
  bar_->SetKerning('T', 'o', -0.05);
  boxes_->Clear();
  boxes_->Answer(IDCANCEL);
  frame_->OnClose();
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("Plate Test Font"), std::string::npos) << boxes_->Last().text;
  EXPECT_TRUE(bar_->IsLoaded());
  EXPECT_TRUE(bar_->IsModified());
  EXPECT_DOUBLE_EQ(bar_->GetKerning('T', 'o'), -0.05);
}

// Yes on a font that cannot be written says so and keeps the font loaded with its changes.
TEST_F(FontEditionCommands, CloseKeepsTheFontWhenItsSaveFails) {
  bar_->SetKerning('T', 'o', -0.05);
  // The file's place taken by a folder: no font can be written there.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(fontPath_)));
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(fontPath_)));
  boxes_->Answer(IDYES);
  doc->OnCmdMsg(1201, nullptr);
  ASSERT_EQ(boxes_->Count(), 2u);
  EXPECT_EQ(boxes_->Last().text, "Font Not Save");
  EXPECT_TRUE(bar_->IsLoaded());
  EXPECT_DOUBLE_EQ(bar_->GetKerning('T', 'o'), -0.05);
  EXPECT_TRUE(bar_->IsModified());
}

// "Edit Char" lists the font the bar edits and no other (its font box fixed on it), and asks
// before it brings the glyph in beside a drawing's own objects; No leaves the drawing alone.
TEST_F(FontEditionCommands, EditCharTakesTheGlyphOfTheEditedFontAndAsksBeforeJoiningADrawing) {
  int editedFont = -1, missing = 0;
  editedFont = FontFindByName("Plate Test Font", &missing);
  ASSERT_EQ(missing, 0);
  ASSERT_NE(editedFont, hershey);
  // The last pick of the list was in another font: the list still opens on the edited one.
  qv::WriteProfileInt("EditFont", "Font", hershey);
  auto pickA = [&](QWidget* dlg) {
    ASSERT_NE(dlg, nullptr);
    // The font box is fixed on the edited font: another font's glyph cannot be chosen.
    int fixedBoxes = 0;
    for (QComboBox* combo : dlg->findChildren<QComboBox*>()) fixedBoxes += !combo->isEnabled();
    EXPECT_EQ(fixedBoxes, 1);
    const auto edits = dlg->findChildren<QLineEdit*>();
    ASSERT_EQ(edits.size(), 1);
    Type(edits[0], "41");
    Click(dlg, "Insert");
  };
  // An empty drawing: no question.
  {
    qv::ui::NextModal answer(pickA);
    doc->OnCmdMsg(1196, nullptr);
  }
  EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
  ASSERT_EQ(layer->GetChildCount(), 1) << "the edited font's A, one closed box";
  CCube3D box;
  layer->RefreshBox();
  layer->GetBox(box);
  double left = 0, width = 0, right = 0;
  FontSelect(editedFont);
  FontGlyphMetrics('A', &left, &width, &right);
  EXPECT_NEAR(box.GetMin().x, left * 0.1, 1e-4) << "the edited font's A, not Hershey's";
  EXPECT_NEAR(box.GetMax().x - box.GetMin().x, width * 0.1, 1e-3);
  EXPECT_EQ(std::string(doc->GetTitle()), "41.kxd");

  // The drawing holds objects now: No brings nothing in.
  const int before = layer->GetChildCount();
  boxes_->Answer(IDNO);
  {
    qv::ui::NextModal answer(pickA);
    doc->OnCmdMsg(1196, nullptr);
  }
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("holds objects of its own"), std::string::npos) << boxes_->Last().text;
  EXPECT_EQ(layer->GetChildCount(), before);
  boxes_->Answer(IDYES);
  {
    qv::ui::NextModal answer(pickA);
    doc->OnCmdMsg(1196, nullptr);
  }
  EXPECT_EQ(boxes_->Count(), 2u);
  EXPECT_EQ(layer->GetChildCount(), before + 1);
}

// "Save Font" before any character was added says so and leaves the file as it is.
TEST_F(FontEditionCommands, SaveFontWithNothingAddedSaysSoAndWritesNothing) {
  if (!frame_->IsFontEditBarVisible()) frame_->ToggleFontEditBar();
  const QByteArray file = [&] {
    QFile f(QString::fromStdString(fontPath_));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(fontPath_)));
  doc->OnCmdMsg(1200, nullptr);
  ASSERT_EQ(boxes_->Count(), 1u);
  EXPECT_NE(boxes_->Last().text.find("No character was added to the font Plate Test Font"), std::string::npos)
      << boxes_->Last().text;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(fontPath_))) << "nothing written";
  // Once a character was added the save writes it, without a word.
  QFile restore(QString::fromStdString(fontPath_));
  ASSERT_TRUE(restore.open(QIODevice::WriteOnly));
  restore.write(file);
  restore.close();
  DrawGlyph();
  AddChar("0x42");
  boxes_->Clear();
  doc->OnCmdMsg(1200, nullptr);
  EXPECT_EQ(boxes_->Count(), 0u) << boxes_->Last().text;
  CKxfEditFont saved;
  ASSERT_EQ(saved.Load(fontPath_.c_str()), 1);
  EXPECT_NE(saved.GetGlyph('B'), nullptr);
}

}  // namespace
