// The undo manager inside a document: every performed step (ended, undone, redone) marks the
// document modified and updates all its views with hint 1 and the performed step; the
// out-of-material indicator follows the layers when the material-limit switch is on; the
// edited relief follows removals and replacements in relief mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/docservices.h"
#include "document/draftadoc.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "shell/workspaceflags.h"
#include "shelltestroot.h"
#include "undo_testsupport.h"

namespace {

struct Update {
  CView* sender;
  intptr_t hint;
  CObject* object;
  // What the hint object held when the view got it.
  std::vector<int> kinds;
  UINT label = 0;
};

class RecordingView : public CView {
 public:
  void OnUpdate(CView* sender, intptr_t hint, CObject* object) override {
    Update update{sender, hint, object, {}};
    if (object && object->IsKindOf(RUNTIME_CLASS(CUndoStep))) {
      auto* step = static_cast<CUndoStep*>(object);
      update.label = step->m_label;
      for (POSITION pos = step->m_actions.GetHeadPosition(); pos;)
        update.kinds.push_back(static_cast<CUndoAction*>(step->m_actions.GetNext(pos))->m_kind);
    }
    updates.push_back(update);
  }
  std::vector<Update> updates;
};

class UndoDocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = std::make_unique<CDraftaDoc>();
    doc->AddView(&first);
    doc->AddView(&second);
    // A manager of its own on a plate of its own, reporting to the document.
    root = std::make_unique<CTravail>();
    undo = std::make_unique<CUndoStack>(root.get(), doc.get(), 3);
    layer = new CCalque;
    root->AddChild(layer);
    root->RefreshBox();
  }
  void TearDown() override {
    g_nMaterialLimit = 0;
    g_nOutOfMaterial = 0;
    undo.reset();
    root.reset();
    doc.reset();
  }
  void AppendStep(CObDrafta* object, UINT label = 0) {
    undo->BeginStep(label);
    undo->AddAppend(layer, object);
    undo->EndStep(0);
  }

  ShellTestRoot installation;  // a private profile for the document and its material
  RecordingView first, second;
  std::unique_ptr<CDraftaDoc> doc;
  std::unique_ptr<CTravail> root;
  std::unique_ptr<CUndoStack> undo;
  CCalque* layer = nullptr;
};

TEST_F(UndoDocTest, EveryPerformedStepUpdatesAllViewsWithHintOne) {
  doc->SetModifiedFlag(FALSE);
  auto* leaf = new UndoLeaf(0.01);
  AppendStep(leaf, 42);
  EXPECT_TRUE(doc->IsModified());
  for (RecordingView* view : {&first, &second}) {
    ASSERT_EQ(view->updates.size(), 1u);
    const Update& u = view->updates[0];
    EXPECT_EQ(u.sender, nullptr);
    EXPECT_EQ(u.hint, 1);
    EXPECT_EQ(u.kinds, std::vector<int>{CUndoAction::kAppend});
    EXPECT_EQ(u.label, 42u);
  }

  // Undo sends the step of inverse actions it performed; redo the kept step again.
  doc->SetModifiedFlag(FALSE);
  undo->Undo();
  EXPECT_TRUE(doc->IsModified());
  ASSERT_EQ(first.updates.size(), 2u);
  EXPECT_EQ(first.updates[1].hint, 1);
  EXPECT_EQ(first.updates[1].kinds, std::vector<int>{CUndoAction::kRemove});
  EXPECT_EQ(first.updates[1].label, 42u);
  EXPECT_NE(first.updates[1].object, first.updates[0].object);
  undo->Redo();
  ASSERT_EQ(first.updates.size(), 3u);
  EXPECT_EQ(first.updates[2].object, first.updates[0].object);
  EXPECT_EQ(first.updates[2].kinds, std::vector<int>{CUndoAction::kAppend});

  // Mode 1 with a refresh of the root and no container: only the refreshes and the views.
  undo->BeginStep(0);
  undo->AddRefresh(nullptr, root.get());
  undo->EndStep(1);
  ASSERT_EQ(second.updates.size(), 4u);
  EXPECT_EQ(second.updates[3].kinds, std::vector<int>{CUndoAction::kRefresh});
  EXPECT_TRUE(undo->CanUndo()) << "the step before is still next to undo";

  // Nothing performed, nothing sent.
  undo->BeginStep(0);
  undo->AddAppend(layer, new UndoLeaf(0.02));
  undo->CancelStep();
  EXPECT_EQ(second.updates.size(), 4u);
}

