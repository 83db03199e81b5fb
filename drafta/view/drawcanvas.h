// CDrawCanvas: the window inside a drawing view on which the document is shown and edited.
//
// The canvas owns the screen's drawing context (CD3toD2: projection, clipping and the display
// list), keeps the zoom rectangle and the current layer, and turns every mouse and key message
// into a numbered event for the canvas tools (DispatchToolEvent, tools/canvastool.h):
//   1 left button down, 2 left button up, 3 mouse move, 4 left double click (flags: 1 left,
//   2 right, 4 Shift, 8 Ctrl, 16 middle button), 5 character, 6 key down (flags: the key's flags
//   word), 13 F2 (4 Shift, 8 Ctrl). The view adds 10 Escape, 12 Enter and 3 for the preview.
//
// The picture: the canvas draws into an off-screen image of its client size through one device
// context (ui/dc.h) and shows that image. Painting replays the display list, or rebuilds it from
// the document when the canvas is dirty (every zoom, direction change, resize, page or thumb
// scroll). Painting is event-driven: it draws at once and, when the user's input arrives while a
// rebuild walks the document, the rebuild stops early, the canvas stays dirty and paints again
// once the input is handled. Selection, snap marks, rubber bands and the zoom frame are drawn in
// exclusive-or over the picture and never recorded, so drawing them twice removes them.
//
// Line scrolling moves the picture's pixels and offsets the recorded device coordinates, so only
// the uncovered strip is drawn again; after more than 10 net line steps in one direction the
// canvas rebuilds instead.
//
// Source: drawcanvas.cpp (set-up, painting, zoom, view direction, looks, events),
// drawcanvasredraw.cpp (incremental redraws), canvasscroll.cpp (scrolling, scroll bars, rulers),
// canvasmarks.cpp (selection handles, marks, handle hit test). The canvas drawing of the document
// (DrawWorkPlate, DrawDocumentObject and the per-class routines) is declared in view/canvasdraw.h.
#pragma once

#include <memory>

#include "view/d3tod2.h"

class CCalque;
class CCube3D;
class CDC;
class CDraftaDoc;
class CDraftaView;
class CElasticShape;
class CObDrafta;
class CObject;
class CObList;
class CTravail;
class CUndoAction;
class CUndoStep;
class CView;
class QImage;
class QScrollBar;
class QWidget;

// Scroll codes of the scroll messages.
#ifndef SB_LINEUP
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_ENDSCROLL 8
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#endif

// Mouse key-state flags of the mouse events.
#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#endif

// Virtual key codes the canvas and the view look at.
#ifndef VK_RETURN
#define VK_RETURN 0x0D
#define VK_ESCAPE 0x1B
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#endif

class CDrawCanvas {
 public:
  // Line steps per window extent of a line scroll, and the net steps after which a line scroll
  // rebuilds the picture instead of moving pixels.
  static constexpr int kLineSteps = 10;
  // Handle hit test: the answer when no handle lies under the point.
  static constexpr int kNoHandle = 10;
  // Cursor resource of the zoom-window mode.
  static constexpr int kZoomCursor = 30983;

  // All flags 0, dirty, both zoom rectangles (-1, -1, 1, 1); the view given is the owner (Init
  // binds it again with its document).
  explicit CDrawCanvas(CDraftaView* view = nullptr);
  ~CDrawCanvas();
  CDrawCanvas(const CDrawCanvas&) = delete;
  CDrawCanvas& operator=(const CDrawCanvas&) = delete;

  // ---- window
  // Makes the canvas's window inside the parent: the drawing surface with its vertical scroll
  // bar (range -16000 to 16000). Returns the window; a second call returns the same one.
  QWidget* Create(QWidget* parent);
  // The canvas's window (surface and vertical bar): the widget that takes the keyboard focus
  // for its view and receives the mouse; null while it has none.
  QWidget* GetWindow();
  // The drawing surface (the client area); null while there is no window.
  QWidget* GetSurface() const;
  QScrollBar* GetVScrollBar() const;
  // Client rectangle (the surface) and window rectangle (surface and vertical bar), in pixels.
  void GetClientRect(RECT& rect) const;
  void GetWindowRect(RECT& rect) const;
  // The picture as shown: the off-screen image with the exclusive-or marks composed on it.
  QImage GetPicture();
  // The off-screen image without the marks (null image before the first paint).
  const QImage& GetImage() const;

