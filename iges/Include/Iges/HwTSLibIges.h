// IGES files to and from kernel objects: the receptacle a caller hands the reader (what to make,
// and where each made object goes), the driver that turns the reader's geometry objects into
// kernel curves, surfaces and solids, and the read and write entry points.
#pragma once

#include "Iges/HwNlibIges.h"
#include "Iges/HwTSLibNlibObject.h"

#include "nm/iwta.h"

class IwVector3d;

// What a translation is to make and where each made object goes, for objects identified by Id:
// HwGTIgesIdentifier for an IGES read (HwTSLibIgesReceptacleInterface below), HwAbstractIdentifier
// for any other source (HwTSLibReceptacleInterface, Iges/HwTranslatorGeneric.h). Every object
// passed belongs to the receptacle from then on, which keeps or deletes it; the defaults delete it.
template <class Id>
class HwTSLibReceptacle {
 public:
  HwTSLibReceptacle() = default;
  HwTSLibReceptacle(const HwTSLibReceptacle&) = delete;
  virtual ~HwTSLibReceptacle() = default;

  virtual bool ShouldMakePoints() const = 0;
  virtual bool ShouldMakeCurves() const = 0;
  virtual bool ShouldMakeSurfaces() const = 0;
  virtual bool ShouldMakeBreps() const = 0;
  virtual bool ShouldAllSurfacesBeBreps() const = 0;
  virtual bool ShouldAllSolidsBeSolids() const = 0;
  virtual bool ShouldMakeComponentsOfFailedTrim() const = 0;
  virtual bool ShouldPassExtendedCurves() const = 0;
  virtual bool ShouldOverride3DTolerance(double& tolerance) const = 0;

  virtual long PassPoint(const Id& identifier, const IwVector3d& point);
  virtual long PassCurve(const Id& identifier, HwStdVector<IwBSplineCurve*>& segments);
  virtual long PassLine(const Id& identifier, IwBSplineCurve* curve, const IwVector3d& start, const IwVector3d& end);
  virtual long PassCircle(const Id& identifier, IwBSplineCurve* curve, const IwVector3d& center,
                          const IwVector3d& xAxis, const IwVector3d& yAxis, double radius, double sweep);
  virtual long PassSurface(const Id& identifier, IwSurface* surface);
  virtual long PassBrep(const Id& identifier, IwBrep* brep);
  // A failed object; the translation goes on when this answers 1000.
  virtual long PassException(const Id& identifier, HwMessageEntityType kind, long status);
};

// Instantiated in HwTSLibIges.cpp for the two identifiers.
extern template class HwTSLibReceptacle<HwGTIgesIdentifier>;
extern template class HwTSLibReceptacle<HwAbstractIdentifier>;

// The receptacle of an IGES read: besides what to make, the file model, associated data and
// progress trackers to use, and the counts of what the file holds.
class HwTSLibIgesReceptacleInterface : public HwTSLibReceptacle<HwGTIgesIdentifier> {
 public:
  virtual HwIgesFile* ShouldFillThisIgesFile() const { return nullptr; }
  virtual HwIgesAITEPAHandler* ShouldFillThisAssociatedData() const { return nullptr; }
  virtual HwIgesFileReaderProgressTracker* ShouldUseThisReaderTracker() const { return nullptr; }
  virtual HwNlibIgesProgressTracker* ShouldUseThisProcessorTracker() const { return nullptr; }

  virtual long PassEntityCounts(unsigned points, unsigned curves, unsigned surfaces, unsigned trimmed);
};

// Appends what was made to the caller's kernel arrays (a null array: that kind is not made);
// with merging, every solid after the first is merged into the first.
class HwTSLibIgesLightReceptacle : public HwTSLibIgesReceptacleInterface {
 public:
  HwTSLibIgesLightReceptacle(const double* tolerance, bool allSurfacesAsBreps, bool mergeBreps,
                             IwTA<IwVector3d>* points, IwTA<IwCurve*>* curves, IwTA<IwSurface*>* surfaces,
                             IwTA<IwBrep*>* breps)
      : m_tolerance(tolerance),
        m_allSurfacesAsBreps(allSurfacesAsBreps),
        m_mergeBreps(mergeBreps),
        m_points(points),
        m_curves(curves),
        m_surfaces(surfaces),
        m_breps(breps) {}
  HwTSLibIgesLightReceptacle& operator=(const HwTSLibIgesLightReceptacle& other);

