/*
 * Moves geometry between IGES files and Iw objects in both directions. A read wraps the caller's
 * containers in a receptacle, runs the IGES reader with a driver that feeds this receptacle, and
 * logs a summary once the read has succeeded. A receptacle owns the curves, surfaces and B-reps
 * passed to it: it stores them or deletes them, also on failure. A write converts the Iw objects
 * one by one, collects their entities in an HwIgesFile in memory, and opens the target path after
 * all conversions have succeeded.
 */
#include "translate/HwTSLibTranslator.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>

#include "nm/iwbrep.h"
#include "nm/iwbspline.h"

namespace {
// The log of the overloads without a logger.
HwStdString TsiLogPath() {
  // With an error code the call reports failure instead of throwing, and the log then goes to the
  // current folder.
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) folder = ".";
  return HwStdString((folder / "HwTSLibIges.msg").string().c_str());
}
}  // namespace

// ---- Receptacles -----------------------------------------------------------------------------

long HwTSLibIgesReceptacleInterface::PassEntityCounts(unsigned, unsigned, unsigned, unsigned) { return kHwOk; }

// The point comes by reference, so ignoring it leaves nothing to release.
template <class Id>
long HwTSLibReceptacle<Id>::PassPoint(const Id&, const IwVector3d&) {
  return kHwOk;
}

// The segments come with ownership, so ignoring them means deleting them. The receptacles below
// call this default when the caller gave no curve container.
template <class Id>
long HwTSLibReceptacle<Id>::PassCurve(const Id&, HwStdVector<IwBSplineCurve*>& segments) {
  TsiDeleteSegments(segments);
  return kHwOk;
}

// Just the curve is owned here. An override that keeps it must not call this default afterwards,
// or the stored pointer would dangle.
template <class Id>
long HwTSLibReceptacle<Id>::PassLine(const Id&, IwBSplineCurve* curve, const IwVector3d&, const IwVector3d&) {
  delete curve;
  return kHwOk;
}

// The curve is released as for a line; the remaining arguments are references and plain numbers.
template <class Id>
long HwTSLibReceptacle<Id>::PassCircle(const Id&, IwBSplineCurve* curve, const IwVector3d&, const IwVector3d&,
                                       const IwVector3d&, double, double) {
  delete curve;
  return kHwOk;
}

template <class Id>
long HwTSLibReceptacle<Id>::PassSurface(const Id&, IwSurface* surface) {
  delete surface;
  return kHwOk;
}

template <class Id>
long HwTSLibReceptacle<Id>::PassBrep(const Id&, IwBrep* brep) {
  delete brep;
  return kHwOk;
}

// Returning kHwOk means that a reported entity is not turned into an error by the receptacle
// itself.
template <class Id>
long HwTSLibReceptacle<Id>::PassException(const Id&, HwMessageEntityType, long) {
  return kHwOk;
}

// The member templates are defined in this source file, so other sources can link against them
// just for the identifier types instantiated here.
template class HwTSLibReceptacle<HwGTIgesIdentifier>;
template class HwTSLibReceptacle<HwAbstractIdentifier>;

// Containers and tolerance are copied as pointers. Both receptacles then fill the same containers,
// which must outlive them both.
HwTSLibIgesLightReceptacle& HwTSLibIgesLightReceptacle::operator=(const HwTSLibIgesLightReceptacle& other) {
  m_tolerance = other.m_tolerance;
  m_allSurfacesAsBreps = other.m_allSurfacesAsBreps;
  m_mergeBreps = other.m_mergeBreps;
  m_points = other.m_points;
  m_curves = other.m_curves;
  m_surfaces = other.m_surfaces;
  m_breps = other.m_breps;
  return *this;
}

// A null pointer means that the caller set no tolerance. The argument then stays as it was, so it
// may be used only after a true result.
bool HwTSLibIgesLightReceptacle::ShouldOverride3DTolerance(double& tolerance) const {
  if (!m_tolerance) return false;
  tolerance = *m_tolerance;
  return true;
}

long HwTSLibIgesLightReceptacle::PassPoint(const HwGTIgesIdentifier&, const IwVector3d& point) {
  // A missing container means that the caller does not want this kind of object, which is no
  // error.
  if (m_points) m_points->Add(point);
  return kHwOk;
}

