// B-rep solids of the kernel over the geometry engine's shapes.
#include "nm/iwbrep.h"

#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_TVertex.hxx>
#include <BRep_Tool.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom_Surface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <ShapeFix_Edge.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <algorithm>
#include <cmath>

#include "nm/nmimpl.h"

struct IwBrep::Impl {
  TopoDS_Shape shape;
  double tolerance = 1e-6;
  TopTools_IndexedMapOfShape faceMap, edgeMap, vertexMap;
  std::vector<std::unique_ptr<IwFace>> faces;
  std::vector<std::unique_ptr<IwEdge>> edges;
  std::vector<std::unique_ptr<IwVertex>> vertices;
  // Uses of each edge (edgeMap's index) by the faces, counted on first need.
  std::vector<int> edgeUses;
};

// Builds the topology objects of a solid; friend of the topology classes.
struct IwBrepAccess {
  static void Rebuild(IwBrep* brep) {
    IwBrep::Impl& d = *brep->m_impl;
    d.faces.clear();
    d.edges.clear();
    d.vertices.clear();
    d.edgeUses.clear();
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
  // Maps the topology again after a change in place that kept every sub-shape (orientations
  // in the maps refreshed); the objects handed out stay.
  static void Remap(IwBrep* brep) {
    IwBrep::Impl& d = *brep->m_impl;
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(d.shape, TopAbs_FACE, faces);
    TopExp::MapShapes(d.shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(d.shape, TopAbs_VERTEX, vertices);
    if (faces.Extent() != d.faceMap.Extent() || edges.Extent() != d.edgeMap.Extent() ||
        vertices.Extent() != d.vertexMap.Extent())
      return Rebuild(brep);
    d.faceMap = faces;
    d.edgeMap = edges;
    d.vertexMap = vertices;
    d.edgeUses.clear();
  }
  static int EdgeUses(const IwEdge* e) {
    IwBrep::Impl& d = *e->m_brep->m_impl;
    if (d.edgeUses.size() != std::size_t(d.edgeMap.Extent())) {
      d.edgeUses.assign(std::size_t(d.edgeMap.Extent()), 0);
      for (int f = 1; f <= d.faceMap.Extent(); ++f)
        for (TopExp_Explorer x(d.faceMap(f), TopAbs_EDGE); x.More(); x.Next()) {
          const int i = d.edgeMap.FindIndex(x.Current());
          if (i > 0) ++d.edgeUses[std::size_t(i - 1)];
        }
    }
    return d.edgeUses[std::size_t(e->m_index - 1)];
  }
  static TopoDS_Shape& Shape(IwBrep* brep) { return brep->m_impl->shape; }
  static int LoopIndex(const IwLoop* l) { return l->m_index; }
  static IwLoop* MakeLoop(IwFace* f, int i) { return new IwLoop(f, i); }
  static IwLoopuse* MakeLoopuse(IwLoop* l) { return new IwLoopuse(l); }
  static IwFaceuse* MakeFaceuse(IwFace* f) { return new IwFaceuse(f); }
};

namespace {
// The face as its surface runs: its loops then go counter-clockwise (outer) and clockwise
// (holes) in the parameter plane whatever side of the face a shell uses.
TopoDS_Face Forward(const TopoDS_Face& face) { return TopoDS::Face(face.Oriented(TopAbs_FORWARD)); }

// Puts the children of a container back in their order, each one on the TShape `target`
// reversed. The container is changed in place, so every shape sharing it sees the change.
void ReverseChildren(const TopoDS_Shape& container, const Handle(TopoDS_TShape)& target) {
  TopoDS_Shape c = container;
  c.Orientation(TopAbs_FORWARD);
  c.Location(TopLoc_Location());
  std::vector<TopoDS_Shape> kids;
  for (TopoDS_Iterator it(c, Standard_False, Standard_False); it.More(); it.Next()) kids.push_back(it.Value());
  const bool wasFree = c.Free();
  c.Free(Standard_True);
  BRep_Builder b;
  for (const TopoDS_Shape& k : kids) b.Remove(c, k);
  for (const TopoDS_Shape& k : kids) b.Add(c, k.TShape() == target ? k.Reversed() : k);
  c.Free(wasFree);
}

// Reverses every use of the TShape `target` among the children of the containers in shape.
void ReverseUses(const TopoDS_Shape& shape, const Handle(TopoDS_TShape)& target,
                 std::vector<const TopoDS_TShape*>& seen) {
  if (std::find(seen.begin(), seen.end(), shape.TShape().get()) != seen.end()) return;
  seen.push_back(shape.TShape().get());
  bool holds = false;
  for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
    if (it.Value().TShape() == target)
      holds = true;
    else if (it.Value().ShapeType() < TopAbs_FACE)
      ReverseUses(it.Value(), target, seen);
  }
  if (holds) ReverseChildren(shape, target);
}

// The wires of a face, the outer one first.
std::vector<TopoDS_Wire> Wires(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> out;
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  if (!outer.IsNull()) out.push_back(outer);
  for (TopExp_Explorer x(face, TopAbs_WIRE); x.More(); x.Next())
    if (!x.Current().IsSame(outer)) out.push_back(TopoDS::Wire(x.Current()));
  return out;
}

// Twice the signed area of the wire's polygon in the face's parameter plane, its parameter
// curves sampled: positive when it runs counter-clockwise.
double SignedArea(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  double area = 0;
  for (BRepTools_WireExplorer x(wire, face); x.More(); x.Next()) {
    double a, b;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(x.Current(), face, a, b);
    if (pc.IsNull()) throw Standard_Failure("edge without parameter curve");
    if (x.Current().Orientation() == TopAbs_REVERSED) std::swap(a, b);
    gp_Pnt2d p = pc->Value(a);
    for (int k = 1; k <= 16; ++k) {
      const gp_Pnt2d q = pc->Value(a + (b - a) * (k / 16.0));
      area += p.X() * q.Y() - q.X() * p.Y();
      p = q;
    }
  }
  return area;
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

// A kernel curve of the parameter plane (z ignored) as a plane curve of the engine.
Handle(Geom2d_BSplineCurve) PlaneCurve(const Geom_BSplineCurve& c) {
  TColgp_Array1OfPnt2d poles(1, c.NbPoles());
  for (int i = 1; i <= c.NbPoles(); ++i) poles.SetValue(i, gp_Pnt2d(c.Pole(i).X(), c.Pole(i).Y()));
  TColStd_Array1OfReal knots(1, c.NbKnots());
  TColStd_Array1OfInteger mults(1, c.NbKnots());
  c.Knots(knots);
  c.Multiplicities(mults);
  if (!c.IsRational()) return new Geom2d_BSplineCurve(poles, knots, mults, c.Degree(), c.IsPeriodic());
  TColStd_Array1OfReal w(1, c.NbPoles());
  c.Weights(w);
  return new Geom2d_BSplineCurve(poles, w, knots, mults, c.Degree(), c.IsPeriodic());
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
// The builder's updates only ever raise an edge's or a vertex's tolerance: set it as given.
void IwVertex::SetTolerance(double tolerance) {
  Handle(BRep_TVertex) v = Handle(BRep_TVertex)::DownCast(IwBrepAccess::Vertex(this).TShape());
  if (!v.IsNull()) v->Tolerance(tolerance);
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
void IwEdge::SetTolerance(double tolerance) {
  Handle(BRep_TEdge) e = Handle(BRep_TEdge)::DownCast(IwBrepAccess::Edge(this).TShape());
  if (!e.IsNull()) e->Tolerance(tolerance);
}

int IwEdge::FaceUseCount() const {
  try {
    return IwBrepAccess::EdgeUses(this);
  } catch (const Standard_Failure&) {
    return -1;
  }
}
bool IwEdge::IsLamina() const { return FaceUseCount() == 1; }
bool IwEdge::IsManifold() const { return FaceUseCount() == 2; }
bool IwEdge::IsWire() const { return FaceUseCount() == 0; }

IwFace* IwLoop::GetFace() const { return m_face; }
IwStatus IwLoop::FlipLoopOrientation() {
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(m_face));
    const std::vector<TopoDS_Wire> wires = Wires(face);
    if (m_index < 0 || std::size_t(m_index) >= wires.size()) return IW_ERR_INVALID_ARGUMENT;
    ReverseChildren(face, wires[std::size_t(m_index)].TShape());
    return IW_SUCCESS;
  })
}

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
    const std::size_t n = Wires(Forward(IwBrepAccess::Face(this))).size();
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
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    for (const TopoDS_Wire& w : Wires(face)) {
      long count = 0;
      for (BRepTools_WireExplorer x(w, face); x.More(); x.Next()) {
        const TopoDS_Edge& e = x.Current();
        double a, b;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, face, a, b);
        if (pc.IsNull()) throw Standard_Failure("edge without parameter curve");
        Handle(Geom2d_BSplineCurve) bs = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, a, b));
        if (e.Orientation() == TopAbs_REVERSED) bs->Reverse();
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

IwStatus IwFace::CreateTrimCurves(int) {
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    const double tol = BRep_Tool::Tolerance(face);
    ShapeFix_Edge fixer;
    for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(x.Current());
      double a, b;
      if (!BRep_Tool::CurveOnSurface(e, face, a, b).IsNull()) continue;
      int uses = 0;  // an edge used twice by the face is its seam
      for (TopExp_Explorer y(face, TopAbs_EDGE); y.More(); y.Next()) uses += y.Current().IsSame(e) ? 1 : 0;
      fixer.FixAddPCurve(e, face, uses > 1, tol);
      if (BRep_Tool::CurveOnSurface(e, face, a, b).IsNull()) return 1001L;
    }
    return IW_SUCCESS;
  })
}

