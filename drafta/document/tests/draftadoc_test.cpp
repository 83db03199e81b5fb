// The document object: its first state, layers, selection queries, modified flags.
#include "curves/courbe.h"
#include "doctestsupport.h"
#include "document/docservices.h"
#include "document/textstyles.h"
#include "text/txtattrstyle.h"
#include "objects/calque.h"
#include "objects/marker.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/selectionlist.h"
#include "shell/undostack.h"
#include "teststandins.h"

namespace {

class Document : public DocTest {};

TEST_F(Document, FreshDocumentState) {
  // Any height other than the default's 0.01 will do: the check below then passes only if the
  // constructor really loaded the style.
  CursorStyle.chr.height = 0.5;
  TestDoc doc;
  EXPECT_EQ(CursorStyle.chr.height, 0.01);  // the text-bar styles load the named style "Default"
  EXPECT_EQ(doc.m_nMode, 17061968);
  EXPECT_EQ(doc.GetSnapMode(), 7);
  for (const CVect3D* p : {doc.GetSnapPoint(), doc.GetSnapPoint2(), doc.GetSnapPoint3(), doc.GetPickedPoint()}) {
    EXPECT_EQ(p->x, 1e101);
    EXPECT_EQ(p->y, 1e101);
    EXPECT_EQ(p->z, 1e101);
  }
  EXPECT_EQ(doc.GetReferencePoint()->x, 0.0);
  EXPECT_FALSE(doc.HasSelection());
  EXPECT_EQ(doc.GetSelectionCount(), 0);
  EXPECT_EQ(doc.m_header.magic, 0);
  EXPECT_EQ(doc.m_header.creationTime, 0);
  // ASSERT stops at the first byte that is not zero, where EXPECT would report each one.
  for (unsigned char p : doc.m_header.thumbPixels) ASSERT_EQ(p, 0);
  // The lines below call through this pointer, so a null has to end the test here.
  ASSERT_NE(doc.GetTravail(), nullptr);
  EXPECT_EQ(doc.GetUndoStack()->GetRoot(), doc.GetTravail());
  EXPECT_EQ(CVariable::GetCurrent(), doc.GetTravail()->GetVariables());
  EXPECT_EQ(doc.GetActiveView(), nullptr);
  EXPECT_EQ(doc.GetCurrentLayer(), nullptr);
}

// The number is the highest one present, taken as at least 1, plus 1 plus the offset. So {0, 3, 5}
// gives 6, {0} with offset 2 gives 1 + 1 + 2 = 4, and a drawing without layers gives 2. The name
// carries the same number.
TEST_F(Document, NewLayersAreNumberedAfterTheHighest) {
  struct Case {
    std::vector<int> numbers;
    int offset;
    const char* name;
    int number;
  } cases[] = {
      {{0, 3, 5}, 0, "Layer 6", 6}, {{0, 1}, 0, "Layer 2", 2}, {{0}, 0, "Layer 2", 2},
      {{0}, 2, "Layer 4", 4},       {{}, 0, "Layer 2", 2},
  };
  for (const Case& c : cases) {
    TestDoc doc;
    for (int n : c.numbers) {
      auto* layer = new CCalque;
      layer->SetNumber(n);
      doc.GetTravail()->AddChild(layer);
    }
    // The new layer is not yet part of the drawing, as the child count below confirms, so the test
    // has to delete it itself.
    std::unique_ptr<CCalque> layer(doc.CreateLayer(c.offset));
    EXPECT_STREQ(*layer->GetName(), c.name);
    EXPECT_EQ(layer->GetNumber(), c.number);
    EXPECT_TRUE(layer->IsVisible());
    EXPECT_FALSE(layer->IsLocked());
    EXPECT_EQ(doc.GetTravail()->GetChildCount(), static_cast<int>(c.numbers.size()));
  }
}

// OnNewDocument supplies the first layer, so the added one is child 1, and a single Undo must
// bring the count from 2 back to 1.
TEST_F(Document, AddNewLayerIsOneUndoStep) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.AddNewLayer(1, 1), 1);
  ASSERT_EQ(doc.GetTravail()->GetChildCount(), 2);
  auto* layer = static_cast<CCalque*>(doc.GetTravail()->GetChild(1));
  EXPECT_TRUE(layer->IsLocked());
  EXPECT_FALSE(layer->IsVisible());
  EXPECT_STREQ(*layer->GetName(), "Layer 2");
  ASSERT_TRUE(doc.GetUndoStack()->CanUndo());
  doc.GetUndoStack()->Undo();
  EXPECT_EQ(doc.GetTravail()->GetChildCount(), 1);
}