long HwTSLibIgesLightReceptacle::PassCurve(const HwGTIgesIdentifier& identifier,
                                           HwStdVector<IwBSplineCurve*>& segments) {
  // The default deletes the segments, so an unwanted curve does not leak.
  if (!m_curves) return HwTSLibIgesReceptacleInterface::PassCurve(identifier, segments);
  for (IwBSplineCurve* c : segments) m_curves->Add(c);
  // The container owns the curves now. Emptying the vector leaves the caller no pointers to delete
  // a second time.
  segments.clear();
  return kHwOk;
}

long HwTSLibIgesLightReceptacle::PassSurface(const HwGTIgesIdentifier& identifier, IwSurface* surface) {
  if (!m_surfaces) return HwTSLibIgesReceptacleInterface::PassSurface(identifier, surface);
  m_surfaces->Add(surface);
  return kHwOk;
}

long HwTSLibIgesLightReceptacle::PassBrep(const HwGTIgesIdentifier& identifier, IwBrep* brep) {
  if (!m_breps) return HwTSLibIgesReceptacleInterface::PassBrep(identifier, brep);
  // The first B-rep is added as it is and later ones are merged into it: three solids leave one
  // element in the container. This relies on the container being empty when the read starts,
  // otherwise the merge would go into an older B-rep.
  if (m_mergeBreps && m_breps->GetSize() > 0) {
    const long status = (*m_breps)[0]->MergeBrep(brep, 0);
    if (status != kHwOk) {
      delete brep;
      return HwFail(status, kTsiUnit);
    }
    // The merge does not take over the object, so it is released here just as after a failed
    // merge.
    delete brep;
    return kHwOk;
  }
  m_breps->Add(brep);
  return kHwOk;
}

// Two failures must be told apart. If the container itself is no longer okay, the object was not
// stored and the caller still has to delete it. If just the copied identifier failed, the object
// is already in the container and must not be deleted. Callers find out which by asking the
// container's IsOkay again.
template <class T>
long TsiAppend(HwTSLibIgesResults<T>& results, const HwGTIgesIdentifier& identifier, const T& object) {
  results.push_back(HwStdPair<HwGTIgesIdentifier, T>(identifier, object));
  if (results.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kTsiUnit);
  return results.back().first.IsOkay();
}

