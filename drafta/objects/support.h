// CSupport: the material, the plate or block being engraved or milled. Fixed child 1 of the
// work plate. Its geometry is held entirely by twelve guide marks (its fixed children): six
// for the outer faces and six for the margins that bound the working area. It also records the
// document's display unit. A new material takes its size and margins from the profile (section
// "Support"), and the current material can be saved there as the default.
#pragma once

#include "objects/obdraftactn.h"

class CRepere;

class CSupport : public CObDraftaCtn {
  DECLARE_SERIAL(CSupport)

 public:
  // Fixed-child numbers of the marks, which also fix their stored order. Faces and depth
  // margins go bottom before top.
  enum Mark {
    kBottomEdge = 1,
    kTopEdge = 2,
    kLeftEdge = 3,
    kRightEdge = 4,
    kBottomFace = 5,
    kTopFace = 6,
    kBottomMargin = 7,
    kTopMargin = 8,
    kLeftMargin = 9,
    kRightMargin = 10,
    kLowerDepthMargin = 11,
    kUpperDepthMargin = 12
  };
  static constexpr int kMarkCount = 12;

  // Twelve new marks, then the defaults from the profile and the installation's unit.
  CSupport();
  CSupport(const CSupport& other);
  ~CSupport() override;

  // The container part (the twelve marks inline after the list), then the unit. A loaded
  // unit is replaced by the installation's current unit.
  void Serialize(CArchive& ar) override;
  CObDrafta* Clone() override { return new CSupport(*this); }
  // x from the left to the right edge, y from the bottom to the top edge, z from the bottom to
  // the top face; margins play no part.
  void UpdateBox() override;
  // The material's box from its marks: Set(x0, y0, z0, x0 + width, y0 + height, z0 - thickness).
  CCube3D& GetBox(CCube3D& out) override;
  int GetFixedChildCount() override { return kMarkCount; }
  CObDrafta* GetFixedChild(int i) override;
  // Replaces mark i (1 to 12) with another guide mark; the old one is not deleted. Anything
  // but a guide mark is refused: the material reads its marks as guides.
  void SetFixedChild(int i, CObDrafta* child) override;

  void GetDimensions(double* x0, double* y0, double* z0, double* width, double* height, double* thickness);
  // Moves the six face marks; the margin marks stay where they are.
  void SetDimensions(double x0, double y0, double z0, double width, double height, double thickness);
  void GetMarginsX(double* left, double* right);
  void GetMarginsY(double* bottom, double* top);
  void GetMarginsZ(double* upper, double* lower);
  void SetMarginsX(double left, double right);
  void SetMarginsY(double bottom, double top);
  void SetMarginsZ(double upper, double lower);
  // Height of the working surface (the upper depth margin), where new objects are placed.
  double GetSurfaceZ();
  int GetUnit() const { return m_unit; }
  void SetUnit(int unit) { m_unit = unit; }
  // The working area inside the margins.
  void GetWorkBox(CCube3D& out);
  // 1 when the box lies inside the working box, within 0.0001 on every side.
  int ContainsBox(const CCube3D* box);
  // Writes the material and its unit to the profile as the default for new documents, and
  // makes its unit the installation's unit. Failed writes are ignored.
  void SaveDefaults();

 private:
  CRepere* MarkAt(int number) const { return m_marks[number - 1]; }
  double Value(int number) const;
  // Puts a mark of the given kind at value, with the anchor of another mark.
  void PlaceMark(int number, int kind, double value, int anchorOf);

  int m_unit;
  CRepere* m_marks[kMarkCount];
};
