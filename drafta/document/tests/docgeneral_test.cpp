// The general document commands: enabled states, select all, clear undo, the snap palette's
// keys and the grid switch through the document's map, the measuring tools, the information
// sheet, the variables window, the surface tool bar, and the conversion into lines and arcs.
#include <gtest/gtest.h>

#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "commands/variablesgrid.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "docgeneralfixture.h"
#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/variable.h"
#include "objects/zone.h"
#include "shell/docinfodlg.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/snappalette.h"
#include "ui/modaltest.h"
#include "draftacore.h"

namespace {

// The field of a dialog that the label names (the label's buddy).
QWidget* FieldLabelled(QWidget* dialog, const char* label) {
  // A null dialog and a label that isn't there both give null. Callers pass the result through
  // qobject_cast, which turns null or a widget of another class into null, so one check covers all
  // three cases.
  if (!dialog) return nullptr;
  // The whole label text must match, punctuation included: "Working time:" is found with its
  // colon, "Cordal error" without one. The first match wins.
  for (QLabel* l : dialog->findChildren<QLabel*>())
    if (l->text() == QString::fromUtf8(label)) return l->buddy();
  return nullptr;
}

void ClickOk(QWidget* dialog) {
  // A dialog without an OK button, or a missing one, leaves nothing clicked; the checks after the
  // dialog then show the values unchanged.
  if (QPushButton* ok = qv::ui::FindButton(dialog, "OK")) ok->click();
}

// A closed contour of four cubic pieces close to a circle of radius r about (cx, cy).
void AddBezierCircle(CCourbe* curve, double cx, double cy, double r) {
  // Distance of the control points along the tangents at which a cubic follows a quarter circle to
  // about 0.03 % of the radius. For r = 0.02, k is about 0.01105 and the deviation about
  // 0.0000055, below the 0.00001 chordal error used in the conversion test.
  const double k = 0.5522847498 * r;
  curve->MoveTo(CVect3D(cx + r, cy, 0));
  // The four quarters run counter-clockwise: right to top, top to left, left to bottom, bottom
  // back to right. Each starts where the one before ended, and the joins lie exactly on the
  // circle, so its extreme coordinates are exact.
  curve->CurveTo(CVect3D(cx + r, cy + k, 0), CVect3D(cx + k, cy + r, 0), CVect3D(cx, cy + r, 0), 0);
  curve->CurveTo(CVect3D(cx - k, cy + r, 0), CVect3D(cx - r, cy + k, 0), CVect3D(cx - r, cy, 0), 0);
  curve->CurveTo(CVect3D(cx - r, cy - k, 0), CVect3D(cx - k, cy - r, 0), CVect3D(cx, cy - r, 0), 0);
  curve->CurveTo(CVect3D(cx + k, cy - r, 0), CVect3D(cx + r, cy - k, 0), CVect3D(cx + r, cy, 0), 0);
  // The last piece already ends on the starting point, so closing has no gap to bridge.
  curve->ClosePath();
}

// Largest number of points of a segment over every contour of the curve (1 a line, 2 an arc's
// quadratic piece, 3 a cubic piece).
int LargestSegment(CCourbe* curve) {
  int largest = 0;
  // The children of a curve are its contours, so the child count bounds the contour index. A curve
  // without contours or segments gives 0.
  for (int i = 0; i < curve->GetChildCount(); ++i) {
    CContour* c = curve->GetContour(i);
    for (int s = 0; s < c->GetNbSegments(); ++s) largest = std::max(largest, c->GetNbSegmentPoints(s));
  }
  return largest;
}

}  // namespace

class DocGeneralTest : public DocGeneralFixture {
 protected:
  void SetUp() override {
    DocGeneralFixture::SetUp();
    // The tolerance is static and outlives the document: a value confirmed in one test's dialog
    // would otherwise reach the next test.
    CDraftaDoc::VectorizeTolerance = 0.0;
  }
  void TearDown() override {
    // Only a test that opened the palette leaves one here. It is destroyed before the base
    // teardown, while the frame can still be asked for it; with no frame or no palette the step is
    // skipped.
    if (CMainFrame* frame = GetMainFrame(); frame && frame->m_pSnapPalette) frame->m_pSnapPalette->Destroy();
    DocGeneralFixture::TearDown();
  }
};

