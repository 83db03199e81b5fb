/*
 * Keeps the lower envelope of quadratics as a sorted array of pieces closed by an end marker. The
 * function starts as a constant, flat or tent profile; MinWithPieces then splits it at the
 * breakpoints, lowers each range through MinWithQuadratic, which asks FindCrossings where the old
 * and new curves change places, and joins equal neighbours with MergeEqual. Inserting and removing
 * shift the array, and inserting may move it, so pointers and references to pieces must not be
 * used afterwards.
 */
#include "geomclasses/envelope1d.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "geomclasses/dte.h"

void UpdatePieceValue(TEnvelopePiece& p) { p.value = p.start * (p.a * p.start) + p.start * p.b + p.c; }

namespace {
TEnvelopePiece MakePiece(double start, double a, double b, double c) {
  TEnvelopePiece p{start, a, b, c, 0.0};
  UpdatePieceValue(p);
  return p;
}
}  // namespace

CEnvelope1D::CEnvelope1D() : m_pieces(nullptr), m_count(0), m_capacity(0) { Grow(); }

CEnvelope1D::CEnvelope1D(double t0, double t1, double h) : CEnvelope1D() {
  InsertPiece(0, MakePiece(t0, 0, 0, h));
  InsertPiece(1, MakePiece(t1, 0, 0, h));
}

CEnvelope1D::~CEnvelope1D() { std::free(m_pieces); }

void CEnvelope1D::Grow() {
  // m_pieces keeps the old block until realloc has succeeded, so a failure loses no piece.
  void* grown = std::realloc(m_pieces, sizeof(TEnvelopePiece) * static_cast<size_t>(m_capacity + kGrowBy));
  if (!grown) throw std::bad_alloc();
  m_pieces = static_cast<TEnvelopePiece*>(grown);
  m_capacity += kGrowBy;
}

void CEnvelope1D::InsertPiece(int i, const TEnvelopePiece& piece) {
  if (m_count > m_capacity - 1) Grow();
  if (i < m_count) std::memmove(m_pieces + i + 1, m_pieces + i, sizeof(TEnvelopePiece) * (m_count - i));
  m_pieces[i] = piece;
  ++m_count;
}

void CEnvelope1D::RemovePiece(int i) {
  if (i < m_count - 1) std::memmove(m_pieces + i, m_pieces + i + 1, sizeof(TEnvelopePiece) * (m_count - i - 1));
  --m_count;
}

void CEnvelope1D::Split(double x) {
  for (int i = 0; i <= m_count - 2; ++i) {
    const TEnvelopePiece& p = m_pieces[i];
    // Strict on both sides: an x on an existing start or outside the domain adds nothing, so no
    // piece of zero length arises.
    if (p.start < x && x < m_pieces[i + 1].start) {
      InsertPiece(i + 1, MakePiece(x, p.a, p.b, p.c));
      return;
    }
  }
}

int CEnvelope1D::FindCrossings(double A, double B, double C, double t0, double t1, double& r1, double& r2, int& s0,
                               int& s1, int& s2) {
  auto inside = [&](double r) { return t0 < r && r < t1; };
  auto sign = [&](double m) { return A * m * m + B * m + C > 0.0 ? 1 : 0; };
  int n = SolveQuadratic(A, B, C, r1, r2);
  if (n == 2) {
    if (!inside(r1)) {
      r1 = r2;
      n = 1;
    } else if (!inside(r2)) {
      n = 1;
    } else if (std::fabs(r2 - t0) < 1e-13 || std::fabs(r2 - t1) < 1e-13) {
      n = 1;
    }
  }
  // A crossing within 1e-13 of an end would only add a sliver piece there.
  if (n == 1) {
    if (!inside(r1)) {
      n = 0;
    } else if (std::fabs(r1 - t0) < 1e-13) {
      r1 = t0;
      n = 0;
    } else if (std::fabs(r1 - t1) < 1e-13) {
      r1 = t1;
      n = 0;
    }
  }
  if (n == 0) {
    s0 = sign((t0 + t1) / 2.0);
    return 0;
  }
  if (n == 1) {
    s0 = sign((t0 + r1) / 2.0);
    s1 = sign((t1 + r1) / 2.0);
    // The signs are taken at midpoints, away from the root. A double root leaves the same sign on
    // both sides and counts as no crossing.
    return s0 != s1 ? 1 : 0;
  }
  s0 = sign((t0 + r1) / 2.0);
  s1 = sign((r1 + r2) / 2.0);
  s2 = sign((t1 + r2) / 2.0);
  return (s0 == s1 && s1 == s2) ? 0 : 2;
}

