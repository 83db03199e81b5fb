// The tool selection dialog and its exported entry points.
#include "selecttool.h"

#include "shell/unitvalues.h"
#include "toolra.h"
#include "toolramodule.h"
#include "toolwidgets.h"
#include "ui/msgbox.h"

#include <QtCore/QTimer>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

#include <cstring>

using qv::ui::Ctl;

namespace {

// Lets the user pick a tool from the database or from the used tools, and hands a copy to the
// caller. Opening the dialog loads both into m_base and builds the filter; the filter then decides
// whether the tree or the flat list is shown, and the choice is read from the view in use. OK
// saves m_base before closing, since the tree can change it. The items of the flat list hold plain
// pointers to m_base's nodes, so the list must be refilled after nodes change.
const qv::ui::ControlSpec kControls[] = {
    {1070, Ctl::DropList, "Display filter"},
    {1003, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kToolTreeClass},
    {1072, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel | qv::ui::kHidden, kToolListClass},
    {IDOK, Ctl::Button, "OK"},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{190, "Select a tool", kControls};

}  // namespace

// ---- The flat list --------------------------------------------------------------------------

QListWidget* CToolListCtrl::List() const { return qobject_cast<QListWidget*>(m_widget); }

void CToolListCtrl::CreateImageLists() {
  if (QListWidget* list = List()) list->setIconSize(QSize(16, 16));
}

int CToolListCtrl::GetFocusedItem() const {
  QListWidget* list = List();
  if (!list || !list->currentItem()) return -1;
  return list->row(list->currentItem());
}

// Turns the stored integer back into the node pointer; it is valid only while that node exists. An
// index of -1, as GetFocusedItem gives without a current item, yields null.
BdONode* CToolListCtrl::NodeAt(int index) const {
  QListWidget* list = List();
  if (!list || index < 0 || index >= list->count()) return nullptr;
  return reinterpret_cast<BdONode*>(list->item(index)->data(Qt::UserRole).value<quintptr>());
}

void CToolListCtrl::FillList(BdOBaseOutil* base, int shape) {
  QListWidget* list = List();
  if (!list || !base) return;
  list->clear();
  // Only the database's root is walked, so used tools do not appear in the flat list.
  for (BdONode* node : ToolsByIndex(base->GetGlobalRoot())) {
    if (node->Tool().GetToolData()->Type != shape) continue;
    // Giving the list as parent appends the item and makes the list its owner.
    auto* item = new QListWidgetItem(ToolImage(shape), QString::fromStdString(node->Tool().GetToolName().Utf8()), list);
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
  }
}

// ---- The dialog -----------------------------------------------------------------------------

CWSelectTool::CWSelectTool(CWnd* parent) : KxDialog(kTemplate, parent) { RegisterToolraControls(); }

CWSelectTool::~CWSelectTool() = default;

void CWSelectTool::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1072, m_list);
  DDX_Control(pDX, 1003, m_tree);
  DDX_Control(pDX, 1070, m_filter);
}

