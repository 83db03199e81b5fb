// B-rep solids of the kernel over the geometry engine's shapes.
#include "nm/iwbrep.h"

#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <Geom_Surface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <cmath>

#include "nm/nmimpl.h"

struct IwBrep::Impl {
  TopoDS_Shape shape;
  double tolerance = 1e-6;
  TopTools_IndexedMapOfShape faceMap, edgeMap, vertexMap;
  std::vector<std::unique_ptr<IwFace>> faces;
  std::vector<std::unique_ptr<IwEdge>> edges;
  std::vector<std::unique_ptr<IwVertex>> vertices;
};

// Builds the topology objects of a solid; friend of the topology classes.
struct IwBrepAccess {
  static void Rebuild(IwBrep* brep) {
    IwBrep::Impl& d = *brep->m_impl;
    d.faces.clear();
    d.edges.clear();
    d.vertices.clear();
    d.faceMap.Clear();
    d.edgeMap.Clear();
    d.vertexMap.Clear();
    if (d.shape.IsNull()) return;
    TopExp::MapShapes(d.shape, TopAbs_FACE, d.faceMap);
    TopExp::MapShapes(d.shape, TopAbs_EDGE, d.edgeMap);
    TopExp::MapShapes(d.shape, TopAbs_VERTEX, d.vertexMap);
    for (int i = 1; i <= d.faceMap.Extent(); ++i) d.faces.emplace_back(new IwFace(brep, i));
    for (int i = 1; i <= d.edgeMap.Extent(); ++i) d.edges.emplace_back(new IwEdge(brep, i));
    for (int i = 1; i <= d.vertexMap.Extent(); ++i) d.vertices.emplace_back(new IwVertex(brep, i));
  }
  static const TopoDS_Face& Face(const IwFace* f) { return TopoDS::Face(f->m_brep->m_impl->faceMap(f->m_index)); }
  static const TopoDS_Edge& Edge(const IwEdge* e) { return TopoDS::Edge(e->m_brep->m_impl->edgeMap(e->m_index)); }
  static const TopoDS_Vertex& Vertex(const IwVertex* v) {
    return TopoDS::Vertex(v->m_brep->m_impl->vertexMap(v->m_index));
  }
  static int LoopIndex(const IwLoop* l) { return l->m_index; }
  static IwLoop* MakeLoop(IwFace* f, int i) { return new IwLoop(f, i); }
  static IwLoopuse* MakeLoopuse(IwLoop* l) { return new IwLoopuse(l); }
  static IwFaceuse* MakeFaceuse(IwFace* f) { return new IwFaceuse(f); }
};

namespace {
// The wires of a face, the outer one first.
std::vector<TopoDS_Wire> Wires(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> out;
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  if (!outer.IsNull()) out.push_back(outer);
  for (TopExp_Explorer x(face, TopAbs_WIRE); x.More(); x.Next())
    if (!x.Current().IsSame(outer)) out.push_back(TopoDS::Wire(x.Current()));
  return out;
}

Handle(Geom_BSplineSurface) BSplineOf(const Handle(Geom_Surface)& s) {
  Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
  if (!b.IsNull()) return b;
  return GeomConvert::SurfaceToBSplineSurface(s);
}

// A parameter-plane B-spline (dimension 2) as a kernel curve with z = 0.
IwBSplineCurve* Curve2d(const Handle(Geom2d_BSplineCurve)& c2) {
  TColgp_Array1OfPnt poles(1, c2->NbPoles());
  for (int i = 1; i <= c2->NbPoles(); ++i) poles.SetValue(i, gp_Pnt(c2->Pole(i).X(), c2->Pole(i).Y(), 0));
  TColStd_Array1OfReal knots(1, c2->NbKnots());
  TColStd_Array1OfInteger mults(1, c2->NbKnots());
  c2->Knots(knots);
  c2->Multiplicities(mults);
  Handle(Geom_BSplineCurve) c;
  if (c2->IsRational()) {
    TColStd_Array1OfReal w(1, c2->NbPoles());
    c2->Weights(w);
    c = new Geom_BSplineCurve(poles, w, knots, mults, c2->Degree());
  } else {
    c = new Geom_BSplineCurve(poles, knots, mults, c2->Degree());
  }
  return nm::MakeCurve(c, 2);
}

gp_Trsf TrsfOf(const IwAxis2Placement& p) {
  const IwVector3d &X = p.GetXAxis(), &Y = p.GetYAxis(), &Z = p.GetZAxis(), &O = p.GetOrigin();
  gp_Trsf t;
  t.SetValues(X.x(), Y.x(), Z.x(), O.x(), X.y(), Y.y(), Z.y(), O.y(), X.z(), Y.z(), Z.z(), O.z());
  return t;
}
}  // namespace

