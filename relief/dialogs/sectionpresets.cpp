/*
 * Converts the preset table to and from a fixed-size byte image, solves the geometry of the
 * section curve and draws it. A table read from disk replaces the defaults only after every record
 * has passed its checks. In the profile, the control point and the two end angles describe the
 * same curve: one method derives the point from the angles, another the angles from the point, and
 * callers choose the side that leads. The preview box is fitted to a profile first and then maps
 * points to pixels and back, which drawing and dragging rely on.
 */
#include "relief/dialogs/sectionpresets.h"

#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "win/installroot.h"

namespace {

constexpr double kSectionDegree = 3.14159265358979323846 / 180.0;

// Shifting the bits out lowest byte first gives the same file whatever the byte order of the
// machine; SectionGetDouble reverses it.
void SectionPutDouble(unsigned char* at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  for (int i = 0; i < 8; ++i) at[i] = static_cast<unsigned char>(bits >> (8 * i));
}

double SectionGetDouble(const unsigned char* at) {
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= static_cast<uint64_t>(at[i]) << (8 * i);
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// The height of the pixel curve at abscissa x: the quadratic with control polygon (0, y0),
// (cx, y1), (w, y2), its parameter found from x.
double SectionPixelCurve(double w, double cx, double y0, double y1, double y2, double x) {
  double t;
  // The abscissa is 2*cx*t + (w - 2*cx)*t*t. With the control point halfway the square term
  // vanishes, and the quadratic formula would divide by zero.
  if (std::fabs(w - 2 * cx) < 1e-10) {
    t = cx != 0 ? x / (2 * cx) : 0.0;
  } else {
    double q = cx * cx - 2 * x * cx + x * w;
    // For cx and x between 0 and w, q equals (cx - x) squared plus x*(w - x) and cannot be
    // negative; the guard covers values outside that range.
    if (q < 0) q = 0;
    const double s = std::sqrt(q);
    const double t1 = -(cx + s) / (w - 2 * cx), t2 = (s - cx) / (w - 2 * cx);
    // Of the two roots the one nearer the middle of 0 to 1 is the curve's. With w 240, cx 60 and x
    // 90, s is 120 and the roots are 0.5 and -1.5, so t is 0.5.
    t = std::fabs(t2 - 0.5) <= std::fabs(t1 - 0.5) ? t2 : t1;
  }
  t = std::clamp(t, 0.0, 1.0);
  return (1 - t) * (1 - t) * y0 + 2 * (1 - t) * t * y1 + t * t * y2;
}

}  // namespace

SectionPresetTable DefaultSectionPresets() {
  static const double kAngles[SectionPresetTable::kCount][2] = {{30, 0}, {45, 0}, {60, 0}, {0, 30},
                                                                {0, 45}, {0, 60}, {0, 90}, {45, 0},
                                                                {45, 0}, {45, 0}, {45, 0}, {45, 0}};
  SectionPresetTable table;
  for (int i = 0; i < SectionPresetTable::kCount; ++i) {
    SectionPreset& p = table.presets[i];
    std::snprintf(p.name, sizeof p.name, "%s %d", "Preset", i);
    p.startAngle = kAngles[i][0] * kSectionDegree;
    p.endAngle = kAngles[i][1] * kSectionDegree;
    p.zMin = 0.0;
    p.width = 1.0;
    p.height = 0.5;
  }
  table.current = 0;
  return table;
}

void SetSectionPresetName(SectionPreset& preset, const std::string& text) {
  // Clearing all 256 bytes first guarantees a NUL after at most 254 copied ones and leaves nothing
  // of a longer former name behind.
  std::memset(preset.name, 0, sizeof preset.name);
  std::memcpy(preset.name, text.data(), std::min<size_t>(text.size(), SectionPresetTable::kNameChars));
  // A NUL inside the text ends the name there, as the file keeps it.
}

bool ParseSectionPresets(const unsigned char* bytes, size_t size, SectionPresetTable& table) {
  // The defaults go in first, so each early return below leaves a complete table with the caller.
  table = DefaultSectionPresets();
  if (!bytes || size != static_cast<size_t>(SectionPresetTable::kFileBytes)) return false;
  const int32_t current = static_cast<int32_t>(static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                                               static_cast<uint32_t>(bytes[2]) << 16 |
                                               static_cast<uint32_t>(bytes[3]) << 24);
  if (current < 0 || current >= SectionPresetTable::kCount) return false;
  // Records are collected in a separate table, so one bad record cannot leave a mixture of file
  // values and defaults.
  SectionPresetTable read;
  read.current = current;
  for (int i = 0; i < SectionPresetTable::kCount; ++i) {
    // The index takes 4 bytes, so record 0 starts at byte 4 and record 1 at 300; within a record
    // the doubles follow the 256 bytes of the name.
    const unsigned char* record = bytes + 4 + static_cast<size_t>(i) * SectionPresetTable::kRecordBytes;
    SectionPreset& p = read.presets[i];
    const size_t length = strnlen(reinterpret_cast<const char*>(record), SectionPresetTable::kNameChars);
    SetSectionPresetName(p, std::string(reinterpret_cast<const char*>(record), length));
    p.startAngle = SectionGetDouble(record + 256);
    p.endAngle = SectionGetDouble(record + 264);
    p.zMin = SectionGetDouble(record + 272);
    p.width = SectionGetDouble(record + 280);
    p.height = SectionGetDouble(record + 288);
    const bool finite = std::isfinite(p.startAngle) && std::isfinite(p.endAngle) && std::isfinite(p.zMin) &&
                        std::isfinite(p.width) && std::isfinite(p.height);
    // A negative height is accepted, as it describes a section that falls from the outline
    // inwards.
    if (!finite || !(p.width > 0) || p.height == 0) return false;
  }
  table = read;
  return true;
}

bool ReadSectionPresets(const std::string& path, SectionPresetTable& table) {
  table = DefaultSectionPresets();
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte more than a good file holds tells a longer file from a good one.
  std::vector<unsigned char> bytes(SectionPresetTable::kFileBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A good file ends one byte before the buffer is full, which puts the stream in a failed state;
  // the byte count is therefore what decides, not the stream.
  return ParseSectionPresets(bytes.data(), static_cast<size_t>(in.gcount()), table);
}

bool WriteSectionPresets(const std::string& path, const SectionPresetTable& table) {
  // The image is built in memory before the file is opened and truncated. Its zero fill supplies
  // the NULs after each name.
  std::vector<unsigned char> bytes(SectionPresetTable::kFileBytes, 0);
  const uint32_t current = static_cast<uint32_t>(std::clamp(table.current, 0, SectionPresetTable::kCount - 1));
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<unsigned char>(current >> (8 * i));
  for (int i = 0; i < SectionPresetTable::kCount; ++i) {
    unsigned char* record = bytes.data() + 4 + static_cast<size_t>(i) * SectionPresetTable::kRecordBytes;
    const SectionPreset& p = table.presets[i];
    std::memcpy(record, p.name, strnlen(p.name, SectionPresetTable::kNameChars));
    SectionPutDouble(record + 256, p.startAngle);
    SectionPutDouble(record + 264, p.endAngle);
    SectionPutDouble(record + 272, p.zMin);
    SectionPutDouble(record + 280, p.width);
    SectionPutDouble(record + 288, p.height);
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

std::string SectionPresetPath() { return qv::ResolveInstallPath("CONFIG\\PresetGalbe.adz"); }

bool SectionProfile::ControlFromAngles() {
  const double eps = GxGetZero();
  const double sx = 0.0, sz = zMin, ex = width, ez = zMax;
  const double zlow = std::min(zMin, zMax), zhigh = std::max(zMin, zMax);
  const double ux = std::cos(startAngle), uz = std::sin(startAngle);
  const double vx = -std::cos(endAngle), vz = -std::sin(endAngle);
  // The determinant is the sine of the end angle minus the start angle, so it is zero when the
  // tangents are parallel.
  const double det = vx * uz - ux * vz;
  if (std::fabs(det) < eps) {
    control = GxVector2((sx + ex) / 2, (sz + ez) / 2);
    return false;
  }
  const double f = ((ez - sz) * ux + (sx - ex) * uz) / det;
  const double g = ((ez - sz) * vx + (sx - ex) * vz) / det;
  // g and f are the distances from the start and from the end to the meeting point. A negative one
  // means the tangents meet behind that end, as with -45 and 0 degrees on a section rising 0.5
  // over width 1.
  if (g < -eps || f < -eps) {
    control = GxVector2((sx + ex) / 2, (sz + ez) / 2);
    return false;
  }
  // With 45 and 0 degrees, width 1 and heights 0 and 0.5, g is about 0.707 and the point is (0.5,
  // 0.5).
  control = GxVector2(sx + ux * g, sz + uz * g);
  bool kept = true;
  // With 60 and -30 degrees on the same section the tangents meet at a height of about 0.81, which
  // is cut to 0.5. The angles are left alone here; a false result tells the caller that they no
  // longer fit the point.
  if (control[1] > zhigh) {
    control[1] = zhigh;
    kept = false;
  } else if (control[1] < zlow) {
    control[1] = zlow;
    kept = false;
  }
  if (control[0] > width) {
    control[0] = width;
    kept = false;
  } else if (control[0] < 0) {
    control[0] = 0;
    kept = false;
  }
  return kept;
}

// With the point inside the box neither horizontal distance is negative, so both angles stay
// within 90 degrees either way.
void SectionProfile::AnglesFromControl() {
  startAngle = std::atan2(control[1] - zMin, control[0]);
  endAngle = std::atan2(zMax - control[1], width - control[0]);
}

void SectionProfile::KeepControlInBox() {
  control[1] = std::clamp(control[1], std::min(zMin, zMax), std::max(zMin, zMax));
  // The upper bound is kept at 0 or more because std::clamp needs its bounds in order.
  control[0] = std::clamp(control[0], 0.0, std::max(width, 0.0));
  AnglesFromControl();
}

SectionPreviewBox SectionPreviewBox::Fit(int w, int h, const SectionProfile& profile) {
  SectionPreviewBox box;
  box.left = 0;
  box.bottom = h;
  box.right = w;
  const double dz = std::fabs(profile.zMax - profile.zMin);
  const double width = profile.width > 0 ? profile.width : 1.0;
  // The full width sets the scale first. In 240 by 120 pixels, width 1 and height 0.5 fill the
  // picture exactly; the cap keeps the conversion to int in range.
  box.top = h - static_cast<int>(std::min(dz * w / width, 1e9));
  // Too tall at that scale, so the height sets it instead: width 1 and height 1 give a box 120
  // pixels wide.
  if (box.top < 0) {
    box.top = 0;
    box.right = dz > 0 ? static_cast<int>(std::min(h * width / dz, 1e9)) : w;
  }
  return box;
}

GxVector2 SectionPreviewBox::ToProfile(int px, int py, const SectionProfile& profile) const {
  // At least one pixel each way, so that a flat or very narrow box does not divide by zero.
  const double w = std::max(right - left, 1), h = std::max(bottom - top, 1);
  const double dz = profile.zMax - profile.zMin;
  const double x = (px - left) * profile.width / w;
  const double z = profile.zMin < profile.zMax ? profile.zMin + (bottom - py) * dz / h
                                               : (py - top) * dz / h + profile.zMin;
  return GxVector2(x, z);
}

void SectionPreviewBox::ToPixels(const GxVector2& point, const SectionProfile& profile, int& px, int& py) const {
  const double w = right - left, h = bottom - top;
  const double dz = profile.zMax - profile.zMin;
  const double width = profile.width != 0 ? profile.width : 1.0;
  // The share of the way from Z min to Z max, 0 at the start height and 1 at the end height, also
  // for a falling section.
  const double fz = dz != 0 ? (point[1] - profile.zMin) / dz : 0.0;
  px = static_cast<int>(std::clamp(w * point[0] / width, -1e6, 1e6));
  py = static_cast<int>(std::clamp(profile.zMin < profile.zMax ? bottom - h * fz : h * fz + top, -1e6, 1e6));
}

void SectionPreviewBox::Draw(QImage& picture, const SectionProfile& profile) const {
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.setClipRect(QRect(-1, -1, picture.width() + 2, picture.height() + 2));
  const double w = right - left;
  int x0 = 0, y0 = 0, cx = 0, y1 = 0, x2 = 0, y2 = 0;
  ToPixels(GxVector2(0.0, profile.zMin), profile, x0, y0);
  ToPixels(profile.control, profile, cx, y1);
  ToPixels(GxVector2(profile.width, profile.zMax), profile, x2, y2);
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine));
  QPoint last;
  for (int i = 0; i < 50; ++i) {
    // Dividing by 49 makes the fiftieth point land on the right edge.
    const int x = static_cast<int>(w * i / 49);
    const QPoint at(x, static_cast<int>(SectionPixelCurve(w, cx, y0, y1, y2, x)));
    if (i) p.drawLine(last, at);
    last = at;
  }
  p.setPen(QPen(Qt::red, 1, Qt::SolidLine));
  // The white filling hides the curve under the handle, so the circle has to be drawn after it.
  p.setBrush(Qt::white);
  p.drawEllipse(QPoint(cx, y1), 4, 4);
  p.setPen(QPen(Qt::red, 1, Qt::DashDotLine));
  p.drawLine(left - 4, top, right + 4, top);
  p.drawLine(left - 4, bottom, right + 4, bottom);
}
