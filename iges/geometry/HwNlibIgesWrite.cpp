// The entity writer: geometry objects and NURBS records to IGES entities of a file model.
#include "Iges/HwNlibIges.h"
#include "Iges/HwStatus.h"

#include <cmath>

namespace {
const char* const kWriteUnit = "HwNlibIgesWrite";

// Conversions for writing are made within this tolerance.
constexpr double kWriteTolerance = 1e-5;

// A control point without a weight carries the marker NU_NOW in w. It has to become 1.0 before w
// is compared or written, or the marker itself would reach the file as a weight.
double WriteWeight(const Nu::cpoint& q) { return q.w == NU_NOW ? 1.0 : q.w; }

// The tolerance grows with the coordinates of a: at the origin it is 1e-9, at (1000, 0, 0) it is
// 1e-9 * 1001, about 1e-6. The added 1.0 keeps it above zero for a point at the origin.
bool WriteSamePoint(const Nu::point& a, const Nu::point& b) {
  const double size = std::fabs(a.x) + std::fabs(a.y) + std::fabs(a.z) + 1.0;
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z) <= 1e-9 * size;
}

// A surface is closed in a direction when its first and last rows of control points coincide.
bool WriteSurfaceClosed(const Nu::surface* s, bool inU) {
  // n and m are highest indices, not counts, hence the inclusive loop. For closure in u the first
  // index stays at 0 and n while k runs over 0..m; for v the second index stays at 0 and m while k
  // runs over 0..n.
  const long n = s->net->n, m = s->net->m;
  const long count = inU ? m : n;
  for (long k = 0; k <= count; ++k) {
    Nu::point a, b;
    // A_euclid divides the weight out, so two ends coincide when their positions agree, whatever
    // their weights are.
    A_euclid(inU ? &s->net->Pw[0][k] : &s->net->Pw[k][0], &a);
    A_euclid(inU ? &s->net->Pw[n][k] : &s->net->Pw[k][m], &b);
    if (!WriteSamePoint(a, b)) return false;
  }
  return true;
}

// One weight that differs from 1 by 1e-12 or more makes the surface rational. A net whose weights
// are all 2 therefore counts as rational too, and its weights are written as they stand.
bool WriteSurfaceRational(const Nu::surface* s) {
  for (long i = 0; i <= s->net->n; ++i)
    for (long j = 0; j <= s->net->m; ++j) {
      const double w = WriteWeight(s->net->Pw[i][j]);
      if (std::fabs(w - 1.0) >= 1e-12) return true;
    }
  return false;
}

long WritePointEnd(const Nu::curve* c, bool atEnd, Nu::point& p) {
  double t0 = 0, t1 = 0;
  if (U_curpar(c, &t0, &t1) != 0 || N_curevn(c, atEnd ? t1 : t0, atEnd ? 2 : 1, &p) != 0)
    return HwFail(kHwFailure, kWriteUnit);
  return kHwOk;
}
}  // namespace

// Has to run before the entities are written: it fills the start and global sections and sets the
// directory counter that the entity writers share.
long HwNlibIgesCreator::StartWriting(const HwStdString& path) {
  HW_TRY(kWriteUnit, m_template.IsOkay());
  HW_TRY(kWriteUnit, m_file.AddStartLine(HwStdString("Tarvelin. File produced by Quilvar.")));
  HwIgesGlobalSection global;
  HW_TRY(kWriteUnit, global.SetDefaults());
  // Set after SetDefaults so that the defaults cannot replace it. The check that follows catches a
  // failed string copy before the section is handed to the file model.
  global.m_fileName = path;
  HW_TRY(kWriteUnit, global.m_fileName.IsOkay());
  HW_TRY(kWriteUnit, m_file.SetGlobalData(global));
  // IGES numbers a directory entry by its first line, and an entry takes two lines, so the first
  // entity is 1 and the next one 3.
  m_nextDE = 1;
  return kHwOk;
}

// Shows the pattern of the entity writers: the aid gets the type, form and status flags, the type
// number is repeated as the first parameter, the data follow in IGES order, and WriteData hands
// back the directory number in de. A sub of 1 marks an entity as physically dependent on a parent;
// 0 marks it as independent.
long HwNlibIgesCreator::WritePoint(const Nu::point* point, unsigned sub, unsigned use, unsigned& de) {
  if (!point) return HwFail(kHwFailure, kWriteUnit);
  HwIgesWritingAid aid(m_file, m_template, 116, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(116));
  HW_TRY(kWriteUnit, aid.AddReal(point->x));
  HW_TRY(kWriteUnit, aid.AddReal(point->y));
  HW_TRY(kWriteUnit, aid.AddReal(point->z));
  return aid.WriteData(de);
}

