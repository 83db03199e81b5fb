// CWSelectTool: the "Select a tool" dialog. It shows the tool tree (database and used tools) or,
// with a shape chosen in its display filter, a flat list of the database's tools of that shape.
#pragma once
#include "bdonode.h"
#include "kxdialog.h"
#include "tooltreectrl.h"

class QListWidget;

// The flat tool list of the filter view; each item's data is its node.
class CToolListCtrl : public CWnd {
 public:
  QListWidget* List() const;
  void CreateImageLists();
  // The focused item, -1 when none.
  int GetFocusedItem() const;
  BdONode* NodeAt(int index) const;
  void FillList(BdOBaseOutil* base, int shape);
};

class CWSelectTool : public KxDialog {
 public:
  explicit CWSelectTool(CWnd* parent = nullptr);
  ~CWSelectTool() override;

  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(UINT id, UINT code) override;

  void SelectCurrentTool();
  void ShowViewForFilter();
  bool GetChosenTool(BdOTool& out);
  int FilterShape() const;

  CToolListCtrl m_list;
  CToolTreeCtrl m_tree;
  CComboBox m_filter;
  unsigned m_shapeMask = 255;
  BdOTool m_tool;
  BdOBaseOutil m_base;
  CString m_toolName;
  BdOTool m_currentTool;
  int m_filterShapes[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};
