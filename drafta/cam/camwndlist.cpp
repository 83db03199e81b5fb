/*
 * Keeps a modeless tree of the document's toolpaths and runs commands on the item selected in it.
 * OnInitDialog builds the tree and ties it to the active document through m_link, which later
 * calls use to reach the document and the root. A menu choice goes through OnCommand to a handler
 * that looks up the selected object afresh and gets its parameter record with RecordOf, so a lone
 * toolpath and a group can share a path. In the other direction, FollowAction receives undo stack
 * actions and rebuilds the affected branch from the document's objects. Closing is deferred:
 * OnClose detaches the window at once, and the object deletes itself from the event loop.
 */
#include "cam/camwndlist.h"

#include <fcntl.h>
#include <unistd.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeWidget>

#include "cam/camwindows.h"
#include "cam/toolpathreport.h"
#include "cam/toolpathsimulation.h"
#include "cam/camwndcreate.h"
#include "cam/computeobjects.h"
#include "cam/machininghandover.h"
#include "cam/machiningfiles.h"
#include "cam/typesselection.h"
#include "document/docstructure.h"
#include "document/draftadoc.h"
#include "gx.h"
#include "objects/calque.h"
#include "objects/zone.h"
#include "objects/support.h"
#include "objects/toolpath.h"
#include "objects/travail.h"
#include "parampcr.h"
#include "records/pcrkinds.h"
#include "records/pcrrecord.h"
#include "records/recordfactory.h"
#include "shell/mainframe.h"
#include "toolra.h"
#include "shell/selectionlist.h"
#include "shell/snappalettebase.h"
#include "shell/undostack.h"
#include "ui/controls.h"
#include "ui/frame.h"
#include "ui/msgbox.h"
#include "relief/object/vbitmap.h"
#include "relief/grid/zmvectoriel.h"

