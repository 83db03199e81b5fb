// The embossing die's section profile: Bezier curve, samples, tool compensation and the table
// the die computation reads.
#include "generation/embossprofile.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "bdotool.h"
#include "pathra98engine.h"
#include "records/sequencerecords.h"

namespace {

struct EmbossingTable {
  double* values = nullptr;
  int count = 0;
  double length = 0.0;  // metres
};

EmbossingTable& EmbossingCurrentTable() {
  static EmbossingTable table;
  return table;
}

const double kEmbossingParallel = 1e-10;
// A footprint row wider than this many pitches on either side of the axis is no tool.
const double kEmbossingMaxHalfRow = 1e6;
// More sample and footprint column pairs than any die profile needs: a damaged record.
const double kEmbossingMaxPairs = 1e9;

// The centre row of the tool's footprint at the cell pitch (millimetres): the height of the
// tool's surface above its tip at each column's distance from the axis, empty (false) at and
// beyond the radius; 2 x int(radius / pitch) + 3 columns, the axis in the middle one. Empty
// when the radius is no length (not a number, negative) or beyond the widest row.
std::vector<double> EmbossingFootprintRow(const TOutil& t, double pitch, std::vector<char>& defined) {
  const double radius = t.Diametre / 2.0 * 1000.0;
  const double half = radius / pitch;
  defined.clear();
  if (!(radius >= 0.0 && half < kEmbossingMaxHalfRow)) return {};
  T_stToolProfile profile;
  tool_profile_init(&profile, 0, radius, t.Angle * 180.0 / 3.141592653589793, t.Troncature * 1000.0,
                    t.RayonConge * 1000.0);
  const int columns = 2 * static_cast<int>(half) + 3;
  const int centre = columns / 2;
  std::vector<double> row(columns, 0.0);
  defined.assign(columns, 0);
  for (int j = 0; j < columns; ++j) {
    const double rho = std::fabs(static_cast<double>(j - centre)) * pitch;
    if (j != centre && rho >= radius) continue;
    const double h = tool_profile_height_at(&profile, rho);
    if (!(h < KX_PROFILE_BEYOND)) continue;
    // Within a conical tool's flat tip the surface is the tip itself.
    row[j] = h > 0.0 ? h : 0.0;
    defined[j] = 1;
  }
  return row;
}

}  // namespace

double QuadBezierProfileAt(double y0, double y1, double y2, double x1, double x2, double x) {
  double t;
  const double a = x2 - 2.0 * x1;
  if (std::fabs(a) < 1e-10) {
    t = x1 != 0.0 ? x / (2.0 * x1) : 0.0;
  } else {
    double d = x1 * x1 - 2.0 * x * x1 + x * x2;
    if (d < 0.0) d = 0.0;
    const double s = std::sqrt(d);
    const double t1 = -(x1 + s) / a, t2 = (s - x1) / a;
    t = std::fabs(t1 - 0.5) < std::fabs(t2 - 0.5) ? t1 : t2;
  }
  if (t >= 1.0) t = 1.0;
  if (t <= 0.0) t = 0.0;
  const double u = 1.0 - t;
  return u * u * y0 + 2.0 * u * t * y1 + t * t * y2;
}

void EmbossingProfileKnee(double L, double H, double a1, double a2, double* x, double* z) {
  const double d = std::sin(a1) * std::sin(a2) - std::cos(a1) * std::cos(a2);
  if (std::fabs(d) < kEmbossingParallel) {
    *x = L / 2.0;
    *z = -H / 2.0;
    return;
  }
  const double g = (L * std::sin(a2) - H * std::cos(a2)) / d;
  *x = g * std::sin(a1);
  *z = -g * std::cos(a1);
}