IwStatus IwFace::ComputeLoopOrientation(IwLoop* loop, int& orientation) const {
  if (!loop || loop->GetFace() != this) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    const std::vector<TopoDS_Wire> wires = Wires(face);
    const int li = IwBrepAccess::LoopIndex(loop);
    if (li < 0 || std::size_t(li) >= wires.size()) return IW_ERR_INVALID_ARGUMENT;
    const bool ccw = SignedArea(wires[std::size_t(li)], face) > 0;
    orientation = (li == 0) == ccw ? IW_LO_CORRECT : IW_LO_REVERSED;
    return IW_SUCCESS;
  })
}

IwFaceuse* IwFace::GetUpwardFaceuse() const {
  if (!m_faceuse) m_faceuse.reset(IwBrepAccess::MakeFaceuse(const_cast<IwFace*>(this)));
  GetLoops(m_loops);
  return m_faceuse.get();
}

// The face as the solid's map holds it carries the orientation of its use, composed along the
// shells and the solid that hold it.
bool IwFace::IsReversedInBrep() const { return IwBrepAccess::Face(this).Orientation() == TopAbs_REVERSED; }

void IwFace::GetFaceuses(IwTA<IwFaceuse*>& faceuses) const {
  faceuses.RemoveAll();
  faceuses.Add(GetUpwardFaceuse());
}

IwStatus IwFace::CurveOnClassify(int, IwCurveClass& classification) const {
  const auto* curve = dynamic_cast<const IwBSplineCurve*>(classification.GetCurve());
  const IwExtent1d range = classification.GetRange();
  if (!curve || !curve->IsValid() || !(range.GetMin() < range.GetMax())) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const Geom_BSplineCurve& c3 = *curve->GetImpl()->c;
    if (range.GetMin() < c3.FirstParameter() || range.GetMax() > c3.LastParameter()) return IW_ERR_INVALID_ARGUMENT;
    const Handle(Geom2d_BSplineCurve) c2 = PlaneCurve(c3);
    const Handle(Geom2d_TrimmedCurve) piece = new Geom2d_TrimmedCurve(c2, range.GetMin(), range.GetMax());
    const double tol = std::max(classification.GetTolerance(), 1e-9);
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    // The curve is cut where it meets or leaves the trim curves.
    std::vector<double> cuts{range.GetMin(), range.GetMax()};
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(face, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      const TopoDS_Edge e = TopoDS::Edge(edges(i).Oriented(TopAbs_FORWARD));
      std::vector<TopoDS_Edge> uses{e};
      if (BRep_Tool::IsClosed(e, face)) uses.push_back(TopoDS::Edge(e.Reversed()));
      for (const TopoDS_Edge& use : uses) {
        double a, b;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(use, face, a, b);
        if (pc.IsNull()) return IW_ERR_KERNEL;
        Geom2dAPI_InterCurveCurve meet(piece, new Geom2d_TrimmedCurve(pc, a, b), tol);
        const Geom2dInt_GInter& x = meet.Intersector();
        for (int k = 1; k <= x.NbPoints(); ++k) cuts.push_back(x.Point(k).ParamOnFirst());
        for (int k = 1; k <= x.NbSegments(); ++k) {
          const IntRes2d_IntersectionSegment& seg = x.Segment(k);
          if (seg.HasFirstPoint()) cuts.push_back(seg.FirstPoint().ParamOnFirst());
          if (seg.HasLastPoint()) cuts.push_back(seg.LastPoint().ParamOnFirst());
        }
      }
    }
    std::sort(cuts.begin(), cuts.end());
    // Each piece between cuts has the class of its middle; neighbours of one class join.
    const double length = range.GetLength(), eps = 1e-9 * length;
    BRepClass_FaceClassifier classifier;
    std::vector<std::pair<IwExtent1d, long>> pieces;
    double from = range.GetMin();
    for (std::size_t k = 1; k < cuts.size(); ++k) {
      const double to = std::min(cuts[k], range.GetMax());
      if (to - from <= eps) continue;
      classifier.Perform(face, c2->Value(0.5 * (from + to)), tol);
      const TopAbs_State state = classifier.State();
      const long cls = state == TopAbs_IN ? IW_CC_INSIDE : state == TopAbs_ON ? IW_CC_ON : IW_CC_OUTSIDE;
      const double f0 = (from - range.GetMin()) / length, f1 = (to - range.GetMin()) / length;
      if (!pieces.empty() && pieces.back().second == cls)
        pieces.back().first.SetMinMax(pieces.back().first.GetMin(), f1);
      else
        pieces.emplace_back(IwExtent1d(f0, f1), cls);
      from = to;
    }
    if (!pieces.empty()) pieces.back().first.SetMinMax(pieces.back().first.GetMin(), 1.0);
    classification.RemoveAll();
    for (const auto& piece : pieces) classification.Add(piece.first, piece.second);
    return IW_SUCCESS;
  })
}

