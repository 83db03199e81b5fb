// Between the IGES file model and the library's geometry objects: the entity writer that adds
// geometry to a file being built for writing.
#pragma once

#include "Iges/HwIges.h"
#include "Iges/HwNlibObject.h"

// Adds geometry as IGES entities to a file model, numbering them 1, 3, 5 ... in the order written,
// every dependent entity before the entity that points to it. sub is the subordinate switch, use
// the entity use flag of the entity's directory entry; de receives its DE number.
class HwNlibIgesCreator {
 public:
  explicit HwNlibIgesCreator(HwIgesFile& file) : m_file(file) {}
  HwNlibIgesCreator(const HwNlibIgesCreator&) = delete;
  HwNlibIgesCreator& operator=(const HwNlibIgesCreator&) = delete;

  // The start line, a default global section naming the file, the first DE number.
  long StartWriting(const HwStdString& path);
  // The minimum resolution of the global section; after StartWriting, which replaces it.
  void SetTolerance(double tolerance) { m_file.GetGlobalSection().m_minResolution = tolerance; }
  void SetLevel(int level) { m_template.m_level = level; }
  void SetColor(int color) { m_template.m_color = color; }
  void SetStraightWriting(bool on) { m_straights = on; }
  void SetCircleWriting(bool on) { m_circles = on; }
  void SetCurrentDE(unsigned de) { m_nextDE = de; }
  unsigned GetCurrentDE() const { return m_nextDE; }

  long WritePoint(const Nu::point* point, unsigned sub, unsigned use, unsigned& de);
  long WritePoint(const Nu::point* point);
  long WritePoint(const HwNlibPoint* point);
  long WriteStraight(const Nu::point& start, const Nu::point& end, unsigned sub, unsigned use, unsigned& de);
  long WriteTransform(const Nu::rmatrix* matrix, unsigned& de);
  long WriteCircle(const HwNlibCircle* circle, unsigned sub, unsigned use, unsigned& de);
  long WriteCurve(const Nu::curve* curve, unsigned sub, unsigned use, unsigned& de);
  long WriteCurve(const HwNlibCurve* curve, unsigned sub, unsigned use, unsigned& de);
  long WriteCurve(const Nu::curve* curve);
  long WriteCurve(const HwNlibCurve* curve);
  long WriteSurface(const Nu::surface* surface, unsigned sub, unsigned use, unsigned& de);
  long WriteSurface(const HwNlibSurface* surface, unsigned sub, unsigned use, unsigned& de);
  long WriteSurface(const Nu::surface* surface);
  long WriteSurface(const HwNlibSurface* surface);
  long Write143(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de);
  long Write144(const HwNlibTrimmedSurface* surface, unsigned sub, unsigned use, unsigned& de);
  // 144 when the loops are ordered, else 143 when they are oriented, else 1001.
  long WriteTrimmedSurface(const HwNlibTrimmedSurface* surface);
  long WriteBrep(const HwNlibSolidComponents& components, const HwNlibBrep* brep);

 private:
  long WriteCompositeCurve(const HwStdVector<unsigned>& members, unsigned sub, unsigned use, unsigned& de);
  long Write141(const HwNlibTrimLoop* loop, bool parameterSpace, unsigned surfaceDE, unsigned sub, unsigned use,
                unsigned& de);
  long Write142(const HwNlibTrimLoop* loop, unsigned surfaceDE, bool omitParameterCurve, unsigned sub, unsigned use,
                unsigned& de);
  long WriteVertices(const HwNlibSolidComponents& components, unsigned& de);
  long WriteEdges(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned& de);
  long WriteLoop(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                 const HwNlibSolidLoop* loop, unsigned& de);
  long WriteFace(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE,
                 const HwNlibSolidFace* face, unsigned& de);
  long WriteShell(const HwNlibSolidComponents& components, unsigned vertexDE, unsigned edgeDE, const HwNlibShell* shell,
                  bool openShell, unsigned& de);

  HwIgesFile& m_file;
  unsigned m_nextDE = 1;
  HwIgesDirectoryEntry m_template;
  HwStdMap<unsigned, unsigned> m_faces;
  bool m_straights = true;
  bool m_circles = false;
};

// ---- Reading ----------------------------------------------------------------------------------

