// Builders of elementary surfaces as one-face B-rep objects.
#include "objects/modelbrep/elemsurf.h"

#include <memory>

#include "gx/gx.h"
#include "gx/gxscalar.h"
#include "nm/iwbspline.h"
#include "nu/nu.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"
#include "objects/modelbrep/brepstream.h"
#include "objects/modelbrep/conversions.h"

namespace {

// Builds elementary surfaces and wraps each one as a new B-rep object. Apart from the bilinear
// patch, which the kernel makes, the builders follow one sequence: Check the arguments, open a
// stack scope, initialise a surface record, call the library with angles turned into degrees, and
// pass its status through Built. Finish then moves the surface if a centre is given and makes the
// object. The scope has to stay open until Finish returns, because the record's data lives on that
// stack.
constexpr char kSource[] = "drafta/objects/modelbrep/elemsurf.cpp";
// This is 180 / pi, the factor from radians to degrees: an angle of pi / 2 reaches the library as
// 90.
constexpr double kDegrees = 57.29577951308232;
constexpr double kPi = 3.141592653589793;

void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

point NuPoint(const GxVector3& v) {
  point p;
  G_vecmak(v[0], v[1], v[2], &p);
  return p;
}

// A library status: 0 goes on, anything else is reported and stops the builder.
bool Built(short status, int line) {
  if (status == 0) return true;
  Report(status, line);
  return false;
}

// The surface record, moved by the centre when asked, as a new object in out.
int Finish(surface* s, const GxVector3* centre, CObBrep** out, int line) {
  // Only the ellipsoid, hyperboloid and paraboloid pass a centre: their library calls take no
  // position, so the finished surface is translated here, before the object is made from it.
  if (centre) {
    const point d = NuPoint(*centre);
    if (!Built(N_surtrl(s, &d), line)) return 0;
  }
  CObBrep* made = nullptr;
  // The result goes into a local first, so out is written only once an object really exists.
  if (!MakeBrepObjectFromNuSurface(s, &made) || !made) {
    Report(0, line);
    return 0;
  }
  *out = made;
  return 1;
}

// Returning the tested value lets callers chain checks with ||: the first failure is reported with
// its own line and the later ones are not evaluated.
bool Check(bool ok, int line) {
  if (!ok) Report(0, line);
  return ok;
}

}  // namespace

int BrepCreateBilinearSurface(const GxVector3& c1, const GxVector3& c2, const GxVector3& c3, const GxVector3& c4,
                              CObBrep** out) {
  if (!Check(out != nullptr, __LINE__)) return 0;
  IwContext context;
  IwBSplineSurface* patch = nullptr;
  const IwStatus status =
      IwBSplineSurface::CreateBilinearSurface(context, IwPoint3d(c1[0], c1[1], c1[2]), IwPoint3d(c2[0], c2[1], c2[2]),
                                              IwPoint3d(c3[0], c3[1], c3[2]), IwPoint3d(c4[0], c4[1], c4[2]), patch);
  // The patch is held before the status test and never released, so it is deleted on success as
  // well as on failure.
  std::unique_ptr<IwBSplineSurface> owned(patch);
  if (status != IW_SUCCESS || !patch) {
    Report(static_cast<int>(status == IW_SUCCESS ? 0 : status), __LINE__);
    return 0;
  }
  CObBrep* made = nullptr;
  if (!MakeBrepObjectFromSurface(patch, &made) || !made) {
    Report(0, __LINE__);
    return 0;
  }
  *out = made;
  return 1;
}

int BrepCreateCone(const GxVector3& origin, const GxVector3& first, const GxVector3& second, double radius0,
                   double radius1, double angle0, double angle1, double height, short option1, short option2,
                   CObBrep** out) {
  GxVector3 x, y;
  // The order matters: x and y are filled by the two unit-vector checks before the cross product
  // reads them. Parallel directions give a zero cross product, which leaves no cone axis, and are
  // refused.
  if (!Check(out != nullptr, __LINE__) || !Check(BrepGxUnitVector(first, x), __LINE__) ||
      !Check(BrepGxUnitVector(second, y), __LINE__) || !Check(!GxIsZero(GxCross(x, y).Length()), __LINE__))
    return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  const point o = NuPoint(origin), px = NuPoint(x), py = NuPoint(y);
  // The library gets the unit directions, so the lengths of first and second have no effect on the
  // size; only the radii and the height set it.
  if (!Built(N_cmsccp(&o, &px, &py, radius0, radius1, angle0 * kDegrees, angle1 * kDegrees, height, option1,
                      option2, &s, stack),
             __LINE__))
    return 0;
  return Finish(&s, nullptr, out, __LINE__);
}

int BrepCreateSphere(const GxVector3& centre, double radius, double angle0, double angle1, double revolution,
                     short option1, short option2, CObBrep** out) {
  // Latitudes must satisfy 0 <= angle0 < angle1 <= pi. The limits are compared without a
  // tolerance, so an angle1 even slightly above kPi is refused. The full range 0 to pi goes to the
  // library as 0 to 180.
  if (!Check(out != nullptr, __LINE__) || !Check(radius > GxGetZero(), __LINE__) ||
      !Check(revolution > 0, __LINE__) || !Check(angle0 >= 0, __LINE__) || !Check(angle1 <= kPi, __LINE__) ||
      !Check(angle0 < angle1, __LINE__))
    return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  const point c = NuPoint(centre);
  if (!Built(N_cmssph(&c, radius, angle0 * kDegrees, angle1 * kDegrees, revolution * kDegrees, option1, option2, &s,
                      stack),
             __LINE__))
    return 0;
  return Finish(&s, nullptr, out, __LINE__);
}

