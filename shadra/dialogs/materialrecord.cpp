/*
 * Converts a MaterialRecord to and from the bytes of a material file. Writer and reader walk the
 * same order (packed colour, seven names, scalars, six tilings), so a change on one side must be
 * made on the other. Both build their result in a local and hand it over at the end, which leaves
 * the caller's data alone on failure.
 */
#include "materialrecord.h"

#include "shadra/shadrabytes.h"

namespace {

// Largest well-formed material file: the colour, seven longest names and the numeric tail.
constexpr size_t kShMaterialFileMax = 4 + 7 * (kShMaterialNameMax + 1) + 128;

// Truncates rather than rounds: 0.5 scales to 127.5 and packs as 127. The range tests come before
// the cast because converting an out-of-range float to an integer is undefined.
uint32_t ShMaterialByte(float c) {
  const float scaled = c * 255.0f;
  if (!(scaled >= 0.0f)) return 0;  // negatives and NaN
  if (scaled >= 255.0f) return 255;
  return static_cast<uint32_t>(scaled);
}

// The seven names in their file order.
template <class M> auto ShMaterialNames(M& m) {
  // decltype yields const or plain pointers to suit M, so the writer and the reader share this one
  // list.
  struct Names {
    decltype(&m.bumpMap) p[7];
  };
  return Names{{&m.bumpMap, &m.diffuseMap, &m.reflectionMap, &m.specularMap, &m.colourMap,
                &m.transparencyMap, &m.envMap}};
}

// The file order of the tilings, which differs from that of the names: here colour leads and bump
// ends.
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
  ShadraByteWriter w(bytes);
  w.UInt32(ShPackMaterialColour(m.red, m.green, m.blue));
  for (const std::string* name : ShMaterialNames(m).p) w.String(*name);
  w.Float(m.diffuse);
  w.Int32(m.colourMix);
  w.Float(m.specular);
  w.Float(m.reflection);
  w.Float(m.transparency);
  w.Int32(m.specularExponent);
  w.Float(m.refractionIndex);
  w.Float(m.envCoef);
  for (const ShTiling* t : ShMaterialTilings(m).p) {
    w.Float(t->offsetX);
    w.Float(t->offsetY);
    w.Float(t->repeatsX);
    w.Float(t->repeatsY);
  }
  out.swap(bytes);
  return true;
}

bool ShMaterialFromBytes(const std::string& bytes, size_t& pos, MaterialRecord& out) {
  if (pos > bytes.size()) return false;
  ShadraByteReader r(bytes.data(), bytes.size(), pos);
  MaterialRecord m;
  uint32_t packed = 0;
  r.Read(packed);
  ShUnpackMaterialColour(packed, m.red, m.green, m.blue);
  for (std::string* name : ShMaterialNames(m).p) r.ReadString(*name, kShMaterialNameMax);
  r.Read(m.diffuse);
  r.Read(m.colourMix);
  r.Read(m.specular);
  r.Read(m.reflection);
  r.Read(m.transparency);
  r.Read(m.specularExponent);
  r.Read(m.refractionIndex);
  r.Read(m.envCoef);
  for (ShTiling* t : ShMaterialTilings(m).p) {
    r.Read(t->offsetX);
    r.Read(t->offsetY);
    r.Read(t->repeatsX);
    r.Read(t->repeatsY);
  }
  // The reads above are not checked one by one; this single test decides before pos or out
  // changes.
  if (!r.Ok()) return false;
  pos = r.Position();
  out = std::move(m);
  return true;
}

bool ShLoadMaterialFile(const std::string& path, MaterialRecord& out) {
  std::string bytes;
  if (!ShadraReadFile(path, bytes, kShMaterialFileMax)) return false;
  // The final position is not looked at, so bytes after the record are ignored.
  size_t pos = 0;
  return ShMaterialFromBytes(bytes, pos, out);
}

bool ShSaveMaterialFile(const std::string& path, const MaterialRecord& m) {
  std::string bytes;
  return ShMaterialToBytes(m, bytes) && ShadraWriteFile(path, bytes);
}
