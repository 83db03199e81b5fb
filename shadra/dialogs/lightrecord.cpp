/*
 * Converts lights between LightRecord and the 96-byte form of scene files, one at a time or as a
 * counted block of named lights. The writers append to the caller's string; the readers parse into
 * locals and hand the result over once everything has been read, so refused input changes nothing.
 * ShLightToBytes and ShLightFromBytes must go through the fields in the same order with the same
 * padding.
 */
#include "lightrecord.h"

#include "shadra/shadrabytes.h"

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

// 12 colour bytes and 4 of padding put intensity at offset 16; three integers and 4 more padding
// bytes put position at 40, direction at 64 and positionFactor at 88, and the last padding brings
// 92 to 96.
void ShLightToBytes(const LightRecord& l, std::string& out) {
  ShadraByteWriter w(out);
  for (float c : l.colour) w.Float(c);
  w.Zeros(4);
  w.Double(l.intensity);
  w.Int32(l.type);
  w.Int32(l.field);
  w.Int32(l.cutOff);
  w.Zeros(4);
  for (double c : l.position) w.Double(c);
  for (double c : l.direction) w.Double(c);
  w.Int32(l.positionFactor);
  w.Zeros(4);
}

bool ShLightFromBytes(const char* p, size_t size, LightRecord& out) {
  if (size < kShLightRecordBytes) return false;
  ShadraByteReader r(p, kShLightRecordBytes);
  LightRecord l;
  char pad[4];
  for (float& c : l.colour) r.Read(c);
  r.Bytes(pad, 4);
  r.Read(l.intensity);
  r.Read(l.type);
  r.Read(l.field);
  r.Read(l.cutOff);
  r.Bytes(pad, 4);
  for (double& c : l.position) r.Read(c);
  for (double& c : l.direction) r.Read(c);
  r.Read(l.positionFactor);
  if (!r.Ok() || l.type < LightRecord::Point || l.type > LightRecord::Ambient) return false;
  out = l;
  return true;
}

bool ShLightNameFits(const std::string& name) {
  return name.size() <= kShLightNameMax && name.find('\0') == std::string::npos;
}

bool ShWriteLightBlock(const std::vector<NamedLight>& lights, std::string& out) {
  // The names are checked before the first byte is appended, so a refusal leaves out as it was.
  for (const NamedLight& l : lights)
    if (!ShLightNameFits(l.name)) return false;
  ShadraByteWriter w(out);
  w.Int32(static_cast<int32_t>(lights.size()));
  for (const NamedLight& l : lights) {
    w.String(l.name);
    ShLightToBytes(l.record, out);
  }
  return true;
}

bool ShReadLightBlock(const std::string& bytes, size_t& pos, std::vector<NamedLight>& out) {
  if (pos > bytes.size()) return false;
  ShadraByteReader r(bytes.data(), bytes.size(), pos);
  int32_t count = 0;
  if (!r.Read(count) || count < 0) return false;
  // Each light takes at least its zero byte and its record: a count the rest cannot hold is no
  // light block, and is refused before anything is allocated for it.
  if (static_cast<uint64_t>(count) > r.Remaining() / (kShLightRecordBytes + 1)) return false;
  std::vector<NamedLight> lights(static_cast<size_t>(count));
  for (NamedLight& l : lights) {
    if (!r.ReadString(l.name, kShLightNameMax)) return false;
    if (!ShLightFromBytes(bytes.data() + r.Position(), r.Remaining(), l.record)) return false;
    // ShLightFromBytes read from a bare pointer, so r still stands at the record and must be moved
    // past its 96 bytes.
    char skip[kShLightRecordBytes];
    r.Bytes(skip, kShLightRecordBytes);
  }
  pos = r.Position();
  out = std::move(lights);
  return true;
}
