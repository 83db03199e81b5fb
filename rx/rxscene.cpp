/*
 * Renders a scene by sending one primary ray per pixel, coarse grid first, and answers the queries
 * that shading makes. Render sets up the backdrop and the objects, then asks the RxEnv for each
 * pixel; that call comes back through IsIlluminationAlongRay, which finds the nearest material and
 * lets it compute the colour. The backdrop box lives only for the length of one Render, and the
 * light records are a single shared buffer.
 */
#include "rx/rxscene.h"

#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxobject.h"
#include "rx/rxpreframe.h"

RxScene::RxScene() = default;

// Frees the tables but not the objects and lights they point to.
RxScene::~RxScene() {
  delete[] m_objects;
  delete[] m_lights;
  delete[] m_illumination;
  delete m_backgroundBox;
}

void RxScene::SetNbObject3D(int n) {
  delete[] m_objects;
  m_objects = nullptr;
  m_objectCount = n > 0 ? n : 0;
  // Slots start empty; an empty slot is skipped by every query.
  if (m_objectCount) m_objects = new RxObjet3D*[m_objectCount]();
}

// Hands back whatever is not in the table afterwards: the displaced pointer, or the argument
// itself when the index is out of range.
RxObjet3D* RxScene::SetObject3D(int index, RxObjet3D* object) {
  if (index < 0 || index >= m_objectCount) return object;
  RxObjet3D* previous = m_objects[index];
  m_objects[index] = object;
  return previous;
}

void RxScene::SetNbLight(int n) {
  delete[] m_lights;
  delete[] m_illumination;
  m_lights = nullptr;
  m_illumination = nullptr;
  m_lightCount = n > 0 ? n : 0;
  if (m_lightCount) {
    m_lights = new RxLight*[m_lightCount]();
    // One record per light slot, so GetLightIllumination can never write past the end.
    m_illumination = new RxLightIllumination[m_lightCount];
  }
}

RxLight* RxScene::SetLight(int index, RxLight* light) {
  if (index < 0 || index >= m_lightCount) return light;
  RxLight* previous = m_lights[index];
  m_lights[index] = light;
  return previous;
}

void RxScene::BuildBackground(RxCamera* camera) {
  RxSelfIllum self;
  self.SetColor(m_background);
  int iw = 0, ih = 0;
  m_background->GetSize(iw, ih);
  double far = -1.0e30;
  for (int i = 0; i < m_objectCount; ++i) {
    if (!m_objects[i]) continue;
    const RxWCBoundingBox box = m_objects[i]->GetWCBoundingBox();
    // Keeps the largest camera-space z: corners at 3 and 12 give 12, and the plane is asked for at
    // 12.001.
    for (const GxVector3& c : box.m_corners) far = std::max(far, camera->GetPointFromWC(c)[2]);
  }
  // With no object in front of the image plane the backdrop still stands in front of it.
  if (far < 0.0) far = 1.0;
  const RxCamera::RxPlanFond plan = camera->GetPlanFond(far + 0.001, iw, ih);
  // One percent of margin, centred: a plan width of 200 gives 202, from -101 to 101.
  const double a = 1.01 * plan.width, b = 1.01 * plan.height;
  m_backgroundBox = new RxObjet3DBox;
  m_backgroundBox->Init(GxVector3(-a / 2, -b / 2, plan.z), a, b, 0.0001, &self);
  RxParam param = camera->GetPosParam();
  m_backgroundBox->SetPosAndParam(&param);
}

void RxScene::BeginRendering(RxCamera* camera) {
  m_camera = camera;
  // Must precede the first ray: the env gets its scene here, and a relief object without its
  // record reports no hit.
  if (m_env) m_env->BeginIntersection(camera, this);
  for (int i = 0; i < m_objectCount; ++i)
    if (m_objects[i]) m_objects[i]->BeginIntersection();
  if (m_backgroundBox) m_backgroundBox->BeginIntersection();
}

void RxScene::EndRendering() {
  if (m_env) m_env->EndIntersection();
  for (int i = 0; i < m_objectCount; ++i)
    if (m_objects[i]) m_objects[i]->EndIntersection();
  if (m_backgroundBox) m_backgroundBox->EndIntersection();
}

