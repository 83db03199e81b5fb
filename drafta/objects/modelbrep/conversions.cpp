// Conversions between the drawing's contours and surface objects, the kernel's B-spline curves
// and surfaces, and the NURBS library's records.
#include "objects/modelbrep/conversions.h"

#include <cmath>
#include <memory>
#include <vector>

#include "curves/contour.h"
#include "curves/contour_deform.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"
#include "nm/iwbspline.h"
#include "nm/iwta.h"
#include "nu/nu.h"
#include "objects/modelbrep/brepdisplay.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"
#include "objects/surface.h"

namespace {

constexpr char kSource[] = "drafta/objects/modelbrep/conversions.cpp";

void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

// A NURBS-library control point as a drawing pole: no z gives 0, no weight gives 1.
CVect4D PoleOf(const cpoint& c) {
  // The coordinates stay multiplied by the weight, as control points and drawing poles both hold
  // them; MakeNmCurve divides where it needs the plain point.
  return CVect4D(c.x, c.y, c.z == NU_NOZ ? 0.0 : c.z, c.w == NU_NOW ? 1.0 : c.w);
}

// The knots as one flat vector: each distinct value repeated by its multiplicity. False when
// the multiplicities do not add up to count.
bool ExpandKnots(const IwTA<double>& values, const IwTA<unsigned long>& multiplicities, std::size_t count,
                 std::vector<double>& out) {
  out.clear();
  if (values.GetSize() != multiplicities.GetSize()) return false;
  for (unsigned i = 0; i < values.GetSize(); ++i) {
    if (multiplicities[i] > count - out.size()) return false;
    out.insert(out.end(), multiplicities[i], values[i]);
  }
  return out.size() == count;
}

// The B-spline form of a NURBS-library surface record: poles (i, j) at i + nU·j.
struct SurfaceData {
  int degreeU = 0, degreeV = 0, nU = 0, nV = 0;
  std::vector<CVect4D> poles;
  // Both knot pointers are borrowed from the record, unlike the poles, which are copied, so they
  // hold only as long as the record does.
  const double* knotsU = nullptr;
  const double* knotsV = nullptr;
};

// False when the record is not a whole surface (counts, degrees and knots that do not agree).
bool ReadSurface(const surface* s, SurfaceData& out) {
  if (!s || !s->net || !s->net->Pw || !s->knu || !s->knv || !s->knu->U || !s->knv->U) return false;
  const long n = s->net->n, m = s->net->m;
  // n and m are last indices, not counts. With 4 poles in u and degree 3, n is 3 and the last knot
  // index must be 3 + 3 + 1 = 7, which is eight knots. The checks come before the first write, so
  // a refused record leaves out as it was.
  if (s->p < 1 || s->q < 1 || n < s->p || m < s->q) return false;
  if (s->knu->m != n + s->p + 1 || s->knv->m != m + s->q + 1) return false;
  out.degreeU = s->p;
  out.degreeV = s->q;
  out.nU = static_cast<int>(n + 1);
  out.nV = static_cast<int>(m + 1);
  out.poles.resize(static_cast<std::size_t>(out.nU) * static_cast<std::size_t>(out.nV));
  // The net is indexed by u and then v, while the flat array runs through u first: in a net of 4
  // by 3, pole (1, 2) goes to 1 + 4 * 2 = 9.
  for (long i = 0; i <= n; ++i)
    for (long j = 0; j <= m; ++j) out.poles[static_cast<std::size_t>(i + out.nU * j)] = PoleOf(s->net->Pw[i][j]);
  out.knotsU = s->knu->U;
  out.knotsV = s->knv->U;
  return true;
}

CContour* ContourFromSpline(const CBSplineC& spline) {
  auto contour = std::make_unique<CContour>();
  contour->FromBSpline(spline);
  // A contour that took no points from the spline is freed here and returned as null; the callers
  // report it.
  if (contour->GetNbPoints() == 0) return nullptr;
  return contour.release();
}

}  // namespace