// Vertices, edges, loops.

IwPoint3d IwVertex::GetPoint() const {
  const gp_Pnt p = BRep_Tool::Pnt(IwBrepAccess::Vertex(this));
  return IwPoint3d(p.X(), p.Y(), p.Z());
}
double IwVertex::GetTolerance() const { return BRep_Tool::Tolerance(IwBrepAccess::Vertex(this)); }
void IwVertex::SetTolerance(double tolerance) {
  BRep_Builder().UpdateVertex(IwBrepAccess::Vertex(this), tolerance);
}

IwExtent1d IwEdge::GetInterval() const {
  double a = 0, b = 0;
  BRep_Tool::Range(IwBrepAccess::Edge(this), a, b);
  return IwExtent1d(a, b);
}

IwBSplineCurve* IwEdge::GetCurve() const {
  if (!m_curve) {
    try {
      double a, b;
      Handle(Geom_Curve) c = BRep_Tool::Curve(IwBrepAccess::Edge(this), a, b);
      if (c.IsNull()) return nullptr;
      Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(c);
      if (bs.IsNull()) bs = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, a, b));
      m_curve.reset(nm::MakeCurve(bs, 3));
    } catch (const Standard_Failure&) {
      return nullptr;
    }
  }
  return m_curve.get();
}

double IwEdge::GetTolerance() const { return BRep_Tool::Tolerance(IwBrepAccess::Edge(this)); }
void IwEdge::SetTolerance(double tolerance) { BRep_Builder().UpdateEdge(IwBrepAccess::Edge(this), tolerance); }

IwFace* IwLoop::GetFace() const { return m_face; }
IwStatus IwLoop::FlipLoopOrientation() { return IW_ERR_NOT_AVAILABLE; }

void IwFaceuse::GetLoopuses(IwTA<IwLoopuse*>& loopuses) const {
  loopuses.RemoveAll();
  IwTA<IwLoop*> loops;
  m_face->GetLoops(loops);
  for (unsigned i = 0; i < loops.GetSize(); ++i) loopuses.Add(m_face->m_loopuses[i]);
}

// Faces.

IwFace::IwFace(IwBrep* brep, int index) : m_brep(brep), m_index(index) {}

IwFace::~IwFace() {
  for (unsigned i = 0; i < m_loops.GetSize(); ++i) delete m_loops[i];
  for (unsigned i = 0; i < m_loopuses.GetSize(); ++i) delete m_loopuses[i];
}

IwSurface* IwFace::GetSurface() const {
  if (!m_surface) {
    try {
      Handle(Geom_BSplineSurface) s = BSplineOf(BRep_Tool::Surface(IwBrepAccess::Face(this)));
      if (s.IsNull()) return nullptr;
      m_surface.reset(nm::MakeSurface(s));
      m_surface->SetOwner(const_cast<IwFace*>(this));
    } catch (const Standard_Failure&) {
      return nullptr;
    }
  }
  return m_surface.get();
}

void IwFace::GetLoops(IwTA<IwLoop*>& loops) const {
  if (m_loops.GetSize() == 0) {
    const std::size_t n = Wires(IwBrepAccess::Face(this)).size();
    for (std::size_t i = 0; i < n; ++i) {
      IwLoop* l = IwBrepAccess::MakeLoop(const_cast<IwFace*>(this), int(i));
      m_loops.Add(l);
      m_loopuses.Add(IwBrepAccess::MakeLoopuse(l));
    }
  }
  loops = m_loops;
}

