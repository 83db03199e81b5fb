// The modeller stream of the drawing document, and B-rep objects made from surfaces.
//
// CArchiveNmStream moves the bytes of a solid between the kernel's save and load algorithm
// (NmAlgLoadSave) and the document's archive: it adds no bytes of its own. A short read is
// reported to the loader as a failure, never as success.
//
// The builders make a B-rep object (CObBrep) holding a one-face solid on a surface; the work
// plate's loading and the import command replace the older surface objects (CSurface) below a
// container by such objects.
#pragma once

#include "nm/nmstream.h"

class CArchive;
class CObBrep;
class CObDrafta;
class CSurface;
class IwBSplineCurve;
class IwBSplineSurface;
struct curve;
struct stacks;
struct surface;

class CArchiveNmStream : public NmStream {
 public:
  // The archive must outlive the stream.
  explicit CArchiveNmStream(CArchive& archive) : m_archive(&archive) {}
  ~CArchiveNmStream() override { m_archive = nullptr; }
  bool Write(const void* buffer, unsigned count) override;
  // False when the archive gives fewer bytes than asked.
  bool Read(void* buffer, unsigned count) override;

 private:
  CArchive* m_archive;
};

// Copies of a kernel curve's or surface's NURBS record into records on the given work stack.
int CopyNmCurveToNu(IwBSplineCurve* source, stacks* stack, curve* out);
curve* NewNuCurveFromNm(IwBSplineCurve* source, stacks* stack);
int CopyNmSurfaceToNu(IwBSplineSurface* source, stacks* stack, surface* out);
surface* NewNuSurfaceFromNm(IwBSplineSurface* source, stacks* stack);

// A new B-rep object holding one face on the whole of the surface: 1 and the object in out, or
// 0 (reported) and out left alone. The caller keeps the surface.
int MakeBrepObjectFromSurface(IwBSplineSurface* source, CObBrep** out);
int MakeBrepObjectFromNuSurface(surface* source, CObBrep** out);
int SurfaceToBrepObject(CSurface* source, CObBrep** out);
// Replaces every surface object below the container (groups walked recursively) by a B-rep
// object appended after the container's children; a surface that fails to convert stays. Then
// refreshes the container's box.
void ConvertSurfacesToBrep(CObDrafta* container);
