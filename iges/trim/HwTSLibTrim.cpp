// The trimming context and the surface for trimming: continuity, singular edges, narrow
// surfaces, planarity and distances on the surface.
#include "trim/HwTSLibTrim.h"

#include "Iges/HwStatus.h"
#include "nm/iwbrep.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {
// Prepares the surface that a trimmed surface is built on and answers questions about it for the
// trim loops. SetupSurface takes ownership of a surface, grades its continuity and runs
// FindSingularities, which tests the four boundary lines for stretches that collapse to a point
// and may shrink the 3D tolerance held in the shared context. Later steps read that tolerance and
// the list of singularities, so setup has to come before them. Moving the seam of a closed surface
// sends it through setup again, because the list is tied to the current domain. Failures come back
// as status codes, and a surface is ready once IsSetUp is true.
const char* const kUnit = "HwTSLibTrim.cpp";

// The ladders of the search are the distinct knot values, strictly ascending.
bool IsAscending(const IwTA<double>& values) {
  // The negated comparison also rejects NaN, which an ordinary test for a descending pair would
  // let through. A list of no or one value passes, so callers test the size themselves.
  for (unsigned i = 1; i < values.GetSize(); ++i)
    if (!(values[i - 1] < values[i])) return false;
  return true;
}
}  // namespace

// Hands back the logger's status. The loop repairs stop when it is not kHwOk, while the surface
// setup ignores it for its notes.
long HwTSLibContext::Send(HwMessageSeverityClass severity, const char* text) const {
  return m_logger.Send(severity, text);
}

// ---- Surface ---------------------------------------------------------------------------------

HwTSLibSurface::HwTSLibSurface(HwTSLibContext& context) : m_context(context) {}

// The copy works against the same context, so a tolerance overridden through one of the two holds
// for both.
HwTSLibSurface::HwTSLibSurface(const HwTSLibSurface& other)
    : m_context(other.m_context),
      m_c0(other.m_c0),
      m_setUp(other.m_setUp),
      m_spare(other.m_spare),
      m_singularities(other.m_singularities),
      m_lateSingularities(other.m_lateSingularities) {
  if (other.m_surface)
    m_surface = new (m_context.GetContext()) IwBSplineSurface(m_context.GetContext(), *other.m_surface);
  // A constructor has no status to return. A copy that failed to get its surface shows it by not
  // being set up.
  if (!m_surface && other.m_surface) m_setUp = false;
}

HwTSLibSurface::~HwTSLibSurface() { delete m_surface; }

// Clears the member so that neither the destructor nor the next SetupSurface deletes what the
// caller now owns.
IwBSplineSurface* HwTSLibSurface::ReleaseSurface() {
  IwBSplineSurface* surface = m_surface;
  m_surface = nullptr;
  return surface;
}

long HwTSLibSurface::SetupSurface(IwBSplineSurface* surface) {
  // The held surface goes before the new one is looked at. Passing the pointer that GetSurface
  // returns would therefore delete the surface being set up; it has to come through
  // ReleaseSurface.
  delete m_surface;
  m_surface = surface;
  // Cleared first, so that each early return below leaves the object holding the new surface but
  // not set up.
  m_setUp = false;
  m_c0 = false;
  if (!m_surface) return HwFail(kHwFailure, kUnit);

  long continuity[2];
  for (int direction = 0; direction < 2; ++direction) {
    IwTA<double> breaks;
    const long status = m_surface->CalculateContinuities(direction, continuity[direction], breaks);
    if (status != kHwOk) return HwFail(status, kUnit);
  }
  // A break in position in either direction ends the setup, whereas a mere crease (G0) is recorded
  // in m_c0 and the setup goes on.
  if (continuity[0] == IW_CONT_NONE || continuity[1] == IW_CONT_NONE) return HwFail(kHwFailure, kUnit);
  if (continuity[0] == IW_CONT_G0 || continuity[1] == IW_CONT_G0) {
    m_c0 = true;
    m_context.Send(HwMsgInfo, "Surface fails C1/G1 continuity check");
  }
  // Comes after the continuity checks and may lower the context's 3D tolerance, so code that needs
  // the tolerance should read it after setup.
  const long status = FindSingularities();
  if (status != kHwOk) return HwFail(status, kUnit);
  m_setUp = true;
  return kHwOk;
}

