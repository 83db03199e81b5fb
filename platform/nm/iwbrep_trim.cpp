// B-rep faces of the kernel made from trim loops, and a solid read back into a description.
#include "nm/iwbrep.h"

#include <BRep_Builder.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <GeomConvert.hxx>
#include <ShapeFix_Edge.hxx>
#include <algorithm>
#include <cmath>

#include "nm/iwbrep_internal.h"

// ---- Faces from trim loops ----

IwStatus IwBrep::MakeFaceWithCurves(const IwTA<unsigned long>& counts, IwTA<IwCurve*>* modelCurves,
                                    IwTA<IwBSplineCurve*>* uvCurves, const IwTA<int>& orientations,
                                    IwSurface* surface, const IwExtent2d&, IwFace*& face) {
  // face stays null on every early return, so the pointer tells a caller as much as the status.
  face = nullptr;
  // The surface is taken over before any check, so it is freed on every return. The face is built
  // on a copy of it, which lets the original go even on success.
  std::unique_ptr<IwSurface> ownedSurface(surface);
  std::vector<std::unique_ptr<IwCurve>> ownedCurves;
  const bool uv = uvCurves != nullptr;
  const unsigned n = uv ? uvCurves->GetSize() : modelCurves ? modelCurves->GetSize() : 0;
  for (unsigned i = 0; i < n; ++i) ownedCurves.emplace_back(uv ? (*uvCurves)[i] : (*modelCurves)[i]);
  auto* bs = dynamic_cast<IwBSplineSurface*>(surface);
  unsigned long total = 0;
  for (unsigned i = 0; i < counts.GetSize(); ++i) total += counts[i];
  // Exactly one of the two curve lists must be given: the comparison of uv is true when both or
  // neither are. The counts must add up to the curves and orientations, so counts {4, 1} need five
  // of each.
  if (!bs || !bs->IsValid() || (uv == (modelCurves != nullptr)) || total != n || orientations.GetSize() != n ||
      counts.GetSize() == 0)
    return IW_ERR_INVALID_ARGUMENT;
  // All work is done on a new face f, and m_impl->shape changes only near the end, so an early
  // return leaves the brep as it was. The old faces and the new one then go into one flat
  // compound, which drops any shells there were. The new face is added last because the result is
  // read from faces.back() after Rebuild.
  NM_GUARD({
    const Handle(Geom_BSplineSurface) s = Handle(Geom_BSplineSurface)::DownCast(bs->GetImpl()->s->Copy());
    const double tol = std::max(m_impl->tolerance, 1e-7);
    BRep_Builder b;
    TopoDS_Face f;
    b.MakeFace(f, s, tol);
    unsigned k = 0;
    for (unsigned l = 0; l < counts.GetSize(); ++l) {
      // This n hides the outer one and counts the curves of this loop only; k is the place of its
      // first curve in the flat lists. With counts {4, 1}, k is 0 and then 4.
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
          // Orientation 2 means the curve runs against the loop. It is turned round here, so every
          // edge below can be added forward, with its start at joint c.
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
        // The first curve meets the last one: with four curves, joint 0 lies between ends[3] and
        // starts[0]. With one curve it lies between that curve's own ends.
        const gp_Pnt& e = ends[c == 0 ? n - 1 : c - 1];
        const gp_Pnt& st = starts[c];
        const gp_Pnt mid((e.XYZ() + st.XYZ()) * 0.5);
        // The midpoint is half the gap away from either end, so half the gap, slightly enlarged,
        // is the radius needed. A gap of 0.01 with tol 1e-7 gives 0.0050051.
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
      // The builder does not work out closedness itself, so the flag is set by hand.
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
        // A model-space edge still needs a curve in the parameter plane of the face. Whether
        // FixAddPCurve succeeded is judged by looking for that curve again, not by its return
        // value.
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

// The wires are listed before the first one is changed, so that the iterator is not walking the
// face while its children are edited. ReverseChildren gets the TShape, which every use of the wire
// shares.
IwStatus IwFace::FlipFaceOrientation() {
  NM_GUARD({
    const TopoDS_Face face = Forward(IwBrepAccess::Face(this));
    std::vector<TopoDS_Shape> wires;
    for (TopoDS_Iterator it(face); it.More(); it.Next()) wires.push_back(it.Value());
    for (const TopoDS_Shape& w : wires) ReverseChildren(face, w.TShape());
    return IW_SUCCESS;
  })
}

// Moves the end of one trim curve and the start of the next onto one point of the parameter plane.
// The number in use counts in the order of the wire explorer, and use 0 pairs with the last use of
// the loop. Only the parameter curves are rewritten; the 3D curves and vertices stay. Seam edges
// are refused, since they carry two parameter curves on the same face.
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
      // The stored curve may run past the edge's range. Trimming it first makes the first and last
      // poles the true ends of the edge.
      Handle(Geom2d_BSplineCurve) c = Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(pc, a, z));
      const bool forward = edge.Orientation() != TopAbs_REVERSED;
      // A reversed edge is walked from its last parameter to its first. If the previous use is
      // reversed, atLoopEnd is true and forward false, so pole 1 is moved.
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

// The curves, surfaces and uvCurves arrays own their objects; useCurves holds only indexes. The
// objects are deleted before the arrays are emptied, and a second call then finds nothing to
// delete.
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

// The maps count from 1 and the records from 0, so map entry i becomes record i - 1 for vertices,
// edges and faces. A failure inside is caught below, and data is then emptied instead of being
// left half filled.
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
      // Taken forward, so that from, to and the interval follow the curve; the direction of each
      // use is kept in its sense.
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
        // Knots must rise, so an empty range is given length 1: a = b = 0 gives the knots 0 and 1,
        // and b follows so that the interval matches.
        knots(2) = b > a ? b : a + 1;
        TColStd_Array1OfInteger mults(1, 2);
        mults(1) = mults(2) = 2;
        bs = new Geom_BSplineCurve(poles, knots, mults, 1);
        b = knots(2);
      } else if (c.IsNull()) {
        throw Standard_Failure("edge without curve");
      } else {
        // A B-spline is kept whole, and the interval says which part the edge uses. For a line or
        // a circle the cast gives null, and the conversion below covers just a to b. The copy
        // keeps the opening of a periodic curve away from the solid.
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
      // The loops of a face lie side by side in one list, as do the uses of a loop. If face 0 has
      // two loops, firstLoop of face 1 is 2.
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
          // A use without a curve still gets an entry, because useCurves runs parallel to
          // edgeUses.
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
        // Here 1 means forward, the opposite of faceOnBack, where 1 means reversed. Entry k goes
        // with face k of the shell.
        senses.Add(x.Current().Orientation() == TopAbs_REVERSED ? 0 : 1);
      }
      t.shells.Add(rec);
      data.faceSenses.Add(senses);
    };
    if (!d.shape.IsNull())
      for (TopExp_Explorer x(d.shape, TopAbs_SHELL); x.More(); x.Next()) addShell(x.Current());
    bool loose = false;
    for (char p : placed) loose = loose || p == 0;
    // Faces outside every shell, such as those MakeFaceWithCurves leaves in its flat compound, are
    // gathered in one last shell, so that they are not lost from the description.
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
