// Random edits of a small work plate (layers, groups, groups in groups) through the undo manager,
// as commands make them: adds, removals, replacements, moves between layers and within a
// container, changes made on a clone that replaces the original, several actions in one step.
// After every step the stored form of the plate and its tree of objects are recorded; undoing
// step by step must give back each recorded state exactly (the same bytes, the same objects at
// the same places), redoing must give the later ones again, and no object may be lost or
// deleted twice whichever way the manager ends (the sanitizer build checks the second half).
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "afx/carchive.h"
#include "afx/cfile.h"
#include "objects/calque.h"
#include "objects/travail.h"
#include "objects/zone.h"
#include "shell/undostack.h"
#include "shelltestroot.h"
#include "undo_testsupport.h"

namespace {

// One recorded state: the plate's stored bytes and its tree (each object with its parent and
// its number of children, in depth-first order), and whether the tree is sound: every object
// once in it, each with its container as parent.
struct State {
  std::vector<uint8_t> bytes;
  std::vector<const void*> tree;
  bool sound = true;
  bool operator==(const State& o) const { return bytes == o.bytes && tree == o.tree; }
};

void Walk(CObDrafta* object, CObDrafta* container, State& state, std::set<const void*>& seen) {
  if (object->GetParent() != container || !seen.insert(object).second) state.sound = false;
  state.tree.push_back(object);
  state.tree.push_back(object->GetParent());
  const int count = object->GetChildCount();
  state.tree.push_back(reinterpret_cast<const void*>(static_cast<intptr_t>(count)));
  for (int i = 0; i < count; ++i) Walk(object->GetChild(i), object, state, seen);
}

State Record(CTravail* root) {
  State state;
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    root->Serialize(ar);
  }
  const auto size = static_cast<size_t>(file.GetLength());
  BYTE* block = file.Detach();
  state.bytes.assign(block, block + size);
  free(block);
  std::set<const void*> seen;
  for (int i = 0; i < root->GetChildCount(); ++i) Walk(root->GetChild(i), root, state, seen);
  return state;
}

struct Config {
  unsigned seed;
  int level;           // undo level
  size_t memoryLimit;  // memory bound of the history
};

class RandomEdits : public ::testing::TestWithParam<Config> {
 protected:
  void SetUp() override {
    baseline = LiveUndoLeaves();
    rng.seed(GetParam().seed);
    root = new CTravail;
    for (int l = 0; l < 3; ++l) {
      auto* layer = new CCalque;
      for (int g = 0; g < 3; ++g) layer->AddChild(NewGroup(2));
      root->AddChild(layer);
    }
    root->RefreshBox();
    undo = std::make_unique<CUndoStack>(root, nullptr, GetParam().level);
    undo->SetMemoryLimit(GetParam().memoryLimit);
  }
  void TearDown() override {
    undo.reset();
    delete root;
    EXPECT_EQ(LiveUndoLeaves(), baseline);
  }

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  UndoLeaf* NewLeaf() {
    auto* leaf = new UndoLeaf(Pick(1000) / 10.0);
    leaf->memory = 40 + Pick(200);
    return leaf;
  }
  // A group of leaves, with a sub-group now and then.
  CZone* NewGroup(int leaves) {
    auto* group = new CZone;
    for (int i = 0; i < leaves; ++i) group->AddChild(NewLeaf());
    if (Pick(3) == 0) {
      auto* inner = new CZone;
      inner->AddChild(NewLeaf());
      group->AddChild(inner);
    }
    return group;
  }
  CObDrafta* RandomLayer() { return root->GetChild(Pick(root->GetChildCount())); }
  // A layer with at least one child, or null.
  CObDrafta* FilledLayer() {
    for (int tries = 0; tries < 10; ++tries)
      if (CObDrafta* layer = RandomLayer(); layer->GetChildCount() > 0) return layer;
    return nullptr;
  }

  // Records one random edit in an open step.
  void RecordEdit() {
    CObDrafta* layer = FilledLayer();
    const int kind = layer ? Pick(9) : 0;
    switch (kind) {
      case 0:  // add a group at the end or at a random place
        layer = RandomLayer();
        if (Pick(2))
          undo->AddAppend(layer, NewGroup(1 + Pick(3)));
        else
          undo->AddInsert(layer, NewGroup(1), Pick(layer->GetChildCount() + 1));
        break;
      case 1:  // remove a group, by object or by position
        if (Pick(2))
          undo->AddRemove(layer, layer->GetChild(Pick(layer->GetChildCount())));
        else
          undo->AddRemoveAt(layer, Pick(layer->GetChildCount()));
        break;
      case 2:  // replace a group by a new one
        undo->AddReplace(layer, layer->GetChild(Pick(layer->GetChildCount())), NewGroup(2));
        break;
      case 3: {  // move a group to another layer
        CObDrafta* group = layer->GetChild(Pick(layer->GetChildCount()));
        CObDrafta* target = RandomLayer();
        undo->AddRemove(layer, group);
        if (target == layer || Pick(2))
          undo->AddAppend(target, group);
        else
          undo->AddInsert(target, group, Pick(target->GetChildCount() + 1));
        break;
      }
      case 4:
      case 5: {  // change a clone of a group, and put the clone in its place
        CObDrafta* group = layer->GetChild(Pick(layer->GetChildCount()));
        CObDrafta* clone = group->Clone();
        clone->Translate(1.5, 0.0, 0.0);
        undo->AddReplace(layer, group, clone);
        break;
      }
      case 6:  // reorder a layer
        undo->AddMove(layer, Pick(layer->GetChildCount()), Pick(layer->GetChildCount()));
        break;
      case 7: {  // edit inside a group: add or remove a leaf
        CObDrafta* group = layer->GetChild(Pick(layer->GetChildCount()));
        if (group->GetChildCount() > 1 && Pick(2))
          undo->AddRemoveAt(group, Pick(group->GetChildCount()));
        else
          undo->AddAppend(group, NewLeaf());
        break;
      }
      case 8: {  // a new group, then a changed copy of it in its place, in one step
        auto* group = NewGroup(2);
        undo->AddAppend(layer, group);
        CObDrafta* copy = group->Clone();
        copy->Translate(0.0, 2.0, 0.0);
        undo->AddReplace(layer, group, copy);
        break;
      }
    }
  }

