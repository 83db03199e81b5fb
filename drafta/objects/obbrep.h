// CObBrep: a B-rep solid or surface set of the Nm kernel (IwBrep: trimmed NURBS faces with their
// edges and vertices) placed on the drawing. It is the program's object for free-form surfaces:
// the surface constructions, the IGES import and the plug-in interface create it, the surface
// commands edit it, the view draws it through its display curves (edges and iso-curves, kept in
// a cache keyed by the iso counts and moved with the solid), the export writer receives it as
// triangles. The display curves are in obbrep_display.cpp.
//
// The object owns its own copy of a solid: a solid handed to it is never taken over. Once given a
// solid (SetBrep or reading) it always holds one.
//
// Stored form (schema 1), after the leaf part: int colour, the 32-bit byte length of the
// solid's bytes, then those bytes: the solid in the kernel's own stored form (NmAlgLoadSave,
// moved through CArchiveNmStream, objects/modelbrep/brepstream.h). The length is the object's
// own, so a reader steps over a solid whichever modeller wrote it: a solid that this kernel did
// not write is reported and the object is left out of the load (objects/leftout.h), the rest
// of the document loads. Damaged or cut bytes are archive errors.
#pragma once

#include <vector>

#include "objects/obdraftafin.h"

class CBrepEdgeCurve;
class CMat4x4;
class CVect4D;
class GxMatrix4x4;
class IwAxis2Placement;
class IwBSplineCurve;
class IwBSplineSurface;
class IwBrep;
class IwEdge;
class IwExtent1d;
class IwFace;
class IwSurface;
class IwVector3d;

// Receives one display curve of a solid as a B-spline: the caller's data, degree, pole count,
// knots (count + degree + 1) and poles in weighted form (w x, w y, w z, w).
using BrepWireCallback = void (*)(void* user, int degree, int count, const double* knots, const CVect4D* poles);
// The same with a result, which is ignored.
using BrepCurveSink = int (*)(void* user, int degree, int count, const double* knots, const CVect4D* poles);

// No cached display curves yet.
constexpr int kNoIsoCount = static_cast<int>(0x80000001u);

class CObBrep : public CObDraftaFin {
  DECLARE_SERIAL(CObBrep)

 public:
  // An empty object: no solid, colour 0, no display curves.
  CObBrep();
  // A copy of the source's solid, its display curves and counts.
  CObBrep(const CObBrep& other);
  CObBrep& operator=(const CObBrep&) = delete;
  ~CObBrep() override;

  void Serialize(CArchive& ar) override;
  // The transforms move the solid and the cached display curves with it; a solid the kernel
  // cannot move is reported, stays where it was and its display curves are dropped.
  void Translate(double dx, double dy, double dz) override;
  void Scale(double factor, const CVect3D& centre) override;
  int RefreshBox() override;
  int RefreshAndPrune() override;
  CObDrafta* Clone() override;
  void CollectSurfaces(CObList& list) override;
  void CollectColors(CPtrList& colours) override;
  // Stores the colour and, when the solid has a colour attribute, writes it there (0-255).
  void SetColor(COLORREF colour) override;
  // The colour given last.
  COLORREF GetColor() override;
  // The solid as triangles (objects/modelbrep/breptess.h), for the writers that take surfaces;
  // a failure is reported, the rest of the solid is not written and such a writer's export
  // counts as failed (CExportWriter::HasFailed).
  void Export(CExportWriter& writer) override;
  // The solid's extent; (0, 0, 0)-(1, 1, 0) without a solid or when the kernel fails.
  void UpdateBox() override;

  // Added after the operations of the object base; each marks the object dirty.
  virtual void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // About the vertical line through the centre.
  virtual void Rotate(double angle, const CVect3D& centre);
  // The placement of the matrix (origin, unit x and y axes); scale and shear are dropped. A zero
  // axis is reported and leaves the solid as it was.
  virtual void Transform(const CMat4x4& m);

