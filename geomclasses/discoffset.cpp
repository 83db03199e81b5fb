/*
 * Runs discs along each contour edge, lowers their radii against obstacle segments, and writes the
 * centres and their feet on the contour into two trees. InscribedOffsetTree and
 * InscribedOffsetNode descend to InscribedOffsetEdge, which lowers a radius function over the edge
 * through SegmentRadiiToTree and flattens it to points; right turns get fans lowered by
 * DiscRadiiToTree. Both searches use VisitSegments with a box that follows the radii. Along an
 * edge, positions run from 0 to 1 and radii are in edge lengths; in fans and output they are plain
 * lengths.
 */
#include "geomclasses/discoffset.h"

#include <cmath>
#include <vector>

#include "geomclasses/boite.h"
#include "geomclasses/envelope1d.h"
#include "geomclasses/listpt3d.h"

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kHalfPi = 1.5707963267948966;

struct Quad {
  double a, b, c;
};
// A piece that lowers nothing, for the bisector pieces left undefined by near-parallel input.
constexpr Quad kNoPiece{0.0, 0.0, 1e30};

double QuadAt(const TEnvelopePiece& p, double t) { return t * (p.a * t) + t * p.b + p.c; }

// On false, out is untouched. Callers ask for neighbours such as index -1 and leave it to GetPoint
// to accept or refuse them.
bool PointXY(CListPt3D& list, int index, CVect2D& out) {
  CVect3D p;
  if (!list.GetPoint(index, p)) return false;
  out = p.GetXY();
  return true;
}

// gamma is the angle off the edge's normal. Style 1 puts the centre on the parallel at distance R,
// style 2 on a circle of diameter R standing on the vertex, others on the arc of radius R: for R =
// 1 and 60 degrees, 2, 0.5 and 1.
double StyleRadius(int style, double R, double gamma) {
  if (style == 1) return R / std::cos(gamma);
  if (style == 2) return R * std::cos(gamma);
  return R;
}

// Lowers the fan's radii against the obstacles and appends its centres around V to the open
// filling sequence of centres.
void AddFanCentres(const CVect2D& V, std::vector<TFanRecord>& records, CObject* obstacles, CListPt3D& centres) {
  double largest = 0.0;
  for (const TFanRecord& r : records)
    if (r.radius > largest) largest = r.radius;
  const double G = 2.0 * largest;
  CBoite2D box;
  box.Set(V - CVect2D(G, G), V + CVect2D(G, G));
  DiscRadiiToTree(V, records.data(), static_cast<int>(records.size()), box, obstacles);
  for (const TFanRecord& r : records)
    centres.AddPoint(CVect3D(V.x + r.radius * r.direction.x, V.y + r.radius * r.direction.y, r.radius));
}

// One filling sequence of count feet on the vertex V.
void AddFeet(const CVect2D& V, int count, CListPt3D& feet) {
  feet.BeginAdd();
  for (int k = 0; k < count; ++k) feet.AddPoint(CVect3D(V.x, V.y, 0.0));
  feet.EndAdd(nullptr);
}
}  // namespace

// Lowers each record to the disc through P, centred along its unit direction, that just touches
// the segment, and returns the largest radius left. A segment ending at P lowers nothing and
// returns -1, which the caller recognises by its sign.
double DiscRadiiToSegment(const CVect2D& P, TFanRecord* records, int n, const CVect2D& Q, const CVect2D& S) {
  if ((P.x == Q.x && P.y == Q.y) || (P.x == S.x && P.y == S.y)) return -1.0;
  const double L = (S - Q).Norm();
  const CVect2D d = (S - Q) / L;
  const CVect2D w = P - Q;
  double largest = 0.0;
  for (int k = 0; k < n; ++k) {
    const CVect2D& u = records[k].direction;
    double r = records[k].radius;
    const double c1 = Cross2D(d, u), c2 = Cross2D(d, w);
    double f = -1.0;
    // Radius of the circle through P, centred on P + f u, tangent to the segment's line.
    if (c1 != -1.0 && -c2 >= 0.0) f = -c2 / (1.0 + c1);
    // c2 is P's signed distance from the line, and the centre's distance c2 + f c1 must equal f.
    // With c2 = 4, heading straight at the line (c1 = -1) gives f = 2, heading parallel to it (c1
    // = 0) gives 4.
    if (c1 != 1.0 && c2 >= 0.0) f = c2 / (1.0 - c1);
    // s is where the disc touches the line, as a fraction of the segment. Beyond either end that
    // endpoint is touched instead, and the circle through it and P sets the radius.
    const double s = (Dot2D(d, u) * f + Dot2D(d, w)) / L;
    if (s > 1.0)
      f = (S - P).SquaredNorm() / (2.0 * Dot2D(S - P, u));
    else if (s < 0.0)
      f = (Q - P).SquaredNorm() / (2.0 * Dot2D(Q - P, u));
    if (f >= 0.0 && f < r) r = f;
    records[k].radius = r;
    if (r > largest) largest = r;
  }
  return largest;
}

