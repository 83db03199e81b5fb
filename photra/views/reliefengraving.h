// The relief context's two tools. The engraving tool is a stamp (its footprint a section of d x d
// cells, its heights a rounded or conical profile) pressed into, or added onto, the relief at
// every mouse position; the gouge is a channel of fixed width swept along the mouse path. Both
// write into a tool buffer of the relief's size the height to take off each cell; the relief
// pane applies the buffer when the gesture ends, so a gesture never changes the relief itself
// (only holes under a stamp are filled with the lowest height first).
#pragma once

#include "imagelib/bmp.h"
#include "imagelib/bmpfloat.h"
#include "imagelib/bmpgeom.h"

class CEngravingTool {
 public:
  enum Section { kDisc, kSquare, kDiamond, kCross, kFree };

  CEngravingTool() = default;
  CEngravingTool(const CEngravingTool&) = delete;
  CEngravingTool& operator=(const CEngravingTool&) = delete;

  // Rounded profile, carving, the lowest height as reference, a disc of the diameter.
  void SetUp(float height, float toolHeight, int diameter);
  // The base and section are kept; the footprint built is still the disc.
  void SetUp(float height, float toolHeight, int diameter, int base, int section);
  // Everything but the cell size.
  void Assign(const CEngravingTool& other);
  void SetDiameter(int diameter);
  void SetProfileKind(int kind);

  void BuildFootprint(int section);
  void BuildProfile();
  // The stamp at relief cell (x, y): the buffer makes the surface left by the gesture (relief
  // minus buffer) at most reference - profile (carving) or at least reference + profile (adding).
  void Stamp(int x, int y, BmpFloat& relief, BmpFloat& buffer) const;
  // The height the profile stands on at (x, y): the lowest, or the mean, of the defined cells
  // under the footprint; zmin when there is none.
  float ReferenceHeight(int x, int y, const BmpFloat& relief) const;

  void SetHeight(float h) { m_height = h; }
  void SetToolHeight(float h) { m_toolHeight = h; }
  void SetCellSize(float s) { m_cellSize = s; }
  void SetMachiningMode(int m) { m_machiningMode = m; }
  void SetBorderTreatment(int t) { m_borderTreatment = t; }
  void SetActionOnSurface(int a) { m_actionOnSurface = a; }
  void SetBase(int b) { m_base = b; }

  int GetProfileKind() const { return m_profile; }
  int GetMachiningMode() const { return m_machiningMode; }
  int GetBorderTreatment() const { return m_borderTreatment; }
  int GetActionOnSurface() const { return m_actionOnSurface; }
  int GetSection() const { return m_section; }
  float GetToolHeight() const { return m_toolHeight; }
  float GetHeight() const { return m_height; }
  float GetCellSize() const { return m_cellSize; }
  int GetBase() const { return m_base; }
  int GetDiameter() const { return m_diameter; }
  const BmpFloat& GetProfile() const { return m_profileGrid; }
  const Bmp1& GetFootprint() const { return m_footprint; }
  Bmp1& GetFootprint() { return m_footprint; }

 private:
  void MakeGrids();

  int m_profile = 1;  // 1 rounded, 0 conical
  int m_machiningMode = 0;
  int m_borderTreatment = 0;
  int m_actionOnSurface = 0;
  int m_section = kDisc;
  float m_toolHeight = 0;
  float m_height = 0;
  float m_cellSize = 0;
  int m_base = 0;
  int m_diameter = 0;
  BmpFloat m_profileGrid;
  Bmp1 m_footprint;
};

class CGougeRecord {
 public:
  CGougeRecord() = default;
  CGougeRecord(const CGougeRecord& other) { *this = other; }
  // All but the swept length.
  CGougeRecord& operator=(const CGougeRecord& other);

  void SetUp(float secondHeight, float depth, int width, int profileKind);
  void SetWidth(int width) { m_width = width; }
  int GetWidth() const { return m_width; }
  float GetDepth() const { return m_depth; }
  double GetSweptLength() const { return m_swept; }

  // One segment a -> b (relief cells, rows bottom-up) of a gesture. direction is (0, 0) for the
  // first segment and carries the segment's normal to the next; rect receives the cells touched
  // (min x, min y, max x, max y). Nothing for a = b.
  void Sweep(double direction[2], const BmpIntPoint& a, const BmpIntPoint& b, const BmpFloat& relief,
             BmpFloat& buffer, BmpIntPoint rect[2]);

 private:
  int m_profileKind = 0;
  int m_spare1 = 0, m_spare2 = 0;
  int m_edgeMode = 0;
  float m_depth = 0;
  float m_secondHeight = 0;
  int m_spare3 = 0;
  double m_swept = 0;
  double m_ramp = 10.0;
  int m_width = 0;
};
