// Scene files (.vrx): the renderer parameters, the lights, the material affectation and the
// camera sight kept around a relief, little-endian without padding. The window's dialogs fill
// and take the blocks; this is the container, its checked reader and the files it looks for.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "renderimg.h"

class ShadraByteReader;
class ShadraByteWriter;

// Fields of the renderer parameter block, in file order.
struct SceneRendererBlock {
  int32_t computeShadow = 1;
  int32_t reflectionLevels = 3;
  int32_t antiAliasing = 0;
  int32_t softShadows = 0;
  int32_t fieldEffect = 0;
  int32_t photoEffect = 0;
  int32_t outputChoice = 0;
  int32_t sizeX = 640;
  int32_t sizeY = 480;
  int32_t keepRatio = 1;
  int32_t displayFit = 0;
  bool operator==(const SceneRendererBlock&) const = default;
};

// A light of the light block: its name and its 96-byte record as the light editor keeps it.
struct SceneLight {
  std::string name;
  std::array<unsigned char, 96> record{};
  bool operator==(const SceneLight&) const = default;
};

struct SceneAffectationBlock {
  std::vector<SceneObjectElement> hostObjects;
  std::string importedScene;
  std::vector<SceneObjectElement> importedObjects;
  std::string background;
  int32_t backgroundFlag = 0;
  int32_t layObjects = 0;
  bool operator==(const SceneAffectationBlock&) const = default;
};

struct SceneFile {
  int32_t version = 1;
  SceneRendererBlock renderer;
  std::vector<SceneLight> lights;
  SceneAffectationBlock affectation;
  int32_t sightX = 0;
  int32_t sightY = 0;
  bool operator==(const SceneFile&) const = default;
};

// Version 1 and the four blocks in file order (the stored version is not written back).
void WriteSceneFile(const SceneFile& scene, ShadraByteWriter& out);
bool WriteSceneFile(const SceneFile& scene, const std::string& path);
// False, and the scene unchanged, when the data end inside a block, a count is negative or a
// string runs past 999 bytes.
bool ReadSceneFile(SceneFile& scene, const unsigned char* data, size_t size);
bool ReadSceneFile(SceneFile& scene, const std::string& path);

// The scene file kept beside a host document: its folder and name with the extension .vrx;
// empty without a document name.
std::string SceneFileBesideDocument(const std::string& documentPath);
// The file read when the window opens: the first that exists of the document's scene file, the
// user default and the default; empty when none does.
std::string SceneFileToOpen(const std::string& documentScene, const std::string& userDefault,
                            const std::string& defaultScene);
