// Surface evaluation and tessellation of B-reps through the kernel (Nm) and NURBS-library (Nu)
// layers, against the geometry engine called directly at its best settings.
//
// 1. Evaluation of 100,000 points of a surface, in grid order and in scattered order. Ours:
//    IwBSplineSurface::EvaluatePoint. Theirs: the faster of the engine's cached adaptor
//    (GeomAdaptor_Surface::Value) and the surface's own D0. The same for a curve.
// 2. Tessellation of a B-rep, the same solid on both sides at the same chord tolerance. Ours:
//    the export's path per face (oriented trim boundary, knot clean-up, records, N_tessur,
//    N_tesbat, every triangle corner evaluated on a copy of the face's surface). Theirs: the
//    engine's incremental mesher on a copy of the solid, at the same linear deflection, one
//    thread, with the triangles read out; both of its algorithms, with and without its check
//    of the deflection inside the triangles, are tried, and theirs is the fastest whose mesh is
//    about as close to the surface as ours (or the tolerance). Both write their triangles (nine
//    doubles each) into the same kind of buffer. Compared: triangle counts, area against the
//    exact area, largest distance of a triangle (corners, edge middles, centre) from the
//    surface. Solids: a sphere (one face, rational, two collapsed edges), a bicubic sheet of
//    20 x 20 spans, a box of six faces, a square with a hole (a trimmed face).
//
// Timing: rounds interleave ours and theirs (alternating who goes first); printed are the
// median and range of each side's times and the ratio ours/theirs of the medians with the range
// of the per-round ratios. Run it pinned to one core (taskset -c N); the first argument sets
// the number of rounds, a second one keeps only the cases whose names contain it.
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Tool.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Poly_Triangulation.hxx>
#include <TColgp_HArray1OfPnt.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

#include "nm/iwbrep.h"
#include "nm/nmimpl.h"
#include "nu/nu.h"
#include "nu/nuocct.h"
#include "topologydescription.h"

