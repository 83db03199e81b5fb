// Tessellated export of a B-rep solid: per face, the trim loops as parameter-plane curves, the
// NURBS library's trimmed tessellation and cut into triangles, each corner evaluated on a copy
// of the face's surface.
#include "objects/modelbrep/breptess.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "curves/exportwriter.h"
#include "nm/iwbrep.h"
#include "nu/nu.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"

namespace {

const char kSource[] = "lib\\libmodelbrep\\ObBrepExport";
// Knots that move a trim curve by less than this go before tessellation; also the library's
// parameter tolerance for loops that must close.
constexpr double kKnotTolerance = 1e-6;

// The kernel objects made for one face: its trim curves and the copy of its surface, deleted
// together when the face is done, whichever way it ends.
class KernelObjectListOwner {
 public:
  KernelObjectListOwner() = default;
  KernelObjectListOwner(const KernelObjectListOwner&) = delete;
  KernelObjectListOwner& operator=(const KernelObjectListOwner&) = delete;
  ~KernelObjectListOwner() {
    for (IwObject* o : m_objects) delete o;
  }
  void Add(IwObject* o) {
    if (o) m_objects.push_back(o);
  }

 private:
  std::vector<IwObject*> m_objects;
};

int Fail(int code, int line, const char* message) {
  BrepError(code, kSource, line, message);
  return 0;
}

// Writes one face; 1, or 0 after a report. The library's tables live on the caller's stack.
int ExportFace(IwFace* face, double tolerance, stacks* stack, CExportWriter& writer, std::vector<IwPoint3d>& corners,
               std::vector<unsigned char>& evaluated) {
  IwFaceuse* use = face ? face->GetUpwardFaceuse() : nullptr;
  if (!use) return Fail(0, __LINE__, "a face without its face use");
  IwTA<IwLoopuse*> loopuses;
  use->GetLoopuses(loopuses);
  const long loopCount = static_cast<long>(loopuses.GetSize());
  if (loopCount < 1) return Fail(0, __LINE__, "a face without loops");

  // Hole g (loop g + 1) has its table at holes[0][g] and its last curve index at holeSizes[g].
  long* holeSizes = S_geti2d(loopCount - 2, stack);
  curve**** holes = S_getcuc(0, stack);
  curve*** outer = S_getcub(0, stack);
  if (!holeSizes || !holes || !outer) return Fail(0, __LINE__, "no room for the trim tables");
  holes[0] = S_getcub(loopCount - 2, stack);
  if (!holes[0]) return Fail(0, __LINE__, "no room for the trim tables");

  IwContext context;
  KernelObjectListOwner owned;
  IwTA<long> counts;
  IwTA<IwBSplineCurve*> trims;
  const IwStatus bounded = face->CreateOrientedTrimBoundary(context, 1, 1, counts, trims);
  for (unsigned i = 0; i < trims.GetSize(); ++i) owned.Add(trims[i]);
  if (bounded != IW_SUCCESS) return Fail(static_cast<int>(bounded), __LINE__, "no trim boundary of the face");
  if (static_cast<long>(counts.GetSize()) != loopCount) return Fail(0, __LINE__, "the trim boundary misses loops");

  long outerLast = -1;
  unsigned next = 0;
  for (long g = 0; g < loopCount; ++g) {
    const long count = counts[static_cast<unsigned>(g)];
    if (count < 1 || next + static_cast<unsigned long>(count) > trims.GetSize())
      return Fail(0, __LINE__, "a loop without curves");
    curve** table = S_getcua(count - 1, stack);
    if (!table) {
      if (g == 0) return Fail(0, __LINE__, "no room for the outer loop");
      iwos_ErrorMessage(1001, kSource, __LINE__, "no room for a hole of the face");
      return Fail(1001, __LINE__, "no room for a hole of the face");
    }
    for (long k = 0; k < count; ++k, ++next) {
      IwBSplineCurve* trim = trims[next];
      const IwStatus thinned = trim->RemoveExtraKnots(kKnotTolerance);
      if (thinned != IW_SUCCESS) return Fail(static_cast<int>(thinned), __LINE__, "a trim curve refuses");
      table[k] = trim->GetGwNurbPointer();
      if (!table[k]) return Fail(0, __LINE__, "a trim curve without its record");
    }
    if (g == 0) {
      outer[0] = table;
      outerLast = count - 1;
    } else {
      holes[0][g - 1] = table;
      holeSizes[g - 1] = count - 1;
    }
  }

  const IwSurface* own = face->GetSurface();
  if (!own || !own->IsKindOf(IwBSplineSurface_TYPE)) return Fail(0, __LINE__, "a face without a B-spline surface");
  auto* copy = new (context) IwBSplineSurface(context, *static_cast<const IwBSplineSurface*>(own));
  owned.Add(copy);
  const surface* record = copy->GetGwNurbPointer();
  if (!record) return Fail(0, __LINE__, "a face surface without its record");

  double* u = nullptr;
  double* v = nullptr;
  long points = 0, polyLast = -1;
  long** polys = nullptr;
  long* sizes = nullptr;
  if (N_tessur(record, outer, holes, 0, outerLast, loopCount - 2, holeSizes, tolerance, tolerance, kKnotTolerance, &u,
               &v, &points, &polys, &sizes, &polyLast, stack) != 0)
    return Fail(1, __LINE__, "the face could not be tessellated");
  long* first = nullptr;
  long* second = nullptr;
  long* third = nullptr;
  long last = -1;
  if (N_tesbat(polys, sizes, polyLast, points, &first, &second, &third, &last, stack) != 0)
    return Fail(1, __LINE__, "the tessellation could not be cut into triangles");

  // Each point is shared by several triangles: evaluate it once.
  corners.resize(static_cast<size_t>(points));
  evaluated.assign(static_cast<size_t>(points), 0);
  const auto corner = [&](long i, const IwPoint3d*& out) -> IwStatus {
    if (i < 0 || i >= points) return IW_ERR_INVALID_ARGUMENT;
    const auto at = static_cast<size_t>(i);
    if (!evaluated[at]) {
      const IwStatus status = copy->EvaluatePoint(IwPoint2d(u[i], v[i]), corners[at]);
      if (status != IW_SUCCESS) return status;
      evaluated[at] = 1;
    }
    out = &corners[at];
    return IW_SUCCESS;
  };
  // The triangles run counter-clockwise in the parameter plane, so they face along the
  // surface's normal; a face the solid uses on the surface's back writes them the other way
  // round, so that every triangle faces out of the solid.
  const bool reversed = face->IsReversedInBrep();
  for (long t = 0; t <= last; ++t) {
    const IwPoint3d *a = nullptr, *b = nullptr, *c = nullptr;
    IwStatus status = corner(first[t], a);
    if (status == IW_SUCCESS) status = corner(second[t], b);
    if (status == IW_SUCCESS) status = corner(third[t], c);
    if (status != IW_SUCCESS) return Fail(static_cast<int>(status), __LINE__, "a point of the face could not be evaluated");
    if (reversed) std::swap(b, c);
    writer.Triangle(a->x(), a->y(), a->z(), b->x(), b->y(), b->z(), c->x(), c->y(), c->z());
  }
  return 1;
}

}  // namespace

int BrepExportTriangles(const IwBrep& solid, CExportWriter& writer) {
  if (!writer.TakesSurfaces()) return Fail(0, __LINE__, "the export format takes no surfaces");
  const double tolerance = std::max(writer.GetPrecision(), solid.GetTolerance());
  NuStacksScope stack;
  if (!stack.IsOpen()) return Fail(1, __LINE__, "no work stack");
  IwTA<IwFace*> faces;
  solid.GetFaces(faces);
  if (faces.GetSize() == 0) return Fail(0, __LINE__, "a solid without faces");
  std::vector<IwPoint3d> corners;
  std::vector<unsigned char> evaluated;
  for (unsigned i = 0; i < faces.GetSize(); ++i)
    if (!ExportFace(faces[i], tolerance, stack, writer, corners, evaluated)) return 0;
  return 1;
}
