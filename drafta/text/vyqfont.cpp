/*
 * Loads a vector font file, unscrambles it with the key byte from its header and turns glyph
 * records into curve outlines or device drawing. CVyqFontEngine::Select takes the font data from
 * FontDataCache or has Load read and check the file. From then on each glyph request goes through
 * SelectGlyph, which leaves currentRecord pointing into dataBlock, and VyqGlyphMetrics or
 * VyqGlyphDecode reads that record. Those two trust the offsets and divisors in a record, so
 * VyqGlyphCheck must have accepted it first, as Load makes sure. Header and tables are scrambled
 * little-endian fields; glyph records, once unscrambled, are big-endian.
 */
#include "text/vyqfont.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "shell/installservices.h"
#include "text/fontfiles.h"
#include "text/glyphdraw.h"
#include "ui/dc.h"
#include "win/codepage.h"
#include "win/installroot.h"
#include "win/profile.h"

// The Be readers copy raw bytes and then swap them unconditionally, which gives the right value
// only on a little-endian host. The Le readers build their values by shifts and would work
// anywhere.
static_assert(std::endian::native == std::endian::little, "the readers assume a little-endian host");

namespace {

// Header positions in bytes. The two size fields count bytes, not entries, and are scrambled like
// the name; the key and format bytes are read as they stand.
constexpr int kHeaderSize = 64;
constexpr int kNameOffset = 0;
constexpr int kNameUnits = 14;
constexpr int kDirectorySizeOffset = 38;
constexpr int kKerningSizeOffset = 42;
constexpr int kKeyOffset = 51;
constexpr int kFormatOffset = 52;
constexpr int kRecordHeader = 22;    // code, size, two block offsets, four zeros
constexpr int kMetricsSize = 52;
constexpr int kOutlineHeader = 18;

constexpr double kPi = 3.14159265358979323846;

// ---- big-endian fields of the glyph records
uint16_t BeU16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return static_cast<uint16_t>(SwapInt16(static_cast<int16_t>(v)));
}
int16_t BeS16(const uint8_t* p) { return static_cast<int16_t>(BeU16(p)); }
int32_t BeS32(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return SwapInt32(v);
}
uint32_t BeU32(const uint8_t* p) { return static_cast<uint32_t>(BeS32(p)); }
float BeF32(const uint8_t* p) {
  float v;
  std::memcpy(&v, p, 4);
  return SwapFloat32(v);
}

// ---- little-endian scrambled fields of the header and tables
uint8_t Plain(const uint8_t* p, uint8_t key) { return VyqUnscramble(*p, key); }
// Each byte is unscrambled by itself before the bytes are joined, so the key must be applied here
// and not to the finished value.
uint16_t LeU16(const uint8_t* p, uint8_t key) {
  return static_cast<uint16_t>(Plain(p, key) | (Plain(p + 1, key) << 8));
}
uint32_t LeU32(const uint8_t* p, uint8_t key) {
  return static_cast<uint32_t>(LeU16(p, key)) | (static_cast<uint32_t>(LeU16(p + 2, key)) << 16);
}

// Operand bytes of an outline element.
int OperandSize(int opcode) {
  // The checker and the decoder both step through an outline by these sizes, so they must match
  // what the decoder reads. An opcode not listed has no operands, and the walk goes on right after
  // its two bytes.
  switch (opcode) {
    case 1:
    case 4:
    case 5:
      return 4;
    case 2:
    case 3:
      return 20;
    case 6:
      return 24;
    default:
      return 0;
  }
}

// The UTF-16 name block (little-endian, at most 14 units, ends at a 0), unscrambled, as UTF-8.
std::string NameFromBlock(const uint8_t* block, uint8_t key) {
  uint8_t plain[2 * kNameUnits];
  for (int i = 0; i < 2 * kNameUnits; ++i) plain[i] = VyqUnscramble(block[i], key);
  return FontNameFromUtf16(plain, kNameUnits);
}

