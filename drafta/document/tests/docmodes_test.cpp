// Editing modes, tool switching and cursors of the document.
#include <gtest/gtest.h>

#include <functional>

#include "curves/courbe.h"
#include "doceditfixture.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "text/infovyq.h"
#include "objects/zone.h"
#include "shell/draftaapp.h"
#include "shell/mainframe.h"
#include "shell/undostack.h"
#include "text/paragraphe.h"

using Log = std::vector<std::string>;

namespace {

// A relief pointer the document only keeps and compares (never used as an object).
CVbitmap* FakeRelief() {
  static int storage;
  return reinterpret_cast<CVbitmap*>(&storage);
}

}  // namespace

class DocModesTest : public DocEditTest {};

TEST_F(DocModesTest, DefaultToolAndCursorFollowTheMode) {
  struct Case {
    int mode, tool, cursor;
  };
  const Case cases[] = {{1, 2, 30984}, {2, 3, 30985}, {3, 4, 120}, {4, 5, 222}, {6, 7, 31037}, {5, 2, 30984}};
  EXPECT_EQ(doc->GetMode(), CDraftaDoc::kNoModeYet);
  EXPECT_EQ(doc->GetDefaultTool(), 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EnterMode(c.mode);
    EXPECT_EQ(doc->GetDefaultTool(), c.tool);
    doc->SetModeCursor();
    EXPECT_NE(doc->GetCursor(), nullptr);
    EXPECT_EQ(doc->GetCursor(), LoadResourceCursor(c.cursor));
  }
  doc->SetStandardCursor("IDC_WAIT");
  EXPECT_EQ(doc->GetCursor(), LoadSystemCursor("IDC_WAIT"));
  EXPECT_NE(doc->GetCursor(), nullptr);
  doc->SetStandardCursor("IDC_NOSUCHCURSOR");
  EXPECT_EQ(doc->GetCursor(), nullptr);
}

TEST_F(DocModesTest, SetToolDeactivatesThenActivatesWithTheFieldsChangedBetween) {
  doc->SetTool(2);
  doc->SetToolStep(3);
  EXPECT_EQ(TakeLog(), (Log{"deactivate 0", "drop", "activate 2"}));
  doc->SetTool(11);
  EXPECT_EQ(TakeLog(), (Log{"deactivate 2", "drop", "activate 11"}));
  EXPECT_EQ(doc->GetTool(), 11);
  EXPECT_EQ(doc->GetPreviousTool(), 0);
  EXPECT_EQ(doc->GetToolStep(), 0);
}

TEST_F(DocModesTest, TemporaryToolReturnsToTheToolItInterrupted) {
  doc->SetTool(2);
  TakeLog();
  doc->SetToolStep(4);
  doc->SetTemporaryTool(24);
  EXPECT_EQ(TakeLog(), (Log{"drop", "deactivate 2", "drop", "activate 24"}));
  EXPECT_EQ(doc->GetPreviousTool(), 2);
  EXPECT_EQ(doc->GetToolStep(), 0);

  // A second temporary tool ends the first before it starts: the tool to come back to stays 2.
  doc->SetTemporaryTool(25);
  EXPECT_EQ(TakeLog(), (Log{"drop", "deactivate 24", "drop", "activate 2", "deactivate 2", "drop", "activate 25"}));
  EXPECT_EQ(doc->GetPreviousTool(), 2);

  doc->EndTemporaryTool();
  EXPECT_EQ(TakeLog(), (Log{"drop", "deactivate 25", "drop", "activate 2"}));
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(doc->GetPreviousTool(), 0);

  // Without a remembered tool only the feedback goes and the gesture restarts.
  doc->SetToolStep(2);
  doc->EndTemporaryTool();
  EXPECT_EQ(TakeLog(), Log{"drop"});
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(doc->GetToolStep(), 0);
}

