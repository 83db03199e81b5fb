// Entity translation on reading: the dispatch by entity type, the parameter conventions shared by
// every translator, the transformation matrix entity, and the curve, point and surface entities.
// Trimming, solid, subfigure entities and the store follow in HwNlibIgesProcessor_*.cpp.
#include "geometry/HwNlibIgesProcessor.h"
#include "Iges/HwStatus.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>
#include "geometry/HwNlibIgesProcessor_local.h"

// The translators report through their status, and a count-out-of-range status is the one that
// gets a message here. The iterator must be the same one Dispatch read with, because the
// description comes from where it stopped. Logging does not change the result: the original status
// is still returned once the message is sent.
long HwNlibIgesProcessor::Process() {
  HwFFDIterator it(m_parameters);
  const long status = Dispatch(it);
  // A value of the wrong kind is named, so that the entity's creation error says what in it.
  char what[120];
  if (status == kHwCountOutOfRange && it.DescribeMismatch(what, sizeof what)) {
    // Both buffers are fixed in size, and snprintf cuts a longer message off instead of
    // overrunning text.
    char text[200];
    std::snprintf(text, sizeof text, "Entity %u (type %d, form %d): %s", m_de, m_entry.m_entityType, m_entry.m_form,
                  what);
    HW_TRY(kProcessorUnit, m_owner.GetLogger().Send(HwMsgError, text));
  }
  return status;
}

// Each translator gets the iterator by reference, so its position after the call is visible to
// Process. A new entity type needs a case here; without one it falls to the default and counts as
// processed although nothing was read or stored.
long HwNlibIgesProcessor::Dispatch(HwFFDIterator& it) {
  switch (m_entry.m_entityType) {
    case 100:
      return Process100(it);
    case 102:
      return Process102(it);
    case 104:
      return Process104(it);
    case 106:
      return Process106(it);
    case 108:
      return Process108(it);
    case 110:
      return Process110(it);
    case 112:
      return Process112(it);
    case 114:
      return Process114(it);
    case 116:
      return Process116(it);
    case 118:
      return Process118(it);
    case 120:
      return Process120(it);
    case 122:
      return Process122(it);
    case 124:
      return Process124(it);
    case 126:
      return Process126(it);
    case 128:
      return Process128(it);
    case 130:
      return Process130(it);
    case 140:
      return Process140(it);
    case 141:
      return Process141(it);
    case 142:
      return Process142(it);
    case 143:
      return Process143(it);
    case 144:
      return Process144(it);
    case 186:
      return Process186(it);
    case 308:
      return Process308(it);
    case 408:
      return Process408(it);
    case 502:
      return Process502(it);
    case 504:
      return Process504(it);
    case 508:
      return Process508(it);
    case 510:
      return Process510(it);
    case 514:
      return Process514(it);
    default:
      // Entities that make no geometry are passed over: processed, nothing stored.
      return kHwOk;
  }
}

// Zero in the entry means the entity has no matrix, so the object is left as it is. A negative
// value is refused before the cast, which would otherwise turn it into a very large entity number.
// The matrix belongs to the owner's store and is not freed here.
long HwNlibIgesProcessor::ApplyTransformation(HwNlibObject* object) {
  if (m_entry.m_transform == 0) return kHwOk;
  if (m_entry.m_transform < 0) return HwFail(kHwFailure, kProcessorUnit);
  Nu::rmatrix* matrix = nullptr;
  HW_TRY(kProcessorUnit, m_owner.GetTransform(static_cast<unsigned>(m_entry.m_transform), matrix));
  return object->Transform(matrix);
}

// The product is written back into the matrix passed in. Operand order matters: if this matrix
// moves by 1 along x and the parent turns 90 degrees about z, the origin goes to (1,0,0) and then
// to (0,1,0). With the operands swapped it would end at (1,0,0).
long HwNlibIgesProcessor::ApplyTransformation(Nu::rmatrix* matrix) {
  if (m_entry.m_transform == 0) return kHwOk;
  if (m_entry.m_transform < 0) return HwFail(kHwFailure, kProcessorUnit);
  Nu::rmatrix* parent = nullptr;
  HW_TRY(kProcessorUnit, m_owner.GetTransform(static_cast<unsigned>(m_entry.m_transform), parent));
  // This matrix acts first, then the one it points to.
  M_rmamul(parent, matrix, matrix);
  return kHwOk;
}

