// Glyph placement along contours: the glyph transform, points along a contour and its offset
// curves, underline bands, and the walk of a laid-out line. See glyphplace.h.
#include "text/glyphplace.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "afx/collections.h"
#include "curves/contour.h"
#include "curves/contour_geom.h"
#include "curves/courbe.h"
#include "geomclasses/boite.h"
#include "geomclasses/vect.h"
#include "relief/bezierseg.h"
#include "text/fontengine.h"
#include "text/glyphdraw.h"
#include "text/txtcontent.h"
#include "text/txtline.h"

namespace {

// Underline bands follow their contour within this distance (metres).
constexpr double kBandTolerance = 0.0001;
// Deepest nesting of band refinements.
constexpr int kMaxRefinements = 11;
// The underline position that stands for the font's own.
constexpr double kFontUnderlinePos = 10.0;

// Point and tangent tip at arc lengths of one contour, for a whole line walk. The contour is
// flattened once, through the very pieces its own length measure walks, into a table; each
// position then costs a look-up instead of a measure from the contour's start, and the parameters
// found are those the contour's parameter-at-length gives.
class ArcLengthTable {
 public:
  explicit ArcLengthTable(const CContour* contour) : m_contour(contour) {
    contour_geom::SegmentBuffer buffer;
    double running = 0.0;
    contour_geom::ForEachSegment(contour->GetPointArray(), contour->IsClosed(), buffer,
                                 [&](int s, int, CVect4D* p, int n) {
                                   m_first.push_back(static_cast<int>(m_points.size()));
                                   m_count.push_back(n);
                                   m_points.insert(m_points.end(), p, p + n);
                                   running = CBezierSeg(p, n).Flatten(running, s, &AddPiece, this);
                                   return true;
                                 });
  }

  // The point P at arc length s and Q = P + derivative there.
  void At(double s, CVect3D& p, CVect3D& q) {
    CVect4D p4, q4;
    const int segments = static_cast<int>(m_count.size());
    if (segments == 0) {
      // No segment: the start point with a degenerate tangent.
      if (m_contour->GetStartPoint()) m_contour->GetStartPoint4D(p4);
      q4 = p4;
    } else {
      int seg;
      double t;
      contour_geom::SplitParameter(Param(s), seg, t);
      if (seg >= segments) {
        seg = segments - 1;
        t = 1.0;
      }
      if (!(t >= 0.0)) t = 0.0;
      if (t > 1.0) t = 1.0;
      CBezierSeg(&m_points[static_cast<size_t>(m_first[static_cast<size_t>(seg)])], m_count[static_cast<size_t>(seg)])
          .TangentAt(t, p4, q4);
    }
    p = Point3D(p4);
    q = Point3D(q4);
  }

 private:
  // A flat piece: running length at its start, chord length, parameter at its start and width.
  struct Piece {
    double a, length, b, w;
  };

  // The point of a weight of 1 (every point of a polygon or of a non-rational segment) is its
  // coordinates as they are: a division by 1 changes no bit, and the three it saves weigh on a
  // walk that asks two points per character.
  static CVect3D Point3D(const CVect4D& v) { return v.w == 1.0 ? CVect3D(v.x, v.y, v.z) : v.GetPoint3D(); }

  static void AddPiece(void* user, double a, double length, double b, double w) {
    static_cast<ArcLengthTable*>(user)->m_pieces.push_back(Piece{a, length, b, w});
  }

  // The first piece that reaches beyond s, found from the last one (positions mostly grow along
  // a line) or by bisection; the end of the contour beyond its length.
  double Param(double s) {
    const size_t count = m_pieces.size();
    if (count == 0) return 0.0;
    auto beyond = [&](size_t i) { return m_pieces[i].a + m_pieces[i].length > s; };
    size_t i = m_cursor;
    if (i > 0 && beyond(i - 1)) {
      i = static_cast<size_t>(std::partition_point(m_pieces.begin(), m_pieces.begin() + static_cast<long>(i),
                                                   [s](const Piece& k) { return !(k.a + k.length > s); }) -
                              m_pieces.begin());
    } else {
      size_t steps = 0;
      while (i < count && !beyond(i) && ++steps < 16) ++i;
      if (i < count && !beyond(i))
        i = static_cast<size_t>(std::partition_point(m_pieces.begin() + static_cast<long>(i), m_pieces.end(),
                                                     [s](const Piece& k) { return !(k.a + k.length > s); }) -
                                m_pieces.begin());
    }
    if (i >= count) {
      m_cursor = count;
      return m_pieces[count - 1].b + m_pieces[count - 1].w;
    }
    m_cursor = i;
    const Piece& k = m_pieces[i];
    return k.b + k.w * (s > k.a ? (s - k.a) / k.length : 0.0);
  }

