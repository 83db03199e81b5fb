// Toolpath records and machine geometry.
#include "usigeom.h"

#include <cmath>
#include <cstring>

#include "driverapi.h"
#include "usicore.h"

namespace {

// Turns toolpath records into points and snaps those points to the machine grid. Records come from
// the framework singly or through a block, and UsiTakeRecord puts them through the working frame,
// the circular axis and the offset into cur, curCentre and code of the shared context.
// UsiMoveToMachine and UsiArcToMachine then round a point to whole increments and write back what
// the machine really reaches. Calls must follow the order of the path, because each snap measures
// its delta from the macPos left by the one before. The arc, vector and matrix helpers keep no
// state.
constexpr double kTwoPi = 2 * M_PI;

// Snaps one axis as a plain move; gives the axis bit when the machine position changed.
int SnapAxis(UsiContext* c, int k, double* value) {
  // With a scale of 100000 and MTI 1, 0.0123456 gives count 1235 and comes back as 0.01235, so
  // callers go on from the rounded position.
  const int bit = UsiSetMachinePos(c, k, UsiGridPos(c, k, UsiGridCount(c, k, *value)));
  *value = c->macPos[k] / c->XyzVTM[k];
  return bit;
}

// Turns, position within the turn and direction of the rotary axis w.
void ModuloState(UsiContext* c, int w) {
  if (!(c->CylModulo > 0)) {
    c->rotDir = 1;
    c->turns = 0;
    c->turnPos[w] = c->macPos[w];
    return;
  }
  const double mod = c->CylModulo;
  // trunc rounds towards zero, so a negative position needs the correction below: with modulo 360,
  // -30 gives turn 0 and -30, then turn -1 and 330. The sum turns * mod + pos stays the machine
  // position.
  int turns = static_cast<int>(std::trunc(c->macPos[w] / mod));
  double pos = c->macPos[w] - turns * mod;
  if (pos < 0) {
    pos += mod;
    --turns;
  }
  // Needs the delta of the snap just made; no movement counts as forward.
  c->rotDir = c->macDelta[w] < 0 ? -1 : 1;
  // A backward move ending exactly on a full turn keeps a tiny positive position, so it still
  // differs from a forward one ending at 0.
  if (c->rotDir == -1 && pos == 0) pos = 1e-6;
  c->turns = turns;
  c->turnPos[w] = pos;
}

double Angle0To2Pi(double y, double x) {
  double a = std::atan2(y, x);
  if (a < 0) a += kTwoPi;
  // A tiny negative angle plus a full turn can round to the full turn itself; this keeps the
  // result below it.
  if (a >= kTwoPi) a -= kTwoPi;
  return a;
}

// A value no toolpath can hold (not a number, infinite, or a point a thousand kilometres away):
// written to a machine, it would be a wrong program.
constexpr double kFar = 1e6;
bool Damaged(const CUTRADATAKXV& r, int code) {
  if (code > 3 && code != kCutraValue && code != kCutraVertical && code != kCutraEnd) return false;
  const double v[6] = {r.x, r.y, r.z, r.cx, r.cy, r.cz};
  // Only arcs use the centre, so its fields are not judged for other codes. The distance limit
  // holds for points alone.
  const int used = code == 2 || code == 3 ? 6 : 3;
  const bool point = code >= 0 && code <= 3;
  for (int k = 0; k < used; ++k)
    if (!std::isfinite(v[k]) || (point && std::fabs(v[k]) > kFar)) return true;
  return false;
}

// recordFailed lets a caller tell this 0 from the one at the end of the data.
void Fail(UsiContext* c, int id) {
  UsiSay(c, id, c->pcrName);
  c->recordFailed = 1;
}

}  // namespace

int UsiGetNextRecord(UsiContext* c) {
  CUTRADATAKXV r;
  if (!CutraGetNextData(c->pcr, &r)) return 0;
  return UsiTakeRecord(c, r);
}

int UsiReadRecord(UsiContext* c, UsiRecordBlock* b) {
  if (b->next == b->count) {
    b->next = 0;
    b->count = CutraGetNextRecords(c->pcr, b->records, kUsiRecordBlock);
    // Both counters return to zero, so the next call asks the framework again; a negative count
    // left here would make old records look unread.
    if (b->count <= 0) {
      b->count = 0;
      return 0;
    }
  }
  return UsiTakeRecord(c, b->records[b->next++]);
}