namespace {

constexpr UINT kFileAccessProblem = 578;        // "Problem during the toolpath file access !"
constexpr UINT kAskOverwrite = 579;             // "Are you sure you want to overwrite current toolpath ?"
constexpr UINT kFileAccessProblemReplace = 580;  // the same text, for the path replacement
constexpr UINT kAskDestroyChildren = 583;       // "Warning, all children will be destroyed !!!"
constexpr UINT kLabelExportFromSimulation = 655;  // ": Export from NC Simulation"
constexpr UINT kNothingToSimulate = 668;          // "No toolpaths to send to simulation  !"

const qv::ui::DialogTemplate kTemplate{CWListToolPath::kTemplateId, "Toolpaths list", {}};

// Null without a main frame, so a caller that uses the frame itself has to test the result, as
// OnModifycompute does before repainting.
CFrameWnd* ActiveFrame() {
  CMainFrame* main = GetMainFrame();
  return main ? main->GetActiveFrame() : nullptr;
}

// The file opens for reading and writing (and is closed again).
bool FileOpensForUpdate(const CString& path) {
  // O_RDWR without O_CREAT makes both a missing file and a read-only one fail here, and no empty
  // file is left behind.
  const int fd = ::open(path.Utf8().c_str(), O_RDWR);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// What a simulation is handed: the item's toolpaths of the tool shapes in the mask, vinyl left
// out, and the selected drawing written as the stock at the smallest precision of the toolpaths of
// shapes 0 to 6 (no stock file without a selection or such a toolpath). The stock file goes with
// the object, or before with RemoveStock.
struct SimulatedToolPaths {
  SimulatedToolPaths(CDraftaDoc& doc, CObDrafta* object, unsigned mask) {
    // The stock needs both a selection and a positive smallest precision. If either is missing,
    // the stock path stays empty and the job carries toolpaths only.
    if (doc.GetSelection()->GetCount() > 0)
      if (const double precision = GetSmallestPrecision(object, kSimulationToolShapes); precision > 0) {
        CStringArray geometry;
        GetTheoGeometryFiles(doc, geometry, doc.GetPathName(), precision, false);
        // Only the first geometry file becomes the stock, and it is the one path that RemoveStock
        // later unlinks.
        if (geometry.GetSize() > 0) stock = geometry[0];
      }
    CollectToolPathFiles(object, files, names, tools, mask, true);
  }
  ~SimulatedToolPaths() { RemoveStock(); }
  // Copying is barred because each copy would unlink the same stock file, possibly while the other
  // still needs it.
  SimulatedToolPaths(const SimulatedToolPaths&) = delete;
  SimulatedToolPaths& operator=(const SimulatedToolPaths&) = delete;
  void RemoveStock() {
    if (!stock.IsEmpty()) ::unlink(stock.Utf8().c_str());
    // Emptying the path makes a second call harmless: after an early RemoveStock, the destructor
    // finds nothing to unlink.
    stock.Empty();
  }

  CString stock;
  CStringArray files, names;
  CPcrToolArray tools;
};

}  // namespace

CWListToolPath::CWListToolPath(CWnd* parent) : KxDialog(kTemplate, parent) {}

// Serves two ways of dying. After OnClose, m_closing is set and the position and the main frame's
// pointer are already dealt with. When the window is deleted directly, both are done here, while
// the dialog still exists to be measured.
CWListToolPath::~CWListToolPath() {
  if (!m_closing) {
    savePosition();
    if (CMainFrame* main = GetMainFrame(); main && main->m_pToolpathListWnd == this) main->m_pToolpathListWnd = nullptr;
  }
  m_treeCtrl.OnDestroy();
  DestroyWindow();
}

BOOL CWListToolPath::Create() { return KxDialog::Create(nullptr); }

CDraftaDoc* CWListToolPath::Document() const { return m_link.GetDocument(); }

BOOL CWListToolPath::OnInitDialog() {
  // The base call comes first because the steps below work on the dialog that GetDialog returns.
  KxDialog::OnInitDialog();
  m_treeCtrl.SetInitialised(true);
  if (QDialog* dialog = GetDialog()) {
    PlaceToolWindowTree(dialog, m_treeCtrl.Create(dialog), IDC_TREE_CALCPATH,
                        [this](const QPoint& at, QTreeWidgetItem* item) { OnContextMenu(at, item); });
  }
  // The size must be set before loadPosition, whose default placement is worked out from the
  // dialog's current width and height.
  SizeToolWindow(GetDialog(), 148, 190);
  loadPosition();
  // The tree fills the window (OnSize).
  LayToolWindowOut(GetDialog(), QSize(64, 64), [this](int cx, int cy) { OnSize(cx, cy); });
  CDraftaDoc* doc = ActiveDraftaDocument();
  // The link gets its document and root before the tree gets the link, and FillItems runs last
  // because it draws on both. Without an active document the root is null.
  m_link.SetDocument(doc);
  m_link.SetRoot(doc ? doc->GetTravail()->GetToolPaths() : nullptr);
  m_treeCtrl.SetLink(&m_link);
  m_treeCtrl.FillItems();
  return TRUE;
}

// Shared entry point for the context menu's commands; OnContextMenu calls it with code 0. Ids not
// listed here go on to the base dialog.
BOOL CWListToolPath::OnCommand(UINT id, UINT code) {
  switch (id) {
    case ID_DELETE: m_treeCtrl.DeleteSelected(); return TRUE;
    case ID_INFO: OnInfo(); return TRUE;
    case ID_MODIFYCOMPUTE: OnModifycompute(); return TRUE;
    case ID_ADDGROUP: m_treeCtrl.AddGroup(); return TRUE;
    case ID_EXPORTDRAFTA: OnExportdrafta(); return TRUE;
    case ID_IMPORTDRAFTA: OnImportdrafta(); return TRUE;
    case ID_FASTMACHINING: FastMachining(); return TRUE;
    case ID_REPLACETOOL: OnReplacetool(); return TRUE;
    case ID_REPORT: OnReport(); return TRUE;
    case ID_SIMUL: OnSimul(); return TRUE;
    case ID_SIMULVOL: OnSimulVol(); return TRUE;
    default: return KxDialog::OnCommand(id, code);
  }
}

// Sizes below 64 are raised to 64 before the margins are taken off. A client area of 200 by 300
// gives a tree at (2, 2) measuring 198 by 298, which ends exactly at the right and bottom edges.
void CWListToolPath::OnSize(int cx, int cy) {
  if (!m_treeCtrl.IsInitialised() || !m_treeCtrl.Tree()) return;
  if (cx < 64) cx = 64;
  if (cy < 64) cy = 64;
  m_treeCtrl.Tree()->setGeometry(2, 2, cx - 2, cy - 2);
}

CObDrafta* CWListToolPath::SelectedObject() const { return CCalcTreeCtrl::ObjectOf(m_treeCtrl.GetSelectedItem()); }

// The record still belongs to the toolpath or group, so callers that edit it freely work on a
// clone. A null object fails both casts and gives null, which lets OnInfo call this before testing
// its object.
CParamPcr* CWListToolPath::RecordOf(CObDrafta* object) {
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) return toolpath->GetParamPcr();
  if (auto* group = dynamic_cast<CToolPathCtn*>(object)) return group->GetParamPcr();
  return nullptr;
}