IwStatus IwFace::SwapUV() {
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    TopLoc_Location location;
    const Handle(Geom_Surface) old = BRep_Tool::Surface(face, location);
    Handle(Geom_BSplineSurface) swapped = Handle(Geom_BSplineSurface)::DownCast(BSplineOf(old)->Copy());
    swapped->ExchangeUV();
    const double tol = BRep_Tool::Tolerance(face);
    // The trim curves mirrored in the line u = v. Once the loops are reversed below, the use
    // of a seam that ran forwards runs backwards: its two curves change places.
    struct Trim {
      TopoDS_Edge edge;
      Handle(Geom2d_Curve) forward, backward;
      double a, b;
    };
    std::vector<Trim> trims;
    const gp_Ax2d diagonal(gp_Pnt2d(0, 0), gp_Dir2d(1, 1));
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(face, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
      Trim t;
      t.edge = TopoDS::Edge(edges(i).Oriented(TopAbs_FORWARD));
      Handle(Geom2d_Curve) c1 = BRep_Tool::CurveOnSurface(t.edge, face, t.a, t.b);
      if (c1.IsNull()) return IW_ERR_KERNEL;
      t.forward = Handle(Geom2d_Curve)::DownCast(c1->Mirrored(diagonal));
      if (BRep_Tool::IsClosed(t.edge, face)) {
        Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(TopoDS::Edge(t.edge.Reversed()), face, t.a, t.b);
        t.backward = t.forward;
        t.forward = Handle(Geom2d_Curve)::DownCast(c2->Mirrored(diagonal));
      }
      trims.push_back(t);
    }
    BRep_Builder b;
    for (const Trim& t : trims) b.UpdateEdge(t.edge, Handle(Geom2d_Curve)(), face, BRep_Tool::Tolerance(t.edge));
    b.UpdateFace(face, swapped, location, tol);
    for (const Trim& t : trims) {
      const double etol = BRep_Tool::Tolerance(t.edge);
      if (t.backward.IsNull())
        b.UpdateEdge(t.edge, t.forward, face, etol);
      else
        b.UpdateEdge(t.edge, t.forward, t.backward, face, etol);
      b.Range(t.edge, face, t.a, t.b);
    }
    // The swapped surface faces the other way: the loops turn round so the face keeps its
    // region, and every use of the face turns so it keeps its side.
    std::vector<TopoDS_Shape> wires;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) wires.push_back(it.Value());
    for (const TopoDS_Shape& w : wires) ReverseChildren(face, w.TShape());
    TopoDS_Shape& shape = m_brep->GetImpl()->shape;
    if (shape.TShape() == face.TShape()) {
      shape.Reverse();
    } else {
      std::vector<const TopoDS_TShape*> seen;
      ReverseUses(shape, face.TShape(), seen);
    }
    IwBrepAccess::Remap(m_brep);
    if (m_surface) m_surface->GetImpl()->Set(swapped);
    return IW_SUCCESS;
  })
}

IwExtent2d IwFace::GetUVDomain() const {
  double u0, u1, v0, v1;
  BRepTools::UVBounds(IwBrepAccess::Face(this), u0, u1, v0, v1);
  return IwExtent2d(u0, v0, u1, v1);
}