// Writes a free-standing point: both flags are 0 and the directory number is dropped, because no
// other entity will refer to it.
long HwNlibIgesCreator::WritePoint(const Nu::point* point) {
  unsigned de = 0;
  return WritePoint(point, 0, 0, de);
}

long HwNlibIgesCreator::WritePoint(const HwNlibPoint* point) {
  if (!point) return HwFail(kHwFailure, kWriteUnit);
  return WritePoint(&point->GetPoint());
}

long HwNlibIgesCreator::WriteStraight(const Nu::point& start, const Nu::point& end, unsigned sub, unsigned use,
                                      unsigned& de) {
  HwIgesWritingAid aid(m_file, m_template, 110, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(110));
  // The start goes before the end, which fixes the direction of the line. WriteCurve counts on
  // this when it bridges the gap from one piece to the next.
  for (const Nu::point* p : {&start, &end}) {
    HW_TRY(kWriteUnit, aid.AddReal(p->x));
    HW_TRY(kWriteUnit, aid.AddReal(p->y));
    HW_TRY(kWriteUnit, aid.AddReal(p->z));
  }
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteTransform(const Nu::rmatrix* matrix, unsigned& de) {
  if (!matrix) return HwFail(kHwFailure, kWriteUnit);
  HwIgesWritingAid aid(m_file, m_template, 124, 0, 0, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(124));
  // Row by row this gives three rotation terms and then the translation of that row, the order
  // IGES expects. The fourth row of the matrix is not written, since the entity has no place for
  // it.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) HW_TRY(kWriteUnit, aid.AddReal(matrix->a[r][c]));
  return aid.WriteData(de);
}

// An IGES arc lies in a plane of constant z and runs counterclockwise. The arc is therefore
// written around the origin of its own frame, and a transformation entity carries that frame to
// the circle's place in space.
long HwNlibIgesCreator::WriteCircle(const HwNlibCircle* circle, unsigned sub, unsigned use, unsigned& de) {
  if (!circle) return HwFail(kHwFailure, kWriteUnit);
  const Nu::point& x = circle->GetXAxis();
  const Nu::point& y = circle->GetYAxis();
  // The cross product of the axes is the plane normal: x = (1, 0, 0) and y = (0, 1, 0) give z =
  // (0, 0, 1). Taking it from x and y keeps the frame right-handed, so the arc runs from x towards
  // y.
  Nu::point z{x.y * y.z - x.z * y.y, x.z * y.x - x.x * y.z, x.x * y.y - x.y * y.x};
  const double l = std::sqrt(z.x * z.x + z.y * z.y + z.z * z.z);
  // Parallel or zero axes span no plane and are refused before the division by l. The negated form
  // also refuses a NaN, which a plain l <= 1e-12 would let through.
  if (!(l > 1e-12)) return HwFail(kHwFailure, kWriteUnit);
  z = {z.x / l, z.y / l, z.z / l};
  HwNlibStack local;
  Nu::rmatrix* frame = nullptr;
  HW_TRY(kWriteUnit, MakeRawTransform(local, frame));
  const Nu::point o{0, 0, 0}, ex{1, 0, 0}, ey{0, 1, 0}, ez{0, 0, 1};
  // Maps the origin and the unit axes onto the circle's centre and axes. x and y go in as the
  // circle holds them; z alone is normalised here.
  if (G_traort(&o, &ex, &ey, &ez, &circle->GetCenter(), &x, &y, &z, frame) != 0) return HwFail(kHwFailure, kWriteUnit);
  unsigned matrixDE = 0;
  // The matrix is written ahead of the arc because the arc's directory entry has to name its
  // number.
  HW_TRY(kWriteUnit, WriteTransform(frame, matrixDE));
  double a0 = 0, a1 = 0;
  HW_TRY(kWriteUnit, circle->GetParameterRange(a0, a1));
  const double r = circle->GetRadius();
  // The reference to the matrix goes into a copy, so that m_template stays free of it for the
  // entities written later.
  HwIgesDirectoryEntry entry = m_template;
  entry.m_transform = static_cast<int>(matrixDE);
  HwIgesWritingAid aid(m_file, entry, 100, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(100));
  // The plane's z, the centre, the start and the end. A radius of 2 from 0 to pi/2 gives 0, 0, 0,
  // 2, 0, 0, 2. For a full turn the start and end agree up to rounding, which is how IGES
  // expresses a whole circle.
  const double values[7] = {0, 0, 0, r * std::cos(a0), r * std::sin(a0), r * std::cos(a1), r * std::sin(a1)};
  for (double v : values) HW_TRY(kWriteUnit, aid.AddReal(v));
  return aid.WriteData(de);
}

// members holds directory numbers of curves already written, in the order in which the path runs
// through them; the entity refers to them and holds no geometry itself.
long HwNlibIgesCreator::WriteCompositeCurve(const HwStdVector<unsigned>& members, unsigned sub, unsigned use,
                                            unsigned& de) {
  HwIgesWritingAid aid(m_file, m_template, 102, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(102));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(members.size())));
  for (unsigned m : members) HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(m)));
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteCurve(const Nu::curve* curve, unsigned sub, unsigned use, unsigned& de) {
  long K = 0, A = 0;
  short M = 0;
  Nu::cpoint* Pw = nullptr;
  double* U = nullptr;
  if (!curve) return HwFail(kHwFailure, kWriteUnit);
  // Takes the record apart: K is the highest control point index, M the degree and A the highest
  // knot index. Pw and U start as null so that a record without arrays is refused below.
  U_curbre(curve, &K, &Pw, &M, &A, &U);
  // The loops and the range at the end rely on A = K + M + 1. A cubic with four control points has
  // K = 3, M = 3 and A = 7, so eight knots, and its range runs from U[3] to U[4].
  if (!Pw || !U || K < 0 || A != K + M + 1) return HwFail(kHwFailure, kWriteUnit);
  const bool rational = U_iscurr(curve) == 1;
  HwIgesWritingAid aid(m_file, m_template, 126, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(126));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(K)));
  HW_TRY(kWriteUnit, aid.AddInteger(M));
  // Four flags in IGES order: planar, closed, polynomial, periodic. Planar stays 0, so no plane
  // normal has to follow the range.
  HW_TRY(kWriteUnit, aid.AddInteger(0));
  HW_TRY(kWriteUnit, aid.AddInteger(U_iscurc(curve) == 1 ? 1 : 0));
  // The flag means polynomial, so it is the reverse of rational. It has to agree with the weights
  // below, which are plain 1.0 whenever the flag is 1.
  HW_TRY(kWriteUnit, aid.AddInteger(rational ? 0 : 1));
  HW_TRY(kWriteUnit, aid.AddInteger(0));
  for (long i = 0; i <= A; ++i) HW_TRY(kWriteUnit, aid.AddReal(U[i]));
  for (long i = 0; i <= K; ++i) HW_TRY(kWriteUnit, aid.AddReal(rational ? WriteWeight(Pw[i]) : 1.0));
  for (long i = 0; i <= K; ++i) {
    Nu::point p;
    // IGES wants control points with the weight divided out, as the weights have their own list.
    A_euclid(&Pw[i], &p);
    HW_TRY(kWriteUnit, aid.AddReal(p.x));
    HW_TRY(kWriteUnit, aid.AddReal(p.y));
    HW_TRY(kWriteUnit, aid.AddReal(p.z));
  }
  // The range where the curve is defined: a spline opened from a periodic one has outer knots
  // beyond its ends.
  HW_TRY(kWriteUnit, aid.AddReal(U[M]));
  HW_TRY(kWriteUnit, aid.AddReal(U[K + 1]));
  return aid.WriteData(de);
}

