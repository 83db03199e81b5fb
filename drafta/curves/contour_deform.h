// What the contour deformations (CContour::ProjectOnSurfaces, ProjectOnReliefs, WrapOnSurface)
// need of subsystems that are built later: the surface of a surface object and the single
// surface of a solid (B-rep objects), the highest height of a relief within a disc (the relief
// object) and the main frame's progress count.
//
// Those subsystems own the operations:
//   CObBrep::GetBrep (object)           the solid of a B-rep object, the surface of a CSurface
//   NmSurfaceToSurface (surface, out)    a kernel surface as a geometry-classes CBSplineS
//   CVbitmap::GetHighestZInDisc (centre, out, radius) → int
//   CMainFrame::StepProgress (n), CMainFrame::IsProgressAborted () → int
// The contour reaches them through the hooks below, which each of those subsystems installs
// when the program starts. Without a hook the deformation that needs it reports failure (-1)
// and moves no point; a progress hook that is missing only means no progress is shown.
#pragma once

class CBSplineS;
class CObDrafta;
class CVect2D;
class CVect3D;
class IwBSplineSurface;

// Declared for the B-rep subsystem, which defines it: converts a kernel surface; 0 on failure.
int NmSurfaceToSurface(IwBSplineSurface* surface, CBSplineS** out);

struct ContourDeformServices {
  // The B-spline surface of a surface object (through CObBrep::GetBrep), owned by the object;
  // null for an object that is not a surface.
  CBSplineS* (*surfaceOf)(CObDrafta* object) = nullptr;
  // The solid held by the object (CObBrep::GetBrep): the number of its surfaces; when it has
  // exactly one, that surface converted into out (NmSurfaceToSurface), or -1 when the
  // conversion fails. 0 for an object without a solid.
  int (*singleSurfaceOf)(CObDrafta* object, CBSplineS& out) = nullptr;
  // CVbitmap::GetHighestZInDisc of a relief object: 1 with the highest defined point within
  // the disc in out; 0 when there is none or the object is not a relief.
  int (*highestZInDisc)(CObDrafta* object, const CVect2D& centre, CVect3D& out, double radius) = nullptr;
  // CMainFrame::StepProgress and CMainFrame::IsProgressAborted.
  void (*stepProgress)(int n) = nullptr;
  int (*isProgressAborted)() = nullptr;
};

// Installs the hooks (a copy is kept); pass a default-made record to remove them.
void SetContourDeformServices(const ContourDeformServices& services);
const ContourDeformServices& GetContourDeformServices();
