/*
 * Turns a SceneFile into bytes and back, field by field, in one fixed order that the writer and
 * the reader each spell out, so a change to one has to be matched in the other. The overloads that
 * take a path wrap the in-memory ones with a whole-file write or read. Reading fills a local scene
 * and hands it over only after the last field. The two functions at the end work on paths alone
 * and pick the scene file for a document or for a newly opened window.
 */
#include "scenefile.h"

#include <filesystem>

#include "shadrabytes.h"

namespace {

void WriteSceneElements(const std::vector<SceneObjectElement>& elements, ShadraByteWriter& out) {
  out.Int32(static_cast<int32_t>(elements.size()));
  for (const SceneObjectElement& e : elements) WriteSceneObjectElement(e, out);
}

bool ReadSceneElements(std::vector<SceneObjectElement>& elements, ShadraByteReader& in) {
  const int32_t count = in.Int32();
  // Int32 gives 0 after a failed read, which would pass for an empty list, so the flag is tested
  // along with the sign.
  if (in.Failed() || count < 0) return false;
  // An element takes at least 10 bytes: a count beyond what is left is refused before any loop.
  if (static_cast<size_t>(count) > in.Remaining() / 10) return false;
  elements.clear();
  for (int32_t i = 0; i < count; ++i) {
    SceneObjectElement e;
    if (!ReadSceneObjectElement(e, in)) return false;
    elements.push_back(std::move(e));
  }
  return true;
}

}  // namespace

void WriteSceneFile(const SceneFile& scene, ShadraByteWriter& out) {
  out.Int32(1);
  const SceneRendererBlock& r = scene.renderer;
  // The order in these braces is the file order; ReadSceneFile lists the same fields as pointers
  // and has to keep step.
  for (int32_t v : {r.computeShadow, r.reflectionLevels, r.antiAliasing, r.softShadows, r.fieldEffect, r.photoEffect,
                    r.outputChoice, r.sizeX, r.sizeY, r.keepRatio, r.displayFit})
    out.Int32(v);
  out.Int32(static_cast<int32_t>(scene.lights.size()));
  for (const SceneLight& light : scene.lights) {
    out.String(light.name);
    out.Bytes(light.record.data(), light.record.size());
  }
  const SceneAffectationBlock& a = scene.affectation;
  WriteSceneElements(a.hostObjects, out);
  out.String(a.importedScene);
  WriteSceneElements(a.importedObjects, out);
  out.String(a.background);
  out.Int32(a.backgroundFlag);
  out.Int32(a.layObjects);
  out.Int32(scene.sightX);
  out.Int32(scene.sightY);
}

bool WriteSceneFile(const SceneFile& scene, const std::string& path) {
  ShadraByteWriter out;
  WriteSceneFile(scene, out);
  return ShadraWriteFile(path, out.Data());
}

bool ReadSceneFile(SceneFile& scene, const unsigned char* data, size_t size) {
  ShadraByteReader in(data, size);
  SceneFile read;
  read.version = in.Int32();
  SceneRendererBlock& r = read.renderer;
  for (int32_t* v : {&r.computeShadow, &r.reflectionLevels, &r.antiAliasing, &r.softShadows, &r.fieldEffect,
                     &r.photoEffect, &r.outputChoice, &r.sizeX, &r.sizeY, &r.keepRatio, &r.displayFit})
    *v = in.Int32();
  const int32_t lightCount = in.Int32();
  // A light takes at least 97 bytes: the zero of an empty name and its 96-byte record. With 200
  // bytes left, 200 / 97 = 2, so a count of 3 is refused before the loop.
  if (in.Failed() || lightCount < 0 || static_cast<size_t>(lightCount) > in.Remaining() / 97) return false;
  for (int32_t i = 0; i < lightCount; ++i) {
    SceneLight light;
    // A failed name needs no test of its own: the reader stays failed, so the Bytes call below
    // returns false as well.
    light.name = in.String();
    if (!in.Bytes(light.record.data(), light.record.size())) return false;
    read.lights.push_back(std::move(light));
  }
  SceneAffectationBlock& a = read.affectation;
  if (!ReadSceneElements(a.hostObjects, in)) return false;
  a.importedScene = in.String();
  if (!ReadSceneElements(a.importedObjects, in)) return false;
  a.background = in.String();
  a.backgroundFlag = in.Int32();
  a.layObjects = in.Int32();
  read.sightX = in.Int32();
  read.sightY = in.Int32();
  // The strings and integers read since the last list give empty or zero values on failure, and
  // this one test covers them all.
  if (in.Failed()) return false;
  scene = std::move(read);
  return true;
}

bool ReadSceneFile(SceneFile& scene, const std::string& path) {
  std::vector<unsigned char> data;
  return ShadraReadFile(path, data) && ReadSceneFile(scene, data.data(), data.size());
}

std::string SceneFileBesideDocument(const std::string& documentPath) {
  if (documentPath.empty()) return {};
  std::filesystem::path p(documentPath);
  // Only the last extension is replaced: "house.v2.doc" gives "house.v2.vrx", and a name without
  // one gains it.
  p.replace_extension(".vrx");
  return p.string();
}

std::string SceneFileToOpen(const std::string& documentScene, const std::string& userDefault,
                            const std::string& defaultScene) {
  // With an error code the file test does not throw; a path that cannot be examined, or that names
  // a folder, is passed over for the next candidate.
  std::error_code ec;
  for (const std::string* candidate : {&documentScene, &userDefault, &defaultScene})
    if (!candidate->empty() && std::filesystem::is_regular_file(*candidate, ec)) return *candidate;
  return {};
}
