// The tree control of the computed toolpaths on an offscreen view, over a document's toolpath list:
// ticking, adding groups, deleting, drag and drop moves and renaming, each edit one undo step of
// the document that the rebuilt items follow; and the searches of its link.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include "cam/computetree.h"
#include "compute_support.h"
#include "document/draftadoc.h"
#include "machining_testsupport.h"
#include "afx/exceptions.h"
#include "archivebytes.h"
#include "objects/travail.h"
#include "shell/undostack.h"
#include "ui/app.h"
#include "ui/msgbox.h"

using namespace computetest;

namespace {

// A document whose toolpath list holds L1 with a, b, c (a ticked) and an empty L2.
class CalcTree : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    scope_ = std::make_unique<ProgramRootScope>();
    doc_ = std::make_unique<CDraftaDoc>();
    doc_->GetUndoStack()->SetUndoLevel(20);
    root_ = doc_->GetTravail()->GetToolPaths();
    l1_ = Group("L1");
    root_->AddChild(l1_);
    l1_->AddChild(a_ = Path("a", "PLATE.000", 0, true));
    l1_->AddChild(b_ = Path("b", "PLATE.001", 0, false));
    l1_->AddChild(c_ = Path("c", "PLATE.1002", 0, false));
    root_->AddChild(l2_ = Group("L2"));
    link_.SetRoot(root_);
    link_.SetDocument(doc_.get());
    host_ = std::make_unique<QWidget>();
    host_->resize(300, 600);
    view_ = ctrl_.Create(host_.get());
    view_->resize(300, 600);
    ctrl_.SetLink(&link_);
    ctrl_.FillItems();
  }
  void TearDown() override {
    ctrl_.OnDestroy();
    host_.reset();
    doc_.reset();
    scope_.reset();
  }

  // What the list window does after each step: the items again.
  void Rebuild() { ctrl_.FillItems(); }
  QTreeWidgetItem* Item(CObDrafta* object) { return ctrl_.FindItem(object); }
  void Select(CObDrafta* object) {
    view_->clearSelection();
    if (object) ctrl_.SelectItem(Item(object));
  }
  std::string List(bool ticks = false) { return Describe(root_, ticks); }
  std::string UndoText() {
    CString text;
    doc_->GetUndoStack()->GetUndoText(text);
    return text.Utf8();
  }
  QPoint Inside(CObDrafta* object) { return view_->visualItemRect(Item(object)).center(); }

 public:
  std::unique_ptr<ProgramRootScope> scope_;
  std::unique_ptr<CDraftaDoc> doc_;
  CToolPathCtn* root_ = nullptr;
  CToolPathCtn *l1_ = nullptr, *l2_ = nullptr;
  CToolPath *a_ = nullptr, *b_ = nullptr, *c_ = nullptr;
  LPTreeCalcPcr link_;
  std::unique_ptr<QWidget> host_;
  CCalcTreeCtrl ctrl_;
  QTreeWidget* view_ = nullptr;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(CalcTree, FillShowsTheRootUntickedWithEveryToolpathNamedAfterItsFileExtension) {
  EXPECT_EQ(view_->topLevelItemCount(), 1);
  EXPECT_EQ(root_->GetName().Utf8(), "Root");
  EXPECT_FALSE(root_->IsComputed());
  EXPECT_EQ(ctrl_.RootItem()->text(0).toStdString(), "Root");
  EXPECT_EQ(Item(a_)->text(0).toStdString(), "a [000]");
  EXPECT_EQ(Item(c_)->text(0).toStdString(), "c [002]");  // the last three characters only
  EXPECT_TRUE(Item(l1_)->isExpanded());
  EXPECT_EQ(CCalcTreeCtrl::ImageOf(Item(a_)), CCalcTreeCtrl::kImageToolPathShown);
  EXPECT_EQ(CCalcTreeCtrl::ImageOf(Item(b_)), CCalcTreeCtrl::kImageToolPath);
  EXPECT_EQ(CCalcTreeCtrl::ImageOf(Item(l1_)), CCalcTreeCtrl::kImageGroup);
  EXPECT_FALSE(Item(root_)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(Item(b_)->flags() & Qt::ItemIsEditable);
}

TEST_F(CalcTree, DoubleClickInsideTheSelectedGroupTicksItAllThenUnticksItAll) {
  Select(l1_);
  ASSERT_TRUE(ctrl_.OnLeftButtonDblClk(Inside(l1_)));
  EXPECT_EQ(List(true), "Root[L1+[a+ b+ c+] L2[]]");
  EXPECT_EQ(CCalcTreeCtrl::ImageOf(Item(l1_)), CCalcTreeCtrl::kImageGroupShown);
  EXPECT_EQ(CCalcTreeCtrl::ImageOf(Item(c_)), CCalcTreeCtrl::kImageToolPathShown);
  EXPECT_TRUE(ctrl_.IsTogglePending());
  EXPECT_FALSE(ctrl_.OnLeftButtonUp());  // no drag: the views are redrawn
  EXPECT_FALSE(ctrl_.IsTogglePending());
  ASSERT_TRUE(ctrl_.OnLeftButtonDblClk(Inside(l1_)));
  EXPECT_EQ(List(true), "Root[L1[a b c] L2[]]");
  // A toolpath toggles alone; ticks are no undo step.
  Select(b_);
  ASSERT_TRUE(ctrl_.OnLeftButtonDblClk(Inside(b_)));
  EXPECT_EQ(List(true), "Root[L1[a b+ c] L2[]]");
  EXPECT_FALSE(doc_->GetUndoStack()->CanUndo());
  // Outside the selected item's rectangle the click is the view's own (opening or closing).
  EXPECT_FALSE(ctrl_.OnLeftButtonDblClk(Inside(c_)));
  EXPECT_EQ(List(true), "Root[L1[a b+ c] L2[]]");
}

TEST_F(CalcTree, DroppingMovesAsOneStepRightAfterATargetToolpathOrFirstIntoATargetGroup) {
  struct Case {
    std::function<CObDrafta*(CalcTree&)> source, target;
    const char* after;
  };
  const Case cases[] = {
      {[](CalcTree& t) { return t.a_; }, [](CalcTree& t) { return t.c_; }, "Root[L1[b c a] L2[]]"},
      {[](CalcTree& t) { return t.c_; }, [](CalcTree& t) { return t.a_; }, "Root[L1[a c b] L2[]]"},
      {[](CalcTree& t) { return t.b_; }, [](CalcTree& t) { return t.l2_; }, "Root[L1[a c] L2[b]]"},
      {[](CalcTree& t) { return t.l2_; }, [](CalcTree& t) { return t.b_; }, "Root[L1[a b L2[] c]]"},
  };
  for (const Case& c : cases) {
    Rebuild();
    const std::string before = List();
    ctrl_.Drop(Item(c.source(*this)), Item(c.target(*this)));
    EXPECT_EQ(List(), c.after);
    EXPECT_EQ(UndoText(), ": Move an item in toolpath list");
    doc_->GetUndoStack()->Undo();
    EXPECT_EQ(List(), before);
    // Moved objects are copies: the fixture's pointers are found again by title.
    doc_->GetUndoStack()->Redo();
    doc_->GetUndoStack()->Undo();
    EXPECT_EQ(List(), before);
  }
}

TEST_F(CalcTree, TheMouseHandlersDragOntoTheHighlightedItemAndNeverMoveTheRoot) {
  EXPECT_FALSE(ctrl_.OnBeginDrag(Item(root_), Inside(root_)));
  EXPECT_FALSE(ctrl_.IsDragging());
  ASSERT_TRUE(ctrl_.OnBeginDrag(Item(a_), Inside(a_)));
  ctrl_.OnMouseMove(Inside(b_));
  ctrl_.OnMouseMove(Inside(c_));
  EXPECT_EQ(ctrl_.GetDropTarget(), Item(c_));
  EXPECT_TRUE(ctrl_.OnLeftButtonUp());
  EXPECT_FALSE(ctrl_.IsDragging());
  EXPECT_EQ(List(), "Root[L1[b c a] L2[]]");
}

TEST_F(CalcTree, DroppingOntoItselfOrBelowItselfChangesNothing) {
  root_->AddChild(Group("L3"));
  auto* l3 = static_cast<CToolPathCtn*>(root_->GetChild(2));
  l3->AddChild(Path("d"));
  Rebuild();
  const std::string before = List();
  ctrl_.Drop(Item(l1_), Item(b_));
  ctrl_.Drop(Item(l1_), Item(l1_));
  ctrl_.Drop(Item(root_), Item(l2_));
  ctrl_.Drop(Item(l3), Item(l3->GetChild(0)));
  EXPECT_EQ(List(), before);
  EXPECT_FALSE(doc_->GetUndoStack()->CanUndo());
}

TEST_F(CalcTree, AddingGroupsGivesGroupNameThenGroupName0AtTheSelectedPlace) {
  Select(l2_);
  ctrl_.AddGroup();
  EXPECT_EQ(List(), "Root[L1[a b c] L2[Group name[]]]");
  EXPECT_EQ(UndoText(), ": Add an item in toolpath list");
  EXPECT_TRUE(ctrl_.IsNewGroupPending());
  EXPECT_EQ(ctrl_.GetNewGroup(), l2_->GetChild(0));
  ctrl_.ClearNewGroupPending();
  Rebuild();
  // Beside a toolpath: at the toolpath's place in its group.
  Select(b_);
  ctrl_.AddGroup();
  EXPECT_EQ(List(), "Root[L1[a Group name0[] b c] L2[Group name[]]]");
  auto* added = dynamic_cast<CToolPathCtn*>(l1_->GetChild(1));
  ASSERT_NE(added, nullptr);
  EXPECT_FALSE(added->IsComputed());
  EXPECT_EQ(added->GetParamPcr(), nullptr);
  doc_->GetUndoStack()->Undo();
  EXPECT_EQ(List(), "Root[L1[a b c] L2[Group name[]]]");
  // Nothing selected: nothing.
  Rebuild();
  view_->clearSelection();
  ctrl_.ClearNewGroupPending();
  ctrl_.AddGroup();
  EXPECT_FALSE(ctrl_.IsNewGroupPending());
  EXPECT_EQ(List(), "Root[L1[a b c] L2[Group name[]]]");
}

TEST_F(CalcTree, DeletingAGroupWithChildrenAsksFirstAndTheRootEmptiesTheList) {
  Select(l1_);
  boxes_.Answer(IDNO);
  ctrl_.DeleteSelected();
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.Last().text, "This item has children ! Suppress anyway ?");
  EXPECT_EQ(List(), "Root[L1[a b c] L2[]]");
  boxes_.Answer(IDYES);
  ctrl_.DeleteSelected();
  EXPECT_EQ(List(), "Root[L2[]]");
  EXPECT_EQ(UndoText(), ": Del an item in toolpath list");
  doc_->GetUndoStack()->Undo();
  Rebuild();
  // An empty group and a toolpath go without a question.
  boxes_.Clear();
  Select(root_->GetChild(1));
  ctrl_.DeleteSelected();
  Rebuild();
  Select(static_cast<CToolPathCtn*>(root_->GetChild(0))->GetChild(1));
  ctrl_.DeleteSelected();
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(List(), "Root[L1[a c]]");
  Rebuild();
  Select(root_);
  ctrl_.DeleteSelected();
  EXPECT_EQ(List(), "Root[]");
  Rebuild();
  Select(root_);
  ctrl_.DeleteSelected();
  EXPECT_EQ(boxes_.Last().text, "Nothing to delete !!!");
}