// The whole file; false when it cannot be read or is beyond any font's size.
bool ReadFontFile(const char* path, std::vector<uint8_t>* out) {
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  // A failed ftell gives -1, which the range test rejects before the value can become a huge
  // unsigned size.
  const long size = ok ? std::ftell(f) : -1;
  ok = ok && size >= 0 && size <= CVyqFontData::kMaximumSize && std::fseek(f, 0, SEEK_SET) == 0;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = std::fread(out->data(), 1, out->size(), f) == out->size();
  }
  std::fclose(f);
  if (!ok) out->clear();
  return ok;
}

// The design-unit frame of a glyph: x' = (x - x0) / u, y' = (y - y0) / u.
struct Frame {
  // u is not 0 for a record that passed VyqGlyphCheck; every coordinate is divided by it.
  double u;
  double x0;
  double y0;
};

// The origin lies half the glyph's width field to the right of design x = 0. The halving is done
// in integers before the conversion: a width of 501 gives x0 = 250, not 250.5.
Frame GlyphFrame(const uint8_t* record) {
  const uint8_t* metrics = record + BeU32(record + 10);
  return Frame{static_cast<double>(BeS16(metrics + 8)), static_cast<double>(BeU16(metrics + 28) / 2),
               static_cast<double>(BeS32(metrics + 16))};
}

// The homogeneous control point of a rational cubic element, computed in single precision as
// the format has it: (w·((x·w)/w - x0)/u, w·((y·w)/w - y0)/u, w).
void CubicControl(const uint8_t* p, const Frame& f, float* hx, float* hy, float* w) {
  // The file holds x·w, y·w and w. With x·w = 6, w = 2, x0 = 1 and u = 4, x is 3, its framed value
  // (3 - 1) / 4 = 0.5, and hx = 1. A weight of 0 would divide by zero, which is why VyqGlyphCheck
  // runs this same function on each control point.
  const float xw = BeF32(p), yw = BeF32(p + 4);
  *w = BeF32(p + 8);
  const float u = static_cast<float>(f.u);
  *hx = *w * ((xw / *w - static_cast<float>(f.x0)) / u);
  *hy = *w * ((yw / *w - static_cast<float>(f.y0)) / u);
}

// Where the decoder draws: the curve, the device or both.
struct Output {
  // Held by reference, so the transform must outlive this object. Either target may be null and is
  // then skipped.
  const CGlyphTransform& t;
  CCourbe* curve;
  HDC dc;

  CVect3D Map(const CVect3D& p) const { return CVect3D(t.X(p.x, p.y), t.Y(p.x, p.y), 0.0); }
  // A weighted point (x·w, y·w, z·w, w) through t.
  CVect4D MapWeighted(const CVect4D& h) const {
    // The transform takes plain coordinates, so the weight is divided out first and multiplied
    // back afterwards. The weight itself does not change.
    const double x = h.x / h.w, y = h.y / h.w;
    return CVect4D(t.X(x, y) * h.w, t.Y(x, y) * h.w, h.z, h.w);
  }
  POINT Device(const CVect3D& p) const { return GlyphDevicePoint(t, p.x, p.y); }
  void MoveTo(const CVect3D& p) const {
    if (curve) curve->MoveTo(Map(p));
    if (dc) {
      const POINT d = Device(p);
      dc->MoveTo(d.x, d.y);
    }
  }
  void LineTo(const CVect3D& p) const {
    if (curve) curve->LineTo(Map(p), 0);
    if (dc) {
      const POINT d = Device(p);
      dc->LineTo(d.x, d.y);
    }
  }
  // (control, end) pairs of conics in glyph space.
  void Conics(const CVect4D* points, int count) const {
    // The points come in pairs; an odd one left at the end is ignored.
    for (int i = 0; i + 1 < count; i += 2) {
      const CVect4D& k = points[i];
      const CVect4D& e = points[i + 1];
      if (curve) curve->RationalCurve2To(MapWeighted(k), MapWeighted(e), 0);
      if (dc) GlyphConicTo(dc, Device(k.GetPoint3D()), k.w, Device(e.GetPoint3D()));
    }
  }
};

}  // namespace

// --------------------------------------------------------------------------- byte order

int16_t SwapInt16(int16_t value) {
  // The shifts are done on unsigned values, so that a negative input does not drag its sign bits
  // into the result.
  const auto v = static_cast<uint16_t>(value);
  return static_cast<int16_t>(static_cast<uint16_t>((v >> 8) | (v << 8)));
}

