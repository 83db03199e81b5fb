// The tool profile: the cutting end of a tool from the values of a toolpath file's header, its
// radius at a height above the tip and the height at which it reaches a radius.
#include <cmath>

#include "kxoutput.h"

namespace {
const double kPi = 3.14159265358979323846;
}

// Picks the kind from half angle a in degrees, tip width t and tip radius r, then derives the
// heights where the outline changes. V kinds need an angle strictly between 1 and 89 and a tip
// narrower than the tool.
int tool_profile_init(T_stToolProfile* p, int toolIndex, double R, double a, double t, double r) {
  *p = T_stToolProfile{};
  p->toolIndex = toolIndex;
  p->radius = R;
  p->slope = 1.0;
  if (a > 1.0 && a < 89.0 && t / 2.0 < R) {
    p->halfAngle = std::fabs(a) * kPi / 180.0;
    p->tipWidth = std::fabs(t);
    p->halfWidth = std::fabs(t) / 2.0;
    p->slope = std::tan(p->halfAngle);
    if (!(r > 0.0) || R <= r) {
      p->kind = KX_TOOL_FLAT_V;
      p->tipRadius = 0.0;
      p->tangentRadius = 0.0;
      // The cone is extended below the flat tip to its apex, hence a negative height. R = 5, a =
      // 45 and t = 2 give startHeight -1 and fullHeight 4.
      p->startHeight = -p->halfWidth / p->slope;
      p->fullHeight = (R - p->halfWidth) / p->slope;
    } else {
      p->kind = KX_TOOL_ROUND_V;
      p->tipRadius = std::fabs(r);
      // The point where the rounding meets the cone tangentially. For r = 1, a = 30 and no flat,
      // that is radius 0.866 at height 0.5.
      p->tangentRadius = p->halfWidth + p->tipRadius * std::cos(p->halfAngle);
      p->startHeight = p->tipRadius * (1.0 - std::sin(p->halfAngle));
      p->fullHeight = (R - p->tangentRadius) / p->slope + p->startHeight;
    }
  } else if (r > 0.0) {
    // A tip radius as large as the tool or larger is cut down to R, which leaves a plain ball.
    if (R <= r) {
      p->kind = KX_TOOL_BALL;
      p->tipRadius = R;
      p->tipWidth = 0.0;
      p->halfWidth = 0.0;
      p->startHeight = p->fullHeight = R;
    } else {
      p->kind = KX_TOOL_BULL;
      p->tipRadius = r;
      p->halfWidth = std::fabs(R - r);
      p->tipWidth = 2.0 * p->halfWidth;
      p->startHeight = p->fullHeight = r;
    }
    p->tangentRadius = R;
  } else {
    p->kind = KX_TOOL_FLAT;
    p->halfWidth = R;
    p->tipWidth = 2.0 * R;
    p->tangentRadius = R;
    p->startHeight = p->fullHeight = 0.0;
  }
  // The squares are stored copies, so a later change of either radius has to go through this
  // function again.
  p->radius2 = R * R;
  p->tipRadius2 = p->tipRadius * p->tipRadius;
  return 1;
}

// Gives 0 below the start of the profile and R from its full height up.
double tool_profile_radius_at(const T_stToolProfile* p, double h) {
  const double R = p->radius, r = p->tipRadius, w = p->halfWidth;
  switch (p->kind) {
    case KX_TOOL_FLAT_V:
      if (h <= p->startHeight) return 0.0;
      if (h >= p->fullHeight) return R;
      return w + h * p->slope;
    case KX_TOOL_FLAT:
      return h >= 0.0 ? R : 0.0;
    case KX_TOOL_BALL:
      if (h < 0.0) return 0.0;
      if (h >= r) return R;
      return std::sqrt(h * (2.0 * r - h));
    case KX_TOOL_BULL:
      if (h < 0.0) return 0.0;
      if (h >= r) return R;
      // Flat half width plus the half chord of the corner circle: R = 5, r = 1, h = 0.2 gives 4 +
      // 0.6 = 4.6.
      return w + std::sqrt(h * (2.0 * r - h));
    case KX_TOOL_ROUND_V:
      if (h < 0.0) return 0.0;
      if (h >= p->startHeight) {
        if (h >= p->fullHeight) return R;
        return p->tangentRadius + p->slope * (h - p->startHeight);
      }
      return w + std::sqrt(h * (2.0 * r - h));
    default:
      return 0.0;
  }
}

