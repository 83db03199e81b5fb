// CDraftaDoc: the drawing document. One drawing is open at a time. The document owns the
// drawing's object tree (a root work plate, CTravail), the undo manager (CUndoStack, which
// holds the selection), the header record of the stored file, and the editing state that the
// canvas tools, the views and the command handlers share: editing mode, current tool and its
// gesture state, snap mode and snapped points, text cursor, selected control points, the relief
// being edited.
//
// The class is declared here whole; its bodies live in several files of this folder:
//   draftadoc.cpp     construction, contents, views and layers, selection queries, points
//   docfile.cpp       the header record, the thumbnail and the font registration
//   docserialize.cpp  the stored form (Serialize): header, font table, root
//   doclifecycle.cpp  new, open, save, models, backup
//   crashrecovery.cpp auto-save, crash copy and lock, emergency save
//   docmodes.cpp, docselection.cpp  editing modes, tools, selection (the block at the end)
#pragma once

#include <string>

#include "afx/collections.h"
#include "afx/cstring.h"
#include "document/docfile.h"
#include "geomclasses/vect.h"
#include "ui/document.h"

class CCalque;
class CCourbe;
class CObDrafta;
class CParagraphe;
class CSelectionList;
class CTravail;
class CUndoStack;
class CVbitmap;
class CWnd;
class CZone;

class CDraftaDoc : public CDocument {
  DECLARE_DYNCREATE(CDraftaDoc)

 public:
  // The mode a document has before any was chosen.
  static constexpr int kNoModeYet = 17061968;
  // Snap mode "no snapping".
  static constexpr int kNoSnap = 7;
  using CursorHandle = void*;

  CDraftaDoc();
  ~CDraftaDoc() override;

  // ---- Contents (framework overrides)
  // Deletes the undo manager and the root, makes a new empty root (its variables table becomes
  // the current one) and a new undo manager on it with the profile's undo level.
  void DeleteContents() override;
  // Stores the flag in the auto-save flag and in the framework's modified flag.
  void SetModifiedFlag(BOOL modified = TRUE) override;

  // The drawing and its undo manager (read directly by the commands).
  CTravail* GetTravail() const { return m_pTravail; }
  CUndoStack* GetUndoStack() const { return m_pUndo; }

  // ---- Views and layers. With no active view these do nothing and answer null or 0.
  CView* GetActiveView() const;
  CCalque* GetCurrentLayer() const;
  void SetCurrentLayer(CCalque* layer);
  int IsCurrentLayerEditable() const;
  // A new layer, not yet in the drawing: named "Layer <n>" after the highest layer number of
  // the drawing (at least 1) plus offset plus 1, unlocked and visible, with that number.
  CCalque* CreateLayer(int offset);
  // Adds a layer made by CreateLayer(0) as one undo step; returns 1.
  int AddNewLayer(int locked, int hidden);

  // ---- Selection queries
  CSelectionList* GetSelection() const;
  int HasSelection() const;
  int GetSelectionCount() const;
  int GetTextSelectionLength() const;
  CCourbe* GetSelectedCurve() const;
  CParagraphe* GetSelectedParagraph() const;
  int IsSelectionOfCurves() const;

  // ---- Prompt in the status bar's message pane
  void SetPrompt(const char* text);
  void SetPromptString(const CString& text);

