// Canvas drawing of the document: the dispatch by class that records every object of the
// drawing into the canvas's drawing context, and the routines of the object kinds drawn here
// (work plate, layers, groups, B-rep solids, dials, re-editable objects, images; the grid, the
// guide marks and the material; symbol files; the B-rep drawing callbacks).
//
// Drawing objects have no drawing operation of their own: the canvas decides how each object
// is drawn from its class. Every routine follows the same protocol: with recording on it opens
// the object's records (begin record with its parent, group record for a container), draws,
// and closes them (end record), so that the object can be erased, redrawn in place and picked;
// with recording off only the drawing records are made and they belong to the nearest
// enclosing object that was recorded (generated contents of dials and re-editable objects).
// The recording flag is the last argument of each routine that takes one.
//
// The routines hold no state between calls. What they read of the canvas is handed to them in
// a CanvasDrawState: the drawing target of the per-object routines (view/canvasobjects.h:
// drawing context, preferences, document, work plate, canvas services) with the canvas's
// current layer. The canvas (CDrawCanvas, view/drawcanvas.h) fills one from its own members,
// and so can any other owner of a drawing context (tests, previews). The target's symbol-file
// service is DrawSymbolFile below.
//
// Sources: canvasdraw.cpp (dispatch, work plate, layers, groups), canvasdrawobjects.cpp (B-rep
// solids, dials, re-editable objects, images, symbol files, B-rep callbacks), canvasbrep.cpp
// (surfaces and the edited solid), canvasgrid.cpp (grid, guides, material). Curves, contours,
// paragraphs, markers, holes and toolpaths are drawn by the routines of view/canvasobjects.h;
// cell tables and reliefs by the routines declared at the end of this file, which come with
// those objects.
#pragma once

#include "view/canvasobjects.h"

class CCalque;
class CGrille;
class CImage;
class CObBrep;
class CObDraftareedit;
class CObject;
class CObList;
class CPlanRepere;
class CRepere;
class CSupport;
class CSurface;
class CVbitmap;
class CVect4D;

// What the canvas drawing of the document reads when it runs.
struct CanvasDrawState : CanvasDrawTarget {
  CCalque* currentLayer = nullptr;    // may be null
  int currentLayerOnly = 0;           // when set, only the current layer is drawn
};

// ---- the document

// Clears the display list and records the whole document: the material, the guides and grid
// behind, the visible layers other than the current one, the current layer last (whatever its
// visible flag), the guides and grid in front, the toolpaths. Nothing for a null plate. When the
// target's input test says the user's input waits, the remaining layers and layer children are
// left out (every record opened is still closed); the caller draws again later.
void DrawWorkPlate(CanvasDrawState& s, CTravail* plate);
// Records one object by its class (the 22 rows of the dispatch); an object of a class the
// dispatch does not know records nothing.
void DrawDocumentObject(CanvasDrawState& s, CObject* object);
// DrawDocumentObject for each element, from the last to the first.
void DrawObjectList(CanvasDrawState& s, CObList& list);
// The layer's records around DrawGroup of each child in order; no visibility test.
void DrawLayer(CanvasDrawState& s, CCalque* layer, int record);
// A container drawn child by child when its box is visible; its begin, group and end records
// are made (with recording on) even when it is not, so that it keeps its place in the list.
void DrawGroup(CanvasDrawState& s, CObDrafta* object, int record);

// ---- object kinds drawn here

// The edited solid goes to DrawEditedBrep; a solid outside the view records nothing.
void DrawBrep(CanvasDrawState& s, CObBrep* brep);
// The solid being edited in curve-point mode (always recorded, when visible): its iso-curves,
// its edges coloured by topology (free boundary red, shared blue, wire dark red, other dark
// green), its vertices as yellow discs, the parameter directions of a single face in red (the
// first 6 pixels wide, the second 3), the control points of its display curves and their dotted
// control polygons.
void DrawEditedBrep(CanvasDrawTarget& t, CObBrep* brep);
// A surface as its iso-curve grid (PasSurface per direction), in the neutral colour; the
// document's edited surface adds its first iso-curves in the snap colour, its poles (each
// recorded and pickable on its own) and its dotted control net.
void DrawSurface(CanvasDrawTarget& t, CSurface* surface, int record);
// n iso-curves per direction, from the start to the end of each parameter range, each its own
// polyline (n = 1: the one at the start; none below 1); no pen or shape is set here.
void DrawSurfaceIsoCurves(CD3toD2& dc, CSurface& surface, int n);
// The first colour (a COLORREF) the object collects, or the fallback when it collects none.
DWORD FirstCollectedColour(CObDrafta& object, DWORD fallback);
// A dial's generated contents (curves with its dotted box, paragraphs), or its crossed box.
void DrawDial(CanvasDrawState& s, CObDrafta* dial, int record);
// A re-editable object's generated tree (rebuilt for the drawing when missing and released
// again), or its crossed box.
void DrawReeditable(CanvasDrawState& s, CObDraftareedit* object, int record);
// The picture as a bitmap with its outline (top view with bitmaps shown), else its crossed box.
void DrawImage(CanvasDrawState& s, CImage* image, int record);

// Reads the symbol file (a group stored with the document's font table) and draws its contours
// placed by the matrix; a file that cannot be read draws nothing.
void DrawSymbolFile(CanvasDrawTarget& t, const char* path, const CMat4x4& placement);
// Each contour of the object's tree as one outline in the neutral colour, placed by the matrix.
void DrawSymbolContours(CanvasDrawTarget& t, CObDrafta* object, const CMat4x4& placement);

// The B-rep drawing callbacks, each given the drawing context first: one B-spline curve as its
// own polyline (the form CObBrep::DrawWire hands out, the context as its data); a point mark of
// kind 11 at each point; one polyline through the points.
void BrepCurveCallback(void* dc, int degree, int count, const double* knots, const CVect4D* poles);
void BrepPointsCallback(CD3toD2* dc, int count, const CVect4D* points);
void BrepPolylineCallback(CD3toD2* dc, int count, const CVect4D* points);

// ---- the work plate's furniture (canvasgrid.cpp)

// Grid nodes as point marks in the three axis views, at most about 100 along each axis.
void DrawGrid(CanvasDrawState& s, CGrille* grid, int record);
// The guide container and its guides (dotted lines in the axis views that see them edge-on).
void DrawGuides(CanvasDrawState& s, CPlanRepere* guides, int record);
void DrawGuide(CanvasDrawState& s, CRepere* guide, int record);
// The material's wire box and its dotted margin rectangles.
void DrawMaterial(CanvasDrawState& s, CSupport* material, int record);

// The material's box and margins into any drawing context, with the given colours (the canvas
// and DrawObject share it). Pen and brush are set here; nothing is drawn when not visible.
void DrawMaterialGeometry(CD3toD2& dc, CSupport& material, int visible, int edgeColour, int marginColour);

// ---- object kinds of later subsystems
// Declared here, drawn by the subsystems of those objects; until they come, the program's
// bodies draw nothing (drafta/pending/viewdraw.cpp).

// A cell table's generated contents framed by its box, or its crossed box.
void DrawTable(CanvasDrawTarget& t, CObDrafta* table, int record);
// A relief: the shaded height map in the top view, else its wire mesh; its box outline.
void DrawRelief(CanvasDrawTarget& t, CVbitmap* relief, int record);
// The container of a dial's generated objects, null before generation or for another object.
CObDrafta* GetDialContents(CObDrafta* dial);
// The same for a cell table.
CObDrafta* GetTableContents(CObDrafta* table);
