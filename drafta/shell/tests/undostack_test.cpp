// The undo manager: what each action does and undoes, the history (level, redo steps, modes of
// EndStep, reset), who deletes the objects that left the drawing, the memory bound, labels and
// the selection that follows removals and replacements.
//
// Ownership is checked by counting live test leaves: at any time the objects alive must be
// exactly those in the drawing plus those the history can still bring back. A second delete or a
// use after free is what the sanitizer build of these tests catches.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "objects/calque.h"
#include "objects/grille.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "ui/msgbox.h"
#include "ui/stringtable.h"
#include "win/installroot.h"
#include "win/tempfile.h"
#include "undo_testsupport.h"

namespace {

// The values of a container's children, in order.
std::vector<double> Values(CObDrafta* container) {
  std::vector<double> values;
  for (int i = 0; i < container->GetChildCount(); ++i) {
    CObDrafta* child = container->GetChild(i);
    values.push_back(child->IsKindOf(RUNTIME_CLASS(UndoLeaf)) ? static_cast<UndoLeaf*>(child)->value : -1.0);
  }
  return values;
}

std::vector<CObject*> Items(const CObList& list) {
  std::vector<CObject*> items;
  for (POSITION pos = list.GetHeadPosition(); pos;) items.push_back(list.GetNext(pos));
  return items;
}

// A layer holding leaves 0, 1, 2, 3 and a manager without root or document.
class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    baseline = LiveUndoLeaves();
    layer = std::make_unique<CCalque>();
    for (int i = 0; i < 4; ++i) {
      leaves[i] = new UndoLeaf(i);
      layer->AddChild(leaves[i]);
    }
    undo = std::make_unique<CUndoStack>(nullptr, nullptr, 3);
  }
  void TearDown() override {
    undo.reset();
    layer.reset();
    other.reset();
    EXPECT_EQ(LiveUndoLeaves(), baseline) << "objects leaked or deleted twice";
  }
  // Leaves alive beyond the baseline.
  int Live() const { return LiveUndoLeaves() - baseline; }
  void RemoveStep(CObDrafta* object, int mode = 0) {
    undo->BeginStep(0);
    undo->AddRemove(layer.get(), object);
    undo->EndStep(mode);
  }
  UndoLeaf* AppendStep(double value, int mode = 0) {
    auto* leaf = new UndoLeaf(value);
    undo->BeginStep(0);
    undo->AddAppend(layer.get(), leaf);
    undo->EndStep(mode);
    return leaf;
  }

  int baseline = 0;
  std::unique_ptr<CCalque> layer;
  std::unique_ptr<CCalque> other;
  UndoLeaf* leaves[4] = {};
  std::unique_ptr<CUndoStack> undo;
};

