// The metafile importer: reading and checking the picture, and its conversion into objects.
#include "curves/metafile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "curves/courbe.h"
#include "curves/metafile_bytes.h"
#include "objects/image.h"
#include "shell/draftaapi.h"
#include "shell/draftaapifont.h"
#include "text/txtattrstyle.h"

namespace {

constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr size_t kEmfHeaderSize = 88;
constexpr size_t kFontRecordSize = 332;
constexpr long kLargestMetafile = 256L << 20;
constexpr double kMetaArcWeight = 0.707106781186548;
// The descent of common faces, against the height of their capitals.
constexpr double kMetaDescent = 0.3;

// The point i of a point array of 32-bit or 16-bit pairs.
void MetaPoint(const unsigned char* points, bool wide, uint32_t i, double& x, double& y) {
  if (wide) {
    x = MetaI32(points + 8 * size_t(i));
    y = MetaI32(points + 8 * size_t(i) + 4);
  } else {
    x = MetaI16(points + 4 * size_t(i));
    y = MetaI16(points + 4 * size_t(i) + 2);
  }
}

bool IsWidePoints(uint32_t type) { return type >= 2 && type <= 8; }

// Whether a [offset, offset + length) block lies in a record of `size` bytes after its fixed part.
bool MetaBlockFits(uint64_t offset, uint64_t length, uint64_t fixed, uint64_t size) {
  return length == 0 || (offset >= fixed && offset <= size && length <= size - offset);
}

// Every count, offset and length that the conversion reads, against the record's size. The
// record is at least 8 bytes, its size a multiple of 4, all within the picture.
bool MetaRecordSound(uint32_t type, const unsigned char* r, uint32_t size) {
  switch (type) {
    case 2: case 3: case 4: case 5: case 6:
    case 85: case 86: case 87: case 88: case 89: {
      if (size < 28) return false;
      const uint64_t n = MetaU32(r + 24);
      return 28 + n * (IsWidePoints(type) ? 8 : 4) <= size;
    }
    case 7: case 8: case 90: case 91: {
      if (size < 32) return false;
      const uint64_t polys = MetaU32(r + 24), points = MetaU32(r + 28);
      const uint64_t need = 32 + polys * 4 + points * (IsWidePoints(type) ? 8 : 4);
      if (need > size) return false;
      uint64_t total = 0;
      for (uint64_t i = 0; i < polys; ++i) total += MetaU32(r + 32 + 4 * i);
      return total <= points;
    }
    case 9: case 10: case 11: case 12: case 27: case 54:
      return size >= 16;
    case 17: case 22:
      return size >= 12;
    case 42: case 43:
      return size >= 24;
    case 44:
      return size >= 32;
    case 76: case 77: case 81: {
      const uint32_t fixed = type == 76 ? 100 : type == 77 ? 108 : 80;
      if (size < fixed) return false;
      const size_t at = type == 81 ? 48 : 84;  // offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc
      return MetaBlockFits(MetaU32(r + at), MetaU32(r + at + 4), fixed, size) &&
             MetaBlockFits(MetaU32(r + at + 8), MetaU32(r + at + 12), fixed, size);
    }
    case 82:
      return size >= 12 + 92;  // at least the logical font; the rest of the record may be absent
    case 83: case 84: {
      if (size < 76) return false;
      const uint64_t chars = MetaU32(r + 44), offset = MetaU32(r + 48);
      return MetaBlockFits(offset, chars * (type == 84 ? 2 : 1), 76, size);
    }
    default:
      return true;  // not read
  }
}

}  // namespace

CMetafileImport::CMetafileImport() = default;
CMetafileImport::~CMetafileImport() { Unload(); }

void CMetafileImport::Unload() {
  m_picture.clear();
  m_offsets.clear();
  m_header = Header();
  m_loaded = false;
  m_path.clear();
  m_font.clear();
}

bool CMetafileImport::Fail(const std::string& message) {
  Unload();
  m_error = message;
  return false;
}

