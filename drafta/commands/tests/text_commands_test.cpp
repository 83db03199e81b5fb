// The text layout commands and the text operations of the document, on texts in a shipped
// single-stroke font and in a TrueType font: the result, one undo step, undo restoring the drawing
// exactly, and nothing changed when a command stops.
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <cmath>
#include <cstdint>

#include "commands/textverticaldlg.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "document/docduplicate.h"
#include "document/textstyles.h"
#include "geomclasses/boite.h"
#include "objects/calque.h"
#include "objects/planrepere.h"
#include "objects/repere.h"
#include "objects/support.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"
#include "text/diagonaltextdlg.h"
#include "text/fontengine.h"
#include "text/infovyq.h"
#include "text/paragraphe.h"
#include "text/txtattrstyle.h"
#include "text_fixture.h"
#include "dialogdriving.h"
#include "shell/unitvalues.h"
#include "ui/cmdui.h"
#include "ui/modaltest.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Enabled by the document's own rule: a command the document does not map is not enabled by it.
bool Enabled(CDraftaDoc& doc, UINT id) {
  CCmdUI ui;
  ui.m_nID = id;
  return doc.OnCmdMsg(id, &ui) && ui.m_bEnabled;
}

int Outlines(CParagraphe* text) {
  ContourCounts counts;
  text->CountContours(counts);
  return counts.closed + counts.open;
}

class TextCommands : public TextCommandsTest {
 protected:
  void TearDown() override {
    g_nMaterialLimit = 0;
    TextCommandsTest::TearDown();
  }
};

// What a new user does first: "Free text", a click on the drawing, "QUILVAR 2026" typed.
TEST_F(TextCommands, FreeTextTypesAPlateTextInBothKindsOfFont) {
  for (int font : {hershey, trueType}) {
    SCOPED_TRACE(FontGetName(font));
    doc->SetMode(kModeObjects);
    doc->SetTool(2);
    CursorStyle.chr.font = font;
    const std::unique_ptr<CObDrafta> before = Snapshot();
    const int steps = Steps();

    doc->OnCmdMsg(33161, nullptr);
    EXPECT_EQ(doc->GetMode(), 3);
    EXPECT_EQ(doc->GetTool(), 4);
    EXPECT_EQ(doc->GetToolValue(), 1.0);
    EXPECT_EQ(Steps(), steps);  // choosing the tool changes no drawing

    // The text tool's click: a new text at the point, edited with the cursor at 0.
    CParagraphe* text = doc->CreateTextAt(CVect3D(0.01, 0.02, 0), int(doc->GetToolValue()));
    ASSERT_NE(text, nullptr);
    doc->SetEditedText(text);
    doc->SetTextSelection(0, 0);
    ASSERT_EQ(doc->GetEditedText(), text);
    for (const char16_t* typed : {u"QUILVAR", u" ", u"2026"}) doc->InsertCharacters(typed);

    CParagraphe* typed = doc->GetEditedText();
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(Characters(typed), u"QUILVAR 2026");
    CTxtAttrStyle style;
    typed->GetStyle(style, 0, 12);
    EXPECT_EQ(style.chr.font, font);
    EXPECT_GT(Outlines(typed), 12);  // every letter and digit drawn
    int start = -1, end = -1;
    doc->GetTextSelection(start, end);
    EXPECT_EQ(start, 12);
    EXPECT_EQ(end, 12);
    EXPECT_EQ(UndoText(), ": Character insertion");

    // Four steps (the text, three insertions); undone, the drawing is what it was.
    EXPECT_EQ(Steps(), steps + 4);
    EXPECT_TRUE(UndoneTo(before.get(), 4));
    doc->GetUndoStack()->Reset();
  }
}

TEST_F(TextCommands, FreeTextWhileItsToolIsCurrentOnlyShowsTheTextBar) {
  doc->OnFreeText();
  const std::unique_ptr<CObDrafta> before = Snapshot();
  doc->OnFreeText();
  EXPECT_EQ(doc->GetMode(), 3);
  EXPECT_EQ(doc->GetTool(), 4);
  EXPECT_TRUE(SameTree(before.get(), doc->GetTravail()));
}