// Two shapes are tried: a group in a group around one curve, where the search goes down to the
// curve, and a group of a curve and a marker, where it finds none. The same selection is asked
// about in several modes, because the answer depends on the mode as well.
TEST_F(Document, SelectedCurveIsFoundThroughSingleChildGroups) {
  TestDoc doc;
  ASSERT_TRUE(doc.OnNewDocument());
  auto* curve = new CCourbe;
  curve->AddRectangle(0, 0, 1, 1, 0);
  auto* inner = new CZone;
  inner->AddChild(curve);
  auto* outer = new CZone;
  outer->AddChild(inner);
  auto* mixed = new CZone;
  mixed->AddChild(new CCourbe);
  mixed->AddChild(new CMarker);
  auto* layer = static_cast<CCalque*>(doc.GetTravail()->GetChild(0));
  layer->AddChild(outer);
  layer->AddChild(mixed);
  CSelectionList* selection = doc.GetSelection();

  selection->AddHead(outer);
  doc.m_nMode = 1;
  EXPECT_EQ(doc.GetSelectedCurve(), curve);
  EXPECT_TRUE(doc.IsSelectionOfCurves());
  doc.m_nMode = 4;
  EXPECT_EQ(doc.GetSelectedCurve(), curve);
  // The selection is unchanged; mode 3 alone turns both answers round.
  doc.m_nMode = 3;
  EXPECT_EQ(doc.GetSelectedCurve(), nullptr);
  EXPECT_FALSE(doc.IsSelectionOfCurves());
  EXPECT_EQ(doc.GetSelectedParagraph(), nullptr);

  selection->RemoveAll();
  selection->AddHead(mixed);
  doc.m_nMode = 1;
  EXPECT_EQ(doc.GetSelectedCurve(), nullptr);  // two children
  EXPECT_FALSE(doc.IsSelectionOfCurves());      // a marker among them

  // The group that gave its curve when selected alone gives none beside a second entry.
  selection->AddHead(outer);
  EXPECT_EQ(doc.GetSelectedCurve(), nullptr);  // two entries
  selection->RemoveAll();
  // Nothing selected: true in modes 1 and 4 only.
  for (int mode : {1, 2, 3, 4, 6}) {
    doc.m_nMode = mode;
    EXPECT_EQ(doc.IsSelectionOfCurves(), mode == 1 || mode == 4) << mode;
  }
}

TEST_F(Document, EndOfTheDocumentClosesItsWindowsAndKeepsItsMode) {
  // Static, so that the lambdas reach it without a capture and it is still there while the hooks
  // stay installed, up to TearDown.
  static std::vector<std::string> s_log;
  DocServices().destroyColorDialog = [] { s_log.push_back("colour"); };
  DocServices().closeReliefViewer = [] { s_log.push_back("relief"); };
  for (int mode : {1, 4}) {
    s_log.clear();
    {
      // The inner block ends the document before the checks, since its destructor is what calls
      // the hooks and records the mode.
      TestDoc doc;
      doc.m_nMode = mode;
    }
    EXPECT_EQ(LastDocumentMode, mode);
    // The colour dialog goes in both modes, the relief viewer only in mode 4 and after it;
    // comparing whole lists checks the order too.
    EXPECT_EQ(s_log, mode == 4 ? (std::vector<std::string>{"colour", "relief"}) : std::vector<std::string>{"colour"});
  }
}

// The end lies before the start, as in a selection made backwards, and the length still comes out
// positive: 7 and 3 give 4. In mode 1 the same positions count as 0.
TEST_F(Document, TextSelectionLengthInTextModeOnly) {
  TestDoc doc;
  doc.m_nTextStart = 7;
  doc.m_nTextEnd = 3;
  doc.m_nMode = 3;
  EXPECT_EQ(doc.GetTextSelectionLength(), 4);
  doc.m_nMode = 1;
  EXPECT_EQ(doc.GetTextSelectionLength(), 0);
}

}  // namespace