// Chooses the entity: a line or an arc if that option is on and the curve is of that type,
// otherwise its NURBS form. Several pieces become a composite curve, and de is then the number of
// the composite, not of a piece.
long HwNlibIgesCreator::WriteCurve(const HwNlibCurve* curve, unsigned sub, unsigned use, unsigned& de) {
  if (!curve) return HwFail(kHwFailure, kWriteUnit);
  if (m_straights && curve->GetMinorType() == HwNlibStraightType) {
    Nu::point a, b;
    HW_TRY(kWriteUnit, curve->GetEndPoints(a, b));
    return WriteStraight(a, b, sub, use, de);
  }
  // The cast rests on the minor type alone, so a class that reports HwNlibCircleType must really
  // be a HwNlibCircle.
  if (m_circles && curve->GetMinorType() == HwNlibCircleType)
    return WriteCircle(static_cast<const HwNlibCircle*>(curve), sub, use, de);
  // The pieces are made on this local stack and are read until the last one is written, so it has
  // to outlive the loop below.
  HwNlibStack local;
  HwStdVector<Nu::curve*> pieces;
  HW_TRY(kWriteUnit, curve->MakeNurbs(local, HwNlibNurbsPieces, kWriteTolerance, pieces));
  if (pieces.empty()) return HwFail(kHwFailure, kWriteUnit);
  // A single piece is written directly with the caller's flags, which saves a composite with one
  // member.
  if (pieces.size() == 1) return WriteCurve(pieces[0], sub, use, de);
  // Pieces that meet are listed as they are; a gap between one and the next is bridged by a
  // straight so that the composite stays connected. The ends of an open curve are not joined.
  HwStdVector<unsigned> members;
  for (unsigned i = 0; i < pieces.size(); ++i) {
    if (i > 0) {
      Nu::point end, start;
      HW_TRY(kWriteUnit, WritePointEnd(pieces[i - 1], true, end));
      HW_TRY(kWriteUnit, WritePointEnd(pieces[i], false, start));
      if (std::hypot(end.x - start.x, end.y - start.y, end.z - start.z) > kWriteTolerance) {
        unsigned join = 0;
        // The straight goes into the list between the two pieces it joins. Two pieces 0.001 apart
        // give three members, since 0.001 exceeds 1e-5; pieces 1e-6 apart give two.
        HW_TRY(kWriteUnit, WriteStraight(end, start, 1, use, join));
        members.push_back(join);
      }
    }
    unsigned piece = 0;
    // Members depend on the composite, hence sub 1, but keep the caller's use flag, so the parts
    // of a parameter space curve are marked as such too.
    HW_TRY(kWriteUnit, WriteCurve(pieces[i], 1, use, piece));
    members.push_back(piece);
    HW_TRY(kWriteUnit, members.IsOkay());
  }
  return WriteCompositeCurve(members, sub, use, de);
}

