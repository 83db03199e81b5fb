// The body of ShMaterialToPhong over any target with the Phong material's setters (the tests
// give it a recording one). Included by materialphong.cpp and the tests only.
#pragma once

#include <array>

#include "drafta/curves/imgcolor.h"
#include "imagelib/renderimage.h"
#include "materialphong.h"
#include "materialrecord.h"

template <class Phong> void ShApplyMaterial(const MaterialRecord& m, ShMaterialMaps& maps, Phong& out) {
  // Tilings go as (repeats x, repeats y, offset x, offset y).
  auto tiling = [](const ShTiling& t) { return std::array<double, 4>{t.repeatsX, t.repeatsY, t.offsetX, t.offsetY}; };
  out.SetIndiceMilieu(m.refractionIndex);
  // A map that is set but cannot be had sets neither the map nor the constant of its channel;
  // the channel keeps what a new material has, and its tiling is still set.
  if (m.diffuseMap.empty()) out.SetCoefDiffuse(double(m.diffuse));
  else {
    if (Img256Grey* g = maps.Grey(m.diffuseMap)) out.SetCoefDiffuse(g);
    const auto t = tiling(m.diffuseTiling);
    out.SetDiffuseTiling(t[0], t[1], t[2], t[3]);
  }
  if (m.specularMap.empty()) out.SetCoefSpecular(double(m.specular), double(m.specularExponent));
  else {
    if (Img256Grey* g = maps.Grey(m.specularMap)) out.SetCoefSpecular(g, double(m.specularExponent));
    const auto t = tiling(m.specularTiling);
    out.SetSpecularTiling(t[0], t[1], t[2], t[3]);
  }
  const ImgColor colour(m.red, m.green, m.blue);
  if (m.colourMap.empty()) out.SetColor(colour);
  else {
    if (ImgTrueColor* c = maps.Colour(m.colourMap)) out.SetColor(m.colourMix / 100.0, colour, c);
    const auto t = tiling(m.colourTiling);
    out.SetColorTiling(t[0], t[1], t[2], t[3]);
  }
  if (m.transparencyMap.empty()) out.SetTransparency(double(m.transparency));
  else {
    if (Img256Grey* g = maps.Grey(m.transparencyMap)) out.SetTransparency(g);
    const auto t = tiling(m.transparencyTiling);
    out.SetTransparencyTiling(t[0], t[1], t[2], t[3]);
  }
  if (m.reflectionMap.empty()) out.SetReflection(double(m.reflection));
  else {
    if (Img256Grey* g = maps.Grey(m.reflectionMap)) out.SetReflection(g);
    const auto t = tiling(m.reflectionTiling);
    out.SetReflectionTiling(t[0], t[1], t[2], t[3]);
  }
  if (!m.envMap.empty()) {
    if (ImgTrueColor* e = maps.Colour(m.envMap)) out.SetEnvMap(e, double(m.envCoef));
    else out.SetEnvMap(static_cast<ImgTrueColor*>(nullptr), 1.0);
  }
  if (!m.bumpMap.empty())
    if (ZmVectoriel* z = maps.Bump(m.bumpMap)) {
      out.SetBumpMapping(z);
      const auto t = tiling(m.bumpTiling);
      out.SetBumpTiling(t[0], t[1], t[2], t[3]);
    }
}