  // ---- Points of the editing state (setters copy; getters give the stored point)
  void SetReferencePoint(const CVect3D& p) { m_ptReference = p; }
  const CVect3D* GetReferencePoint() const { return &m_ptReference; }
  void SetStartPoint(const CVect3D& p) { m_ptStart = p; }
  const CVect3D* GetStartPoint() const { return &m_ptStart; }
  void SetSnapMode(int mode) { m_nSnapMode = mode; }
  int GetSnapMode() const { return m_nSnapMode; }
  void SetSnapPoint(const CVect3D& p) { m_ptSnap1 = p; }
  void SetSnapPoint2(const CVect3D& p) { m_ptSnap2 = p; }
  void SetSnapPoint3(const CVect3D& p) { m_ptSnap3 = p; }
  const CVect3D* GetSnapPoint() const { return &m_ptSnap1; }
  const CVect3D* GetSnapPoint2() const { return &m_ptSnap2; }
  const CVect3D* GetSnapPoint3() const { return &m_ptSnap3; }
  void SetPickedPoint(const CVect3D& p, double param, CObDrafta* curve) {
    m_ptPicked = p;
    m_dPickedParam = param;
    m_pPickedCurve = curve;
  }
  const CVect3D* GetPickedPoint() const { return &m_ptPicked; }
  double GetPickedParam() const { return m_dPickedParam; }
  CObDrafta* GetPickedCurve() const { return m_pPickedCurve; }

  // ---- The stored form (docserialize.cpp)
  DocFileHeader* GetHeader() { return &m_header; }
  void Serialize(CArchive& ar) override;

  // ---- Lifecycle (doclifecycle.cpp, crashrecovery.cpp)
  BOOL OnNewDocument() override;
  // New drawing from the crash copy when there is one (else from the default model or an
  // empty layer), without the lock handling of OnNewDocument.
  BOOL NewFromCrashCopy();
  BOOL OnOpenDocument(const char* path) override;
  // Saves (the previous file is kept as "<path>.bak" once the new one is complete) and, on
  // success, deletes the crash copy.
  BOOL OnSaveDocument(const char* path) override;
  BOOL DoSave(const char* path, BOOL replace = TRUE) override;
  // Save: the framework's DoFileSave (this DoSave with the path, or a name asked for when it
  // has none or cannot be written).
  void OnFileSave() { DoFileSave(); }
  void OnFileSaveAs() { DoSave(nullptr, TRUE); }  // Save As
  void OnSaveModel();                             // Save model
  // Title of a document opened from a model: "<name> MODEL", no path, modified.
  void SetModelTitle(const char* name);
  const CString& GetModelPath() const { return m_strModelPath; }
  // (Re)arms the auto-save timer and the crash protection for this document.
  void ArmAutoSave();
  // The auto-save flag: set with the modified flag, cleared when the crash copy is written.
  int HasChangedSinceAutoSave() const { return m_bChangedSinceAutoSave; }
  void ClearChangedSinceAutoSave() { m_bChangedSinceAutoSave = 0; }
  // Deletes the crash copy (a missing file is no error).
  static void DeleteCrashCopy();
  // Hands the tools of the drawing's toolpaths to the tool database (CAM bridge).
  void UpdateUsedTools();
  // Whether the last OnOpenDocument fell back to a new drawing after a failed open (it then
  // answers FALSE although the document is usable).
  BOOL OpenFellBack() const { return m_bOpenFellBack; }

  // ---- Fields (after the framework's own)
 protected:
  CWnd* m_pRichEdit = nullptr;        // owned; made by the rich-text paste command
  CWnd* m_pRichFrame = nullptr;       // owned; hidden parent of m_pRichEdit
  int m_nSelectToolFlag = 0;          // kept for the "Selection tool" command
  CTravail* m_pTravail = nullptr;     // owned root
  CUndoStack* m_pUndo = nullptr;      // owned undo manager; holds the selection
  int m_bChangedSinceAutoSave = 0;    // the auto-save writes only while non-zero
  BYTE m_bReturnToRelief = 0;         // point editing entered from relief mode
  CVbitmap* m_pReturnRelief = nullptr;  // not owned
  CString m_strModelPath;             // model file opened or last saved as model
  CVect3D m_ptReference;              // (0, 0, 0)
  CVect3D m_ptStart;                  // (0, 0, 0)
  int m_nSnapMode = kNoSnap;
  CVect3D m_ptSnap1, m_ptSnap2, m_ptSnap3;  // undefined
  CVect3D m_ptPicked;                 // undefined
  double m_dPickedParam = 0;
  CObDrafta* m_pPickedCurve = nullptr;  // not owned
  int m_nTool = 0;
  int m_nPreviousTool = 0;
  int m_nToolStep = 0;
  double m_dToolValue = 0;
  double m_dToolValue2 = 0;
  void* m_pToolData = nullptr;        // belongs to whoever set it
  int m_nToolOption = 0;
  int m_bPreview = 0;
  CursorHandle m_hCursor = nullptr;
  int m_nMode = kNoModeYet;
  int m_nTextStart = 0;
  int m_nTextEnd = 0;
  CObList m_selPoints{10};            // selected control points; not owned
  CVbitmap* m_pEditedRelief = nullptr;  // not owned
  CZone* m_pImportZone = nullptr;     // owned; group of the last object-list import
  DocFileHeader m_header;             // all zero