  const CContour* m_contour;
  std::vector<CVect4D> m_points;  // the points of every segment, segment after segment
  std::vector<int> m_first, m_count;
  std::vector<Piece> m_pieces;
  size_t m_cursor = 0;
};

// The point at arc length s moved by d along the left normal of the tangent.
CVect3D OffsetPoint(const CVect3D& p, const CVect3D& q, double d) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  double l = std::sqrt(dx * dx + dy * dy);
  if (l == 0.0) l = 1.0;
  return CVect3D(p.x - d * dy / l, p.y + d * dx / l, p.z);
}

// Where a position along the contour comes from: the contour's own parameter-at-length, or the
// table of a line walk (the same points, found faster).
struct ContourLocator {
  const CContour* contour;
  void operator()(double s, double d, CVect3D& out) const { PointAlongContour(contour, s, d, out); }
};

struct TableLocator {
  ArcLengthTable* table;
  void operator()(double s, double d, CVect3D& out) const {
    CVect3D p, q;
    table->At(s, p, q);
    out = OffsetPoint(p, q, d);
  }
};

template <class Locator>
void Refine(const Locator& at, CContour* target, double s0, double s1, double d, const CVect3D& a, const CVect3D& b,
            int depth) {
  // The depth travels with the call, so concurrent or nested walks never share it.
  if (depth >= kMaxRefinements) return;
  const double tol2 = kBandTolerance * kBandTolerance;
  if (SquaredDistance3D(a, b) < tol2) return;
  const double sm = (s0 + s1) / 2.0;
  CVect3D m;
  at(sm, d, m);
  const CVect3D chordMiddle((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
  if (SquaredDistance3D(chordMiddle, m) > tol2) {
    Refine(at, target, s0, sm, d, a, m, depth + 1);
    Refine(at, target, sm, s1, d, m, b, depth + 1);
  } else {
    target->AddPoint(b, CPtCtr4D::kOnCurve);
  }
}

template <class Locator>
void BuildBand(const Locator& at, CCourbe* curve, double s0, double s1, double d, double thickness) {
  auto* band = new CContour;
  if (thickness != 0.0) d += thickness / 2.0;
  CVect3D a, b;
  at(s0, d, a);
  band->AddPoint(a, CPtCtr4D::kOnCurve);
  at(s1, d, b);
  Refine(at, band, s0, s1, d, a, b, 0);
  if (thickness != 0.0) {
    CVect3D c, e;
    at(s1, d - thickness, c);
    band->AddPoint(c, CPtCtr4D::kOnCurve);
    at(s0, d - thickness, e);
    Refine(at, band, s1, s0, d - thickness, c, e, 0);
    band->AddPoint(a, CPtCtr4D::kOnCurve);
    band->ClosePath();
  }
  curve->AddChild(band);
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
  const double h = c.height, w = c.width;
  const double raise = c.offset * h + normalOffset;
  const double k = c.italic == 0.0 ? 0.0 : std::tan(c.italic);
  // A horizontal chord (every frame line, most base lines) of a length far from the range's ends:
  // the square root of dx² is |dx| exactly in binary floating point, so the chord's length needs
  // no root, and the quotients by it are known without dividing: dx / |dx| is ±1, and ±0 (dy, or
  // a product with it or with a zero raise) stays what it is.
  const double adx = std::fabs(dx);
  const bool level = dy == 0.0 && adx > 0x1p-500 && adx < 0x1p500;
  double l = level ? adx : std::sqrt(dx * dx + dy * dy);
  const bool degenerate = l == 0.0;
  if (degenerate) l = 1.0;
  double ox, oy;
  if (level) {
    ox = p.x - raise * dy;
    oy = p.y + (raise == 0.0 ? raise * dx : raise * dx / l);
  } else {
    ox = p.x - raise * dy / l;
    oy = p.y + raise * dx / l;
  }
  double cs, sn;
  if (c.rotation == 0.0) {
    // Unturned glyphs (nearly all) take the direction's cosine and sine from the chord itself.
    if (level) {
      cs = std::copysign(1.0, dx);
      sn = dy;
    } else {
      cs = degenerate ? 1.0 : dx / l;
      sn = degenerate ? 0.0 : dy / l;
    }
  } else {
    const double phi = (degenerate ? 0.0 : std::atan2(dy, dx)) + c.rotation;
    cs = std::cos(phi);
    sn = std::sin(phi);
  }
  if (c.rotation == 0.0 || std::fabs(std::cos(c.rotation)) > 1e-6) {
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
  Refine(ContourLocator{contour}, target, s0, s1, d, a, b, 0);
}

void BuildUnderlineBand(CCourbe* curve, const CContour* contour, double s0, double s1, double d, double thickness) {
  BuildBand(ContourLocator{contour}, curve, s0, s1, d, thickness);
}

namespace {

// One step of a line walk: the character's place on the contour, its glyph transform and its
// cell corners.
struct GlyphStep {
  // Without a contour the step can only take what an earlier walk placed (Take).
  explicit GlyphStep(CContour* contour) {
    if (contour) walker.emplace(contour);
  }

  std::optional<ArcLengthTable> walker;
  CGlyphTransform t;
  CVect3D corners[4];
  CVect3D p;
  double pen = 0.0;
  double W = 0.0;
  // The font's ascent and descent, asked again when the font changes.
  int metricsFont = -2;
  double A = 0.0, D = 0.0, G = 0.0;

  // Selects the character's font, moves the pen to the character and takes its width; gives the
  // font's index.
  int Enter(const CTxtLine& line, int i) {
    const CTxtAttrChar& c = line.chars[static_cast<size_t>(i)];
    FontSelect(c.font);
    pen += line.before[i];
    const int font = FontGetCurrentIndex();
    if (!line.MeasuredWidth(i, c.code, font, W)) {
      double L = 0.0, R = 0.0;
      FontGlyphMetrics(c.code, &L, &W, &R);
    }
    return font;
  }

  // Selects the character's font, moves the pen to it and places it: transform first, then, once
  // the outline is asked for (outline), the corners of its cell.
  template <class Outline>
  void Place(const CTxtLine& line, int i, Outline&& outline) {
    const CTxtAttrChar& c = line.chars[static_cast<size_t>(i)];
    Metrics(Enter(line, i));
    CVect3D q;
    walker->At(pen, p, q);
    MakeGlyphTransform(p, q, 0.0, c, t);
    outline(c);
    Cell(line, i, c);
  }

  // Appends the transform and the height of the character just placed (CTxtLine::kPlacedValues
  // values): its cell's corners follow from them as Place found them.
  void Store(std::vector<double>& out) const {
    const double values[CTxtLine::kPlacedValues] = {t.a, t.b, t.c, t.d, t.e, t.f, p.z};
    out.insert(out.end(), values, values + CTxtLine::kPlacedValues);
  }

  // The same step as Place, the transform and the height taken from what Store kept.
  template <class Outline>
  void Take(const CTxtLine& line, int i, const double* v, Outline&& outline) {
    const CTxtAttrChar& c = line.chars[static_cast<size_t>(i)];
    Metrics(Enter(line, i));
    t.a = v[0], t.b = v[1], t.c = v[2], t.d = v[3], t.e = v[4], t.f = v[5];
    p.z = v[6];
    outline(c);
    Cell(line, i, c);
  }

  // The ascent and descent of the character's font.
  void Metrics(int font) {
    if (font != metricsFont) {
      FontMetrics(&A, &D, &G);
      metricsFont = font;
    }
  }

  // The corners of the character's cell through the transform, at the height of its point.
  void Cell(const CTxtLine& line, int i, const CTxtAttrChar& c) {
    const double h = c.height;
    if (c.code == 9 && h != 0.0) W = (line.before[i] + line.after[i]) / 2.0 / h;
    const double cell[4][2] = {{-W / 2.0, -D}, {-W / 2.0, A}, {W / 2.0, A}, {W / 2.0, -D}};
    for (int k = 0; k < 4; ++k) {
      corners[k].x = t.X(cell[k][0], cell[k][1]);
      corners[k].y = t.Y(cell[k][0], cell[k][1]);
      corners[k].z = p.z;
    }
  }

  // The walker, made when first needed.
  ArcLengthTable& Walker(CContour* contour) {
    if (!walker) walker.emplace(contour);
    return *walker;
  }
};

// The contour's points as a walk reads them: whether it is closed, then the values and the flags
// of each point.
void ContourPoints(const CContour* contour, std::vector<double>& out) {
  const CPtCtrArray& points = contour->GetPointArray();
  const int n = points.GetSize();
  out.clear();
  out.reserve(1 + 5 * static_cast<size_t>(n));
  out.push_back(contour->IsClosed() ? 1.0 : 0.0);
  for (int i = 0; i < n; ++i) {
    const CPtCtr4D* p = points.GetAt(i);
    out.insert(out.end(), {p->x, p->y, p->z, p->w, static_cast<double>(p->GetFlags())});
  }
}

// True when the contour's points are, bit for bit, those ContourPoints kept.
bool SamePoints(const CContour* contour, const std::vector<double>& kept) {
  const CPtCtrArray& points = contour->GetPointArray();
  const int n = points.GetSize();
  if (kept.size() != 1 + 5 * static_cast<size_t>(n)) return false;
  const double closed = contour->IsClosed() ? 1.0 : 0.0;
  if (std::memcmp(&closed, kept.data(), sizeof closed) != 0) return false;
  for (int i = 0; i < n; ++i) {
    const CPtCtr4D* p = points.GetAt(i);
    const double v[5] = {p->x, p->y, p->z, p->w, static_cast<double>(p->GetFlags())};
    if (std::memcmp(v, kept.data() + 1 + 5 * static_cast<size_t>(i), sizeof v) != 0) return false;
  }
  return true;
}

}  // namespace

void CTxtLine::EnumGlyphs(GlyphCallback callback, void* user, CCourbe* work) {
  if (!contour || !work || !callback || !before) return;
  CCourbe underlines(*work);
  underlines.DeleteAllContours();
  const int n = GetCharCount();
  // The box walk of the same layout placed every character already, on this very contour.
  const bool known = n > 0 && placed.size() == static_cast<size_t>(kPlacedValues) * static_cast<size_t>(n) &&
                     SamePoints(contour, placedOn);
  GlyphStep step(known ? nullptr : contour);
  UnderlineRun run;
  CVect3D noCorners[4];

  for (int i = 0; i < n; ++i) {
    const CTxtAttrChar& c = chars[static_cast<size_t>(i)];
    const bool hasNext = i + 1 < n;
    const double h = c.height;
    const double u = h * c.width;
    auto outline = [&](const CTxtAttrChar& ch) {
      if (ch.code != 0) FontGlyphOutline(ch.code, &step.t, work);
    };
    if (known)
      step.Take(*this, i, placed.data() + static_cast<size_t>(kPlacedValues) * static_cast<size_t>(i), outline);
    else
      step.Place(*this, i, outline);
    work->SetColor(static_cast<COLORREF>(c.colour));
    work->RefreshBox();
    callback(work, step.corners, 0, user);
    GlyphEmptyCurve(work);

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
      BuildBand(TableLocator{&step.Walker(contour)}, &underlines, run.start, run.end, run.position, run.thickness);
      underlines.SetColor(static_cast<COLORREF>(run.colour));
      underlines.RefreshBox();
      callback(&underlines, noCorners, 1, user);
      run.open = false;
    }
    const double pen = step.pen, W = step.W;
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
    step.pen += after[i];
  }
}

void CTxtLine::EnumGlyphBoxes(GlyphBoxCallback callback, void* user) {
  if (!contour || !callback || !before) return;
  GlyphStep step(contour);
  const int n = GetCharCount();
  placed.clear();
  placed.reserve(static_cast<size_t>(kPlacedValues) * static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    CCube3D box;
    bool any = false;
    step.Place(*this, i, [&](const CTxtAttrChar& c) {
      if (c.code != 0) any = FontGlyphBox(c.code, &step.t, &box) != 0;
    });
    step.Store(placed);
    callback(any ? &box : nullptr, step.corners, user);
    step.pen += after[i];
  }
  ContourPoints(contour, placedOn);
}

void EnumLinesGlyphs(CObList* lines, GlyphCallback callback, void* user, CCourbe* work) {
  if (!lines || !callback) return;
  for (POSITION pos = lines->GetHeadPosition(); pos;)
    static_cast<CTxtLine*>(lines->GetNext(pos))->EnumGlyphs(callback, user, work);
}

void CTxtContent::EnumGlyphs(GlyphCallback callback, void* user, CCourbe* work) {
  EnumLinesGlyphs(lineList, callback, user, work);
}
