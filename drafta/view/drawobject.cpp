// Object drawing into a drawing context (thumbnails, printing, previews).
#include "view/drawobject.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "curves/ptctr4d.h"
#include "objects/foreignobjects.h"
#include "objects/image.h"
#include "objects/obbrep.h"
#include "objects/obdraftareedit.h"
#include "objects/support.h"
#include "objects/surface.h"
#include "objects/trou.h"
#include "objects/zone.h"
#include "relief/object/vbitmap.h"
#include "shell/prefview.h"
#include "text/paragraphe.h"
#include "view/canvascurvewalk.h"
#include "view/canvasdraw.h"
#include "view/d3tod2.h"
#include "view/drawobjectwalk.h"

namespace {

// Holds for derived classes as well, so in a chain of such tests the first match wins and a
// derived class must be tested before its base. The object must not be null.
bool Is(const CObject* o, const CRuntimeClass* c) { return o->IsKindOf(c); }

// The pen and brush must already be set by the caller; here the outline is only wrapped in a shape
// of its own and ended unfilled.
void BoxOutlineShape(CD3toD2& dc, const CCube3D& box) {
  dc.BeginShape();
  DrawBoxOutline(dc, box);
  dc.EndShapeOutline();
}

// Curves and paragraphs of generated contents (dials, tables); other children are skipped.
void DrawContents(CObDrafta* contents, CD3toD2& dc, const CPrefDraftaView& prefs) {
  // A dial or table that has no contents yet draws nothing.
  if (!contents) return;
  ForEachListedChild(contents, [&](CObDrafta* c) {
    // Going back through DrawObject gives a curve its own pen and brush and spreads a paragraph
    // into its glyphs.
    if (Is(c, RUNTIME_CLASS(CCourbe)) || Is(c, RUNTIME_CLASS(CParagraphe))) DrawObject(c, dc, prefs);
  });
}

// Draws the hole as a wire cylinder: a centre mark, a circle at the top z, another at z minus the
// depth, and eight lines joining them. With z = 0 and a depth of 10 the circles lie at 0 and -10.
void DrawHoleShape(CTrou& hole, CD3toD2& dc) {
  int a = 0, b = 0, colour = 0;
  hole.GetStyle(a, b, colour);
  dc.SetPen(a, b, static_cast<COLORREF>(colour));
  hole.GetFillStyle(a, b, colour);
  dc.SetBrush(a, b, static_cast<COLORREF>(colour));
  // The test comes after the pen and brush are set, so a hole out of sight still leaves its own
  // attributes in the context.
  if (!dc.IsBoxVisible(*hole.GetBoxPtr())) return;
  double x = 0, y = 0, z = 0;
  hole.GetPosition(x, y, z);
  const double r = hole.GetRadius(), d = hole.GetDepth();
  dc.PointMark(CVect3D(x, y, z), 40);
  for (const double h : {z, z - d}) {
    const CVect3D c(x, y, h);
    // West, south, east and north points of the circle. Taken in this order they run
    // counterclockwise seen from above, as ArcCCW needs, and the fourth arc returns to p0 to close
    // the circle.
    const CVect3D p0(x - r, y, h), p1(x, y - r, h), p2(x + r, y, h), p3(x, y + r, h);
    dc.BeginPolyline();
    dc.LineTo(p0);
    dc.ArcCCW(p0, p1, c);
    dc.ArcCCW(p1, p2, c);
    dc.ArcCCW(p2, p3, c);
    dc.ArcCCW(p3, p0, c);
    dc.EndPolyline();
  }
  // Sine and cosine of 45 degrees: with a radius of 10 the diagonal lines stand about 7.07 from
  // the centre in x and in y.
  constexpr double k = 0.7071067811865;
  const double sides[8][2] = {{x + r, y},         {x - r, y},         {x, y + r},         {x, y - r},
                              {x + k * r, y + k * r}, {x - k * r, y + k * r}, {x + k * r, y - k * r},
                              {x - k * r, y - k * r}};
  for (const auto& s : sides) {
    // A straight side as a two-point curve, both weights 1, from the top circle down to the bottom
    // one.
    const CVect4D line[2] = {CVect4D(s[0], s[1], z, 1.0), CVect4D(s[0], s[1], z - d, 1.0)};
    dc.BeginPolyline();
    dc.LineTo(CVect3D(s[0], s[1], z));
    dc.FlattenBezierCopy(1, line);
    dc.EndPolyline();
  }
}

void DrawImageBitmap(CImage& image, CD3toD2& dc, const CPrefDraftaView& prefs) {
  // Tested before the bitmap is made, since a bitmap once made has to reach a bitmap record, which
  // then owns it.
  if (dc.GetViewMode() != 1 || !prefs.VisuBitmap) return;
  HBITMAP bitmap = CreateImageBitmap(image);
  if (!bitmap) return;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;
  image.GetRect(x1, y1, x2, y2, z);
  double dx1 = 0, dy1 = 0, dx2 = 0, dy2 = 0;
  // Two opposite corners are projected at the image's own z and span the bitmap on the device.
  dc.WorldToDeviceExact(CVect3D(x1, y1, z), dx1, dy1);
  dc.WorldToDeviceExact(CVect3D(x2, y2, z), dx2, dy2);
  dc.Bitmap(dx1, dy1, dx2, dy2, FALSE, bitmap, nullptr);
}

void DrawRelief(CVbitmap& relief, CD3toD2& dc, const CPrefDraftaView& prefs) {
  const CCube3D& box = *relief.GetBoxPtr();
  const CVect3D& lo = box.GetMin();
  const CVect3D& hi = box.GetMax();
  if (dc.GetViewMode() == 1) {
    QImage shaded;
    // When the relief has no cells the bitmap is left out, but the box outline below is still
    // drawn.
    if (ShadeReliefPicture(relief, shaded) && !shaded.isNull()) {
      double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
      // The picture's top row is the relief's highest row, so the first corner pairs the lowest x
      // with the highest y. A box from (0, 0) to (100, 50) gives (0, 50) and then (100, 0).
      dc.WorldToDeviceExact(CVect3D(lo.x, hi.y, lo.z), x1, y1);
      dc.WorldToDeviceExact(CVect3D(hi.x, lo.y, lo.z), x2, y2);
      dc.Bitmap(x1, y1, x2, y2, FALSE, CreateBitmapFromImage(shaded), nullptr);
    }
    // Drawn after the bitmap, so that the yellow outline lies over the picture and not under it.
    dc.SetPen(PS_SOLID, 0, RGB(255, 255, 0));
    dc.SetBrush(BS_HOLLOW, 0, 0);
    BoxOutlineShape(dc, box);
    return;
  }
  dc.SetPen(PS_SOLID, 0, prefs.CoulNeutre);
  dc.SetBrush(BS_HOLLOW, 0, 0);
  // The mesh routine sets no pen or brush and opens no shape, so all three are prepared here.
  dc.BeginShape();
  DrawReliefWireMesh(dc, relief);
  dc.EndShapeOutline();
}

void DrawSurface(CSurface& surface, CD3toD2& dc, const CPrefDraftaView& prefs) {
  dc.SetPen(PS_SOLID, 0, prefs.CoulNeutre);
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  // Fewer than two per direction draw none here.
  if (prefs.PasSurface >= 2) DrawSurfaceIsoCurves(dc, surface, prefs.PasSurface);
  dc.EndShapeOutline();
}

void DrawBrepWire(CObBrep& brep, CD3toD2& dc, const CPrefDraftaView& prefs) {
  dc.SetPen(PS_SOLID, 0, FirstCollectedColour(brep, prefs.CoulNeutre));
  dc.SetBrush(BS_HOLLOW, 0, 0);
  dc.BeginShape();
  // The wire's curves come back through the callback, which receives the drawing context as its
  // user pointer; they therefore land in the shape opened just above.
  brep.DrawWire(prefs.PasSurface, prefs.PasSurface, BrepCurveCallback, &dc, 1);
  dc.EndShapeOutline();
}

// Shared by plain curves and paragraph glyphs. The contours all go into one shape, so they are
// filled or outlined together and not one by one.
void DrawCurveShape(CCourbe& curve, CD3toD2& dc) {
  int a = 0, b = 0, colour = 0;
  curve.GetLineAttributes(&a, &b, &colour);
  dc.SetPen(a, b, static_cast<COLORREF>(colour));
  curve.GetFillAttributes(&a, &b, &colour);
  dc.SetBrush(a, b, static_cast<COLORREF>(colour));
  dc.BeginShape();
  for (POSITION pos = curve.GetFirstChildPosition(); pos;) {
    CObDrafta* c = curve.GetNextChild(pos);
    if (c && Is(c, RUNTIME_CLASS(CContour))) DrawContourPolyline(dc, *static_cast<CContour*>(c));
  }
  // The brush was set whatever the curve, but an open curve ends as an outline and is not filled.
  if (curve.IsClosed())
    dc.EndShapeFilled();
  else
    dc.EndShapeOutline();
}

}  // namespace