// File, handler, tolerance and containers are shared with the source by pointer, not duplicated.
HwTSLibIgesFullReceptacle& HwTSLibIgesFullReceptacle::operator=(const HwTSLibIgesFullReceptacle& other) {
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

bool HwTSLibIgesFullReceptacle::ShouldOverride3DTolerance(double& tolerance) const {
  if (!m_tolerance) return false;
  tolerance = *m_tolerance;
  return true;
}

// Points are stored by value, so a failed append leaves nothing to clean up.
long HwTSLibIgesFullReceptacle::PassPoint(const HwGTIgesIdentifier& identifier, const IwVector3d& point) {
  return m_points ? TsiAppend(*m_points, identifier, point) : kHwOk;
}

long HwTSLibIgesFullReceptacle::PassCurve(const HwGTIgesIdentifier& identifier,
                                          HwStdVector<IwBSplineCurve*>& segments) {
  if (!m_curves) return HwTSLibIgesReceptacleInterface::PassCurve(identifier, segments);
  long status = kHwOk;
  unsigned taken = 0;
  // The counter also advances past a segment that failed, so that segment is taken - 1 and the
  // untouched ones start at taken. With four segments and a failure at index 1, taken ends at 2:
  // index 0 stays in the container, 2 and 3 are deleted, and 1 is deleted only if the container
  // refused it.
  for (; taken < segments.size() && status == kHwOk; ++taken)
    status = TsiAppend(*m_curves, identifier, static_cast<IwCurve*>(segments[taken]));
  // A segment the vector could not take is still ours to delete.
  if (status != kHwOk && m_curves->IsOkay() != kHwOk) delete segments[taken - 1];
  for (unsigned i = taken; i < segments.size(); ++i) delete segments[i];
  // By now each pointer is either stored or deleted, so none may stay behind for the caller.
  segments.clear();
  return status;
}

long HwTSLibIgesFullReceptacle::PassSurface(const HwGTIgesIdentifier& identifier, IwSurface* surface) {
  if (!m_surfaces) return HwTSLibIgesReceptacleInterface::PassSurface(identifier, surface);
  const long status = TsiAppend(*m_surfaces, identifier, surface);
  // After an identifier failure the container still holds the surface, and deleting it would leave
  // a dangling entry.
  if (status != kHwOk && m_surfaces->IsOkay() != kHwOk) delete surface;
  return status;
}

long HwTSLibIgesFullReceptacle::PassBrep(const HwGTIgesIdentifier& identifier, IwBrep* brep) {
  if (!m_breps) return HwTSLibIgesReceptacleInterface::PassBrep(identifier, brep);
  const long status = TsiAppend(*m_breps, identifier, brep);
  // The same distinction as for surfaces: delete only what the container did not take.
  if (status != kHwOk && m_breps->IsOkay() != kHwOk) delete brep;
  return status;
}

// ---- The IGES read's sink --------------------------------------------------------------------

template class HwTSLibTranslator<HwGTIgesIdentifier, HwTSLibIgesReceptacleInterface>;

// With 5 plain and 3 trimmed surfaces, the receptacle hears of 0 surfaces and 8 trimmed ones when
// all are to become B-reps. The counts then match what is passed later.
long HwIgesNlibToTSLib::PassEntityCounts(unsigned points, unsigned curves, unsigned surfaces, unsigned trimmed) {
  // Every surface becomes a solid of one face then, so it counts with the trimmed ones.
  if (m_receptacle->ShouldAllSurfacesBeBreps())
    return m_receptacle->PassEntityCounts(points, curves, 0, surfaces + trimmed);
  return m_receptacle->PassEntityCounts(points, curves, surfaces, trimmed);
}

// ---- Tolerances of written solids --------------------------------------------------------------

void HwBrepToleranceCollector::ScanBrep(const IwBrep* brep) {
  // Keeps the largest tolerance met so far; null entries are skipped.
  if (brep && brep->GetTolerance() > m_tolerance) m_tolerance = brep->GetTolerance();
}

// Yields the largest tolerance in the array, or the collector's starting value if the array is
// empty or nothing exceeds that value.
double HwScanTolerances(const IwTA<IwBrep*>& breps) {
  HwBrepToleranceCollector collector;
  for (unsigned i = 0; i < breps.GetSize(); ++i) collector.ScanBrep(breps[i]);
  return collector.GetTolerance();
}

// ---- Reading -----------------------------------------------------------------------------------

namespace {
// The common path of the reading overloads. The receptacle is asked first for its optional file,
// handler and trackers, and any of them may be null.
long TsiRead(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
             HwTSLibIgesReceptacleInterface& receptacle, bool independentCurves, bool independentSurfaces) {
  HwIgesFile* file = receptacle.ShouldFillThisIgesFile();
  HwIgesAITEPAHandler* handler = receptacle.ShouldFillThisAssociatedData();
  HwIgesFileReaderProgressTracker* readerTracker = receptacle.ShouldUseThisReaderTracker();
  HwNlibIgesProgressTracker* tracker = receptacle.ShouldUseThisProcessorTracker();
  HwIgesNlibToTSLib driver(context, logger, receptacle);
  // A trim whose repair searches long keeps the progress alive and can be stopped.
  struct TrackerInterrupt : IwInterrupt {
    HwNlibIgesProgressTracker* tracker = nullptr;
    // Any status but kHwOk from the tracker ends the search.
    bool Stop() override { return tracker->StillWorking() != kHwOk; }
  } interrupt;
  interrupt.tracker = tracker;
  // The interrupt is installed only with a tracker, because Stop uses the pointer without testing
  // it. Both it and the driver are locals that live until the read is over.
  if (tracker) driver.SetInterrupt(&interrupt);
  // Runs before the path is tested, so the options are reported even for a call that then fails on
  // a null path.
  HW_TRY(kTsiUnit, driver.ReportOptions());
  if (!path) return HwFail(kHwFailure, kTsiUnit);
  const HwStdString name(path);
  if (name.IsOkay() != kHwOk) return HwFail(kHwOutOfMemory, kTsiUnit);
  const long status = HwNlibIgesRead(name, file, handler, readerTracker, tracker, independentCurves,
                                     independentSurfaces, driver, logger);
  // Taken before the read status is tested, so that a failed read still reports its counts. If
  // both fail, the read's status is the one returned.
  const long counts = driver.ReportCounts();
  HW_TRY(kTsiUnit, status);
  HW_TRY(kTsiUnit, counts);
  return kHwOk;
}

// A null B-rep leaves the list empty and counts as 0 faces.
unsigned TsiFaceCount(const IwBrep* brep) {
  IwTA<IwFace*> list;
  if (brep) brep->GetFaces(list);
  return list.GetSize();
}

// Keeps a container that was not given apart from one that stayed empty: the first is logged as
// not attempted, the second as 0 created.
struct TsiKind {
  bool given;
  unsigned count;
};

// names: the object names of points, curves and surfaces.
long TsiSummary(HwAbstractMessageLogger& logger, const char* const names[3], const TsiKind kinds[3], TsiKind breps,
                unsigned faces) {
  // Names and kinds share the same order. The plural s comes from the format, so a count of 2 and
  // the name IwPoint give "Created 2 IwPoints".
  for (int i = 0; i < 3; ++i) {
    if (kinds[i].given)
      HW_TRY(kTsiUnit, TsiSendf(logger, "Created %d %ss", int(kinds[i].count), names[i]));
    else
      HW_TRY(kTsiUnit, TsiSendf(logger, "Didn't attempt to create %ss", names[i]));
  }
  if (breps.given) return TsiSendf(logger, "Created %d Breps with %d Faces", int(breps.count), int(faces));
  return logger.Send(HwMsgInfo, "Didn't attempt to create IwBreps");
}

// The size is passed in because the two container families name their size method differently.
// Arguments are evaluated before the call, so callers must test for null themselves when they
// compute it.
template <class T>
TsiKind TsiKindOf(const T* container, unsigned size) {
  return TsiKind{container != nullptr, container ? size : 0};
}

long TsiSummary(HwAbstractMessageLogger& logger, const IwTA<IwVector3d>* points, const IwTA<IwCurve*>* curves,
                const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* breps) {
  static const char* const names[3] = {"IwPoint", "IwCurve", "IwSurface"};
  unsigned faces = 0;
  // The pointer is tested in the loop condition, so a missing container gives 0 faces.
  for (unsigned i = 0; breps && i < breps->GetSize(); ++i) faces += TsiFaceCount((*breps)[i]);
  const TsiKind kinds[3] = {TsiKindOf(points, points ? points->GetSize() : 0),
                            TsiKindOf(curves, curves ? curves->GetSize() : 0),
                            TsiKindOf(surfaces, surfaces ? surfaces->GetSize() : 0)};
  return TsiSummary(logger, names, kinds, TsiKindOf(breps, breps ? breps->GetSize() : 0), faces);
}

// The names are a parameter here because the callers word the object names differently.
long TsiSummary(HwAbstractMessageLogger& logger, const char* const names[3], HwTSLibIgesResults<IwVector3d>* points,
                HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                HwTSLibIgesResults<IwBrep*>* breps) {
  unsigned faces = 0;
  // The B-rep is the second half of the pair, behind its identifier.
  for (unsigned i = 0; breps && i < breps->size(); ++i) faces += TsiFaceCount((*breps)[i].second);
  const TsiKind kinds[3] = {TsiKindOf(points, points ? points->size() : 0),
                            TsiKindOf(curves, curves ? curves->size() : 0),
                            TsiKindOf(surfaces, surfaces ? surfaces->size() : 0)};
  return TsiSummary(logger, names, kinds, TsiKindOf(breps, breps ? breps->size() : 0), faces);
}

// The full receptacle with progress trackers, for the program's import.
class TsiTrackingReceptacle : public HwTSLibIgesFullReceptacle {
 public:
  // Adds to the full receptacle just the two trackers, which TsiRead fetches through the overrides
  // below.
  TsiTrackingReceptacle(HwIgesFile* file, HwIgesAITEPAHandler* handler, const double* tolerance,
                        bool allSurfacesAsBreps, HwTSLibIgesResults<IwVector3d>* points,
                        HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                        HwTSLibIgesResults<IwBrep*>* breps, HwIgesFileReaderProgressTracker* readerTracker,
                        HwNlibIgesProgressTracker* processorTracker)
      : HwTSLibIgesFullReceptacle(file, handler, tolerance, allSurfacesAsBreps, points, curves, surfaces, breps),
        m_readerTracker(readerTracker),
        m_processorTracker(processorTracker) {}
  HwIgesFileReaderProgressTracker* ShouldUseThisReaderTracker() const override { return m_readerTracker; }
  HwNlibIgesProgressTracker* ShouldUseThisProcessorTracker() const override { return m_processorTracker; }

 private:
  // Nothing here releases the trackers, so they stay the caller's and must outlive the read.
  HwIgesFileReaderProgressTracker* m_readerTracker;
  HwNlibIgesProgressTracker* m_processorTracker;
};
}  // namespace

// Passes true for both independent flags. The overloads with integer flags let the caller choose.
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     HwTSLibIgesReceptacleInterface& receptacle) {
  return TsiRead(context, path, logger, receptacle, true, true);
}

