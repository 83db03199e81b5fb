// TToolShape: the cutting shape of a rotary tool (flat end mill, ball nose, bull nose, V-cutter
// with or without a rounded tip) and its footprint: a grid of heights of the cutting surface
// around the axis, measured up from the tip, at the cell size of a relief.
#pragma once

#include <string>

class ZmStamp;

struct TToolShape {
  TToolShape() = default;

  void Set(const std::string& name, double radius, double flatRadius, double halfAngle, double cornerRadius) {
    m_name = name;
    SetValues(radius, flatRadius, halfAngle, cornerRadius);
  }
  void SetValues(double radius, double flatRadius, double halfAngle, double cornerRadius) {
    m_radius = radius;
    m_flatRadius = flatRadius;
    m_halfAngle = halfAngle;
    m_cornerRadius = cornerRadius;
  }
  void SetName(const std::string& name) { m_name = name; }

  std::string m_name = "NoName";
  double m_radius = 0.0;        // half the diameter
  double m_flatRadius = 0.0;    // where a cone starts
  double m_halfAngle = 0.0;     // flank to axis, radians; >= 1.570796326795 or tan <= 0: no cone
  double m_cornerRadius = 0.0;  // rounded tip or corner (absolute value used); 0 sharp
};

// Footprint of the shape with tip height 0, cells of stepX by stepY.
void BuildToolStamp(ZmStamp& stamp, const TToolShape& shape, double stepX, double stepY);
// (2 trunc(R / stepX) + 3) by (2 trunc(R / stepY) + 3) cells around the axis cell; cells outside
// the tool hold 1e30.
void BuildToolStampFromValues(ZmStamp& stamp, double radius, double flatRadius, double halfAngle,
                              double cornerRadius, double tipHeight, double stepX, double stepY);
