// The tree control of the toolpath types on an offscreen view: items, the editing commands, drag
// and drop through its handlers, renaming, availability marks and picture tooltips (timer handler
// driven directly with given tick counts).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QWidget>

#include "cam/typestree.h"
#include "cam/typestreectrl.h"
#include "types_support.h"
#include "ui/msgbox.h"

using namespace typestest;

namespace {

// The tests run the editing, drag, rename and tooltip handlers of the type tree control and check
// both the node tree and the view's items. The fixture loads a tree, creates the view in a host
// widget, connects logging callbacks and only then fills the items. Commands act on the current
// selection or on a drag in progress and change nodes and items together, which
// ExpectItemsMatchNodes verifies by comparing the two as text. Nodes that a test inserts directly
// into the tree get their items only from another FillItems.
struct TooltipLog {
  bool open = false;
  std::vector<int> opened;
  int closes = 0;
};
// The callbacks below are plain functions without access to the fixture, so their log is global
// and SetUp resets it for each test.
TooltipLog g_tips;
void OpenTip(int, int, int id) {
  g_tips.open = true;
  g_tips.opened.push_back(id);
}
// Counts only the closing of an open tooltip, so a needless call by the control does not disturb
// the count.
void CloseTip() {
  if (g_tips.open) ++g_tips.closes;
  g_tips.open = false;
}
bool TipOpen() { return g_tips.open; }

class TypeControl : public TypesTest {
 protected:
  void SetUp() override {
    TypesTest::SetUp();
    g_tips = TooltipLog{};
    InitTypeTree(tree_, TppPath());
    host_ = std::make_unique<QWidget>();
    host_->resize(300, 2000);
    view_ = ctrl_.Create(host_.get());
    // The height keeps the rows inside the viewport; the mouse event test aims at item rectangles
    // without scrolling to them first.
    view_->resize(300, 2000);
    ctrl_.SetTooltipCalls({OpenTip, CloseTip, TipOpen});
    // Counts the refresh requests, by which the tests tell a command that changed the tree from
    // one that did nothing.
    ctrl_.SetAvailabilityRefresh([this] { ++refreshes_; });
    ctrl_.FillItems(&tree_);
    // visualItemRect gives no usable rectangle for an item under a collapsed parent, so the drags
    // need every branch open. This has to be repeated after each refill.
    view_->expandAll();
  }

  // Looks the item up anew from its node, since a refill may replace the items; null when the node
  // has no item, as after its deletion.
  QTreeWidgetItem* Item(const CPNodeTypePcr* node) { return ctrl_.FindItem(node); }
  // The old selection is cleared first, so that exactly the given node is selected; null leaves
  // nothing selected.
  void Select(const CPNodeTypePcr* node) {
    view_->clearSelection();
    if (node) ctrl_.SelectItem(Item(node));
  }
  CPNodeTypePcr* Available() { return tree_.GetAvalaibleRoot(); }
  CPNodeTypePcr* Fixed() { return tree_.GetGlobalRoot(); }
  // Resolved at the time of the call: after an insertion or a deletion the same index can name
  // another node.
  CPNodeTypePcr* AvailableAt(int i) { return Available()->GetChild(i); }
  // Items and nodes agree everywhere below the root item.
  void ExpectItemsMatchNodes() {
    std::string nodes = Outline(tree_.GetRoot());
    // Writes an item in the format of Outline: name(kind,id), followed for a group by its children
    // in braces. An empty group ends in {} and so differs from a type. It is a std::function
    // because the lambda calls itself.
    std::function<std::string(QTreeWidgetItem*)> outline = [&](QTreeWidgetItem* item) {
      const CPNodeTypePcr* node = CTypeTreeCtrl::NodeOf(item);
      std::string out = item->text(0).toStdString() + "(" + std::to_string(node->GetKind()) + "," +
                        std::to_string(node->GetId()) + ")";
      if (node->IsGroup()) {
        out += "{";
        for (int i = 0; i < item->childCount(); ++i) out += (i ? " " : "") + outline(item->child(i));
        out += "}";
      }
      return out;
    };
    EXPECT_EQ(outline(ctrl_.RootItem()), nodes);
  }

