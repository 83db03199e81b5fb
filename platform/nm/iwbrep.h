// B-rep solids of the kernel: a solid with its faces, loops, edges and vertices, built from
// surfaces or from a topology description, merged, transformed and measured.
// The topology objects belong to their solid; pointers to them stay valid until the solid's
// topology changes (MergeBrep, Transform, MakeTopologyFromData, CreateFaceFromSurface).
#pragma once

#include <memory>

#include "nm/iwaxis2placement.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "nm/iwtypes.h"

class IwBrep;
class IwFace;
class IwFaceuse;
class IwLoop;
class IwLoopuse;
class IwEdge;
class IwVertex;
struct IwTopologyData;

class IwVertex : public IwAObject {
 public:
  IwPoint3d GetPoint() const;
  double GetTolerance() const;
  void SetTolerance(double tolerance);

 private:
  friend class IwBrep;
  friend struct IwBrepAccess;
  IwVertex(IwBrep* brep, int index) : m_brep(brep), m_index(index) {}
  IwBrep* m_brep;
  int m_index;
};

class IwEdge : public IwAObject {
 public:
  // The edge's parameter interval on its curve.
  IwExtent1d GetInterval() const;
  // The edge's 3D curve, owned by the solid.
  IwBSplineCurve* GetCurve() const;
  double GetTolerance() const;
  void SetTolerance(double tolerance);
  // The edge's kind by the uses faces make of it (a seam counts twice for its face): lamina,
  // one use (a free boundary); manifold, two uses; wire, none.
  bool IsLamina() const;
  bool IsManifold() const;
  bool IsWire() const;

 private:
  friend class IwBrep;
  friend struct IwBrepAccess;
  IwEdge(IwBrep* brep, int index) : m_brep(brep), m_index(index) {}
  int FaceUseCount() const;
  IwBrep* m_brep;
  int m_index;
  mutable std::unique_ptr<IwBSplineCurve> m_curve;
};

class IwLoop : public IwAObject {
 public:
  IwFace* GetFace() const;
  // Reverses the loop's direction.
  IwStatus FlipLoopOrientation();

 private:
  friend class IwBrep;
  friend struct IwBrepAccess;
  IwLoop(IwFace* face, int index) : m_face(face), m_index(index) {}
  IwFace* m_face;
  int m_index;
};

class IwLoopuse : public IwObject {
 public:
  IwLoop* GetLoop() const { return m_loop; }

 private:
  friend class IwBrep;
  friend struct IwBrepAccess;
  explicit IwLoopuse(IwLoop* loop) : m_loop(loop) {}
  IwLoop* m_loop;
};

class IwFaceuse : public IwObject {
 public:
  IwFace* GetFace() const { return m_face; }
  void GetLoopuses(IwTA<IwLoopuse*>& loopuses) const;

 private:
  friend class IwBrep;
  friend class IwFace;
  friend struct IwBrepAccess;
  explicit IwFaceuse(IwFace* face) : m_face(face) {}
  IwFace* m_face;
};

// Orientation codes of ComputeLoopOrientation.
enum : int { IW_LO_CORRECT = 1, IW_LO_REVERSED = 2 };