int32_t SwapInt32(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  return static_cast<int32_t>((v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24));
}

float SwapFloat32(float value) {
  int32_t bits;
  // memcpy carries the bit pattern across unchanged; a cast would convert the number instead.
  std::memcpy(&bits, &value, 4);
  bits = SwapInt32(bits);
  float out;
  std::memcpy(&out, &bits, 4);
  return out;
}

// --------------------------------------------------------------------------- glyph records

int VyqGlyphCheck(const uint8_t* record, uint64_t available) {
  // available is the number of bytes from the record to the end of the block that holds it. Sizes
  // and offsets are widened to 64 bits so that sums cannot wrap: in 32 bits, 0xFFFFFFFF + 52 would
  // come out as 51 and pass the test below.
  if (!record || available < kRecordHeader) return 0;
  const uint64_t size = BeU32(record + 2);
  if (size < kRecordHeader || size > available) return 0;
  const uint64_t outlineAt = BeU32(record + 6);
  const uint64_t metricsAt = BeU32(record + 10);
  if (metricsAt + kMetricsSize > size || outlineAt + kOutlineHeader > size) return 0;
  const uint8_t* metrics = record + metricsAt;
  if (BeS16(metrics + 8) == 0) return 0;  // the design unit divides every coordinate
  const uint8_t* outline = record + outlineAt;
  const uint64_t blockSize = BeU32(outline);
  if (blockSize < kOutlineHeader || outlineAt + blockSize > size) return 0;
  const Frame frame = GlyphFrame(record);
  // The first element's offset counts from the start of the outline block. An offset equal to
  // blockSize is accepted and means a glyph without any outline.
  uint64_t at = BeU32(outline + 4);
  if (at > blockSize) return 0;
  // Each turn moves on by at least the two opcode bytes, so the walk ends even when every opcode
  // is unknown.
  while (at < blockSize) {
    if (at + 2 > blockSize) return 0;
    const int opcode = BeU16(outline + at);
    at += 2;
    const int operands = OperandSize(opcode);
    if (at + operands > blockSize) return 0;
    if (opcode == 6) {
      for (int i = 0; i < 2; ++i) {
        float hx, hy, w;
        // The quotients are tested as well as the products, because the decoder divides the
        // weighted coordinates by w again when it maps the point.
        CubicControl(outline + at + 12 * i, frame, &hx, &hy, &w);
        if (w == 0.0f || !std::isfinite(w) || !std::isfinite(hx) || !std::isfinite(hy) ||
            !std::isfinite(hx / w) || !std::isfinite(hy / w))
          return 0;
      }
    }
    at += operands;
  }
  return 1;
}

// Results are fractions of the design unit, and all three pointers are required. With u = 1000 and
// fields of -50 (at 12), 600 (at 28) and 650 (at 20), the left bearing is 0.05, the width 0.6 and
// the right bearing 0.65 - 0.6 = 0.05; the three add up to 0.7.
void VyqGlyphMetrics(const uint8_t* record, double* leftBearing, double* width, double* rightBearing) {
  const uint8_t* metrics = record + BeU32(record + 10);
  const double u = BeS16(metrics + 8);
  const double wb = BeU16(metrics + 28);
  *leftBearing = -static_cast<double>(BeS32(metrics + 12)) / u;
  *width = wb / u;
  *rightBearing = static_cast<double>(BeS32(metrics + 20)) / u - *width;
}

