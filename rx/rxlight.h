// Lights: each fills the rays from a point toward itself and gives the colour arriving there.
#pragma once

#include "drafta/curves/imgcolor.h"
#include "rx/rxobject.h"

class RxLight : public RxObjetScene {
 public:
  RxObjetType GetPrimaryType() const override { return RxObjetLight; }
  void SetPosAndParam(RxParam*) override {}
  // Fills up to 8 rays from the point toward the light and, for each, the distance from the point
  // to where the light is along it (infinity for a light from a direction): only what lies nearer
  // can shadow the point. Returns how many. When not 0, colour holds the light reaching the point.
  virtual int IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) = 0;
};

class RxLightOmni : public RxLight {
 public:
  void Init(const GxVector3& position, const ImgColor& colour) {
    m_position = position;
    m_colour = colour;
  }
  int IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) override;

 private:
  GxVector3 m_position{0, 0, 0};
  ImgColor m_colour;
};

// A point light with a body: eight rays toward the corners of a cube of half-side the radius
// around its position, so that a partly hidden light gives a partial shadow.
class RxLightOmniBall : public RxLight {
 public:
  void Init(const GxVector3& position, const ImgColor& colour, double radius) {
    m_position = position;
    m_colour = colour;
    m_radius = radius;
  }
  int IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) override;

 private:
  GxVector3 m_position{0, 0, 0};
  ImgColor m_colour;
  double m_radius = 0.0;
};

// Whole cone angles in degrees; the edge fades linearly from the inner to the outer half angle.
class RxLightSpot : public RxLight {
 public:
  void Init(const GxVector3& position, const GxVector3& target, const ImgColor& colour, double inner, double outer);
  int IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) override;

 private:
  GxVector3 m_position{0, 0, 0};
  GxVector3 m_direction{0, 0, -1};
  ImgColor m_colour;
  double m_inner = 0.0;
  double m_outer = 0.0;
};

// The direction is the way the light travels.
class RxLightUnidir : public RxLight {
 public:
  void Init(const GxVector3& direction, const ImgColor& colour) {
    m_direction = direction;
    m_colour = colour;
  }
  int IsLightForAPoint(const GxVector3& point, ImgColor& colour, RxRayon* rays, double* reaches) override;

 private:
  GxVector3 m_direction{0, 0, -1};
  ImgColor m_colour;
};