TEST_F(DocGeneralTest, CommandsAreEnabledInTheirModes) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  struct Case {
    UINT id;
    int mode;
    bool select;
    bool enabled;
  };
  const Case cases[] = {
      {33090, 1, false, true},  {33090, 3, false, false}, {33090, 4, false, false},  // options
      {32886, 1, false, true},  {32886, 2, false, false},                            // select all
      {33199, 1, true, true},   {33199, 1, false, false}, {33199, 2, true, false},   // vectorise
      {33000, 1, false, true},  {33000, 2, false, false}, {33000, 3, false, false},  // variables
      {33000, 4, false, false}, {33000, 6, false, false},
      {33047, 1, false, true},  {33047, 2, false, false},                            // colours
      {33037, 3, false, true},  {33156, 6, false, true},                             // always
      {32868, 4, false, true},  {32929, 6, false, true},  {32994, 2, false, true},
      {33187, 3, false, true},  {33189, 3, false, true},  {33190, 6, false, true},
  };
  for (const Case& c : cases) {
    EnterMode(c.mode);
    // Selected after the mode is entered, so that the state asked for next is that of this mode
    // with this selection.
    if (c.select) doc->Select(a);
    EXPECT_EQ(Ask(c.id).enabled, c.enabled) << c.id << " in mode " << c.mode << (c.select ? " with" : " without")
                                            << " a selection";
    // The table mixes cases with and without a selection; clearing it here keeps one case from
    // enabling a command in the next.
    doc->Select(nullptr);
  }
}

TEST_F(DocGeneralTest, ClearUndoDropsTheHistoryAndIsEnabledOnlyWithAStepToUndo) {
  EnterMode(1);
  EXPECT_FALSE(Ask(33089).enabled);
  // Any recorded step would do; adding a layer is a short way to get one.
  doc->AddNewLayer(0, 0);
  EXPECT_TRUE(Ask(33089).enabled);
  Run(33089);
  EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
  EXPECT_FALSE(Ask(33089).enabled);
}

TEST_F(DocGeneralTest, SelectAllTakesTheListedChildrenOfTheCurrentLayerOnly) {
  CZone* a = AddGroup("a", {MakeCurve(0)});
  CZone* b = AddGroup("b", {MakeCurve(2)});
  auto* other = new CCalque;
  // The second layer is put straight into the drawing and never made current, so its group
  // "elsewhere" must stay out of the selection.
  doc->GetTravail()->AddChild(other);
  auto* elsewhere = Named(new CZone, "elsewhere");
  elsewhere->AddChild(MakeCurve(4));
  other->AddChild(elsewhere);
  EnterMode(1);
  Run(32886);
  EXPECT_EQ(SelectionNames(), (std::vector<std::string>{"a", "b"}));
  // Walked from the tail, the first child of the layer comes last.
  EXPECT_EQ(doc->GetSelection()->GetTail(), b);
  EXPECT_EQ(doc->GetSelection()->GetHead(), a);

  doc->Select(nullptr);
  // Without a current layer there are no children to take, and the command must leave the
  // selection empty.
  doc->SetCurrentLayer(nullptr);
  Run(32886);
  EXPECT_TRUE(SelectionNames().empty());
}

TEST_F(DocGeneralTest, SnapKeysWalkThePaletteThroughTheTwelveModesAndWrap) {
  SetTestFrameExists(true);
  CMainFrame* frame = GetMainFrame();
  ASSERT_NE(frame, nullptr);
  // Without the palette the keys do nothing.
  doc->SetSnapMode(3);
  Run(33189);
  EXPECT_EQ(doc->GetSnapMode(), 3);

  Run(33187);
  ASSERT_NE(frame->m_pSnapPalette, nullptr);
  // Starts the walk from a known entry, whatever the palette shows when it opens.
  frame->m_pSnapPalette->Select(0);
  // The index is the position in the palette, the value the snap mode found there: position 0 is
  // mode 7, position 1 mode 0, position 2 mode 10. The order is not numeric, so adding one to the
  // mode would fail here.
  const int modes[] = {7, 0, 10, 1, 2, 3, 4, 5, 6, 11, 8, 9};
  EXPECT_EQ(doc->GetSnapMode(), modes[0]);
  for (int step = 1; step <= 12; ++step) {
    Run(33189);
    // The twelfth step gives 12 % 12 = 0, mode 7 again, which checks the wrap at the end.
    EXPECT_EQ(doc->GetSnapMode(), modes[step % 12]) << "step " << step;
  }
  Run(33188);  // back from "None" to "Base point (on one axis)"
  EXPECT_EQ(doc->GetSnapMode(), 9);
  Run(33189);
  EXPECT_EQ(doc->GetSnapMode(), 7);
}