  // ---- set-up and accessors
  // Binds the view, its document and the document's root; takes the background, highlight and
  // pick radius from the view's preferences and the screen's pixel aspect ratio.
  void Init(CDraftaView* view);
  // Takes the three preference values again.
  void ApplyViewColors();
  CDraftaView* GetView() const { return m_pView; }
  CDraftaDoc* GetDocument() const { return m_pDoc; }
  CTravail* GetRoot() const { return m_pRoot; }
  CCalque* GetCurrentLayer() const { return m_pCurrentLayer; }
  void SetCurrentLayer(CCalque* layer) { m_pCurrentLayer = layer; }
  int GetCurrentLayerOnly() const { return m_bCurrentLayerOnly; }
  void SetCurrentLayerOnly(int only) { m_bCurrentLayerOnly = only; }
  void GetZoomRect(double& xmin, double& ymin, double& xmax, double& ymax) const;
  void GetPreviousZoomRect(double& xmin, double& ymin, double& xmax, double& ymax) const;
  int GetViewDirection() const { return m_context.GetViewMode(); }
  void GetViewAngles(double& a1, double& a2, double& a3) const { m_context.GetViewAngles(a1, a2, a3); }
  // The display list's replay mode (1 immediate, 2 deferred); setting it makes the canvas dirty.
  int GetDisplayMode() const { return m_context.GetReplayMode(); }
  void SetDisplayMode(int mode);
  CD3toD2& GetDrawContext() { return m_context; }
  const CCursorPoint& GetCurrentPoint() const { return m_context.GetCursor(); }
  const CVect3D& GetCursorWorldPoint() const { return m_context.GetCursor().world; }
  // Input lock: left presses are ignored and the next button release only clears it.
  void LockInput() { m_bInputLock = 1; }
  // The text bar's request: the click that takes the focus away from it must not act.
  void SetIgnoreNextClick() { m_bInputLock = 1; }
  int IsInputLocked() const { return m_bInputLock; }
  int IsZoomWindowActive() const { return m_bZoomWindow; }
  int IsZoomWindowDragging() const { return m_bZoomDragging; }
  int IsDirty() const { return m_bDirty; }
  void SetDirty() { m_bDirty = 1; }
  // Line steps scrolled by moving pixels since the last rebuild.
  int GetHLineCount() const { return m_nHLines; }
  int GetVLineCount() const { return m_nVLines; }
  // The rubber band of the current tool (owned by the tool), drawn in XOR around each paint.
  void SetRubberBand(CElasticShape* shape) { m_pRubberBand = shape; }
  CElasticShape* GetRubberBand() const { return m_pRubberBand; }
  // The last key-down or character message: key code and repeat count.
  UINT GetLastKey() const { return m_nLastKey; }
  UINT GetLastRepeat() const { return m_nLastRepeat; }
  // The tool dispatcher's two flags: cleared at the start of every dispatch, and "a tool handled
  // F2 itself".
  int m_bDispatchFlag = 0;
  int m_bF2Handled = 0;

  // ---- painting
  // Asks for a paint: the picture is drawn again (replayed, or rebuilt when dirty) and shown.
  void Invalidate();
  // Paints now when a paint is pending (the class library's UpdateWindow).
  void UpdateWindow();
  // The paint: rubber band off, replay or rebuild, marks, rubber band on. Input arriving during
  // a rebuild stops it and leaves the canvas dirty.
  void OnPaint();
  // Resizes the off-screen picture and the viewport; the zoom rectangle stays in view.
  void OnSize(int cx, int cy);

  // ---- zoom and view direction
  void ZoomTo(double x1, double y1, double x2, double y2);
  void ZoomToDeviceRect(int x1, int y1, int x2, int y2);
  void ZoomToBox(const CCube3D& box);
  void ZoomAll();
  void ZoomMaterial();
  void ZoomPrevious();
  void BeginZoomWindow();
  void SetViewDirection(int mode, double a1, double a2, double a3);
  // Background and curve colours of a workspace set: looks 2, 4, 5 and 7.
  void SetLook(int look);
  // Sets the cursor on the world point, warps the mouse pointer there, drops the mouse moves
  // already waiting and sends event 3 with flags 0.
  void MoveCursorTo(const CVect3D& world);
  // Inverts the outline of the rectangle from the zoom anchor to (x, y).
  void DrawZoomFrame(int x, int y);

