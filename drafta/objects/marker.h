// CMarker: a point mark of the drawing, a position drawn as a symbol (its look), with the same
// pair of attribute triples that curves carry (line attributes, fill attributes: two ints and a
// colour each). Markers are placed by a drawing tool, built from point lists by groups, created
// by plug-ins, exported as points and dropped onto reliefs. The hole (CTrou) derives from it.
#pragma once

#include "objects/obdraftafin.h"

class CCourbe;
class CMat4x4;
class CObDraftaCtn;

class CMarker : public CObDraftaFin {
  DECLARE_SERIAL(CMarker)

 public:
  CMarker();
  CMarker(const CMarker& other);
  ~CMarker() override = default;

  // After the leaf part: x, y, z (doubles), then seven ints: look, the line attributes' three,
  // the fill attributes' three.
  void Serialize(CArchive& ar) override;
  void Translate(double dx, double dy, double dz) override;
  // x and y scaled about the centre; z unchanged.
  void Scale(double factor, const CVect3D& centre) override;
  CObDrafta* Clone() override { return new CMarker(*this); }
  // One loose point: (1, 0, 1).
  ContourCounts& CountContours(ContourCounts& out) override;
  void CollectMarkers(CObList& list) override;
  // Adds the fill colour once.
  void CollectColors(CPtrList& colours) override;
  // Sets the colour of both triples.
  void SetColor(COLORREF colour) override;
  // Writes the position as one point, unless the writer is aborted.
  void Export(CExportWriter& writer) override;
  // The box is the position itself (flat in all three directions).
  void UpdateBox() override;

  // Added by markers, after the operations of the object base; each marks the box dirty.
  virtual void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // Rotation in the XY plane about the vertical line through the centre; z unchanged.
  virtual void Rotate(double angle, const CVect3D& centre);
  virtual void Transform(const CMat4x4& m);

  void GetPosition(double& x, double& y, double& z) const;
  void GetPositionInto(CVect3D& p) const;
  // Both mark the box dirty.
  void SetPosition(double x, double y, double z);
  void SetPosition(const CVect3D& p) { SetPositionFrom(p); }
  void SetPositionFrom(const CVect3D& p);
  // The look and the attribute setters leave the dirty flag alone.
  int GetLook() const { return m_look; }
  void SetLook(int look) { m_look = look; }
  void GetStyle(int& a, int& b, int& colour) const;
  void SetStyle(int a, int b, int colour);
  void GetFillStyle(int& a, int& b, int& colour) const;
  void SetFillStyle(int a, int b, int colour);

  // Called by the group's envelope and relief operations. The envelope mapping reads contours,
  // so its body comes with the curve classes (curves/courbe_marker.cpp); the relief heights come
  // through the relief hook of curves/contour_deform.h.
  // Maps the position from box into the region bounded by the four curves (each taken
  // through its first contour); z unchanged.
  void MapToEnvelope(const CCube3D& box, CCourbe* bottom, CCourbe* top, CCourbe* left, CCourbe* right);
  // Marks dirty and adds to z the highest height found within radius by the first relief of
  // the container that has one; nothing without a container. Always 1.
  int DropOnReliefs(CObDraftaCtn* reliefs, double radius);

 protected:
  double m_x, m_y, m_z;
  int m_look;
  int m_lineA, m_lineB, m_lineColor;
  int m_fillA, m_fillB, m_fillColor;
};
