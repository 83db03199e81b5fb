// Glyph placement along contours: the glyph transform, points along a contour and its offset
// curves, underline bands, and the walk of a laid-out line. See glyphplace.h.
#include "text/glyphplace.h"

#include <cmath>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "text/fontengine.h"
#include "text/txtcontent.h"
#include "text/txtline.h"

namespace {

// Underline bands follow their contour within this distance (metres).
constexpr double kBandTolerance = 0.0001;
// Deepest nesting of band refinements.
constexpr int kMaxRefinements = 11;
// The underline position that stands for the font's own.
constexpr double kFontUnderlinePos = 10.0;

// Point and tangent tip at an arc length of one contour. The segment lengths are measured once,
// so each position measures within its own segment only; positions along a line mostly grow,
// so the segment is found by stepping from the last one.
class ContourWalker {
 public:
  explicit ContourWalker(const CContour* contour) : m_contour(contour) {
    const int count = contour->GetNbSegments();
    m_start.resize(static_cast<size_t>(count) + 1);
    double total = 0.0;
    for (int s = 0; s < count; ++s) {
      m_start[static_cast<size_t>(s)] = total;
      total += contour->GetSegmentLength(s);
    }
    m_start[static_cast<size_t>(count)] = total;
    m_count = count;
  }

  // The point P at arc length s and Q = P + derivative there.
  void At(double s, CVect3D& p, CVect3D& q) {
    double u = 0.0;
    if (m_count > 0) {
      while (m_segment + 1 < m_count && s >= m_start[static_cast<size_t>(m_segment + 1)]) ++m_segment;
      while (m_segment > 0 && s < m_start[static_cast<size_t>(m_segment)]) --m_segment;
      u = m_contour->GetSegmentParamAtLength(m_segment, s - m_start[static_cast<size_t>(m_segment)]);
    }
    CVect4D p4, q4;
    m_contour->GetTangentAt(u, p4, q4);
    p = p4.GetPoint3D();
    q = q4.GetPoint3D();
  }

 private:
  const CContour* m_contour;
  std::vector<double> m_start;  // arc length at the start of each segment, then the total
  int m_count = 0;
  int m_segment = 0;
};

// The point at arc length s moved by d along the left normal of the tangent.
CVect3D OffsetPoint(const CVect3D& p, const CVect3D& q, double d) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  double l = std::sqrt(dx * dx + dy * dy);
  if (l == 0.0) l = 1.0;
  return CVect3D(p.x - d * dy / l, p.y + d * dx / l, p.z);
}

void Refine(const CContour* contour, CContour* target, double s0, double s1, double d, const CVect3D& a,
            const CVect3D& b, int depth) {
  if (depth >= kMaxRefinements) return;
  const double tol2 = kBandTolerance * kBandTolerance;
  if (SquaredDistance3D(a, b) < tol2) return;
  const double sm = (s0 + s1) / 2.0;
  CVect3D m;
  PointAlongContour(contour, sm, d, m);
  const CVect3D chordMiddle((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
  if (SquaredDistance3D(chordMiddle, m) > tol2) {
    Refine(contour, target, s0, sm, d, a, m, depth + 1);
    Refine(contour, target, sm, s1, d, m, b, depth + 1);
  } else {
    target->AddPoint(b, CPtCtr4D::kOnCurve);
  }
}

// An underline run of one line walk.
struct UnderlineRun {
  bool open = false;
  double start = 0.0, end = 0.0;
  double position = 0.0, thickness = 0.0;
  int colour = -1;
};

}  // namespace

void MakeGlyphTransform(const CVect3D& p, const CVect3D& q, double normalOffset, const CTxtAttrChar& c,
                        CGlyphTransform& out) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  const double theta = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
  double l = std::sqrt(dx * dx + dy * dy);
  if (l == 0.0) l = 1.0;
  const double h = c.height, w = c.width;
  const double raise = c.offset * h + normalOffset;
  const double ox = p.x - raise * dy / l;
  const double oy = p.y + raise * dx / l;
  const double phi = theta + c.rotation;
  const double k = std::tan(c.italic);
  const double cs = std::cos(phi), sn = std::sin(phi);
  if (std::fabs(std::cos(c.rotation)) > 1e-6) {
    out.a = cs * h * w;
    out.b = (cs * k - sn) * h;
    out.d = sn * h * w;
    out.e = (cs + sn * k) * h;
  } else {
    // A quarter-turned glyph's y axis follows the base line, which takes the width factor.
    out.a = cs * h;
    out.b = (cs * k - sn) * h * w;
    out.d = sn * h;
    out.e = (cs + sn * k) * h * w;
  }
  out.c = ox;
  out.f = oy;
}