bool IwFace::IsNaturallyTrimmed() const {
  try {
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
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

namespace {
// The exact extent of a solid: on every face the coordinates reach their extremes either on the
// face's boundary or where the surface turns inside it (the equator points of a sphere, the
// outer and inner circles of a torus). Plane patches, cylinders and cones turn only along whole
// lines, which reach the boundary. The boundary is taken edge by edge, the turning points of
// the surfaces are found where the gradient of the coordinate vanishes, each to the last bits
// of its parameters. The engine's own boxes are optimised within tolerances and fall short on
// curved faces.
struct Extent {
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void Add(const gp_Pnt& p) {
    for (int i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p.Coord(i + 1));
      hi[i] = std::max(hi[i], p.Coord(i + 1));
    }
  }
  bool Empty() const { return !(lo[0] <= hi[0]); }
};

// The parameters that cut [a, b] at the curve's or surface's knots, each span sampled: 16
// times (the coordinate of a rational span of low degree turns at most a few times, well
// apart), fewer on many spans, at least 4.
std::vector<double> Stations(const TColStd_Array1OfReal& knots, double a, double b) {
  std::vector<double> cuts{a};
  for (int i = knots.Lower(); i <= knots.Upper(); ++i)
    if (knots(i) > a && knots(i) < b) cuts.push_back(knots(i));
  cuts.push_back(b);
  const int spans = int(cuts.size()) - 1, samples = std::clamp(256 / spans, 4, 16);
  std::vector<double> out;
  out.reserve(std::size_t(spans * samples + 1));
  for (int k = 0; k < spans; ++k)
    for (int j = 0; j < samples; ++j) out.push_back(cuts[k] + (cuts[k + 1] - cuts[k]) * j / samples);
  out.push_back(b);
  return out;
}

// The edge's curve over its range: its ends and, per axis, the parameters between samples where
// the derivative of the coordinate changes sign, found by bisection.
void AddEdge(const TopoDS_Edge& edge, Extent& e) {
  for (TopExp_Explorer x(edge, TopAbs_VERTEX); x.More(); x.Next()) e.Add(BRep_Tool::Pnt(TopoDS::Vertex(x.Current())));
  if (BRep_Tool::Degenerated(edge)) return;
  double a, b;
  TopLoc_Location location;
  Handle(Geom_Curve) c = BRep_Tool::Curve(edge, location, a, b);
  if (c.IsNull()) return;
  const gp_Trsf& t = location.Transformation();
  Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(c);
  std::vector<double> ts;
  if (!bs.IsNull()) {
    TColStd_Array1OfReal knots(1, bs->NbKnots());
    bs->Knots(knots);
    ts = Stations(knots, a, b);
  } else {
    TColStd_Array1OfReal none(1, 1);
    none(1) = a;
    ts = Stations(none, a, b);
  }
  const auto derivative = [&](double u, int axis) {
    gp_Pnt p;
    gp_Vec d;
    c->D1(u, p, d);
    return d.Transformed(t).Coord(axis + 1);
  };
  e.Add(c->Value(a).Transformed(t));
  e.Add(c->Value(b).Transformed(t));
  for (int axis = 0; axis < 3; ++axis) {
    double u0 = ts[0], d0 = derivative(u0, axis);
    for (std::size_t k = 1; k < ts.size(); ++k) {
      const double u1 = ts[k], d1 = derivative(u1, axis);
      if ((d0 < 0) != (d1 < 0) && d0 != 0 && d1 != 0) {
        double lo = u0, hi = u1, dlo = d0;
        for (int i = 0; i < 200; ++i) {
          const double mid = 0.5 * (lo + hi);
          if (mid <= lo || mid >= hi) break;
          const double dm = derivative(mid, axis);
          if ((dm < 0) == (dlo < 0)) {
            lo = mid;
            dlo = dm;
          } else {
            hi = mid;
          }
        }
        e.Add(c->Value(0.5 * (lo + hi)).Transformed(t));
      } else if (d1 == 0) {
        e.Add(c->Value(u1).Transformed(t));
      }
      u0 = u1;
      d0 = d1;
    }
  }
}

// The points inside the face where a coordinate of its surface turns: from every sample that
// rises above (or falls below) its eight neighbours, Newton steps on the gradient. A point that
// settles within its cells and lies in the face (its loops) counts.
void AddTurningPoints(const TopoDS_Face& face, Extent& e) {
  TopLoc_Location location;
  Handle(Geom_Surface) s = BRep_Tool::Surface(face, location);
  if (s.IsNull()) return;
  const gp_Trsf& t = location.Transformation();
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (!(u0 < u1 && v0 < v1)) return;
  std::vector<double> us, vs;
  Handle(Geom_BSplineSurface) bs = Handle(Geom_BSplineSurface)::DownCast(s);
  if (!bs.IsNull()) {
    TColStd_Array1OfReal ku(1, bs->NbUKnots()), kv(1, bs->NbVKnots());
    bs->UKnots(ku);
    bs->VKnots(kv);
    us = Stations(ku, u0, u1);
    vs = Stations(kv, v0, v1);
  } else {
    TColStd_Array1OfReal none(1, 1);
    none(1) = u0;
    us = Stations(none, u0, u1);
    none(1) = v0;
    vs = Stations(none, v0, v1);
  }
  const std::size_t nu = us.size(), nv = vs.size();
  std::vector<gp_Pnt> grid(nu * nv);
  for (std::size_t j = 0; j < nv; ++j)
    for (std::size_t i = 0; i < nu; ++i) grid[j * nu + i] = s->Value(us[i], vs[j]).Transformed(t);
  BRepClass_FaceClassifier classifier;
  const double tolerance = BRep_Tool::Tolerance(face);
  for (int axis = 1; axis <= 3; ++axis)
    for (const double sign : {1.0, -1.0})
      for (std::size_t j = 1; j + 1 < nv; ++j)
        for (std::size_t i = 1; i + 1 < nu; ++i) {
          const double f = sign * grid[j * nu + i].Coord(axis);
          bool peak = true;
          for (int dj = -1; dj <= 1 && peak; ++dj)
            for (int di = -1; di <= 1 && peak; ++di)
              if (di || dj) peak = sign * grid[(j + dj) * nu + (i + di)].Coord(axis) <= f;
          if (!peak) continue;
          double u = us[i], v = vs[j];
          bool settled = false;
          for (int step = 0; step < 50 && !settled; ++step) {
            gp_Pnt p;
            gp_Vec du, dv, duu, dvv, duv;
            s->D2(u, v, p, du, dv, duu, dvv, duv);
            const double gu = du.Transformed(t).Coord(axis), gv = dv.Transformed(t).Coord(axis);
            const double huu = duu.Transformed(t).Coord(axis), hvv = dvv.Transformed(t).Coord(axis);
            const double huv = duv.Transformed(t).Coord(axis);
            const double det = huu * hvv - huv * huv;
            if (!(std::fabs(det) > 0)) break;  // turns along a line: the boundary holds its ends
            const double su = (gv * huv - gu * hvv) / det, sv = (gu * huv - gv * huu) / det;
            u += su;
            v += sv;
            if (!(u >= us[i - 1] && u <= us[i + 1] && v >= vs[j - 1] && v <= vs[j + 1])) break;
            // The steps shrink quadratically: once this small the next would not move the point.
            settled = std::fabs(su) <= 1e-10 * (us[i + 1] - us[i - 1]) && std::fabs(sv) <= 1e-10 * (vs[j + 1] - vs[j - 1]);
          }
          if (!settled) continue;
          classifier.Perform(face, gp_Pnt2d(u, v), tolerance);
          if (classifier.State() == TopAbs_IN || classifier.State() == TopAbs_ON) e.Add(s->Value(u, v).Transformed(t));
        }
}
}  // namespace

IwStatus IwBrep::CalculateBoundingBox(IwExtent3d& box) const {
  if (m_impl->shape.IsNull() || m_impl->faces.empty()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Extent e;
    for (int i = 1; i <= m_impl->edgeMap.Extent(); ++i) AddEdge(TopoDS::Edge(m_impl->edgeMap(i)), e);
    for (int i = 1; i <= m_impl->faceMap.Extent(); ++i) AddTurningPoints(Forward(TopoDS::Face(m_impl->faceMap(i))), e);
    if (e.Empty()) return IW_ERR_KERNEL;
    box.SetMinMax(IwPoint3d(e.lo[0], e.lo[1], e.lo[2]), IwPoint3d(e.hi[0], e.hi[1], e.hi[2]));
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

namespace {
// True when first..first+count−1 lies in 0..size−1.
bool InRange(long first, long count, unsigned size) {
  return first >= 0 && count >= 0 && first <= long(size) && count <= long(size) - first;
}
bool IsIndex(long i, unsigned size) { return i >= 0 && i < long(size); }

// Checks every index and count of a description against the lists it refers to.
bool DescriptionIsSound(const IwTopologyData& d) {
  for (unsigned i = 0; i < d.curves.GetSize(); ++i)
    if (d.curves[i] && (!d.curves[i]->IsValid() || d.curves[i]->GetDimension() != 3)) return false;
  for (unsigned i = 0; i < d.surfaces.GetSize(); ++i)
    if (d.surfaces[i] && !d.surfaces[i]->IsValid()) return false;
  for (unsigned i = 0; i < d.edges.GetSize(); ++i) {
    const IwTopologyEdge& e = d.edges[i];
    if (!IsIndex(e.curve, d.curves.GetSize()) || !d.curves[unsigned(e.curve)]) return false;
    if (!IsIndex(e.from, d.vertices.GetSize()) || !IsIndex(e.to, d.vertices.GetSize())) return false;
    if (!(e.interval.GetMin() < e.interval.GetMax())) return false;
  }
  for (unsigned i = 0; i < d.edgeUses.GetSize(); ++i)
    if (!IsIndex(d.edgeUses[i].edge, d.edges.GetSize()) || (d.edgeUses[i].sense != 1 && d.edgeUses[i].sense != -1))
      return false;
  for (unsigned i = 0; i < d.loops.GetSize(); ++i)
    if (d.loops[i].useCount < 1 || !InRange(d.loops[i].firstUse, d.loops[i].useCount, d.edgeUses.GetSize()))
      return false;
  for (unsigned i = 0; i < d.faces.GetSize(); ++i) {
    const IwTopologyFace& f = d.faces[i];
    if (!IsIndex(f.surface, d.surfaces.GetSize()) || !d.surfaces[unsigned(f.surface)]) return false;
    if (f.loopCount < 1 || !InRange(f.firstLoop, f.loopCount, d.loops.GetSize())) return false;
  }
  std::vector<char> inShell(d.faces.GetSize(), 0);
  for (unsigned i = 0; i < d.shells.GetSize(); ++i)
    for (unsigned k = 0; k < d.shells[i].faces.GetSize(); ++k) {
      const long f = d.shells[i].faces[k];
      if (!IsIndex(f, d.faces.GetSize()) || inShell[std::size_t(f)]) return false;
      inShell[std::size_t(f)] = 1;
    }
  return d.faces.GetSize() > 0;
}
}  // namespace

IwStatus IwBrep::MakeTopologyFromData(const IwTopologyData& d) {
  if (!DescriptionIsSound(d)) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    BRep_Builder b;
    const double tol = std::max(d.tolerance, 1e-7);
    std::vector<TopoDS_Vertex> vertices(d.vertices.GetSize());
    for (unsigned i = 0; i < d.vertices.GetSize(); ++i) {
      const IwPoint3d& p = d.vertices[i].point;
      b.MakeVertex(vertices[i], gp_Pnt(p.x(), p.y(), p.z()), std::max(d.vertices[i].tolerance, tol));
    }
    // Edges on copies of their curves; an end farther from its vertex than the tolerances
    // allow is a description that does not hold together.
    std::vector<TopoDS_Edge> edges(d.edges.GetSize());
    for (unsigned i = 0; i < d.edges.GetSize(); ++i) {
      const IwTopologyEdge& e = d.edges[i];
      Handle(Geom_BSplineCurve) c =
          Handle(Geom_BSplineCurve)::DownCast(d.curves[unsigned(e.curve)]->GetImpl()->c->Copy());
      const double t0 = e.interval.GetMin(), t1 = e.interval.GetMax();
      const double slack = 1e-9 * (c->LastParameter() - c->FirstParameter());
      if (t0 < c->FirstParameter() - slack || t1 > c->LastParameter() + slack) return IW_ERR_INVALID_ARGUMENT;
      const TopoDS_Vertex& v0 = vertices[std::size_t(e.from)];
      const TopoDS_Vertex& v1 = vertices[std::size_t(e.to)];
      const double etol = std::max(e.tolerance, tol);
      if (c->Value(t0).Distance(BRep_Tool::Pnt(v0)) > std::max(etol, BRep_Tool::Tolerance(v0)) ||
          c->Value(t1).Distance(BRep_Tool::Pnt(v1)) > std::max(etol, BRep_Tool::Tolerance(v1)))
        return IW_ERR_INVALID_ARGUMENT;
      b.MakeEdge(edges[i], c, etol);
      b.Add(edges[i], v0.Oriented(TopAbs_FORWARD));
      b.Add(edges[i], v1.Oriented(TopAbs_REVERSED));
      b.Range(edges[i], t0, t1);
    }
    // Faces on copies of their surfaces, their loops as given; the parameter curves of the
    // edges are the projections of the edges on the surfaces.
    std::vector<TopoDS_Face> faces(d.faces.GetSize());
    ShapeFix_Edge fixer;
    for (unsigned i = 0; i < d.faces.GetSize(); ++i) {
      const IwTopologyFace& f = d.faces[i];
      Handle(Geom_BSplineSurface) s =
          Handle(Geom_BSplineSurface)::DownCast(d.surfaces[unsigned(f.surface)]->GetImpl()->s->Copy());
      const double ftol = std::max(f.tolerance, tol);
      b.MakeFace(faces[i], s, ftol);
      std::vector<long> uses;  // edge of each use, to find the seams (edges used twice)
      for (long l = f.firstLoop; l < f.firstLoop + f.loopCount; ++l) {
        const IwTopologyLoop& loop = d.loops[unsigned(l)];
        TopoDS_Wire w;
        b.MakeWire(w);
        for (long u = loop.firstUse; u < loop.firstUse + loop.useCount; ++u) {
          const IwTopologyEdgeUse& use = d.edgeUses[unsigned(u)];
          const TopoDS_Edge& e = edges[std::size_t(use.edge)];
          b.Add(w, use.sense > 0 ? e : TopoDS::Edge(e.Reversed()));
          uses.push_back(use.edge);
        }
        w.Closed(BRep_Tool::IsClosed(w));
        b.Add(faces[i], w);
      }
      std::vector<long> done, seams;
      for (long e : uses) {
        if (std::find(done.begin(), done.end(), e) != done.end()) continue;
        done.push_back(e);
        const bool seam = std::count(uses.begin(), uses.end(), e) > 1;
        if (seam) seams.push_back(e);
        fixer.FixAddPCurve(edges[std::size_t(e)], faces[i], seam, ftol);
        double a, z;
        if (BRep_Tool::CurveOnSurface(edges[std::size_t(e)], faces[i], a, z).IsNull()) return IW_ERR_KERNEL;
      }
      // The outer loop says which side of the surface the face is on: material on its left.
      // When it runs clockwise on the surface, the face lies on the surface's back: its
      // loops are stored the other way round and the face is used reversed.
      if (SignedArea(Wires(faces[i]).front(), faces[i]) < 0) {
        std::vector<TopoDS_Shape> wires;
        for (TopoDS_Iterator it(faces[i]); it.More(); it.Next()) wires.push_back(it.Value());
        for (const TopoDS_Shape& w : wires) ReverseChildren(faces[i], w.TShape());
        for (long e : seams) {
          const TopoDS_Edge& edge = edges[std::size_t(e)];
          double a, z;
          Handle(Geom2d_Curve) c1 = BRep_Tool::CurveOnSurface(edge, faces[i], a, z);
          Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(TopoDS::Edge(edge.Reversed()), faces[i], a, z);
          b.UpdateEdge(edge, c2, c1, faces[i], ftol);
        }
        faces[i].Orientation(TopAbs_REVERSED);
      }
    }
    // Shells of faces; closed shells make a solid. Faces in no shell stay loose.
    TopoDS_Compound all;
    b.MakeCompound(all);
    std::vector<char> inShell(faces.size(), 0);
    std::vector<TopoDS_Shell> shells;
    bool closed = d.shells.GetSize() > 0;
    for (unsigned i = 0; i < d.shells.GetSize(); ++i) {
      TopoDS_Shell sh;
      b.MakeShell(sh);
      for (unsigned k = 0; k < d.shells[i].faces.GetSize(); ++k) {
        const long f = d.shells[i].faces[k];
        b.Add(sh, faces[std::size_t(f)]);
        inShell[std::size_t(f)] = 1;
      }
      sh.Closed(BRep_Tool::IsClosed(sh));
      closed = closed && sh.Closed();
      shells.push_back(sh);
    }
    TopoDS_Shape made;
    if (closed) {
      TopoDS_Solid solid;
      b.MakeSolid(solid);
      for (const TopoDS_Shell& sh : shells) b.Add(solid, sh);
      BRepLib::OrientClosedSolid(solid);  // the material inside
      made = solid;
    } else {
      for (const TopoDS_Shell& sh : shells) b.Add(all, sh);
    }
    bool loose = false;
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (!inShell[i]) {
        b.Add(all, faces[i]);
        loose = true;
      }
    if (made.IsNull()) {
      made = all;
    } else if (loose) {
      b.Add(all, made);
      made = all;
    }
    BRepLib::SameParameter(made, tol);
    m_impl->shape = made;
    IwBrepAccess::Rebuild(this);
    return IW_SUCCESS;
  })
}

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

IwStatus IwMerge::BooleanTrees(IwTA<IwBrep*>& trees, const IwTA<long>& program) {
  const unsigned n = trees.GetSize(), length = program.GetSize();
  if (n == 0 || length % 2 == 0) return IW_ERR_INVALID_ARGUMENT;
  // Every solid named once, each one distinct and not empty; operations −1 to −4.
  std::vector<char> used(n, 0);
  auto take = [&](long i) {
    if (!IsIndex(i, n) || used[std::size_t(i)] || !trees[unsigned(i)]) return false;
    if (IwBrepAccess::Shape(trees[unsigned(i)]).IsNull()) return false;
    for (unsigned k = 0; k < n; ++k)
      if (used[k] && trees[k] == trees[unsigned(i)]) return false;
    used[std::size_t(i)] = 1;
    return true;
  };
  if (!take(program[0])) return IW_ERR_INVALID_ARGUMENT;
  for (unsigned k = 1; k < length; k += 2)
    if (!take(program[k]) || program[k + 1] < -4 || program[k + 1] > -1) return IW_ERR_INVALID_ARGUMENT;
  IwBrep* start = trees[unsigned(program[0])];
  NM_GUARD({
    TopoDS_Shape result = IwBrepAccess::Shape(start);
    for (unsigned k = 1; k < length; k += 2) {
      const TopoDS_Shape& other = IwBrepAccess::Shape(trees[unsigned(program[k])]);
      const long operation = program[k + 1];
      if (operation == -4) {
        BRep_Builder b;
        TopoDS_Compound both;
        b.MakeCompound(both);
        b.Add(both, result);
        b.Add(both, other);
        result = both;
        continue;
      }
      std::unique_ptr<BRepAlgoAPI_BooleanOperation> op;
      if (operation == -1)
        op = std::make_unique<BRepAlgoAPI_Fuse>(result, other);
      else if (operation == -2)
        op = std::make_unique<BRepAlgoAPI_Common>(result, other);
      else
        op = std::make_unique<BRepAlgoAPI_Cut>(result, other);
      if (!op->IsDone() || op->HasErrors()) return IW_ERR_KERNEL;
      result = op->Shape();
      // A compound of one shape is that shape.
      TopoDS_Iterator it(result);
      if (result.ShapeType() == TopAbs_COMPOUND && it.More()) {
        const TopoDS_Shape first = it.Value();
        it.Next();
        if (!it.More()) result = first;
      }
    }
    // The result lives on in the first solid; the others used go.
    IwBrepAccess::Shape(start) = result;
    IwBrepAccess::Rebuild(start);
    IwTA<IwBrep*> left;
    left.Add(start);
    for (unsigned i = 0; i < n; ++i) {
      if (!used[i])
        left.Add(trees[i]);
      else if (trees[i] != start)
        delete trees[i];
    }
    trees = left;
    return IW_SUCCESS;
  })
}

// ---- Faces from trim loops ----

IwStatus IwBrep::MakeFaceWithCurves(const IwTA<unsigned long>& counts, IwTA<IwCurve*>* modelCurves,
                                    IwTA<IwBSplineCurve*>* uvCurves, const IwTA<int>& orientations,
                                    IwSurface* surface, const IwExtent2d&, IwFace*& face) {
  face = nullptr;
  std::unique_ptr<IwSurface> ownedSurface(surface);
  std::vector<std::unique_ptr<IwCurve>> ownedCurves;
  const bool uv = uvCurves != nullptr;
  const unsigned n = uv ? uvCurves->GetSize() : modelCurves ? modelCurves->GetSize() : 0;
  for (unsigned i = 0; i < n; ++i) ownedCurves.emplace_back(uv ? (*uvCurves)[i] : (*modelCurves)[i]);
  auto* bs = dynamic_cast<IwBSplineSurface*>(surface);
  unsigned long total = 0;
  for (unsigned i = 0; i < counts.GetSize(); ++i) total += counts[i];
  if (!bs || !bs->IsValid() || (uv == (modelCurves != nullptr)) || total != n || orientations.GetSize() != n ||
      counts.GetSize() == 0)
    return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(bs->GetImpl()->s->Copy());
    const double tol = std::max(m_impl->tolerance, 1e-7);
    BRep_Builder b;
    TopoDS_Face f;
    b.MakeFace(f, s, tol);
    unsigned k = 0;
    for (unsigned l = 0; l < counts.GetSize(); ++l) {
      const unsigned n = unsigned(counts[l]);
      if (n == 0) continue;
      // The curves of the loop as they are used, and their ends in model space.
      std::vector<Handle(Geom2d_BSplineCurve)> pcs(n);
      std::vector<Handle(Geom_BSplineCurve)> mcs(n);
      std::vector<gp_Pnt> starts(n), ends(n);
      for (unsigned c = 0; c < n; ++c) {
        const auto* curve = dynamic_cast<const IwBSplineCurve*>(ownedCurves[k + c].get());
        if (!curve || !curve->IsValid()) return IW_ERR_INVALID_ARGUMENT;
        if (uv) {
          pcs[c] = PlaneCurve(*curve->GetImpl()->c);
          if (orientations[k + c] == 2) pcs[c]->Reverse();
          const gp_Pnt2d a = pcs[c]->Value(pcs[c]->FirstParameter()), z = pcs[c]->Value(pcs[c]->LastParameter());
          starts[c] = s->Value(a.X(), a.Y());
          ends[c] = s->Value(z.X(), z.Y());
        } else {
          mcs[c] = Handle(Geom_BSplineCurve)::DownCast(curve->GetImpl()->c->Copy());
          if (orientations[k + c] == 2) mcs[c]->Reverse();
          starts[c] = mcs[c]->Value(mcs[c]->FirstParameter());
          ends[c] = mcs[c]->Value(mcs[c]->LastParameter());
        }
      }
      // One vertex where each curve meets the next, wide enough to hold both ends: the loop
      // closes over the gaps that are left, which the checks of the caller then judge.
      std::vector<TopoDS_Vertex> joints(n);
      for (unsigned c = 0; c < n; ++c) {
        const gp_Pnt& e = ends[c == 0 ? n - 1 : c - 1];
        const gp_Pnt& st = starts[c];
        const gp_Pnt mid((e.XYZ() + st.XYZ()) * 0.5);
        b.MakeVertex(joints[c], mid, std::max(tol, 0.5 * e.Distance(st) * 1.001 + tol));
      }
      TopoDS_Wire w;
      b.MakeWire(w);
      for (unsigned c = 0; c < n; ++c) {
        const TopoDS_Vertex& v0 = joints[c];
        const TopoDS_Vertex& v1 = joints[(c + 1) % n];
        TopoDS_Edge e;
        if (uv) {
          b.MakeEdge(e);
          b.UpdateEdge(e, pcs[c], s, TopLoc_Location(), tol);
          b.Range(e, s, TopLoc_Location(), pcs[c]->FirstParameter(), pcs[c]->LastParameter());
        } else {
          b.MakeEdge(e, mcs[c], tol);
          b.Range(e, mcs[c]->FirstParameter(), mcs[c]->LastParameter());
        }
        b.Add(e, v0.Oriented(TopAbs_FORWARD));
        b.Add(e, v1.Oriented(TopAbs_REVERSED));
        b.Add(w, e);
      }
      w.Closed(Standard_True);
      b.Add(f, w);
      k += n;
    }
    ShapeFix_Edge fixer;
    for (TopExp_Explorer x(f, TopAbs_EDGE); x.More(); x.Next()) {
      const TopoDS_Edge& e = TopoDS::Edge(x.Current());
      if (uv) {
        BRepLib::BuildCurve3d(e, tol);
      } else {
        double a, z;
        if (BRep_Tool::CurveOnSurface(e, f, a, z).IsNull()) {
          int uses = 0;
          for (TopExp_Explorer y(f, TopAbs_EDGE); y.More(); y.Next()) uses += y.Current().IsSame(e) ? 1 : 0;
          fixer.FixAddPCurve(e, f, uses > 1, tol);
          if (BRep_Tool::CurveOnSurface(e, f, a, z).IsNull()) return 1001L;
        }
      }
    }
    BRep_Builder builder;
    TopoDS_Compound all;
    builder.MakeCompound(all);
    if (!m_impl->shape.IsNull())
      for (TopExp_Explorer x(m_impl->shape, TopAbs_FACE); x.More(); x.Next()) builder.Add(all, x.Current());
    builder.Add(all, f);
    m_impl->shape = all;
    IwBrepAccess::Rebuild(this);
    face = m_impl->faces.back().get();
    return IW_SUCCESS;
  })
}