  // Declared before the control, so it is destroyed after it: the control's items refer to nodes
  // that this tree holds.
  CPTreeTypePcr tree_;
  std::unique_ptr<QWidget> host_;
  CTypeTreeCtrl ctrl_;
  QTreeWidget* view_ = nullptr;
  int refreshes_ = 0;
  qv::ui::MessageBoxRecorder boxes_;
};

TEST_F(TypeControl, FillShowsTheWholeTreeUnderGeneralWithGroupAndTypeImages) {
  QTreeWidgetItem* root = ctrl_.RootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(view_->topLevelItemCount(), 1);
  EXPECT_EQ(root->text(0).toStdString(), "General");
  EXPECT_EQ(tree_.GetRoot()->GetKind(), kTypeKindRoot);
  EXPECT_EQ(tree_.GetRoot()->GetId(), kTypeIdRoot);
  ExpectItemsMatchNodes();
  EXPECT_EQ(CTypeTreeCtrl::ImageOf(root), CTypeTreeCtrl::kImageGroup);
  EXPECT_EQ(CTypeTreeCtrl::ImageOf(Item(Fixed()->GetChild(1))), CTypeTreeCtrl::kImageGroup);
  EXPECT_EQ(CTypeTreeCtrl::ImageOf(Item(AvailableAt(3))), CTypeTreeCtrl::kImageComputable);
}

TEST_F(TypeControl, AddGroupGoesBeforeTheSelectedTypeOrFirstIntoTheSelectedGroupWithTheNextFreeName) {
  CPNodeTypePcr* type = AvailableAt(4);
  Select(type);
  ctrl_.AddGroup();
  // The group takes index 4 and pushes the selected type to 5; the second call below does the same
  // one place further down.
  ASSERT_EQ(AvailableAt(4)->GetName().Utf8(), "Group name1");
  EXPECT_TRUE(AvailableAt(4)->IsGroup());
  EXPECT_EQ(AvailableAt(4)->GetKind(), kTypeKindUserGroup);
  EXPECT_EQ(AvailableAt(5), type);
  EXPECT_NE(view_->viewport()->findChild<QLineEdit*>(), nullptr);  // its label opened for editing
  EXPECT_EQ(view_->currentItem(), Item(AvailableAt(4)));
  Select(type);
  ctrl_.AddGroup();
  EXPECT_EQ(AvailableAt(5)->GetName().Utf8(), "Group name2");
  EXPECT_EQ(AvailableAt(6), type);
  CPNodeTypePcr* group = AvailableAt(4);
  Select(group);
  ctrl_.AddGroup();
  ASSERT_EQ(group->GetNbChild(), 1);
  // The number goes on from the groups outside: the new group gets 3 although it is the first
  // child of its parent.
  EXPECT_EQ(group->GetChild(0)->GetName().Utf8(), "Group name3");
  EXPECT_EQ(refreshes_, 3);
  // Nothing selected: nothing added.
  view_->clearSelection();
  ctrl_.AddGroup();
  EXPECT_EQ(refreshes_, 3);
  ExpectItemsMatchNodes();
}

TEST_F(TypeControl, AddGroupOpensTheNewGroupsLabelEvenBesideATypeOfTheSameName) {
  // Types may carry any name: the free group name can be a type's before the new group.
  ASSERT_TRUE(ctrl_.OnEndLabelEdit(Item(AvailableAt(3)), "Group name1"));
  Select(AvailableAt(4));
  ctrl_.AddGroup();
  CPNodeTypePcr* added = AvailableAt(4);
  // Only group names count when a free name is sought, so the type at index 3 does not push the
  // number to 2. Two nodes now share the name, and the new item has to be found by its node.
  ASSERT_TRUE(added->IsGroup());
  ASSERT_EQ(added->GetName().Utf8(), "Group name1");
  EXPECT_EQ(view_->currentItem(), Item(added));
  EXPECT_EQ(ctrl_.GetSelectedItem(), Item(added));
  EXPECT_FALSE(AvailableAt(3)->IsGroup());
  EXPECT_EQ(AvailableAt(3)->GetName().Utf8(), "Group name1");
}

TEST_F(TypeControl, DeleteSparesTheFixedPartsAndFilledGroups) {
  CPNodeTypePcr* filled = new CPNodeTypePcr;
  filled->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Filled");
  // A duplicate goes into the group, because the original still belongs to "Available" and a node
  // has one place in the tree.
  filled->AddChild(AvailableAt(0)->Duplicate());
  Available()->InsertChild(0, filled);
  CPNodeTypePcr* empty = new CPNodeTypePcr;
  empty->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Empty");
  // Inserted last at index 0, so the order is Empty, Filled, then the original types from index 2.
  Available()->InsertChild(0, empty);
  ctrl_.FillItems(&tree_);
  view_->expandAll();
  const int count = tree_.GetRoot()->CountDescendants();
  struct Case {
    const char* what;
    CPNodeTypePcr* node;
  };
  const Case kept[] = {{"root", tree_.GetRoot()},       {"Available", Available()},
                       {"Group", Fixed()},              {"a family", Fixed()->GetChild(0)},
                       {"a fixed type", Fixed()->GetChild(1)->GetChild(2)}};
  for (const Case& c : kept) {
    Select(c.node);
    ctrl_.DeleteSelected();
    EXPECT_EQ(tree_.GetRoot()->CountDescendants(), count) << c.what;
  }
  // The fixed parts are refused silently; only the filled group brings a message.
  EXPECT_EQ(boxes_.Count(), 0u);
  Select(filled);
  ctrl_.DeleteSelected();
  EXPECT_EQ(tree_.GetRoot()->CountDescendants(), count);
  EXPECT_EQ(boxes_.Last().text, "You can't destroy a filled group !");
  Select(empty);
  ctrl_.DeleteSelected();
  EXPECT_EQ(Available()->GetChild(0), filled);
  CPNodeTypePcr* type = AvailableAt(3);
  Select(type);
  ctrl_.DeleteSelected();
  // Two nodes are gone, the empty group and the type; the refused deletions took nothing.
  EXPECT_EQ(tree_.GetRoot()->CountDescendants(), count - 2);
  // From here on the pointer serves only as a key for the lookup, as its node has been deleted.
  EXPECT_EQ(Item(type), nullptr);
  ExpectItemsMatchNodes();
}

TEST_F(TypeControl, CopyAndDuplicatePlaceACopyAndNeverIntoTheFixedBranch) {
  CPNodeTypePcr* source = AvailableAt(2);
  Select(source);
  ctrl_.CopySelected();
  // Copying only remembers the source itself; the duplicate is made at each paste. That is why
  // deleting the source must also clear this pointer, as checked at the end.
  ASSERT_EQ(ctrl_.GetCopiedNode(), source);
  // With a type selected: before it, in its group.
  CPNodeTypePcr* before = AvailableAt(5);
  Select(before);
  ctrl_.PasteCopied();
  EXPECT_EQ(AvailableAt(5)->GetName().Utf8(), source->GetName().Utf8());
  EXPECT_NE(AvailableAt(5), source);
  // The copy has a parameter record of its own, so editing one type does not change the other.
  EXPECT_NE(AvailableAt(5)->GetParamPcr(), source->GetParamPcr());
  EXPECT_EQ(AvailableAt(6), before);
  // With a group selected: first in it. With nothing selected: first in the root.
  Select(Available());
  ctrl_.PasteCopied();
  EXPECT_EQ(AvailableAt(0)->GetName().Utf8(), source->GetName().Utf8());
  view_->clearSelection();
  ctrl_.PasteCopied();
  EXPECT_EQ(tree_.GetRoot()->GetChild(0)->GetName().Utf8(), source->GetName().Utf8());
  // One refresh for each of the three pastes; copying asks for none.
  EXPECT_EQ(refreshes_, 3);
  // Into the fixed branch: nothing.
  const int count = tree_.GetRoot()->CountDescendants();
  Select(Fixed()->GetChild(1));
  ctrl_.PasteCopied();
  Select(Fixed()->GetChild(1)->GetChild(0));
  ctrl_.PasteCopied();
  EXPECT_EQ(tree_.GetRoot()->CountDescendants(), count);
  // A group is not copied; a deleted copy source is forgotten.
  Select(Available());
  ctrl_.CopySelected();
  // The refused copy also drops the earlier source, so a following paste cannot insert the type
  // copied before.
  EXPECT_EQ(ctrl_.GetCopiedNode(), nullptr);
  Select(source);
  ctrl_.CopySelected();
  ctrl_.DeleteSelected();
  EXPECT_EQ(ctrl_.GetCopiedNode(), nullptr);
  ctrl_.PasteCopied();
  // Only the deletion counts; the paste without a source added nothing.
  EXPECT_EQ(tree_.GetRoot()->CountDescendants(), count - 1);
  ExpectItemsMatchNodes();
}

TEST_F(TypeControl, DragAndDropMovesOrCopiesThroughItsHandlers) {
  host_->show();
  // Runs one whole drag through the handlers. It returns false only when the drag may not begin;
  // true says that the release was handled, even if the drop changed nothing.
  const auto drag = [&](CPNodeTypePcr* from, CPNodeTypePcr* onto, bool control) {
    if (!ctrl_.OnBeginDrag(Item(from), control)) return false;
    QTreeWidgetItem* target = Item(onto);
    // The rectangle is in viewport coordinates, so the scrolling has to come before it is
    // measured.
    view_->scrollToItem(target);
    ctrl_.OnDragMove(view_->visualItemRect(target).center());
    EXPECT_EQ(ctrl_.GetDropTarget(), target);
    EXPECT_TRUE(ctrl_.OnLeftButtonUp());
    EXPECT_FALSE(ctrl_.IsDragging());
    return true;
  };
  // The root never; a fixed type only with Control, and then it is copied.
  EXPECT_FALSE(ctrl_.OnBeginDrag(ctrl_.RootItem(), true));
  CPNodeTypePcr* fixedType = Fixed()->GetChild(1)->GetChild(0);
  EXPECT_FALSE(drag(fixedType, AvailableAt(2), false));
  const int count = tree_.GetRoot()->CountDescendants();
  CPNodeTypePcr* second = AvailableAt(2);
  EXPECT_TRUE(drag(fixedType, second, true));
  EXPECT_EQ(AvailableAt(2)->GetName().Utf8(), "Plotting");
  // A copy goes in before the type it is dropped on: it takes index 2 and the target moves to 3.
  EXPECT_EQ(AvailableAt(3), second);
  EXPECT_EQ(Fixed()->GetChild(1)->GetChild(0), fixedType);
  EXPECT_EQ(tree_.GetRoot()->CountDescendants(), count + 1);
  // A move within "Available": the second onto the fourth lands after it.
  CPNodeTypePcr* a = AvailableAt(1);
  CPNodeTypePcr* c = AvailableAt(3);
  // Taking the dragged type out of index 1 moves the target from 3 to 2, and the type goes in at
  // the target's old index 3, hence after it.
  EXPECT_TRUE(drag(a, c, false));
  EXPECT_EQ(AvailableAt(2), c);
  EXPECT_EQ(AvailableAt(3), a);
  // Drops onto the fixed branch are ignored.
  EXPECT_TRUE(drag(a, Fixed()->GetChild(0), false));
  EXPECT_TRUE(drag(a, Fixed()->GetChild(0)->GetChild(0), true));
  EXPECT_EQ(AvailableAt(3), a);
  // A group onto its own descendant: no move; a copy works.
  auto* outer = new CPNodeTypePcr;
  outer->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Outer");
  auto* inner = new CPNodeTypePcr;
  inner->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Inner");
  outer->AddChild(inner);
  Available()->InsertChild(0, outer);
  ctrl_.FillItems(&tree_);
  view_->expandAll();
  // The drag begins and ends normally, but the move is refused: a group placed inside its own
  // descendant would cut both off from the tree.
  EXPECT_TRUE(drag(outer, inner, false));
  EXPECT_EQ(AvailableAt(0), outer);
  EXPECT_EQ(inner->GetNbChild(), 0);
  EXPECT_TRUE(drag(outer, inner, true));
  ASSERT_EQ(inner->GetNbChild(), 1);
  // The copy holds the group as it was before the drop, with an empty Inner, and not the copy
  // itself again.
  EXPECT_EQ(Outline(inner->GetChild(0)), "Outer(-1,-1){Inner(-1,-1){}}");
  ExpectItemsMatchNodes();
  // A button release outside a drag is the view's own.
  EXPECT_FALSE(ctrl_.OnLeftButtonUp());
}

// Moving the drop highlight off a group is no edit of its label: a group whose name is taken
// twice (a stored tree may hold a family's name) raises no message while a drag passes over it.
TEST_F(TypeControl, ADragPassingOverAGroupLeavesItsLabelAlone) {
  host_->show();
  auto* twin = new CPNodeTypePcr;
  twin->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "2D Group");
  Available()->InsertChild(0, twin);
  ctrl_.FillItems(&tree_);
  view_->expandAll();
  CPNodeTypePcr* dragged = AvailableAt(2);
  ASSERT_TRUE(ctrl_.OnBeginDrag(Item(dragged), false));
  // Passing over twin, a type and twin again moves the highlight both onto and off the group. A
  // change in an item's appearance arrives through the same item change signal as an edited label,
  // so the control must tell the two apart.
  for (CPNodeTypePcr* over : {twin, AvailableAt(1), twin}) {
    view_->scrollToItem(Item(over));
    ctrl_.OnDragMove(view_->visualItemRect(Item(over)).center());
    EXPECT_EQ(ctrl_.GetDropTarget(), Item(over));
  }
  EXPECT_EQ(boxes_.Count(), 0u);
  EXPECT_EQ(twin->GetName().Utf8(), "2D Group");
  // The last target was twin, so this is a real drop into the group, and it must not raise the
  // name message either.
  EXPECT_TRUE(ctrl_.OnLeftButtonUp());
  EXPECT_EQ(boxes_.Count(), 0u);
  ExpectItemsMatchNodes();
}

