// Point tools of the image library: records carrying a colour or shading values with the
// position and their growable lists, integer-point tests, rotation about a centre, the bounding
// box and repeat test of point arrays, a Bresenham line into a point array, the clipping of a
// colour-carrying polygon to the image rectangle, the reader of polylines written as plotter
// commands, and point-defined lines and frames on a painter.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "imagelib/bmpgeom.h"

class QPainter;

// A position and a packed colour 0x00RRGGBB.
struct BmpColorPoint {
  int x = 0, y = 0;
  int colour = 0;
};

// The per-vertex record of the shaded and textured fills: source coordinates (u, v), a fourth
// value and a colour in three channels.
struct BmpVertexRecord {
  int x = 0, y = 0;
  uint16_t u = 0, v = 0;
  int w = 0, red = 0, green = 0, blue = 0;
};

// A growable array of plain records with the library's growth rule: when an append makes the
// count reach the capacity, the array grows to count + growth and the growth doubles.
template <typename Record>
class BmpRecordList {
 public:
  // A capacity below 1 gives no array until the first append.
  explicit BmpRecordList(int capacity = 10, int growth = 10) : m_capacity(capacity > 0 ? capacity : 0), m_growth(growth) {
    if (m_capacity) m_elements.reset(new Record[static_cast<size_t>(m_capacity)]);
  }
  BmpRecordList(const BmpRecordList& other) : BmpRecordList(0, other.m_growth) { *this = other; }
  BmpRecordList& operator=(const BmpRecordList& other) {
    if (this == &other) return *this;
    m_growth = other.m_growth;
    if (m_capacity < other.m_count) Reallocate(other.m_count + other.m_growth);
    m_count = other.m_count;
    if (m_count) std::memcpy(m_elements.get(), other.m_elements.get(), sizeof(Record) * static_cast<size_t>(m_count));
    return *this;
  }
  void Append(const Record& record) {
    if (m_count >= m_capacity) Reallocate(m_count + (m_growth > 0 ? m_growth : 1));
    m_elements[static_cast<size_t>(m_count++)] = record;
    if (m_count == m_capacity) {
      Reallocate(m_count + (m_growth > 0 ? m_growth : 1));
      m_growth *= 2;
    }
  }
  void Clear() { m_count = 0; }
  int GetCount() const { return m_count; }
  int GetCapacity() const { return m_capacity; }
  int GetGrowth() const { return m_growth; }
  // The caller keeps the index below the count.
  const Record& operator[](int i) const { return m_elements[static_cast<size_t>(i)]; }
  Record& operator[](int i) { return m_elements[static_cast<size_t>(i)]; }

 private:
  void Reallocate(int capacity) {
    std::unique_ptr<Record[]> grown(new Record[static_cast<size_t>(capacity)]);
    if (m_count) std::memcpy(grown.get(), m_elements.get(), sizeof(Record) * static_cast<size_t>(m_count));
    m_elements = std::move(grown);
    m_capacity = capacity;
  }
  std::unique_ptr<Record[]> m_elements;
  int m_count = 0;
  int m_capacity = 0;
  int m_growth = 10;
};

using BmpColorPointList = BmpRecordList<BmpColorPoint>;
using BmpVertexRecordList = BmpRecordList<BmpVertexRecord>;
// An open list of integer points (a polyline closes the same list into a ring).
using BmpPointArray = BmpPolyline;

// Rectangle of a point array's bounding box.
struct BmpIntRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const BmpIntRect&) const = default;
};

// The point turned by angle (radians, counter-clockwise) about the centre, coordinates truncated
// toward zero; a value a rounding error short of a whole number counts as that number.
BmpIntPoint RotatePoint(const BmpIntPoint& point, double angle, const BmpIntPoint& centre);
// 1 when the turn from (x1, y1) over (x2, y2) to (x3, y3) is clockwise or straight.
int IsClockwiseTurn(int x1, int y1, int x2, int y2, int x3, int y3);
inline int SignOf(int a) { return a < 0 ? -1 : 1; }
// (min x, min y, max x, max y); the maxima start at 0, so negative points report 0, and an empty
// array (2147483647, 2147483647, 0, 0).
BmpIntRect GetBoundingBox(const BmpPointArray& points);
// 0 when a point occurs three times or more, or when two repeated points found one after the
// other lie within a pixel of each other; else 1.
int CheckRepeats(const BmpPointArray& points);
// The Bresenham points from one end to the other, both included, each coordinate reduced to
// 16 unsigned bits; the same points whichever end comes first.
BmpPointArray RasterizeLine(int x1, int y1, int x2, int y2);
void RasterizeLineInto(int x1, int y1, int x2, int y2, BmpPointArray& points);
// The polylines of a text file of plotter commands, coordinates halved; an unreadable file and
// lines it does not know give nothing.
BmpPolylineArray ReadPlotterPolylines(const char* path);
// The closed polygon clipped to 0 <= x < width, 0 <= y < height, rows first, colours
// interpolated where edges cross the bounds.
BmpColorPointList ClipColorPolygon(const BmpColorPointList& polygon, int width, int height);

// Lines through points on a painter: a segment, a rectangle outline of five points, and the
// same outline in a grey 1-pixel pen that exclusive-ors the surface (drawn twice it is gone).
void DrawPointLine(QPainter& painter, const BmpIntPoint& p1, const BmpIntPoint& p2);
void DrawPointFrame(QPainter& painter, const BmpIntPoint& p1, const BmpIntPoint& p2);
void DrawXorFrame(QPainter& painter, const BmpIntPoint& p1, const BmpIntPoint& p2);
