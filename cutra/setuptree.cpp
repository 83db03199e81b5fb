// "Setup machine": the machine management window.
#include "setuptree.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTreeWidget>

#include "machlist.h"
#include "setupdlg.h"
#include "ui/controls.h"

using qv::ui::Ctl;

namespace {

// Shows installed machines and templates in one tree and installs, configures, deletes or makes
// default the selected one. Each row carries a signed number: positive for an installed slot,
// negative for a template, 0 for a heading; the button state, the context menu and the commands
// all decode it. Installed rows are rebuilt after a command changes them, while template rows are
// read once, on the first expansion, and outlive those rebuilds. The machine commands of the menu
// and the button meet in OnCommand, which reads the selection, so the row must be current before a
// command is sent.
constexpr int kImageMachine = 0;
constexpr int kImageDefault = 1;
constexpr int kImageAdd = 2;
constexpr int kImageGroup = 3;
constexpr int kImageTemplate = 5;
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
// Ties the Custom entry of the control table to the factory registered in the constructor; both
// must use the same name.
constexpr const char kTreeClass[] = "CutraMachineTree";

QWidget* MakeTree(QWidget* parent, const qv::ui::ControlSpec&) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(true);
  // Qt emits customContextMenuRequested, which OnInitDialog connects to, only under this policy.
  tree->setContextMenuPolicy(Qt::CustomContextMenu);
  tree->setMinimumSize(320, 240);
  return tree;
}

const qv::ui::ControlSpec kTreeControls[] = {
    {kIdcMachineTree, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kTreeClass},
    {kIdcMachineTreeText, Ctl::Static,
     "\r Install, remove, configure your machine according to your needs.\r Use right mouse button to open "
     "context menu."},
    {kIdcMachineAdd, Ctl::Button, "Add..."},
    {IDOK, Ctl::Button, "Exit"},
};
const qv::ui::DialogTemplate kTreeTemplate{289, "Setup machine", kTreeControls};

QString Q(const CString& s) { return QString::fromUtf8(s.Utf8().c_str()); }

CString Text(UINT id, const char* fallback) {
  CString s;
  if (!s.LoadString(id) || s.IsEmpty()) s = fallback;
  return s;
}

// `children` forces an expand arrow onto a row that is still empty. "Add machine..." depends on
// it: its groups are inserted only when it is expanded, so without the arrow there would be
// nothing to expand.
void SetItem(QTreeWidgetItem* item, const QString& text, int image, long value, bool children) {
  item->setText(0, text);
  item->setData(0, kImageRole, image);
  item->setData(0, kValueRole, static_cast<qlonglong>(value));
  item->setChildIndicatorPolicy(children ? QTreeWidgetItem::ShowIndicator
                                         : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// A null item gives 0 like a heading, so an empty selection needs no case of its own in the
// commands.
long ValueOf(const QTreeWidgetItem* item) { return item ? static_cast<long>(item->data(0, kValueRole).toLongLong()) : 0; }

}  // namespace

CMachineTreeDlg::CMachineTreeDlg(CWnd* parent) : KxDialog(kTreeTemplate, parent) {
  static const bool registered = [] {
    qv::ui::RegisterControlClass(kTreeClass, MakeTree);
    return true;
  }();
  (void)registered;
}

CMachineTreeDlg::~CMachineTreeDlg() = default;

BOOL CMachineTreeDlg::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_tree = qobject_cast<QTreeWidget*>(GetDlgItemWidget(kIdcMachineTree));
  // Reset before the first fill, so that RebuildMachines clears the whole tree instead of looking
  // for an anchor row; the new anchor is then appended below the installed machines.
  m_addItem = nullptr;
  m_filled = false;
  if (!m_tree) return TRUE;
  // Scrolled by pixels, so that keeping the templates in place after an install is exact.
  m_tree->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  RebuildMachines();
  m_addItem = new QTreeWidgetItem(m_tree);
  SetItem(m_addItem, Q(Text(1024, "Add machine...")), kImageAdd, 0, true);
  // Context object of the connections: destroying or replacing it disconnects the lambdas, which
  // hold a raw `this`.
  auto hooks = std::make_unique<QObject>();
  QObject::connect(m_tree, &QTreeWidget::itemExpanded, hooks.get(), [this](QTreeWidgetItem* item) {
    if (item == m_addItem) FillTemplateGroups();
  });
  QObject::connect(m_tree, &QTreeWidget::currentItemChanged, hooks.get(), [this] { onSelectionChanged(); });
  QObject::connect(m_tree, &QWidget::customContextMenuRequested, hooks.get(), [this](const QPoint& pos) {
    // Also makes the clicked row current, which is how OnCommand later knows the machine the menu
    // was opened for.
    const int popup = ContextMenuAt(pos);
    QMenu menu;
    auto add = [&](const char* text, UINT id) {
      QAction* a = menu.addAction(QString::fromUtf8(text));
      // `id` is captured by value because the action fires inside exec, after this helper has
      // returned.
      QObject::connect(a, &QAction::triggered, [this, id] {
        if (id == IDOK) EndDialog(IDOK);
        else OnCommand(id, BN_CLICKED);
      });
    };
    if (popup == 1) {
      add("Property...", kIdmMachineProperty);
      add("Set as default machine", kIdmMachineDefault);
      menu.addSeparator();
      add("Delete this machine", kIdmMachineDelete);
      menu.addSeparator();
    } else if (popup == 2) {
      add("Add this machine", kIdcMachineAdd);
      menu.addSeparator();
    }
    add("Exit dialog", IDOK);
    menu.exec(m_tree->viewport()->mapToGlobal(pos));
  });
  m_hooks = std::move(hooks);
  return TRUE;
}