// Drawing lags one element behind reading. Opcodes 2, 3, 4 and 6 only record data; the piece is
// drawn when the next point with opcode 1 or 5 supplies its end, and its shape is chosen by the
// opcode just before that. For 1 A, 2 M, 1 B the arc is drawn on reading B, from A (p3) to B (s),
// M being p2. Either target and either bearing pointer may be null.
void VyqGlyphDecode(const uint8_t* record, const CGlyphTransform& t, int /*format*/, CCourbe* curve, HDC dc,
                    double* leftBearing, double* rightBearing) {
  const uint8_t* outline = record + BeU32(record + 6);
  const uint8_t* metrics = record + BeU32(record + 10);
  const Frame frame = GlyphFrame(record);
  if (leftBearing) *leftBearing = -static_cast<double>(BeS32(metrics + 12)) / frame.u;
  if (rightBearing)
    *rightBearing = static_cast<double>(BeS32(metrics + 20)) / frame.u - BeU16(metrics + 28) / frame.u;
  auto point = [&](const uint8_t* p) {
    return CVect3D((BeS16(p) - frame.x0) / frame.u, (BeS16(p + 2) - frame.y0) / frame.u, 0.0);
  };

  const Output out{t, curve, dc};
  CVect3D s, p2, p3, centre;
  int mark1 = 0, mark2 = 0;
  CVect4D control1, control2;
  int previous = -1;
  // True while no contour is open: the next point with opcode 1 or 5 then moves instead of
  // drawing.
  bool pending = true;
  // Room for the longest answer of VyqArcToConics, a full turn of four conics with two points
  // each.
  CVect4D conics[8];

  const uint32_t blockSize = BeU32(outline);
  uint32_t at = BeU32(outline + 4);
  while (at < blockSize) {
    // Checked on loading; kept so that a record that was not can never be overrun.
    if (at + 2 > blockSize) break;
    const int opcode = BeU16(outline + at);
    const uint8_t* operands = outline + at + 2;
    if (at + 2 + OperandSize(opcode) > blockSize) break;
    at += 2 + OperandSize(opcode);

    // Opcode 6 brings no point of its own, so s keeps the last one and the cubic starts from
    // there.
    if (opcode >= 1 && opcode <= 5) s = point(operands);
    if (opcode == 2 || opcode == 3) {
      centre = CVect3D((BeS32(operands + 4) - frame.x0) / frame.u, (BeS32(operands + 8) - frame.y0) / frame.u, 0.0);
      mark1 = BeS16(operands + 16);
      mark2 = BeS16(operands + 18);
    } else if (opcode == 6) {
      float hx, hy, w;
      CubicControl(operands, frame, &hx, &hy, &w);
      control1 = CVect4D(hx, hy, 0.0, w);
      CubicControl(operands + 12, frame, &hx, &hy, &w);
      control2 = CVect4D(hx, hy, 0.0, w);
    }

    if (opcode == 1 || opcode == 5) {
      if (pending) {
        out.MoveTo(s);
        pending = false;
      } else {
        switch (previous) {
          case 2:
          case 3: {
            const int ccw = previous == 2;
            // Equal marks mean a full turn. For the clockwise arc, so does an arc element whose
            // own point coincides with the start point.
            const bool full = mark1 == mark2 || (!ccw && p3 == p2);
            const int n = VyqArcToConics(ccw, centre, p3, full ? p3 : s, conics);
            out.Conics(conics, n);
            // A full turn ends where it began, so the point just read is dropped and the following
            // piece starts from the arc's start.
            if (full) s = p3;
            break;
          }
          case 4:
            VyqQuadThroughPoint(p3, p2, s, conics);
            if (curve) curve->Curve2To(out.Map(conics[0].GetPoint3D()), out.Map(s), 0);
            if (dc) GlyphConicTo(dc, out.Device(conics[0].GetPoint3D()), 1.0, out.Device(s));
            break;
          case 6:
            if (curve) curve->RationalCurveTo(out.MapWeighted(control1), out.MapWeighted(control2), CVect4D(out.Map(s)), 0);
            if (dc) {
              const POINT piece[3] = {out.Device(control1.GetPoint3D()), out.Device(control2.GetPoint3D()), out.Device(s)};
              dc->PolyBezierTo(piece, 3);
            }
            break;
          default:
            out.LineTo(s);
            break;
        }
        // The device leaves a line's last pixel unset: a one-pixel stub paints the contour's end.
        if (opcode == 5 && dc) {
          const POINT d = out.Device(s);
          dc->LineTo(GlyphDeviceCoord(d.x + 1.0), GlyphDeviceCoord(d.y + 1.0));
        }
      }
      // Opcode 5 ends the contour without drawing a closing line. The next drawn point is a
      // MoveTo, so the device position left at the end of the stub has no effect on it.
      if (opcode == 5) pending = true;
    }
    // This shift runs for every element, also those that draw nothing; the arc and quadratic cases
    // above rely on p3 being exactly two elements back.
    p3 = p2;
    p2 = s;
    previous = opcode;
  }
  // Done once, after the last piece, and also when the outline was empty.
  if (curve) curve->RefreshBox();
}

