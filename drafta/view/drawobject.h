// Object drawing into a drawing context: a document object and everything below it drawn into
// any CD3toD2 with a given set of view preferences, for every picture that is not the
// interactive canvas (the document's thumbnail, printing, relief previews, the paragraphs of the
// monochrome drawing).
//
// Unlike the canvas drawing (view/canvasdraw.h) it records no begin, group or end records and
// no callback objects (the result is erased and picked only as a whole), tests visibility for
// holes only, knows no current layer, hidden layers or guides and grid in front (containers
// draw all their listed children; the material, grid and guides only when passed in
// directly), draws curves and glyphs in their own pen and brush, filled when closed, and
// leaves out markers, guide marks, the grid, toolpaths and the vector files of tool-path
// curves. Images and reliefs show as bitmaps in the top view only; a re-editable object
// without its generated tree shows nothing.
//
// The caller sets up the drawing context (viewport, world window, view mode, device context).
// The preferences are read only: a paragraph is drawn with a copy whose contour-direction flag
// is off, so that printing with the view's own preferences leaves them as they were.
//
// Source: drawobject.cpp; the thumbnail of the drawing file in drawobjectthumb.cpp.
#pragma once

class CBitmapImage;
class CContour;
class CCube3D;
class CCourbe;
class CD3toD2;
class CImage;
class CObject;
class CPrefDraftaView;
class CTravail;
class CVbitmap;
class CVect3D;
class QImage;
struct DocFileHeader;

// Draws the object and its subtree.
void DrawObject(CObject* object, CD3toD2& dc, const CPrefDraftaView& prefs);

// What a paragraph hands to DrawGlyphCallback for each of its glyphs.
struct DrawGlyphRecord {
  CD3toD2* dc;
  const CPrefDraftaView* prefs;
  CObject* paragraph;
};
// One glyph curve: its own pen and brush, one polyline per contour, filled when every contour
// is closed. The corners and kind are not used. The context is a DrawGlyphRecord.
void DrawGlyphCallback(CCourbe* glyph, CVect3D* corners, int kind, void* context);

// One polyline from the contour's start point through every segment (2 points a line, 3 a
// quadratic, 4 a cubic, more a uniform cubic B-spline); nothing for an empty contour. No pen or
// brush is set.
void DrawContourPolyline(CD3toD2& dc, const CContour& contour);

// The outline of a box at its lower z, as one closed polyline: (min x, min y), (min x, max y),
// (max x, max y), (max x, min y), back to the start. No pen or brush is set.
void DrawBoxOutline(CD3toD2& dc, const CCube3D& box);

// A bitmap of the image's picture for a bitmap record (the record owns it): its top row is the
// last stored row of the DIB. Null without a picture.
CBitmapImage* CreateImageBitmap(const CImage& image);

// The drawing file's thumbnail: the layers of the root in the top view, 5 % margins, into the
// header's 100 x 100 16-colour picture; returns the image size (5200). Installed as the
// document's thumbnail renderer when the program starts.
unsigned RenderDocumentThumbnail(CTravail& root, DocFileHeader& header);

// ---- reliefs (canvasrelief.cpp, also the canvas's DrawRelief)

// The relief's height map shaded into an 8-bit grey picture (top row the relief's highest row)
// by the program's relief shader, which then holds that relief; false for a relief without
// cells.
bool ShadeReliefPicture(CVbitmap& relief, QImage& picture);
// The same as two new bitmaps for a bitmap record with a mask (the record owns them): the shaded
// picture, black at the cells without four defined neighbours, and its mask, white there and
// the grey level elsewhere. False, both null, for a relief without cells.
bool ShadeReliefBitmaps(CVbitmap& relief, CBitmapImage*& image, CBitmapImage*& mask);
// The relief's wire mesh as polylines through the defined cells, broken at empty ones: row and
// column lines at least 5 pixels apart on screen, at least 2 and at most one per grid line each
// way. No pen, brush or shape is set.
void DrawReliefWireMesh(CD3toD2& dc, CVbitmap& relief);
