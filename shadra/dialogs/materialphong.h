// Turning a material record into the ray tracer's Phong material, as the render and preview
// threads do on their private copy of the record just before rendering.
#pragma once

#include <string>

struct MaterialRecord;
class RxMaterialPhong;
class Img256Grey;
class ImgTrueColor;
class ZmVectoriel;

// The pictures and height maps of the entry names, already converted (grey or true colour), or
// null when the entry cannot be found or loaded. The material does not own them.
class ShMaterialMaps {
 public:
  virtual ~ShMaterialMaps() = default;
  virtual Img256Grey* Grey(const std::string& imageEntry) = 0;
  virtual ImgTrueColor* Colour(const std::string& imageEntry) = 0;
  virtual ZmVectoriel* Bump(const std::string& bumpMapEntry) = 0;
};

void ShMaterialToPhong(const MaterialRecord& m, ShMaterialMaps& maps, RxMaterialPhong& out);
