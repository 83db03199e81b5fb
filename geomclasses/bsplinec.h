// CBSplineC: the rational B-spline curve of the geometry classes (any degree, homogeneous
// poles, knot vector, closed flag), the common exchange form for curves in the main program.
//
// Everything rests on two primitives on raw arrays: locating the knot span of a parameter
// (FindSpan) and inserting knots in homogeneous coordinates (Boehm, InsertKnots). Evaluation,
// decomposition into Bezier pieces and splitting are built on them; flattening bounds the chord
// error on the Bezier pieces with the raw-pole helpers of CBezierC. CBSplineEvaluator serves
// repeated evaluation of one curve. A curve stores nothing in an archive.
//
// Notation: p = degree, n = pole count, K = knot count = n + p + 1; the parameter range is
// [knot[p], knot[n]].
#pragma once

#include <vector>

#include "geomclasses/bezierc.h"

class CListListPt3D;
class CListPt3D;

// One batch entry of knot insertion or removal.
struct KnotInsertion {
  double t;          // the knot value
  int count;         // insertions (removals as a negative number)
  int multiplicity;  // occurrences of t in the knot vector before the batch
  int span;          // index of the last knot <= t
};

class CBSplineC : public CObject {
  DECLARE_SERIAL(CBSplineC)

 public:
  CBSplineC();
  CBSplineC(const CBSplineC& o);
  // nPoles poles and nPoles + degree + 1 knots copied from the arrays given; a null array
  // leaves default poles (0, 0, 0, 1) or unset knots for the caller to fill.
  CBSplineC(int degree, int closed, int nPoles, const CVect4D* poles, const double* knots);
  CBSplineC& operator=(const CBSplineC& o) {
    Copy(o);
    return *this;
  }
  ~CBSplineC() override;

  void Copy(const CBSplineC& o);
  void Set(int degree, int closed, int nPoles, const CVect4D* poles, const double* knots);
  // Extend the used part of an array by k entries; with discard the old contents need not
  // survive a reallocation.
  void AddPoles(int k, int discard);
  void AddKnots(int k, int discard);
  void FreePoles();
  void FreeKnots();

  CVect4D& GetPoint(int i) { return m_poles[i]; }
  const CVect4D& GetPoint(int i) const { return m_poles[i]; }
  double* GetKnot(int i) { return m_knots + i; }
  const double* GetKnot(int i) const { return m_knots + i; }
  int GetDegree() const { return m_degree; }
  int GetNbPoles() const { return m_nPoles; }
  int GetNbKnots() const { return m_nKnots; }
  bool IsClosed() const { return m_closed != 0; }
  void SetClosed(bool closed) { m_closed = closed ? 1 : 0; }
  const CVect4D* GetPoles() const { return m_poles; }
  const double* GetKnots() const { return m_knots; }

  // Homogeneous point and tangent direction (neither normalised nor scaled) at t.
  void Evaluate(double t, CVect4D* point, CVect3D* tangent) const;
  void Evaluate(double t, CVect4D* point) const { Evaluate(t, point, nullptr); }
  void Evaluate(double t, CVect3D* tangent) const { Evaluate(t, nullptr, tangent); }
  // Unit vector of (-tangent.y, tangent.x, point.z), point.z homogeneous.
  void NormalXY(double t, CVect4D* point, CVect3D* normal) const;
  // Number of Bezier pieces; fills the arrays when given (see DecomposeBezier for sizes).
  int Decompose(CVect4D* poles, double* knots) const;
  // With pieces null sets count; else fills pieces[0 .. count - 1].
  void ToBezier(int& count, CBezierC* pieces) const;
  // Box of the cartesian poles; returns the pole count.
  int GetPoleBox(CVect3D& min, CVect3D& max) const;
  // Union of the pole boxes of the Bezier pieces.
  void GetBox(CVect3D& min, CVect3D& max) const;
  int CountCrossings(const CVect4D& point) const;
  // Parameter reached by walking a signed arc length from t along the flattened curve.
  double ParamAtDistance(double tolerance, double t, double distance) const;

  // One curve through a chain of Bezier segments of the given degree, piece i over [i, i + 1].
  void SetFromBezierChain(int degree, int closed, int count, const CBezierC* pieces);
  // Rational quadratic circular arc in the plane z = centre.z, angles anticlockwise.
  void SetArc(const CVect3D& centre, double radius, double a0, double a1);
  // The two halves at t, with the parameters of the whole curve.
  void Split(double t, CBSplineC* first, CBSplineC* second) const;
  // Replaces the curve by a degree-1 curve through points of it, no point of the curve farther
  // than tolerance from its chord (for positive weights), chords no longer than maxLength (cut
  // into equal parts on the chord). Vertices sit where the chord error allows, not on every
  // knot; knots of multiplicity >= degree stay vertices. Each vertex's knot is its parameter.
  void ToPolyline(double tolerance, double maxLength);
  // Appends one point list per Bezier piece to out: points of the curve, chords within
  // tolerance of it and no longer than maxLength.
  void ToPointLists(CListListPt3D* out, double tolerance, double maxLength) const;
  void Reverse();

