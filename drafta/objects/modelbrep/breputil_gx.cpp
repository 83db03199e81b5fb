// The unit-vector check the builders share.
#include <cmath>

#include "gx/gx.h"
#include "gx/gxscalar.h"
#include "objects/modelbrep/breperror.h"
#include "objects/modelbrep/breputil.h"

namespace {
constexpr char kSource[] = "drafta/objects/modelbrep/breputil_gx.cpp";
}  // namespace

int BrepGxUnitVector(const GxVector3& in, GxVector3& out) {
  out = in;
  const double length2 = out.Length2();
  // The limit on the square means a length of 1e-11. By now out already holds the copy, so a
  // refused vector is still written to it.
  if (length2 < 1e-22) {
    BrepError(6666, kSource, __LINE__, "Invalid Input");
    return 0;
  }
  if (!(std::fabs(length2 - 1) < GxGetZero())) out /= std::sqrt(length2);
  return 1;
}