// Writes (control, end) pairs and returns the number of points, at most 8. The radius is taken
// from the end point. For centre (0,0), start (1,0), end (0,1), counter-clockwise, the sweep is
// 1.571, so n = 1, w = cos(0.785) = 0.707 and rc = 1.414: the control point is (1,1) with weight
// 0.707, the end (0,1). Clockwise, the same points sweep -4.712 and give three conics.
int VyqArcToConics(int ccw, const CVect3D& c, const CVect3D& s, const CVect3D& e, CVect4D* out) {
  const double r = std::hypot(e.x - c.x, e.y - c.y);
  int n;
  double alpha, sweep;
  if (s == e) {
    n = 4;
    sweep = ccw ? 2 * kPi : -2 * kPi;
    // An end point lying on the centre has no direction; angle 0 stands in for it.
    alpha = (e.x == c.x && e.y == c.y) ? 0.0 : std::atan2(e.y - c.y, e.x - c.x);
  } else {
    alpha = std::atan2(s.y - c.y, s.x - c.x);
    double beta = std::atan2(e.y - c.y, e.x - c.x);
    // atan2 lies in [-pi, pi]: one turn at most is added.
    if (ccw) {
      while (beta < alpha) beta += 2 * kPi;
    } else {
      while (alpha < beta) alpha += 2 * kPi;
    }
    sweep = beta - alpha;
    const double a = std::fabs(sweep);
    // The limits are 120 and 240 degrees, so no conic spans more than 120. The half angle thus
    // stays within 60 degrees and w at 0.5 or more, up to rounding, which keeps the division by w
    // well away from zero.
    n = a < 2.0943951023931953 ? 1 : (a < 4.1887902047863905 ? 2 : 3);
  }
  const double w = std::cos(std::fabs(sweep) / (2 * n));
  const double rc = r / w;
  for (int i = 1; i <= n; ++i) {
    const double ak = alpha + sweep * (2 * i - 1) / (2 * n);
    const double kx = c.x + rc * std::cos(ak), ky = c.y + rc * std::sin(ak);
    out[2 * i - 2] = CVect4D(kx * w, ky * w, e.z * w, w);
    if (i < n) {
      const double ai = alpha + sweep * i / n;
      out[2 * i - 1] = CVect4D(c.x + r * std::cos(ai), c.y + r * std::sin(ai), e.z, 1.0);
    } else {
      // The last point is the given end itself, not one computed from the angle, so the next piece
      // joins without a rounding gap.
      out[2 * i - 1] = CVect4D(e);
    }
  }
  return 2 * n;
}

// Chooses the control point k so that the curve passes through m at its middle parameter: (s + 2k
// + e) / 4 = m. For s = (0,0), m = (1,1), e = (2,0), k is (1,2), and the middle is (0 + 2 + 2) / 4
// = 1, (0 + 4 + 0) / 4 = 1.
void VyqQuadThroughPoint(const CVect3D& s, const CVect3D& m, const CVect3D& e, CVect4D* out) {
  out[0] = CVect4D((4 * m.x - s.x - e.x) / 2, (4 * m.y - s.y - e.y) / 2, (4 * m.z - s.z - e.z) / 2, 1.0);
  out[1] = CVect4D(e);
}