  bool ShouldMakePoints() const override { return m_points != nullptr; }
  bool ShouldMakeCurves() const override { return m_curves != nullptr; }
  bool ShouldMakeSurfaces() const override { return m_surfaces != nullptr; }
  bool ShouldMakeBreps() const override { return m_breps != nullptr; }
  bool ShouldAllSurfacesBeBreps() const override { return m_allSurfacesAsBreps; }
  bool ShouldAllSolidsBeSolids() const override { return true; }
  bool ShouldMakeComponentsOfFailedTrim() const override { return true; }
  bool ShouldPassExtendedCurves() const override { return false; }
  bool ShouldOverride3DTolerance(double& tolerance) const override;

  long PassPoint(const HwGTIgesIdentifier& identifier, const IwVector3d& point) override;
  long PassCurve(const HwGTIgesIdentifier& identifier, HwStdVector<IwBSplineCurve*>& segments) override;
  long PassSurface(const HwGTIgesIdentifier& identifier, IwSurface* surface) override;
  long PassBrep(const HwGTIgesIdentifier& identifier, IwBrep* brep) override;

 private:
  const double* m_tolerance;
  bool m_allSurfacesAsBreps;
  bool m_mergeBreps;
  IwTA<IwVector3d>* m_points;
  IwTA<IwCurve*>* m_curves;
  IwTA<IwSurface*>* m_surfaces;
  IwTA<IwBrep*>* m_breps;
};

template <class T>
using HwTSLibIgesResults = HwStdVector<HwStdPair<HwGTIgesIdentifier, T>>;

// Appends each object with a copy of its entity's identifier to the caller's vectors (a null
// vector: that kind is not made), and can fill the caller's file model and associated data.
class HwTSLibIgesFullReceptacle : public HwTSLibIgesReceptacleInterface {
 public:
  HwTSLibIgesFullReceptacle(HwIgesFile* file, HwIgesAITEPAHandler* handler, const double* tolerance,
                            bool allSurfacesAsBreps, HwTSLibIgesResults<IwVector3d>* points,
                            HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                            HwTSLibIgesResults<IwBrep*>* breps)
      : m_file(file),
        m_handler(handler),
        m_tolerance(tolerance),
        m_allSurfacesAsBreps(allSurfacesAsBreps),
        m_points(points),
        m_curves(curves),
        m_surfaces(surfaces),
        m_breps(breps) {}
  HwTSLibIgesFullReceptacle& operator=(const HwTSLibIgesFullReceptacle& other);

  HwIgesFile* ShouldFillThisIgesFile() const override { return m_file; }
  HwIgesAITEPAHandler* ShouldFillThisAssociatedData() const override { return m_handler; }
  bool ShouldMakePoints() const override { return m_points != nullptr; }
  bool ShouldMakeCurves() const override { return m_curves != nullptr; }
  bool ShouldMakeSurfaces() const override { return m_surfaces != nullptr; }
  bool ShouldMakeBreps() const override { return m_breps != nullptr; }
  bool ShouldAllSurfacesBeBreps() const override { return m_allSurfacesAsBreps; }
  bool ShouldAllSolidsBeSolids() const override { return true; }
  bool ShouldMakeComponentsOfFailedTrim() const override { return true; }
  bool ShouldPassExtendedCurves() const override { return false; }
  bool ShouldOverride3DTolerance(double& tolerance) const override;

  long PassPoint(const HwGTIgesIdentifier& identifier, const IwVector3d& point) override;
  long PassCurve(const HwGTIgesIdentifier& identifier, HwStdVector<IwBSplineCurve*>& segments) override;
  long PassSurface(const HwGTIgesIdentifier& identifier, IwSurface* surface) override;
  long PassBrep(const HwGTIgesIdentifier& identifier, IwBrep* brep) override;