TEST_F(TypeControl, TheViewsMouseEventsDriveTheDrag) {
  host_->show();
  QWidget* viewport = view_->viewport();
  // Events go to the viewport, where an item view receives its mouse input. `buttons` is the state
  // after the event, hence none on the release.
  const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, keys);
    QApplication::sendEvent(viewport, &event);
  };
  const auto drag = [&](CPNodeTypePcr* from, CPNodeTypePcr* onto, Qt::KeyboardModifiers keys) {
    const QPoint start = view_->visualItemRect(Item(from)).center();
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, keys);
    // Three times the start distance is well past the threshold at which a press turns into a
    // drag.
    send(QEvent::MouseMove, start + QPoint(0, 3 * QApplication::startDragDistance()), Qt::LeftButton, keys);
    EXPECT_TRUE(ctrl_.IsDragging());
    send(QEvent::MouseMove, view_->visualItemRect(Item(onto)).center(), Qt::LeftButton, keys);
    send(QEvent::MouseButtonRelease, view_->visualItemRect(Item(onto)).center(), Qt::NoButton, keys);
    EXPECT_FALSE(ctrl_.IsDragging());
  };
  CPNodeTypePcr* first = AvailableAt(0);
  CPNodeTypePcr* third = AvailableAt(2);
  drag(first, third, Qt::NoModifier);
  // As with the handlers, a downward move lands after its target: the third type slides from 2 to
  // 1 and the first takes index 2.
  EXPECT_EQ(AvailableAt(2), first);
  EXPECT_EQ(AvailableAt(1), third);
  const int count = Available()->GetNbChild();
  // With Control held during the events the type is copied, so the group gains a child.
  drag(AvailableAt(0), AvailableAt(4), Qt::ControlModifier);
  EXPECT_EQ(Available()->GetNbChild(), count + 1);
  ExpectItemsMatchNodes();
}

