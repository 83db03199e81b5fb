// The machine management window offscreen: installed machines, template groups and commands.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <functional>
#include <string>

#include "machlist.h"
#include "machlist_testroot.h"
#include "setupdlg.h"
#include "setuptree.h"
#include "ui/app.h"
#include "ui/modaltest.h"
#include "ui/msgbox.h"

namespace {

void WhenModal(const char* title, std::function<void(QWidget*)> action, int tries = 200) {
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
    root.write("POSTPRO/ENGRAVE.MAC", "[Principal]\r\nNomMachine=Engraver\r\nTypeMachine=2\r\n");
    root.write("POSTPRO/CNC.mac", "[Principal]\r\nNomMachine=Mill\r\nTypeMachine=3\r\n");
    root.write("POSTPRO/ANY.mac", "[Principal]\r\nNomMachine=Any\r\n");
  }
  void TearDown() override { SetPrinterSource(nullptr); }
  void installed(const char* list) {
    root.write("CONFIG/CUTRA.INI", std::string("[ListMachine]\r\n") + list + "[MACHINING]\r\nDEFMACHINE=2\r\n");
    for (int slot : {0, 2, 5})
      root.write("CONFIG/MAC#" + std::to_string(slot) + ".MAH",
                 "[Principal]\r\nNomMachine=Slot" + std::to_string(slot) + "\r\n");
  }
  MachineTestRoot root;
};

std::string Names(QTreeWidget* tree) {
  std::string out;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) out += tree->topLevelItem(i)->text(0).toStdString() + "|";
  return out;
}

QTreeWidgetItem* Find(QTreeWidgetItem* parent, const char* text) {
  for (int i = 0; i < parent->childCount(); ++i)
    if (parent->child(i)->text(0) == text) return parent->child(i);
  return nullptr;
}

TEST_F(MachineTreeTest, InstalledMachinesAboveTheTemplates) {
  installed("NbMachine=6\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#2=MAC#2.MAH\r\nFicMachine#5=MAC#5.MAH\r\n");
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(Names(tree), "Slot0|Slot2|Slot5|Add machine...|");
    EXPECT_EQ(tree->topLevelItem(1)->data(0, Qt::UserRole + 2).toInt(), 1);  // the default's image
    EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 0);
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
    EXPECT_EQ(Find(add, "Brenvale machines...")->childCount(), 0);
    tree->collapseItem(add);
    tree->expandItem(add);
    EXPECT_EQ(add->childCount(), 5);  // filled once

    tree->setCurrentItem(all->child(0));
    EXPECT_TRUE(dlg.GetDlgItem(kIdcMachineAdd)->IsWindowEnabled());
    tree->setCurrentItem(tree->topLevelItem(0));
    EXPECT_FALSE(dlg.GetDlgItem(kIdcMachineAdd)->IsWindowEnabled());
    EXPECT_EQ(dlg.SelectedValue(), 1);
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

TEST_F(MachineTreeTest, DeletingTheDefaultMachineChoosesTheNextInstalledOne) {
  root.write("CONFIG/CUTRA.INI",
             "[ListMachine]\r\nNbMachine=3\r\nFicMachine#0=MAC#0.MAH\r\nFicMachine#1=\r\nFicMachine#2=MAC#2.MAH\r\n"
             "[MACHINING]\r\nDEFMACHINE=0\r\n");
  root.write("CONFIG/MAC#0.MAH", "[Principal]\r\nNomMachine=Zero\r\n");
  root.write("CONFIG/MAC#2.MAH", "[Principal]\r\nNomMachine=Two\r\n");
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    tree->setCurrentItem(tree->topLevelItem(0));
    dlg.OnCommand(kIdmMachineDelete, 0);
    EXPECT_EQ(GetDefaultMachine(), 2);
    EXPECT_FALSE(root.exists("CONFIG/MAC#0.MAH"));
    EXPECT_EQ(Names(tree), "Two|Add machine...|");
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
    QTreeWidgetItem* all = Find(dlg.GetAddItem(), "All machines type...");
    tree->setCurrentItem(Find(all, "Mill"));
    WhenModal("Setup port", [](QWidget* w) { qv::ui::FindButton(w, "Cancel")->click(); });
    dlg.OnCommand(kIdcMachineAdd, 0);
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
    EXPECT_EQ(GetDefaultMachine(), 0);
    EXPECT_EQ(tree->topLevelItem(0)->data(0, Qt::UserRole + 2).toInt(), 1);
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

TEST_F(MachineTreeTest, ContextMenus) {
  installed("NbMachine=1\r\nFicMachine#0=MAC#0.MAH\r\n");
  CMachineTreeDlg dlg;
  qv::ui::RunModal(dlg, [&] {
    QTreeWidget* tree = dlg.GetTree();
    tree->resize(400, 300);
    tree->expandItem(dlg.GetAddItem());
    auto at = [&](QTreeWidgetItem* item) { return tree->visualItemRect(item).topLeft() + QPoint(tree->indentation() + 4, 3); };
    EXPECT_EQ(dlg.ContextMenuAt(at(tree->topLevelItem(0))), 1);
    EXPECT_EQ(dlg.ContextMenuAt(at(dlg.GetAddItem())), 0);
    QTreeWidgetItem* all = Find(dlg.GetAddItem(), "All machines type...");
    EXPECT_EQ(dlg.ContextMenuAt(at(all)), 0);
    tree->expandItem(all);
    EXPECT_EQ(dlg.ContextMenuAt(at(all->child(0))), 2);
    EXPECT_EQ(dlg.ContextMenuAt(QPoint(395, 295)), 0);
    qv::ui::FindButton(dlg.GetDialog(), "Exit")->click();
  });
}

}  // namespace
