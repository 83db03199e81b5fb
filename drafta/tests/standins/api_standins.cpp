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
#include "relief/zmvectoriel.h"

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

// The stand-in objects keep their state beside them, by address.
namespace {
struct GridState {
  double x0 = 0, y0 = 0, sx = 0, sy = 0;
  int nx = 0, ny = 0;
  std::vector<float> cells;

  bool Inside(int i, int j) const { return i >= 0 && j >= 0 && i < nx && j < ny; }
  float& At(int i, int j) { return cells[static_cast<size_t>(i) + static_cast<size_t>(j) * nx]; }
  double X(int i) const { return nx > 1 ? x0 + sx * i / (nx - 1) : x0; }
  double Y(int j) const { return ny > 1 ? y0 + sy * j / (ny - 1) : y0; }
};
std::map<const ZmVectoriel*, GridState>& GridStates() {
  static std::map<const ZmVectoriel*, GridState> states;
  return states;
}
GridState& GridOf(const ZmVectoriel* map) { return GridStates()[map]; }
// Each relief's own height map.
std::map<const CVbitmap*, std::unique_ptr<ZmVectoriel>>& ReliefMaps() {
  static std::map<const CVbitmap*, std::unique_ptr<ZmVectoriel>> maps;
  return maps;
}
ZmVectoriel& MapOf(const CVbitmap* relief) {
  std::unique_ptr<ZmVectoriel>& map = ReliefMaps()[relief];
  if (!map) map = std::make_unique<ZmVectoriel>();
  return *map;
}
GridState& Grid(const CVbitmap* relief) { return GridOf(&MapOf(relief)); }
}  // namespace

ZmVectoriel::ZmVectoriel() { GridStates()[this]; }
ZmVectoriel::~ZmVectoriel() { GridStates().erase(this); }
void ZmVectoriel::Init(int nx, int ny, double sizeX, double sizeY, double originX, double originY, double) {
  GridState& g = GridOf(this);
  g = GridState{originX, originY, sizeX, sizeY, nx > 0 ? nx : 0, ny > 0 ? ny : 0, {}};
  g.cells.assign(static_cast<size_t>(g.nx) * g.ny, kEmpty);
}
void ZmVectoriel::GetSize(int& nx, int& ny) const {
  nx = GridOf(this).nx;
  ny = GridOf(this).ny;
}
double ZmVectoriel::GetOriginX() const { return GridOf(this).x0; }
double ZmVectoriel::GetOriginY() const { return GridOf(this).y0; }
double ZmVectoriel::GetExtentX() const { return GridOf(this).sx; }
double ZmVectoriel::GetExtentY() const { return GridOf(this).sy; }
float* ZmVectoriel::GetCells() {
  GridState& g = GridOf(this);
  return g.cells.empty() ? nullptr : g.cells.data();
}
double ZmVectoriel::GetZAtNormalized(double u, double v) const {
  GridState& g = GridOf(this);
  if (g.nx < 1 || g.ny < 1) return kEmpty;
  const double fx = std::clamp(u, 0.0, 1.0) * (g.nx - 1), fy = std::clamp(v, 0.0, 1.0) * (g.ny - 1);
  const int i = std::min(static_cast<int>(fx), std::max(g.nx - 2, 0));
  const int j = std::min(static_cast<int>(fy), std::max(g.ny - 2, 0));
  const int i1 = std::min(i + 1, g.nx - 1), j1 = std::min(j + 1, g.ny - 1);
  const float z00 = g.At(i, j), z10 = g.At(i1, j), z01 = g.At(i, j1), z11 = g.At(i1, j1);
  if (z00 >= kEmpty || z10 >= kEmpty || z01 >= kEmpty || z11 >= kEmpty) return kEmpty;
  const double a = fx - i, b = fy - j;
  return (z00 * (1 - a) + z10 * a) * (1 - b) + (z01 * (1 - a) + z11 * a) * b;
}

IMPLEMENT_DYNCREATE(CVbitmap, CObDraftaFin)

CVbitmap::CVbitmap() { MapOf(this); }
CVbitmap::~CVbitmap() { ReliefMaps().erase(this); }
CObDrafta* CVbitmap::Clone() {
  auto* copy = new CVbitmap;
  Grid(copy) = Grid(this);
  return copy;
}
void CVbitmap::UpdateBox() {
  const GridState& g = Grid(this);
  m_box.SetEmpty();
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      const float z = g.cells[static_cast<size_t>(i) + static_cast<size_t>(j) * g.nx];
      if (z >= kEmpty) continue;
      CCube3D one(g.X(i), g.Y(j), z, g.X(i), g.Y(j), z);
      CCube3D u;
      u.Union(m_box, one);
      m_box = u;
    }
  m_flags = 0;
}
void CVbitmap::CollectReliefs(CObList& list) { list.AddHead(this); }
void CVbitmap::Set(double x0, double y0, double sx, double sy, int nx, int ny, const float* data) {
  GridState& g = Grid(this);
  g.x0 = x0;
  g.y0 = y0;
  g.sx = sx;
  g.sy = sy;
  g.nx = nx;
  g.ny = ny;
  const size_t n = static_cast<size_t>(nx) * ny;
  if (data)
    g.cells.assign(data, data + n);
  else
    g.cells.assign(n, kEmpty);
  SetFlags(1);
}
ZmVectoriel& CVbitmap::GetZMap() { return MapOf(this); }
int CVbitmap::GetNbX() const { return Grid(this).nx; }
int CVbitmap::GetNbY() const { return Grid(this).ny; }
float* CVbitmap::GetCell(int i, int j) { return &Grid(this).At(i, j); }
CVect3D CVbitmap::GetCellPoint(int i, int j) {
  GridState& g = Grid(this);
  return CVect3D(g.X(i), g.Y(j), g.At(i, j));
}
double CVbitmap::GetColumnX(int i) const { return Grid(this).X(i); }
double CVbitmap::GetRowY(int j) const { return Grid(this).Y(j); }
void CVbitmap::SetPixel(int i, int j, float z) {
  Grid(this).At(i, j) = z;
  SetFlags(1);
}
void CVbitmap::SetPixelAt(double x, double y, double z) {
  GridState& g = Grid(this);
  const int i = g.nx > 1 && g.sx != 0 ? static_cast<int>(std::lround((x - g.x0) * (g.nx - 1) / g.sx)) : 0;
  const int j = g.ny > 1 && g.sy != 0 ? static_cast<int>(std::lround((y - g.y0) * (g.ny - 1) / g.sy)) : 0;
  if (!g.Inside(i, j)) return;
  g.At(i, j) = static_cast<float>(z);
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
  GridState& g = GridOf(&map);
  const double det = double(i2 - i1) * (j3 - j1) - double(i3 - i1) * (j2 - j1);
  if (det == 0) return;
  // The scan covers the grid's cells only, whatever the corners.
  for (int j = 0; j < g.ny; ++j)
    for (int i = 0; i < g.nx; ++i) {
      const double a = (double(i2 - i) * (j3 - j) - double(i3 - i) * (j2 - j)) / det;
      const double b = (double(i3 - i) * (j1 - j) - double(i1 - i) * (j3 - j)) / det;
      const double c = 1 - a - b;
      if (a < -1e-12 || b < -1e-12 || c < -1e-12) continue;
      g.At(i, j) = static_cast<float>(a * z1 + b * z2 + c * z3);
    }
}

// ---- surface object