// The text bar's commit: font, size and style of the selected characters only.
TEST_F(TextCommands, CharacterAttributesApplyToTheSelectedCharactersAsOneStep) {
  for (int font : {hershey, trueType}) {
    SCOPED_TRACE(FontGetName(font));
    CParagraphe* text = AddText(u"ENGRAVE", font);
    const std::unique_ptr<CObDrafta> before = Snapshot();
    Edit(text, 2, 5);
    CTxtAttrStyle change;
    change.SetUndefined();
    change.chr.font = font == hershey ? trueType : hershey;
    change.chr.height = 0.02;
    change.chr.italic = 0.2;
    doc->ApplyCharacterAttributes(change);

    EXPECT_EQ(UndoText(), ": Character attribute");
    CParagraphe* copy = doc->GetEditedText();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, text);
    EXPECT_EQ(Characters(copy), u"ENGRAVE");
    for (int i = 0; i < 7; ++i) {
      CTxtAttrStyle s;
      copy->GetStyle(s, i, i + 1);
      const bool inside = i >= 2 && i < 5;
      EXPECT_EQ(s.chr.font, inside ? change.chr.font : font) << i;
      EXPECT_DOUBLE_EQ(s.chr.height, inside ? 0.02 : 0.01) << i;
      EXPECT_DOUBLE_EQ(s.chr.italic, inside ? 0.2 : 0.0) << i;
    }
    CCube3D box;
    copy->GetBox(box);
    EXPECT_GT(box.GetMax().y - box.GetMin().y, 0.012);  // the taller letters were laid out

    EXPECT_TRUE(UndoneTo(before.get()));
    Clear();
  }
}

TEST_F(TextCommands, ThePositionFieldsMoveALineTextInsideTheMaterialAndAnchorAFramedOne) {
  CSupport* material = doc->GetTravail()->GetSupport();
  material->SetDimensions(0, 0, 0, 0.1, 0.05, 0.002);
  material->SetMarginsX(0, 0);
  material->SetMarginsY(0, 0);
  struct Case {
    const char* name;
    bool limit;
    double dx;
    double expectedMove;
  } cases[] = {
      {"moved", false, 0.01, 0.01},
      {"kept inside the material", true, 0.5, -1},  // -1: up to the material's right edge
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_nMaterialLimit = c.limit ? 1 : 0;
    CParagraphe* text = AddText(u"AB", hershey);
    CCube3D box;
    text->GetBox(box);
    Edit(text, 0, 2);
    CTxtAttrStyle change;
    change.SetUndefined();
    change.para.xPos = c.dx;
    doc->ApplyCharacterAttributes(change);
    CParagraphe* copy = doc->GetEditedText();
    ASSERT_NE(copy, text);
    CVect3D p, q;
    text->GetPoint(p);
    copy->GetPoint(q);
    if (c.expectedMove >= 0) EXPECT_NEAR(q.x - p.x, c.expectedMove, 1e-9);
    else EXPECT_NEAR(q.x - p.x, 0.1 - box.GetMax().x, 1e-6);
    EXPECT_NEAR(q.y, p.y, 1e-12);
    CTxtAttrStyle s;
    copy->GetStyle(s, 0, 2);
    EXPECT_EQ(s.para.xPos, 0.0);  // a displacement, not an attribute
    doc->SetEditedText(nullptr);
    doc->SetMode(kModeObjects);
    Clear();
  }

  // In a frame the same field anchors the lines: the text stays where it is.
  CCube3D frame;
  frame.SetMin(CVect3D(0.01, 0.01, 0));
  frame.SetMax(CVect3D(0.09, 0.04, 0));
  doc->SetToolData(nullptr, 0);
  doc->CreateTextInBox(frame);
  doc->InsertCharacters(u"AB");
  CParagraphe* framed = doc->GetEditedText();
  ASSERT_NE(framed, nullptr);
  doc->SetTextSelection(0, 2);
  CTxtAttrStyle change;
  change.SetUndefined();
  change.para.xPos = 0.03;
  doc->ApplyCharacterAttributes(change);
  CParagraphe* copy = doc->GetEditedText();
  CVect3D p, q;
  framed->GetPoint(p);
  copy->GetPoint(q);
  EXPECT_NEAR(q.x, p.x, 1e-12);
  CTxtAttrStyle s;
  copy->GetStyle(s, 0, 2);
  EXPECT_DOUBLE_EQ(s.para.xPos, 0.03);
}

