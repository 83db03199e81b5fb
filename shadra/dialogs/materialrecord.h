// The material of the rendering front end: a plain record of surface parameters, the entry names
// of the pictures and height maps that drive six of its channels, and their tilings. It is what
// the Material Editor edits, what the Materials Affectation dialog gives the scene objects by
// name, and what a material file (.rxm) holds; the render and preview threads turn a private copy
// into a Phong material of the ray tracer.
#pragma once

#include <cstdint>
#include <string>

// Placement of a map: offset x, offset y, repeats x, repeats y ("x" is u, "y" is v).
struct ShTiling {
  float offsetX = 0.0f;
  float offsetY = 0.0f;
  float repeatsX = 1.0f;
  float repeatsY = 1.0f;
  bool operator==(const ShTiling&) const = default;
};

struct MaterialRecord {
  float red = 1.0f, green = 1.0f, blue = 1.0f;
  int32_t colourMix = 0;  // percentage of the constant colour mixed with the colour map
  float diffuse = 0.45f;
  float specular = 0.5f;
  int32_t specularExponent = 10;
  float transparency = 0.0f;
  float refractionIndex = 1.0f;
  float reflection = 0.0f;
  float envCoef = 1.0f;
  // Entry names; an empty name means the channel has no map. The bump map is an entry of the
  // BumpMaps database, the others of the Images database.
  std::string colourMap, diffuseMap, specularMap, transparencyMap, reflectionMap, bumpMap, envMap;
  ShTiling colourTiling, diffuseTiling, specularTiling, transparencyTiling, reflectionTiling, bumpTiling;

  bool operator==(const MaterialRecord&) const = default;
};

// Longest entry name a material file holds (its reader's buffer is 260 bytes with the zero).
constexpr size_t kShMaterialNameMax = 259;

// Colour packing of the file: each component times 255, truncated, clamped, as 0x00RRGGBB.
uint32_t ShPackMaterialColour(float r, float g, float b);
void ShUnpackMaterialColour(uint32_t packed, float& r, float& g, float& b);

// The file's bytes of a record. False (out untouched) when a name is longer than a reader takes
// or holds a zero byte, since such a file could not be read back.
bool ShMaterialToBytes(const MaterialRecord& m, std::string& out);
// A record from the bytes at pos; pos moves past it. False, with out and pos untouched, when the
// data end before the record does or a name has no zero byte within 260 bytes.
bool ShMaterialFromBytes(const std::string& bytes, size_t& pos, MaterialRecord& out);

// Material files. Load leaves out untouched on any failure (missing, unreadable or malformed
// file); Save replaces the file only when the whole record was written.
bool ShLoadMaterialFile(const std::string& path, MaterialRecord& out);
bool ShSaveMaterialFile(const std::string& path, const MaterialRecord& m);