long HwNlibIgesCreator::WriteCurve(const Nu::curve* curve) {
  unsigned de = 0;
  return WriteCurve(curve, 0, 0, de);
}

long HwNlibIgesCreator::WriteCurve(const HwNlibCurve* curve) {
  unsigned de = 0;
  return WriteCurve(curve, 0, 0, de);
}

long HwNlibIgesCreator::WriteSurface(const Nu::surface* surface, unsigned sub, unsigned use, unsigned& de) {
  // net is tested before net->Pw is read; the order of the tests matters.
  if (!surface || !surface->net || !surface->knu || !surface->knv || !surface->net->Pw)
    return HwFail(kHwFailure, kWriteUnit);
  const long K1 = surface->net->n, K2 = surface->net->m;
  const short M1 = surface->p, M2 = surface->q;
  const long A = surface->knu->m, B = surface->knv->m;
  // The relation between knots, control points and degree must hold in both directions, because
  // the knot loops and the range at the end index the arrays by it.
  if (K1 < 0 || K2 < 0 || A != K1 + M1 + 1 || B != K2 + M2 + 1) return HwFail(kHwFailure, kWriteUnit);
  const double* U = surface->knu->U;
  const double* V = surface->knv->U;
  const bool rational = WriteSurfaceRational(surface);
  HwIgesWritingAid aid(m_file, m_template, 128, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(128));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(K1)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(K2)));
  HW_TRY(kWriteUnit, aid.AddInteger(M1));
  HW_TRY(kWriteUnit, aid.AddInteger(M2));
  // Five flags: closed in u, closed in v, polynomial, periodic in u, periodic in v. Both periodic
  // flags are written as 0.
  HW_TRY(kWriteUnit, aid.AddInteger(WriteSurfaceClosed(surface, true) ? 1 : 0));
  HW_TRY(kWriteUnit, aid.AddInteger(WriteSurfaceClosed(surface, false) ? 1 : 0));
  HW_TRY(kWriteUnit, aid.AddInteger(rational ? 0 : 1));
  HW_TRY(kWriteUnit, aid.AddInteger(0));
  HW_TRY(kWriteUnit, aid.AddInteger(0));
  for (long i = 0; i <= A; ++i) HW_TRY(kWriteUnit, aid.AddReal(U[i]));
  for (long j = 0; j <= B; ++j) HW_TRY(kWriteUnit, aid.AddReal(V[j]));
  // i, the first direction, varies fastest.
  for (long j = 0; j <= K2; ++j)
    for (long i = 0; i <= K1; ++i)
      HW_TRY(kWriteUnit, aid.AddReal(rational ? WriteWeight(surface->net->Pw[i][j]) : 1.0));
  // The points must come in the same order as the weights, or a reader would pair them wrongly.
  // With K1 = K2 = 1 it is Pw[0][0], Pw[1][0], Pw[0][1], Pw[1][1].
  for (long j = 0; j <= K2; ++j)
    for (long i = 0; i <= K1; ++i) {
      Nu::point p;
      A_euclid(&surface->net->Pw[i][j], &p);
      HW_TRY(kWriteUnit, aid.AddReal(p.x));
      HW_TRY(kWriteUnit, aid.AddReal(p.y));
      HW_TRY(kWriteUnit, aid.AddReal(p.z));
    }
  // The range is taken at the degree and at the highest control point index plus one, as for
  // curves, so outer knots stay outside it.
  HW_TRY(kWriteUnit, aid.AddReal(U[M1]));
  HW_TRY(kWriteUnit, aid.AddReal(U[K1 + 1]));
  HW_TRY(kWriteUnit, aid.AddReal(V[M2]));
  HW_TRY(kWriteUnit, aid.AddReal(V[K2 + 1]));
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteSurface(const HwNlibSurface* surface, unsigned sub, unsigned use, unsigned& de) {
  if (!surface) return HwFail(kHwFailure, kWriteUnit);
  HwNlibStack local;
  Nu::surface* nurbs = nullptr;
  // The record lives on the local stack and is written before this method returns. A null result
  // would be refused by the overload for NURBS records.
  HW_TRY(kWriteUnit, surface->MakeNurbs(local, kWriteTolerance, nurbs));
  return WriteSurface(nurbs, sub, use, de);
}

