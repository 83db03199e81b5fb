// The scene a rendering of the main window is made of: the host's relief, and the host's mesh
// when it handed one over, placed together in the 20-unit cube the camera looks at, and the
// lights of the scene file's light block.
#pragma once

#include <memory>
#include <vector>

#include "scenefile.h"

class MxPstMesh;
class RxCamera;
class RxObjet3D;
class RxObjet3DMesh;
class RxObjet3DRilvan;
class RxScene;
class ZmVectoriel;

class ShadraReliefStage {
 public:
  // The relief and the mesh (neither owned; they must outlive the stage; either may be null) with
  // a default material, placed by the box around both and seen by the starting camera of width x
  // height pixels. A mesh without vertices is left out.
  ShadraReliefStage(ZmVectoriel* relief, int width, int height, MxPstMesh* mesh = nullptr);
  ~ShadraReliefStage();
  ShadraReliefStage(const ShadraReliefStage&) = delete;
  ShadraReliefStage& operator=(const ShadraReliefStage&) = delete;

  RxCamera& Camera() { return *m_camera; }
  bool HasRelief() const { return m_relief != nullptr; }
  // The relief object with its placement (null without a relief).
  const RxObjet3DRilvan* ReliefObject() const { return m_relief.get(); }
  // The same, for the window to give it its material while no rendering runs.
  RxObjet3DRilvan* ReliefObject() { return m_relief.get(); }
  // The host's mesh with the relief's placement (null without one).
  const RxObjet3DMesh* MeshObject() const { return m_mesh.get(); }
  RxObjet3DMesh* MeshObject() { return m_mesh.get(); }
  // A scene over the stage's relief with the lights of the records (colour, intensity, type 0
  // point, 1 directional, 2 spot, 3 ambient); a default light from above only for a list without
  // any record (the ambient record alone makes an ambient-only scene).
  // The lights and the environment are kept with the scene in `keep`.
  struct Kept;
  // Other objects (not owned) follow the relief and the mesh. With soft shadows every point light
  // is a ball of radius 0.2, so that shadows get a penumbra.
  std::unique_ptr<RxScene> MakeScene(const std::vector<SceneLight>& lights, std::shared_ptr<Kept>& keep,
                                     const std::vector<RxObjet3D*>& others = {}, bool softShadows = false) const;
  // The lowest z of the placed scene box: where the floor lies.
  double FloorHeight() const { return m_floor; }

 private:
  std::unique_ptr<RxObjet3DRilvan> m_relief;
  std::unique_ptr<RxObjet3DMesh> m_mesh;
  std::unique_ptr<RxCamera> m_camera;
  double m_floor = 0;
};