// ---- following the document

void CWListToolPath::Regenere(CObDrafta* container) {
  // A container without children returns before the tree is touched; removals come through Delete
  // instead.
  if (!container || container->GetChildCount() == 0) return;
  QTreeWidgetItem* item = m_treeCtrl.FindItem(container);
  if (!item) return;
  // The whole branch is thrown away and rebuilt, so item pointers below this container are stale
  // afterwards. The container's own item survives and can still be scrolled to.
  m_treeCtrl.DeleteChildItems(item);
  if (auto* ctn = dynamic_cast<CToolPathCtn*>(container)) m_treeCtrl.InsertChildren(ctn, item, false);
  m_treeCtrl.Tree()->scrollToItem(item);
  // A group just added gets its label opened for editing once its item exists, which is only after
  // the rebuild above. The pending mark is cleared even if the item is not found, so a later
  // rebuild does not open an editor unexpectedly.
  if (m_treeCtrl.IsNewGroupPending()) {
    if (QTreeWidgetItem* added = m_treeCtrl.FindItem(m_treeCtrl.GetNewGroup())) {
      m_treeCtrl.Tree()->scrollToItem(added);
      m_treeCtrl.Tree()->editItem(added);
    }
    m_treeCtrl.ClearNewGroupPending();
  }
  if (CDraftaDoc* doc = Document()) doc->UpdateUsedTools();
}

// The object only serves to find its item. The parent's rows are then rebuilt from the parent's
// present children, so the object must already have left its container or it would be listed
// again. An item without a parent is ignored.
void CWListToolPath::Delete(CObDrafta* object) {
  QTreeWidgetItem* item = m_treeCtrl.FindItem(object);
  if (!item || !item->parent()) return;
  // Taken before the deletion below, which destroys `item` along with its siblings.
  QTreeWidgetItem* parentItem = item->parent();
  auto* parent = dynamic_cast<CToolPathCtn*>(CCalcTreeCtrl::ObjectOf(parentItem));
  m_treeCtrl.DeleteChildItems(parentItem);
  if (parent) m_treeCtrl.InsertChildren(parent, parentItem, false);
  if (CDraftaDoc* doc = Document()) doc->UpdateUsedTools();
}

void CWListToolPath::EnsureVisible(CObDrafta* object) {
  if (QTreeWidgetItem* item = m_treeCtrl.FindItem(object)) m_treeCtrl.Tree()->scrollToItem(item);
}

void CWListToolPath::ClearTree() {
  // Clearing below the invisible root removes the top-level items too, while the view itself stays
  // usable.
  if (QTreeWidget* view = m_treeCtrl.Tree()) m_treeCtrl.DeleteChildItems(view->invisibleRootItem());
}

// Each kind uses the member that names what changed: the container for a rebuild, the old object
// for a removal. An insertion also scrolls to the new object, since it may land anywhere among its
// siblings.
void CWListToolPath::FollowAction(const CUndoAction& action) {
  switch (action.m_kind) {
    case CUndoAction::kReplace:
    case CUndoAction::kAppend: Regenere(action.m_container); break;
    case CUndoAction::kRemove: Delete(action.m_old); break;
    case CUndoAction::kInsert:
      Regenere(action.m_container);
      EnsureVisible(action.m_new);
      break;
    default: break;
  }
}

