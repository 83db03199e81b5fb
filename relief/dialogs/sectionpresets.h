// The section profile of the section dialog and its twelve presets.
//
// The profile is a quadratic curve in the plane (distance from the outline, height): from
// (0, Z min) to (width, Z max) over a control point where the tangent leaving the start at the
// start angle meets the tangent reaching the end at the end angle. The presets are kept in
// "PresetGalbe.adz": a 32-bit index of the current preset, then twelve records of a 256-byte
// NUL-terminated name and five doubles (start angle, end angle, Z min, width, height), all
// little-endian, 3,556 bytes.
#pragma once

#include <string>

#include "gx/gx.h"

class QImage;

struct SectionPreset {
  char name[256] = {};
  double startAngle = 0.0;  // radians
  double endAngle = 0.0;
  double zMin = 0.0;  // metres
  double width = 1.0;
  double height = 0.5;  // Z max - Z min
};

struct SectionPresetTable {
  static constexpr int kCount = 12;
  static constexpr int kRecordBytes = 296;
  static constexpr int kFileBytes = 4 + kCount * kRecordBytes;
  // Longest name kept; longer texts are cut.
  static constexpr int kNameChars = 254;
  int current = 0;
  SectionPreset presets[kCount];
};

// The table used when the file is missing or damaged: "Preset 0" to "Preset 11", Z min 0, width 1,
// height 0.5, angles (30, 0), (45, 0), (60, 0), (0, 30), (0, 45), (0, 60), (0, 90) degrees and
// (45, 0) for the rest; current preset 0.
SectionPresetTable DefaultSectionPresets();
// Reads the file into the table. Anything but a file of exactly the right size with an index 0 to
// 11 and, in every record, finite values, a width above 0 and a height other than 0 gives the
// default table and false. Names are cut at their NUL, and at 254 characters.
bool ReadSectionPresets(const std::string& path, SectionPresetTable& table);
// The same from bytes in memory.
bool ParseSectionPresets(const unsigned char* bytes, size_t size, SectionPresetTable& table);
// Writes the table; false when the file cannot be written.
bool WriteSectionPresets(const std::string& path, const SectionPresetTable& table);
// Stores the text as a preset's name, cut to 254 characters.
void SetSectionPresetName(SectionPreset& preset, const std::string& text);
// "CONFIG\PresetGalbe.adz" under the installation root.
std::string SectionPresetPath();

// The profile being edited. Heights and the width in metres, angles in radians; the control
// point is (distance, height).
struct SectionProfile {
  double startAngle = 0.0, endAngle = 0.0;
  double zMin = 0.0, zMax = 0.5, width = 1.0;
  GxVector2 control{0.0, 0.0};

  // The control point where the two end tangents meet; the midpoint of the ends when they are
  // parallel or meet behind an end; then kept between the two heights and within the width.
  // True when no correction was needed.
  bool ControlFromAngles();
  // The angles of the tangents through the control point.
  void AnglesFromControl();
  // The control point brought between the two heights and within the width, the angles following.
  void KeepControlInBox();
};

// Where the profile is drawn inside a preview of w x h pixels: the same scale both ways, the box
// anchored to the bottom left.
struct SectionPreviewBox {
  int left = 0, top = 0, right = 0, bottom = 0;

  static SectionPreviewBox Fit(int w, int h, const SectionProfile& profile);
  // Between the profile's plane and the box's pixels. Z min is drawn on the bottom edge when it
  // is the lower height, on the top edge otherwise.
  GxVector2 ToProfile(int px, int py, const SectionProfile& profile) const;
  void ToPixels(const GxVector2& point, const SectionProfile& profile, int& px, int& py) const;
  // The preview: white, the curve in black through 50 points, a red circle round the control
  // point, red dash-dot lines along the box's top and bottom.
  void Draw(QImage& picture, const SectionProfile& profile) const;
};
