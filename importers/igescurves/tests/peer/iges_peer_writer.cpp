// Writes an IGES file of curves with OpenCASCADE's IGES writer, for the tests: a line (110), an
// arc (100), an elliptic arc (104), a cubic B-spline (126) and a wire of a line and an arc (102),
// in millimetres; and a text file of the points the writer's curves pass through, one
// "<kind> <x> <y>" a line ("END" for an end point, "ON" for a point inside a curve).
//
//   iges_peer_writer <out.igs> <points.txt>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <GC_MakeArcOfEllipse.hxx>
#include <GC_MakeSegment.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Elips.hxx>

#include <cstdio>
#include <vector>

namespace {

void Sample(std::FILE* out, const Handle(Geom_Curve) & curve) {
  const double a = curve->FirstParameter(), b = curve->LastParameter();
  for (int k = 0; k <= 8; ++k) {
    const gp_Pnt p = curve->Value(a + (b - a) * k / 8);
    std::fprintf(out, "%s %.12f %.12f\n", k == 0 || k == 8 ? "END" : "ON", p.X(), p.Y());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s out.igs points.txt\n", argv[0]);
    return 2;
  }
  IGESControl_Controller::Init();
  // Curves as curves (no faces) in millimetres.
  Interface_Static::SetCVal("write.iges.unit", "MM");
  Interface_Static::SetIVal("write.iges.brep.mode", 0);
  IGESControl_Writer writer("MM", 0);

  std::FILE* points = std::fopen(argv[2], "w");
  if (!points) return 1;
  std::vector<Handle(Geom_Curve)> curves;
  curves.push_back(GC_MakeSegment(gp_Pnt(0, 0, 0), gp_Pnt(40, 0, 0)).Value());
  curves.push_back(
      GC_MakeArcOfCircle(gp_Circ(gp_Ax2(gp_Pnt(20, 30, 0), gp::DZ()), 15), 0.3, 2.5, true).Value());
  curves.push_back(
      GC_MakeArcOfEllipse(gp_Elips(gp_Ax2(gp_Pnt(70, 20, 0), gp::DZ(), gp::DX()), 12, 5), 0.2, 3.9, true)
          .Value());
  TColgp_Array1OfPnt poles(1, 5);
  poles(1) = gp_Pnt(90, 0, 0);
  poles(2) = gp_Pnt(100, 15, 0);
  poles(3) = gp_Pnt(110, -5, 0);
  poles(4) = gp_Pnt(120, 20, 0);
  poles(5) = gp_Pnt(130, 5, 0);
  TColStd_Array1OfReal knots(1, 3);
  knots(1) = 0, knots(2) = 0.4, knots(3) = 1;
  TColStd_Array1OfInteger multiplicities(1, 3);
  multiplicities(1) = 4, multiplicities(2) = 1, multiplicities(3) = 4;
  curves.push_back(new Geom_BSplineCurve(poles, knots, multiplicities, 3));
  for (const Handle(Geom_Curve) & c : curves) {
    writer.AddGeom(c);
    Sample(points, c);
  }

  // The wire: a line from (0, 50) to (20, 50), closed by the half circle of radius 10 about
  // (10, 50) through (10, 60).
  const Handle(Geom_TrimmedCurve) side = GC_MakeSegment(gp_Pnt(0, 50, 0), gp_Pnt(20, 50, 0)).Value();
  const Handle(Geom_TrimmedCurve) cap =
      GC_MakeArcOfCircle(gp_Pnt(20, 50, 0), gp_Pnt(10, 60, 0), gp_Pnt(0, 50, 0)).Value();
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(side).Edge(), BRepBuilderAPI_MakeEdge(cap).Edge());
  if (!wire.IsDone()) return 1;
  writer.AddShape(wire.Wire());
  Sample(points, side);
  Sample(points, cap);
  std::fclose(points);

  writer.ComputeModel();
  return writer.Write(argv[1]) ? 0 : 1;
}