namespace {
constexpr double kPi = 3.141592653589793;

double Now() { return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// Interleaved rounds of two timed functions; prepare (untimed) runs before each timed call. A
// round repeats a call that takes under 20 ms and keeps the time of one call.
struct Duel {
  std::vector<double> ours, theirs, ratio;
  void Run(int rounds, const std::function<void()>& prepareOurs, const std::function<void()>& runOurs,
           const std::function<void()>& prepareTheirs, const std::function<void()>& runTheirs) {
    auto timed = [](const std::function<void()>& prepare, const std::function<void()>& run, int reps) {
      double sum = 0;
      for (int k = 0; k < reps; ++k) {
        if (prepare) prepare();
        const double t0 = Now();
        run();
        sum += Now() - t0;
      }
      return sum / reps;
    };
    // One untimed warm-up each, which also sets the repetitions.
    auto reps = [](double ms) { return std::max(1, int(std::ceil(20.0 / std::max(ms, 1e-3)))); };
    const int ro = reps(timed(prepareOurs, runOurs, 1)), rt = reps(timed(prepareTheirs, runTheirs, 1));
    for (int r = 0; r < rounds; ++r) {
      double a, b;
      if (r % 2 == 0) {
        a = timed(prepareOurs, runOurs, ro);
        b = timed(prepareTheirs, runTheirs, rt);
      } else {
        b = timed(prepareTheirs, runTheirs, rt);
        a = timed(prepareOurs, runOurs, ro);
      }
      ours.push_back(a);
      theirs.push_back(b);
      ratio.push_back(a / b);
    }
  }
  void Print(const char* what) const {
    const auto [r0, r1] = std::minmax_element(ratio.begin(), ratio.end());
    const auto [o0, o1] = std::minmax_element(ours.begin(), ours.end());
    const auto [t0, t1] = std::minmax_element(theirs.begin(), theirs.end());
    std::printf("%-44s ours %8.3f ms [%.3f-%.3f]  theirs %8.3f ms [%.3f-%.3f]  ours/theirs %.3g [%.3g-%.3g]\n", what,
                Median(ours), *o0, *o1, Median(theirs), *t0, *t1, Median(ours) / Median(theirs), *r0, *r1);
  }
};

// Points of 100,000 evaluations: a 400 x 250 grid row by row, or scattered.
std::vector<IwPoint2d> Parameters(const IwExtent2d& d, bool grid) {
  std::vector<IwPoint2d> uv;
  uv.reserve(100000);
  unsigned long long s = 88172645463325252ULL;
  auto next = [&s] {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return double(s >> 11) / double(1ULL << 53);
  };
  for (int j = 0; j < 250; ++j)
    for (int i = 0; i < 400; ++i) uv.push_back(grid ? d.Evaluate(i / 399.0, j / 249.0) : d.Evaluate(next(), next()));
  return uv;
}

// Ours against the faster of the engine's two ways (its cached adaptor, its own D0); the
// points of ours (a) and theirs (b) compared.
void PointDuel(const std::string& what, int rounds, const std::function<void()>& runOurs,
               const std::function<void()>& runAdaptor, const std::function<void()>& runDirect,
               const std::vector<IwPoint3d>& a, const std::vector<IwPoint3d>& b) {
  Duel viaAdaptor, viaD0;
  viaAdaptor.Run(rounds, nullptr, runOurs, nullptr, runAdaptor);
  viaD0.Run(std::max(3, rounds / 4), nullptr, runOurs, nullptr, runDirect);
  const bool adaptorBest = Median(viaAdaptor.theirs) <= Median(viaD0.theirs);
  runOurs();
  adaptorBest ? runAdaptor() : runDirect();
  double worst = 0;
  for (std::size_t k = 0; k < a.size(); ++k) worst = std::max(worst, (a[k] - b[k]).Length());
  (adaptorBest ? viaAdaptor : viaD0).Print(what.c_str());
  std::printf("%-44s theirs by %s; largest difference of the points %.3g\n", "", adaptorBest ? "the cached adaptor" : "D0",
              worst);
}

void Evaluation(const char* name, const Handle(Geom_BSplineSurface)& engine, int rounds) {
  stacks st;
  N_inurbs(&st);
  surface rec;
  U_inisur(&rec);
  if (nu::RecordFromSurface(engine, &rec, &st) != 0) {
    std::printf("%s: no record\n", name);
    N_enurbs(&st);
    return;
  }
  IwContext ctx;
  const IwBSplineSurface ours(ctx, rec);
  N_enurbs(&st);
  GeomAdaptor_Surface adaptor(engine);
  for (bool grid : {true, false}) {
    const std::vector<IwPoint2d> uv = Parameters(ours.GetNaturalUVDomain(), grid);
    std::vector<IwPoint3d> a(uv.size()), b(uv.size());
    auto runOurs = [&] {
      for (std::size_t k = 0; k < uv.size(); ++k) ours.EvaluatePoint(uv[k], a[k]);
    };
    auto runAdaptor = [&] {
      for (std::size_t k = 0; k < uv.size(); ++k) {
        const gp_Pnt p = adaptor.Value(uv[k].x(), uv[k].y());
        b[k].Set(p.X(), p.Y(), p.Z());
      }
    };
    auto runDirect = [&] {
      const Geom_BSplineSurface& s = *engine;
      for (std::size_t k = 0; k < uv.size(); ++k) {
        gp_Pnt p;
        s.D0(uv[k].x(), uv[k].y(), p);
        b[k].Set(p.X(), p.Y(), p.Z());
      }
    };
    PointDuel(std::string(name) + (grid ? ", grid" : ", scattered"), rounds, runOurs, runAdaptor, runDirect, a, b);
  }
}

// The same for 100,000 points of a curve, in order along it and scattered.
void CurveEvaluation(const char* name, const Handle(Geom_BSplineCurve)& engine, int rounds) {
  const std::unique_ptr<IwBSplineCurve> ours(nm::MakeCurve(Handle(Geom_BSplineCurve)::DownCast(engine->Copy()), 3));
  GeomAdaptor_Curve adaptor(engine);
  const IwExtent1d range = ours->GetNaturalInterval();
  for (bool along : {true, false}) {
    std::vector<double> ts;
    const std::vector<IwPoint2d> uv = Parameters(IwExtent2d(range, range), !along);
    for (int k = 0; k < 100000; ++k) ts.push_back(along ? range.Evaluate(k / 99999.0) : uv[std::size_t(k)].x());
    std::vector<IwPoint3d> a(ts.size()), b(ts.size());
    auto runOurs = [&] {
      for (std::size_t k = 0; k < ts.size(); ++k) ours->EvaluatePoint(ts[k], a[k]);
    };
    auto runAdaptor = [&] {
      for (std::size_t k = 0; k < ts.size(); ++k) {
        const gp_Pnt p = adaptor.Value(ts[k]);
        b[k].Set(p.X(), p.Y(), p.Z());
      }
    };
    auto runDirect = [&] {
      const Geom_BSplineCurve& c = *engine;
      for (std::size_t k = 0; k < ts.size(); ++k) {
        gp_Pnt p;
        c.D0(ts[k], p);
        b[k].Set(p.X(), p.Y(), p.Z());
      }
    };
    PointDuel(std::string(name) + (along ? ", along" : ", scattered"), rounds, runOurs, runAdaptor, runDirect, a, b);
  }
}

// Triangles as nine doubles each.
struct Triangles {
  std::vector<double> xyz;
  long Count() const { return long(xyz.size() / 9); }
  void Add(const double* p, const double* q, const double* r) {
    xyz.insert(xyz.end(), p, p + 3);
    xyz.insert(xyz.end(), q, q + 3);
    xyz.insert(xyz.end(), r, r + 3);
  }
};

// The export's path through the layers; false when a step fails.
bool OurTessellation(const IwBrep& brep, double t, Triangles& out) {
  out.xyz.clear();
  stacks st;
  N_inurbs(&st);
  bool ok = true;
  IwTA<IwFace*> faces;
  brep.GetFaces(faces);
  for (unsigned f = 0; ok && f < faces.GetSize(); ++f) {
    const IwFace* face = faces[f];
    IwTA<IwLoopuse*> uses;
    face->GetUpwardFaceuse()->GetLoopuses(uses);
    const long L = long(uses.GetSize());
    long* holeSizes = S_geti2d(L - 2, &st);
    curve**** holes = S_getcuc(0, &st);
    holes[0] = S_getcub(L - 2, &st);
    curve*** holder = S_getcub(0, &st);
    IwContext ctx;
    IwTA<long> counts;
    IwTA<IwBSplineCurve*> curves;
    if (face->CreateOrientedTrimBoundary(ctx, 1, 1, counts, curves) != IW_SUCCESS) ok = false;
    unsigned at = 0;
    long outerLast = -1;
    for (unsigned g = 0; ok && g < counts.GetSize(); ++g) {
      curve** table = S_getcua(counts[g] - 1, &st);
      for (long k = 0; k < counts[g]; ++k, ++at) {
        if (curves[at]->RemoveExtraKnots(1e-6) != IW_SUCCESS) ok = false;
        table[k] = curves[at]->GetGwNurbPointer();
      }
      if (g == 0) {
        holder[0] = table;
        outerLast = counts[g] - 1;
      } else {
        holeSizes[g - 1] = counts[g] - 1;
        holes[0][g - 1] = table;
      }
    }
    std::unique_ptr<IwBSplineSurface> copy(
        new (ctx) IwBSplineSurface(ctx, *dynamic_cast<const IwBSplineSurface*>(face->GetSurface())));
    double *u, *v;
    long n, polyLast, *sizes, **polys, *a, *b, *c, last;
    if (ok && (N_tessur(copy->GetGwNurbPointer(), holder, holes, 0, outerLast, L - 2, holeSizes, t, t, 1e-6, &u, &v, &n,
                        &polys, &sizes, &polyLast, &st) != 0 ||
               N_tesbat(polys, sizes, polyLast, n, &a, &b, &c, &last, &st) != 0))
      ok = false;
    for (long k = 0; ok && k <= last; ++k) {
      IwPoint3d p, q, r;
      if (copy->EvaluatePoint(IwPoint2d(u[a[k]], v[a[k]]), p) != IW_SUCCESS ||
          copy->EvaluatePoint(IwPoint2d(u[b[k]], v[b[k]]), q) != IW_SUCCESS ||
          copy->EvaluatePoint(IwPoint2d(u[c[k]], v[c[k]]), r) != IW_SUCCESS)
        ok = false;
      out.Add(&p[0], &q[0], &r[0]);
    }
    for (unsigned i = 0; i < curves.GetSize(); ++i) delete curves[i];
  }
  N_enurbs(&st);
  return ok;
}

// The engine's mesher on the shape, the triangles read out of the faces.
void TheirTessellation(const TopoDS_Shape& shape, const IMeshTools_Parameters& params, Triangles& out) {
  out.xyz.clear();
  BRepMesh_IncrementalMesh mesh(shape, params);
  for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
    const TopoDS_Face& face = TopoDS::Face(x.Current());
    TopLoc_Location loc;
    const Handle(Poly_Triangulation)& tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull()) continue;
    const Handle(TColgp_HArray1OfPnt) nodes = tri->MapNodeArray();
    const gp_Trsf& tr = loc.Transformation();
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    for (int i = 1; i <= tri->NbTriangles(); ++i) {
      int n1, n2, n3;
      tri->Triangle(i).Get(n1, n2, n3);
      if (reversed) std::swap(n2, n3);
      double p[3][3];
      const int ns[3] = {n1, n2, n3};
      for (int k = 0; k < 3; ++k) {
        const gp_Pnt q = nodes->Value(ns[k]).Transformed(tr);
        p[k][0] = q.X();
        p[k][1] = q.Y();
        p[k][2] = q.Z();
      }
      out.Add(p[0], p[1], p[2]);
    }
  }
}

