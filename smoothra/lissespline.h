// The smoothing's spline toolkit: one clamped cubic B-spline per sub-curve, with evaluation,
// derivatives, curvature sampling, nearest-point searches and control-point removal.
//
// All lengths are millimetres; z is carried along and is always 0. Operations report failure by
// their result and never throw, except std::bad_alloc when memory runs out (the entry point turns
// that into its result code).
#pragma once
#include <vector>

struct LissePoint {
  double x = 0.0, y = 0.0, z = 0.0;
};

// A point of a sub-curve as the entry point hands it over, with its least-squares weight.
struct LisseInputPoint {
  double x = 0.0, y = 0.0, weight = 1.0;
};

struct LisseSpline {
  int degree = 3;
  std::vector<double> knots;             // controlCount + degree + 1 knots from 0 to 1
  std::vector<LissePoint> controls;
  std::vector<int> correctionCount;      // consecutive full-weight moves of each control point
  bool closed = false;                   // first and last input points equal
  bool changed = false;                  // the curvature table must be rebuilt
  int kind = 0;                          // 0 regular; 1, 2 or 3: a sub-curve of that many points
  LissePoint points[3];                  // the points of a sub-curve of kind 1 to 3
  int inputCount = 0;                    // input points of the sub-curve (nearest-point step)

  int ControlCount() const { return static_cast<int>(controls.size()); }
  int KnotCount() const { return static_cast<int>(knots.size()); }
  bool IsRegular() const { return kind == 0; }
};

struct LisseCurvature {
  std::vector<double> values;  // signed curvature at u = i / (N - 1)
  double minimum = 0.0, maximum = 0.0, halfRange = 0.0, range = 0.0;
  int Count() const { return static_cast<int>(values.size()); }
};

// Builds the spline of a sub-curve. 1 to 3 points give a spline of that kind; 0 points fail.
// splinePrecision 0 takes the points as control points, k > 0 fits floor(n / k) control points
// (at least 5) by least squares; a least-squares system that cannot be solved keeps the points
// as control points.
bool LisseBuildSpline(const std::vector<LisseInputPoint>& points, int splinePrecision, LisseSpline& out);

// n + p + 1 clamped uniform knots.
std::vector<double> LisseClampedKnots(int controlCount, int degree);

// Evaluation by de Boor's triangle; false outside [first knot, last knot].
bool LisseEvaluate(const LisseSpline& s, double u, double& x, double& y);
// The spline of the first derivative; false when it cannot be built.
bool LisseDerivative(const LisseSpline& s, LisseSpline& out);
// First derivative at u (through a derivative spline built on the way).
bool LisseTangent(const LisseSpline& s, double u, double& dx, double& dy);

// N signed curvatures at u = i / (N - 1). False when the derivative splines cannot be built.
bool LisseCurvatureTable(const LisseSpline& s, int sampleCount, LisseCurvature& out);
// The sample count the smoothing uses: 2 (knotCount + degree) + 1.
inline int LisseSampleCount(const LisseSpline& s) { return 2 * (s.KnotCount() + s.degree) + 1; }

// The parameter of the spline point nearest to (x, y), sampled in steps of 1 / (10 a) with a the
// sub-curve's input point count; false when an evaluation fails.
bool LisseNearestParameter(const LisseSpline& s, double x, double y, int inputCount, double& u, double& px,
                           double& py);
// The samples of LisseNearestParameter kept for a spline whose control points move one at a
// time: after a move only the samples on the moved point's knot span are evaluated again, and a
// search gives the same answer as LisseNearestParameter on the spline as it is.
class LisseSampleCache {
 public:
  // Samples the spline (which must outlive the cache) at u = i / (10 a).
  LisseSampleCache(const LisseSpline& s, int inputCount);
  bool Ok() const { return m_ok; }
  // Control point `index` of the spline has moved.
  bool ControlMoved(int index);
  bool Nearest(double x, double y, double& u, double& px, double& py) const;

 private:
  bool Refresh(long first, long last);
  const LisseSpline& m_spline;
  long m_steps = 0;
  std::vector<double> m_x, m_y;
  bool m_ok = false;
};

// The control point nearest to the spline point at u (0 when the evaluation fails).
int LisseNearestControl(const LisseSpline& s, double u);
// Largest distance between the spline on [t0, t1] and the chord P0-P1 (26 samples).
double LisseChordDeviation(const LisseSpline& s, double t0, double t1, double x0, double y0, double x1, double y1);

// Keeps the flagged control points; three or fewer make the spline of that kind.
void LisseRemoveControls(LisseSpline& s, const std::vector<char>& keep);
