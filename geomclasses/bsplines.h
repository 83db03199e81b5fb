// CBSplineS: the rational tensor-product B-spline surface, the geometry of the drawing's surface
// object. Pole (i, j), 0 <= i < nU, 0 <= j < nV, is entry i + j nU (rows of constant j, u
// running fastest); the range is [knotsU[pu], knotsU[nU]] x [knotsV[pv], knotsV[nV]].
//
// The surface keeps a cache of its Bezier patches (CBezierS) with the parameter breaks between
// them, built on first need by point inversion or triangulation. The cache must never answer
// for an old shape, so every operation that changes poles or knots (setting, copying, loading,
// splitting into this surface, the edits and constructions, and the non-const accessors that
// hand out poles or knots) drops it.
//
// Stored form: closed u, closed v, degree u, degree v, last index u, last index v, pole count,
// knot count u, knot count v (4-byte ints), the knots u and v (8 bytes each), then the poles
// (32 bytes each). A record whose counts disagree with its degrees and indices, whose knots are
// not finite and non-decreasing with runs of at most degree + 1, or whose poles are not finite
// is rejected with a CArchiveException and leaves the surface as it was. A surface without a net
// (all counts 0) stores and loads as such.
#pragma once

#include "geomclasses/beziers.h"

class CBSplineC;
class CMat4x4;

class CBSplineS : public CObject {
  DECLARE_SERIAL(CBSplineS)

 public:
  CBSplineS();
  CBSplineS(const CBSplineS& o);
  CBSplineS(int pu, int pv, int closedU, int closedV, int nU, int nV, const CVect4D* poles, const double* knotsU,
            const double* knotsV);
  CBSplineS& operator=(const CBSplineS& o) {
    Copy(o);
    return *this;
  }
  ~CBSplineS() override;

  void Serialize(CArchive& ar) override;

  void Set(int pu, int pv, int closedU, int closedV, int nU, int nV, const CVect4D* poles, const double* knotsU,
           const double* knotsV);
  void Copy(const CBSplineS& o);
  // Growth in blocks of 10 entries.
  void AddPoles(int k, int discard);
  void AddKnotsU(int k, int discard);
  void AddKnotsV(int k, int discard);
  void FreePoles();
  void FreeKnotsU();
  void FreeKnotsV();

  int GetNbPointsU() const { return m_lastU + 1; }
  int GetNbPointsV() const { return m_lastV + 1; }
  int GetDegreeU() const { return m_pu; }
  int GetDegreeV() const { return m_pv; }
  bool IsClosedU() const { return m_closedU != 0; }
  bool IsClosedV() const { return m_closedV != 0; }
  // The non-const accessors hand out writable poles and knots and therefore drop the cache.
  CVect4D& GetControlPoint(int i, int j) {
    FreePatches();
    return m_poles[i + j * (m_lastU + 1)];
  }
  const CVect4D& GetControlPoint(int i, int j) const { return m_poles[i + j * (m_lastU + 1)]; }
  double GetUStart() const { return m_knotsU[m_pu]; }
  double GetUEnd() const { return m_knotsU[m_nKnotsU - m_pu - 1]; }
  double GetVStart() const { return m_knotsV[m_pv]; }
  double GetVEnd() const { return m_knotsV[m_nKnotsV - m_pv - 1]; }
  int GetNbKnotsU() const { return m_nKnotsU; }
  int GetNbKnotsV() const { return m_nKnotsV; }
  double* GetKnotU(int i) {
    FreePatches();
    return m_knotsU + i;
  }
  double* GetKnotV(int i) {
    FreePatches();
    return m_knotsV + i;
  }
  const double* GetKnotU(int i) const { return m_knotsU + i; }
  const double* GetKnotV(int i) const { return m_knotsV + i; }

  // Exact iso-curves: rows (columns) evaluated in homogeneous form.
  void IsoCurveAtU(double u, CBSplineC* out) const;
  void IsoCurveAtV(double v, CBSplineC* out) const;
  void Evaluate(double u, double v, CVect4D* point) const;
  void Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV) const;
  void Evaluate(double u, double v, CVect4D* point, CVect3D* tangentU, CVect3D* tangentV, CVect3D* normal) const;
  void Normal(double u, double v, CVect3D* normal) const;
  void GetPoleBox(CVect3D& min, CVect3D& max) const;
  // (u, v) whose surface point lies above or below the plane point: 1 (Newton), 2 (subdivision)
  // or 0. Builds the patch cache.
  int PointToParam(const CVect2D& target, double* u, double* v, CVect3D* point);
  // Walks du along u and dv along v as arc lengths on iso-curves.
  void MoveByDistance(double tolerance, int vFirst, double du, double dv, double u, double v, double* newU,
                      double* newV) const;

  // With patches null sets the counts; else fills the patches and, when given, the breaks.
  void DecomposePatches(int* countU, int* countV, CBezierS* patches, double* breaksU, double* breaksV) const;
  void BuildPatches();
  void FreePatches();
  int GetPatchCountU() const { return m_patchCountU; }
  int GetPatchCountV() const { return m_patchCountV; }
  const CBezierS* GetPatch(int a, int b) const { return m_patches + a + b * m_patchCountU; }
  const double* GetBreaksU() const { return m_breaksU; }
  const double* GetBreaksV() const { return m_breaksV; }
  // Triangles of every patch, under the given surface tolerance.
  void Tessellate(double tolerance, TriangleCallback callback, void* user);
  // Whether poles and knots are there with the counts the degrees and indices ask for; the
  // queries and edits do nothing on a surface without such a net.
  bool HasNet() const;

  // ---- constructions and edits
  // Profile turned about the axis from angle a through 0 (the profile) to b; full: -pi to pi.
  void MakeRevolution(const CBSplineC& profile, const CVect3D& axisPoint, const CVect3D& axisDirection, int full,
                      double a, double b);
  // Coons surface of four boundary curves (bottom and top in u, left and right in v).
  void MakeCoons(const CBSplineC& bottom, const CBSplineC& top, const CBSplineC& left, const CBSplineC& right);
  // Halves keep the parameters of the whole; the outputs may be this surface.
  void SplitAtU(double u, CBSplineS* low, CBSplineS* high) const;
  void SplitAtV(double v, CBSplineS* low, CBSplineS* high) const;
  void Split4(double u, double v, CBSplineS* a, CBSplineS* b, CBSplineS* c, CBSplineS* d) const;
  // The parameter rectangle; with out null this surface becomes it.
  void SubSurface(double uLow, double uHigh, double vLow, double vHigh, CBSplineS* out);
  void Transform(const CMat4x4& m);
  void TransformHomogeneous(const CMat4x4& m);
  void Translate(const CVect3D& d);
  void Scale(const CVect3D& centre, double sx, double sy, double sz);
  // About the vertical line through the centre, anticlockwise seen from +z; returns the pole count.
  int RotateXY(const CVect3D& centre, double angle);

 private:
  int m_closedU;
  int m_closedV;
  int m_pu;
  int m_pv;
  int m_lastU;
  int m_lastV;
  CVect4D* m_poles;
  double* m_knotsU;
  double* m_knotsV;
  int m_poleCapacity;
  int m_nPoles;
  int m_knotCapacityU;
  int m_knotCapacityV;
  int m_nKnotsU;
  int m_nKnotsV;
  CBezierS* m_patches;
  double* m_breaksU;
  double* m_breaksV;
  int m_patchCountU;
  int m_patchCountV;
};