// The indicator is set after a step only while the switch is on and a layer lies outside the
// material; it is cleared by any step that leaves everything inside, or with the switch off.
TEST_F(UndoDocTest, OutOfMaterialIndicatorFollowsTheLayers) {
  // The default material's working box is (0, 0, -0.05)-(0.21, 0.297, 0).
  auto* inside = new UndoLeaf(0.05);
  inside->size = 0.01;
  inside->z = -0.02;
  inside->SetFlags(1);
  auto* outside = new UndoLeaf(0.25);

  g_nMaterialLimit = 1;
  g_nOutOfMaterial = 1;
  undo->BeginStep(0);
  undo->AddRefresh(nullptr, root.get());
  undo->EndStep(1);
  EXPECT_EQ(g_nOutOfMaterial, 0);

  AppendStep(outside);
  EXPECT_EQ(g_nOutOfMaterial, 1);
  undo->Undo();
  EXPECT_EQ(g_nOutOfMaterial, 0);
  undo->Redo();
  EXPECT_EQ(g_nOutOfMaterial, 1);

  g_nMaterialLimit = 0;
  AppendStep(inside);
  EXPECT_EQ(g_nOutOfMaterial, 0) << "with the switch off the indicator is cleared";
}

// The document's services as the view installs them: an active view whose canvas has a current
// layer, and the wait cursor; the previous hooks come back at the end.
class UndoDocServicesTest : public UndoDocTest {
 protected:
  void SetUp() override {
    UndoDocTest::SetUp();
    saved = DocServices();
    static UndoDocServicesTest* self;
    self = this;
    DocumentServices& services = DocServices();
    services.activeView = [] { return static_cast<CView*>(&self->first); };
    services.getCurrentLayer = [](CView*) { return self->current; };
    services.setCurrentLayer = [](CView*, CCalque* layer) { self->current = layer; };
    services.beginWaitCursor = [] { self->cursor.push_back('('); };
    services.endWaitCursor = [] { self->cursor.push_back(')'); };
  }
  void TearDown() override {
    DocServices() = saved;
    UndoDocTest::TearDown();
  }
  DocumentServices saved;
  CCalque* current = nullptr;
  std::string cursor;
};

TEST_F(UndoDocServicesTest, WaitCursorAroundEachPerformedStep) {
  AppendStep(new UndoLeaf(0.0));
  undo->Undo();
  undo->Redo();
  EXPECT_EQ(cursor, "()()()");
}

// An undo that leaves the canvas without a current layer makes the first layer current.
TEST_F(UndoDocServicesTest, UndoMakesTheFirstLayerCurrentWhenThereIsNone) {
  auto* added = new CCalque;
  undo->BeginStep(0);
  undo->AddAppend(root.get(), added);
  undo->EndStep(0);
  current = added;
  undo->Undo();
  EXPECT_EQ(current, added) << "the view keeps its layer until it learns of the change";
  current = nullptr;  // the view dropped the removed layer
  undo->Redo();
  undo->Undo();
  EXPECT_EQ(current, layer);
  current = added;
  undo->Redo();
  EXPECT_EQ(current, added) << "redo leaves the current layer alone";
}

// Relief mode, with the document's own manager and selection (a change of mode empties the
// selection while the step is being performed).
class UndoReliefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doc = std::make_unique<CDraftaDoc>();
    undo = doc->GetUndoStack();
    layer = new CCalque;
    doc->GetTravail()->AddChild(layer);
    group = new CZone;
    relief = new UndoLeaf(0.0, UndoLeaf::kRelief);
    group->AddChild(new UndoLeaf(0.1));
    group->AddChild(relief);
    layer->AddChild(group);
    other = new CZone;
    other->AddChild(new UndoLeaf(0.2));
    layer->AddChild(other);
    doc->SetMode(kModeRelief);
    doc->SetEditedRelief(reinterpret_cast<CVbitmap*>(static_cast<CObDrafta*>(relief)));
  }
  CObDrafta* Edited() const { return reinterpret_cast<CObDrafta*>(doc->GetEditedRelief()); }
  void RemoveStep(CObDrafta* object) {
    undo->BeginStep(0);
    undo->AddRemove(layer, object);
    undo->EndStep(0);
  }

  ShellTestRoot installation;
  std::unique_ptr<CDraftaDoc> doc;
  CUndoStack* undo = nullptr;
  CCalque* layer = nullptr;
  CZone* group = nullptr;
  CZone* other = nullptr;
  UndoLeaf* relief = nullptr;
};