// The inverse of tool_profile_radius_at. A radius of exactly R already returns KX_PROFILE_BEYOND,
// so test for that value before using the result as a height.
double tool_profile_height_at(const T_stToolProfile* p, double rho) {
  const double R = p->radius, r = p->tipRadius, w = p->halfWidth;
  switch (p->kind) {
    case KX_TOOL_FLAT_V:
      if (rho > 0.0 && rho >= R) return KX_PROFILE_BEYOND;
      // Inside the flat tip this is negative, on the same extended cone: w = 1, slope 1 and rho =
      // 0.5 give -0.5.
      if (rho > 0.0) return (rho - w) / p->slope;
      return -w / p->slope;
    case KX_TOOL_FLAT:
      return rho > 0.0 && rho >= R ? KX_PROFILE_BEYOND : 0.0;
    case KX_TOOL_BALL:
      if (rho <= 0.0) return 0.0;
      if (rho >= r) return KX_PROFILE_BEYOND;
      return r - std::sqrt(r * r - rho * rho);
    case KX_TOOL_BULL: {
      // Under the flat part the height is 0; past it, the corner circle takes over.
      if (!(rho > 0.0 && rho >= w)) return 0.0;
      if (rho >= R) return KX_PROFILE_BEYOND;
      const double q = rho - w;
      return r - std::sqrt(r * r - q * q);
    }
    case KX_TOOL_ROUND_V: {
      if (!(rho > 0.0 && rho >= w)) return 0.0;
      if (rho >= p->tangentRadius) {
        if (rho >= R) return KX_PROFILE_BEYOND;
        return (rho - p->tangentRadius) / p->slope + p->startHeight;
      }
      const double q = rho - w;
      return r - std::sqrt(r * r - q * q);
    }
    default:
      return 0.0;
  }
}

void kxv_read_machining_info(T_stKxvFile* file, int* kindWord, double* effectiveRadius, double* secondValue,
                             double* depth, T_stToolProfile* profile, int* cornerMode, double* slope, int* side,
                             double* zero, double* negativeDepth) {
  const T_stKxvHeader* h = kxv_header(file);
  *depth = std::fabs(h->depth);
  *negativeDepth = -*depth;
  *zero = 0.0;
  *secondValue = std::fabs(h->secondValue);
  const int word = h->machiningWord;
  if (h->mode == 1) {
    *kindWord = 1;
    double angle = h->angle;
    // Brings negative angles up by whole turns, -90 to 270. The bound ends the loop for values so
    // large that adding 360 is lost in rounding.
    for (int i = 0; angle < 0.0 && i < 1000000; ++i) angle += 360.0;
    int vertical = 0;
    // The tangent has no usable value near vertical, so the slope becomes 0 and 6 is added to the
    // corner mode instead.
    if (std::fabs(angle - 90.0) <= 0.5 || std::fabs(angle - 270.0) <= 0.5) {
      angle = 0.0;
      vertical = 6;
    }
    *slope = std::tan(angle * kPi / 180.0);
    *side = (word & 0x4) ? ((word & 0x8) ? 1 : -1) : 0;
    // With bit 0x1 the mode is 5 or 6, or 11 or 12 when vertical.
    if (word & 0x1) {
      *cornerMode = 5 + vertical + ((word & 0x2) ? 0 : 1);
    } else {
      // Otherwise it is 1 to 4, or 7 to 10 when vertical. Bit 0x10 counts the other way round for
      // vertical: word 0x12 gives 4 at 45 degrees but 9 at 90.
      int mode = 1 + vertical + ((word & 0x2) ? 2 : 0);
      const bool bit10 = (word & 0x10) != 0;
      if ((bit10 && !vertical) || (!bit10 && vertical)) mode += 1;
      *cornerMode = mode;
    }
  } else {
    *slope = 0.0;
    *cornerMode = 0;
    *side = 0;
    *kindWord = word > 0 ? word : 0;
  }
  // The profile has to be filled before its radius at the machining depth can be asked for.
  tool_profile_init(profile, h->toolIndex, h->toolRadius, h->halfAngle, h->tipWidth, h->tipRadius);
  double radius = tool_profile_radius_at(profile, *depth);
  if (h->mode != 3) radius += h->radialAllowance;
  *effectiveRadius = radius;
}
