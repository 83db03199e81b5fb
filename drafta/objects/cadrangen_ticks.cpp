// The dial builder: tick shapes.
#include "curves/courbe.h"
#include "objects/cadrangen.h"
#include "objects/cadranmath.h"
#include "objects/zone.h"

namespace {

enum Shape { kLine = 0, kTriangle = 1, kBar = 2, kRectangle = 3 };

// The tick's frame at a graduation: b along the tick (reversed for alignment 1), c across it (the
// graduation direction turned a quarter turn clockwise, never reversed).
struct Frame {
  CadranPoint b, c;
};

bool FrameOf(const CadranPoint& P, const CadranPoint& Q, int alignment, Frame& f) {
  const CadranPoint d = Q - P;
  if (!CadranUnit(d, f.b) || !CadranUnit(CadranPoint{d.y, -d.x, d.z}, f.c)) return false;
  if (alignment == 1) f.b = -f.b;
  return true;
}

// The corners of a shape (out holds 6), or -1 when the alignment is none of 0 to 3.
int Corners(int shape, int alignment, double L, double w, const CadranPoint& P, const Frame& f, CadranPoint* out) {
  if (alignment < 0 || alignment > 3) return -1;
  const CadranPoint b = f.b, c = f.c;
  const double h = L / 2;
  const bool centred = alignment >= 2;
  switch (shape) {
    case kLine:
      if (!centred) {
        out[0] = P;
        out[1] = P + b * L;
      } else {
        out[0] = P - b * h;
        out[1] = P + b * h;
      }
      return 2;
    case kTriangle: {
      CadranPoint base = P, apex = P + b * L;
      if (alignment == 2) base = P - b * h, apex = P + b * h;
      if (alignment == 3) base = P + b * h, apex = P - b * h;
      out[0] = base - c * (w / 2);
      out[1] = out[0] + c * w;
      out[2] = apex;
      return 3;
    }
    case kBar: {
      // The bar over half the length, the needle over the other half.
      CadranPoint start = P, rise = b * h, needleStart = P + b * h, needleEnd = P + b * L;
      if (alignment == 2) start = P - b * h, needleStart = P, needleEnd = P + b * h;
      if (alignment == 3) start = P + b * h, rise = -(b * h), needleStart = P, needleEnd = P - b * h;
      out[0] = start - c * (w / 2);
      out[1] = out[0] + c * w;
      out[2] = out[1] + rise;
      out[3] = out[0] + rise;
      out[4] = needleStart;
      out[5] = needleEnd;
      return 6;
    }
    case kRectangle:
      out[0] = (centred ? P - b * h : P) - c * (w / 2);
      out[1] = out[0] + c * w;
      out[2] = out[1] + b * L;
      out[3] = out[0] + b * L;
      return 4;
    default:
      return -1;
  }
}

// A closed outline made side by side: the first side MoveTo, LineTo; every further side LineTo
// its start, LineTo its end; the last side back to the first corner.
CCourbe* Outline(const CadranPoint* corners, int n) {
  auto* curve = new CCourbe;
  for (int i = 0; i < n; ++i) {
    const CadranPoint& from = corners[i];
    const CadranPoint& to = corners[(i + 1) % n];
    if (i == 0)
      curve->MoveTo(CadranVect(from));
    else
      curve->LineTo(CadranVect(from), 0);
    curve->LineTo(CadranVect(to), 0);
  }
  curve->ClosePath();
  return curve;
}

CCourbe* Segment(const CadranPoint& from, const CadranPoint& to) {
  auto* curve = new CCourbe;
  curve->MoveTo(CadranVect(from));
  curve->LineTo(CadranVect(to), 0);
  return curve;
}

// The corners of entry t's tick when it has that shape.
int ShapeCorners(const CadranTick* t, int shape, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) {
  if (!t || t->shape != shape) return -1;
  Frame f;
  if (!FrameOf(P, Q, t->alignment, f)) return -1;
  return Corners(shape, t->alignment, t->length, t->width, P, f, out);
}

}  // namespace

int CCadranGen::LineTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const {
  return ShapeCorners(Entry(e), kLine, P, Q, out);
}

int CCadranGen::TriangleTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const {
  return ShapeCorners(Entry(e), kTriangle, P, Q, out);
}

int CCadranGen::BarTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const {
  return ShapeCorners(Entry(e), kBar, P, Q, out);
}

int CCadranGen::RectangleTick(int e, const CadranPoint& P, const CadranPoint& Q, CadranPoint* out) const {
  return ShapeCorners(Entry(e), kRectangle, P, Q, out);
}

int CCadranGen::MakeTick(int e, const CadranPair& graduation, CZone* group) const {
  const CadranTick* t = Entry(e);
  if (!t || !group) return 1;
  CadranPoint corners[6];
  const int n = ShapeCorners(t, t->shape, graduation.p, graduation.q, corners);
  if (n < 0) return 1;
  auto add = [&](CCourbe* curve) {
    curve->SetColor(m_tickColour);
    group->AddChild(curve);
  };
  switch (t->shape) {
    case kLine:
      add(Segment(corners[0], corners[1]));
      break;
    case kBar:
      add(Outline(corners, 4));
      add(Segment(corners[4], corners[5]));
      break;
    default:
      add(Outline(corners, n));
      break;
  }
  return 1;
}