  // ---- scrolling (canvasscroll.cpp); the vertical bar is the canvas's own, the horizontal bar
  // a control of the view.
  void OnVScroll(UINT code, UINT pos, QScrollBar* bar);
  void OnHScroll(UINT code, UINT pos, QScrollBar* bar);
  void UpdateRulers();
  void SetRulerRanges(double xmin, double ymin, double xmax, double ymax);
  void SetHorizontalRuler(double x0, double x1);
  void SetVerticalRuler(double y0, double y1);
  void UpdateScrollBars();
  void UpdateHScrollPos();
  void UpdateVScrollPos();

  // ---- messages (the surface forwards them; points in client pixels)
  void OnMouseMove(UINT flags, const POINT& point);
  void OnLButtonDown(UINT flags, const POINT& point);
  void OnLButtonUp(UINT flags, const POINT& point);
  void OnLButtonDblClk(UINT flags, const POINT& point);
  void OnRButtonDown(UINT flags, const POINT& point);
  void OnRButtonUp(UINT flags, const POINT& point);
  void OnRButtonDblClk(UINT flags, const POINT& point);
  // Key code (virtual key), repeat count, flags word.
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnChar(UINT key, UINT repeat, UINT flags);
  // The cursor over the client area: the zoom cursor, or the document's.
  void OnSetCursor();
  // The wheel zooms about the point under the cursor (a notch of 120 forward shows 1 / 1.25 of
  // the window); the middle button drags the drawing along (pan). The tools never see either.
  // False when nothing changed (no extent, or a scale beyond the canvas's range).
  bool OnMouseWheel(int delta, const POINT& point);
  void OnMButtonDown(const POINT& point);
  void OnMButtonUp(const POINT& point);
  bool IsPanning() const { return m_bPanning != 0; }

  // ---- incremental redraws (drawcanvasredraw.cpp), the view's answers to document updates
  void DrawStep(CUndoStep* step);
  void DrawAction(CUndoAction* action);
  void RedrawObject(CObDrafta* object);
  void EraseObject(CObDrafta* object);
  void DrawObjectXor(CObDrafta* object);
  void DrawCurveXor(CObDrafta* object);
  void DrawObjectMarks(CObject* hint);
  void DrawSnapMarks();
  void DrawSelectionMarks();

  // ---- selection and snap marks (canvasmarks.cpp); the hint is null (all marks of the mode),
  // kAllMarks (handles or caret only) or an object
  void MarkAll();
  void MarkSelection(CObject* hint);
  void MarkSelectedObjects(CObject* hint);
  void MarkCamSelection(CObject* hint) { MarkSelectedObjects(hint); }
  void MarkSelectedPoints(CObject* hint);
  void MarkTextSelection(CObject* hint);
  void MarkSelectedReliefs(CObject* hint);
  void MarkSnapPoints();
  void MarkTextCaret();
  void InvertControlPoint(CObject* point);
  // Index 0 to 8 of the selection handle under the point, kNoHandle for none.
  int HitTestHandles(const POINT& point) const;
  // The handle table: the nine handles, then the frame's centre (index 9).
  const POINT* GetHandles() const { return m_handles; }
  // The on-curve control point of the list nearest to the point; null when there is none.
  CObject* FindNearestOnCurvePoint(const POINT& point, CObList& candidates);

