// The three strategies of a relief step: flat layers ("Slice"), surface bands from the top down
// ("Track") and one surface pass ("Finition"). Each cuts what it machines into regions, builds
// their zigzags and writes them region by region, so that only one region's paths are held.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gx/gxemptyheight.h"
#include "gx/gxscalar.h"
#include "pathra98engine.h"
#include "rilvanengine.h"

namespace {

// Turns a grid of permitted tool positions into written toolpaths. The shared cycle is to flood
// one region out of a bit mask into byte marks, let a zigzag use up the marks, clear them over the
// region's box and write the paths. Tracks and Finition empty the access mask A as they go while
// Slices only reads it, so on one shared mask Slices has to run first. Slices and Tracks also
// lower the stock G, but only under the older computation.
constexpr float kRilvanStratEmpty = kEmptyHeight;
// More layers than any relief is cut in: a thickness that gives them comes from a damaged record.
constexpr double kRilvanMaxLayers = 1e6;

// Both ends of the box are inclusive. The marks must go before the next region is zigzagged: a
// link walk also steps diagonally and could stray onto cells left over from a region that touches
// this one at a corner.
void RilvanClearBox(ZmByteGrid& Q, const int* box) {
  for (int i = box[0]; i <= box[2]; ++i) Q.SetColumnSpan(i, box[1], box[3], 0);
}

}  // namespace

int RilvanLayerCount(const CRilvanStep& step, int pass, float zmin, float zmax) {
  if (zmin > zmax) return 0;
  const float d = static_cast<float>(step.depth[pass]);
  if (!(d > 0.0f)) return 0;
  // "Track" bands start one thickness above the top; "Slice" layers at the top itself.
  const float top = pass ? static_cast<float>(zmax + static_cast<double>(d)) : zmax;
  const double span = static_cast<double>(top) - zmin;
  const double layers = span / d;
  // Levels closer than the heights' own float spacing coincide: such layers cut nothing new.
  const float resolution = FLT_EPSILON * std::max(std::fabs(zmin), std::fabs(zmax));
  // This has to precede the conversion to int, which is undefined for a value out of range. The
  // negated comparison also refuses a NaN quotient, which an infinite "Track" thickness gives.
  if (!std::isfinite(d) || !(layers <= kRilvanMaxLayers) || d < resolution) {
    kx_error("Relivo step refused: \"%s\" layers %g mm thick over %g mm of relief", pass ? "Track" : "Slice",
             d * 1000.0, (static_cast<double>(zmax) - zmin) * 1000.0);
    return -1;
  }
  // Truncation drops a partial last layer, so a remainder above the tolerance adds one. Heights 0
  // to 0.0025 at 0.001 span 2.5 thicknesses and give 3 "Slice" layers; a flat relief spans 0 and
  // gives none.
  int n = static_cast<int>(layers);
  if (pass == 0 && span - n * static_cast<double>(d) > 1e-7) ++n;
  if (pass == 1 && std::fabs(span - n * static_cast<double>(d)) > GxGetZero()) ++n;
  return n;
}

bool CRilvanEngine::Slices(T_stKxvWriter* writer, const ZmGrid& T, const ZmGrid& R, ZmGrid& G, ZmBitGrid& A,
                           const ZmStamp& S, const CRilvanStep& step, int m) {
  float zmin, zmax;
  R.GetMinMax(zmin, zmax);
  if (zmin > zmax) return true;
  const int n = RilvanLayerCount(step, 0, zmin, zmax);
  if (n < 0) return false;
  const float d = static_cast<float>(step.depth[0]);
  int nx, ny;
  T.GetSize(nx, ny);
  const float H = static_cast<float>(S.GetZRange());
  const float* t = T.GetData();
  ZmBitGrid B(nx, ny);
  ZmByteGrid Q(nx, ny);
  CRilvanPathList paths;
  const bool older = !RilvanNewComputation();
  for (int layer = 0; layer < n; ++layer) {
    // Escape is looked at every layer, those with no region to cut too.
    if (kx_test_break()) return false;
    // Counted from zmax each time, so rounding does not build up. With heights 0 to 0.0025 and d =
    // 0.001 the levels are 0.0015, 0.0005 and, raised from -0.0005, 0.
    float level = zmax - static_cast<float>(layer + 1) * d;
    if (level < zmin) level = zmin;
    B.Clear();
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i) {
        const float v = t[i + static_cast<size_t>(j) * nx];
        // T holds the tip height plus H, so v - H is where the tip rests on the relief. Only cells
        // where that is at or below the level can be cut flat without entering the relief.
        if (v != kRilvanStratEmpty && A.Get(i, j) && v - H <= level) B.Set(i, j, true);
      }
    // The last level is raised to zmin, so level + d can exceed zmax: heights 0 to 0.0004 at d =
    // 0.001 give a reference of 0.001.
    const double reference = level + d > zmax ? static_cast<double>(level + d) : static_cast<double>(zmax);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j) {
        if (!B.Get(i, j)) continue;
        int box[4];
        RilvanExtractRegion(B, Q, i, j, box, m);
        paths.clear();
        ZigzagFlat(paths, Q, box, level);
        RilvanClearBox(Q, box);
        if (kx_test_break()) return false;
        RilvanWritePaths(writer, paths, G, x0(), y0(), x1(), y1(), m_clearance, reference);
        // Carving follows writing because the approach moves must clear the stock as it stood
        // before this cut.
        if (older) RilvanCarvePaths(G, paths, S);
      }
  }
  return true;
}