// ---- the context menu

CWListToolPath::MenuState CWListToolPath::AllowRigthForPopUp() const {
  MenuState state;
  CObDrafta* object = SelectedObject();
  if (!object) {  // everything that needs an item grayed, the report too
    state.report = false;
    return state;
  }
  state.report = true;
  // Starts from everything allowed and then takes rights away. A group without a record ends with
  // remove, addGroup and report; a group with a creatable record also keeps info and modify. A
  // lone toolpath with such a record, not a sub-structure, keeps them all if the drawing has a
  // selection, and loses only replacePath if it has none.
  state.modify = state.replaceTool = state.replacePath = state.editGeometry = state.addGroup = state.remove =
      state.info = true;
  CParamPcr* record = RecordOf(object);
  if (!record) state.modify = state.info = state.replaceTool = state.editGeometry = state.replacePath = false;
  if (dynamic_cast<CToolPathCtn*>(object)) state.editGeometry = state.replacePath = state.replaceTool = false;
  if (record && record->IsSubStruct()) state.replaceTool = false;
  CDraftaDoc* doc = Document();
  if (!doc || doc->GetSelection()->GetCount() == 0) state.replacePath = false;
  // Modifying opens the parameter sheet and recomputes, so it needs a record whose kind can be
  // created. OnModifycompute repeats this test because it can be reached without the menu.
  if (!record || !IsToolPathKindCreatable(record->GetType())) state.modify = false;
  return state;
}

void CWListToolPath::OnContextMenu(const QPoint& globalPos, QTreeWidgetItem* item) {
  if (m_treeCtrl.IsDragging() || m_treeCtrl.IsEditing()) return;
  // Selecting the item under the cursor must come before the rights are computed, because both
  // AllowRigthForPopUp and the commands read the selection and not this item.
  if (item) m_treeCtrl.SelectItem(item);
  const MenuState s = AllowRigthForPopUp();
  const ToolWindowMenuEntry entries[] = {{"Delete", ID_DELETE, s.remove},
                       {nullptr, 0, false},
                       {"Information ...", ID_INFO, s.info},
                       {"Toolpath report ...", ID_REPORT, s.report},
                       {"Modify computation ...", ID_MODIFYCOMPUTE, s.modify},
                       {nullptr, 0, false},
                       {"Add a group", ID_ADDGROUP, s.addGroup},
                       {nullptr, 0, false},
                       {"Edit toolpath geometry", ID_EXPORTDRAFTA, s.editGeometry},
                       {"Replace tool ...", ID_REPLACETOOL, s.replaceTool},
                       {"Replace path", ID_IMPORTDRAFTA, s.replacePath},
                       {nullptr, 0, false},
                       {"Machining ...", ID_FASTMACHINING, s.machining},
                       {nullptr, 0, false},
                       {"Simulation ...", ID_SIMUL, s.simulation},
                       {"NC simulation ...", ID_SIMULVOL, s.ncSimulation}};
  // RunToolWindowMenu gives 0 when nothing was chosen, and then no command runs.
  if (const UINT chosen = RunToolWindowMenu(GetDialog(), globalPos, entries)) OnCommand(chosen, 0);
}

// ---- commands

void CWListToolPath::FastMachining() {
  CDraftaDoc* doc = Document();
  if (!doc) return;
  CObDrafta* object = SelectedObject();
  // With nothing selected, the root stands in, so the command covers the document's whole toolpath
  // tree. The casts give both branches the common base type that the conditional needs.
  CObject* node = object ? static_cast<CObject*>(object) : static_cast<CObject*>(m_link.GetRoot());
  CMainFrame* main = GetMainFrame();
  const CString path = doc->GetPathName();
  MachineDocumentToolPaths(*doc, node, main, path);
}

