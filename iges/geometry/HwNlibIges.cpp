// The reading and writing interface of the library: the sinks, the scan of a translated file,
// the readers and the writers.
#include "Iges/HwNlibIges.h"
#include "Iges/HwStatus.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

namespace {
const char* const kInterfaceUnit = "HwNlibIges";

// The log of the overloads without a logger: a fixed name in the folder for temporary files, so
// that nothing in the user's current folder is replaced.
HwStdString InterfaceLogPath() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  // The error_code form does not throw; if the system names no folder for temporary files, the log
  // goes to the current one.
  if (error) folder = ".";
  return HwStdString((folder / "HwNlibIges.msg").string().c_str());
}

// Appends a copy of `object` to `list`, whose owner then has to delete it. T is the class that
// MakeCopy returns, S the class of the object passed in.
template <class T, class S>
long InterfaceAppendCopy(const S* object, HwStdVector<T*>& list) {
  if (!object) return HwFail(kHwFailure, kInterfaceUnit);
  T* copy = nullptr;
  HW_TRY(kInterfaceUnit, object->MakeCopy(copy));
  list.push_back(copy);
  if (list.IsOkay() != kHwOk) {
    // The list did not take the pointer, so nobody else would delete the copy.
    delete copy;
    return HwFail(kHwOutOfMemory, kInterfaceUnit);
  }
  return kHwOk;
}

// Walks the objects and passes each to the sink by its type, calling itself for collections so
// that the sink sees their members one by one. `owners` holds the collections around the current
// object, outermost first. The first failing status ends the whole walk.
long InterfaceScanMembers(const HwNlibIges& store, const HwNlibIgesCollection::Pair* begin,
                          const HwNlibIgesCollection::Pair* end, bool topLevel, bool curvesOnly, bool surfacesOnly,
                          HwStdVector<unsigned>& owners, HwNlibIgesInterface& sink) {
  for (const HwNlibIgesCollection::Pair* p = begin; p != end; ++p) {
    const unsigned de = p->first;
    const HwNlibObject* object = p->second;
    if (!object) continue;
    const HwNlibObjectMajorType type = object->GetMajorType();
    // What a subfigure defines comes in only through the instances that place it.
    if (topLevel && store.SubfigureDefinitionPart(de)) continue;
    // At the top level an entity passes if it is independent, and a dependent curve or surface
    // passes too if its switch is false. A dependent point or trimmed surface is skipped whatever
    // the switches say.
    if (topLevel && !store.IndependentGeometryEntity(de) && !(type == HwNlibCurveType && !curvesOnly) &&
        !(type == HwNlibSurfaceType && !surfacesOnly))
      continue;
    if (type == HwNlibCollectionType) {
      owners.push_back(de);
      HW_TRY(kInterfaceUnit, owners.IsOkay());
      const auto* c = static_cast<const HwNlibIgesCollection*>(object);
      // Members are scanned with topLevel false, which turns off the subfigure and independence
      // tests: once the collection has passed, its members need not qualify by themselves.
      const long status = InterfaceScanMembers(store, c->Begin(), c->End(), false, false, false, owners, sink);
      // Popped before the status is tested, so `owners` is back as it was even when the members
      // failed.
      owners.pop_back();
      HW_TRY(kInterfaceUnit, status);
      continue;
    }
    // Tells the sink where the object sits: curve 5 in collection 3, itself in collection 1, has
    // the name "5 (3 1)".
    const HwGTIgesIdentifier identifier(de, owners);
    HW_TRY(kInterfaceUnit, identifier.IsOkay());
    switch (type) {
      case HwNlibPointType:
        HW_TRY(kInterfaceUnit, sink.PassPoint(identifier, static_cast<const HwNlibPoint*>(object)));
        break;
      case HwNlibCurveType:
        HW_TRY(kInterfaceUnit, sink.PassCurve(identifier, static_cast<const HwNlibCurve*>(object)));
        break;
      case HwNlibTrimLoopType:
        // A curve on a surface that bounds nothing (no trimmed surface owns it) is a curve of the
        // drawing: its model-space curve comes in. A loop of a trimmed surface stays in it.
        if (topLevel && store.IndependentGeometryEntity(de) && !store.BoundsASurface(de))
          if (const HwNlibCurve* curve = static_cast<const HwNlibTrimLoop*>(object)->GetModelSpaceLoop())
            HW_TRY(kInterfaceUnit, sink.PassCurve(identifier, curve));
        break;
      case HwNlibSurfaceType:
        HW_TRY(kInterfaceUnit, sink.PassSurface(identifier, static_cast<const HwNlibSurface*>(object)));
        break;
      case HwNlibTrimmedSurfaceType:
        HW_TRY(kInterfaceUnit, sink.PassTrimmedSurface(identifier, static_cast<const HwNlibTrimmedSurface*>(object)));
        break;
      case HwNlibShellType: {
        // A shell that no solid uses arrives as a B-rep of that one open shell.
        const auto* shell = static_cast<const HwNlibShell*>(object);
        // The B-rep lives only for this case, so the sink gets a pointer that is valid just during
        // PassBrep and must copy what it wants to keep.
        HwNlibBrep brep(*shell->GetComponents());
        HW_TRY(kInterfaceUnit, brep.CreateOpenShell(const_cast<HwNlibShell*>(shell)));
        HW_TRY(kInterfaceUnit, sink.PassBrep(identifier, &brep));
        break;
      }
      case HwNlibBrepType:
        HW_TRY(kInterfaceUnit, sink.PassBrep(identifier, static_cast<const HwNlibBrep*>(object)));
        break;
      // Objects of other types are passed over without an error.
      default:
        break;
    }
  }
  return kHwOk;
}
}  // namespace