namespace {
// Every segment (point j - 1 to point j) of the point lists below node whose boxes overlap the
// search box in xy, members in order; fn may narrow the box, which later lists are tested against.
template <class Fn>
void VisitSegments(CObject* node, const CBoite2D& box, Fn& fn) {
  // A null node fails both casts and counts as no obstacle.
  if (CListListPt3D* l = dynamic_cast<CListListPt3D*>(node)) {
    if (!l->GetBox().OverlapsXY(box)) return;
    for (int i = 0; i < l->GetSize(); ++i) VisitSegments(l->GetAt(i), box, fn);
    return;
  }
  CListPt3D* list = dynamic_cast<CListPt3D*>(node);
  if (!list || !list->GetBox().OverlapsXY(box)) return;
  for (int j = 0; j < list->GetSize(); ++j) {
    CVect2D from, to;
    if (PointXY(*list, j - 1, from) && PointXY(*list, j, to)) fn(from, to);
  }
}
}  // namespace

// The box is shared with VisitSegments by reference, so cutting it to twice the largest radius
// left spares the lists that follow. A return of -1 keeps it as it is.
void DiscRadiiToTree(const CVect2D& P, TFanRecord* records, int n, CBoite2D& box, CObject* node) {
  auto lower = [&](const CVect2D& Q, const CVect2D& S) {
    const double v = DiscRadiiToSegment(P, records, n, Q, S);
    if (2.0 * v >= 0.0) box.Set(P - CVect2D(2.0 * v, 2.0 * v), P + CVect2D(2.0 * v, 2.0 * v));
  };
  VisitSegments(node, box, lower);
}

