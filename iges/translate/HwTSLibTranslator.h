// The translation from the library's geometry objects to kernel objects handed to a receptacle,
// shared by the IGES read's sink and the translator for any other source of objects; the two
// differ in the identifier and the receptacle. Included by their two source files only.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "Iges/HwTSLibIges.h"

#include "Iges/HwStatus.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"

namespace {
const char* const kTsiUnit = "HwTSLibIges";

// The text is cut to 199 characters and a terminator, so a longer message arrives shortened. The
// format attribute on this declaration lets the compiler check the arguments against the format.
inline long TsiSendf(HwAbstractMessageLogger& logger, const char* format, ...) __attribute__((format(printf, 2, 3)));
inline long TsiSendf(HwAbstractMessageLogger& logger, const char* format, ...) {
  char text[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  return logger.Send(HwMsgInfo, text);
}

}  // namespace

// The translator keeps the addresses of the context, the logger and the receptacle, so all three
// must outlive it. The UV tolerance is fixed here at 1e-6; the 3D tolerance is set through
// Tolerance.
template <class Id, class Receptacle>
HwTSLibTranslator<Id, Receptacle>::HwTSLibTranslator(const IwContext& context, HwAbstractMessageLogger& logger,
                                                     Receptacle& receptacle, const char* title)
    : m_converter(const_cast<IwContext&>(context), logger),
      m_context(&context),
      m_logger(&logger),
      m_receptacle(&receptacle),
      m_title(title) {
  (void)m_converter.SetUVTolerance(1e-6);
}

// Lets the receptacle replace the 3D tolerance before it reaches the converter. With 0.01 coming
// in and a receptacle that answers true and leaves 0.001 in wanted, the converter is given 0.001.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Tolerance(double tolerance) {
  double wanted = tolerance;
  // A receptacle that declines may still have written to wanted, so the incoming value is put
  // back.
  if (!m_receptacle->ShouldOverride3DTolerance(wanted)) wanted = tolerance;
  (void)m_converter.Set3DTolerance(wanted);
  return kHwOk;
}

// Tells the receptacle first and the logger second, and returns kHwOk when both accept. A failed
// object therefore does not end the read; any other result means that one of the two refused to go
// on.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Failed(const Id& identifier, HwMessageEntityType kind, long status) {
  HW_TRY(kTsiUnit, m_receptacle->PassException(identifier, kind, status));
  HW_TRY(kTsiUnit, m_logger->SendEntityNotCreated(status));
  return kHwOk;
}

// The found count goes up only for a kind the receptacle wants, and the created count only once
// the receptacle has accepted the object. The other conversions count in the same way, and
// ReportCounts relies on it.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Point(const Id& identifier, const HwNlibPoint* point) {
  if (!m_receptacle->ShouldMakePoints()) return kHwOk;
  ++m_pointsFound;
  // Opened before the null check, so a missing point is reported within the same scope as a
  // converted one.
  HwMessageEntityIdentifierWrapper scope(*m_logger, HwEntityPoint, identifier);
  if (!point) return Failed(identifier, HwEntityPoint, 1001);
  HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
  const Nu::point& p = point->GetPoint();
  HW_TRY(kTsiUnit, m_receptacle->PassPoint(identifier, IwVector3d(p.x, p.y, p.z)));
  ++m_pointsCreated;
  return kHwOk;
}

namespace {
// Empties the vector as well as freeing the curves, so no dangling pointer is left in it for a
// second call to delete.
inline void TsiDeleteSegments(HwStdVector<IwBSplineCurve*>& segments) {
  for (IwBSplineCurve* c : segments) delete c;
  segments.clear();
}
}  // namespace