// ---- Sinks ------------------------------------------------------------------------------------

long HwNlibIgesInterface::PassBrep(const HwGTIgesIdentifier& identifier, const HwNlibBrep* brep) {
  // Handling for a sink that takes no B-reps as such: the B-rep is split into trimmed surfaces,
  // and each goes to PassTrimmedSurface under the identifier of the whole.
  if (!brep) return HwFail(kHwFailure, kInterfaceUnit);
  HwStdVector<HwNlibTrimmedSurface*> faces;
  long status = brep->MakeTrimmedSurfaces(faces);
  // The first failure stops the passing but not the clean-up below, which also covers faces made
  // before MakeTrimmedSurfaces failed. As the faces are deleted there, a sink must not keep their
  // pointers.
  for (unsigned i = 0; i < faces.size() && status == kHwOk; ++i) status = PassTrimmedSurface(identifier, faces[i]);
  for (HwNlibTrimmedSurface* f : faces) delete f;
  return status == kHwOk ? kHwOk : HwFail(status, kInterfaceUnit);
}

long HwNlibIgesVectorCollector::PassTolerance(double tolerance) {
  m_tolerance = tolerance;
  return kHwOk;
}

long HwNlibIgesVectorCollector::PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint* point) {
  if (!point) return HwFail(kHwFailure, kInterfaceUnit);
  // MakeCopy of a point hands back the base class pointer, so the steps of InterfaceAppendCopy are
  // repeated here with a cast.
  HwNlibObject* copy = nullptr;
  HW_TRY(kInterfaceUnit, point->MakeCopy(copy));
  m_points.push_back(static_cast<HwNlibPoint*>(copy));
  if (m_points.IsOkay() != kHwOk) {
    delete copy;
    return HwFail(kHwOutOfMemory, kInterfaceUnit);
  }
  return kHwOk;
}

long HwNlibIgesVectorCollector::PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve* curve) {
  // The collector keeps copies, because the scanned store and its objects may be gone when the
  // caller uses the lists.
  return InterfaceAppendCopy(curve, m_curves);
}

long HwNlibIgesVectorCollector::PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* surface) {
  return InterfaceAppendCopy(surface, m_surfaces);
}

long HwNlibIgesVectorCollector::PassTrimmedSurface(const HwGTIgesIdentifier&, const HwNlibTrimmedSurface* surface) {
  return InterfaceAppendCopy(surface, m_trimmed);
}

long HwNlibIgesArrayCollector::PassTolerance(double tolerance) {
  // The curve and surface conversions below use this value, so it has to arrive before the first
  // entity; HwNlibIgesScan sends it first.
  m_tolerance = tolerance;
  return kHwOk;
}

long HwNlibIgesArrayCollector::PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint* point) {
  if (!point) return HwFail(kHwFailure, kInterfaceUnit);
  // Points are stored by value, so unlike curves and surfaces they need nothing from m_stack.
  m_points.push_back(point->GetPoint());
  return m_points.IsOkay();
}

long HwNlibIgesArrayCollector::PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve* curve) {
  if (!curve) return HwFail(kHwFailure, kInterfaceUnit);
  Nu::curve* nurbs = nullptr;
  // The NURBS is made with m_stack and only its pointer is kept here. Nothing in this collector
  // deletes it, so the caller's stack has to last as long as the results are used.
  HW_TRY(kInterfaceUnit, curve->MakeSingleNurbs(m_stack, HwNlibNurbsExact, m_tolerance, nurbs));
  m_curves.push_back(nurbs);
  return m_curves.IsOkay();
}