TEST_F(DocGeneralTest, GridKeySwitchesBothFlagsAsOneUndoStepEach) {
  CGrille* grid = doc->GetTravail()->GetGrid();
  ASSERT_NE(grid, nullptr);
  // The flags start out different on purpose. The command gives both the same value: (1, 0)
  // becomes (1, 1), then (0, 0). Inverting each flag by itself would give (0, 1) after the first
  // run.
  grid->SetVisible(1);
  grid->SetActive(0);
  auto before = Snapshot();
  Run(33190);
  // The grid is asked for again after each run, so that the checks read the one now in the drawing
  // even if the command has put another object in its place.
  grid = doc->GetTravail()->GetGrid();
  EXPECT_EQ(grid->IsVisible(), 1);
  EXPECT_EQ(grid->IsActive(), 1);
  EXPECT_EQ(UndoText(), ": Edit grid");
  // State after the first run, so that the two undos below can be checked one at a time.
  auto between = Snapshot();
  Run(33190);
  grid = doc->GetTravail()->GetGrid();
  EXPECT_EQ(grid->IsVisible(), 0);
  EXPECT_EQ(grid->IsActive(), 0);
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), between.get()));
  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), before.get()));
}

TEST_F(DocGeneralTest, MeasuringToolsAreTemporaryOrReplaceTheToolAndCheckTheirButtons) {
  struct Case {
    UINT id;
    int tool;
    int previous;  // the previous tool afterwards
    UINT twin;     // a second button with the same check state, or 0
  };
  // A previous tool of 2 means the measuring tool is temporary and remembers the tool it
  // interrupted; 0 means it took that tool's place and remembers none.
  const Case cases[] = {{32868, 500, 2, 0},     {32869, 501, 2, 0},     {32870, 502, 2, 0},
                        {32916, 503, 0, 32994}, {32928, 504, 0, 32995}, {32929, 505, 0, 0}};
  for (const Case& c : cases) {
    EnterMode(1);
    // Every case starts again from tool 2, as the case before has left a measuring tool active.
    doc->SetTool(2);
    EXPECT_EQ(Ask(c.id).check, 0) << c.id;
    Run(c.id);
    EXPECT_EQ(doc->GetTool(), c.tool) << c.id;
    EXPECT_EQ(doc->GetPreviousTool(), c.previous) << c.id;
    const UpdateState state = Ask(c.id);
    EXPECT_TRUE(state.enabled) << c.id;
    EXPECT_EQ(state.check, 1) << c.id;
    if (c.twin) {
      // The twin shows the same check state, yet the document has no handler to run under its id.
      EXPECT_EQ(Ask(c.twin).check, 1) << c.twin;
      EXPECT_FALSE(doc->HasCommandHandler(c.twin)) << c.twin;
    }
  }
}