// Each kind of action, performed, undone and redone; then the manager goes in either state and
// exactly the objects of the drawing stay alive.
TEST_F(UndoTest, EachActionPerformsUndoesAndRedoes) {
  struct Case {
    const char* name;
    void (*record)(CUndoStack&, CCalque&, UndoLeaf** leaves);
    std::vector<double> after;
  };
  const Case cases[] = {
      {"replace", [](CUndoStack& u, CCalque& l, UndoLeaf** v) { u.AddReplace(&l, v[1], new UndoLeaf(10)); },
       {0, 10, 2, 3}},
      {"append", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddAppend(&l, new UndoLeaf(10)); }, {0, 1, 2, 3, 10}},
      {"remove", [](CUndoStack& u, CCalque& l, UndoLeaf** v) { u.AddRemove(&l, v[2]); }, {0, 1, 3}},
      {"remove at", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddRemoveAt(&l, 0); }, {1, 2, 3}},
      {"insert first", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddInsert(&l, new UndoLeaf(10), 0); },
       {10, 0, 1, 2, 3}},
      {"insert inside", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddInsert(&l, new UndoLeaf(10), 2); },
       {0, 1, 10, 2, 3}},
      {"insert last", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddInsert(&l, new UndoLeaf(10), 4); },
       {0, 1, 2, 3, 10}},
      {"move forward", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddMove(&l, 0, 3); }, {1, 2, 3, 0}},
      {"move back", [](CUndoStack& u, CCalque& l, UndoLeaf**) { u.AddMove(&l, 3, 1); }, {0, 3, 1, 2}},
      {"refresh", [](CUndoStack& u, CCalque& l, UndoLeaf** v) { u.AddRefresh(&l, v[2]); }, {0, 1, 2, 3}},
      {"refresh, no container", [](CUndoStack& u, CCalque&, UndoLeaf** v) { u.AddRefresh(nullptr, v[2]); },
       {0, 1, 2, 3}},
  };
  const std::vector<double> before = {0, 1, 2, 3};
  for (const Case& c : cases) {
    for (bool destroyUndone : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (destroyUndone ? ", destroyed undone" : ", destroyed performed"));
      TearDown();
      SetUp();
      undo->BeginStep(0);
      c.record(*undo, *layer, leaves);
      EXPECT_EQ(Values(layer.get()), before) << "nothing changes before the step ends";
      undo->EndStep(0);
      EXPECT_EQ(Values(layer.get()), c.after);
      for (int i = 0; i < layer->GetChildCount(); ++i) EXPECT_EQ(layer->GetChild(i)->GetParent(), layer.get());
      ASSERT_TRUE(undo->CanUndo());
      EXPECT_FALSE(undo->CanRedo());

      undo->Undo();
      EXPECT_EQ(Values(layer.get()), before);
      EXPECT_FALSE(undo->CanUndo());
      ASSERT_TRUE(undo->CanRedo());
      undo->Redo();
      EXPECT_EQ(Values(layer.get()), c.after);
      if (destroyUndone) {
        undo->Undo();
        EXPECT_EQ(Values(layer.get()), before);
      }
      undo.reset();
      EXPECT_EQ(Live(), layer->GetChildCount());
    }
  }
}

TEST(UndoAction, InverseExchangesObjectsAndPositionsAndMapsTheKind) {
  UndoLeaf container(0), subject(1), oldObject(2), newObject(3);
  struct Case {
    int kind;
    int inverseKind;
  };
  const Case cases[] = {{CUndoAction::kReplace, CUndoAction::kReplace}, {CUndoAction::kAppend, CUndoAction::kRemove},
                        {CUndoAction::kRemove, CUndoAction::kInsert},   {CUndoAction::kInsert, CUndoAction::kRemove},
                        {CUndoAction::kMove, CUndoAction::kMove},       {CUndoAction::kRefresh, CUndoAction::kRefresh}};
  for (const Case& c : cases) {
    CUndoAction action(c.kind, &container, &subject, &oldObject, &newObject, 5, 7);
    std::unique_ptr<CUndoAction> inverse(action.MakeInverse());
    EXPECT_EQ(inverse->m_kind, c.inverseKind) << c.kind;
    EXPECT_EQ(inverse->m_container, &container);
    EXPECT_EQ(inverse->m_subject, &subject);
    EXPECT_EQ(inverse->m_old, &newObject);
    EXPECT_EQ(inverse->m_new, &oldObject);
    EXPECT_EQ(inverse->m_indexA, 7);
    EXPECT_EQ(inverse->m_indexB, 5);
  }
}

// Undo runs the inverses newest first: the replace of the appended object is undone before the
// append itself (in the other order the removal would not find its object).
TEST_F(UndoTest, UndoRunsTheInversesNewestFirst) {
  auto* appended = new UndoLeaf(10);
  auto* replacement = new UndoLeaf(11);
  undo->BeginStep(0);
  undo->AddAppend(layer.get(), appended);
  undo->AddReplace(layer.get(), appended, replacement);
  undo->AddMove(layer.get(), 4, 0);
  undo->EndStep(0);
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{11, 0, 1, 2, 3}));
  EXPECT_EQ(Live(), 6);  // the appended leaf belongs to the step now
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
  undo->Redo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{11, 0, 1, 2, 3}));
  undo->Undo();
  // A new step drops the undone one with both objects it had put in.
  AppendStep(20);
  EXPECT_EQ(Live(), 5);
}

TEST_F(UndoTest, NewManagerHasNothingToUndoOrRedo) {
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_FALSE(undo->CanRedo());
  EXPECT_EQ(undo->GetCurrentIndex(), -1);
  CString text("x");
  undo->GetUndoText(text);
  EXPECT_TRUE(text.IsEmpty());
  undo->GetRedoText(text);
  EXPECT_TRUE(text.IsEmpty());
  undo->Undo();
  undo->Redo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
}

