#include "shapeprobe.h"

#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GProp_GProps.hxx>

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