BOOL CWSelectTool::OnInitDialog() {
  // A damaged file only brings a warning: the dialog still opens, and OnOK leaves an unreadable
  // database unsaved.
  if (m_base.LoadGlobalBD(ToolraDatabasePath()) == BdOBaseOutil::kLoadDamaged)
    AfxMessageBox(ToolraString(kIdsDatabaseUnreadable).Utf8(), MB_ICONEXCLAMATION);
  m_tree.SetDataBase(&m_base);
  m_tree.SetMask(static_cast<int>(m_shapeMask));
  // The used tools must be in m_base before ShowViewForFilter runs below, because
  // SelectCurrentTool looks for the current tool among them.
  for (const BdOTool& tool : UsedToolList()) m_base.AddUsedTool(tool);
  KxDialog::OnInitDialog();
  // Enter goes to the focused control (the tree's label editor) rather than to OK.
  if (auto* ok = qobject_cast<QPushButton*>(GetDlgItemWidget(IDOK))) {
    ok->setDefault(false);
    ok->setAutoDefault(false);
  }
  m_filter.ResetContent();
  m_filter.AddString(ToolraString(kIdsFilterAll));
  // Entry 0 is "All", so shapes start at 1 and m_filterShapes follows the combo's positions. Mask
  // 0x40 gives two entries, with m_filterShapes[1] = 6.
  int entry = 1;
  for (int s = 0; s < kToolShapeCount; ++s) {
    if (!(m_shapeMask & (1u << s))) continue;
    m_filter.AddString(ToolraString(kIdsShapeName + static_cast<UINT>(s)));
    m_filterShapes[entry++] = s;
  }
  m_filter.SetCurSel(0);
  m_tree.InitToolImages();
  m_list.CreateImageLists();
  if (QTreeWidget* view = m_tree.Tree()) {
    // The view is the connection's context, so the connection ends with it. A double click on a
    // group finds no tool and does nothing.
    QObject::connect(view, &QTreeWidget::itemDoubleClicked, view, [this](QTreeWidgetItem*, int) {
      if (GetChosenTool(m_tool)) OnOK();
    });
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [this](const QPoint& at) {
      if (m_tree.IsDragging() || FilterShape() >= 0) return;
      m_tree.ShowContextMenu(this, at);
    });
  }
  if (QListWidget* list = m_list.List())
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this](QListWidgetItem*) {
      if (GetChosenTool(m_tool)) OnOK();
    });
  // Comes last: it reads the filter's selection and fills a view that needs its images set up.
  ShowViewForFilter();
  return TRUE;
}

// Gives -1, which means the tree view, both for "All" and for a combo without a selection.
int CWSelectTool::FilterShape() const {
  int sel = m_filter.GetCurSel();
  return sel > 0 && sel < 9 ? m_filterShapes[sel] : -1;
}

// The view in use is refilled at each switch, so the flat list shows edits made in the tree. Going
// back to "All" selects the dialog's current tool again, not the row last clicked in the list.
void CWSelectTool::ShowViewForFilter() {
  int shape = FilterShape();
  if (shape >= 0) {
    m_tree.EnableWindow(FALSE);
    m_tree.ShowWindow(SW_HIDE);
    m_list.EnableWindow(TRUE);
    m_list.ShowWindow(SW_SHOW);
    m_list.FillList(&m_base, shape);
  } else {
    m_tree.EnableWindow(TRUE);
    m_tree.ShowWindow(SW_SHOW);
    m_list.EnableWindow(FALSE);
    m_list.ShowWindow(SW_HIDE);
    SelectCurrentTool();
  }
}

void CWSelectTool::SelectCurrentTool() {
  m_tree.DeleteAllItems();
  m_tree.RebuildUsedTools(false);
  m_tree.FillToolTree(&m_base);
  QTreeWidget* view = m_tree.Tree();
  if (!view) return;
  // Filling scrolled to each new item: without a current tool the dialog opens at the top.
  view->scrollToTop();
  if (m_toolName.IsEmpty()) return;
  QTreeWidgetItem* found = nullptr;
  // The database's node of the tool; else the used tree's node of the tool at its position in the
  // used list; else, for a tool edited in the database since the toolpath took it, the database's
  // tool of that name.
  BdONode* node = m_base.GetGlobalRoot()->GetToolNodeIfExist(m_currentTool);
  if (!node || !m_tree.FindItemByNode(node, found)) {
    found = nullptr;
    const int position = BdOGetIndexOfUsedTool(&m_currentTool);
    const std::vector<BdOTool>& list = UsedToolList();
    node = position >= 0 && static_cast<size_t>(position) < list.size()
               ? m_base.GetUsedRoot()->GetToolNodeIfExistForIndex(list[static_cast<size_t>(position)].GetIndex())
               : nullptr;
    // The search is confined to the used branch, which may be missing, hence the test of its root
    // item.
    if (!node || !m_tree.UsedRootItem() || !m_tree.FindItemByNode(node, found, m_tree.UsedRootItem())) {
      found = nullptr;
      node = m_base.GetGlobalRoot()->IsToolNameExist(m_toolName);
      if (!node || !m_tree.FindItemByNode(node, found)) return;
    }
  }
  m_tree.SelectItem(found);
  view->scrollToItem(found, QAbstractItemView::PositionAtCenter);
  // A view not shown yet has no height to scroll in: scroll again once the dialog is up, so that
  // the tool under the mouse is the current one.
  QTimer::singleShot(0, view, [view] {
    if (view->currentIndex().isValid()) view->scrollTo(view->currentIndex(), QAbstractItemView::PositionAtCenter);
  });
}

