// The tool database editor dialog and its exported entry point.
#include "wdbedit.h"

#include "convert.h"
#include "shell/unitvalues.h"
#include "toolra.h"
#include "toolramodule.h"
#include "toolwidgets.h"
#include "ui/msgbox.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>

using qv::ui::Ctl;

namespace {

const qv::ui::ControlSpec kControls[] = {
    {1003, Ctl::Custom, nullptr, nullptr, nullptr, qv::ui::kNoLabel, kToolTreeClass},
    {1000, Ctl::Button, "Add a tool ..."},
    {1001, Ctl::Button, "Edit tool ..."},
    {1007, Ctl::Button, "Delete item"},
    {1006, Ctl::Button, "Add a group"},
    {1045, Ctl::Button, "OK"},
    {IDCANCEL, Ctl::Button, "Cancel"},
};
const qv::ui::DialogTemplate kTemplate{189, "Tool database", kControls};

}  // namespace

CWDbEdit::CWDbEdit(CWnd* parent) : KxDialog(kTemplate, parent) { RegisterToolraControls(); }
CWDbEdit::~CWDbEdit() = default;

CString CWDbEdit::GetPathFileInConfig(const CString& fileName) { return ToolraConfigPath(fileName); }
CString CWDbEdit::GetPathBdOutil() { return ToolraDatabasePath(); }

void CWDbEdit::DoDataExchange(CDataExchange* pDX) {
  KxDialog::DoDataExchange(pDX);
  DDX_Control(pDX, 1003, m_tree);
}

BOOL CWDbEdit::OnInitDialog() {
  KxDialog::OnInitDialog();
  m_tree.SetMask(m_mask);
  m_tree.InitToolImages();
  m_tree.SetDataBase(&m_base);
  if (QTreeWidget* view = m_tree.Tree())
    QObject::connect(view, &QWidget::customContextMenuRequested, view,
                     [this](const QPoint& at) { m_tree.ShowContextMenu(this, at); });
  RemplissageTree();
  return TRUE;
}

void CWDbEdit::ConvertToolra() { ConvertOldToolList(m_base); }

void CWDbEdit::RemplissageTree() {
  if (m_base.LoadGlobalBD(GetPathBdOutil()) == BdOBaseOutil::kLoadDamaged)
    AfxMessageBox(ToolraString(kIdsDatabaseUnreadable).Utf8(), MB_ICONEXCLAMATION);
  ConvertToolra();
  m_tree.RebuildUsedTools(false);
  m_tree.FillToolTree(&m_base);
}

BOOL CWDbEdit::OnCommand(UINT id, UINT code) {
  if (code != BN_CLICKED) return KxDialog::OnCommand(id, code);
  switch (id) {
    case 1000: m_tree.AddToolItem(); return TRUE;
    case 1006: m_tree.AddGroupItem(); return TRUE;
    case 1001: m_usedToolsChanged = m_tree.EditToolItem(true) || m_usedToolsChanged; return TRUE;
    case 1007: m_tree.DeleteToolItem(); return TRUE;
    case 1045: OnMyok(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

void CWDbEdit::OnOK() {}

void CWDbEdit::OnMyok() {
  // A database that could not be read stays as it is on disk; anything else that cannot be
  // written is said, and the dialog stays open so that nothing is lost unknowingly.
  if (!m_base.IsUnreadable() && !m_base.SaveGlobalBD(GetPathBdOutil())) {
    AfxMessageBox(ToolraString(kIdsDatabaseNotSaved).Utf8(), MB_ICONEXCLAMATION);
    return;
  }
  KxDialog::OnOK();
}

int32_t BdODbEditDlg(CWnd* parent, int32_t unit, int32_t* changed, int32_t mask) {
  ToolraModuleState state;
  // Cancel discards the changes to the used tools as it discards those to the database, so the
  // used-tool list and the caller's document stay alike.
  std::vector<BdOTool> before = UsedToolList();
  CWDbEdit dlg(parent);
  dlg.SetMask(mask);
  SetCurrentUnit(unit);
  dlg.m_usedToolsChanged = false;
  int result = dlg.DoModal();
  bool keep = result == IDOK && dlg.m_usedToolsChanged;
  if (result != IDOK) UsedToolList().swap(before);
  if (changed) *changed = keep ? 1 : 0;
  return result;
}