RxPreFrame* RxScene::Render(RxCamera* camera) {
  int w = 0, h = 0;
  camera->GetResolution(w, h);
  delete m_backgroundBox;
  m_backgroundBox = nullptr;
  // Built before BeginRendering so that the box gets its BeginIntersection too.
  if (m_background) BuildBackground(camera);
  BeginRendering(camera);
  auto* frame = new RxPreFrame;
  frame->Init(w, h);
  m_stopped = false;
  for (int pass = 0; pass < 5; ++pass) {
    // Steps run 16, 8, 4, 2, 1. The counts round up: a width of 100 at step 16 gives 7 columns,
    // the last at x = 96.
    const int step = 1 << (4 - pass);
    const int cols = (w + step - 1) / step, rows = (h + step - 1) / step;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < cols; ++i) {
        // Even-even positions were traced by the previous pass: (2, 4) at step 8 is pixel (16,
        // 32), which was (1, 2) at step 16.
        if (pass > 0 && !(i & 1) && !(j & 1)) continue;
        const int x = i * step, y = j * step;
        const RxRayon ray = camera->GetRayFromPixel(x, y);
        RxInfoForPreFrame info;
        if (!m_env || !m_env->IsIntersection(ray, m_recurse, info)) {
          info.m_color = ImgColor();
          info.m_depth = -1.0;
          info.m_indexObject = -1;
        }
        frame->SetInfo(x, y, info);
        if (m_progress) {
          const int x2 = std::min(x + step, w - 1), y2 = std::min(y + step, h - 1);
          m_progress(nullptr, *frame->GetPtrImg(), x, y, x2, y2, info.m_color.ToPixel());
        }
        // Asked after each pixel; a stop still returns the partly filled frame, after the same
        // teardown as a full run.
        if (m_stop && m_stop(nullptr)) {
          m_stopped = true;
          EndRendering();
          delete m_backgroundBox;
          m_backgroundBox = nullptr;
          return frame;
        }
      }
    }
  }
  EndRendering();
  delete m_backgroundBox;
  m_backgroundBox = nullptr;
  return frame;
}

RxMaterial* RxScene::GetIntersectionRayonWithScene(const RxRayon& ray, RxInfoForPreFrame& info, bool) {
  double dist = 1.0e30;
  RxMaterial* result = nullptr;
  for (int i = 0; i < m_objectCount; ++i) {
    if (!m_objects[i]) continue;
    if (RxMaterial* m = m_objects[i]->GetIntersectionNearestThan(ray, dist)) {
      info.m_indexObject = i;
      info.m_depth = dist;
      result = m;
    }
  }
  // The backdrop counts only when no object was hit. Its index leaves a gap: with 3 objects (0 to
  // 2) it is 4.
  if (!result && m_backgroundBox) {
    if (RxMaterial* m = m_backgroundBox->GetIntersectionNearestThan(ray, dist)) {
      info.m_indexObject = m_objectCount + 1;
      info.m_depth = dist;
      result = m;
    }
  }
  return result;
}

bool RxScene::IsIlluminationAlongRay(const RxRayon& ray, int depth, RxInfoForPreFrame& info, bool flag) {
  RxMaterial* m = GetIntersectionRayonWithScene(ray, info, flag);
  if (!m) return false;
  info.m_color = m->GetIlluminationOnDir(ray, this, depth, true);
  return true;
}

// Records are packed from the front, so their positions need not match light indices.
const RxLightIllumination* RxScene::GetLightIllumination(const GxVector3& point, int& count) {
  count = 0;
  RxRayon rays[8];
  double reaches[8];
  for (int l = 0; l < m_lightCount; ++l) {
    if (!m_lights[l]) continue;
    ImgColor colour;
    const int n = m_lights[l]->IsLightForAPoint(point, colour, rays, reaches);
    double visible = 0.0;
    GxVector3 sum(0, 0, 0);
    for (int k = 0; k < n && k < 8; ++k) {
      RxRayon& r = rays[k];
      // Moves the start off the surface being shaded, which could otherwise shadow itself.
      r.m_origin = r.m_origin + r.m_direction * 1e-6;
      // Only what lies between the point and the light shadows it.
      if (m_shadows && IsIntersectionRayonWithScene(r, reaches[k] - 1e-6)) continue;
      visible += 1.0;
      sum -= r.m_direction;
    }
    // Skips fully shadowed lights and also keeps n = 0 out of the division below. With 3 of 4 rays
    // clear, the colour is scaled by 3/4.
    if (visible != 0.0) {
      sum.Normalize();
      m_illumination[count].m_direction = sum;
      m_illumination[count].m_color = colour * static_cast<float>(visible) / static_cast<float>(n);
      ++count;
    }
  }
  return m_illumination;
}

// Any hit within reach settles it, so the loop stops at the first.
bool RxScene::IsIntersectionRayonWithScene(const RxRayon& ray, double reach) {
  for (int i = 0; i < m_objectCount; ++i)
    if (m_objects[i] && m_objects[i]->IsIntersection(ray, reach)) return true;
  return false;
}

bool RxEnv::IsIntersection(const RxRayon& ray, int depth, RxInfoForPreFrame& info) {
  return m_scene && m_scene->IsIlluminationAlongRay(ray, depth, info, true);
}