long HwNlibIgesCreator::WriteSurface(const Nu::surface* surface) {
  unsigned de = 0;
  return WriteSurface(surface, 0, 0, de);
}

long HwNlibIgesCreator::WriteSurface(const HwNlibSurface* surface) {
  unsigned de = 0;
  return WriteSurface(surface, 0, 0, de);
}

// Writes one loop as a curve on a surface. surfaceDE must belong to a surface already written, the
// one on which the loop lies.
long HwNlibIgesCreator::Write142(const HwNlibTrimLoop* loop, unsigned surfaceDE, bool omitParameterCurve, unsigned sub,
                                 unsigned use, unsigned& de) {
  if (!loop) return HwFail(kHwFailure, kWriteUnit);
  const HwNlibCurve* uv = omitParameterCurve ? nullptr : loop->GetParameterSpaceLoop();
  const HwNlibCurve* model = loop->GetModelSpaceLoop();
  // One of the two curves is enough. A loop that has just a parameter space curve fails when that
  // curve is to be omitted.
  if (!uv && !model) return HwFail(kHwFailure, kWriteUnit);
  unsigned bptr = 0, cptr = 0;
  // Use flag 5 is the IGES mark for two-dimensional parametric geometry, and it keeps a reader
  // from taking the u, v values for points in space. A curve that is not written leaves its
  // pointer at 0.
  if (uv) HW_TRY(kWriteUnit, WriteCurve(uv, 1, 5, bptr));
  if (model) HW_TRY(kWriteUnit, WriteCurve(model, 1, 0, cptr));
  HwIgesWritingAid aid(m_file, m_template, 142, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(142));
  HW_TRY(kWriteUnit, aid.AddInteger(0));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(surfaceDE)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(bptr)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(cptr)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(loop->GetPreference())));
  return aid.WriteData(de);
}

long HwNlibIgesCreator::Write144(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de) {
  // The order of the loops is a precondition, since the entity has no other way to tell which loop
  // is the outer one: the first counts as outer unless the natural edge does.
  if (!surface || !surface->GetSurface() || !surface->AreTrimLoopsCorrectlyOrdered())
    return HwFail(kHwFailure, kWriteUnit);
  unsigned surfaceDE = 0;
  HW_TRY(kWriteUnit, WriteSurface(surface->GetSurface(), 1, use, surfaceDE));
  // The surface is written in its NURBS form. If that form has a different parameterization, the
  // parameter space curves would not fit it, so the loops are then given by their model space
  // curves.
  const bool omit = !surface->GetSurface()->NurbsParameterizationCorrect();
  HwStdVector<unsigned> loops;
  for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i) {
    unsigned loop = 0;
    HW_TRY(kWriteUnit, Write142(surface->GetTrimLoop(i), surfaceDE, omit, 1, use, loop));
    loops.push_back(loop);
    HW_TRY(kWriteUnit, loops.IsOkay());
  }
  // Without any loop the natural edge is the only boundary, marked or not.
  const int n1 = surface->IsOuterTrimLoopNatural() || loops.empty() ? 0 : 1;
  HwIgesWritingAid aid(m_file, m_template, 144, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(144));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(surfaceDE)));
  HW_TRY(kWriteUnit, aid.AddInteger(n1));
  // Three loops with an outer one among them give 1 and 2, then three pointers. If the outer
  // boundary is the natural edge, they give 0 and 3, then a 0 in place of the outer loop and three
  // pointers.
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(loops.size()) - n1));
  if (n1 == 0) HW_TRY(kWriteUnit, aid.AddInteger(0));
  for (unsigned l : loops) HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(l)));
  return aid.WriteData(de);
}