// Level 3, four steps: the oldest step goes with the object it had removed; three undos remain.
TEST_F(UndoTest, LevelTrimsTheOldestStepWithItsRemovedObjects) {
  for (int i = 0; i < 3; ++i) RemoveStep(leaves[i]);
  EXPECT_EQ(Live(), 4);
  RemoveStep(leaves[3]);
  EXPECT_EQ(undo->GetStepCount(), 3);
  EXPECT_EQ(Live(), 3) << "leaf 0 was deleted with the trimmed step";
  int undone = 0;
  while (undo->CanUndo()) {
    undo->Undo();
    ++undone;
  }
  EXPECT_EQ(undone, 3);
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{1, 2, 3}));
}

TEST_F(UndoTest, LevelZeroKeepsNothing) {
  undo->SetUndoLevel(0);
  RemoveStep(leaves[0]);
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_EQ(Live(), 3);
}

// Undo twice, then end a new step: the two undone steps are gone for good with their new objects
// and the new step is next to undo.
TEST_F(UndoTest, NewStepDropsTheUndoneSteps) {
  undo->SetUndoLevel(10);
  AppendStep(10);
  AppendStep(11);
  AppendStep(12);
  undo->Undo();
  undo->Undo();
  EXPECT_EQ(Live(), 7);
  EXPECT_TRUE(undo->CanRedo());
  AppendStep(13);
  EXPECT_EQ(Live(), 6);
  EXPECT_FALSE(undo->CanRedo());
  EXPECT_EQ(undo->GetStepCount(), 2);
  EXPECT_EQ(undo->GetCurrentIndex(), 0);
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3, 10}));
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
  EXPECT_FALSE(undo->CanUndo());
}

// Mode 2: a step that only removes what the newest step only created cancels that creation.
TEST_F(UndoTest, ModeTwoCancelsACreationItUndoesAtOnce) {
  RemoveStep(leaves[0]);
  UndoLeaf* created = AppendStep(10);
  EXPECT_EQ(Live(), 5);
  RemoveStep(created, 2);
  EXPECT_EQ(Live(), 4) << "the created object is deleted";
  EXPECT_EQ(undo->GetStepCount(), 1);
  EXPECT_EQ(undo->GetCurrentIndex(), 0);
  EXPECT_FALSE(undo->CanRedo());
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
}

TEST_F(UndoTest, ModeTwoStoresOtherRemovalsLikeModeZero) {
  struct Case {
    const char* name;
    bool insert;  // the newest step inserted rather than appended
    bool removeTheCreated;
    bool twoActions;  // the removal step holds a second action
  };
  const Case cases[] = {
      {"insert cancelled", true, true, false},
      {"other object removed", false, false, false},
      {"removal with a second action", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto* created = new UndoLeaf(10);
    undo->BeginStep(0);
    if (c.insert)
      undo->AddInsert(layer.get(), created, 1);
    else
      undo->AddAppend(layer.get(), created);
    undo->EndStep(0);
    undo->BeginStep(0);
    undo->AddRemove(layer.get(), c.removeTheCreated ? static_cast<CObDrafta*>(created) : leaves[0]);
    if (c.twoActions) undo->AddMove(layer.get(), 0, 1);
    undo->EndStep(2);
    const bool cancelled = c.removeTheCreated && !c.twoActions;
    EXPECT_EQ(undo->GetStepCount(), cancelled ? 0 : 2);
    EXPECT_EQ(Live(), cancelled ? 4 : 5);
    while (undo->CanUndo()) undo->Undo();
    EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
  }
}

// Mode 1 performs without keeping: the step's removed objects go at once, and the redo steps
// are dropped as by any other step.
TEST_F(UndoTest, ModeOnePerformsWithoutKeeping) {
  AppendStep(10);
  undo->Undo();
  RemoveStep(leaves[1], 1);
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 2, 3}));
  EXPECT_EQ(Live(), 3);
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_FALSE(undo->CanRedo());
}