// The cursor in the text and no character selected: the font and height chosen apply to the
// whole text, as one step, and to what is typed next.
TEST_F(TextCommands, WithoutSelectedCharactersTheWholeTextAndNewCharactersTakeTheStyle) {
  CParagraphe* text = AddText(u"AB", hershey);
  const std::unique_ptr<CObDrafta> before = Snapshot();
  Edit(text, 1, 1);
  CTxtAttrStyle change;
  change.SetUndefined();
  change.chr.font = trueType;
  change.chr.height = 0.03;
  doc->ApplyCharacterAttributes(change);
  EXPECT_EQ(UndoText(), ": Character attribute");
  CParagraphe* copy = doc->GetEditedText();
  ASSERT_NE(copy, nullptr);
  for (int i = 0; i < 2; ++i) {
    CTxtAttrStyle s;
    copy->GetStyle(s, i, i + 1);
    EXPECT_EQ(s.chr.font, trueType) << i;
    EXPECT_DOUBLE_EQ(s.chr.height, 0.03) << i;
  }
  CCube3D box;
  copy->GetBox(box);
  EXPECT_GT(box.GetMax().y - box.GetMin().y, 0.02);  // laid out at the new height
  // The cursor stays where it was.
  int start = -1, end = -1;
  doc->GetTextSelection(start, end);
  EXPECT_EQ(start, 1);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(CursorStyle.chr.font, trueType);
  EXPECT_DOUBLE_EQ(CursorStyle.chr.height, 0.03);
  doc->InsertCharacters(u"C");
  CTxtAttrStyle s;
  doc->GetEditedText()->GetStyle(s, 1, 2);
  EXPECT_EQ(s.chr.font, trueType);
  EXPECT_DOUBLE_EQ(s.chr.height, 0.03);
  EXPECT_TRUE(UndoneTo(before.get(), 2));
}

// The bar hands back every field it shows, the ones the user left as they were among them: only
// the field changed spreads over the text, each character keeping its own height.
TEST_F(TextCommands, WithoutSelectedCharactersOnlyTheChangedFieldSpreads) {
  CParagraphe* text = AddText(u"AB", hershey);
  CTxtAttrStyle taller;
  taller.SetUndefined();
  taller.chr.height = 0.02;
  text->SetStyle(taller, 1, 2);
  text->Recompute();
  Edit(text, 1, 1);
  CTxtAttrStyle fromBar = SelectionStyle;  // what the bar shows, all of it handed back
  ASSERT_NE(fromBar.chr.height, kTxtUndefined);
  fromBar.chr.font = trueType;
  doc->ApplyCharacterAttributes(fromBar);
  CParagraphe* copy = doc->GetEditedText();
  ASSERT_NE(copy, nullptr);
  const double heights[] = {0.01, 0.02};
  for (int i = 0; i < 2; ++i) {
    CTxtAttrStyle s;
    copy->GetStyle(s, i, i + 1);
    EXPECT_EQ(s.chr.font, trueType) << i;
    EXPECT_DOUBLE_EQ(s.chr.height, heights[i]) << i;
  }
}

// The font chosen in the text bar before any text is edited is the font of the next text typed
// (the bar's commit reached nothing, and the new text came in the default font).
TEST_F(TextCommands, AFontChosenBeforeTheFirstTextIsTheFontOfTheText) {
  for (int font : {hershey, trueType}) {
    SCOPED_TRACE(FontGetName(font));
    CursorStyle.chr.font = font == hershey ? trueType : hershey;
    doc->OnCmdMsg(33161, nullptr);
    ASSERT_EQ(doc->GetEditedText(), nullptr);
    CTxtAttrStyle change;
    change.SetUndefined();
    change.chr.font = font;
    const int steps = Steps();
    doc->ApplyCharacterAttributes(change);
    EXPECT_EQ(Steps(), steps);
    CParagraphe* text = doc->CreateTextAt(CVect3D(0.01, 0.02, 0), int(doc->GetToolValue()));
    ASSERT_NE(text, nullptr);
    doc->SetEditedText(text);
    doc->SetTextSelection(0, 0);
    doc->InsertCharacters(u"QUILVAR 2026");
    CTxtAttrStyle style;
    doc->GetEditedText()->GetStyle(style, 0, 12);
    EXPECT_EQ(style.chr.font, font);
    doc->SetEditedText(nullptr);
  }
}

