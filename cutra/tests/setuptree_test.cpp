// The machine management window offscreen: installed machines, template groups and commands.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "machlist.h"
#include "machlist_testroot.h"
#include "setupdlg.h"
#include "setuptree.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

// Works the machine window's tree and commands against a private installation and checks the rows,
// the default machine and the files that result. The fixtures write templates to POSTPRO and,
// where a test needs them, machines to CONFIG before the window is created. Installing opens the
// port dialog and then the setup dialog inside OnCommand, so their answers have to be queued with
// WhenModal before the command is sent. Find and Names read the tree by caption, the way a user
// sees it.
void WhenModal(const char* title, std::function<void(QWidget*)> action, int tries = 200) {
  // Each call polls on its own for about a second (201 looks, 5 ms apart) and then gives up
  // silently. Answers for two successive dialogs can therefore be queued together: the second
  // keeps missing until its own window is the active one.
  QTimer::singleShot(5, [=] {
    QWidget* w = QApplication::activeModalWidget();
    // The machine tree has the same title as the setup dialog: it is never the one meant here.
    if (w && w->windowTitle() == QString::fromUtf8(title) && !w->findChild<QTreeWidget*>())
      action(w);
    else if (tries > 0) WhenModal(title, action, tries - 1);
  });
}

QStringList NoPrinters() { return {}; }

class MachineTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetPrinterSource(NoPrinters);
    // One extension is in capitals and the others are not: the scan has to find both. The third
    // template has no TypeMachine and must therefore appear among all machines but in no typed
    // group.
    root.write("POSTPRO/ENGRAVE.MAC", "[Principal]\r\nNomMachine=Engraver\r\nTypeMachine=2\r\n");
    root.write("POSTPRO/CNC.mac", "[Principal]\r\nNomMachine=Mill\r\nTypeMachine=3\r\n");
    root.write("POSTPRO/ANY.mac", "[Principal]\r\nNomMachine=Any\r\n");
  }
  void TearDown() override { SetPrinterSource(nullptr); }
  // Writes the files of slots 0, 2 and 5 whatever the list says. A slot counts as installed when
  // the list names it, not because its file exists. Each entry in the list must end with CR LF,
  // since the next section follows directly.
  void installed(const char* list) {
    root.write("CONFIG/CUTRA.INI", std::string("[ListMachine]\r\n") + list + "[MACHINING]\r\nDEFMACHINE=2\r\n");
    for (int slot : {0, 2, 5})
      root.write("CONFIG/MAC#" + std::to_string(slot) + ".MAH",
                 "[Principal]\r\nNomMachine=Slot" + std::to_string(slot) + "\r\n");
  }
  MachineTestRoot root;
};

// Ends each caption with a bar, so one string comparison covers the number, the order and the text
// of the top rows.
std::string Names(QTreeWidget* tree) {
  std::string out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out += tree->topLevelItem(i)->text(0).toStdString() + "|";
  return out;
}

// Looks at direct children only and returns the first match, or null, which callers test before
// they use it.
QTreeWidgetItem* Find(QTreeWidgetItem* parent, const char* text) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