// Lowers the radii of discs standing on edge AB to those that segment CD allows. x must be |B -
// A|^2, which scales the edge to 0 .. 1: with A = (0, 0), B = (2, 0), x = 4 and C = (1, 1), C sits
// at e = 0.5 with height o = 0.5.
void SegmentRadiusProfile(const CVect2D& A, const CVect2D& B, double x, const CVect2D& C, const CVect2D& D,
                          CEnvelope1D& radii) {
  if (SquaredDistance2D(D, C) < 1e-10) return;
  const CVect2D v = B - A;
  const CVect2D m = v.Perpendicular();
  const double sn = SinAngle2D(v, D - C), cs = CosAngle2D(v, D - C);
  const double phi = std::atan2(sn, cs);
  double e = Dot2D(C - A, v) / x, h = Dot2D(D - A, v) / x;
  double o = Dot2D(C - A, m) / x, u = Dot2D(D - B, m) / x;
  if (!(o > 0.0 || u > 0.0)) return;  // only segments with an end strictly on the left count
  // Cuts off the part right of the edge's line: heights o = -1 and u = 1 at e = 0 and h = 2 move e
  // to 1.
  if (o < 0.0 && u > 0.0) {
    e = e + (-o) * (h - e) / (u - o);
    o = 0.0;
  } else if (o > 0.0 && u < 0.0) {
    h = e + (-o) * (h - e) / (u - o);
    u = 0.0;
  }
  // Centres of discs tangent to both lines run on their two bisectors, with slopes tA and tB. At
  // cA and cB the contact is exactly at C, at dA and dB at D; these positions part the contacts
  // inside the segment from those at its ends.
  const double tA = std::tan(phi / 2.0), tB = std::tan(phi / 2.0 + kHalfPi);
  const double cA = tA * o + e, cB = tB * o + e, dA = tA * u + h, dB = tB * u + h;

  Quad qC = kNoPiece, qD = kNoPiece, lA = kNoPiece, lB = kNoPiece;
  // A disc touching C has r = ((t - e)^2 + o^2) / (2 o), least at t = e with half the height. At
  // height 0 there is no such parabola.
  if (o != 0.0) qC = Quad{1.0 / (2.0 * o), -e / o, (o * o + e * e) / (2.0 * o)};
  if (u != 0.0) qD = Quad{1.0 / (2.0 * u), -h / u, (u * u + h * h) / (2.0 * u)};
  // Parallel lines send one slope to infinity, so that bisector is dropped; the other becomes the
  // constant half distance o / 2.
  if (std::fabs(cs + 1.0) > 1e-14)
    lA = Quad{0.0, tA, std::fabs(cs - 1.0) < 1e-14 ? o / 2.0 : tA * (o * h - u * e) / (u - o)};
  if (std::fabs(cs - 1.0) > 1e-14)
    lB = Quad{0.0, tB, std::fabs(cs + 1.0) < 1e-14 ? o / 2.0 : tB * (o * h - u * e) / (u - o)};

  double bp[4];
  Quad q[5];
  int k = 0;
  auto use = [&](std::initializer_list<double> breaks, std::initializer_list<Quad> pieces) {
    k = 0;
    for (double b : breaks) bp[k++] = b;
    int i = 0;
    for (const Quad& p : pieces) q[i++] = p;
  };
  // The sign of sn decides the order in which ends and sides are touched as t grows. A break at
  // -1e30 or 1e30 pushes the piece beyond it out of 0 .. 1.
  if (sn > 0.0) {
    if (o == 0.0 || u == 0.0)
      use({dB, cB, dA}, {qD, lB, lA, qD});
    else if (cA < dA && dB < cB)
      use({dB, cB, cA, dA}, {qD, lB, qC, lA, qD});
    else if (cA < dA)
      use({-1e30, cA, dA}, {qD, qC, lA, qD});
    else if (dB < cB)
      use({dB, cB, 1e30}, {qD, lB, qC, qD});
  } else if (sn == 0.0) {
    if (cs <= 0.0)
      use({dB, cB}, {qD, lB, qC});
    else
      use({cA, dA}, {qC, lA, qD});
  } else {
    if (o == 0.0 || u == 0.0)
      use({cA, dB, cB}, {qC, lA, lB, qC});
    else if (cA < dA && dB < cB)
      use({cA, dA, dB, cB}, {qC, lA, qD, lB, qC});
    else if (cA < dA)
      use({cA, dA, 1e30}, {qC, lA, qD, qC});
    else if (dB < cB)
      use({-1e30, dB, cB}, {qC, qD, lB, qC});
  }
  if (k == 0) return;
  double coef[5][3];
  for (int i = 0; i <= k; ++i) {
    coef[i][0] = q[i].a;
    coef[i][1] = q[i].b;
    coef[i][2] = q[i].c;
  }
  radii.MinWithPieces(k, bp, coef);
}

// The box goes back to AB before each inflation, or it would keep growing. M is in edge lengths,
// hence the factor length: M = 0.2 on an edge of 10 gives a margin of 4.
void SegmentRadiiToTree(const CVect2D& A, const CVect2D& B, double x, double length, CBoite2D& box,
                        CEnvelope1D& radii, CObject* node) {
  auto lower = [&](const CVect2D& D, const CVect2D& C) {  // C is point j, D point j - 1
    SegmentRadiusProfile(A, B, x, C, D, radii);
    const double M = radii.GetMaxValue();
    box.Set(A, B);
    box.Inflate(CVect2D(length * 2.0 * M, length * 2.0 * M));
  };
  VisitSegments(node, box, lower);
}

namespace {
// A quadratic strays most from its chord at the middle, by |a| (t1 - t0)^2 / 4, so one test there
// is enough and each halving quarters the gap: a = 1, length 10 and span 1 give 2.5, 0.625, 0.156,
// hence four points for tol 0.2. tol must be positive, or even a straight piece would split
// without end.
template <bool kCentre>
void FlattenPiece(CListPt3D& out, const TEnvelopePiece& piece, const CVect2D& A, const CVect2D& B, const CVect2D& N,
                  double length, double tol, double t0, double t1, double r0, double r1) {
  const double tm = (t0 + t1) / 2.0;
  const double rm = tm * piece.b + tm * piece.a * tm + piece.c;
  const double mid = (r0 + r1) / 2.0;
  if (std::fabs(rm - mid) * length >= tol) {
    FlattenPiece<kCentre>(out, piece, A, B, N, length, tol, t0, tm, r0, rm);
    FlattenPiece<kCentre>(out, piece, A, B, N, length, tol, tm, t1, rm, r1);
    return;
  }
  // Only the end t1 is written, so neighbouring pieces do not repeat their common point.
  const double fx = A.x + t1 * (B.x - A.x), fy = A.y + t1 * (B.y - A.y);
  if (kCentre) {
    const double rl = r1 * length;
    out.AddPoint(CVect3D(fx + rl * N.x, fy + rl * N.y, rl));
  } else {
    out.AddPoint(CVect3D(fx, fy, 0.0));
  }
}
}  // namespace

