// The library's geometry objects as kernel curves, surfaces and solids, and kernel objects back
// as geometry objects for writing.
#include "Iges/HwTSLibNlibObject.h"

#include "trim/HwTSLibTrim.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "Iges/HwStatus.h"
#include "nm/iwaxis2placement.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "nm/iwconic.h"

namespace {
// Passed as the unit name to the HwFail and HW_TRY calls below, so a failure that climbs through
// several methods is reported under this one name.
const char* const kTsnUnit = "HwTSLibNlibObject";

// The format must hold exactly one conversion that takes a double. snprintf cuts the text to fit
// the 100 bytes and still ends it with a zero, so a long format loses its tail but does not
// overrun.
long TsnSendValue(HwAbstractMessageLogger& logger, const char* format, double value) {
  char text[100];
  std::snprintf(text, sizeof text, format, value);
  return logger.Send(HwMsgInfo, text);
}

// A kernel curve on the record, or nothing: 1002 when it cannot be allocated, 1001 when the
// record makes no curve.
long TsnMakeKernelCurve(IwContext& context, long dimension, const Nu::curve& record, IwBSplineCurve*& result) {
  result = nullptr;
  IwBSplineCurve* c = nullptr;
  try {
    c = new (context) IwBSplineCurve(context, dimension, record);
  } catch (const std::bad_alloc&) {
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  // The constructor has no status to return, so validity is asked afterwards. The result is set
  // only once this passes; on any failure it stays null and the caller has nothing to delete.
  if (!c->IsValid()) {
    delete c;
    return HwFail(kHwFailure, kTsnUnit);
  }
  result = c;
  return kHwOk;
}

// Surface counterpart of TsnMakeKernelCurve with the same contract: either kHwOk and a valid
// surface that the caller owns, or a failure status and null.
long TsnMakeKernelSurface(IwContext& context, const Nu::surface& record, IwBSplineSurface*& result) {
  result = nullptr;
  IwBSplineSurface* s = nullptr;
  try {
    s = new (context) IwBSplineSurface(context, record);
  } catch (const std::bad_alloc&) {
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  if (!s->IsValid()) {
    delete s;
    return HwFail(kHwFailure, kTsnUnit);
  }
  result = s;
  return kHwOk;
}

IwVector3d TsnVector(const Nu::point& p) { return IwVector3d(p.x, p.y, p.z); }
}  // namespace

// Tolerances.

long HwNlibObjectToTSLib::Set3DTolerance(double tolerance) {
  // The floor is 1e-6: asking for 1e-9 gives 1e-6, asking for 0.01 keeps 0.01. The message that
  // follows reports the value in force, not the one asked for.
  m_tolerance3d = tolerance >= 1e-6 ? tolerance : 1e-6;  // a NaN fails the comparison too
  return TsnSendValue(*m_logger, "Using 3D tolerance %g", m_tolerance3d);
}

// Unlike the 3D tolerance, this value is kept exactly as given, with no lower limit. It is the one
// used when a curve is converted with dimension 2.
long HwNlibObjectToTSLib::SetUVTolerance(double tolerance) {
  m_toleranceUV = tolerance;
  return TsnSendValue(*m_logger, "Using UV tolerance %g", m_toleranceUV);
}

// Curves.

long HwNlibObjectToTSLib::ConvertCurve(unsigned dimension, const HwNlibCurve* curve,
                                       HwStdVector<IwBSplineCurve*>& segments) const {
  // Appends to segments rather than replacing its content. When a later piece fails, the curves
  // already appended stay in the list and belong to the caller, so the caller has to clean up
  // after a failure as well.
  if (!curve) return HwFail(kHwFailure, kTsnUnit);
  const double tolerance = dimension == 2 ? m_toleranceUV : m_tolerance3d;
  // Any dimension other than 2 is treated as 3, for the tolerance as well as for the kernel curve.
  const long kernelDimension = dimension == 2 ? 2 : 3;
  // The stack is local: it holds the NURBS records only while the kernel curves are made from
  // them, and the kernel curves are what leaves this method.
  HwNlibStack stack;
  HwStdVector<Nu::curve*> pieces;
  HW_TRY(kTsnUnit, curve->MakeNurbs(stack, HwNlibNurbsPieces, tolerance, pieces));
  for (Nu::curve* piece : pieces) {
    // The record has to agree with the dimension the kernel curve is told. For 2 a piece is
    // flattened only if it is still three-dimensional; otherwise it is raised to three dimensions.
    if (kernelDimension == 2) {
      if (U_iscur3(piece)) U_cur3t2(piece);
    } else {
      U_cur2t3(piece);
    }
    IwBSplineCurve* c = nullptr;
    HW_TRY(kTsnUnit, TsnMakeKernelCurve(*m_context, kernelDimension, *piece, c));
    segments.push_back(c);
    // The list reports a failed push through InError instead of throwing. The curve did not get
    // in, so it is deleted here; the earlier ones are the list's.
    if (segments.InError()) {
      delete c;
      return HwFail(kHwOutOfMemory, kTsnUnit);
    }
  }
  return kHwOk;
}

// One curve in, one curve out: the exact single NURBS form is asked for, where the list version
// above accepts several pieces. The result is null after any failure.
long HwNlibObjectToTSLib::ConvertCurve(unsigned dimension, const HwNlibCurve* curve, IwBSplineCurve*& result) const {
  result = nullptr;
  if (!curve) return HwFail(kHwFailure, kTsnUnit);
  const double tolerance = dimension == 2 ? m_toleranceUV : m_tolerance3d;
  HwNlibStack stack;
  Nu::curve* nurbs = nullptr;
  HW_TRY(kTsnUnit, curve->MakeSingleNurbs(stack, HwNlibNurbsExact, tolerance, nurbs));
  HW_TRY(kTsnUnit, TsnMakeKernelCurve(*m_context, dimension == 2 ? 2 : 3, *nurbs, result));
  return kHwOk;
}

// Keeps lines and circles as analytic kernel curves and turns only the remaining kinds into
// B-splines. Like the list version of ConvertCurve it appends, and what was appended before a
// failure stays with the caller.
long HwNlibObjectToTSLib::ConvertCurveRichly(unsigned dimension, const HwNlibCurve* curve,
                                             HwStdVector<IwCurve*>& segments) const {
  if (!curve) return HwFail(kHwFailure, kTsnUnit);
  const long kernelDimension = dimension == 2 ? 2 : 3;
  IwCurve* made = nullptr;
  try {
    switch (curve->GetMinorType()) {
      case HwNlibStraightType: {
        Nu::point a, b;
        HW_TRY(kTsnUnit, curve->GetEndPoints(a, b));
        // The direction is the whole chord from a to b, not a unit vector, so the interval 0 to 1
        // covers exactly the segment. For a = (1,0,0) and b = (4,0,0) the direction is (3,0,0).
        made = new (*m_context)
            IwLine(*m_context, TsnVector(a), TsnVector(b) - TsnVector(a), IwExtent1d(0, 1), kernelDimension);
        break;
      }
      case HwNlibCircleType: {
        const HwNlibCircle* circle = static_cast<const HwNlibCircle*>(curve);
        double a0 = 0, a1 = 0;
        HW_TRY(kTsnUnit, circle->GetParameterRange(a0, a1));
        // A circle is passed as an ellipse with the same radius twice. The angles a0 and a1 become
        // the interval, so an arc stays an arc on the circle's own axes.
        made = new (*m_context) IwEllipse(*m_context, TsnVector(circle->GetCenter()), TsnVector(circle->GetXAxis()),
                                          TsnVector(circle->GetYAxis()), IwExtent1d(a0, a1), circle->GetRadius(),
                                          circle->GetRadius(), kernelDimension);
        break;
      }
      case HwNlibCompositeCurveType: {
        const HwNlibCompositeCurve* composite = static_cast<const HwNlibCompositeCurve*>(curve);
        // Members are converted in order by recursion, so nested composites end up as one flat
        // list. The return after the loop is needed because nothing was put in made for the common
        // ending below.
        for (HwNlibCurve* const* m = composite->Begin(); m != composite->End(); ++m)
          HW_TRY(kTsnUnit, ConvertCurveRichly(dimension, *m, segments));
        return kHwOk;
      }
      default: {
        HwStdVector<IwBSplineCurve*> pieces;
        // The status is held back until the pieces have been handed over: ConvertCurve may fail
        // after making some of them, and returning at once would leak those, since the local list
        // holds bare pointers.
        const long status = ConvertCurve(dimension, curve, pieces);
        for (unsigned i = 0; i < pieces.size(); ++i) {
          segments.push_back(pieces[i]);
          // The loop below starts at i because piece i was not accepted. With five pieces and a
          // failure at i = 2, pieces 0 and 1 stay in segments and 2, 3 and 4 are deleted.
          if (segments.InError()) {
            // Those handed over stay the caller's; the rest go.
            for (unsigned k = i; k < pieces.size(); ++k) delete pieces[k];
            return HwFail(kHwOutOfMemory, kTsnUnit);
          }
        }
        return status == kHwOk ? kHwOk : HwFail(status, kTsnUnit);
      }
    }
  } catch (const std::bad_alloc&) {
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  // Only the line and circle cases get here, each with exactly one new curve; the other cases have
  // returned.
  segments.push_back(made);
  if (segments.InError()) {
    delete made;
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  return kHwOk;
}

// Null answers false, so ConvertLine needs no null test of its own. The same holds for
// IsCurveCircle and ConvertCircle, where the test must also come before the cast to HwNlibCircle.
bool HwNlibObjectToTSLib::IsCurveLine(const HwNlibCurve* curve) {
  return curve && curve->GetMinorType() == HwNlibStraightType;
}

bool HwNlibObjectToTSLib::IsCurveCircle(const HwNlibCurve* curve) {
  return curve && curve->GetMinorType() == HwNlibCircleType;
}

// Start and end are written only on success; on failure the caller's values are untouched.
long HwNlibObjectToTSLib::ConvertLine(const HwNlibCurve* curve, IwVector3d& start, IwVector3d& end) const {
  if (!IsCurveLine(curve)) return HwFail(kHwFailure, kTsnUnit);
  Nu::point a, b;
  HW_TRY(kTsnUnit, curve->GetEndPoints(a, b));
  start = TsnVector(a);
  end = TsnVector(b);
  return kHwOk;
}

// Returns the arc in a form where it begins at angle zero: the axes are turned by the start angle,
// and the sweep is counted from there. The outputs are written only after the checks have passed.
long HwNlibObjectToTSLib::ConvertCircle(const HwNlibCurve* curve, IwVector3d& center, IwVector3d& xAxis,
                                        IwVector3d& yAxis, double& radius, double& sweep) const {
  if (!IsCurveCircle(curve)) return HwFail(kHwFailure, kTsnUnit);
  const HwNlibCircle* circle = static_cast<const HwNlibCircle*>(curve);
  double a0 = 0, a1 = 0;
  HW_TRY(kTsnUnit, circle->GetParameterRange(a0, a1));
  const IwVector3d x = TsnVector(circle->GetXAxis()), y = TsnVector(circle->GetYAxis());
  const double c = std::cos(a0), s = std::sin(a0);
  center = TsnVector(circle->GetCenter());
  // Turns both axes by a0 in the plane of the circle. For a0 = pi/2 and a1 = pi, c is 0 and s is
  // 1, so the new X axis is the old Y axis, the new Y axis is the old X axis negated, and the
  // sweep is pi/2. The start point, centre plus radius times the X axis, is the same point as
  // before.
  xAxis = x * c + y * s;
  yAxis = x * -s + y * c;
  radius = circle->GetRadius();
  // With the axes turned to the start, the sweep is all a receiver needs to rebuild the arc.
  sweep = a1 - a0;
  return kHwOk;
}

// Splits a 4x4 matrix, with axes in its columns and the origin in the fourth column, into a
// placement and a scale. The placement is written only on success, but the scale is written before
// the checks, so it must not be read after a failure.
long HwNlibObjectToTSLib::ConvertTransformation(const Nu::rmatrix& matrix, IwAxis2Placement& placement,
                                                IwVector3d& scale) {
  const double(&m)[4][4] = matrix.a;
  const IwVector3d origin(m[0][3], m[1][3], m[2][3]);
  scale = IwVector3d(m[3][3], m[3][3], m[3][3]);
  if (m[3][0] != 0 || m[3][1] != 0 || m[3][2] != 0) return HwFail(kHwFailure, kTsnUnit);  // projective
  // This has to come before the divisions by the scale below.
  if (m[3][3] == 0) return HwFail(kHwFailure, kTsnUnit);
  // Dividing by the corner element must leave unit axes. A first column of (2,0,0) with a corner
  // of 2 gives (1,0,0) and can pass; with a corner of 1 it stays two long, differs from the unit
  // axis of the frame and is refused below.
  const IwVector3d x = IwVector3d(m[0][0], m[1][0], m[2][0]) * (1 / scale[0]);
  const IwVector3d y = IwVector3d(m[0][1], m[1][1], m[2][1]) * (1 / scale[1]);
  const IwVector3d z = IwVector3d(m[0][2], m[1][2], m[2][2]) * (1 / scale[2]);
  IwAxis2Placement made;
  if (made.SetCanonical(origin, x, y) != IW_SUCCESS) return HwFail(kHwFailure, kTsnUnit);
  // The frame squares up whatever it is given: a shear or an uneven scale, which no placement
  // holds, shows as axes that moved, a mirror as a Z axis turned round.
  if ((made.GetXAxis() - x).Length() > 1e-8 || (made.GetYAxis() - y).Length() > 1e-8 ||
      (made.GetZAxis() - z).Length() > 1e-8)
    return HwFail(kHwFailure, kTsnUnit);
  placement = made;
  return kHwOk;
}

// Surfaces.

long HwNlibObjectToTSLib::ConvertSurface(const HwNlibSurface* surface, IwBSplineSurface*& result) const {
  result = nullptr;
  if (!surface) return HwFail(kHwFailure, kTsnUnit);
  HwNlibStack stack;
  Nu::surface* nurbs = nullptr;
  HW_TRY(kTsnUnit, surface->MakeNurbs(stack, m_tolerance3d, nurbs));
  IwBSplineSurface* made = nullptr;
  HW_TRY(kTsnUnit, TsnMakeKernelSurface(*m_context, *nurbs, made));
  // The surface is the caller's from here, whatever the continuity check says.
  result = made;
  // The values are not used further; only the status of the two calls counts, one for each
  // parameter direction.
  long continuity = 0;
  IwTA<double> breaks;
  HW_TRY(kTsnUnit, made->CalculateContinuities(IW_SP_U, continuity, breaks));
  HW_TRY(kTsnUnit, made->CalculateContinuities(IW_SP_V, continuity, breaks));
  return kHwOk;
}

long HwNlibObjectToTSLib::ConvertSurface(const HwNlibSurface* surface, IwBSplineSurface*& result,
                                         bool& parameterizationCorrect) const {
  result = nullptr;
  if (!surface) return HwFail(kHwFailure, kTsnUnit);
  // Asked before the conversion, so the answer is set even when the conversion then fails. For a
  // null surface the flag is left as it was.
  parameterizationCorrect = surface->NurbsParameterizationCorrect();
  return ConvertSurface(surface, result);
}

long HwNlibObjectToTSLib::ConvertSurfaceModelOnly(const HwNlibSurface* surface, IwBSplineSurface*& result) const {
  return ConvertSurface(surface, result);
}

long HwNlibObjectToTSLib::ConvertSurface(const HwNlibSurface* surface, IwBrep*& result) const {
  // The face goes through the trimming of its natural edge first, which finds the surface's
  // poles and narrow spans; a face made straight on the whole domain is what is left when
  // that fails, or when the trimming lost a side of the surface that has a length (a side
  // shorter than twice the tolerance counts as a point to the trimming: a narrow strip would
  // come in as two edges and no area).
  result = nullptr;
  if (!surface) return HwFail(kHwFailure, kTsnUnit);
  IwBSplineSurface* made = nullptr;
  const long madeStatus = ConvertSurface(surface, made);
  // ConvertSurface can fail and still hand over a surface, so it is dropped here. A null made from
  // now on means that there is no untrimmed face to fall back on; the attempt through trimming
  // still goes ahead.
  if (madeStatus != kHwOk) {
    delete made;
    made = nullptr;
  }
  // Counts the sides of the natural domain that have a length. A surface with one side collapsed
  // to a pole gives 3, and the trimmed solid must then have at least 3 edges to be accepted.
  // Without a kernel surface the count stays 0 and any trimmed result will do.
  unsigned sides = 0;
  if (made) {
    const IwExtent2d d = made->GetNaturalUVDomain();
    const struct {
      int direction;
      double at;
    } isos[] = {{0, d.GetMin().x()}, {0, d.GetMax().x()}, {1, d.GetMin().y()}, {1, d.GetMax().y()}};
    for (const auto& side : isos) {
      IwBSplineCurve* iso = nullptr;
      const long isoStatus = made->CreateIsoParametricCurve(*m_context, side.direction, side.at, iso);
      // Takes the curve before the status is looked at, so it is freed in every case. A side whose
      // curve cannot be made is not counted and so does not raise the number of edges required.
      const std::unique_ptr<IwBSplineCurve> owned(iso);
      sides += isoStatus == kHwOk && iso && !iso->IsDegenerate() ? 1 : 0;
    }
  }
  {
    // The stack is declared before the wrapper and the trimmed surface built on it, so it is
    // destroyed after them. The record is made anew from the source surface and does not touch
    // made.
    HwNlibStack stack;
    Nu::surface* nurbs = nullptr;
    const long status = surface->MakeNurbs(stack, m_tolerance3d, nurbs);
    if (status != kHwOk) {
      delete made;
      return HwFail(status, kTsnUnit);
    }
    HwNlibSURFACE wrapped(nurbs, stack);
    // The false leaves the wrapped surface with this scope: it is a local object and must not be
    // deleted by the trimmed surface.
    HwNlibTrimmedSurface trimmed(&wrapped, false);
    if (trimmed.NaturalOuterTrimLoop() == kHwOk && ConvertTrimmedSurface(&trimmed, result) == kHwOk) {
      IwTA<IwEdge*> edges;
      result->GetEdges(edges);
      // With enough edges the trimmed solid is the answer, and the kernel surface, needed only for
      // counting and as a fallback, is dropped.
      if (edges.GetSize() >= sides) {
        delete made;
        return kHwOk;
      }
    }
    // Reached when trimming failed or when it gave too few edges. In the second case result holds
    // a complete solid that has to go before the fallback sets its own.
    delete result;
    result = nullptr;
  }
  // Both ways have failed; the status reported is the one from the kernel surface.
  if (!made) return HwFail(madeStatus, kTsnUnit);
  IwBrep* brep = nullptr;
  try {
    brep = new (*m_context) IwBrep(*m_context);
  } catch (const std::bad_alloc&) {
    delete made;
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  brep->SetTolerance(m_tolerance3d);
  IwFace* face = nullptr;
  const long status = brep->CreateFaceFromSurface(made, made->GetNaturalUVDomain(), face);  // the solid takes it
  if (status != IW_SUCCESS) {
    delete brep;
    // A plain failure is reported as the more specific kHwNoFace; other codes pass through
    // unchanged.
    return HwFail(status == kHwFailure ? kHwNoFace : status, kTsnUnit);
  }
  result = brep;
  return kHwOk;
}

// Kernel objects back as geometry objects.

long HwTSLibToNlibObject::ConvertIwPoint(const IwVector3d& point, HwNlibPoint*& result) const {
  result = new (std::nothrow) HwNlibPoint(Nu::point{point.x(), point.y(), point.z()});
  return result ? kHwOk : HwFail(kHwOutOfMemory, kTsnUnit);
}

// Copies the curve's NURBS record and, when the interval differs from the natural one, cuts the
// copy down to it. The kernel curve is only read, and the new object belongs to the caller.
long HwTSLibToNlibObject::ConvertIwCurve(const IwCurve* curve, const IwExtent1d& interval, HwNlibCurve*& result) const {
  result = nullptr;
  // Every curve of this kernel is a B-spline.
  const IwBSplineCurve* spline = dynamic_cast<const IwBSplineCurve*>(curve);
  // The cast gives null for a null curve as well as for another curve type, so one test covers
  // both.
  if (!spline) return HwFail(kHwFailure, kTsnUnit);
  const Nu::curve* source = const_cast<IwBSplineCurve*>(spline)->GetGwNurbPointer();
  if (!source) return HwFail(kHwFailure, kTsnUnit);
  Nu::curve* copy = nullptr;
  // The copy is made on the converter's m_stack, because the returned object is built on that
  // record and outlives this call. Only the working memory for the cut comes from a local stack.
  HW_TRY(kTsnUnit, MakeRawCurve(m_stack, copy));
  if (U_curcop(source, copy, m_stack) != 0) return HwFail(kHwFailure, kTsnUnit);
  const IwExtent1d natural = spline->GetNaturalInterval();
  // The comparison is exact on purpose of skipping the cut only when nothing would be cut off; an
  // interval that differs in the last digit goes through the cut.
  if (interval.GetMin() != natural.GetMin() || interval.GetMax() != natural.GetMax()) {
    // Written as a negated less-than so that a NaN bound is refused together with an empty or
    // reversed interval. For a natural range of 0 to 1, the interval 0.25 to 0.75 is cut and 0.75
    // to 0.25 fails.
    if (!(interval.GetMin() < interval.GetMax())) return HwFail(kHwFailure, kTsnUnit);
    Nu::curve* part = nullptr;
    HW_TRY(kTsnUnit, MakeRawCurve(m_stack, part));
    HwNlibStack work;
    if (N_toocsg(copy, interval.GetMin(), interval.GetMax(), part, work, m_stack) != 0)
      return HwFail(kHwFailure, kTsnUnit);
    copy = part;
  }
  result = new (std::nothrow) HwNlibCURVE(copy, m_stack);
  return result ? kHwOk : HwFail(kHwOutOfMemory, kTsnUnit);
}

long HwTSLibToNlibObject::ConvertIwCurve(const IwCurve* curve, HwNlibCurve*& result) const {
  result = nullptr;
  if (!curve) return HwFail(kHwFailure, kTsnUnit);
  return ConvertIwCurve(curve, curve->GetNaturalInterval(), result);
}

// Same steps as for a curve, but the whole surface is always copied: there is no interval, and
// limits come from the trim loops added by ConvertFaceRecord.
long HwTSLibToNlibObject::ConvertIwSurface(const IwSurface* surface, HwNlibSurface*& result) const {
  result = nullptr;
  const IwBSplineSurface* spline = dynamic_cast<const IwBSplineSurface*>(surface);
  if (!spline) return HwFail(kHwFailure, kTsnUnit);
  const Nu::surface* source = const_cast<IwBSplineSurface*>(spline)->GetGwNurbPointer();
  if (!source) return HwFail(kHwFailure, kTsnUnit);
  Nu::surface* copy = nullptr;
  HW_TRY(kTsnUnit, MakeRawSurface(m_stack, copy));
  if (U_surcop(source, copy, m_stack) != 0) return HwFail(kHwFailure, kTsnUnit);
  result = new (std::nothrow) HwNlibSURFACE(copy, m_stack);
  return result ? kHwOk : HwFail(kHwOutOfMemory, kTsnUnit);
}

// Builds one trim loop from a loop record by gathering two composites side by side, the model
// curves and the parameter curves, with one member of each for every edge use. The reverse flag
// walks the loop backwards for a face on the back of its surface.
long HwTSLibToNlibObject::ConvertLoopRecord(const IwBrepData& data, unsigned loop, bool reverse,
                                            HwNlibTrimLoop*& result) const {
  result = nullptr;
  const IwTopologyData& t = data.topology;
  if (loop >= t.loops.GetSize()) return HwFail(kHwFailure, kTsnUnit);
  const IwTopologyLoop& record = t.loops[loop];
  HwNlibCompositeCurve* model = new (std::nothrow) HwNlibCompositeCurve;
  HwNlibCompositeCurve* parameter = new (std::nothrow) HwNlibCompositeCurve;
  if (!model || !parameter) {
    delete model;
    delete parameter;
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  // The default argument is evaluated where fail is called, so the failure carries the line of the
  // call and not that of the lambda. Until the trim loop takes them, both composites are freed
  // through here.
  auto fail = [&](long status, unsigned long line = __builtin_LINE()) {
    delete model;
    delete parameter;
    return HwFail(status, kTsnUnit, line);
  };
  for (long k = 0; k < record.useCount; ++k) {
    // Running backwards takes the uses from the last to the first: with firstUse 10 and useCount 3
    // the order is 12, 11, 10 instead of 10, 11, 12. Turning the order alone is not enough; each
    // piece's direction is turned below too.
    const unsigned u = unsigned(record.firstUse + (reverse ? record.useCount - 1 - k : k));
    const IwTopologyEdgeUse& use = t.edgeUses[u];
    const IwTopologyEdge& edge = t.edges[unsigned(use.edge)];
    const long uvIndex = data.useCurves[u];
    if (uvIndex == IwBrepData::kNoCurve) return fail(kHwProjectionFailed);  // a trim loop needs its parameter curves
    HwNlibCurve* piece = nullptr;
    long status = ConvertIwCurve(t.curves[unsigned(edge.curve)], edge.interval, piece);
    if (status != kHwOk) return fail(status);
    HwNlibCurve* uvPiece = nullptr;
    status = ConvertIwCurve(data.uvCurves[unsigned(uvIndex)], uvPiece);
    if (status != kHwOk) {
      delete piece;
      return fail(status);
    }
    // The pieces run along the edge; the loop runs along the use.
    const bool against = (use.sense < 0) != reverse;
    // The two reversals cancel out. A use with sense -1 in a loop walked forwards is added
    // reversed; the same use in a loop walked backwards is added as it is. Both composites must
    // get the same choice, or model and parameter curves would run in opposite directions.
    long a = against ? model->AddReversedCopyOfCurve(piece) : model->AddCopyOfCurve(piece);
    long b = against ? parameter->AddReversedCopyOfCurve(uvPiece) : parameter->AddCopyOfCurve(uvPiece);
    // The composites took copies, so the pieces are freed here, before either status is tested;
    // that way no failure path has to remember them.
    delete piece;
    delete uvPiece;
    if (a != kHwOk) return fail(a);
    if (b != kHwOk) return fail(b);
  }
  long status = model->FixupOrientations();
  // Gaps are filled only in the parameter loop, and only after its orientations have been settled.
  if (status == kHwOk) status = parameter->FixupOrientations();
  if (status == kHwOk) status = parameter->FillInGaps(0.001, true);
  if (status != kHwOk) return fail(status);
  result = new (std::nothrow) HwNlibTrimLoop(model, parameter, 1, true);
  if (!result) return fail(kHwOutOfMemory);
  return kHwOk;
}

// Makes a trimmed surface from one face record. It needs the parameter curves to be present in the
// data, so CreateUVTrimCurves has to run before the data is taken from the solid, as both callers
// do.
long HwTSLibToNlibObject::ConvertFaceRecord(const IwBrepData& data, unsigned face, HwNlibObject*& result) const {
  result = nullptr;
  const IwTopologyData& t = data.topology;
  if (face >= t.faces.GetSize()) return HwFail(kHwFailure, kTsnUnit);
  const IwTopologyFace& record = t.faces[face];
  HwNlibSurface* surface = nullptr;
  HW_TRY(kTsnUnit, ConvertIwSurface(t.surfaces[unsigned(record.surface)], surface));
  // The true hands the surface over, so from here deleting trimmed is enough; only when this
  // allocation fails is the surface deleted separately.
  HwNlibTrimmedSurface* trimmed = new (std::nothrow) HwNlibTrimmedSurface(surface, true);
  if (!trimmed) {
    delete surface;
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  // The loops of a face used on the back of its surface run the other way round on it; a
  // trimmed surface's loops run as on the surface (outer counter-clockwise).
  const bool reverse = data.faceOnBack[face] != 0;
  // The first loop of a face is taken as its outer boundary and the rest as inner ones, so the
  // order of the loop records matters.
  for (long l = 0; l < record.loopCount; ++l) {
    HwNlibTrimLoop* loop = nullptr;
    long status = ConvertLoopRecord(data, unsigned(record.firstLoop + l), reverse, loop);
    if (status == kHwOk) {
      status = l == 0 ? trimmed->AddOuterTrimLoop(loop, true) : trimmed->AddTrimLoop(loop, true);
      // A loop that was refused is still ours. One that was accepted goes with the trimmed
      // surface.
      if (status != kHwOk) delete loop;
    }
    if (status != kHwOk) {
      delete trimmed;
      return HwFail(status, kTsnUnit);
    }
  }
  // The marks state what the loop above has arranged, outer loop first and each loop walked as on
  // the surface. They must stay in step with that code, as nothing here checks them.
  trimmed->MarkTrimLoopsCorrectlyOrdered();
  trimmed->MarkTrimLoopsCorrectlyOriented();
  result = trimmed;
  return kHwOk;
}

long HwTSLibToNlibObject::ConvertIwFace(const IwFace* face, HwNlibObject*& result) const {
  result = nullptr;
  if (!face || !face->GetBrep()) return HwFail(kHwFailure, kTsnUnit);
  IwTA<IwFace*> faces;
  face->GetBrep()->GetFaces(faces);
  // The position in the solid's face list serves as the index into the face records, so GetFaces
  // and FromBrep must list faces in the same order. A face its solid does not list gives a
  // negative index and fails.
  const long index = faces.FindElement(const_cast<IwFace*>(face));
  if (index < 0) return HwFail(kHwFailure, kTsnUnit);
  HW_TRY(kTsnUnit, CreateUVTrimCurves(face));
  IwBrepData data;
  HW_TRY(kTsnUnit, IwBrepData::FromBrep(*face->GetBrep(), data));
  return ConvertFaceRecord(data, unsigned(index), result);
}

// Appends one trimmed surface for each face. If a face fails, those already appended remain in the
// list for the caller. The faces come out independent of each other; the overload below keeps
// shared edges and vertices.
long HwTSLibToNlibObject::ConvertIwBrep(const IwBrep* brep, HwStdVector<HwNlibObject*>& faces) const {
  if (!brep) return HwFail(kHwFailure, kTsnUnit);
  HW_TRY(kTsnUnit, CreateUVTrimCurves(brep));
  IwBrepData data;
  HW_TRY(kTsnUnit, IwBrepData::FromBrep(*brep, data));
  for (unsigned f = 0; f < data.topology.faces.GetSize(); ++f) {
    HwNlibObject* made = nullptr;
    HW_TRY(kTsnUnit, ConvertFaceRecord(data, f, made));
    faces.push_back(made);
    if (faces.InError()) {
      delete made;
      return HwFail(kHwOutOfMemory, kTsnUnit);
    }
  }
  return kHwOk;
}

long HwTSLibToNlibObject::ConvertIwBrep(const IwBrep* brep, HwNlibSolidComponents& components, HwNlibBrep*& result,
                                        HwStdVector<HwNlibCurve*>& curves,
                                        HwStdVector<HwNlibSurface*>& surfaces) const {
  result = nullptr;
  if (!brep) return HwFail(kHwFailure, kTsnUnit);
  // Has to come before the exporter reads the solid, since the exporter takes its data once, at
  // the start of ConvertBrep.
  HW_TRY(kTsnUnit, CreateUVTrimCurves(brep));
  // A new exporter for each solid: its maps are keyed by record index, and the same index means
  // another entity in another solid.
  HwTSLibShellExporter exporter(*this, components, curves, surfaces);
  return exporter.ConvertBrep(brep, result);
}

// A kernel solid as solid components.

HwTSLibShellExporter::HwTSLibShellExporter(const HwTSLibToNlibObject& converter, HwNlibSolidComponents& components,
                                           HwStdVector<HwNlibCurve*>& curves, HwStdVector<HwNlibSurface*>& surfaces)
    : m_converter(converter),
      m_components(components),
      m_curves(curves),
      m_surfaces(surfaces),
      m_data(new (std::nothrow) IwBrepData) {}

HwTSLibShellExporter::~HwTSLibShellExporter() { delete m_data; }

// Reads the solid into m_data and then works downwards, shells to faces to loops to edges to
// vertices. Each level below the shell remembers the component made for a record index, so an
// entity used twice becomes one component.
long HwTSLibShellExporter::ConvertBrep(const IwBrep* brep, HwNlibBrep*& result) {
  result = nullptr;
  // The constructor allocates without throwing and cannot report a failure, so it is noticed here.
  if (!m_data) return HwFail(kHwOutOfMemory, kTsnUnit);
  if (!brep) return HwFail(kHwFailure, kTsnUnit);
  HW_TRY(kTsnUnit, IwBrepData::FromBrep(*brep, *m_data));
  const unsigned shells = m_data->topology.shells.GetSize();
  if (shells == 0) return HwFail(kHwFailure, kTsnUnit);
  HwNlibShell* outer = nullptr;
  bool outerOrientation = true;
  HwStdVector<HwNlibVoidShell> voids;
  // Captures by reference, so it frees whatever has been gathered at the time of the call; an
  // outer that is still null is harmless to delete.
  auto dropShells = [&]() {
    delete outer;
    for (HwNlibVoidShell& v : voids) delete v.first;
  };
  for (unsigned s = 0; s < shells; ++s) {
    HwNlibShell* shell = nullptr;
    bool orientation = true;
    long status = ConvertShell(s, shell, orientation);
    if (status != kHwOk) {
      dropShells();
      return HwFail(status, kTsnUnit);
    }
    // The first shell is the outer one and all later shells are voids. A solid with three shells
    // gives one outer shell and two voids.
    if (s == 0) {
      outer = shell;
      outerOrientation = orientation;
      continue;
    }
    voids.push_back(HwNlibVoidShell(shell, orientation));
    if (voids.InError()) {
      // The push failed, so this shell is not among the voids and dropShells would miss it.
      delete shell;
      dropShells();
      return HwFail(kHwOutOfMemory, kTsnUnit);
    }
  }
  HwNlibBrep* made = new (std::nothrow) HwNlibBrep(m_components);
  if (!made) {
    dropShells();
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  const long status = made->Create(outer, outerOrientation, voids);
  if (status != kHwOk) {
    delete made;
    // After a failed Create the shells are still freed here; once it succeeds they are no longer
    // this method's to delete.
    dropShells();
    return HwFail(status, kTsnUnit);
  }
  result = made;
  return kHwOk;
}

long HwTSLibShellExporter::ConvertShell(unsigned shell, HwNlibShell*& result, bool& orientation) {
  result = nullptr;
  // A kernel shell holds its faces as the solid uses them: its own sense is always outward.
  orientation = true;
  const IwTopologyShell& record = m_data->topology.shells[shell];
  // Runs parallel to the shell's face list: entry k is the sense of record.faces[k], and 1 means
  // the face is used along its surface.
  const IwTA<int>& senses = m_data->faceSenses[shell];
  HwStdVector<HwNlibShellFace> faces;
  for (unsigned k = 0; k < record.faces.GetSize(); ++k) {
    unsigned component = 0;
    HW_TRY(kTsnUnit, ConvertFace(unsigned(record.faces[k]), component));
    faces.push_back(HwNlibShellFace(component, senses[k] == 1));
  }
  // One test after the loop is enough: the entries are plain values, so a failed push leaves
  // nothing to free.
  if (faces.InError()) return HwFail(kHwOutOfMemory, kTsnUnit);
  HwNlibShell* made = new (std::nothrow) HwNlibShell(m_components);
  if (!made) return HwFail(kHwOutOfMemory, kTsnUnit);
  const long status = made->SetFaces(faces);
  if (status != kHwOk) {
    delete made;
    return HwFail(status, kTsnUnit);
  }
  result = made;
  return kHwOk;
}

long HwTSLibShellExporter::ConvertFace(unsigned face, unsigned& component) {
  if (const auto* known = m_faces.find(face); known != m_faces.end()) {
    component = known->second;
    return kHwOk;
  }
  const IwTopologyFace& record = m_data->topology.faces[face];
  HwNlibSurface* surface = nullptr;
  HW_TRY(kTsnUnit, m_converter.ConvertIwSurface(m_data->topology.surfaces[unsigned(record.surface)], surface));
  // The surface is put in the caller's list before anything refers to it. After that a later
  // failure must not delete it here, because the list already holds it.
  m_surfaces.push_back(surface);
  if (m_surfaces.InError()) {
    delete surface;
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  // A face used on the back of its surface has its loops turned round in the description;
  // the components keep them as on the surface, the shell saying which side is used.
  HwStdVector<unsigned> loops;
  for (long l = 0; l < record.loopCount; ++l) {
    unsigned loop = 0;
    HW_TRY(kTsnUnit, ConvertLoop(unsigned(record.firstLoop + l), loop));
    loops.push_back(loop);
  }
  if (loops.InError()) return HwFail(kHwOutOfMemory, kTsnUnit);
  HW_TRY(kTsnUnit, m_components.AddFace(surface, true, loops, component));
  // Remembered only after the component is complete, so a failed conversion leaves no entry for a
  // later lookup to find.
  m_faces[face] = component;
  return m_faces.InError() ? HwFail(kHwOutOfMemory, kTsnUnit) : kHwOk;
}

// Makes a loop component from the edge uses, in the order and direction they have on the face's
// surface. The component is created first and then filled edge by edge.
long HwTSLibShellExporter::ConvertLoop(unsigned loop, unsigned& component) {
  if (const auto* known = m_loops.find(loop); known != m_loops.end()) {
    component = known->second;
    return kHwOk;
  }
  const IwTopologyData& t = m_data->topology;
  const IwTopologyLoop& record = t.loops[loop];
  // Which face the loop bounds, to walk it as on that face's surface.
  bool reverse = false;
  // A face owns the half-open range of loops from firstLoop: with firstLoop 4 and loopCount 2 it
  // owns loops 4 and 5. If no face claims the loop, it is walked forwards.
  for (unsigned f = 0; f < t.faces.GetSize(); ++f)
    if (long(loop) >= t.faces[f].firstLoop && long(loop) < t.faces[f].firstLoop + t.faces[f].loopCount)
      reverse = m_data->faceOnBack[f] != 0;
  HW_TRY(kTsnUnit, m_components.AddLoop(component));
  for (long k = 0; k < record.useCount; ++k) {
    const unsigned u = unsigned(record.firstUse + (reverse ? record.useCount - 1 - k : k));
    const IwTopologyEdgeUse& use = t.edgeUses[u];
    unsigned edge = 0;
    HW_TRY(kTsnUnit, ConvertEdge(unsigned(use.edge), edge));
    // True when the loop runs along the edge. A use with sense 1 on a face on the back gives
    // false, since the walk is turned round. This is the opposite of the against flag in
    // ConvertLoopRecord.
    const bool orientation = (use.sense > 0) != reverse;
    HwStdVector<HwNlibCurve*> parameterCurves;
    const long uvIndex = m_data->useCurves[u];
    // Here a missing parameter curve is no failure, unlike in ConvertLoopRecord: the edge is added
    // with an empty list of parameter curves.
    if (uvIndex != IwBrepData::kNoCurve) {
      HwNlibCurve* uv = nullptr;
      HW_TRY(kTsnUnit, m_converter.ConvertIwCurve(m_data->uvCurves[unsigned(uvIndex)], uv));
      // The parameter curve runs along the edge, so it is turned when the loop runs against it.
      // The original is deleted before the status is tested, so it is freed whether or not the
      // copy succeeded.
      if (!orientation) {
        HwNlibCurve* reversed = nullptr;
        const long status = uv->MakeReversedCopy(reversed);
        delete uv;
        HW_TRY(kTsnUnit, status);
        uv = reversed;
      }
      m_curves.push_back(uv);
      if (m_curves.InError()) {
        delete uv;
        return HwFail(kHwOutOfMemory, kTsnUnit);
      }
      parameterCurves.push_back(uv);
      // No delete here: the curve is already in m_curves, and freeing it would leave that list
      // with a dead pointer.
      if (parameterCurves.InError()) return HwFail(kHwOutOfMemory, kTsnUnit);
    }
    HW_TRY(kTsnUnit, m_components.AddLoopEdge(component, true, edge, orientation, parameterCurves));
  }
  m_loops[loop] = component;
  return m_loops.InError() ? HwFail(kHwOutOfMemory, kTsnUnit) : kHwOk;
}

// Loops that share an edge get the same component from the map, which is what joins neighbouring
// faces. The curve is therefore stored once, along the edge, and each loop gives its own
// orientation.
long HwTSLibShellExporter::ConvertEdge(unsigned edge, unsigned& component) {
  if (const auto* known = m_edges.find(edge); known != m_edges.end()) {
    component = known->second;
    return kHwOk;
  }
  const IwTopologyEdge& record = m_data->topology.edges[edge];
  HwNlibCurve* curve = nullptr;
  // Cut to the edge's interval, so the curve covers just the stretch between the two vertices even
  // when the underlying curve is longer.
  HW_TRY(kTsnUnit, m_converter.ConvertIwCurve(m_data->topology.curves[unsigned(record.curve)], record.interval, curve));
  m_curves.push_back(curve);
  if (m_curves.InError()) {
    delete curve;
    return HwFail(kHwOutOfMemory, kTsnUnit);
  }
  unsigned from = 0, to = 0;
  // Both vertices must have components before AddEdge can name them. For a closed edge, where from
  // and to are the same record, the second call finds the first one's component.
  HW_TRY(kTsnUnit, ConvertVertex(unsigned(record.from), from));
  HW_TRY(kTsnUnit, ConvertVertex(unsigned(record.to), to));
  HW_TRY(kTsnUnit, m_components.AddEdge(from, curve, to, component));
  m_edges[edge] = component;
  return m_edges.InError() ? HwFail(kHwOutOfMemory, kTsnUnit) : kHwOk;
}

// Vertices are matched by record index, not by position: two records at the same point stay two
// components.
long HwTSLibShellExporter::ConvertVertex(unsigned vertex, unsigned& component) {
  if (const auto* known = m_vertices.find(vertex); known != m_vertices.end()) {
    component = known->second;
    return kHwOk;
  }
  const IwPoint3d& p = m_data->topology.vertices[vertex].point;
  HW_TRY(kTsnUnit, m_components.AddVertex(Nu::point{p.x(), p.y(), p.z()}, component));
  m_vertices[vertex] = component;
  return m_vertices.InError() ? HwFail(kHwOutOfMemory, kTsnUnit) : kHwOk;
}
