// Toolpath records and machine geometry: reading records, the working frame, the circular axis,
// the cylinder and cone wrapping, snapping to the machine grid, arcs and the vector library.
//
// Matrices are 4x4 doubles, row by row, in the row-vector convention: a point (x, y, z, 1) is
// multiplied on the left. Changed-axis bits: 1 X, 2 Y, 4 Z, 8 arc centre X, 16 arc centre Y.
#pragma once
#include "driverapi.h"
#include "usicontext.h"

enum : int { kUsiBitX = 1, kUsiBitY = 2, kUsiBitZ = 4, kUsiBitI = 8, kUsiBitJ = 16 };

// 1 with ctx->code (or -1 for an unknown code) and the current point and centre updated; 0 at
// the end of the data or after a message (21 to 23, or 3 for a record with a value that is not a
// number, infinite or farther than 1e6 m), which also sets ctx->recordFailed.
int UsiGetNextRecord(UsiContext* ctx);
// Records read from the framework in blocks: UsiReadRecord is UsiGetNextRecord through the
// block, whose records are used in turn (`next` of `count`). A block starts empty ({}) and is
// dropped when the toolpath is read again from elsewhere (after a rewind).
constexpr int kUsiRecordBlock = 256;
struct UsiRecordBlock {
  int count = 0, next = 0;
  CUTRADATAKXV records[kUsiRecordBlock];
};
int UsiReadRecord(UsiContext* ctx, UsiRecordBlock* block);
// The lines next in the block while they are plain (no working frame, no circular axis, no
// damaged value), at most max: their points as UsiReadRecord would make them ctx->cur (the
// caller sets ctx->cur and ctx->code for the one it uses last); the count taken. Records taken
// back (block->next lowered) are read again.
int UsiTakeLines(UsiContext* ctx, UsiRecordBlock* block, double (*points)[3], int max);
// UsiGetNextRecord's work on a record read.
int UsiTakeRecord(UsiContext* ctx, const CUTRADATAKXV& record);
void UsiRecordToFrame(const UsiContext* ctx, double p[3]);
int UsiRecordToCircular(UsiContext* ctx, double p[3], int code);
void UsiCircularToFrame(const UsiContext* ctx, double p[3]);
// n = floor(v * a * b + 0.5); v := n / b / a; gives n / b.
double UsiToMachine(double* v, double a, double b);
int UsiMoveToMachine(UsiContext* ctx, double p[3]);
// The steps of a plain move's snap of axis k, as UsiMoveToMachine makes them outside the cylinder
// modes: the grid count of v, the machine position of a count (most machines count in whole
// increments, a factor of 1: the division is then the identity), and that position made the
// axis's (its bit when it changed). The snapped value is then macPos[k] / XyzVTM[k].
inline double UsiGridCount(const UsiContext* c, int k, double v) {
  const double x = v * c->scale[k] + 0.5;
  // floor(x) by the truncation below 2^52: x, a sum with +0.5, is never -0, so the truncation's
  // zero is floor's.
  if (__builtin_fabs(x) < 4503599627370496.0) {
    const double t = static_cast<double>(static_cast<long long>(x));
    return t > x ? t - 1 : t;
  }
  return __builtin_floor(x);
}
inline double UsiGridPos(const UsiContext* c, int k, double count) {
  const double mti = c->XyzMTI[k];
  return mti == 1 ? count : count / mti;
}
inline int UsiSetMachinePos(UsiContext* c, int k, double m) {
  if (m == c->macPos[k]) {
    c->macDelta[k] = 0;
    c->macChanged[k] = 0;
    return 0;
  }
  c->macDelta[k] = m - c->macPos[k];
  c->macPos[k] = m;
  c->macChanged[k] = 1;
  return 1 << k;
}
int UsiArcToMachine(UsiContext* ctx, double centre[2], double end[3]);

struct ArcInfo {
  double radius, sweep, startAngle, endAngle, length, startRadius;
};
// Odd dir: counter-clockwise. 1 when the end lies on the start (sweep 0).
int ArcGeometry(const double s[3], const double e[3], const double c[3], int dir, ArcInfo* arc);
// Step angle (sweep / n, 0 when n is 0) and the number of chords n.
double ArcSteps(double radius, double sweep, double cmin, double cmax, double sagitta, int* n);
// out[0], out[1] := the point of segment a-b at the height out[2].
void LineAtZ(const double a[3], const double b[3], double out[3]);
int MatFrameFromPoints(const double a[3], const double b[3], const double c[3], int mode, double frame[16],
                       double inverse[16]);

int VecNormalize(double v[3]);
void VecSub(const double a[3], const double b[3], double out[3]);  // out = b - a
double VecDot(const double a[3], const double b[3]);
void VecCross(const double a[3], const double b[3], double out[3]);
// Inline: a move copies and measures several vectors.
inline void VecCopy(const double from[3], double to[3]) {
  const double x = from[0], y = from[1], z = from[2];  // the two may overlap
  to[0] = x;
  to[1] = y;
  to[2] = z;
}
inline double Len3(double x, double y, double z) { return __builtin_sqrt(x * x + y * y + z * z); }
inline double Len2(double x, double y) { return __builtin_sqrt(x * x + y * y); }
void MatIdentity(double m[16]);
void MatTranslation(double m[16], double x, double y, double z);  // last row (-x, -y, -z, 1)
void MatFromAxes(double m[16], const double x[3], const double y[3], const double z[3]);
void MatCopy(const double from[16], double to[16]);
void MatApply(const double m[16], const double p[3], double out[3]);
void MatMul(const double first[16], const double second[16], double out[16]);  // first applied first
double FMod(double b, double c);
int UsiSameText(const char* a, const char* b);
