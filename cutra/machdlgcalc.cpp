// The machining dialog's arithmetic: placement, checks, output name, colour record.
#include "machdlgcalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>


namespace machdlg {

// A Matrix is three rows of four, row by row: entries 3, 7 and 11 hold the x, y and z translation,
// and the fourth row 0 0 0 1 is implied.
Matrix Identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}; }

// The result applies b first, then a. As the last row is implied, a's own translation has to be
// added separately, in column 3 only.
Matrix Compose(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double v = 0;
      for (int k = 0; k < 3; ++k) v += a[i * 4 + k] * b[k * 4 + j];
      if (j == 3) v += a[i * 4 + 3];
      r[i * 4 + j] = v;
    }
  }
  return r;
}

// The result is built in r before it is copied, so in and out may be the same array.
void Apply(const Matrix& m, const double in[3], double out[3]) {
  double r[3];
  for (int i = 0; i < 3; ++i) r[i] = m[i * 4] * in[0] + m[i * 4 + 1] * in[1] + m[i * 4 + 2] * in[2] + m[i * 4 + 3];
  for (int i = 0; i < 3; ++i) out[i] = r[i];
}

// Material holds a corner in 0 to 2 and the sizes in 3 to 5. The x and y sizes may be negative, so
// the ends are sorted. Z is the top face and the thickness goes down from it: top 0 and thickness
// 20 give -20 to 0.
Box MaterialBox(const double material[6]) {
  Box b;
  b.min[0] = std::min(material[0], material[0] + material[3]);
  b.max[0] = std::max(material[0], material[0] + material[3]);
  b.min[1] = std::min(material[1], material[1] + material[4]);
  b.max[1] = std::max(material[1], material[1] + material[4]);
  b.min[2] = material[2] - material[5];
  b.max[2] = material[2];
  return b;
}

// Row 0 of both tables is never read: choices 1 to 5 take standard rows 1 to 5, choices 7 to 11
// take user rows 1 to 5. Any other choice, 0 and 6 included, gives the origin.
void ReferencePoint(int choice, const double stdPoints[6][3], const double userPoints[6][3], double out[3]) {
  const double* p = nullptr;
  if (choice >= 1 && choice <= 5) p = stdPoints[choice];
  else if (choice >= 7 && choice <= 11) p = userPoints[choice - 6];
  for (int i = 0; i < 3; ++i) out[i] = p ? p[i] : 0.0;
}

// Builds one matrix that mirrors, then turns, then shifts the chosen reference point of the
// material onto point. The choice is also an output: a value outside 1 to 11 comes back as 0, and
// 0 and 6 mean no shift.
Matrix ComputePlacement(const Box& material, int orientation, int& choice, const double point[3]) {
  const double cx = (material.min[0] + material.max[0]) / 2;
  const double cy = (material.min[1] + material.max[1]) / 2;
  Box box = material;
  Matrix r = Identity();
  if (orientation >= 4) {
    // (x, y) -> (cx + cy - y, cy - cx + x): a quarter turn counter-clockwise about the centre.
    r = {0, -1, 0, cx + cy, 1, 0, 0, cy - cx, 0, 0, 1, 0};
    // The shift below needs the box as it lies after the turn. A box of 0 to 100 by 0 to 40 has
    // its centre at (50, 20); corner (0, 0) goes to (70, -30) and (100, 40) to (30, 70), so the
    // box becomes 30 to 70 by -30 to 70.
    const double corners[4][3] = {{material.min[0], material.min[1], 0},
                                  {material.max[0], material.min[1], 0},
                                  {material.min[0], material.max[1], 0},
                                  {material.max[0], material.max[1], 0}};
    for (int i = 0; i < 4; ++i) {
      double t[3];
      Apply(r, corners[i], t);
      if (i == 0) {
        box.min[0] = box.max[0] = t[0];
        box.min[1] = box.max[1] = t[1];
      } else {
        box.min[0] = std::min(box.min[0], t[0]);
        box.max[0] = std::max(box.max[0], t[0]);
        box.min[1] = std::min(box.min[1], t[1]);
        box.max[1] = std::max(box.max[1], t[1]);
      }
    }
  }
  Matrix m = Identity();
  // The double modulo keeps a negative orientation within 0 to 3: -1 gives 3. Bit 1 mirrors x and
  // bit 2 mirrors y, both about the centre, so the box stays the same and needs no update.
  const int mirror = ((orientation % 4) + 4) % 4;
  if (mirror & 1) {
    m[0] = -1;
    m[3] = 2 * cx;
  }
  if (mirror & 2) {
    m[5] = -1;
    m[7] = 2 * cy;
  }
  if (choice < 1 || choice > 11) choice = 0;
  Matrix t = Identity();
  if (choice != 0 && choice != 6) {
    const int k = choice <= 5 ? choice : choice - 6;
    double rx = 0, ry = 0;
    switch (k) {
      case 1: rx = box.min[0]; ry = box.min[1]; break;
      case 2: rx = box.max[0]; ry = box.min[1]; break;
      case 3: rx = box.max[0]; ry = box.max[1]; break;
      case 4: rx = box.min[0]; ry = box.max[1]; break;
      // The centre is the fixed point of both the mirrors and the turn, so the untransformed one
      // serves.
      default: rx = cx; ry = cy; break;
    }
    t[3] = point[0] - rx;
    t[7] = point[1] - ry;
    // In z the top of the material lands on the point, whichever corner is chosen.
    t[11] = point[2] - box.max[2];
  }
  return Compose(t, Compose(r, m));
}