TEST_F(CalcTree, RenamingIsAStepOfTheDocumentAndARepeatedGroupNameIsRefused) {
  EXPECT_FALSE(ctrl_.OnBeginLabelEdit(Item(root_)));
  ASSERT_TRUE(ctrl_.OnBeginLabelEdit(Item(l2_)));
  EXPECT_TRUE(ctrl_.IsEditing());
  EXPECT_FALSE(ctrl_.OnEndLabelEdit(Item(l2_), "L1"));
  EXPECT_FALSE(ctrl_.IsEditing());
  EXPECT_EQ(boxes_.Last().text, "This group name already exists !");
  EXPECT_FALSE(ctrl_.OnEndLabelEdit(Item(l2_), "   "));
  EXPECT_FALSE(doc_->GetUndoStack()->CanUndo());
  // The name differs in case only: another name.
  ctrl_.OnEndLabelEdit(Item(l2_), "  l1 ");
  EXPECT_EQ(List(), "Root[L1[a b c] l1[]]");
  EXPECT_EQ(UndoText(), ": Rename a group ");
  Rebuild();
  // Renaming a group to its own name is no clash (the renamed group is a copy in its place).
  ctrl_.OnEndLabelEdit(Item(l1_), "L1");
  EXPECT_EQ(UndoText(), ": Rename a group ");
  Rebuild();
  CObDrafta* l1 = root_->GetChild(0);
  ctrl_.OnEndLabelEdit(Item(l1->GetChild(1)), "bee");
  EXPECT_EQ(List(), "Root[L1[a bee c] l1[]]");
  EXPECT_EQ(UndoText(), ": Rename a tool path");
  // The item keeps its text until the list is rebuilt.
  EXPECT_EQ(Item(l1->GetChild(0))->text(0).toStdString(), "a [000]");
  Rebuild();
  EXPECT_EQ(Item(l1->GetChild(1))->text(0).toStdString(), "bee [001]");

  // Through the view's own editor: typed text is the document's rename, then the item is rebuilt.
  view_->editItem(Item(l1));
  EXPECT_TRUE(ctrl_.IsEditing());
  Item(l1)->setText(0, "L9");
  EXPECT_FALSE(ctrl_.IsEditing());
  EXPECT_EQ(Item(l1)->text(0).toStdString(), "L1");
  EXPECT_EQ(Describe(root_), "Root[L9[a bee c] l1[]]");
  view_->editItem(ctrl_.RootItem());
  EXPECT_FALSE(ctrl_.IsEditing());

}

