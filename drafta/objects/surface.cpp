/*
 * Wraps one B-spline surface as a drawing object and builds the usual solids of revolution as such
 * surfaces. The object owns its CBSplineS, which exists from construction to destruction but may
 * be empty, without poles or knots. Motions change it in place and mark the object's box dirty.
 * The sphere, cone and torus each prepare a profile curve and hand it to Revolve, which replaces
 * the old surface; the cylinder goes through the cone.
 */
#include "objects/surface.h"

#include <cmath>
#include <vector>

#include "afx/carchive.h"
#include "afx/collections.h"
#include "curves/contour.h"
#include "geomclasses/bsplinec.h"
#include "geomclasses/bsplines.h"
#include "geomclasses/mat4x4.h"
#include "objects/exportwriter.h"
#include "objects/foreignobjects.h"
#include "objects/modelbrep/brepstream.h"
#include "objects/obbrep.h"

IMPLEMENT_SERIAL(CSurface, CObDraftaFin, 1)

namespace {

constexpr double kPi = 3.14159265358979323846;
// The weight of the middle pole that makes a quadratic arc an exact quarter circle, the cosine of
// 45 degrees. For the poles (1, 0), (1, 1), (0, 1) the middle of the arc has x = (1 + 1.41421) /
// (2 + 1.41421) = 0.7071, which is on the unit circle.
const double kCornerWeight = std::sqrt(2.0) / 2.0;

// A pole of the given weight at (x, y, z), in the stored (weighted) form.
CVect4D Weighted(double x, double y, double z, double w) { return CVect4D(x * w, y * w, z * w, w); }

// The group and the work plate reach surfaces through these hooks.
struct SurfaceHooks {
  SurfaceHooks() {
    ForeignObjectHooks h;
    SetMotionHooks<CSurface, true>(h);
    h.convertToSolid = [](CObDrafta* ob) -> CObDrafta* {
      // The cast relies on the hook being called only for objects of the surface kind it is
      // registered under. A failed conversion gives null.
      CObBrep* solid = nullptr;
      return SurfaceToBrepObject(static_cast<CSurface*>(ob), &solid) ? solid : nullptr;
    };
    SetForeignObjectHooks(ForeignKind::kSurface, h);
  }
};
// Nothing reads this object: its constructor does the registration during static initialisation,
// so removing it would leave the hooks unset.
const SurfaceHooks g_hooks;

}  // namespace

CSurface::CSurface() : m_surface(new CBSplineS) {}

// The copy gets a surface of its own, since each object deletes the one it points to.
CSurface::CSurface(const CSurface& other) : CObDraftaFin(other), m_surface(new CBSplineS) {
  m_surface->Copy(*other.m_surface);
}

CSurface::~CSurface() { delete m_surface; }

void CSurface::Serialize(CArchive& ar) {
  CObDraftaFin::Serialize(ar);
  if (ar.IsStoring()) {
    m_surface->Serialize(ar);
    return;
  }
  // Read into a surface of its own so that a damaged record leaves this one as it was.
  CBSplineS read;
  read.Serialize(ar);
  m_surface->Copy(read);
}

void CSurface::Translate(double dx, double dy, double dz) {
  SetFlags(1);
  m_surface->Translate(CVect3D(dx, dy, dz));
}

void CSurface::Scale(double factor, const CVect3D& centre) {
  SetFlags(1);
  m_surface->Scale(centre, factor, factor, factor);
}

void CSurface::ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) {
  SetFlags(1);
  m_surface->Scale(centre, sx, sy, sz);
}

int CSurface::Rotate(double angle, const CVect3D& centre) {
  SetFlags(1);
  return m_surface->RotateXY(centre, angle);
}

void CSurface::Transform(const CMat4x4& m) {
  SetFlags(1);
  m_surface->TransformHomogeneous(m);
}

CObDrafta* CSurface::Clone() { return new CSurface(*this); }

// The list receives this object itself, not a copy, and at its head, so surfaces collected one
// after another end up in reverse order.
void CSurface::CollectSurfaces(CObList& list) { list.AddHead(this); }