bool CRilvanEngine::Tracks(T_stKxvWriter* writer, const ZmGrid& T, const ZmGrid& R, ZmGrid& G, ZmBitGrid& A,
                           const ZmStamp& S, const CRilvanStep& step, int m) {
  float zmin, zmax;
  R.GetMinMax(zmin, zmax);
  if (zmin > zmax) return true;
  const int n = RilvanLayerCount(step, 1, zmin, zmax);
  if (n < 0) return false;
  const float d = static_cast<float>(step.depth[1]);
  const float top = static_cast<float>(zmax + static_cast<double>(d));
  int nx, ny;
  T.GetSize(nx, ny);
  const float H = static_cast<float>(S.GetZRange());
  // Q keeps the region's marks for all of its bands. The zigzag overwrites the marks it travels,
  // so each band gets its own copy in `band`.
  ZmByteGrid Q(nx, ny), band(nx, ny);
  CRilvanPathList paths;
  const bool older = !RilvanNewComputation();
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      if (!A.Get(i, j)) continue;
      int box[4];
      RilvanExtractRegion(A, Q, i, j, box, m);
      for (int k = 0; k < n; ++k) {
        if (kx_test_break()) return false;
        // With heights 0 to 0.0025 and d = 0.001 the bands are 0.0025 to 0.0035, 0.0015 to 0.0025,
        // 0.0005 to 0.0015, and a last one lifted to 0 to 0.001, which keeps its full thickness by
        // overlapping the one above.
        float lo = top - static_cast<float>(k + 1) * d, hi = lo + d;
        if (lo < zmin) {
          lo = zmin;
          hi = zmin + d;
        }
        bool any = false;
        for (int c = box[0]; c <= box[2]; ++c)
          for (int r = box[1]; r <= box[3]; ++r) {
            const uint8_t q = Q.Get(c, r);
            if (q != 1 && q != 2) continue;
            const float v = T.GetZ(c, r);
            if (v == kRilvanStratEmpty) continue;
            const float tip = v - H;
            // Both limits are inclusive, so a tip exactly on a shared limit belongs to two bands.
            if (tip < lo || tip > hi) continue;
            if (older && !RilvanHasMaterial(G, S, c, r, tip)) continue;
            band.Set(c, r, q);
            any = true;
          }
        if (!any) continue;
        paths.clear();
        ZigzagSurface(T, H, paths, band, box);
        RilvanClearBox(band, box);
        if (kx_test_break()) return false;
        RilvanWritePaths(writer, paths, G, x0(), y0(), x1(), y1(), m_clearance, hi);
        if (older) RilvanCarvePaths(G, paths, S);
      }
      RilvanClearBox(Q, box);
    }
  return true;
}

bool CRilvanEngine::Finition(T_stKxvWriter* writer, const ZmGrid& T, const ZmGrid& R, ZmGrid& G, ZmBitGrid& A,
                             const ZmStamp& S, int m) {
  float zmin, zmax;
  R.GetMinMax(zmin, zmax);
  int nx, ny;
  T.GetSize(nx, ny);
  const float H = static_cast<float>(S.GetZRange());
  ZmByteGrid Q(nx, ny);
  CRilvanPathList paths;
  for (int i = 0; i < nx; ++i)
    for (int j = 0; j < ny; ++j) {
      if (!A.Get(i, j)) continue;
      int box[4];
      RilvanExtractRegion(A, Q, i, j, box, m);
      paths.clear();
      // With a single pass over the region, Q itself can be used up and needs no copy.
      ZigzagSurface(T, H, paths, Q, box);
      RilvanClearBox(Q, box);
      if (kx_test_break()) return false;
      RilvanWritePaths(writer, paths, G, x0(), y0(), x1(), y1(), m_clearance, zmax);
    }
  return true;
}