TEST_F(UndoTest, ResetDropsEveryStepAndKeepsTheLevel) {
  undo->SetUndoLevel(7);
  RemoveStep(leaves[0]);
  AppendStep(10);
  AppendStep(11);
  undo->Undo();
  ASSERT_TRUE(undo->CanRedo());
  undo->Reset();
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_FALSE(undo->CanRedo());
  EXPECT_EQ(undo->GetStepCount(), 0);
  EXPECT_EQ(undo->GetUndoLevel(), 7);
  EXPECT_EQ(Live(), 4) << "leaf 0 (removed) and leaf 11 (undone append) are deleted";
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{1, 2, 3, 10}));
  // The manager works on after a reset.
  RemoveStep(leaves[1]);
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{1, 2, 3, 10}));
}

TEST_F(UndoTest, SetUndoLevelDropsRedoStepsAndTrims) {
  undo->SetUndoLevel(5);
  for (int i = 0; i < 4; ++i) RemoveStep(leaves[i]);
  undo->Undo();
  undo->SetUndoLevel(2);
  EXPECT_FALSE(undo->CanRedo()) << "undone steps cannot be recovered";
  EXPECT_EQ(undo->GetStepCount(), 2);
  EXPECT_EQ(Live(), 3) << "leaf 3 is back, leaves 1 and 2 are kept, leaf 0 went with the first step";
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{3}));
  undo->Undo();
  undo->Undo();
  EXPECT_FALSE(undo->CanUndo());
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{1, 2, 3}));
}

// Cancelling deletes what the step would have put in, and nothing of the drawing.
TEST_F(UndoTest, CancelStepDeletesOnlyTheNewObjects) {
  undo->BeginStep(0);
  undo->AddAppend(layer.get(), new UndoLeaf(10));
  undo->AddReplace(layer.get(), leaves[1], new UndoLeaf(11));
  undo->AddInsert(layer.get(), new UndoLeaf(12), 0);
  undo->AddRemove(layer.get(), leaves[2]);
  undo->AddMove(layer.get(), 0, 1);
  EXPECT_EQ(Live(), 7);
  undo->CancelStep();
  EXPECT_FALSE(undo->HasOpenStep());
  EXPECT_EQ(Live(), 4);
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
  undo->CancelStep();  // no open step: nothing
  undo->EndStep(0);
  EXPECT_FALSE(undo->CanUndo());
}

// An object taken out of one container and put into another in the same step stays alive in
// both states of the step, whichever way the step leaves the history.
TEST_F(UndoTest, ObjectMovedBetweenContainersIsNeverDeleted) {
  struct Case {
    const char* name;
    bool undone;  // the step is undone before it leaves the history
  };
  for (const Case& c : {Case{"trimmed", false}, Case{"dropped as redo step", true}}) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    other = std::make_unique<CCalque>();
    undo->SetUndoLevel(1);
    undo->BeginStep(0);
    undo->AddRemove(layer.get(), leaves[1]);
    undo->AddAppend(other.get(), leaves[1]);
    undo->EndStep(0);
    EXPECT_EQ(Values(other.get()), std::vector<double>{1});
    EXPECT_EQ(leaves[1]->GetParent(), other.get());
    if (c.undone) {
      undo->Undo();
      EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
      EXPECT_EQ(other->GetChildCount(), 0);
    }
    RemoveStep(leaves[0]);  // pushes the moving step out of the history
    EXPECT_EQ(undo->GetStepCount(), 1);
    EXPECT_EQ(Live(), 4);
    EXPECT_EQ(leaves[1]->value, 1.0);
  }
}

// Actions that cannot be performed change nothing and delete nothing of the drawing; what the
// caller handed over for them goes with the step.
TEST_F(UndoTest, ActionsThatCannotBePerformedChangeNothing) {
  UndoLeaf stranger(50);  // in no container: the test owns it
  undo->SetUndoLevel(1);
  undo->BeginStep(0);
  undo->AddRemove(layer.get(), &stranger);
  undo->AddReplace(layer.get(), &stranger, new UndoLeaf(51));
  undo->AddInsert(layer.get(), new UndoLeaf(52), 9);
  undo->AddInsert(layer.get(), new UndoLeaf(53), -1);
  undo->AddMove(layer.get(), 0, 4);
  undo->AddAppend(layer.get(), leaves[2]);  // already held: not put in twice, not the step's
  undo->AddReplace(layer.get(), leaves[1], leaves[3]);
  undo->AddAppend(layer.get(), new UndoLeaf(54));
  undo->EndStep(0);
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3, 54}));
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
  undo->Redo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3, 54}));
  RemoveStep(leaves[0]);  // the step above leaves the history
  EXPECT_EQ(Live(), 1 + 4 + 1) << "the stranger, leaves 1-3 and 54 in the layer, leaf 0 in the history";
}