TEST_F(DocModesTest, TheViewOriginToolIsRefusedInReliefAndCamModes) {
  struct Case {
    int mode;
    int tool;
    bool accepted;
  };
  const Case cases[] = {{1, 1001, true}, {2, 1001, true}, {3, 1001, true}, {4, 1001, false},
                        {6, 1001, false}, {4, 1000, true}, {6, 1000, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.tool));
    EnterMode(c.mode);
    doc->SetTool(5);
    doc->SetToolStep(7);
    TakeLog();
    doc->SetTemporaryTool(c.tool);
    if (c.accepted) {
      EXPECT_EQ(doc->GetTool(), c.tool);
      EXPECT_EQ(doc->GetPreviousTool(), 5);
    } else {
      EXPECT_EQ(TakeLog(), Log{});
      EXPECT_EQ(doc->GetTool(), 5);
      EXPECT_EQ(doc->GetToolStep(), 7);
      EXPECT_EQ(doc->GetPreviousTool(), 0);
    }
  }
}

TEST_F(DocModesTest, ReplaceToolFromADeactivateHandlerLetsTheOuterSwitchFinish) {
  doc->SetTool(20);
  TakeLog();
  DocEditState().onToolEvent = [this](int event, int tool) {
    if (event == 51 && tool == 20) doc->ReplaceTool(doc->GetDefaultTool());
  };
  doc->SetTool(21);
  DocEditState().onToolEvent = nullptr;
  EXPECT_EQ(TakeLog(), (Log{"deactivate 20", "activate 2", "deactivate 2", "drop", "drop", "activate 21"}));
  EXPECT_EQ(doc->GetTool(), 21);
  EXPECT_EQ(doc->GetPreviousTool(), 0);
}

TEST_F(DocModesTest, WithoutAViewCanvasOnlyTheFieldsChange) {
  doc->SetTool(2);
  TakeLog();
  CView plain;  // a view without a canvas
  SetActiveView(&plain);
  doc->SetTemporaryTool(24);
  doc->EndTemporaryTool();
  doc->SetTool(3);
  doc->ReplaceTool(9);
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_EQ(doc->GetTool(), 9);

  SetActiveView(nullptr);
  doc->SetTool(4);
  EXPECT_EQ(TakeLog(), Log{});
  EXPECT_EQ(doc->GetTool(), 4);
}

TEST_F(DocModesTest, EveryModeChangeLeavesTheOldModeAndSwitchesThePalettes) {
  const int modes[] = {1, 2, 3, 4, 6};
  CZone* a = AddGroup("a", {MakeCurve(0), MakeCurve(2)});
  CZone* b = AddGroup("b", {MakeCurve(4)});
  for (int from : modes) {
    for (int to : modes) {
      if (from == to) continue;
      SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
      EnterMode(from);
      doc->ToggleSelect(a);
      doc->ToggleSelect(b);
      TakeLog();
      doc->SetMode(DocMode(to));
      const Log log = TakeLog();
      EXPECT_EQ(doc->GetMode(), to);
      // Only the CAM module keeps the selection. Point mode drops it when it ends the editing
      // of its curve (even of none); text mode without an edited text has nothing to end.
      const bool kept = to == 6 && from != 2;
      EXPECT_EQ(SelectionNames(), kept ? (std::vector<std::string>{"b", "a"}) : std::vector<std::string>{});
      auto has = [&](const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); };
      EXPECT_EQ(has("relief viewer closed"), from == 4);
      EXPECT_EQ(has("frame pointReadBar 0"), from == 4 && to != 2);
      EXPECT_EQ(doc->IsReliefPending() != 0, from == 4 && to == 2);
      ASSERT_FALSE(log.empty());
      EXPECT_EQ(log.back(), "frame switch " + std::to_string(from) + " " + std::to_string(to));
      doc->SetReturnToRelief(0);
    }
  }
}

