/*
 * Replays the pole chains that the converter makes of a mesh as contours of a drawing curve. A
 * chain opens with a move to its first pole; after that each plain pole ends a piece, whose kind
 * follows from the control poles held back before it: none gives a line, one a quadratic and two a
 * cubic rational curve. A closed chain is then joined back to its first pole.
 */
#include "mappingcurves.h"

#include "alg/mxalgconvtobez.h"
#include "curves/courbe.h"

namespace {

// The position is multiplied by the weight, as rational curves expect: position (2, 4, 0) with
// weight 0.5 becomes (1, 2, 0, 0.5).
CVect4D Homogeneous(const MxAlgConvToBez::Pole& p) {
  const double w = p.weight;
  return CVect4D(p.pos[0] * w, p.pos[1] * w, p.pos[2] * w, w);
}

CVect3D Cartesian(const MxAlgConvToBez::Pole& p) { return CVect3D(p.pos[0], p.pos[1], p.pos[2]); }

}  // namespace

void MeshToCurves(MxPstMesh& mesh, CCourbe& curve, double tolerance) {
  MxAlgConvToBez converter;
  converter.Convert(mesh, tolerance);
  MxAlgConvToBez::Curves* curves = converter.GetCurves();
  if (!curves) return;
  // The loop has no end condition of its own; a null curve ends it, as a null pole ends the inner
  // loop.
  for (auto it = curves->GetFirstItCurve();; it = curves->GetNextItCurve(it)) {
    MxAlgConvToBez::Curve* c = curves->GetCurve(it);
    if (!c) break;
    auto pit = c->GetFirstItPole();
    const MxAlgConvToBez::Pole* first = c->GetPole(pit);
    if (!first) continue;
    curve.MoveTo(Cartesian(*first));
    // Control poles wait for the plain pole that ends their piece.
    const MxAlgConvToBez::Pole* pending[2] = {nullptr, nullptr};
    int waiting = 0;
    for (pit = c->GetNextItPole(pit);; pit = c->GetNextItPole(pit)) {
      const MxAlgConvToBez::Pole* p = c->GetPole(pit);
      if (!p) break;
      if (p->ctrl) {
        if (waiting < 2) pending[waiting++] = p;
        continue;
      }
      if (waiting == 2)
        curve.RationalCurveTo(Homogeneous(*pending[0]), Homogeneous(*pending[1]), Homogeneous(*p), 0);
      else if (waiting == 1)
        curve.RationalCurve2To(Homogeneous(*pending[0]), Homogeneous(*p), 0);
      else
        curve.LineTo(Cartesian(*p), 0);
      waiting = 0;
    }
    // A closed chain's last piece may end on the first pole without repeating it.
    if (c->GetClosed() && waiting == 2)
      curve.RationalCurveTo(Homogeneous(*pending[0]), Homogeneous(*pending[1]), Homogeneous(*first), 0);
    else if (c->GetClosed() && waiting == 1)
      curve.RationalCurve2To(Homogeneous(*pending[0]), Homogeneous(*first), 0);
    if (c->GetClosed()) curve.ClosePath();
  }
}
