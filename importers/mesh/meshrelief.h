// What the three mesh imports share: the options record the program hands them, a file vertex
// brought into the drawing's frame, the three ways of laying the height grid over the mesh, and
// the drawing of the triangles into it, handed to the program as one relief of the import's
// group.
//
// A vertex of the file is in millimetres: it is scaled to metres, then multiplied as a row
// vector by the options' matrix (row 3 is the translation). The three readers form the
// homogeneous vertex each in their own way (MeshVertexForm). Node heights are the transformed
// z values themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CWnd;
class CZone;

namespace mesh {

// Grid sizes the imports accept: at least 2 nodes a side, at most 10,000.
constexpr int kMinGridSize = 2;
constexpr int kMaxGridSize = 10000;

// The reasons an import is refused, shown as "Importation error : %d".
enum MeshError : int {
  kMeshReadFailed = -1,    // the file cannot be opened or read, or it is damaged
  kMeshEmpty = -2,         // no triangle, or the mesh has no extent in x or y
  kMeshBadGridSize = -3,   // the grid size is outside kMinGridSize .. kMaxGridSize
  kMeshNoMemory = -4,      // the grid cannot be allocated
};

struct MeshPoint {
  double x, y, z;
};
struct MeshTriangle {
  MeshPoint p[3];
};

enum class MeshVertexForm {
  direction,  // (x, y, z, 0) times the matrix: the translation row does not count
  point,      // (x, y, z) as a point: the translation row counts in full
  weighted,   // (x, y, z, 1) scaled with the rest: the translation row counts one thousandth
};
// The file vertex (millimetres) in the drawing's frame (metres); matrix: 16 doubles row by row.
MeshPoint MeshTransform(const double matrix[16], MeshVertexForm form, double x, double y, double z);

struct MeshBounds {
  double minx = 1e30, miny = 1e30, minz = 1e30;
  double maxx = -1e30, maxy = -1e30, maxz = -1e30;
  void Add(const MeshPoint& p);
  bool HasArea() const { return maxx > minx && maxy > miny; }
};

enum class MeshGridRule {
  fitted,    // about N x N nodes, spacing close to equal in x and y, over the mesh's box
  centred,   // N x N over the square of the larger extent, centred on the mesh
  anchored,  // N x N over the square of the larger extent from the box's low corner, the mesh
             // centred along its shorter side
};

// The grid laid over the mesh: node counts, the box of the height grid, the box declared to the
// relief, and for the anchored rule the squeeze of x or y that maps the mesh into the grid.
struct MeshGridPlan {
  int nx = 0, ny = 0;
  double originX = 0, originY = 0, sizeX = 0, sizeY = 0;
  double reliefX = 0, reliefY = 0, reliefSizeX = 0, reliefSizeY = 0;
  double minz = 0;
  bool squeezeX = false, squeezeY = false;
  double minx = 0, miny = 0, dx = 0, dy = 0, xs = 0, ys = 0;
  // A mesh vertex as it is drawn into the grid (anchored rule: squeezed; else unchanged).
  double MapX(double x) const { return squeezeX ? minx + (x - minx) * xs / dx + (dx - xs) / 2 : x; }
  double MapY(double y) const { return squeezeY ? miny + (y - miny) * ys / dy + (dy - ys) / 2 : y; }
};
// 0 with the plan, or the error: an empty or flat mesh, a grid size out of range.
int MeshPlanGrid(MeshGridRule rule, int n, const MeshBounds& bounds, MeshGridPlan& plan);

// Progress and cancellation of one import: `report` takes an integer percent and answers true
// when the user asked to stop.
struct MeshProgress {
  void* context = nullptr;
  bool (*report)(void* context, int percent) = nullptr;
  bool Percent(int percent) const { return report && report(context, percent); }
  bool Fraction(double f) const { return Percent(static_cast<int>(f * 100)); }
};

// The height grid being drawn: every node starts below any height, triangles raise the nodes
// they cover (the highest wins), nodes no triangle covers end empty.
class MeshRaster {
 public:
  MeshRaster();
  ~MeshRaster();
  MeshRaster(const MeshRaster&) = delete;
  MeshRaster& operator=(const MeshRaster&) = delete;
  // False when the grid cannot be allocated.
  bool Begin(const MeshGridPlan& plan);
  void Draw(const MeshTriangle& t);
  // The heights, column fastest (nodes not covered: 1e30).
  const float* Finish();
  int Nx() const { return m_plan.nx; }
  int Ny() const { return m_plan.ny; }
  const MeshGridPlan& Plan() const { return m_plan; }

 private:
  struct Map;
  Map* m_map = nullptr;
  MeshGridPlan m_plan;
};

// Hands the finished grid to the program as a new relief appended to the group; false when the
// relief cannot be made.
bool MeshAddRelief(CZone* zone, MeshRaster& raster);

// A decimal number at the start of text (a leading sign, digits, a point, an exponent), 0 when
// there is none; independent of the locale.
double MeshParseReal(const char* text, const char** end = nullptr);
// The same for an integer; false when text does not start with one (blanks skipped first).
bool MeshParseInt(const char* text, long& value, const char** end = nullptr);

// ---- the readers, each turning its file into a relief of the zone: 0 or the error number

int StlImport(CZone* zone, const char* path, int n, const double matrix[16], const MeshProgress& progress,
              bool& cancelled);
// The DXF reader's code (0, 2, 10, 12, 13, 20, 30) and its text.
int DxfImport(CZone* zone, const char* path, int n, const double matrix[16], const MeshProgress& progress,
              bool& relief);
const char* DxfErrorText(int code);
int AscImport(CZone* zone, const char* path, int n, const double matrix[16], const MeshProgress& progress,
              bool& cancelled);

// The body of the Import entry of the STL and 3D Studio plug-ins: the common entry steps around
// the mesh reader given, with the host's mesh options; a reader's nonzero code is the import's
// error, a cancelled read ends it silently.
using MeshReaderFn = int (*)(CZone* zone, const char* path, int n, const double matrix[16],
                             const MeshProgress& progress, bool& cancelled);
int RunMeshPluginImport(CWnd* main, uint16_t dialogId, const char* path, CZone* zone, void* options,
                        MeshReaderFn reader);

// ---- pieces of the readers, for their tests

// The STL reader's choice of form: text when "FACET" (any case) lies in the second block of
// 255 bytes (or in the first when the file is shorter).
bool StlIsText(const unsigned char* first, size_t firstCount, const unsigned char* second, size_t secondCount);
// The three numbers of a text STL line: from the first space-separated token that starts with
// a digit, a sign or a point, that token and the next two. 1 with the numbers; 0 when no token
// qualifies (the numbers are 0); -1 when fewer than two tokens follow it.
int StlParseNumbers(const char* line, double& x, double& y, double& z);
// Whether a transformed facet is drawn: not seen edge-on from above, and not without area.
bool StlFacetDrawn(const MeshTriangle& t);

}  // namespace mesh
