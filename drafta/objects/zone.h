// CZone: the group, the container that gathers drawing objects under a layer. Every object a
// drawing command creates is wrapped in a group, and groups nest.
//
// A group records the transform accumulated since it was created: the sum of its translations,
// the sum of its rotation angles and the product of its uniform scale factors. Operations that
// cannot be summed that way (axis scaling, matrix transforms, the curve editing operations)
// mark the record invalid (scale 0) until the next ResetTransform(false). The record is not
// stored: a loaded group starts with the identity record.
//
// The transforms outside the object interface and the curve-wide editing operations are not
// virtual at the object level: the group hands each child to the operation of its class, tested
// in a fixed order (a tool outline before a curve, a hole before a marker), descends into child
// groups and skips children of classes not named. Classes of other subsystems are reached
// through their hooks (objects/foreignobjects.h).
#pragma once

#include "objects/obdraftactn.h"

class CCourbe;
class CListListPt3D;
class CListPt3D;
class CMat4x4;

class CZone : public CObDraftaCtn {
  DECLARE_SERIAL(CZone)

 public:
  // Container default, identity record.
  CZone();
  // Children cloned, record copied.
  CZone(const CZone& other);
  ~CZone() override = default;

  // The container part only.
  void Serialize(CArchive& ar) override;
  // The children moved, then origin += (dx, dy, dz).
  void Translate(double dx, double dy, double dz) override;
  // The children scaled, then scale *= factor (the origin is not changed).
  void Scale(double factor, const CVect3D& centre) override;
  CObDrafta* Clone() override { return new CZone(*this); }
  // Passed to every list child.
  void CollectColors(CPtrList& colours) override;
  // Passed to groups, curves, paragraphs, holes, markers, images, dials, tables (which are then
  // rebuilt), multi-copy objects and solids; surfaces, reliefs and every other class keep their
  // colour.
  void SetColor(COLORREF colour) override;
  // Starts from an empty box, then the union of the children's boxes.
  void UpdateBox() override;
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

  // The transform record.
  // false: identity (origin 0, angle 0, scale 1); true: scale 0 (invalid), the rest unchanged.
  void ResetTransform(bool invalidate);
  // 0 while the record is invalid; else the five values and 1.
  int GetTransform(double& x, double& y, double& z, double& angle, double& scale) const;

  // Group operations: each visits the list children in order and descends into child groups.
  // Record invalid afterwards (in every group visited).
  void ScaleAxes(double sx, double sy, double sz, const CVect3D& centre);
  // angle += the rotation angle (in every group visited). Tool outlines are not rotated.
  void Rotate(double angle, const CVect3D& centre);
  // Paragraphs, images and reliefs are not transformed. Record invalid.
  void Transform(const CMat4x4& matrix);
  // Curve editing, every contour of every curve; record invalid.
  void ReverseCurves();
  void CurvesToCircles();
  void CurvesToEllipses();
  void CurvesToRectangles();
  // Corner mode: 0 arc, 1 meeting point of the offset sides, other values straight cut.
  void OffsetCurves(double distance, int cornerMode);
  // Curves (each contour) and markers mapped from box into the region bounded by the four
  // curves (each taken through its first contour).
  void MapToEnvelope(const CCube3D& box, CCourbe* bottom, CCourbe* top, CCourbe* left, CCourbe* right);
  // Child i, a curve, moves step / (steps - 1) of the way towards child i of other (only this
  // group's own children). Nothing for steps below 2 or a null other.
  void BlendWith(int step, int steps, CZone* other);
  // Sum of CContour::Subdivide over every contour; the record is unchanged.
  int SubdivideCurves(double tolerance, double step);
  // Sums of the per-child results; the record becomes invalid when a container was given.
  int ProjectOnSurfaces(CObDraftaCtn* surfaces, double tolerance);
  int DropOnReliefs(CObDraftaCtn* reliefs, double radius);
  // Every contour of every curve wrapped onto the single surface of the first solid of the
  // container (CContour::WrapOnSurface with these parameters).
  int ApplyToSolid(CObDraftaCtn* solids, double tolerance, double originX, double originY, double u0, double v0,
                   int order);
  // A new nested point list (owned by the caller): each child group's result and each curve's
  // contours flattened, in child order, then its box computed. Never null.
  CListListPt3D* ToPointLists(double tolerance, double maxLength);

  // Building from point lists.
  // For each element: a contour level (its first member a plain point list) becomes one new
  // curve, one contour per list; deeper levels are walked the same way.
  void AddCurvesFromPointLists(const CListListPt3D* lists);
  // Deletes every child, then AddCurvesFromPointLists, then marks dirty.
  void SetCurvesFromPointLists(const CListListPt3D* lists);
  // Deletes every child, then one new marker per point (look 0), then marks dirty.
  void SetMarkersFromPoints(CListPt3D* points);

 private:
  void DeleteAllChildren();

  double m_x, m_y, m_z;
  double m_angle;
  double m_scale;
};