// Edits a clone of the record and computes from it, with the selected object passed as the one to
// replace. Each refusal or cancel before the computation returns with the object's own record
// untouched.
void CWListToolPath::OnModifycompute() {
  CObDrafta* object = SelectedObject();
  CDraftaDoc* doc = Document();
  if (!object || !doc) return;
  CParamPcr* record = RecordOf(object);
  if (!record || !IsToolPathKindCreatable(record->GetType())) return;
  if (!EnsureSavedBeforeComputing(*doc)) return;
  CString title = CCalcTreeCtrl::ItemText(object);
  ParamPcrCopy copy;
  copy.record = CloneParamPcr(record);
  if (!copy.record) return;
  // Asked only for a group, whose children the recomputation replaces. It comes before the sheet
  // opens, so a No costs the user no editing.
  if (dynamic_cast<CToolPathCtn*>(object) && AfxMessageBox(kAskDestroyChildren, MB_YESNO) != IDYES) return;
  CVbitmap* relief = ReliefToMachine(doc, copy.record->GetType());
  const int projection = GetProjectionMode(doc, copy.record->GetType());
  CFrameWnd* frame = ActiveFrame();
  if (!PATHRAViewAndEditStructPcr(frame, copy.record, title, relief, projection, DocumentUnit(*doc), true)) return;
  if (frame && frame->GetWidget()) frame->GetWidget()->repaint();
  // Tested again because the sheet works on the copy and may have changed its type since the first
  // test.
  if (!IsToolPathKindCreatable(copy.record->GetType())) return;
  CString documentPath = doc->GetPathName();
  CWCreateToolPath::ComputeToolPathRecord(*doc, copy.record, relief, documentPath, title, false, this, object);
}

void CWListToolPath::OnReplacetool() {
  auto* toolpath = dynamic_cast<CToolPath*>(SelectedObject());
  CDraftaDoc* doc = Document();
  CParamPcr* record = toolpath ? toolpath->GetParamPcr() : nullptr;
  // The menu grays this command for sub-structures; IsGamme records are turned away only here.
  if (!doc || !record || record->IsSubStruct() || record->IsGamme()) return;
  const std::string name = toolpath->GetTool().GetToolName().Utf8();
  BdOTool tool;
  record->GetTool(tool, 0);
  // The dialog edits the local `tool`. Any result other than 1 leaves the record, the toolpath and
  // the file as they were.
  if (BdOOutilDlg(this, DocumentUnit(*doc), name.c_str(), &tool, kEveryToolShape) != 1) return;
  // The new tool is written in three places: the record, the toolpath object and the toolpath's
  // file. Leaving one out would make them disagree about the tool. The used tools are refreshed
  // last, once all three match.
  record->SetTool(0, tool);
  toolpath->SetParams(toolpath->GetFileName(), toolpath->GetTitle(), tool, toolpath->IsComputed(), record);
  StampToolIntoToolPathFile(toolpath->GetFilePath(), tool, -1);
  doc->UpdateUsedTools();
}

void CWListToolPath::OnExportdrafta() {
  auto* toolpath = dynamic_cast<CToolPath*>(SelectedObject());
  CDraftaDoc* doc = Document();
  if (!toolpath || !doc) return;
  // Opened here so that a failure can be reported before the document is changed. The descriptor
  // stays this method's to close after the group has been appended.
  const int fd = ::open(toolpath->GetFilePath().Utf8().c_str(), O_RDWR);
  if (fd < 0) {
    AfxMessageBox(kFileAccessProblem, MB_OK);
    return;
  }
  doc->AppendToolpathGroup(fd);
  ::close(fd);
}

void CWListToolPath::OnImportdrafta() {
  CObDrafta* object = SelectedObject();
  CDraftaDoc* doc = Document();
  if (!object || !doc) return;
  if (AfxMessageBox(kAskOverwrite, MB_YESNO) != IDYES) return;
  auto* toolpath = dynamic_cast<CToolPath*>(object);
  if (!toolpath) return;  // a group: nothing
  const CString path = toolpath->GetFilePath();
  // Checked before the path is overwritten, so an inaccessible file ends the command with a
  // message and no change to the toolpath.
  if (!FileOpensForUpdate(path)) {
    AfxMessageBox(kFileAccessProblemReplace, MB_OK);
    return;
  }
  // A toolpath without a record passes a precision of 0.
  const double precision = toolpath->GetParamPcr() ? toolpath->GetParamPcr()->Precision : 0.0;
  WriteSelectionIntoToolPathFile(*doc, path, precision);
  doc->UpdateAllViews(nullptr);
  toolpath->SetFlags(1);
  toolpath->RefreshBox();
}

