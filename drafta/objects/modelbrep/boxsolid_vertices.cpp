// The vertices of the box solid from its plan rectangle, axes and height.
#include <cmath>

#include "gx/gx.h"
#include "gx/gxscalar.h"
#include "objects/modelbrep/boxsolid.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"

namespace {
constexpr char kSource[] = "drafta/objects/modelbrep/boxsolid_vertices.cpp";
}  // namespace

int BrepBoxVertices(const GxVector3& corner1, const GxVector3& corner2, const GxVector3& axisA,
                    const GxVector3& axisB, double height, GxVector3 vertices[8]) {
  // The sign is ignored here; it matters further down, where it selects the layer.
  if (std::fabs(height) <= GxGetZero()) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  GxVector3 a, b, w;
  if (!BrepGxUnitVector(axisA, a) || !BrepGxUnitVector(axisB, b)) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  if (!BrepGxIsPerpendicular(a, b, 1e-7)) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  if (!BrepGxUnitVector(GxCross(a, b), w)) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  // Compares the squared distance, so the corners must be more than 1e-11 apart. The negated form
  // also rejects NaN.
  if (!((corner2 - corner1).Length2() > 1e-22)) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  if (!(corner1[1] - corner2[1] > 0 && corner2[0] - corner1[0] > 0)) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  // With A along x, corner1 (0, 2) and corner2 (3, 0), k is 3 and plan becomes (0, 0), (3, 0), (3,
  // 2), (0, 2).
  const double k = corner2[0] - corner1[0];
  // Points along A × B for either sign of height. With height -2 the plan fills 0..3 and the loop
  // below puts 4..7 two units against W.
  const GxVector3 up = w * std::fabs(height);
  // The given rectangle is the bottom layer (4..7) for a positive height, the top (0..3) else.
  GxVector3* plan = height > 0 ? vertices + 4 : vertices;
  plan[0] = corner2 - a * k;
  plan[1] = corner2;
  plan[2] = corner1 + a * k;
  plan[3] = corner1;
  for (int i = 0; i < 4; ++i) {
    if (height > 0)
      vertices[i] = vertices[i + 4] + up;
    else
      vertices[i + 4] = vertices[i] - up;
  }
  return 1;
}
