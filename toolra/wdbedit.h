// CWDbEdit: the tool database editor, a modal dialog holding the tool tree of the whole database
// and of the tools used by the current document, with buttons for the tree's commands.
#pragma once
#include "bdonode.h"
#include "kxdialog.h"
#include "tooltreectrl.h"

#include <vector>

class CWDbEdit : public KxDialog {
 public:
  explicit CWDbEdit(CWnd* parent = nullptr);
  ~CWDbEdit() override;

  void SetMask(int mask) { m_mask = mask; }
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Enter does not close the editor; "OK" (1045) saves and closes.
  void OnOK() override;
  void RemplissageTree();
  void OnMyok();
  // Merges an older tool list into the dialog's database (and saves the file).
  void ConvertToolra();

  static CString GetPathFileInConfig(const CString& fileName);
  static CString GetPathBdOutil();

  CToolTreeCtrl m_tree;
  int m_mask = 0xFF;
  BdOBaseOutil m_base;
  bool m_usedToolsChanged = false;
};