// The largest distance of a triangle from the surface, found by the given distance of a point
// to the surface at the corners, the edge middles and the centroid.
struct Measure {
  double area = 0, deviation = 0;
};
Measure Measured(const Triangles& t, const std::function<double(const IwPoint3d&)>& distance) {
  Measure m;
  for (long k = 0; k < t.Count(); ++k) {
    const double* d = t.xyz.data() + 9 * k;
    const IwPoint3d p(d[0], d[1], d[2]), q(d[3], d[4], d[5]), r(d[6], d[7], d[8]);
    m.area += 0.5 * (q - p).CrossProduct(r - p).Length();
    for (const IwPoint3d& x : {p, q, r, (p + q) * 0.5, (q + r) * 0.5, (r + p) * 0.5, (p + q + r) * (1.0 / 3)})
      m.deviation = std::max(m.deviation, distance(x));
  }
  return m;
}

struct Solid {
  std::string name;
  std::unique_ptr<IwBrep> brep;
  double area;
  std::function<double(const IwPoint3d&)> distance;
};

IMeshTools_Parameters Params(IMeshTools_MeshAlgoType algo, bool control, double t) {
  IMeshTools_Parameters params;
  params.Deflection = t;
  params.Angle = 0.5;
  params.InParallel = Standard_False;
  params.MeshAlgo = algo;
  params.ControlSurfaceDeflection = control;
  return params;
}

