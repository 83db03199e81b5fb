// The curve the tests send through this suite's own DXF export and back through the import: a
// closed outline of lines and arcs (a quarter and a half turn) and a full circle, in metres.
#pragma once

#include "curves/courbe.h"

inline void AddOwnExportCurves(CCourbe& curve) {
  curve.MoveTo(CVect3D(0.010, 0.010, 0));
  curve.LineTo(CVect3D(0.030, 0.010, 0), 0);
  curve.ArcTTo(CVect3D(0.040, 0.020, 0), CVect3D(0.030, 0.020, 0), 0);
  curve.LineTo(CVect3D(0.040, 0.030, 0), 0);
  curve.ArcHTo(CVect3D(0.020, 0.030, 0), CVect3D(0.030, 0.030, 0), 0);
  curve.ClosePath();
  curve.MoveTo(CVect3D(0.065, 0.020, 0));
  curve.ArcTTo(CVect3D(0.065, 0.020, 0), CVect3D(0.060, 0.020, 0), 0);
}
