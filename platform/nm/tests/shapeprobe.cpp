/*
 * Measures, checks and builds solids for the tests by working directly on the engine shape that an
 * IwBrep holds. The measuring functions only read that shape. The others replace or edit it and
 * then call nm::ShapeChanged, which has to come last so that it follows the final change.
 */
#include "shapeprobe.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <gp_Ax2.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "nm/iwbrep.h"
#include "nm/nmimpl.h"

double nmtest::Volume(IwBrep& brep) {
  GProp_GProps g;
  // The last argument is the relative error asked of the integration, not a length.
  BRepGProp::VolumeProperties(nm::ShapeOf(brep), g, 1e-10);
  return g.Mass();
}

double nmtest::Area(IwBrep& brep) {
  GProp_GProps g;
  BRepGProp::SurfaceProperties(nm::ShapeOf(brep), g, 1e-10);
  return g.Mass();
}

bool nmtest::IsSound(IwBrep& brep) { return BRepCheck_Analyzer(nm::ShapeOf(brep)).IsValid(); }

void nmtest::MakeCylinder(IwBrep& brep, double radius, double height) {
  BRepPrimAPI_MakeCylinder cylinder(radius, height);
  BRepBuilderAPI_NurbsConvert nurbs(cylinder.Shape(), Standard_True);
  nm::ShapeOf(brep) = nurbs.Shape();
  nm::ShapeChanged(brep);
}

void nmtest::DropTrimCurves(IwBrep& brep) {
  BRep_Builder b;
  for (TopExp_Explorer f(nm::ShapeOf(brep), TopAbs_FACE); f.More(); f.Next()) {
    const TopoDS_Face& face = TopoDS::Face(f.Current());
    for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
      const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
      // A null curve removes the edge's curve on this face only; an edge shared by two faces is
      // met again under the other. Passing the edge's present tolerance keeps it unchanged.
      if (!BRep_Tool::IsClosed(edge, face)) b.UpdateEdge(edge, Handle(Geom2d_Curve)(), face, BRep_Tool::Tolerance(edge));
    }
  }
  nm::ShapeChanged(brep);
}

namespace {
void nmtestHoldAsNurbs(IwBrep& brep, const TopoDS_Shape& shape) {
  // Standard_True makes the conversion copy the geometry, so the result shares none with the
  // primitive.
  BRepBuilderAPI_NurbsConvert nurbs(shape, Standard_True);
  nm::ShapeOf(brep) = nurbs.Shape();
  nm::ShapeChanged(brep);
}
}  // namespace

void nmtest::MakeCone(IwBrep& brep, double baseRadius, double topRadius, double height) {
  nmtestHoldAsNurbs(brep, BRepPrimAPI_MakeCone(baseRadius, topRadius, height).Shape());
}

void nmtest::MakeSphere(IwBrep& brep, double radius) {
  nmtestHoldAsNurbs(brep, BRepPrimAPI_MakeSphere(radius).Shape());
}

void nmtest::MakeHoledBox(IwBrep& brep, double side, double holeRadius) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(side, side, side).Shape();
  // The tool starts one side below the box and is three sides long: for side 10 it spans z = -10
  // to 20. Its end caps thus never coincide with the box's faces. The radius must stay under side
  // / 2 for a closed round hole.
  const gp_Ax2 axis(gp_Pnt(side / 2, side / 2, -side), gp::DZ());
  const TopoDS_Shape hole = BRepPrimAPI_MakeCylinder(axis, holeRadius, 3 * side).Shape();
  nmtestHoldAsNurbs(brep, BRepAlgoAPI_Cut(box, hole).Shape());
}