// Two opposite corners are enough only while the matrix maps axes onto axes, as mirrors and
// quarter turns do. The sorting is needed because those can swap the ends.
Box TransformBox(const Matrix& m, const Box& box) {
  double a[3], b[3];
  Apply(m, box.min, a);
  Apply(m, box.max, b);
  Box out;
  for (int i = 0; i < 3; ++i) {
    out.min[i] = std::min(a[i], b[i]);
    out.max[i] = std::max(a[i], b[i]);
  }
  return out;
}

// Returns the message id of the first broken rule, or 0. The order kept is zf <= zd <= zp, with zp
// not above ini, up or tch; equal levels pass.
unsigned CheckZLevels(const ZLevels& z) {
  if (z.zf > z.zd) return kIdsZStart;
  if (z.zd > z.zp) return kIdsZBetween;
  if (z.zp > z.ini) return kIdsZInitial;
  if (z.zp > z.up) return kIdsZEnd;
  if (z.zp > z.tch) return kIdsZToolChange;
  if (z.zg < 0) return kIdsZApproach;
  return 0;
}

// Gives the range allowed for zp and tells whether zp lies in it. Levels below the cut are raised
// in z itself: with zd 2, zf 0, ini 5, up 1 and tch 10, up becomes 2 and the range shrinks to 2 to
// 2. zp is never changed.
bool CheckZBetweenContours(ZLevels& z, double& low, double& high) {
  low = std::max(z.zd, z.zf);
  high = std::min({z.ini, z.up, z.tch});
  if (high < low) {
    high = low;
    for (double* p : {&z.ini, &z.up, &z.tch})
      if (*p < low) *p = low;
  }
  return !(z.zp < low || z.zp > high);
}

// The tolerance only decides whether a side is reported; the amount is the full excess. One axis
// can report both sides. The side numbers, 2a for plus and 2a + 1 for minus, must match the order
// of names in SideName.
std::vector<Overflow> FindOverflows(const Box& contents, const Box& limits, bool withZ) {
  std::vector<Overflow> out;
  const int axes = withZ ? 3 : 2;
  for (int a = 0; a < axes; ++a) {
    if (contents.max[a] > limits.max[a] + kOverflowTolerance)
      out.push_back({static_cast<Side>(2 * a), contents.max[a] - limits.max[a]});
    if (contents.min[a] < limits.min[a] - kOverflowTolerance)
      out.push_back({static_cast<Side>(2 * a + 1), limits.min[a] - contents.min[a]});
  }
  return out;
}

const char* SideName(Side side) {
  static const char* const kNames[] = {"X+", "X-", "Y+", "Y-", "Z+", "Z-"};
  return kNames[side];
}

// The unrolled circumference replaces the table's extent on one axis: x keeps its minimum, y its
// maximum. Diameter 100 gives about 314.16.
void WidenForCylinder(Box& table, double diameter, int axisFlag) {
  const double circumference = std::fabs(diameter) * 3.141592653589793;
  if (axisFlag != 0) table.max[0] = table.min[0] + circumference;
  else table.min[1] = table.max[1] - circumference;
}