IwStatus IwFace::CreateOrientedTrimBoundary(IwContext&, int, int, IwTA<long>& counts,
                                            IwTA<IwBSplineCurve*>& curves) const {
  counts.RemoveAll();
  curves.RemoveAll();
  IwTA<IwBSplineCurve*> made;
  try {
    const TopoDS_Face& face = IwBrepAccess::Face(this);
    for (const TopoDS_Wire& w : Wires(face)) {
      long count = 0;
      for (BRepTools_WireExplorer x(w, face); x.More(); x.Next()) {
        const TopoDS_Edge& e = x.Current();
        double a, b;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, face, a, b);
        if (pc.IsNull()) throw Standard_Failure("edge without parameter curve");
        Handle(Geom2d_BSplineCurve) bs = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, a, b));
        if (x.Orientation() == TopAbs_REVERSED) bs->Reverse();
        made.Add(Curve2d(bs));
        ++count;
      }
      counts.Add(count);
    }
  } catch (const Standard_Failure&) {
    for (unsigned i = 0; i < made.GetSize(); ++i) delete made[i];
    counts.RemoveAll();
    return IW_ERR_KERNEL;
  }
  curves = made;
  return IW_SUCCESS;
}

IwStatus IwFace::ComputeLoopOrientation(IwLoop* loop, int& orientation) const {
  if (!loop || loop->GetFace() != this) return IW_ERR_INVALID_ARGUMENT;
  IwContext ctx;
  IwTA<long> counts;
  IwTA<IwBSplineCurve*> curves;
  const IwStatus st = CreateOrientedTrimBoundary(ctx, 1, 1, counts, curves);
  if (st != IW_SUCCESS) return st;
  // Signed area of the loop's polygon in the parameter plane.
  const int li = IwBrepAccess::LoopIndex(loop);
  long first = 0;
  for (int i = 0; i < li; ++i) first += counts[unsigned(i)];
  double area = 0;
  for (long k = first; k < first + counts[unsigned(li)]; ++k) {
    IwBSplineCurve* c = curves[unsigned(k)];
    const IwExtent1d r = c->GetNaturalInterval();
    IwPoint3d p, q;
    c->EvaluatePoint(r.GetMin(), p);
    for (int s = 1; s <= 16; ++s) {
      c->EvaluatePoint(r.Evaluate(s / 16.0), q);
      area += p.x() * q.y() - q.x() * p.y();
      p = q;
    }
  }
  for (unsigned i = 0; i < curves.GetSize(); ++i) delete curves[i];
  const bool ccw = area > 0;
  orientation = (li == 0) == ccw ? IW_LO_CORRECT : IW_LO_REVERSED;
  return IW_SUCCESS;
}

IwFaceuse* IwFace::GetUpwardFaceuse() const {
  if (!m_faceuse) m_faceuse.reset(IwBrepAccess::MakeFaceuse(const_cast<IwFace*>(this)));
  GetLoops(m_loops);
  return m_faceuse.get();
}

void IwFace::GetFaceuses(IwTA<IwFaceuse*>& faceuses) const {
  faceuses.RemoveAll();
  faceuses.Add(GetUpwardFaceuse());
}

IwStatus IwFace::CurveOnClassify(int, IwCurveClass&) const { return IW_ERR_NOT_AVAILABLE; }
IwStatus IwFace::SwapUV() { return IW_ERR_NOT_AVAILABLE; }

IwExtent2d IwFace::GetUVDomain() const {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(IwBrepAccess::Face(this), u0, u1, v0, v1);
  return IwExtent2d(u0, v0, u1, v1);
}