void CEnvelope1D::MinWithQuadratic(double a, double b, double c, double T0, double T1) {
  for (int i = 0; i < m_count - 1; ++i) {
    TEnvelopePiece& p = m_pieces[i];
    if (!(T0 <= p.start && m_pieces[i + 1].start <= T1)) continue;
    const double oa = p.a, ob = p.b, oc = p.c;
    double r1 = 0.0, r2 = 0.0;
    int s0 = 0, s1 = 0, s2 = 0;
    // The difference is old minus new, so sign 1 means the new curve is lower. With the old piece
    // 1 on [0, 1) and the new curve 4 t^2, the root inside is 0.5 and s0 = 1: the piece becomes 4
    // t^2 and the old 1 resumes at 0.5.
    const int n = FindCrossings(oa - a, ob - b, oc - c, p.start, m_pieces[i + 1].start, r1, r2, s0, s1, s2);
    if (n == 0) {
      if (s0 == 1) {
        p.a = a, p.b = b, p.c = c;
        UpdatePieceValue(p);
      }
    } else if (n == 1) {
      if (s0 == 1) {
        p.a = a, p.b = b, p.c = c;
        UpdatePieceValue(p);
        InsertPiece(i + 1, MakePiece(r1, oa, ob, oc));
      } else {
        InsertPiece(i + 1, MakePiece(r1, a, b, c));
      }
      // The inserted piece is already settled against this quadratic, so the loop steps over it.
      i += 1;
    } else {
      if (s0 == 1) {
        p.a = a, p.b = b, p.c = c;
        UpdatePieceValue(p);
        InsertPiece(i + 1, MakePiece(r1, oa, ob, oc));
        InsertPiece(i + 2, MakePiece(r2, a, b, c));
      } else {
        InsertPiece(i + 1, MakePiece(r1, a, b, c));
        InsertPiece(i + 2, MakePiece(r2, oa, ob, oc));
      }
      i += 2;
    }
  }
}

void CEnvelope1D::MergeEqual() {
  if (m_count < 2) return;
  // The bound m_count - 2 keeps the end marker from being merged away, whatever its coefficients.
  for (int i = 0; i < m_count - 2; ++i) {
    while (i < m_count - 2 && std::fabs(m_pieces[i].a - m_pieces[i + 1].a) < 1e-11 &&
           std::fabs(m_pieces[i].b - m_pieces[i + 1].b) < 1e-11 && std::fabs(m_pieces[i].c - m_pieces[i + 1].c) < 1e-11)
      RemovePiece(i + 1);
  }
  TEnvelopePiece& end = m_pieces[m_count - 1];
  const TEnvelopePiece& last = m_pieces[m_count - 2];
  const double t = end.start;
  end.value = last.a * t * t + last.b * t + last.c;
}

double CEnvelope1D::GetMaxValue() const {
  double best = 0.0;
  // Only stored values at the starts count, so they must be up to date; a peak inside a piece does
  // not show.
  for (int i = 0; i < m_count; ++i)
    if (!(m_pieces[i].value < best)) best = m_pieces[i].value;
  return best;
}

void CEnvelope1D::MinWithPieces(int k, const double* p, const double (*q)[3]) {
  if (k < 1) return;
  // The splits come first because MinWithQuadratic passes over a piece that straddles a bound of
  // its range.
  for (int i = 0; i < k; ++i) Split(p[i]);
  MinWithQuadratic(q[0][0], q[0][1], q[0][2], -1e100, p[0]);
  for (int j = 1; j < k; ++j) MinWithQuadratic(q[j][0], q[j][1], q[j][2], p[j - 1], p[j]);
  MinWithQuadratic(q[k][0], q[k][1], q[k][2], p[k - 1], 1e100);
  MergeEqual();
}

void CEnvelope1D::SetFlatProfile(double t0, double t1, double h, double) {
  // The starts are sorted only for t0 < 0.5 < t1.
  InsertPiece(0, MakePiece(t0, 0, 0, h));
  InsertPiece(1, MakePiece(0.5, 0, 0, h));
  InsertPiece(2, MakePiece(t1, 0, 0, h));
}

void CEnvelope1D::SetTentProfile(double s, double e, double r, double angle) {
  const double h = angle / 2.0;
  const double ch = std::cos(h);
  // The slope takes the tent from r cos(h) at 0 to r / cos(h) at 0.5, and its negative brings it
  // back. For r = 1 and angle = 2 pi / 3, cos(h) = 0.5 and rise = 3: from 0.5 up to 2 and down to
  // 0.5.
  const double rise = (r / ch - r * ch) / 0.5;
  InsertPiece(0, MakePiece(0.0, 0.0, rise, r * ch));
  InsertPiece(1, MakePiece(0.5, 0.0, -rise, 2.0 * r / ch - r * ch));
  InsertPiece(2, MakePiece(1.0, 0.0, 0.0, 0.0));
  Split(s);
  Split(e);
  // Cut to [s, e]; bounds outside [0, 1] find no piece and cut nothing on that side.
  int first = -1, last = -1;
  for (int i = 0; i < m_count; ++i) {
    // Split stores s and e unchanged as starts, so exact comparison finds them.
    if (first < 0 && m_pieces[i].start == s) first = i;
    if (m_pieces[i].start == e) last = i;
  }
  if (first > 0) {
    std::memmove(m_pieces, m_pieces + first, sizeof(TEnvelopePiece) * (m_count - first));
    m_count -= first;
    if (last >= 0) last -= first;
  }
  // The piece starting at e becomes the end marker, so from here on only its start bounds the
  // domain.
  if (last >= 0 && last < m_count - 1) m_count = last + 1;
}
