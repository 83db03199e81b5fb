/*
 * Reads IGES files into curves, surfaces and B-reps held in Iw types, and writes such objects back
 * out as IGES. A read runs through TsiRead, which hands a driver to HwNlibIgesRead; the driver's
 * Pass methods convert an entity, log the outcome and give the result to a receptacle, which takes
 * ownership of it. Two receptacles store results: one in plain arrays, the other in vectors
 * pairing each object with its identifier. A failed conversion is reported and the read goes on,
 * while a refusal by the logger or the receptacle normally ends it. Writing converts everything
 * into an in-memory HwIgesFile first and opens the output stream last. Status 1000 means success
 * throughout.
 */
#include "Iges/HwTSLibIges.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "nm/iwbrep.h"
#include "nm/iwbspline.h"

namespace {
const char* const kTsiUnit = "HwTSLibIges";

// Reports the status with the line it was noticed on and returns it unchanged, so a caller can
// fail in one return statement.
long TsiFail(long status, unsigned line)
{
    iwos_ErrorMessage(status, kTsiUnit, static_cast<unsigned long>(line), nullptr);
    return status;
}

// Evaluates the expression once and leaves the enclosing function on any status but 1000, so it
// fits only functions that return a status. Each level that uses it reports again, so one failure
// shows up as a chain of line numbers from the inside out. The do/while wrapper makes it a single
// statement, which the unbraced if/else in TsiSummary relies on.
#define HW_TSI_TRY(expr)                                                                                               \
    do {                                                                                                               \
        long hw_tsi_status_ = (expr);                                                                                  \
        if (hw_tsi_status_ != 1000)                                                                                    \
            return TsiFail(hw_tsi_status_, __LINE__);                                                                  \
    } while (0)

// The attribute lets the compiler check the arguments against the format; it sits on a separate
// declaration because GCC does not accept it in this position on a definition.
long TsiSendf(HwAbstractMessageLogger& logger, const char* format, ...) __attribute__((format(printf, 2, 3)));
long TsiSendf(HwAbstractMessageLogger& logger, const char* format, ...)
{
    char text[200];
    va_list args;
    va_start(args, format);
    // Text beyond 199 characters is cut off, as vsnprintf bounds the write and still ends it with
    // a null.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return logger.Send(HwMsgInfo, text);
}

// The log of the overloads without a logger.
HwStdString TsiLogPath()
{
    std::error_code error;
    // The error_code overload does not throw when there is no usable temporary folder; the log
    // then goes to the current directory.
    std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        folder = ".";
    return HwStdString((folder / "HwTSLibIges.msg").string().c_str());
}
} // namespace

// ---- Receptacles -----------------------------------------------------------------------------

HwTSLibIgesReceptacleInterface::HwTSLibIgesReceptacleInterface(const HwTSLibIgesReceptacleInterface&)
{
    hw_failure("HwTSLibIgesReceptacleInterface private stub constructor executed!", kTsiUnit, __LINE__);
}

long HwTSLibIgesReceptacleInterface::PassEntityCounts(unsigned, unsigned, unsigned, unsigned)
{
    return 1000;
}

long HwTSLibIgesReceptacleInterface::PassPoint(const HwGTIgesIdentifier&, const IwVector3d&)
{
    return 1000;
}

// The default for curves nobody wants. A receptacle owns the segments it is handed, so they are
// deleted here, and the vector is cleared because the driver deletes whatever is still in it after
// the call.
long HwTSLibIgesReceptacleInterface::PassCurve(const HwGTIgesIdentifier&, HwStdVector<IwBSplineCurve*>& segments)
{
    for (IwBSplineCurve* c : segments)
        delete c;
    segments.clear();
    return 1000;
}

// Unlike PassCurve, the curve arrives as a bare pointer the driver has already let go of, so an
// override must store or delete it on every path, failures included. The same holds for
// PassCircle, PassSurface and PassBrep.
long HwTSLibIgesReceptacleInterface::PassLine(const HwGTIgesIdentifier&, IwBSplineCurve* curve, const IwVector3d&,
                                              const IwVector3d&)
{
    delete curve;
    return 1000;
}

long HwTSLibIgesReceptacleInterface::PassCircle(const HwGTIgesIdentifier&, IwBSplineCurve* curve, const IwVector3d&,
                                                const IwVector3d&, const IwVector3d&, double, double)
{
    delete curve;
    return 1000;
}

long HwTSLibIgesReceptacleInterface::PassSurface(const HwGTIgesIdentifier&, IwSurface* surface)
{
    delete surface;
    return 1000;
}

long HwTSLibIgesReceptacleInterface::PassBrep(const HwGTIgesIdentifier&, IwBrep* brep)
{
    delete brep;
    return 1000;
}

long HwTSLibIgesReceptacleInterface::PassException(const HwGTIgesIdentifier&, HwMessageEntityType, long)
{
    return 1000;
}

// Copies the pointers to the result arrays and not their contents, so after an assignment both
// receptacles add to the same arrays.
HwTSLibIgesLightReceptacle& HwTSLibIgesLightReceptacle::operator=(const HwTSLibIgesLightReceptacle& other)
{
    m_tolerance = other.m_tolerance;
    m_allSurfacesAsBreps = other.m_allSurfacesAsBreps;
    m_mergeBreps = other.m_mergeBreps;
    m_points = other.m_points;
    m_curves = other.m_curves;
    m_surfaces = other.m_surfaces;
    m_breps = other.m_breps;
    return *this;
}