// The result vectors are not emptied first. New objects are appended to what they hold, and the
// summary counts the whole vector.
long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger, HwIgesFile* file,
                     HwIgesAITEPAHandler* handler, const double* tolerance, HwTSLibIgesResults<IwVector3d>* points,
                     HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                     HwTSLibIgesResults<IwBrep*>* breps, bool allSurfacesAsBreps) {
  HwTSLibIgesFullReceptacle receptacle(file, handler, tolerance, allSurfacesAsBreps, points, curves, surfaces, breps);
  // A failed read returns here without a summary, and objects passed before the failure stay in
  // the caller's vectors.
  HW_TRY(kTsiUnit, hwiges_ReadIges(context, path, logger, receptacle));
  static const char* const names[3] = {"IwPoint", "IwCurve", "IwSurface"};
  return TsiSummary(logger, names, points, curves, surfaces, breps);
}

// Differs from the overload above in the two trackers and in the names used for the summary.
long My_hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger, HwIgesFile* file,
                        HwIgesAITEPAHandler* handler, const double* tolerance, HwTSLibIgesResults<IwVector3d>* points,
                        HwTSLibIgesResults<IwCurve*>* curves, HwTSLibIgesResults<IwSurface*>* surfaces,
                        HwTSLibIgesResults<IwBrep*>* breps, bool allSurfacesAsBreps,
                        HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* processorTracker) {
  TsiTrackingReceptacle receptacle(file, handler, tolerance, allSurfacesAsBreps, points, curves, surfaces, breps,
                                   readerTracker, processorTracker);
  HW_TRY(kTsiUnit, hwiges_ReadIges(context, path, logger, receptacle));
  static const char* const names[3] = {"Point", "Curve", "Surface"};
  return TsiSummary(logger, names, points, curves, surfaces, breps);
}

