// B-rep solids of the kernel over the geometry engine's shapes: vertices, edges, loops and faces,
// and the helpers on shapes that the solids' sources share (iwbrep_internal.h). Solids are in
// iwbrep_solids.cpp, faces from trim loops and the reading back in iwbrep_trim.cpp.
#include "nm/iwbrep.h"

#include <BRep_Builder.hxx>
#include <BRep_TEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <ShapeFix_Edge.hxx>
#include <algorithm>
#include <cmath>

#include "nm/iwbrep_internal.h"

namespace {
// Reverses every use of the TShape `target` among the children of the containers in shape.
void ReverseUses(const TopoDS_Shape& shape, const Handle(TopoDS_TShape)& target,
                 std::vector<const TopoDS_TShape*>& seen) {
  // A container can hang in the shape more than once, but its child list is shared through the
  // TShape. Visiting it a second time would reverse the target's use again and so undo the first
  // turn.
  if (std::find(seen.begin(), seen.end(), shape.TShape().get()) != seen.end()) return;
  seen.push_back(shape.TShape().get());
  bool holds = false;
  for (TopoDS_Iterator it(shape, Standard_False, Standard_False); it.More(); it.Next()) {
    // Shape types are ordered from compound down to vertex, so a type below TopAbs_FACE is a
    // compound, compsolid, solid or shell. Faces and what lies under them are not searched.
    if (it.Value().TShape() == target)
      holds = true;
    else if (it.Value().ShapeType() < TopAbs_FACE)
      ReverseUses(it.Value(), target, seen);
  }
  // Done after the walk, because ReverseChildren empties and refills the child list the iterator
  // runs over.
  if (holds) ReverseChildren(shape, target);
}
}  // namespace

