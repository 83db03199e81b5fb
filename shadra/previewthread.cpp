/*
 * Renders a material with the ray tracer on a worker thread and hands the finished picture to a
 * callback. A request passes from the caller to the loop through two plain members, the request
 * and its maps, and the start event tells the loop that both are in place. No lock guards them, so
 * the caller must have received the previous picture before it asks again. Map pictures can be
 * looked up beforehand into name tables, which the renderer then reads instead of the source.
 */
#include "previewthread.h"

#include <algorithm>

#include "imagelib/renderimage.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxobject.h"
#include "rx/rxpreframe.h"
#include "rx/rxscene.h"
#include "shadraapp.h"

ShPreparedMaps::ShPreparedMaps(std::unique_ptr<ShMaterialMaps> source, const MaterialRecord& m)
    : m_source(std::move(source)) {
  // Without a source the three tables stay empty and every lookup answers null, which is how Run
  // serves a request that came without maps.
  if (!m_source) return;
  // The kinds each channel asks for (grey for coefficients, true colour for the colour and the
  // environment, height maps for the bump).
  for (const std::string* name : {&m.diffuseMap, &m.specularMap, &m.transparencyMap, &m.reflectionMap})
    if (!name->empty() && !m_grey.count(*name)) m_grey[*name] = m_source->Grey(*name);
  // A name shared by both channels is looked up once. A null answer is stored too, so a missing
  // map is not asked for again.
  for (const std::string* name : {&m.colourMap, &m.envMap})
    if (!name->empty() && !m_colour.count(*name)) m_colour[*name] = m_source->Colour(*name);
  if (!m.bumpMap.empty()) m_bump[m.bumpMap] = m_source->Bump(m.bumpMap);
}

Img256Grey* ShPreparedMaps::Grey(const std::string& entry) {
  // The source is not consulted here: a name the constructor did not prepare gives null, just like
  // a map that was not found.
  const auto it = m_grey.find(entry);
  return it == m_grey.end() ? nullptr : it->second;
}

ImgTrueColor* ShPreparedMaps::Colour(const std::string& entry) {
  const auto it = m_colour.find(entry);
  return it == m_colour.end() ? nullptr : it->second;
}

ZmVectoriel* ShPreparedMaps::Bump(const std::string& entry) {
  const auto it = m_bump.find(entry);
  return it == m_bump.end() ? nullptr : it->second;
}