int CMetafileImport::Load(const char* path) {
  Unload();
  m_error.clear();
  FILE* f = path ? std::fopen(path, "rb") : nullptr;
  if (!f) return Fail("The file cannot be opened."), 0;
  std::vector<unsigned char> file;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  if (size < 0 || size > kLargestMetafile || std::fseek(f, 0, SEEK_SET) != 0) {
    std::fclose(f);
    return Fail(size > kLargestMetafile ? "The file is too large for a metafile." : "The file cannot be read."), 0;
  }
  file.resize(static_cast<size_t>(size));
  const bool read = file.empty() || std::fread(file.data(), 1, file.size(), f) == file.size();
  std::fclose(f);
  if (!read) return Fail("The file cannot be read."), 0;
  bool ok;
  const uint16_t first = file.size() >= 2 ? MetaU16(file.data()) : 0;
  if (file.size() >= 4 && MetaU32(file.data()) == 1) {
    ok = TakeEnhanced(file.data(), file.size());
  } else if (first == 50000 || first == 50001 || first == 50002) {
    ok = ReadClipboard(file);
  } else if (file.size() >= 4 && MetaU32(file.data()) == 0x9AC6CDD7u) {
    // The placeable header: key, handle, box, units per inch, reserved, checksum; the metafile
    // follows at 22.
    if (file.size() < 22 + 18) {
      ok = Fail("The Windows metafile is truncated.");
    } else {
      const int inch = MetaU16(file.data() + 14);
      ok = TakeWindowsMetafile(file.data() + 22, file.size() - 22, inch > 0 ? inch : 96);
    }
  } else if (file.size() >= 18 && (first == 1 || first == 2) && MetaU16(file.data() + 2) == 9) {
    ok = TakeWindowsMetafile(file.data(), file.size(), 96);
  } else {
    ok = Fail("The file is not a metafile nor a clipboard file.");
  }
  if (!ok) return 0;
  m_path = path;
  return 1;
}

int CMetafileImport::LoadEnhanced(const unsigned char* bytes, size_t size) {
  Unload();
  m_error.clear();
  if (!bytes || size == 0) return Fail("The picture is empty."), 0;
  return TakeEnhanced(bytes, size) ? 1 : 0;
}

bool CMetafileImport::ReadClipboard(const std::vector<unsigned char>& file) {
  if (file.size() < 4) return Fail("The clipboard file is truncated.");
  const uint16_t signature = MetaU16(file.data());
  const uint64_t entries = MetaU16(file.data() + 2);
  const uint64_t entrySize = signature == 50000 ? 89 : 172;
  if (4 + entries * entrySize > file.size()) return Fail("The clipboard file is truncated.");
  for (uint64_t i = 0; i < entries; ++i) {
    const unsigned char* e = file.data() + 4 + i * entrySize;
    const uint32_t format = signature == 50000 ? MetaU16(e) : MetaU32(e);
    if (signature == 50000 ? format != 3 : format != 14) continue;
    const uint64_t length = MetaU32(e + (signature == 50000 ? 2 : 4)), offset = MetaU32(e + (signature == 50000 ? 6 : 8));
    if (offset > file.size() || length > file.size() - offset) return Fail("The clipboard file is truncated.");
    if (signature != 50000) return TakeEnhanced(file.data() + offset, static_cast<size_t>(length));
    // A metafile picture: its 8-byte header (mapping mode, extents, handle), then the metafile.
    if (length < 8 + 18) return Fail("The clipboard file's metafile picture is truncated.");
    return TakeWindowsMetafile(file.data() + offset + 8, static_cast<size_t>(length - 8), 96);
  }
  return Fail("The clipboard file holds no enhanced metafile.");
}

bool CMetafileImport::TakeWindowsMetafile(const unsigned char* bytes, size_t size, int unitsPerInch) {
  std::vector<unsigned char> emf;
  std::string error;
  if (!TranslateWindowsMetafile(bytes, size, unitsPerInch, emf, error)) return Fail(error);
  return TakeEnhanced(emf.data(), emf.size());
}