// Leaves the argument untouched and returns false when no tolerance was given, so the one from the
// file stands.
bool HwTSLibIgesLightReceptacle::ShouldOverride3DTolerance(double& tolerance) const
{
    if (!m_tolerance)
        return false;
    tolerance = *m_tolerance;
    return true;
}

long HwTSLibIgesLightReceptacle::PassPoint(const HwGTIgesIdentifier&, const IwVector3d& point)
{
    if (m_points)
        m_points->Add(point);
    return 1000;
}

// A curve that was split gives one array element per segment, with nothing to tell that they
// belong together; the full receptacle keeps the identifier for that.
long HwTSLibIgesLightReceptacle::PassCurve(const HwGTIgesIdentifier& identifier,
                                           HwStdVector<IwBSplineCurve*>& segments)
{
    if (!m_curves)
        return HwTSLibIgesReceptacleInterface::PassCurve(identifier, segments);
    // The array takes over the pointers, and clearing the vector afterwards keeps the driver from
    // deleting them as leftovers.
    for (IwBSplineCurve* c : segments)
        m_curves->Add(c);
    segments.clear();
    return 1000;
}

long HwTSLibIgesLightReceptacle::PassSurface(const HwGTIgesIdentifier& identifier, IwSurface* surface)
{
    if (!m_surfaces)
        return HwTSLibIgesReceptacleInterface::PassSurface(identifier, surface);
    m_surfaces->Add(surface);
    return 1000;
}

// With merging on, the first B-rep is stored and each later one is merged into it, so three B-reps
// passed leave one array element. The stored one must therefore stay at index 0 during the read.
long HwTSLibIgesLightReceptacle::PassBrep(const HwGTIgesIdentifier& identifier, IwBrep* brep)
{
    if (!m_breps)
        return HwTSLibIgesReceptacleInterface::PassBrep(identifier, brep);
    if (m_mergeBreps && m_breps->GetSize() > 0) {
        const long status = (*m_breps)[0]->MergeBrep(brep, 0);
        if (status != 1000) {
            // Ownership came with the call, so the B-rep is released even though the merge failed.
            delete brep;
            return TsiFail(status, __LINE__);
        }
        delete brep;
        return 1000;
    }
    m_breps->Add(brep);
    return 1000;
}

// A failure has two meanings for ownership. If the vector itself is not okay, the object was not
// stored and still belongs to the caller. If only the stored identifier is bad, the object is
// already in the results and must not be deleted. Callers tell the two apart by asking
// results.IsOkay() again.
template <class T>
long TsiAppend(HwTSLibIgesResults<T>& results, const HwGTIgesIdentifier& identifier, const T& object)
{
    results.push_back(HwStdPair<HwGTIgesIdentifier, T>(identifier, object));
    if (results.IsOkay() != 1000)
        return TsiFail(1002, __LINE__);
    return results.back().first.IsOkay();
}

// Shares the file, handler and result vectors with the other receptacle; none of them is
// duplicated.
HwTSLibIgesFullReceptacle& HwTSLibIgesFullReceptacle::operator=(const HwTSLibIgesFullReceptacle& other)
{
    m_file = other.m_file;
    m_handler = other.m_handler;
    m_tolerance = other.m_tolerance;
    m_allSurfacesAsBreps = other.m_allSurfacesAsBreps;
    m_points = other.m_points;
    m_curves = other.m_curves;
    m_surfaces = other.m_surfaces;
    m_breps = other.m_breps;
    return *this;
}

bool HwTSLibIgesFullReceptacle::ShouldOverride3DTolerance(double& tolerance) const
{
    if (!m_tolerance)
        return false;
    tolerance = *m_tolerance;
    return true;
}

long HwTSLibIgesFullReceptacle::PassPoint(const HwGTIgesIdentifier& identifier, const IwVector3d& point)
{
    return m_points ? TsiAppend(*m_points, identifier, point) : 1000;
}

// Stores each segment as its own entry under the same identifier and deletes those it could not
// store. In either case the vector comes back empty, so the driver finds nothing left to release.
long HwTSLibIgesFullReceptacle::PassCurve(const HwGTIgesIdentifier& identifier,
                                          HwStdVector<IwBSplineCurve*>& segments)
{
    if (!m_curves)
        return HwTSLibIgesReceptacleInterface::PassCurve(identifier, segments);
    long status = 1000;
    unsigned taken = 0;
    // The increment runs after a failed append too, so the failing segment is at taken - 1. With
    // four segments and the vector failing on the second, taken ends at 2: segment 0 stays in the
    // results, segment 1 is deleted below, then 2 and 3. The cast gives both arguments of
    // TsiAppend the same T.
    for (; taken < segments.size() && status == 1000; ++taken)
        status = TsiAppend(*m_curves, identifier, static_cast<IwCurve*>(segments[taken]));
    // A segment the vector could not take is still ours to delete.
    if (status != 1000 && m_curves->IsOkay() != 1000)
        delete segments[taken - 1];
    for (unsigned i = taken; i < segments.size(); ++i)
        delete segments[i];
    segments.clear();
    return status;
}

long HwTSLibIgesFullReceptacle::PassSurface(const HwGTIgesIdentifier& identifier, IwSurface* surface)
{
    if (!m_surfaces)
        return HwTSLibIgesReceptacleInterface::PassSurface(identifier, surface);
    // The surface is deleted only if the vector did not take it; with a bad identifier it is
    // already in the results, and deleting it would leave a dangling pointer there. PassBrep
    // follows the same rule.
    const long status = TsiAppend(*m_surfaces, identifier, surface);
    if (status != 1000 && m_surfaces->IsOkay() != 1000)
        delete surface;
    return status;
}

