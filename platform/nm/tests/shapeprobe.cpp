#include "shapeprobe.h"

#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "nm/iwbrep.h"
#include "nm/nmimpl.h"

double nmtest::Volume(IwBrep& brep) {
  GProp_GProps g;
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
      if (!BRep_Tool::IsClosed(edge, face)) b.UpdateEdge(edge, Handle(Geom2d_Curve)(), face, BRep_Tool::Tolerance(edge));
    }
  }
  nm::ShapeChanged(brep);
}