int BrepCreateTorus(const GxVector3& centre, const GxVector3& axis, const GxVector3& reference, double radius,
                    double angle0, double angle1, double revolution, short option1, short option2, CObBrep** out) {
  GxVector3 direction;
  // The direction is computed only to refuse an axis point that coincides with the centre; the
  // library receives the two points themselves.
  if (!Check(out != nullptr, __LINE__) || !Check(revolution > 0, __LINE__) ||
      !Check(radius > GxGetZero(), __LINE__) || !Check(BrepGxUnitVector(axis - centre, direction), __LINE__))
    return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  const point c = NuPoint(centre), a = NuPoint(axis), r = NuPoint(reference);
  if (!Built(N_cmstor(&c, &a, &r, radius, angle0 * kDegrees, angle1 * kDegrees, revolution * kDegrees, option1,
                      option2, &s, stack),
             __LINE__))
    return 0;
  return Finish(&s, nullptr, out, __LINE__);
}

int BrepCreateRevolution(CContour* profile, const GxVector3& axis1, const GxVector3& axis2, double angle,
                         short option, CObBrep** out) {
  if (!Check(out != nullptr, __LINE__) || !Check(angle > 0, __LINE__)) return 0;
  NuStacksScope stack;
  curve* nuCurve = nullptr;
  // The profile is converted onto this function's own stack, so it stays valid through the
  // revolution and is released with everything else on return.
  if (!GetNuCurve(profile, &nuCurve, stack)) {
    Report(0, __LINE__);
    return 0;
  }
  surface s;
  U_inisur(&s);
  const point p1 = NuPoint(axis1), p2 = NuPoint(axis2);
  if (!Built(N_cmsrev(nuCurve, &p1, &p2, angle * kDegrees, option, &s, stack), __LINE__)) return 0;
  return Finish(&s, nullptr, out, __LINE__);
}

int BrepCreateEllipsoid(GxVector3 centre, double x, double y, double z, double angle0, double angle1,
                        double revolution, short option1, short option2, CObBrep** out) {
  // The semi-axes must each exceed the zero tolerance, since a flat ellipsoid has no proper
  // surface. The latitude limits are those of the sphere.
  if (!Check(out != nullptr, __LINE__) || !Check(x > GxGetZero(), __LINE__) || !Check(y > GxGetZero(), __LINE__) ||
      !Check(z > GxGetZero(), __LINE__) || !Check(angle0 >= 0, __LINE__) || !Check(angle1 <= kPi, __LINE__) ||
      !Check(angle0 < angle1, __LINE__))
    return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  // The surface is built without a position; the centre is applied afterwards by Finish.
  if (!Built(N_cmsell(x, y, z, angle0 * kDegrees, angle1 * kDegrees, revolution * kDegrees, option1, option2, &s,
                      stack),
             __LINE__))
    return 0;
  return Finish(&s, &centre, out, __LINE__);
}

int BrepCreateHyperboloid(const GxVector3& centre, double a, double b, double c, double h, double angle,
                          short option, CObBrep** out) {
  if (!Check(out != nullptr, __LINE__)) return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  // The four dimensions go to the library as given, and its status decides whether they are
  // accepted.
  if (!Built(N_cmshyp(a, b, c, h, angle * kDegrees, option, &s, stack), __LINE__)) return 0;
  return Finish(&s, &centre, out, __LINE__);
}

int BrepCreateParaboloid(const GxVector3& centre, double a, double b, double h, double angle, short option,
                         CObBrep** out) {
  // Both a and b are divisors in the surface's equation, so neither may be zero. With a = b = 2
  // and h = 1 the rim is a circle of radius 2.
  if (!Check(out != nullptr, __LINE__) || !Check(a > GxGetZero(), __LINE__) || !Check(b > GxGetZero(), __LINE__))
    return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  if (!Built(N_cmspar(a, b, h, angle * kDegrees, option, &s, stack), __LINE__)) return 0;
  return Finish(&s, &centre, out, __LINE__);
}

int BrepCreateRuledSurface(curve* curve1, curve* curve2, short option, int useRuled, stacks* caller, CObBrep** out) {
  if (!Check(out != nullptr, __LINE__) || !Check(curve1 != nullptr, __LINE__) || !Check(curve2 != nullptr, __LINE__))
    return 0;
  NuStacksScope stack;
  surface s;
  U_inisur(&s);
  // The caller's stack is used only by the second ruling, which takes it besides the local one;
  // with useRuled on it is never read.
  const short status =
      useRuled ? N_cmsrul(curve1, curve2, option, &s, stack) : N_cmsrls(curve1, curve2, option, &s, caller, stack);
  if (!Built(status, __LINE__)) return 0;
  return Finish(&s, nullptr, out, __LINE__);
}