bool CMetafileImport::TakeEnhanced(const unsigned char* bytes, size_t size) {
  if (size < kEmfHeaderSize || MetaU32(bytes) != 1 || MetaU32(bytes + 40) != kEmfSignature)
    return Fail("The file is not an enhanced metafile.");
  std::vector<size_t> offsets;
  size_t at = 0;
  bool ended = false;
  while (!ended) {
    if (size - at < 8) return Fail("The metafile is truncated.");
    const uint32_t type = MetaU32(bytes + at), length = MetaU32(bytes + at + 4);
    if (length > size - at) return Fail("The metafile is truncated.");
    if (length < 8 || length % 4 != 0) return Fail("The metafile is damaged: a record has no sound size.");
    if (offsets.empty() && length < kEmfHeaderSize) return Fail("The metafile's header is damaged.");
    if (!MetaRecordSound(type, bytes + at, length)) {
      char message[96];
      std::snprintf(message, sizeof message, "The metafile is damaged: record %zu (type %u) is not sound.",
                    offsets.size() + 1, static_cast<unsigned>(type));
      return Fail(message);
    }
    offsets.push_back(at);
    at += length;
    ended = type == 14;  // end of file
  }
  m_picture.assign(bytes, bytes + at);
  m_offsets = std::move(offsets);
  for (int i = 0; i < 4; ++i) {
    m_header.bounds[i] = MetaI32(m_picture.data() + 8 + 4 * i);
    m_header.frame[i] = MetaI32(m_picture.data() + 24 + 4 * i);
  }
  m_header.records = static_cast<uint32_t>(m_offsets.size());
  m_loaded = true;
  return true;
}

// ---- coordinates

// Logical to device units as a device context does: the extents count only in the two mapping
// modes that take them (isotropic 7, anisotropic 8).
double CMetafileImport::DeviceX(double x) const {
  const bool scaled = (m_dc.mapMode == 7 || m_dc.mapMode == 8) && m_dc.windowExtX != 0;
  return (x - m_dc.windowOrgX) * (scaled ? m_dc.viewportExtX / m_dc.windowExtX : 1.0) + m_dc.viewportOrgX;
}
double CMetafileImport::DeviceY(double y) const {
  const bool scaled = (m_dc.mapMode == 7 || m_dc.mapMode == 8) && m_dc.windowExtY != 0;
  return (y - m_dc.windowOrgY) * (scaled ? m_dc.viewportExtY / m_dc.windowExtY : 1.0) + m_dc.viewportOrgY;
}

// Device units over the bounds rectangle onto the frame in metres, y upwards. Bounds of no width
// (a vertical line) or no height put every point on the frame's edge instead of dividing by 0.
double CMetafileImport::MapX(double x) const {
  const double span = double(m_header.bounds[2]) - m_header.bounds[0];
  const double d = DeviceX(std::trunc(x));
  return span == 0 ? m_frameLeft : (d - m_header.bounds[0]) / span * m_frameWidth + m_frameLeft;
}
double CMetafileImport::MapY(double y) const {
  const double span = double(m_header.bounds[3]) - m_header.bounds[1];
  const double d = DeviceY(std::trunc(y));
  return span == 0 ? m_frameTop : (m_header.bounds[3] - d) / span * m_frameHeight + m_frameTop;
}

// ---- conversion