TEST_F(DocGeneralTest, InformationAddsTheElapsedTimeEvenWhenCancelled) {
  DocFileHeader* header = doc->GetHeader();
  header->workingSeconds = 3600.75;
  // A last save 100 seconds before the test's clock makes the elapsed time exact: 3600.75 + 100 =
  // 3700.75 seconds.
  header->lastSaveTime = static_cast<time32_t>(g_testNow - 100);
  header->creationTime = static_cast<time32_t>(g_testNow - 7200);
  std::string shownTime, shownModified;
  {
    // The answer is set up before the command runs, because Run returns only after the dialog has
    // closed. Texts are copied out as strings inside it, while the widgets still exist.
    qv::ui::NextModal cancel([&](QWidget* dialog) {
      auto* time = qobject_cast<QLineEdit*>(FieldLabelled(dialog, "Working time:"));
      auto* modified = qobject_cast<QLineEdit*>(FieldLabelled(dialog, "Modification date:"));
      if (time) shownTime = time->text().toStdString();
      if (modified) shownModified = modified->text().toStdString();
      if (QPushButton* cancelButton = qv::ui::FindButton(dialog, "Cancel")) cancelButton->click();
    });
    Run(33037);
  }
  // The fraction is kept in the header and dropped only for display: 3700.75 is shown as 1 hour, 1
  // minute, 40 seconds. Both values are exact in binary, so plain equality holds.
  EXPECT_EQ(header->workingSeconds, 3700.75);
  // The start of the period moves up to now; otherwise the same 100 seconds would be added again
  // at the next look.
  EXPECT_EQ(header->lastSaveTime, static_cast<time32_t>(g_testNow));
  // Whole seconds; the modification date is the new working period's start.
  EXPECT_EQ(shownTime, "01:01:40");
  EXPECT_EQ(shownModified, FormatHeaderTime(g_testNow).Utf8());
  // Adding the elapsed time alone must not mark the document as changed.
  EXPECT_FALSE(doc->IsModified());

  // A later look: a day and more of work keeps its hours.
  header->workingSeconds = 90061.9;
  // No time has passed since this start, so nothing is added: 90061.9 seconds are 25 hours, 1
  // minute and 1.9 seconds, and the .9 is cut off, not rounded up.
  header->lastSaveTime = static_cast<time32_t>(g_testNow);
  {
    qv::ui::NextModal cancel([&](QWidget* dialog) {
      if (auto* time = qobject_cast<QLineEdit*>(FieldLabelled(dialog, "Working time:")))
        shownTime = time->text().toStdString();
    });
    Run(33037);
  }
  EXPECT_EQ(shownTime, "25:01:01");
}

TEST_F(DocGeneralTest, InformationKeepsTheEditedTextsOnOk) {
  // A long text, to check that the comments come back whole, without being cut.
  const std::string comments(4999, 'c');
  {
    qv::ui::NextModal ok([&](QWidget* dialog) {
      if (auto* customer = qobject_cast<QLineEdit*>(FieldLabelled(dialog, "Customer:")))
        customer->setText(QString::fromUtf8("Caf\xC3\xA9 du Port"));
      if (auto* creator = qobject_cast<QLineEdit*>(FieldLabelled(dialog, "Creator:"))) creator->setText("Workshop");
      if (auto* text = qobject_cast<QPlainTextEdit*>(FieldLabelled(dialog, "Comments:")))
        text->setPlainText(QString::fromStdString(comments));
      ClickOk(dialog);
    });
    Run(33037);
  }
  const DocFileHeader* header = doc->GetHeader();
  // The two UTF-8 bytes C3 A9 typed above are the single byte E9 in the header.
  EXPECT_STREQ(header->customer, "Caf\xE9 du Port");  // stored in the file's code page
  EXPECT_STREQ(header->creator, "Workshop");
  EXPECT_EQ(std::string(header->comments), comments);
}

TEST_F(DocGeneralTest, VariablesOpenTheWindowOverTheTable) {
  EnterMode(1);
  // A range other than (0, 0), so that the check at the end shows the command resetting the text
  // selection.
  doc->SetTextSelection(2, 5);
  CVariable* table = doc->GetTravail()->GetVariables();
  // The first variable is created only for an empty table, so the test depends on starting without
  // one.
  ASSERT_EQ(table->GetNbVariables(), 0);
  // The window keeps its placement in the profile: a private one.
  const std::string profile = ::testing::TempDir() + "docgeneral_variables.ini";
  DraftaSetProfileFile(profile);
  std::string title, header;
  {
    qv::ui::NextModal window([&](QWidget* dlg) {
      // A failed ASSERT leaves only this lambda. The test itself goes on, and the empty title and
      // header then fail below.
      ASSERT_NE(dlg, nullptr);
      title = dlg->windowTitle().toStdString();
      CVariablesGrid* grid = CVariablesGrid::FromWidget(dlg->findChild<QTableWidget*>());
      ASSERT_NE(grid, nullptr);
      header = grid->GetTextMatrix(0, 1);
      if (QPushButton* end = qv::ui::FindButton(dlg, "End")) end->click();
    });
    Run(33000);
  }
  // The private profile is given up before its file is deleted, and only after the window has
  // closed.
  DraftaSetProfileFile("");
  std::remove(profile.c_str());
  EXPECT_EQ(title, "Variables");
  // A table without variables is given its first one, in the window and in the table.
  EXPECT_EQ(header, "VAR1");
  ASSERT_EQ(table->GetNbVariables(), 1);
  CString name;
  EXPECT_EQ(std::string(table->GetName(0, name)->Utf8()), "VAR1");
  int start = -1, end = -1;
  doc->GetTextSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
}