// Writes to out only when it returns true. Groups and an empty selection are refused.
bool CWSelectTool::GetChosenTool(BdOTool& out) {
  if (FilterShape() >= 0) {
    BdONode* node = m_list.NodeAt(m_list.GetFocusedItem());
    if (!node) return false;
    out = node->Tool();
    return true;
  }
  BdONode* node = CToolTreeCtrl::NodeOf(m_tree.GetSelectedItem());
  if (!node || node->IsGroup()) return false;
  out = node->Tool();
  return true;
}

// The choice is read again here, so OK without a tool keeps the dialog open. A failed save is
// reported, but the dialog still closes with IDOK and the chosen tool stands.
void CWSelectTool::OnOK() {
  if (!GetChosenTool(m_tool)) return;
  if (!m_base.IsUnreadable() && !m_base.SaveGlobalBD(ToolraDatabasePath()))
    AfxMessageBox(ToolraString(kIdsDatabaseNotSaved).Utf8(), MB_ICONEXCLAMATION);
  EndDialog(IDOK);
}

BOOL CWSelectTool::OnCommand(UINT id, UINT code) {
  if (id == 1070 && code == CBN_SELCHANGE) {
    ShowViewForFilter();
    return TRUE;
  }
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (id) {
    case 1000: m_tree.AddToolItem(); return TRUE;
    case 1006: m_tree.AddGroupItem(); return TRUE;
    case 1001: m_tree.EditToolItem(false); return TRUE;
    case 1007: m_tree.DeleteToolItem(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

// ---- Entry points ---------------------------------------------------------------------------

namespace {

// Mask and unit are set before DoModal, as the dialog reads the mask while it opens. The record of
// the current tool counts only together with a name; chosen is written only on IDOK.
int RunSelection(CWnd* parent, int32_t unit, const char* name, const BdOTool* current, int32_t mask, BdOTool& chosen) {
  CWSelectTool dlg(parent);
  dlg.m_shapeMask = static_cast<unsigned>(mask);
  SetCurrentUnit(unit);
  if (name) {
    dlg.m_toolName = name;
    if (current) dlg.m_currentTool = *current;
  }
  int result = dlg.DoModal();
  if (result == IDOK) chosen = dlg.m_tool;
  return result;
}

}  // namespace

// The tool goes in as the current one and comes out as the chosen one; it is unchanged on Cancel,
// which returns 0.
int32_t BdOOutilDlg(CWnd* parent, int32_t unit, const char* name, BdOTool* tool, int32_t mask) {
  ToolraModuleState state;
  BdOTool chosen;
  if (RunSelection(parent, unit, name, tool, mask, chosen) != IDOK) return 0;
  if (tool) *tool = chosen;
  return 1;
}

// Cancel returns 2 here, not 0. A name that is not null is read first as the current tool's name,
// so it must hold a terminated string; without a record, the tool is found by that name.
int32_t OutilDlg(CWnd* parent, int32_t unit, char* name, int32_t nameSize, TOutil* out, int32_t mask) {
  ToolraModuleState state;
  BdOTool chosen;
  if (RunSelection(parent, unit, name, nullptr, mask, chosen) != IDOK) return 2;
  // The name is cut to the buffer: with a size of 8, "a long laser name" becomes "a long " and its
  // terminator.
  if (name) CopyToBuffer(chosen.GetToolName().Utf8(), name, nameSize);
  if (out) std::memcpy(out, chosen.GetToolData(), sizeof *out);
  return 1;
}