int VyqKerningClass(int code) {
  // Lets accented letters and letters of similar shape share the kerning pairs of one base letter:
  // 192 to 197 use those of 65, and 87 those of 86. A code outside the table gives -1, and
  // GetKerning then returns 0 without looking at the font's pairs.
  switch (code) {
    case 48: case 50: case 51: case 52: case 53: case 54: case 56: case 57:
      return 48;
    case 65: case 192: case 193: case 194: case 195: case 196: case 197: case 260: case 63708:
      return 65;
    case 67: case 199: case 262: case 268:
      return 67;
    case 68: case 270:
      return 68;
    case 71: case 286:
      return 71;
    case 78: case 209: case 323: case 327:
      return 78;
    case 79: case 210: case 211: case 212: case 213: case 214: case 336: case 465: case 63702:
      return 79;
    case 83: case 346: case 350: case 352:
      return 83;
    case 84: case 356:
      return 84;
    case 85: case 217: case 218: case 219: case 220: case 360: case 366: case 368: case 63700:
      return 85;
    case 86: case 87:
      return 86;
    case 89: case 221: case 376: case 63698:
      return 89;
    case 97: case 224: case 225: case 227: case 228: case 261: case 63707:
      return 97;
    case 101: case 232: case 233: case 234: case 235: case 281: case 283: case 7869: case 63705:
      return 101;
    case 111: case 242: case 243: case 244: case 245: case 246: case 337: case 466: case 63701:
      return 111;
    case 118: case 119: case 121:
      return 118;
    default:
      return -1;
  }
}

// --------------------------------------------------------------------------- CVyqFontData

CVyqFontData::CVyqFontData(const char* path) : CFontData(path) {}

void CVyqFontData::MakeEmpty() {
  name = CString();
  glyphCount = 0;
  directory.clear();
  pairCount = 0;
  kernFirst.clear();
  kernSecond.clear();
  kernValue.clear();
  m_pairOrder.clear();
  dataStart = 0;
  dataBlock.clear();
  currentCode = -1;
  currentIndex = -1;
  // Points into dataBlock, so it has to be reset whenever that is emptied.
  currentRecord = nullptr;
  keyByte = 0;
  formatByte = 0;
}

// Works on local tables and fills the members only after every check has passed, so a failed load
// leaves the object empty.
bool CVyqFontData::Load() {
  MakeEmpty();
  std::vector<uint8_t> file;
  if (!ReadFontFile(key, &file)) return false;
  const uint64_t size = file.size();
  if (size < kHeaderSize + 6) return false;  // header, four zero bytes, pair count
  const uint8_t kb = file[kKeyOffset];
  const uint64_t n = LeU32(&file[kDirectorySizeOffset], kb) / 6;
  const uint64_t m = LeU32(&file[kKerningSizeOffset], kb) / 6;
  // The file is header, directory, six bytes, kerning pairs, glyph records. With n = 2 and m = 1
  // the pairs begin at 64 + 12 + 6 = 82 and the records at 88. The test that follows also bounds n
  // and m by the file's size before any table is allocated.
  const uint64_t start = kHeaderSize + 6 + 6 * n + 6 * m;
  if (start > size) return false;

  std::vector<uint8_t> block(file.begin() + static_cast<std::ptrdiff_t>(start), file.end());
  // From here on the records are plain bytes; the directory and the pairs stay scrambled in file
  // and are read with the key.
  for (uint8_t& b : block) b = VyqUnscramble(b, kb);

  std::vector<Entry> entries(n);
  for (uint64_t i = 0; i < n; ++i) {
    const uint8_t* p = &file[kHeaderSize + 6 * i];
    Entry& e = entries[i];
    e.code = LeU16(p, kb);
    e.offset = LeU32(p + 2, kb);
    // Offsets count from the start of the file, not of the block, hence the subtraction of start
    // wherever a record is addressed.
    if (e.offset < start || e.offset >= size) return false;
  }
  // Each record is checked once, however many codes share it (a hostile directory could
  // otherwise name one long record for every entry and keep the check walking it for hours).
  // The records of a sound file lie side by side, so together they are no longer than the
  // record area: records overlapping at other positions cannot multiply the walk either.
  std::vector<uint32_t> records(n);
  for (uint64_t i = 0; i < n; ++i) records[i] = entries[i].offset;
  std::sort(records.begin(), records.end());
  records.erase(std::unique(records.begin(), records.end()), records.end());
  uint64_t recordBytes = 0;
  for (const uint32_t offset : records) {
    const uint64_t at = offset - start;
    const uint64_t available = block.size() - at;
    if (available < kRecordHeader) return false;
    recordBytes += BeU32(block.data() + at + 2);
    if (recordBytes > block.size() || !VyqGlyphCheck(block.data() + at, available)) return false;
  }
  // FindGlyph searches by halves and GetCharRange takes the two ends, so both need the directory
  // in code order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return CompareCodes(a, b) < 0; });

  std::vector<uint16_t> first(m), second(m);
  std::vector<int16_t> value(m);
  for (uint64_t j = 0; j < m; ++j) {
    const uint8_t* p = &file[kHeaderSize + 6 + 6 * n + 6 * j];
    first[j] = LeU16(p, kb);
    second[j] = LeU16(p + 2, kb);
    value[j] = static_cast<int16_t>(LeU16(p + 4, kb));
  }
  // Only an index is ordered; the three pair arrays stay in file order.
  std::vector<uint32_t> order = FontPairOrder(first, second);

  name = CString(NameFromBlock(&file[kNameOffset], kb));
  glyphCount = static_cast<int>(n);
  directory.swap(entries);
  pairCount = static_cast<int>(m);
  kernFirst.swap(first);
  kernSecond.swap(second);
  kernValue.swap(value);
  m_pairOrder.swap(order);
  dataStart = static_cast<uint32_t>(start);
  dataBlock.swap(block);
  keyByte = kb;
  formatByte = file[kFormatOffset];
  return true;
}