 private:
  int m_closed;
  int m_degree;
  int m_last;
  CVect4D* m_poles;
  double* m_knots;
  int m_poleCapacity;
  int m_knotCapacity;
  int m_nPoles;
  int m_nKnots;
};

// ---- raw arrays (p = degree, n = pole count)
// Span i with knot[i] <= t < knot[i + 1], at most n - 1; multiplicity of t at knot i (0 when t
// is not a knot). Always returns 1.
int FindSpan(double t, int p, int knotCount, const double* knots, int* span, int* multiplicity);
// Homogeneous point and tangent direction for the record {t, p - s, s, span}.
void DeBoor(const KnotInsertion* where, int p, int n, const CVect4D* poles, const double* knots, CVect4D* point,
            CVect3D* tangent);
// Boehm's insertion in place for records ordered from the largest value to the smallest, spans
// and multiplicities taken before the batch. The arrays need room for n + (sum of counts) poles
// and K + (sum of counts) knots. Returns the sum of the counts; with poles null changes nothing.
int InsertKnots(int count, const KnotInsertion* records, int p, int n, CVect4D* poles, double* knots);
// Bezier form: every break raised to multiplicity p + 1, the pieces of the range only. Returns
// the piece count; with outPoles null only counts. outPoles needs (count + 2)(p + 1) entries,
// outKnots (when given) (count + 3)(p + 1).
int DecomposeBezier(int p, int n, const CVect4D* poles, const double* knots, CVect4D* outPoles, double* outKnots);
// Inverse of InsertKnots (counts negative), without deviation test. Returns the sum of counts.
int RemoveKnots(int count, const KnotInsertion* records, int p, int n, CVect4D* poles, double* knots);
// count poles from pole first - 1 and count + 1 knots from knot first.
void ExtractPoles(int first, int count, const CVect4D* poles, const double* knots, CVect4D* outPoles,
                  double* outKnots);

// Repeated evaluation of one curve, the way drawing and machining walk it: the polynomial of the
// current knot span is kept in power form about the span's middle, so that a parameter in the
// same span costs one Horner step and the next span is found without a search. Results agree
// with CBSplineC::Evaluate to rounding. Scratch is allocated once, at construction; the curve
// must outlive the evaluator and stay unchanged while it is used. One evaluator per thread.
class CBSplineEvaluator {
 public:
  explicit CBSplineEvaluator(const CBSplineC& curve);
  CBSplineEvaluator(const CBSplineEvaluator&) = delete;
  CBSplineEvaluator& operator=(const CBSplineEvaluator&) = delete;

  // Cartesian point at t (the origin for a curve without poles, the first pole for one with
  // fewer poles than its order, as Evaluate gives them).
  CVect3D Point(double t);
  // Cartesian point and derivative dC/dt at t (the derivative on the span starting at t when t
  // is a knot; zero where Point has no span).
  void PointAndDerivative(double t, CVect3D* point, CVect3D* derivative);

 private:
  // Makes the span of t current; false when there is none (not a curve, or an empty span of a
  // malformed knot vector), and CBSplineC::Evaluate answers instead.
  bool Locate(double t);
  void BuildSpan(int k);
  // The p + 1 poles of span k as raw x, y, z, w.
  void LoadSpanPoles(int k, double (*d)[4]) const;
  // Homogeneous point (and derivative) on the current span by de Boor's algorithm.
  void SpanDeBoor(double t, double* point, double* derivative);

  const CBSplineC& m_curve;
  int m_p;
  bool m_rational;
  bool m_valid;       // a curve with poles and knots for every span
  bool m_cached;      // and a degree small enough for the power form
  int m_span;         // current span, -1 before the first
  double m_lo, m_hi;  // its knot interval [m_lo, m_hi)
  double m_mid, m_scale;
  std::vector<double> m_coef;     // (p + 1) x 4 power coefficients of the current span
  std::vector<double> m_convert;  // (p + 1) x (p + 1) Bezier-to-power matrix of the degree
  std::vector<double> m_scratch;  // (p + 1) x 4 x 2: de Boor triangle, Bezier poles
};

// qsort comparisons of doubles.
int CompareDoubleAscending(const void* a, const void* b);
int CompareDoubleDescending(const void* a, const void* b);
