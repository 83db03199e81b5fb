// The perspective camera: pixels to rays, world points to pixels, the background plane.
#pragma once

#include "rx/rxobject.h"

// Holds the inputs (sight point, angles, distance, zoom, sizes) beside the axes, eye and matrices
// derived from them, so a setter must end by rebuilding whatever depends on its input. Until a
// resolution is set both counts are 0 and GetPixelFromWC is false for any point.
class RxCamera : public RxObjetScene {
 public:
  // A width and height of 0 mean that no plane was found at depth z.
  struct RxPlanFond {
    double z = 0.0;
    double width = 0.0;
    double height = 0.0;
  };

  RxCamera() = default;
  RxCamera(const RxCamera&) = default;
  RxCamera& operator=(const RxCamera&) = default;
  ~RxCamera() override = default;

  RxObjetType GetPrimaryType() const override { return RxObjetCamera; }
  // A placement is ignored: the camera's position comes from its sight point, angles and distance.
  void SetPosAndParam(RxParam*) override {}

  // Angles and field of view in degrees; the camera looks at `sight` from far enough for a sphere
  // of the radius to fit the narrower angle of view.
  void CreateCam(const GxVector3& sight, double radius, double plan, double elevation, double roll, double nearPlane,
                 double fov, int width, int height);
  void SetSightPoint(const GxVector3& sight);
  void SetResolution(int width, int height);
  void GetResolution(int& width, int& height) const {
    width = m_width;
    height = m_height;
  }
  void AddAngle(double plan, double elevation, double roll);
  void AddFov(double zoom);
  RxRayon GetRayFromPixel(int x, int y) const;
  bool GetPixelFromWC(const GxVector3& p, int& x, int& y) const;
  // The result is measured from the plane centre, not from the eye: z is 0 on the image plane and
  // grows along m_forward.
  GxVector3 GetPointFromWC(const GxVector3& p) const { return m_toCamera.Transform(p); }
  // Subtracting the transformed world origin cancels the translation, leaving only the rotation.
  GxVector3 GetVectorFromWC(const GxVector3& v) const {
    return m_toCamera.Transform(v) - m_toCamera.Transform(GxVector3(0, 0, 0));
  }
  GxVector3 GetOrigin() const { return m_eye; }
  double GetAnglePlan() const { return m_plan; }
  double GetAngleElevation() const { return m_elevation; }
  double GetAngleRoll() const { return m_roll; }
  double GetZoom() const { return m_zoom; }
  double GetDistance() const { return m_distance; }
  GxVector3 GetSightPoint() const { return m_sight; }
  GxVector3 GetPlaneCentre() const { return m_planeCentre; }
  GxVector3 GetRight() const { return m_right; }
  GxVector3 GetUp() const { return m_up; }
  GxVector3 GetForward() const { return m_forward; }
  double GetPixelWidth() const { return m_pixelWidth; }
  double GetPixelHeight() const { return m_pixelHeight; }
  RxParam GetPosParam() const;
  RxPlanFond GetPlanFond(double depth, double imageWidth, double imageHeight) const;

 private:
  void Orient();
  void Matrices();

  GxVector3 m_eye{0, 0, 0};
  GxVector3 m_planeCentre{0, 0, 0};
  GxVector3 m_right{1, 0, 0};
  GxVector3 m_up{0, 1, 0};
  GxVector3 m_forward{0, 0, 1};
  // Camera to world, with m_toCamera as its inverse; Matrices rebuilds the two together so that
  // they stay a pair.
  GxMatrix4x4 m_toWorld;
  GxMatrix4x4 m_toCamera;
  double m_near = 10.0;
  double m_planeWidth = 1.0;
  double m_planeHeight = 1.0;
  double m_halfH = 0.0;
  double m_halfV = 0.0;
  int m_width = 0;
  int m_height = 0;
  double m_centreX = 0.0;
  double m_centreY = 0.0;
  double m_pixelWidth = 1.0;
  double m_pixelHeight = 1.0;
  // Multiplies m_near to give the eye's distance from the plane; AddFov keeps it within 1/32 to
  // 32, so the plane never reaches the eye.
  double m_zoom = 1.0;
  double m_plan = 0.0;
  double m_elevation = 0.0;
  double m_roll = 0.0;
  // From the eye to the sight point. Set by CreateCam alone; moving the sight point, turning and
  // zooming keep it.
  double m_distance = 0.0;
  GxVector3 m_sight{0, 0, 0};
};
