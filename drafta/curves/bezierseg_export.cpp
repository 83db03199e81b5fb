// CBezierSeg::Export, the one operation of the Bezier segment class (relief/bezierseg.h) that
// needs the export writer. The relief library is compiled into programs without the curves
// module, so it cannot link the writer; the body lives here, beside the writer.
#include "curves/exportwriter.h"
#include "geomclasses/bezierc.h"
#include "relief/bezierseg.h"

namespace {

// Passes each piece of the approximation on to the writer; coordinates are cartesian.
int WritePiece(int code, const CBezierC* piece, const CVect3D* p, const CVect3D* q, void* user) {
  CExportWriter* writer = static_cast<CExportWriter*>(user);
  switch (code) {
    case 1:
      writer->LineTo(p->x, p->y, p->z);
      break;
    case 2:
      writer->ArcCW(p->x, p->y, p->z, q->x, q->y, q->z);
      break;
    case 3:
      writer->ArcCCW(p->x, p->y, p->z, q->x, q->y, q->z);
      break;
    case 4: {
      const CVect3D a = piece->GetPoint(1)->GetPoint3D();
      const CVect3D b = piece->GetPoint(2)->GetPoint3D();
      const CVect3D c = piece->GetPoint(3)->GetPoint3D();
      writer->CurveTo(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z);
      break;
    }
    default:
      break;
  }
  return 1;
}

}  // namespace

int CBezierSeg::Export(CExportWriter* writer) const {
  const int s = GetSpanCount();
  if (!writer) return s;
  // Lines always; arcs where the format takes them; whole cubic pieces for the one format that
  // draws cubic Bezier curves (EPS).
  const int flags = CBezierC::kLines | (writer->TakesArcs() ? CBezierC::kArcs : 0) |
                    (writer->IsEps() ? CBezierC::kPieces : 0);
  CVect4D bz[4];
  CBezierC cubic;
  for (int k = 0; k < s; ++k) {
    GetSpanBezier(k, bz);
    cubic.Set(3, bz);
    cubic.Approximate(writer->GetPrecision(), flags, WritePiece, writer);
  }
  return s;
}