int UsiTakeLines(UsiContext* c, UsiRecordBlock* b, double (*points)[3], int max) {
  // A frame or circular axis changes points by more than an offset, so those records are left to
  // UsiReadRecord.
  if (c->matrix || c->circular) return 0;
  const double lz = c->lzOn ? c->lz : 0;
  double off[3] = {0, 0, 0};
  if (c->offset) VecCopy(c->XyzOff, off);
  int n = 0;
  for (; n < max && b->next < b->count; ++n, ++b->next) {
    const CUTRADATAKXV& r = b->records[b->next];
    // Damaged(r, kCutraLine) in one comparison a value: not a number, infinite and far all fail it.
    if ((r.code & 0xFF) != kCutraLine ||
        !(std::fabs(r.x) <= kFar && std::fabs(r.y) <= kFar && std::fabs(r.z) <= kFar))
      break;
    double* p = points[n];
    p[0] = r.x + off[0];
    p[1] = r.y + off[1];
    p[2] = r.z + off[2];
    // Added after the offset, as in UsiTakeRecord: adding lz to the offset first could round
    // differently in the last bit.
    p[2] += lz;
  }
  return n;
}

int UsiTakeRecord(UsiContext* c, const CUTRADATAKXV& r) {
  const int code = r.code & 0xFF;
  // Checked before the current point is touched, so a damaged record leaves cur and code as they
  // were.
  if (Damaged(r, code)) {
    UsiSay(c, 3, c->pcrName, "Damaged record");
    c->recordFailed = 1;
    return 0;
  }
  double p[3] = {r.x, r.y, r.z};
  if (code >= 0 && code <= 3) {
    const bool arc = code >= 2;
    if (c->matrix) {
      if (arc) {
        // Arcs are refused here and under the circular axis, since only single points are
        // converted and an arc need not stay an arc.
        Fail(c, 21);
        return 0;
      }
      UsiRecordToFrame(c, p);
    }
    if (c->circular) {
      if (arc) {
        Fail(c, 22);
        return 0;
      }
      if (!UsiRecordToCircular(c, p, code)) return 0;
      // The order matters: the angle is taken in frame coordinates, and only then do the other two
      // coordinates go back through the inverse.
      if (c->matrix) UsiCircularToFrame(c, p);
    }
    const double lz = c->lzOn ? c->lz : 0;
    for (int k = 0; k < 3; ++k) c->cur[k] = p[k] + (c->offset ? c->XyzOff[k] : 0);
    c->cur[2] += lz;
    if (arc) {
      const double q[3] = {r.cx, r.cy, r.cz};
      for (int k = 0; k < 3; ++k) c->curCentre[k] = q[k] + (c->offset ? c->XyzOff[k] : 0);
      c->curCentre[2] += lz;
    }
    c->code = code;
  } else if (code == kCutraValue || code == kCutraVertical || code == kCutraEnd) {
    // These values are stored as they come, without frame, offset or lz.
    VecCopy(p, c->cur);
    c->code = code;
  } else {
    c->code = -1;
  }
  return 1;
}

void UsiRecordToFrame(const UsiContext* c, double p[3]) {
  double q[3];
  MatApply(c->frame, p, q);
  VecCopy(q, p);
}

// Replaces the crosswise coordinate by an unrolled angle in radians and Z by the distance from the
// axis.
int UsiRecordToCircular(UsiContext* c, double p[3], int code) {
  const int w = c->wrapAxis < 0 ? 1 : c->wrapAxis;
  const double r = std::sqrt(p[w] * p[w] + p[2] * p[2]);
  // Near the axis the angle is ill-defined. With CylDirDmin above zero, this also keeps the
  // division by r from meeting zero.
  if (r < c->CylDirDmin / 2) {
    UsiSay(c, 23, c->pcrName, 2 * r * 1000, c->CylDirDmin * 1000);
    c->recordFailed = 1;
    return 0;
  }
  double raw;
  const double cosine = std::fmax(-1.0, std::fmin(1.0, p[2] / r));  // |z| / r can round above 1
  if (p[w] > 0)
    raw = std::acos(cosine);
  else if (p[w] < 0)
    raw = -std::acos(cosine);
  else
    raw = p[2] > 0 ? 0 : M_PI;
  if (code == 0) {
    c->circAngle = c->circLastRaw = raw;
  } else {
    double d = raw - c->circLastRaw;
    // Takes the short way over the seam: from 3.0 to -3.0 the difference -6.0 becomes 0.283. The
    // running angle may thus exceed a full turn.
    if (std::fabs(d) >= M_PI) d += c->circLastRaw < 0 ? -kTwoPi : kTwoPi;
    c->circAngle += d;
    c->circLastRaw = raw;
  }
  // The sign is changed only on the way out; circAngle stays uninverted for the next difference.
  p[w] = c->CylInv ? -c->circAngle : c->circAngle;
  p[2] = c->CylDirInter ? -r : r;
  return 1;
}

