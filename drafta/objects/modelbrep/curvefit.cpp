// Curve fitting through points: the NURBS library's fits and the kernel's re-approximation,
// handed back as new contours.
#include "objects/modelbrep/curvefit.h"

#include <memory>
#include <vector>

#include "curves/contour.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "nu/nu.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/conversions.h"

namespace {

// Turns point lists and existing contours into new contours by handing them to the NURBS library
// or the kernel and converting the result back. The point fits share one path: check the
// arguments, open a stack scope, initialise a curve record, call the library, then let Finish
// report a bad status or convert the curve while the scope is still open. Contour approximation
// first reduces a copy to points and then joins that path. The kernel route instead approximates
// through a list of parameters, and the piece splitter fills an existing target rather than making
// a contour.
constexpr char kSource[] = "drafta/objects/modelbrep/curvefit.cpp";
// Points of a curve fitted without allocating the point list.
constexpr int kLocalPoints = 300;

// AsPoints reinterprets a whole array, so the two types need the same stride; with different sizes
// every element after the first would be read from the wrong place.
static_assert(sizeof(IwVector3d) == sizeof(point), "kernel vectors are handed to the library as its points");

void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

const point* AsPoints(const IwVector3d* v) { return reinterpret_cast<const point*>(v); }

// The fitted curve as the out contour.
int Finish(short status, curve* fitted, CContour** out, int line) {
  // A nonzero library status is reported as its own code; a failed conversion afterwards is
  // reported with code 0.
  if (status != 0) {
    Report(status, line);
    return 0;
  }
  if (!NuCurveToContour(fitted, out)) {
    Report(0, line);
    return 0;
  }
  return 1;
}

}  // namespace

int NuNmApproximateContour(CObDrafta* object, int flag, int option1, double tolerance, short option2,
                           CContour** out) {
  if (!object || !out) {
    Report(0, __LINE__);
    return 0;
  }
  // Subdivide changes the contour it is called on, so it runs on a clone and the caller's object
  // keeps its shape. The clone is freed on every return path.
  std::unique_ptr<CObDrafta> copy(object->Clone());
  CContour* contour = dynamic_cast<CContour*>(copy.get());
  if (!contour) {
    Report(0, __LINE__);
    return 0;
  }
  contour->Subdivide(tolerance, 0.002);
  const int count = contour->GetNbPoints();
  if (count < 1) {
    Report(0, __LINE__);
    return 0;
  }
  std::vector<CVect4D> stored(static_cast<std::size_t>(count));
  if (contour->GetPoints(stored.data()) != count) {
    Report(0, __LINE__);
    return 0;
  }
  // Up to 300 points use the local array; from 301 on the vector supplies the memory. Both stay
  // alive until the fit below has returned.
  IwVector3d local[kLocalPoints];
  std::vector<IwVector3d> large;
  IwVector3d* points = local;
  if (count > kLocalPoints) {
    large.resize(static_cast<std::size_t>(count));
    points = large.data();
  }
  for (int i = 0; i < count; ++i) {
    const CVect4D& p = stored[static_cast<std::size_t>(i)];
    points[i].Set(p.x * p.w, p.y * p.w, p.z * p.w);
  }
  if (!NuNmFitPointsTolerance(points, count, flag, option1, tolerance, option2, out)) {
    Report(0, __LINE__);
    return 0;
  }
  return 1;
}

int NuNmFitPointsTolerance(const IwVector3d* points, int count, int flag, int option1, double tolerance,
                           short option2, CContour** out) {
  if (!points || count < 1 || option1 < 1 || !out) {
    Report(0, __LINE__);
    return 0;
  }
  NuStacksScope stack;
  curve fitted;
  U_inicur(&fitted);
  // The library takes the highest point index rather than the number of points: 10 points are
  // passed as 9. The end mode is 1 with flag on and 2 with it off.
  const short status = N_fitcae(AsPoints(points), count - 1, 0, flag ? 1 : 2, static_cast<short>(option1), tolerance,
                                option2, &fitted, stack);
  return Finish(status, &fitted, out, __LINE__);
}

int NuNmFitPointsCount(const IwVector3d* points, int count, int option, int controlCount, CContour** out) {
  // More control points than data points would leave the least-squares problem without enough
  // data, so equality is the limit.
  if (!points || count < 1 || option < 1 || controlCount < 1 || controlCount > count || !out) {
    Report(0, __LINE__);
    return 0;
  }
  NuStacksScope stack;
  curve fitted;
  U_inicur(&fitted);
  // Both sizes go in as highest indices: 20 points and 6 control points become 19 and 5.
  const short status =
      N_fitgca(AsPoints(points), count - 1, controlCount - 1, static_cast<short>(option), 2, &fitted, stack);
  return Finish(status, &fitted, out, __LINE__);
}