void CSurface::Export(CExportWriter& writer) {
  if (writer.IsAborted() || !writer.TakesSurfaces()) return;
  const CBSplineS& s = *m_surface;
  if (!s.HasNet()) return;
  const int pu = s.GetDegreeU(), pv = s.GetDegreeV();
  const int nU = s.GetNbPointsU(), nV = s.GetNbPointsV();
  // The counts are widened before the multiplication so that a large net does not overflow int.
  std::vector<double> poles(static_cast<size_t>(nU) * static_cast<size_t>(nV) * 4);
  double* out = poles.data();
  // The u index runs fastest: pole (i, j) starts at 4 * (j * nU + i), so with nU = 3 pole (1, 2)
  // starts at 28.
  for (int j = 0; j < nV; ++j)
    for (int i = 0; i < nU; ++i) {
      const CVect4D& q = s.GetControlPoint(i, j);
      *out++ = q.x;
      *out++ = q.y;
      *out++ = q.z;
      *out++ = q.w;
    }
  std::vector<double> knotsU(s.GetKnotU(0), s.GetKnotU(0) + s.GetNbKnotsU());
  std::vector<double> knotsV(s.GetKnotV(0), s.GetKnotV(0) + s.GetNbKnotsV());
  writer.BSplineSurface(pu, pv, nU, nV, poles.data(), knotsU.data(), knotsV.data());
}

// The box encloses the poles, not the exact surface, so it can be larger than the visible shape.
void CSurface::UpdateBox() {
  CVect3D lo, hi;
  m_surface->GetPoleBox(lo, hi);
  // The corners as the surface gives them: an empty surface keeps its inverted box.
  m_box.SetMin(lo);
  m_box.SetMax(hi);
  CObDraftaFin::UpdateBox();
}

// An empty surface has no knots: its range is 0 to 0.
double CSurface::GetUStart() const { return m_surface->HasNet() ? m_surface->GetUStart() : 0.0; }
double CSurface::GetUEnd() const { return m_surface->HasNet() ? m_surface->GetUEnd() : 0.0; }
double CSurface::GetVStart() const { return m_surface->HasNet() ? m_surface->GetVStart() : 0.0; }
double CSurface::GetVEnd() const { return m_surface->HasNet() ? m_surface->GetVEnd() : 0.0; }

void CSurface::IsoCurveAtU(double u, CBSplineC* out) const { m_surface->IsoCurveAtU(u, out); }
void CSurface::IsoCurveAtV(double v, CBSplineC* out) const { m_surface->IsoCurveAtV(v, out); }

// Refills the existing surface object, unlike the constructions below, which replace it.
void CSurface::Set(int pu, int pv, int closedU, int closedV, int nU, int nV, const CVect4D* poles,
                   const double* knotsU, const double* knotsV) {
  m_surface->Set(pu, pv, closedU, closedV, nU, nV, poles, knotsU, knotsV);
  SetFlags(1);
}

// ---- constructions

void CSurface::Renew() {
  // Starting from a new object keeps nothing of the former net, and any pointer taken into the old
  // surface is dead after this.
  delete m_surface;
  m_surface = new CBSplineS;
}

void CSurface::Revolve(const CBSplineC& profile, const CVect3D& axisPoint, const CVect3D& axisDirection, int full,
                       double a, double b) {
  Renew();
  m_surface->MakeRevolution(profile, axisPoint, axisDirection, full, a, b);
  SetFlags(1);
}

void CSurface::MakeRevolution(const CContour& contour, const CVect3D& axisPoint, const CVect3D& axisDirection,
                              int full, double a, double b) {
  CBSplineC profile;
  contour.ToBSpline(profile);
  Revolve(profile, axisPoint, axisDirection, full, a, b);
}

void CSurface::MakeCoons(const CContour& bottom, const CContour& top, const CContour& left, const CContour& right) {
  CBSplineC b, t, l, r;
  bottom.ToBSpline(b);
  top.ToBSpline(t);
  left.ToBSpline(l);
  right.ToBSpline(r);
  // All four curves are converted before the old surface is dropped, so an exception during a
  // conversion leaves it intact.
  Renew();
  m_surface->MakeCoons(b, t, l, r);
  SetFlags(1);
}