void Tessellation(const Solid& solid, double t, int rounds) {
  // Their copy of the same solid, so their mesh is not stored on ours.
  const TopoDS_Shape theirs = BRepBuilderAPI_Copy(nm::ShapeOf(*solid.brep)).Shape();
  Triangles a, b;
  if (!OurTessellation(*solid.brep, t, a)) {
    std::printf("%s: our tessellation failed\n", solid.name.c_str());
    return;
  }
  const std::string what = solid.name + " at " + std::to_string(t).substr(0, 5);
  // Their settings: the same linear deflection, the default angle (0.5 rad; for these faces the
  // chord tolerance gives finer steps), one thread; each algorithm of the mesher, with and
  // without its check of the deflection inside the triangles.
  struct Setting {
    const char* name;
    IMeshTools_MeshAlgoType algo;
    bool control;
  };
  const Setting settings[] = {{"Watson", IMeshTools_MeshAlgoType_Watson, true},
                              {"Delabella", IMeshTools_MeshAlgoType_Delabella, true},
                              {"Watson, no surface check", IMeshTools_MeshAlgoType_Watson, false},
                              {"Delabella, no surface check", IMeshTools_MeshAlgoType_Delabella, false}};
  // One run of each setting (the fastest of three when short) picks theirs: the fastest whose
  // mesh stays as close to the surface as ours or the tolerance, with 25 % slack (else the
  // fastest of those within 5 % of the closest). The rounds then time that one against ours.
  const double bound = 1.25 * std::max(t, Measured(a, solid.distance).deviation);
  std::string pilot;
  std::vector<double> times, deviations;
  for (std::size_t k = 0; k < std::size(settings); ++k) {
    double ms = 1e300;
    for (int rep = 0; rep < 3 && (rep == 0 || ms < 100); ++rep) {
      BRepTools::Clean(theirs);
      const double t0 = Now();
      TheirTessellation(theirs, Params(settings[k].algo, settings[k].control, t), b);
      ms = std::min(ms, Now() - t0);
    }
    times.push_back(ms);
    deviations.push_back(Measured(b, solid.distance).deviation);
    char line[128];
    std::snprintf(line, sizeof line, "%s%s %.3g ms (deviation %.3g)", k ? ", " : "", settings[k].name, ms,
                  deviations.back());
    pilot += line;
  }
  const double closest = *std::min_element(deviations.begin(), deviations.end());
  const double limit = closest <= bound ? bound : 1.05 * closest;
  std::size_t pick = 0;
  for (std::size_t k = 0; k < times.size(); ++k)
    if (deviations[k] <= limit && (deviations[pick] > limit || times[k] < times[pick])) pick = k;
  const IMeshTools_Parameters params = Params(settings[pick].algo, settings[pick].control, t);
  Duel best;
  best.Run(rounds, nullptr, [&] { OurTessellation(*solid.brep, t, a); }, [&] { BRepTools::Clean(theirs); },
           [&] { TheirTessellation(theirs, params, b); });
  const char* bestName = settings[pick].name;
  BRepTools::Clean(theirs);
  TheirTessellation(theirs, params, b);
  best.Print(what.c_str());
  const Measure ma = Measured(a, solid.distance), mb = Measured(b, solid.distance);
  std::printf("%-44s theirs by %s; triangles ours %ld, theirs %ld; area error ours %.4f%%, theirs %.4f%%; "
              "deviation ours %.4g, theirs %.4g\n",
              "", bestName, a.Count(), b.Count(), 100 * std::fabs(ma.area - solid.area) / solid.area,
              100 * std::fabs(mb.area - solid.area) / solid.area, ma.deviation, mb.deviation);
  std::printf("%-44s their single runs: %s\n", "", pilot.c_str());
}

