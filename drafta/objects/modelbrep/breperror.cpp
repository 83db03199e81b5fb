// The B-rep error reporter and the vector checks of the modelling code's geometry header.
#include "objects/modelbrep/breperror.h"

#include <cmath>
#include <cstdio>

#include "gx/gx.h"
#include "gx/gxscalar.h"

namespace {
// One sink for the whole process, read and set without a lock.
BrepErrorSink g_sink = nullptr;
constexpr char kSource[] = "drafta/objects/modelbrep/breperror.cpp";
}  // namespace

// Handing back the old sink lets a caller install its own for a while and then restore the former
// one.
BrepErrorSink SetBrepErrorSink(BrepErrorSink sink) {
  const BrepErrorSink old = g_sink;
  g_sink = sink;
  return old;
}

void BrepErrorOutput(const char* text) {
  if (g_sink) g_sink(text);
}

// A report with a message reaches the sink as two separate calls, the location line first. The
// text lives in a local buffer, so a sink that keeps it must copy it.
void BrepError(int code, const char* source, int line, const char* message) {
  char buffer[2000];
  std::snprintf(buffer, sizeof buffer, "Error #%6ld, in %s at %6ld\n", static_cast<long>(code),
                source ? source : "(null)", static_cast<long>(line));
  BrepErrorOutput(buffer);
  if (message) {
    std::snprintf(buffer, sizeof buffer, "         Message=%s\n", message);
    BrepErrorOutput(buffer);
  }
}

int BrepGxAngle(const GxVector3& a, const GxVector3& b, double& angle) {
  const double la = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  const double lb = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
  // Must precede the divisions below.
  if (GxIsZero(la) || GxIsZero(lb)) {
    BrepError(6666, kSource, __LINE__, "Invalid input");
    return 0;
  }
  const double ua[3] = {a[0] / la, a[1] / la, a[2] / la};
  const double ub[3] = {b[0] / lb, b[1] / lb, b[2] / lb};
  double dot = ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2];
  const double zero = GxGetZero();
  // Rounding can push the product of unit vectors just past 1, outside the arc cosine's domain.
  // Nearly parallel vectors thereby give the angle for exactly 1 or -1.
  if (dot > 1 - zero) dot = 1;
  if (dot < zero - 1) dot = -1;
  angle = GxAcos(dot);
  return 1;
}

int BrepGxIsPerpendicular(const GxVector3& a, const GxVector3& b, double toleranceDegrees) {
  // A zero a returns 0 silently, whereas a zero b is reported by BrepGxAngle and again below.
  if (!(a[0] * a[0] + a[1] * a[1] + a[2] * a[2] > 1e-22)) return 0;
  double angle = 0;
  if (!BrepGxAngle(a, b, angle)) {
    BrepError(0, kSource, __LINE__, nullptr);
    return 0;
  }
  // The tolerance is converted to radians: 1e-7 degrees is about 1.7e-9.
  return std::fabs(angle - 1.5707963267948966) < toleranceDegrees * 0.017453292519943295 ? 1 : 0;
}