TEST_F(TypeControl, RenamingTrimsRefusesEmptyAndDuplicateGroupNamesAndSparesTheFixedParts) {
  auto* mine = new CPNodeTypePcr;
  mine->SetGroup(kTypeIdUserGroup, kTypeKindUserGroup, "Mine");
  Available()->InsertChild(0, mine);
  ctrl_.FillItems(&tree_);
  view_->expandAll();
  CPNodeTypePcr* type = AvailableAt(1);
  const std::string typeName = type->GetName().Utf8();
  const CParamPcr* record = type->GetParamPcr();
  struct Case {
    CPNodeTypePcr* node;
    const char* typed;
    const char* shown;  // the name afterwards
    bool message;
  };
  // The rows run in order on the same two nodes, so a refused row expects the name left by the row
  // before it. "ours" is accepted after "Ours" because case counts, and a blank name is refused
  // without a message.
  const Case cases[] = {
      {mine, "  Ours  ", "Ours", false},
      {mine, "   ", "Ours", false},
      {mine, "", "Ours", false},
      {mine, "2D Group", "Ours", true},  // a family's name
      {mine, "ours", "ours", false},     // names compare exactly
      {type, " Fast ", "Fast", false},
      {type, "  ", "Fast", false},
  };
  for (const Case& c : cases) {
    boxes_.Clear();
    // The view reports the edited text through its item change.
    Item(c.node)->setText(0, c.typed);
    EXPECT_EQ(c.node->GetName().Utf8(), c.shown) << c.typed;
    // The item already shows the typed text when the control hears of it, so a refusal has to put
    // the old name back in the view as well.
    EXPECT_EQ(Item(c.node)->text(0).toStdString(), c.shown) << c.typed;
    EXPECT_EQ(boxes_.Count(), c.message ? 1u : 0u) << c.typed;
    if (c.message) {
      EXPECT_EQ(boxes_.Last().text, "This group name already exists !");
    }
  }
  // Renaming changes the node in place: its parameter record stays the same object.
  EXPECT_EQ(type->GetParamPcr(), record);
  EXPECT_FALSE(type->IsGroup());
  (void)typeName;
  // Never renamed: root, "Available", "Group", types of the fixed branch. Families may be.
  for (CPNodeTypePcr* fixed : {tree_.GetRoot(), Available(), Fixed(), Fixed()->GetChild(0)->GetChild(0)}) {
    EXPECT_FALSE(ctrl_.OnBeginLabelEdit(Item(fixed))) << fixed->GetName().Utf8();
    EXPECT_FALSE(Item(fixed)->flags() & Qt::ItemIsEditable);
    const std::string before = fixed->GetName().Utf8();
    // Setting the text directly bypasses the editor and its flag, so the change handler has to
    // restore the name by itself.
    Item(fixed)->setText(0, "Other");
    EXPECT_EQ(fixed->GetName().Utf8(), before);
    EXPECT_EQ(Item(fixed)->text(0).toStdString(), before);
  }
  EXPECT_TRUE(ctrl_.OnBeginLabelEdit(Item(Fixed()->GetChild(0))));
}