void UsiCircularToFrame(const UsiContext* c, double p[3]) {
  const int w = c->wrapAxis < 0 ? 1 : c->wrapAxis;
  const int a = c->cylAxis;
  const double keep = p[w];
  // The wrapped coordinate is an angle by now, so it is kept out of the matrix, which would mix it
  // with lengths.
  p[w] = 0;
  double q[3];
  MatApply(c->frameInv, p, q);
  p[a] = q[a];
  p[2] = q[2];
  p[w] = keep;
}

double UsiToMachine(double* v, double a, double b) {
  // Halves round upwards, also below zero: a product of -2.5 gives -2.
  const double n = std::floor(*v * a * b + 0.5);
  *v = n / b / a;
  return n / b;
}

int UsiMoveToMachine(UsiContext* c, double p[3]) {
  int bits = 0;
  if (!c->cylinder) {
    for (int k = 0; k < 3; ++k) {
      bits |= SnapAxis(c, k, &p[k]);
      c->turnPos[k] = c->macPos[k];
    }
    // Must follow the loop, since it replaces the turnPos just stored for the wrapped axis.
    if (c->circular && c->CylModulo > 0 && c->wrapAxis >= 0) ModuloState(c, c->wrapAxis);
    return bits;
  }
  const int a = c->cylAxis, w = c->wrapAxis;
  // The axis along the cylinder goes first, because its snapped position decides the surface
  // height and radius used below.
  bits |= SnapAxis(c, a, &p[a]);
  c->turnPos[a] = c->macPos[a];
  const double d = p[a] - c->CylP1;
  const double zoff = d * c->zSlope + c->CylZ1;
  double z = zoff + p[2];
  bits |= SnapAxis(c, 2, &z);
  c->turnPos[2] = c->macPos[2];
  p[2] = c->macPos[2] / c->XyzVTM[2] - zoff;
  const double R = d * c->rSlope + c->CylD1 / 2;
  c->localRadius = R;
  // At the tip of a cone a surface length has no angle; the rotary axis stays where it is.
  if (R == 0) {
    c->macDelta[w] = 0;
    c->macChanged[w] = 0;
  } else {
    // Surface length over radius is the angle: 0.05 on a radius of 0.05 turns one radian.
    double u = p[w] / R;
    if (c->CylInv) u = -u;
    bits |= SnapAxis(c, w, &u);
    const double back = (c->macPos[w] / c->XyzVTM[w]) * R;
    p[w] = c->CylInv ? -back : back;
  }
  ModuloState(c, w);
  return bits;
}

int UsiArcToMachine(UsiContext* c, double centre[2], double end[3]) {
  int bits = 0;
  for (int k = 0; k < 2; ++k) {
    const double m = std::floor(centre[k] * c->ijkScale[k] + 0.5) / c->IjkMTI[k];
    c->arcChanged[k] = m != c->arcMac[k];
    if (c->arcChanged[k]) bits |= k == 0 ? kUsiBitI : kUsiBitJ;
    c->arcMac[k] = m;
    // Measured from the arc's start, so the centre must be handled before the end point moves
    // macPos.
    c->arcDelta[k] = m - c->macPos[k];
    centre[k] = m / c->IjkVTM[k];
  }
  for (int k = 0; k < 3; ++k) {
    bits |= SnapAxis(c, k, &end[k]);
    c->turnPos[k] = c->macPos[k];
  }
  return bits;
}

int ArcGeometry(const double s[3], const double e[3], const double c[3], int dir, ArcInfo* arc) {
  arc->radius = Len2(e[0] - c[0], e[1] - c[1]);
  arc->startRadius = Len2(s[0] - c[0], s[1] - c[1]);
  arc->startAngle = Angle0To2Pi(s[1] - c[1], s[0] - c[0]);
  if (e[0] == s[0] && e[1] == s[1]) {
    arc->endAngle = arc->startAngle;
    arc->sweep = 0;
    arc->length = 0;
    return 1;
  }
  arc->endAngle = Angle0To2Pi(e[1] - c[1], e[0] - c[0]);
  double sweep = arc->endAngle - arc->startAngle;
  if (sweep < 0) sweep += kTwoPi;
  // From angle 0 to a quarter turn, an odd dir sweeps pi/2 and an even one -3pi/2.
  if (dir % 2 == 0) sweep -= kTwoPi;
  arc->sweep = sweep;
  arc->length = std::fabs(sweep) * arc->radius;
  return 0;
}