TEST_F(MachineTreeTest, InstalledMachinesAboveTheTemplates) {
  // Slots 1, 3 and 4 are gaps below NbMachine=6 and must not produce rows.
  installed("NbMachine=6\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#2=MAC#2.MAH\r\nFicMachine#5=MAC#5.MAH\r\n");
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Names(tree), "Slot0|Slot2|Slot5|Add machine...|");
    // Row 1 is slot 2, the DEFMACHINE written by installed(): rows and slots differ as soon as
    // there are gaps.
    EXPECT_EQ(tree->topLevelItem(1)->data(0, Qt::UserRole + 2).toInt(), 1);  // the default's image
    EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 0);
    // The groups are checked after an expand because expanding is what fills them. Collapsing and
    // expanding again further down must not add them twice.
    tree->expandItem(dlg.GetAddItem());
    QTreeWidgetItem* add = dlg.GetAddItem();
    ASSERT_EQ(add->childCount(), 5);
    QTreeWidgetItem* engravers = Find(add, "Engraver machines...");
    QTreeWidgetItem* all = Find(add, "All machines type...");
    ASSERT_TRUE(engravers && all);
    ASSERT_EQ(engravers->childCount(), 1);
    ASSERT_EQ(all->childCount(), 3);
    EXPECT_EQ(all->child(0)->text(0), "Any");  // alphabetical
    EXPECT_EQ(all->child(1)->text(0), "Engraver");
    // The same template has the same value in both groups: its place in the scan.
    EXPECT_EQ(engravers->child(0)->data(0, Qt::UserRole + 1), all->child(1)->data(0, Qt::UserRole + 1));
    // A group without a matching template is still listed, with no children.
    EXPECT_EQ(Find(add, "Brenvale machines...")->childCount(), 0);
    tree->collapseItem(add);
    tree->expandItem(add);
    EXPECT_EQ(add->childCount(), 5);  // filled once

    tree->setCurrentItem(all->child(0));
    // Adding needs a template as the current item. On an installed machine the button has to be
    // disabled again.
    EXPECT_TRUE(dlg.GetDlgItem(kIdcMachineAdd)->IsWindowEnabled());
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(dlg.GetDlgItem(kIdcMachineAdd)->IsWindowEnabled());
    // The row of slot 0 has the value 1, so the value is not the bare slot number.
    EXPECT_EQ(dlg.SelectedValue(), 1);
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

TEST_F(MachineTreeTest, DeletingTheDefaultMachineChoosesTheNextInstalledOne) {
  // Slot 1 is listed but empty. The search for a new default must pass over it and stop at slot 2.
  root.write("CONFIG/CUTRA.INI",
             "[ListMachine]\r\nNbMachine=3\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#1=\r\nFicMachine#2=MAC#2.MAH\r\n"
             "[MACHINING]\r\nDEFMACHINE=0\r\n");
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Zero\r\n");
  root.write("CONFIG/MAC#2.MAH", "[Principal]\r\nNomMachine=Two\r\n");
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    tree->setCurrentItem(tree->topLevelItem(0));
    // The command acts on the current item, so the row has to be selected first.
    dlg.OnCommand(kIdmMachineDelete, 0);
    EXPECT_EQ(GetDefaultMachine(), 2);
    EXPECT_FALSE(root.exists("CONFIG/MAC#0.MAH"));
    EXPECT_EQ(Names(tree), "Two|Add machine...|");
    // The deletion moved the remaining machine up to row 0.
    tree->setCurrentItem(tree->topLevelItem(0));
    dlg.OnCommand(kIdmMachineDelete, 0);  // the only machine: the default stays on its empty slot
    EXPECT_EQ(GetDefaultMachine(), 2);
    EXPECT_EQ(Names(tree), "Add machine...|");
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

TEST_F(MachineTreeTest, InstallingOpensTheSetupPortFirstAndCancelUndoesIt) {
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    tree->expandItem(dlg.GetAddItem());
    // This pointer is used across all three installs, so the window must leave the template items
    // alive when it adds or removes machine rows.
    QTreeWidgetItem* all = Find(dlg.GetAddItem(), "All machines type...");
    tree->setCurrentItem(Find(all, "Mill"));
    WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); });
    dlg.OnCommand(kIdcMachineAdd, 0);
    // Cancelling removes the file and the row, but the slot stays counted with an empty path. The
    // next install takes that slot: the default becomes 0, and the count reaches 2 only with the
    // machine after it.
    EXPECT_EQ(GetNbMachine(), 1);
    EXPECT_TRUE(GetMachineFilePath(0).IsEmpty());
    EXPECT_FALSE(root.exists("CONFIG/MAC#0.MAH"));
    EXPECT_EQ(Names(tree), "Add machine...|");

    tree->setCurrentItem(Find(all, "Mill"));
    WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });  // "None" kept
    WhenModal("Setup machine", [](QWidget* w) {
      if (auto* ok = qv::ui::FindButton(w, "OK")) ok->click();
    });
    dlg.OnCommand(kIdcMachineAdd, 0);
    EXPECT_EQ(Names(tree), "Mill|Add machine...|");
    // The first machine installed becomes the default and gets the default's image, 1.
    EXPECT_EQ(GetDefaultMachine(), 0);
    EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 1);
    // A second machine leaves the default machine as it was.
    tree->setCurrentItem(Find(all, "Mill"));
    WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    WhenModal("Setup machine", [](QWidget* w) {
      if (auto* ok = qv::ui::FindButton(w, "OK")) ok->click();
    });
    dlg.OnCommand(kIdcMachineAdd, 0);
    EXPECT_EQ(GetNbMachine(), 2);
    EXPECT_EQ(GetDefaultMachine(), 0);
    EXPECT_EQ(tree->topLevelItem(1)->data(0, Qt::UserRole + 2).toInt(), 0);
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