IwBSplineCurve* MakeNmCurve(CContour* contour) {
  if (!contour) {
    Report(0, __LINE__);
    return nullptr;
  }
  CBSplineC spline;
  contour->ToBSpline(spline);
  const int count = spline.GetNbPoles(), degree = spline.GetDegree();
  // Exactly count + degree + 1 knots are used below, so fewer are refused and any beyond that
  // number are ignored.
  if (count < 2 || degree < 1 || spline.GetNbKnots() < count + degree + 1) {
    Report(0, __LINE__);
    return nullptr;
  }
  IwTA<IwPoint3d> points;
  IwTA<double> weights;
  points.ReSize(static_cast<unsigned>(count));
  weights.ReSize(static_cast<unsigned>(count));
  bool rational = false;
  for (int i = 0; i < count; ++i) {
    const CVect4D& pole = spline.GetPoint(i);
    // A weight within 1e-12 of 1 is taken as exactly 1, so rounding alone does not make the curve
    // rational. Any other pole is divided: (2, 4, 0, 2) becomes the point (1, 2, 0) with weight 2,
    // and one such pole is enough for the whole weight list to be passed on.
    if (std::fabs(pole.w - 1) < 1e-12) {
      points[i] = IwPoint3d(pole.x, pole.y, pole.z);
      weights[i] = 1.0;
    } else {
      if (pole.w == 0) {  // a pole at infinity has no cartesian point
        Report(0, __LINE__);
        return nullptr;
      }
      points[i] = IwPoint3d(pole.x / pole.w, pole.y / pole.w, pole.z / pole.w);
      weights[i] = pole.w;
      rational = true;
    }
  }
  IwTA<double> values;
  IwTA<unsigned long> multiplicities;
  // The kernel takes distinct knots with their multiplicities: 0, 0, 0, 0, 1, 1, 1, 1 becomes the
  // values 0 and 1, four times each.
  BuildKnotMultiplicities(spline.GetKnots(), count + degree + 1, values, &multiplicities);
  IwContext context;
  IwBSplineCurve* result = nullptr;
  const IwStatus status = IwBSplineCurve::CreateCanonical(context, 3, degree, points, IW_CF_UNKNOWN, multiplicities,
                                                          values, IW_KT_NONUNIFORM, rational ? &weights : nullptr,
                                                          nullptr, result);
  // A success status without a curve is a failure too, reported with code 0 because the status has
  // nothing to tell.
  if (status != IW_SUCCESS || !result) {
    delete result;
    Report(static_cast<int>(status == IW_SUCCESS ? 0 : status), __LINE__);
    return nullptr;
  }
  return result;
}

CContour* MakeContourFromNm(IwBSplineCurve* nmCurve) {
  if (!nmCurve) {
    Report(0, __LINE__);
    return nullptr;
  }
  BrepDisplayForm form;
  // The infinite bounds put no limit of their own on the range. Fewer than two poles make no
  // curve, even when the status is a success. The kernel curve stays the caller's.
  const IwStatus status = BrepCurveDisplayForm(nmCurve, -HUGE_VAL, HUGE_VAL, form);
  if (status != IW_SUCCESS || form.poles.size() < 2) {
    Report(static_cast<int>(status == IW_SUCCESS ? 0 : status), __LINE__);
    return nullptr;
  }
  const int closed = nmCurve->IsClosed(nmCurve->GetNaturalInterval(), 0.0) ? 1 : 0;
  const CBSplineC spline(form.degree, closed, static_cast<int>(form.poles.size()), form.poles.data(), form.knots.data());
  CContour* contour = ContourFromSpline(spline);
  if (!contour) Report(0, __LINE__);
  return contour;
}

CContour* MakeContourFromNu(curve* nuCurve) {
  long n = -1, m = -1;
  short p = 0;
  cpoint* pw = nullptr;
  double* knots = nullptr;
  // A null curve skips the call and keeps the starting values, so the check below refuses it
  // together with incomplete records. A curve of degree 2 with 5 poles passes with n = 4 and m =
  // 7.
  if (nuCurve) U_curbre(nuCurve, &n, &pw, &p, &m, &knots);
  if (!pw || !knots || p < 1 || n < p || m != n + p + 1) {
    Report(0, __LINE__);
    return nullptr;
  }
  std::vector<CVect4D> poles(static_cast<std::size_t>(n + 1));
  for (long i = 0; i <= n; ++i) poles[static_cast<std::size_t>(i)] = PoleOf(pw[i]);
  const int closed = U_iscurc(nuCurve) ? 1 : 0;
  const CBSplineC spline(p, closed, static_cast<int>(n + 1), poles.data(), knots);
  CContour* contour = ContourFromSpline(spline);
  if (!contour) Report(0, __LINE__);
  return contour;
}