bool IwFace::IsNaturallyTrimmed() const {
  try {
    const TopoDS_Face& face = IwBrepAccess::Face(this);
    if (Wires(face).size() != 1) return false;
    double su0, su1, sv0, sv1;
    BRep_Tool::Surface(face)->Bounds(su0, su1, sv0, sv1);
    const IwExtent2d d = GetUVDomain();
    const double tu = 1e-9 * (std::fabs(su1 - su0) + 1), tv = 1e-9 * (std::fabs(sv1 - sv0) + 1);
    if (std::fabs(d.GetMin().x() - su0) > tu || std::fabs(d.GetMax().x() - su1) > tu ||
        std::fabs(d.GetMin().y() - sv0) > tv || std::fabs(d.GetMax().y() - sv1) > tv)
      return false;
    // Every trim curve runs along a side of the domain.
    for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next()) {
      double a, b;
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(x.Current()), face, a, b);
      if (pc.IsNull()) return false;
      for (double f : {0.25, 0.5, 0.75}) {
        const gp_Pnt2d p = pc->Value(a + f * (b - a));
        const bool side = std::fabs(p.X() - su0) <= tu || std::fabs(p.X() - su1) <= tu ||
                          std::fabs(p.Y() - sv0) <= tv || std::fabs(p.Y() - sv1) <= tv;
        if (!side) return false;
      }
    }
    return true;
  } catch (const Standard_Failure&) {
    return false;
  }
}

double IwFace::GetTolerance() const { return BRep_Tool::Tolerance(IwBrepAccess::Face(this)); }
void IwFace::SetTolerance(double tolerance) { BRep_Builder().UpdateFace(IwBrepAccess::Face(this), tolerance); }

// Solids.

IwBrep::IwBrep(IwContext&, double tolerance) : m_impl(std::make_unique<Impl>()) {
  m_impl->tolerance = tolerance;
}

IwBrep::IwBrep(const IwBrep& other) : IwAObject(other), m_impl(std::make_unique<Impl>()) {
  m_impl->tolerance = other.m_impl->tolerance;
  if (!other.m_impl->shape.IsNull()) {
    try {
      BRepBuilderAPI_Copy copy(other.m_impl->shape, Standard_True, Standard_True);
      m_impl->shape = copy.Shape();
    } catch (const Standard_Failure&) {
      m_impl->shape.Nullify();
    }
  }
  IwBrepAccess::Rebuild(this);
}

IwBrep::IwBrep(IwContext&, const IwBrep& other) : IwBrep(other) {}

IwBrep::~IwBrep() = default;

void IwBrep::GetFaces(IwTA<IwFace*>& faces) const {
  faces.RemoveAll();
  for (auto& f : m_impl->faces) faces.Add(f.get());
}
void IwBrep::GetEdges(IwTA<IwEdge*>& edges) const {
  edges.RemoveAll();
  for (auto& e : m_impl->edges) edges.Add(e.get());
}
void IwBrep::GetVertices(IwTA<IwVertex*>& vertices) const {
  vertices.RemoveAll();
  for (auto& v : m_impl->vertices) vertices.Add(v.get());
}
void IwBrep::GetSurfaces(IwTA<IwSurface*>& surfaces) const {
  surfaces.RemoveAll();
  for (auto& f : m_impl->faces)
    if (IwSurface* s = f->GetSurface()) surfaces.Add(s);
}

double IwBrep::GetTolerance() const { return m_impl->tolerance; }
void IwBrep::SetTolerance(double tolerance) { m_impl->tolerance = tolerance; }

IwStatus IwBrep::CalculateBoundingBox(IwExtent3d& box) const {
  if (m_impl->shape.IsNull() || m_impl->faces.empty()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Bnd_Box b;
    BRepBndLib::AddOptimal(m_impl->shape, b, Standard_False, Standard_False);
    if (b.IsVoid()) return IW_ERR_KERNEL;
    b.SetGap(0.0);
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    box.SetMinMax(IwPoint3d(x0, y0, z0), IwPoint3d(x1, y1, z1));
    return IW_SUCCESS;
  })
}