// The other object must not be this one, because the held surface is deleted before the other's
// surface is read. The tolerance is not examined again; whatever the context holds stays in force.
long HwTSLibSurface::SetupSurface(const HwTSLibSurface& other) {
  delete m_surface;
  m_surface = nullptr;
  if (other.m_surface)
    m_surface = new (m_context.GetContext()) IwBSplineSurface(m_context.GetContext(), *other.m_surface);
  if (!m_surface || !m_surface->IsValid()) return HwFail(kHwOutOfMemory, kUnit);
  m_c0 = other.m_c0;
  for (const HwSingularity& s : other.m_singularities) m_singularities.push_back(s);
  if (m_singularities.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  m_setUp = other.m_setUp;
  return kHwOk;
}

IwExtent2d HwTSLibSurface::GetNaturalUVDomain() const {
  return m_surface ? m_surface->GetNaturalUVDomain() : IwExtent2d();
}

// Closed in one direction is enough, so a cylinder counts. CoverAcrossSeam then asks again for the
// single direction it works on.
bool HwTSLibSurface::IsClosed() const {
  if (!m_surface) return false;
  const IwExtent2d domain = m_surface->GetNaturalUVDomain();
  return m_surface->IsClosed(domain, IW_SP_U) || m_surface->IsClosed(domain, IW_SP_V);
}

long HwTSLibSurface::CreateIsoParametricCurve(IwSurfParamType direction, double value, IwBSplineCurve*& curve) const {
  // Set to null before anything can fail, so a caller may wrap the result in an owning pointer
  // without looking at the status first.
  curve = nullptr;
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  const long status = m_surface->CreateIsoParametricCurve(m_context.GetContext(), direction, value, curve);
  return status == kHwOk ? status : HwFail(status, kUnit);
}

long HwTSLibSurface::Trim(const IwExtent2d& box) {
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  const IwExtent2d natural = m_surface->GetNaturalUVDomain();
  // Intersects the box with the domain: u from -1 to 0.4 on a domain from 0 to 1 becomes 0 to 0.4.
  // A box that merely touches an edge gives an interval of no length and is refused below.
  const double u0 = std::fmax(box.GetMin().x(), natural.GetMin().x());
  const double u1 = std::fmin(box.GetMax().x(), natural.GetMax().x());
  const double v0 = std::fmax(box.GetMin().y(), natural.GetMin().y());
  const double v1 = std::fmin(box.GetMax().y(), natural.GetMax().y());
  if (!(u0 < u1) || !(v0 < v1)) return HwFail(kHwFailure, kUnit);  // the box misses the domain
  const long status = m_surface->TrimWithDomain(IwExtent2d(u0, v0, u1, v1));
  return status == kHwOk ? status : HwFail(status, kUnit);
}

long HwTSLibSurface::CoverAcrossSeam(const IwExtent2d& box, IwVector2d& shift) {
  shift = IwVector2d(0, 0);
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  const double t = m_context.GetTolerance2d();
  bool moved = false;
  for (int d = 0; d < 2; ++d) {
    // Read anew for each direction, since a seam moved in u has already changed the surface when v
    // is handled.
    const IwExtent2d domain = m_surface->GetNaturalUVDomain();
    const double lo = domain.GetMin()[d], hi = domain.GetMax()[d], period = hi - lo;
    double a = box.GetMin()[d], b = box.GetMax()[d];
    // Leaves this direction alone when the box already fits within the tolerance, when the domain
    // has no length, or when the box is wider than one period and so no position of the seam could
    // hold it.
    if (!(a < lo - t || b > hi + t) || !(period > 0) || b - a > period + t) continue;
    if (!m_surface->IsClosed(domain, d)) continue;
    // Counts whole periods from the low end to the box's middle. On a domain from 0 to 1, a box
    // from 1.2 to 1.4 has its middle at 1.3, so one period is taken off and the box lands at 0.2
    // to 0.4, with no need to touch the seam.
    const double periods = std::floor((0.5 * (a + b) - lo) / period);
    shift[d] = -periods * period;
    a += shift[d];
    b += shift[d];
    // Still outside means that the box straddles the seam. With a period of 1, a box from 0.9 to
    // 1.3 is shifted to -0.1 to 0.3; the seam then goes to -0.4, which leaves 0.3 free on either
    // side of the box.
    if (a >= lo - t && b <= hi + t) continue;
    // The seam goes where the box leaves as much room on both sides.
    const long status = m_surface->MoveSeam(d, a - 0.5 * (period - (b - a)));
    if (status != kHwOk) return HwFail(status, kUnit);
    moved = true;
  }
  // A pure shift leaves the surface untouched, so its singularities still hold. After a moved seam
  // the surface is released first and then set up again, as setup deletes whatever is still held.
  if (!moved) return kHwOk;
  HW_TRY(kUnit, m_context.Send(HwMsgDetail, "Trim loop crosses the seam of a closed surface, moving the seam"));
  // The singular edges are where the new domain has them.
  return SetupSurface(ReleaseSurface());
}

long HwTSLibSurface::FindPlane(bool& isPlanar, HwPlane& plane) const {
  // Several kHwOk returns below leave this false, so the caller has to read the flag and not just
  // the status. The plane may have been filled in even when the answer is no.
  isPlanar = false;
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  long uDegree, vDegree;
  IwTA<IwPoint3d> points;
  IwTA<unsigned long> uMult, vMult;
  IwTA<double> uKnots, vKnots, weights;
  long status = m_surface->GetCanonical(uDegree, vDegree, points, uMult, uKnots, vMult, vKnots, weights);
  if (status != kHwOk) return HwFail(status, kUnit);
  const unsigned n = points.GetSize();
  if (n < 3) return kHwOk;
  // Picks two control points away from the first to span the plane. With 16 points these are
  // numbers 4 and 12; with 4 points they are numbers 1 and 2.
  const unsigned first = n == 4 ? 1 : n / 4;
  const unsigned second = n == 4 ? 2 : n - n / 4;
  IwVector3d normal = (points[0] - points[first]).CrossProduct(points[0] - points[second]);
  // The three points are nearly in line or coincide, so their cross product gives no dependable
  // direction. The surface is then reported as not planar, even if it is flat.
  if (normal.LengthSquared() < 1e-10) return kHwOk;
  status = normal.Unitize();
  if (status != kHwOk) return HwFail(status, kUnit);
  plane.m_origin = points[0];
  plane.m_normal = normal;
  const double tolerance = m_context.GetTolerance3d();
  // Each control point is measured against the plane, and one beyond the 3D tolerance settles the
  // answer.
  for (unsigned i = 0; i < n; ++i)
    if (std::fabs(normal.Dot(points[i] - plane.m_origin)) > tolerance) return kHwOk;
  isPlanar = true;
  return kHwOk;
}

long HwTSLibSurface::FindDistanceOnSurface(const IwVector2d& a, const IwVector2d& b, double& length) const {
  length = 0;
  if (!m_surface) return HwFail(kHwFailure, kUnit);
  IwPoint3d previous;
  long status = m_surface->EvaluatePoint(a, previous);
  if (status != kHwOk) return HwFail(status, kUnit);
  for (int k = 1; k <= 7; ++k) {
    IwPoint3d p;
    // The last step uses b itself, so rounding in the interpolation cannot shift the end point.
    // The chords cut corners, so the sum does not exceed the true length of the line on the
    // surface, apart from rounding.
    status = m_surface->EvaluatePoint(k == 7 ? b : a + (b - a) * (k / 7.0), p);
    if (status != kHwOk) return HwFail(status, kUnit);
    length += (p - previous).Length();
    previous = p;
  }
  return kHwOk;
}

long HwTSLibSurface::NoteSingularity(const IwVector2d& a, const IwVector2d& b) {
  const double tolerance = m_context.GetTolerance2d();
  const bool uDiffers = std::fabs(a.x() - b.x()) >= tolerance;
  const bool vDiffers = std::fabs(a.y() - b.y()) >= tolerance;
  // A collapsed edge lies along one parameter, so exactly one of the two may differ. From (0.2, 1)
  // to (0.7, 1) gives the fixed value v = 1 and the range 0.2 to 0.7 in u; a slanted gap or no gap
  // fails.
  if (uDiffers == vDiffers) return HwFail(kHwFailure, kUnit);
  m_lateSingularities = true;
  if (uDiffers) return NoteAndImproveSingularity(false, a.y(), a.x(), b.x());
  return NoteAndImproveSingularity(true, a.x(), a.y(), b.y());
}

long HwTSLibSurface::FindDistanceToSingularity(const IwVector3d& point, double& distance) const {
  // With no singularities this huge value stays, and a caller's test against the tolerance simply
  // fails. The status is kHwOk on every path.
  distance = 1e51;
  for (const HwSingularity& s : m_singularities) distance = std::fmin(distance, (s.m_point - point).Length());
  return kHwOk;
}

// Searches the four boundary lines and no line inside the domain. The caller must have checked
// that there is a surface.
long HwTSLibSurface::FindSingularities() {
  // A second run starts from nothing, which also drops singularities noted late, whose parameters
  // belonged to the previous domain.
  m_singularities.clear();
  m_spare = 0;
  long uDegree, vDegree;
  IwTA<IwPoint3d> points;
  IwTA<unsigned long> uMult, vMult;
  IwTA<double> uKnots, vKnots, weights;
  long status = m_surface->GetCanonical(uDegree, vDegree, points, uMult, uKnots, vMult, vKnots, weights);
  if (status != kHwOk) return HwFail(status, kUnit);
  if (uKnots.GetSize() < 2 || vKnots.GetSize() < 2 || !IsAscending(uKnots) || !IsAscending(vKnots))
    return HwFail(kHwFailure, kUnit);
  const double uFirst = uKnots[0], uLast = uKnots.GetLast();
  const double vFirst = vKnots[0], vLast = vKnots.GetLast();

  // Runs with the tolerance as it stands on entry; the shrinking further down comes after this
  // search and does not affect it.
  if ((status = CheckAndImproveSingularity(true, uFirst, vKnots)) != kHwOk ||
      (status = CheckAndImproveSingularity(true, uLast, vKnots)) != kHwOk ||
      (status = CheckAndImproveSingularity(false, vFirst, uKnots)) != kHwOk ||
      (status = CheckAndImproveSingularity(false, vLast, uKnots)) != kHwOk)
    return HwFail(status, kUnit);

  double widthAcrossU = 0, widthAcrossV = 0;
  if ((status = FindLadderMaxWidth(true, vKnots, uFirst, uLast, widthAcrossU)) != kHwOk ||
      (status = FindLadderMaxWidth(false, uKnots, vFirst, vLast, widthAcrossV)) != kHwOk)
    return HwFail(status, kUnit);
  // The width in a direction is the longest iso line running that way, so a single collapsed edge
  // does not make the surface look narrow. The smaller of the two directions decides.
  const double width = std::fmin(widthAcrossU, widthAcrossV);
  const double tolerance = m_context.GetTolerance3d();
  // With a tolerance of 0.01 the limit is 0.15. A surface 0.03 wide falls below it and gets a
  // tolerance of 0.002, so that opposite edges are not taken for the same place.
  if (width >= 15 * tolerance) return kHwOk;
  char text[160];
  std::snprintf(text, sizeof text, "Surface width of %g is narrow relative to tolerance of %g", width, tolerance);
  m_context.Send(HwMsgInfo, text);
  std::snprintf(text, sizeof text, "Shrinking 3D tolerance from %g to %g for this trimmed surface", tolerance,
                width / 15);
  m_context.Send(HwMsgDetail, text);
  m_context.OverrideTolerance3d(width / 15);
  return kHwOk;
}

long HwTSLibSurface::CheckAndImproveSingularity(bool fixedIsU, double fixedValue, const IwTA<double>& ladder) {
  if (ladder.GetSize() < 2) return HwFail(kHwFailure, kUnit);
  IwBSplineCurve* made = nullptr;
  long status =
      m_surface->CreateIsoParametricCurve(m_context.GetContext(), fixedIsU ? IW_SP_U : IW_SP_V, fixedValue, made);
  // Takes ownership before the status is tested, so a curve handed out along with a failure is
  // freed as well.
  const std::unique_ptr<IwBSplineCurve> iso(made);
  if (status != kHwOk) return HwFail(status, kUnit);
  const double tolerance = m_context.GetTolerance3d();
  const unsigned spans = ladder.GetSize() - 1;
  unsigned runStart = 0;
  bool inRun = false;
  // Runs one step past the last span. That step counts as not degenerate, which closes a run
  // reaching the end of the ladder, and the short-circuit keeps ladder[i + 1] in range.
  for (unsigned i = 0; i <= spans; ++i) {
    const bool degenerate = i < spans && IsSpanDegenerate(*iso, IwExtent1d(ladder[i], ladder[i + 1]), tolerance);
    if (degenerate && !inRun) {
      runStart = i;
      inRun = true;
    } else if (!degenerate && inRun) {
      inRun = false;
      // Neighbouring degenerate spans become one singularity. With the ladder 0, 1, 2, 3 and the
      // first two spans collapsed, the run starts at 0 and is closed at i = 2, giving the range 0
      // to 2.
      status = NoteAndImproveSingularity(fixedIsU, fixedValue, ladder[runStart], ladder[i]);
      if (status != kHwOk) return HwFail(status, kUnit);
    }
  }
  return kHwOk;
}

long HwTSLibSurface::NoteAndImproveSingularity(bool fixedIsU, double fixedValue, double from, double to) {
  // NoteSingularity passes the ends in the order of the gap, while m_range needs the low end first
  // for the clamping in ClosestUVOnSingularity.
  if (to < from) std::swap(from, to);
  const char fixedLetter = fixedIsU ? 'u' : 'v';
  const char freeLetter = fixedIsU ? 'v' : 'u';
  char text[200];
  std::snprintf(text, sizeof text, "Singularity found at %c = %g, %c = [%g, %g]%s", fixedLetter, fixedValue, freeLetter,
                from, to, "");
  m_context.Send(HwMsgInfo, text);

  // The clamp keeps rounding from pushing the middle out of a very short range.
  const double middle = std::fmin(std::fmax(0.5 * (from + to), from), to);
  HwSingularity s;
  const long status =
      m_surface->EvaluatePoint(fixedIsU ? IwVector2d(fixedValue, middle) : IwVector2d(middle, fixedValue), s.m_point);
  if (status != kHwOk) return HwFail(status, kUnit);
  s.m_fixedIsV = fixedIsU ? 0 : 1;
  s.m_fixedValue = fixedValue;
  s.m_range = IwExtent1d(from, to);
  m_singularities.push_back(s);
  if (m_singularities.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kUnit);
  return kHwOk;
}

long HwTSLibSurface::FindLadderMaxWidth(bool ladderIsV, const IwTA<double>& ladder, double from, double to,
                                        double& width) {
  width = 0;
  const IwExtent1d interval(from, to);
  for (unsigned i = 0; i < ladder.GetSize(); ++i) {
    IwBSplineCurve* made = nullptr;
    // A ladder of v values gives the iso lines of constant v, which run along u.
    long status =
        m_surface->CreateIsoParametricCurve(m_context.GetContext(), ladderIsV ? IW_SP_V : IW_SP_U, ladder[i], made);
    const std::unique_ptr<IwBSplineCurve> iso(made);
    if (status != kHwOk) return HwFail(status, kUnit);
    double length = 0;
    status = iso->ApproximateLength(interval, 13, length);
    if (status != kHwOk) return HwFail(status, kUnit);
    // Keeps the longest line, because lines near a collapsed edge are short even on a wide
    // surface.
    width = std::fmax(width, length);
  }
  return kHwOk;
}

// ---- Free functions --------------------------------------------------------------------------

bool IsSpanDegenerate(const IwCurve& curve, const IwExtent1d& interval, double tolerance) {
  // This asks about the whole curve, whatever the interval.
  if (curve.IsDegenerate()) return true;
  double coarse = 0, fine = 0;
  // The coarse measure turns down long spans cheaply. The finer one guards against a span that
  // bulges out between the five samples. A length that cannot be computed counts as not
  // degenerate.
  if (curve.ApproximateLength(interval, 5, coarse) != kHwOk || coarse > tolerance) return false;
  return curve.ApproximateLength(interval, 13, fine) == kHwOk && fine <= tolerance;
}

IwVector2d ClosestUVOnSingularity(const HwSingularity& singularity, const IwVector2d& point) {
  const IwExtent1d& r = singularity.m_range;
  // For a singularity at v = 1 with u from 0.2 to 0.7, the point (0.9, 0.98) gives (0.7, 1).
  if (singularity.IsFixedV())
    return {std::fmin(std::fmax(point.x(), r.GetMin()), r.GetMax()), singularity.m_fixedValue};
  return {singularity.m_fixedValue, std::fmin(std::fmax(point.y(), r.GetMin()), r.GetMax())};
}

long CreateUVTrimCurves(const IwFace* face) {
  if (!face) return HwFail(kHwFailure, kUnit);
  // The kernel makes the curves in place on the face; the face stays the same face.
  const long status = const_cast<IwFace*>(face)->CreateTrimCurves(0);
  // A general failure of the kernel at this step is reported as a projection failure; other codes
  // pass through unchanged.
  if (status == kHwFailure) return HwFail(kHwProjectionFailed, kUnit);
  return status == kHwOk ? status : HwFail(status, kUnit);
}

long CreateUVTrimCurves(const IwBrep* brep) {
  if (!brep) return HwFail(kHwFailure, kUnit);
  IwTA<IwFace*> faces;
  brep->GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    const long status = CreateUVTrimCurves(faces[i]);
    // Stops at the first face that fails, and the faces before it keep the curves they were given.
    // The status has already been through HwFail in the call for the face.
    if (status != kHwOk) return status;
  }
  return kHwOk;
}