TEST_F(TextCommands, VariableTextsAreTheNameBetweenBars) {
  struct Case {
    const char* name;
    const char16_t* expected;
  } cases[] = {{"SERIAL", u"A|SERIAL|B"}, {nullptr, u"A|Var|B"}, {"", u"A|Var|B"}};
  for (const Case& c : cases) {
    CParagraphe* text = AddText(u"AB", trueType);
    Edit(text, 1, 1);
    doc->InsertVariableText(c.name);
    EXPECT_EQ(Characters(doc->GetEditedText()), c.expected);
    EXPECT_EQ(UndoText(), ": Character insertion");
    doc->SetEditedText(nullptr);
  }
}

// ---- framed, diagonal, vertical texts and text on a curve

TEST_F(TextCommands, AutomaticTextFramesTheMaterialsWorkingArea) {
  CSupport* material = doc->GetTravail()->GetSupport();
  material->SetDimensions(0, 0, 0, 0.2, 0.1, 0.002);
  material->SetMarginsX(0, 0);
  material->SetMarginsY(0, 0);
  CursorStyle.para.flags.alignment = 2;
  const std::unique_ptr<CObDrafta> before = Snapshot();
  for (UINT id : {33103u, 33104u}) {
    SCOPED_TRACE(id);
    doc->OnCmdMsg(id, nullptr);
    CParagraphe* text = doc->GetEditedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(doc->GetMode(), 3);
    EXPECT_EQ(doc->GetTool(), 4);
    EXPECT_EQ(text->GetOwnerKind(), 13);
    unsigned char owner[40];
    ASSERT_EQ(text->GetOwnerData(40, owner), 40);
    for (unsigned char b : owner) EXPECT_EQ(b, 0);
    CTxtAttrStyle s;
    text->GetStyle(s, 0, 1);
    EXPECT_NEAR(s.para.maxLength, 0.2, 1e-12);
    EXPECT_NEAR(s.para.xPos, 0.1, 1e-12);
    EXPECT_NEAR(s.block.frameWidth, 0.2, 1e-12);
    EXPECT_NEAR(s.block.frameHeight, 0.1, 1e-12);
    EXPECT_EQ(UndoText(), ": Create line text");
    doc->InsertCharacters(u"QUILVAR 2026");
    EXPECT_TRUE(UndoneTo(before.get(), 2));
  }
  // "Create text on arc" does nothing.
  doc->OnCmdMsg(33093, nullptr);
  EXPECT_TRUE(SameTree(before.get(), doc->GetTravail()));
}

TEST_F(TextCommands, DiagonalTextSlantsItsCharactersUnlessTheAngleIsSteep) {
  struct Case {
    const char* degrees;
    double angle;
    double italic;
  } cases[] = {{"30", kPi / 6, kPi / 6}, {"80", 80 * kPi / 180, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    DuplicationMemory().circularRotate = 1;
    const std::unique_ptr<CObDrafta> before = Snapshot();
    qv::ui::NextModal answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      QLineEdit* angle = nullptr;
      for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->text() == "&Angle:") angle = qobject_cast<QLineEdit*>(label->buddy());
      ASSERT_NE(angle, nullptr);
      angle->setText(c.degrees);
      angle->setModified(true);
      for (QCheckBox* box : dlg->findChildren<QCheckBox*>()) box->setChecked(true);
      QPushButton* ok = qv::ui::FindButton(dlg, "OK");
      ASSERT_NE(ok, nullptr);
      ok->click();
    });
    doc->OnCmdMsg(33168, nullptr);
    CParagraphe* text = doc->GetEditedText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(UndoText(), ": Create line text");
    EXPECT_EQ(text->GetOwnerKind(), 11);
    int32_t option = 0;
    ASSERT_EQ(text->GetOwnerData(4, &option), 4);
    EXPECT_EQ(option, 1);
    EXPECT_EQ(DuplicationMemory().circularRotate, 1);
    EXPECT_NEAR(text->GetAngle(), c.angle, 1e-9);
    EXPECT_NEAR(CDraftaDoc::DiagonalTextAngle, c.angle, 1e-9);
    CTxtAttrStyle s;
    text->GetStyle(s, 0, 1);
    EXPECT_NEAR(s.chr.italic, c.italic, 1e-9);
    EXPECT_TRUE(UndoneTo(before.get()));
  }
}

