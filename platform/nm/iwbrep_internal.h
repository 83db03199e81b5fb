// Inside of the kernel's solids: the record behind a solid, the access of its sources to the
// topology classes, and the helpers on the engine's shapes those sources share. Only
// iwbrep.cpp (vertices, edges, loops, faces), iwbrep_solids.cpp (solids, their extent, topology
// from a description, merges and booleans) and iwbrep_trim.cpp (faces from trim loops, a solid read
// back into a description) include it.
#pragma once

#include <Geom2d_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>
#include <TopoDS_Wire.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <memory>
#include <vector>

#include "nm/iwbrep.h"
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

namespace nm::brep {

// The face as its surface runs: its loops then go counter-clockwise (outer) and clockwise
// (holes) in the parameter plane whatever side of the face a shell uses.
TopoDS_Face Forward(const TopoDS_Face& face);
// Puts the children of a container back in their order, each one on the TShape `target`
// reversed. The container is changed in place, so every shape sharing it sees the change.
void ReverseChildren(const TopoDS_Shape& container, const Handle(TopoDS_TShape)& target);
// The wires of a face, the outer one first.
std::vector<TopoDS_Wire> Wires(const TopoDS_Face& face);
// Twice the signed area of the wire's polygon in the face's parameter plane, its parameter
// curves sampled: positive when it runs counter-clockwise.
double SignedArea(const TopoDS_Wire& wire, const TopoDS_Face& face);
// The surface as a B-spline surface (converted when it is another kind).
Handle(Geom_BSplineSurface) BSplineOf(const Handle(Geom_Surface)& s);
// A parameter-plane B-spline (dimension 2) as a kernel curve with z = 0.
IwBSplineCurve* Curve2d(const Handle(Geom2d_BSplineCurve)& c2);
// A kernel curve of the parameter plane (z ignored) as a plane curve of the engine.
Handle(Geom2d_BSplineCurve) PlaneCurve(const Geom_BSplineCurve& c);

}  // namespace nm::brep

using nm::brep::BSplineOf;
using nm::brep::Curve2d;
using nm::brep::Forward;
using nm::brep::PlaneCurve;
using nm::brep::ReverseChildren;
using nm::brep::SignedArea;
using nm::brep::Wires;