  // ==== The canvas tools (drafta/tools; protocol in tools/canvastool.h). Each tool is a handler
  // taking (event, flags); each group of tools declares its handlers and helpers in its block.
  // -- Dispatcher (tools/tooldispatch.cpp)
  void DispatchToolEvent(int event, int flags);
  // Ends and deletes the rubber band (the document's tool switching).
  void DropFeedback();
  // When the canvas has a rubber band: End, then delete; the canvas has none afterwards.
  void EndElastic();
  // The picture's device context in exclusive-or for the tools' feedback (null without a
  // picture); EndOverlayDraw shows the result.
  CDC* BeginOverlayDraw();
  void EndOverlayDraw();
  void SetLastKey(int key, int repeat) {
    m_nLastKey = UINT(key);
    m_nLastRepeat = UINT(repeat);
  }
  void GetLastKey(int& key, int& repeat) const {
    key = int(m_nLastKey);
    repeat = int(m_nLastRepeat);
  }
  // A tool consumed Escape (event 10) itself: the temporary tool is not ended.
  void SetEscapeHandled() { m_bDispatchFlag = 1; }
  // A tool opens its own dialog on F2 (event 13): the position dialog does not open.
  void ClaimF2() { m_bF2Handled = 1; }
  // The object whose parent is a layer, walking up from obj (obj itself when its parent is a
  // layer); null for null or when no layer lies above. A control point handed over as an object
  // (as the picks do) walks from its contour, as the second form does.
  static CObDrafta* GetLayerChild(CObDrafta* obj);
  static CObDrafta* GetLayerChildOfPoint(class CPtCtr4D* point);
  // Tools 6 (none) and 8 (idle): accept every event and do nothing.
  void IdleTool(int event, int flags);

  // -- Snapping and typed positions (tools/toolsnap.cpp, toolposition.cpp), markers and holes
  // (toolmarkers.cpp)
  void SnapCursor(int event, int flags);
  void SnapToGuidesAndGrid(const CVect3D& in, CVect3D& out);
  void SnapDisplacementToGuides(CCursorPoint& cursor, const CVect3D& corner1, const CVect3D& corner2);
  // Segment index + t of the point of the control point's segment nearest on screen to the
  // device point; -1 when the point stands for no segment.
  double GetCurveParameterAt(class CPtCtr4D* point, double x, double y);
  // The view's pick tolerance in pixels (0 without a view): the snapping's reach.
  int SnapTolerance() const;
  // While the keep-inside-material switch is on: p moved into the material's work box; true when
  // it moved.
  bool KeepInsideMaterial(CVect3D& p) const;
  // The F2 entry of the cursor's coordinates.
  void EnterCursorPosition();
  void MarkerTool(int event, int flags);  // 62
  void HoleTool(int event, int flags);    // 63

  // -- Selection, point mode, drags of the selection and of points (tools/toolselect*.cpp,
  // tooldrag*.cpp, toolpointdrag*.cpp)
  // The selection handle under the device point: HitTestHandles's 0 to 8, else 9 inside the
  // selection box's device rectangle, else 10 (also for an empty selection).
  int HitSelectionHandle(const POINT& point);
  // The curve that holds the control point's contour; null for anything else.
  static CObDrafta* GetCurveOfPoint(CObject* point);
  void SelectionTool(int event, int flags);      // 2
  void PointTool(int event, int flags);          // 3
  void DragMoveTool(int event, int flags);       // 10
  void HandleScaleTool(int event, int flags);    // 12
  void HandleStretchXTool(int event, int flags); // 13
  void HandleStretchYTool(int event, int flags); // 14
  void HandleRotateTool(int event, int flags);   // 15
  void MovePointsTool(int event, int flags);     // 30
  void MovePointsTool2(int event, int flags);    // 31, 32, 33

  // -- Selection tools of relief mode and of the CAM module (tools/toolcamtools.cpp)
  void ReliefTool(int event, int flags);  // 5
  void CamModeTool(int event, int flags); // 7

  // -- Transform commands, duplication, contour cut, delete and move (tools/tooltransform*.cpp,
  // toolduplicate*.cpp, toolcontour*.cpp)
  void MoveTool(int event, int flags);              // 11
  void ScaleTool(int event, int flags);             // 20
  void RotateTool(int event, int flags);            // 21
  void StretchTool(int event, int flags);           // 22
  void DuplicateTool(int event, int flags);         // 23
  void LinearDuplicateTool(int event, int flags);   // 24
  void CircularDuplicateTool(int event, int flags); // 25
  void VerticalAlignTool(int event, int flags);     // 26
  void HorizontalAlignTool(int event, int flags);   // 27
  void SymbolTool(int event, int flags);            // 80
  void CutTool(int event, int flags);               // 34
  void DeleteContourTool(int event, int flags);     // 35
  void MoveContourTool(int event, int flags);       // 37

