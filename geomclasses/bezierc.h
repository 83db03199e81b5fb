// CBezierC: one rational Bezier segment of any degree (0 to 255), the piece into which curves
// and B-splines are cut. Evaluation with tangent, de Casteljau subdivision, flatness, pole box,
// ray crossings for point-in-region tests, stepping, and the approximation by lines and
// circular arcs (or whole polynomial pieces) that feeds the toolpath and export writers.
//
// Poles are homogeneous (CVect4D: coordinates premultiplied by the weight w). Stored form: the
// degree as a 4-byte int, then the n + 1 poles (32 bytes each).
//
// The two process-wide tolerances of the curve and surface algorithms live here. Like every
// piece of process-wide state of the geometry classes they are used from the user-interface
// thread only and have no lock.
#pragma once

#include "geomclasses/vect.h"

void SetCurveTolerance(double tol);
double GetCurveTolerance();
void SetSurfaceTolerance(double tol);
double GetSurfaceTolerance();

class CBezierC;

// Receiver of CBezierC::Approximate and CBezierC::Discretize:
//   1 line to p (q null); 2 clockwise arc to p with centre q; 3 counter-clockwise arc to p with
//   centre q; 4 the whole piece as a polynomial Bezier curve (p and q null).
// The start of every element is the end of the one before. The result is not used.
using BezierCallback = int (*)(int code, const CBezierC* piece, const CVect3D* p, const CVect3D* q, void* user);

class CBezierC : public CObject {
  DECLARE_SERIAL(CBezierC)

 public:
  enum { kLines = 1, kArcs = 2, kPieces = 4 };

  CBezierC() : m_degree(0), m_poles(nullptr) {}
  // degree + 1 default poles, copied from poles when it is not null.
  CBezierC(unsigned char degree, const CVect4D* poles);
  CBezierC(const CBezierC& o);
  CBezierC& operator=(const CBezierC& o);
  ~CBezierC() override;

  void Serialize(CArchive& ar) override;

  void Set(unsigned char degree, const CVect4D* poles);
  int GetDegree() const { return m_degree; }
  // Address of pole i, 0 <= i <= degree.
  CVect4D* GetPoint(int i) { return m_poles + i; }
  const CVect4D* GetPoint(int i) const { return m_poles + i; }

  // Homogeneous point and the tangent n (cart Q1 - cart Q0) of the last de Casteljau level;
  // parameters outside (0, 1) give the end poles.
  void Evaluate(double t, CVect4D* point, CVect3D* tangent) const;
  void Evaluate(double t, CVect4D* point) const { Evaluate(t, point, nullptr); }
  void Evaluate(double t, CVect3D* tangent) const { Evaluate(t, nullptr, tangent); }
  // left covers [0, t], right [t, 1]; either may be this curve.
  void Split(double t, CBezierC* left, CBezierC* right) const;
  void Reverse();
  // Every inner pole strictly closer than tol to the chord from the first to the last pole.
  bool IsFlat(double tol) const;
  bool IsFlat() const { return IsFlat(GetCurveTolerance()); }
  void GetPoleBox(CVect3D& lower, CVect3D& upper) const;
  // Crossings of the curve with the ray from the point (xy) towards +x.
  int CountCrossings(const CVect4D& point) const;
  // Points at most about step apart along the flat pieces (code 1), the start not emitted.
  void Discretize(double tol, double step, BezierCallback callback, void* user) const;
  // Lines (flag 1, always given), arcs (flag 2) or whole pieces (flag 4).
  void Approximate(double tol, int flags, BezierCallback callback, void* user) const;

 private:
  void CountCrossingsInto(const CVect2D& x, int& counter) const;
  // The halvings of Discretize and Approximate, bounded in depth: a tolerance of 0 or below, NaN
  // or poles that are not finite numbers would otherwise halve for ever.
  void DiscretizeAt(double tol, double step, BezierCallback callback, void* user, int depth) const;
  void ApproximateAt(double tol, int flags, BezierCallback callback, void* user, int depth) const;

  int m_degree;
  CVect4D* m_poles;
};

// Centre of the arc of radius r from (x1, y1) to (x2, y2), on the side that ccw and the sign of
// r select; the chord midpoint when the radius is too small.
void ArcCentre(double x1, double y1, double x2, double y2, double& cx, double& cy, double r, bool ccw);
// Whether two curves agree within tol (ends first, then halves until both are flat).
bool BezierCurvesClose(const CBezierC& a, const CBezierC& b, double tol);

// Box of the cartesian points of count poles, from (1e30, 1e30, 1e30) and (-1e30, -1e30, -1e30):
// the pole box of every curve and surface class.
void PoleBox(const CVect4D* poles, int count, CVect3D& lower, CVect3D& upper);

// The same flatness test and de Casteljau split on raw homogeneous poles (x, y, z, w per pole),
// with exactly the arithmetic of the class, for flattening loops that must not allocate.
bool BezierPolesFlat(const double (*poles)[4], int degree, double tol);
void BezierPolesSplit(const double (*poles)[4], int degree, double t, double (*left)[4], double (*right)[4]);

// Homogeneous Bezier evaluation over poles read with a stride (in poles), with exactly the
// arithmetic of CBezierC::Evaluate; shared with the surfaces, which read rows and columns of
// their nets without building curves.
void EvaluateBezierPoles(const CVect4D* poles, int stride, int degree, double t, CVect4D* point, CVect3D* tangent);