long HwTSLibIgesFullReceptacle::PassBrep(const HwGTIgesIdentifier& identifier, IwBrep* brep)
{
    if (!m_breps)
        return HwTSLibIgesReceptacleInterface::PassBrep(identifier, brep);
    const long status = TsiAppend(*m_breps, identifier, brep);
    if (status != 1000 && m_breps->IsOkay() != 1000)
        delete brep;
    return status;
}

// ---- The translation driver ------------------------------------------------------------------

HwIgesNlibToTSLib::HwIgesNlibToTSLib(const IwContext& context, HwAbstractMessageLogger& logger,
                                     HwTSLibIgesReceptacleInterface& receptacle)
    : m_converter(const_cast<IwContext&>(context), logger), m_context(context), m_logger(logger),
      m_receptacle(receptacle)
{
    (void)m_converter.SetUVTolerance(1e-6);
}

// Sets the 3D tolerance for later conversions: the receptacle's if it has one, else the one passed
// in. The converter's own status is dropped, so a value it rejects does not stop the read.
long HwIgesNlibToTSLib::PassTolerance(double tolerance)
{
    double wanted = tolerance;
    // A receptacle may have changed the value and still returned false, so it is reset before use.
    if (!m_receptacle.ShouldOverride3DTolerance(wanted))
        wanted = tolerance;
    (void)m_converter.Set3DTolerance(wanted);
    return 1000;
}

// With 10 surfaces and 5 trimmed ones, a receptacle that wants all surfaces as B-reps is told 0
// and 15.
long HwIgesNlibToTSLib::PassEntityCounts(unsigned points, unsigned curves, unsigned surfaces, unsigned trimmed)
{
    // Every surface becomes a solid of one face then, so it counts with the trimmed ones.
    if (m_receptacle.ShouldAllSurfacesBeBreps())
        return m_receptacle.PassEntityCounts(points, curves, 0, surfaces + trimmed);
    return m_receptacle.PassEntityCounts(points, curves, surfaces, trimmed);
}

// Records one entity that could not be made. It returns 1000 when receptacle and logger both
// accept the report, which is what lets the read continue with the next entity.
long HwIgesNlibToTSLib::Failed(const HwGTIgesIdentifier& identifier, HwMessageEntityType kind, long status)
{
    HW_TSI_TRY(m_receptacle.PassException(identifier, kind, status));
    HW_TSI_TRY(m_logger.SendEntityNotCreated(status));
    return 1000;
}

long HwIgesNlibToTSLib::PassPoint(const HwGTIgesIdentifier& identifier, const HwNlibPoint* point)
{
    if (!m_receptacle.ShouldMakePoints())
        return 1000;
    // Counting starts after the check above, so unwanted kinds show as 0 found and not as
    // failures. The created counter moves only after the receptacle has accepted the point.
    ++m_pointsFound;
    HwMessageEntityIdentifierWrapper scope(m_logger, HwEntityPoint, identifier);
    if (!point)
        return Failed(identifier, HwEntityPoint, 1001);
    HW_TSI_TRY(m_logger.SendEntityCreated());
    const Nu::point& p = point->GetPoint();
    HW_TSI_TRY(m_receptacle.PassPoint(identifier, IwVector3d(p.x, p.y, p.z)));
    ++m_pointsCreated;
    return 1000;
}

namespace {
void TsiDeleteSegments(HwStdVector<IwBSplineCurve*>& segments)
{
    for (IwBSplineCurve* c : segments)
        delete c;
    segments.clear();
}
} // namespace

// converted is cleared when the curve's own conversion failed (a failed object), as opposed
// to a refusal of the logger or the receptacle, which ends the read.
long HwIgesNlibToTSLib::PassCurveSegments(const HwGTIgesIdentifier& identifier, const HwNlibCurve* curve,
                                          HwStdVector<IwBSplineCurve*>& segments, bool& converted)
{
    // Stays false through every early return below, so that PassCurve treats those statuses as a
    // failed object and not as the end of the read.
    converted = false;
    long status = m_converter.ConvertCurve(3, curve, segments);
    if (status != 1000)
        return status;
    // The line and arc calls are used only when the receptacle asks for them; otherwise such
    // curves go out as ordinary segments.
    const bool extended = m_receptacle.ShouldPassExtendedCurves();
    // A line or arc that did not come out as one piece fails on its own; the read goes on.
    if (extended && HwNlibObjectToTSLib::IsCurveLine(curve)) {
        if (segments.size() != 1)
            return TsiFail(1001, __LINE__);
        IwVector3d start, end;
        status = m_converter.ConvertLine(curve, start, end);
        if (status != 1000)
            return status;
        converted = true;
        HW_TSI_TRY(m_logger.Send(HwMsgInfo, "Curve passed as line"));
        HW_TSI_TRY(m_logger.SendEntityCreated());
        IwBSplineCurve* only = segments[0];
        // Emptied before the hand-over, because the receptacle owns the curve from here and
        // PassCurve would otherwise delete it a second time. If a log call above fails, the curve
        // is still in the vector and gets cleaned up there.
        segments.clear();
        return m_receptacle.PassLine(identifier, only, start, end);
    }
    if (extended && HwNlibObjectToTSLib::IsCurveCircle(curve)) {
        if (segments.size() != 1)
            return TsiFail(1001, __LINE__);
        IwVector3d center, xAxis, yAxis;
        double radius = 0, sweep = 0;
        status = m_converter.ConvertCircle(curve, center, xAxis, yAxis, radius, sweep);
        if (status != 1000)
            return status;
        // From here the conversion has succeeded, so any further failure comes from the logger or
        // the receptacle and is passed up.
        converted = true;
        HW_TSI_TRY(m_logger.Send(HwMsgInfo, "Curve passed as circular arc"));
        HW_TSI_TRY(m_logger.SendEntityCreated());
        IwBSplineCurve* only = segments[0];
        segments.clear();
        return m_receptacle.PassCircle(identifier, only, center, xAxis, yAxis, radius, sweep);
    }
    converted = true;
    if (segments.size() > 1)
        HW_TSI_TRY(TsiSendf(m_logger, "Curve passed as %d segments", int(segments.size())));
    HW_TSI_TRY(m_logger.SendEntityCreated());
    return m_receptacle.PassCurve(identifier, segments);
}

