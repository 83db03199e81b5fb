// Evaluation of 100,000 points of a sphere and tessellation of a sphere face, through the
// kernel (Nm) and NURBS-library (Nu) layers and through the geometry engine called directly
// at its best settings (cached adaptor evaluation, incremental mesher). Prints the times, the
// ratio ours/theirs and compares the results.
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>

#include "nm/iwbspline.h"
#include "nu/nu.h"
#include "nu/nuocct.h"

namespace {
constexpr double kPi = 3.141592653589793;

// Best of several runs, in milliseconds.
double Time(const std::function<void()>& f, int runs = 7) {
  double best = 1e300;
  for (int r = 0; r < runs; ++r) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const auto t1 = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  return best;
}

struct Tess {
  long triangles = 0;
  double area = 0;
};

// Through the layers: tessellate the whole surface record, then evaluate each triangle corner
// with the kernel surface, as the export of a face does.
Tess OurTessellation(const surface* rec, IwBSplineSurface& s, double tol) {
  stacks st;
  N_inurbs(&st);
  Tess out;
  const double u0 = rec->knu->U[0], u1 = rec->knu->U[rec->knu->m];
  const double v0 = rec->knv->U[0], v1 = rec->knv->U[rec->knv->m];
  const double c[5][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}, {u0, v0}};
  curve** outer = S_getcua(3, &st);
  for (int k = 0; k < 4; ++k) {
    curve* l = S_getcur(1, 1, 3, &st);
    l->pol->Pw[0] = {c[k][0], c[k][1], NU_NOZ, 1};
    l->pol->Pw[1] = {c[k + 1][0], c[k + 1][1], NU_NOZ, 1};
    l->knt->U[0] = l->knt->U[1] = 0;
    l->knt->U[2] = l->knt->U[3] = 1;
    outer[k] = l;
  }
  curve*** holder = S_getcub(0, &st);
  holder[0] = outer;
  curve**** holes = S_getcuc(0, &st);
  holes[0] = S_getcub(-1, &st);
  long* holeSizes = S_geti2d(-1, &st);
  double *u, *v;
  long n, polyLast, *sizes, **polys, *a, *b, *cc, last;
  if (N_tessur(rec, holder, holes, 0, 3, -1, holeSizes, tol, tol, 1e-6, &u, &v, &n, &polys, &sizes, &polyLast,
               &st) == 0 &&
      N_tesbat(polys, sizes, polyLast, n, &a, &b, &cc, &last, &st) == 0) {
    for (long t = 0; t <= last; ++t) {
      IwPoint3d p, q, r;
      s.EvaluatePoint(IwPoint2d(u[a[t]], v[a[t]]), p);
      s.EvaluatePoint(IwPoint2d(u[b[t]], v[b[t]]), q);
      s.EvaluatePoint(IwPoint2d(u[cc[t]], v[cc[t]]), r);
      out.area += 0.5 * (q - p).CrossProduct(r - p).Length();
    }
    out.triangles = last + 1;
  }
  N_enurbs(&st);
  return out;
}
}  // namespace

int main() {
  stacks st;
  N_inurbs(&st);
  point centre{1, 2, 3};
  surface rec;
  U_inisur(&rec);
  const double radius = 50;
  if (N_cmssph(&centre, radius, 0, 180, 360, 2, 2, &rec, &st) != 0) {
    std::printf("sphere construction failed\n");
    return 1;
  }
  IwContext ctx;
  IwBSplineSurface ours(ctx, rec);
  Handle(Geom_BSplineSurface) engine = nu::SurfaceFromRecord(rec);
  const IwExtent2d dom = ours.GetNaturalUVDomain();

  // 1. Evaluation of 100,000 points on a 400 x 250 grid.
  const int NU = 400, NV = 250;
  double sumOurs = 0, sumTheirs = 0, worst = 0;
  const double tOurs = Time([&] {
    sumOurs = 0;
    for (int j = 0; j < NV; ++j)
      for (int i = 0; i < NU; ++i) {
        IwPoint3d p;
        ours.EvaluatePoint(dom.Evaluate(i / double(NU - 1), j / double(NV - 1)), p);
        sumOurs += p.x() + p.y() + p.z();
      }
  });
  GeomAdaptor_Surface adaptor(engine);
  const double tTheirs = Time([&] {
    sumTheirs = 0;
    for (int j = 0; j < NV; ++j)
      for (int i = 0; i < NU; ++i) {
        const IwPoint2d uv = dom.Evaluate(i / double(NU - 1), j / double(NV - 1));
        const gp_Pnt p = adaptor.Value(uv.x(), uv.y());
        sumTheirs += p.X() + p.Y() + p.Z();
      }
  });
  for (int j = 0; j < NV; j += 7)
    for (int i = 0; i < NU; i += 7) {
      const IwPoint2d uv = dom.Evaluate(i / double(NU - 1), j / double(NV - 1));
      IwPoint3d p;
      ours.EvaluatePoint(uv, p);
      const gp_Pnt q = engine->Value(uv.x(), uv.y());
      worst = std::max(worst, std::hypot(p.x() - q.X(), p.y() - q.Y(), p.z() - q.Z()));
    }
  std::printf("evaluation of %d points: ours %.3f ms, theirs %.3f ms, ours/theirs %.2f; largest difference %.3g\n",
              NU * NV, tOurs, tTheirs, tOurs / tTheirs, worst);

  // 2. Tessellation of the sphere face at a chord tolerance of 0.01.
  const double tol = 0.01;
  Tess tess;
  const double tTessOurs = Time([&] { tess = OurTessellation(&rec, ours, tol); }, 5);
  TopoDS_Face face = BRepBuilderAPI_MakeFace(engine, 1e-7).Face();
  const double tTessTheirs = Time(
      [&] {
        BRepTools::Clean(face);
        BRepMesh_IncrementalMesh mesh(face, tol, Standard_False, 0.5, Standard_True);
      },
      5);
  const double exact = 4 * kPi * radius * radius;
  std::printf("tessellation at %.3g: ours %.3f ms (%ld triangles, area error %.3g%%), theirs %.3f ms, "
              "ours/theirs %.2f\n",
              tol, tTessOurs, tess.triangles, 100 * std::fabs(tess.area - exact) / exact, tTessTheirs,
              tTessOurs / tTessTheirs);
  N_enurbs(&st);
  return 0;
}