void DrawContourPolyline(CD3toD2& dc, const CContour& contour) {
  const CPtCtr4D* start = contour.GetStartPoint();
  // Leaves before the polyline is begun, so an empty contour adds no empty polyline to the
  // caller's shape.
  if (!start || contour.GetPointArray().IsEmpty()) return;
  dc.BeginPolyline();
  // The start point opens the polyline and the segments follow from it: a line and then a cubic
  // give this LineTo, a BezierTo of 2 points and a BezierTo of 4.
  dc.LineTo(canvaswalk::Cartesian(*start));
  canvaswalk::ForEachSegment(contour,
                             [&](const CVect4D* points, int count, const CPtCtr4D*) { dc.BezierTo(points, count); });
  dc.EndPolyline();
}

void DrawBoxOutline(CD3toD2& dc, const CCube3D& box) {
  const CVect3D& a = box.GetMin();
  const CVect3D& b = box.GetMax();
  dc.BeginPolyline();
  dc.LineTo(CVect3D(a.x, a.y, a.z));
  dc.LineTo(CVect3D(a.x, b.y, a.z));
  dc.LineTo(CVect3D(b.x, b.y, a.z));
  dc.LineTo(CVect3D(b.x, a.y, a.z));
  // The first corner is repeated because the polyline is closed by its points: four sides take
  // five of them.
  dc.LineTo(CVect3D(a.x, a.y, a.z));
  dc.EndPolyline();
}