 private:
  HwIgesFile* m_file;
  HwIgesAITEPAHandler* m_handler;
  const double* m_tolerance;
  bool m_allSurfacesAsBreps;
  HwTSLibIgesResults<IwVector3d>* m_points;
  HwTSLibIgesResults<IwCurve*>* m_curves;
  HwTSLibIgesResults<IwSurface*>* m_surfaces;
  HwTSLibIgesResults<IwBrep*>* m_breps;
};

// What both translators do with each object: gates, conversion, the object handed to the
// receptacle, counts, and the failed objects reported there and in the log, the read going on
// (a failed trim passes its surface and model-space curves, a failed solid its faces). The
// pieces come back through the translator's own operations (the Again hooks).
template <class Id, class Receptacle>
class HwTSLibTranslator {
 public:
  HwTSLibTranslator(const IwContext& context, HwAbstractMessageLogger& logger, Receptacle& receptacle,
                    const char* title);
  virtual ~HwTSLibTranslator() = default;
  HwTSLibTranslator(const HwTSLibTranslator&) = default;
  HwTSLibTranslator& operator=(const HwTSLibTranslator&) = default;

  long ReportOptions();
  long ReportCounts();
  const HwNlibObjectToTSLib& GetConverter() const { return m_converter; }
  // Asked during the long searches of the trims; a stop there ends the read.
  void SetInterrupt(IwInterrupt* interrupt) { m_converter.SetInterrupt(interrupt); }

 protected:
  long Tolerance(double tolerance);
  long Point(const Id& identifier, const HwNlibPoint* point);
  long Curve(const Id& identifier, const HwNlibCurve* curve);
  long Surface(const Id& identifier, const HwNlibSurface* surface);
  long Trimmed(const Id& identifier, const HwNlibTrimmedSurface* surface);
  long Brep(const Id& identifier, const HwNlibBrep* brep);
  virtual long AgainCurve(const Id& identifier, const HwNlibCurve* curve) = 0;
  virtual long AgainSurface(const Id& identifier, const HwNlibSurface* surface) = 0;
  virtual long AgainTrimmed(const Id& identifier, const HwNlibTrimmedSurface* surface) = 0;

  HwNlibObjectToTSLib m_converter;
  const IwContext* m_context;
  HwAbstractMessageLogger* m_logger;
  Receptacle* m_receptacle;

 private:
  long Failed(const Id& identifier, HwMessageEntityType kind, long status);
  long CurveSegments(const Id& identifier, const HwNlibCurve* curve, HwStdVector<IwBSplineCurve*>& segments,
                     bool& converted);
  long FacesOf(const Id& identifier, const HwNlibBrep* brep);

  const char* m_title;
  unsigned m_pointsFound = 0, m_pointsCreated = 0;
  unsigned m_curvesFound = 0, m_curvesCreated = 0;
  unsigned m_surfacesFound = 0, m_surfacesCreated = 0;
  unsigned m_trimmedFound = 0, m_trimmedCreated = 0;
  unsigned m_brepsFound = 0, m_brepsCreated = 0;
};

// The sink of an IGES read that makes kernel objects of the geometry objects and hands them to
// the receptacle.
class HwIgesNlibToTSLib : public HwNlibIgesInterface,
                          public HwTSLibTranslator<HwGTIgesIdentifier, HwTSLibIgesReceptacleInterface> {
 public:
  HwIgesNlibToTSLib(const IwContext& context, HwAbstractMessageLogger& logger,
                    HwTSLibIgesReceptacleInterface& receptacle)
      : HwTSLibTranslator(context, logger, receptacle, "IGES options selected:") {}

  long PassTolerance(double tolerance) override { return Tolerance(tolerance); }
  long PassEntityCounts(unsigned points, unsigned curves, unsigned surfaces, unsigned trimmed) override;
  long PassPoint(const HwGTIgesIdentifier& identifier, const HwNlibPoint* point) override {
    return Point(identifier, point);
  }
  long PassCurve(const HwGTIgesIdentifier& identifier, const HwNlibCurve* curve) override {
    return Curve(identifier, curve);
  }
  long PassSurface(const HwGTIgesIdentifier& identifier, const HwNlibSurface* surface) override {
    return Surface(identifier, surface);
  }
  long PassTrimmedSurface(const HwGTIgesIdentifier& identifier, const HwNlibTrimmedSurface* surface) override {
    return Trimmed(identifier, surface);
  }
  long PassBrep(const HwGTIgesIdentifier& identifier, const HwNlibBrep* brep) override {
    return Brep(identifier, brep);
  }

 private:
  long AgainCurve(const HwGTIgesIdentifier& identifier, const HwNlibCurve* curve) override {
    return PassCurve(identifier, curve);
  }
  long AgainSurface(const HwGTIgesIdentifier& identifier, const HwNlibSurface* surface) override {
    return PassSurface(identifier, surface);
  }
  long AgainTrimmed(const HwGTIgesIdentifier& identifier, const HwNlibTrimmedSurface* surface) override {
    return PassTrimmedSurface(identifier, surface);
  }
};