// Writes one loop as a boundary entity with a single model space curve. parameterSpace must be the
// value that Write143 puts into the bounded surface itself, as the two types have to agree.
long HwNlibIgesCreator::Write141(const HwNlibTrimLoop* loop, bool parameterSpace, unsigned surfaceDE, unsigned sub,
                                 unsigned use, unsigned& de) {
  if (!loop) return HwFail(kHwFailure, kWriteUnit);
  unsigned crvpt = 0, pscpt = 0;
  if (loop->GetModelSpaceLoop()) HW_TRY(kWriteUnit, WriteCurve(loop->GetModelSpaceLoop(), 1, 0, crvpt));
  const bool withUv = parameterSpace && loop->GetParameterSpaceLoop();
  if (withUv) HW_TRY(kWriteUnit, WriteCurve(loop->GetParameterSpaceLoop(), 1, 5, pscpt));
  // The boundary entity counts 1 as model space and 2 as parameter space.
  unsigned pref = loop->GetPreference();
  // The loop counts the other way round, as the curve on a surface in Write142 does: 1 for
  // parameter space and 2 for model space. These two are exchanged, while 0 and 3 mean the same in
  // both.
  pref = pref == 1 ? 2 : pref == 2 ? 1 : pref;
  HwIgesWritingAid aid(m_file, m_template, 141, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(141));
  HW_TRY(kWriteUnit, aid.AddInteger(parameterSpace ? 1 : 0));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(pref)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(surfaceDE)));
  HW_TRY(kWriteUnit, aid.AddInteger(1));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(crvpt)));
  // The sense of the model space curve: 1 means that it is used in its own direction. The count of
  // parameter space curves follows.
  HW_TRY(kWriteUnit, aid.AddInteger(1));
  HW_TRY(kWriteUnit, aid.AddInteger(parameterSpace ? 1 : 0));
  if (parameterSpace) HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(pscpt)));
  return aid.WriteData(de);
}

long HwNlibIgesCreator::Write143(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de) {
  if (!surface || !surface->GetSurface() || !surface->AreTrimLoopsCorrectlyOriented())
    return HwFail(kHwFailure, kWriteUnit);
  unsigned surfaceDE = 0;
  HW_TRY(kWriteUnit, WriteSurface(surface->GetSurface(), 1, use, surfaceDE));
  // Parameter space curves are announced when they fit the NURBS form of the surface and the loops
  // have them. The one value serves the surface entity and its boundaries.
  const bool type = surface->GetSurface()->NurbsParameterizationCorrect() && surface->HasParameterSpaceLoops();
  HwStdVector<unsigned> loops;
  for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i) {
    unsigned loop = 0;
    HW_TRY(kWriteUnit, Write141(surface->GetTrimLoop(i), type, surfaceDE, 1, use, loop));
    loops.push_back(loop);
    HW_TRY(kWriteUnit, loops.IsOkay());
  }
  HwIgesWritingAid aid(m_file, m_template, 143, 0, sub, use, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(143));
  HW_TRY(kWriteUnit, aid.AddInteger(type ? 1 : 0));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(surfaceDE)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(loops.size())));
  for (unsigned l : loops) HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(l)));
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteTrimmedSurface(const HwNlibTrimmedSurface* surface) {
  if (!surface) return HwFail(kHwFailure, kWriteUnit);
  unsigned de = 0;
  // The trimmed surface entity is preferred. A surface whose loops are oriented but not ordered is
  // written as a bounded surface, and one with neither property is refused before anything is
  // written.
  if (surface->AreTrimLoopsCorrectlyOrdered()) return Write144(surface, 0, 0, de);
  if (surface->AreTrimLoopsCorrectlyOriented()) return Write143(surface, 0, 0, de);
  return HwFail(kHwFailure, kWriteUnit);
}

