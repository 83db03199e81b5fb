// The undo manager inside a document: every performed step (ended, undone, redone) marks the
// document modified and updates all its views with hint 1 and the performed step; the
// out-of-material indicator follows the layers when the material-limit switch is on; the
// edited relief follows removals and replacements in relief mode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

}  // namespace
