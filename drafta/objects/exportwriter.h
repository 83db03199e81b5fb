// The export writer as the drawing objects call it.
//
// CExportWriter is the single export writer of the curves and exchange-formats module: a format
// code chosen at construction selects DXF, EPS, HPGL, IGES, ISO, toolpath file, STL, a viewer job
// file, or an in-memory hand-over to the contour engine or to a mesh. That module defines the
// class and its bodies. The objects of this folder only pass themselves to it, through the
// operations declared here; the writer's own declaration replaces this one when it lands.
#pragma once

class CExportWriter {
 public:
  // True when the writer's cancel flag is set; every object's Export tests it first and
  // returns at once when it is set.
  bool IsAborted() const;
  // A hole to drill: for the toolpath-file formats a start record at (x, y, z) in file units;
  // for the contour-engine hand-over the point (x, y); nothing for the other formats. Radius
  // and depth are passed on but not used.
  void Hole(double x, double y, double z, double radius, double depth);
  // A marker: the hole operation with radius and depth 0.
  void Marker(double x, double y, double z);
};