IwStatus IwFace::FlipFaceOrientation() {
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    std::vector<TopoDS_Shape> wires;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) wires.push_back(it.Value());
    for (const TopoDS_Shape& w : wires) ReverseChildren(face, w.TShape());
    return IW_SUCCESS;
  })
}

IwStatus IwFace::JoinTrimCurveEnds(IwLoop* loop, unsigned use, const IwPoint2d& point) {
  if (!loop || loop->GetFace() != this) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    const std::vector<TopoDS_Wire> wires = Wires(face);
    const int li = IwBrepAccess::LoopIndex(loop);
    if (li < 0 || std::size_t(li) >= wires.size()) return IW_ERR_INVALID_ARGUMENT;
    std::vector<TopoDS_Edge> uses;
    for (BRepTools_WireExplorer x(wires[std::size_t(li)], face); x.More(); x.Next()) uses.push_back(x.Current());
    if (use >= uses.size()) return IW_ERR_INVALID_ARGUMENT;
    const TopoDS_Edge& previous = uses[use == 0 ? uses.size() - 1 : use - 1];
    const TopoDS_Edge& next = uses[use];
    if (BRep_Tool::IsClosed(previous, face) || BRep_Tool::IsClosed(next, face)) return IW_ERR_NOT_AVAILABLE;
    BRep_Builder b;
    const double tol = BRep_Tool::Tolerance(face);
    // The end of the previous use and the start of the next, in the loop's direction.
    for (const auto& [edge, atLoopEnd] : {std::pair{previous, true}, std::pair{next, false}}) {
      double a, z;
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(edge, face, a, z);
      if (pc.IsNull()) return IW_ERR_KERNEL;
      Handle(Geom2d_BSplineCurve) c = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, a, z));
      const bool forward = edge.Orientation() != TopAbs_REVERSED;
      const bool last = atLoopEnd == forward;
      c->SetPole(last ? c->NbPoles() : 1, gp_Pnt2d(point.x(), point.y()));
      b.UpdateEdge(edge, c, face, tol);
      b.Range(edge, face, c->FirstParameter(), c->LastParameter());
    }
    return IW_SUCCESS;
  })
}