TEST_F(TextCommands, CancelledDiagonalOrVerticalTextChangesNothing) {
  CParagraphe* text = AddText(u"PLATE", hershey);
  Edit(text, 0, 0);
  const std::unique_ptr<CObDrafta> before = Snapshot();
  const int steps = Steps();
  {
    qv::ui::NextModal answer([](QWidget* dlg) {
      if (QPushButton* cancel = qv::ui::FindButton(dlg, "Cancel")) cancel->click();
    });
    doc->OnCmdMsg(33168, nullptr);
  }
  int opened = 0;
  {
    qv::ui::NextModal answer([&](QWidget* dlg) {
      ASSERT_NE(dlg, nullptr);
      ++opened;
      dialogdriving::Enter(dlg, CVerticalTextDlg::IDC_X, "70 mm");
      dialogdriving::Click(dlg, IDCANCEL);
    });
    doc->OnCmdMsg(33169, nullptr);
  }
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(doc->GetEditedText(), text);
  EXPECT_TRUE(SameTree(before.get(), doc->GetTravail()));
}

TEST_F(TextCommands, VerticalTextReLaysTheEditedTextWithItsCharacters) {
  for (int font : {hershey, trueType}) {
    SCOPED_TRACE(FontGetName(font));
    CParagraphe* text = AddText(u"DEPTH", font);
    Edit(text, 0, 0);
    const std::unique_ptr<CObDrafta> before = Snapshot();
    CVect3D at;
    text->GetPoint(at);
    double shownX = 0, shownY = 0;
    SetCurrentUnit(0);
    {
      qv::ui::NextModal answer([&](QWidget* dlg) {
        ASSERT_NE(dlg, nullptr);
        shownX = dialogdriving::Length(dlg, CVerticalTextDlg::IDC_X);
        shownY = dialogdriving::Length(dlg, CVerticalTextDlg::IDC_Y);
        dialogdriving::Type(dlg, CVerticalTextDlg::IDC_X, "50 mm");
        dialogdriving::Click(dlg, IDOK);
      });
      doc->OnCmdMsg(33169, nullptr);
    }
    // Shown to the thousandth of a millimetre.
    EXPECT_NEAR(shownX, at.x, 1e-6);
    EXPECT_NEAR(shownY, at.y, 1e-6);
    CParagraphe* laid = doc->GetEditedText();
    ASSERT_NE(laid, nullptr);
    ASSERT_NE(laid, text);
    EXPECT_EQ(Characters(laid), u"DEPTH");
    EXPECT_DOUBLE_EQ(laid->GetAngle(), -1.570796327);
    CVect3D p;
    laid->GetPoint(p);
    EXPECT_NEAR(p.x, 0.05, 1e-15);
    CTxtAttrStyle s;
    laid->GetStyle(s, 0, 5);
    EXPECT_DOUBLE_EQ(s.chr.rightSpacing, 1.25);
    EXPECT_DOUBLE_EQ(s.chr.spacing, 0.0);
    EXPECT_DOUBLE_EQ(s.chr.rotation, 1.570796327);
    EXPECT_EQ(s.chr.font, font);
    EXPECT_EQ(UndoText(), ": Create line text");
    EXPECT_TRUE(UndoneTo(before.get()));
    Clear();
  }
}

