// CTrou: a hole to be drilled, a marker that also has a radius (half the drill diameter) and a
// depth below its position. The drilling command creates holes; the view draws a circle of the
// radius around the position; the export writer hands holes to the toolpath geometry files as
// drilling points.
#pragma once

#include "objects/marker.h"

class CTrou : public CMarker {
  DECLARE_SERIAL(CTrou)

 public:
  CTrou();
  CTrou(const CTrou& other);
  ~CTrou() override = default;

  // The marker's stored form, then radius and depth (doubles).
  void Serialize(CArchive& ar) override;
  CObDrafta* Clone() override { return new CTrou(*this); }
  // Adds the fill (second style) colour once.
  void CollectColors(CPtrList& colours) override;
  // Hands position, radius and depth to the writer's hole operation, unless aborted.
  void Export(CExportWriter& writer) override;
  // x and y over the radius around the position, z from z - depth to z.
  void UpdateBox() override;
  // The position per axis; the radius by the smaller magnitude of sx and sy, the depth by sz.
  void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre) override;
  // The position about the centre, in the hole's own arithmetic (offsets from the centre).
  void Rotate(double angle, const CVect3D& centre) override;

  // Plain stores: the box is refreshed by whoever marks the hole dirty.
  void SetRadius(double radius) { m_radius = radius; }
  void SetDepth(double depth) { m_depth = depth; }
  double GetRadius() const { return m_radius; }
  double GetDepth() const { return m_depth; }

 private:
  double m_radius;
  double m_depth;
};
