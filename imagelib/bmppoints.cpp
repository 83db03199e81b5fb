// Point tools of the image library.
#include "imagelib/bmppoints.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

int BmpIntPoint::IsNeighbour(const BmpIntPoint& other) const {
  return std::abs(x - other.x) <= 1 && std::abs(y - other.y) <= 1 ? 1 : 0;
}

int BmpIntPoint::Equals(const BmpIntPoint& other) const { return x == other.x && y == other.y ? 1 : 0; }

double BmpIntPoint::Distance(const BmpIntPoint& other) const {
  const long long dx = x - other.x, dy = y - other.y;
  return std::sqrt(static_cast<double>(dx * dx + dy * dy));
}

namespace {
// Truncation toward zero, except that a value a rounding error away from a whole number is that
// number: cos(pi / 2) is 6e-17, not 0, and would turn a quarter turn's 3 into 2.9999999 and 2.
int Truncate(double v) {
  const double whole = std::round(v);
  return static_cast<int>(std::fabs(v - whole) < 1e-9 ? whole : v);
}
}  // namespace

BmpIntPoint RotatePoint(const BmpIntPoint& point, double angle, const BmpIntPoint& centre) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = point.x - centre.x, dy = point.y - centre.y;
  return {Truncate(centre.x + dx * c - dy * s), Truncate(centre.y + dx * s + dy * c)};
}

int IsClockwiseTurn(int x1, int y1, int x2, int y2, int x3, int y3) {
  const long long cross = static_cast<long long>(x2 - x1) * (y3 - y1) - static_cast<long long>(y2 - y1) * (x3 - x1);
  return cross < 1 ? 1 : 0;
}

BmpIntRect GetBoundingBox(const BmpPointArray& points) {
  BmpIntRect box{INT_MAX, INT_MAX, 0, 0};
  for (const BmpIntPoint& p : points) {
    box.left = std::min(box.left, p.x);
    box.top = std::min(box.top, p.y);
    box.right = std::max(box.right, p.x);
    box.bottom = std::max(box.bottom, p.y);
  }
  return box;
}

int CheckRepeats(const BmpPointArray& points) {
  BmpIntPoint remembered{-10, -10};
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      if (points[i] != points[j]) continue;
      if (remembered.IsNeighbour(points[i])) return 0;
      remembered = points[i];
    }
  return 1;
}

void RasterizeLineInto(int x1, int y1, int x2, int y2, BmpPointArray& points) {
  points.clear();
  // Steps along the major axis (y for a steep line), the minor one following the error term.
  const bool steep = std::abs(static_cast<long long>(x2) - x1) < std::abs(static_cast<long long>(y2) - y1);
  int major1 = steep ? y1 : x1, minor1 = steep ? x1 : y1, major2 = steep ? y2 : x2, minor2 = steep ? x2 : y2;
  if (major2 < major1) std::swap(major1, major2), std::swap(minor1, minor2);
  auto store = [&points, steep](int major, int minor) {
    points.push_back({static_cast<uint16_t>(steep ? minor : major), static_cast<uint16_t>(steep ? major : minor)});
  };
  const int step = minor1 < minor2 ? 1 : -1;
  const long long run = static_cast<long long>(major2) - major1, rise = std::abs(static_cast<long long>(minor2) - minor1);
  long long d = 2 * rise - run;
  int minor = minor1;
  store(major1, minor1);
  for (int major = major1 + 1; major <= major2; ++major) {
    if (d >= 0) {
      minor += step;
      d += 2 * (rise - run);
    } else {
      d += 2 * rise;
    }
    store(major, minor);
  }
}

BmpPointArray RasterizeLine(int x1, int y1, int x2, int y2) {
  BmpPointArray points;
  points.reserve(2 * (static_cast<size_t>(std::abs(static_cast<long long>(x2) - x1)) +
                      static_cast<size_t>(std::abs(static_cast<long long>(y2) - y1))) + 1);
  RasterizeLineInto(x1, y1, x2, y2, points);
  return points;
}