// Of the record only the drawing context is read here; the glyph brings its own pen and brush.
void DrawGlyphCallback(CCourbe* glyph, CVect3D*, int, void* context) {
  if (!glyph || !context) return;
  DrawCurveShape(*glyph, *static_cast<DrawGlyphRecord*>(context)->dc);
}

// Picks the drawing by class, the first matching test deciding, and calls itself for contents and
// containers. Objects that are null or not CObDrafta are ignored.
void DrawObject(CObject* object, CD3toD2& dc, const CPrefDraftaView& prefs) {
  if (!object || !Is(object, RUNTIME_CLASS(CObDrafta))) return;
  CObDrafta* o = static_cast<CObDrafta*>(object);
  if (Is(o, RUNTIME_CLASS(CParagraphe))) {
    // The glyphs come in their own attributes; the contour-direction display plays no part, and
    // the caller's preferences are left as they were.
    DrawGlyphRecord record{&dc, &prefs, o};
    // The record lives on this stack frame, so it is valid only while the enumeration runs and
    // must not be kept by the callback.
    static_cast<CParagraphe*>(o)->EnumGlyphs(DrawGlyphCallback, &record);
  } else if (Is(o, RUNTIME_CLASS(CCourbe))) {
    DrawCurveShape(*static_cast<CCourbe*>(o), dc);
  } else if (Is(o, RUNTIME_CLASS(CContour))) {
    // A contour met on its own has no attributes applied: it takes the pen and brush already in
    // the context.
    DrawContourPolyline(dc, *static_cast<CContour*>(o));
  } else if (IsForeignKind(o, ForeignKind::kDial)) {
    DrawContents(GetDialContents(o), dc, prefs);
  } else if (Is(o, RUNTIME_CLASS(CObDraftareedit))) {
    if (CObDrafta* tree = static_cast<CObDraftareedit*>(o)->GetGenerated())
      ForEachListedChild(tree, [&](CObDrafta* c) {
        // Zones are let through here, unlike in the contents of dials and tables; other kinds in
        // the generated tree are skipped.
        if (Is(c, RUNTIME_CLASS(CCourbe)) || Is(c, RUNTIME_CLASS(CParagraphe)) || Is(c, RUNTIME_CLASS(CZone))) DrawObject(c, dc, prefs);
      });
  } else if (IsForeignKind(o, ForeignKind::kTable)) {
    DrawContents(GetTableContents(o), dc, prefs);
  } else if (Is(o, RUNTIME_CLASS(CTrou))) {
    DrawHoleShape(*static_cast<CTrou*>(o), dc);
  } else if (Is(o, RUNTIME_CLASS(CImage))) {
    DrawImageBitmap(*static_cast<CImage*>(o), dc, prefs);
  } else if (Is(o, RUNTIME_CLASS(CVbitmap))) {
    DrawRelief(*static_cast<CVbitmap*>(o), dc, prefs);
  } else if (Is(o, RUNTIME_CLASS(CSurface))) {
    DrawSurface(*static_cast<CSurface*>(o), dc, prefs);
  } else if (Is(o, RUNTIME_CLASS(CObBrep))) {
    DrawBrepWire(*static_cast<CObBrep*>(o), dc, prefs);
  } else if (Is(o, RUNTIME_CLASS(CSupport))) {
    DrawMaterialGeometry(dc, *static_cast<CSupport*>(o), prefs.SupportVisible, prefs.SupportCouleurBord,
                         prefs.SupportCouleurMarge);
  } else {
    // Any class not tested above is treated as a container, so one without listed children shows
    // nothing.
    ForEachListedChild(o, [&](CObDrafta* c) { DrawObject(c, dc, prefs); });
  }
}