void CMachineTreeDlg::RebuildMachines() {
  if (!m_tree) return;
  // The installed machines sit above the templates: one more or one less moves every template row,
  // and the next click would land on another machine. The templates stay where the user sees them.
  const int anchorTop = m_addItem ? m_tree->visualItemRect(m_addItem).top() : 0;
  // Only the rows above the anchor go; clearing the tree here would also delete the anchor and the
  // templates below it. takeTopLevelItem merely detaches a row, hence the delete.
  if (m_addItem) {
    while (m_tree->topLevelItemCount() > 0 && m_tree->topLevelItem(0) != m_addItem) delete m_tree->takeTopLevelItem(0);
  } else {
    m_tree->clear();
  }
  const int n = GetNbMachine();
  const int defaultSlot = GetDefaultMachine();
  int position = 0;
  for (int slot = 0; slot < n; ++slot) {
    const CString name = GetMachineName(slot);
    // Unnamed slots get no row, so row and slot numbers can differ: with slot 1 unnamed, slots 0
    // and 2 fill rows 0 and 1 but carry the values 1 and 3.
    if (name.IsEmpty()) continue;
    auto* item = new QTreeWidgetItem();
    SetItem(item, Q(name), slot == defaultSlot ? kImageDefault : kImageMachine, slot + 1, false);
    m_tree->insertTopLevelItem(position++, item);
  }
  if (m_addItem) {
    QScrollBar* bar = m_tree->verticalScrollBar();
    // If the anchor was at 60 and a new 20-pixel row pushed it to 80, the bar advances by 20 and
    // the anchor is back at 60, as far as the bar's range allows.
    bar->setValue(bar->value() + m_tree->visualItemRect(m_addItem).top() - anchorTop);
  }
}

void CMachineTreeDlg::FillTemplateGroups() {
  // The expansion signal comes each time the row is opened; the flag keeps the groups from being
  // inserted twice.
  if (m_filled || !m_addItem) return;
  m_filled = true;
  // Override cursors stack, so each path out of here must reach the restore at the end.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  struct Group {
    UINT id;
    const char* caption;
    int type;  // -1: every template
  } groups[] = {{1025, "Brenvale machines...", 100},
                {1026, "Hpgl based machines...", 1},
                {1027, "Cnc machines...", 3},
                {1028, "Engraver machines...", 2},
                {1029, "All machines type...", -1}};
  for (const Group& g : groups) {
    auto* group = new QTreeWidgetItem(m_addItem);
    SetItem(group, Q(Text(g.id, g.caption)), kImageGroup, 0, true);
    BeginMacScan();
    CString file, name;
    int type = 0;
    // The index counts templates that the filter below skips too, so the value names the scan
    // position and not the row. The third template scanned gets -3 in whichever group it appears,
    // and OnCommand turns that back into index 2.
    for (long index = 0; NextMacFile(file, name, type); ++index) {
      if (g.type >= 0 && type != g.type) continue;
      // Children in the tree's alphabetical order.
      int at = 0;
      while (at < group->childCount() && group->child(at)->text(0).compare(Q(name), Qt::CaseInsensitive) <= 0) ++at;
      auto* item = new QTreeWidgetItem();
      SetItem(item, Q(name), kImageTemplate, -(index + 1), false);
      // The search passes over equal names, so duplicates stay in scan order.
      group->insertChild(at, item);
    }
  }
  QGuiApplication::restoreOverrideCursor();
}