TEST_F(MachineTreeTest, ContextMenus) {
  installed("NbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n");
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    // With a known size, the point (395, 295) used below is inside the tree but under its last
    // row.
    tree->resize(400, 300);
    tree->expandItem(dlg.GetAddItem());
    // Steps a few pixels into the row from its corner, so that the point hits the item itself.
    auto at = [&](QTreeWidgetItem* item) { return tree->visualItemRect(item).topLeft() + QPoint(tree->indentation() + 4, 3); };
    // The result tells which menu belongs to the place: 1 for an installed machine, 2 for a
    // template, 0 for none, as on group captions and empty space.
    EXPECT_EQ(dlg.ContextMenuAt(at(tree->topLevelItem(0))), 1);
    EXPECT_EQ(dlg.ContextMenuAt(at(dlg.GetAddItem())), 0);
    QTreeWidgetItem* all = Find(dlg.GetAddItem(), "All machines type...");
    EXPECT_EQ(dlg.ContextMenuAt(at(all)), 0);
    // An item in a collapsed group has no visible rectangle to aim at, so the group is opened
    // first.
    tree->expandItem(all);
    EXPECT_EQ(dlg.ContextMenuAt(at(all->child(0))), 2);
    EXPECT_EQ(dlg.ContextMenuAt(QPoint(395, 295)), 0);
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

}  // namespace

namespace {

// The models the installation ships, as the test program's private tree holds them.
class ShippedModelTree : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::ui::EnsureApplication();
    SetPrinterSource(NoPrinters);
    // Copies every model into the private root, so an install cannot touch the originals. The
    // directory comes in no defined order, hence the tests look models up by name.
    for (const auto& e : std::filesystem::directory_iterator(std::string(QV_TEST_ROOT) + "/POSTPRO")) {
      const std::string name = e.path().filename().string();
      const std::string text = MachineTestRoot::ReadFile(e.path().string());
      root.write("POSTPRO/" + name, text);
      const std::string path = root.file("POSTPRO/" + name);
      // Name and type are read directly from the copied file, not through the window, which gives
      // the tests an expected list of their own to hold against the tree.
      models.push_back({qv::ProfileGetString(path.c_str(), "Principal", "NomMachine", ""),
                        qv::ProfileGetInt(path.c_str(), "Principal", "TypeMachine", 0)});
    }
  }
  void TearDown() override { SetPrinterSource(nullptr); }
  MachineTestRoot root;
  std::vector<std::pair<std::string, int>> models;
};

