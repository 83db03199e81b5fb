// A device context over QPainter: the drawing calls the view's display list and drawing context
// make, with the pixel rules they rely on.
//
// A CDC draws into a QImage it does not own (the canvas's off-screen picture, a thumbnail, a
// memory bitmap). Pens and brushes are (style, width, colour) and (style, hatch, colour) triples
// with the usual style numbers; colours are colour references with red in the low byte.
//
// Pixel rules:
// - Polyline draws a 1-pixel (width 0 or 1) line through the points and leaves the last point
//   unset, so that consecutive polylines sharing a join draw each pixel once. A 1-pixel line sets
//   one pixel per step along its longer axis and, across it, the pixel nearest the line (a tie to
//   the smaller coordinate). Solid ones in copy mode on a 32-bit picture, polygon outlines
//   included, are drawn straight into the picture; the rest goes through QPainter, whose sloped
//   lines may lie one pixel aside.
// - Rectangle and Ellipse cover the box [left, right) x [top, bottom): the right and bottom edges
//   are excluded. The brush fills, the pen outlines.
// - Polygon and PolyPolygon fill by the polygon fill mode (ALTERNATE: even-odd, so that the
//   inner rings of a poly-polygon stay empty holes; WINDING: non-zero), then outline each ring.
// - No anti-aliasing anywhere.
//
// Exclusive-or drawing (SetROP2(R2_XORPEN)): every primitive is rasterised, and its pixels are
// XORed into an overlay image of the same size instead of the picture. What the screen shows is
// the picture XOR the overlay (Composed()), so drawing the same thing twice in XOR leaves the
// overlay as it was and the composed picture exactly as it was. R2_COPYPEN draws on the picture.
//
// Clipping: SelectClipRgn / ExtSelectClipRgn with regions (CRgn) limit every primitive, pixel
// and block transfer; GetClipBox gives the clip's bounding box (the whole image without one).
#pragma once

#include <memory>
#include <vector>

#include "win/windefs.h"

class QBrush;
class QImage;
class QPainter;
class QPen;
class QRect;
class QRegion;

typedef DWORD COLORREF;

#ifndef RGB
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#endif
#define GetRValue(c) ((BYTE)((c)&0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))

struct POINT {
  LONG x;
  LONG y;
};

struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

// Pen styles.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
// Brush styles and hatches.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5
// Drawing modes (raster operations of pens).
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_COPYPEN 13
// Polygon fill modes.
#define ALTERNATE 1
#define WINDING 2
// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2
// Block transfers and stretching.
#define SRCCOPY 0x00CC0020u
#define SRCPAINT 0x00EE0086u
#define SRCAND 0x008800C6u
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
// Region combination and region kinds.
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5
#define RGN_ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
// Stock objects.
#define NULL_BRUSH 5
#define NULL_PEN 8

struct LOGBRUSH {
  UINT lbStyle;
  COLORREF lbColor;
  LONG lbHatch;
};

// A pen: style, width in pixels (0 draws one pixel wide), colour.
class CPen {
 public:
  CPen() = default;
  CPen(int style, int width, COLORREF colour) { CreatePen(style, width, colour); }
  BOOL CreatePen(int style, int width, COLORREF colour);
  void DeleteObject() { m_created = false; }
  bool IsCreated() const { return m_created; }
  int Style() const { return m_style; }
  int Width() const { return m_width; }
  COLORREF Color() const { return m_colour; }

 private:
  int m_style = PS_NULL;
  int m_width = 0;
  COLORREF m_colour = 0;
  bool m_created = false;
};

// A brush: style, hatch (for BS_HATCHED), colour.
class CBrush {
 public:
  CBrush() = default;
  explicit CBrush(COLORREF colour) { CreateSolidBrush(colour); }
  BOOL CreateSolidBrush(COLORREF colour);
  BOOL CreateHatchBrush(int hatch, COLORREF colour);
  BOOL CreateBrushIndirect(const LOGBRUSH* brush);
  void DeleteObject() { m_created = false; }
  bool IsCreated() const { return m_created; }
  int Style() const { return m_style; }
  int Hatch() const { return m_hatch; }
  COLORREF Color() const { return m_colour; }

 private:
  int m_style = BS_NULL;
  int m_hatch = 0;
  COLORREF m_colour = 0;
  bool m_created = false;
};

// A region of pixels. Unions of many rectangles are collected and merged when the region is
// first read, so that building a region from thousands of rectangles stays n log n.
class CRgn {
 public:
  CRgn();
  ~CRgn();
  CRgn(const CRgn&) = delete;
  CRgn& operator=(const CRgn&) = delete;

  BOOL CreateRectRgn(int left, int top, int right, int bottom);
  BOOL CreateRectRgnIndirect(const RECT* r) { return CreateRectRgn(r->left, r->top, r->right, r->bottom); }
  // Sets this region to a combined with b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY); the
  // result's kind (NULLREGION, SIMPLEREGION, COMPLEXREGION), RGN_ERROR when either is not made.
  int CombineRgn(const CRgn* a, const CRgn* b, int mode);
  // Adds a rectangle to the region (a union).
  void UnionRect(int left, int top, int right, int bottom);
  // Bounding box; the kind as above (an empty region has the box 0, 0, 0, 0).
  int GetRgnBox(RECT* box) const;
  BOOL PtInRegion(int x, int y) const;
  void DeleteObject();
  bool IsCreated() const { return m_created; }
  const QRegion& Region() const;
  void SetRegion(const QRegion& region);