// Progress of the translation of a read file.
class HwNlibIgesProgressTracker {
 public:
  // The number of valid entities, once before the first is translated; another status stops.
  virtual long EntityCount(unsigned) { return kHwOk; }
  // Each entity translated, once, when it is done; another status stops the read.
  virtual long EntityProcessed(unsigned) { return kHwOk; }
  // Now and then while one entity takes long to translate; another status stops the read.
  virtual long StillWorking() { return kHwOk; }

 protected:
  ~HwNlibIgesProgressTracker() = default;
};

// The client of a read: receives the tolerance, the counts and then every selected object in
// ascending DE order. The objects are borrowed for the call. A status other than 1000 stops the read.
class HwNlibIgesInterface {
 public:
  virtual ~HwNlibIgesInterface() = default;
  virtual long PassTolerance(double) { return kHwOk; }
  virtual long PassEntityCounts(unsigned, unsigned, unsigned, unsigned) { return kHwOk; }
  virtual long PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint*) { return kHwOk; }
  virtual long PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve*) { return kHwOk; }
  virtual long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface*) { return kHwOk; }
  virtual long PassTrimmedSurface(const HwGTIgesIdentifier&, const HwNlibTrimmedSurface*) { return kHwOk; }
  // By default each face arrives as a trimmed surface.
  virtual long PassBrep(const HwGTIgesIdentifier& identifier, const HwNlibBrep* brep);
};

// Copies of every object, appended to the caller's vectors (which then own them).
class HwNlibIgesVectorCollector : public HwNlibIgesInterface {
 public:
  HwNlibIgesVectorCollector(double& tolerance, HwStdVector<HwNlibPoint*>& points, HwStdVector<HwNlibCurve*>& curves,
                            HwStdVector<HwNlibSurface*>& surfaces, HwStdVector<HwNlibTrimmedSurface*>& trimmed)
      : m_tolerance(tolerance), m_points(points), m_curves(curves), m_surfaces(surfaces), m_trimmed(trimmed) {}
  long PassTolerance(double tolerance) override;
  long PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint* point) override;
  long PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve* curve) override;
  long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* surface) override;
  long PassTrimmedSurface(const HwGTIgesIdentifier&, const HwNlibTrimmedSurface* surface) override;

 private:
  double& m_tolerance;
  HwStdVector<HwNlibPoint*>& m_points;
  HwStdVector<HwNlibCurve*>& m_curves;
  HwStdVector<HwNlibSurface*>& m_surfaces;
  HwStdVector<HwNlibTrimmedSurface*>& m_trimmed;
};

// NURBS of every object on the caller's stacks; a trimmed surface gives its surface and the
// model-space curves of its loops.
class HwNlibIgesArrayCollector : public HwNlibIgesInterface {
 public:
  HwNlibIgesArrayCollector(Nu::stacks* stack, double& tolerance, HwStdVector<Nu::point>& points,
                           HwStdVector<Nu::curve*>& curves, HwStdVector<Nu::surface*>& surfaces)
      : m_stack(stack), m_tolerance(tolerance), m_points(points), m_curves(curves), m_surfaces(surfaces) {}
  long PassTolerance(double tolerance) override;
  long PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint* point) override;
  long PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve* curve) override;
  long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface* surface) override;
  long PassTrimmedSurface(const HwGTIgesIdentifier& identifier, const HwNlibTrimmedSurface* surface) override;

 private:
  Nu::stacks* m_stack;
  double& m_tolerance;
  HwStdVector<Nu::point>& m_points;
  HwStdVector<Nu::curve*>& m_curves;
  HwStdVector<Nu::surface*>& m_surfaces;
};

class HwNlibIgesEntityCounter : public HwNlibIgesInterface {
 public:
  HwNlibIgesEntityCounter(unsigned& points, unsigned& curves, unsigned& surfaces, unsigned& trimmed)
      : m_points(points), m_curves(curves), m_surfaces(surfaces), m_trimmed(trimmed) {}
  long PassPoint(const HwGTIgesIdentifier&, const HwNlibPoint*) override { return ++m_points, 1000; }
  long PassCurve(const HwGTIgesIdentifier&, const HwNlibCurve*) override { return ++m_curves, 1000; }
  long PassSurface(const HwGTIgesIdentifier&, const HwNlibSurface*) override { return ++m_surfaces, 1000; }
  long PassTrimmedSurface(const HwGTIgesIdentifier&, const HwNlibTrimmedSurface*) override { return ++m_trimmed, 1000; }