 protected:
  void BeforeReplace(const char* path) override;

 private:
  // Rebuilds the undo manager on the current root with the profile's undo level.
  void RebuildUndo();
  // Replaces the root by `root` (owned from now on) and rebuilds the undo manager.
  void ReplaceRoot(CTravail* root);
  // Starts a new drawing's header: empty texts, times now, 0 s, thumbnail bytes 67.
  void ResetHeader();
  // Closes the other open document after asking it to save; FALSE when the user cancels.
  BOOL CloseOtherDocument();
  // Fills a new drawing from the crash copy, the default model or an empty layer.
  BOOL FillNewDrawing(bool handleLock, bool handOverTools, bool autoText);
  BOOL m_bOpeningModel = FALSE;       // OnNewDocument is opening the default model
  BOOL m_bOpenFellBack = FALSE;

 public:
  // ==== Editing modes, tools and selection (docmodes.cpp, docselection.cpp) ====
  // Modes: 1 objects, 2 curve points, 3 text, 4 relief, 6 CAM module (kNoModeYet before the
  // first). The canvas reaches the editing state only through these operations. The view
  // notifications they send are described in document/dochints.h.
  // -- Mode (docmodes.cpp)
  int GetMode() const { return m_nMode; }
  // Leaves the current mode and enters `mode`: refreshes the selection, empties it (kept when
  // entering the CAM module), carries the edited curve, text or group over where the modes call
  // for it, then asks the main frame to switch its palette sets (also when the mode is equal).
  void SetMode(int mode);
  // The default tool of the current mode: 2 objects, 3 points, 4 text, 5 relief, 7 CAM.
  int GetDefaultTool() const;
  // Edits the selected paragraph (or, in the automatic text mode of the Dravenmark workspace,
  // the last paragraph of the current layer) with the whole text selected, or starts a text
  // command when there is none.
  void EnterTextMode();
  void SetReturnToRelief(BYTE flag) { m_bReturnToRelief = flag; }
  BYTE IsReliefPending() const { return m_bReturnToRelief; }
  void SetReturnRelief(CVbitmap* relief) { m_pReturnRelief = relief; }
  CVbitmap* GetPendingRelief() const { return m_pReturnRelief; }