long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     const double* tolerance, IwTA<IwVector3d>* points, IwTA<IwCurve*>* curves,
                     int independentCurvesOnly, IwTA<IwSurface*>* surfaces, int independentSurfacesOnly,
                     IwTA<IwBrep*>* breps, int allSurfacesAsBreps, int mergeBreps) {
  // Emptied before the read, so that the summary counts this read alone and merging starts with
  // the first B-rep of this file.
  if (points) points->RemoveAll();
  if (curves) curves->RemoveAll();
  if (surfaces) surfaces->RemoveAll();
  if (breps) breps->RemoveAll();
  // The integer flags count as set only when they are exactly 1; 2 or -1 mean no.
  HwTSLibIgesLightReceptacle receptacle(tolerance, allSurfacesAsBreps == 1, mergeBreps == 1, points, curves, surfaces,
                                        breps);
  HW_TRY(kTsiUnit,
         TsiRead(context, path, logger, receptacle, independentCurvesOnly == 1, independentSurfacesOnly == 1));
  return TsiSummary(logger, points, curves, surfaces, breps);
}

long hwiges_ReadIges(const IwContext& context, const char* path, HwAbstractMessageLogger& logger,
                     IwTA<IwCurve*>* curves, int independentCurvesOnly, IwTA<IwSurface*>* surfaces,
                     int independentSurfacesOnly, IwTA<IwBrep*>* breps, int allSurfacesAsBreps, int mergeBreps) {
  // The two nulls stand for no tolerance override and no points, so the summary says that points
  // were not attempted.
  return hwiges_ReadIges(context, path, logger, nullptr, nullptr, curves, independentCurvesOnly, surfaces,
                         independentSurfacesOnly, breps, allSurfacesAsBreps, mergeBreps);
}