TEST_F(TextCommands, TextOnACurveTakesTheSelectedCurveAsItsBaseLine) {
  auto* curve = new CCourbe;
  curve->AddRectangle(0.01, 0.01, 0.08, 0.04, 0.0);
  auto* group = new CZone;
  group->AddChild(curve);
  layer->AddChild(group);
  doc->GetTravail()->RefreshBox();
  doc->Select(group);
  doc->OnCmdMsg(33162, nullptr);
  EXPECT_EQ(doc->GetTool(), 65);
  EXPECT_EQ(doc->GetToolData(), curve);

  const std::unique_ptr<CObDrafta> before = Snapshot();
  CParagraphe* text = doc->CreateTextOnCurve(group);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetLayoutMode(), 1);
  EXPECT_EQ(UndoText(), ": Create text on curve");
  EXPECT_EQ(layer->GetChildCount(), 1);
  EXPECT_NE(layer->GetChild(0), group);
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(before.get(), doc->GetTravail()));

  // Anything but a group of one curve: the message, nothing changed.
  auto* two = new CZone;
  two->AddChild(static_cast<CObDrafta*>(curve->Clone()));
  two->AddChild(static_cast<CObDrafta*>(curve->Clone()));
  layer->AddChild(two);
  const std::unique_ptr<CObDrafta> again = Snapshot();
  const int steps = Steps();
  EXPECT_EQ(doc->CreateTextOnCurve(two), nullptr);
  EXPECT_EQ(boxes_->Last().text, "Could not use this object as base line.");
  EXPECT_EQ(Steps(), steps);
  EXPECT_TRUE(SameTree(again.get(), doc->GetTravail()));
}

// ---- the automatic text mode of the Dravenmark workspace

TEST_F(TextCommands, LeavingTheAutomaticTextModeUncombinesAndClearsTheMarginsWithoutUndo) {
  Dravenmark(true);
  CSupport* material = doc->GetTravail()->GetSupport();
  material->SetMarginsX(0.01, 0.01);
  material->SetMarginsY(0.005, 0.005);
  doc->GetTravail()->GetInfoVyq()->SetAutomatic(1);
  AddText(u"A\rB", hershey);
  doc->Select(layer->GetChild(0));
  const std::unique_ptr<CObDrafta> before = Snapshot();

  // Kept: the command stops, nothing changed.
  boxes_->Answer(IDNO);
  doc->OnCmdMsg(33161, nullptr);
  EXPECT_EQ(boxes_->Count(), 1u);
  EXPECT_EQ(boxes_->Last().caption, "Brenvale");
  EXPECT_NE(doc->GetTool(), 4);
  EXPECT_EQ(doc->GetVyqParagraph(), 1);
  EXPECT_TRUE(SameTree(before.get(), doc->GetTravail()));

  // Left: the text split into its lines, the margins 0, no undo, then the tool.
  boxes_->Answer(IDYES);
  doc->OnCmdMsg(33161, nullptr);
  EXPECT_EQ(doc->GetVyqParagraph(), 0);
  EXPECT_EQ(layer->GetChildCount(), 2);
  double l = 1, r = 1, b = 1, t = 1;
  doc->GetTravail()->GetSupport()->GetMarginsX(&l, &r);
  doc->GetTravail()->GetSupport()->GetMarginsY(&b, &t);
  EXPECT_EQ(l, 0.0);
  EXPECT_EQ(r, 0.0);
  EXPECT_EQ(b, 0.0);
  EXPECT_EQ(t, 0.0);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  EXPECT_EQ(doc->GetTool(), 4);
  // In the manual mode nothing is asked.
  doc->OnCmdMsg(33160, nullptr);
  EXPECT_EQ(boxes_->Count(), 2u);
  EXPECT_EQ(doc->GetTool(), 64);
}

// An automatic text left empty goes, with its group, as the text mode ends on the way to the
// manual mode: the groups to split were taken before, and the freed group was split and removed
// again (the program ended there, under random input: Auto text, then Free text).
TEST_F(TextCommands, LeavingTheAutomaticTextModeFromAnEmptyAutomaticTextSplitsOnlyWhatStays) {
  Dravenmark(true);
  doc->GetTravail()->GetInfoVyq()->SetAutomatic(1);
  AddText(u"A\rB", hershey);
  doc->OnCmdMsg(33103, nullptr);
  ASSERT_NE(doc->GetEditedText(), nullptr);
  ASSERT_EQ(layer->GetChildCount(), 2);
  boxes_->Answer(IDYES);
  doc->OnCmdMsg(33161, nullptr);
  EXPECT_EQ(doc->GetVyqParagraph(), 0);
  EXPECT_EQ(doc->GetTool(), 4);
  // The empty text's group is gone; the other text, not selected, stays whole.
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_TRUE(layer->GetChild(0)->IsKindOf(RUNTIME_CLASS(CZone)));
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
}