  // The held solid, still owned by the object; null when there is none.
  IwBrep* GetBrep();
  // Replaces the held solid by a copy of the given one (nothing happens when it is the held
  // solid itself); the display curves are dropped and the object marked dirty. The caller
  // keeps its own solid. flags is not used.
  void SetBrep(const IwBrep* brep, int flags = 0);
  // With all set, every face, edge and vertex gets the tolerance first; then the solid.
  void SetTolerance(double tolerance, int all);
  // The solid's tolerance; 0.0001 without a solid.
  double GetTolerance();
  // 1 when every face of the solid has its natural boundary.
  int IsUntrimmed();
  // 1 when the solid has exactly one surface.
  int IsSingleSurface();
  // Exchanges u and v on every face; 0 at the first face that refuses.
  int SwapUV();
  // One new object per face, appended to out (a clone with one face).
  void SplitFaces(CObList& out);
  // Adds the faces of each solid of the list (CObBrep*) to this one.
  void MergeFrom(const std::vector<CObBrep*>& others);

  // ---- display curves (obbrep_display.cpp)
  // Hands every display curve to the sink: the edge curves first when withEdges is set, then,
  // when countU exceeds 2, countU - 2 iso-curves per face direction (countV only keys the
  // cache). Replayed from the cache while it is valid for the pair of counts; the cache always
  // holds the edges, and a call without edges skips them. A face whose surface carries a colour
  // attribute (100, components 0 to 1) gives the object its colour.
  void BuildDisplayCurves(int countU, int countV, BrepCurveSink sink, void* user, int withEdges);
  // The same with a callback that gives no result (the canvas's form).
  void DrawWire(int densityU, int densityV, BrepWireCallback callback, void* user, int edges);
  // The kernel curve over the interval (an edge's curve over its interval), as one curve.
  void EnumEdgeCurve(const IwExtent1d& interval, IwBSplineCurve* curve, BrepWireCallback callback, void* user);
  // The part of a kernel curve over the interval (lo, hi), as one display curve: 1, or 0 after a
  // report without a call to the sink.
  int EmitCurve(double lo, double hi, IwBSplineCurve* curve, BrepCurveSink sink, void* user);
  // The countU - 2 interior iso-curves of a face in each direction, cut to the face.
  void EmitFaceIsoCurves(IwFace* face, int countU, int countV, BrepCurveSink sink, void* user);
  // The iso-curve between two points of the face's parameter domain, cut to the face.
  void EmitIsoCurve(IwFace* face, IwSurface* surface, double ua, double va, double ub, double vb,
                    BrepCurveSink sink, void* user);
  // Deletes the cached curves; the cache is then invalid.
  void ClearDisplayCurves();
  // Appends the edges (each over its interval) and (count > 2) count - 2 iso-curves per face
  // direction as new contours (CContour); 1 when out is not empty. A count below 2 is reported
  // and gives 0.
  int ConvertToContours(int count, CObList& out);
  // The cached display curves (tests and the view read them).
  const std::vector<CBrepEdgeCurve*>& GetDisplayCurves() const { return m_displayCurves; }
  int IsDisplayValid() const { return m_displayValid; }

 private:
  // Moves a copy of the solid; on success the copy replaces it (1), else 0 and nothing changes.
  int TransformSolid(const IwAxis2Placement& placement, const IwVector3d* scale);
  void TransformDisplayCurves(const IwAxis2Placement& placement, const double* scale);
  void MoveBy(const IwAxis2Placement& placement, const IwVector3d* scale);
  void InvalidateDisplay() { m_displayValid = 0; }

  IwBrep* m_solid;
  COLORREF m_color;
  int m_isoCountU;
  int m_isoCountV;
  int m_displayValid;
  // The number of edge curves at the head of the cache.
  int m_displayEdges;
  std::vector<CBrepEdgeCurve*> m_displayCurves;  // owned
};