long HwNlibIgesArrayCollector::PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* surface) {
  if (!surface) return HwFail(kHwFailure, kInterfaceUnit);
  Nu::surface* nurbs = nullptr;
  HW_TRY(kInterfaceUnit, surface->MakeNurbs(m_stack, m_tolerance, nurbs));
  m_surfaces.push_back(nurbs);
  return m_surfaces.IsOkay();
}

// The arrays have no place for trimming, so a trimmed surface is taken apart: its base surface
// joins the surfaces and the model-space curve of each loop joins the curves. One with an outer
// loop and two holes gives one surface and up to three curves. Loops without a model-space curve
// are skipped.
long HwNlibIgesArrayCollector::PassTrimmedSurface(const HwGTIgesIdentifier& identifier,
                                                  const HwNlibTrimmedSurface* surface) {
  if (!surface) return HwFail(kHwFailure, kInterfaceUnit);
  HW_TRY(kInterfaceUnit, PassSurface(identifier, surface->GetSurface()));
  for (unsigned i = 0; i < surface->GetTrimLoopCount(); ++i)
    if (const HwNlibCurve* c = surface->GetTrimLoop(i)->GetModelSpaceLoop())
      HW_TRY(kInterfaceUnit, PassCurve(identifier, c));
  return kHwOk;
}

// ---- Scanning ---------------------------------------------------------------------------------

long HwNlibIgesScanEntitiesOnly(const HwNlibIges& store, bool independentCurvesOnly, bool independentSurfacesOnly,
                                HwNlibIgesInterface& sink, HwAbstractMessageLogger&) {
  // Starts empty, as top-level objects have no owners; the scan pushes and pops on this one list
  // all the way down.
  HwStdVector<unsigned> owners;
  return InterfaceScanMembers(store, store.BeginObjects(), store.EndObjects(), true, independentCurvesOnly,
                              independentSurfacesOnly, owners, sink);
}

// Runs a scan with a sink that only counts. Both switches are true, so the numbers are those of a
// scan restricted to independent curves and surfaces.
long HwNlibIgesCount(const HwNlibIges& store, HwAbstractMessageLogger& logger, unsigned& points, unsigned& curves,
                     unsigned& surfaces, unsigned& trimmed) {
  points = curves = surfaces = trimmed = 0;
  HwNlibIgesEntityCounter counter(points, curves, surfaces, trimmed);
  return HwNlibIgesScanEntitiesOnly(store, true, true, counter, logger);
}

// A sink hears the tolerance first, then the counts, then the entities. It can therefore set its
// precision and reserve room before the first entity comes. The price is that the store is walked
// twice.
long HwNlibIgesScan(const HwNlibIges& store, bool independentCurvesOnly, bool independentSurfacesOnly,
                    HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger) {
  HW_TRY(kInterfaceUnit, sink.PassTolerance(store.GetTolerance()));
  unsigned points = 0, curves = 0, surfaces = 0, trimmed = 0;
  HW_TRY(kInterfaceUnit, HwNlibIgesCount(store, logger, points, curves, surfaces, trimmed));
  HW_TRY(kInterfaceUnit, sink.PassEntityCounts(points, curves, surfaces, trimmed));
  return HwNlibIgesScanEntitiesOnly(store, independentCurvesOnly, independentSurfacesOnly, sink, logger);
}

// ---- Reading ----------------------------------------------------------------------------------