void PointAlongContour(const CContour* contour, double s, double d, CVect3D& out) {
  CVect4D p4, q4;
  contour->GetTangentAt(contour->GetParamAtLength(s), p4, q4);
  out = OffsetPoint(p4.GetPoint3D(), q4.GetPoint3D(), d);
}

void RefineAlongContour(const CContour* contour, CContour* target, double s0, double s1, double d, const CVect3D& a,
                        const CVect3D& b) {
  Refine(contour, target, s0, s1, d, a, b, 0);
}

void BuildUnderlineBand(CCourbe* curve, const CContour* contour, double s0, double s1, double d, double thickness) {
  auto* band = new CContour;
  if (thickness != 0.0) d += thickness / 2.0;
  CVect3D a, b;
  PointAlongContour(contour, s0, d, a);
  band->AddPoint(a, CPtCtr4D::kOnCurve);
  PointAlongContour(contour, s1, d, b);
  RefineAlongContour(contour, band, s0, s1, d, a, b);
  if (thickness != 0.0) {
    CVect3D c, e;
    PointAlongContour(contour, s1, d - thickness, c);
    band->AddPoint(c, CPtCtr4D::kOnCurve);
    PointAlongContour(contour, s0, d - thickness, e);
    RefineAlongContour(contour, band, s1, s0, d - thickness, c, e);
    band->AddPoint(a, CPtCtr4D::kOnCurve);
    band->ClosePath();
  }
  curve->AddChild(band);
}

void CTxtLine::EnumGlyphs(GlyphCallback callback, void* user, CCourbe* work) {
  if (!contour || !work || !before) return;
  CCourbe underlines(*work);
  underlines.DeleteAllContours();
  ContourWalker walker(contour);
  UnderlineRun run;
  CVect3D corners[4];
  CVect3D noCorners[4];
  CGlyphTransform t;
  double pen = 0.0;
  const int n = GetCharCount();

  for (int i = 0; i < n; ++i) {
    const CTxtAttrChar& c = chars[static_cast<size_t>(i)];
    const bool hasNext = i + 1 < n;
    const double h = c.height;
    const double u = h * c.width;
    FontSelect(c.font);
    pen += before[i];
    double L = 0.0, W = 0.0, R = 0.0, A = 0.0, D = 0.0, G = 0.0;
    FontGlyphMetrics(c.code, &L, &W, &R);
    FontMetrics(&A, &D, &G);

    CVect3D p, q;
    walker.At(pen, p, q);
    MakeGlyphTransform(p, q, 0.0, c, t);
    if (c.code != 0) FontGlyphOutline(c.code, &t, work);
    if (c.code == 9 && h != 0.0) W = (before[i] + after[i]) / 2.0 / h;

    const double cell[4][2] = {{-W / 2.0, -D}, {-W / 2.0, A}, {W / 2.0, A}, {W / 2.0, -D}};
    for (int k = 0; k < 4; ++k) {
      corners[k].x = t.X(cell[k][0], cell[k][1]);
      corners[k].y = t.Y(cell[k][0], cell[k][1]);
      corners[k].z = p.z;
    }
    work->SetColor(static_cast<COLORREF>(c.colour));
    work->RefreshBox();
    callback(work, corners, 0, user);
    work->DeleteAllContours();

    // The underline key: equal keys continue one band.
    double position = 1e30, thickness = 1e30;
    int colour = -1;
    if (c.flags.underline == 1 && hasNext) {
      double fp = 0.0, th = 0.0;
      FontUnderline(&fp, &th);
      if (c.underlinePos != kFontUnderlinePos) fp = c.underlinePos;
      position = fp * h + c.offset * h;
      thickness = th * h;
      colour = c.colour;
    }
    if (run.open && (position != run.position || thickness != run.thickness || colour != run.colour)) {
      underlines.DeleteAllContours();
      BuildUnderlineBand(&underlines, contour, run.start, run.end, run.position, run.thickness);
      underlines.SetColor(static_cast<COLORREF>(run.colour));
      underlines.RefreshBox();
      callback(&underlines, noCorners, 1, user);
      run.open = false;
    }
    if (c.flags.underline == 1) {
      if (!run.open) {
        run.open = true;
        run.start = pen - W * u / 2.0;
        run.position = position;
        run.thickness = thickness;
        run.colour = colour;
      }
      run.end = pen + W * u / 2.0;
    }
    pen += after[i];
  }
}

void EnumLinesGlyphs(CObList* lines, GlyphCallback callback, void* user, CCourbe* work) {
  if (!lines || !callback) return;
  for (POSITION pos = lines->GetHeadPosition(); pos;)
    static_cast<CTxtLine*>(lines->GetNext(pos))->EnumGlyphs(callback, user, work);
}

void CTxtContent::EnumGlyphs(GlyphCallback callback, void* user, CCourbe* work) {
  EnumLinesGlyphs(lineList, callback, user, work);
}
