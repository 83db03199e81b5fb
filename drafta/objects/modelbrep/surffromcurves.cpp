// Free-form surfaces from curves and point grids as one-face B-rep objects, and the extension
// of an edge of a B-rep object's single surface.
#include "objects/modelbrep/surffromcurves.h"

#include <memory>

#include "curves/contour.h"
#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "nu/nu.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/brepstream.h"
#include "objects/modelbrep/conversions.h"
#include "objects/obbrep.h"

namespace {

// Builds free-form surfaces from curves or point grids and wraps them as B-rep objects, and also
// extends the surface inside an existing object. The builders check their input, open a local
// stack scope, call one library constructor and hand the record to Finish before the scope closes.
// Grid and FamilyCurves first bring points and contours into library form on that stack. Some
// builders also take the caller's stack and pass it to the library next to their own. The
// extension works on a copy and changes the object only after every step has succeeded.
constexpr char kSource[] = "drafta/objects/modelbrep/surffromcurves.cpp";

void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

bool Check(bool ok, int line) {
  if (!ok) Report(0, line);
  return ok;
}

bool Built(short status, int line) {
  if (status == 0) return true;
  Report(status, line);
  return false;
}

int Finish(surface* s, CObBrep** out, int line) {
  CObBrep* made = nullptr;
  if (!MakeBrepObjectFromNuSurface(s, &made) || !made) {
    Report(0, line);
    return 0;
  }
  *out = made;
  return 1;
}

// The grid rows[i][j] as library points on the stack; null (reported) for a missing row.
point** Grid(const GxVector3* const* rows, int rowCount, int columnCount, stacks* stack, int line) {
  if (!rows || rowCount < 1 || columnCount < 1) {
    Report(0, line);
    return nullptr;
  }
  // The allocation takes highest indices: 4 rows of 3 points ask for 3 and 2.
  point** grid = S_getp2d(rowCount - 1, columnCount - 1, stack);
  if (!grid) {
    Report(0, line);
    return nullptr;
  }
  for (int i = 0; i < rowCount; ++i) {
    // Rows are checked as they are reached, so a missing one stops the copy midway. The partly
    // filled grid is left to the caller's stack scope.
    if (!rows[i]) {
      Report(0, line);
      return nullptr;
    }
    for (int j = 0; j < columnCount; ++j) G_vecmak(rows[i][j][0], rows[i][j][1], rows[i][j][2], &grid[i][j]);
  }
  return grid;
}

// The non-null contours of a family as library curves on the stack, with their parameters.
bool FamilyCurves(const std::vector<CContour*>& family, const std::vector<double>& parameters, stacks* stack,
                  std::vector<curve*>& curves, std::vector<double>& kept, int line) {
  for (std::size_t i = 0; i < family.size(); ++i) {
    // A null contour is skipped together with its parameter, so the two output lists stay paired:
    // contours {A, null, C} with parameters {0, 0.5, 1} give curves {A, C} with {0, 1}.
    if (!family[i]) continue;
    IwBSplineCurve* nmCurve = nullptr;
    if (!GetNmCurve(family[i], &nmCurve)) {
      Report(0, line);
      return false;
    }
    curve* c = NewNuCurveFromNm(nmCurve, stack);
    // The library curve has been made on the stack by now, so the kernel curve can go; deleting it
    // before the null test covers the failure path too.
    delete nmCurve;
    if (!c) {
      Report(0, line);
      return false;
    }
    curves.push_back(c);
    kept.push_back(parameters[i]);
  }
  // Callers pass the size minus one as highest index, so an empty family would reach the library
  // as -1.
  if (curves.empty()) {
    Report(0, line);
    return false;
  }
  return true;
}

}  // namespace

