// The arithmetic of the machining dialog, kept apart from its window so that it can be checked on
// its own: the placement of the job on the machine, the checks of the Z levels and of the
// overflows, the proposed output file name and the colour record exchanged with the main
// program's colour-tool table. Lengths are metres.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace machdlg {

// An axis-aligned box: minimum x, y, z then maximum x, y, z.
struct Box {
  double min[3] = {0, 0, 0};
  double max[3] = {0, 0, 0};
};

// A 3 x 4 affine matrix stored row by row (m00 m01 m02 tx, m10 ...).
using Matrix = std::array<double, 12>;
Matrix Identity();
// a · b (b applied first).
Matrix Compose(const Matrix& a, const Matrix& b);
void Apply(const Matrix& m, const double in[3], double out[3]);

// The material box of the job's six material values (origin x, origin y, top z, size x, size y,
// thickness): x from min(x, x + size x) to the larger, y likewise, z from top - thickness to top.
Box MaterialBox(const double material[6]);

// The reference point of a choice: standard point k for 1 to 5, user point k - 6 (effective
// coordinates) for 7 to 11, else the origin. Points are indexed 0 to 5 as the machine file keeps
// them.
void ReferencePoint(int choice, const double stdPoints[6][3], const double userPoints[6][3], double out[3]);

// The placement T · R · M of the job on the machine for an orientation (0 to 7: 4 to 7 add a
// quarter turn about the material's centre; modulo 4: 1 mirrors x, 2 mirrors y, 3 both) and a
// reference choice (0 to 11; 0 and 6 do not translate). `point` is the reference point of the
// choice. A choice outside 1 to 11 is taken as 0 and written back.
Matrix ComputePlacement(const Box& material, int orientation, int& choice, const double point[3]);

// The two corners of the box through the matrix, smaller and larger per axis.
Box TransformBox(const Matrix& m, const Box& box);

// Z levels, in metres: the first failing test gives the string id of its message, else 0.
struct ZLevels {
  double zd = 0, zf = 0, zp = 0, zg = 0;
  double ini = 0, up = 0, tch = 0;  // z of the initial, end and tool-change positions
};
inline constexpr unsigned kIdsZApproach = 57353;
inline constexpr unsigned kIdsZToolChange = 57354;
inline constexpr unsigned kIdsZEnd = 57355;
inline constexpr unsigned kIdsZInitial = 57356;
inline constexpr unsigned kIdsZBetween = 57357;
inline constexpr unsigned kIdsZStart = 57358;
inline constexpr unsigned kIdsZBetweenRange = 57359;
unsigned CheckZLevels(const ZLevels& z);
// Limits of the Z between contours: low is the larger of zd and zf, high the smallest position
// height, raised to low (together with every position below low) when it lies below. Returns
// whether zp lies within [low, high].
bool CheckZBetweenContours(ZLevels& z, double& low, double& high);

// Overflow sides in reporting order.
enum Side { kXPlus, kXMinus, kYPlus, kYMinus, kZPlus, kZMinus };
struct Overflow {
  Side side;
  double amount;  // how far the contents pass the limit on that side: never negative
};
inline constexpr double kOverflowTolerance = 0.000001;
// The sides on which `contents` passes `limits` by more than the tolerance; Z only when asked.
std::vector<Overflow> FindOverflows(const Box& contents, const Box& limits, bool withZ);
const char* SideName(Side side);
// The table widened for a cylinder: the unrolled circumference |diameter| · pi replaces the
// maximum x (axis flag non-zero) or the minimum y (axis flag 0).
void WidenForCylinder(Box& table, double diameter, int axisFlag);

// The colour record of one colour of the main program's colour-tool table, as the dialog reads
// and writes it. Feeds are kept in metres per second here (the record holds metres per minute).
inline constexpr size_t kColourHeadSize = 16;
inline constexpr size_t kColourFixedSize = 584;
inline constexpr size_t kColourSliceSize = 24;
inline constexpr size_t kColourParamsSize = 456;
using ColourParams = std::array<unsigned char, kColourParamsSize>;

struct ColourValues {
  int kind = 0;        // record kind, 1 or 3
  int sliceCount = 1;  // 1 to 4
  double xyFeed[3] = {0, 0, 0};
  double zFeed[3] = {0, 0, 0};
  double dwell[4] = {-1.0, 0, 0, 0};  // leading value, then the three dwell times in seconds
  int spindle = 0, coolant = 0, auxA = 0, auxB = 0;
  double depth[4] = {0, 0, 0, 0};
  int xyChoice[4] = {0, 0, 0, 0};
  int zChoice[4] = {0, 0, 0, 0};
  int dwellChoice[4] = {0, 0, 0, 0};
};

// The kind of a record head (16 bytes): 1 or 3 when the head marks a usable record, else 0.
int ColourRecordKind(const unsigned char* head, size_t size);
// Reads the fixed part (584 bytes), gives the four slices depth 0 and the default choices
// (`defaults`: XY feed, Z feed, dwell), then reads the slices below the slice count that `size`
// holds. The slice count is limited to 1 to 4. The general part goes to `params`, cleared first.
// Returns false, leaving everything unchanged, when the record is shorter than its fixed part or
// its head unusable.
bool ReadColourRecord(const unsigned char* record, size_t size, const int defaults[3], ColourValues& values,
                      ColourParams& params);
// The record of the values: 584 + 24 × slice count bytes.
std::vector<unsigned char> BuildColourRecord(const ColourValues& values, const ColourParams& params);

// Little-endian field access.
int32_t GetI32(const unsigned char* p);
double GetF64(const unsigned char* p);
void PutI32(unsigned char* p, int32_t v);
void PutF64(unsigned char* p, double v);

}  // namespace machdlg
