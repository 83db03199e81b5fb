/*
 * Places a relief and a mesh in one common cube, aims a camera at them and builds scenes from
 * light records. The constructor does the placement once; MakeScene can then be called repeatedly
 * over the same objects with other lights. Scenes receive plain pointers to objects, lights and
 * environment, so the stage, the extra objects and the kept block must outlive each scene made
 * from them.
 */
#include "renderscene.h"

#include "dialogs/lightrecord.h"
#include "mxpstmesh.h"
#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxmesh.h"
#include "rx/rxobject.h"
#include "rx/rxrelief.h"
#include "rx/rxscene.h"

// Owns what a scene only points to. It is separate from the stage so that each scene has its own
// lights and environment.
struct ShadraReliefStage::Kept {
  RxEnv env;
  std::vector<std::unique_ptr<RxLight>> lights;
};

ShadraReliefStage::ShadraReliefStage(ZmVectoriel* relief, int width, int height, MxPstMesh* mesh)
    : m_camera(new RxCamera) {
  // These values stand when there is neither relief nor mesh, so the camera is created in every
  // case.
  GxVector3 centre(0, 0, 0);
  double radius = 10;
  int nx = 0, ny = 0;
  if (relief) relief->GetSize(nx, ny);
  RxMaterialPhong material;
  RxBoundingBox sceneBox;
  bool boxed = false;
  // A grid with fewer than two nodes in either direction has no cell and makes no relief object.
  if (relief && nx >= 2 && ny >= 2) {
    m_relief = std::make_unique<RxObjet3DRilvan>();
    m_relief->Init(relief, &material);
    sceneBox = m_relief->GetWCBoundingBox().GetBBox();
    boxed = true;
  }
  if (mesh && mesh->GetNbVertex() > 0) {
    m_mesh = std::make_unique<RxObjet3DMesh>();
    m_mesh->Init(mesh, &material);
    const RxBoundingBox meshBox = m_mesh->GetWCBoundingBox().GetBBox();
    // The box grows to hold both objects; with the mesh alone it is simply the mesh's box.
    if (boxed) sceneBox.Merge(meshBox);
    else sceneBox = meshBox;
    boxed = true;
  }
  if (boxed) {
    // A plain box around everything is fitted into the cube and its placement copied to both
    // objects, so that they keep their position relative to each other. Fitting each on its own
    // would lose that.
    RxObjet3DBox fit;
    fit.Init(sceneBox.m_min, sceneBox.GetWidth(), sceneBox.GetLarge(), sceneBox.GetHeight(), &material);
    fit.CenterInBox(GxVector3(0, 0, 0), 20, 20, 20);
    if (m_relief) m_relief->ApplySamePlacement(&fit);
    if (m_mesh) m_mesh->ApplySamePlacement(&fit);
    // The enclosing ball gives the camera its target and, through the argument, its radius. This
    // and the floor height are read after the fitting, so they are in placed coordinates.
    centre = fit.GetWCBoundingBox().GetBouleEnglobante(radius);
    m_floor = fit.GetWCBoundingBox().GetBBox().m_min[2];
  }
  m_camera->CreateCam(centre, radius, 90, -90, 0, 10, 30, width, height);
}

ShadraReliefStage::~ShadraReliefStage() = default;

std::unique_ptr<RxScene> ShadraReliefStage::MakeScene(const std::vector<SceneLight>& lights,
                                                      std::shared_ptr<Kept>& keep,
                                                      const std::vector<RxObjet3D*>& others,
                                                      bool softShadows) const {
  // The caller's previous block is let go here, so a scene still using it needs another reference
  // to it.
  keep = std::make_shared<Kept>();
  auto scene = std::make_unique<RxScene>();
  scene->SetGestionnaireEnv(&keep->env);
  ImgColor ambient;
  for (const SceneLight& light : lights) {
    // A record of no known type lights nothing.
    LightRecord f;
    if (!ShLightFromBytes(reinterpret_cast<const char*>(light.record.data()), light.record.size(), f)) continue;
    // Intensity is multiplied into the colour: 0.8 at intensity 0.5 becomes 0.4. The position is
    // scaled by its own factor, the direction is left as recorded.
    const auto k = static_cast<float>(f.intensity);
    const ImgColor colour(f.colour[0] * k, f.colour[1] * k, f.colour[2] * k);
    const GxVector3 position(f.position[0] * f.positionFactor, f.position[1] * f.positionFactor,
                             f.position[2] * f.positionFactor);
    const GxVector3 direction(f.direction[0], f.direction[1], f.direction[2]);
    switch (f.type) {
      case 0: {
        if (softShadows) {
          auto ball = std::make_unique<RxLightOmniBall>();
          ball->Init(position, colour, 0.2);
          keep->lights.push_back(std::move(ball));
          break;
        }
        auto omni = std::make_unique<RxLightOmni>();
        omni->Init(position, colour);
        keep->lights.push_back(std::move(omni));
        break;
      }
      case 1: {
        auto unidir = std::make_unique<RxLightUnidir>();
        unidir->Init(direction, colour);
        keep->lights.push_back(std::move(unidir));
        break;
      }
      case 2: {
        auto spot = std::make_unique<RxLightSpot>();
        spot->Init(position, direction, colour, f.field, f.cutOff);
        keep->lights.push_back(std::move(spot));
        break;
      }
      // Ambient light becomes the scene's surrounding colour, not a light object; of several such
      // records the last one counts.
      case 3: ambient = colour; break;
      default: break;
    }
  }
  // A list without any record (a scene that never had a light list) is lit from above; a list
  // holding only the ambient light renders with the ambient colour alone, as the list says.
  if (lights.empty()) {
    // The test is on the records, not on the lights made from them, so a list whose records were
    // all skipped gets no default light.
    auto above = std::make_unique<RxLightUnidir>();
    above->Init(GxVector3(-0.3, -0.4, -1), ImgColor(1.0f, 1.0f, 1.0f));
    keep->lights.push_back(std::move(above));
  }
  scene->SetMilieu(1.0, ambient);
  scene->SetNbLight(static_cast<int>(keep->lights.size()));
  for (size_t i = 0; i < keep->lights.size(); ++i) scene->SetLight(static_cast<int>(i), keep->lights[i].get());
  scene->SetNbObject3D((m_relief ? 1 : 0) + (m_mesh ? 1 : 0) + static_cast<int>(others.size()));
  // Slots are filled without gaps to match the count above: the other objects start at 2 after a
  // relief and a mesh, at 1 after one of them, at 0 after neither.
  int slot = 0;
  if (m_relief) scene->SetObject3D(slot++, m_relief.get());
  if (m_mesh) scene->SetObject3D(slot++, m_mesh.get());
  for (RxObjet3D* other : others) scene->SetObject3D(slot++, other);
  return scene;
}
