// CWCreateToolPath: the modeless window "Create toolpath" from which every new toolpath starts.
// It shows the tree of toolpath types, marks the types that can be computed from the current
// selection and, on "Compute ..." (or a double click on a type), opens the CAM plug-in's parameter
// sheet on a copy of the type's record and hands the edited record to a computation request. The
// type remembers the record used, and the tree is written to CONFIG/PathParam.TPP when the window
// goes. The main frame holds at most one (`m_pToolpathTypeWnd`); see cam/camwindows.h.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "cam/typesselection.h"
#include "cam/typestree.h"
#include "cam/typestreectrl.h"
#include "kxdialog.h"

class CDraftaDoc;
class CParamPcr;
class CObDrafta;
class CVbitmap;
class CWListToolPath;
class QDialog;
class QSize;
struct WindowPlacementRecord;

class CWCreateToolPath : public KxDialog {
 public:
  static constexpr UINT kTemplateId = 486;
  enum : int { IDC_TREE_CREATEPATH = 1050, IDC_COMPUTE = 290 };
  // The context menu (resource 429) and its commands.
  static constexpr UINT kMenuId = 429;
  enum : UINT { ID_ADDGROUP = 1006, ID_DELAGROUP = 1007, ID_COPYITEM = 1009, ID_PASTEITEM = 1010 };
  static constexpr UINT kComputeBitmap = 980;
  static constexpr const char* kSection = "CREATETOOLPATH";

  // The enabling of the context menu's items.
  struct MenuState {
    bool addGroup = true;
    bool remove = false;
    bool copy = false;
    bool duplicate = false;
    bool compute = false;
  };

  explicit CWCreateToolPath(CWnd* parent = nullptr);
  ~CWCreateToolPath() override;

  // The modeless window, without parent.
  BOOL Create();
  BOOL OnInitDialog() override;
  BOOL OnCommand(UINT id, UINT code) override;
  // Escape and the close box close the window (position saved, the window destroyed).
  void OnCancel() override;
  void OnOK() override {}

  // Computes the selected type for the document's selection (see the window's description).
  void OnCompute();
  // A double click on the tree computes too.
  void OnDblclkTreeCreatepath() { OnCompute(); }
  // Lays the tree and the button out in a client area of cx by cy pixels.
  void OnSize(int cx, int cy);
  // Saves the position, then destroys the window: the tree goes to PathParam.TPP, the main frame
  // forgets the window and the object is deleted. The object must not be used afterwards.
  void OnClose();

  // Re-marks every type as computable or not from the counts.
  void ChgSelection(int markers, int images, int reliefs, int closedContours, int openContours, bool noSelection);
  MenuState AllowRigthForPopUp() const;
  // Opens the context menu at the global position over the item (null: none) under the cursor.
  void OnContextMenu(const QPoint& globalPos, QTreeWidgetItem* item);

  // The type tree built (PathParam.TPP, else the program's types) and shown, the root expanded.
  void RemplissageTree();
  void loadPosition();
  void savePosition();
  // The stored placement, or the default (10 pixels inside the top-left corner of the view).
  std::string PlacementText() const;

  CTypeTreeCtrl& TreeCtrl() { return m_treeCtrl; }
  CPTreeTypePcr& Tree() { return m_tree; }
  const SelectionCensus& Census() const { return m_census; }
  bool IsInitialised() const { return m_initialised; }

  // Computes the record with the request of its route: the mesh route when the record's
  // UseNewAlgo is set, the file-based route otherwise.
  static void ComputeToolPathRecord(CDraftaDoc& doc, CParamPcr* record, CVbitmap* relief, CString& documentPath,
                                    CString& typeName, bool isNew, CWListToolPath* listWindow, CObDrafta* replaced);

 private:
  CTypeTreeCtrl m_treeCtrl;
  CPTreeTypePcr m_tree;
  SelectionCensus m_census;
  bool m_initialised = false;
  bool m_closing = false;
};

// Shared by the toolpath windows and the Machining command.
// A working copy of a parameter record, freed whichever way the command ends.
struct ParamPcrCopy {
  CParamPcr* record = nullptr;
  ParamPcrCopy() = default;
  ParamPcrCopy(const ParamPcrCopy&) = delete;
  ParamPcrCopy& operator=(const ParamPcrCopy&) = delete;
  ~ParamPcrCopy();
};
// The document's display unit index.
int DocumentUnit(CDraftaDoc& doc);
// A context menu item; a null text is a separator.
struct ToolWindowMenuEntry {
  const char* text;
  UINT id;
  bool enabled;
};
// Runs the menu at the global position; the chosen command id, or 0.
UINT RunToolWindowMenu(QWidget* parent, const QPoint& globalPos, std::span<const ToolWindowMenuEntry> entries);

// Puts the tree view at the top of the window's layout, named by its control id, with the context
// menu requests of the tree and of the rest of the window going to `onMenu` (global position, item
// under the cursor or null).
void PlaceToolWindowTree(QDialog* dialog, QTreeWidget* view, int id,
                         std::function<void(const QPoint&, QTreeWidgetItem*)> onMenu);

// Gives the window its template's size, cx by cy dialog units in the window's font.
void SizeToolWindow(QDialog* dialog, int cx, int cy);
// The window's children placed by `onSize` (client width and height) at each change of its size,
// in place of the template's layout, and once now; the window is never made smaller than `minimum`.
void LayToolWindowOut(QDialog* dialog, const QSize& minimum, std::function<void(int, int)> onSize);

// The window's placement in the profile key "WindowPos" of the section, in the form the shell's
// palettes store (shell/snappalettebase.h): read and applied (`fallback` when the key is absent;
// a value that does not read leaves the template's placement), and written.
void LoadToolWindowPlacement(CDialog& window, const char* section, const WindowPlacementRecord& fallback);
void SaveToolWindowPlacement(CDialog& window, const char* section);