// The sphere of radius r about c as the NURBS library makes it (rational, degree 2).
Handle(Geom_BSplineSurface) Sphere(const point& c, double r) {
  stacks st;
  N_inurbs(&st);
  surface rec;
  U_inisur(&rec);
  Handle(Geom_BSplineSurface) s;
  if (N_cmssph(&c, r, 0, 180, 360, 2, 2, &rec, &st) == 0) s = nu::SurfaceFromRecord(rec);
  N_enurbs(&st);
  return s;
}

// A non-rational bicubic of 20 x 20 spans over [0, 1]², a wavy sheet over [0, 100]²: its
// poles stand over the knots' Greville points, so x = 100 u and y = 100 v exactly and the sheet
// is the height field z(x, y).
Handle(Geom_BSplineSurface) Sheet() {
  const int n = 23, spans = 20, p = 3;
  std::vector<double> flat;
  for (int i = 0; i <= spans; ++i)
    for (int m = 0; m < (i == 0 || i == spans ? p + 1 : 1); ++m) flat.push_back(double(i) / spans);
  std::vector<double> greville(n);
  for (int i = 0; i < n; ++i) greville[std::size_t(i)] = (flat[std::size_t(i) + 1] + flat[std::size_t(i) + 2] + flat[std::size_t(i) + 3]) / p;
  TColgp_Array2OfPnt poles(1, n, 1, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      poles(i, j) = gp_Pnt(100 * greville[std::size_t(i) - 1], 100 * greville[std::size_t(j) - 1],
                           5 * std::sin(i * 0.9) * std::cos(j * 0.7));
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger mults(1, spans + 1);
  for (int i = 1; i <= spans + 1; ++i) {
    knots(i) = double(i - 1) / spans;
    mults(i) = i == 1 || i == spans + 1 ? p + 1 : 1;
  }
  return new Geom_BSplineSurface(poles, knots, knots, mults, mults, p, p);
}

// The solid of a topology description: the box [0, s]³ as the box command builds it, or the
// square [0, 4]² with the square hole [1, 3]².
std::unique_ptr<IwBrep> FromDescription(bool box) {
  nmtest::Description d;
  if (box)
    nmtest::FillBox(d, 10);
  else
    nmtest::FillHoledSquare(d, false);
  auto brep = std::make_unique<IwBrep>(d.ctx);
  if (brep->MakeTopologyFromData(d.data) != IW_SUCCESS) return nullptr;
  return brep;
}
}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The heap keeps what is freed (no fresh pages from the system for each run), whichever cases
  // ran before: without this a mesher run alone pays several times its time in page faults.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  const std::string only = argc > 2 ? argv[2] : "";
  auto wanted = [&only](const std::string& name) { return name.find(only) != std::string::npos; };
  const point centre{1, 2, 3};
  const double radius = 50;
  Handle(Geom_BSplineSurface) sphere = Sphere(centre, radius);
  if (sphere.IsNull()) {
    std::printf("sphere construction failed\n");
    return 1;
  }
  std::printf("Evaluation of 100,000 points (%d rounds)\n", rounds);
  if (wanted("sphere, rational biquadratic")) Evaluation("sphere, rational biquadratic", sphere, rounds);
  if (wanted("sheet, bicubic of 20 x 20 spans")) Evaluation("sheet, bicubic of 20 x 20 spans", Sheet(), rounds);
  // A kernel curve beside the surfaces: the sheet's middle line across u (cubic, 20 spans).
  if (wanted("curve, cubic of 20 spans")) {
    Handle(Geom_BSplineCurve) line = Handle(Geom_BSplineCurve)::DownCast(Sheet()->VIso(0.5));
    CurveEvaluation("curve, cubic of 20 spans", line, rounds);
  }

  std::printf("Tessellation of B-reps (%d rounds)\n", rounds);
  IwContext ctx;
  std::vector<Solid> solids;
  {
    Solid s{"sphere r 50", std::make_unique<IwBrep>(ctx), 4 * kPi * radius * radius, nullptr};
    IwFace* face = nullptr;
    auto* surf = nm::MakeSurface(Handle(Geom_BSplineSurface)::DownCast(sphere->Copy()));
    const IwExtent2d dom = surf->GetNaturalUVDomain();
    if (s.brep->CreateFaceFromSurface(surf, dom, face) != IW_SUCCESS) {
      std::printf("sphere face failed\n");
      return 1;
    }
    s.distance = [&](const IwPoint3d& p) {
      return std::fabs((p - IwPoint3d(centre.x, centre.y, centre.z)).Length() - radius);
    };
    solids.push_back(std::move(s));
  }
  {
    // The sheet's area by the engine's integration; the distance of a point from it: its height
    // above the sheet times the cosine of the sheet's slope there.
    Handle(Geom_BSplineSurface) sheet = Sheet();
    Solid s{"sheet 100 x 100, bicubic", std::make_unique<IwBrep>(ctx), 0, nullptr};
    IwFace* face = nullptr;
    if (s.brep->CreateFaceFromSurface(nm::MakeSurface(sheet), IwExtent2d(0, 0, 1, 1), face) != IW_SUCCESS) {
      std::printf("sheet face failed\n");
      return 1;
    }
    GProp_GProps props;
    BRepGProp::SurfaceProperties(nm::ShapeOf(*s.brep), props, 1e-9);
    s.area = props.Mass();
    s.distance = [sheet](const IwPoint3d& p) {
      gp_Pnt q;
      gp_Vec du, dv;
      sheet->D1(p.x() / 100, p.y() / 100, q, du, dv);
      const double zx = du.Z() / du.X(), zy = dv.Z() / dv.Y();
      return std::fabs(p.z() - q.Z()) / std::sqrt(1 + zx * zx + zy * zy);
    };
    solids.push_back(std::move(s));
  }
  auto plane = [](const IwPoint3d&) { return 0.0; };
  solids.push_back({"box 10 (six faces)", FromDescription(true), 600, [](const IwPoint3d& p) {
                      // Distance to the nearest face of the box [0, 10]^3 for points on its surface.
                      double d = 1e300;
                      for (int k = 0; k < 3; ++k) d = std::min({d, std::fabs(p[k]), std::fabs(p[k] - 10)});
                      return d;
                    }});
  solids.push_back({"square 4 with a hole 2 (trimmed face)", FromDescription(false), 12, plane});
  for (const Solid& s : solids) {
    if (!wanted(s.name)) continue;
    if (!s.brep) {
      std::printf("%s: construction failed\n", s.name.c_str());
      continue;
    }
    const std::vector<double> tolerances = s.name.rfind("sphere", 0) == 0 ? std::vector<double>{0.1, 0.01}
                                                                          : std::vector<double>{0.01};
    for (double t : tolerances) Tessellation(s, t, rounds);
  }
  return 0;
}