// A fixed child replaced by an object its slot cannot hold: the plate keeps its grid (with its
// parent link), the grid never becomes the history's to delete, and the refused object goes with
// the step, once.
TEST_F(UndoTest, FixedChildReplacementTheSlotRefusesChangesNothing) {
  CTravail plate;
  CObDrafta* grid = plate.GetChild(-3);
  ASSERT_TRUE(grid && grid->IsKindOf(RUNTIME_CLASS(CGrille)));
  undo->SetUndoLevel(1);
  undo->BeginStep(0);
  undo->AddReplace(&plate, grid, new UndoLeaf(60));
  undo->EndStep(0);
  EXPECT_EQ(plate.GetChild(-3), grid);
  EXPECT_EQ(grid->GetParent(), &plate);
  EXPECT_EQ(Live(), 4 + 1) << "the refused leaf is held by the step";
  undo->Undo();
  undo->Redo();
  EXPECT_EQ(plate.GetChild(-3), grid);
  RemoveStep(leaves[0]);  // the step above leaves the history, and the grid must survive it
  EXPECT_EQ(plate.GetChild(-3), grid);
  EXPECT_EQ(grid->GetParent(), &plate);
  EXPECT_TRUE(grid->IsKindOf(RUNTIME_CLASS(CGrille)));
  EXPECT_EQ(Live(), 4) << "leaves 1-3 in the layer, leaf 0 in the history";

  // A grid the slot accepts still replaces the old one, which the step then owns.
  auto* grid2 = new CGrille;
  undo->BeginStep(0);
  undo->AddReplace(&plate, grid, grid2);
  undo->EndStep(0);
  EXPECT_EQ(plate.GetChild(-3), grid2);
  EXPECT_EQ(grid->GetParent(), nullptr);
  undo->Undo();
  EXPECT_EQ(plate.GetChild(-3), grid);
  undo->Reset();  // the undone step deletes grid2; the plate deletes grid
}

// A new group that already holds a leaf, and the leaf recorded as appended to it too: the leaf
// goes with its group, once, whether the step is cancelled or performed and dropped.
TEST_F(UndoTest, ObjectAlreadyHeldByANewGroupIsDeletedWithIt) {
  for (bool perform : {false, true}) {
    SCOPED_TRACE(perform ? "performed, then dropped" : "cancelled");
    auto* group = new CZone;
    auto* leaf = new UndoLeaf(30);
    group->AddChild(leaf);
    undo->BeginStep(0);
    undo->AddAppend(group, leaf);
    undo->AddAppend(layer.get(), group);
    if (perform) {
      undo->EndStep(0);
      EXPECT_EQ(group->GetChildCount(), 1);
      undo->Undo();
      AppendStep(31);  // drops the undone step
    } else {
      undo->CancelStep();
    }
    EXPECT_EQ(Live(), perform ? 5 : 4);
  }
}

TEST_F(UndoTest, StepOpenedTwiceRecordsIntoTheOpenStep) {
  undo->BeginStep(0);
  undo->AddRemove(layer.get(), leaves[0]);
  undo->BeginStep(0);
  undo->AddRemove(layer.get(), leaves[1]);
  undo->EndStep(0);
  undo->EndStep(0);  // nothing open any more
  EXPECT_EQ(undo->GetStepCount(), 1);
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
}