IwStatus IwBrep::CreateFaceFromSurface(IwSurface* surface, const IwExtent2d& domain, IwFace*& face) {
  face = nullptr;
  std::unique_ptr<IwSurface> owned(surface);
  auto* bs = dynamic_cast<IwBSplineSurface*>(surface);
  if (!bs || !bs->IsValid()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    BRepBuilderAPI_MakeFace mk(bs->GetImpl()->s, domain.GetMin().x(), domain.GetMax().x(), domain.GetMin().y(),
                               domain.GetMax().y(), m_impl->tolerance);
    if (!mk.IsDone()) return IW_ERR_KERNEL;
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    if (!m_impl->shape.IsNull())
      for (TopExp_Explorer x(m_impl->shape, TopAbs_FACE); x.More(); x.Next()) builder.Add(all, x.Current());
    builder.Add(all, mk.Face());
    m_impl->shape = all;
    IwBrepAccess::Rebuild(this);
    face = m_impl->faces.back().get();
    return IW_SUCCESS;
  })
}

IwStatus IwBrep::MergeBrep(const IwBrep* other, int) {
  if (!other) return IW_ERR_INVALID_ARGUMENT;
  if (other->m_impl->shape.IsNull()) return IW_SUCCESS;
  NM_GUARD({
    BRepBuilderAPI_Copy copy(other->m_impl->shape, Standard_True, Standard_True);
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    if (!m_impl->shape.IsNull()) builder.Add(all, m_impl->shape);
    builder.Add(all, copy.Shape());
    m_impl->shape = all;
    IwBrepAccess::Rebuild(this);
    return IW_SUCCESS;
  })
}

IwStatus IwBrep::Transform(const IwAxis2Placement& placement, const IwVector3d* scale) {
  if (m_impl->shape.IsNull()) return IW_SUCCESS;
  NM_GUARD({
    TopoDS_Shape s = m_impl->shape;
    if (scale) {
      if (scale->x() == 0 || scale->y() == 0 || scale->z() == 0) return IW_ERR_DEGENERATE;
      gp_GTrsf g;
      g.SetValue(1, 1, scale->x());
      g.SetValue(2, 2, scale->y());
      g.SetValue(3, 3, scale->z());
      BRepBuilderAPI_GTransform gt(s, g, Standard_True);
      if (!gt.IsDone()) return IW_ERR_KERNEL;
      s = gt.Shape();
    }
    BRepBuilderAPI_Transform t(s, TrsfOf(placement), Standard_True);
    if (!t.IsDone()) return IW_ERR_KERNEL;
    m_impl->shape = t.Shape();
    IwBrepAccess::Rebuild(this);
    return IW_SUCCESS;
  })
}

IwStatus IwBrep::MakeTopologyFromData(const IwTopologyData&) { return IW_ERR_NOT_AVAILABLE; }

// Shape access for the kernel's other sources.
TopoDS_Shape& nm::ShapeOf(IwBrep& brep) { return brep.GetImpl()->shape; }
void nm::ShapeChanged(IwBrep& brep) { IwBrepAccess::Rebuild(&brep); }

IwMerge::IwMerge(IwContext&, IwBrep* target, IwBrep* source, double sourceTolerance, double)
    : m_target(target), m_source(source), m_tolerance(sourceTolerance) {}

IwStatus IwMerge::MakeFaceuse(IwFaceuse* faceuse, IwFaceuse** made) {
  if (made) *made = nullptr;
  if (!faceuse || !m_target || !m_source || faceuse->GetFace()->GetBrep() != m_source)
    return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    BRepBuilderAPI_Copy copy(IwBrepAccess::Face(faceuse->GetFace()), Standard_True, Standard_True);
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    if (!m_target->GetImpl()->shape.IsNull()) builder.Add(all, m_target->GetImpl()->shape);
    builder.Add(all, copy.Shape());
    m_target->GetImpl()->shape = all;
    IwBrepAccess::Rebuild(m_target);
    if (made) *made = nullptr;
    return IW_SUCCESS;
  })
}

IwStatus IwMerge::BooleanTrees(IwTA<IwBrep*>&, const IwTA<long>&) { return IW_ERR_NOT_AVAILABLE; }