int CMetafileImport::Process(int showProgress) {
  m_index = 0;
  m_dc = Dc();
  m_count = 0;
  m_curX = m_curY = 0;
  m_curve = nullptr;
  m_textAlign = 0;
  if (!m_loaded || !m_zone) return 0;
  m_frameLeft = m_header.frame[0] / 100000.0;
  m_frameTop = m_header.frame[1] / 100000.0;
  double w = (double(m_header.frame[2]) - m_header.frame[0]) / 100000.0;
  double h = (double(m_header.frame[3]) - m_header.frame[1]) / 100000.0;
  m_frameWidth = w;
  m_frameHeight = h;
  double px0, py0, pz0, px1, py1, pz1;
  TravailGetCooMarge(px0, py0, pz0, px1, py1, pz1);
  const double pw = px1 - px0, ph = py1 - py0;
  // A picture is only ever reduced, and only when it is far from the working box's size.
  if (pw > 0 && ph > 0 && (w > 2 * pw || h > 2 * ph || w < pw / 100 || h < ph / 100)) {
    double s = 1.0;
    if (w > 0) s = std::min(s, pw / w);
    if (h > 0) s = std::min(s, ph / h);
    w *= s;
    h *= s;
  }
  bool cancelled = false;
  while (m_index < m_offsets.size()) {
    if (cancelled) {
      ++m_index;
      continue;
    }
    const bool more = HandleRecord();
    if (showProgress && m_progress) {
      const int percent = static_cast<int>(m_index * 100 / m_offsets.size());
      if (!m_progress(percent)) cancelled = true;
    }
    if (!more) break;
  }
  DropOpenPath();
  if (m_count > 0) {
    double x0, y0, z0, x1, y1, z1;
    MajMinMax(m_zone);
    GetMinMax(m_zone, x0, y0, z0, x1, y1, z1);
    const double bw = x1 - x0, bh = y1 - y0;
    double factor = 0;
    if (bw > 0 && w > 0) factor = w / bw;
    if (bh > 0 && h > 0) factor = factor > 0 ? std::min(factor, h / bh) : h / bh;
    if (factor > 0 && std::isfinite(factor)) ZoneHomotetie(m_zone, factor, (x0 + x1) / 2, (y0 + y1) / 2, m_z);
    MajMinMax(m_zone);
    GetMinMax(m_zone, x0, y0, z0, x1, y1, z1);
    ZoneDeplace(m_zone, (px0 + px1) / 2 - (x0 + x1) / 2, (py0 + py1) / 2 - (y0 + y1) / 2, 0);
  }
  return m_count;
}

void CMetafileImport::AddCurve(CCourbe* curve) {
  ZoneAdd(m_zone, curve);
  ++m_count;
}

// A path that a move opened and no line continued holds its move point alone: it draws
// nothing, and is not kept.
void CMetafileImport::DropOpenPath() {
  if (m_curve) CourbeDelete(m_curve);
  m_curve = nullptr;
}

int CMetafileImport::HandleRecord() {
  if (m_index >= m_offsets.size()) return 0;
  const unsigned char* r = m_picture.data() + m_offsets[m_index];
  ++m_index;
  const uint32_t type = MetaU32(r);
  switch (type) {
    case 2: case 85: Bezier(r, type == 2, false); break;
    case 5: case 88: Bezier(r, type == 5, true); break;
    case 3: case 86: Polygon(r, type == 3); break;
    case 4: case 87: Polyline(r, type == 4, false); break;
    case 6: case 89: Polyline(r, type == 6, true); break;
    case 7: case 90: PolyPoly(r, type == 7, false); break;
    case 8: case 91: PolyPoly(r, type == 8, true); break;
    case 9: m_dc.windowExtX = MetaI32(r + 8), m_dc.windowExtY = MetaI32(r + 12); break;
    case 10: m_dc.windowOrgX = MetaI32(r + 8), m_dc.windowOrgY = MetaI32(r + 12); break;
    case 11: m_dc.viewportExtX = MetaI32(r + 8), m_dc.viewportExtY = MetaI32(r + 12); break;
    case 12: m_dc.viewportOrgX = MetaI32(r + 8), m_dc.viewportOrgY = MetaI32(r + 12); break;
    case 17: m_dc.mapMode = MetaI32(r + 8); break;
    case 22: m_textAlign = MetaU32(r + 8); break;
    case 27: {  // move: opens a path for the line that may follow
      DropOpenPath();
      m_curX = MetaI32(r + 8);
      m_curY = MetaI32(r + 12);
      m_curve = CourbeNew();
      CourbeMoveTo(m_curve, MapX(m_curX), MapY(m_curY), m_z);
      break;
    }
    case 54: {  // line: one segment, from the move point or the current point
      CCourbe* curve = m_curve;
      if (!curve) {
        curve = CourbeNew();
        CourbeMoveTo(curve, MapX(m_curX), MapY(m_curY), m_z);
      }
      m_curX = MetaI32(r + 8);
      m_curY = MetaI32(r + 12);
      CourbeLineTo(curve, MapX(m_curX), MapY(m_curY), m_z);
      m_curve = nullptr;
      AddCurve(curve);
      break;
    }
    case 42: Ellipse(r); break;
    case 43: Rectangle(r); break;
    case 44: RoundRect(r); break;
    case 76: case 77: case 81: Image(r, type); break;
    case 82: {
      const uint32_t size = MetaU32(r + 4);
      m_font.assign(kFontRecordSize, 0);
      std::memcpy(m_font.data(), r, std::min<size_t>(size, kFontRecordSize));
      break;
    }
    case 83: Text(r, false); break;
    case 84: Text(r, true); break;
    default: break;
  }
  return m_index < m_offsets.size() ? 1 : 0;
}

