// CBezierSeg: the geometry of one run of contour control points (a segment: its start point,
// the off-curve points and the on-curve end point), as cubic Bezier spans.
//
// The run's shape follows from its point count n:
//   2      a straight line
//   3      a rational quadratic Bezier curve
//   4      a rational cubic Bezier curve
//   n >= 5 a rational cubic B-spline clamped at both ends on the uniform knots
//          0, 0, 0, 0, 1, 2, ..., n - 4, n - 3, n - 3, n - 3, n - 3 (n - 3 spans)
// Points are homogeneous (x·w, y·w, z·w, w) and every blend acts on the four values alike, so
// rational runs (circular arcs) stay exact. The run parameter t covers [0, 1]; for n >= 4 the
// span is floor(s·t) (t = 1 in the last span) at local parameter s·t minus the span.
//
// A segment only points at the caller's array: it is made on the stack around one call and
// never owns, copies or changes the points.
//
// Out-of-range input (the caller's to avoid): a run of one point is that point with zero
// length, an empty run the origin; a span index outside [0, s) is taken as the nearest span,
// and a parameter outside [0, 1] extends the nearest span's polynomial.
#pragma once

#include "geomclasses/vect.h"

class CExportWriter;

class CBezierSeg : public CObject {
 public:
  CBezierSeg() = default;
  CBezierSeg(CVect4D* points, int count) { Set(points, count); }

  // Stores the pointer and the count; nothing is copied.
  void Set(CVect4D* points, int count) {
    m_points = points;
    m_count = count;
  }
  int GetCount() const { return m_count; }
  CVect4D* GetPoints() const { return m_points; }

  // s: n - 3 spans for n >= 4, one for 1 <= n <= 3 (0 for an empty run).
  int GetSpanCount() const;
  // The cubic Bezier points of span k; lines and quadratics are raised exactly to cubics.
  void GetSpanBezier(int k, CVect4D out[4]) const;

  // Homogeneous point at t.
  void PointAt(double t, CVect4D& out) const;
  // The point and the point plus the derivative with respect to the span's local parameter
  // (not scaled by s), both homogeneous.
  void TangentAt(double t, CVect4D& point, CVect4D& tip) const;
  // The point (homogeneous) and the cartesian point offset by the tangent turned +90° in XY:
  // (p.x - (q.y - p.y), p.y + (q.x - p.x), p.z, 1) with p, q the cartesian point and tip.
  void NormalAt(double t, CVect4D& point, CVect4D& tip) const;

  // Length-weighted centre of the run seen as a wire, and its length.
  void CentreAndLength(CVect3D& centre, double& length) const;
  // Walks the run from its start, adding arc length to startLength until target is reached.
  // Returns the length reached (target itself when reached) and writes the run parameter
  // there: startParam plus the fraction of the run. With target 1e101 it measures the whole
  // run and writes startParam + 1. Spans are halved until flat at 1e-6.
  double Measure(double startLength, double startParam, double target, double& param) const;
  // The flat pieces Measure walks through over the whole run, in order: piece(user, a, length, b,
  // w) with a the running length at the piece's start (from startLength), length its chord, b the
  // run parameter at its start (from startParam) and w its parameter width. A table of them finds
  // the parameters Measure finds, for callers that look up many lengths along one run. Returns
  // the run's end length.
  using FlatPiece = void (*)(void* user, double a, double length, double b, double w);
  double Flatten(double startLength, double startParam, FlatPiece piece, void* user) const;

  // Sends the run's spans to the writer as lines, arcs or whole cubic pieces, within the
  // writer's precision; the run's first point is not written. Returns s. (Its body lives
  // with the export writer in the curves module, which this library does not link.)
  int Export(CExportWriter* writer) const;

  // ---- the same operations under the names the contour code uses
  int GetNbPieces() const { return GetSpanCount(); }
  void GetPiece(int i, CVect4D out[4]) const { GetSpanBezier(i, out); }
  void GetPoint(double t, CVect4D& out) const { PointAt(t, out); }
  void GetTangent(double t, CVect4D& point, CVect4D& tip) const { TangentAt(t, point, tip); }
  void GetNormal(double t, CVect4D& point, CVect4D& tip) const { NormalAt(t, point, tip); }
  double GetLengthTo(double runningLength, double paramOffset, double target, double& param) const {
    return Measure(runningLength, paramOffset, target, param);
  }
  void GetCentroidAndLength(CVect3D& centroid, double& length) const { CentreAndLength(centroid, length); }

 private:
  // Span of t and its local parameter (n >= 4).
  void Locate(double t, int& k, double& u) const;

  CVect4D* m_points = nullptr;
  int m_count = 0;
};

