// TEST-ONLY helpers; see api_standins.h.
#include "api_standins.h"
#include "afx/collections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geomclasses/bsplines.h"
#include "nm/iwbrep.h"
#include "objects/obbrep.h"
#include "objects/surface.h"

// ---- kernel solid: a one-face solid of the kernel on a unit square

namespace {
// Count shared by MakeTestBrep and DeleteTestBrep; a test can compare it before and after to find
// a solid left behind.
int& LiveBreps() {
  static int live = 0;
  return live;
}
}  // namespace

// Builds the solid in a local, hands it to a CObBrep to set the tolerance, and returns a new copy
// taken after that step. The caller releases it with DeleteTestBrep; a plain delete would leave
// the live count one too high.
IwBrep* MakeTestBrep(double tolerance, bool untrimmed) {
  IwContext context;
  IwBrep made(context, tolerance);
  IwBSplineSurface* square = nullptr;
  IwBSplineSurface::CreateBilinearSurface(context, IwPoint3d(0, 0, 0), IwPoint3d(1, 0, 0), IwPoint3d(0, 1, 0),
                                          IwPoint3d(1, 1, 0), square);
  IwFace* face = nullptr;
  // A trimmed face covers part of its surface only.
  made.CreateFaceFromSurface(square, untrimmed ? IwExtent2d(0, 0, 1, 1) : IwExtent2d(0.25, 0.25, 0.75, 0.75), face);
  CObBrep holder;
  holder.SetBrep(&made);
  holder.SetTolerance(tolerance, 1);
  ++LiveBreps();
  return new (context) IwBrep(context, *holder.GetBrep());
}
void DeleteTestBrep(IwBrep* brep) {
  // Null returns before the count is touched.
  if (!brep) return;
  --LiveBreps();
  delete brep;
}
double TestBrepTolerance(const IwBrep* brep) { return brep ? brep->GetTolerance() : -1.0; }
// Gathers the tolerances of all parts and compares them exactly: 0.001, 0.001 and 0.002 give -1.
// Null and a solid without parts give -1 too.
double TestBrepPartsTolerance(const IwBrep* brep) {
  if (!brep) return -1.0;
  std::vector<double> parts;
  IwTA<IwFace*> faces;
  brep->GetFaces(faces);
  for (unsigned i = 0; i < faces.GetSize(); ++i) parts.push_back(faces[i]->GetTolerance());
  IwTA<IwEdge*> edges;
  brep->GetEdges(edges);
  for (unsigned i = 0; i < edges.GetSize(); ++i) parts.push_back(edges[i]->GetTolerance());
  IwTA<IwVertex*> vertices;
  brep->GetVertices(vertices);
  for (unsigned i = 0; i < vertices.GetSize(); ++i) parts.push_back(vertices[i]->GetTolerance());
  if (parts.empty()) return -1.0;
  for (double t : parts)
    if (t != parts[0]) return -1.0;
  return parts[0];
}
int LiveTestBreps() { return LiveBreps(); }


