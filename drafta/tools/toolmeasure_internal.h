// What the measurement tools' sources share (and their tests read).
#pragma once

class CVbitmap;

// The angle at the vertex m between the legs towards a and c (radians, 0 to pi); a leg of no
// length has the direction 0.
double MeasuredAngle(double ax, double ay, double mx, double my, double cx, double cy);
// An area (square metres) or a volume (cubic metres) in the display unit of that index, with the
// unit's text: millimetres, centimetres, inches and feet; metres for every other unit.
void AreaInUnit(int unit, double area, double& value, const char*& text);
void VolumeInUnit(int unit, double volume, double& value, const char*& text);
// The relief's volume: every defined cell's height times the cell's area (the relief's width and
// depth shared out over its cells); empty cells count for nothing.
double ReliefVolume(CVbitmap& relief);
// The area of the relief's surface: every triangle of its height map whose three corners are
// defined, two a square of four cells.
double ReliefSurfaceArea(CVbitmap& relief);