void CMetafileImport::Polyline(const unsigned char* r, bool wide, bool to) {
  DropOpenPath();
  const uint32_t n = MetaU32(r + 24);
  const unsigned char* points = r + 28;
  CCourbe* curve = CourbeNew();
  if (to) CourbeMoveTo(curve, MapX(m_curX), MapY(m_curY), m_z);
  for (uint32_t i = 0; i < n; ++i) {
    double x, y;
    MetaPoint(points, wide, i, x, y);
    if (i == 0 && !to) CourbeMoveTo(curve, MapX(x), MapY(y), m_z);
    else CourbeLineTo(curve, MapX(x), MapY(y), m_z);
    m_curX = x, m_curY = y;
  }
  AddCurve(curve);
}

void CMetafileImport::Polygon(const unsigned char* r, bool wide) {
  DropOpenPath();
  const uint32_t n = MetaU32(r + 24);
  if (n == 0) return;
  const unsigned char* points = r + 28;
  CCourbe* curve = CourbeNew();
  double x0, y0;
  MetaPoint(points, wide, 0, x0, y0);
  CourbeMoveTo(curve, MapX(x0), MapY(y0), m_z);
  double x = x0, y = y0;
  for (uint32_t i = 1; i < n; ++i) {
    MetaPoint(points, wide, i, x, y);
    CourbeLineTo(curve, MapX(x), MapY(y), m_z);
  }
  if (x != x0 || y != y0) CourbeLineTo(curve, MapX(x0), MapY(y0), m_z);
  CourbeClosePath(curve);
  m_curX = x0, m_curY = y0;
  AddCurve(curve);
}

void CMetafileImport::PolyPoly(const unsigned char* r, bool wide, bool closed) {
  DropOpenPath();
  const uint32_t polys = MetaU32(r + 24);
  const unsigned char* counts = r + 32;
  const unsigned char* points = counts + 4 * size_t(polys);
  uint32_t next = 0;
  for (uint32_t k = 0; k < polys; ++k) {
    const uint32_t n = MetaU32(counts + 4 * size_t(k));
    if (n == 0) continue;
    CCourbe* curve = CourbeNew();
    double x0, y0, x = 0, y = 0;
    MetaPoint(points, wide, next, x0, y0);
    CourbeMoveTo(curve, MapX(x0), MapY(y0), m_z);
    x = x0, y = y0;
    for (uint32_t i = 1; i < n; ++i) {
      MetaPoint(points, wide, next + i, x, y);
      CourbeLineTo(curve, MapX(x), MapY(y), m_z);
    }
    next += n;
    if (closed) {
      if (x != x0 || y != y0) CourbeLineTo(curve, MapX(x0), MapY(y0), m_z);
      CourbeClosePath(curve);
      x = x0, y = y0;
    }
    m_curX = x, m_curY = y;
    AddCurve(curve);
  }
}

