// CBezierS: one rational tensor-product Bezier patch, the working piece of the B-spline
// surface: evaluation with tangents and normal, iso-parameter curves, splitting, flatness
// against the surface tolerance, triangulation through a callback and the inversion of a plane
// point (the (u, v) whose surface point lies vertically above or below it).
//
// Pole (i, j), 0 <= i <= pu, 0 <= j <= pv, is entry i + j (pu + 1): rows of constant j with u
// running fastest. Parameters run over [0, 1]. Patches are never stored (Serialize does
// nothing); they are rebuilt from the B-spline surface on demand.
#pragma once

#include "geomclasses/bezierc.h"

class CVect2D;

// Receiver of the triangles of a tessellation, with the caller's value.
using TriangleCallback = void (*)(void* user, const CVect3D& a, const CVect3D& b, const CVect3D& c);

class CBezierS : public CObject {
  DECLARE_SERIAL(CBezierS)

 public:
  CBezierS() : m_pu(0), m_pv(0), m_poles(nullptr) {}
  CBezierS(int pu, int pv, const CVect4D* poles);
  CBezierS(const CBezierS& o);
  CBezierS& operator=(const CBezierS& o) {
    Copy(o);
    return *this;
  }
  ~CBezierS() override;

  void Serialize(CArchive& ar) override;

  // Degrees and poles; the net is reallocated whenever its size changes.
  void Copy(const CBezierS& o);
  void Set(int pu, int pv, const CVect4D* poles);

  CVect4D& GetPoint(int i, int j) { return m_poles[i + j * (m_pu + 1)]; }
  const CVect4D& GetPoint(int i, int j) const { return m_poles[i + j * (m_pu + 1)]; }
  int GetDegreeU() const { return m_pu; }
  int GetDegreeV() const { return m_pv; }

  // The degree-pv curve of constant u (pole j = row j at u) and the degree-pu curve of
  // constant v (pole i = column i at v).
  void IsoCurveAtU(double u, CBezierC* out) const;
  void IsoCurveAtV(double v, CBezierC* out) const;
  void Evaluate(double u, double v, CVect4D* point) const;
  void Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV) const;
  // normal = tangentU x tangentV, not normalised.
  void Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV, CVect3D* normal) const;
  void Normal(double u, double v, CVect3D* normal) const;
  void GetPoleBox(CVect3D& min, CVect3D& max) const;
  // Boundary poles strictly within the surface tolerance of their corner lines, every pole
  // strictly within it of the plane of three corners.
  bool IsFlat() const;

  // Outputs may be this patch: every row (column) curve is computed before they are set.
  void SplitAtU(double u, CBezierS* low, CBezierS* high) const;
  void SplitAtV(double v, CBezierS* low, CBezierS* high) const;
  // a = [0,u]x[0,v], b = [0,u]x[v,1], c = [u,1]x[0,v], d = [u,1]x[v,1].
  void Split4(double u, double v, CBezierS* a, CBezierS* b, CBezierS* c, CBezierS* d) const;
  void SubPatch(double uLow, double uHigh, double vLow, double vHigh, CBezierS* out) const;

  // 1 found by Newton steps, 2 by subdivision, 0 not found (u, v, point as last tried).
  int PointToParamXY(const CVect2D& target, double* u, double* v, CVect3D* point) const;
  // Two triangles per flat piece; the tolerance argument is not read (the surface tolerance
  // is), as callers set that tolerance around the call.
  void Tessellate(double tolerance, TriangleCallback callback, void* user) const;

 private:
  bool NewtonXY(const CVect2D& target, double* u, double* v, CVect3D* point) const;
  bool SearchXY(const CBezierS& piece, double uLow, double uHigh, double vLow, double vHigh, const CVect2D& target,
                double* u, double* v, CVect3D* point) const;
  int Count() const { return (m_pu + 1) * (m_pv + 1); }

  int m_pu;
  int m_pv;
  CVect4D* m_poles;
};

// The point and both tangents of a patch or B-spline surface from its own evaluation, and
// normal = tangentU x tangentV (not normalised); any output may be null.
template <class Surface>
void EvaluateWithNormal(const Surface& surface, double u, double v, CVect4D* point, CVect3D* tangentU,
                        CVect3D* tangentV, CVect3D* normal) {
  CVect3D tu, tv;
  surface.Evaluate(u, v, point, &tu, &tv);
  if (tangentU) *tangentU = tu;
  if (tangentV) *tangentV = tv;
  if (normal) *normal = tu ^ tv;
}
