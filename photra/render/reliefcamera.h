// The view of the relief's 3D picture: azimuth round the vertical, elevation above the relief
// plane, a target point and an eye at focal + extra distance from it. The renderer projects
// every grid node onto the plane at focal distance in front of the eye.
#pragma once

#include "afx/cobject.h"
#include "geomclasses/vect.h"

class CFloatMatrix;

class CReliefCamera : public CObject {
 public:
  // The vectors zero; the numbers come with the first SetUp.
  CReliefCamera() = default;
  CReliefCamera(float azimuth, float elevation, int spare, float focal, float extra, float zoom,
                const CVect3D& target);
  CReliefCamera(const CReliefCamera&) = default;
  CReliefCamera& operator=(const CReliefCamera&) = default;

  // Angles in degrees. The zoom is kept to 0.5 ... 64 and the elevation to 0 ... 90; an azimuth
  // below 0 gains 359, then one above 359 loses 359 (each once, so 800 stays above 359).
  void SetUp(float azimuth, float elevation, int spare, float focal, float extra, float zoom,
             const CVect3D& target);

  float GetAzimuth() const { return m_azimuth; }
  float GetElevation() const { return m_elevation; }
  int GetSpare() const { return m_spare; }
  float GetFocal() const { return m_focal; }
  float GetExtra() const { return m_extra; }
  float GetZoom() const { return m_zoom; }
  const CVect3D& GetEye() const { return m_eye; }
  const CVect3D& GetTarget() const { return m_target; }
  const CVect3D& GetRight() const { return m_right; }
  const CVect3D& GetUp() const { return m_up; }
  const CVect3D& GetView() const { return m_view; }

  // The point of the view line on the projection plane: eye + focal x view.
  CVect3D ReferencePoint() const;
  // The inverse of the matrix whose rows are right, up and view.
  CFloatMatrix ViewBasisInverse() const;

 private:
  float m_azimuth = 0.0f;
  float m_elevation = 0.0f;
  int m_spare = 0;
  CVect3D m_right;
  CVect3D m_up;
  CVect3D m_view;
  CVect3D m_eye;
  CVect3D m_target;
  float m_focal = 0.0f;
  float m_extra = 0.0f;
  float m_zoom = 1.0f;
};