long CMachineTreeDlg::SelectedValue() const { return m_tree ? ValueOf(m_tree->currentItem()) : 0; }

void CMachineTreeDlg::onSelectionChanged() {
  if (CWnd* add = GetDlgItem(kIdcMachineAdd)) {
    // With no current row the button keeps its last state; OnCommand ignores a press then, since
    // the value is 0.
    if (m_tree && m_tree->currentItem()) add->EnableWindow(SelectedValue() < 0);
  }
}

int CMachineTreeDlg::ContextMenuAt(const QPoint& pos) {
  if (!m_tree) return 0;
  QTreeWidgetItem* item = m_tree->itemAt(pos);
  if (!item) return 0;
  // Not the blank area right of the label.
  const QRect label = m_tree->visualItemRect(item);
  const int textWidth = m_tree->fontMetrics().horizontalAdvance(item->text(0)) + 8;
  // With a label starting at 40, a text width of 108 including the margin and an indentation of
  // 20, clicks up to x = 168 count. Further right the selection stays unchanged.
  if (pos.x() > label.left() + textWidth + m_tree->indentation()) return 0;
  m_tree->setCurrentItem(item);
  const long v = ValueOf(item);
  return v < 0 ? 2 : v > 0 ? 1 : 0;
}

BOOL CMachineTreeDlg::OnCommand(UINT id, UINT code) {
  // Read once, before a branch clears the selection or rebuilds the rows, as either would lose the
  // value.
  const long v = SelectedValue();
  auto clearSelection = [this] {
    if (m_tree) m_tree->setCurrentItem(nullptr);
  };
  switch (id) {
    case kIdcMachineAdd: {
      if (v >= 0) return TRUE;
      CString file, name;
      if (!GetMacFileByIndex(static_cast<int>(-v - 1), file, name)) return TRUE;
      int slot = -1;
      if (!AddMachine(file, &slot)) {
        MessageBox((Text(2066, "The machine cannot be installed from ") + file).Utf8().c_str(), nullptr,
                   MB_OK | MB_ICONEXCLAMATION);
        return TRUE;
      }
      // The machine is already installed when its settings open, because the window works on the
      // file of its slot. Any result but IDOK therefore removes it again.
      CMachineSetupDlg setup(this);
      setup.m_machineFile = GetMachineFilePath(slot);
      setup.m_portFirst = 1;
      // A machine added beside others leaves the user's default machine as it is: it becomes the
      // default only where no installed machine is.
      if (setup.DoModal() != IDOK) RemoveMachine(slot);
      else if (const int def = GetDefaultMachine(); def == slot || GetMachineName(def).IsEmpty()) SetDefaultMachine(slot);
      clearSelection();
      RebuildMachines();
      return TRUE;
    }
    case kIdmMachineProperty: {
      if (v <= 0) return TRUE;
      CMachineSetupDlg setup(this);
      setup.m_machineFile = GetMachineFilePath(static_cast<int>(v - 1));
      setup.DoModal();
      // Done whatever the window returned, so the row shows the name the machine has now.
      RebuildMachines();
      clearSelection();
      return TRUE;
    }
    case kIdmMachineDefault:
      if (v <= 0) return TRUE;
      SetDefaultMachine(static_cast<int>(v - 1));
      clearSelection();
      RebuildMachines();
      return TRUE;
    case kIdmMachineDelete: {
      if (v <= 0) return TRUE;
      const int slot = static_cast<int>(v - 1);
      // The default moves to the first other named slot before the removal: deleting default slot
      // 0 while slot 1 is unnamed picks slot 2. If no other machine has a name, the default
      // setting is left alone.
      if (slot == GetDefaultMachine()) {
        const int n = GetNbMachine();
        for (int other = 0; other < n; ++other) {
          if (other != slot && !GetMachineName(other).IsEmpty()) {
            SetDefaultMachine(other);
            break;
          }
        }
      }
      RemoveMachine(slot);
      clearSelection();
      RebuildMachines();
      return TRUE;
    }
    default:
      return KxDialog::OnCommand(id, code);
  }
}

void RunMachineSetup(CWnd* parent) {
  CMachineTreeDlg dlg(parent);
  dlg.DoModal();
}
