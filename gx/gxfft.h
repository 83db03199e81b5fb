// In-place discrete transforms of power-of-two lengths, without work tables or trigonometric
// calls: the caller passes the cosine and sine of the transform's base angle (wr, wi), every other
// twiddle factor comes from recurrences, and the sign of wi selects the direction (case 1 for
// wi >= 0, case 2 for wi < 0).
//
//   GxCdft  n doubles = n/2 complex values, seed (cos(pi/N), +-sin(pi/N)), N = n/2:
//           X[k] = sum x[j] exp(+-2 pi i jk/N).
//   GxRdft  seed (cos(pi/n), +-sin(pi/n)): forward real DFT packed as a[2k] = R[k], a[2k+1] = I[k],
//           a[1] = R[n/2]; backward the unscaled inverse.
//   GxDdct  seed (cos(pi/(2n)), +-sin(pi/(2n))): case 1 C[k] = sum a[j] cos(pi j (k+1/2)/n),
//           case 2 C[k] = sum a[j] cos(pi (j+1/2) k/n).
//   GxDdst  same seed; the matching sine transforms.
//   GxDfct  seed (cos(pi/n), sin(pi/n)) on a[0..n]: C[k] = sum_{j=0..n} a[j] cos(pi jk/n).
//   GxDfst  same seed on a[0..n-1]: S[k] = sum_{j=1..n-1} a[j] sin(pi jk/n); a[0] = 0.
//
// n must be a power of two, at least 2. Other lengths are outside the contract: they assert in
// debug builds and leave the array untouched otherwise.
#pragma once

void GxCdft(int n, double wr, double wi, double* a);
void GxRdft(int n, double wr, double wi, double* a);
void GxDdct(int n, double wr, double wi, double* a);
void GxDdst(int n, double wr, double wi, double* a);
void GxDfct(int n, double wr, double wi, double* a);
void GxDfst(int n, double wr, double wi, double* a);

// True when n is a power of two and at least 2.
bool GxIsFftLength(int n);