TEST_F(ShippedModelTree, EveryModelIsOfferedInItsGroupAndTheEngraverInstalls) {
  // With an empty or wrong directory the loop below would check nothing and still pass.
  ASSERT_GE(models.size(), 20u);
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    ASSERT_NE(tree, nullptr);
    tree->expandItem(dlg.GetAddItem());
    QTreeWidgetItem* add = dlg.GetAddItem();
    const std::pair<const char*, int> groups[] = {
        {"Hpgl based machines...", 1}, {"Cnc machines...", 3}, {"Engraver machines...", 2}};
    QTreeWidgetItem* all = Find(add, "All machines type...");
    ASSERT_NE(all, nullptr);
    // Equal counts together with the search by name show that no model was dropped and no extra
    // one listed.
    EXPECT_EQ(all->childCount(), static_cast<int>(models.size()));
    for (const auto& [name, type] : models) {
      SCOPED_TRACE(name);
      EXPECT_NE(Find(all, name.c_str()), nullptr);
      bool grouped = false;
      for (const auto& [caption, groupType] : groups) {
        QTreeWidgetItem* group = Find(add, caption);
        ASSERT_NE(group, nullptr) << caption;
        const bool listed = Find(group, name.c_str()) != nullptr;
        // Checked in both directions: a model must be in the group of its type and must not be in
        // the other two.
        EXPECT_EQ(listed, type == groupType) << caption;
        grouped = grouped || listed;
      }
      // Fails for a model whose type is not 1, 2 or 3, a file without the key included, since that
      // reads as 0.
      EXPECT_TRUE(grouped);
    }
    // A first start: the ISO engraver added from its group, its port and settings confirmed.
    QTreeWidgetItem* engravers = Find(add, "Engraver machines...");
    QTreeWidgetItem* iso = Find(engravers, "ISO engraver 3 axes");
    ASSERT_NE(iso, nullptr);
    tree->setCurrentItem(iso);
    // Both answers are queued before the command, which returns after the two dialogs have closed.
    WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
    WhenModal("Setup machine", [](QWidget* w) {
      if (auto* ok = qv::ui::FindButton(w, "OK")) ok->click();
    });
    dlg.OnCommand(kIdcMachineAdd, 0);
    EXPECT_EQ(Names(tree), "ISO engraver 3 axes|Add machine...|");
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
  ASSERT_EQ(GetNbMachine(), 1);
  EXPECT_EQ(GetDefaultMachine(), 0);
  // Read after the window has closed: the driver's name and the model's own settings must have
  // passed from the template through the setup dialog's OK into the installed file.
  const std::string installed = MachineTestRoot::ReadFile(GetMachineFilePath(0).Utf8());
  EXPECT_NE(installed.find("DLL=drv_isocode.dll"), std::string::npos);
  EXPECT_NE(installed.find("Ijki=1"), std::string::npos);
}

// Each install puts a machine row above the templates: the templates stay where the user sees
// them, so the next click lands on the model the user aimed at.
TEST_F(ShippedModelTree, TheTemplatesStayInPlaceWhileMachinesComeAndGo) {
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    ASSERT_NE(tree, nullptr);
    // Small enough that the list of models needs scrolling. A tree that shows everything could not
    // reveal a shift.
    tree->resize(300, 200);
    tree->expandItem(dlg.GetAddItem());
    QTreeWidgetItem* all = Find(dlg.GetAddItem(), "All machines type...");
    ASSERT_NE(all, nullptr);
    tree->expandItem(all);
    QTreeWidgetItem* aimed = all->child(all->childCount() / 2);
    tree->scrollToItem(aimed, QAbstractItemView::PositionAtCenter);
    // Proves that the view really is scrolled before the position is measured.
    ASSERT_GT(tree->verticalScrollBar()->value(), 0);
    // Measured in the viewport. A row inserted above moves the item down by a row's height unless
    // the window scrolls along with it.
    const int top = tree->visualItemRect(aimed).top();
    for (int round = 0; round < 2; ++round) {
      tree->setCurrentItem(aimed);
      WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "OK")->click(); });
      WhenModal("Setup machine", [](QWidget* w) {
        if (auto* ok = qv::ui::FindButton(w, "OK")) ok->click();
      });
      dlg.OnCommand(kIdcMachineAdd, 0);
      // One row for each machine so far plus "Add machine...": 2 after the first install, 3 after
      // the second.
      ASSERT_EQ(tree->topLevelItemCount(), round + 2);
      EXPECT_EQ(tree->visualItemRect(aimed).top(), top) << "after install " << round + 1;
    }
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

}  // namespace
