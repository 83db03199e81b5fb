// Contours as polylines for the relief commands.
#include "commands/relief/reliefsweep.h"

#include <memory>
#include <vector>

#include "curves/contour.h"
#include "gx/gx.h"

// Turns contours into plain point arrays for the relief commands, checks their x order and counts
// the contours a sweep needs. The subdivision works on a clone, so the drawn contour keeps its
// points.
GxVector3* ContourToPolyline(const CContour& contour, int& count, bool& closed, double tolerance, double step) {
  count = 0;
  const int orientation = contour.GetOrientation();
  closed = !(orientation == 0 || orientation == 3);
  std::unique_ptr<CContour> copy(static_cast<CContour*>(const_cast<CContour&>(contour).Clone()));
  if (!copy) return nullptr;
  copy->Subdivide(tolerance, step);
  const int n = copy->GetNbPoints();
  if (n <= 0) return nullptr;
  std::vector<CVect4D> points(static_cast<size_t>(n));
  const int written = copy->GetPoints(points.data());
  auto* out = new GxVector3[written > 0 ? written : 1];
  for (int i = 0; i < written; ++i) {
    const CVect4D& p = points[i];
    // Points are homogeneous: (4, 6, 2) with w 2 becomes (2, 3, 1). A zero weight is taken as 1 to
    // avoid dividing by it.
    const double w = p.w != 0.0 ? p.w : 1.0;
    out[i] = GxVector3(p.x / w, p.y / w, p.z / w);
  }
  count = written;
  return out;
}

bool IsLeftToRight(const GxVector3* points, int count) {
  for (int i = 0; i + 1 < count; ++i)
    if (points[i][0] > points[i + 1][0]) return false;
  return true;
}

int SweepRequiredContours(const SweepOptions& options) {
  int required = (options.type == 1 || options.type == 3) ? 3 : 2;
  // Type 1 with compression and two profiles needs 3 + 1 + 1 = 5.
  if (options.compression && options.type != 3) ++required;
  if (options.twoProfiles) ++required;
  return required;
}
