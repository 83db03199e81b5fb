// The scene and its render loop: objects and lights (owned by the caller), the medium, the
// background image, and the questions a material asks while it shades (lights reaching a
// point, the nearest hit along a ray, the colour coming back along it).
#pragma once

#include <cstdint>

#include "drafta/curves/imgcolor.h"
#include "imagelib/renderimage.h"
#include "rx/rxgeom.h"

class RxCamera;
class RxEnv;
class RxInfoForPreFrame;
class RxLight;
class RxMaterial;
class RxObjet3D;
class RxObjet3DBox;
class RxPreFrame;

struct RxLightIllumination {
  GxVector3 m_direction{0, 0, 0};  // unit, the way the light travels (light toward point)
  ImgColor m_color;
};

typedef void (*RxProgressCallback)(void* user, ImgTrueColor& image, int x, int y, int x2, int y2,
                                   unsigned long colour);
typedef bool (*RxStopCallback)(void* user);

class RxScene {
 public:
  RxScene();
  RxScene(const RxScene&) = delete;
  RxScene& operator=(const RxScene&) = delete;
  ~RxScene();

  void SetNbObject3D(int n);
  RxObjet3D* SetObject3D(int index, RxObjet3D* object);
  int GetNbObject3D() const { return m_objectCount; }
  RxObjet3D* GetObject3D(int index) const { return m_objects[index]; }
  void SetNbLight(int n);
  RxLight* SetLight(int index, RxLight* light);
  int GetNbLight() const { return m_lightCount; }
  RxLight* GetLight(int index) const { return m_lights[index]; }
  RxEnv* SetGestionnaireEnv(RxEnv* env) {
    RxEnv* previous = m_env;
    m_env = env;
    return previous;
  }
  RxEnv* GetGestionnaireEnv() const { return m_env; }
  void SetMilieu(double index, const ImgColor& ambient) {
    m_mediumIndex = index;
    m_ambient = ambient;
  }
  double GetIndiceMilieuAmbient() const { return m_mediumIndex; }
  ImgColor GetCouleurAmbient() const { return m_ambient; }
  int SetRecurseLevel(int level) {
    const int previous = m_recurse;
    m_recurse = level;
    return previous;
  }
  void ComputeShadow(bool on) { m_shadows = on; }
  void SetImgBckGround(ImgTrueColor* image) { m_background = image; }
  void SetCallBackEtatCalcul(RxProgressCallback callback) { m_progress = callback; }
  void SetCallBackArret(RxStopCallback callback) { m_stop = callback; }
  bool IsStopped() const { return m_stopped; }
  RxCamera* GetCamera() const { return m_camera; }

  // A new pre-frame of the camera's resolution, owned by the caller.
  virtual RxPreFrame* Render(RxCamera* camera);
  virtual bool IsIlluminationAlongRay(const RxRayon& ray, int depth, RxInfoForPreFrame& info, bool flag);
  // The scene's own records, overwritten by the next call.
  virtual const RxLightIllumination* GetLightIllumination(const GxVector3& point, int& count);
  virtual RxMaterial* GetIntersectionRayonWithScene(const RxRayon& ray, RxInfoForPreFrame& info, bool flag);
  // Whether an object of the table (not the backdrop) meets the ray nearer than reach along it.
  virtual bool IsIntersectionRayonWithScene(const RxRayon& ray, double reach);

 protected:
  virtual void BeginRendering(RxCamera* camera);
  virtual void EndRendering();

 private:
  void BuildBackground(RxCamera* camera);

  RxProgressCallback m_progress = nullptr;
  RxStopCallback m_stop = nullptr;
  bool m_stopped = false;
  bool m_shadows = true;
  RxCamera* m_camera = nullptr;
  RxEnv* m_env = nullptr;
  int32_t m_objectCount = 0;
  RxObjet3D** m_objects = nullptr;
  RxObjet3DBox* m_backgroundBox = nullptr;
  int32_t m_lightCount = 0;
  RxLight** m_lights = nullptr;
  RxLightIllumination* m_illumination = nullptr;
  double m_mediumIndex = 1.0;
  ImgColor m_ambient;
  int32_t m_recurse = 3;
  ImgTrueColor* m_background = nullptr;
};

// The object through which the render loop asks for the colour of a primary ray.
class RxEnv {
 public:
  void BeginIntersection(RxCamera*, RxScene* scene) { m_scene = scene; }
  bool IsIntersection(const RxRayon& ray, int depth, RxInfoForPreFrame& info);
  void EndIntersection() {}

  RxScene* m_scene = nullptr;
};

class RxRenderer {
 public:
  void* m_data = nullptr;
};

class RxFrame : public ImgTrueColor {};