void FlattenCentrePiece(CListPt3D& out, const TEnvelopePiece& piece, const CVect2D& A, const CVect2D& B,
                        const CVect2D& N, double length, double tol, double t0, double t1, double r0, double r1) {
  FlattenPiece<true>(out, piece, A, B, N, length, tol, t0, t1, r0, r1);
}

void FlattenFootPiece(CListPt3D& out, const TEnvelopePiece& piece, const CVect2D& A, const CVect2D& B,
                      const CVect2D& N, double length, double tol, double t0, double t1, double r0, double r1) {
  FlattenPiece<false>(out, piece, A, B, N, length, tol, t0, t1, r0, r1);
}

void InscribedOffsetEdge(CListPt3D& list, int index, CObject* obstacles, double R, int style, double tol, double V,
                         CListPt3D& centres, CListPt3D& feet) {
  // A chord tolerance outside (0, 2R] has no step angle; points without neighbours no edge.
  if (!(tol > 0.0 && tol <= 2.0 * R)) return;
  CVect2D A, B, Pm, Pn;
  if (!PointXY(list, index - 1, A) || !PointXY(list, index, B) || !PointXY(list, index - 2, Pm) ||
      !PointXY(list, index + 1, Pn))
    return;
  const double length = std::sqrt(SquaredDistance2D(B, A));
  if (length < 1e-9) return;
  CVect2D N = (B - A).Perpendicular();
  N.Normalize();

  const double theta = std::atan2(B.y - A.y, B.x - A.x);
  const double sp = SinAngle2D(A - Pm, B - A), cp = CosAngle2D(A - Pm, B - A);
  const double as = std::atan2(sp, cp);
  const double sq = SinAngle2D(B - A, Pn - B), cq = CosAngle2D(B - A, Pn - B);
  const double ae = std::atan2(sq, cq);

  CEnvelope1D radii(0.0, 1.0, R / length);
  CBoite2D box;
  box.Set(A, B);
  const double M = radii.GetMaxValue();
  box.Inflate(CVect2D(2.0 * M * length, 2.0 * M * length));
  SegmentRadiiToTree(A, B, length * length, length, box, radii, obstacles);

  // Half the angle whose chord stays within tol of an arc of radius R, so fans step by at most 2
  // beta. R = 10 and tol = 1 give 25.8 degrees; the check on tol above keeps the argument within
  // the range of acos.
  const double beta = std::acos((R - tol) / R);

  // Start fan at a right turn: from the bisector (excluded) to the edge's normal (excluded).
  if (sp < 0.0) {
    // One less than the number of intervals, because the bisector centre belongs to the previous
    // edge's end fan. A turn of -90 degrees with a step of 20 makes 45 / 20, rounded up to 3
    // intervals, so n = 2, at 30 and 15 degrees off the normal.
    const int n = static_cast<int>(std::ceil(std::fabs(as / 2.0) / (2.0 * beta)) - 1.0);
    if (n > 0) {
      std::vector<TFanRecord> records(static_cast<size_t>(n));
      for (int k = 0; k < n; ++k) {
        const double angle = theta + kHalfPi - as / 2.0 + as * (k + 1) / (2.0 * (n + 1));
        const double gamma = as / 2.0 - (k + 1) * (as / 2.0) / (n + 1);
        records[k].direction = CVect2D(std::cos(angle), std::sin(angle));
        records[k].radius = StyleRadius(style, R, gamma);
      }
      centres.BeginAdd();
      AddFanCentres(A, records, obstacles, centres);
      // Taking the lowered radius at the edge's start makes the fan end where the interior begins.
      const double ls = length * radii.GetPiece(0)->value;
      centres.AddPoint(CVect3D(A.x + ls * N.x, A.y + ls * N.y, ls));
      centres.EndAdd(nullptr);
      AddFeet(A, n + 1, feet);
    }
  }

  // Interior: the radius function flattened; at a smooth end the last piece is left to the
  // next edge and the centre at its start repeated.
  const int count = radii.GetCount();
  int K = count;
  // V is a cosine: 0.9 takes left turns up to about 26 degrees as smooth.
  const bool smoothEnd = sq >= 0.0 && cq >= V;
  if (smoothEnd) --K;
  centres.BeginAdd();
  for (int i = 0; i <= K - 2; ++i) {
    const TEnvelopePiece& p = *radii.GetPiece(i);
    const double t1 = radii.GetPiece(i + 1)->start;
    FlattenCentrePiece(centres, p, A, B, N, length, tol, p.start, t1, p.value, QuadAt(p, t1));
  }
  if (smoothEnd) {
    const double t = radii.GetPiece(K - 1)->start;
    const double r = QuadAt(*radii.GetPiece(K >= 2 ? K - 2 : 0), t) * length;
    centres.AddPoint(CVect3D(A.x + t * (B.x - A.x) + r * N.x, A.y + t * (B.y - A.y) + r * N.y, r));
  }
  centres.EndAdd(nullptr);
  feet.BeginAdd();
  for (int i = 0; i <= count - 2; ++i) {
    const TEnvelopePiece& p = *radii.GetPiece(i);
    const double t1 = radii.GetPiece(i + 1)->start;
    FlattenFootPiece(feet, p, A, B, N, length, tol, p.start, t1, p.value, QuadAt(p, t1));
  }
  feet.EndAdd(nullptr);

  // End fan at a right turn: from just past the edge's normal to the bisector (included).
  if (sq < 0.0) {
    // Nothing is subtracted here, as this fan includes the bisector: the same 45 / 20 gives 3
    // centres, at 15, 30 and 45 degrees.
    const int n = static_cast<int>(std::ceil(std::fabs(ae / 2.0) / (2.0 * beta)));
    if (n > 0) {
      std::vector<TFanRecord> records(static_cast<size_t>(n));
      for (int k = 0; k < n; ++k) {
        const double angle = theta + kHalfPi + (static_cast<double>(k + 1) / n) * ae / 2.0;
        const double gamma = (k + 1) * (ae / 2.0) / n;
        records[k].direction = CVect2D(std::cos(angle), std::sin(angle));
        records[k].radius = StyleRadius(style, R, gamma);
      }
      centres.BeginAdd();
      AddFanCentres(B, records, obstacles, centres);
      centres.EndAdd(nullptr);
      AddFeet(B, n, feet);
    }
  }
}

