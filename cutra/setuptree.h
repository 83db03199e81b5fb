// "Setup machine" (289), the machine management window of the setup command: the installed
// machines at the top of a tree, below "Add machine..." the templates of POSTPRO in five groups.
// Installs, configures, removes a machine and chooses the default machine.
#pragma once
#include <memory>

#include "kxdialog.h"

class QTreeWidget;
class QTreeWidgetItem;
class QPoint;
class QObject;

inline constexpr int kIdcMachineTree = 1330;
inline constexpr int kIdcMachineTreeText = 1336;
inline constexpr int kIdcMachineAdd = 370;
inline constexpr int kIdmMachineProperty = 1331;
inline constexpr int kIdmMachineDefault = 1334;
inline constexpr int kIdmMachineDelete = 1060;

class CMachineTreeDlg : public KxDialog {
 public:
  explicit CMachineTreeDlg(CWnd* parent = nullptr);
  ~CMachineTreeDlg() override;

  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;

  // Rebuilds the installed machines above "Add machine...".
  void RebuildMachines();
  // Expanding "Add machine...": inserts the five template groups once.
  void FillTemplateGroups();
  // The pop-up menu a right click at `pos` (tree coordinates) shows: 0, 1 or 2; selects the item.
  int ContextMenuAt(const QPoint& pos);
  // The value of the selected item: slot + 1, -(template index + 1), or 0.
  long SelectedValue() const;

  QTreeWidget* GetTree() const { return m_tree; }
  QTreeWidgetItem* GetAddItem() const { return m_addItem; }

 private:
  void onSelectionChanged();
  QTreeWidget* m_tree = nullptr;
  QTreeWidgetItem* m_addItem = nullptr;
  bool m_filled = false;
  std::unique_ptr<QObject> m_hooks;
};

// The machine management window, run modally (what CutraSetup shows once the display unit is set).
void RunMachineSetup(CWnd* parent);