  // -- Two-point shapes, circles and arcs by points, star (tools/toolshapes*.cpp)
  void RectangleTool(int event, int flags);        // 50
  void RoundedRectangleTool(int event, int flags); // 51
  void EllipseTool(int event, int flags);          // 52
  void PolygonTool(int event, int flags);          // 53
  void StarTool(int event, int flags);             // 54
  void CircleTool(int event, int flags);           // 55
  void Circle3PointsTool(int event, int flags);    // 56
  void Circle2PointsTool(int event, int flags);    // 57
  void Arc2PointsTool(int event, int flags);       // 58
  void Arc3PointsTool(int event, int flags);       // 59
  // The typed forms (F2) of the two-point shapes. EnterRectangle: mode 0 rectangle, 1 rounded,
  // 2 chamfered; radius of the corners. With a gesture in progress the dialog opens on the points
  // S and E (E squared first when Ctrl is in the flags). EnterEllipseOrCircle: the ellipse when
  // ellipse is set, else the circle. EnterPolygon: centre, radius, first vertex and sides.
  void EnterRectangle(int mode, int flags, const CVect3D& S, CVect3D& E, double radius);
  void EnterEllipseOrCircle(int flags, const CVect3D& S, CVect3D& E, bool ellipse);
  void EnterPolygon(int flags, const CVect3D& S, const CVect3D& E);

  // -- Arrow, freehand and digitised curves, double line (tools/toolcurves*.cpp)
  void SketchTool(int event, int flags);     // 60
  void FreeCurveTool(int event, int flags);  // 61
  void ArrowTool(int event, int flags);      // 66
  void DoubleLineTool(int event, int flags); // 67

  // -- Text, guides, origin and projections (tools/tooltext*.cpp, toolguides*.cpp)
  // The caret index nearest to the device point: the leading edge of character i stands for
  // index i, its trailing edge for i + 1 (the first one on ties); 0 for an empty text.
  int GetCaretIndexAt(class CParagraphe* text, int x, int y);
  // Starts or continues the burst of typed characters: the characters typed before the
  // program gets back to waiting for input are inserted at the caret as one undo step.
  void TypeCharacters(int first);
  // Inserts the burst typed so far (nothing when there is none).
  void FlushTypedCharacters();
  void TextTool(int event, int flags);                 // 4
  void TextInRectangleTool(int event, int flags);      // 64
  void TextOnCurveTool(int event, int flags);          // 65
  void VerticalProjectionTool(int event, int flags);   // 41
  void HorizontalProjectionTool(int event, int flags); // 42
  void OrthogonalProjectionTool(int event, int flags); // 43
  void GuideTool(int event, int flags);                // 1000
  void OriginTool(int event, int flags);               // 1001

  // -- Node tools (tools/toolnodes*.cpp)
  void LinearizeTool(int event, int flags);      // 36
  void LinearizeArcTool(int event, int flags);   // 38
  void LinearizeCurveTool(int event, int flags); // 39
  void TangentArcTool(int event, int flags);     // 40
  void LinearizeAngleTool(int event, int flags); // 44

  // -- 3D primitives, box and measurement (tools/toolsolids*.cpp, toolmeasure*.cpp)
  // The primitive tools' rubber band: a new object band begun at the cursor; whether it has left
  // its start by more than 5 pixels; the candidate shown (null: none; taken over).
  void BeginPrimitiveBand();
  int PrimitiveBandMoved();
  void ShowPrimitiveCandidate(CObDrafta* candidate);
  // The measurement prompts (lengths in metres, angles in radians, areas in square metres,
  // volumes in cubic metres), in the document's display unit.
  void ShowDistance(double distance, double direction);
  void ShowSize(double width, double height);
  void ShowAngle(double angle);
  void ShowPerimeter(double length);
  void ShowArea(double area);
  void ShowVolume(double volume);
  // Tools 503 to 505 on the object picked at the cursor: 1 when a value was shown.
  int MeasurePicked(int tool, CObDrafta* picked);
  void CylinderTool(int event, int flags);  // 68
  void SphereTool(int event, int flags);    // 69
  void ToreTool(int event, int flags);      // 70
  void ConeTool(int event, int flags);      // 71
  void EllipsoidTool(int event, int flags); // 72
  void BoxTool(int event, int flags);       // 75
  void BilinearTool(int event, int flags);  // 76
  void DistanceTool(int event, int flags);  // 500
  void SizeTool(int event, int flags);      // 501
  void AngleTool(int event, int flags);     // 502
  void PerimeterTool(int event, int flags); // 503
  void AreaTool(int event, int flags);      // 504
  void VolumeTool(int event, int flags);    // 505

