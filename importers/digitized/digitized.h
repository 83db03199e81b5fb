// The digitized-surface import: points measured by a probe, as a G-code program whose linear
// moves are the points or as a list of X Y Z lines, triangulated in plan (Delaunay) and sampled
// on a regular grid of the counts the program's "Digitized ISO" dialog asks for, which becomes
// one relief of the import's group.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

class CZone;

namespace digitized {

struct Point3 {
  double x, y, z;
};

enum class FileKind { gcode = 0, xyz = 1 };

// Progress and cancellation: `report` takes an integer percent and answers true when the user
// asked to stop.
struct Progress {
  void* context = nullptr;
  bool (*report)(void* context, int percent) = nullptr;
  bool Percent(int percent) const { return report && report(context, percent); }
};

// The file opened as text with its kind and length; null when it cannot be opened or its first
// line cannot be read. A path whose extension holds "ASC", or a first line holding "ASCIIXYZ"
// (any case, then passed over), makes an XYZ list.
FILE* OpenDigitizedFile(const char* path, FileKind& kind, long long& length);

// Reads the open file to its end and appends the points (metres); false when the user stopped.
bool ReadXyzPoints(FILE* file, long long length, std::vector<Point3>& points, const Progress& progress);
bool ReadIsoPoints(FILE* file, long long length, std::vector<Point3>& points, const Progress& progress);

// One G-code line: upper case without blanks, a 0 after every letter that no number follows.
std::string NormalizeIsoLine(const std::string& line);
// The G-code state: linear or rapid moves, absolute or incremental, the position (file units).
struct IsoState {
  bool linear = true;
  bool absolute = true;
  double x = 0, y = 0, z = 0;
};
// Interprets one normalised line; true with the recorded point (metres) when the line moved in
// linear mode.
bool InterpretIsoLine(const std::string& normalized, IsoState& state, Point3& recorded);

// The relief of the points: errors as the import shows them.
enum DigitizedError : int {
  kDigitizedCannotOpen = 2,    // the file cannot be opened or is empty
  kDigitizedTooFewPoints = 3,  // fewer than three points, or all of them on one line
  kDigitizedBadCounts = 4,     // grid counts outside 10 .. 10000
  kDigitizedFailed = 5,        // the triangulation could not place a point or a node
};
constexpr int kMinCount = 10, kMaxCount = 10000;

// The plan extent of the points: x min, y min, width, height; a range of no width is widened
// by 1 on each side.
void PointsExtent(const std::vector<Point3>& points, double box[4]);
// The corners of the triangle enclosing the box the points are triangulated in (at the marker
// height): 1.5 widths either side below the box and 1.5 heights above its middle.
void EnclosingTriangle(const double box[4], Point3 corners[3]);
// The plan Delaunay triangulation the sampling uses, of the corners and the points: triples of
// vertices counter-clockwise, 0 .. 2 the corners and 3 + i the point i (a point at the place of
// an earlier one is left out). 0 or kDigitizedFailed.
int TriangulatePlan(const std::vector<Point3>& points, const double box[4], std::vector<int>& triangles);
// Triangulates the points and samples the surface on nbX x nbY nodes over the box, into cells
// (column fastest; nodes outside the points' hull are left as they are). 0, the error, or -1
// when stopped.
int SampleSurface(const std::vector<Point3>& points, const double box[4], int nbX, int nbY, float* cells,
                  const Progress& progress);

// The whole import into the zone: 0, -1 when the user stopped, or the error.
int DigitizedImport(CZone* zone, const char* path, int nbX, int nbY, const Progress& progress);

}  // namespace digitized