// Runs one curve through PassCurveSegments and sorts the outcome into three: created, failed and
// reported, or refused, in which case the status ends the read.
long HwIgesNlibToTSLib::PassCurve(const HwGTIgesIdentifier& identifier, const HwNlibCurve* curve)
{
    if (!m_receptacle.ShouldMakeCurves())
        return 1000;
    ++m_curvesFound;
    HwMessageEntityIdentifierWrapper scope(m_logger, HwEntityCurve, identifier);
    HwStdVector<IwBSplineCurve*> segments;
    bool converted = false;
    const long status = PassCurveSegments(identifier, curve, segments, converted);
    // What the receptacle was not handed is still ours.
    TsiDeleteSegments(segments);
    if (!converted)
        return Failed(identifier, HwEntityCurve, status);
    HW_TSI_TRY(status);
    ++m_curvesCreated;
    return 1000;
}

long HwIgesNlibToTSLib::PassSurface(const HwGTIgesIdentifier& identifier, const HwNlibSurface* surface)
{
    const bool asBrep = m_receptacle.ShouldAllSurfacesBeBreps();
    // When surfaces become B-reps, the B-rep switch decides whether they are wanted. With B-reps
    // off and surfaces on, that mode makes nothing of an untrimmed surface.
    if (!(asBrep ? m_receptacle.ShouldMakeBreps() : m_receptacle.ShouldMakeSurfaces()))
        return 1000;
    // Surfaces turned into B-reps are counted here too, although PassEntityCounts announces them
    // among the trimmed ones.
    ++m_surfacesFound;
    HwMessageEntityIdentifierWrapper scope(m_logger, HwEntitySurface, identifier);
    long status;
    if (asBrep) {
        IwBrep* brep = nullptr;
        status = m_converter.ConvertSurface(surface, brep);
        if (status != 1000)
            return Failed(identifier, HwEntityTrimmedSurface, status);
        HW_TSI_TRY(m_receptacle.PassBrep(identifier, brep));
    } else {
        IwBSplineSurface* made = nullptr;
        status = m_converter.ConvertSurface(surface, made);
        if (status != 1000) {
            delete made;
            return Failed(identifier, HwEntitySurface, status);
        }
        HW_TSI_TRY(m_receptacle.PassSurface(identifier, made));
    }
    ++m_surfacesCreated;
    HW_TSI_TRY(m_logger.SendEntityCreated());
    return 1000;
}

// Makes one B-rep from a trimmed surface. If that fails, it can fall back to the untrimmed surface
// and the loop curves, passed through PassSurface and PassCurve under the same identifier.
long HwIgesNlibToTSLib::PassTrimmedSurface(const HwGTIgesIdentifier& identifier, const HwNlibTrimmedSurface* surface)
{
    if (!m_receptacle.ShouldMakeBreps())
        return 1000;
    ++m_trimmedFound;
    long status;
    {
        // The inner block closes this scope before the fallback starts, since PassSurface and
        // PassCurve open scopes of their own.
        HwMessageEntityIdentifierWrapper scope(m_logger, HwEntityTrimmedSurface, identifier);
        IwBrep* brep = nullptr;
        status = m_converter.ConvertTrimmedSurface(surface, brep);
        if (status == 1000) {
            HW_TSI_TRY(m_receptacle.PassBrep(identifier, brep));
            HW_TSI_TRY(m_logger.SendEntityCreated());
            ++m_trimmedCreated;
            return 1000;
        }
        HW_TSI_TRY(Failed(identifier, HwEntityTrimmedSurface, status));
    }
    // The pieces of a face that could not be trimmed are still worth having: its surface and
    // the edges of its loops, each on its own.
    if (surface && m_receptacle.ShouldMakeComponentsOfFailedTrim()) {
        (void)PassSurface(identifier, surface->GetSurface());
        // Pieces add to their own counters. A failed face with two model-space loops, with
        // surfaces and curves wanted, gives 1 trimmed surface found and none created, plus 1
        // surface and 2 curves found. Their statuses are dropped, so a piece that fails does not
        // end the read.
        for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i) {
            const HwNlibTrimLoop* loop = surface->GetTrimLoop(i);
            // Loops without a model-space curve are skipped, as there is no 3D edge to pass.
            if (loop && loop->GetModelSpaceLoop())
                (void)PassCurve(identifier, loop->GetModelSpaceLoop());
        }
    }
    return 1000;
}

