#include "text/baublysfont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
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
  POINT Device(double x, double y) const { return GlyphDevicePoint(t, x, y); }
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
    // Inner control points Q/3 + 2K/3 and Q'/3 + 2K/3 of the piece from Q to Q' around K.
    POINT pieces[12];
    POINT from = pen.Device(ex, ey);
    for (int i = 0; i < 4; ++i) {
      const POINT k = pen.Device(quarters[i][0], quarters[i][1]);
      const POINT to = pen.Device(quarters[i][2], quarters[i][3]);
      pieces[3 * i] = POINT{GlyphDeviceCoord(from.x / 3.0 + 2.0 * k.x / 3.0), GlyphDeviceCoord(from.y / 3.0 + 2.0 * k.y / 3.0)};
      pieces[3 * i + 1] = POINT{GlyphDeviceCoord(to.x / 3.0 + 2.0 * k.x / 3.0), GlyphDeviceCoord(to.y / 3.0 + 2.0 * k.y / 3.0)};
      pieces[3 * i + 2] = to;
      from = to;
    }
    pen.dc->PolyBezierTo(pieces, 12);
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
    GlyphPlaceholder(t, curve, dc);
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
    if (!FontPathFits(file.c_str())) continue;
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