// Takes over the object on entry, so callers pass a released pointer or a fresh nothrow allocation
// and must not touch it afterwards. Null is reported as out of memory, which spares those callers
// their own check. A failed transformation deletes the object; once AddObject has been called it
// is not deleted here, whatever the status.
long HwNlibIgesProcessor::CheckTransformAndStore(HwNlibObject* object) {
  if (!object) return HwFail(kHwOutOfMemory, kProcessorUnit);
  long status = ApplyTransformation(object);
  if (status == kHwOk)
    status = m_owner.AddObject(m_de, object);
  else
    delete object;
  return status == kHwOk ? kHwOk : HwFail(status, kProcessorUnit);
}

// For references where a point entity makes no sense. The owner's lookup can succeed with a point,
// so success alone is not enough: a point or a null curve becomes a failure. Callers may use the
// pointer without testing it, but do not own it.
long HwNlibIgesProcessor::GetCurveOnly(unsigned de, HwNlibCurve*& curve) {
  bool isPoint = false;
  HW_TRY(kProcessorUnit, m_owner.GetCurve(de, curve, isPoint));
  return isPoint || !curve ? HwFail(kHwFailure, kProcessorUnit) : kHwOk;
}

long HwNlibIgesProcessor::Process100(HwFFDIterator& it) {
  double v[7];
  // The seven values go to SetCircle in file order: the z of the arc's plane, then the x and y of
  // the centre, the start and the end.
  HW_TRY(kProcessorUnit, ReadReals(it, v, 7));
  HW_TRY(kProcessorUnit, it++);
  auto circle = std::unique_ptr<HwNlibCircle>(new (std::nothrow) HwNlibCircle);
  if (!circle) return HwFail(kHwOutOfMemory, kProcessorUnit);
  HW_TRY(kProcessorUnit, circle->SetCircle(v[0], v[1], v[2], v[3], v[4], v[5], v[6]));
  HW_TRY(kProcessorUnit, CheckTransformAndStore(circle.release()));
  // The scan goes on from where the iterator stands, so a translator must first get past its own
  // parameters. Translators with trailing values they do not use therefore skip them just before
  // this call.
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process102(HwFFDIterator& it) {
  auto composite = std::unique_ptr<HwNlibCompositeCurve>(new (std::nothrow) HwNlibCompositeCurve);
  if (!composite) return HwFail(kHwOutOfMemory, kProcessorUnit);
  unsigned n = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  // The announced count is checked against the parameters before the loop relies on it, so a
  // damaged count is caught early.
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, n));
  for (unsigned i = 0; i < n; ++i) {
    unsigned member = 0;
    HW_TRY(kProcessorUnit, ReadUnsigned(it, member));
    HwNlibCurve* curve = nullptr;
    bool isPoint = false;
    HW_TRY(kProcessorUnit, m_owner.GetCurve(member, curve, isPoint));
    // Point members add no segment and are passed over. A composite made up of points alone, or
    // one announcing zero members, therefore ends with a count of zero and is refused below.
    if (isPoint) continue;
    HW_TRY(kProcessorUnit, composite->AddCopyOfCurve(curve));
  }
  HW_TRY(kProcessorUnit, it++);
  if (composite->GetCount() == 0) return HwFail(kHwFailure, kProcessorUnit);
  // The steps of CheckTransformAndStore are spelled out here because the orientation fix has to
  // come between transforming and storing. Until release() the unique_ptr frees the composite on
  // an early return.
  HW_TRY(kProcessorUnit, ApplyTransformation(composite.get()));
  HW_TRY(kProcessorUnit, composite->FixupOrientations());
  // Suspect orientation is a warning and not an error: the composite is still stored.
  if (composite->IsOrientationSuspect())
    HW_TRY(kProcessorUnit, m_owner.GetLogger().Send(HwMsgWarning, "Had to reverse segments in composite curve"));
  HW_TRY(kProcessorUnit, m_owner.AddObject(m_de, composite.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process104(HwFFDIterator& it) {
  double v[11];
  HW_TRY(kProcessorUnit, ReadReals(it, v, 11));
  HW_TRY(kProcessorUnit, it++);
  // The eleven values are the six conic coefficients, the plane's z, then the start and end points
  // in x and y. A failed allocation arrives as null and is turned into a status by the callee.
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibConic(v[0], v[1], v[2], v[3], v[4], v[5], v[6],
                                                                               v[7], v[8], v[9], v[10])));
  return m_owner.ScanForAssociatedData(m_de, it);
}