double* BuildEmbossingProfile(const C1OPFerParamPcr& record, double step, int* n) {
  *n = 0;
  const double L = record.TotalLength;
  const double H = record.GetPasses().HauteurTotale;
  // 0.005 / 0.00001 is 499.99999999999994 in doubles: the count meant is 500.
  const double samples = step > 0.0 ? L / step * (1.0 + 1e-12) : -1.0;
  if (!(samples >= 0.0 && samples <= 1e7) || !std::isfinite(H)) return nullptr;
  // At least both ends, so that the samples have a spacing.
  const int count = samples < 2.0 ? 2 : static_cast<int>(samples);
  // The tool's tip follows the highest height at which its surface stays on or above the curve
  // everywhere it covers; a footprint that is no tool, or one that would take longer than any
  // die needs over these samples, gives no table.
  BdOTool tool;
  record.GetTool(tool, 0);
  std::vector<char> defined;
  const std::vector<double> S = EmbossingFootprintRow(*tool.GetToolData(), step * 1000.0, defined);
  const int columns = static_cast<int>(S.size()), centre = columns / 2;
  if (columns == 0 || static_cast<double>(count) * std::min(columns, count) > kEmbossingMaxPairs) return nullptr;
  double mx, mz;
  EmbossingProfileKnee(L, H, record.Angle1, record.Angle2, &mx, &mz);
  std::vector<double> raw(count);
  for (int i = 0; i < count; ++i) {
    const double x = i * L / (count - 1);
    raw[i] = 1000.0 * QuadBezierProfileAt(0.0, mz, -H, mx, L, x);
  }
  // Columns before the first sample cover height 0 and columns after the last one the last
  // sample: of each lot only the lowest footprint height counts. lowestBefore[j] is the lowest
  // over the defined columns below j, lowestAfter[j] from j on (infinite without any).
  const double none = std::numeric_limits<double>::infinity();
  std::vector<double> lowestBefore(columns + 1, none), lowestAfter(columns + 1, none);
  for (int j = 0; j < columns; ++j)
    lowestBefore[j + 1] = defined[j] ? std::min(lowestBefore[j], S[j]) : lowestBefore[j];
  for (int j = columns - 1; j >= 0; --j)
    lowestAfter[j] = defined[j] ? std::min(lowestAfter[j + 1], S[j]) : lowestAfter[j + 1];
  double* result = new double[count];
  for (int i = 0; i < count; ++i) {
    // Columns first..last lie over samples (k = i + j - centre within 0..count - 1).
    const int first = std::max(0, centre - i), last = std::min(columns - 1, centre + count - 1 - i);
    double best = -1e30;
    // An infinite lowest height (no such column) gives a candidate of -inf or NaN: never taken.
    if (0.0 - lowestBefore[first] > best) best = 0.0 - lowestBefore[first];
    for (int j = first; j <= last; ++j) {
      if (!defined[j]) continue;
      const double p = raw[i + j - centre];
      if (p - S[j] > best) best = p - S[j];
    }
    if (raw[count - 1] - lowestAfter[last + 1] > best) best = raw[count - 1] - lowestAfter[last + 1];
    result[i] = best;
  }
  *n = count;
  return result;
}

void EmbossingProfileInstall(double* table, int n, double totalLength) {
  EmbossingProfileRelease();
  EmbossingTable& t = EmbossingCurrentTable();
  t.values = table;
  t.count = table ? n : 0;
  t.length = totalLength;
}

void EmbossingProfileRelease() {
  EmbossingTable& t = EmbossingCurrentTable();
  delete[] t.values;
  t = EmbossingTable();
}

double EmbossingProfileHeightAt(double x) {
  const EmbossingTable& t = EmbossingCurrentTable();
  if (!t.values || t.count < 1) return 0.0;
  const double xm = x / 1000.0;
  const int n = t.count;
  if (xm <= 0.0) return 0.0;
  if (xm >= t.length || n < 2) return t.values[n - 1];
  const int i0 = static_cast<int>((n - 1) * xm / t.length);
  if (i0 >= n - 1) return t.values[n - 1];
  const int i1 = i0 + 1;
  const double x0 = i0 * t.length / (n - 1), x1 = i1 * t.length / (n - 1);
  return (t.values[i1] * (xm - x0) + t.values[i0] * (x1 - xm)) / (x1 - x0);
}