TEST_F(UndoReliefTest, RemovingTheEditedReliefEndsReliefEditing) {
  doc->GetSelection()->AddTail(other);
  doc->GetSelection()->AddTail(group);
  RemoveStep(group);
  EXPECT_EQ(doc->GetMode(), 1);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_TRUE(doc->GetSelection()->IsEmpty()) << "the change of mode starts with no selection";
  undo->Undo();
  EXPECT_EQ(layer->GetChild(0), group);
  EXPECT_EQ(doc->GetMode(), 1);
}

TEST_F(UndoReliefTest, RemovingSomethingElseKeepsReliefEditing) {
  doc->GetSelection()->AddTail(other);
  RemoveStep(other);
  EXPECT_EQ(doc->GetMode(), 4);
  EXPECT_EQ(Edited(), relief);
  EXPECT_TRUE(doc->GetSelection()->IsEmpty());
}

TEST_F(UndoReliefTest, TheEditedReliefFollowsReplacements) {
  // The relief itself replaced: its replacement is edited.
  auto* newRelief = new UndoLeaf(0.0, UndoLeaf::kRelief);
  undo->BeginStep(0);
  undo->AddReplace(group, relief, newRelief);
  undo->EndStep(0);
  EXPECT_EQ(Edited(), newRelief);
  // The group around it replaced by a copy: the relief at the same place in the copy.
  auto* copy = static_cast<CZone*>(group->Clone());
  undo->BeginStep(0);
  undo->AddReplace(layer, group, copy);
  undo->EndStep(0);
  EXPECT_EQ(Edited(), copy->GetChild(1));
  EXPECT_EQ(doc->GetMode(), 4);
  // Undo follows the same way back.
  undo->Undo();
  EXPECT_EQ(Edited(), newRelief);
  undo->Undo();
  EXPECT_EQ(Edited(), relief);
}

// A tree holding the edited relief replaced by one with nothing in its place: the relief leaves
// the drawing with the old tree (the step owns it and may delete it), so relief editing ends as
// when it is removed.
TEST_F(UndoReliefTest, ReplacingTheTreeOfTheEditedReliefWithoutACounterpartEndsReliefEditing) {
  auto* plain = new CZone;
  plain->AddChild(new UndoLeaf(0.3));
  undo->BeginStep(0);
  undo->AddReplace(layer, group, plain);
  undo->EndStep(0);
  EXPECT_EQ(doc->GetMode(), 1);
  EXPECT_EQ(doc->GetTool(), 2);
  EXPECT_EQ(doc->GetEditedRelief(), nullptr);
  undo->Undo();
  EXPECT_EQ(layer->GetChild(0), group);
  undo->Reset();  // the undone step deletes its new group
}

// Point editing entered from relief mode keeps the relief it returns to: it follows the
// replacements of its tree and is given up when its tree leaves the drawing, so the document
// never keeps a relief its step may delete.
TEST_F(UndoReliefTest, TheReliefToReturnToFollowsReplacementsAndIsGivenUpWithItsTree) {
  CVbitmap* const asRelief = doc->GetEditedRelief();
  doc->SetMode(kModeObjects);
  doc->SetReturnToRelief(1);
  doc->SetReturnRelief(asRelief);
  auto* copy = static_cast<CZone*>(group->Clone());
  undo->BeginStep(0);
  undo->AddReplace(layer, group, copy);
  undo->EndStep(0);
  EXPECT_EQ(reinterpret_cast<CObDrafta*>(doc->GetPendingRelief()), copy->GetChild(1));
  EXPECT_EQ(doc->IsReliefPending(), 1);
  RemoveStep(copy);
  EXPECT_EQ(doc->GetPendingRelief(), nullptr);
  EXPECT_EQ(doc->IsReliefPending(), 0);
}

}  // namespace
