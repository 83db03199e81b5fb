/*
 * Passes a solid's bytes through the document's archive, copies kernel curves and surfaces into
 * NURBS-library records, and replaces surface objects by one-face B-rep objects. A conversion runs
 * from ConvertSurfacesToBrep through SurfaceToBrepObject, which obtains a kernel surface, to
 * MakeBrepObjectFromSurface, which builds the face and the object. Failing steps report through
 * BrepError, and their callers may add a report of their own, so one failure can give several
 * lines.
 */
#include "objects/modelbrep/brepstream.h"

#include <memory>
#include <vector>

#include "afx/carchive.h"
#include "nm/iwbrep.h"
#include "nm/iwbspline.h"
#include "nu/nu.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/conversions.h"
#include "objects/obbrep.h"
#include "objects/surface.h"
#include "objects/zone.h"

namespace {
const char kSource[] = "lib\\libmodelbrep\\my_brep_nm_nu_build";
}  // namespace

bool CArchiveNmStream::Write(const void* buffer, unsigned count) {
  if (!m_archive) return false;
  m_archive->Write(buffer, count);
  return true;
}

bool CArchiveNmStream::Read(void* buffer, unsigned count) {
  if (!m_archive) return false;
  // The count is compared because the archive signals its end by delivering less.
  return m_archive->Read(buffer, count) == count;
}

int CopyNmCurveToNu(IwBSplineCurve* source, stacks* stack, curve* out) {
  if (!source || !out) {
    BrepError(0, kSource, __LINE__, "no curve to copy");
    return 0;
  }
  const curve* record = source->GetGwNurbPointer();
  // out is initialised even when the source has no record, so its earlier contents are lost on
  // that failure too.
  U_inicur(out);
  if (!record || U_curcop(record, out, stack) != 0) {
    BrepError(1, kSource, __LINE__, "the curve could not be copied");
    return 0;
  }
  return 1;
}

curve* NewNuCurveFromNm(IwBSplineCurve* source, stacks* stack) {
  if (!source || !source->GetGwNurbPointer()) {
    BrepError(0, kSource, __LINE__, "no curve to copy");
    return nullptr;
  }
  // The record comes from the work stack, not from new, and is sized by the source's poles, degree
  // and knots so that the copy fits.
  curve* out = S_getcur(source->GetNumberControlPoints(), static_cast<short>(source->GetDegree()),
                        source->GetNumberNaturalKnots(), stack);
  if (!out || U_curcop(source->GetGwNurbPointer(), out, stack) != 0) {
    BrepError(1, kSource, __LINE__, "the curve could not be copied");
    return nullptr;
  }
  return out;
}

int CopyNmSurfaceToNu(IwBSplineSurface* source, stacks* stack, surface* out) {
  if (!source || !out) {
    BrepError(0, kSource, __LINE__, "no surface to copy");
    return 0;
  }
  const surface* record = source->GetGwNurbPointer();
  U_inisur(out);
  if (!record || U_surcop(record, out, stack) != 0) {
    BrepError(1, kSource, __LINE__, "the surface could not be copied");
    return 0;
  }
  return 1;
}

surface* NewNuSurfaceFromNm(IwBSplineSurface* source, stacks* stack) {
  if (!source || !source->GetGwNurbPointer()) {
    BrepError(0, kSource, __LINE__, "no surface to copy");
    return nullptr;
  }
  // Directions 0 and 1 have their own pole count, degree and knot count; the arguments go in pairs
  // in that order.
  surface* out = S_getsur(source->GetNumberControlPoints(0), source->GetNumberControlPoints(1),
                          static_cast<short>(source->GetDegree(0)), static_cast<short>(source->GetDegree(1)),
                          source->GetNumberNaturalKnots(0), source->GetNumberNaturalKnots(1), stack);
  if (!out || U_surcop(source->GetGwNurbPointer(), out, stack) != 0) {
    BrepError(1, kSource, __LINE__, "the surface could not be copied");
    return nullptr;
  }
  return out;
}

