// Export direction: the markers, curves and solids of the caller's list, sorted by the host's
// type queries, become kernel points, B-spline curves, B-spline surfaces and B-reps in
// millimetres, which the IGES library writes to the file.
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Iges/HwIges.h"
#include "Iges/HwTSLibIges.h"
#include "afx/collections.h"
#include "cam/exchange.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "surfin.h"

using exchange::IgesImportOptions;

namespace {

// Sorts the caller's objects into points, curves, surfaces and B-reps, scales them from metres to
// millimetres and passes them to the IGES writer in one call. The host functions are resolved
// first, and nothing is converted unless all of them are found. An object or contour that cannot
// be converted is skipped and the rest are still written. The converted geometry stays owned by
// one local structure until the writer has returned.
constexpr double kSurfinMillimetres = 1000.0;

struct SurfinExportHost {
  IwBrep* (*brepOf)(void*) = nullptr;        // 100
  int (*isBrep)(void*) = nullptr;            // 101
  int (*isUntrimmed)(void*) = nullptr;       // 102
  int (*contourCount)(void*) = nullptr;      // 200
  void* (*contour)(void*, int) = nullptr;    // 201
  int (*isCurve)(void*) = nullptr;           // 202
  IwVector3d (*position)(void*) = nullptr;   // 300
  int (*isMarker)(void*) = nullptr;          // 301
  int (*contourSpline)(void*, int*, int*, IwTA<IwVector3d>&, IwTA<double>&, IwTA<double>&) = nullptr;  // 405

  template <class F>
  static bool Take(F& f, int id) {
    // The cast takes the signature from the member's declaration, so that declaration must match
    // the host function behind the id.
    f = reinterpret_cast<F>(surfin::Host(id));
    return f != nullptr;
  }
  bool Load() {
    // Stops at the first id without a function and leaves the later members null, so nothing may
    // be called through the structure after a false result.
    return Take(brepOf, 100) && Take(isBrep, 101) && Take(isUntrimmed, 102) && Take(contourCount, 200) &&
           Take(contour, 201) && Take(isCurve, 202) && Take(position, 300) && Take(isMarker, 301) &&
           Take(contourSpline, 405);
  }
};

const IwVector3d kSurfinScale(kSurfinMillimetres, kSurfinMillimetres, kSurfinMillimetres);

// The contour as a kernel curve in millimetres; null when it cannot be had.
IwBSplineCurve* SurfinContourCurve(const SurfinExportHost& host, IwContext& context, void* contour) {
  int degree = 0, flags = 0;
  IwTA<IwVector3d> poles;
  IwTA<double> weights, flat;
  if (!contour || !host.contourSpline(contour, &degree, &flags, poles, weights, flat)) return nullptr;
  const unsigned n = poles.GetSize();
  // A flat knot vector holds poles + degree + 1 values: 4 poles of degree 3 need 8 knots, such as
  // 0,0,0,0,1,1,1,1. This also keeps &flat[0] below from touching an empty array.
  if (degree < 1 || n < unsigned(degree) + 1 || flat.GetSize() != n + unsigned(degree) + 1) return nullptr;
  if (weights.GetSize() != 0 && weights.GetSize() != n) return nullptr;
  std::vector<double> distinct;
  std::vector<unsigned long> multiplicities;
  surfin::KnotMultiplicities(&flat[0], static_cast<int>(flat.GetSize()), distinct, multiplicities);
  IwTA<double> knots;
  IwTA<unsigned long> mults;
  for (size_t i = 0; i < distinct.size(); ++i) {
    knots.Add(distinct[i]);
    mults.Add(multiplicities[i]);
  }
  // Weights that all lie within 1e-12 of 1 are dropped, and the curve is created as a non-rational
  // one.
  bool rational = false;
  for (unsigned i = 0; i < weights.GetSize(); ++i)
    if (std::fabs(weights[i] - 1.0) >= 1e-12) rational = true;
  IwBSplineCurve* curve = nullptr;
  if (IwBSplineCurve::CreateCanonical(context, 3, degree, poles, IW_CF_UNKNOWN, mults, knots, IW_KT_NONUNIFORM,
                                      rational ? &weights : nullptr, nullptr, curve) != IW_SUCCESS ||
      !curve)
    return nullptr;
  // Until the curve is returned it belongs to this function, so a failed scaling has to delete it.
  if (curve->Transform(IwAxis2Placement(), &kSurfinScale) != IW_SUCCESS) {
    delete curve;
    return nullptr;
  }
  return curve;
}

struct SurfinWritten {
  IwTA<IwVector3d> points;
  IwTA<IwCurve*> curves;
  IwTA<IwSurface*> surfaces;
  IwTA<IwBrep*> breps;
  // The arrays above hold bare pointers; these two lists own the objects behind them and free them
  // when the structure goes.
  std::vector<std::unique_ptr<IwObject>> owned;
  std::vector<std::unique_ptr<IwBrep>> ownedBreps;
};

}  // namespace

