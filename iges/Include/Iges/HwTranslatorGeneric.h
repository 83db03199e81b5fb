// The translation to kernel objects for any source of the library's geometry objects: objects
// are identified by any identifier, and made into kernel objects for a receptacle that says
// what it wants, as the IGES read does.
#pragma once

#include "Iges/HwTSLibIges.h"

class HwTSLibReceptacleInterface
{
public:
    HwTSLibReceptacleInterface() = default;
    virtual ~HwTSLibReceptacleInterface() = default;

    virtual bool ShouldMakePoints() const = 0;
    virtual bool ShouldMakeCurves() const = 0;
    virtual bool ShouldMakeSurfaces() const = 0;
    virtual bool ShouldMakeBreps() const = 0;
    virtual bool ShouldAllSurfacesBeBreps() const = 0;
    virtual bool ShouldAllSolidsBeSolids() const = 0;
    virtual bool ShouldMakeComponentsOfFailedTrim() const = 0;
    virtual bool ShouldPassExtendedCurves() const = 0;
    virtual bool ShouldOverride3DTolerance(double& tolerance) const = 0;

    // Every object passed is the receptacle's; the defaults delete it.
    virtual long PassPoint(const HwAbstractIdentifier& identifier, const IwVector3d& point);
    virtual long PassCurve(const HwAbstractIdentifier& identifier, HwStdVector<IwBSplineCurve*>& segments);
    virtual long PassLine(const HwAbstractIdentifier& identifier, IwBSplineCurve* curve, const IwVector3d& start,
                          const IwVector3d& end);
    virtual long PassCircle(const HwAbstractIdentifier& identifier, IwBSplineCurve* curve, const IwVector3d& center,
                            const IwVector3d& xAxis, const IwVector3d& yAxis, double radius, double sweep);
    virtual long PassSurface(const HwAbstractIdentifier& identifier, IwSurface* surface);
    virtual long PassBrep(const HwAbstractIdentifier& identifier, IwBrep* brep);
    virtual long PassException(const HwAbstractIdentifier& identifier, HwMessageEntityType kind, long status);

private:
    HwTSLibReceptacleInterface(const HwTSLibReceptacleInterface&);
};

class HwNlibToTSLib : public HwTSLibTranslator<HwAbstractIdentifier, HwTSLibReceptacleInterface>
{
public:
    HwNlibToTSLib(const IwContext& context, HwAbstractMessageLogger& logger, HwTSLibReceptacleInterface& receptacle)
        : HwTSLibTranslator(context, logger, receptacle, "HwNlibToTSLib options selected:")
    {
    }

    long Set3DTolerance(double tolerance) { return m_converter.Set3DTolerance(tolerance); }
    long SetUVTolerance(double tolerance) { return m_converter.SetUVTolerance(tolerance); }

    virtual long CreatePoint(const HwAbstractIdentifier& identifier, const HwNlibPoint* point)
    {
        return Point(identifier, point);
    }
    virtual long CreateCurve(const HwAbstractIdentifier& identifier, const HwNlibCurve* curve)
    {
        return Curve(identifier, curve);
    }
    virtual long CreateSurface(const HwAbstractIdentifier& identifier, const HwNlibSurface* surface)
    {
        return Surface(identifier, surface);
    }
    virtual long CreateTrimmedSurface(const HwAbstractIdentifier& identifier, const HwNlibTrimmedSurface* surface)
    {
        return Trimmed(identifier, surface);
    }
    virtual long CreateBrep(const HwAbstractIdentifier& identifier, const HwNlibBrep* brep)
    {
        return Brep(identifier, brep);
    }

private:
    long AgainCurve(const HwAbstractIdentifier& identifier, const HwNlibCurve* curve) override
    {
        return CreateCurve(identifier, curve);
    }
    long AgainSurface(const HwAbstractIdentifier& identifier, const HwNlibSurface* surface) override
    {
        return CreateSurface(identifier, surface);
    }
    long AgainTrimmed(const HwAbstractIdentifier& identifier, const HwNlibTrimmedSurface* surface) override
    {
        return CreateTrimmedSurface(identifier, surface);
    }
};