class IwFace : public IwAObject {
 public:
  ~IwFace() override;
  IwBrep* GetBrep() const { return m_brep; }
  // The face's surface, owned by the solid.
  IwSurface* GetSurface() const;
  // The loops of the face: the outer loop first, then the holes.
  void GetLoops(IwTA<IwLoop*>& loops) const;
  // IW_LO_CORRECT when the loop runs the right way round for its place (outer counter-clockwise
  // in the parameter plane, holes clockwise), IW_LO_REVERSED when not.
  IwStatus ComputeLoopOrientation(IwLoop* loop, int& orientation) const;
  // The trim boundary as parameter-plane curves (dimension 2) oriented along their loops:
  // curves per loop in counts, all curves loop after loop. The curves belong to the caller.
  IwStatus CreateOrientedTrimBoundary(IwContext& context, int oriented, int joined,
                                      IwTA<long>& counts, IwTA<IwBSplineCurve*>& curves) const;
  // Gives every edge of the face its parameter-plane curve, projecting the model-space curve
  // of those that have none (option 0: the face's own tolerance). 1001 when an edge cannot be
  // projected onto the surface.
  IwStatus CreateTrimCurves(int option);
  // The use of the face on the side its normal points to.
  IwFaceuse* GetUpwardFaceuse() const;
  // True when the solid uses the face on the back of its surface: the face's outward side is
  // against the surface's normal (u cross v), so whatever is built in the surface's parameter
  // plane (triangles, normals) turns round to face out of the solid.
  bool IsReversedInBrep() const;
  void GetFaceuses(IwTA<IwFaceuse*>& faceuses) const;
  // Classifies a parameter-plane curve against the face (side 1: the face's own side).
  IwStatus CurveOnClassify(int side, IwCurveClass& classification) const;
  // Exchanges the u and v directions of the face's surface and of its trims.
  IwStatus SwapUV();
  // True when the face is bounded by its surface's own parameter range.
  bool IsNaturallyTrimmed() const;
  IwExtent2d GetUVDomain() const;
  double GetTolerance() const;
  void SetTolerance(double tolerance);

  // ---- Repairs of a face made from trim loops ----
  // Runs every loop of the face the other way round.
  IwStatus FlipFaceOrientation();
  // Moves the end (in the loop's direction) of the parameter curve of use `use - 1` of the loop
  // and the start of that of use `use` (cyclically; uses in the order of the loop) to the
  // point. IW_ERR_NOT_AVAILABLE on a seam, whose two curves would part.
  IwStatus JoinTrimCurveEnds(IwLoop* loop, unsigned use, const IwPoint2d& point);

 private:
  friend class IwBrep;
  friend struct IwBrepAccess;
  IwFace(IwBrep* brep, int index);
  IwBrep* m_brep;
  int m_index;
  mutable std::unique_ptr<IwBSplineSurface> m_surface;
  mutable std::unique_ptr<IwFaceuse> m_faceuse;
  mutable IwTA<IwLoop*> m_loops;
  mutable IwTA<IwLoopuse*> m_loopuses;
  friend class IwFaceuse;
};

class IwBrep : public IwAObject {
 public:
  // An empty solid.
  explicit IwBrep(IwContext& context, double tolerance = 1e-6);
  IwBrep(IwContext& context, const IwBrep& other);
  IwBrep(const IwBrep& other);
  IwBrep& operator=(const IwBrep&) = delete;
  ~IwBrep() override;

  void GetFaces(IwTA<IwFace*>& faces) const;
  void GetEdges(IwTA<IwEdge*>& edges) const;
  void GetVertices(IwTA<IwVertex*>& vertices) const;
  // The surfaces of the faces, in face order.
  void GetSurfaces(IwTA<IwSurface*>& surfaces) const;
  double GetTolerance() const;
  void SetTolerance(double tolerance);
  IwStatus CalculateBoundingBox(IwExtent3d& box) const;
  // Builds the solid's topology from a description (replaces what the solid held).
  IwStatus MakeTopologyFromData(const IwTopologyData& data);
  // Adds a face on the surface bounded by the parameter box; the solid takes the surface (also
  // on failure) and owns the face.
  IwStatus CreateFaceFromSurface(IwSurface* surface, const IwExtent2d& domain, IwFace*& face);
  // ---- Faces from trim loops ----
  // Adds a face on the surface bounded by the loops: counts[i] curves per loop, the curves
  // loop after loop, either in model space or in the surface's parameters (the other list
  // null), each used in its direction (orientation 1) or the other way (2). The loops are
  // taken as they run; the first is the outer one. The solid takes the surface and the curves
  // (also on failure).
  IwStatus MakeFaceWithCurves(const IwTA<unsigned long>& counts, IwTA<IwCurve*>* modelCurves,
                              IwTA<IwBSplineCurve*>* uvCurves, const IwTA<int>& orientations,
                              IwSurface* surface, const IwExtent2d& domain, IwFace*& face);
  // Adds copies of the other solid's faces (operation 0: keep them as they are).
  IwStatus MergeBrep(const IwBrep* other, int operation);
  // Moves the solid: the per-axis scale first (when given), then the placement.
  virtual IwStatus Transform(const IwAxis2Placement& placement, const IwVector3d* scale);