// converted is cleared when the curve's own conversion failed (a failed object), as opposed
// to a refusal of the logger or the receptacle, which ends the read.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::CurveSegments(const Id& identifier, const HwNlibCurve* curve,
                                                      HwStdVector<IwBSplineCurve*>& segments, bool& converted) {
  converted = false;
  long status = m_converter.ConvertCurve(3, curve, segments);
  if (status != kHwOk) return status;
  const bool extended = m_receptacle->ShouldPassExtendedCurves();
  // A line or arc that did not come out as one piece fails on its own; the read goes on.
  if (extended && HwNlibObjectToTSLib::IsCurveLine(curve)) {
    if (segments.size() != 1) return HwFail(kHwFailure, kTsiUnit);
    // The ends are worked out from the source curve, and go to the receptacle beside the spline
    // that was made of it.
    IwVector3d start, end;
    status = m_converter.ConvertLine(curve, start, end);
    if (status != kHwOk) return status;
    converted = true;
    HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, "Curve passed as line"));
    HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
    // Emptying the vector before the call hands the curve over: Curve deletes whatever is still in
    // segments, so a pointer left there would be freed although the receptacle has it. If the
    // logger refuses before this point, the curve is still in the vector and Curve frees it.
    IwBSplineCurve* only = segments[0];
    segments.clear();
    return m_receptacle->PassLine(identifier, only, start, end);
  }
  if (extended && HwNlibObjectToTSLib::IsCurveCircle(curve)) {
    if (segments.size() != 1) return HwFail(kHwFailure, kTsiUnit);
    IwVector3d center, xAxis, yAxis;
    double radius = 0, sweep = 0;
    status = m_converter.ConvertCircle(curve, center, xAxis, yAxis, radius, sweep);
    if (status != kHwOk) return status;
    converted = true;
    HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, "Curve passed as circular arc"));
    HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
    // Handed over as a line is: taken out of the vector first, so that Curve does not delete it.
    IwBSplineCurve* only = segments[0];
    segments.clear();
    return m_receptacle->PassCircle(identifier, only, center, xAxis, yAxis, radius, sweep);
  }
  // Reached by curves that are neither line nor arc, and by every curve when the receptacle does
  // not take extended ones. Here several pieces are allowed, and the vector itself goes to
  // PassCurve.
  converted = true;
  if (segments.size() > 1) HW_TRY(kTsiUnit, TsiSendf(*m_logger, "Curve passed as %d segments", int(segments.size())));
  HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
  return m_receptacle->PassCurve(identifier, segments);
}

template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Curve(const Id& identifier, const HwNlibCurve* curve) {
  if (!m_receptacle->ShouldMakeCurves()) return kHwOk;
  ++m_curvesFound;
  HwMessageEntityIdentifierWrapper scope(*m_logger, HwEntityCurve, identifier);
  HwStdVector<IwBSplineCurve*> segments;
  bool converted = false;
  const long status = CurveSegments(identifier, curve, segments, converted);
  // What the receptacle was not handed is still ours.
  TsiDeleteSegments(segments);
  // The flag decides here, not the status: a curve that did not convert is reported and the read
  // goes on, while a bad status with converted set is a refusal and is returned to the caller.
  if (!converted) return Failed(identifier, HwEntityCurve, status);
  HW_TRY(kTsiUnit, status);
  ++m_curvesCreated;
  return kHwOk;
}

// The receptacle's wish for B-reps picks the gate as well as the product: with it on,
// ShouldMakeBreps decides and ShouldMakeSurfaces is not asked. Both products are counted as
// surfaces.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Surface(const Id& identifier, const HwNlibSurface* surface) {
  const bool asBrep = m_receptacle->ShouldAllSurfacesBeBreps();
  if (!(asBrep ? m_receptacle->ShouldMakeBreps() : m_receptacle->ShouldMakeSurfaces())) return kHwOk;
  ++m_surfacesFound;
  HwMessageEntityIdentifierWrapper scope(*m_logger, HwEntitySurface, identifier);
  long status;
  if (asBrep) {
    IwBrep* brep = nullptr;
    status = m_converter.ConvertSurface(surface, brep);
    if (status != kHwOk) return Failed(identifier, HwEntityTrimmedSurface, status);
    HW_TRY(kTsiUnit, m_receptacle->PassBrep(identifier, brep));
  } else {
    IwBSplineSurface* made = nullptr;
    status = m_converter.ConvertSurface(surface, made);
    // Whatever the failed conversion left in made is freed here; delete accepts a null pointer.
    if (status != kHwOk) {
      delete made;
      return Failed(identifier, HwEntitySurface, status);
    }
    HW_TRY(kTsiUnit, m_receptacle->PassSurface(identifier, made));
  }
  ++m_surfacesCreated;
  HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
  return kHwOk;
}

// A face that fails to trim is reported as one failure, and then, if the receptacle wants it,
// taken apart into its surface and its loop curves. A null surface goes through the same report
// but has no pieces to offer.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Trimmed(const Id& identifier, const HwNlibTrimmedSurface* surface) {
  if (!m_receptacle->ShouldMakeBreps()) return kHwOk;
  ++m_trimmedFound;
  long status;
  {
    // The inner block closes this scope before the pieces are converted, so they are not reported
    // from inside the failed face.
    HwMessageEntityIdentifierWrapper scope(*m_logger, HwEntityTrimmedSurface, identifier);
    IwBrep* brep = nullptr;
    status = m_converter.ConvertTrimmedSurface(surface, brep);
    // The user stopped the read in the middle of the trim: nothing more is made.
    if (status == IW_ERR_STOPPED) return HwFail(status, kTsiUnit);
    if (status == kHwOk) {
      HW_TRY(kTsiUnit, m_receptacle->PassBrep(identifier, brep));
      HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
      ++m_trimmedCreated;
      return kHwOk;
    }
    HW_TRY(kTsiUnit, Failed(identifier, HwEntityTrimmedSurface, status));
  }
  // The pieces of a face that could not be trimmed are still worth having: its surface and
  // the edges of its loops, each on its own.
  if (surface && m_receptacle->ShouldMakeComponentsOfFailedTrim()) {
    (void)AgainSurface(identifier, surface->GetSurface());
    for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i) {
      const HwNlibTrimLoop* loop = surface->GetTrimLoop(i);
      // A loop held only in parameter space is passed over, since it has no model-space curve to
      // convert.
      if (loop && loop->GetModelSpaceLoop()) (void)AgainCurve(identifier, loop->GetModelSpaceLoop());
    }
  }
  return kHwOk;
}

