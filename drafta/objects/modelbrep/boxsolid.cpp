// The box solid assembled in the kernel from its topology description.
#include "objects/modelbrep/boxsolid.h"

#include <memory>

#include "gx/gx.h"
#include "nm/iwbrep.h"
#include "objects/modelbrep/breperror.h"
#include "objects/obbrep.h"

namespace {

// Shared by the vertices, edges and faces of the description and by the finished solid.
constexpr char kSource[] = "drafta/objects/modelbrep/boxsolid.cpp";
constexpr double kTolerance = 1e-6;

// Callers pass their own __LINE__: taken in here, it would name this line for each failure.
void Report(int code, int line) { BrepError(code, kSource, line, nullptr); }

// Edge i runs from vertex kEdges[i][0] to kEdges[i][1] on its own straight curve.
constexpr int kEdges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 1},
                               {5, 6}, {6, 2}, {6, 7}, {7, 3}, {7, 4}, {4, 0}};
// Face i lies on the bilinear patch through these vertices: P(0,0), P(1,0), P(0,1), P(1,1).
constexpr int kPatches[6][4] = {{4, 5, 7, 6}, {0, 3, 1, 2}, {4, 0, 5, 1}, {5, 1, 6, 2}, {3, 2, 7, 6}, {7, 3, 4, 0}};
// Loop i: its four edge uses, +(edge + 1) along the edge, -(edge + 1) against it.
constexpr int kLoops[6][4] = {{-11, -9, -7, -5}, {1, 2, 3, 4},   {5, 6, -1, -12},
                              {7, 8, -2, -6},    {9, 10, -3, -8}, {11, 12, -4, -10}};

// Deletes the curves and surfaces of a description when it goes.
struct OwnedTopology {
  IwTopologyData data;
  // Runs on success as well as on an early return, so the curves and surfaces stay the
  // description's property throughout. Null entries are harmless to delete.
  ~OwnedTopology() {
    for (unsigned i = 0; i < data.curves.GetSize(); ++i) delete data.curves[i];
    for (unsigned i = 0; i < data.surfaces.GetSize(); ++i) delete data.surfaces[i];
  }
};

}  // namespace

// Fills an index-based description (vertices, edges, edge uses, loops, faces, one shell) and lets
// the kernel build the topology from it in one call. The indices are positions in the arrays, so
// the order of the Add calls must match kEdges, kPatches and kLoops.
IwBrep* BrepBuildBoxSolid(const GxVector3 v[8]) {
  // Declared before topology and solid, so it is destroyed after them; they are built in it.
  IwContext context;
  OwnedTopology topology;
  IwTopologyData& data = topology.data;
  data.tolerance = kTolerance;
  IwPoint3d points[8];
  for (int i = 0; i < 8; ++i) {
    points[i] = IwPoint3d(v[i][0], v[i][1], v[i][2]);
    IwTopologyVertex vertex;
    vertex.point = points[i];
    vertex.tolerance = kTolerance;
    data.vertices.Add(vertex);
  }
  for (int i = 0; i < 12; ++i) {
    IwBSplineCurve* segment = nullptr;
    const IwStatus status =
        IwBSplineCurve::CreateLineSegment(context, 3, points[kEdges[i][0]], points[kEdges[i][1]], segment);
    // Added before the check, so that a curve delivered together with a bad status is still
    // deleted.
    data.curves.Add(segment);
    if (status != IW_SUCCESS || !segment) {
      // A success status without a curve is reported as code 0, a failed check, rather than as a
      // kernel status.
      Report(static_cast<int>(status == IW_SUCCESS ? 0 : status), __LINE__);
      return nullptr;
    }
    IwTopologyEdge edge;
    edge.curve = i;
    edge.from = kEdges[i][0];
    edge.to = kEdges[i][1];
    edge.interval = IwExtent1d(0, 1);
    edge.tolerance = kTolerance;
    data.edges.Add(edge);
  }
  IwTopologyShell shell;
  for (int i = 0; i < 6; ++i) {
    // The patch corners are not in walking order: face 0 takes 4, 5, 7, 6, while its loop runs 4,
    // 7, 6, 5.
    const int* c = kPatches[i];
    IwBSplineSurface* patch = nullptr;
    const IwStatus status =
        IwBSplineSurface::CreateBilinearSurface(context, points[c[0]], points[c[1]], points[c[2]], points[c[3]], patch);
    data.surfaces.Add(patch);
    if (status != IW_SUCCESS || !patch) {
      Report(static_cast<int>(status == IW_SUCCESS ? 0 : status), __LINE__);
      return nullptr;
    }
    IwTopologyLoop loop;
    // The uses of all loops lie in one array, four per loop: loop 2 starts at use 8.
    loop.firstUse = 4 * i;
    loop.useCount = 4;
    data.loops.Add(loop);
    for (int u : kLoops[i]) {
      IwTopologyEdgeUse use;
      // The tables store edge + 1 because edge 0 could not carry a sign: -11 gives edge 10 with
      // sense -1, walked from vertex 4 to 7. Across kLoops an edge appears once with each sign,
      // which closes the shell.
      use.edge = (u > 0 ? u : -u) - 1;
      use.sense = u > 0 ? 1 : -1;
      data.edgeUses.Add(use);
    }
    IwTopologyFace face;
    face.surface = i;
    face.firstLoop = i;
    face.loopCount = 1;
    face.domain = IwExtent2d(0, 0, 1, 1);
    face.tolerance = kTolerance;
    data.faces.Add(face);
    shell.faces.Add(i);
  }
  data.shells.Add(shell);

  std::unique_ptr<IwBrep> solid(new (context) IwBrep(context, kTolerance));
  const IwStatus status = solid->MakeTopologyFromData(data);
  if (status != IW_SUCCESS) {
    Report(static_cast<int>(status), __LINE__);
    return nullptr;
  }
  IwTA<IwFace*> faces;
  solid->GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) {
    IwTA<IwLoop*> loops;
    faces[i]->GetLoops(loops);
    if (loops.GetSize() == 0) continue;
    int orientation = 0;
    // A face whose orientation cannot be computed keeps its loop as built; that does not fail the
    // solid.
    if (faces[i]->ComputeLoopOrientation(loops[0], orientation) == IW_SUCCESS && orientation == IW_LO_REVERSED)
      loops[0]->FlipLoopOrientation();
  }
  return solid.release();
}

int BrepCreateBox(const GxVector3& corner1, const GxVector3& corner2, const GxVector3& axisA,
                  const GxVector3& axisB, double height, CObBrep** out) {
  GxVector3 v[8];
  // A null out is caught before any geometry is computed. A failure in BrepBoxVertices has been
  // reported there already, so it yields two reports.
  if (!out || !BrepBoxVertices(corner1, corner2, axisA, axisB, height, v)) {
    Report(0, __LINE__);
    return 0;
  }
  std::unique_ptr<IwBrep> solid(BrepBuildBoxSolid(v));
  if (!solid) {
    Report(0, __LINE__);
    return 0;
  }
  auto object = std::make_unique<CObBrep>();
  object->SetBrep(solid.get(), 0);
  // SetBrep's outcome is read back from the object; out is written after this last check.
  if (!object->GetBrep()) {
    Report(0, __LINE__);
    return 0;
  }
  *out = object.release();
  return 1;
}