double ArcSteps(double radius, double sweep, double cmin, double cmax, double sagitta, int* n) {
  if (!(radius > 2 * sagitta)) {
    *n = 1;
    return sweep;
  }
  // The chord whose sag is the tolerance: radius 5 and sag 1 give 6, a step of 1.287 rad, so a
  // half circle takes 3 chords when the limits allow 6.
  const double chord = 2 * std::sqrt(std::fabs((2 * radius - sagitta) * sagitta));
  const double h = chord < cmin ? cmin / 2 : chord > cmax ? cmax / 2 : chord / 2;
  // No chord is longer than the diameter, and asin has no value above 1.
  if (h > radius) {
    *n = 1;
    return sweep;
  }
  const double step = 2 * std::asin(h / radius);
  // A tiny sag tolerance can ask for more chords than an int holds: the count stops at INT_MAX,
  // which the writers' piece limit then refuses.
  const double count = (sweep == 0 || !(step > 0)) ? 0 : std::ceil(std::fabs(sweep) / step);
  *n = count < 2147483647.0 ? static_cast<int>(count) : 2147483647;
  return *n > 0 ? sweep / *n : 0;
}

void LineAtZ(const double a[3], const double b[3], double out[3]) {
  // The segment must not be level; heights beyond its ends extend the line.
  const double t = (out[2] - a[2]) / (b[2] - a[2]);
  out[0] = a[0] + t * (b[0] - a[0]);
  out[1] = a[1] + t * (b[1] - a[1]);
}

// Point a becomes the origin, a to b the X axis (mode 0) or the Y axis (mode 1), and c gives the
// side Z points to. Coinciding points or three in line return 0 before either matrix is written.
int MatFrameFromPoints(const double a[3], const double b[3], const double c[3], int mode, double frame[16],
                       double inverse[16]) {
  double x[3], y[3], z[3], ab[3], ac[3];
  VecSub(a, b, ab);
  VecSub(a, c, ac);
  if (mode == 0) {
    VecCopy(ab, x);
    if (!VecNormalize(x)) return 0;
    VecCross(ac, x, y);
    if (!VecNormalize(y)) return 0;
  } else {
    VecCopy(ab, y);
    if (!VecNormalize(y)) return 0;
    VecCross(y, ac, x);
    if (!VecNormalize(x)) return 0;
  }
  VecCross(x, y, z);
  if (!VecNormalize(z)) return 0;
  double t[16], axes[16];
  MatTranslation(t, a[0], a[1], a[2]);
  MatFromAxes(axes, x, y, z);
  MatMul(t, axes, frame);
  const double origin[3] = {0, 0, 0};
  double o[3], u[3][3];
  MatApply(frame, origin, o);
  for (int i = 0; i < 3; ++i) {
    double e[3] = {0, 0, 0};
    e[i] = 1;
    double img[3];
    MatApply(frame, e, img);
    // The axes are perpendicular unit vectors, so the images of the world's axes in the frame are
    // the axes of the inverse.
    VecSub(o, img, u[i]);
  }
  MatTranslation(t, o[0], o[1], o[2]);
  MatFromAxes(axes, u[0], u[1], u[2]);
  MatMul(t, axes, inverse);
  return 1;
}

int VecNormalize(double v[3]) {
  const double len = Len3(v[0], v[1], v[2]);
  if (!(len > 0)) return 0;
  for (int k = 0; k < 3; ++k) v[k] /= len;
  return 1;
}

void VecSub(const double a[3], const double b[3], double out[3]) {
  for (int k = 0; k < 3; ++k) out[k] = b[k] - a[k];
}

double VecDot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void VecCross(const double a[3], const double b[3], double out[3]) {
  const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  VecCopy(r, out);
}

void MatIdentity(double m[16]) {
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1 : 0;
}

void MatTranslation(double m[16], double x, double y, double z) {
  MatIdentity(m);
  m[12] = -x;
  m[13] = -y;
  m[14] = -z;
}

void MatFromAxes(double m[16], const double x[3], const double y[3], const double z[3]) {
  for (int i = 0; i < 3; ++i) {
    // The axes stand in columns, so MatApply gives a point's coordinate along each of them.
    m[i * 4 + 0] = x[i];
    m[i * 4 + 1] = y[i];
    m[i * 4 + 2] = z[i];
    m[i * 4 + 3] = 0;
  }
  m[12] = m[13] = m[14] = 0;
  m[15] = 1;
}

void MatCopy(const double from[16], double to[16]) {
  if (from != to) std::memmove(to, from, 16 * sizeof(double));
}

void MatApply(const double m[16], const double p[3], double out[3]) {
  double r[3];
  for (int j = 0; j < 3; ++j) r[j] = p[0] * m[j] + p[1] * m[4 + j] + p[2] * m[8 + j] + m[12 + j];
  VecCopy(r, out);
}

void MatMul(const double first[16], const double second[16], double out[16]) {
  double r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += first[i * 4 + k] * second[k * 4 + j];
      r[i * 4 + j] = s;
    }
  MatCopy(r, out);
}

// The result takes the sign of b: FMod(-7, 3) is -1.
double FMod(double b, double c) { return c != 0 ? b - c * std::trunc(b / c) : b; }

int UsiSameText(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0 ? 1 : 0;
}