curve* MakeNuCurve(CContour* contour, stacks* stack) {
  std::unique_ptr<IwBSplineCurve> nmCurve(MakeNmCurve(contour));
  if (!nmCurve) {
    Report(0, __LINE__);
    return nullptr;
  }
  // S_getcur takes last indices, hence the two subtractions. The copy is needed because the kernel
  // curve is deleted on return and its record with it, while the result has to live as long as the
  // caller's stack.
  curve* out = S_getcur(nmCurve->GetNumberControlPoints() - 1, static_cast<short>(nmCurve->GetDegree()),
                        nmCurve->GetNumberNaturalKnots() - 1, stack);
  if (!out) {
    Report(0, __LINE__);
    return nullptr;
  }
  const curve* record = nmCurve->GetGwNurbPointer();
  if (!record) {
    Report(0, __LINE__);
    return nullptr;
  }
  if (const short status = U_curcop(record, out, stack)) {
    Report(status, __LINE__);
    return nullptr;
  }
  return out;
}

surface* MakeNuSurface(CSurface* surfaceObject, stacks* stack) {
  const CBSplineS* s = surfaceObject ? surfaceObject->GetBrep() : nullptr;
  if (!s) {
    Report(0, __LINE__);
    return nullptr;
  }
  const long k1 = s->GetNbPointsU() - 1, k2 = s->GetNbPointsV() - 1;
  const short m1 = static_cast<short>(s->GetDegreeU()), m2 = static_cast<short>(s->GetDegreeV());
  // k1 and k2 are last indices, so a direction needs k + degree + 2 knots: 4 control points of
  // degree 3 give 3 + 3 + 2 = 8.
  if (k1 < m1 || k2 < m2 || m1 < 1 || m2 < 1 || s->GetNbKnotsU() != k1 + m1 + 2 ||
      s->GetNbKnotsV() != k2 + m2 + 2) {
    Report(0, __LINE__);
    return nullptr;
  }
  // These two tables are taken from the caller's stack and stay there until it closes, also when a
  // later step fails.
  point** points = S_getp2d(k1, k2, stack);
  double** weights = S_getr2d(k1, k2, stack);
  if (!points || !weights) {
    Report(0, __LINE__);
    return nullptr;
  }
  for (long i = 0; i <= k1; ++i) {
    for (long j = 0; j <= k2; ++j) {
      const CVect4D& pole = s->GetControlPoint(static_cast<int>(i), static_cast<int>(j));
      // The IGES entity 128 keeps weights and plain points apart, so a pole that carries its
      // weight in its coordinates is divided before it is passed on.
      double x = pole.x, y = pole.y, z = pole.z;
      const double w = pole.w;
      // A weight of 0 or below goes to the entity as it is, with its point undivided.
      if (w > 0 && std::fabs(w - 1) >= 1e-12) {
        x /= w;
        y /= w;
        z /= w;
      }
      weights[i][j] = w;
      G_vecmak(x, y, z, &points[i][j]);
    }
  }
  // The library builds its surface on this stack, which closes at return; that is why the result
  // is copied into a record on the caller's stack before the function ends.
  NuStacksScope own;
  surface work;
  U_inisur(&work);
  if (const short status = N_igs128(k1, k2, m1, m2, s->GetKnotU(0), s->GetKnotV(0), weights, points, s->GetUStart(),
                                    s->GetUEnd(), s->GetVStart(), s->GetVEnd(), &work, own)) {
    Report(status, __LINE__);
    return nullptr;
  }
  surface* out = S_getsur(k1, k2, m1, m2, s->GetNbKnotsU() - 1, s->GetNbKnotsV() - 1, stack);
  if (!out) {
    Report(0, __LINE__);
    return nullptr;
  }
  if (const short status = U_surcop(&work, out, stack)) {
    Report(status, __LINE__);
    return nullptr;
  }
  return out;
}