int BuildRailSkinSurface(curve** sections, int count, int flag, short k, double t, curve** rails, short p,
                         const std::vector<double>* parameters, stacks* stack, CObBrep** out) {
  if (!Check(sections && count >= 1 && out, __LINE__)) return 0;
  NuStacksScope own;
  // One rail is enough to count as railed. Without any, the parameters are ignored and both they
  // and the knots reach the library as null.
  const bool withRails = rails && (rails[0] || rails[1]);
  knotvector* knots = nullptr;
  if (withRails) {
    // Each section needs its own parameter, as the averaged knots are computed from exactly count
    // values.
    if (!Check(parameters && parameters->size() == static_cast<std::size_t>(count) && parameters->data(), __LINE__))
      return 0;
    // The highest knot index for count control points of degree p is (count - 1) + p + 1 = count +
    // p. Five sections with p = 3 give 8, that is nine knots.
    knots = S_getknt(count + p, own);
    if (!Check(knots && BuildAveragedKnots(parameters->data(), count - 1, p, knots), __LINE__)) return 0;
  }
  surface work;
  U_inisur(&work);
  short unused1 = 0, unused2 = 0;
  if (!Built(N_ascsbc(sections, count - 1, nullptr, flag ? 1 : 0, &unused1, &unused2, rails, p, t, k,
                      withRails ? parameters->data() : nullptr, knots, &work, stack, own),
             __LINE__))
    return 0;
  return Finish(&work, out, __LINE__);
}

int BuildSkinSurface(curve** sections, int count, int flagA, int flagB, short d1, short d2, double t1, double t2,
                     short k, stacks* stack, CObBrep** out) {
  if (!Check(sections && count >= 1 && out, __LINE__)) return 0;
  // The first value is lowered to the second when it is larger: 3 and 2 become 2 and 2.
  if (d1 > d2) d1 = d2;
  NuStacksScope own;
  surface work;
  U_inisur(&work);
  if (!Built(N_ascase(sections, count - 1, flagA ? 1 : 0, flagB ? 1 : 0, d1, d2, t1, t2, k, &work, stack, own),
             __LINE__))
    return 0;
  return Finish(&work, out, __LINE__);
}

int BuildSweptSurface(curve* trajectory, curve* section, CObBrep** out) {
  if (!Check(trajectory && section && out, __LINE__)) return 0;
  NuStacksScope own;
  surface work;
  U_inisur(&work);
  // The trajectory comes first and the section second; swapping them would ask for a different
  // sweep.
  if (!Built(N_asctsw(trajectory, section, &work, own), __LINE__)) return 0;
  return Finish(&work, out, __LINE__);
}

int BuildCoonsSurface(curve* c1, curve* c2, curve* c3, curve* c4, stacks* stack, CObBrep** out) {
  if (!Check(c1 && c2 && c3 && c4 && out, __LINE__)) return 0;
  NuStacksScope own;
  // The boundaries go in as two pairs, c1 with c2 and c3 with c4, so the caller's argument order
  // decides which curves face each other.
  curve* u[2] = {c1, c2};
  curve* v[2] = {c3, c4};
  surface work;
  U_inisur(&work);
  if (!Built(N_ascblc(u, v, &work, stack, own), __LINE__)) return 0;
  return Finish(&work, out, __LINE__);
}

int BuildCurveNetworkSurface(const std::vector<CContour*>& familyA, const std::vector<double>& parametersA,
                             const std::vector<CContour*>& familyB, const std::vector<double>& parametersB, short s1,
                             short s2, short s3, short s4, int flag, CObBrep** out) {
  // FamilyCurves reads the parameter at each contour's index, so the lists must be equally long,
  // counting null contours as well.
  if (!Check(out && parametersA.size() == familyA.size() && parametersB.size() == familyB.size(), __LINE__))
    return 0;
  NuStacksScope own;
  std::vector<curve*> a, b;
  std::vector<double> pa, pb;
  if (!FamilyCurves(familyA, parametersA, own, a, pa, __LINE__) ||
      !FamilyCurves(familyB, parametersB, own, b, pb, __LINE__))
    return 0;
  {
    // The inner scope ends before the surface is built, so its work memory is released early.
    // Nothing needed after this block may live on it; the family curves were placed on the outer
    // stack.
    NuStacksScope second;
    if (!Built(N_tooacc(a.data(), static_cast<long>(a.size()) - 1, 0.0, second), __LINE__) ||
        !Built(N_tooacc(b.data(), static_cast<long>(b.size()) - 1, 0.0, second), __LINE__))
      return 0;
  }
  surface work;
  U_inisur(&work);
  // Sizes are taken from the filtered lists, not from the families passed in, because null
  // contours have been dropped.
  if (!Built(N_ascgor(a.data(), pa.data(), static_cast<long>(a.size()) - 1, b.data(), pb.data(),
                      static_cast<long>(b.size()) - 1, s1, s2, s3, s4, flag ? 1 : 0, &work, own, own),
             __LINE__))
    return 0;
  return Finish(&work, out, __LINE__);
}

