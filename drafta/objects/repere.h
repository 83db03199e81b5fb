// CRepere: a guide mark, an infinite construction line or plane of the drawing. Guide marks are
// the user's guides (in the guide container of the work plate), the twelve marks that define
// the material, and the targets of the point-projection commands.
#pragma once

#include "objects/obdraftafin.h"

// Kinds of guide mark.
enum GuideKind {
  kGuideHorizontal = 0,  // the line y = value
  kGuideVertical = 1,    // the line x = value
  kGuideDepth = 2,       // the plane z = value
  kGuideInclined = 3     // the line through the anchor with direction (cos value, sin value, 0)
};

class CRepere : public CObDraftaFin {
  DECLARE_SERIAL(CRepere)

 public:
  CRepere();
  CRepere(const CRepere& other);
  ~CRepere() override = default;

  // After the leaf part: value, kind, and for an inclined line the anchor's x and y (its z is
  // not stored and keeps what it was). The same whatever the stored schema.
  void Serialize(CArchive& ar) override;
  // Moves the line along its own axis (or an inclined line's anchor by the whole vector).
  void Translate(double dx, double dy, double dz) override;
  // Guides keep their place: nothing at all, not even the dirty flag.
  void Scale(double, const CVect3D&) override {}
  CObDrafta* Clone() override { return new CRepere(*this); }
  // Kinds 0 to 2: the infinite box, fixed at the value on the guide's own axis. An inclined
  // line has the empty box, so it takes no part in box unions.
  void UpdateBox() override;

  void GetGuide(int& kind, double& value, CVect3D& anchor) const;
  // Sets the three fields and marks the box dirty.
  void SetGuide(int kind, double value, CVect3D anchor);

  // The point of the guide that p reaches moving parallel to y, parallel to x, or
  // perpendicularly: 1 with out set, 0 (out unchanged) when the guide's kind does not allow it.
  int ProjectVertical(const CVect3D& p, CVect3D& out) const;
  int ProjectHorizontal(const CVect3D& p, CVect3D& out) const;
  int ProjectOrthogonal(const CVect3D& p, CVect3D& out) const;

 private:
  double m_value;
  CVect3D m_anchor;
  int m_kind;
};