  void Edit() {
    undo->BeginStep(0);
    RecordEdit();
    if (Pick(4) == 0) RecordEdit();  // some steps hold several edits
    undo->EndStep(0);
    // Commands select what they made or changed; the selection must follow every step.
    if (Pick(2) == 0)
      if (CObDrafta* layer = FilledLayer()) {
        CObDrafta* group = layer->GetChild(Pick(layer->GetChildCount()));
        undo->GetSelection().AddHead(group);
        if (group->GetChildCount() > 0 && Pick(2)) undo->GetSelection().AddTail(group->GetChild(0));
      }
  }

  ShellTestRoot installation;  // the material reads its defaults from a private profile
  // Every selected object is in the drawing: its chain of containers reaches the root, each
  // container really holding the object below it.
  bool SelectionInDrawing() {
    CSelectionList& selection = undo->GetSelection();
    for (POSITION pos = selection.GetHeadPosition(); pos;) {
      CObDrafta* object = selection.GetObjectAt(pos);
      selection.GetNext(pos);
      while (object != root) {
        CObDrafta* parent = object->GetParent();
        if (!parent) return false;
        bool held = false;
        for (int i = 0; i < parent->GetChildCount() && !held; ++i) held = parent->GetChild(i) == object;
        if (!held) return false;
        object = parent;
      }
    }
    return true;
  }

  int baseline = 0;
  std::mt19937 rng;
  CTravail* root = nullptr;
  std::unique_ptr<CUndoStack> undo;
};

TEST_P(RandomEdits, UndoAllGivesEachEarlierStateBackAndRedoAllTheLaterOnes) {
  constexpr int kEdits = 100;
  std::vector<State> states{Record(root)};
  for (int i = 0; i < kEdits; ++i) {
    Edit();
    states.push_back(Record(root));
    ASSERT_TRUE(states.back().sound) << "after edit " << i + 1;
    ASSERT_TRUE(SelectionInDrawing()) << "after edit " << i + 1;
  }
  const int kept = undo->GetStepCount();
  EXPECT_GE(kept, 1);
  EXPECT_LE(kept, GetParam().level);
  EXPECT_TRUE(undo->GetHeldMemory() <= GetParam().memoryLimit || kept == 1);

  int undone = 0;
  while (undo->CanUndo()) {
    undo->Undo();
    ++undone;
    ASSERT_TRUE(Record(root) == states[kEdits - undone]) << "after " << undone << " undos";
    ASSERT_TRUE(SelectionInDrawing());
  }
  EXPECT_EQ(undone, kept);
  if (GetParam().level >= kEdits && GetParam().memoryLimit == CUndoStack::kDefaultMemoryLimit) {
    EXPECT_EQ(undone, kEdits) << "the whole history is kept";
  }

  while (undo->CanRedo()) {
    undo->Redo();
    --undone;
    ASSERT_TRUE(Record(root) == states[kEdits - undone]) << "after redo, " << undone << " left";
    ASSERT_TRUE(SelectionInDrawing());
  }
  EXPECT_EQ(undone, 0);
  EXPECT_TRUE(Record(root) == states.back());
}

// The manager can also go while every step is undone: then it owns what the steps had put in.
TEST_P(RandomEdits, ManagerDestroyedWithEveryStepUndone) {
  const State first = Record(root);
  for (int i = 0; i < 100; ++i) Edit();
  while (undo->CanUndo()) undo->Undo();
  if (undo->GetStepCount() == 100) {
    EXPECT_TRUE(Record(root) == first);
  }
  undo.reset();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomEdits,
                         ::testing::Values(Config{1, 200, CUndoStack::kDefaultMemoryLimit},
                                           Config{2, 200, CUndoStack::kDefaultMemoryLimit},
                                           Config{3, 200, CUndoStack::kDefaultMemoryLimit},
                                           Config{4, 100, CUndoStack::kDefaultMemoryLimit},
                                           Config{5, 12, CUndoStack::kDefaultMemoryLimit},
                                           Config{6, 200, 3000}, Config{7, 200, 1}));

}  // namespace