int FitSurfaceToTolerance(const GxVector3* const* rows, int rowCount, int columnCount, short a, short b, short c,
                          short d, double tolerance, short e, short f, CObBrep** out) {
  if (!Check(out != nullptr, __LINE__)) return 0;
  NuStacksScope own;
  // The grid shares the stack with the fit, so it remains valid until the object has been made.
  // Grid has already reported any failure when it returns null.
  point** grid = Grid(rows, rowCount, columnCount, own, __LINE__);
  if (!grid) return 0;
  surface work;
  U_inisur(&work);
  if (!Built(N_fitsae(grid, rowCount - 1, columnCount - 1, a, b, c, d, tolerance, e, f, &work, own), __LINE__))
    return 0;
  return Finish(&work, out, __LINE__);
}

int FitSurfaceToGrid(const GxVector3* const* rows, int rowCount, int columnCount, int nU, int nV, short du,
                     short dv, short g, CObBrep** out) {
  // A direction cannot have more control points than data points.
  if (!Check(out != nullptr, __LINE__) || !Check(nU <= rowCount, __LINE__) || !Check(nV <= columnCount, __LINE__) ||
      !Check(du <= nU, __LINE__) || !Check(dv <= nV, __LINE__))
    return 0;
  NuStacksScope own;
  point** grid = Grid(rows, rowCount, columnCount, own, __LINE__);
  if (!grid) return 0;
  surface work;
  U_inisur(&work);
  // All four sizes go in as highest indices: 10 rows and 8 columns fitted with 6 by 5 control
  // points are passed as 9, 7, 5 and 4.
  if (!Built(N_fitgsa(grid, rowCount - 1, columnCount - 1, nU - 1, nV - 1, du, dv, g, &work, own), __LINE__))
    return 0;
  return Finish(&work, out, __LINE__);
}

int ExtendSurfaceEdge(CObBrep* object, double distance, short a, short b, short c) {
  IwBrep* solid = object ? object->GetBrep() : nullptr;
  if (!Check(solid != nullptr, __LINE__)) return 0;
  IwTA<IwSurface*> surfaces;
  solid->GetSurfaces(surfaces);
  // The whole solid is replaced at the end, so it may hold just one surface; others would be lost.
  if (!Check(surfaces.GetSize() == 1 && surfaces[0], __LINE__)) return 0;
  IwSurface* s = surfaces[0];
  // A surface of another kind, or one closed in both directions, returns 0 without a report. The
  // latter has no free edge to extend, as with a full torus.
  if (!s->IsKindOf(IwBSplineSurface_TYPE)) return 0;
  const IwExtent2d domain = s->GetNaturalUVDomain();
  if (s->IsClosed(domain, 0) && s->IsClosed(domain, 1)) return 0;
  IwFace* face = s->GetOwner();
  // The new object is built from the surface alone, so any trimming narrower than the surface's
  // natural bounds would disappear.
  if (!Check(face && face->IsNaturallyTrimmed(), __LINE__)) return 0;
  NuStacksScope own;
  surface work, extended;
  U_inisur(&work);
  U_inisur(&extended);
  if (!Check(CopyNmSurfaceToNu(static_cast<IwBSplineSurface*>(s), own, &work), __LINE__)) return 0;
  if (!Built(N_surxsd(&work, distance, a, b, c, &extended, own, own), __LINE__)) return 0;
  // The extended surface must pass this call before an object is made from it; until then the
  // caller's object has not been touched.
  if (!Built(E_surinp(&extended, kSource), __LINE__)) return 0;
  CObBrep* made = nullptr;
  if (!MakeBrepObjectFromNuSurface(&extended, &made) || !made) {
    Report(0, __LINE__);
    return 0;
  }
  std::unique_ptr<CObBrep> temporary(made);
  // The tolerance is read before the solid is replaced and set again afterwards, so the object
  // keeps its own value whatever the replacement does to it.
  const double tolerance = object->GetTolerance();
  object->SetBrep(temporary->GetBrep(), 0);
  object->SetTolerance(tolerance, 0);
  return 1;
}
