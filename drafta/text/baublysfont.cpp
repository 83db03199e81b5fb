#include "text/baublysfont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "curves/courbe.h"
#include "geomclasses/vect.h"
#include "shell/installservices.h"
#include "ui/dc.h"
#include "win/codepage.h"
#include "win/installroot.h"
#include "win/profile.h"

namespace {

// The arithmetic of the records is single precision, with pi as a 32-bit value.
constexpr float kPiF = 3.14159265358979f;
// Sweeps beyond these (radians, as the single-precision sweep compares with them) take two
// segments (from 121 degrees on) or a full circle (from 359 degrees on).
constexpr double kTwoSegments = 2.094395160675049;
constexpr double kFullCircle = 6.265732189019521;
constexpr double kQuarterWeight = 0.7071067811865476;

constexpr int kFirstCode = 20;
constexpr int kLastCode = 127;
constexpr int kStartBias = 16384;
constexpr int kRecordSize = 5;

double Advance(const CBaublysFontData* d, int code) {
  int16_t cursor = static_cast<int16_t>(4 * code - 18);
  return d->ReadWord(&cursor) / 1000.0;
}

float Radians(int degrees) { return static_cast<float>(degrees) * kPiF / 180.0f; }

// Where the walk goes: the curve, the device, or both.
struct Pen {
  const CGlyphTransform& t;
  CCourbe* curve;
  HDC dc;

  CVect3D Map(double x, double y) const { return CVect3D(t.X(x, y), t.Y(x, y), 0.0); }
  POINT Device(double x, double y) const {
    return POINT{GlyphDeviceCoord(t.X(x, y)), GlyphDeviceCoord(t.Y(x, y))};
  }
  void MoveTo(double x, double y) const {
    if (curve) curve->MoveTo(Map(x, y));
    if (dc) {
      const POINT p = Device(x, y);
      dc->MoveTo(p.x, p.y);
    }
  }
  void LineTo(double x, double y) const {
    if (curve) curve->LineTo(Map(x, y), 0);
    if (dc) {
      const POINT p = Device(x, y);
      dc->LineTo(p.x, p.y);
    }
  }
  // One conic segment from the current point: control (kx, ky) with weight w, end (ex, ey).
  void ConicTo(double kx, double ky, double w, double ex, double ey) const {
    if (curve) {
      const CVect3D k = Map(kx, ky);
      const CVect3D e = Map(ex, ey);
      curve->RationalCurve2To(CVect4D(k.x * w, k.y * w, 0.0, w), CVect4D(e.x, e.y, 0.0, 1.0), 0);
    }
    if (dc) GlyphConicTo(dc, Device(kx, ky), w, Device(ex, ey));
  }
};

void Placeholder(const Pen& pen) {
  pen.MoveTo(-0.4, 0.0);
  pen.LineTo(-0.4, 0.8);
  pen.LineTo(0.4, 0.8);
  pen.LineTo(0.4, 0.0);
  pen.LineTo(-0.4, 0.0);
}

// The full circle about c, counter-clockwise whatever the sweep's sign, built around the end e
// and following on the current point.
void FullCircle(const Pen& pen, double cx, double cy, double ex, double ey) {
  const double dx = cx - ex, dy = cy - ey;  // d = C - E
  const double nx = -dy, ny = dx;           // d turned by +90 degrees
  // (corner, quadrant point) of the four quarters; the last quadrant point is E.
  const double quarters[4][4] = {
      {cx - dx - nx, cy - dy - ny, cx - nx, cy - ny},
      {cx + dx - nx, cy + dy - ny, cx + dx, cy + dy},
      {cx + dx + nx, cy + dy + ny, cx + nx, cy + ny},
      {cx - dx + nx, cy - dy + ny, cx - dx, cy - dy},
  };
  if (pen.curve) {
    const double w = kQuarterWeight;
    for (const auto& q : quarters) {
      const CVect3D k = pen.Map(q[0], q[1]);
      const CVect3D e = pen.Map(q[2], q[3]);
      pen.curve->RationalCurve2To(CVect4D(k.x * w, k.y * w, 0.0, w), CVect4D(e.x, e.y, 0.0, 1.0), 0);
    }
  }
  if (pen.dc) {
    POINT from = pen.Device(ex, ey);
    for (const auto& q : quarters) {
      const POINT k = pen.Device(q[0], q[1]);
      const POINT to = pen.Device(q[2], q[3]);
      const POINT c1{GlyphDeviceCoord(from.x / 3.0 + 2.0 * k.x / 3.0), GlyphDeviceCoord(from.y / 3.0 + 2.0 * k.y / 3.0)};
      const POINT c2{GlyphDeviceCoord(to.x / 3.0 + 2.0 * k.x / 3.0), GlyphDeviceCoord(to.y / 3.0 + 2.0 * k.y / 3.0)};
      GlyphBezierTo(pen.dc, c1, c2, to);
      from = to;
    }
  }
}

// Point at angle a (radians, single precision) and distance r from (cx, cy).
void Polar(double cx, double cy, float a, double r, double* x, double* y) {
  *x = cx + r * std::cos(a);
  *y = cy + r * std::sin(a);
}

}  // namespace

