// Transforms after the split-radix-free, table-free scheme: a radix-2 complex transform, a real
// transform built on it, cosine and sine transforms built on the real one, and the symmetric
// transforms built on those. Twiddles come from second-order recurrences
// w[j+1] = w[j-1] + 2 i sin(step) w[j], started from the caller's seed.
#include "gxfft.h"

#include <cassert>

#include "gxscalar.h"

// Clearing the lowest set bit leaves 0 only for a power of two: 8 & 7 is 0, but 12 & 11 is 8. The
// first test rejects 0, 1 and negative lengths.
bool GxIsFftLength(int n) { return n >= 2 && (n & (n - 1)) == 0; }

namespace {

// Bit-reversal permutation of n reals.
void BitrvReal(int n, double* a) {
  // j is i with its bits mirrored, counted up by carrying from the top bit down: for n = 8 it runs
  // 0, 4, 2, 6, 1, 5, 3, 7. The test i < j swaps each pair once; a second swap would undo the
  // first.
  for (int i = 0, j = 0; i < n; ++i) {
    if (i < j) GxSwap(a[i], a[j]);
    int bit = n >> 1;
    while (bit >= 1 && (j & bit)) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
}

// Bit-reversal permutation of nc complex values.
void BitrvComplex(int nc, double* a) {
  for (int i = 0, j = 0; i < nc; ++i) {
    if (i < j) {
      GxSwap(a[2 * i], a[2 * j]);
      GxSwap(a[2 * i + 1], a[2 * j + 1]);
    }
    int bit = nc >> 1;
    while (bit >= 1 && (j & bit)) {
      j ^= bit;
      bit >>= 1;
    }
    j |= bit;
  }
}

// Works in place on n doubles, that is n / 2 complex values stored as (re, im). Sums go to the
// first half of a block and twiddled differences to the second, which leaves the results
// bit-reversed until the last step. The seed is the cosine and sine of 2 pi/n; the sign of wi sets
// the direction.
void Cdft(int n, double wr, double wi, double* a) {
  for (int m = n; m >= 8; m >>= 1) {
    // The angle is doubled before its first use: for n = 8 a seed of pi/4 becomes pi/2, giving the
    // twiddles 1 and i. Each later stage halves the block and doubles the angle again.
    const double t = 1 - 2 * wi * wi;
    wi = 2 * wr * wi;
    wr = t;
    const int half = m >> 1;  // doubles in half a block
    const double ss = 2 * wi;
    double w0r = 1, w0i = 0, w1r = wr, w1i = wi;
    for (int j = 0; j < half; j += 4) {  // two complex positions per pass
      for (int b = 0; b < n; b += m) {
        double* p = a + b + j;
        double* q = p + half;
        double xr = p[0] - q[0], xi = p[1] - q[1];
        p[0] += q[0];
        p[1] += q[1];
        q[0] = w0r * xr - w0i * xi;
        q[1] = w0r * xi + w0i * xr;
        xr = p[2] - q[2];
        xi = p[3] - q[3];
        p[2] += q[2];
        p[3] += q[3];
        q[2] = w1r * xr - w1i * xi;
        q[3] = w1r * xi + w1i * xr;
      }
      const double n0r = w0r - ss * w1i, n0i = w0i + ss * w1r;  // w[j+2]
      // Uses the n0 pair just computed, so the order of these two lines matters.
      const double n1r = w1r - ss * n0i, n1i = w1i + ss * n0r;  // w[j+3]
      w0r = n0r;
      w0i = n0i;
      w1r = n1r;
      w1i = n1i;
    }
  }
  // Blocks of two complex values need only the twiddle 1, hence no products.
  if (n >= 4) {
    for (int b = 0; b < n; b += 4) {
      const double xr = a[b] - a[b + 2], xi = a[b + 1] - a[b + 3];
      a[b] += a[b + 2];
      a[b + 1] += a[b + 3];
      a[b + 2] = xr;
      a[b + 3] = xi;
    }
  }
  if (n > 4) BitrvComplex(n >> 1, a);
}

// Real-to-complex rotations over the mirrored pairs (a[j], a[n - j]); wr, wi is the real
// transform's seed with wi >= 0. backward selects the inverse rotation.
void RftPass(int n, double wr, double wi, double* a, bool backward) {
  const int nq = n >> 2;
  if (nq < 2) return;
  const double cr = 1 - 2 * wi * wi, ci = 2 * wi * wr;  // step angle 2 pi/n
  const double ss = 2 * ci;
  double c0 = 1, s0 = 0, c1 = cr, s1 = ci;
  // The middle value, k = nq, is left out because its angle is pi/2, where both weights are 0. The
  // callers treat a[0] and a[1] themselves.
  for (int k = 1; k < nq; ++k) {
    const double wkr = 0.5 - 0.5 * s1;
    const double wki = backward ? -0.5 * c1 : 0.5 * c1;
    const int j = 2 * k, kk = n - j;
    const double xr = a[j] - a[kk], xi = a[j + 1] + a[kk + 1];
    const double yr = wkr * xr - wki * xi, yi = wkr * xi + wki * xr;
    a[j] -= yr;
    a[j + 1] -= yi;
    a[kk] += yr;
    a[kk + 1] -= yi;
    const double c2 = c0 - ss * s1, s2 = s0 + ss * c1;
    c0 = c1;
    s0 = s1;
    c1 = c2;
    s1 = s2;
  }
}

// Forward real transform without the final (a[0], a[1]) combination.
void RdftForwardCore(int n, double wr, double wi, double* a) {
  Cdft(n, 1 - 2 * wi * wi, 2 * wi * wr, a);
  RftPass(n, wr, wi, a, false);
}

// Backward real transform without the initial (a[0], a[1]) split; wi < 0.
void RdftBackwardCore(int n, double wr, double wi, double* a) {
  RftPass(n, wr, -wi, a, true);
  Cdft(n, 1 - 2 * wi * wi, 2 * wi * wr, a);
}

// Rotation of the cosine (sine) transform over the pairs (a[j], a[n - j]) with angles pi j/(2n);
// wi >= 0. The twiddles (cos - sin, cos + sin)/2 follow from the seed by recurrence.
template <bool Sine>
void RotationPass(int n, double wr, double wi, double* a) {
  const int m = n >> 1;
  const double ss = 2 * wi;
  double z0r = 0.5, z0i = 0.5;
  double z1r = 0.5 * (wr - wi), z1i = 0.5 * (wr + wi);
  for (int j = 1; j < m; ++j) {
    double& x = Sine ? a[n - j] : a[j];
    double& y = Sine ? a[j] : a[n - j];
    const double t = z1i * x - z1r * y;
    x = z1r * x + z1i * y;
    y = t;
    const double z2r = z0r - ss * z1i, z2i = z0i + ss * z1r;
    z0r = z1r;
    z0i = z1i;
    z1r = z2r;
    z1i = z2i;
  }
  // The middle element is its own mirror, so it is scaled once, outside the pair loop.
  a[m] *= z1i;  // cos(pi/4)
}

bool Checked(int n) {
  assert(GxIsFftLength(n) && "transform length must be a power of two, at least 2");
  // Where assert is compiled out, a bad length still gives false and the callers return with the
  // array untouched.
  return GxIsFftLength(n);
}

}  // namespace

void GxCdft(int n, double wr, double wi, double* a) {
  if (!Checked(n)) return;
  Cdft(n, wr, wi, a);
}

void GxRdft(int n, double wr, double wi, double* a) {
  if (!Checked(n)) return;
  if (wi >= 0) {
    RdftForwardCore(n, wr, wi, a);
    // a[0] and a[1] hold the sums of the even and odd inputs. The lowest and highest frequency
    // terms are both real, so they share the first two slots.
    const double xi = a[0] - a[1];
    a[0] += a[1];
    a[1] = xi;
  } else {
    // Undoes the forward combination: (3, 1) came from (2, 1) and becomes that again. A forward
    // and a backward pass together multiply the data by n / 2.
    a[1] = 0.5 * (a[0] - a[1]);
    a[0] -= a[1];
    RdftBackwardCore(n, wr, wi, a);
  }
}

void GxDdct(int n, double wr, double wi, double* a) {
  if (!Checked(n)) return;
  if (n == 2) {
    if (wi >= 0) {
      const double t = wr * a[1];
      a[1] = a[0] - t;
      a[0] += t;
    } else {
      const double t = a[0] - a[1];
      a[0] += a[1];
      a[1] = wr * t;
    }
    return;
  }
  const double w2r = 1 - 2 * wi * wi, w2i = 2 * wi * wr;  // the real transform's seed
  if (wi < 0) {
    const double xr = a[n - 1];
    // Runs downwards because each pass overwrites a[j + 1], which the pass before has already
    // read; the first such slot, a[n - 1], is saved in xr.
    for (int j = n - 2; j >= 2; j -= 2) {
      a[j + 1] = a[j] - a[j - 1];
      a[j] += a[j - 1];
    }
    a[1] = a[0] - xr;
    a[0] += xr;
    RdftBackwardCore(n, w2r, w2i, a);
    RotationPass<false>(n, wr, -wi, a);
  } else {
    RotationPass<false>(n, wr, wi, a);
    RdftForwardCore(n, w2r, w2i, a);
    const double xr = a[0] - a[1];
    a[0] += a[1];
    for (int j = 2; j < n; j += 2) {
      a[j - 1] = a[j] - a[j + 1];
      a[j] += a[j + 1];
    }
    // Stored last, since the loop still reads a[n - 1] in its final pass.
    a[n - 1] = xr;
  }
}

void GxDdst(int n, double wr, double wi, double* a) {
  if (!Checked(n)) return;
  if (n == 2) {
    if (wi >= 0) {
      const double t = wr * a[1];
      // a[0] carries the sine term of index n, whose sine is 1 at the first output and -1 at the
      // second.
      const double a0 = a[0];
      a[0] = t + a0;
      a[1] = t - a0;
    } else {
      const double s1 = wr * (a[0] + a[1]);
      a[0] = a[0] - a[1];
      a[1] = s1;
    }
    return;
  }
  const double w2r = 1 - 2 * wi * wi, w2i = 2 * wi * wr;
  if (wi < 0) {
    const double xr = a[n - 1];
    for (int j = n - 2; j >= 2; j -= 2) {
      a[j + 1] = -a[j] - a[j - 1];
      a[j] -= a[j - 1];
    }
    a[1] = a[0] + xr;
    a[0] -= xr;
    RdftBackwardCore(n, w2r, w2i, a);
    RotationPass<true>(n, wr, -wi, a);
  } else {
    RotationPass<true>(n, wr, wi, a);
    RdftForwardCore(n, w2r, w2i, a);
    const double xr = a[0] - a[1];
    a[0] += a[1];
    for (int j = 2; j < n; j += 2) {
      a[j - 1] = -a[j] - a[j + 1];
      a[j] -= a[j + 1];
    }
    a[n - 1] = -xr;
  }
}

void GxDfct(int n, double wr, double wi, double* a) {
  if (!Checked(n)) return;
  int m = n >> 1;
  // Folds the n + 1 values a[0] to a[n]: differences in front feed the odd outputs, sums behind,
  // in reverse order, form the same problem at half the length.
  for (int j = 0; j < m; ++j) {
    const int k = n - j;
    const double xr = a[j] + a[k];
    a[j] -= a[k];
    a[k] = xr;
  }
  double an = a[n];
  while (m >= 2) {
    GxDdct(m, wr, wi, a);
    const double t = 1 - 2 * wi * wi;
    wi *= 2 * wr;
    wr = t;
    // Kept bit-reversed so that the closing permutation of all n values puts each odd output in
    // its place.
    BitrvReal(m, a);
    const int mh = m >> 1;
    double xi = a[m];
    a[m] = a[0];
    a[0] = an - xi;
    an += xi;
    // Moves the finished outputs up to a[m + j] while folding the sums stored there into the
    // front.
    for (int j = 1; j < mh; ++j) {
      const int k = m - j;
      const double xr = a[m + k];
      xi = a[m + j];
      a[m + j] = a[j];
      a[m + k] = a[k];
      a[j] = xr - xi;
      a[k] = xr + xi;
    }
    const double xr = a[mh];
    a[mh] = a[m + mh];
    a[m + mh] = xr;
    m = mh;
  }
  // For n = 2 the input (1, 2, 3) is folded to (-2, 2, 4) and ends here as (6, -2, 2).
  const double xi = a[1];
  a[1] = a[0];
  a[0] = an + xi;
  a[n] = an - xi;
  BitrvReal(n, a);
}

void GxDfst(int n, double wr, double wi, double* a) {
  if (!Checked(n)) return;
  int m = n >> 1;
  for (int j = 1; j < m; ++j) {
    const int k = n - j;
    const double xr = a[j] - a[k];
    a[j] += a[k];
    a[k] = xr;
  }
  // The middle input has no partner and goes to a[0], where GxDdst expects its term of index m.
  // The incoming a[0] is ignored.
  a[0] = a[m];
  while (m >= 2) {
    GxDdst(m, wr, wi, a);
    const double t = 1 - 2 * wi * wi;
    wi *= 2 * wr;
    wr = t;
    BitrvReal(m, a);
    const int mh = m >> 1;
    for (int j = 1; j < mh; ++j) {
      const int k = m - j;
      const double xr = a[m + k];
      const double xi = a[m + j];
      a[m + j] = a[j];
      a[m + k] = a[k];
      a[j] = xr + xi;
      a[k] = xr - xi;
    }
    // Each slot is overwritten only after its value has been moved on, so these three lines must
    // keep their order.
    a[m] = a[0];
    a[0] = a[m + mh];
    a[m + mh] = a[mh];
    m = mh;
  }
  a[1] = a[0];
  a[0] = 0;
  BitrvReal(n, a);
}