// Actions recorded with no step opened are performed only when the user accepts that they
// cannot be undone.
TEST_F(UndoTest, ActionsWithoutAnOpenedStepAsk) {
  // The question comes from the program's string table of the build's installation.
  const std::string previousRoot = qv::InstallRoot();
  qv::SetInstallRoot(QV_TEST_ROOT);
  const char* question = "Undo will be impossible. Do you want to continue?";
  {
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    undo->AddAppend(layer.get(), new UndoLeaf(10));
    undo->AddRemove(layer.get(), leaves[0]);
    undo->EndStep(0);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().text, question);
    EXPECT_EQ(boxes.Last().type & MB_TYPEMASK, MB_YESNO);
    EXPECT_EQ(Values(layer.get()), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ(Live(), 4);
  }
  {
    qv::ui::MessageBoxRecorder boxes;
    boxes.Answer(IDYES);
    undo->AddRemove(layer.get(), leaves[0]);
    undo->EndStep(0);
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(Values(layer.get()), (std::vector<double>{1, 2, 3}));
    EXPECT_FALSE(undo->CanUndo());
    EXPECT_EQ(Live(), 3);
  }
  {
    // Once steps are opened as they should be, nobody is asked.
    qv::ui::MessageBoxRecorder boxes;
    RemoveStep(leaves[1]);
    undo->EndStep(0);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_TRUE(undo->CanUndo());
  }
  qv::SetInstallRoot(previousRoot);
}

// The history's objects stay under the memory bound by dropping the oldest steps; the newest
// step stays whatever it holds.
TEST_F(UndoTest, MemoryBoundDropsTheOldestStepsNeverTheNewest) {
  for (UndoLeaf* leaf : leaves) leaf->memory = 1000;
  undo->SetUndoLevel(10);
  undo->SetMemoryLimit(2500);
  RemoveStep(leaves[0]);
  RemoveStep(leaves[1]);
  EXPECT_EQ(undo->GetHeldMemory(), 2000u);
  RemoveStep(leaves[2]);
  EXPECT_EQ(undo->GetStepCount(), 2);
  EXPECT_EQ(undo->GetHeldMemory(), 2000u);
  EXPECT_EQ(Live(), 3);

  // Undone steps own no removed objects: undo and redo keep the count right.
  undo->Undo();
  EXPECT_EQ(undo->GetHeldMemory(), 1000u);
  undo->Redo();
  EXPECT_EQ(undo->GetHeldMemory(), 2000u);

  undo->SetMemoryLimit(10);
  EXPECT_EQ(undo->GetStepCount(), 1) << "the newest step stays";
  EXPECT_EQ(undo->GetHeldMemory(), 1000u);
  EXPECT_EQ(Live(), 2);
  RemoveStep(leaves[3]);
  EXPECT_EQ(undo->GetStepCount(), 1);
  undo->Undo();
  EXPECT_EQ(Values(layer.get()), std::vector<double>{3});
}

class UndoLabelTest : public UndoTest {
 protected:
  void SetUp() override {
    UndoTest::SetUp();
    // Loads the program's own table first, so that the one registered here is not replaced.
    qv::ui::EnsureModuleStrings("DRAFTA");
    qv::ui::StringTable table;
    table.Set(501, "Moves the selection\nMove");
    table.Set(502, "Whole label");
    table.Set(503, "Two\nlines\nhere");
    qv::ui::RegisterModuleStrings("DRAFTA", table, qv::ui::StringTable());
  }
  void TearDown() override {
    qv::ui::EnsureModuleStrings("DRAFTA", qv::ui::kFallbackLanguage);  // the program's table again
    UndoTest::TearDown();
  }
};

TEST_F(UndoLabelTest, LabelTextsOfTheStepsToUndoAndRedo) {
  struct Case {
    UINT label;
    const char* text;
  };
  const Case cases[] = {{501, ": Move"}, {502, "Whole label"}, {503, ": lines\nhere"}, {0, ""}, {999, ""}};
  for (const Case& c : cases) {
    undo->BeginStep(c.label);
    undo->AddRefresh(nullptr, leaves[0]);
    undo->EndStep(0);
    CString text;
    undo->GetUndoText(text);
    EXPECT_EQ(std::string(text), c.text) << c.label;
    undo->GetRedoText(text);
    EXPECT_EQ(std::string(text), "");
    undo->Undo();
    undo->GetRedoText(text);
    EXPECT_EQ(std::string(text), c.text) << c.label;
    undo->Redo();
  }
}

