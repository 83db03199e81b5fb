// The scene a rendering of the main window is made of: the host's relief placed in the 20-unit
// cube the camera looks at, and the lights of the scene file's light block.
#pragma once

#include <memory>
#include <vector>

#include "scenefile.h"

class RxCamera;
class RxObjet3DRilvan;
class RxScene;
class ZmVectoriel;

class ShadraReliefStage {
 public:
  // The relief (not owned; it must outlive the stage) with a default material, placed and seen by
  // the starting camera of width x height pixels.
  ShadraReliefStage(ZmVectoriel* relief, int width, int height);
  ~ShadraReliefStage();
  ShadraReliefStage(const ShadraReliefStage&) = delete;
  ShadraReliefStage& operator=(const ShadraReliefStage&) = delete;

  RxCamera& Camera() { return *m_camera; }
  bool HasRelief() const { return m_relief != nullptr; }
  // The relief object with its placement (null without a relief).
  const RxObjet3DRilvan* ReliefObject() const { return m_relief.get(); }
  // The same, for the window to give it its material while no rendering runs.
  RxObjet3DRilvan* ReliefObject() { return m_relief.get(); }
  // A scene over the stage's relief with the lights of the records (colour, intensity, type 0
  // point, 1 directional, 2 spot, 3 ambient); a default light from above when there is none.
  // The lights and the environment are kept with the scene in `keep`.
  struct Kept;
  std::unique_ptr<RxScene> MakeScene(const std::vector<SceneLight>& lights, std::shared_ptr<Kept>& keep) const;

 private:
  std::unique_ptr<RxObjet3DRilvan> m_relief;
  std::unique_ptr<RxCamera> m_camera;
};