long HwNlibIgesRead(const HwStdString& path, HwIgesFile* file, HwIgesAITEPAHandler* handler,
                    HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* tracker,
                    bool independentCurvesOnly, bool independentSurfacesOnly, Nu::stacks* stack,
                    HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger) {
  // File and handler are optional: where the caller passes null, one is made here and released on
  // return. Both are declared before the reader and the store that refer to them, so they are
  // destroyed after them.
  std::unique_ptr<HwIgesFile> ownFile;
  std::unique_ptr<HwIgesAITEPAHandler> ownHandler;
  if (!file) {
    // The nothrow form gives null instead of an exception, so running out of memory becomes a
    // status like other failures.
    ownFile.reset(new (std::nothrow) HwIgesFile);
    if (!ownFile) return HwFail(kHwOutOfMemory, kInterfaceUnit);
    file = ownFile.get();
  }
  if (!handler) {
    ownHandler.reset(new (std::nothrow) HwIgesAITEPAHandler);
    if (!ownHandler) return HwFail(kHwOutOfMemory, kInterfaceUnit);
    handler = ownHandler.get();
  }
  // Announces each step with the path, such as "Reading " and the file name. HwMessageLogger also
  // copies this severity to the standard error stream.
  const auto say = [&](const char* what) {
    HwStdString text(what);
    text += path;
    return logger.Send(HwMsgInfoStderr, text);
  };
  HwIgesFileReader reader(*file, path, logger, readerTracker);
  HW_TRY(kInterfaceUnit, say("Reading "));
  HW_TRY(kInterfaceUnit, reader.Read());
  HW_TRY(kInterfaceUnit, say("Processing "));
  // Built only after Read has filled the file, and ProcessAll must turn the entities into objects
  // before there is anything to scan. The store ends with this function, so a sink must copy what
  // it wants to keep.
  HwNlibIges store(*file, stack, handler, logger, tracker);
  HW_TRY(kInterfaceUnit, store.ProcessAll());
  HW_TRY(kInterfaceUnit, say("Transferring "));
  HW_TRY(kInterfaceUnit, HwNlibIgesScan(store, independentCurvesOnly, independentSurfacesOnly, sink, logger));
  HW_TRY(kInterfaceUnit, say("Finished with "));
  return kHwOk;
}

long HwNlibIgesRead(const HwStdString& path, HwIgesFile* file, HwIgesAITEPAHandler* handler,
                    HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* tracker,
                    bool independentCurvesOnly, bool independentSurfacesOnly, HwNlibIgesInterface& sink,
                    HwAbstractMessageLogger& logger) {
  // A working stack for this call alone. It is gone on return, so results meant for the caller
  // have to be made on another stack, as HwNlibIgesArrayCollector does with its own.
  HwNlibStack stack;
  return HwNlibIgesRead(path, file, handler, readerTracker, tracker, independentCurvesOnly, independentSurfacesOnly,
                        stack, sink, logger);
}

long HwNlibIgesRead(const HwStdString& path, HwIgesFile* file, HwIgesAITEPAHandler* handler,
                    HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* tracker,
                    HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger) {
  // Both switches true: dependent curves and surfaces are left out unless a collection holds them.
  return HwNlibIgesRead(path, file, handler, readerTracker, tracker, true, true, sink, logger);
}

// The collected copies belong to the caller. The vectors are not cleared first, and after a
// failure they may hold the entities collected up to then.
long HwNlibIgesRead(const char* path, Nu::stacks* stack, double& tolerance, HwStdVector<HwNlibPoint*>& points,
                    HwStdVector<HwNlibCurve*>& curves, HwStdVector<HwNlibSurface*>& surfaces,
                    HwStdVector<HwNlibTrimmedSurface*>& trimmed) {
  if (!path) return HwFail(kHwFailure, kInterfaceUnit);
  const HwStdString name(path);
  HW_TRY(kInterfaceUnit, name.IsOkay());
  HwMessageLogger logger(InterfaceLogPath());
  HwNlibIgesVectorCollector collector(tolerance, points, curves, surfaces, trimmed);
  return HwNlibIgesRead(name, nullptr, nullptr, nullptr, nullptr, true, true, stack, collector, logger);
}

// Reports just 0 for success and 1 for any failure; details of a failed read are left to the log.
// The results come back as arrays on the caller's stack.
short HwNlibIgesRead(const char* path, Nu::stacks* stack, double* tolerance, long* pointCount, Nu::point** points,
                     long* curveCount, Nu::curve*** curves, long* surfaceCount, Nu::surface*** surfaces) {
  if (!path || !stack || !tolerance || !pointCount || !points || !curveCount || !curves || !surfaceCount || !surfaces)
    return 1;
  const HwStdString name(path);
  if (name.IsOkay() != kHwOk) return 1;
  HwStdVector<Nu::point> p;
  HwStdVector<Nu::curve*> c;
  HwStdVector<Nu::surface*> s;
  HwMessageLogger logger(InterfaceLogPath());
  HwNlibIgesArrayCollector collector(stack, *tolerance, p, c, s);
  // This overload processes the file on a temporary stack, while the collector makes its curves
  // and surfaces with the caller's, so they outlast the call.
  if (HwNlibIgesRead(name, nullptr, nullptr, nullptr, nullptr, collector, logger) != kHwOk) return 1;
  // An array of no elements is still an array: S_get* give a non-null one for a last index of -1.
  Nu::point* pa = reinterpret_cast<Nu::point*>(S_getr1d(3 * long(p.size()) - 1, stack));
  // The argument is the last index, not the count, so five curves ask for 4. The surface array
  // uses the same call with a cast, which works because both arrays hold plain object pointers.
  Nu::curve** ca = S_getcua(long(c.size()) - 1, stack);
  Nu::surface** sa = reinterpret_cast<Nu::surface**>(S_getcua(long(s.size()) - 1, stack));
  // The counts and array pointers are handed out only after all three arrays exist, so a failure
  // here leaves those outputs untouched.
  if (!pa || !ca || !sa) return 1;
  // The room for points was asked for as reals, three to a point: four points gave a last index of
  // 11. The copy depends on Nu::point being exactly three of them.
  for (unsigned i = 0; i < p.size(); ++i) pa[i] = p[i];
  for (unsigned i = 0; i < c.size(); ++i) ca[i] = c[i];
  for (unsigned i = 0; i < s.size(); ++i) sa[i] = s[i];
  *pointCount = long(p.size());
  *points = pa;
  *curveCount = long(c.size());
  *curves = ca;
  *surfaceCount = long(s.size());
  *surfaces = sa;
  return 0;
}

