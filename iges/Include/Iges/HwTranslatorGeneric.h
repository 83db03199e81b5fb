// The translation to kernel objects for any source of the library's geometry objects: objects
// are identified by any identifier, and made into kernel objects for a receptacle that says
// what it wants, as the IGES read does.
#pragma once

#include "Iges/HwTSLibIges.h"

// The receptacle for objects of any source: the IGES read's receptacle without its IGES parts.
using HwTSLibReceptacleInterface = HwTSLibReceptacle<HwAbstractIdentifier>;

class HwNlibToTSLib : public HwTSLibTranslator<HwAbstractIdentifier, HwTSLibReceptacleInterface> {
 public:
  HwNlibToTSLib(const IwContext& context, HwAbstractMessageLogger& logger, HwTSLibReceptacleInterface& receptacle)
      : HwTSLibTranslator(context, logger, receptacle, "HwNlibToTSLib options selected:") {}

  long Set3DTolerance(double tolerance) { return m_converter.Set3DTolerance(tolerance); }
  long SetUVTolerance(double tolerance) { return m_converter.SetUVTolerance(tolerance); }

  virtual long CreatePoint(const HwAbstractIdentifier& identifier, const HwNlibPoint* point) {
    return Point(identifier, point);
  }
  virtual long CreateCurve(const HwAbstractIdentifier& identifier, const HwNlibCurve* curve) {
    return Curve(identifier, curve);
  }
  virtual long CreateSurface(const HwAbstractIdentifier& identifier, const HwNlibSurface* surface) {
    return Surface(identifier, surface);
  }
  virtual long CreateTrimmedSurface(const HwAbstractIdentifier& identifier, const HwNlibTrimmedSurface* surface) {
    return Trimmed(identifier, surface);
  }
  virtual long CreateBrep(const HwAbstractIdentifier& identifier, const HwNlibBrep* brep) {
    return Brep(identifier, brep);
  }

 private:
  long AgainCurve(const HwAbstractIdentifier& identifier, const HwNlibCurve* curve) override {
    return CreateCurve(identifier, curve);
  }
  long AgainSurface(const HwAbstractIdentifier& identifier, const HwNlibSurface* surface) override {
    return CreateSurface(identifier, surface);
  }
  long AgainTrimmed(const HwAbstractIdentifier& identifier, const HwNlibTrimmedSurface* surface) override {
    return CreateTrimmedSurface(identifier, surface);
  }
};