CBitmapImage* CreateImageBitmap(const CImage& image) {
  const int w = image.GetPixelWidth(), h = image.GetPixelHeight();
  // Callers must expect null: an image without pixels or with an empty size gives no bitmap.
  if (!image.GetDIB() || w <= 0 || h <= 0) return nullptr;
  const int bits = image.GetBitCount();
  QImage picture(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    // With h = 3, picture row 0 reads stored row 2 and picture row 2 reads stored row 0.
    const int stored = h - 1 - y;  // the picture's top row is the last stored row
    for (int x = 0; x < w; ++x) {
      const unsigned v = image.GetPixel(x, stored);
      unsigned rgb;
      if (bits <= 8) {
        rgb = image.GetPaletteColor(v);  // blue low, red in bits 16 to 23
      } else if (bits == 16) {
        // Five bits a channel, red highest, each stretched from 0..31 to 0..255: 31 becomes 255
        // and 16 becomes 131. Bit 15 is ignored.
        rgb = (((v >> 10) & 31) * 255 / 31) << 16 | (((v >> 5) & 31) * 255 / 31) << 8 | ((v & 31) * 255 / 31);
      } else {
        rgb = v;
      }
      // Whatever the source held above bit 23 is dropped and the top byte set to 0xFF, as the
      // RGB32 format expects.
      line[x] = 0xFF000000u | (rgb & 0xFFFFFFu);
    }
  }
  return CreateBitmapFromImage(picture);
}
