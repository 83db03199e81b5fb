#include "lightrecord.h"

#include "shbytes.h"

LightRecord ShAmbientLight() {
  LightRecord l;
  l.intensity = 0.1;
  l.type = LightRecord::Ambient;
  return l;
}

LightRecord ShDefaultSceneLight() {
  LightRecord l;
  l.direction[0] = -0.42;
  l.direction[1] = -0.35;
  l.direction[2] = -0.84;
  return l;
}

void ShLightToBytes(const LightRecord& l, std::string& out) {
  ShByteWriter w(out);
  for (float c : l.colour) w.PutFloat(c);
  w.PutZeros(4);
  w.PutDouble(l.intensity);
  w.PutI32(l.type);
  w.PutI32(l.field);
  w.PutI32(l.cutOff);
  w.PutZeros(4);
  for (double c : l.position) w.PutDouble(c);
  for (double c : l.direction) w.PutDouble(c);
  w.PutI32(l.positionFactor);
  w.PutZeros(4);
}

bool ShLightFromBytes(const char* p, size_t size, LightRecord& out) {
  if (size < kShLightRecordBytes) return false;
  ShByteReader r(p, kShLightRecordBytes);
  LightRecord l;
  char pad[4];
  for (float& c : l.colour) r.GetFloat(c);
  r.GetBytes(pad, 4);
  r.GetDouble(l.intensity);
  r.GetI32(l.type);
  r.GetI32(l.field);
  r.GetI32(l.cutOff);
  r.GetBytes(pad, 4);
  for (double& c : l.position) r.GetDouble(c);
  for (double& c : l.direction) r.GetDouble(c);
  r.GetI32(l.positionFactor);
  if (!r.Ok() || l.type < LightRecord::Point || l.type > LightRecord::Ambient) return false;
  out = l;
  return true;
}

bool ShWriteLightBlock(const std::vector<NamedLight>& lights, std::string& out) {
  for (const NamedLight& l : lights)
    if (l.name.size() > kShLightNameMax || l.name.find('\0') != std::string::npos) return false;
  ShByteWriter w(out);
  w.PutI32(static_cast<int32_t>(lights.size()));
  for (const NamedLight& l : lights) {
    w.PutCString(l.name);
    ShLightToBytes(l.record, out);
  }
  return true;
}

bool ShReadLightBlock(const std::string& bytes, size_t& pos, std::vector<NamedLight>& out) {
  if (pos > bytes.size()) return false;
  ShByteReader r(bytes.data(), bytes.size(), pos);
  int32_t count = 0;
  if (!r.GetI32(count) || count < 0) return false;
  // Each light takes at least its zero byte and its record: a count the rest cannot hold is no
  // light block, and is refused before anything is allocated for it.
  if (static_cast<uint64_t>(count) > r.Left() / (kShLightRecordBytes + 1)) return false;
  std::vector<NamedLight> lights(static_cast<size_t>(count));
  for (NamedLight& l : lights) {
    if (!r.GetCString(l.name, kShLightNameMax)) return false;
    if (!ShLightFromBytes(bytes.data() + r.Pos(), r.Left(), l.record)) return false;
    char skip[kShLightRecordBytes];
    r.GetBytes(skip, kShLightRecordBytes);
  }
  pos = r.Pos();
  out = std::move(lights);
  return true;
}