void CMetafileImport::Bezier(const unsigned char* r, bool wide, bool to) {
  DropOpenPath();
  const uint32_t n = MetaU32(r + 24);
  const unsigned char* points = r + 28;
  const uint32_t first = to ? 0 : 1;
  // Points after the start, three a segment; an incomplete segment drops the whole record.
  if (n < first || (n - first) % 3 != 0 || n - first == 0) return;
  CCourbe* curve = CourbeNew();
  if (to) {
    CourbeMoveTo(curve, MapX(m_curX), MapY(m_curY), m_z);
  } else {
    double x, y;
    MetaPoint(points, wide, 0, x, y);
    CourbeMoveTo(curve, MapX(x), MapY(y), m_z);
  }
  for (uint32_t i = first; i + 2 < n; i += 3) {
    double x1, y1, x2, y2, x3, y3;
    MetaPoint(points, wide, i, x1, y1);
    MetaPoint(points, wide, i + 1, x2, y2);
    MetaPoint(points, wide, i + 2, x3, y3);
    CourbeCurveTo(curve, MapX(x1), MapY(y1), m_z, MapX(x2), MapY(y2), m_z, MapX(x3), MapY(y3), m_z);
    m_curX = x3, m_curY = y3;
  }
  AddCurve(curve);
}

void CMetafileImport::Rectangle(const unsigned char* r) {
  const double l = MapX(MetaI32(r + 8)), t = MapY(MetaI32(r + 12));
  const double rt = MapX(MetaI32(r + 16)), b = MapY(MetaI32(r + 20));
  CCourbe* curve = CourbeNew();
  CourbeMoveTo(curve, l, t, m_z);
  CourbeLineTo(curve, rt, t, m_z);
  CourbeLineTo(curve, rt, b, m_z);
  CourbeLineTo(curve, l, b, m_z);
  CourbeLineTo(curve, l, t, m_z);
  CourbeClosePath(curve);
  AddCurve(curve);
}

void CMetafileImport::Ellipse(const unsigned char* r) {
  const double x1 = MapX(MetaI32(r + 8)), y1 = MapY(MetaI32(r + 12));
  const double x2 = MapX(MetaI32(r + 16)), y2 = MapY(MetaI32(r + 20));
  const double rx = (x2 - x1) / 2, ry = (y2 - y1) / 2, w = kMetaArcWeight, z = m_z;
  CCourbe* curve = CourbeNew();
  CourbeMoveTo(curve, x1, y1 + ry, z);
  CourbeCurve2To(curve, x1 * w, y1 * w, z * w, w, x1 + rx, y1, z, 1);
  CourbeCurve2To(curve, x2 * w, y1 * w, z * w, w, x2, y1 + ry, z, 1);
  CourbeCurve2To(curve, x2 * w, y2 * w, z * w, w, x1 + rx, y2, z, 1);
  CourbeCurve2To(curve, x1 * w, y2 * w, z * w, w, x1, y1 + ry, z, 1);
  CourbeClosePath(curve);
  AddCurve(curve);
}

void CMetafileImport::RoundRect(const unsigned char* r) {
  const double ax = MetaI32(r + 8), ay = MetaI32(r + 12), bx = MetaI32(r + 16), by = MetaI32(r + 20);
  const double left = std::min(ax, bx), right = std::max(ax, bx), top = std::min(ay, by), bottom = std::max(ay, by);
  const double a = MetaI32(r + 24) / 2.0, b = MetaI32(r + 28) / 2.0, w = kMetaArcWeight, z = m_z;
  CCourbe* curve = CourbeNew();
  auto arc = [&](double cx, double cy, double ex, double ey) {
    CourbeCurve2To(curve, MapX(cx) * w, MapY(cy) * w, z * w, w, MapX(ex), MapY(ey), z, 1);
  };
  CourbeMoveTo(curve, MapX(left), MapY(top + b), z);
  arc(left, top, left + a, top);
  CourbeLineTo(curve, MapX(right - a), MapY(top), z);
  arc(right, top, right, top + b);
  CourbeLineTo(curve, MapX(right), MapY(bottom - b), z);
  arc(right, bottom, right - a, bottom);
  CourbeLineTo(curve, MapX(left + a), MapY(bottom), z);
  arc(left, bottom, left, bottom - b);
  CourbeLineTo(curve, MapX(left), MapY(top + b), z);
  CourbeClosePath(curve);
  AddCurve(curve);
}

