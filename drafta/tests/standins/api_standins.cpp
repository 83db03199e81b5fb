// TEST-ONLY stand-ins; see api_standins.h. The classes are not registered by name (the tests of
// the drawing objects register fakes of their own under the same names).
#include "api_standins.h"
#include "afx/collections.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "geomclasses/bsplines.h"
#include "nm/iwbrep.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "relief/vbitmap.h"
#include "relief/grid/zmvectoriel.h"

// ---- kernel solid: a one-face solid of the kernel on a unit square

namespace {
int& LiveBreps() {
  static int live = 0;
  return live;
}
}  // namespace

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
  if (!brep) return;
  --LiveBreps();
  delete brep;
}
double TestBrepTolerance(const IwBrep* brep) { return brep ? brep->GetTolerance() : -1.0; }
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

// ---- height grid

// The stand-in relief keeps its height map beside it, by address.
namespace {
std::map<const CVbitmap*, std::unique_ptr<ZmVectoriel>>& ReliefMaps() {
  static std::map<const CVbitmap*, std::unique_ptr<ZmVectoriel>> maps;
  return maps;
}
ZmVectoriel& MapOf(const CVbitmap* relief) {
  std::unique_ptr<ZmVectoriel>& map = ReliefMaps()[relief];
  if (!map) map = std::make_unique<ZmVectoriel>();
  return *map;
}
double NodeX(const ZmVectoriel& m, int i) { return m.m_grid.m_nx > 1 ? m.GetX(i) : m.m_origin[0]; }
double NodeY(const ZmVectoriel& m, int j) { return m.m_grid.m_ny > 1 ? m.GetY(j) : m.m_origin[1]; }
}  // namespace

IMPLEMENT_DYNCREATE(CVbitmap, CObDraftaFin)

CVbitmap::CVbitmap() { MapOf(this); }
CVbitmap::~CVbitmap() { ReliefMaps().erase(this); }
CObDrafta* CVbitmap::Clone() {
  auto* copy = new CVbitmap;
  MapOf(copy).Copy(MapOf(this));
  return copy;
}
void CVbitmap::UpdateBox() {
  const ZmVectoriel& g = MapOf(this);
  m_box.SetEmpty();
  for (int j = 0; j < g.m_grid.m_ny; ++j)
    for (int i = 0; i < g.m_grid.m_nx; ++i) {
      const float z = g.m_grid.GetZ(i, j);
      if (z >= kEmpty) continue;
      CCube3D one(NodeX(g, i), NodeY(g, j), z, NodeX(g, i), NodeY(g, j), z);
      CCube3D u;
      u.Union(m_box, one);
      m_box = u;
    }
  m_flags = 0;
}
void CVbitmap::CollectReliefs(CObList& list) { list.AddHead(this); }
void CVbitmap::Set(double x0, double y0, double sx, double sy, int nx, int ny, const float* data) {
  MapOf(this).Init(nx, ny, sx, sy, x0, y0, 0.0, data);
  SetFlags(1);
}
ZmVectoriel& CVbitmap::GetZMap() { return MapOf(this); }
int CVbitmap::GetNbX() const { return MapOf(this).m_grid.m_nx; }
int CVbitmap::GetNbY() const { return MapOf(this).m_grid.m_ny; }
float* CVbitmap::GetCell(int i, int j) {
  ZmGrid& g = MapOf(this).m_grid;
  return g.m_cells + i + static_cast<size_t>(j) * g.m_nx;
}
CVect3D CVbitmap::GetCellPoint(int i, int j) {
  const ZmVectoriel& g = MapOf(this);
  return CVect3D(NodeX(g, i), NodeY(g, j), g.m_grid.GetZ(i, j));
}
double CVbitmap::GetColumnX(int i) const { return NodeX(MapOf(this), i); }
double CVbitmap::GetRowY(int j) const { return NodeY(MapOf(this), j); }
void CVbitmap::SetPixel(int i, int j, float z) {
  MapOf(this).m_grid.SetZ(i, j, z);
  SetFlags(1);
}
void CVbitmap::SetPixelAt(double x, double y, double z) {
  ZmVectoriel& g = MapOf(this);
  const int nx = g.m_grid.m_nx, ny = g.m_grid.m_ny;
  const int i = nx > 1 && g.m_sizeX != 0 ? static_cast<int>(std::lround((x - g.m_origin[0]) * (nx - 1) / g.m_sizeX)) : 0;
  const int j = ny > 1 && g.m_sizeY != 0 ? static_cast<int>(std::lround((y - g.m_origin[1]) * (ny - 1) / g.m_sizeY)) : 0;
  if (!g.m_grid.Contains(i, j)) return;
  g.m_grid.SetZ(i, j, static_cast<float>(z));
  SetFlags(1);
}
void CVbitmap::Line(double x1, double y1, double z1, double x2, double y2, double z2) {
  for (int k = 0; k <= 16; ++k) {
    const double t = k / 16.0;
    SetPixelAt(x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, z1 + (z2 - z1) * t);
  }
}

void FillGridTriangle(ZmVectoriel& map, int i1, int j1, double z1, int i2, int j2, double z2, int i3, int j3,
                      double z3) {
  ZmGrid& g = map.m_grid;
  const double det = double(i2 - i1) * (j3 - j1) - double(i3 - i1) * (j2 - j1);
  if (det == 0) return;
  // The scan covers the grid's cells only, whatever the corners.
  for (int j = 0; j < g.m_ny; ++j)
    for (int i = 0; i < g.m_nx; ++i) {
      const double a = (double(i2 - i) * (j3 - j) - double(i3 - i) * (j2 - j)) / det;
      const double b = (double(i3 - i) * (j1 - j) - double(i1 - i) * (j3 - j)) / det;
      const double c = 1 - a - b;
      if (a < -1e-12 || b < -1e-12 || c < -1e-12) continue;
      g.SetZ(i, j, static_cast<float>(a * z1 + b * z2 + c * z3));
    }
}

// ---- surface object