// Above contour level each child gets a pair of output lists, left empty if it is not a
// CListListPt3D, so positions match the input. At contour level, members that are not point lists
// are skipped without a pair.
void InscribedOffsetNode(CObject* node, CObject* obstacles, double R, int style, double tol, double V,
                         CListListPt3D& centres, CListListPt3D& feet) {
  CListListPt3D* l = dynamic_cast<CListListPt3D*>(node);
  if (!l) return;
  if (IsContourLevel(l)) {
    for (int i = 0; i < l->GetSize(); ++i) {
      CListPt3D* list = dynamic_cast<CListPt3D*>(l->GetAt(i));
      if (!list) continue;
      CListPt3D* c = new CListPt3D(CListPt3D::kPointElementSize);
      CListPt3D* f = new CListPt3D(CListPt3D::kPointElementSize);
      for (int index = 0; index < list->GetSize(); ++index)
        InscribedOffsetEdge(*list, index, obstacles, R, style, tol, V, *c, *f);
      centres.Add(c);
      feet.Add(f);
    }
    centres.SetClosed(true);
    feet.SetClosed(true);
    return;
  }
  for (int i = 0; i < l->GetSize(); ++i) {
    CListListPt3D* c = new CListListPt3D;
    CListListPt3D* f = new CListListPt3D;
    c->BeginAdd();
    f->BeginAdd();
    InscribedOffsetNode(l->GetAt(i), obstacles, R, style, tol, V, *c, *f);
    c->EndAdd(nullptr);
    f->EndAdd(nullptr);
    centres.Add(c);
    feet.Add(f);
  }
}

// root must not be null; null obstacles simply leave the radii unlowered.
void InscribedOffsetTree(CListListPt3D* root, CObject* obstacles, double R, int style, double tol, double V,
                         CListListPt3D& centres, CListListPt3D& feet) {
  centres.BeginAdd();
  feet.BeginAdd();
  for (int i = 0; i < root->GetSize(); ++i) {
    CListListPt3D* c = new CListListPt3D;
    CListListPt3D* f = new CListListPt3D;
    InscribedOffsetNode(root->GetAt(i), obstacles, R, style, tol, V, *c, *f);
    c->EndAdd(nullptr);
    f->EndAdd(nullptr);
    centres.Add(c);
    feet.Add(f);
  }
  centres.EndAdd(nullptr);
  feet.EndAdd(nullptr);
}