  // -- Tools (docmodes.cpp). Events go to the active view's canvas; without an active view only
  // the fields change. Event 51 always comes with the canvas's feedback dropped.
  // Event 51 to the current tool; tool = `tool`, no previous tool, step 0; event 50.
  void SetTool(int tool);
  // Runs `tool` until EndTemporaryTool brings the current one back. Tool 1001 is refused in
  // the relief and CAM modes.
  void SetTemporaryTool(int tool);
  void EndTemporaryTool();
  // For a tool's own deactivate handler: tool = `tool`, no previous tool, step 0, then events
  // 50 and 51 to the new tool.
  void ReplaceTool(int tool);
  int GetTool() const { return m_nTool; }
  int GetPreviousTool() const { return m_nPreviousTool; }
  void SetToolStep(int step) { m_nToolStep = step; }
  int GetToolStep() const { return m_nToolStep; }
  void SetToolValue(double value) { m_dToolValue = value; }
  double GetToolValue() const { return m_dToolValue; }
  void SetToolValue2(double value) { m_dToolValue2 = value; }
  double GetToolValue2() const { return m_dToolValue2; }
  // Holds `block`. With freeOld non-zero the block held so far is released with std::free (a
  // tool that asks for this allocates its blocks with std::malloc); otherwise it stays with
  // whoever set it.
  void SetToolData(void* block, int freeOld);
  void* GetToolData() const { return m_pToolData; }
  void SetToolOption(int option) { m_nToolOption = option; }
  int GetToolOption() const { return m_nToolOption; }
  void SetPreview(int preview) { m_bPreview = preview; }
  int IsPreview() const { return m_bPreview; }
  // Cursors: a cursor group of the program's resources, a system cursor, or the current mode's
  // cursor (30984 objects, 30985 points, 120 text, 222 relief, 31037 CAM).
  void SetCursor(int resourceId);
  void SetStandardCursor(const char* name);
  void SetModeCursor();
  CursorHandle GetCursor() const { return m_hCursor; }

  // -- Selection (docselection.cpp). New entries go to the head of the list; commands walk it
  // from the tail, so the object selected first comes first.
  // Selection = that object (or nothing); a paragraph of at most one character that was being
  // edited is discarded first.
  void Select(CObDrafta* object);
  // Selection = the objects of the list, each added at the head in list order.
  void SelectList(CObList& objects);
  // Adds the object at the head of the selection, or takes it out when it is there.
  void ToggleSelect(CObDrafta* object);
  void ToggleSelectList(CObList& objects);
  // The selected control points of point mode (not owned), newest at the head.
  void SelectPoint(CObject* point);
  void SelectPoints(CObList& points);
  void TogglePoint(CObject* point);
  void TogglePointList(CObList& points);
  CObList* GetSelectedPoints() { return &m_selPoints; }

  // -- Edited objects (docselection.cpp): the single selection entry of text and point mode (a
  // paragraph in text mode; never a group in point mode).
  void SetEditedText(CParagraphe* paragraph);
  CParagraphe* GetEditedText() const;
  void SetEditedCurve(CObDrafta* curve);
  CObDrafta* GetEditedCurve() const;
  // Keeps the relief (null is ignored); it is the edited one in relief mode.
  void SetEditedRelief(CVbitmap* relief);
  CVbitmap* GetEditedRelief() const;

  // -- Text cursor (docselection.cpp): two character indices of the edited paragraph; the
  // selected characters run from the smaller to the larger.
  void SetTextSelection(int start, int end) {
    m_nTextStart = start;
    m_nTextEnd = end;
  }
  void GetTextSelection(int& start, int& end) const {
    start = m_nTextStart;
    end = m_nTextEnd;
  }
  // Moves the cursor (clamped to the edited paragraph) and asks the views to redraw what
  // changed: one character hint per character that enters or leaves the selection when only
  // the end moves, else the whole feedback.
  void MoveTextCursor(int start, int end);
  // The character at which the text caret is drawn: see StyleAtCursor.
  static int GetCaretCharIndex(int caret, CParagraphe* paragraph, int* before);

  // -- Marks and descriptions (docselection.cpp)
  // Clamps the text cursor into the edited paragraph, drops the selected points that are not
  // on the edited curve, and toggles the selection feedback (hint 3 with null).
  void RefreshSelection();
  void RedrawAllMarks();                // hint 3 with kAllMarks
  void RedrawMarks(CObject* object);    // hint 3 with the object
  // Describes the selection in the status bar (objects and point modes) and hands its colours
  // to the open colour windows.
  void ShowSelectionInfo();
  // Makes the style at the text cursor, with the defined fields of `style` copied over it, the
  // style for new characters (CursorStyle, BarStyle); with toBars, shows it in the text bar.
  void GetCharAttributes(class CTxtAttrStyle& style, int toBars);
  // Makes this the text document and refreshes the text-bar styles from the text cursor.
  void UpdateTextBars();