// ------------------------------------------------------------------------- CBaublysFontData

bool CBaublysFontData::Load(const char* path) {
  buffer.clear();
  if (!path) return false;
  FILE* f = std::fopen(path, "rb");
  if (!f) return false;
  std::vector<uint8_t> bytes(kReach);
  const size_t n = std::fread(bytes.data(), 1, bytes.size(), f);
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed || n < static_cast<size_t>(kMinimumSize)) return false;
  bytes.resize(n);
  buffer.swap(bytes);
  return true;
}

int CBaublysFontData::ReadByte(int16_t* cursor) const {
  const int at = *cursor;
  *cursor = static_cast<int16_t>(at + 1);
  return (at >= 0 && at < static_cast<int>(buffer.size())) ? buffer[at] : 0;
}

int CBaublysFontData::ReadWord(int16_t* cursor) const {
  const int at = *cursor;
  *cursor = static_cast<int16_t>(at + 2);
  if (at < 0 || at + 1 >= static_cast<int>(buffer.size())) return 0;
  return static_cast<int16_t>(buffer[at] | (buffer[at + 1] << 8));
}

int CBaublysFontData::GlyphIsReadable(int code) const {
  if (code < kFirstCode || code > kLastCode) return 0;
  const int size = std::min(static_cast<int>(buffer.size()), kReach);
  if (4 * code - 16 > size) return 0;  // the entry's two words
  int16_t cursor = static_cast<int16_t>(4 * code - 20);
  const int start = ReadWord(&cursor);
  if (start == 0) return 0;
  // Command bytes of the records, 5 apart; each record spans the 4 bytes before its command.
  // The chain is bounded by the buffer, so the scan ends.
  for (int at = start - kStartBias + 4; at - 4 >= 0 && at < size; at += kRecordSize) {
    if (buffer[at] & 0x80) return 1;
  }
  return 0;
}

// ----------------------------------------------------------------------- CBaublysFontEngine

CBaublysFontEngine::CBaublysFontEngine() { kind = FONT_KIND_BAUBLYS; }

CBaublysFontEngine::~CBaublysFontEngine() { delete data; }

int CBaublysFontEngine::Select() {
  // Every selection reads the file again, so that a font file replaced on disk is seen.
  delete data;
  data = new CBaublysFontData;
  if (!data->Load(path)) {
    delete data;
    data = nullptr;
    return 0;
  }
  return 1;
}

void CBaublysFontEngine::Release() {
  delete data;
  data = nullptr;
}

