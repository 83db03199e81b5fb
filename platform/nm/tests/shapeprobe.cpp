#include "shapeprobe.h"

#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include "nm/iwbrep.h"
#include "nm/nmimpl.h"

double nmtest::Volume(IwBrep& brep) {
  GProp_GProps g;
  BRepGProp::VolumeProperties(nm::ShapeOf(brep), g);
  return g.Mass();
}

double nmtest::Area(IwBrep& brep) {
  GProp_GProps g;
  BRepGProp::SurfaceProperties(nm::ShapeOf(brep), g);
  return g.Mass();
}

bool nmtest::IsSound(IwBrep& brep) { return BRepCheck_Analyzer(nm::ShapeOf(brep)).IsValid(); }