 private:
  unsigned& m_points;
  unsigned& m_curves;
  unsigned& m_surfaces;
  unsigned& m_trimmed;
};

// Everything translated from one file, and the driver that translates it: every directory entry
// in order and, on demand and depth first, the entities an entity points to.
class HwNlibIges {
 public:
  HwNlibIges(HwIgesFile& file, Nu::stacks* stack, HwIgesAITEPAHandler* handler, HwAbstractMessageLogger& logger,
             HwNlibIgesProgressTracker* tracker);
  HwNlibIges(const HwNlibIges&) = delete;
  HwNlibIges& operator=(const HwNlibIges&) = delete;
  ~HwNlibIges();

  long ProcessAll();
  // The faces (type 510) whose surface is one of the analytic surfaces (types 190 to 198), which
  // the translation passes over.
  static unsigned CountAnalyticFaces(const HwIgesFile& file);
  long Process(unsigned de);
  long Process(unsigned de, const HwIgesDirectoryEntry& entry);
  bool IndependentGeometryEntity(unsigned de) const;
  // A subfigure definition (entity 308, or any entity of use flag 2) or an entity a subfigure
  // definition holds: placed only by the instances that use it.
  bool SubfigureDefinitionPart(unsigned de) const;
  // A curve on a surface that a trimmed surface of the file names as one of its loops.
  bool BoundsASurface(unsigned de) const;
  const HwNlibIgesCollection::Pair* BeginObjects() const { return m_objects.Begin(); }
  const HwNlibIgesCollection::Pair* EndObjects() const { return m_objects.End(); }
  long AddObject(unsigned de, HwNlibObject* object);
  double GetTolerance() const { return m_file.GetGlobalSection().m_minResolution; }
  Nu::stacks* GetStack() const { return m_stack; }
  HwAbstractMessageLogger& GetLogger() const { return m_logger; }
  const HwIgesFile& GetFile() const { return m_file; }

  // For the translators: matrices, typed look-ups that translate the entity first, associated data.
  long AddTransform(unsigned de, Nu::rmatrix* matrix);
  long GetTransform(unsigned de, Nu::rmatrix*& matrix);
  long GetObject(unsigned de, HwNlibObject*& object);
  long GetCurve(unsigned de, HwNlibCurve*& curve, bool& isPoint);
  long GetSurface(unsigned de, HwNlibSurface*& surface);
  long GetTrimLoop(unsigned de, HwNlibTrimLoop*& loop);
  long GetTrimmedSurface(unsigned de, HwNlibTrimmedSurface*& surface);
  long GetShell(unsigned de, HwNlibShell*& shell);
  long GetBrep(unsigned de, HwNlibBrep*& brep);
  long GetCollection(unsigned de, HwNlibIgesCollection*& collection);
  long ScanForAssociatedData(unsigned de, HwFFDIterator& iterator);
  // The topology of solids: components recorded under (list, loop or face DE, index from 1; 0 for a
  // loop or face), looked up after the entity that records them was translated.
  long AddVertex(unsigned de, unsigned index, const Nu::point& point);
  long LookupSolidComponent(unsigned de, unsigned index, unsigned& number);
  long AddEdge(unsigned de, unsigned index, unsigned curve, unsigned startList, unsigned startIndex, unsigned endList,
               unsigned endIndex);
  long AddLoop(unsigned de, unsigned& loop);
  long AddLoopEdge(unsigned loop, bool isEdge, unsigned list, unsigned index, bool orientation,
                   const HwStdVector<unsigned>& parameterCurves);
  long AddFace(unsigned de, unsigned surface, bool outerLoop, const HwStdVector<unsigned>& loops);
  long MakeBlankShell(HwNlibShell*& shell);
  long MakeBlankBrep(HwNlibBrep*& brep);
  HwNlibSolidComponents& GetComponents() { return m_components; }
  HwStdMap<HwStdPair<unsigned, unsigned>, unsigned>& GetComponentIndex() { return m_componentIndex; }