  struct Impl;
  Impl* GetImpl() const { return m_impl.get(); }

 private:
  friend struct IwBrepAccess;
  std::unique_ptr<Impl> m_impl;
};

// Adds the faces of a solid to another.
class IwMerge {
 public:
  IwMerge(IwContext& context, IwBrep* target, IwBrep* source, double sourceTolerance, double tolerance);
  // Copies the face of the use (a face of the source) into the target.
  IwStatus MakeFaceuse(IwFaceuse* faceuse, IwFaceuse** made);
  // Combines the solids by the program: pairs (index, operation), the first pair (0) names the
  // start; operation −1 union, −2 intersection, −3 difference (tree − index), −4 plain merge of
  // the faces. The solids used go; the result is left in trees (one solid on success).
  static IwStatus BooleanTrees(IwTA<IwBrep*>& trees, const IwTA<long>& program);

 private:
  IwBrep* m_target;
  IwBrep* m_source;
  double m_tolerance;
};

// A topology description: vertices, edges on curves, edge uses (+1 along the edge, −1 against
// it), loops of edge uses, faces on surfaces with their loops, shells of faces. Indices are
// 0-based; curves and surfaces stay the caller's (MakeTopologyFromData copies them).
struct IwTopologyVertex {
  IwPoint3d point;
  double tolerance = 1e-6;
};
struct IwTopologyEdge {
  long curve = 0;
  long from = 0, to = 0;
  IwExtent1d interval{0, 1};
  double tolerance = 1e-6;
};
struct IwTopologyEdgeUse {
  long edge = 0;
  int sense = 1;
};
struct IwTopologyLoop {
  long firstUse = 0, useCount = 0;
};
struct IwTopologyFace {
  long surface = 0;
  long firstLoop = 0, loopCount = 1;
  IwExtent2d domain{0, 0, 1, 1};
  double tolerance = 1e-6;
};
struct IwTopologyShell {
  IwTA<long> faces;
};
struct IwTopologyData {
  IwTA<IwTopologyVertex> vertices;
  IwTA<IwBSplineCurve*> curves;
  IwTA<IwTopologyEdge> edges;
  IwTA<IwTopologyEdgeUse> edgeUses;
  IwTA<IwTopologyLoop> loops;
  IwTA<IwBSplineSurface*> surfaces;
  IwTA<IwTopologyFace> faces;
  IwTA<IwTopologyShell> shells;
  double tolerance = 1e-6;
};

// A solid read back into a description (what a writer needs to put it out face by face): the
// topology as MakeTopologyFromData takes it, and beyond that the side of each face each shell
// uses and the parameter-plane curve of each edge use. Faces, edges and vertices are numbered
// as GetFaces, GetEdges and GetVertices give them; a face's loops run as the solid uses the face
// (material on the left seen from outside), its outer loop first, so that on a face used on the
// back of its surface they run the other way round on the surface. The curves and surfaces are
// copies the description owns.
struct IwBrepData {
  // No parameter-plane curve for an edge use.
  static constexpr long kNoCurve = 999999;
  IwTopologyData topology;
  // Per shell, beside its faces: 1 when the shell uses the face on its surface's normal side.
  IwTA<IwTA<int>> faceSenses;
  // Per face: 1 when the solid uses it on the back of its surface.
  IwTA<int> faceOnBack;
  // Per edge use: its curve in uvCurves (running along the edge, not along the use), or kNoCurve.
  IwTA<long> useCurves;
  IwTA<IwBSplineCurve*> uvCurves;

  IwBrepData() = default;
  IwBrepData(const IwBrepData&) = delete;
  IwBrepData& operator=(const IwBrepData&) = delete;
  ~IwBrepData();
  void Clear();
  // Replaces what the description held. Faces outside every shell form one more shell.
  static IwStatus FromBrep(const IwBrep& brep, IwBrepData& data);
};