// Turns a solid into separate trimmed surfaces, each converted on its own, so edges shared in the
// solid are not shared in the result. A null solid gives status 1001, returned as a failure.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::FacesOf(const Id& identifier, const HwNlibBrep* brep) {
  HwStdVector<HwNlibTrimmedSurface*> faces;
  long status = brep ? brep->MakeTrimmedSurfaces(faces) : 1001;
  for (unsigned i = 0; status == kHwOk && i < faces.size(); ++i) status = AgainTrimmed(identifier, faces[i]);
  // The faces belong to this method. They are freed in a loop of their own so that a stop halfway
  // through the conversions leaves none behind.
  for (HwNlibTrimmedSurface* f : faces) delete f;
  return status == kHwOk ? kHwOk : HwFail(status, kTsiUnit);
}

// When the receptacle does not want whole solids, the work goes straight to FacesOf and the B-rep
// counts stay as they are, since no solid was tried.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::Brep(const Id& identifier, const HwNlibBrep* brep) {
  if (!m_receptacle->ShouldMakeBreps()) return kHwOk;
  if (!m_receptacle->ShouldAllSolidsBeSolids()) return FacesOf(identifier, brep);
  ++m_brepsFound;
  {
    HwMessageEntityIdentifierWrapper scope(*m_logger, HwEntityBRep, identifier);
    IwBrep* made = nullptr;
    const long status = m_converter.ConvertBrep(brep, made);
    if (status == kHwOk) {
      HW_TRY(kTsiUnit, m_receptacle->PassBrep(identifier, made));
      HW_TRY(kTsiUnit, m_logger->SendEntityCreated());
      ++m_brepsCreated;
      return kHwOk;
    }
    HW_TRY(kTsiUnit, Failed(identifier, HwEntityBRep, status));
  }
  // The option about failed trims governs failed solids too: the solid has already been reported
  // as failed, and its faces are now tried one by one.
  return m_receptacle->ShouldMakeComponentsOfFailedTrim() ? FacesOf(identifier, brep) : kHwOk;
}

// The conversions put these same questions to the receptacle again for each object, so the report
// holds only while the receptacle keeps giving the same answers.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::ReportOptions() {
  HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, m_title));
  const struct {
    const char* name;
    bool on;
  } kinds[] = {{"Points", m_receptacle->ShouldMakePoints()},
               {"Curves", m_receptacle->ShouldMakeCurves()},
               {"Surfaces", m_receptacle->ShouldMakeSurfaces()},
               {"BReps", m_receptacle->ShouldMakeBreps()}};
  for (const auto& k : kinds) HW_TRY(kTsiUnit, TsiSendf(*m_logger, "    %s: %s", k.name, k.on ? "On" : "Off"));
  if (m_receptacle->ShouldAllSurfacesBeBreps())
    HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, "    Making untrimmed surfaces into BReps"));
  HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, m_receptacle->ShouldAllSolidsBeSolids()
                                                 ? "    Making solids into single BReps"
                                                 : "    Making solid faces into unconnected BReps"));
  if (m_receptacle->ShouldMakeComponentsOfFailedTrim())
    HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, "    Make components of failed trims"));
  if (m_receptacle->ShouldPassExtendedCurves())
    HW_TRY(kTsiUnit, m_logger->Send(HwMsgInfo, "    Extended curve interface on"));
  return kHwOk;
}

// Failed is worked out, not counted: 12 found and 10 created give 2 failed. An object that
// converted but was refused by the receptacle is among the failed, because found goes up first.
template <class Id, class Receptacle>
long HwTSLibTranslator<Id, Receptacle>::ReportCounts() {
  // The labels are padded to one width so that the columns of figures line up.
  const struct {
    const char* label;
    unsigned found, created;
  } rows[] = {{"Points:          ", m_pointsFound, m_pointsCreated},
              {"Curves:          ", m_curvesFound, m_curvesCreated},
              {"Surfaces:        ", m_surfacesFound, m_surfacesCreated},
              {"Trimmed Surfaces:", m_trimmedFound, m_trimmedCreated},
              {"Breps:           ", m_brepsFound, m_brepsCreated}};
  for (const auto& r : rows)
    HW_TRY(kTsiUnit, TsiSendf(*m_logger, "%s %7d found %7d created %7d failed", r.label, int(r.found), int(r.created),
                              int(r.found - r.created)));
  return kHwOk;
}