// A missing pair gives 0, the same as a pair whose value is 0.
int CVyqFontData::FindPair(uint16_t first, uint16_t second) const {
  const int at = FontFindPair(m_pairOrder, kernFirst, kernSecond, first, second);
  return at < 0 ? 0 : kernValue[static_cast<size_t>(at)];
}

int CVyqFontData::CompareCodes(const Entry& a, const Entry& b) {
  return static_cast<int>(a.code) - static_cast<int>(b.code);
}

int CVyqFontData::FindGlyph(int code) const {
  // Tested before the narrowing below, which would turn 65601 into 65 and find the wrong glyph.
  if (code < 0 || code > 0xFFFF) return -1;
  const Entry probe{static_cast<uint16_t>(code), 0};
  int lo = 0, hi = static_cast<int>(directory.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareCodes(directory[mid], probe);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -1;
}

// Keeps the last glyph found, so asking for its metrics and then its outline searches once. A code
// that is not found clears the selection and is searched again next time. The selection belongs to
// the font data, which engines with the same path can share through the cache, so use
// currentRecord right after selecting.
int CVyqFontData::SelectGlyph(int code) {
  if (code == currentCode && currentRecord) return 1;
  currentCode = -1;
  currentIndex = -1;
  currentRecord = nullptr;
  const int index = FindGlyph(code);
  if (index < 0) return 0;
  currentCode = code;
  currentIndex = index;
  currentRecord = dataBlock.data() + (directory[index].offset - dataStart);
  return 1;
}

// --------------------------------------------------------------------------- CVyqFontEngine

CVyqFontEngine::CVyqFontEngine() { kind = FONT_KIND_VYQ; }

// Returns 1 with data set, or 0 with data null. The cast also gives null when the cached entry is
// of another class, and the file is then loaded.
int CVyqFontEngine::Select() {
  data = dynamic_cast<CVyqFontData*>(FontDataCache.Find(path));
  if (data) return 1;
  auto* loaded = new CVyqFontData(path);
  if (!loaded->Load()) {
    // Not cached: the next selection tries the file again.
    delete loaded;
    return 0;
  }
  FontDataCache.Add(loaded);
  data = loaded;
  return 1;
}

// Only lets go of the pointer; the data itself stays in the cache for the next Select.
void CVyqFontEngine::Release() { data = nullptr; }

void CVyqFontEngine::GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) {
  if (!curve) return;
  if (data && data->SelectGlyph(code))
    VyqGlyphDecode(data->currentRecord, t, data->formatByte, curve, nullptr, nullptr, nullptr);
  else
    GlyphPlaceholder(t, curve, nullptr);
}

// Without a font or a glyph the values add up to a cell of 1.0.
void CVyqFontEngine::GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) {
  if (data && data->SelectGlyph(code)) {
    VyqGlyphMetrics(data->currentRecord, leftBearing, width, rightBearing);
  } else {
    *leftBearing = 0.1;
    *width = 0.8;
    *rightBearing = 0.1;
  }
}