// The bitmap information and its bits, each where its own offset says, make the packed block;
// the picture lies over the destination rectangle.
void CMetafileImport::Image(const unsigned char* r, uint32_t type) {
  const size_t at = type == 81 ? 48 : 84;
  const uint32_t offBmi = MetaU32(r + at), cbBmi = MetaU32(r + at + 4);
  const uint32_t offBits = MetaU32(r + at + 8), cbBits = MetaU32(r + at + 12);
  if (cbBmi == 0) return;  // a fill without a bitmap
  double x = MetaI32(r + 24), y = MetaI32(r + 28), cx, cy;
  if (type == 81) {
    cx = MetaI32(r + 72);
    cy = MetaI32(r + 76);
  } else {
    cx = MetaI32(r + 32);
    cy = MetaI32(r + 36);
  }
  std::vector<unsigned char> block(size_t(cbBmi) + cbBits);
  std::memcpy(block.data(), r + offBmi, cbBmi);
  if (cbBits) std::memcpy(block.data() + cbBmi, r + offBits, cbBits);
  CImage* image = ImageNew();
  if (!ImageSetDIB(image, block.data(), static_cast<long>(block.size()), MapX(x), MapY(y + cy), MapX(x + cx), MapY(y),
                   m_z)) {
    delete image;
    return;
  }
  ZoneAdd(m_zone, image);
  ++m_count;
}

// The paragraph is anchored at the text's reference point, its frame placed from there: the
// paragraph takes its frame's position as an offset from the anchor (the base line above it), so
// the position handed is the base line's offset that the text alignment gives (the reference at
// the top of the capitals, on the base line, or at the bottom of the descenders), never the
// rectangle's own coordinates, which would place the text twice as far from the origin. The
// character height, in the one-byte form as in the wide one, is the font's logical height mapped
// as a length, in metres (the suite's character height is that of the capitals).
void CMetafileImport::Text(const unsigned char* r, bool wide) {
  const double refX = MetaI32(r + 36), refY = MetaI32(r + 40);
  const uint32_t chars = MetaU32(r + 44), offset = MetaU32(r + 48);
  const double left = MetaI32(r + 56), top = MetaI32(r + 60), right = MetaI32(r + 64), bottom = MetaI32(r + 68);
  const double width = MapX(right) - MapX(left), height = MapY(bottom) - MapY(top);
  EMREXTCREATEFONTINDIRECTW font{};
  if (!m_font.empty()) std::memcpy(&font, m_font.data(), sizeof font);
  const int fontDefined = m_font.empty() ? 0 : 1;
  const double logical = fontDefined ? std::fabs(double(font.elfw.elfLogFont.lfHeight)) : 0.0;
  const double charHeight = std::fabs(MapY(logical) - MapY(0));
  const uint32_t vertical = m_textAlign & 24;  // top 0, bottom 8, base line 24
  const double baseLine = vertical == 24 ? 0.0 : vertical == 8 ? kMetaDescent * charHeight : -charHeight;
  CParagraphe* paragraph = ParagrapheNew();
  ParagrapheSetPoint(paragraph, MapX(refX), MapY(refY), m_z);
  if (!wide) {
    std::string text(reinterpret_cast<const char*>(r + offset), chars);
    ParagrapheSetChaineA(paragraph, text.c_str(), 0.0, baseLine, width, height, charHeight, font, 0);
  } else {
    std::u16string text(chars, u'\0');
    for (uint32_t i = 0; i < chars; ++i) text[i] = static_cast<char16_t>(MetaU16(r + offset + 2 * size_t(i)));
    ParagrapheSetChaineW(paragraph, text.c_str(), 0.0, baseLine, width, height, charHeight, font, fontDefined);
  }
  // The reference point is the text's left end, right end or middle as the alignment says; the
  // paragraph would otherwise take the alignment of the current text style. The group's scaling
  // and placing at the end of the conversion lay the paragraph out again.
  CTxtAttrStyle alignment;
  alignment.SetUndefined();
  const uint32_t horizontal = m_textAlign & 6;  // left 0, right 2, centre 6
  alignment.para.flags.alignment = horizontal == 6 ? 2 : horizontal == 2 ? 1 : 0;
  ParagrapheSetStyle(paragraph, alignment, 0, static_cast<int>(chars));
  ZoneAdd(m_zone, paragraph);
  ++m_count;
}
