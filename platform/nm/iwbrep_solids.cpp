// B-rep solids of the kernel: the solid itself, its exact extent, placement, topology built from a
// description, merges and the boolean trees.
#include "nm/iwbrep.h"

#include <BRep_Builder.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <ShapeFix_Edge.hxx>
#include <algorithm>
#include <cmath>

#include "nm/iwbrep_internal.h"

namespace {
gp_Trsf TrsfOf(const IwAxis2Placement& p) {
  const IwVector3d &X = p.GetXAxis(), &Y = p.GetYAxis(), &Z = p.GetZAxis(), &O = p.GetOrigin();
  gp_Trsf t;
  t.SetValues(X.x(), Y.x(), Z.x(), O.x(), X.y(), Y.y(), Z.y(), O.y(), X.z(), Y.z(), Z.z(), O.z());
  return t;
}
}  // namespace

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

// Widens the extent to hold the face's surface over the face's parameter box, which the
// boundary and the turning points found may not (a flat top has no turning point that Newton
// steps settle on). The control net of a piece of the surface holds the piece: a piece whose net
// reaches past what the extent holds, by more than the slack, is cut in four, until its net lies
// within the slack of the points found or the piece is small, when its net counts.
void CoverSurface(const TopoDS_Face& face, Extent& e) {
  TopLoc_Location location;
  Handle(Geom_Surface) g = BRep_Tool::Surface(face, location);
  if (g.IsNull()) return;
  double u0, u1, v0, v1;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  if (!(u0 < u1 && v0 < v1)) return;
  Handle(Geom_BSplineSurface) whole = Handle(Geom_BSplineSurface)::DownCast(BSplineOf(g)->Copy());
  double su0, su1, sv0, sv1;
  whole->Bounds(su0, su1, sv0, sv1);
  u0 = std::max(u0, su0), u1 = std::min(u1, su1), v0 = std::max(v0, sv0), v1 = std::min(v1, sv1);
  if (!(u0 < u1 && v0 < v1)) return;
  const gp_Trsf& t = location.Transformation();
  struct Piece {
    double u0, u1, v0, v1;
    int depth;
  };
  const auto net = [&](const Piece& p, Extent& out) {
    Handle(Geom_BSplineSurface) piece = Handle(Geom_BSplineSurface)::DownCast(whole->Copy());
    if (p.u0 > su0 || p.u1 < su1 || p.v0 > sv0 || p.v1 < sv1) piece->Segment(p.u0, p.u1, p.v0, p.v1);
    for (int i = 1; i <= piece->NbUPoles(); ++i)
      for (int j = 1; j <= piece->NbVPoles(); ++j) out.Add(piece->Pole(i, j).Transformed(t));
  };
  Extent first;
  net({u0, u1, v0, v1, 0}, first);
  double size = 0;
  for (int k = 0; k < 3; ++k) size = std::max(size, first.hi[k] - first.lo[k]);
  const double slack = 1e-9 * (1 + size);
  std::vector<Piece> stack{{u0, u1, v0, v1, 0}};
  Extent leaves;
  while (!stack.empty()) {
    const Piece p = stack.back();
    stack.pop_back();
    Extent n;
    net(p, n);
    e.Add(whole->Value(0.5 * (p.u0 + p.u1), 0.5 * (p.v0 + p.v1)).Transformed(t));
    bool past = false;
    for (int k = 0; k < 3 && !past; ++k) past = n.hi[k] > e.hi[k] + slack || n.lo[k] < e.lo[k] - slack;
    if (!past) continue;
    if (p.depth >= 24) {
      leaves.Add(gp_Pnt(n.lo[0], n.lo[1], n.lo[2]));
      leaves.Add(gp_Pnt(n.hi[0], n.hi[1], n.hi[2]));
      continue;
    }
    const double um = 0.5 * (p.u0 + p.u1), vm = 0.5 * (p.v0 + p.v1);
    stack.push_back({p.u0, um, p.v0, vm, p.depth + 1});
    stack.push_back({um, p.u1, p.v0, vm, p.depth + 1});
    stack.push_back({p.u0, um, vm, p.v1, p.depth + 1});
    stack.push_back({um, p.u1, vm, p.v1, p.depth + 1});
  }
  if (!leaves.Empty()) {
    e.Add(gp_Pnt(leaves.lo[0], leaves.lo[1], leaves.lo[2]));
    e.Add(gp_Pnt(leaves.hi[0], leaves.hi[1], leaves.hi[2]));
  }
}
}  // namespace

IwStatus IwBrep::CalculateBoundingBox(IwExtent3d& box) const {
  if (m_impl->shape.IsNull() || m_impl->faces.empty()) return IW_ERR_INVALID_ARGUMENT;
  NM_GUARD({
    Extent e;
    for (int i = 1; i <= m_impl->edgeMap.Extent(); ++i) AddEdge(TopoDS::Edge(m_impl->edgeMap(i)), e);
    for (int i = 1; i <= m_impl->faceMap.Extent(); ++i) AddTurningPoints(Forward(TopoDS::Face(m_impl->faceMap(i))), e);
    for (int i = 1; i <= m_impl->faceMap.Extent(); ++i) CoverSurface(Forward(TopoDS::Face(m_impl->faceMap(i))), e);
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
