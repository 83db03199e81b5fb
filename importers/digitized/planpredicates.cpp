// The exact stage of the plan predicates: each value as an expansion (a sum of doubles that do
// not overlap, smallest first, zeros removed), whose sign is the sign of its largest component.
// Only reached when the double computation cannot tell the sign (points on or very near one
// line or one circle), so it is written for clarity over speed, on fixed buffers.
#include "planpredicates.h"

namespace digitized {

namespace {

constexpr double kSplitter = 134217729.0;  // 2^27 + 1

inline void TwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  const double bv = x - a, av = x - bv;
  y = (a - av) + (b - bv);
}

// |a| >= |b|
inline void FastTwoSum(double a, double b, double& x, double& y) {
  x = a + b;
  y = b - (x - a);
}

inline void TwoDiff(double a, double b, double& x, double& y) {
  x = a - b;
  const double bv = a - x, av = x + bv;
  y = (a - av) + (bv - b);
}

inline void Split(double a, double& hi, double& lo) {
  const double c = kSplitter * a, big = c - a;
  hi = c - big;
  lo = a - hi;
}

inline void TwoProduct(double a, double b, double& x, double& y) {
  x = a * b;
  double ah, al, bh, bl;
  Split(a, ah, al);
  Split(b, bh, bl);
  const double err1 = x - ah * bh, err2 = err1 - al * bh, err3 = err2 - ah * bl;
  y = al * bl - err3;
}

// a - b exactly: one or two components.
int Difference(double a, double b, double* h) {
  double x, y;
  TwoDiff(a, b, x, y);
  if (y == 0) {
    h[0] = x;
    return 1;
  }
  h[0] = y;
  h[1] = x;
  return 2;
}

// h = e + f; h has room for elen + flen components.
int Sum(int elen, const double* e, int flen, const double* f, double* h) {
  int ei = 0, fi = 0, hi = 0;
  double q;
  if ((f[0] > e[0]) == (f[0] > -e[0]))
    q = e[ei++];
  else
    q = f[fi++];
  double sum, tail;
  while (ei < elen && fi < flen) {
    const double next = (f[fi] > e[ei]) == (f[fi] > -e[ei]) ? e[ei++] : f[fi++];
    TwoSum(q, next, sum, tail);
    q = sum;
    if (tail != 0) h[hi++] = tail;
  }
  while (ei < elen) {
    TwoSum(q, e[ei++], sum, tail);
    q = sum;
    if (tail != 0) h[hi++] = tail;
  }
  while (fi < flen) {
    TwoSum(q, f[fi++], sum, tail);
    q = sum;
    if (tail != 0) h[hi++] = tail;
  }
  if (q != 0 || hi == 0) h[hi++] = q;
  return hi;
}

// h = e * b; h has room for 2 elen components.
int Scale(int elen, const double* e, double b, double* h) {
  int hi = 0;
  double q, tail;
  TwoProduct(e[0], b, q, tail);
  if (tail != 0) h[hi++] = tail;
  for (int i = 1; i < elen; ++i) {
    double high, low, sum;
    TwoProduct(e[i], b, high, low);
    TwoSum(q, low, sum, tail);
    if (tail != 0) h[hi++] = tail;
    FastTwoSum(high, sum, q, tail);
    if (tail != 0) h[hi++] = tail;
  }
  if (q != 0 || hi == 0) h[hi++] = q;
  return hi;
}

// The largest expansion the predicates build: a product of 16 by 16 components.
constexpr int kMaxProduct = 512;

// h = e * f for elen, flen <= 16; h has room for 2 elen flen components.
int Product(int elen, const double* e, int flen, const double* f, double* h) {
  double part[32], buffer[kMaxProduct];
  int hlen = Scale(elen, e, f[0], h);
  for (int i = 1; i < flen; ++i) {
    const int plen = Scale(elen, e, f[i], part);
    for (int k = 0; k < hlen; ++k) buffer[k] = h[k];
    hlen = Sum(hlen, buffer, plen, part, h);
  }
  return hlen;
}

void Negate(int n, double* e) {
  for (int i = 0; i < n; ++i) e[i] = -e[i];
}

// h = a b - c d for expansions of at most two components; at most 16 components.
int CrossDifference(int alen, const double* a, int blen, const double* b, int clen, const double* c, int dlen,
                    const double* d, double* h) {
  double ab[8], cd[8];
  const int ablen = Product(alen, a, blen, b, ab);
  const int cdlen = Product(clen, c, dlen, d, cd);
  Negate(cdlen, cd);
  return Sum(ablen, ab, cdlen, cd, h);
}

}  // namespace

double OrientExact(double ax, double ay, double bx, double by, double cx, double cy) {
  double acx[2], acy[2], bcx[2], bcy[2], det[16];
  const int acxn = Difference(ax, cx, acx), acyn = Difference(ay, cy, acy);
  const int bcxn = Difference(bx, cx, bcx), bcyn = Difference(by, cy, bcy);
  const int n = CrossDifference(acxn, acx, bcyn, bcy, acyn, acy, bcxn, bcx, det);
  return det[n - 1];
}

double InCircleExact(double ax, double ay, double bx, double by, double cx, double cy, double dx, double dy) {
  double adx[2], ady[2], bdx[2], bdy[2], cdx[2], cdy[2];
  const int adxn = Difference(ax, dx, adx), adyn = Difference(ay, dy, ady);
  const int bdxn = Difference(bx, dx, bdx), bdyn = Difference(by, dy, bdy);
  const int cdxn = Difference(cx, dx, cdx), cdyn = Difference(cy, dy, cdy);
  // lift(u) = ux^2 + uy^2, at most 16 components.
  auto lift = [](int xn, const double* x, int yn, const double* y, double* h) {
    double xx[8], yy[8];
    const int xxn = Product(xn, x, xn, x, xx), yyn = Product(yn, y, yn, y, yy);
    return Sum(xxn, xx, yyn, yy, h);
  };
  double alift[16], blift[16], clift[16], across[16], bcross[16], ccross[16];
  const int aln = lift(adxn, adx, adyn, ady, alift), bln = lift(bdxn, bdx, bdyn, bdy, blift);
  const int cln = lift(cdxn, cdx, cdyn, cdy, clift);
  const int acn = CrossDifference(bdxn, bdx, cdyn, cdy, cdxn, cdx, bdyn, bdy, across);
  const int bcn = CrossDifference(cdxn, cdx, adyn, ady, adxn, adx, cdyn, cdy, bcross);
  const int ccn = CrossDifference(adxn, adx, bdyn, bdy, bdxn, bdx, adyn, ady, ccross);
  double aterm[kMaxProduct], bterm[kMaxProduct], cterm[kMaxProduct], ab[2 * kMaxProduct], det[3 * kMaxProduct];
  const int atn = Product(aln, alift, acn, across, aterm);
  const int btn = Product(bln, blift, bcn, bcross, bterm);
  const int ctn = Product(cln, clift, ccn, ccross, cterm);
  const int abn = Sum(atn, aterm, btn, bterm, ab);
  const int n = Sum(abn, ab, ctn, cterm, det);
  return det[n - 1];
}

}  // namespace digitized
