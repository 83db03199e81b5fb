// CWListToolPath: the modeless window "Toolpaths list". It shows the computed toolpaths of the
// active document (its toolpath container, with groups and toolpaths) in the computed toolpath
// tree, follows the document's undo steps through the view, and offers the toolpath commands on
// each item from its context menu: delete, information, modify computation, add a group, edit the
// toolpath's geometry, replace the tool or the path, machining, the toolpath report and the two
// simulations. The main frame holds at most one
// (`m_pToolpathListWnd`); see cam/camwindows.h.
#pragma once

#include "cam/computeobjects.h"
#include "cam/computetree.h"
#include "kxdialog.h"

class CDraftaDoc;
class CObDrafta;
class CParamPcr;
class CToolPathCtn;
class CUndoAction;

class CWListToolPath : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 487;
  enum : int { IDC_TREE_CALCPATH = 1064 };
  static constexpr UINT kMenuId = 434;
  enum : UINT {
    ID_DELETE = 358,
    ID_INFO = 534,
    ID_REPORT = 33184,
    ID_MODIFYCOMPUTE = 581,
    ID_ADDGROUP = 1006,
    ID_EXPORTDRAFTA = 1063,
    ID_REPLACETOOL = 588,
    ID_IMPORTDRAFTA = 582,
    ID_FASTMACHINING = 591,
    ID_SIMUL = 32916,
    ID_SIMULVOL = 32959,
  };
  static constexpr const char* kSection = "LISTTOOLPATH";

  // The enabling of the context menu's items, in menu order.
  struct MenuState {
    bool remove = false, info = false, report = true, modify = false, addGroup = false, editGeometry = false,
         replaceTool = false, replacePath = false, machining = true, simulation = true, ncSimulation = true;
  };

  explicit CWListToolPath(CWnd* parent = nullptr);
  ~CWListToolPath() override;

  BOOL Create();
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  void OnCancel() override;
  void OnOK() override {}
  // Saves the position, destroys the window, the main frame forgets it; the object goes later.
  void OnClose();
  void OnSize(int cx, int cy);

  // The items below a container that changed are made again.
  void Regenere(CObDrafta* container);
  // After the object left its container: the children of its parent item are made again.
  void Delete(CObDrafta* object);
  void EnsureVisible(CObDrafta* object);
  // Deletes the whole tree: the root item and everything under it.
  void ClearTree();
  // What the view does for each undo action on a toolpath container.
  void FollowAction(const CUndoAction& action);

  MenuState AllowRigthForPopUp() const;
  void OnContextMenu(const QPoint& globalPos, QTreeWidgetItem* item);

  // Machines the selected item's toolpaths (all of them when nothing is selected).
  void FastMachining();
  void OnModifycompute();
  void OnReplacetool();
  void OnExportdrafta();
  void OnImportdrafta();
  void OnInfo();
  // The toolpath report of the selected item, one section per record.
  void OnReport();
  // Appends to the report the sections of the object: a toolpath's or a recorded group's record
  // with its toolpath files; a group without record, the sections of its children under the
  // path with the group's name.
  void MakeReportRecurs(CObDrafta* object, CString& report, const CString& path);
  // The simulation of the selected item's toolpaths, over the selected drawing as the stock.
  void OnSimul();
  // The same rendered as the machined stock, added to the drawing as a relief in one step.
  void OnSimulVol();

  // The item being recomputed replaced by its new version (cam/computeobjects.h).
  bool ReplaceItemForNewPcrs(const CString& name, CParamPcr* record, CStringArray& files, CPcrToolArray& tools,
                             const int* steps, CObDrafta* object);

  void loadPosition();
  void savePosition();

  CCalcTreeCtrl& TreeCtrl() { return m_treeCtrl; }
  LPTreeCalcPcr& Link() { return m_link; }
  // The selected item's object, or null.
  CObDrafta* SelectedObject() const;

 private:
  CDraftaDoc* Document() const;
  // The record of a toolpath, or of a group from a sequence computation; null otherwise.
  static CParamPcr* RecordOf(CObDrafta* object);

  CCalcTreeCtrl m_treeCtrl;
  LPTreeCalcPcr m_link;
  bool m_closing = false;
};
