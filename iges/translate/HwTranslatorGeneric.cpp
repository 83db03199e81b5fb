#include "Iges/HwTranslatorGeneric.h"

#include "translate/HwTSLibTranslator.h"

template class HwTSLibTranslator<HwAbstractIdentifier, HwTSLibReceptacleInterface>;

HwTSLibReceptacleInterface::HwTSLibReceptacleInterface(const HwTSLibReceptacleInterface&)
{
    hw_failure("HwTSLibReceptacleInterface private stub constructor executed!", "HwTranslatorGeneric", __LINE__);
}

long HwTSLibReceptacleInterface::PassPoint(const HwAbstractIdentifier&, const IwVector3d&)
{
    return kHwOk;
}

long HwTSLibReceptacleInterface::PassCurve(const HwAbstractIdentifier&, HwStdVector<IwBSplineCurve*>& segments)
{
    TsiDeleteSegments(segments);
    return kHwOk;
}

long HwTSLibReceptacleInterface::PassLine(const HwAbstractIdentifier&, IwBSplineCurve* curve, const IwVector3d&,
                                          const IwVector3d&)
{
    delete curve;
    return kHwOk;
}

long HwTSLibReceptacleInterface::PassCircle(const HwAbstractIdentifier&, IwBSplineCurve* curve, const IwVector3d&,
                                            const IwVector3d&, const IwVector3d&, double, double)
{
    delete curve;
    return kHwOk;
}

long HwTSLibReceptacleInterface::PassSurface(const HwAbstractIdentifier&, IwSurface* surface)
{
    delete surface;
    return kHwOk;
}

long HwTSLibReceptacleInterface::PassBrep(const HwAbstractIdentifier&, IwBrep* brep)
{
    delete brep;
    return kHwOk;
}

long HwTSLibReceptacleInterface::PassException(const HwAbstractIdentifier&, HwMessageEntityType, long)
{
    return kHwOk;
}