int NuNmFitPointsWithVectors(const IwVector3d* points, int count, const IwVector3d* vectors, int option,
                             double tolerance, CContour** out) {
  if (!points || !vectors || count < 1 || !out) {
    Report(0, __LINE__);
    return 0;
  }
  NuStacksScope stack;
  curve fitted;
  U_inicur(&fitted);
  // The library receives no length for the vectors, only the points' highest index, so the caller
  // must supply as many vectors as points.
  const short status = N_fitcca(AsPoints(points), count - 1, AsPoints(vectors), 1, static_cast<short>(option),
                                tolerance, &fitted, stack);
  return Finish(status, &fitted, out, __LINE__);
}

int NuNmApproximateCurve(CContour* contour, CContour** out, double tolerance) {
  IwBSplineCurve* made = nullptr;
  if (!out || !GetNmCurve(contour, &made)) {
    Report(0, __LINE__);
    return 0;
  }
  std::unique_ptr<IwBSplineCurve> nmCurve(made);
  const IwExtent1d interval = nmCurve->GetNaturalInterval();
  IwTA<double> parameters;
  // The list starts at the interval's lower end, takes the breaks and finishes at the upper end.
  // Exact duplicates are dropped, so breaks 0, 0.4 and 1 on the interval 0 to 1 give 0, 0.4, 1.
  parameters.Add(interval.GetMin());
  IwSolutionArray breaks;
  // A failed break search is not an error here: the approximation then runs with the two interval
  // ends alone.
  if (nmCurve->FindBreaks(interval, 1, 0, 1e-5, breaks) == IW_SUCCESS)
    for (unsigned i = 0; i < breaks.GetSize(); ++i) AddUniqueParameter(parameters, breaks[i].m_vStart[0]);
  AddUniqueParameter(parameters, interval.GetMax());
  IwContext context;
  IwBSplineCurve* approximated = nullptr;
  const IwStatus status = nmCurve->ApproximateCurve(context, parameters, tolerance, approximated);
  // Ownership is taken before the status is tested, so a curve handed back together with a failure
  // is deleted too.
  std::unique_ptr<IwBSplineCurve> result(approximated);
  if (status != IW_SUCCESS || !result) {
    Report(static_cast<int>(status == IW_SUCCESS ? 0 : status), __LINE__);
    return 0;
  }
  if (!NmCurveToContour(result.get(), out)) {
    Report(0, __LINE__);
    return 0;
  }
  return 1;
}

int AppendNuCurvePieces(CContour* target, curve* nuCurve, double tolerance) {
  if (!target || !nuCurve) {
    Report(0, __LINE__);
    return 0;
  }
  NuStacksScope stack;
  curve** pieces = nullptr;
  long last = -1;
  if (const short status = N_toocdc(nuCurve, &pieces, &last, stack)) {
    Report(status, __LINE__);
    return 0;
  }
  if (!pieces || last < 0) {
    Report(0, __LINE__);
    return 0;
  }
  const bool closed = U_iscurc(nuCurve) != 0;
  // The old points go only after the split has succeeded, so earlier failures leave the target as
  // it was. A bad piece in the loop below returns 0 with the target already partly refilled.
  target->GetPointArray().DeleteAll();
  const auto pole = [](const cpoint& c) {
    return CVect4D(c.x, c.y, c.z == NU_NOZ ? 0.0 : c.z, c.w == NU_NOW ? 1.0 : c.w);
  };
  for (long k = 0; k <= last; ++k) {
    long n = -1, m = -1;
    short p = 0;
    cpoint* pw = nullptr;
    double* knots = nullptr;
    U_curbre(pieces[k], &n, &pw, &p, &m, &knots);
    if (!pw || n < 1) {
      Report(0, __LINE__);
      target->SetFlags(1);
      return 0;
    }
    // Each piece adds its first pole only, because its last pole is the next piece's first. Two
    // curved cubic pieces give 3 + 3 + 1 = 7 points, and each flag holds 4 * 3 = 12, plus kOnCurve
    // at the ends.
    target->AddPoint(pole(pw[0]), 4 * p + CPtCtr4D::kOnCurve);
    if (!U_iscurl(pieces[k], tolerance))
      for (long i = 1; i < n; ++i) target->AddPoint(pole(pw[i]), 4 * p);
    // The last piece has no successor to supply its end pole, so it is added here.
    if (k == last) target->AddPoint(pole(pw[n]), 4 * p + CPtCtr4D::kOnCurve);
  }
  if (closed) target->ClosePath();
  target->SetFlags(1);
  return 1;
}