namespace surfin {

void KnotMultiplicities(const double* knots, int count, std::vector<double>& distinct,
                        std::vector<unsigned long>& multiplicities) {
  distinct.clear();
  multiplicities.clear();
  for (int i = 0; i < count; ++i) {
    // Compares with the value that opened the run, not with the previous knot, so small steps
    // cannot drift on unnoticed: 0, 6e-13, 1.2e-12 gives 0 twice and then a new value.
    if (distinct.empty() || std::fabs(knots[i] - distinct.back()) >= 1e-12) {
      distinct.push_back(knots[i]);
      multiplicities.push_back(1);
    } else {
      ++multiplicities.back();
    }
  }
}

int ExportIges(const char* path, void* objects, IgesImportOptions& options) {
  auto& list = *static_cast<CObList*>(objects);
  if (list.IsEmpty()) return 0;
  if (!options.points && !options.curves && !options.surfaces && !options.trimmedSurfaces) return 0;
  SurfinExportHost host;
  if (!host.Load()) {
    if (options.message) options.message("The program's IGES functions do not match this IGES plug-in.");
    return 0;
  }
  // Declared before the results, so it is destroyed after the geometry created in it.
  IwContext context;
  SurfinWritten out;
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    void* object = list.GetNext(pos);
    if (!object) continue;
    if (host.isMarker(object)) {
      if (!options.points) continue;
      const IwVector3d p = host.position(object);
      // A marker with DBL_MAX in all three coordinates is taken as having no position.
      if (p.x() == DBL_MAX && p.y() == DBL_MAX && p.z() == DBL_MAX) continue;
      out.points.Add(p * kSurfinMillimetres);
    } else if (host.isCurve(object)) {
      if (!options.curves) continue;
      const int count = host.contourCount(object);
      for (int i = 0; i < count; ++i) {
        IwBSplineCurve* curve = SurfinContourCurve(host, context, host.contour(object, i));
        if (!curve) continue;
        out.owned.emplace_back(curve);
        out.curves.Add(curve);
      }
    } else if (host.isBrep(object)) {
      const IwBrep* solid = host.brepOf(object);
      if (!solid) continue;
      const bool untrimmed = host.isUntrimmed(object) == 1;
      if (untrimmed ? !options.surfaces : !options.trimmedSurfaces) continue;
      // A scaled copy; an untrimmed solid gives its surfaces, the others the solid itself.
      auto copy = std::make_unique<IwBrep>(context, *solid);
      if (copy->Transform(IwAxis2Placement(), &kSurfinScale) != IW_SUCCESS) continue;
      // The tolerance is a length and must grow with the geometry: 1e-6 m becomes 1e-3 mm.
      copy->SetTolerance(copy->GetTolerance() * kSurfinMillimetres);
      if (untrimmed) {
        IwTA<IwSurface*> surfaces;
        copy->GetSurfaces(surfaces);
        for (unsigned i = 0; i < surfaces.GetSize(); ++i) {
          auto* spline = dynamic_cast<IwBSplineSurface*>(surfaces[i]);
          if (!spline) continue;
          // The scaled solid is freed at the end of this pass, so each surface is duplicated to
          // outlive it.
          auto* mine = new IwBSplineSurface(context, *spline);
          out.owned.emplace_back(mine);
          out.surfaces.Add(mine);
        }
      } else {
        out.breps.Add(copy.get());
        out.ownedBreps.push_back(std::move(copy));
      }
    }
  }
  HwMessageLogger logger{HwStdString(options.logPath)};
  // A kind that was not asked for goes in as null, not as an empty array.
  const long status =
      hwiges_WriteIges(path, logger, options.points ? &out.points : nullptr, options.curves ? &out.curves : nullptr,
                       options.surfaces ? &out.surfaces : nullptr, options.trimmedSurfaces ? &out.breps : nullptr,
                       nullptr);
  return status == 1000 ? 1 : 0;
}

}  // namespace surfin