// A lone toolpath is shown from its own file and title. A group with a record is shown as one
// unit, with the files, names and tools gathered from below it.
void CWListToolPath::OnInfo() {
  CObDrafta* object = SelectedObject();
  CDraftaDoc* doc = Document();
  CParamPcr* record = RecordOf(object);
  if (!object || !doc || !record) return;
  CFrameWnd* frame = ActiveFrame();
  if (auto* toolpath = dynamic_cast<CToolPath*>(object)) {
    CString file = toolpath->GetFilePath(), name = toolpath->GetTitle();
    PATHRAViewStructPcr(frame, record, file, name, DocumentUnit(*doc), true);
    return;
  }
  CStringArray files, names;
  CPcrToolArray tools;
  CollectToolPathFiles(object, files, names, tools, kEveryToolShape, false);
  PATHRAViewStructPcrGamme(frame, record, files, names, tools, DocumentUnit(*doc), true);
}

void CWListToolPath::OnReport() {
  CObDrafta* object = SelectedObject();
  if (!object) return;
  CString report;
  Pathra98BeginToolpathReport(report);
  MakeReportRecurs(object, report, CString());
  Pathra98EndToolpathReport(report);
  Pathra98ShowReport(report);
}

// A group without a record adds no section and only extends the path for its children. A toolpath,
// or a group with a record, gives one section, and such a group is not descended into because its
// files are gathered together.
void CWListToolPath::MakeReportRecurs(CObDrafta* object, CString& report, const CString& path) {
  auto* group = dynamic_cast<CToolPathCtn*>(object);
  CParamPcr* record = RecordOf(object);
  if (group && !record) {
    // From an empty path, a group "A" gives "\A", and a toolpath directly in it is reported under
    // "\A\". A toolpath reported on its own gets just "\".
    const CString inner = path + "\\" + CCalcTreeCtrl::ItemText(object);
    for (int i = 0; i < group->GetChildCount(); ++i) MakeReportRecurs(group->GetChild(i), report, inner);
    return;
  }
  if (!group && !dynamic_cast<CToolPath*>(object)) return;
  CStringArray files, names;
  CPcrToolArray tools;
  CollectToolPathFiles(object, files, names, tools, kEveryToolShape, false);
  CString section, sectionPath = path + "\\", name = group ? CCalcTreeCtrl::ItemText(object) : CString();
  if (Pathra98AddPcrToolpathReport(record, files, names, section, sectionPath, name)) report += section;
}

void CWListToolPath::OnSimul() {
  CObDrafta* object = SelectedObject();
  CDraftaDoc* doc = Document();
  if (!object || !doc) return;
  // The job stays in scope through the PathraSimule call, so the stock file exists while it runs
  // and is unlinked when the method returns.
  SimulatedToolPaths job(*doc, object, kSimulationToolShapes);
  if (job.files.GetSize() == 0) AfxMessageBox(kNothingToSimulate, MB_OK);
  else PathraSimule(job.files, job.names, job.stock, job.tools, ActiveFrame());
}

