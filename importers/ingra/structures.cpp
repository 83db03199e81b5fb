// The structure records of the markers and the curves: the dispatch of StructureSetData, the
// shared curve the curve records draw into, and the local frame of a plane vector.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "apiimpkx.h"
#include "curves/contour.h"
#include "curves/courbe.h"
#include "geomclasses/mat4x4.h"
#include "geomclasses/vect.h"
#include "ingrastate.h"
#include "objects/image.h"
#include "objects/marker.h"
#include "objects/surface.h"
#include "shell/draftaapi.h"
#include "objects/zone.h"

namespace {

using ingra::Build;
using ingra::BuildState;

struct StructureLayout {
  long type;
  size_t size;  // the record's layout: the size it must be given with
  bool rawAllowed;
};
const StructureLayout kStructureLayouts[] = {
    {2, sizeof(StructureMarker), false},      {4, sizeof(StructureBSpline), true},
    {8, sizeof(StructurePolyline), true},     {16, sizeof(StructurePlaneArc), true},
    {17, sizeof(StructureCircle), true},      {18, sizeof(StructurePlaneCircle), true},
    {41, sizeof(StructureTriangle), true},    {48, sizeof(StructureSegment), true},
    {49, sizeof(StructureArc), false},        {19, sizeof(StructureSurface), true},
    {21, sizeof(StructureImage), false},      {51, sizeof(tag_Material), false},
    {32, sizeof(StructureCylinder), true},    {38, sizeof(StructureSphere), true},
    {39, sizeof(StructureTorus), true},       {50, sizeof(StructureParagraph), false},
};

const StructureLayout* LayoutOf(long type) {
  for (const StructureLayout& l : kStructureLayouts)
    if (l.type == type) return &l;
  return nullptr;
}

bool SamePoint(const double a[3], const tag_Point3D& b) { return a[0] == b.x && a[1] == b.y && a[2] == b.z; }
// Ends this close are one point (metres): a contour the module makes is not bridged across them.
constexpr double kJoinSnap = 1e-9;
bool NearPoint(const double a[3], const tag_Point3D& b) {
  return std::sqrt((a[0] - b.x) * (a[0] - b.x) + (a[1] - b.y) * (a[1] - b.y) + (a[2] - b.z) * (a[2] - b.z)) <=
         kJoinSnap;
}
bool FinitePoint(const tag_Point3D& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The curve the record draws into: the current one when it belongs to the active collection, else
// a new one added to the collection's zone. `continued` says whether the last contour may go on.
CCourbe* CurveFor(CZone* zone, bool& reused) {
  BuildState& b = Build();
  reused = b.curve && b.curveCollection == b.activeCollection;
  if (reused) return b.curve;
  auto* curve = new CCourbe;
  zone->AddChild(curve);
  b.curve = curve;
  b.curveCollection = b.activeCollection;
  b.drawing = nullptr;
  return curve;
}

// Whether a record may go on with the current contour: the curve is reused and its current
// contour is the open one the last record ended.
bool MayGoOn(CCourbe* curve, bool reused) {
  const BuildState& b = Build();
  CContour* current = reused ? curve->GetCurrentContour() : nullptr;
  return current && current == b.drawing && !current->IsClosed();
}

// Goes on with the current contour when the record starts exactly where the last one ended, or
// anywhere inside a contour the module makes (a gap bridged by a straight segment); else starts a
// new contour at `start`. True when it goes on.
bool StartOrContinue(CCourbe* curve, bool reused, const tag_Point3D& start) {
  const BuildState& b = Build();
  if (MayGoOn(curve, reused)) {
    if (SamePoint(b.lastEnd, start)) return true;
    if (b.joining) {
      if (!NearPoint(b.lastEnd, start)) curve->LineTo(CVect3D(start.x, start.y, start.z), 0);
      return true;
    }
  }
  curve->MoveTo(CVect3D(start.x, start.y, start.z));
  return false;
}

// The record drew its geometry up to `end`: the next one may go on from there.
void NoteEnd(CCourbe* curve, const tag_Point3D& end) {
  BuildState& b = Build();
  b.lastEnd[0] = end.x;
  b.lastEnd[1] = end.y;
  b.lastEnd[2] = end.z;
  b.drawing = curve->GetCurrentContour();
}

// A record that makes a contour of its own (a circle, a B-spline outside a contour the module
// makes): nothing goes on from it.
void NoteOwnContour() { Build().drawing = nullptr; }

// Clamped uniform knots over 0..1 for a knot vector the record leaves out.
std::vector<double> UniformIngraKnots(int count, int degree) {
  std::vector<double> knots(static_cast<size_t>(count + degree + 1));
  const int spans = count - degree;
  for (size_t i = 0; i < knots.size(); ++i) {
    const int k = static_cast<int>(i) - degree;
    knots[i] = k <= 0 ? 0.0 : k >= spans ? 1.0 : static_cast<double>(k) / spans;
  }
  return knots;
}

// The local frame of a plane vector: the plane becomes the XY plane.
double CleanTrig(double v) {
  if (std::fabs(v) < 1e-10) return 0;
  if (std::fabs(v) > 0.9999999999) return 1;
  return v;
}

CMat4x4 PlaneFrame(tag_Point3D n) {
  const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  if (length > 1e-10) {
    n.x /= length;
    n.y /= length;
    n.z /= length;
  }
  const double m = std::sqrt(n.y * n.y + n.z * n.z);
  const double ax = m != 0 ? std::atan2(n.y / m, n.z / m) : 0;
  const double ay = std::atan2(n.x, m);
  const double cx = CleanTrig(std::cos(ax)), sx = CleanTrig(std::sin(ax));
  const double cy = CleanTrig(std::cos(ay)), sy = CleanTrig(std::sin(ay));
  CMat4x4 rx(1.0), ry(1.0);
  rx.Set(1, 1, cx);
  rx.Set(1, 2, sx);
  rx.Set(2, 1, -sx);
  rx.Set(2, 2, cx);
  ry.Set(0, 0, cy);
  ry.Set(0, 2, -sy);
  ry.Set(2, 0, sy);
  ry.Set(2, 2, cy);
  CMat4x4 frame = ry;
  frame *= rx;
  return frame;
}

tag_Point3D Apply(const CMat4x4& m, const tag_Point3D& p) {
  const CVect3D v = m.Transform(CVect3D(p.x, p.y, p.z));
  return {v.x, v.y, v.z};
}

// ---- surfaces of revolution about the local Z axis through (ox, oy): a profile (radius from the
// axis, height, weight) turned a full circle of nine rational quadratic poles.
struct IngraProfilePole {
  double radius, z, w;
};

const double kIngraHalfRoot = std::sqrt(0.5);
const double kIngraCircleX[9] = {1, 1, 0, -1, -1, -1, 0, 1, 1};
const double kIngraCircleY[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
const double kIngraCircleW[9] = {1, kIngraHalfRoot, 1, kIngraHalfRoot, 1, kIngraHalfRoot, 1, kIngraHalfRoot, 1};
const double kIngraCircleKnots[12] = {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4};

// The surface in world coordinates: each local pole brought back by `inverse` (an affine map keeps
// the rational surface exact), null when it cannot be made.
CSurface* RevolvedSurface(const std::vector<IngraProfilePole>& profile, int profileDegree,
                          const std::vector<double>& profileKnots, double ox, double oy, const CMat4x4& inverse) {
  const int nu = 9, nv = static_cast<int>(profile.size());
  std::vector<double> net(static_cast<size_t>(nu) * nv * 4);
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const IngraProfilePole& p = profile[j];
      const CVect3D world =
          inverse.Transform(CVect3D(ox + p.radius * kIngraCircleX[i], oy + p.radius * kIngraCircleY[i], p.z));
      const double w = p.w * kIngraCircleW[i];
      double* pole = &net[(static_cast<size_t>(j) * nu + i) * 4];
      pole[0] = world.x * w;
      pole[1] = world.y * w;
      pole[2] = world.z * w;
      pole[3] = w;
    }
  CSurface* surface = SurfaceNew();
  if (!surface) return nullptr;
  SurfaceSet(surface, 2, profileDegree, 0, 0, -1e300, 1e300, -1e300, 1e300, nu, nv, net.data(), kIngraCircleKnots,
             profileKnots.data());
  if (!surface->GetBrep()) {
    delete surface;
    return nullptr;
  }
  return surface;
}

// The local frame of an axis and its inverse; false for an axis of no direction.
bool AxisFrame(const tag_Point3D& axis, CMat4x4& frame, CMat4x4& inverse) {
  if (!(std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z) > 1e-10)) return false;
  frame = PlaneFrame(axis);
  inverse = frame;
  return inverse.Invert();
}

void DrawArc(CCourbe* curve, const StructureArc& a) {
  const CVect3D end(a.end.x, a.end.y, a.end.z), centre(a.centre.x, a.centre.y, a.centre.z);
  if (a.direction == 0)
    curve->ArcTTo(end, centre, 0);
  else
    curve->ArcHTo(end, centre, 0);
}

void DrawCircle(CCourbe* curve, const tag_Point3D& c, double r, bool reverse) {
  curve->MoveTo(CVect3D(c.x + r, c.y, c.z));
  const CVect3D centre(c.x, c.y, c.z);
  curve->ArcTTo(CVect3D(c.x, c.y + r, c.z), centre, 0);
  curve->ArcTTo(CVect3D(c.x - r, c.y, c.z), centre, 0);
  curve->ArcTTo(CVect3D(c.x, c.y - r, c.z), centre, 0);
  curve->ArcTTo(CVect3D(c.x + r, c.y, c.z), centre, 0);
  curve->ClosePath();
  if (reverse)
    if (CContour* contour = curve->GetCurrentContour()) contour->Reverse();
}

// Geometry drawn in a plane's frame reaches the curve through a scratch curve brought back by the
// inverse frame: new contours of the target curve, or, for an arc (`start` given) that goes on
// from the last end, the rest of the current contour.
bool DrawInPlane(CCourbe* target, bool reused, const tag_Point3D& plane,
                 bool (*draw)(CCourbe*, const CMat4x4&, const void*), const void* record,
                 const tag_Point3D* start = nullptr) {
  const CMat4x4 frame = PlaneFrame(plane);
  CMat4x4 inverse = frame;
  if (!inverse.Invert()) return false;
  CCourbe scratch;
  if (!draw(&scratch, frame, record)) return false;
  scratch.TransformContours(inverse);
  const BuildState& b = Build();
  CContour* first = scratch.GetContour(0);
  int from = 0;
  if (start && first && MayGoOn(target, reused) && (SamePoint(b.lastEnd, *start) || b.joining)) {
    if (!SamePoint(b.lastEnd, *start) && !NearPoint(b.lastEnd, *start))
      target->LineTo(CVect3D(start->x, start->y, start->z), 0);
    CContour* current = target->GetCurrentContour();
    *current = current->Concatenate(first);
    current->SetFlags(1);
    target->SetFlags(1);
    from = 1;
  }
  for (int i = from; CContour* c = scratch.GetContour(i); ++i) target->AddContourCopy(c);
  return true;
}

bool DrawPlaneArc(CCourbe* curve, const CMat4x4& frame, const void* record) {
  const auto& r = *static_cast<const StructurePlaneArc*>(record);
  StructureArc local = r.arc;
  local.centre = Apply(frame, r.arc.centre);
  local.start = Apply(frame, r.arc.start);
  local.end = Apply(frame, r.arc.end);
  curve->MoveTo(CVect3D(local.start.x, local.start.y, local.start.z));
  DrawArc(curve, local);
  return true;
}

bool DrawPlaneCircle(CCourbe* curve, const CMat4x4& frame, const void* record) {
  const auto& r = *static_cast<const StructurePlaneCircle*>(record);
  DrawCircle(curve, Apply(frame, r.centre), r.radius, r.reverse != 0);
  return true;
}

// The marker record.
CObDrafta* BuildMarker(const void* data, CZone* zone) {
  const auto& r = *static_cast<const StructureMarker*>(data);
  if (!FinitePoint(r.position)) return nullptr;
  auto* marker = new CMarker;
  marker->SetPosition(r.position.x, r.position.y, r.position.z);
  zone->AddChild(marker);
  return marker;
}

// The B-spline curve record, drawn into the shared curve.
CObDrafta* BuildBSplineCurve(const void* data, CZone* zone) {
  const auto& r = *static_cast<const StructureBSpline*>(data);
  if (r.degree < 1 || r.count < r.degree + 1 || r.count > (1 << 20) || !r.poles) return nullptr;
  std::vector<double> x(r.count), y(r.count), z(r.count), w(r.count);
  for (int i = 0; i < r.count; ++i) {
    const double* p = r.poles + 4 * i;
    if (!(p[3] > 0) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return nullptr;
    x[i] = p[0] * p[3];
    y[i] = p[1] * p[3];
    z[i] = p[2] * p[3];
    w[i] = p[3];
  }
  // Without knots: clamped and uniform.
  const std::vector<double> knots =
      r.knots ? std::vector<double>(r.knots, r.knots + r.count + r.degree + 1) : UniformIngraKnots(r.count, r.degree);
  for (size_t i = 0; i < knots.size(); ++i)
    if (!std::isfinite(knots[i]) || (i > 0 && knots[i] < knots[i - 1])) return nullptr;
  if (!(knots[r.degree] < knots[r.count])) return nullptr;
  bool reused = false;
  CCourbe* curve = CurveFor(zone, reused);
  const BuildState& b = Build();
  if (b.joining && MayGoOn(curve, reused)) {
    // Inside a contour the module makes: the spline goes on from the last end.
    const tag_Point3D first{r.poles[0], r.poles[1], r.poles[2]};
    if (!NearPoint(b.lastEnd, first)) curve->LineTo(CVect3D(first.x, first.y, first.z), 0);
    curve->NurbsTo(r.degree, r.flags, 0, knots.data(), r.count, x.data(), y.data(), z.data(), w.data());
  } else {
    CourbeNurbs(curve, r.degree, r.flags, 0, knots.data(), r.count, x.data(), y.data(), z.data(), w.data());
  }
  if (b.joining) {
    const double* last = r.poles + 4 * (r.count - 1);
    NoteEnd(curve, tag_Point3D{last[0], last[1], last[2]});
  } else {
    NoteOwnContour();
  }
  return curve;
}

// The polyline, segment, arc, plane arc, circle and plane circle records, drawn into the shared
// curve (a polyline, segment or arc going on from the last end), and the triangle, a curve of
// its own.
CObDrafta* BuildCurve(long type, const void* data, CZone* zone) {
  bool reused = false;
  switch (type) {
    case 8: {
      const auto& r = *static_cast<const StructurePolyline*>(data);
      if (r.count < 2 || !r.points) return nullptr;
      for (int i = 0; i < r.count; ++i)
        if (!FinitePoint(r.points[i])) return nullptr;
      CCourbe* curve = CurveFor(zone, reused);
      StartOrContinue(curve, reused, r.points[0]);
      for (int i = 1; i < r.count; ++i) curve->LineTo(CVect3D(r.points[i].x, r.points[i].y, r.points[i].z), 0);
      NoteEnd(curve, r.points[r.count - 1]);
      return curve;
    }
    case 48: {
      const auto& r = *static_cast<const StructureSegment*>(data);
      if (!FinitePoint(r.start) || !FinitePoint(r.end)) return nullptr;
      CCourbe* curve = CurveFor(zone, reused);
      StartOrContinue(curve, reused, r.start);
      curve->LineTo(CVect3D(r.end.x, r.end.y, r.end.z), 0);
      NoteEnd(curve, r.end);
      return curve;
    }
    case 49: {
      const auto& r = *static_cast<const StructureArc*>(data);
      if (!FinitePoint(r.centre) || !FinitePoint(r.start) || !FinitePoint(r.end)) return nullptr;
      CCourbe* curve = CurveFor(zone, reused);
      StartOrContinue(curve, reused, r.start);
      DrawArc(curve, r);
      NoteEnd(curve, r.end);
      return curve;
    }
    case 16: {
      const auto& r = *static_cast<const StructurePlaneArc*>(data);
      if (!FinitePoint(r.arc.centre) || !FinitePoint(r.arc.start) || !FinitePoint(r.arc.end) || !FinitePoint(r.plane))
        return nullptr;
      CCourbe* curve = CurveFor(zone, reused);
      if (!DrawInPlane(curve, reused, r.plane, DrawPlaneArc, &r, &r.arc.start)) return nullptr;
      NoteEnd(curve, r.arc.end);
      return curve;
    }
    case 17: {
      const auto& r = *static_cast<const StructureCircle*>(data);
      if (!FinitePoint(r.centre) || !(r.radius > 0) || !std::isfinite(r.radius)) return nullptr;
      CCourbe* curve = CurveFor(zone, reused);
      DrawCircle(curve, r.centre, r.radius, r.reverse != 0);
      NoteOwnContour();
      return curve;
    }
    case 18: {
      const auto& r = *static_cast<const StructurePlaneCircle*>(data);
      if (!FinitePoint(r.centre) || !FinitePoint(r.plane) || !(r.radius > 0) || !std::isfinite(r.radius))
        return nullptr;
      CCourbe* curve = CurveFor(zone, reused);
      if (!DrawInPlane(curve, reused, r.plane, DrawPlaneCircle, &r)) return nullptr;
      NoteOwnContour();
      return curve;
    }
    case 41: {
      const auto& r = *static_cast<const StructureTriangle*>(data);
      for (int i = 0; i < 3; ++i)
        if (!FinitePoint(r.points[i])) return nullptr;
      auto* curve = new CCourbe;
      curve->MoveTo(CVect3D(r.points[0].x, r.points[0].y, r.points[0].z));
      for (int i : {1, 2, 0}) curve->LineTo(CVect3D(r.points[i].x, r.points[i].y, r.points[i].z), 0);
      curve->ClosePath();
      zone->AddChild(curve);
      return curve;
    }
    default: return nullptr;
  }
}

// The NURBS surface record.
CObDrafta* BuildSurface(const void* data, CZone* zone) {
  const auto& r = *static_cast<const StructureSurface*>(data);
  if (r.degreeU < 1 || r.degreeV < 1 || r.countU <= r.degreeU || r.countV <= r.degreeV || !r.poles) return nullptr;
  const int64_t count = int64_t{r.countU} * r.countV;
  if (count > (1 << 22)) return nullptr;
  std::vector<double> net(static_cast<size_t>(count) * 4);
  for (int64_t k = 0; k < count; ++k) {
    const double* p = r.poles + 4 * k;
    if (!(p[3] > 0) || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return nullptr;
    for (int c = 0; c < 3; ++c) net[4 * k + c] = p[c] * p[3];
    net[4 * k + 3] = p[3];
  }
  const std::vector<double> ku = r.knotsU ? std::vector<double>(r.knotsU, r.knotsU + r.countU + r.degreeU + 1)
                                          : UniformIngraKnots(r.countU, r.degreeU);
  const std::vector<double> kv = r.knotsV ? std::vector<double>(r.knotsV, r.knotsV + r.countV + r.degreeV + 1)
                                          : UniformIngraKnots(r.countV, r.degreeV);
  for (const std::vector<double>* knots : {&ku, &kv})
    for (size_t i = 0; i < knots->size(); ++i)
      if (!std::isfinite((*knots)[i]) || (i > 0 && (*knots)[i] < (*knots)[i - 1])) return nullptr;
  CSurface* surface = SurfaceNew();
  if (!surface) return nullptr;
  SurfaceSet(surface, r.degreeU, r.degreeV, r.flagsU, r.flagsV, -1e300, 1e300, -1e300, 1e300, r.countU, r.countV,
             net.data(), ku.data(), kv.data());
  if (!surface->GetBrep()) {
    delete surface;
    return nullptr;
  }
  zone->AddChild(surface);
  return surface;
}

// The sphere, cylinder and torus records: a profile turned about the axis.
CObDrafta* BuildRevolved(long type, const void* data, CZone* zone) {
  switch (type) {
    case 38: {
      const auto& r = *static_cast<const StructureSphere*>(data);
      if (!FinitePoint(r.centre) || !(r.radius > 0) || !std::isfinite(r.radius)) return nullptr;
      // A half circle from pole to pole, turned a full circle.
      const double R = r.radius, h = kIngraHalfRoot;
      const double z = r.centre.z;
      const std::vector<IngraProfilePole> profile = {
          {0, z - R, 1}, {R, z - R, h}, {R, z, 1}, {R, z + R, h}, {0, z + R, 1}};
      const CMat4x4 identity(1.0);
      CSurface* surface = RevolvedSurface(profile, 2, {0, 0, 0, 1, 1, 2, 2, 2}, r.centre.x, r.centre.y, identity);
      if (!surface) return nullptr;
      zone->AddChild(surface);
      return surface;
    }
    case 32: {
      const auto& r = *static_cast<const StructureCylinder*>(data);
      if (!FinitePoint(r.base) || !FinitePoint(r.axis) || !(r.radius > 0) || !std::isfinite(r.radius) ||
          !(r.length != 0) || !std::isfinite(r.length))
        return nullptr;
      CMat4x4 frame, inverse;
      if (!AxisFrame(r.axis, frame, inverse)) return nullptr;
      const double n = std::sqrt(r.axis.x * r.axis.x + r.axis.y * r.axis.y + r.axis.z * r.axis.z);
      const tag_Point3D axisVector{r.axis.x / n * r.length, r.axis.y / n * r.length, r.axis.z / n * r.length};
      const tag_Point3D base = Apply(frame, r.base);
      const tag_Point3D top = Apply(frame, {r.base.x + axisVector.x, r.base.y + axisVector.y, r.base.z + axisVector.z});
      const std::vector<IngraProfilePole> profile = {{r.radius, base.z, 1}, {r.radius, top.z, 1}};
      CSurface* surface = RevolvedSurface(profile, 1, {0, 0, 1, 1}, base.x, base.y, inverse);
      if (!surface) return nullptr;
      zone->AddChild(surface);
      return surface;
    }
    case 39: {
      const auto& r = *static_cast<const StructureTorus*>(data);
      if (!FinitePoint(r.centre) || !FinitePoint(r.axis) || !(r.tubeRadius > 0) || !std::isfinite(r.tubeRadius) ||
          !(r.radius > 0) || !std::isfinite(r.radius))
        return nullptr;
      CMat4x4 frame, inverse;
      if (!AxisFrame(r.axis, frame, inverse)) return nullptr;
      const tag_Point3D c = Apply(frame, r.centre);
      // The tube's circle about (radius, centre z), turned about the axis.
      std::vector<IngraProfilePole> profile;
      for (int j = 0; j < 9; ++j)
        profile.push_back({r.radius + r.tubeRadius * kIngraCircleX[j], c.z + r.tubeRadius * kIngraCircleY[j],
                           kIngraCircleW[j]});
      CSurface* surface = RevolvedSurface(profile, 2, std::vector<double>(kIngraCircleKnots, kIngraCircleKnots + 12),
                                          c.x, c.y, inverse);
      if (!surface) return nullptr;
      zone->AddChild(surface);
      return surface;
    }
    default: return nullptr;
  }
}

// The image record.
CObDrafta* BuildImage(const void* data, CZone* zone) {
  const auto& r = *static_cast<const StructureImage*>(data);
  if (r.width == 0 || r.height == 0 || !r.pixels) return nullptr;
  // A packed 32-bit bitmap: its header, then the pixels given, cut to the picture's size.
  const size_t pixelBytes = size_t{r.width} * r.height * 4;
  const size_t given = std::min<size_t>(r.byteCount, pixelBytes);
  std::vector<unsigned char> dib(40 + pixelBytes, 0);
  const int32_t header[] = {40, r.width, r.height};
  std::memcpy(dib.data(), header, sizeof header);
  const uint16_t planes = 1, bits = 32;
  std::memcpy(dib.data() + 12, &planes, 2);
  std::memcpy(dib.data() + 14, &bits, 2);
  const int32_t perMetre = 2953;
  std::memcpy(dib.data() + 24, &perMetre, 4);
  std::memcpy(dib.data() + 28, &perMetre, 4);
  std::memcpy(dib.data() + 40, r.pixels, given);
  CImage* image = ImageNew();
  if (!image) return nullptr;
  const double k = 0.00035277777777777776;  // a pixel of 1/72 inch, in metres
  if (!ImageSetDIB(image, dib.data(), static_cast<long>(dib.size()), 0, r.height * k, r.width * k, 0, 0)) {
    delete image;
    return nullptr;
  }
  zone->AddChild(image);
  return image;
}

// Builds the object of one record into the zone; null when the record is refused.
CObDrafta* BuildStructure(long type, const void* data, CZone* zone) {
  switch (type) {
    case 2: return BuildMarker(data, zone);
    case 4: return BuildBSplineCurve(data, zone);
    case 8: case 48: case 49: case 16: case 17: case 18: case 41: return BuildCurve(type, data, zone);
    case 19: return BuildSurface(data, zone);
    case 38: case 32: case 39: return BuildRevolved(type, data, zone);
    case 21: return BuildImage(data, zone);
    default: return nullptr;
  }
}

}  // namespace

long CApiImpKx::StructureSetData(void* data, long size) {
  BuildState& b = Build();
  if (b.activeStructure < 0 || b.activeStructure >= static_cast<long>(b.structures.size())) return -1;
  ingra::StructureEntry& s = b.structures[b.activeStructure];
  if (s.collection < 0 || s.collection >= static_cast<long>(b.containers.size())) return -1;
  long type = s.type;
  // A plane arc given without its plane vector is an arc parallel to XY.
  if (type == 16 && size >= 0 && static_cast<size_t>(size) <= sizeof(StructureArc)) type = 49;
  const StructureLayout* layout = LayoutOf(type);
  // An image record has no upper limit.
  if (!layout || !data || size < 0 || (type != 21 && static_cast<size_t>(size) > layout->size)) return -1;
  if (s.created) return -1;
  if (b.activeCollection < 0) return -1;
  if (s.raw) {
    if (!layout->rawAllowed || type != s.type) return -1;
    // The copy is as large as the layout; what the caller did not give reads as zeros.
    s.rawCopy.assign(layout->size, 0);
    std::memcpy(s.rawCopy.data(), data, static_cast<size_t>(size));
    return b.activeStructure;
  }
  // The record is read at its layout: a shorter one would be read past its end.
  if (static_cast<size_t>(size) < layout->size) return -1;
  // The material builds nothing: its result is the material's.
  if (type == 51) return SetMaterial(static_cast<tag_Material*>(data));
  // A paragraph that says so is skipped: the structure stays free for the next record.
  if (type == 50 && static_cast<StructureParagraph*>(data)->skip != 0) return b.activeStructure;
  if (!ingra::LiveContainer(b.activeCollection, 2)) return -1;
  auto* zone = static_cast<CZone*>(b.containers[b.activeCollection].object);
  CObDrafta* built = type == 50 ? ingra::BuildParagraphRecord(*static_cast<StructureParagraph*>(data), zone, b.work)
                                : BuildStructure(type, data, zone);
  if (!built) return -1;
  s.created = true;
  s.object = built;
  return b.activeStructure;
}

long CApiImpKx::SetStructureColor(tag_RGBCOLOR c) {
  BuildState& b = Build();
  if (b.activeStructure < 0 || b.activeStructure >= static_cast<long>(b.structures.size())) return -1;
  const ingra::StructureEntry& s = b.structures[b.activeStructure];
  if (!s.created || s.raw || s.collection < 0 || s.collection > static_cast<long>(b.containers.size())) return -1;
  switch (s.type) {
    case 4: case 8: case 16: case 17: case 18: case 41: case 48: case 49:
      if (auto* curve = dynamic_cast<CCourbe*>(s.object)) {
        curve->SetColor(c.colour & 0xffffff);
        return 1;
      }
      return -1;
    default: return -1;
  }
}

long CApiImpKx::SetImageResolution(double xDotsPerInch, double yDotsPerInch) {
  BuildState& b = Build();
  if (b.activeStructure < 0 || b.activeStructure >= static_cast<long>(b.structures.size())) return -1;
  const ingra::StructureEntry& s = b.structures[b.activeStructure];
  auto* image = s.created && s.type == 21 ? dynamic_cast<CImage*>(s.object) : nullptr;
  if (!image || !(xDotsPerInch > 0) || !(yDotsPerInch > 0) || !std::isfinite(xDotsPerInch) ||
      !std::isfinite(yDotsPerInch))
    return -1;
  double x1, y1, x2, y2, z;
  image->GetRect(x1, y1, x2, y2, z);
  // The record placed a pixel at 1/72 inch.
  image->ScaleAxes(72.0 / xDotsPerInch, 72.0 / yDotsPerInch, 1.0, CVect3D(std::min(x1, x2), std::min(y1, y2), z));
  return 1;
}

long CApiImpKx::BeginContour() {
  BuildState& b = Build();
  if (!ingra::LiveContainer(b.activeCollection, 2)) return -1;
  b.joining = true;
  b.drawing = nullptr;
  return 1;
}

long CApiImpKx::EndContour(long closed) {
  BuildState& b = Build();
  if (!b.joining) return -1;
  b.joining = false;
  CContour* contour = b.drawing;
  b.drawing = nullptr;
  if (!contour || !b.curve || b.curve->GetCurrentContour() != contour) return -1;
  if (closed) b.curve->ClosePath();
  return 1;
}