// Reading a solid back into a description.

IwBrepData::~IwBrepData() { Clear(); }

void IwBrepData::Clear() {
  for (unsigned i = 0; i < topology.curves.GetSize(); ++i) delete topology.curves[i];
  for (unsigned i = 0; i < topology.surfaces.GetSize(); ++i) delete topology.surfaces[i];
  for (unsigned i = 0; i < uvCurves.GetSize(); ++i) delete uvCurves[i];
  topology = IwTopologyData();
  faceSenses.RemoveAll();
  faceOnBack.RemoveAll();
  useCurves.RemoveAll();
  uvCurves.RemoveAll();
}

IwStatus IwBrepData::FromBrep(const IwBrep& brep, IwBrepData& data) {
  data.Clear();
  IwBrep::Impl& d = *brep.GetImpl();
  IwStatus status = IW_SUCCESS;
  try {
    IwTopologyData& t = data.topology;
    t.tolerance = d.tolerance;
    for (int i = 1; i <= d.vertexMap.Extent(); ++i) {
      const TopoDS_Vertex& v = TopoDS::Vertex(d.vertexMap(i));
      const gp_Pnt p = BRep_Tool::Pnt(v);
      IwTopologyVertex rec;
      rec.point = IwPoint3d(p.X(), p.Y(), p.Z());
      rec.tolerance = BRep_Tool::Tolerance(v);
      t.vertices.Add(rec);
    }
    for (int i = 1; i <= d.edgeMap.Extent(); ++i) {
      const TopoDS_Edge e = TopoDS::Edge(d.edgeMap(i).Oriented(TopAbs_FORWARD));
      double a = 0, b = 0;
      Handle(Geom_Curve) c = BRep_Tool::Curve(e, a, b);
      Handle(Geom_BSplineCurve) bs;
      if (c.IsNull() && BRep_Tool::Degenerated(e)) {
        // A pole of a sphere: a curve of no length at its vertex, over the edge's range, so that
        // the description still says where the edge lies.
        BRep_Tool::Range(e, a, b);
        const gp_Pnt at = BRep_Tool::Pnt(TopExp::FirstVertex(e));
        TColgp_Array1OfPnt poles(1, 2);
        poles(1) = poles(2) = at;
        TColStd_Array1OfReal knots(1, 2);
        knots(1) = a;
        knots(2) = b > a ? b : a + 1;
        TColStd_Array1OfInteger mults(1, 2);
        mults(1) = mults(2) = 2;
        bs = new Geom_BSplineCurve(poles, knots, mults, 1);
        b = knots(2);
      } else if (c.IsNull()) {
        throw Standard_Failure("edge without curve");
      } else {
        bs = Handle(Geom_BSplineCurve)::DownCast(c->Copy());
      }
      if (bs.IsNull()) bs = GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(c, a, b));
      // Records of the NURBS layer hold clamped splines only; the copy is opened, same shape.
      if (bs->IsPeriodic()) bs->SetNotPeriodic();
      t.curves.Add(nm::MakeCurve(bs, 3));
      TopoDS_Vertex v0, v1;
      TopExp::Vertices(e, v0, v1);
      IwTopologyEdge rec;
      rec.curve = long(t.curves.GetSize()) - 1;
      rec.from = d.vertexMap.FindIndex(v0) - 1;
      rec.to = d.vertexMap.FindIndex(v1) - 1;
      if (rec.from < 0 || rec.to < 0) throw Standard_Failure("edge without its vertices");
      rec.interval = IwExtent1d(a, b);
      rec.tolerance = BRep_Tool::Tolerance(e);
      t.edges.Add(rec);
    }
    for (int i = 1; i <= d.faceMap.Extent(); ++i) {
      // Walked as the solid uses the face, so that the description builds the same solid.
      const TopoDS_Face face = TopoDS::Face(d.faceMap(i));
      data.faceOnBack.Add(face.Orientation() == TopAbs_REVERSED ? 1 : 0);
      Handle(Geom_BSplineSurface) s =
          Handle(Geom_BSplineSurface)::DownCast(BSplineOf(BRep_Tool::Surface(face))->Copy());
      if (s->IsUPeriodic()) s->SetUNotPeriodic();
      if (s->IsVPeriodic()) s->SetVNotPeriodic();
      t.surfaces.Add(nm::MakeSurface(s));
      IwTopologyFace rec;
      rec.surface = long(t.surfaces.GetSize()) - 1;
      rec.firstLoop = long(t.loops.GetSize());
      rec.tolerance = BRep_Tool::Tolerance(face);
      double u0, u1, v0, v1;
      BRepTools::UVBounds(face, u0, u1, v0, v1);
      rec.domain = IwExtent2d(u0, v0, u1, v1);
      const std::vector<TopoDS_Wire> wires = Wires(face);
      rec.loopCount = long(wires.size());
      for (const TopoDS_Wire& w : wires) {
        IwTopologyLoop loop;
        loop.firstUse = long(t.edgeUses.GetSize());
        for (BRepTools_WireExplorer x(w, face); x.More(); x.Next()) {
          const TopoDS_Edge& e = x.Current();
          IwTopologyEdgeUse use;
          use.edge = d.edgeMap.FindIndex(e) - 1;
          if (use.edge < 0) throw Standard_Failure("edge outside the solid");
          use.sense = e.Orientation() == TopAbs_REVERSED ? -1 : 1;
          t.edgeUses.Add(use);
          // The parameter curve of this use (a seam has one per side), along the edge.
          double a, b;
          Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(e, face, a, b);
          if (pc.IsNull()) {
            data.useCurves.Add(kNoCurve);
          } else {
            data.uvCurves.Add(Curve2d(Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, a, b))));
            data.useCurves.Add(long(data.uvCurves.GetSize()) - 1);
          }
          ++loop.useCount;
        }
        t.loops.Add(loop);
      }
      t.faces.Add(rec);
    }
    std::vector<char> placed(std::size_t(d.faceMap.Extent()), 0);
    auto addShell = [&](const TopoDS_Shape& shell) {
      IwTopologyShell rec;
      IwTA<int> senses;
      for (TopExp_Explorer x(shell, TopAbs_FACE); x.More(); x.Next()) {
        const int f = d.faceMap.FindIndex(x.Current());
        if (f <= 0) continue;
        placed[std::size_t(f - 1)] = 1;
        rec.faces.Add(f - 1);
        senses.Add(x.Current().Orientation() == TopAbs_REVERSED ? 0 : 1);
      }
      t.shells.Add(rec);
      data.faceSenses.Add(senses);
    };
    if (!d.shape.IsNull())
      for (TopExp_Explorer x(d.shape, TopAbs_SHELL); x.More(); x.Next()) addShell(x.Current());
    bool loose = false;
    for (char p : placed) loose = loose || p == 0;
    if (loose) {
      IwTopologyShell rec;
      IwTA<int> senses;
      for (std::size_t f = 0; f < placed.size(); ++f)
        if (!placed[f]) {
          rec.faces.Add(long(f));
          senses.Add(d.faceMap(int(f) + 1).Orientation() == TopAbs_REVERSED ? 0 : 1);
        }
      t.shells.Add(rec);
      data.faceSenses.Add(senses);
    }
  } catch (const Standard_Failure&) {
    status = IW_ERR_KERNEL;
  } catch (const std::exception&) {
    status = IW_ERR_KERNEL;
  }
  if (status != IW_SUCCESS) data.Clear();
  return status;
}