TEST_F(TextCommands, TheAttributeButtonsFollowTheModeTheEditedTextAndTheSelectedCharacters) {
  CParagraphe* text = AddText(u"ABC", hershey);
  for (UINT id : {32932u, 32952u, 32982u, 33018u, 32985u, 32983u, 32992u}) EXPECT_FALSE(Enabled(*doc, id)) << id;
  EXPECT_TRUE(Enabled(*doc, 33019));
  for (UINT id : {33161u, 33160u, 33103u, 33104u, 33093u, 33168u, 33169u, 33162u, 33157u, 1196u, 1197u, 1198u,
                  1199u, 1200u, 1201u})
    EXPECT_TRUE(Enabled(*doc, id)) << id;
  Edit(text, 1, 1);
  for (UINT id : {32932u, 32952u, 32982u, 33018u, 32988u, 32992u}) EXPECT_TRUE(Enabled(*doc, id)) << id;
  for (UINT id : {32985u, 32986u, 32987u, 32983u, 32984u}) EXPECT_FALSE(Enabled(*doc, id)) << id;
  doc->SetTextSelection(1, 3);
  for (UINT id : {32985u, 32986u, 32987u, 32983u, 32984u}) EXPECT_TRUE(Enabled(*doc, id)) << id;
}

// ---- font edition

TEST_F(TextCommands, AGlyphComesIntoTheDrawingAtItsOriginWithItsAdvanceGuideAndGoesBackUnchanged) {
  const int code = 'A';
  FontSelect(hershey);
  double left = 0, width = 0, right = 0;
  FontGlyphMetrics(code, &left, &width, &right);
  ASSERT_GT(width, 0.0);
  const std::unique_ptr<CObDrafta> before = Snapshot();
  doc->BringGlyphIntoDrawing(hershey, code);
  EXPECT_EQ(UndoText(), ": Edit font character");
  EXPECT_EQ(std::string(doc->GetTitle()), "41.kxd");
  EXPECT_TRUE(std::string(doc->GetPathName()).empty());  // saving asks where to
  ASSERT_GT(layer->GetChildCount(), 0);
  CCube3D box;
  layer->RefreshBox();
  layer->GetBox(box);
  EXPECT_NEAR(box.GetMin().x, left * 0.1, 1e-4);
  ASSERT_EQ(doc->GetTravail()->GetGuides()->GetChildCount(), 1);
  int kind = -1;
  double at = 0;
  CVect3D anchor;
  static_cast<CRepere*>(doc->GetTravail()->GetGuides()->GetChild(0))->GetGuide(kind, at, anchor);
  EXPECT_EQ(kind, kGuideVertical);
  EXPECT_NEAR(at, (left + width + right) * 0.1, 1e-12);

  // Stored back without a change: the same bearings.
  double storedLeft = 0, storedRight = 0;
  std::unique_ptr<CCourbe> glyph(doc->GlyphFromDrawing(storedLeft, storedRight));
  ASSERT_NE(glyph, nullptr);
  EXPECT_NEAR(storedLeft, left, 1e-3);
  EXPECT_NEAR(storedRight, right, 1e-3);
  EXPECT_TRUE(UndoneTo(before.get()));

  // Without the guide the right bearing is 0.
  doc->BringGlyphIntoDrawing(hershey, code);
  CPlanRepere* guides = doc->GetTravail()->GetGuides();
  ASSERT_EQ(guides->GetChildCount(), 1);
  CObDrafta* guide = guides->GetChild(0);
  guides->RemoveChild(0);
  delete guide;
  glyph.reset(doc->GlyphFromDrawing(storedLeft, storedRight));
  ASSERT_NE(glyph, nullptr);
  EXPECT_NEAR(storedRight, 0.0, 1e-12);
}

TEST_F(TextCommands, ADrawingWithoutCurvesGivesNoGlyph) {
  AddText(u"A", hershey);  // a text is no curve
  double left = 0, right = 0;
  EXPECT_EQ(doc->GlyphFromDrawing(left, right), nullptr);
}

}  // namespace
