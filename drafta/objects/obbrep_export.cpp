// The B-rep object's export: its solid as triangles.
#include "curves/exportwriter.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breptess.h"
#include "objects/obbrep.h"

namespace {
const char kSource[] = "lib\\libmodelbrep\\ObBrep";
}  // namespace

void CObBrep::Export(CExportWriter& writer) {
  if (writer.IsAborted()) return;
  if (!m_solid) {
    BrepError(0, kSource, __LINE__, "CObBrep: no solid to export");
    return;
  }
  if (BrepExportTriangles(*m_solid, writer)) return;
  BrepError(0, kSource, __LINE__, "CObBrep: the solid was not exported");
  // Part of the solid may be written already: an output that takes surfaces is not complete.
  if (writer.TakesSurfaces()) writer.ObjectFailed();
}