TEST_F(DocModesTest, PaletteSwitchConditions) {
  LastDocumentMode = 6;
  doc->SetMode(kModeObjects);
  EXPECT_EQ(TakeLog().back(), "frame switch 6 1");  // the first mode starts from the last document's

  CZone* a = AddGroup("a", {MakeCurve(0)});
  doc->ToggleSelect(a);
  TakeLog();
  doc->SetMode(kModeObjects);  // the same mode: nothing but the (idle) switch request
  EXPECT_EQ(TakeLog(), Log{"frame switch 1 1"});
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"a"});

  DocEditState().dravenmark = 1;
  doc->SetMode(kModeCam);
  DocEditState().dravenmark = 0;
  SetAppStarted(0);
  doc->SetMode(kModeObjects);
  SetAppStarted(1);
  SetTestFrameExists(false);
  doc->SetMode(kModeCam);
  for (const std::string& line : TakeLog()) EXPECT_EQ(line.rfind("frame switch", 0), std::string::npos) << line;
}

TEST_F(DocModesTest, PointModeEditsTheSingleCurveOfTheSelectedGroup) {
  CCourbe* curve = Named(MakeCurve(0), "curve");
  CZone* one = AddGroup("one", {curve});
  CZone* two = AddGroup("two", {MakeCurve(2), MakeCurve(4)});

  EnterMode(1);
  doc->Select(one);
  doc->SetMode(kModePoints);
  EXPECT_EQ(doc->GetEditedCurve(), curve);
  EXPECT_TRUE(doc->GetSelectedPoints()->IsEmpty());

  EnterMode(1);
  doc->Select(two);
  doc->SetMode(kModePoints);
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"two"});  // selected again, no curve edited
  EXPECT_EQ(doc->GetEditedCurve(), nullptr) << "the group is not a curve to edit";
  EXPECT_TRUE(doc->GetSelectedPoints()->IsEmpty());
  // Leaving point mode ends the editing of no curve: no change notice names the group, and
  // objects mode gets back only the group of an edited curve.
  TakeLog();
  doc->SetMode(kModeObjects);
  for (const std::string& line : TakeLog()) EXPECT_EQ(line.rfind("hint2", 0), std::string::npos) << line;
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{});

  // Back to objects mode, the group of the edited curve is selected.
  EnterMode(1);
  doc->Select(one);
  doc->SetMode(kModePoints);
  doc->SetMode(kModeObjects);
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"one"});
}

TEST_F(DocModesTest, LeavingTextModeSelectsTheGroupOfANonEmptyText) {
  CParagraphe* five = Named(MakeParagraph(u"abcd"), "five");  // 4 letters and the end marker
  CParagraphe* empty = Named(MakeParagraph(u""), "empty");
  CZone* g5 = AddGroup("g5", {five});
  CZone* g0 = AddGroup("g0", {empty});

  EnterMode(1);
  doc->Select(g5);
  doc->SetMode(kModeText);
  EXPECT_EQ(doc->GetEditedText(), five);
  int start = -1, end = -1;
  doc->GetTextSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 0);
  doc->SetMode(kModeObjects);
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"g5"});

  doc->Select(g0);
  doc->SetMode(kModeText);
  EXPECT_EQ(doc->GetEditedText(), empty);
  doc->SetMode(kModeObjects);
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{});
  // The empty text left the drawing with its group; the other group stays.
  ASSERT_EQ(layer->GetChildCount(), 1);
  EXPECT_EQ(layer->GetChild(0), g5);
}

TEST_F(DocModesTest, PointModeEnteredFromReliefRemembersTheRelief) {
  CCourbe* curve = Named(MakeCurve(0), "curve");
  CZone* one = AddGroup("one", {curve});
  EnterMode(4);
  doc->SetEditedRelief(FakeRelief());
  doc->SetEditedRelief(nullptr);  // ignored
  EXPECT_EQ(doc->GetEditedRelief(), FakeRelief());
  doc->ToggleSelect(one);
  doc->SetMode(kModePoints);
  EXPECT_EQ(doc->IsReliefPending(), 1);
  EXPECT_EQ(doc->GetPendingRelief(), FakeRelief());
  EXPECT_EQ(doc->GetEditedRelief(), nullptr);  // only relief mode has one
  EXPECT_EQ(doc->GetEditedCurve(), curve);

  ShowTestPointBar(true);
  ASSERT_TRUE(GetMainFrame()->IsPointBarVisible());
  TakeLog();
  doc->SetMode(kModeObjects);
  EXPECT_EQ(doc->IsReliefPending(), 0);
  const Log log = TakeLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "frame togglePointBar"), 1);
  EXPECT_FALSE(GetMainFrame()->IsPointBarVisible());
  EXPECT_EQ(SelectionNames(), std::vector<std::string>{"one"});
}