// Fixed values, the same for every font of this kind and available even when nothing is selected.
void CVyqFontEngine::GetFontMetrics(double* ascent, double* descent, double* descentWithGap) {
  *ascent = 1.25;
  *descent = 0.75;
  *descentWithGap = 0.75;
}

// Only the first character is reduced to its class; the second is looked up by its own code. For
// 193 followed by 86 the pair (65, 86) is searched, and a stored -16 gives -0.1.
double CVyqFontEngine::GetKerning(int first, int second) {
  if (!data || data->pairCount == 0) return 0.0;
  const int k = VyqKerningClass(first);
  if (k < 0) return 0.0;
  // Pairs are searched by halves; the first one in file order counts.
  return data->FindPair(static_cast<uint16_t>(k), static_cast<uint16_t>(second)) / 160.0;
}

void CVyqFontEngine::GetCharRange(int* first, int* last) {
  // With no font or an empty directory both outputs keep the values the caller gave them.
  if (!data || data->directory.empty()) return;
  *first = data->directory.front().code;
  *last = data->directory.back().code;
}

// Uses FindGlyph rather than SelectGlyph, so asking does not disturb the current glyph.
int CVyqFontEngine::HasGlyph(int code) { return (data && data->FindGlyph(code) >= 0) ? 1 : 0; }

// Profile values are percentages: 50 gives 0.5. The cast to int keeps the division signed, so -50
// gives -0.5.
void CVyqFontEngine::GetSubscript(double* scale, double* shift) {
  *scale = static_cast<int>(qv::GetProfileInt("TxtVyq", "IndSize", 50)) / 100.0;
  *shift = static_cast<int>(qv::GetProfileInt("TxtVyq", "IndDec", -50)) / 100.0;
}

void CVyqFontEngine::GetSuperscript(double* scale, double* shift) {
  *scale = static_cast<int>(qv::GetProfileInt("TxtVyq", "ExpSize", 50)) / 100.0;
  *shift = static_cast<int>(qv::GetProfileInt("TxtVyq", "ExpDec", 50)) / 100.0;
}

void CVyqFontEngine::GetStrikeout(double* position, double* thickness) {
  *position = 0.25;
  *thickness = 0.0;
}

void CVyqFontEngine::GetUnderline(double* position, double* thickness) {
  *position = -0.4;
  *thickness = 0.0;
}

void CVyqFontEngine::DrawGlyph(int code, const CGlyphTransform& t, HDC dc) {
  if (!dc) return;
  if (data && data->SelectGlyph(code))
    VyqGlyphDecode(data->currentRecord, t, data->formatByte, nullptr, dc, nullptr, nullptr);
  else
    GlyphPlaceholder(t, nullptr, dc);
}

// --------------------------------------------------------------------------- family

int FontAddVyqFile(const char* path) {
  // Only the header is read, for the name. The glyphs are not checked until Select loads the file,
  // so a listed font can still fail there.
  FILE* f = FontPathFits(path) ? std::fopen(path, "rb") : nullptr;
  if (!f) return 0;
  uint8_t header[kHeaderSize];
  const bool complete = std::fread(header, 1, sizeof header, f) == sizeof header;
  std::fclose(f);
  if (!complete) return 0;
  auto* record = new CVyqFontEngine;
  record->SetPath(path);
  record->SetName(NameFromBlock(header + kNameOffset, header[kKeyOffset]).c_str());
  return FontListAddNew(record);
}

int FontsScanVyq(const char* folder, const char* pattern) {
  return FontAddFolderFiles(folder, pattern, FontAddVyqFile);
}

int FontsInitVyq(const char* folder) {
  // The folder comes from the argument, else from the profile, else from FONTS/VYQ under the
  // installation root.
  std::string where = folder ? folder : "";
  if (where.empty()) {
    where = qv::GetProfileString("Path", "FontVyq", "");
    where = where.empty() ? qv::MatchCase(std::string(GetRootPath()) + "/FONTS/VYQ") : qv::NativePath(where);
  }
  return FontsScanVyq(where.c_str(), "*.chr");
}

// Nothing to undo: the code above keeps no globals of its own, only entries in the common font
// list and cache.
void FontsExitVyq() {}