 private:
  void Flush() const;
  std::unique_ptr<QRegion> m_region;
  mutable std::vector<RECT> m_pending;  // rectangles not yet merged into m_region
  bool m_created = false;
};

// A bitmap: an image the display list's bitmap records own by handle.
class CBitmapImage;
typedef CBitmapImage* HBITMAP;
// A new bitmap holding a copy of the image (converted to 32-bit RGB); null for a null image.
HBITMAP CreateBitmapFromImage(const QImage& image);
// Frees a bitmap made above; null is allowed.
void DeleteBitmap(HBITMAP bitmap);
// Width and height in pixels; false for a null handle.
bool GetBitmapSize(HBITMAP bitmap, int* width, int* height);

// The default beep (MessageBeep(0)); counts the beeps so that tests can see them.
void MessageBeep(UINT type);
namespace qv::ui {
int BeepCount();
}

class CDC {
 public:
  // Draws into the image, which must outlive the device context and stay the same size while it
  // is attached. A printer device context does not clip to update regions (IsPrinting).
  explicit CDC(QImage* target, bool printing = false);
  // A memory device context: draws into the bitmap selected with SelectObject(HBITMAP).
  CDC();
  ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  // A memory device context that draws into nothing until a bitmap is selected.
  BOOL CreateCompatibleDC(CDC* reference);
  // Selects a bitmap into a memory device context; returns the previous one.
  HBITMAP SelectObject(HBITMAP bitmap);

  bool IsPrinting() const { return m_printing; }
  QImage* Target() const { return m_target; }
  // The overlay of exclusive-or drawing (all zero while nothing is drawn in XOR).
  const QImage& Overlay() const;
  // The picture as shown: the target XOR the overlay.
  QImage Composed() const;
  // Clears the overlay (the canvas does this when it repaints everything).
  void ClearOverlay();

  // Pens and brushes: the device context keeps a pointer to the selected object, which must
  // stay alive while it is selected. Selecting returns the previous one (null when a stock
  // object was selected).
  CPen* SelectObject(CPen* pen);
  CBrush* SelectObject(CBrush* brush);
  // NULL_PEN or NULL_BRUSH.
  void SelectStockObject(int object);
  int SetROP2(int mode);  // returns the previous mode
  int GetROP2() const { return m_rop2; }
  int SetPolyFillMode(int mode);
  int GetPolyFillMode() const { return m_fillMode; }
  int SetBkMode(int mode);
  int GetBkMode() const { return m_bkMode; }
  COLORREF SetBkColor(COLORREF colour);
  int SetStretchBltMode(int mode);

  // The pen position is a device point of its own: MoveTo sets it (returning the old one),
  // LineTo and PolyBezierTo draw from it and leave it at their last point.
  POINT MoveTo(int x, int y);
  BOOL LineTo(int x, int y);
  POINT GetCurrentPosition() const;
  // Cubic Bezier pieces from the current position, three points a piece (two inner control
  // points, then the end); FALSE and nothing drawn unless the count is a multiple of 3. Each piece
  // is drawn as one polyline whose chords stay within a quarter pixel of the curve.
  BOOL PolyBezierTo(const POINT* points, int count);
  BOOL Polyline(const POINT* points, int count);
  BOOL Polygon(const POINT* points, int count);
  BOOL PolyPolygon(const POINT* points, const int* counts, int polygonCount);
  BOOL Rectangle(int left, int top, int right, int bottom);
  BOOL Ellipse(int left, int top, int right, int bottom);
  COLORREF SetPixel(int x, int y, COLORREF colour);
  COLORREF GetPixel(int x, int y) const;  // the composed pixel; 0xFFFFFFFF outside
  void FillSolidRect(int left, int top, int right, int bottom, COLORREF colour);
  // Source pixels chosen by nearest neighbour (COLORONCOLOR). SRCCOPY, SRCAND or SRCPAINT.
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop);

  // Clipping. A null region removes the clip. ExtSelectClipRgn with RGN_AND intersects the
  // current clip with the region. Both return the resulting kind.
  int SelectClipRgn(const CRgn* region);
  int ExtSelectClipRgn(const CRgn* region, int mode);
  int GetClipBox(RECT* box) const;
  // 1 and a copy of the clip region in region (when not null), or 0 when there is no clip.
  int GetClipRgn(CRgn* region) const;

  // Ends the painting in progress, so that the picture can be read or copied safely.
  void Flush();

 private:
  QPainter* Painter();
  bool FastPolyline(const POINT* points, int count, bool closed);
  bool HasPen() const;
  bool HasBrush() const;
  int PenGrow() const;
  const QPen& MakePen(COLORREF colour);
  QBrush MakeBrush(COLORREF colour) const;
  template <class Fill, class Outline>
  bool Draw(bool fill, bool outline, const QRect& bounds, Fill&& drawFill, Outline&& drawOutline);

  struct Impl;
  std::unique_ptr<Impl> m;
  QImage* m_target = nullptr;
  bool m_printing = false;
  int m_rop2 = R2_COPYPEN;
  int m_fillMode = ALTERNATE;
  int m_bkMode = OPAQUE;
};