TEST_F(DocGeneralTest, SurfaceToolBarTogglesAndShowsItsState) {
  SetTestFrameExists(true);
  CMainFrame* frame = GetMainFrame();
  ASSERT_NE(frame->GetPalette(CMainFrame::kSurfacePalette), nullptr);
  // The bar may start shown or hidden; the test compares with what it finds, and the second run
  // puts that state back.
  const int before = frame->IsPaletteVisible(CMainFrame::kSurfacePalette) ? 1 : 0;
  EXPECT_EQ(Ask(33156).check, before);
  Run(33156);
  EXPECT_EQ(Ask(33156).check, 1 - before);
  Run(33156);
  EXPECT_EQ(Ask(33156).check, before);

  SetTestFrameExists(false);
  Run(33156);  // no frame: nothing
  EXPECT_EQ(Ask(33156).check, 0);
  SetTestFrameExists(true);
}

TEST_F(DocGeneralTest, VernierIsEnabledForOneObjectHoldingOneCurveOfFewerThanThreeContours) {
  // MakeCurve supplies the first contour and every MoveTo starts another: one more makes two,
  // which is accepted, and two more make three, which is refused.
  auto* twoContours = MakeCurve(0);
  twoContours->MoveTo(CVect3D(5, 5, 0));
  twoContours->LineTo(CVect3D(6, 6, 0), 0);
  CZone* one = AddGroup("one", {twoContours});
  auto* threeContours = MakeCurve(0);
  for (int i = 0; i < 2; ++i) {
    threeContours->MoveTo(CVect3D(5, 5 + i, 0));
    threeContours->LineTo(CVect3D(6, 6 + i, 0), 0);
  }
  CZone* three = AddGroup("three", {threeContours});
  CZone* pair = AddGroup("pair", {MakeCurve(0), MakeCurve(2)});
  EnterMode(1);
  struct Case {
    CZone* group;
    bool enabled;
  };
  for (const Case& c : {Case{one, true}, Case{three, false}, Case{pair, false}}) {
    doc->Select(c.group);
    EXPECT_EQ(Ask(33001).enabled, c.enabled) << names[c.group];
  }
  doc->ToggleSelect(one);
  doc->ToggleSelect(three);
  EXPECT_FALSE(Ask(33001).enabled);  // two selected objects
  doc->Select(one);
  EnterMode(2);
  EXPECT_FALSE(Ask(33001).enabled);
  // The document answers whether 33001 is enabled but has no handler to carry it out.
  EXPECT_FALSE(doc->HasCommandHandler(33001));
}

// ---- conversion into lines and arcs

class DocVectorizeTest : public DocGeneralTest {
 protected:
  // Runs the command with the chordal error typed into its dialog (empty: Cancel).
  void Vectorize(const char* error) {
    qv::ui::NextModal answer([&](QWidget* dialog) {
      auto* field = qobject_cast<QLineEdit*>(FieldLabelled(dialog, "Cordal error"));
      ASSERT_NE(field, nullptr);
      // It is a null pointer that cancels; an empty string would be entered in the field and
      // confirmed.
      if (!error) {
        if (QPushButton* cancel = qv::ui::FindButton(dialog, "Cancel")) cancel->click();
        return;
      }
      field->setText(error);
      // Must follow setText, which clears the field's modified flag.
      field->setModified(true);  // as typed
      ClickOk(dialog);
    });
    Run(33199);
  }
};