// ---- Writing -----------------------------------------------------------------------------------

namespace {
// What the writer makes for one call, released when it ends.
struct TsiWriteTemporaries {
  TsiWriteTemporaries() = default;
  // The destructor deletes raw pointers, so a copy would delete them twice.
  TsiWriteTemporaries(const TsiWriteTemporaries&) = delete;
  TsiWriteTemporaries& operator=(const TsiWriteTemporaries&) = delete;
  ~TsiWriteTemporaries() {
    // B-reps and shells go first, while the curves and surfaces they may refer to still exist.
    for (HwNlibObject* o : objects) delete o;
    for (HwNlibCurve* c : curves) delete c;
    for (HwNlibSurface* s : surfaces) delete s;
  }
  HwStdVector<HwNlibObject*> objects;
  HwStdVector<HwNlibCurve*> curves;
  HwStdVector<HwNlibSurface*> surfaces;
};

long TsiWriteSolid(const HwTSLibToNlibObject& converter, HwNlibIgesCreator& creator, const IwBrep* brep) {
  TsiWriteTemporaries made;
  HwNlibSolidComponents components;
  HwNlibBrep* solid = nullptr;
  // The status is not tested at once: a failed conversion can leave a partial solid, which has to
  // be handed to the temporaries before returning.
  long status = converter.ConvertIwBrep(brep, components, solid, made.curves, made.surfaces);
  if (solid) {
    // The B-rep and its shells are ours to release.
    made.objects.push_back(solid->GetOuterShell());
    for (const HwNlibVoidShell& v : solid->GetVoidShells()) made.objects.push_back(v.first);
    made.objects.push_back(solid);
    // A list that could not grow becomes an out-of-memory status, but an earlier conversion error
    // takes precedence.
    if (made.objects.IsOkay() != kHwOk && status == kHwOk) status = kHwOutOfMemory;
  }
  HW_TRY(kTsiUnit, status);
  // The temporaries are destroyed after this call has returned, so the solid and its geometry are
  // alive while it is written.
  return creator.WriteBrep(components, solid);
}
}  // namespace

