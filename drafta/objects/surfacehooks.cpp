/*
 * Gives the contour deformations a B-spline surface for a drawing object, taken from a surface
 * object or converted from a solid with exactly one surface.
 */
#include "objects/surfacehooks.h"

#include <memory>

#include "curves/contour_deform.h"
#include "geomclasses/bsplines.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "objects/obbrep.h"
#include "objects/surface.h"

namespace {

// The pointer is borrowed: the surface object still owns it.
CBSplineS* SurfaceOf(CObDrafta* object) {
  auto* surface = dynamic_cast<CSurface*>(object);
  return surface ? surface->GetBrep() : nullptr;
}

// Returns the solid's surface count, or 0 for other objects; -1 means a lone surface that is null,
// not a B-spline or not convertible. out is written only with result 1.
int SingleSurfaceOf(CObDrafta* object, CBSplineS& out) {
  auto* holder = dynamic_cast<CObBrep*>(object);
  IwBrep* solid = holder ? holder->GetBrep() : nullptr;
  if (!solid) return 0;
  IwTA<IwSurface*> surfaces;
  solid->GetSurfaces(surfaces);
  if (surfaces.GetSize() != 1) return static_cast<int>(surfaces.GetSize());
  IwSurface* only = surfaces[0];
  if (!only || !only->IsKindOf(IwBSplineSurface_TYPE)) return -1;
  CBSplineS* converted = nullptr;
  if (!NmSurfaceToSurface(static_cast<IwBSplineSurface*>(only), &converted) || !converted) return -1;
  std::unique_ptr<CBSplineS> owned(converted);
  out = *owned;
  return 1;
}

}  // namespace

void InstallSurfaceDeformServices() {
  ContourDeformServices services = GetContourDeformServices();
  services.surfaceOf = SurfaceOf;
  services.singleSurfaceOf = SingleSurfaceOf;
  SetContourDeformServices(services);
}