TEST_F(DocVectorizeTest, ACurveOfBezierContoursBecomesLinesAndArcsInItsColourAsOneStep) {
  auto* curve = new CCourbe;
  // The three circles don't touch: in x they cover -0.02 to 0.02, 0.04 to 0.06 and 0.095 to 0.105.
  // Each must come back as a contour of its own.
  AddBezierCircle(curve, 0.0, 0.0, 0.02);
  AddBezierCircle(curve, 0.05, 0.0, 0.01);
  AddBezierCircle(curve, 0.1, 0.0, 0.005);
  curve->SetColor(0x0000FF);
  curve->RefreshBox();
  // Makes sure the curve starts with cubic pieces; without them the later limit of 2 would hold
  // even if nothing were converted.
  ASSERT_EQ(LargestSegment(curve), 3);
  CZone* group = AddGroup("g", {curve});
  EnterMode(1);
  doc->Select(group);
  auto before = Snapshot();
  const int steps = doc->GetUndoStack()->GetStepCount();

  Vectorize("0.01");  // millimetres
  // The dialog takes millimetres and the tolerance is kept in metres: 0.01 becomes 0.00001.
  EXPECT_DOUBLE_EQ(CDraftaDoc::VectorizeTolerance, 0.00001);
  ASSERT_EQ(doc->GetUndoStack()->GetStepCount(), steps + 1);
  EXPECT_EQ(UndoText(), ": Vectorisation in arc and segments");
  CZone* now = static_cast<CZone*>(layer->GetChild(0));
  ASSERT_EQ(now->GetChildCount(), 1);
  auto* result = dynamic_cast<CCourbe*>(now->GetChild(0));
  ASSERT_NE(result, nullptr);
  EXPECT_NE(result, curve);
  EXPECT_EQ(result->GetChildCount(), 3);
  EXPECT_LE(LargestSegment(result), 2);  // lines and arcs only
  CPtrList colours;
  result->CollectColors(colours);
  ASSERT_EQ(colours.GetCount(), 1);
  // The list holds the colour values themselves in its pointer slots, so the entry is cast back to
  // a number and never dereferenced.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(colours.GetHead()), 0x0000FFu);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(result->GetContour(i)->GetOrientation() != 0, true) << "contour " << i;
  // The same shapes within the chordal error.
  const CCube3D* box = result->GetBoxPtr();
  // The left edge comes from the first circle, the right one from the third (0.1 + 0.005), and
  // both y limits from the first, the largest. The margin is twice the chordal error.
  EXPECT_NEAR(box->GetMin().x, -0.02, 2e-5);
  EXPECT_NEAR(box->GetMax().x, 0.105, 2e-5);
  EXPECT_NEAR(box->GetMin().y, -0.02, 2e-5);
  EXPECT_NEAR(box->GetMax().y, 0.02, 2e-5);

  doc->GetUndoStack()->Undo();
  EXPECT_TRUE(SameTree(doc->GetTravail(), before.get()));
}

TEST_F(DocVectorizeTest, NestedGroupsAreConvertedAndPointsAreLeftAsTheyAre) {
  auto* inner = new CZone;
  inner->AddChild(MakeCurve(0));
  auto* marker = new CMarker;
  marker->SetPosition(0.5, 0.5, 0);
  CZone* group = AddGroup("g", {inner, marker, MakeCurve(2)});
  EnterMode(1);
  doc->Select(group);
  // A chordal error of 0 is accepted and still converts the curves.
  Vectorize("0");
  CZone* now = static_cast<CZone*>(layer->GetChild(0));
  ASSERT_EQ(now->GetChildCount(), 3);
  // The marker gives a lone point: it stays; the curve is replaced and appended after it.
  EXPECT_EQ(now->GetChild(1), marker);
  EXPECT_TRUE(now->GetChild(2)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  // The inner group keeps its place at index 0 while the curve inside it is converted.
  auto* innerNow = static_cast<CZone*>(now->GetChild(0));
  ASSERT_EQ(innerNow->GetChildCount(), 1);
  EXPECT_TRUE(innerNow->GetChild(0)->IsKindOf(RUNTIME_CLASS(CCourbe)));
  EXPECT_EQ(CDraftaDoc::VectorizeTolerance, 0.0);
}

TEST_F(DocVectorizeTest, CancelOrNothingToConvertRecordsNoStep) {
  auto* marker = new CMarker;
  CZone* group = AddGroup("g", {marker});
  EnterMode(1);
  doc->Select(group);
  // A value neither answer produces: cancelling must leave 0.002 alone, while confirming 1 mm must
  // store 0.001, even though the lone marker gives nothing to convert.
  CDraftaDoc::VectorizeTolerance = 0.002;
  const int steps = doc->GetUndoStack()->GetStepCount();
  Vectorize(nullptr);
  EXPECT_EQ(CDraftaDoc::VectorizeTolerance, 0.002);
  Vectorize("1");
  EXPECT_EQ(CDraftaDoc::VectorizeTolerance, 0.001);
  // Neither the cancelled nor the confirmed run may leave an empty step in the history.
  EXPECT_EQ(doc->GetUndoStack()->GetStepCount(), steps);
  EXPECT_EQ(static_cast<CZone*>(layer->GetChild(0))->GetChild(0), marker);
  EXPECT_FALSE(doc->IsModified());
}