void CBaublysFontEngine::Walk(int code, const CGlyphTransform& t, CCourbe* curve, HDC dc) {
  const Pen pen{t, curve, dc};
  if (!HasGlyph(code)) {
    Placeholder(pen);
    return;
  }
  CBaublysFontData& d = *data;
  d.tableCursor = static_cast<int16_t>(4 * code - 20);
  const int start = d.ReadWord(&d.tableCursor);
  d.tableCursor = static_cast<int16_t>(4 * code - 18);
  const double width = d.ReadWord(&d.tableCursor) / 1000.0;
  double px = -width / 2.0, py = 0.0;
  bool started = false;
  d.glyphCursor = static_cast<int16_t>(start - kStartBias + 4);
  // HasGlyph checked that the chain reaches a last record inside the buffer.
  for (;;) {
    const int at = d.glyphCursor;
    const int command = d.ReadByte(&d.glyphCursor);
    int16_t field = static_cast<int16_t>(at - 4);
    const int direction = d.ReadByte(&field) + 90 * (command & 3);
    const float length = static_cast<float>(d.ReadWord(&field)) / 1000.0f;
    const int sweepByte = d.ReadByte(&field);
    const float theta = Radians(direction);
    if (!(command & 0x20)) {
      const bool down = (command & 0x40) != 0;
      if (down && !started) pen.MoveTo(px, py);
      px += length * std::cos(theta);
      py += length * std::sin(theta);
      if (down) pen.LineTo(px, py);
      started = down;
    } else {
      float sigma = Radians(sweepByte + 90 * ((command >> 2) & 3));
      if (command & 0x10) sigma = -sigma;
      if (!started) pen.MoveTo(px, py);
      started = true;
      const float halfPi = Radians(90);
      double cx, cy;
      float alpha;
      if (sigma >= 0) {
        Polar(px, py, theta + halfPi, length, &cx, &cy);
        alpha = theta - halfPi;
      } else {
        Polar(px, py, theta - halfPi, length, &cx, &cy);
        alpha = theta + halfPi;
      }
      double ex, ey;
      Polar(cx, cy, alpha + sigma, length, &ex, &ey);
      const double sweep = std::fabs(static_cast<double>(sigma));
      if (sweep > kFullCircle) {
        FullCircle(pen, cx, cy, ex, ey);
      } else if (sweep > kTwoSegments) {
        const float w = std::cos(sigma / 4.0f);
        double k1x, k1y, mx, my, k2x, k2y;
        Polar(cx, cy, alpha + sigma / 4.0f, length / w, &k1x, &k1y);
        Polar(cx, cy, alpha + sigma / 2.0f, length, &mx, &my);
        Polar(cx, cy, alpha + 3.0f * sigma / 4.0f, length / w, &k2x, &k2y);
        pen.ConicTo(k1x, k1y, w, mx, my);
        pen.ConicTo(k2x, k2y, w, ex, ey);
      } else {
        const float w = std::cos(sigma / 2.0f);
        double kx, ky;
        Polar(cx, cy, alpha + sigma / 2.0f, length / w, &kx, &ky);
        pen.ConicTo(kx, ky, w, ex, ey);
      }
      px = ex;
      py = ey;
    }
    if (command & 0x80) break;
    d.glyphCursor = static_cast<int16_t>(at + kRecordSize);
  }
}

void CBaublysFontEngine::GetGlyphOutline(int code, const CGlyphTransform& t, CCourbe* curve) {
  if (curve) Walk(code, t, curve, nullptr);
}

void CBaublysFontEngine::GetGlyphMetrics(int code, double* leftBearing, double* width, double* rightBearing) {
  *leftBearing = 0.1;
  *rightBearing = 0.1;
  *width = HasGlyph(code) ? Advance(data, code) : 0.8;
}

void CBaublysFontEngine::GetFontMetrics(double* ascent, double* descent, double* descentWithGap) {
  *ascent = 1.25;
  *descent = 0.75;
  *descentWithGap = 0.75;
}

double CBaublysFontEngine::GetKerning(int, int) { return 0.0; }

void CBaublysFontEngine::GetCharRange(int* first, int* last) {
  *first = kFirstCode;
  *last = kLastCode;
}

int CBaublysFontEngine::HasGlyph(int code) { return data ? data->GlyphIsReadable(code) : 0; }

void CBaublysFontEngine::GetSubscript(double* scale, double* shift) {
  *scale = 0.5;
  *shift = -0.5;
}

void CBaublysFontEngine::GetSuperscript(double* scale, double* shift) {
  *scale = 0.5;
  *shift = 0.5;
}

void CBaublysFontEngine::GetStrikeout(double* position, double* thickness) {
  *position = 0.25;
  *thickness = 0.0;
}

void CBaublysFontEngine::GetUnderline(double* position, double* thickness) {
  *position = -0.4;
  *thickness = 0.0;
}

void CBaublysFontEngine::DrawGlyph(int code, const CGlyphTransform& t, HDC dc) {
  if (dc) Walk(code, t, nullptr, dc);
}

// --------------------------------------------------------------------------- family