int MakeBrepObjectFromSurface(IwBSplineSurface* source, CObBrep** out) {
  if (!source || !out) {
    BrepError(0, kSource, __LINE__, "no surface");
    return 0;
  }
  // Declared before solid, so that it outlives the solid built in it.
  IwContext context;
  IwBrep solid(context);
  // The solid takes the surface it is given: hand it a copy, the caller keeps its own.
  auto* face_surface = new (context) IwBSplineSurface(context, *source);
  IwFace* face = nullptr;
  // The natural domain makes the face cover the whole surface, with no trimming.
  const IwStatus status = solid.CreateFaceFromSurface(face_surface, face_surface->GetNaturalUVDomain(), face);
  if (status != IW_SUCCESS) {
    BrepError(static_cast<int>(status), kSource, __LINE__, "no face on the surface");
    return 0;
  }
  auto* object = new CObBrep;
  object->SetBrep(&solid);
  object->SetFlags(1);
  *out = object;
  return 1;
}

int MakeBrepObjectFromNuSurface(surface* source, CObBrep** out) {
  if (!source) {
    BrepError(0, kSource, __LINE__, "no surface");
    return 0;
  }
  IwContext context;
  IwBSplineSurface made(context, *source);
  if (!made.IsValid()) {
    BrepError(0, kSource, __LINE__, "the record is no surface");
    return 0;
  }
  // made is a local and goes on return; that is allowed because the callee builds its face on a
  // copy. A null out is also rejected there.
  return MakeBrepObjectFromSurface(&made, out);
}

int SurfaceToBrepObject(CSurface* source, CObBrep** out) {
  IwBSplineSurface* made = nullptr;
  if (!GetNmSurface(source, &made)) {
    BrepError(0, kSource, __LINE__, "the surface object has no kernel surface");
    return 0;
  }
  // The kernel surface from GetNmSurface is owned here and deleted on both paths, since the object
  // is built on a copy.
  const std::unique_ptr<IwBSplineSurface> surface(made);
  if (!MakeBrepObjectFromSurface(surface.get(), out)) {
    BrepError(0, kSource, __LINE__, "no B-rep object on the surface");
    return 0;
  }
  return 1;
}

// Works in two passes: the first converts and appends, the second removes the old surfaces.
// Children S1, Z, S2, with Z a zone, end as Z, B1, B2, so converted objects move behind the
// children that stay. A container that is not a CObDraftaCtn just has its box refreshed.
void ConvertSurfacesToBrep(CObDrafta* container) {
  if (!container) return;
  auto* list = dynamic_cast<CObDraftaCtn*>(container);
  if (list) {
    // The children as they were: the objects made are appended behind them and not visited.
    std::vector<CObDrafta*> children;
    children.reserve(static_cast<size_t>(list->GetChildCount()));
    for (POSITION pos = list->GetFirstChildPosition(); pos;) children.push_back(list->GetNextChild(pos));
    std::vector<CObDrafta*> converted;
    for (CObDrafta* child : children) {
      // Descends into zones alone; other groups among the children are left as they are. The
      // recursive call refreshes the zone's box, so it is up to date before this container's own
      // refresh.
      if (child->IsKindOf(RUNTIME_CLASS(CZone))) {
        ConvertSurfacesToBrep(child);
      } else if (child->IsKindOf(RUNTIME_CLASS(CSurface))) {
        // A surface that cannot be converted is reported and stays where it is.
        CObBrep* solid = nullptr;
        if (!SurfaceToBrepObject(static_cast<CSurface*>(child), &solid)) continue;
        solid->SetFlags(1);
        list->AddChild(solid);
        // Noted after the replacement is in the list, so a surface is never removed without one.
        converted.push_back(child);
      }
    }
    for (CObDrafta* surface : converted) {
      // The index is looked up anew each time because every removal shifts the children behind it.
      // The surface is unlinked before it is deleted, so the list does not keep a dangling
      // pointer.
      list->RemoveChild(list->IndexOf(surface));
      delete surface;
    }
  }
  // Comes last, when the list holds its final children.
  container->RefreshBox();
}
