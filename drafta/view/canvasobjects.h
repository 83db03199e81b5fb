// Canvas drawing of the leaf objects: toolpaths and tool outlines (canvastoolpath.cpp), curves
// and contours (canvascurve.cpp), paragraphs (canvasparagraph.cpp), markers and holes
// (canvasmarker.cpp).
//
// Each routine records the object into a drawing context: begin, group and end records that make
// the object (and, where said, its contours, control points or characters) erasable and
// pickable, then pens, brushes, shapes, polylines and point marks. The class dispatch of the
// document drawing (canvasdraw.h) decides which routine draws an object and hands it the
// canvas's drawing target.
//
// The routines read everything they need from a CanvasDrawTarget, so that they draw into any
// drawing context: the canvas's, a printout's or a test's.
//
// Recording flag: with 1 the routine makes the begin record (parent, object, pickable), the group
// record and the end record around its drawing; with 0 only the drawing records (they then belong
// to the nearest enclosing recorded object).
#pragma once

#include "win/windefs.h"

class CD3toD2;
class CDraftaDoc;
class CMat4x4;
class CObDrafta;
class CCourbe;
class CContour;
class CMarker;
class CParagraphe;
class CPcrOutil;
class CPrefDraftaView;
class CTravail;
class CTrou;
class CVect3D;

// What a drawing routine draws into and reads.
struct CanvasDrawTarget {
  // The drawing context the records go to. Required.
  CD3toD2* dc = nullptr;
  // The view's preferences (colours, marks, orientation colouring). Required.
  const CPrefDraftaView* prefs = nullptr;
  // The document: its edited curve and text, its editing mode. Null: nothing is edited and the
  // document is not in CAM mode.
  CDraftaDoc* document = nullptr;
  // The document's root work plate: its material gives the retract height of toolpaths. Null:
  // the retract height is 0.
  CTravail* root = nullptr;
  // Whoever owns the target (the canvas); handed back to the services below.
  void* owner = nullptr;
  // The symbol-file drawing of the document drawing (a group read from a symbol file, drawn
  // through the placement matrix). Null: symbol looks of markers draw nothing.
  void (*drawSymbolFile)(CanvasDrawTarget& target, const char* path, const CMat4x4& placement) = nullptr;
  // The application's latched input test of long redraws. Null: input is never pending.
  BOOL (*inputPending)() = nullptr;
  // Invalidates the owner's window so that a full repaint follows. Null: nothing.
  void (*invalidate)(void* owner) = nullptr;
};

// ------------------------------------------------------------------ toolpaths (canvastoolpath.cpp)

// The target of the active view's canvas, for toolpaths drawn from their files at playback. The
// canvas installs the source; without one (or when it answers false) nothing is drawn.
using ActiveCanvasTargetSource = bool (*)(CanvasDrawTarget& out);
// Returns the source it replaces.
ActiveCanvasTargetSource SetActiveCanvasTargetSource(ActiveCanvasTargetSource source);

// Records a toolpath container tree: a container gets begin (parent, container, pickable), group,
// its children in order, end; a toolpath becomes a callback object (ToolPathDrawCallback) that
// draws itself from its file whenever the display list plays it back.
void DrawToolPaths(CanvasDrawTarget& target, CObDrafta* object, CObDrafta* parent);
// The display list's callback of toolpaths: codes 101 and 102 play the toolpath back, 103 erases
// it (draws it again in the background colour). Only in CAM mode (document mode 6), and only
// while no user input is pending.
void ToolPathDrawCallback(CObDrafta* toolpath, int code);
// Draws a toolpath or a container's toolpaths from their files into the target, with the colour
// of the code. Stops at pending input (the canvas is invalidated); the final retract of what was
// drawn is still drawn.
void DrawToolPathVectors(CanvasDrawTarget& target, CObDrafta* object, int code);
// Records a tool outline (recording always on): its moves from its file, feeds solid in
// CoulPcrU, rapids dotted in CoulPcrR through the retract height.
void DrawPcrOutil(CanvasDrawTarget& target, CPcrOutil* outline);
// The retract height of toolpath drawings: the material's working surface raised by the
// material's thickness. The working surface height already includes the material's origin, so
// the origin is not added a second time. 0 without a work plate.
double ToolpathRetractHeight(CTravail* root);

// ------------------------------------------------------ curves and contours (canvascurve.cpp)

// A curve: one shape (filled when every contour is closed) of its contours, in its own pen and
// brush; the document's edited curve is drawn by DrawEditedCurve instead. Nothing when its box is
// not visible.
void DrawCurve(CanvasDrawTarget& target, CCourbe* curve, int record);
// A contour as one polyline with a start mark and segment end marks; recorded, the contour, its
// start point and each segment's end control point are pickable objects of their own.
void DrawContour(CanvasDrawTarget& target, CContour* contour, int record);
// The curve being edited in curve-point mode: contours in orientation colours (the neutral colour
// in XOR), then the dotted control polygon and a mark at every control point.
void DrawEditedCurve(CanvasDrawTarget& target, CCourbe* curve, int record);
// Glyph callback of paragraphs, tables and dials: the glyph drawn as a curve, without records or
// marks. user is the CanvasDrawTarget.
void CanvasGlyphCallback(CCourbe* glyph, CVect3D* ignored, int ignoredKind, void* user);

// ------------------------------------------------------------ paragraphs (canvasparagraph.cpp)

// A paragraph: its glyphs (picked as a whole), then its frame (layout mode 2) or base curve. The
// document's edited text is drawn by DrawEditedParagraph instead.
void DrawParagraph(CanvasDrawTarget& target, CParagraphe* paragraph, int record);
// The edited paragraph: insertion mark (frame texts), frame and base curve, and every character
// as a pickable object of its own (its character box identifies it), tabs as crossed diamonds.
void DrawEditedParagraph(CanvasDrawTarget& target, CParagraphe* paragraph);
// A paragraph's base curve, dotted in CoulLB, always recorded, every contour point pickable
// behind an invisible mark. The paragraph is not used.
void DrawBaseCurve(CanvasDrawTarget& target, CCourbe* curve, CParagraphe* paragraph);
// The frame of the edited paragraph: the same drawing as DrawBaseCurve.
void DrawFrameCurve(CanvasDrawTarget& target, CCourbe* curve, CParagraphe* paragraph);

// User data of EditedGlyphCallback: the running character index, the paragraph, the target.
struct EditedGlyphContext {
  int index = 0;
  CParagraphe* paragraph = nullptr;
  CanvasDrawTarget* target = nullptr;
};
void EditedGlyphCallback(CCourbe* glyph, CVect3D* ignored, int flag, void* context);

// --------------------------------------------------------- markers and holes (canvasmarker.cpp)

// A marker: looks 0 to 9 as point marks, any other look as its symbol file placed at the marker
// (MarkerSymbolPath of shell/symbolswnd.h: the configured folder, else the installation's).
void DrawMarker(CanvasDrawTarget& target, CMarker* marker, int record);
// A hole: a cross at the centre, the top and bottom rims and eight side lines.
void DrawHole(CanvasDrawTarget& target, CTrou* hole, int record);
// The point-mark kind that shows a built-in look (0 to 9); -1 for a look that names a symbol file.
int MarkerLookKind(int look);
