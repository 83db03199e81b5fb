// The parameter dialogs of the 3D primitive and box tools (command dialogs): each carries the
// values only. The tool fills it from its remembered values, runs it modally and reads the values
// back on OK. In the five round primitives the angle mode (0, 1, 2: the preset ranges, 3: the
// angle fields typed freely) presets the angles when the user changes it.
//
// Declared here for the canvas tools; the bodies come with the command dialogs.
#pragma once

#include "geomclasses/vect.h"
#include "shell/unitvalues.h"

class CWnd;

// Shared shape of the dialogs: modal, IDOK (1) when the values were accepted, else IDCANCEL.
class CPrimitiveDlgBase {
 public:
  explicit CPrimitiveDlgBase(CWnd* parent = nullptr) : m_parent(parent) {}
  CPrimitiveDlgBase(const CPrimitiveDlgBase&) = delete;
  CPrimitiveDlgBase& operator=(const CPrimitiveDlgBase&) = delete;

 protected:
  CWnd* m_parent;
};

// "Cylinder" (template 493). Modes: 0 angles 0..pi, 1 pi..2pi, 2 0..2pi.
class CCylinderDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CLengthValue m_x, m_y, m_z;  // centre
  CLengthValue m_x2, m_y2;     // second point (the axis end, at the centre's height)
  CLengthValue m_radius;
  CAngleValue m_start, m_end;
  int m_mode = 2;
};

// "Cone" (template 490): the cylinder's fields with two radii; modes as the cylinder.
class CConeDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_x2, m_y2;
  CLengthValue m_radius1, m_radius2;
  CAngleValue m_start, m_end;
  int m_mode = 2;
};

// "Sphere" (template 492). Modes: 0 angles 0..pi/2, 1 pi/2..pi, 2 0..pi; revolution 2pi.
class CSphereDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_radius;
  CAngleValue m_start, m_end, m_revolution;
  int m_mode = 2;
};

// "Tore" (template 491). Modes: 0 angles 0..pi, 1 pi..2pi, 2 0..2pi; revolution 2pi.
class CToreDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_middleRadius, m_tubeRadius;
  CAngleValue m_start, m_end, m_revolution;
  int m_mode = 2;
};

// "Ellipsoid" (template 517). Modes as the sphere.
class CEllipsoidDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_a, m_b, m_c;  // semi-axes along x, y and z
  CAngleValue m_start, m_end, m_revolution;
  int m_mode = 2;
};

// Template 516: the four corners of a bilinear surface.
class CBilinearDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CVect3D m_corners[4];
};

// Template 483: a corner of the box (its smaller x and larger y), the extents along x and y and
// the height.
class CBoxDlg : public CPrimitiveDlgBase {
 public:
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_extentX, m_extentY;
  CLengthValue m_height;
};