// The selection after a removal: the removed object and everything selected inside it leave
// the selection, wherever they stand in it; undo does not bring them back.
TEST_F(UndoTest, SelectionLosesRemovedObjectsAndTheirDescendants) {
  auto* group = new CZone;
  auto* inner = new UndoLeaf(20);
  auto* innerGroup = new CZone;
  auto* deep = new UndoLeaf(21);
  innerGroup->AddChild(deep);
  group->AddChild(inner);
  group->AddChild(innerGroup);
  layer->AddChild(group);

  CSelectionList& selection = undo->GetSelection();
  selection.AddTail(deep);
  selection.AddTail(leaves[0]);
  selection.AddTail(group);
  selection.AddTail(inner);
  selection.AddTail(group);  // an entry twice goes twice
  RemoveStep(group);
  EXPECT_EQ(Items(selection), std::vector<CObject*>{leaves[0]});
  EXPECT_EQ(selection.GetBoxRef(), CCube3D(0, 0, 0, 1, 1, 1)) << "the box follows";
  undo->Undo();
  EXPECT_EQ(Items(selection), std::vector<CObject*>{leaves[0]});
  EXPECT_EQ(layer->GetChild(4), group);
}

// The selection after a replacement: the old object becomes the new one in place; an object
// selected inside the old tree becomes its counterpart in the new tree, or leaves the selection
// when the new tree has no such place.
TEST_F(UndoTest, SelectionFollowsReplacements) {
  auto* group = new CZone;
  group->AddChild(new UndoLeaf(20));
  group->AddChild(new UndoLeaf(21));
  layer->AddChild(group);
  CObDrafta* first = group->GetChild(0);
  CObDrafta* second = group->GetChild(1);

  CSelectionList& selection = undo->GetSelection();
  selection.AddTail(leaves[0]);
  selection.AddTail(second);
  selection.AddTail(group);
  selection.AddTail(first);

  auto* clone = static_cast<CZone*>(group->Clone());
  undo->BeginStep(0);
  undo->AddReplace(layer.get(), group, clone);
  undo->EndStep(0);
  EXPECT_EQ(Items(selection), (std::vector<CObject*>{leaves[0], clone->GetChild(1), clone, clone->GetChild(0)}));
  EXPECT_EQ(group->GetParent(), nullptr) << "the replaced group is out of the drawing";

  // A replacement of another shape: the counterpart of the second child is missing.
  auto* smaller = new CZone;
  smaller->AddChild(new UndoLeaf(30));
  undo->BeginStep(0);
  undo->AddReplace(layer.get(), clone, smaller);
  undo->EndStep(0);
  EXPECT_EQ(Items(selection), (std::vector<CObject*>{leaves[0], smaller, smaller->GetChild(0)}));

  // Undo follows the same rule backwards.
  undo->Undo();
  EXPECT_EQ(Items(selection), (std::vector<CObject*>{leaves[0], clone, clone->GetChild(0)}));
  undo->Undo();
  EXPECT_EQ(Items(selection), (std::vector<CObject*>{leaves[0], group, first}));
}

// A removed toolpath takes charge of its file: the file goes with the step that deleted the
// object, when the file-in-use test lets it go, and not before.
TEST(UndoToolPath, RemovedToolpathFileGoesWithItsStep) {
  std::string pattern = qv::TempFolder() + "/undo-toolpath-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir(pattern);
  SetDocumentFolders((dir / "drawing.kxd").string().c_str());
  static bool fileIsFree;
  SetFileInUseCallback([](CString&) { return fileIsFree; });

  for (bool free : {true, false}) {
    SCOPED_TRACE(free ? "file free" : "file in use");
    fileIsFree = free;
    const std::filesystem::path file = dir / "pass.kxv";
    std::ofstream(file) << "toolpath";
    CToolPathCtn toolpaths;
    auto* toolpath = new CToolPath;
    toolpath->SetParams("pass.kxv", "Pass", BdOTool(), true, nullptr);
    toolpaths.AddChild(toolpath);
    CUndoStack undo(nullptr, nullptr, 1);
    undo.BeginStep(0);
    undo.AddRemove(&toolpaths, toolpath);
    undo.EndStep(0);
    EXPECT_TRUE(toolpath->OwnsFile());
    undo.Undo();
    undo.Redo();
    EXPECT_TRUE(std::filesystem::exists(file)) << "the step can still bring the toolpath back";
    undo.BeginStep(0);
    undo.AddRefresh(nullptr, &toolpaths);
    undo.EndStep(0);  // the removal leaves the history: the toolpath is deleted
    EXPECT_EQ(std::filesystem::exists(file), !free);
  }
  SetFileInUseCallback(nullptr);
  SetDocumentFolders("");
  std::filesystem::remove_all(dir);
}

}  // namespace