// Splits a solid into trimmed surfaces and passes them one by one, giving unconnected B-reps. The
// faces are made for this call and deleted at its end, whether or not all were passed.
long HwIgesNlibToTSLib::PassFacesOf(const HwGTIgesIdentifier& identifier, const HwNlibBrep* brep)
{
    HwStdVector<HwNlibTrimmedSurface*> faces;
    long status = brep ? brep->MakeTrimmedSurfaces(faces) : 1001;
    // A face that fails to convert still returns 1000 from PassTrimmedSurface, so the loop stops
    // early only when the logger or the receptacle refuses.
    for (unsigned i = 0; status == 1000 && i < faces.size(); ++i)
        status = PassTrimmedSurface(identifier, faces[i]);
    for (HwNlibTrimmedSurface* f : faces)
        delete f;
    return status == 1000 ? 1000 : TsiFail(status, __LINE__);
}

long HwIgesNlibToTSLib::PassBrep(const HwGTIgesIdentifier& identifier, const HwNlibBrep* brep)
{
    if (!m_receptacle.ShouldMakeBreps())
        return 1000;
    // In this mode the solid itself is not counted; its faces appear in the trimmed surface row of
    // the report.
    if (!m_receptacle.ShouldAllSolidsBeSolids())
        return PassFacesOf(identifier, brep);
    ++m_brepsFound;
    {
        HwMessageEntityIdentifierWrapper scope(m_logger, HwEntityBRep, identifier);
        IwBrep* made = nullptr;
        const long status = m_converter.ConvertBrep(brep, made);
        if (status == 1000) {
            HW_TSI_TRY(m_receptacle.PassBrep(identifier, made));
            HW_TSI_TRY(m_logger.SendEntityCreated());
            ++m_brepsCreated;
            return 1000;
        }
        HW_TSI_TRY(Failed(identifier, HwEntityBRep, status));
    }
    // The fallback has two levels: the failed solid is tried face by face, and a face that fails
    // in turn is broken into its surface and loop curves by PassTrimmedSurface.
    return m_receptacle.ShouldMakeComponentsOfFailedTrim() ? PassFacesOf(identifier, brep) : 1000;
}

long HwIgesNlibToTSLib::ReportOptions()
{
    HW_TSI_TRY(m_logger.Send(HwMsgInfo, "IGES options selected:"));
    const struct {
        const char* name;
        bool on;
    } kinds[] = {{"Points", m_receptacle.ShouldMakePoints()},
                 {"Curves", m_receptacle.ShouldMakeCurves()},
                 {"Surfaces", m_receptacle.ShouldMakeSurfaces()},
                 {"BReps", m_receptacle.ShouldMakeBreps()}};
    for (const auto& k : kinds)
        HW_TSI_TRY(TsiSendf(m_logger, "    %s: %s", k.name, k.on ? "On" : "Off"));
    if (m_receptacle.ShouldAllSurfacesBeBreps())
        HW_TSI_TRY(m_logger.Send(HwMsgInfo, "    Making untrimmed surfaces into BReps"));
    HW_TSI_TRY(m_logger.Send(HwMsgInfo, m_receptacle.ShouldAllSolidsBeSolids()
                                            ? "    Making solids into single BReps"
                                            : "    Making solid faces into unconnected BReps"));
    if (m_receptacle.ShouldMakeComponentsOfFailedTrim())
        HW_TSI_TRY(m_logger.Send(HwMsgInfo, "    Make components of failed trims"));
    if (m_receptacle.ShouldPassExtendedCurves())
        HW_TSI_TRY(m_logger.Send(HwMsgInfo, "    Extended curve interface on"));
    return 1000;
}

// Logs one row per kind, for instance 12 found, 9 created, 3 failed. A kind the receptacle did not
// want shows zeros.
long HwIgesNlibToTSLib::ReportCounts()
{
    const struct {
        const char* label;
        unsigned found, created;
    } rows[] = {{"Points:          ", m_pointsFound, m_pointsCreated},
                {"Curves:          ", m_curvesFound, m_curvesCreated},
                {"Surfaces:        ", m_surfacesFound, m_surfacesCreated},
                {"Trimmed Surfaces:", m_trimmedFound, m_trimmedCreated},
                {"Breps:           ", m_brepsFound, m_brepsCreated}};
    // The Pass methods raise found before created, so the unsigned difference cannot wrap.
    for (const auto& r : rows)
        HW_TSI_TRY(TsiSendf(m_logger, "%s %7d found %7d created %7d failed", r.label, int(r.found), int(r.created),
                            int(r.found - r.created)));
    return 1000;
}

// ---- Tolerances of written solids --------------------------------------------------------------

void HwBrepToleranceCollector::ScanBrep(const IwBrep* brep)
{
    // Null entries are skipped, and the tolerance can only grow.
    if (brep && brep->GetTolerance() > m_tolerance)
        m_tolerance = brep->GetTolerance();
}

// Gives the largest tolerance among the B-reps, so 0.001 and 0.01 yield 0.01.
double HwScanTolerances(const IwTA<IwBrep*>& breps)
{
    HwBrepToleranceCollector collector;
    for (unsigned i = 0; i < breps.GetSize(); ++i)
        collector.ScanBrep(breps[i]);
    return collector.GetTolerance();
}

// ---- Reading -----------------------------------------------------------------------------------