TEST_F(DocModesTest, EnterTextModeEditsTheSelectedTextWhole) {
  CParagraphe* text = Named(MakeParagraph(u"a"), "text");  // two characters with the end marker
  CZone* group = AddGroup("group", {text});
  EnterMode(1);
  doc->SetTool(2);
  doc->Select(group);
  doc->EnterTextMode();
  EXPECT_EQ(doc->GetMode(), 3);
  EXPECT_EQ(doc->GetEditedText(), text);
  int start = -1, end = -1;
  doc->GetTextSelection(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  EXPECT_EQ(doc->GetTool(), 4);
}

TEST_F(DocModesTest, EnterTextModeWithoutASelectedTextLooksInTheLayerOrStartsACommand) {
  struct Case {
    const char* name;
    int mode;
    bool selectEmptyText;  // else nothing is selected
    bool layerHasText;
    int dravenmark;
    int autoText;
    // "edit last", "automatic text" (a framed text over the working box, edited), "free text"
    // (the text tool in text mode, waiting for a click) or "nothing"
    const char* expected;
  };
  const Case cases[] = {
      {"nothing selected, texts in the layer", 1, false, true, 0, 1, "edit last"},
      {"nothing selected, no text in the layer", 1, false, false, 0, 1, "automatic text"},
      {"manual text mode of the Dravenmark workspace", 1, false, false, 1, 0, "free text"},
      {"empty text selected", 1, true, true, 0, 1, "automatic text"},
      {"empty text selected, automatic Dravenmark", 1, true, true, 1, 1, "edit last"},
      {"in text mode, manual Dravenmark", 3, false, true, 1, 0, "nothing"},
      {"from the CAM module", 6, false, true, 0, 1, "edit last"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    CParagraphe* first = Named(MakeParagraph(u"first"), "first");
    CParagraphe* last = Named(MakeParagraph(u"last"), "last");
    CParagraphe* empty = Named(MakeParagraph(u""), "empty");
    if (c.layerHasText) {
      AddGroup("g1", {first});
      AddGroup("g2", {MakeCurve(0), last});
    } else {
      delete first;
      delete last;
    }
    CZone* ge = AddGroup("ge", {empty});
    EnterMode(c.mode);
    if (c.selectEmptyText) doc->Select(ge);
    DocEditState().dravenmark = c.dravenmark;
    doc->GetTravail()->GetInfoVyq()->SetAutomatic(c.autoText);
    TakeLog();
    doc->EnterTextMode();
    const Log log = TakeLog();
    const std::string expected = c.expected;
    if (expected == "edit last") {
      EXPECT_EQ(doc->GetMode(), 3);
      EXPECT_EQ(doc->GetEditedText(), last);
      int start = -1, end = -1;
      doc->GetTextSelection(start, end);
      EXPECT_EQ(start, 0);
      EXPECT_EQ(end, 4);
      EXPECT_EQ(doc->GetTool(), 4);
    } else if (expected == "nothing") {
      EXPECT_EQ(log, Log{});
    } else if (expected == "automatic text") {
      EXPECT_EQ(doc->GetMode(), 3);
      EXPECT_EQ(doc->GetTool(), 4);
      CParagraphe* framed = doc->GetEditedText();
      ASSERT_NE(framed, nullptr);
      EXPECT_EQ(framed->GetOwnerKind(), RectTextOwnerData::kOwnerKind);
      EXPECT_EQ(framed->GetLength(), 1);
    } else {
      EXPECT_EQ(doc->GetMode(), 3);
      EXPECT_EQ(doc->GetTool(), 4);
      EXPECT_EQ(doc->GetToolValue(), 1.0);
      EXPECT_EQ(doc->GetEditedText(), nullptr);
      EXPECT_FALSE(doc->GetUndoStack()->CanUndo());
    }
  }
}
