#include "materialrecord.h"

#include "shbytes.h"

namespace {

// Largest well-formed material file: the colour, seven longest names and the numeric tail.
constexpr size_t kShMaterialFileMax = 4 + 7 * (kShMaterialNameMax + 1) + 128;

uint32_t ShMaterialByte(float c) {
  const float scaled = c * 255.0f;
  if (!(scaled >= 0.0f)) return 0;  // negatives and NaN
  if (scaled >= 255.0f) return 255;
  return static_cast<uint32_t>(scaled);
}

// The seven names in their file order.
template <class M> auto ShMaterialNames(M& m) {
  struct Names {
    decltype(&m.bumpMap) p[7];
  };
  return Names{{&m.bumpMap, &m.diffuseMap, &m.reflectionMap, &m.specularMap, &m.colourMap,
                &m.transparencyMap, &m.envMap}};
}

template <class M> auto ShMaterialTilings(M& m) {
  struct Tilings {
    decltype(&m.colourTiling) p[6];
  };
  return Tilings{{&m.colourTiling, &m.diffuseTiling, &m.specularTiling, &m.transparencyTiling,
                  &m.reflectionTiling, &m.bumpTiling}};
}

}  // namespace

uint32_t ShPackMaterialColour(float r, float g, float b) {
  return ShMaterialByte(r) << 16 | ShMaterialByte(g) << 8 | ShMaterialByte(b);
}

void ShUnpackMaterialColour(uint32_t packed, float& r, float& g, float& b) {
  r = static_cast<float>((packed >> 16 & 0xFF) / 255.0);
  g = static_cast<float>((packed >> 8 & 0xFF) / 255.0);
  b = static_cast<float>((packed & 0xFF) / 255.0);
}

bool ShMaterialToBytes(const MaterialRecord& m, std::string& out) {
  for (const std::string* name : ShMaterialNames(m).p)
    if (name->size() > kShMaterialNameMax || name->find('\0') != std::string::npos) return false;
  std::string bytes;
  ShByteWriter w(bytes);
  w.PutU32(ShPackMaterialColour(m.red, m.green, m.blue));
  for (const std::string* name : ShMaterialNames(m).p) w.PutCString(*name);
  w.PutFloat(m.diffuse);
  w.PutI32(m.colourMix);
  w.PutFloat(m.specular);
  w.PutFloat(m.reflection);
  w.PutFloat(m.transparency);
  w.PutI32(m.specularExponent);
  w.PutFloat(m.refractionIndex);
  w.PutFloat(m.envCoef);
  for (const ShTiling* t : ShMaterialTilings(m).p) {
    w.PutFloat(t->offsetX);
    w.PutFloat(t->offsetY);
    w.PutFloat(t->repeatsX);
    w.PutFloat(t->repeatsY);
  }
  out.swap(bytes);
  return true;
}

bool ShMaterialFromBytes(const std::string& bytes, size_t& pos, MaterialRecord& out) {
  if (pos > bytes.size()) return false;
  ShByteReader r(bytes.data(), bytes.size(), pos);
  MaterialRecord m;
  uint32_t packed = 0;
  r.GetU32(packed);
  ShUnpackMaterialColour(packed, m.red, m.green, m.blue);
  for (std::string* name : ShMaterialNames(m).p) r.GetCString(*name, kShMaterialNameMax);
  r.GetFloat(m.diffuse);
  r.GetI32(m.colourMix);
  r.GetFloat(m.specular);
  r.GetFloat(m.reflection);
  r.GetFloat(m.transparency);
  r.GetI32(m.specularExponent);
  r.GetFloat(m.refractionIndex);
  r.GetFloat(m.envCoef);
  for (ShTiling* t : ShMaterialTilings(m).p) {
    r.GetFloat(t->offsetX);
    r.GetFloat(t->offsetY);
    r.GetFloat(t->repeatsX);
    r.GetFloat(t->repeatsY);
  }
  if (!r.Ok()) return false;
  pos = r.Pos();
  out = std::move(m);
  return true;
}

bool ShLoadMaterialFile(const std::string& path, MaterialRecord& out) {
  std::string bytes;
  if (!ShReadWholeFile(path, bytes, kShMaterialFileMax)) return false;
  size_t pos = 0;
  return ShMaterialFromBytes(bytes, pos, out);
}

bool ShSaveMaterialFile(const std::string& path, const MaterialRecord& m) {
  std::string bytes;
  return ShMaterialToBytes(m, bytes) && ShWriteWholeFile(path, bytes);
}