IwBSplineSurface* MakeNmSurface(CSurface* surfaceObject) {
  NuStacksScope own;
  surface* record = MakeNuSurface(surfaceObject, own);
  if (!record) {
    Report(0, __LINE__);
    return nullptr;
  }
  IwContext context;
  std::unique_ptr<IwBSplineSurface> result(new (context) IwBSplineSurface(context, *record));
  // Until release() the pointer owns the surface, so one that the kernel finds invalid is deleted
  // on the way out.
  if (!result->IsValid()) {
    Report(0, __LINE__);
    return nullptr;
  }
  return result.release();
}

CSurface* MakeSurfaceFromNu(surface* nuSurface) {
  SurfaceData data;
  if (!ReadSurface(nuSurface, data)) {
    Report(0, __LINE__);
    return nullptr;
  }
  auto object = std::make_unique<CSurface>();
  object->SetBSpline(data.degreeU, data.degreeV, 0, 0, data.nU, data.nV, data.poles.data(), data.knotsU,
                     data.knotsV);
  return object.release();
}

CSurface* MakeSurfaceFromNm(IwBSplineSurface* nmSurface) {
  // The record remains part of the kernel surface, so nothing is freed here. A null surface and a
  // surface without a record end in the same report.
  surface* record = nmSurface ? nmSurface->GetGwNurbPointer() : nullptr;
  if (!record) {
    Report(0, __LINE__);
    return nullptr;
  }
  return MakeSurfaceFromNu(record);
}

int NmSurfaceToSurface(IwBSplineSurface* nmSurface, CBSplineS** out) {
  surface* record = nmSurface ? nmSurface->GetGwNurbPointer() : nullptr;
  SurfaceData data;
  // out is checked together with the record, before anything is allocated. The overload with a
  // CSurface** wraps the same data in a drawing object; this one gives the bare B-spline surface,
  // which the caller owns.
  if (!out || !record || !ReadSurface(record, data)) {
    Report(0, __LINE__);
    return 0;
  }
  *out = new CBSplineS(data.degreeU, data.degreeV, 0, 0, data.nU, data.nV, data.poles.data(), data.knotsU,
                       data.knotsV);
  return 1;
}

// ---- the reporting wrappers

namespace {
template <class T>
int Wrap(T* result, T** out, int line) {
  // The conversion has already run when out is looked at, so with a null out its result is deleted
  // here instead of leaking; deleting a null result does nothing. On failure *out is not written,
  // and this report follows the converter's own.
  if (!result || !out) {
    delete result;
    Report(0, line);
    return 0;
  }
  *out = result;
  return 1;
}
}  // namespace

int GetNmCurve(CContour* contour, IwBSplineCurve** out) { return Wrap(MakeNmCurve(contour), out, __LINE__); }
int NmCurveToContour(IwBSplineCurve* nmCurve, CContour** out) {
  return Wrap(MakeContourFromNm(nmCurve), out, __LINE__);
}
int NuCurveToContour(curve* nuCurve, CContour** out) { return Wrap(MakeContourFromNu(nuCurve), out, __LINE__); }
int GetNmSurface(CSurface* surfaceObject, IwBSplineSurface** out) {
  return Wrap(MakeNmSurface(surfaceObject), out, __LINE__);
}
int NmSurfaceToSurface(IwBSplineSurface* nmSurface, CSurface** out) {
  return Wrap(MakeSurfaceFromNm(nmSurface), out, __LINE__);
}
int NuSurfaceToSurface(surface* nuSurface, CSurface** out) {
  return Wrap(MakeSurfaceFromNu(nuSurface), out, __LINE__);
}

int GetNuCurve(CContour* contour, curve** out, stacks* stack) {
  curve* result = MakeNuCurve(contour, stack);  // lives on the stack: never deleted here
  // Wrap does not fit here because it deletes what it cannot hand over. With a null out the record
  // simply stays on the stack until that closes.
  if (!result || !out) {
    Report(0, __LINE__);
    return 0;
  }
  *out = result;
  return 1;
}

int GetNuSurface(CSurface* surfaceObject, surface** out, stacks* stack) {
  surface* result = MakeNuSurface(surfaceObject, stack);
  // As in GetNuCurve, the surface belongs to the stack, so a failure frees nothing and leaves *out
  // unwritten.
  if (!result || !out) {
    Report(0, __LINE__);
    return 0;
  }
  *out = result;
  return 1;
}