// Null arrays are skipped. The kinds are written in a fixed order: points, curves, surfaces,
// faces, then solids. The first failure ends the call.
long hwiges_WriteIges(const char* path, HwAbstractMessageLogger& logger, const IwTA<IwVector3d>* points,
                      const IwTA<IwCurve*>* curves, const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* faceBreps,
                      const IwTA<IwBrep*>* solidBreps) {
  if (!path) return HwFail(kHwFailure, kTsiUnit);
  const HwStdString name(path);
  HW_TRY(kTsiUnit, name.IsOkay());
  HwIgesFile file;
  HwNlibIgesCreator creator(file);
  HW_TRY(kTsiUnit, creator.StartWriting(name));
  // One tolerance serves the whole file, the largest of both lists: 0.001 and 0.01 give 0.01. It
  // is set before any entity is written, and left to the creator if no B-rep has one above 0.
  double tolerance = 0;
  if (faceBreps) tolerance = std::max(tolerance, HwScanTolerances(*faceBreps));
  if (solidBreps) tolerance = std::max(tolerance, HwScanTolerances(*solidBreps));
  if (tolerance > 0) creator.SetTolerance(tolerance);

  // Declared before the converter, which is built on it, and therefore destroyed after it.
  HwNlibStack stack;
  const HwTSLibToNlibObject converter(stack);
  for (unsigned i = 0; points && i < points->GetSize(); ++i) {
    HwNlibPoint* point = nullptr;
    HW_TRY(kTsiUnit, converter.ConvertIwPoint((*points)[i], point));
    // Takes ownership at once, so the point is also released if writing it fails and the macro
    // returns.
    HwStdAutoPtr<HwNlibPoint> keep(point);
    unsigned de = 0;
    HW_TRY(kTsiUnit, creator.WritePoint(&point->GetPoint(), 0, 0, de));
  }
  for (unsigned i = 0; curves && i < curves->GetSize(); ++i) {
    HwNlibCurve* curve = nullptr;
    const IwCurve* given = (*curves)[i];
    // A null entry needs its own test because the interval is asked of the curve before the
    // converter sees it.
    HW_TRY(kTsiUnit, given ? converter.ConvertIwCurve(given, given->GetNaturalInterval(), curve) : 1001);
    HwStdAutoPtr<HwNlibCurve> keep(curve);
    unsigned de = 0;
    HW_TRY(kTsiUnit, creator.WriteCurve(curve, 0, 0, de));
  }
  for (unsigned i = 0; surfaces && i < surfaces->GetSize(); ++i) {
    HwNlibSurface* surface = nullptr;
    HW_TRY(kTsiUnit, converter.ConvertIwSurface((*surfaces)[i], surface));
    // Bound to one pass of the loop, so a converted surface is freed before the next is made.
    HwStdAutoPtr<HwNlibSurface> keep(surface);
    unsigned de = 0;
    HW_TRY(kTsiUnit, creator.WriteSurface(surface, 0, 0, de));
  }
  for (unsigned i = 0; faceBreps && i < faceBreps->GetSize(); ++i) {
    // One set per B-rep, so its converted objects are released before the next B-rep is converted.
    TsiWriteTemporaries made;
    HW_TRY(kTsiUnit, converter.ConvertIwBrep((*faceBreps)[i], made.objects));
    // Each face is written as a trimmed surface of its own. The list may hold other kinds of
    // objects as well; the type test skips them and makes the cast valid, and the temporaries free
    // them all.
    for (HwNlibObject* o : made.objects)
      if (o->GetMajorType() == HwNlibTrimmedSurfaceType)
        HW_TRY(kTsiUnit, creator.WriteTrimmedSurface(static_cast<const HwNlibTrimmedSurface*>(o)));
  }
  // Unlike the face B-reps above, each of these is written as one connected solid.
  for (unsigned i = 0; solidBreps && i < solidBreps->GetSize(); ++i)
    HW_TRY(kTsiUnit, TsiWriteSolid(converter, creator, (*solidBreps)[i]));

  // Opening truncates the target, so it waits until nothing is left to convert: an earlier failure
  // leaves an existing file untouched. Binary mode keeps the platform from changing the line ends.
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) return HwFail(kHwReadError, kTsiUnit);
  HwIgesFileWriter writer(file, out, logger);
  HW_TRY(kTsiUnit, writer.Write());
  // Closing flushes the last buffered text. A full disk may show up only here, so the stream is
  // tested once more afterwards.
  out.close();
  return out ? kHwOk : HwFail(kHwReadError, kTsiUnit);
}

long hwiges_WriteIges(const char* path, HwAbstractMessageLogger& logger, const IwTA<IwCurve*>* curves,
                      const IwTA<IwSurface*>* surfaces, const IwTA<IwBrep*>* faceBreps,
                      const IwTA<IwBrep*>* solidBreps) {
  // Null for the points: this overload writes none.
  return hwiges_WriteIges(path, logger, nullptr, curves, surfaces, faceBreps, solidBreps);
}

long hwiges_WriteIges(const char* path, const IwTA<IwCurve*>* curves, const IwTA<IwSurface*>* surfaces,
                      const IwTA<IwBrep*>* faceBreps, const IwTA<IwBrep*>* solidBreps) {
  // Without a logger from the caller, messages go to a file in the temporary folder, with the same
  // name as for the reading overload below.
  HwMessageLogger logger(TsiLogPath());
  return hwiges_WriteIges(path, logger, nullptr, curves, surfaces, faceBreps, solidBreps);
}

long hwiges_ReadIges(const IwContext& context, const char* path, IwTA<IwCurve*>* curves, int independentCurvesOnly,
                     IwTA<IwSurface*>* surfaces, int independentSurfacesOnly, IwTA<IwBrep*>* breps,
                     int allSurfacesAsBreps, int mergeBreps) {
  HwMessageLogger logger(TsiLogPath());
  // Goes through the overload that empties the containers first, so here too each call starts
  // afresh.
  return hwiges_ReadIges(context, path, logger, nullptr, nullptr, curves, independentCurvesOnly, surfaces,
                         independentSurfacesOnly, breps, allSurfacesAsBreps, mergeBreps);
}