// ---- Writing ----------------------------------------------------------------------------------

namespace {
// Prints the finished model; the file at path is replaced only now.
long InterfacePrint(HwIgesFile& file, const char* path) {
  // Opening empties an existing file. Binary mode writes the line ends just as the writer gives
  // them, on every platform.
  std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out) return HwFail(kHwReadError, kInterfaceUnit);
  HwMessageLogger logger(InterfaceLogPath());
  HwIgesFileWriter writer(file, out, logger);
  HW_TRY(kInterfaceUnit, writer.Write());
  // Buffered bytes may reach the disk only on closing, so the stream is tested after it; a full
  // disk could otherwise go unnoticed.
  out.close();
  return out ? kHwOk : HwFail(kHwReadError, kInterfaceUnit);
}
}  // namespace

// Builds the whole model in memory and prints it last, so an entity that cannot be written ends
// the call before the file at `path` is touched.
long HwNlibIgesWrite(const char* path, double tolerance, const HwStdVector<HwNlibPoint*>& points,
                     const HwStdVector<HwNlibCurve*>& curves, const HwStdVector<HwNlibSurface*>& surfaces,
                     const HwStdVector<HwNlibTrimmedSurface*>& trimmed) {
  if (!path) return HwFail(kHwFailure, kInterfaceUnit);
  const HwStdString name(path);
  HW_TRY(kInterfaceUnit, name.IsOkay());
  HwIgesFile file;
  HwNlibIgesCreator creator(file);
  // StartWriting comes before everything else that is asked of the creator, here and in the
  // overload for arrays.
  HW_TRY(kInterfaceUnit, creator.StartWriting(name));
  creator.SetTolerance(tolerance);
  for (const HwNlibPoint* p : points) HW_TRY(kInterfaceUnit, creator.WritePoint(p));
  for (const HwNlibCurve* c : curves) HW_TRY(kInterfaceUnit, creator.WriteCurve(c));
  for (const HwNlibSurface* s : surfaces) HW_TRY(kInterfaceUnit, creator.WriteSurface(s));
  for (const HwNlibTrimmedSurface* t : trimmed) HW_TRY(kInterfaceUnit, creator.WriteTrimmedSurface(t));
  return InterfacePrint(file, path);
}

// The counterpart for plain arrays, with the same order of steps and the same late printing; any
// failure is reduced to 1.
short HwNlibIgesWrite(const char* path, double tolerance, long pointCount, const Nu::point* points, long curveCount,
                      Nu::curve* const* curves, long surfaceCount, Nu::surface* const* surfaces) {
  if (!path) return 1;
  const HwStdString name(path);
  if (name.IsOkay() != kHwOk) return 1;
  HwIgesFile file;
  HwNlibIgesCreator creator(file);
  if (creator.StartWriting(name) != kHwOk) return 1;
  creator.SetTolerance(tolerance);
  // The array is tested inside the loop, so a null pointer is accepted together with a count of 0
  // and refused as soon as there is an element to read. Curves and surfaces are treated alike.
  for (long i = 0; i < pointCount; ++i)
    if (!points || creator.WritePoint(&points[i]) != kHwOk) return 1;
  for (long i = 0; i < curveCount; ++i)
    if (!curves || creator.WriteCurve(curves[i]) != kHwOk) return 1;
  for (long i = 0; i < surfaceCount; ++i)
    if (!surfaces || creator.WriteSurface(surfaces[i]) != kHwOk) return 1;
  return InterfacePrint(file, path) == kHwOk ? 0 : 1;
}