  // -- Relief texturing (tools/relieftextools.cpp): the pitch or the centre of the copies of the
  // selected reliefs, handed to CDraftaDoc::ApplyLinearTexturing / ApplyCircularTexturing.
  void LinearTexturingTool(int event, int flags);    // 700
  void CircularTexturingTool(int event, int flags);  // 701

  // -- Tool simulation (tools/toolsimulation.cpp): the kept simulation tool's wire picture at the
  // pointer.
  void ToolSimulationTool(int event, int flags);  // 600

  // ==== end of the canvas tools

 private:
  class Surface;
  friend class Surface;

  // Binds the off-screen device context to the drawing context: recorded (display list) or
  // exclusive-or (marks); the picture is shown again afterwards.
  void BeginClientDraw(bool xorMode);
  void EndClientDraw(bool xorMode);
  // Rebuilds the display list from the document (clears it when there is no document drawing);
  // false when the user's input stopped it.
  bool Rebuild();
  // Fills the client area with the background and replays the display list into it.
  void ReplayPicture();
  void ShowPicture();
  bool InputPending() const;
  // The projected bounds of the work plate's box; false when the drawing has no extent.
  bool ProjectedBounds(double& x0, double& y0, double& x1, double& y1) const;
  void ZoomToWidened(const CCube3D& box, bool checkSize);
  // The line scroll of one axis (canvasscroll.cpp).
  void LineScroll(bool vertical, int direction);
  // One axis of the world window becomes [low, high], the other kept; the zoom record's span on
  // that axis becomes [zoomLow, zoomHigh]; that axis's ruler and thumb follow.
  void ScrollWindowTo(bool vertical, double zoomLow, double zoomHigh, double low, double high);
  // A scroll message of one axis (its code and thumb position) on a bar at `at` within [min, max].
  void ScrollAxis(bool vertical, UINT code, int pos, int at, int min, int max);
  void ScrollPixels(int dx, int dy);
  void ApplyActionToList(CUndoAction* action);
  void EraseToolPaths(CObDrafta* container);
  void SetCursorRecord(const POINT& point);
  void EndZoomWindow(const POINT& point);
  void CancelZoomWindow();
  // A middle-button drag step to `point`.
  void PanTo(const POINT& point);

  CTravail* m_pRoot = nullptr;
  CDraftaView* m_pView = nullptr;
  CDraftaDoc* m_pDoc = nullptr;
  CD3toD2 m_context;
  double m_zoom[4] = {-1.0, -1.0, 1.0, 1.0};
  double m_previousZoom[4] = {-1.0, -1.0, 1.0, 1.0};
  int m_bZoomWindow = 0;
  int m_bZoomDragging = 0;
  POINT m_zoomAnchor = {0, 0};
  POINT m_zoomCorner = {0, 0};
  int m_bDirty = 1;
  CElasticShape* m_pRubberBand = nullptr;
  int m_bCurrentLayerOnly = 0;
  CCalque* m_pCurrentLayer = nullptr;
  int m_nHLines = 0;
  int m_nVLines = 0;
  int m_bInputLock = 0;
  int m_bCaptured = 0;  // the left button went down on the canvas and is still down
  int m_bPanning = 0;   // the middle button is down: moves drag the window
  POINT m_panLast = {0, 0};
  double m_panStartZoom[4] = {};
  POINT m_handles[10] = {};
  UINT m_nLastKey = 0;
  UINT m_nLastRepeat = 0;

  // The window and its picture.
  QWidget* m_window = nullptr;
  Surface* m_surface = nullptr;
  QScrollBar* m_vbar = nullptr;
  std::unique_ptr<QImage> m_image;
  std::unique_ptr<CDC> m_dc;
  int m_bNeedsReplay = 1;
  int m_nPainting = 0;
};

// The canvas of a drawing view; null for a view that is not a drawing view.
CDrawCanvas* GetViewCanvas(CView* view);