// A rename given up (Escape) or left unchanged changes no item; it still ends, so the list's menu and drags work
// again afterwards.
TEST_F(CalcTree, ARenameGivenUpOrLeftUnchangedStillEnds) {
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel);
    Rebuild();
    const std::string before = Describe(root_);
    QTreeWidgetItem* item = Item(root_->GetChild(0));
    view_->editItem(item);
    ASSERT_TRUE(ctrl_.IsEditing());
    QLineEdit* editor = view_->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Escape gives the rename up; Enter keeps the text as it was.
    QKeyEvent key(QEvent::KeyPress, cancel ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &key);
    QApplication::processEvents();
    EXPECT_FALSE(ctrl_.IsEditing());
    EXPECT_EQ(Describe(root_), before);
  }
}

TEST_F(CalcTree, TheLinkFindsParentsGroupsAndFreeNames) {
  int index = -1;
  EXPECT_EQ(link_.FindParent(c_, index), l1_);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(link_.FindParent(l2_, index), root_);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(link_.FindParent(root_, index), nullptr);
  EXPECT_EQ(LPTreeCalcPcr::FindParent(a_, b_, index), nullptr);  // a toolpath is no container
  EXPECT_TRUE(LPTreeCalcPcr::Contains(root_, b_));
  EXPECT_FALSE(LPTreeCalcPcr::Contains(l2_, b_));
  EXPECT_EQ(LPTreeCalcPcr::CountDescendants(root_), 5);
  EXPECT_EQ(link_.FindGroupByName("L2"), l2_);
  EXPECT_EQ(link_.FindGroupByName("l2"), nullptr);
  l2_->AddChild(Group("Group name"));
  l2_->AddChild(Group("Group name0"));
  EXPECT_EQ(link_.MakeUniqueName("Group name").Utf8(), "Group name1");
  EXPECT_EQ(link_.MakeUniqueName("Other").Utf8(), "Other");
  LPTreeCalcPcr empty;
  EXPECT_EQ(empty.FindParent(a_, index), nullptr);
}

TEST_F(CalcTree, TheLinkStoresItsListAndACutStoreIsRefusedWhole) {
  const testbytes::Bytes bytes = testbytes::StoreObject(&link_);
  std::unique_ptr<CObject> read(testbytes::LoadObject(bytes, RUNTIME_CLASS(LPTreeCalcPcr)));
  auto* loaded = dynamic_cast<LPTreeCalcPcr*>(read.get());
  ASSERT_NE(loaded, nullptr);
  ASSERT_NE(loaded->GetRoot(), nullptr);
  EXPECT_EQ(Describe(loaded->GetRoot()), Describe(root_));
  std::unique_ptr<CToolPathCtn> ownRoot(loaded->GetRoot());  // the link does not own it
  for (size_t n = 0; n < bytes.size(); ++n) {
    const testbytes::Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    try {
      std::unique_ptr<CObject> partial(testbytes::LoadObject(cut, RUNTIME_CLASS(LPTreeCalcPcr)));
      ADD_FAILURE() << "a store cut at " << n << " bytes was read";
    } catch (CArchiveException* e) {
      e->Delete();
    }
  }
}

}  // namespace