  // -- Built with the document's text commands (not in this module)
  // The integer of the work plate's automatic-text record (0: manual text mode).
  int GetVyqParagraph();
  // Removes a paragraph of at most one character (or its group when it is alone there) as one
  // undo step and answers null; otherwise answers the paragraph.
  CParagraphe* DiscardEmptyText(CParagraphe* paragraph);
  // Commands "Automatic text" (33103) and "Free text" (33161): start the creation of a text.
  void OnAutomaticText();
  void OnFreeText();
  // Applies the defined fields of the style to the selected characters of the edited paragraph
  // (or at the text cursor) as one undo step ": Character attribute" (string 16060); its xPos and
  // yPos anchor the text in its frame or move the whole paragraph, kept inside the material. Then
  // refreshes the text bars and, when no character is selected, makes the style the style for
  // new characters and shows it.
  void ApplyCharacterAttributes(const class CTxtAttrStyle& style);
  // Inserts the UTF-16 text (null-terminated) at the text cursor of the edited paragraph as one
  // undo step ": Character insertion" (string 16064).
  void InsertCharacters(const char16_t* text);
  // Gives the selected objects, or the edited curve or text, the colour as one undo step.
  void SetSelectionColor(DWORD colour);  // a COLORREF

  // ==== Document commands. Each group maps its commands in its own Map...Commands (private,
  // below), called by the constructor, and declares its operations in its block here.
  // -- Options, general commands, measurement, information and plug-in launches (docgeneral*.cpp)


  // -- Booleans, offset, material, grid, guides, transforms and alignment (docgeometry*.cpp)


  // -- Linear, circular and curve duplication, multi copies (docduplicate*.cpp)


  // -- Group and combine, contour and text conversions, segmentation and surfaces (docstructure*.cpp)


  // -- The dial generator command (docdial*.cpp)


  // ==== end of document commands ====

  // -- Workspace commands of the shell (shell/dravenmark.cpp)
  // Command 33092: closes the colour palette, objects mode with the selection tool, then turns
  // the Dravenmark mode and the material-limit switch on and reloads the main tool bar.
  void OnDravenmarkMode();
  // Command 33100: objects mode with the selection tool; when the Dravenmark mode is on, the
  // bars are made anew with the mode and the material-limit switch off.
  void OnScrivaneMode();
  // Commands 33105 and 33106: the shapes and the alignment palettes (shown and docked at the top
  // in the Dravenmark mode, where the shapes command also goes back to objects mode).
  void OnShapesPalette();
  void OnAlignmentPalette();

 private:
  // The shell's document commands in the document's command map (shell/dravenmark.cpp).
  void MapShellCommands();
  // The document commands' maps (one per group, see above).
  void MapGeneralCommands();
  void MapGeometryCommands();
  void MapDuplicationCommands();
  void MapStructureCommands();
  void MapDialCommands();
  // The active view's canvas, or null.
  class CDrawCanvas* ToolCanvas() const;
  // Event 51 to the current tool and the canvas's feedback dropped.
  void DeactivateTool();
  void ActivateTool();
  // Hint 2 with a removal or replacement notice naming the object.
  void SendChangeNotice(int kind, CObDrafta* object);
  // ==== end of editing modes, tools and selection ====
};

// Program-wide values of the document core.
// The mode of the last destroyed document (used when the next picks its first mode).
extern int LastDocumentMode;
// The document that the text bars and the font callbacks act on.
extern CDraftaDoc* ActiveTextDocument;
// Name of the backup of a saved file: the path with ".bak" added.
std::string BackupPathFor(const char* path);