// The largest tolerance of the solids, 0 for none.
class HwBrepToleranceCollector {
 public:
  void ScanBrep(const IwBrep* brep);
  double GetTolerance() const { return m_tolerance; }

 private:
  double m_tolerance = 0;
};
double HwScanTolerances(const IwTA<IwBrep*>& breps);

// The read: the file's objects made into kernel objects and handed to the receptacle.
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     HwTSLibIgesReceptacleInterface& receptacle);
// Into the caller's vectors with the identifiers of the entities; a summary of what was made
// goes to the log. The second also reports progress to the trackers.
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger, HwIgesFile* file,
                     HwIgesAITEPAHandler* handler, const double* tolerance, HwTSLibIgesResults<IwVector3d>* points,
                     HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                     HwTSLibIgesResults<IwBrep*>* breps, bool allSurfacesAsBreps);
long My_hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger, HwIgesFile* file,
                        HwIgesAITEPAHandler* handler, const double* tolerance, HwTSLibIgesResults<IwVector3d>* points,
                        HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                        HwTSLibIgesResults<IwBrep*>* breps, bool allSurfacesAsBreps,
                        HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* processorTracker);
// Into the caller's arrays, emptied first; a null array makes nothing of that kind. The ints count
// as set only when they are 1. A summary of what was made goes to the log.
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     const double* tolerance, IwTA<IwVector3d>* points, IwTA<IwCurve*>* curves,
                     int independentCurvesOnly, IwTA<IwSurface*>* surfaces, int independentSurfacesOnly,
                     IwTA<IwBrep*>* breps, int allSurfacesAsBreps, int mergeBreps);
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     IwTA<IwCurve*>* curves, int independentCurvesOnly, IwTA<IwSurface*>* surfaces,
                     int independentSurfacesOnly, IwTA<IwBrep*>* breps, int allSurfacesAsBreps, int mergeBreps);
// As the last, logging to "HwTSLibIges.msg" in the folder for temporary files.
long hwiges_ReadIges(const IwContext& context, const char* path, IwTA<IwCurve*>* curves, int independentCurvesOnly,
                     IwTA<IwSurface*>* surfaces, int independentSurfacesOnly, IwTA<IwBrep*>* breps,
                     int allSurfacesAsBreps, int mergeBreps);

// A new IGES file of the kernel objects (any array may be null): face solids face by face as
// trimmed surfaces, solids as IGES solids. Nothing is written to disk when an object fails.
long hwiges_WriteIges(const char* path, HwAbstractMessageLogger& logger, const IwTA<IwVector3d>* points,
                      const IwTA<IwCurve*>* curves, const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* faceBreps,
                      const IwTA<IwBrep*>* solidBreps);
long hwiges_WriteIges(const char* path, HwAbstractMessageLogger& logger, const IwTA<IwCurve*>* curves,
                      const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* faceBreps,
                      const IwTA<IwBrep*>* solidBreps);
// As the last, logging to "HwTSLibIges.msg" in the folder for temporary files.
long hwiges_WriteIges(const char* path, const IwTA<IwCurve*>* curves, const IwTA<IwSurface*>* surfaces,
                      const IwTA<IwBrep*>* faceBreps, const IwTA<IwBrep*>* solidBreps);