ImgTrueColor* ShRenderMaterialPreview(const ShadraPreviewRequest& request, ShMaterialMaps& maps) {
  // A side of 0 becomes 1 and one of 5000 becomes 4096; camera and picture both use the clamped
  // size.
  const int w = std::clamp(request.width, 1, kShPreviewSideMax);
  const int h = std::clamp(request.height, 1, kShPreviewSideMax);
  RxEnv env;
  RxScene scene;
  scene.SetGestionnaireEnv(&env);
  RxMaterialPhong material;
  ShMaterialToPhong(request.material, maps, material);

  std::unique_ptr<RxObjet3D> shape;
  if (request.shape == 0) {
    auto ball = std::make_unique<RxObjet3DBall>();
    ball->Init(GxVector3(0, 0, 0), 10, &material);
    ball->RotationZ(180);
    shape = std::move(ball);
  } else if (request.shape == 1) {
    auto cube = std::make_unique<RxObjet3DBox>();
    cube->Init(GxVector3(0, 0, 0), 10, 10, 10, &material);
    cube->CenterInBox(GxVector3(0, 0, 0), 15, 15, 15);
    cube->RotationZ(10);
    shape = std::move(cube);
  }
  ImgTrueColor checker;
  RxMaterialPhong floorMaterial;
  std::unique_ptr<RxObjet3DBox> floor;
  if (request.floor) {
    checker.SetSize(32, 32);
    // Four 16-pixel squares, black where row and column lie in the same half: (3, 3) and (20, 20)
    // are black, (20, 3) is white.
    for (int row = 0; row < 32; ++row)
      for (int col = 0; col < 32; ++col) checker.SetPixel(col, row, ((row < 16) == (col < 16)) ? 0 : -1);
    floorMaterial.SetColor(&checker);
    floorMaterial.SetColorTiling(8, 8, 0, 0);
    floorMaterial.SetCoefDiffuse(0.9);
    floorMaterial.SetCoefSpecular(0.1, 10);
    floor = std::make_unique<RxObjet3DBox>();
    floor->Init(GxVector3(-20, -20, 10), 40, 40, 0.01, &floorMaterial);
  }
  // The shape keeps slot 0 even when the request names no shape, so the floor is at slot 1 in
  // every case.
  scene.SetNbObject3D(request.floor ? 2 : 1);
  if (shape) scene.SetObject3D(0, shape.get());
  if (floor) scene.SetObject3D(1, floor.get());

  RxLightUnidir light;
  light.Init(GxVector3(2, 0.5, 3), ImgColor(int32_t(255), int32_t(255), int32_t(255)));
  scene.SetNbLight(1);
  scene.SetLight(0, &light);
  scene.SetMilieu(1.0, ImgColor(int32_t(50), int32_t(50), int32_t(50)));

  RxCamera camera;
  camera.CreateCam(GxVector3(0, 0, 0), 12, 30, 20, 0, 0.1, 30, w, h);
  std::unique_ptr<RxPreFrame> frame(scene.Render(&camera));

  // The picture starts black at the full size, so a null frame gives a black picture rather than
  // null, and pixels beyond a smaller frame stay black.
  auto* picture = new ImgTrueColor;
  picture->SetSize(w, h);
  picture->Fill(0);
  if (frame) {
    int fw = 0, fh = 0;
    frame->GetImg().GetSize(fw, fh);
    for (int y = 0; y < std::min(h, fh); ++y)
      for (int x = 0; x < std::min(w, fw); ++x) picture->SetPixel(x, y, frame->GetImg().GetPixel(x, y));
  }
  // The objects go before the materials they were given (each keeps its own copy anyway).
  scene.SetObject3D(0, nullptr);
  if (floor) scene.SetObject3D(1, nullptr);
  // Locals are destroyed in reverse order, so the light goes before the scene; the emptied slot
  // leaves the scene no pointer to it.
  scene.SetLight(0, nullptr);
  return picture;
}

ShadraPreviewThread::ShadraPreviewThread(std::function<void(ImgTrueColor*)> deliver) : m_deliver(std::move(deliver)) {
  m_thread = std::thread([this] { Run(); });
}

ShadraPreviewThread::~ShadraPreviewThread() {
  // Kill must be set before start: the loop tests it right after start wakes it, and would
  // otherwise render once more and wait again while join blocks.
  m_kill.Set();
  m_stop.Set();
  m_start.Set();
  m_thread.join();
}

void ShadraPreviewThread::Request(const ShadraPreviewRequest& request, std::unique_ptr<ShMaterialMaps> maps) {
  m_request = request;
  m_maps = std::move(maps);
  m_stop.Reset();
  // Start comes last because the thread reads the request and the maps as soon as it wakes.
  m_start.Set();
}

void ShadraPreviewThread::Run() {
  for (;;) {
    m_start.Wait();
    if (m_kill.TryWait() || ShadraAborted()) break;
    const ShadraPreviewRequest request = m_request;
    ShPreparedMaps none(nullptr, request.material);
    // The maps are used in place, not copied, so they must stay untouched until the picture is
    // delivered.
    ShMaterialMaps& maps = m_maps ? *m_maps : static_cast<ShMaterialMaps&>(none);
    ImgTrueColor* picture = ShRenderMaterialPreview(request, maps);
    // Counted before the callback, so a receiver that reads Delivered() there finds its own
    // picture included.
    m_delivered.fetch_add(1);
    m_deliver(picture);
    // Catches a kill set during the rendering or the callback without waiting for another start.
    if (m_kill.TryWait()) break;
  }
  m_running = false;
}
