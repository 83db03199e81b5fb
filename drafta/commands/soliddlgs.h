// The parameter dialogs of the 3D primitive and box tools: each carries the values only. The tool
// fills it from its remembered values, runs it modally and reads the values back on OK. The box
// and the bilinear surface have their bodies with the command dialogs, the five round primitives
// with the relief dialogs (relief/dialogs/primitivedlgs.cpp).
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

// The five round primitives (bodies with the relief dialogs): each shows a picture of the
// primitive, its lengths and angles, and four preset buttons (radio group 211) that set the
// angles: m_mode 0, 1, 2 the preset ranges, 3 the angle fields typed freely, -1 none chosen (the
// angle fields stay disabled). Leaving a radius field makes it non-negative. OK brings the angles
// into one turn and puts them in order (as each class says). SetValues before the dialog is shown
// and GetValues after OK exchange every value with the tool (metres, radians).

// "Cylinder" (template 493). Presets: 0 angles 0..pi, 1 pi..2pi, 2 0..2pi. OK: start and end
// into 0..2pi, then an end below the start gets a turn more.
class CCylinderDlg : public CPrimitiveDlgBase {
 public:
  enum : int { IDC_RADIUS = 1177, IDC_X2 = 1176, IDC_Y2 = 1178, IDC_X = 1188, IDC_Y = 1189, IDC_Z = 1190,
               IDC_START = 1316, IDC_END = 1151, IDC_PRESET = 211 };
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  void SetValues(const CVect3D& centre, const CVect3D& second, double radius, double start, double end, int preset);
  // The second centre takes the first centre's z.
  void GetValues(CVect3D& centre, CVect3D& second, double& radius, double& start, double& end, int& preset) const;
  CLengthValue m_x, m_y, m_z;  // centre
  CLengthValue m_x2, m_y2;     // second point (the axis end, at the centre's height)
  CLengthValue m_radius;
  CAngleValue m_start = 0.0, m_end = 2 * 3.14159265358979323846;
  int m_mode = -1;
};

// "Cone" (template 490): the cylinder's fields with two radii; presets and OK as the cylinder.
class CConeDlg : public CPrimitiveDlgBase {
 public:
  enum : int { IDC_RADIUS1 = 1177, IDC_RADIUS2 = 1175, IDC_X2 = 1176, IDC_Y2 = 1178, IDC_X = 1188, IDC_Y = 1189,
               IDC_Z = 1190, IDC_START = 1316, IDC_END = 1151, IDC_PRESET = 211 };
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  void SetValues(const CVect3D& centre, const CVect3D& second, double radius1, double radius2, double start,
                 double end, int preset);
  void GetValues(CVect3D& centre, CVect3D& second, double& radius1, double& radius2, double& start, double& end,
                 int& preset) const;
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_x2, m_y2;
  CLengthValue m_radius1, m_radius2;
  CAngleValue m_start = 0.0, m_end = 2 * 3.14159265358979323846;
  int m_mode = -1;
};

// "Sphere" (template 492). Presets: 0 angles 0..pi/2, 1 pi/2..pi, 2 0..2pi (OK limits the end to
// pi); revolution 2pi. OK: the three angles into 0..2pi, a start past pi becomes 0, an end past
// pi becomes pi, and a start above the end swaps with it.
class CSphereDlg : public CPrimitiveDlgBase {
 public:
  enum : int { IDC_RADIUS = 1177, IDC_X = 1188, IDC_Y = 1189, IDC_Z = 1190, IDC_START = 1316, IDC_END = 1151,
               IDC_REVOLUTION = 1315, IDC_PRESET = 211 };
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  void SetValues(const CVect3D& centre, double radius, double start, double end, double revolution, int preset);
  void GetValues(CVect3D& centre, double& radius, double& start, double& end, double& revolution, int& preset) const;
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_radius;
  CAngleValue m_start = 0.0, m_end = 3.14159265358979323846, m_revolution = 2 * 3.14159265358979323846;
  int m_mode = -1;
};

// "Tore" (template 491). Presets: 0 angles 0..pi, 1 pi..2pi, 2 0..2pi; revolution 2pi. OK: start,
// end and revolution into 0..2pi, then an end below the start gets a turn more.
class CToreDlg : public CPrimitiveDlgBase {
 public:
  enum : int { IDC_TUBE_RADIUS = 1175, IDC_MIDDLE_RADIUS = 1177, IDC_X = 1188, IDC_Y = 1189, IDC_Z = 1190,
               IDC_START = 1316, IDC_END = 1151, IDC_REVOLUTION = 1315, IDC_PRESET = 211 };
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  void SetValues(const CVect3D& centre, double middleRadius, double tubeRadius, double start, double end,
                 double revolution, int preset);
  void GetValues(CVect3D& centre, double& middleRadius, double& tubeRadius, double& start, double& end,
                 double& revolution, int& preset) const;
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_middleRadius, m_tubeRadius;
  CAngleValue m_start = 0.0, m_end = 2 * 3.14159265358979323846, m_revolution = 2 * 3.14159265358979323846;
  int m_mode = -1;
};

// "Ellipsoid" (template 517). Presets: 0 angles 0..pi/2, 1 pi/2..pi, 2 0..pi; revolution 2pi. OK
// as the sphere.
class CEllipsoidDlg : public CPrimitiveDlgBase {
 public:
  enum : int { IDC_A = 1317, IDC_B = 1318, IDC_C = 1319, IDC_X = 1188, IDC_Y = 1189, IDC_Z = 1190, IDC_START = 1316,
               IDC_END = 1151, IDC_REVOLUTION = 1315, IDC_PRESET = 211 };
  using CPrimitiveDlgBase::CPrimitiveDlgBase;
  int DoModal();
  void SetValues(const CVect3D& centre, double a, double b, double c, double start, double end, double revolution,
                 int preset);
  void GetValues(CVect3D& centre, double& a, double& b, double& c, double& start, double& end, double& revolution,
                 int& preset) const;
  CLengthValue m_x, m_y, m_z;
  CLengthValue m_a = 0.04, m_b = 0.01, m_c = 0.02;  // semi-axes along x, y and z
  CAngleValue m_start = 3.14159265358979323846, m_end = 3.14159265358979323846,
              m_revolution = 2 * 3.14159265358979323846;
  int m_mode = -1;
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