namespace {
// Common path of all reads: asks the receptacle for its optional helpers, logs the options, reads,
// then logs the counts.
long TsiRead(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
             HwTSLibIgesReceptacleInterface& receptacle, bool independentCurves, bool independentSurfaces)
{
    HwIgesFile* file = receptacle.ShouldFillThisIgesFile();
    HwIgesAITEPAHandler* handler = receptacle.ShouldFillThisAssociatedData();
    HwIgesFileReaderProgressTracker* readerTracker = receptacle.ShouldUseThisReaderTracker();
    HwNlibIgesProgressTracker* tracker = receptacle.ShouldUseThisProcessorTracker();
    HwIgesNlibToTSLib driver(context, logger, receptacle);
    // Logged before the path is checked, so a call with a null path still leaves its options in
    // the log.
    HW_TSI_TRY(driver.ReportOptions());
    if (!path)
        return TsiFail(1001, __LINE__);
    const HwStdString name(path);
    if (name.IsOkay() != 1000)
        return TsiFail(1002, __LINE__);
    const long status = HwNlibIgesRead(name, file, handler, readerTracker, tracker, independentCurves,
                                       independentSurfaces, driver, logger);
    // Called before the read status is looked at, so that a read that broke off still logs how far
    // it got. If both fail, the read status is the one returned.
    const long counts = driver.ReportCounts();
    HW_TSI_TRY(status);
    HW_TSI_TRY(counts);
    return 1000;
}

unsigned TsiFaceCount(const IwBrep* brep)
{
    IwTA<IwFace*> list;
    if (brep)
        brep->GetFaces(list);
    return list.GetSize();
}

// Keeps "none made" apart from "not asked for": a container holding nothing logs "Created 0 ...",
// a null one logs "Didn't attempt to create ...".
struct TsiKind
{
    bool given;
    unsigned count;
};

// names: the object names of points, curves and surfaces.
long TsiSummary(HwAbstractMessageLogger& logger, const char* const names[3], const TsiKind kinds[3], TsiKind breps,
                unsigned faces)
{
    for (int i = 0; i < 3; ++i) {
        if (kinds[i].given)
            HW_TSI_TRY(TsiSendf(logger, "Created %d %ss", int(kinds[i].count), names[i]));
        else
            HW_TSI_TRY(TsiSendf(logger, "Didn't attempt to create %ss", names[i]));
    }
    if (breps.given)
        return TsiSendf(logger, "Created %d Breps with %d Faces", int(breps.count), int(faces));
    return logger.Send(HwMsgInfo, "Didn't attempt to create IwBreps");
}

// The size is evaluated before the call, so callers must guard a null container themselves, as the
// summaries below do.
template <class T>
TsiKind TsiKindOf(const T* container, unsigned size)
{
    return TsiKind{container != nullptr, container ? size : 0};
}

// Counts faces over all B-reps, so two boxes of six faces log "Created 2 Breps with 12 Faces".
// Null B-reps add no faces but still count as B-reps.
long TsiSummary(HwAbstractMessageLogger& logger, const IwTA<IwVector3d>* points, const IwTA<IwCurve*>* curves,
                const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* breps)
{
    static const char* const names[3] = {"IwPoint", "IwCurve", "IwSurface"};
    unsigned faces = 0;
    for (unsigned i = 0; breps && i < breps->GetSize(); ++i)
        faces += TsiFaceCount((*breps)[i]);
    const TsiKind kinds[3] = {TsiKindOf(points, points ? points->GetSize() : 0),
                              TsiKindOf(curves, curves ? curves->GetSize() : 0),
                              TsiKindOf(surfaces, surfaces ? surfaces->GetSize() : 0)};
    return TsiSummary(logger, names, kinds, TsiKindOf(breps, breps ? breps->GetSize() : 0), faces);
}

// The same for paired results, where the object is the second half of each entry. The counts are
// the full vector sizes, as the reads into these vectors do not empty them first.
long TsiSummary(HwAbstractMessageLogger& logger, const char* const names[3], HwTSLibIgesResults<IwVector3d>* points,
                HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                HwTSLibIgesResults<IwBrep*>* breps)
{
    unsigned faces = 0;
    for (unsigned i = 0; breps && i < breps->size(); ++i)
        faces += TsiFaceCount((*breps)[i].second);
    const TsiKind kinds[3] = {TsiKindOf(points, points ? points->size() : 0),
                              TsiKindOf(curves, curves ? curves->size() : 0),
                              TsiKindOf(surfaces, surfaces ? surfaces->size() : 0)};
    return TsiSummary(logger, names, kinds, TsiKindOf(breps, breps ? breps->size() : 0), faces);
}

// The full receptacle with progress trackers, for the program's import.
class TsiTrackingReceptacle : public HwTSLibIgesFullReceptacle
{
public:
    TsiTrackingReceptacle(HwIgesFile* file, HwIgesAITEPAHandler* handler, const double* tolerance,
                          bool allSurfacesAsBreps, HwTSLibIgesResults<IwVector3d>* points,
                          HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                          HwTSLibIgesResults<IwBrep*>* breps, HwIgesFileReaderProgressTracker* readerTracker,
                          HwNlibIgesProgressTracker* processorTracker)
        : HwTSLibIgesFullReceptacle(file, handler, tolerance, allSurfacesAsBreps, points, curves, surfaces, breps),
          m_readerTracker(readerTracker), m_processorTracker(processorTracker)
    {
    }
    HwIgesFileReaderProgressTracker* ShouldUseThisReaderTracker() const override { return m_readerTracker; }
    HwNlibIgesProgressTracker* ShouldUseThisProcessorTracker() const override { return m_processorTracker; }

private:
    // Borrowed from the caller and not released here, so both trackers must outlive the read.
    HwIgesFileReaderProgressTracker* m_readerTracker;
    HwNlibIgesProgressTracker* m_processorTracker;
};
} // namespace

long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     HwTSLibIgesReceptacleInterface& receptacle)
{
    // Both independent flags are fixed to true here; only the array overloads leave that choice to
    // the caller.
    return TsiRead(context, path, logger, receptacle, true, true);
}