// Puts the vertices of the solid into one list entity. The order is that of components, so vertex
// i is entry i + 1, and the edges and loops refer to it by that number.
long HwNlibIgesCreator::WriteVertices(const HwNlibSolidComponents& components, unsigned& de) {
  HwIgesWritingAid aid(m_file, m_template, 502, 1, 1, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(502));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(components.GetVertexCount())));
  for (unsigned i = 0; i < components.GetVertexCount(); ++i) {
    const Nu::point& p = components.GetVertex(i);
    HW_TRY(kWriteUnit, aid.AddReal(p.x));
    HW_TRY(kWriteUnit, aid.AddReal(p.y));
    HW_TRY(kWriteUnit, aid.AddReal(p.z));
  }
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteEdges(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned& de) {
  const unsigned count = components.GetEdgeCount();
  HwStdVector<unsigned> curves;
  for (unsigned i = 0; i < count; ++i) {
    const HwNlibSolidEdge& e = components.GetEdge(i);
    // The vertex indices are checked here, before they are written as list positions in the second
    // loop.
    if (!e.curve || e.startVertex >= components.GetVertexCount() || e.endVertex >= components.GetVertexCount())
      return HwFail(kHwFailure, kWriteUnit);
    unsigned c = 0;
    // The curves are written before the edge list is begun, because the list needs their directory
    // numbers.
    HW_TRY(kWriteUnit, WriteCurve(e.curve, 1, 0, c));
    curves.push_back(c);
    HW_TRY(kWriteUnit, curves.IsOkay());
  }
  HwIgesWritingAid aid(m_file, m_template, 504, 1, 1, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(504));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(count)));
  for (unsigned i = 0; i < count; ++i) {
    const HwNlibSolidEdge& e = components.GetEdge(i);
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(curves[i])));
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(vertexDE)));
    // List positions in IGES count from 1: an edge from vertex 0 to vertex 3 is written with 1 and
    // 4, each after the number of the vertex list.
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(e.startVertex + 1)));
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(vertexDE)));
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(e.endVertex + 1)));
  }
  return aid.WriteData(de);
}

// Writes the parameter space curves of all uses first, into one flat list, and then the loop,
// which walks the uses again in the same order to pick the numbers up.
long HwNlibIgesCreator::WriteLoop(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                                  const HwNlibSolidLoop* loop, unsigned& de) {
  if (!loop) return HwFail(kHwFailure, kWriteUnit);
  HwStdVector<unsigned> curves;
  for (const HwNlibSolidEdgeUse* use : loop->uses) {
    // edge is an index into the edges or, for a loop that shrinks to a point there, into the
    // vertices, so the limit depends on isEdge.
    const unsigned limit = use->isEdge ? components.GetEdgeCount() : components.GetVertexCount();
    if (use->edge >= limit) return HwFail(kHwFailure, kWriteUnit);
    for (const HwNlibCurve* c : use->parameterSpaceCurves) {
      unsigned d = 0;
      HW_TRY(kWriteUnit, WriteCurve(c, 1, 0, d));
      curves.push_back(d);
      HW_TRY(kWriteUnit, curves.IsOkay());
    }
  }
  HwIgesWritingAid aid(m_file, m_template, 508, 1, 1, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(508));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(loop->uses.size())));
  unsigned next = 0;
  for (const HwNlibSolidEdgeUse* use : loop->uses) {
    HW_TRY(kWriteUnit, aid.AddInteger(use->isEdge ? 0 : 1));
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(use->isEdge ? edgeDE : vertexDE)));
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(use->edge + 1)));
    HW_TRY(kWriteUnit, aid.AddLogical(use->orientation));
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(use->parameterSpaceCurves.size())));
    for (unsigned k = 0; k < use->parameterSpaceCurves.size(); ++k) {
      HW_TRY(kWriteUnit, aid.AddLogical(false));
      // next runs on across the uses: with 1, 0 and 2 curves the first use takes entry 0 and the
      // third takes 1 and 2. The first pass must therefore add exactly one number per curve.
      HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(curves[next++])));
    }
  }
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteFace(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                                  const HwNlibSolidFace* face, unsigned& de) {
  if (!face || !face->surface) return HwFail(kHwFailure, kWriteUnit);
  unsigned surfaceDE = 0;
  HW_TRY(kWriteUnit, WriteSurface(face->surface, 1, 0, surfaceDE));
  HwStdVector<unsigned> loops;
  // The loops keep the order of the face. When outerLoop is true, IGES takes the first of them as
  // the outer boundary.
  for (unsigned l : face->loops) {
    if (l >= components.GetLoopCount()) return HwFail(kHwFailure, kWriteUnit);
    unsigned d = 0;
    HW_TRY(kWriteUnit, WriteLoop(components, vertexDE, edgeDE, &components.GetLoop(l), d));
    loops.push_back(d);
    HW_TRY(kWriteUnit, loops.IsOkay());
  }
  HwIgesWritingAid aid(m_file, m_template, 510, 1, 1, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(510));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(surfaceDE)));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(loops.size())));
  HW_TRY(kWriteUnit, aid.AddLogical(face->outerLoop));
  for (unsigned l : loops) HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(l)));
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteShell(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                                   const HwNlibShell* shell, bool openShell, unsigned& de) {
  if (!shell) return HwFail(kHwFailure, kWriteUnit);
  HwStdVector<unsigned> faces;
  for (const HwNlibShellFace& f : shell->GetFaces()) {
    // A face that was already written for this solid, in this shell or an earlier one, is referred
    // to again by its number instead of being written twice.
    const auto* known = m_faces.find(f.first);
    unsigned d = 0;
    if (known != m_faces.end()) {
      d = known->second;
    } else {
      if (f.first >= components.GetFaceCount()) return HwFail(kHwFailure, kWriteUnit);
      HW_TRY(kWriteUnit, WriteFace(components, vertexDE, edgeDE, &components.GetFace(f.first), d));
      m_faces[f.first] = d;
      HW_TRY(kWriteUnit, m_faces.IsOkay());
    }
    faces.push_back(d);
    HW_TRY(kWriteUnit, faces.IsOkay());
  }
  // Form 2 is an open shell, which stands by itself and so is independent. Form 1 is a closed
  // shell, which depends on the solid that WriteBrep writes after it.
  HwIgesWritingAid aid(m_file, m_template, 514, openShell ? 2 : 1, openShell ? 0 : 1, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(514));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(faces.size())));
  for (unsigned i = 0; i < faces.size(); ++i) {
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(faces[i])));
    // The orientation belongs to the use of the face in this shell, not to the face, which is why
    // a shared face can appear with either sense. faces and GetFaces() run in parallel.
    HW_TRY(kWriteUnit, aid.AddLogical(shell->GetFaces()[i].second));
  }
  return aid.WriteData(de);
}

