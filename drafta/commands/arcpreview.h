// The small picture of the "Arc" dialog: which part of a circle the typed angles take, in which
// direction, and where it starts.
#pragma once

class QImage;

// An angle brought into [0, 2pi): 2pi added while negative, taken off while not below it.
double NormalizeArcAngle(double radians);

struct ArcPreview {
  double start = 0.0, end = 0.0;  // radians, in [0, 2pi)
  int colour = 0;                 // 0xRRGGBB
  int mode = 1;                   // 1 counter-clockwise, 2 clockwise
  int fullCircle = 0;             // 0 an arc, 1 a counter-clockwise full circle, 2 a clockwise one

  // The colours of an arc and of the two full circles.
  static constexpr int kArcColour = 0x000080;
  static constexpr int kCounterClockwiseColour = 0x008000;
  static constexpr int kClockwiseColour = 0xC00000;

  // From the dialog's angles and "ClockWise".
  void Fill(double startAngle, double endAngle, bool clockwise);
  // Drawn on white in a picture of that size, framed in black, the start marked by a small square.
  void Draw(QImage& picture) const;
};