// Null containers switch off their kind in the summary. On a failed read the summary is skipped,
// and objects stored before the failure remain in the vectors with the caller.
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger, HwIgesFile* file,
                     HwIgesAITEPAHandler* handler, const double* tolerance, HwTSLibIgesResults<IwVector3d>* points,
                     HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                     HwTSLibIgesResults<IwBrep*>* breps, bool allSurfacesAsBreps)
{
    HwTSLibIgesFullReceptacle receptacle(file, handler, tolerance, allSurfacesAsBreps, points, curves, surfaces,
                                         breps);
    HW_TSI_TRY(hwiges_ReadIges(context, path, logger, receptacle));
    static const char* const names[3] = {"IwPoint", "IwCurve", "IwSurface"};
    return TsiSummary(logger, names, points, curves, surfaces, breps);
}

long My_hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                        HwIgesFile* file, HwIgesAITEPAHandler* handler, const double* tolerance,
                        HwTSLibIgesResults<IwVector3d>* points, HwTSLibIgesResults<IwCurve*>* curves,
                        HwTSLibIgesResults<IwSurface*>* surfaces, HwTSLibIgesResults<IwBrep*>* breps,
                        bool allSurfacesAsBreps, HwIgesFileReaderProgressTracker* readerTracker,
                        HwNlibIgesProgressTracker* processorTracker)
{
    TsiTrackingReceptacle receptacle(file, handler, tolerance, allSurfacesAsBreps, points, curves, surfaces, breps,
                                     readerTracker, processorTracker);
    HW_TSI_TRY(hwiges_ReadIges(context, path, logger, receptacle));
    // Shorter names than the other overloads use, so the log reads "Created 3 Points" and not
    // "Created 3 IwPoints".
    static const char* const names[3] = {"Point", "Curve", "Surface"};
    return TsiSummary(logger, names, points, curves, surfaces, breps);
}

long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     const double* tolerance, IwTA<IwVector3d>* points, IwTA<IwCurve*>* curves,
                     int independentCurvesOnly, IwTA<IwSurface*>* surfaces, int independentSurfacesOnly,
                     IwTA<IwBrep*>* breps, int allSurfacesAsBreps, int mergeBreps)
{
    // Emptied first so that the summary counts this read alone, and so that merging starts from
    // its first B-rep and not from one left over.
    if (points)
        points->RemoveAll();
    if (curves)
        curves->RemoveAll();
    if (surfaces)
        surfaces->RemoveAll();
    if (breps)
        breps->RemoveAll();
    // The int flags count as set only when exactly 1; any other non-zero value means off.
    HwTSLibIgesLightReceptacle receptacle(tolerance, allSurfacesAsBreps == 1, mergeBreps == 1, points, curves,
                                          surfaces, breps);
    HW_TSI_TRY(TsiRead(context, path, logger, receptacle, independentCurvesOnly == 1, independentSurfacesOnly == 1));
    return TsiSummary(logger, points, curves, surfaces, breps);
}

long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     IwTA<IwCurve*>* curves, int independentCurvesOnly, IwTA<IwSurface*>* surfaces,
                     int independentSurfacesOnly, IwTA<IwBrep*>* breps, int allSurfacesAsBreps, int mergeBreps)
{
    // The two nulls are tolerance and points: the file's tolerance applies and points are not
    // stored.
    return hwiges_ReadIges(context, path, logger, nullptr, nullptr, curves, independentCurvesOnly, surfaces,
                           independentSurfacesOnly, breps, allSurfacesAsBreps, mergeBreps);
}

// ---- Writing -----------------------------------------------------------------------------------

namespace {
// What the writer makes for one call, released when it ends.
struct TsiWriteTemporaries
{
    TsiWriteTemporaries() = default;
    // A copy would delete the same objects a second time.
    TsiWriteTemporaries(const TsiWriteTemporaries&) = delete;
    TsiWriteTemporaries& operator=(const TsiWriteTemporaries&) = delete;
    ~TsiWriteTemporaries()
    {
        // Shells and solids go before the curves and surfaces they were built on.
        for (HwNlibObject* o : objects)
            delete o;
        for (HwNlibCurve* c : curves)
            delete c;
        for (HwNlibSurface* s : surfaces)
            delete s;
    }
    HwStdVector<HwNlibObject*> objects;
    HwStdVector<HwNlibCurve*> curves;
    HwStdVector<HwNlibSurface*> surfaces;
};

// Converts one B-rep and writes it as a solid. The temporaries live until WriteBrep has returned,
// then go with the struct on every path.
long TsiWriteSolid(const HwTSLibToNlibObject& converter, HwNlibIgesCreator& creator, const IwBrep* brep)
{
    TsiWriteTemporaries made;
    HwNlibSolidComponents components;
    HwNlibBrep* solid = nullptr;
    long status = converter.ConvertIwBrep(brep, components, solid, made.curves, made.surfaces);
    // Handled before the status is checked, because a failed conversion may still have produced a
    // solid that must be released.
    if (solid) {
        // The B-rep and its shells are ours to release.
        made.objects.push_back(solid->GetOuterShell());
        for (const HwNlibVoidShell& v : solid->GetVoidShells())
            made.objects.push_back(v.first);
        made.objects.push_back(solid);
        // An earlier conversion error takes precedence over running out of room for the clean-up
        // list.
        if (made.objects.IsOkay() != 1000 && status == 1000)
            status = 1002;
    }
    HW_TSI_TRY(status);
    return creator.WriteBrep(components, solid);
}
} // namespace