long HwNlibIgesCreator::WriteBrep(const HwNlibSolidComponents& components, const HwNlibBrep* brep) {
  if (!brep || !brep->GetOuterShell()) return HwFail(kHwFailure, kWriteUnit);
  // The keys are face indices within components. Entries left from another solid would make
  // WriteShell refer to that solid's faces.
  m_faces.clear();
  unsigned vertexDE = 0, edgeDE = 0, outerDE = 0;
  // The order is fixed by the references: edges name the vertex list, loops in the shells name
  // both lists, and the solid names the shells.
  HW_TRY(kWriteUnit, WriteVertices(components, vertexDE));
  HW_TRY(kWriteUnit, WriteEdges(components, vertexDE, edgeDE));
  HW_TRY(kWriteUnit, WriteShell(components, vertexDE, edgeDE, brep->GetOuterShell(), brep->IsOpenShell(), outerDE));
  // An open shell bounds no volume, so it gets no solid entity and the method ends with the shell.
  if (brep->IsOpenShell()) return kHwOk;
  HwStdVector<unsigned> voids;
  for (const HwNlibVoidShell& v : brep->GetVoidShells()) {
    unsigned d = 0;
    HW_TRY(kWriteUnit, WriteShell(components, vertexDE, edgeDE, v.first, false, d));
    voids.push_back(d);
    HW_TRY(kWriteUnit, voids.IsOkay());
  }
  HwIgesWritingAid aid(m_file, m_template, 186, 0, 0, 0, m_nextDE);
  HW_TRY(kWriteUnit, aid.AddInteger(186));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(outerDE)));
  HW_TRY(kWriteUnit, aid.AddLogical(brep->GetOuterShellOrientation()));
  HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(voids.size())));
  for (unsigned i = 0; i < voids.size(); ++i) {
    HW_TRY(kWriteUnit, aid.AddInteger(static_cast<int>(voids[i])));
    // voids was filled in the order of GetVoidShells(), so the same index gives the orientation
    // that belongs to the shell.
    HW_TRY(kWriteUnit, aid.AddLogical(brep->GetVoidShells()[i].second));
  }
  unsigned de = 0;
  return aid.WriteData(de);
}