 private:
  long ProcessInternal(unsigned de, const HwIgesDirectoryEntry& entry, const HwFreeFormattedData& parameters);
  long ProcessIwStatus(unsigned de, long status);

  HwIgesFile& m_file;
  HwIgesAITEPAHandler* m_handler;
  Nu::stacks* m_stack;
  HwAbstractMessageLogger& m_logger;
  HwNlibIgesProgressTracker* m_tracker;
  HwStdMap<unsigned, unsigned> m_deStatus;
  HwStdMap<unsigned, Nu::rmatrix*> m_transforms;
  // The members of every subfigure definition of the file (DE number, the definition's DE).
  HwStdMap<unsigned, unsigned> m_definitionMembers;
  // The loops of the file's trimmed surfaces (the loop's DE number, the trimmed surface's DE).
  HwStdMap<unsigned, unsigned> m_boundaries;
  HwNlibIgesCollection m_objects{true};
  HwNlibSolidComponents m_components;
  HwStdMap<HwStdPair<unsigned, unsigned>, unsigned> m_componentIndex;
  // Nested translations now open: references are followed depth first, and a chain longer than
  // the limit fails instead of exhausting the thread's stack.
  unsigned m_depth = 0;
};

// Reads the file at path and passes its objects to the sink. A null file or handler is made and
// dropped here; a given one is filled for the caller. Every NURBS record goes on stack.
long HwNlibIgesRead(const HwStdString& path, HwIgesFile* file, HwIgesAITEPAHandler* handler,
                    HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* tracker,
                    bool independentCurvesOnly, bool independentSurfacesOnly, Nu::stacks* stack,
                    HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger);
// As above on work stacks of its own: the sink converts what it keeps during the calls.
long HwNlibIgesRead(const HwStdString& path, HwIgesFile* file, HwIgesAITEPAHandler* handler,
                    HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* tracker,
                    bool independentCurvesOnly, bool independentSurfacesOnly, HwNlibIgesInterface& sink,
                    HwAbstractMessageLogger& logger);
long HwNlibIgesRead(const HwStdString& path, HwIgesFile* file, HwIgesAITEPAHandler* handler,
                    HwIgesFileReaderProgressTracker* readerTracker, HwNlibIgesProgressTracker* tracker,
                    HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger);
// Copies of the independent objects appended to the vectors; the log goes to "HwNlibIges.msg" in the
// folder for temporary files.
long HwNlibIgesRead(const char* path, Nu::stacks* stack, double& tolerance, HwStdVector<HwNlibPoint*>& points,
                    HwStdVector<HwNlibCurve*>& curves, HwStdVector<HwNlibSurface*>& surfaces,
                    HwStdVector<HwNlibTrimmedSurface*>& trimmed);
// 0 on success, 1 on failure; the arrays and the NURBS live on the caller's stacks.
short HwNlibIgesRead(const char* path, Nu::stacks* stack, double* tolerance, long* pointCount, Nu::point** points,
                     long* curveCount, Nu::curve*** curves, long* surfaceCount, Nu::surface*** surfaces);

long HwNlibIgesScan(const HwNlibIges& store, bool independentCurvesOnly, bool independentSurfacesOnly,
                    HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger);
long HwNlibIgesScanEntitiesOnly(const HwNlibIges& store, bool independentCurvesOnly, bool independentSurfacesOnly,
                                HwNlibIgesInterface& sink, HwAbstractMessageLogger& logger);
long HwNlibIgesCount(const HwNlibIges& store, HwAbstractMessageLogger& logger, unsigned& points, unsigned& curves,
                     unsigned& surfaces, unsigned& trimmed);

// Writes the objects to a new IGES file; nothing reaches the disk unless every entity was made.
long HwNlibIgesWrite(const char* path, double tolerance, const HwStdVector<HwNlibPoint*>& points,
                     const HwStdVector<HwNlibCurve*>& curves, const HwStdVector<HwNlibSurface*>& surfaces,
                     const HwStdVector<HwNlibTrimmedSurface*>& trimmed);
short HwNlibIgesWrite(const char* path, double tolerance, long pointCount, const Nu::point* points, long curveCount,
                      Nu::curve* const* curves, long surfaceCount, Nu::surface* const* surfaces);