// Converts points, curves, surfaces, face B-reps and solid B-reps in that order, then writes the
// file. Null arrays are skipped; the first object that fails ends the call, and nothing has been
// written to the output stream by then.
long hwiges_WriteIges(const char* path, HwAbstractMessageLogger& logger, const IwTA<IwVector3d>* points,
                      const IwTA<IwCurve*>* curves, const IwTA<IwSurface*>* surfaces,
                      const IwTA<IwBrep*>* faceBreps, const IwTA<IwBrep*>* solidBreps)
{
    if (!path)
        return TsiFail(1001, __LINE__);
    const HwStdString name(path);
    HW_TSI_TRY(name.IsOkay());
    HwIgesFile file;
    HwNlibIgesCreator creator(file);
    HW_TSI_TRY(creator.StartWriting(name));
    // One value serves the whole file, the largest among all B-reps. If it stays 0, the creator
    // keeps its own setting.
    double tolerance = 0;
    if (faceBreps)
        tolerance = std::max(tolerance, HwScanTolerances(*faceBreps));
    if (solidBreps)
        tolerance = std::max(tolerance, HwScanTolerances(*solidBreps));
    if (tolerance > 0)
        creator.SetTolerance(tolerance);

    // Declared before the converter that is built on it, so it is destroyed after it.
    HwNlibStack stack;
    const HwTSLibToNlibObject converter(stack);
    for (unsigned i = 0; points && i < points->GetSize(); ++i) {
        HwNlibPoint* point = nullptr;
        HW_TSI_TRY(converter.ConvertIwPoint((*points)[i], point));
        // Releases the point at the end of each pass, also when the write below returns early.
        HwStdAutoPtr<HwNlibPoint> keep(point);
        unsigned de = 0;
        HW_TSI_TRY(creator.WritePoint(&point->GetPoint(), 0, 0, de));
    }
    for (unsigned i = 0; curves && i < curves->GetSize(); ++i) {
        HwNlibCurve* curve = nullptr;
        const IwCurve* given = (*curves)[i];
        // Curves are written over their full natural interval; a null entry ends the write with
        // 1001.
        HW_TSI_TRY(given ? converter.ConvertIwCurve(given, given->GetNaturalInterval(), curve) : 1001);
        HwStdAutoPtr<HwNlibCurve> keep(curve);
        unsigned de = 0;
        HW_TSI_TRY(creator.WriteCurve(curve, 0, 0, de));
    }
    for (unsigned i = 0; surfaces && i < surfaces->GetSize(); ++i) {
        HwNlibSurface* surface = nullptr;
        HW_TSI_TRY(converter.ConvertIwSurface((*surfaces)[i], surface));
        HwStdAutoPtr<HwNlibSurface> keep(surface);
        unsigned de = 0;
        HW_TSI_TRY(creator.WriteSurface(surface, 0, 0, de));
    }
    for (unsigned i = 0; faceBreps && i < faceBreps->GetSize(); ++i) {
        TsiWriteTemporaries made;
        HW_TSI_TRY(converter.ConvertIwBrep((*faceBreps)[i], made.objects));
        // The conversion may return other objects as well; those are released without being
        // written. The type check is what makes the cast below valid.
        for (HwNlibObject* o : made.objects)
            if (o->GetMajorType() == HwNlibTrimmedSurfaceType)
                HW_TSI_TRY(creator.WriteTrimmedSurface(static_cast<const HwNlibTrimmedSurface*>(o)));
    }
    for (unsigned i = 0; solidBreps && i < solidBreps->GetSize(); ++i)
        HW_TSI_TRY(TsiWriteSolid(converter, creator, (*solidBreps)[i]));

    // Opening truncates, so it waits until all conversions have succeeded and an earlier failure
    // does not empty an existing file through this stream. Binary mode keeps the platform from
    // translating line ends.
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!out)
        return TsiFail(2001, __LINE__);
    HwIgesFileWriter writer(file, out, logger);
    HW_TSI_TRY(writer.Write());
    // Closing flushes the last buffered data, so a full disk may show up only here; the stream is
    // tested after it for that reason.
    out.close();
    return out ? 1000 : TsiFail(2001, __LINE__);
}

long hwiges_WriteIges(const char* path, HwAbstractMessageLogger& logger, const IwTA<IwCurve*>* curves,
                      const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* faceBreps,
                      const IwTA<IwBrep*>* solidBreps)
{
    return hwiges_WriteIges(path, logger, nullptr, curves, surfaces, faceBreps, solidBreps);
}

long hwiges_WriteIges(const char* path, const IwTA<IwCurve*>* curves, const IwTA<IwSurface*>* surfaces,
                      const IwTA<IwBrep*>* faceBreps, const IwTA<IwBrep*>* solidBreps)
{
    // With no logger given, messages go to HwTSLibIges.msg in the temporary folder. The name is
    // fixed, so separate calls share one path.
    HwMessageLogger logger(TsiLogPath());
    return hwiges_WriteIges(path, logger, nullptr, curves, surfaces, faceBreps, solidBreps);
}

long hwiges_ReadIges(const IwContext& context, const char* path, IwTA<IwCurve*>* curves, int independentCurvesOnly,
                     IwTA<IwSurface*>* surfaces, int independentSurfacesOnly, IwTA<IwBrep*>* breps,
                     int allSurfacesAsBreps, int mergeBreps)
{
    HwMessageLogger logger(TsiLogPath());
    // As in the overload with a logger, the nulls leave the file's tolerance in force and points
    // unstored.
    return hwiges_ReadIges(context, path, logger, nullptr, nullptr, curves, independentCurvesOnly, surfaces,
                           independentSurfacesOnly, breps, allSurfacesAsBreps, mergeBreps);
}
