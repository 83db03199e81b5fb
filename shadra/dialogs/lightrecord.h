// The light record shared by the Light Editor, the light block of scene files and the render
// job. Its 96-byte layout is that of the scene file; it is written field by field, little-endian,
// so the in-memory layout below is only a convenience.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LightRecord {
  enum Type : int32_t { Point = 0, Directional = 1, Spot = 2, Ambient = 3 };

  float colour[3] = {1.0f, 1.0f, 1.0f};
  double intensity = 1.0;  // 0..1 in steps of 0.1; multiplies the colour
  int32_t type = Directional;
  int32_t field = 20;   // first cone angle, degrees
  int32_t cutOff = 40;  // second cone angle, degrees, never below the first
  double position[3] = {0.0, 0.0, 1.0};    // unit vector from the origin toward the light
  double direction[3] = {0.0, 0.0, -1.0};  // a spot aims at this point
  int32_t positionFactor = 7;              // the light stands at position * factor
};

constexpr size_t kShLightRecordBytes = 96;
// Longest light name a light block holds (its reader's buffer is 1000 bytes with the zero).
constexpr size_t kShLightNameMax = 999;

// Whether a light block can hold the name: not too long, and no zero byte inside it.
bool ShLightNameFits(const std::string& name);

struct NamedLight {
  std::string name;
  LightRecord record;
};

// The two lights a fresh Light Editor lists: "Ambiante" then "default".
LightRecord ShAmbientLight();
LightRecord ShDefaultSceneLight();

void ShLightToBytes(const LightRecord& l, std::string& out);  // appends 96 bytes, padding zero
bool ShLightFromBytes(const char* p, size_t size, LightRecord& out);

// The light block of a scene file: int32 count, then per light its name, a zero byte and its
// record. Write refuses names a reader would not take (too long, holding a zero byte).
bool ShWriteLightBlock(const std::vector<NamedLight>& lights, std::string& out);
// Reads the block at pos into out and moves pos past it. On failure (count negative or larger
// than the bytes left could hold, a name without its zero byte within 1000 bytes, a record cut
// short, a type outside 0..3) out and pos are untouched.
bool ShReadLightBlock(const std::string& bytes, size_t& pos, std::vector<NamedLight>& out);