namespace {
// Matches text against a pattern of literal characters and "%d" conversions the way the C
// library's scanner does (a conversion skips white space and takes an optional sign and at least
// one digit), without its overflow: a number beyond an int ends the match. Returns the numbers
// read.
int ScanNumbers(const char* text, const char* pattern, int values[2]) {
  int read = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      ++p;
      while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
      bool negative = false;
      if (*text == '+' || *text == '-') negative = *text++ == '-';
      if (*text < '0' || *text > '9') return read;
      long long v = 0;
      for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        if (v > 2147483648LL) return read;
      }
      if (negative) v = -v;
      if (v > INT_MAX) return read;
      values[read++] = static_cast<int>(v);
    } else if (*text++ != *p) {
      return read;
    }
  }
  return read;
}
}  // namespace

BmpPolylineArray ReadPlotterPolylines(const char* path) {
  BmpPolylineArray result;
  std::FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return result;
  BmpPointArray current;
  char line[1024];
  // A line is read up to its line feed, at most 1023 characters a time, as the C library's line
  // reader does; the carriage return of a DOS line stays in it.
  while (std::fgets(line, sizeof line, file)) {
    const size_t length = std::strlen(line);
    if (length && line[length - 1] == '\n') line[length - 1] = '\0';
    if (line[0] == '\0' || std::strncmp(line, "IN;", 3) == 0) continue;
    int values[2] = {0, 0};
    if (ScanNumbers(line, "PU;PA%d,%d;PD;", values) >= 1) {
      current.clear();
    } else if (ScanNumbers(line, "PA%d,%d", values) == 2) {
      current.push_back({values[0] / 2, values[1] / 2});
    } else if (std::strncmp(line, "PU;", 3) == 0) {
      result.push_back(current);
      current.clear();
    }
  }
  std::fclose(file);
  return result;
}

namespace {
int Channel(int colour, int shift) { return colour >> shift & 0xFF; }

// The point of edge a-b on the bound: a fraction t / d of the way from a toward b in the other
// coordinate and in each colour channel, integers truncating toward zero.
BmpColorPoint Interp(const BmpColorPoint& a, const BmpColorPoint& b, long long t, long long d, int bound, bool rows) {
  auto along = [t, d](long long from, long long to) { return static_cast<int>(t * (to - from) / d + from); };
  BmpColorPoint p;
  if (rows) {
    p.x = along(a.x, b.x);
    p.y = bound;
  } else {
    p.x = bound;
    p.y = along(a.y, b.y);
  }
  p.colour = along(Channel(a.colour, 16), Channel(b.colour, 16)) << 16 |
             along(Channel(a.colour, 8), Channel(b.colour, 8)) << 8 | along(Channel(a.colour, 0), Channel(b.colour, 0));
  return p;
}

// One pass: the polygon clipped to 0 <= coordinate < size, rows (y) or columns (x).
BmpColorPointList ClipPass(const BmpColorPointList& in, int size, bool rows) {
  const int n = in.GetCount();
  BmpColorPointList out(2 * n, 100);
  auto at = [rows](const BmpColorPoint& p) { return static_cast<long long>(rows ? p.y : p.x); };
  const long long last = size - 1;
  auto inside = [last](long long v) { return v >= 0 && v <= last; };
  for (int i = 0; i < n; ++i) {
    const BmpColorPoint& pi = in[i];
    const BmpColorPoint& pj = in[(i + 1) % n];
    const long long vi = at(pi), vj = at(pj);
    if (!inside(vi)) {
      if (vi != vj && inside(vj))
        out.Append(vi < 0 ? Interp(pi, pj, vi, vi - vj, 0, rows) : Interp(pi, pj, vi - last, vi - vj, size - 1, rows));
    } else {
      out.Append(pi);
    }
    if (!inside(vj) && vj != vi && inside(vi))
      out.Append(vj < 0 ? Interp(pj, pi, vj, vj - vi, 0, rows) : Interp(pj, pi, vj - last, vj - vi, size - 1, rows));
  }
  return out;
}
}  // namespace

BmpColorPointList ClipColorPolygon(const BmpColorPointList& polygon, int width, int height) {
  if (polygon.GetCount() == 0) return polygon;
  return ClipPass(ClipPass(polygon, height, true), width, false);
}