// The path kind is taken from the first parameter alone; the entry's form number is not consulted,
// so all forms of this entity are translated the same way.
long HwNlibIgesProcessor::Process106(HwFFDIterator& it) {
  unsigned ip = 0, n = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, ip));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  if (ip < 1 || ip > 3) {
    m_owner.GetLogger().SendWithReason(
        HwMsgError, "Linear path type is not 1, 2 or 3, the kinds an IGES copious data entity has", 2101);
    return HwFail(kHwBadLinearPath, kProcessorUnit);
  }
  // Numbers stored for each point: x and y for kind 1, x, y and z for kind 2, and a point plus a
  // vector for kind 3. Four points thus need 8, 12 or 24 values. The product is formed in double
  // so that a huge n cannot wrap around and pass the check.
  const unsigned per = ip == 1 ? 2 : ip == 2 ? 3 : 6;
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(n) * per));
  if (n < 2) return HwFail(kHwFailure, kProcessorUnit);
  std::vector<Nu::point> points(n);
  double zt = 0;
  // Kind 1 stores one z ahead of the points, and it is given to each of them. It must be read
  // before the loop or the coordinates would be off by one value.
  if (ip == 1) HW_TRY(kProcessorUnit, ReadReal(it, zt));
  for (Nu::point& p : points) {
    if (ip == 1) {
      HW_TRY(kProcessorUnit, ReadReal(it, p.x));
      HW_TRY(kProcessorUnit, ReadReal(it, p.y));
      p.z = zt;
    } else {
      HW_TRY(kProcessorUnit, ReadPoint(it, p));
      // The vector attached to each kind 3 point is not used, but has to be passed to reach the
      // next point.
      if (ip == 3) HW_TRY(kProcessorUnit, Skip(it, 3));
    }
  }
  HW_TRY(kProcessorUnit, it++);
  Nu::curve* c = nullptr;
  HW_TRY(kProcessorUnit, MakeRawCurve(m_stack, c));
  // The library routine takes the highest point index, not the count: five points are passed as 4.
  // The earlier test for n < 2 keeps this at 1 or more.
  if (N_igs106(long(n) - 1, points.data(), c, m_stack) != 0) return HwFail(kHwFailure, kProcessorUnit);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibCURVE(c, m_stack)));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process108(HwFFDIterator& it) {
  double v[4];
  HW_TRY(kProcessorUnit, ReadReals(it, v, 4));
  // Form 0 is the unbounded plane and form 1 the plane bounded by a closed curve. Other forms,
  // such as the negative one for a hole, are refused.
  if (m_entry.m_form == 0) {
    HW_TRY(kProcessorUnit, it++);
    auto plane = std::unique_ptr<HwNlibPlane>(new (std::nothrow) HwNlibPlane);
    if (!plane) return HwFail(kHwOutOfMemory, kProcessorUnit);
    HW_TRY(kProcessorUnit, plane->SetPlane(v[0], v[1], v[2], v[3]));
    HW_TRY(kProcessorUnit, CheckTransformAndStore(plane.release()));
    // After the four coefficients come the boundary pointer, the symbol's location and its size,
    // five values in all. The bounded form has read the pointer already and so skips four.
    HW_TRY(kProcessorUnit, Skip(it, 5));
    return m_owner.ScanForAssociatedData(m_de, it);
  }
  if (m_entry.m_form != 1) return HwFail(kHwFailure, kProcessorUnit);
  unsigned boundary = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, boundary));
  HW_TRY(kProcessorUnit, it++);
  HwNlibCurve* curve = nullptr;
  HW_TRY(kProcessorUnit, GetCurveOnly(boundary, curve));
  // The plane has no extent of its own, so the boundary's box must be known before a finite patch
  // can be made from it.
  Nu::minmaxbox box{};
  HW_TRY(kProcessorUnit, CalculateMinMaxBox(curve, box));
  // A patch of the plane that covers the boundary's box.
  HwNlibPlane plane;
  HW_TRY(kProcessorUnit, plane.SetPlane(v[0], v[1], v[2], v[3]));
  HW_TRY(kProcessorUnit, plane.BoundInfinite(&box));
  Nu::surface* nurbs = nullptr;
  HW_TRY(kProcessorUnit, plane.MakeNurbs(m_stack, m_owner.GetTolerance(), nurbs));
  HwNlibSURFACE* patch = new (std::nothrow) HwNlibSURFACE(nurbs, m_stack);
  if (!patch) return HwFail(kHwOutOfMemory, kProcessorUnit);
  // From here on the patch is left to the trimmed surface, and the later error paths do not delete
  // it. It has to be deleted by hand only when the trimmed surface itself could not be allocated.
  auto trimmed = std::unique_ptr<HwNlibTrimmedSurface>(new (std::nothrow) HwNlibTrimmedSurface(patch, true));
  if (!trimmed) {
    delete patch;
    return HwFail(kHwOutOfMemory, kProcessorUnit);
  }
  HwNlibTrimLoop* loop = new (std::nothrow) HwNlibTrimLoop(curve, nullptr, 2, false);
  if (!loop) return HwFail(kHwOutOfMemory, kProcessorUnit);
  // The status is kept instead of returned at once, because a refused loop still has to be deleted
  // here. After success the loop is no longer this function's to delete.
  const long status = trimmed->AddOuterTrimLoop(loop, true);
  if (status != kHwOk) {
    delete loop;
    return HwFail(status, kProcessorUnit);
  }
  HW_TRY(kProcessorUnit, CheckTransformAndStore(trimmed.release()));
  HW_TRY(kProcessorUnit, Skip(it, 4));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process110(HwFFDIterator& it) {
  Nu::point a, b;
  HW_TRY(kProcessorUnit, ReadPoint(it, a));
  HW_TRY(kProcessorUnit, ReadPoint(it, b));
  HW_TRY(kProcessorUnit, it++);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibStraight(a, b)));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process112(HwFFDIterator& it) {
  unsigned n = 0;
  HW_TRY(kProcessorUnit, Skip(it, 3));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  // There are n + 1 break points and 12 coefficients a segment, four for each of x, y and z. Two
  // segments give 3 + 24 = 27 values, which is 2 * 13 + 1.
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(n) * 13 + 1));
  if (n < 1) return HwFail(kHwFailure, kProcessorUnit);
  std::vector<double> breaks(std::size_t(n) + 1), coefficients(std::size_t(n) * 12);
  HW_TRY(kProcessorUnit, ReadReals(it, breaks.data(), n + 1));
  HW_TRY(kProcessorUnit, ReadReals(it, coefficients.data(), n * 12));
  HW_TRY(kProcessorUnit, it++);
  Nu::curve* c = nullptr;
  HW_TRY(kProcessorUnit, MakeRawCurve(m_stack, c));
  if (N_igs112(long(n), breaks.data(), coefficients.data(), c, m_stack) != 0) return HwFail(kHwFailure, kProcessorUnit);
  // A curve in a surface's parameters keeps its exact spline.
  if (m_entry.m_entityUse != 5 && N_toocra(c, m_owner.GetTolerance(), c, m_stack) != 0)
    return HwFail(kHwFailure, kProcessorUnit);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibCURVE(c, m_stack)));
  // The file ends with twelve values describing the curve at its end point. They follow from the
  // last segment and are not used.
  HW_TRY(kProcessorUnit, Skip(it, 12));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process114(HwFFDIterator& it) {
  unsigned m = 0, n = 0;
  HW_TRY(kProcessorUnit, Skip(it, 2));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, m));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, n));
  // The file holds a grid of (m + 1) by (n + 1) patches of 48 coefficients, one row and one column
  // more than the surface has. With m = 2 and n = 3 that is 12 patches, of which 6 are kept. The
  // doubles keep the product from wrapping before the counts have been checked.
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, (double(m) + 1) * (double(n) + 1) * 48 + m + n));
  if (m < 1 || n < 1) return HwFail(kHwFailure, kProcessorUnit);
  std::vector<double> tu(std::size_t(m) + 1), tv(std::size_t(n) + 1), coefficients(std::size_t(m) * n * 48);
  HW_TRY(kProcessorUnit, ReadReals(it, tu.data(), m + 1));
  HW_TRY(kProcessorUnit, ReadReals(it, tv.data(), n + 1));
  for (unsigned i = 0; i < m; ++i) {
    // Kept patches are packed without gaps, n to a row, so row i starts at i * n * 48. With n = 3,
    // row 1 starts at 144.
    HW_TRY(kProcessorUnit, ReadReals(it, coefficients.data() + std::size_t(i) * n * 48, n * 48));
    // The patch that closes the row.
    HW_TRY(kProcessorUnit, Skip(it, 48));
  }
  HW_TRY(kProcessorUnit, it++);
  Nu::surface* s = nullptr;
  HW_TRY(kProcessorUnit, MakeRawSurface(m_stack, s));
  if (N_igs114(long(m), long(n), tu.data(), tv.data(), coefficients.data(), s, m_stack) != 0 ||
      N_toosra(s, m_owner.GetTolerance(), s, m_stack) != 0)
    return HwFail(kHwFailure, kProcessorUnit);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibSURFACE(s, m_stack)));
  // The whole extra row, n + 1 patches, is still unread. For m = 2 and n = 3 the loop skipped 2
  // patches and this skips 4, which with the 6 kept makes 12.
  HW_TRY(kProcessorUnit, Skip(it, 48 * (n + 1)));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process116(HwFFDIterator& it) {
  Nu::point p;
  HW_TRY(kProcessorUnit, ReadPoint(it, p));
  HW_TRY(kProcessorUnit, it++);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibPoint(p)));
  // The pointer to a display symbol is not used.
  HW_TRY(kProcessorUnit, Skip(it, 1));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process118(HwFFDIterator& it) {
  unsigned first = 0, second = 0;
  int direction = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, first));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, second));
  HW_TRY(kProcessorUnit, ReadInteger(it, direction));
  HW_TRY(kProcessorUnit, it++);
  HwNlibCurve* a = nullptr;
  HwNlibCurve* b = nullptr;
  // Both rails must be curves. A surface ruled to a single point is refused, although the file
  // format has a point entity.
  HW_TRY(kProcessorUnit, GetCurveOnly(first, a));
  HW_TRY(kProcessorUnit, GetCurveOnly(second, b));
  auto ruled = std::unique_ptr<HwNlibRuledSurface>(new (std::nothrow) HwNlibRuledSurface);
  if (!ruled) return HwFail(kHwOutOfMemory, kProcessorUnit);
  // The form number goes along with the direction flag because it tells how points on the two
  // curves are paired, by arc length or by parameter.
  HW_TRY(kProcessorUnit, ruled->Create(a, b, static_cast<unsigned>(m_entry.m_form), static_cast<unsigned>(direction)));
  HW_TRY(kProcessorUnit, CheckTransformAndStore(ruled.release()));
  // The flag for a developable surface is not used.
  HW_TRY(kProcessorUnit, Skip(it, 1));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process120(HwFFDIterator& it) {
  unsigned axisDE = 0, generatrixDE = 0;
  double angles[2];
  HW_TRY(kProcessorUnit, ReadUnsigned(it, axisDE));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, generatrixDE));
  HW_TRY(kProcessorUnit, ReadReals(it, angles, 2));
  HW_TRY(kProcessorUnit, it++);
  HwNlibCurve* axis = nullptr;
  HwNlibCurve* generatrix = nullptr;
  HW_TRY(kProcessorUnit, GetCurveOnly(axisDE, axis));
  HW_TRY(kProcessorUnit, GetCurveOnly(generatrixDE, generatrix));
  auto revolution = std::unique_ptr<HwNlibSurfaceOfRevolution>(new (std::nothrow) HwNlibSurfaceOfRevolution);
  if (!revolution) return HwFail(kHwOutOfMemory, kProcessorUnit);
  // The angles are handed on in file order, start then end, with no conversion or range check
  // here.
  HW_TRY(kProcessorUnit, revolution->Create(axis, generatrix, angles[0], angles[1]));
  HW_TRY(kProcessorUnit, CheckTransformAndStore(revolution.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process122(HwFFDIterator& it) {
  unsigned directrixDE = 0;
  Nu::point terminate;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, directrixDE));
  // This is a position, the end of the generating line that starts at the directrix's start point,
  // and not a direction.
  HW_TRY(kProcessorUnit, ReadPoint(it, terminate));
  HW_TRY(kProcessorUnit, it++);
  HwNlibCurve* directrix = nullptr;
  HW_TRY(kProcessorUnit, GetCurveOnly(directrixDE, directrix));
  auto tabulated = std::unique_ptr<HwNlibTabulatedCylinder>(new (std::nothrow) HwNlibTabulatedCylinder);
  if (!tabulated) return HwFail(kHwOutOfMemory, kProcessorUnit);
  HW_TRY(kProcessorUnit, tabulated->Create(directrix, terminate));
  HW_TRY(kProcessorUnit, CheckTransformAndStore(tabulated.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process124(HwFFDIterator& it) {
  double v[12];
  HW_TRY(kProcessorUnit, ReadReals(it, v, 12));
  HW_TRY(kProcessorUnit, it++);
  Nu::rmatrix* m = nullptr;
  HW_TRY(kProcessorUnit, MakeRawTransform(m_stack, m));
  // The twelve values are the top three rows, each with three rotation terms and then a
  // translation. For r = 1 and c = 3 the index is 7, the movement along y. The file leaves out the
  // last row, so it is filled in below as 0, 0, 0, 1.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) m->a[r][c] = v[4 * r + c];
  m->a[3][0] = m->a[3][1] = m->a[3][2] = 0;
  m->a[3][3] = 1;
  // An infinite or NaN term would spread to whatever uses this matrix, so it is refused before the
  // matrix is combined or stored.
  for (double x : v)
    if (!std::isfinite(x)) return HwFail(kHwFailure, kProcessorUnit);
  // The parent is multiplied in before storing, so what AddTransform gets already includes it.
  // Entities pointing here need a single lookup and must not apply the parent again.
  HW_TRY(kProcessorUnit, ApplyTransformation(m));
  HW_TRY(kProcessorUnit, m_owner.AddTransform(m_de, m));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process126(HwFFDIterator& it) {
  unsigned K = 0, M = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, K));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, M));
  HW_TRY(kProcessorUnit, Skip(it, 4));
  // Knots, weights and points must all be there before anything is sized by K and M.
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(K) + M + 2 + 4.0 * (double(K) + 1)));
  if (M < 1 || M > 25) return HwFail(kHwFailure, kProcessorUnit);
  // K is the highest control point index and M the degree, so the highest knot index is K + M + 1.
  // For K = 3 and M = 3 there are 4 points and 8 knots, numbered 0 to 7, and 8 + 4 * 4 = 24 values
  // were asked for above.
  const long n = long(K), a = long(K) + M + 1;
  Nu::curve* c = S_getcur(n, short(M), a, m_stack);
  if (!c) return HwFail(kHwOutOfMemory, kProcessorUnit);
  for (long i = 0; i <= a; ++i) HW_TRY(kProcessorUnit, ReadReal(it, c->knt->U[i]));
  // Repeated knots are allowed, falling ones are not. Writing the test as a negated <= also
  // refuses NaN, which a plain > would let through.
  for (long i = 0; i <= a - 1; ++i)
    if (!(c->knt->U[i] <= c->knt->U[i + 1])) return HwFail(kHwFailure, kProcessorUnit);
  // The file lists all weights before the first point, so they are held here until each point can
  // be combined with its own. Zero, negative and NaN weights are refused.
  std::vector<double> w(std::size_t(n) + 1);
  for (long i = 0; i <= n; ++i) {
    HW_TRY(kProcessorUnit, ReadReal(it, w[std::size_t(i)]));
    if (!(w[std::size_t(i)] > 0)) return HwFail(kHwFailure, kProcessorUnit);
  }
  for (long i = 0; i <= n; ++i) {
    Nu::point p;
    HW_TRY(kProcessorUnit, ReadPoint(it, p));
    const double wi = w[std::size_t(i)];
    // Control points are stored already multiplied by their weight: (2, 4, 6) with weight 0.5
    // becomes (1, 2, 3, 0.5).
    c->pol->Pw[i] = {p.x * wi, p.y * wi, p.z * wi, wi};
  }
  double v0 = 0, v1 = 0;
  HW_TRY(kProcessorUnit, ReadReal(it, v0));
  HW_TRY(kProcessorUnit, ReadReal(it, v1));
  HW_TRY(kProcessorUnit, it++);
  // The range ends pass through the knot adjustment before they are compared with the curve's
  // domain. The comparisons below are exact, so a rounding difference in the file could otherwise
  // cause a needless cut.
  HwAdjustIfNearKnot(unsigned(a + 1), c->knt->U, v0);
  HwAdjustIfNearKnot(unsigned(a + 1), c->knt->U, v1);
  double t0 = 0, t1 = 0;
  if (U_curpar(c, &t0, &t1) != 0) return HwFail(kHwFailure, kProcessorUnit);
  Nu::curve* result = c;
  // A curve used over part of its knot range is cut to that part.
  if ((v0 > t0 || v1 < t1) && v0 < v1 && v0 >= t0 && v1 <= t1) {
    // The cut needs a curve of its own, since c is still the source. On a domain of 0 to 1, a
    // range of 0.25 to 0.75 is cut; 0 to 1, an empty range such as 0.5 to 0.5, and one reaching
    // outside such as -1 to 2 all keep the whole curve.
    HW_TRY(kProcessorUnit, MakeRawCurve(m_stack, result));
    HwNlibStack work;
    if (N_toocsg(c, v0, v1, result, work, m_stack) != 0) return HwFail(kHwFailure, kProcessorUnit);
  }
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibCURVE(result, m_stack)));
  // The curve's plane normal, three values, is not used.
  HW_TRY(kProcessorUnit, Skip(it, 3));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process128(HwFFDIterator& it) {
  unsigned K1 = 0, K2 = 0, M1 = 0, M2 = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, K1));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, K2));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, M1));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, M2));
  HW_TRY(kProcessorUnit, Skip(it, 5));
  const double points = (double(K1) + 1) * (double(K2) + 1);
  HW_TRY(kProcessorUnit, CheckAnnounced(m_parameters, double(K1) + M1 + 2 + double(K2) + M2 + 2 + 4 * points));
  if (M1 < 1 || M2 < 1 || M1 > 25 || M2 > 25) return HwFail(kHwFailure, kProcessorUnit);
  // Knots, weights and points are scratch input for the conversion and live on a stack local to
  // this call. The finished surface is built on m_stack because it has to outlast the call.
  HwNlibStack local;
  const long a = long(K1) + M1 + 1, b = long(K2) + M2 + 1;
  double* S = S_getr1d(a, local);
  double* T = S_getr1d(b, local);
  double** W = S_getr2d(long(K1), long(K2), local);
  Nu::point** P = S_getp2d(long(K1), long(K2), local);
  if (!S || !T || !W || !P) return HwFail(kHwOutOfMemory, kProcessorUnit);
  for (long i = 0; i <= a; ++i) HW_TRY(kProcessorUnit, ReadReal(it, S[i]));
  for (long j = 0; j <= b; ++j) HW_TRY(kProcessorUnit, ReadReal(it, T[j]));
  // The first index runs fastest in the file. For K1 = K2 = 1 the order is W[0][0], W[1][0],
  // W[0][1], W[1][1]. The points below follow the same order, and swapping the loops would
  // transpose the net.
  for (unsigned j = 0; j <= K2; ++j)
    for (unsigned i = 0; i <= K1; ++i) {
      HW_TRY(kProcessorUnit, ReadReal(it, W[i][j]));
      if (!(W[i][j] > 0)) return HwFail(kHwFailure, kProcessorUnit);
    }
  for (unsigned j = 0; j <= K2; ++j)
    for (unsigned i = 0; i <= K1; ++i) HW_TRY(kProcessorUnit, ReadPoint(it, P[i][j]));
  double range[4];
  HW_TRY(kProcessorUnit, ReadReals(it, range, 4));
  HW_TRY(kProcessorUnit, it++);
  // The first pair of range values belongs to the S knots and the second pair to the T knots, so
  // each is adjusted against its own vector.
  HwAdjustIfNearKnot(unsigned(a + 1), S, range[0]);
  HwAdjustIfNearKnot(unsigned(a + 1), S, range[1]);
  HwAdjustIfNearKnot(unsigned(b + 1), T, range[2]);
  HwAdjustIfNearKnot(unsigned(b + 1), T, range[3]);
  for (long i = 0; i < a; ++i)
    if (!(S[i] <= S[i + 1])) return HwFail(kHwFailure, kProcessorUnit);
  for (long j = 0; j < b; ++j)
    if (!(T[j] <= T[j + 1])) return HwFail(kHwFailure, kProcessorUnit);
  Nu::surface* s = nullptr;
  HW_TRY(kProcessorUnit, MakeRawSurface(m_stack, s));
  if (N_igs128(long(K1), long(K2), short(M1), short(M2), S, T, W, P, range[0], range[1], range[2], range[3], s,
               m_stack) != 0)
    return HwFail(kHwFailure, kProcessorUnit);
  HW_TRY(kProcessorUnit, CheckTransformAndStore(new (std::nothrow) HwNlibSURFACE(s, m_stack)));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process130(HwFFDIterator& it) {
  unsigned baseDE = 0, flag = 0, functionDE = 0, coordinate = 0, taper = 0;
  HW_TRY(kProcessorUnit, ReadUnsigned(it, baseDE));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, flag));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, functionDE));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, coordinate));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, taper));
  double v[9];
  HW_TRY(kProcessorUnit, ReadReals(it, v, 9));
  HW_TRY(kProcessorUnit, it++);
  HwNlibCurve* base = nullptr;
  HW_TRY(kProcessorUnit, GetCurveOnly(baseDE, base));
  HwNlibCurve* function = nullptr;
  // The function curve is optional. A zero pointer, or one that leads to a point, leaves it null,
  // while the base curve must be a real curve.
  if (functionDE != 0) {
    bool isPoint = false;
    HW_TRY(kProcessorUnit, m_owner.GetCurve(functionDE, function, isPoint));
    if (isPoint) function = nullptr;
  }
  // Flags 2 and 3 choose the linear and the function-driven distance. Any other value, 1 and 0
  // included, is taken as uniform and not refused.
  const HwNlibOffsetCurveDistanceType type = flag == 2   ? HwNlibOffsetLinear
                                             : flag == 3 ? HwNlibOffsetFunction
                                                         : HwNlibOffsetUniform;
  auto offset = std::unique_ptr<HwNlibOffsetCurve>(new (std::nothrow) HwNlibOffsetCurve);
  if (!offset) return HwFail(kHwOutOfMemory, kProcessorUnit);
  HW_TRY(kProcessorUnit, offset->Create(base, type, function, coordinate, taper == 1, v[0], v[1], v[2], v[3], v[4],
                                        v[5], v[6], v[7], v[8]));
  HW_TRY(kProcessorUnit, CheckTransformAndStore(offset.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}

long HwNlibIgesProcessor::Process140(HwFFDIterator& it) {
  double v[4];
  unsigned baseDE = 0;
  // The base surface comes last in this entity, after the direction indicator's three components
  // and the offset distance.
  HW_TRY(kProcessorUnit, ReadReals(it, v, 4));
  HW_TRY(kProcessorUnit, ReadUnsigned(it, baseDE));
  HW_TRY(kProcessorUnit, it++);
  HwNlibSurface* base = nullptr;
  HW_TRY(kProcessorUnit, m_owner.GetSurface(baseDE, base));
  auto offset = std::unique_ptr<HwNlibOffsetSurface>(new (std::nothrow) HwNlibOffsetSurface);
  if (!offset) return HwFail(kHwOutOfMemory, kProcessorUnit);
  HW_TRY(kProcessorUnit, offset->Create(base, v[0], v[1], v[2], v[3]));
  HW_TRY(kProcessorUnit, CheckTransformAndStore(offset.release()));
  return m_owner.ScanForAssociatedData(m_de, it);
}
