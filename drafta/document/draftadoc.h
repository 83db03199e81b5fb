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
#include "document/docenums.h"
#include "document/docfile.h"
#include "geomclasses/vect.h"
#include "shell/commandids.h"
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
struct RtfCharacter;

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
  // Closes the drawing: the CAM module's toolpath windows close with it (their open state is
  // kept for the next drawing when the drawing was in the CAM module), then the framework's close.
  void OnCloseDocument() override;
  // Before the framework's question: a relief viewer open on this drawing's relief closes as by
  // its close box, offering its changes back; when the user keeps it open, the drawing stays too.
  BOOL SaveModified() override;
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
  CObDrafta* m_pSymbol = nullptr;     // the symbol the symbol tool places (owned)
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
  // Reads a kept crash copy as a new, untitled and modified drawing (the copy stays where it
  // is); a copy that cannot be read is reported and FALSE answered, the drawing unchanged.
  BOOL ReadKeptCopy(const char* path);
  BOOL m_bOpeningModel = FALSE;       // OnNewDocument is opening the default model
  BOOL m_bOpenFellBack = FALSE;

 public:
  // ==== Editing modes, tools and selection (docmodes.cpp, docselection.cpp) ====
  // Modes: 1 objects, 2 curve points, 3 text, 4 relief, 6 CAM module (kNoModeYet before the
  // first). The canvas reaches the editing state only through these operations. The view
  // notifications they send are described in document/dochints.h.
  // -- Mode (docmodes.cpp)
  DocMode GetMode() const { return static_cast<DocMode>(m_nMode); }
  // Leaves the current mode and enters `mode`: refreshes the selection, empties it (kept when
  // entering the CAM module), carries the edited curve, text or group over where the modes call
  // for it, then asks the main frame to switch its palette sets (also when the mode is equal).
  void SetMode(DocMode mode);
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
  void SetToolData(void* block, bool freeOld);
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
  // The Fill button of the Fill area window: the model of the fill settings tiled over the fill
  // area into the edited relief, as one undo step.
  void FillWithPattern();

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
  void GetCharAttributes(class CTxtAttrStyle& style, bool toBars);
  // Makes this the text document and refreshes the text-bar styles from the text cursor.
  void UpdateTextBars();

  // -- Built with the document's text commands (not in this module)
  // The integer of the work plate's automatic-text record (0: manual text mode).
  int GetVyqParagraph();
  // Removes a paragraph of a group holding no character (or the group when it is alone there) as
  // one undo step ": Create line text" that cancels the step which only created it, and answers
  // null; otherwise answers the paragraph (doctexttools.cpp).
  CParagraphe* DiscardEmptyText(CParagraphe* paragraph);
  // Commands "Automatic text" (ID_AUTO_TEXT) and "Free text" (ID_FREE_TEXT): start the creation of a text.
  void OnAutomaticText();
  void OnFreeText();
  // Applies the defined fields of the style to the selected characters of the edited paragraph
  // (or at the text cursor) as one undo step ": Character attribute" (string 16060); its xPos and
  // yPos anchor the text in its frame or move the whole paragraph, kept inside the material. Then
  // refreshes the text bars and, when no character is selected, makes the style the style for
  // new characters and shows it.
  void ApplyCharacterAttributes(const class CTxtAttrStyle& style);

  // -- Built with the document's curve-point commands (not in this module)
  // Runs the "Point attribute" dialog on the selected control points of the edited curve and
  // applies what it gives back (the point tool's double click).
  void EditPointAttributes();
  // Inserts the UTF-16 text (null-terminated) at the text cursor of the edited paragraph as one
  // undo step ": Character insertion" (string 16064).
  void InsertCharacters(const char16_t* text);

  // ---- relief commands: texturing, facet, sweeping, slices, pattern fill, rendering, perling
  // (commands/relief/relieftexture*.cpp ... reliefperling*.cpp, on the frame of
  // commands/relief/reliefmode.h; mapped by MapReliefWorkCommands). Each works on the edited relief
  // in relief mode, computes into a work copy and records one undo step; a cancelled dialog or a
  // stopped computation leaves the drawing as it was.
  // ID_LINEAR_TEXTURING / ID_CIRCULAR_TEXTURING: the combination mode and the counts, then canvas tool 700 / 701 over
  // the selected reliefs; ID_PROCEDURAL_TEXTURING: the procedural texture sheet into a work copy.
  void OnLinearTexturing();
  void OnCircularTexturing();
  void OnProceduralTexturing();
  // The selected reliefs repeated columns x rows times with the pitch (dx, dy) (tool 700), or
  // count times about the centre, turned or keeping their orientation (tool 701), and combined
  // into the edited relief (inside the selected curves when there are any). Counts below 1 do
  // nothing.
  void ApplyLinearTexturing(double dx, double dy, int rows, int columns);
  void ApplyCircularTexturing(const CVect3D& centre, const CVect3D& reference, int count, int rotate);
  // ID_FACET: a flat face (level, through markers or through the curve's points) laid into the
  // edited relief inside the selected shapes.
  void OnFacet();
  // ID_CURVES_SWEEPING: a profile swept along paths (or fitted to views) into the edited relief; ID_FLAT_SKIN: a band
  // round the edited relief's outline.
  void OnCurvesSweeping();
  void OnFlatSkin();
  // ID_SLICES: the outline of the edited relief at a series of heights as groups of curves; ID_RELIEF_CUT:
  // the part inside the selected curves as a new relief.
  void OnSlices();
  void OnCutRelief();
  // ID_PATTERN_FILL: the "Fill area" window shown or hidden; its Fill button runs ApplyPatternFill (also
  // reached as FillWithPattern). ID_COLOR_MAP: the selected objects drawn into a colour image on the
  // edited relief's grid, placed beside it.
  void OnPatternFill();
  void ApplyPatternFill();
  void OnColorMap();
  // ID_REALISTIC_RENDERING: the realistic renderer (not built: says so at once); ID_LIGHT_DIRECTION: the light of the
  // reliefs' top view; ID_TEST_FOR_TOOL: the relief as a tool could machine it.
  void OnRealisticRendering();
  void OnLightDirection();
  void OnToolTest();
  // ID_PERLING: the selected relief stamped along the selected curve.
  void OnPerling();
 private:
  void MapReliefWorkCommands();
 public:
  // ---- end of relief commands: texturing, facet, sweeping, slices, pattern fill, rendering, perling

  // ==== Document commands. Each group maps its commands in its own Map...Commands (private,
  // below), called by the constructor, and declares its operations in its block here.
  // -- Options, general commands, measurement, information and plug-in launches (docgeneral*.cpp)
  // Command ID_OPTIONS: the options sheet (nothing while the bitmap editor runs).
  void OnOptions();
  // Command ID_SELECT_ALL: every listed child of the current layer becomes the selection.
  void OnSelectAll();
  // Command ID_VECTORIZE_IN_ARCS: asks for the chordal error, then turns the selection's curves and leaf
  // objects into lines and arcs as one undo step ": Vectorisation in arc and segments".
  void OnVectorize();
  // Records, in the open undo step, the replacement of a curve or leaf object by the lines and
  // arcs of the contour engine within VectorizeTolerance, in its colour; a group or layer has
  // its children converted. An object that gives nothing is left as it is. Returns the number
  // of objects whose replacement was recorded.
  int VectorizeObject(CObDrafta* object);
  // The chordal error (metres) last entered for the conversion into lines and arcs; below 1e-7
  // (0 at start) the main frame's export precision is used.
  static double VectorizeTolerance;
  // Command ID_INFORMATION: the information sheet; the working time is brought up to date first.
  void OnInformation();
  // Command ID_VARIABLES: the variables window over the work plate's table.
  void OnVariables();
  // Command ID_SURFACE_TOOLS: shows or hides the main frame's surface tool bar.
  void OnSurfaceToolBar();
  // Command ID_BITMAP_EDITOR (also the selection tool's double click on an image): the bitmap editor over
  // the selected image or relief, or over a new image when nothing is selected; an accepted
  // edit replaces the object (or adds the new image) as one undo step ": Edit bitmap".
  void EditBitmap();
  // The "New Image" dialog with the values remembered from its last use; the new image, or null
  // when it is cancelled.
  class Bmp* NewBitmap();
  // 1 while the bitmap editor runs (the options command then does nothing).
  static int IsBitmapEditorRunning();


  // -- Booleans, offset, material, grid, guides, transforms and alignment (docgeometry*.cpp)

  // Boolean operations and offset (docgeometry_booleans.cpp). The contour engine works in
  // millimetres: the hand-over multiplies by 1000 and the result is divided by 1000.
  // A new contour set filled with the objects of the list, walked from its tail, each object one
  // operand; the precision is the given one when the flag is set and it is at least 1e-7, else
  // the main frame's export precision. -1 when no set is free or the export failed (nothing is
  // kept then); otherwise the caller frees the set.
  int ExportToContourSet(CObList* objects, bool useOwnPrecision, double precision = 0.0);
  // A new group of one curve built from the set's elements (contours closed where they end on
  // their start point); null when the set holds no element.
  CZone* GroupFromContourSet(int set);
  // 1 when a selected object is a bitmap image or a group with one among its direct children.
  int SelectionHasImage();
  // The union, intersection, subtraction or exclusive-or of the selected objects into one new
  // group that replaces them (keepSources: they stay) as one undo step, the new group selected.
  // 0 when nothing was done (images selected, no free set, empty result, unknown operation).
  int BooleanOfSelection(BooleanOp operation, bool keepSources);
  // Offset of the selected objects by distance (>= 0) with corners 0 round, 1 sharp, 2 chamfered
  // on side 0 outer or 1 inner, as for the boolean operations; undo step ": Offset".
  int OffsetSelection(double distance, int corner, int side, bool keepSources);
  // Command ID_OFFSET: the offset dialog with the distance, corner and side kept from the last use.
  void OnOffset();

  // Material, grid and guides (docgeometry_material.cpp).
  // Command ID_MATERIAL: the material dialog, then EditMaterial.
  void OnEditMaterial();
  // One undo step "Edit material": the material replaced by a copy with these values; with
  // adjustComposition, every group of every layer fitted from the old working box into the new
  // one (uniformly when keepRatio is set); then the active view zooms on the material.
  void EditMaterial(const struct MaterialSettings& settings, bool adjustComposition, bool keepRatio);
  // Command ID_GRID: the grid dialog, then EditGrid, then the snap palette refreshed.
  void OnEditGrid();
  // One undo step "Edit grid": the grid replaced by a copy with these values.
  void EditGrid(const CVect3D& steps, const CVect3D& origin, int active, int visible);
  // Guides, each recorded as one undo step; the Make forms record nothing and return a new
  // guide (or a translated clone) that the caller owns.
  class CRepere* MakeGuide(int kind, double value, const CVect3D& anchor);
  // Kind 0 takes the point's y, 1 its x, 2 its z; anchor (0, 0, 0).
  class CRepere* MakeGuideAtPoint(int kind, const CVect3D& point);
  class CRepere* MakeMovedGuide(class CRepere* guide, double dx, double dy, double dz);
  void AddGuide(int kind, double value, const CVect3D& anchor);
  void AddGuideAtPoint(int kind, const CVect3D& point);
  void MoveGuide(class CRepere* guide, double dx, double dy, double dz);
  void RemoveGuide(class CRepere* guide);
  // "Edit guide": the guide replaced by a copy set to (kind, value, anchor).
  void ChangeGuide(class CRepere* guide, int kind, double value, const CVect3D& anchor);
  // "Remove all guide": every guide of the container removed (an empty step when there is none).
  void RemoveAllGuides();
  // Command ID_GUIDE_LAYER (with index 0): the guide dialog showing guide `index`, then the action of the
  // button that closed it.
  void EditGuides(int index);
  // Makes p the drawing's origin: the whole work plate moved by -p. Not undoable.
  void ShiftOrigin(const CVect3D& p);

  // Keeping the selection inside the material, and the selection frame (docgeometry_clamp.cpp).
  // While the keep-inside-material switch (g_nMaterialLimit) is off these change nothing.
  // Shortens (dx, dy) so that the box moved by them stays in the working box; dz is kept.
  void ClampMoveToMaterial(const class CCube3D& box, double& dx, double& dy, double& dz);
  // The factors (at most 1, 1.0 when off) that bring the box's width and height into the
  // working box's; fz is 1.0.
  void ClampScaleToMaterial(const class CCube3D& box, double& fx, double& fy, double& fz);
  // The same on the x and y extent of a frame of four corners.
  void ClampFrameMove(CVect3D* frame, double& dx, double& dy, double& dz);
  void ClampFrameScale(CVect3D* frame, double& fx, double& fy, double& fz);
  void MoveSelectionFrame(CVect3D* frame, double dx, double dy, double dz);
  void ScaleSelectionFrame(CVect3D* frame, double factor, const CVect3D& centre);
  void StretchSelectionFrame(CVect3D* frame, double fx, double fy, double fz, const CVect3D& centre);
  void RotateSelectionFrame(CVect3D* frame, double angle, const CVect3D& centre);

  // Transforms of the selection (docgeometry_transform.cpp).
  // Copy builders: a new owning list of transformed clones of the list's groups, in the list's
  // order. Once an undo step holds the clones the caller empties the list (RemoveAll) and
  // deletes it.
  class CDraftaListDestr* MakeMovedCopies(CObList* groups, double dx, double dy, double dz);
  class CDraftaListDestr* MakeScaledCopies(CObList* groups, double factor, const CVect3D& centre);
  class CDraftaListDestr* MakeRotatedCopies(CObList* groups, double angle, const CVect3D& centre);
  class CDraftaListDestr* MakeAxesScaledCopies(CObList* groups, double fx, double fy, double fz,
                                               const CVect3D& centre);
  class CDraftaListDestr* MakeTransformedCopies(CObList* groups, const class CMat4x4& matrix);
  // Each clone reflected across the line through a and b.
  class CDraftaListDestr* MakeMirroredCopies(CObList* groups, const CVect3D& a, const CVect3D& b);
  // Recording operations, each one undo step in the current layer.
  void MoveObjects(CObList* groups, double dx, double dy, double dz, bool copy);
  void CopyMovedObjects(CObList* groups, double dx, double dy, double dz);
  void ScaleObjects(CObList* groups, double factor, const CVect3D& centre);
  void RotateObjects(CObList* groups, double angle, const CVect3D& centre);
  // Replaces each group in the container that holds it.
  void ScaleObjectsAxes(CObList* groups, double fx, double fy, double fz, const CVect3D& centre);
  // The toolpath vector file open on the descriptor, read into a new group appended to the
  // current layer as one undo step; 0 when it gave no group.
  int AppendToolpathGroup(int fd);
  // Commands ID_FLIP_PLAN "Flip plan", ID_VERTICAL_MIRROR "Vertical mirror", ID_HORIZONTAL_MIRROR "Horizontal mirror"
  // and ID_MIRROR_ALONG_AXIS "Mirror along axis"; copy: Shift held, atEdge: Ctrl held (see the command map).
  void FlipPlan();
  void MirrorSelection(bool vertical, bool copy, bool atEdge);
  void MirrorAlongAxis(bool copy);

  // Alignment, centring on the material, spacing and same size (docgeometry_align.cpp). The
  // reference group is the tail of the selection (the group selected first).
  // how: 0 left, 1 right, 2 top, 3 bottom, 4 centres in x, 5 centres in y.
  void AlignSelection(int how);
  // axis 0: x, 1: y.
  void CentreSelectionOnMaterial(int axis);
  void SpaceSelection(int axis);
  // which: 0 both sizes, 1 width, 2 height.
  void SameSizeSelection(int which);

  // -- Linear, circular and curve duplication, multi copies (docduplicate*.cpp)
  // The copies are clones of the listed groups, taken oldest selected first. The copy makers
  // answer a new owning list of the copies, newest at the head; the Duplicate... operations add
  // them to the current layer as one undo step and select them after the selected objects.
  // Commands ID_DUPLICATION, ID_LINEAR_DUPLICATION, ID_CIRCULAR_DUPLICATION: the duplication tools 23, 24 and 25 (the
  // last two after their dialogs, whose counts become the tool's two values).
  void OnDuplication();
  void OnLinearDuplication();
  void OnCircularDuplication();
  // Preview frames of the canvas tools: each frame is four corners, frames[4 p] to
  // frames[4 p + 3]. The linear one fills the frames of positions 1 to limit - 1 (position
  // p = row * columns + column, moved by (column dx, row dy)); frame 0 is left alone. The
  // circular one fills frames 0 to min(count, capacity) - 1.
  void MakeLinearPreview(const CVect3D corners[4], double dx, double dy, int rows, int columns, CVect3D* frames,
                         int limit);
  void MakeCircularPreview(const CVect3D corners[4], const CVect3D& centre, const CVect3D& anchor, int count,
                           int rotate, CVect3D* frames, int capacity);
  // Row by row in a serpentine, every cell but (0, 0), each moved by (column dx, row dy); with
  // the profile switch DUPLIC/NEWDUPLIC on, one new group holds the children of copies in every
  // cell, (0, 0) included.
  class CDraftaListDestr* MakeLinearCopies(CObList& objects, double dx, double dy, int rows, int columns);
  // Steps 1 to count - 1 around the centre: the anchor moves on its circle, the copies turned
  // about the anchor first when rotate is non-zero.
  class CDraftaListDestr* MakeCircularCopies(CObList& objects, const CVect3D& centre, const CVect3D& anchor,
                                             int count, int rotate);
  void DuplicateLinear(CObList& objects, double dx, double dy, int rows, int columns);
  void DuplicateCircular(CObList& objects, const CVect3D& centre, const CVect3D& anchor, int count, int rotate);
  // Command ID_MULTI_COPY: the matrix wizard, then the copies laid out on one or more plates (each plate
  // after the first on a new layer) in place of the selected objects; with the profile switch
  // MATRIX/NEWMATRIX on, one live multi-copy object per plate.
  void MultiCopy();
  // The same with the Shift or Control key's state given: down, the first copy's plate is
  // anchored by its lower-left corner at the selection's lower-left corner.
  void MultiCopy(bool anchorOnSelection);
  // Edits the live multi-copy object that is the first child of the single selected group with
  // the dialog "Matrix" and replaces it by an updated copy.
  void EditMultiCopy();
  // Command ID_DUPLICATION_ON_CURVE: copies along the curve selected last (see DuplicateOnCurveSelection).
  void DuplicateOnCurve();
  // Selection roles (index 0 the newest): curve, object; curve, marker, object; curve, object B,
  // object A; curve, marker of B, B, marker of A, A. Object A and the markers leave the drawing
  // and count copies of A, blended into B, are laid along the path `distance` apart.
  void DuplicateOnCurveSelection(CObList& selection, double distance, int count, int rotate);
  // Copy i of A, blended i / (count - 1) of the way to B, moved from its reference point (P to
  // Q) onto the path at arc length i distance; turned with the path's normal when rotate is on.
  class CDraftaListDestr* MakeCopiesOnContour(class CContour& path, CObDrafta* A, const CVect3D& P, CObDrafta* B,
                                              const CVect3D& Q, double distance, int count, int rotate);
  // Command ID_BLEND: intermediate steps from the object selected first towards the second.
  void BlendTo();


  // -- Group and combine, contour and text conversions, segmentation and surfaces (docstructure*.cpp)
  // Objects are taken oldest selected first; removals and appends go to the current layer.
  // Each operation below that changes the drawing is one undo step. docstructure.h holds the
  // settings the segmentation and wrapping commands keep.
  // Group (ID_GROUP): the objects' clones in one new group, which becomes the selection; fewer than
  // two objects only beep.
  void GroupSelection(CObList& objects);
  // Ungroup (ID_UNGROUP): each object of two children or more gives one group per child (a child
  // group cloned, any other child wrapped in a new group); the pieces become the selection.
  void UngroupSelection(CObList& objects);
  // Combine (ID_COMBINE): the selected objects melted into one group (MergeIntoGroup), selected.
  void CombineSelection();
  // Adds the children of source to target: a curve's contours join target's first curve (made
  // with the curve's attributes when target has none), a solid's faces join target's solid (a
  // copy when it has none), any other child is cloned.
  void MergeIntoGroup(CZone* target, CObDrafta* source);
  // Uncombine (ID_UNCOMBINE): each object split (SplitObject) into pieces, which become the selection.
  void UncombineSelection();
  // The pieces of source, each added at the head of out: one group per face of a solid, per
  // contour of a curve (with the curve's attributes), per line of a text; a child group is
  // cloned, any other child wrapped in a new group.
  void SplitObject(CObDrafta* source, CObList& out);
  // Moves the contour (a contour of another curve) to the end of the curve, or of the edited
  // curve when curve is null; the contour's curve and group go when it leaves them empty.
  void CombineContourIntoCurve(class CContour* contour, CCourbe* curve);
  // Reverse contour (ID_REVERSE_CONTOUR): every contour of every selected group reversed.
  void ReverseContours();
  // One reversed clone per object, in the list's order; the caller owns the list and what it
  // holds.
  class CDraftaListDestr* MakeReversedCopies(CObList& objects);
  // Convert into curves (ID_CONVERT_INTO_CURVES): nothing for a selection that holds an image; otherwise
  // ConvertSelectionIntoCurves and the sound "SndEnCourbe".
  void ConvertIntoCurves();
  // Replaces the objects by their plain pieces (MakeCurveObjects), which become the selection.
  void ConvertSelectionIntoCurves(CObList& objects);
  // The plain pieces of every object (AddCurveObjects); the caller owns the list.
  class CDraftaListDestr* MakeCurveObjects(CObList& objects);
  // Appends to out the plain pieces of object's children: groups flattened, curves and markers
  // (as a one-point curve) in groups of their own, texts as one group per glyph outline, dials,
  // tables and other generated objects as a clone of what they generated. Returns &out.
  CObList* AddCurveObjects(CObDrafta* object, CObList& out);
  // The colour windows' colour (": Change color"): in objects mode each selected group recoloured,
  // in point and text modes the group of the layer that holds the edited curve or text; other
  // modes record nothing.
  void SetSelectionColor(DWORD colour);  // a COLORREF
  // Envelope (ID_ENVELOPE): the other selected objects mapped from their common box into the area
  // bounded by the four contours of the newest selected object's curve.
  void Envelope();
  // Convert into circle/ellipse/rectangle (ID_CONVERT_INTO_SHAPES): the shape chosen in the conversion dialog.
  void ConvertCurvesToShapes();
  // The conversion itself: 0 circles, 1 ellipses, 2 rectangles.
  void ConvertSelectionToShapes(int shape);
  // Segmentation: every curve of every selected group cut into straight segments no longer
  // than maxLength whose chords stay within maxChordError (metres); also the first step of
  // the wrapping and of the projection onto surfaces.
  void SegmentSelection(double maxChordError, double maxLength);
  // Wrapping (ID_BASIC_MAPPING): the selected curves laid onto the single surface of the solid in the
  // newest selected group, from the marker of the next one.
  void WrapOnSurface();
  // Relief from an image (ID_RELIEF_FROM_IMAGE): a new group holding a relief made from the selected image.
  void ReliefFromImage();
  // Built with the document's text commands (not in this module): leaves the automatic text mode
  // when value is 0 and the user accepts (uncombining the selection itself, as one undo step,
  // and emptying the selection); answers the automatic-text integer afterwards.
  int SetVyqParagraph(int value);


  // -- The dial generator command (docdial*.cpp)
  // Command ID_RULER_DIALER "Ruler\Dialer", also the selection tool's double click on a dial: loads the dial
  // generator plug-in and runs its wizard on the selection (document/docdial.h); tells the user
  // when the plug-in or its greeting entry is missing.
  void RunDialGenerator();

  // ==== Operations and commands for the canvas tools. Each New... builds the object as the only
  // child of a new group and returns the group (owned by the caller, nothing recorded); each
  // Create... clears the selection, appends the same group to the current layer as one undo step
  // and selects it. Lengths in metres, angles in radians.
  // -- Shapes, markers, holes, sketches, double lines and symbols (docshapes*.cpp)
  CObDrafta* NewMarkerZone(double x, double y, double z, int look);
  void CreateMarker(double x, double y, double z, int look);
  CObDrafta* NewHoleZone(double x, double y, double z, double radius, double depth);
  void CreateHole(double x, double y, double z, double radius, double depth);
  // Adds a new hole to the group and updates its box; the box update's result.
  int AddHoleToZone(CObDrafta* zone, double x, double y, double z, double radius, double depth);
  CObDrafta* NewRectangleZone(double x1, double y1, double x2, double y2, double z);
  void CreateRectangle(double x1, double y1, double x2, double y2, double z);
  CObDrafta* NewRoundedRectangleZone(double x1, double y1, double x2, double y2, double radius, double z);
  void CreateRoundedRectangle(double x1, double y1, double x2, double y2, double radius, double z);
  CObDrafta* NewChamferedRectangleZone(double x1, double y1, double x2, double y2, double chamfer, double z);
  void CreateChamferedRectangle(double x1, double y1, double x2, double y2, double chamfer, double z);
  CObDrafta* NewEllipseZone(double x1, double y1, double x2, double y2, double z);
  void CreateEllipse(double x1, double y1, double x2, double y2, double z);
  // The circle of centre (cx, cy) through (px, py).
  CObDrafta* NewCircleZone(double cx, double cy, double px, double py, double z);
  // The ellipse of the circle's bounding square.
  void CreateCircle(double cx, double cy, double px, double py, double z);
  // From (sx, sy) about (cx, cy) to the ray through (ex, ey); counter-clockwise when ccw is 1.
  CObDrafta* NewArcZone(double cx, double cy, int ccw, double sx, double sy, double ex, double ey, double z);
  void CreateArc(double cx, double cy, int ccw, double sx, double sy, double ex, double ey, double z);
  // From the point at angle2 to the point at angle1.
  CObDrafta* NewArcByAnglesZone(double cx, double cy, int ccw, double radius, double angle1, double angle2,
                                double z);
  void CreateArcByAngles(double cx, double cy, int ccw, double radius, double angle1, double angle2, double z);
  // One quadratic segment from the start to the end with the control point.
  CObDrafta* NewQuadraticCurveZone(double cx, double cy, double sx, double sy, double ex, double ey, double z);
  CObDrafta* NewPolygonZone(double cx, double cy, double vx, double vy, int sides, double z);
  void CreatePolygon(double cx, double cy, double vx, double vy, int sides, double z);
  CObDrafta* NewStarZone(double cx, double cy, double innerRadius, double vx, double vy, int points, double z);
  void CreateStar(double cx, double cy, double innerRadius, double vx, double vy, int points, double z);
  CObDrafta* NewArrowZone(double x, double y, double z, double angle, double length, double headWidth,
                          double headLengthLine, double headLengthOutline, double shaftWidth, int style);
  void CreateArrow(double x, double y, double z, double angle, double length, double headWidth,
                   double headLengthLine, double headLengthOutline, double shaftWidth, int style);
  // A smooth curve through the points.
  CObDrafta* NewInterpolatedCurveZone(int count, const CVect3D* points);
  void CreateInterpolatedCurve(int count, const CVect3D* points);
  // The digitised curve: kinds 0 corner, 1 smooth, 2 intermediate point of a smooth span.
  CObDrafta* NewSketchCurveZone(int count, const CVect3D* points, const int* kinds);
  void CreateSketchCurve(int count, const CVect3D* points, const int* kinds);
  class CCourbe* BuildSketchCurve(int count, const CVect3D* points, const int* kinds);
  // A polyline through the points when polyline is set, else the double line (join 0 mitre,
  // 1 bevel, 2 round; cap 0 none, 1 straight, 2 round).
  CObDrafta* NewFreeDrawingZone(const CVect3D* points, int count, int ignored, double left, double right, int join,
                                int cap, int polyline);
  void CreateFreeDrawing(const CVect3D* points, int count, int ignored, double left, double right, int join,
                         int cap, int polyline);
  // A clone of the document's symbol moved by the displacement; InsertSymbol appends it to the
  // current layer as one undo step (the selection is left alone).
  CObDrafta* NewSymbolCopy(double dx, double dy, double dz);
  void InsertSymbol(double dx, double dy, double dz);
  CObDrafta* GetSymbol() const { return m_pSymbol; }
  void SetSymbol(CObDrafta* symbol);

  // -- (tools group: snapping, markers and holes) --
  // Command ID_MARKER "Create marker(point)": the marker tool (62); with Shift or Ctrl held, first
  // the "Draw marker" dialog on the look number kept while the program runs, then the look as
  // the tool value and the tool chosen again so that it reads it.
  void OnCreateMarker();
  // Command ID_HOLES_FOR_FIXATION "Create holes for fixation": the "Draw hole" dialog. Positions ticked: one group
  // of holes there, inset by the margins, as one undo step. None ticked: the diameter and depth
  // are kept and the hole tool (63) places holes of that size by clicks.
  void OnDrilling();
  // The two commands in the document's command map (the constructor calls it).
  void MapMarkerCommands();

  // -- (tools group: selection, point mode and drags) --
  // A clone of the curve in which the counterpart of each listed control point of the curve is
  // moved by (dx, dy, dz) (the cartesian position moves, the weight stays) and added at the tail
  // of moved; listed points of other curves are passed over. The caller owns the clone; null
  // when the object is not a curve.
  class CCourbe* CopyWithMovedPoints(CObDrafta* curve, CObList& points, CObList& moved, double dx, double dy,
                                     double dz);
  // Point mode: the selected points of the edited curve moved by (dx, dy, dz) as one undo step
  // ": Move point" that replaces the curve by its moved copy; the moved points are the selected
  // points afterwards. Nothing when the edited object is not a curve or no point is selected.
  void MoveSelectedPoints(double dx, double dy, double dz);

  // -- (tools group: transforms, duplication, contour cut, delete and move) --
  // Cuts curves at the given places in one undo step (": Insert point"). points: CPtCtr4D* of
  // the contour cut, params: std::malloc'd blocks of one double, the curve parameter of the cut
  // on that contour; entries of the same index belong together. Curves are taken in the order
  // of their first entry; text characters are never cut. With closePieces set and an even count
  // of cuts, the pieces of a closed contour are closed. Both lists are emptied and every block
  // freed (std::free).
  void CutCurvesAtPoints(CPtrArray& points, CPtrArray& params, int closePieces);
  // A new group holding one new curve: one straight segment from (x1, y1, z1) to (x2, y2, z2),
  // its box up to date. Nothing is added to the drawing (rubber bands and previews).
  CZone* NewSegmentZone(double x1, double y1, double z1, double x2, double y2, double z2);

  // -- (tools group: two-point shapes, circles, arcs and star) --
  // The commands of the shape tool bar (docshapecommands.cpp): each selects its canvas tool, after
  // asking for the tool's parameters where the shape needs them; the command of the tool already
  // current goes back to the mode's default tool. Enabled in the objects and relief modes on an
  // editable layer, checked while their tool is current.
  void OnCreateRectangle();         // ID_RECTANGLE, tool 50
  void OnCreateRoundedRectangle();  // ID_ROUNDED_RECTANGLE, tool 51: radius and kind of corners
  void OnCreateEllipse();           // ID_ELLIPSE, tool 52
  void OnCreateCircle();            // ID_CIRCLE, tool 55
  void OnCreateCircle3Points();     // ID_CIRCLE_3_POINTS, tool 56
  void OnCreateCircle2Points();     // ID_CIRCLE_2_POINTS, tool 57 (the command stays disabled)
  void OnCreateArc2Points();        // ID_ARC, tool 58
  void OnCreateArc3Points();        // ID_ARC_3_POINTS, tool 59
  void OnCreatePolygon();           // ID_POLYGON, tool 53: number of sides
  void OnCreateStar();              // ID_STAR, tool 54: number of points
  void OnSketchingTool();           // ID_SKETCHING_TOOL, tool 61 (no toggle)
  void OnFreehandCurve();           // ID_FREEHAND_CURVE, tool 60 (enabled in every mode)
  void OnCreateDoubleLine();        // ID_DOUBLE_LINE, tool 67: with Shift or Ctrl, the line's parameters
  void OnCreateArrow();             // ID_ARROW, tool 66: kind of arrow
  void MapShapeToolCommands();

  // -- (tools group: arrow, freehand, digitised curves and double line) --

  // -- (tools group: text, guides, origin and projections) --
  // Texts, projections onto guides and the origin (doctexttools*.cpp). Every text change builds
  // a modified copy of the edited paragraph and replaces it in its container as one undo step;
  // the copy is the edited text afterwards.
  // Deletes the selected characters, or the one at the text cursor when none is selected
  // (nothing at the end marker): ": Delete character" (string 16062).
  void DeleteCharacter();
  // A copy of the text without the characters between the two cursor indices (the character at
  // the smaller index when they are equal); laid out, box up to date.
  CParagraphe* CopyTextWithoutRange(CParagraphe* text, int start, int end);
  // A copy of the text with the string in place of the characters between the indices, in the
  // style for new characters; both indices end just after the inserted characters.
  CParagraphe* CopyTextWithInsertion(CParagraphe* text, const char16_t* string, int& start, int& end);
  // A new empty text in a new group appended to the current layer at the point, as one undo
  // step ": Create line text" (string 16058): kind 2 vertical, 3 diagonal, other kinds
  // horizontal. Null without a current layer.
  CParagraphe* CreateTextAt(const CVect3D& point, int kind);
  // A text flowed into the box (its x and y extent): a re-framed copy of the paragraph held as
  // tool data, or a new text in a new group; one undo step ": Create line text", then text mode
  // on it with the text tool.
  void CreateTextInBox(const class CCube3D& box);
  // A new text laid along the single curve of the object (a group of one curve), which leaves
  // the drawing in the same undo step ": Create text on curve" (string 16067). Any other object:
  // the message "Could not use this object as base line." and null.
  CParagraphe* CreateTextOnCurve(CObDrafta* object);
  // Shows the text bar and makes this the text document / hides the bar (kept in the Dravenmark
  // mode).
  void EnterTextTool();
  void LeaveTextTool();
  // The diagonal texts' angle (radians), remembered while the program runs.
  static double DiagonalTextAngle;
  // The selected points of the edited curve projected onto the guide, vertically (x kept),
  // horizontally (y kept) or orthogonally, in a copy that replaces the edited curve as one undo
  // step and becomes the edited curve; the selected points are cleared. A point the guide cannot
  // take stays. 0 (nothing done) without an edited curve or guide.
  int ProjectPointsVertically(class CRepere* guide);
  int ProjectPointsHorizontally(class CRepere* guide);
  int ProjectPointsOrthogonally(class CRepere* guide);
  // Makes the point the drawing's origin: every layer, the material, the guides and the grid
  // replaced by copies moved by minus the point, as one undo step ": Move origin".
  void MoveOrigin(const CVect3D& point);

  // -- (tools group: node tools) --
  // Rebuilds the part of one contour between two nodes (docnodetools.cpp), on a copy of the curve
  // that replaces it in one undo step and becomes the edited curve. points: CPtCtr4D* P1, P2 (a
  // node, or for a place the control point of the segment that holds it), then per mode a
  // CVect3D* (entry 2: arc centre in mode 1, control position in mode 2) and a CPtCtr4D* (entry
  // 3: the corner of mode 3). kinds: int*: P1 and P2 are places (1) or nodes (0); entry 2 the
  // arc's turn (1 counter-clockwise) or the cubic flag. params: double* contour parameters of the
  // places, P1's first (P2's already counts the point inserted at P1). side: on a closed contour,
  // 1 takes the part through the start point. Modes: 0 line, 1 arc, 2 Bezier, 3 corner, 4 the
  // smoothing library with progress (which may be null). Nothing happens when P1 and P2 lie on
  // different contours; the lists stay with the caller.
  void RebuildBetweenNodes(CPtrArray& params, CPtrArray& points, CPtrArray& kinds, int side, int mode,
                           int (*progress)(int, int, int));
  // Commands ID_LINEARIZE, ID_LINEARIZE_IN_ARC, ID_LINEARIZE_IN_CURVE, ID_LINEARIZE_IN_ANGLE (tools 36, 38, 39, 44),
  // ID_TANGENTIAL_ARC (tangential arc) and ID_BI_ARC (bi-arc), both tool 40.
  void OnNodeTool(int tool);
  void OnTangentArc();
  void OnBiArc();
  void MapNodeToolCommands();

  // -- (tools group: 3D primitives, box and measurement) --
  // Surfaces and solids as a new group holding one B-rep object (docsolidtools*.cpp). The New
  // forms answer null when the modeller refuses the values; the Create forms then tell the user
  // and record nothing, else record ": Surface" and select the new group.
  // Cylinder and cone: the axis is side x up, starting at origin; angles are measured from side.
  CObDrafta* NewCylinderZone(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius,
                             double length, double startAngle, double endAngle);
  void CreateCylinder(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius, double length,
                      double startAngle, double endAngle);
  CObDrafta* NewConeZone(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius1,
                         double radius2, double length, double startAngle, double endAngle);
  void CreateCone(const CVect3D& origin, const CVect3D& side, const CVect3D& up, double radius1, double radius2,
                  double length, double startAngle, double endAngle);
  // Latitudes from the south pole (0 .. pi), longitudes 0 .. revolution.
  CObDrafta* NewSphereZone(const CVect3D& centre, double radius, double startAngle, double endAngle,
                           double revolution);
  void CreateSphere(const CVect3D& centre, double radius, double startAngle, double endAngle, double revolution);
  // The torus about the axis direction through centre; point lies on the middle circle (angle 0).
  CObDrafta* NewTorusZone(const CVect3D& centre, const CVect3D& axis, const CVect3D& point, double tubeRadius,
                         double startAngle, double endAngle, double revolution);
  void CreateTorus(const CVect3D& centre, const CVect3D& axis, const CVect3D& point, double tubeRadius,
                  double startAngle, double endAngle, double revolution);
  CObDrafta* NewEllipsoidPatchZone(const CVect3D& centre, double a, double b, double c, double startAngle,
                              double endAngle, double revolution);
  void CreateEllipsoidPatch(const CVect3D& centre, double a, double b, double c, double startAngle, double endAngle,
                       double revolution);
  // The patch P(0,0) = c1, P(1,0) = c2, P(0,1) = c3, P(1,1) = c4.
  CObDrafta* NewBilinearZone(const CVect3D& c1, const CVect3D& c2, const CVect3D& c3, const CVect3D& c4);
  void CreateBilinearSurface(const CVect3D& c1, const CVect3D& c2, const CVect3D& c3, const CVect3D& c4);
  // The box on the base from a (smaller x, larger y) to b along the directions x and y, raised
  // by height along x × y (a negative height hangs it below the base).
  CObDrafta* NewBoxZone(const CVect3D& a, const CVect3D& b, const CVect3D& x, const CVect3D& y, double height);
  void CreateBox(const CVect3D& a, const CVect3D& b, const CVect3D& x, const CVect3D& y, double height);
  // Commands ID_CYLINDER cylinder, ID_CONE cone, ID_SPHERE sphere, ID_TORUS tore, ID_ELLIPSOID_PATCH ellipsoid patch,
  // ID_BOX box and ID_BILINEAR_SURFACE bilinear surface: back to the mode's default tool when the command's tool is
  // current; the primitive built from the selected markers when their count fits; else the tool.
  // keys: 1 Shift, 2 Ctrl (the angle range).
  void OnCreateCylinder(int keys);
  void OnCreateCone(int keys);
  void OnCreateSphere(int keys);
  void OnCreateTore(int keys);
  void OnCreateEllipsoidPatch(int keys);
  void OnCreateBox();
  void OnCreateBilinearSurface();
  // The seven commands and their update handlers in the document's command map.
  void MapSolidToolCommands();

  // ==== Geometry and text commands of the drawing (drafta/commands/)
  // -- Text editing, text layout and font edition commands (commands/text*.cpp)
  // A copy of the text with the defined fields of the style applied to the characters between
  // the indices; laid out, box up to date.
  CParagraphe* CopyTextWithStyle(CParagraphe* text, const class CTxtAttrStyle& style, int start, int end);
  // Inserts "|name|" at the text cursor ("|Var|" without a name) as InsertCharacters does.
  void InsertVariableText(const char* name);
  // The selected characters of the edited text on the clipboard, as Unicode text and as text
  // in the single-byte code page (kAnsiTextFormat); nothing without selected characters.
  void CopyTextToClipboard();
  static const char* const kAnsiTextFormat;
  // The clipboard's Unicode text, else its single-byte text; false when it holds neither.
  static bool ReadClipboardText(std::u16string& out);
  // A new paragraph made ready for rich text at the point: the style of a new text, on its base
  // line, aligned as the rich-text alignment says (1 left, 2 right, 3 centred; others leave it),
  // laid out in mode 2.
  void SetupRtfParagraph(CParagraphe* paragraph, const CVect3D& point, int alignment);
  // Appends the characters of one rich-text run in its format (size, face with its bold and
  // italic, underline, vertical offset) over the paragraph's set-up style. The paragraph is not
  // laid out again: the caller does that once after its last run.
  void AppendRtfRun(CParagraphe* paragraph, const RtfCharacter& format, const std::u16string& text);
  // CopyTextToClipboard under the wait cursor, then the text bars refreshed.
  void CopyText();
  // The selected characters to the clipboard and out of the text as one undo step ": Cut text"
  // (string 16066); nothing without selected characters.
  void CutText();
  // The clipboard's text in place of the selected characters (at the cursor when none is
  // selected) as one undo step ": Paste text" (string 16065); the cursor ends after it. Nothing
  // when the clipboard holds no text. The clipboard is left as it was.
  void PasteText();
  // 1 when the object is a text holding at least one character.
  int IsNonEmptyText(CObDrafta* object);
  // Puts every selected text at the head of the list; the number put.
  int CollectSelectedTexts(CObList& list);
  // Puts, for each group of the current layer, its non-empty texts at the head of the list;
  // 1 when the list is not empty afterwards.
  int CollectLayerTexts(CObList& list);
  // Text layout commands; each first leaves the automatic text mode of the Dravenmark workspace
  // (and stops when the user keeps it). ID_TEXT_INTO_RECTANGLE: the rectangle-text tool (64), re-framing the
  // edited text in the Dravenmark workspace. ID_COLUMNS_TEXT: as ID_AUTO_TEXT. ID_ARC_TEXT: nothing. ID_DIAGONAL_TEXT and
  // ID_VERTICAL_TEXT: a dialog, then a diagonal or vertical text (or the edited one laid out again) in one undo step ":
  // Create line text", text mode on it. ID_TEXT_ON_CURVE: the text-on-curve tool (65).
  void OnTextIntoRectangle();
  void OnColumnsText();
  void OnArcText();
  void OnDiagonalText();
  void OnVerticalText();
  void OnTextOnCurve();
  // Font edition: ID_FONT_EDITION opens a font in the font editing bar and shows it; the bar's buttons
  // 1196 edit a character (brought into the drawing as curves with its advance guide), 1197 store
  // the first layer's curves as a character, 1199 remove one, 1198 the kerning table, 1200 save,
  // 1201 close.
  void OnFontEdition();
  void OnEditFontChar();
  void OnAddCharInFont();
  void OnRemoveFontChar();
  void OnKernTable();
  void OnSaveFont();
  void OnCloseFont();
  // A changed font in the font editor: asks whether to save it (Yes saves, No drops the changes).
  // False when the user cancels or the font cannot be saved: the font stays loaded, nothing is lost.
  static bool QuerySaveEditedFont();
  // The glyph of the font's character as curves in the current layer, its origin at x = 0 and a
  // vertical guide at its advance, one undo step ": Edit font character"; the document is given
  // the title "<code in hexadecimal>.kxd" and stays untitled.
  void BringGlyphIntoDrawing(int font, int code);
  // The curves of the first layer as one glyph (a new curve, the caller's) with its bearings in
  // font units: the left one from the origin, the right one up to the first vertical guide (or
  // 0 without one); null when the layer holds no curve.
  class CCourbe* GlyphFromDrawing(double& leftBearing, double& rightBearing);

 private:
  // False when the user keeps the automatic text mode (the command stops).
  bool LeaveAutomaticText();
  // Ends the editing of the edited text (an empty one is discarded).
  void EndTextEditing();
  // Text mode on the text with the text tool, the cursor at 0, the keyboard to the drawing.
  void EnterTextModeOn(CParagraphe* text);
  // The start of the diagonal and vertical text commands: false when the command stops; else the
  // edited text to lay out again (or null), the layer for a new one and the point the dialog shows.
  bool StartLineText(CParagraphe*& source, CCalque*& layer, CVect3D& point);
  // The diagonal or vertical text as one undo step ": Create line text": the text in place of
  // its source, or its group appended to the layer; then text mode on it.
  void RecordLineText(CParagraphe* source, CCalque* layer, CParagraphe* text, CZone* group);
  void MapFontEditionCommands();

 public:
  // Text editing starts: the text editing bar (font, size, style) shown and acting on this
  // document; it ends: the bar hidden again, except in the Dravenmark mode.
  void ShowTextEditBar();
  void HideTextEditBar();
  // (end of the text commands)

  // -- Curve-point editing and curve-wide commands of curve-point mode (commands/points*.cpp)
  // Every operation works on a copy of the edited curve (point mode, one selected curve) that
  // replaces it in its container as one undo step; the selected points are those of the edited
  // curve, the newest at the head of the list. Without an edited curve nothing happens.
  // The node of the picked place of the point tool: the contour (of the edited curve) split at
  // the parameter as ": Insert point"; the new node is the only selected point.
  void InsertPointAtPickedPlace(CObDrafta* contour, double param);
  // Exactly two selected nodes: the two ends joined (": Connect contour"), a straight segment
  // between them when they lie more than 0.05 mm apart; the newest selected is the first end.
  void ConnectSelectedPoints();
  // The newest selected node opens its closed contour or splits its open one (": Cut contour").
  void DisconnectSelectedPoint();
  // Every selected point gets weight 1 when its weight is below 1 (its place kept); every
  // selected node has its two handles lined up (": Continuous point").
  void MakeSelectedPointsContinuous();
  // The newest selected node becomes the start point of its closed contour (": Start point").
  void SetSelectedStartPoint();
  // The selected points moved onto the x (vertically) or the y (horizontally) of the point
  // selected first, which stays (": Align points vertically", ": Align points horizontally").
  void AlignSelectedPointsVertically();
  void AlignSelectedPointsHorizontally();
  // The corners at the listed nodes rounded or chamfered with the tool value as radius
  // (": Rounded angle", ": Chamfered angle"); listed handles are passed over.
  void RoundSelectedCorners(CObList& points);
  void ChamferSelectedCorners(CObList& points);
  // The open contours of the edited curve joined where their ends lie within the remembered
  // linking distance (merged into one node within the merging distance), as ": Auto connect
  // contour"; with Ctrl held the "Auto connection" dialog asks for both distances first. 1 when
  // the step was recorded.
  int AutoConnectEditedCurve();
  // Command handlers and update handlers of the point-editing tool bar: ID_ADD_POINT add point, ID_REMOVE_POINT
  // remove point, ID_CONNECT_POINTS connect, ID_DISCONNECT_POINT disconnect, ID_CONTINUOUS_POINT continuous point,
  // ID_START_POINT start point, ID_ALIGN_POINTS_VERTICALLY and ID_ALIGN_POINTS_HORIZONTALLY align, ID_ROUNDED_ANGLE
  // rounded and ID_CHAMFERED_ANGLE chamfered angle; the curve-wide commands ID_CONNECTION automatic connection,
  // ID_REFINE_CURVE refine, ID_EXPLODE_CURVE explode, ID_CURVE_SIMPLIFICATION curve simplification. The node-tool
  // buttons and the projections onto guides are mapped with the node tools.
  void OnAddPoint();
  void OnUpdateAddPoint(class CCmdUI* ui);
  void OnRemovePoint();
  void OnUpdateRemovePoint(class CCmdUI* ui);
  void OnConnectPoints();
  void OnUpdateConnectPoints(class CCmdUI* ui);
  void OnDisconnectPoint();
  void OnUpdateDisconnectPoint(class CCmdUI* ui);
  void OnContinuousPoint();
  void OnUpdateContinuousPoint(class CCmdUI* ui);
  void OnStartPoint();
  void OnUpdateStartPoint(class CCmdUI* ui);
  void OnAlignPointsVertically();
  void OnUpdateAlignPointsVertically(class CCmdUI* ui);
  void OnAlignPointsHorizontally();
  void OnUpdateAlignPointsHorizontally(class CCmdUI* ui);
  void OnRoundedAngle();
  void OnUpdateRoundedAngle(class CCmdUI* ui);
  void OnChamferedAngle();
  void OnUpdateChamferedAngle(class CCmdUI* ui);
  void OnAutoConnection();
  void OnUpdateAutoConnection(class CCmdUI* ui);
  void OnRefineCurve();
  void OnUpdateRefineCurve(class CCmdUI* ui);
  void OnExplodeCurve();
  void OnUpdateExplodeCurve(class CCmdUI* ui);
  void OnCurveSimplification();
  void OnUpdateCurveSimplification(class CCmdUI* ui);
  // (end of the curve-point commands)

  // -- Surfaces from curves, surface editing and mapping commands (commands/surfaces*.cpp,
  // commands/mapping*.cpp)
  // Each builds from the selected curves (named by position, newest selected first), records one
  // step ": Surface" and removes the sources unless Shift is held; Ctrl keeps each section's own
  // width instead of stretching it to its guide. A wrong count of curves or a modelling step that
  // fails is told to the user before anything changes.
  // ID_SKINNED_SURFACE_1_RAIL: rail, then n >= 4 sections, then their n guides.
  void OnSkinOneRail();
  // ID_SKINNED_SURFACE_2_RAILS: two rails, then n >= 4 sections, then their n guides.
  void OnSkinTwoRails();
  // ID_SKINNED_SURFACE: n >= 3 sections, then their n guides.
  void OnSkinSurface();
  // ID_SWEPT_SURFACE: trajectory, section, the section's guide.
  void OnSweptSurface();
  // ID_COONS_SURFACE: the boundaries P(u,0), P(u,1), P(0,v), P(1,v).
  void OnCoonsSurface();
  // ID_RULED_SURFACE: two curves, then their two guides.
  void OnRuledSurface();
  // ID_SURFACE_OF_REVOLUTION: every selected curve turned about the axis from the first selected marker through the
  // second, by the span chosen in the revolution dialog; one surface per curve.
  void OnRevolutionSurface();
  // ID_EXTEND_SURFACE_EDGE: the newest selected surface extended at the edge chosen in the extension dialog.
  void OnExtendSurface();
  // ID_MERGE_SURFACES: the selected surfaces combined into one (": Merge"): the newest selected is the first
  // operand (a difference takes the others from it); Ctrl asks the operation.
  void OnMergeSurfaces();
  // ID_SWAP_UV: u and v exchanged on every selected surface.
  void OnSwapUV();
  // ID_CYLINDRICAL_MAPPING, ID_CONICAL_MAPPING: the selected curves wrapped around the axis of the markers and laid
  // onto the selected surfaces (mapping*.cpp).
  void OnCylindricalMapping();
  void OnConicalMapping();
  void RunMapping(bool conical);
  // (end of the surface commands)

  // ==== end of the operations for the canvas tools ====

  // ==== end of document commands ====

  // -- Workspace commands of the shell (shell/dravenmark.cpp)
  // Command ID_DRAVENMARK_MODE: closes the colour palette, objects mode with the selection tool, then turns
  // the Dravenmark mode and the material-limit switch on and reloads the main tool bar.
  void OnDravenmarkMode();
  // Command ID_SCRIVANE_MODE: objects mode with the selection tool; when the Dravenmark mode is on, the
  // bars are made anew with the mode and the material-limit switch off.
  void OnScrivaneMode();
  // Commands ID_GEOMETRICAL_SHAPES and ID_ALIGNMENT_TOOLS: the shapes and the alignment palettes (shown and docked at
  // the top in the Dravenmark mode, where the shapes command also goes back to objects mode).
  void OnShapesPalette();
  void OnAlignmentPalette();

 // -- Imports, exports, symbols and outside programs (cam/exchange*.cpp, cam/exchange.h)
 public:
  // Command ID_IMPORT "I&mport..." and ID_EXPORT "E&xport..." (their update rules in the map).
  void OnImport();
  void OnExport();
  // One 2D or mesh entry of a plug-in by name (null: export ordinal 1); mode 0: value points to
  // the working-surface height, passed by value; mode 1: value is the options record; mode 2:
  // value points to a scan file's height and choice (exchange::ScanFileOptions). The group
  // it fills goes to the current layer as one undo step "Import" and is selected.
  int ImportThroughLibrary(const char* path, const char* library, const char* entry, int mode, void* value);
  // Kinds 0 STL, 1 DXF 3D faces, 2 3D Studio ASCII.
  int ImportMeshFile(const char* path, int kind);
  int ImportIgesFile(const char* path);
  int ImportThroughIngra(const char* path, const char* formatLibrary, const char* entry, int option);
  // The formats read by the program itself: a Windows bitmap as a picture (selected), a relief
  // file as a relief object, another drawing merged layer by layer; 1 when the drawing changed.
  int ImportBitmapFile(const char* path);
  int ImportReliefFile(const char* path);
  int MergeDocumentFile(const char* path);
  int ExportIgesFile(const char* path);
  // The selection as a symbol file anchored at the origin; 1 when the file was written.
  int WriteSymbolFile(const char* path);
  // A symbol file becomes the current symbol (an empty group when it cannot be read); 1 on success.
  int LoadSymbolFile(const char* path);

 private:
  void MapExchangeCommands();
  // Takes (or loads) a plug-in by name; reports a missing one and answers null.
  struct QvModule* TakeImportLibrary(const char* library, bool& loaded);
  // The new group to the current layer as one undo step "Import"; selected on request.
  int AddImportedGroup(CZone* group, bool select);

 public:
  // -- Editing group: modes and bars, control points, clipboard, scanner (cam/editing*.cpp)
  // Sets the attributes of the selected points of the edited curve as one undo step ": Point
  // attribute" (string 16068). Each argument may be kPointUndetermined (1e-199) for the values
  // or 2 for the choices (1 apply, 0 do not); a W of 0 or less is refused.
  void SetPointAttributes(double x, double y, double z, double w, int in, int out, int angular, int tangent,
                          int symmetrical);
  // Puts every selected point at (x, y, z) as one undo step ": Move point" (16069).
  void MovePoints(double x, double y, double z);
  // Deletes the selected points as one undo step ": Delete point" (16070).
  void DeletePoints();
  // Inserts a node at parameter t (strictly between 0 and 1) of the segment that starts at `point` of the edited
  // curve as one undo step ": Insert point" (16076), and selects it.
  void InsertPoint(CObject* point, double t);
  // Puts the objects on the clipboard as "ScrivaneZone" (font table, then the object list).
  void CopyToClipboard(CObList& objects);
  // A new list of the objects of the clipboard's "ScrivaneZone" data (the caller owns both),
  // or null when there is none or it cannot be read.
  CObList* ReadClipboardObjects();
  // The vectoriser's parameters dialog on the kept values: 1 on OK (kept), 0 on Cancel.
  int EditVectorizeParameters();

 private:
  void MapEditingCommands();
  void MapEditingModeCommands();
  void MapEditingClipboardCommands();
  void MapEditingScanCommands();
  void OnEditPaste();
  int PasteRichText();
  int PasteBitmap();
  void OnPointMode();
  void OnLeavePointEditing();
  void OnScan();
  void OnVectorizeImage();
  void OnPhoto();

  // -- CAM bridge, machining road: command ID_MACHINING, toolpath list edits, used tools (cam/machining*.cpp)
 public:
  // Command ID_MACHINING "Machining...": the CAM module machines its stored toolpaths; any other mode
  // computes one plotting toolpath of the selection and machines it.
  void OnMachining();
  // Edits of the toolpath list, each one undo step (a label 0 takes 16113).
  void InsertToolPathItem(CObDrafta* container, CObDrafta* object, int index, UINT label = 0);
  void BeginToolPathStep(UINT label = 0);
  void RecordToolPathInsert(CObDrafta* container, CObDrafta* object, int index);
  void RecordToolPathReplace(CObDrafta* container, CObDrafta* oldObject, CObDrafta* newObject);
  void EndToolPathStep();
  void DeleteToolPathItem(CObDrafta* container, CObDrafta* object);
  void DeleteAllToolPaths();
  void RenameToolPathGroup(CObDrafta* container, CObDrafta* group, const CString& name);
  void RenameToolPath(CObDrafta* container, CObDrafta* toolpath, const CString& name);
  void MoveToolPathItem(CObDrafta* source, int sourceIndex, CObDrafta* destination, int destinationIndex);
  // Every toolpath at or below the object records whether its file can be opened.
  static void CheckToolPathFiles(CObDrafta* object);
  // Takes the tools edited in the tool database back into the toolpaths (one undo step 630
  // when anything changed).
  void ApplyModifiedUsedTools();
 private:
  void MapCamMachiningCommands();
  // -- CAM module: the toolpath windows' toggles and the CAM commands (cam/camwndcommands.cpp)
 public:
  // Command ID_TOOL_SIMULATION: the tool simulation dialog, then the canvas's simulation tool on or off.
  void OnToolSimulation();
  // Command ID_CAM_COLORS: the colour machining window opened, or closed when open.
  void OnCamColourWindow();
 private:
  void MapCamWindowCommands();
  // The shell's document commands in the document's command map (shell/dravenmark.cpp).
  void MapShellCommands();
  // The document commands' maps (one per group, see above).
  void MapGeneralCommands();
  void MapGeometryCommands();
  void MapDuplicationCommands();
  void MapStructureCommands();
  void MapDialCommands();
  void MapTextCommands();     // commands/textcommands.cpp
  void MapPointCommands();    // commands/pointcommands.cpp
  void MapSurfaceCommands();  // commands/surfacecommands.cpp
  // The active view's canvas, or null.
  class CDrawCanvas* ToolCanvas() const;
  // Event 51 to the current tool and the canvas's feedback dropped.
  void DeactivateTool();
  void ActivateTool();
  // Hint 2 with a removal or replacement notice naming the object.
  void SendChangeNotice(int kind, CObDrafta* object);
  // ==== end of editing modes, tools and selection ====

  // ---- relief commands: mode, frame, filters, sections, combining, reference plane, projection,
  // approximation (commands/relief/relief*.cpp; the frame they share is
  // commands/relief/reliefmode.h)
 public:
  // ID_RELIEF_TOOLS "Relivo tools": relief mode on the selected relief, or on a new relief made from the
  // selected image (through a curve when one is selected too) or over the selection.
  void OnReliefTools();
  // ID_CHANGE_EDITED_RELIEF: the pending relief, or the relief selected first, becomes the edited one; else ID_RELIEF_TOOLS.
  void OnChangeEditedRelief();
  // ID_RELIEF_VIEWER: the photo plug-in's relief viewer.
  void OnReliefViewer();
  // Filters and height operations: ID_SMOOTHING smoothing (Ctrl: any convolution), ID_MALE_FEMALE male/female
  // (Ctrl: heights negated only), ID_DIE_STAMP die and stamp, ID_ADJUST_DYNAMIC depth dynamic, ID_ERASE_RELIEF_AREA
  // erase an area (Ctrl or Shift: the shapes cut out), ID_MODIFY_FOR_TOOL preparation for a finishing tool.
  void OnReliefSmoothing();
  void OnReliefMaleFemale();
  void OnReliefDieStamp();
  void OnReliefDynamic();
  void OnReliefEraseArea();
  void OnReliefForTool();
  // Combining (ID_COMBINE_SURFACES: surfaces, meshes and reliefs of the selection resampled onto the grid; Shift
  // stitches the surfaces' mesh), laying (ID_LAY) and warping (ID_WARPING_GRID: the relief selected first
  // into the area of the first four contours, a closed fifth curve as mask).
  void OnCombineSurfaces();
  void OnReliefLay();
  void OnWarpingGrid();
  // ID_ALIGN_PLAN_0 "Align plan 0": the relief resampled so that the plane of three markers lies flat;
  // ID_Z_POSITIONING "Z positioning" (objects mode): the selection moved along z.
  void OnReliefReferencePlane();
  void OnZPositioning();
  // ID_PARALLEL_PROJECTION "Parallel projection" (objects mode): onto the surfaces of the selection when it holds
  // any, else onto the relief of the object selected last. The two builders read the selection
  // from its head: the relief's holder, or each surface holder followed by the objects selected
  // before it (Shift stitches the surfaces' mesh).
  void OnParallelProjection();
  void ProjectOnRelief();
  void ProjectOnSurfaces();
  // ID_RELIEF_APPROXIMATION (objects mode, one relief selected): a NURBS surface fitted to the relief, added beside it.
  void OnReliefApproximation();
  // ID_CREATE_SECTION "Create section": a section raised out of the selected shapes along a profile; with
  // Ctrl laid across between two rails (first and second selected, the profile third, an
  // optional mask fourth); with Shift through the selected 3D curves. ID_GREY_LEVEL_TEXTURE "Grey level
  // texture": the image selected first as heights, through a profile curve when one is selected.
  void OnReliefSection();
  void MakeSectionWithProfile();
  void MakeSectionBetweenRails();
  void MakeSectionThroughCurves();
  void OnGreyLevelTexture();
 private:
  void MapReliefCommands();
  void MapReliefModeCommands();
  void MapReliefFilterCommands();
  void MapReliefCombineCommands();
  void MapReliefPlaneCommands();
  void MapReliefProjectionCommands();
  void MapReliefApproximationCommands();
  void MapReliefSectionCommands();
  // ---- end of relief commands: mode, frame, filters, ...
};

// Program-wide values of the document core.
// The mode of the last destroyed document (used when the next picks its first mode).
extern int LastDocumentMode;
// The document that the text bars and the font callbacks act on.
extern CDraftaDoc* ActiveTextDocument;
// Name of the backup of a saved file: the path with ".bak" added.
std::string BackupPathFor(const char* path);
