// CCourbe: a curve of the drawing, a container of contours (CContour) with its line and fill
// attributes, the colour among them.
//
// This header declares the curve as the drawing objects use it: the tool outline of a toolpath
// derives from it, groups apply its contour-wise transforms. The bodies belong to the curves and
// exchange-formats module and come with it, together with the rest of the class (contour
// editing, path construction, the curve-wide operations of groups); until then a deliverable
// that links the drawing objects whole must supply them.
#pragma once

#include "objects/obdraftactn.h"

class CMat4x4;

class CCourbe : public CObDraftaCtn {
  DECLARE_SERIAL(CCourbe)

 public:
  // An empty curve: line attributes (0, 0, 0), fill attributes (0, 4, 0).
  CCourbe();
  // The container copy (contours cloned) and the six attribute integers.
  CCourbe(const CCourbe& other);
  ~CCourbe() override;

  // The container part, then the six attribute integers.
  void Serialize(CArchive& ar) override;
  CObDrafta* Clone() override;
  // Removes and deletes every contour that has no point, empties the box, grows it by the
  // remaining contours and clears the flags.
  void UpdateBox() override;
  // Adds the curve's colour to the list once.
  void CollectColors(CPtrList& colours) override;
  void SetColor(COLORREF colour) override;
  // Writes the contours.
  void Export(CExportWriter& writer) override;
  // Adds the curve itself and does not descend.
  void CollectCurves(CObList& list) override;
  // Forwards to the contours.
  void CollectContours(CObList& list) override;
  // A curve has no fixed children.
  int GetFixedChildCount() override { return 0; }
  CObDrafta* GetFixedChild(int) override { return nullptr; }
  void SetFixedChild(int, CObDrafta*) override {}

  // Each applies the operation to every contour of the curve.
  void ScaleContours(double sx, double sy, double sz, const CVect3D& centre);
  void RotateContours(double angle, const CVect3D& centre);
  void TransformContours(const CMat4x4& matrix);

 protected:
  int m_lineAttributes[3];
  int m_fillAttributes[3];
};