int FontsScanBaublys(const char* folder, const char* pattern) {
  const int before = FontGetCount();
  for (const std::string& file : FontFolderFiles(folder, pattern)) {
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) continue;
    // A file too short to hold the glyph table is no font of this kind (an assembler source,
    // say, shares the extension).
    const bool holdsTable = std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) >= CBaublysFontData::kMinimumSize;
    char raw[51] = {};
    size_t n = 0;
    if (holdsTable && std::fseek(f, 32, SEEK_SET) == 0) n = std::fread(raw, 1, 50, f);
    std::fclose(f);
    if (!holdsTable) continue;
    raw[n] = 0;
    auto* record = new CBaublysFontEngine;
    record->SetPath(file.c_str());
    record->SetName(qv::Cp1252ToUtf8(raw).c_str());
    FontListAdd(record);
  }
  return FontGetCount() - before;
}

int FontsInitBaublys() {
  std::string folder = qv::GetProfileString("Path", "FontBaublys", "");
  folder = folder.empty() ? qv::MatchCase(std::string(GetRootPath()) + "/FONTS/BAUBLYS") : qv::NativePath(folder);
  return FontsScanBaublys(folder.c_str(), "*.s");
}

void FontsExitBaublys() {}

// ------------------------------------------------------------------- device drawing helpers

POINT GetDCCurrentPosition(HDC dc) {
  const POINT p = dc->MoveTo(0, 0);
  dc->MoveTo(p.x, p.y);
  return p;
}

void GlyphBezierTo(HDC dc, const POINT& control1, const POINT& control2, const POINT& end) {
  const POINT s = GetDCCurrentPosition(dc);
  const double x0 = s.x, y0 = s.y, x1 = control1.x, y1 = control1.y;
  const double x2 = control2.x, y2 = control2.y, x3 = end.x, y3 = end.y;
  // Enough steps to keep the chords within a quarter pixel of the piece.
  const double bend = std::max(std::hypot(x0 - 2 * x1 + x2, y0 - 2 * y1 + y2), std::hypot(x1 - 2 * x2 + x3, y1 - 2 * y2 + y3));
  const int steps = static_cast<int>(std::clamp(std::ceil(std::sqrt(3.0 * bend)), 1.0, 256.0));
  for (int i = 1; i < steps; ++i) {
    const double u = static_cast<double>(i) / steps, v = 1.0 - u;
    const double b0 = v * v * v, b1 = 3 * v * v * u, b2 = 3 * v * u * u, b3 = u * u * u;
    dc->LineTo(GlyphDeviceCoord(std::floor(b0 * x0 + b1 * x1 + b2 * x2 + b3 * x3 + 0.5)),
               GlyphDeviceCoord(std::floor(b0 * y0 + b1 * y1 + b2 * y2 + b3 * y3 + 0.5)));
  }
  dc->LineTo(end.x, end.y);
}

void GlyphConicTo(HDC dc, const POINT& control, double weight, const POINT& end) {
  const POINT s = GetDCCurrentPosition(dc);
  const double f = (2.0 / 3.0) * std::sin(weight * static_cast<double>(kPiF) / 2.0);
  const POINT c1{GlyphDeviceCoord(s.x * (1.0 - f) + control.x * f), GlyphDeviceCoord(s.y * (1.0 - f) + control.y * f)};
  const POINT c2{GlyphDeviceCoord(end.x * (1.0 - f) + control.x * f), GlyphDeviceCoord(end.y * (1.0 - f) + control.y * f)};
  GlyphBezierTo(dc, c1, c2, end);
}

int GlyphDeviceCoord(double value) {
  constexpr double kLimit = 1 << 30;
  if (!(value == value)) return 0;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

int FontNameMatches(const char* name, const char* pattern) {
  if (!name || !pattern) return 0;
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  // Greedy match with one backtrack point per star: linear in practice, never exponential.
  const char* n = name;
  const char* p = pattern;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*p == '*') {
      star = p++;
      resume = n;
    } else if (*p && (*p == '?' || lower(*p) == lower(*n))) {
      ++p;
      ++n;
    } else if (star) {
      p = star + 1;
      n = ++resume;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return *p == 0 ? 1 : 0;
}

std::vector<std::string> FontFolderFiles(const char* folder, const char* pattern) {
  std::vector<std::string> files;
  if (!folder || !*folder || !pattern) return files;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return files;
  std::string base = folder;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    if (ec) break;
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    const std::string name = it->path().filename().string();
    if (FontNameMatches(name.c_str(), pattern)) files.push_back(base + "/" + name);
  }
  std::sort(files.begin(), files.end());
  return files;
}