void CWListToolPath::OnSimulVol() {
  CObDrafta* object = SelectedObject();
  CDraftaDoc* doc = Document();
  if (!object || !doc) return;
  SimulatedToolPaths job(*doc, object, kVolumeToolShapes);
  if (job.files.GetSize() == 0) {
    AfxMessageBox(kNothingToSimulate, MB_OK);
    return;
  }
  ZmVectoriel* map = nullptr;
  {
    docstructure::WaitCursor wait;
    // The box starts inside out so that the first point sets both corners. If no point is found,
    // max minus min stays hugely negative and the test below treats it as nothing to simulate.
    GxVector3 min(1e30, 1e30, 1e30), max(-1e30, -1e30, -1e30);
    PathraGetBoundingBoxParcours(job.files, min, max);
    // A box with no width or no height in the plane cannot give a relief. Depth is not tested, so
    // toolpaths at a single height pass.
    if (max[0] - min[0] < 1e-8 || max[1] - min[1] < 1e-8) {
      job.RemoveStock();
      AfxMessageBox(kNothingToSimulate, MB_OK);
      return;
    }
    int flag = 0;
    map = PathraRender(job.files, job.names, job.stock, job.tools, ActiveFrame(), flag);
  }
  // The rendering is finished, so the stock file goes now instead of waiting for the end of the
  // method. This also covers the return on a null map.
  job.RemoveStock();
  if (!map) return;
  // The map is the caller's: its grid is copied into the new relief and the map released.
  int nx = 0, ny = 0;
  map->GetSize(nx, ny);
  auto* relief = new CVbitmap;
  relief->Set(map->GetOriginX(), map->GetOriginY(), map->GetExtentX(), map->GetExtentY(), nx, ny, map->GetCells());
  delete map;
  relief->SetFlags(1);
  relief->RefreshBox();
  auto* group = new CZone;
  group->AddChild(relief);
  group->RefreshBox();
  CObDrafta* layer = doc->GetCurrentLayer();
  if (!layer) {
    // Nothing has taken the group over yet, so it has to be deleted here. Past this point it is
    // handed to the layer through the undo stack.
    delete group;
    return;
  }
  CUndoStack* undo = doc->GetUndoStack();
  // The append is wrapped in a labelled step, so the user can undo the new relief as one action.
  undo->BeginStep(kLabelExportFromSimulation);
  undo->AddAppend(layer, group);
  undo->EndStep(0);
}

bool CWListToolPath::ReplaceItemForNewPcrs(const CString& name, CParamPcr* record, CStringArray& files,
                                           CPcrToolArray& tools, const int* steps, CObDrafta* object) {
  CDraftaDoc* doc = Document();
  // The leading :: picks the free function; without it the name would resolve to this member.
  // Without a document the result is false and nothing is replaced.
  return doc && ::ReplaceItemForNewPcrs(*doc, name, record, files, tools, steps, object);
}

// ---- placement and closing

void CWListToolPath::loadPosition() {
  WindowPlacementRecord fallback;
  QDialog* dialog = GetDialog();
  const QSize own = dialog ? dialog->size() : QSize();
  const QRect view = ActiveViewClientRect();
  // Places the window 10 pixels inside the view's top-right corner. QRect::right() is the last
  // pixel inside, hence the + 1: for a view 1000 wide starting at 0 and a window 300 wide, right()
  // is 999, left becomes 690 and right 990.
  fallback.left = view.right() + 1 - own.width() - 10;
  fallback.top = view.top() + 10;
  fallback.right = view.right() + 1 - 10;
  fallback.bottom = fallback.top + own.height();
  LoadToolWindowPlacement(*this, kSection, fallback);
}

void CWListToolPath::savePosition() { SaveToolWindowPlacement(*this, kSection); }

void CWListToolPath::OnCancel() {
  // Escape while a drag or a label edit is in progress does not close the window.
  if (m_treeCtrl.IsDragging() || m_treeCtrl.IsEditing()) return;
  OnClose();
}

void CWListToolPath::OnClose() {
  // A second close request may arrive before the queued deletion runs; the flag stops it from
  // saving again and queuing a second delete.
  if (m_closing) return;
  m_closing = true;
  // Saved while the window is still shown in its final place, before it is hidden.
  savePosition();
  if (QDialog* dialog = GetDialog()) dialog->hide();
  // Cleared at once so that the main frame cannot reach a window about to be deleted. The
  // comparison leaves the pointer alone if it already names another window.
  if (CMainFrame* main = GetMainFrame(); main && main->m_pToolpathListWnd == this) main->m_pToolpathListWnd = nullptr;
  // Deletion waits for the event loop because this may be running inside one of the window's own
  // event handlers, which would otherwise return into a destroyed object.
  QMetaObject::invokeMethod(QCoreApplication::instance(), [this] { delete this; }, Qt::QueuedConnection);
}