namespace nm::brep {

// Declared, with what each does, in iwbrep_internal.h.

TopoDS_Face Forward(const TopoDS_Face& face) { return TopoDS::Face(face.Oriented(TopAbs_FORWARD)); }

// The change is made in the container's shared TShape, so it shows in every shape that refers to
// it; the local c only serves as a handle. Children are matched by TShape, whatever their
// orientation or location.
void ReverseChildren(const TopoDS_Shape& container, const Handle(TopoDS_TShape)& target) {
  TopoDS_Shape c = container;
  // The builder composes a child with the inverse of the container's orientation and location when
  // adding it. With both neutral here, the children go back exactly as they were stored.
  c.Orientation(TopAbs_FORWARD);
  c.Location(TopLoc_Location());
  std::vector<TopoDS_Shape> kids;
  for (TopoDS_Iterator it(c, Standard_False, Standard_False); it.More(); it.Next()) kids.push_back(it.Value());
  // The builder refuses to edit a shape that is not free. The flag belongs to the shared TShape,
  // so its former value is put back at the end.
  const bool wasFree = c.Free();
  c.Free(Standard_True);
  BRep_Builder b;
  // All children are taken out and added again in their old order. Replacing just the target would
  // move it to the end of the list and shift the loop indices, which count wires in that order.
  for (const TopoDS_Shape& k : kids) b.Remove(c, k);
  for (const TopoDS_Shape& k : kids) b.Add(c, k.TShape() == target ? k.Reversed() : k);
  c.Free(wasFree);
}


// The position in this list is the loop index used by IwLoop, GetLoops and ComputeLoopOrientation,
// so index 0 has to be the outer wire. The rest follow in the order the face stores them.
std::vector<TopoDS_Wire> Wires(const TopoDS_Face& face) {
  std::vector<TopoDS_Wire> out;
  const TopoDS_Wire outer = BRepTools::OuterWire(face);
  if (!outer.IsNull()) out.push_back(outer);
  for (TopExp_Explorer x(face, TopAbs_WIRE); x.More(); x.Next())
    if (!x.Current().IsSame(outer)) out.push_back(TopoDS::Wire(x.Current()));
  return out;
}

// Sums the cross products of successive points, which gives twice the enclosed area, positive for
// a counter-clockwise wire. A unit square run counter-clockwise gives 0 + 1 + 1 + 0 = 2. Curved
// edges are approximated by 16 chords, so the result is meant for its sign.
double SignedArea(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  double area = 0;
  for (BRepTools_WireExplorer x(wire, face); x.More(); x.Next()) {
    double a, b;
    Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(x.Current(), face, a, b);
    if (pc.IsNull()) throw Standard_Failure("edge without parameter curve");
    // A parameter curve runs along the edge, not along its use in the wire. Exchanging the ends
    // makes the samples follow the wire; otherwise the terms of a reversed edge would count with
    // the wrong sign.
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

// A surface that is already a B-spline is returned itself, not as a copy, so a caller that wants
// to change the result must copy it first, as SwapUV does.
Handle(Geom_BSplineSurface) BSplineOf(const Handle(Geom_Surface)& s) {
  Handle(Geom_BSplineSurface) b = Handle(Geom_BSplineSurface)::DownCast(s);
  if (!b.IsNull()) return b;
  return GeomConvert::SurfaceToBSplineSurface(s);
}

// Lifts the curve into the plane z = 0 with the same knots, multiplicities and weights, and marks
// it as having dimension 2. The caller owns the result.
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

// The way back from Curve2d: z is dropped and the knots are kept, so a parameter on the given
// curve names the same point on the plane curve. CurveOnClassify relies on this when it uses the
// caller's range on the result.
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

}  // namespace nm::brep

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
  // Converted on the first call and kept by the edge, so later calls return the same pointer. A
  // failure is not remembered: the next call tries again.
  if (!m_curve) {
    try {
      double a, b;
      Handle(Geom_Curve) c = BRep_Tool::Curve(IwBrepAccess::Edge(this), a, b);
      // An edge may have no 3D curve, for instance a degenerated one at the pole of a sphere.
      if (c.IsNull()) return nullptr;
      Handle(Geom_BSplineCurve) bs = Handle(Geom_BSplineCurve)::DownCast(c);
      // Lines and the like may be unbounded, so they are cut to the edge's range before
      // conversion. A curve that is already a B-spline is taken whole and may reach beyond
      // GetInterval.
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

// On failure the count is −1, which makes IsLamina, IsManifold and IsWire all false. The same
// holds for an edge with three or more uses.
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
  // Called for its side effect too: it fills the face's m_loopuses in step with m_loops, so that
  // entry i of one belongs to entry i of the other.
  m_face->GetLoops(loops);
  for (unsigned i = 0; i < loops.GetSize(); ++i) loopuses.Add(m_face->m_loopuses[i]);
}

// Faces.

IwFace::IwFace(IwBrep* brep, int index) : m_brep(brep), m_index(index) {}

// Loops and loop uses are held as plain pointers and end with the face, so pointers obtained from
// GetLoops or GetLoopuses must not outlive it.
IwFace::~IwFace() {
  for (unsigned i = 0; i < m_loops.GetSize(); ++i) delete m_loops[i];
  for (unsigned i = 0; i < m_loopuses.GetSize(); ++i) delete m_loopuses[i];
}

IwSurface* IwFace::GetSurface() const {
  if (!m_surface) {
    try {
      // This form of the call returns the surface with the face's location applied, so the result
      // is in the solid's coordinates.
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
  // An empty list means the loops have not been built yet. Loop i stands for wire i of Wires, and
  // the objects stay the face's property; the caller receives pointers to them.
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

// The context and both integers are not used. For an outer loop of four edges and a hole of one,
// counts becomes {4, 1} and the hole's curve is curves[4].
IwStatus IwFace::CreateOrientedTrimBoundary(IwContext&, int, int, IwTA<long>& counts,
                                            IwTA<IwBSplineCurve*>& curves) const {
  counts.RemoveAll();
  curves.RemoveAll();
  // Curves gather here and reach the caller only when every loop has succeeded. On failure they
  // are deleted and both output lists are left empty.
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
        // Trimming first makes the B-spline end where the edge ends. The conversion gives a new
        // curve, so reversing it below leaves the face's own parameter curve alone.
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

// Edges that already have a parameter curve are skipped, so a repeated call changes nothing on
// them. The first edge that cannot be projected ends the work; curves added before it remain.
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
      // A seam needs two parameter curves, one on each side of the closed surface, which is why
      // the fixer is told of it. Success is judged by looking the curve up again.
      fixer.FixAddPCurve(e, face, uses > 1, tol);
      if (BRep_Tool::CurveOnSurface(e, face, a, b).IsNull()) return 1001L;
    }
    return IW_SUCCESS;
  })
}

// A loop is correct when being outer and running counter-clockwise are both true or both false.
// Index 0 counter-clockwise is correct, index 1 clockwise is correct, index 1 counter-clockwise is
// reversed. The face is taken forward, so the solid's use of it has no influence.
IwStatus IwFace::ComputeLoopOrientation(IwLoop* loop, int& orientation) const {
  // A loop carries only an index, which would pick an unrelated wire if the loop came from another
  // face.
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

// One use is reported, the upward one, even when the solid uses the back of the surface;
// IsReversedInBrep tells which side that is.
void IwFace::GetFaceuses(IwTA<IwFaceuse*>& faceuses) const {
  faceuses.RemoveAll();
  faceuses.Add(GetUpwardFaceuse());
}

IwStatus IwFace::CurveOnClassify(int, IwCurveClass& classification) const {
  const auto* curve = dynamic_cast<const IwBSplineCurve*>(classification.GetCurve());
  const IwExtent1d range = classification.GetRange();
  // Written as a negated comparison so that a NaN bound is rejected along with an empty or
  // reversed range.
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
      // A seam has a second parameter curve, reached through the reversed edge. Without it,
      // crossings on the other side of the closed surface would give no cut.
      if (BRep_Tool::IsClosed(e, face)) uses.push_back(TopoDS::Edge(e.Reversed()));
      for (const TopoDS_Edge& use : uses) {
        double a, b;
        Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(use, face, a, b);
        if (pc.IsNull()) return IW_ERR_KERNEL;
        Geom2dAPI_InterCurveCurve meet(piece, new Geom2d_TrimmedCurve(pc, a, b), tol);
        const Geom2dInt_GInter& x = meet.Intersector();
        for (int k = 1; k <= x.NbPoints(); ++k) cuts.push_back(x.Point(k).ParamOnFirst());
        // Where the curve runs along a trim curve, both ends of the shared stretch become cuts, so
        // the stretch forms pieces of its own that can be classed as lying on the boundary.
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
      // Drops repeated cuts, such as a corner met by two edges. As from stays put, a sliver falls
      // to the next piece; one at the very end goes to the last piece, whose end is set to 1 after
      // the loop.
      if (to - from <= eps) continue;
      classifier.Perform(face, c2->Value(0.5 * (from + to)), tol);
      const TopAbs_State state = classifier.State();
      const long cls = state == TopAbs_IN ? IW_CC_INSIDE : state == TopAbs_ON ? IW_CC_ON : IW_CC_OUTSIDE;
      const double f0 = (from - range.GetMin()) / length, f1 = (to - range.GetMin()) / length;
      // A cut need not change the class, for example where the curve only touches a trim curve
      // from inside. Joining such neighbours leaves adjacent entries with different classes.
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

// Collects all mirrored curves before changing anything, so an edge without a parameter curve ends
// the call with the face as it was. The old curves are removed while the old surface is still in
// place, because an edge finds its parameter curves by the face's surface; the new ones can be
// attached only after the surface is replaced.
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
      // backward stays null for an ordinary edge; that is how the later loop tells whether to
      // attach one curve or the two of a seam.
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
      // Mirroring exchanges the coordinates, so (2, 5) becomes (5, 2). The parametrisation is
      // unchanged, and the range a to b remains valid.
      t.forward = Handle(Geom2d_Curve)::DownCast(c1->Mirrored(diagonal));
      if (BRep_Tool::IsClosed(t.edge, face)) {
        Handle(Geom2d_Curve) c2 = BRep_Tool::CurveOnSurface(TopoDS::Edge(t.edge.Reversed()), face, t.a, t.b);
        // The first curve must be saved as backward before forward is overwritten with the seam's
        // second curve.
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
      // The curve was attached anew, so its range on this face is set again to the one read before
      // the swap.
      b.Range(t.edge, face, t.a, t.b);
    }
    // The swapped surface faces the other way: the loops turn round so the face keeps its
    // region, and every use of the face turns so it keeps its side.
    std::vector<TopoDS_Shape> wires;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) wires.push_back(it.Value());
    for (const TopoDS_Shape& w : wires) ReverseChildren(face, w.TShape());
    TopoDS_Shape& shape = m_brep->GetImpl()->shape;
    if (shape.TShape() == face.TShape()) {
      // Here the solid's shape is the face itself. No container holds a use that could be turned,
      // so the shape's own orientation is.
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
  // The bounds come as u pair and v pair, but the extent takes the low corner and then the high
  // one: u from 0 to 2 and v from 5 to 6 becomes (0, 5, 2, 6).
  return IwExtent2d(u0, v0, u1, v1);
}

// Three tests in turn: a single loop, a trim box equal to the surface's range, and trim curves on
// the sides of that range. The last is needed because a circle touching all four sides has the
// right box too. A missing parameter curve or a kernel failure counts as no.
bool IwFace::IsNaturallyTrimmed() const {
  try {
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    if (Wires(face).size() != 1) return false;
    double su0, su1, sv0, sv1;
    BRep_Tool::Surface(face)->Bounds(su0, su1, sv0, sv1);
    const IwExtent2d d = GetUVDomain();
    // The tolerance grows with the size of the range and has a floor of 1e-9: a width of 999 gives
    // 1e-9 · 1000 = 1e-6.
    const double tu = 1e-9 * (std::fabs(su1 - su0) + 1), tv = 1e-9 * (std::fabs(sv1 - sv0) + 1);
    if (std::fabs(d.GetMin().x() - su0) > tu || std::fabs(d.GetMax().x() - su1) > tu ||
        std::fabs(d.GetMin().y() - sv0) > tv || std::fabs(d.GetMax().y() - sv1) > tv)
      return false;
    // Every trim curve runs along a side of the domain.
    for (TopExp_Explorer x(face, TopAbs_EDGE); x.More(); x.Next()) {
      double a, b;
      Handle(Geom2d_Curve) pc = BRep_Tool::CurveOnSurface(TopoDS::Edge(x.Current()), face, a, b);
      if (pc.IsNull()) return false;
      // Inner points are sampled because the ends are not enough: a diagonal from corner to corner
      // has both ends on sides, but its middle on none.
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
// For a face the builder stores the tolerance as given, so it can also be lowered without going to
// the TShape, unlike that of an edge or a vertex.
void IwFace::SetTolerance(double tolerance) { BRep_Builder().UpdateFace(IwBrepAccess::Face(this), tolerance); }