void CSurface::MakeSphere(const CVect3D& c, double r, int part) {
  const double w = kCornerWeight;
  CBSplineC profile;
  if (part == 1 || part == 2) {
    // Part 1 is the upper half and part 2 the lower. With the centre at the origin and r = 2, part
    // 1 runs from (2, 0, 0) by the corner (2, 0, 2) to (0, 0, 2), and the full turn about the
    // vertical axis makes a dome.
    const double s = part == 1 ? 1.0 : -1.0;
    const CVect4D poles[3] = {Weighted(c.x + r, c.y, c.z, 1.0), Weighted(c.x + r, c.y, c.z + s * r, w),
                              Weighted(c.x, c.y, c.z + s * r, 1.0)};
    const double knots[6] = {0, 0, 0, 1, 1, 1};
    profile.Set(2, 0, 3, poles, knots);
  } else {
    const CVect4D poles[5] = {Weighted(c.x, c.y, c.z + r, 1.0), Weighted(c.x + r, c.y, c.z + r, w),
                              Weighted(c.x + r, c.y, c.z, 1.0), Weighted(c.x + r, c.y, c.z - r, w),
                              Weighted(c.x, c.y, c.z - r, 1.0)};
    // A degree 2 curve needs poles + 3 knots, here 8. The double knot at 1 is where the two
    // quarter arcs meet, at the equator.
    const double knots[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    profile.Set(2, 0, 5, poles, knots);
  }
  Revolve(profile, c, CVect3D(0, 0, 1), 1, 0.0, 0.0);
}

void CSurface::MakeCylinder(const CVect3D& p, const CVect3D& d, double r, int part) {
  // A cylinder is a cone with the same radius at both ends.
  MakeCone(p, d, r, r, part);
}

void CSurface::MakeCone(const CVect3D& p, const CVect3D& d, double r1, double r2, int part) {
  // The side of the axis the profile lies on: (d.x, d.y) turned a quarter; a vertical or null
  // direction has none, and the profile then lies along x.
  const double len = std::hypot(d.x, d.y);
  // Only the horizontal part of d counts, both for the direction and for the length. For d = (0,
  // 0.1, 0) the side is (-1, 0), so a first radius of 0.02 puts the first pole 0.02 to the left of
  // p.
  const double sx = len > 0.0 ? d.x / len : 1.0, sy = len > 0.0 ? d.y / len : 0.0;
  const double nx = -sy, ny = sx;
  // With weight 1 the weighted and plain coordinates are the same, so Weighted is not needed.
  const CVect4D poles[2] = {CVect4D(p.x + r1 * nx, p.y + r1 * ny, p.z, 1.0),
                            CVect4D(p.x + d.x + r2 * nx, p.y + d.y + r2 * ny, p.z, 1.0)};
  const double knots[4] = {0, 0, 1, 1};
  CBSplineC profile;
  profile.Set(1, 0, 2, poles, knots);
  const CVect3D axis(d.x, d.y, 0.0);
  // Each half sweeps pi from the profile, in opposite senses. The profile and the axis both lie at
  // height p.z, so the halves meet in that horizontal plane.
  if (part == 1)
    Revolve(profile, p, axis, 0, 0.0, -kPi);
  else if (part == 2)
    Revolve(profile, p, axis, 0, 0.0, kPi);
  else
    Revolve(profile, p, axis, 1, 0.0, 0.0);
}

void CSurface::MakeTorus(const CVect3D& c, double a, double b, int part) {
  const double w = kCornerWeight;
  // a is the distance from the vertical axis to the middle of the tube and b the tube's radius: a
  // = 3 and b = 1 give a ring between 2 and 4 from the axis.
  const double x0 = c.x + a;
  // The tube's circle in the plane y = c.y, from the outer point round over the top.
  const CVect4D ring[9] = {Weighted(x0 + b, c.y, c.z, 1.0),     Weighted(x0 + b, c.y, c.z + b, w),
                           Weighted(x0, c.y, c.z + b, 1.0),     Weighted(x0 - b, c.y, c.z + b, w),
                           Weighted(x0 - b, c.y, c.z, 1.0),     Weighted(x0 - b, c.y, c.z - b, w),
                           Weighted(x0, c.y, c.z - b, 1.0),     Weighted(x0 + b, c.y, c.z - b, w),
                           Weighted(x0 + b, c.y, c.z, 1.0)};
  CBSplineC profile;
  if (part == 1 || part == 2) {
    const double knots[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    // Pole 4, the innermost point, ends the upper half and begins the lower one, so both halves
    // take five poles from the same array.
    profile.Set(2, 0, 5, part == 1 ? ring : ring + 4, knots);
  } else {
    // Four quarter arcs take 9 + 3 = 12 knots, with a double knot at each inner joint. The last
    // pole repeats the first, which closes the circle.
    const double knots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};
    profile.Set(2, 1, 9, ring, knots);
  }
  Revolve(profile, c, CVect3D(0, 0, 1), 1, 0.0, 0.0);
}
