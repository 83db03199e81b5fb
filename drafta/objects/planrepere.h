// CPlanRepere: the container of the drawing's guides (CRepere leaves in its list), fixed child
// 2 of the work plate. Besides the container behaviour it snaps points and moved frames to the
// guides while snapping to guides is on. No fixed children.
#pragma once

#include "objects/obdraftactn.h"

class CPlanRepere : public CObDraftaCtn {
  DECLARE_SERIAL(CPlanRepere)

 public:
  CPlanRepere() = default;
  CPlanRepere(const CPlanRepere& other) : CObDraftaCtn(other) {}
  ~CPlanRepere() override = default;

  // The container's stored form, nothing added.
  void Serialize(CArchive& ar) override { CObDraftaCtn::Serialize(ar); }
  CObDrafta* Clone() override { return new CPlanRepere(*this); }
  // Empties the box, then the union of the guides' boxes.
  void UpdateBox() override;
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

  // Moves point onto the guides within tolerance (drawing units): the nearest line per
  // direction, their crossing when two lines meet, a depth plane's z.
  void SnapPoint(CVect3D& point, double tolerance);
  // Moves the two corners of a frame together so that one edge per axis lands on a guide;
  // the frame keeps its size. Inclined guides play no part.
  void SnapBox(CVect3D& cornerA, CVect3D& cornerB, double tolerance);
};
