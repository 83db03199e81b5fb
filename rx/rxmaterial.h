// Materials of the ray tracer: the abstract material that receives a hit and returns the colour
// seen along a ray, its (u, v)-mapped form that objects take, the self-illuminated material and
// the Phong material. Also the bilinear colour lookup through which every texture read goes.
#pragma once

#include "drafta/curves/imgcolor.h"
#include "gx/gx.h"

class Img;
class ImgTrueColor;
class Img256Grey;
class RxRayon;
class RxScene;
class ZmVectoriel;

// The colour of the image at (u, v), u along its width and v along its height, both 0..1;
// bilinear between the four nearest pixels. Coordinates outside 0..1 are held on the border, and
// an image one pixel wide or high reads as that row or column.
ImgColor GetColorBilinear(const Img& image, double u, double v);

class RxMaterial {
 public:
  RxMaterial() = default;
  RxMaterial(const RxMaterial&) = default;
  RxMaterial& operator=(const RxMaterial&) = default;
  virtual ~RxMaterial() = default;

  virtual ImgColor GetIlluminationOnDir(const RxRayon& ray, RxScene* scene, int depth, bool flag) = 0;
  virtual RxMaterial* Clone() const = 0;
  // Copies the hit; derived classes add their own fields.
  virtual void Assign(const RxMaterial* other) = 0;

  void SetPositionOfMaterial(const GxVector3& point) { m_point = point; }
  void SetNormale(const GxVector3& normal) { m_normal = normal; }
  void SetOrientationMaterial(const GxVector3& tangentU, const GxVector3& tangentV) {
    m_tangentU = tangentU;
    m_tangentV = tangentV;
  }
  const GxVector3& GetPositionOfMaterial() const { return m_point; }
  const GxVector3& GetNormale() const { return m_normal; }
  const GxVector3& GetTangentU() const { return m_tangentU; }
  const GxVector3& GetTangentV() const { return m_tangentV; }

 protected:
  void AssignHit(const RxMaterial* other);

  GxVector3 m_point{0, 0, 0};
  GxVector3 m_normal{0, 0, 1};
  GxVector3 m_tangentU{1, 0, 0};
  GxVector3 m_tangentV{0, 1, 0};
};

class RxMaterialUVMap : public RxMaterial {
 public:
  void SetPosUV(double u, double v) {
    m_u = u;
    m_v = v;
  }
  void GetPosUV(double& u, double& v) const {
    u = m_u;
    v = m_v;
  }
  void SetCoordIntersection(const GxVector3& point, const GxVector3& normal, const GxVector3& tangentU,
                            const GxVector3& tangentV, double u, double v) {
    m_point = point;
    m_normal = normal;
    m_tangentU = tangentU;
    m_tangentV = tangentV;
    m_u = u;
    m_v = v;
  }
  RxMaterialUVMap* CloneUV() const { return static_cast<RxMaterialUVMap*>(Clone()); }

 protected:
  void AssignUV(const RxMaterial* other);

  double m_u = 0.0;
  double m_v = 0.0;
};

// Shows an image whatever the lights (the scene's background).
class RxSelfIllum : public RxMaterialUVMap {
 public:
  void SetColor(ImgTrueColor* image) { m_image = image; }
  ImgTrueColor* GetColor() const { return m_image; }
  ImgColor GetIlluminationOnDir(const RxRayon& ray, RxScene* scene, int depth, bool flag) override;
  RxMaterial* Clone() const override;
  void Assign(const RxMaterial* other) override;

 private:
  ImgTrueColor* m_image = nullptr;  // not owned
};

class RxMaterialPhong : public RxMaterialUVMap {
 public:
  struct Tiling {
    double scaleU = 1.0;
    double scaleV = 1.0;
    double offsetU = 0.0;
    double offsetV = 0.0;
  };

  void SetColor(ImgTrueColor* texture);
  void SetColor(const ImgColor& color);
  void SetColor(double mix, const ImgColor& color, ImgTrueColor* texture);
  void SetCoefSpecular(double ks, double exponent);
  void SetCoefSpecular(Img256Grey* map, double exponent);
  void SetCoefDiffuse(double kd);
  void SetCoefDiffuse(Img256Grey* map);
  void SetTransparency(double kt);
  void SetTransparency(Img256Grey* map);
  void SetReflection(double kr);
  void SetReflection(Img256Grey* map);
  void SetBumpMapping(ZmVectoriel* grid);
  void SetIndiceMilieu(double index) { m_index = index; }
  void SetEnvMap(ImgTrueColor* map, double coefficient);
  void SetColorTiling(double su, double sv, double ou, double ov) { m_tilings[kColorTiling] = {su, sv, ou, ov}; }
  void SetDiffuseTiling(double su, double sv, double ou, double ov) { m_tilings[kDiffuseTiling] = {su, sv, ou, ov}; }
  void SetSpecularTiling(double su, double sv, double ou, double ov) { m_tilings[kSpecularTiling] = {su, sv, ou, ov}; }
  void SetTransparencyTiling(double su, double sv, double ou, double ov) {
    m_tilings[kTransparencyTiling] = {su, sv, ou, ov};
  }
  void SetReflectionTiling(double su, double sv, double ou, double ov) {
    m_tilings[kReflectionTiling] = {su, sv, ou, ov};
  }
  void SetBumpTiling(double su, double sv, double ou, double ov) { m_tilings[kBumpTiling] = {su, sv, ou, ov}; }

  double GetColorMix() const { return m_mix; }
  bool IsColorConstant() const { return m_colorConstant; }
  const ImgColor& GetConstantColor() const { return m_color; }

  ImgColor GetIlluminationOnDir(const RxRayon& ray, RxScene* scene, int depth, bool flag) override;
  RxMaterial* Clone() const override;
  void Assign(const RxMaterial* other) override;

  // The local colour and coefficients at the present hit (u, v).
  ImgColor GetLocalColor() const;
  double GetLocalCoef(int which) const;  // 0 specular, 1 diffuse, 2 transparency, 3 reflection
  // The tiled coordinate: scaled, offset and wrapped into 0..1 (below 1).
  static double TileCoord(double value, double scale, double offset);

 private:
  enum { kColorTiling, kDiffuseTiling, kSpecularTiling, kTransparencyTiling, kReflectionTiling, kBumpTiling };
  GxVector3 GetBumpedNormal() const;

  bool m_colorConstant = true;
  bool m_specularConstant = true;
  bool m_diffuseConstant = true;
  bool m_transparencyConstant = true;
  bool m_reflectionConstant = true;
  bool m_bump = false;
  double m_mix = 1.0;
  Tiling m_tilings[6];
  double m_index = 1.0;
  ImgColor m_color{1.0f, 1.0f, 1.0f};
  double m_ks = 0.3;
  double m_exponent = 1.0;
  double m_kd = 0.5;
  double m_kt = 0.0;
  double m_kr = 0.0;
  double m_envCoef = 0.0;
  ImgTrueColor* m_texture = nullptr;
  Img256Grey* m_specularMap = nullptr;
  Img256Grey* m_diffuseMap = nullptr;
  Img256Grey* m_transparencyMap = nullptr;
  Img256Grey* m_reflectionMap = nullptr;
  ZmVectoriel* m_bumpMap = nullptr;
  ImgTrueColor* m_envMap = nullptr;
};