// Assembled byte by byte, lowest first, so neither the host's byte order nor the pointer's
// alignment matters.
int32_t GetI32(const unsigned char* p) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(p[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

double GetF64(const unsigned char* p) {
  uint64_t u = 0;
  for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}

void PutI32(unsigned char* p, int32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(static_cast<uint32_t>(v) >> (8 * i));
}

void PutF64(unsigned char* p, double v) {
  uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) p[i] = static_cast<unsigned char>(u >> (8 * i));
}

// The null and size tests must come before the first read. Kinds other than 1 and 3 count as no
// record.
int ColourRecordKind(const unsigned char* head, size_t size) {
  if (!head || size < kColourHeadSize || GetI32(head) != 1) return 0;
  const int kind = GetI32(head + 4);
  return kind == 1 || kind == 3 ? kind : 0;
}

// Where the kept general values of the record lie in the parameter block.
namespace {
// One table drives both reading and writing, so the two directions cannot drift apart. Offsets and
// sizes are in bytes.
struct Kept {
  size_t record, block, size;
};
constexpr Kept kKept[] = {{24, 8, 4}, {32, 16, 8}, {40, 24, 8}, {48, 32, 256}, {304, 288, 40}};
}  // namespace

// Works on a copy, so a refused record leaves values and params untouched.
bool ReadColourRecord(const unsigned char* record, size_t size, const int defaults[3], ColourValues& values,
                      ColourParams& params) {
  const int kind = ColourRecordKind(record, size);
  if (!kind || size < kColourFixedSize) return false;
  ColourValues v = values;
  v.kind = kind;
  // Clamped because the slice arrays have four entries.
  v.sliceCount = std::clamp(GetI32(record + 476), 1, 4);
  v.spindle = GetI32(record + 568);
  v.coolant = GetI32(record + 572);
  v.auxA = GetI32(record + 576);
  v.auxB = GetI32(record + 580);
  for (int i = 0; i < 3; ++i) {
    // Feeds are stored sixty times larger than they are held: 1200 in the record becomes 20 here,
    // and BuildColourRecord multiplies back.
    v.xyFeed[i] = GetF64(record + 480 + 8 * i) / 60;
    v.zFeed[i] = GetF64(record + 504 + 8 * i) / 60;
  }
  for (int i = 0; i < 4; ++i) v.dwell[i] = GetF64(record + 528 + 8 * i);
  for (int i = 0; i < 4; ++i) {
    v.depth[i] = 0;
    v.xyChoice[i] = defaults[0];
    v.zChoice[i] = defaults[1];
    v.dwellChoice[i] = defaults[2];
  }
  for (int i = 0; i < v.sliceCount; ++i) {
    const size_t at = kColourFixedSize + kColourSliceSize * i;
    // A record cut short keeps the defaults for its absent slices, while sliceCount stays as read.
    if (at + kColourSliceSize > size) break;
    v.depth[i] = GetF64(record + at);
    v.xyChoice[i] = GetI32(record + at + 8);
    v.zChoice[i] = GetI32(record + at + 12);
    v.dwellChoice[i] = GetI32(record + at + 16);
  }
  params.fill(0);
  if (GetI32(record + 16) == 1) {
    PutI32(params.data(), 1);
    int general = GetI32(record + 20);
    // A 3 in either place forces both to 3.
    if (v.kind == 3 || general == 3) general = v.kind = 3;
    PutI32(params.data() + 4, general);
    for (const Kept& k : kKept) std::memcpy(params.data() + k.block, record + k.record, k.size);
    params[32 + 255] = 0;  // the tool name ends within its 256 bytes
  }
  values = v;
  return true;
}

std::vector<unsigned char> BuildColourRecord(const ColourValues& values, const ColourParams& params) {
  const int count = std::clamp(values.sliceCount, 1, 4);
  std::vector<unsigned char> r(kColourFixedSize + kColourSliceSize * count, 0);
  PutI32(&r[0], 1);
  PutI32(&r[4], values.kind);
  PutI32(&r[8], static_cast<int32_t>(568 + kColourSliceSize * count));
  // With a zeroed parameter block this flag is 0, and ReadColourRecord then ignores the kept
  // values.
  PutI32(&r[16], GetI32(params.data()));
  PutI32(&r[20], GetI32(params.data() + 4));
  for (const Kept& k : kKept) std::memcpy(&r[k.record], params.data() + k.block, k.size);
  PutI32(&r[472], 1);
  PutI32(&r[476], count);
  for (int i = 0; i < 3; ++i) {
    PutF64(&r[480 + 8 * i], values.xyFeed[i] * 60);
    PutF64(&r[504 + 8 * i], values.zFeed[i] * 60);
  }
  for (int i = 0; i < 4; ++i) PutF64(&r[528 + 8 * i], values.dwell[i]);
  PutI32(&r[568], values.spindle);
  PutI32(&r[572], values.coolant);
  PutI32(&r[576], values.auxA);
  PutI32(&r[580], values.auxB);
  for (int i = 0; i < count; ++i) {
    unsigned char* s = &r[kColourFixedSize + kColourSliceSize * i];
    PutF64(s, values.depth[i]);
    PutI32(s + 8, values.xyChoice[i]);
    PutI32(s + 12, values.zChoice[i]);
    PutI32(s + 16, values.dwellChoice[i]);
  }
  return r;
}

}  // namespace machdlg