TEST_F(TypeControl, AvailabilityMarksFollowTheSelection) {
  struct Case {
    SelectionCensus census;
    int kind;
    bool computable;
  };
  SelectionCensus none;
  SelectionCensus closed{0, 0, 0, 1, 0, false};
  SelectionCensus relief{0, 0, 1, 0, 0, false};
  // All rows use one control, so marks carry over between them: kind 14 stays unavailable for the
  // first two selections and has to change for the third, while kind 2 changes for the second.
  const Case cases[] = {
      {none, 2, false}, {none, 14, false}, {closed, 2, true}, {closed, 14, false}, {relief, 14, true},
  };
  for (const Case& c : cases) {
    ctrl_.MarkAvailability(ctrl_.RootItem(), c.census);
    CPNodeTypePcr* type = Available()->FindByKind(c.kind);
    EXPECT_EQ(CTypeTreeCtrl::ImageOf(Item(type)),
              c.computable ? CTypeTreeCtrl::kImageComputable : CTypeTreeCtrl::kImageNotComputable)
        << c.kind;
    // Groups keep their own picture whatever the selection is.
    EXPECT_EQ(CTypeTreeCtrl::ImageOf(Item(Available())), CTypeTreeCtrl::kImageGroup);
  }
}

TEST_F(TypeControl, TooltipOpensAfterTheMouseRestsOverAnItemAndClosesWhenItMoves) {
  host_->show();
  QApplication::setActiveWindow(host_.get());
  view_->setFocus();
  // The test goes on only when the view really has the focus, which the offscreen window gets
  // through the two calls above.
  ASSERT_EQ(QApplication::focusWidget(), view_);
  ASSERT_TRUE(ctrl_.StartTooltipTimer());
  CPNodeTypePcr* type = AvailableAt(2);
  QTreeWidgetItem* item = Item(type);
  view_->scrollToItem(item);
  const QRect rect = view_->visualItemRect(item);
  // A point just right of the icon, so that the pointer rests over the item's label.
  const QPoint over(rect.left() + view_->iconSize().width() + 8, rect.center().y());
  ctrl_.OnMouseMove(over, 10000);
  ctrl_.OnTimer(10900);
  // Exactly 1000 ticks after the move at 10000 is still too early; the tooltip needs more than
  // that and opens at 11001.
  ctrl_.OnTimer(11000);
  EXPECT_TRUE(g_tips.opened.empty());
  ctrl_.OnTimer(11001);
  ASSERT_EQ(g_tips.opened.size(), 1u);
  EXPECT_EQ(g_tips.opened[0], type->GetId());
  // Open: nothing more on the next ticks; a move onto the same point keeps it.
  ctrl_.OnTimer(13000);
  ctrl_.OnMouseMove(over, 13000);
  EXPECT_EQ(g_tips.closes, 0);
  EXPECT_EQ(g_tips.opened.size(), 1u);
  // A move by a single pixel is enough to close it.
  ctrl_.OnMouseMove(over + QPoint(1, 0), 13100);
  EXPECT_EQ(g_tips.closes, 1);
  // Over the selected item: no tooltip, and the rest time starts again.
  Select(type);
  ctrl_.OnMouseMove(over, 20000);
  ctrl_.OnTimer(21500);
  // Only 900 ticks after the previous one, which started the rest anew because the pointer was
  // over the selected item.
  ctrl_.OnTimer(22400);
  EXPECT_EQ(g_tips.opened.size(), 1u);
  // While the context menu is open, rest does not count.
  view_->clearSelection();
  ctrl_.SetMenuActive(true);
  // The tick with the menu open restarts the rest at 30000. So 30500 is too early, although the
  // mouse has not moved since 20000, and 31001 opens the tooltip.
  ctrl_.OnTimer(30000);
  ctrl_.SetMenuActive(false);
  ctrl_.OnTimer(30500);
  EXPECT_EQ(g_tips.opened.size(), 1u);
  ctrl_.OnTimer(31001);
  EXPECT_EQ(g_tips.opened.size(), 2u);
  // The pointer leaving the view closes the open tooltip on the next tick.
  ctrl_.OnMouseLeave();
  // The time given does not matter here: with the pointer gone, the next tick closes the tooltip
  // whatever the rest time.
  ctrl_.OnTimer(40000);
  EXPECT_FALSE(g_tips.open);
}

}  // namespace
