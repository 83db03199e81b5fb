// V-carving of a contour tree: a shaped tool follows every outline so that its flanks reach the
// region's border exactly, going as deep as the engraving depth where the region is wide enough
// and rising on the medial axis where it narrows.
//
// Lengths are millimetres; Z is 0 at the surface and negative below it. The region to engrave
// lies on the left of every element: outer outlines anticlockwise, islands clockwise.
#pragma once
#include <cstdint>

#include "kxoutput.h"

struct T_stContour;
struct T_stElement;

#define KX_VCARVE_CORNER 12  // element kind of the pseudo-arc pivoting round a concave vertex

struct T_stVcarve {
  T_stVcarveContext writer;        // output, full-depth Z, first-point flag, state, last point
  const T_stToolProfile* profile;  // the tool, set by the caller
  double stepLength;
  double minHalfChord, maxHalfChord;
  double tolerance;
  int32_t minSteps;
  double probeDistance;
  double fullDepthDistance;
  double fullDepthZ;
  int32_t shoulder;
  double shoulderZ;
  double vertexZ;
  double levelUpper, levelLower;  // kept for the caller
  // Current element.
  int32_t kind;
  double sx, sy, ex, ey;
  double cx, cy;
  double radius, offsetRadius;
  double startAngle, endAngle, sweep;
  int32_t steps;
  double step;
  double stepX, stepY;
  double length;
  double nx, ny;          // unit normal (left of the element)
  double baseX, baseY;    // point on the element
  double probeX, probeY;  // base + normal * probe distance
  double startProbeX, startProbeY, endProbeX, endProbeY;  // corner pseudo-arc
  const T_stContour* set;  // outline and islands that distances are measured against
};

void vcarve_init(T_stVcarve* v, double stepLength, double minChord, double maxChord, double tolerance,
                 double minSteps, double probeDistance, double fullDepthDistance, double levelUpper,
                 double levelLower, double depth);
// 1, or KX_ABORTED when Escape stopped the walk (the toolpath written is incomplete).
int vcarve_tree(T_stVcarve* v, T_stContour* root, double* box, double* rapid, double* above, double* below,
                double* flat, int* trajectories, double* area, int skipLargest);
int vcarve_outline_and_islands(T_stVcarve* v, T_stContour* outline, T_stVcarveTotals* totals, int skipOutline);
int vcarve_contour(T_stVcarve* v, T_stContour* contour, const T_stContour* set, T_stVcarveTotals* totals);
int vcarve_eval_probe(T_stVcarve* v);
int vcarve_emit_vertex(T_stVcarve* v, double x, double y);
int vcarve_emit_point(T_stVcarve* v, double x, double y, double z, double radius);
void vcarve_setup_element(T_stVcarve* v, const T_stElement* e);
void vcarve_setup_corner(T_stVcarve* v, const T_stElement* e);
void vcarve_find_boundary(T_stVcarve* v, double ax, double ay, double bx, double by, double* ox, double* oy);
