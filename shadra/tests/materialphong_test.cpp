// A material record turned into the ray tracer's Phong material: constants without maps, maps
// with their tilings (repeats first), and what a map that cannot be had leaves.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "imagelib/renderimage.h"
#include "rx/rxmaterial.h"
#include "shadra/dialogs/materialphong_apply.h"

namespace {

// Records the setters called, in order, as text.
struct MpRecorder {
  // Holds one text per call. Tests compare the whole list, so a call too many or in another order
  // fails as a wrong value does.
  std::vector<std::string> calls;
  void Add(const std::string& s) { calls.push_back(s); }
  // %g keeps six significant digits, which hides the widening from float to double: 0.45f prints
  // as 0.45.
  static std::string N(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
  }
  // Tells just whether there is a picture; the pointer is not followed, which the made-up
  // addresses of MpMaps depend on.
  static std::string P(const void* p) { return p ? "map" : "none"; }
  void SetIndiceMilieu(double i) { Add("index " + N(i)); }
  void SetCoefDiffuse(double v) { Add("diffuse " + N(v)); }
  void SetCoefDiffuse(Img256Grey* g) { Add("diffuse " + P(g)); }
  void SetCoefSpecular(double v, double e) { Add("specular " + N(v) + " " + N(e)); }
  void SetCoefSpecular(Img256Grey* g, double e) { Add("specular " + P(g) + " " + N(e)); }
  void SetColor(const ImgColor& c) { Add("colour " + N(c.red) + " " + N(c.green) + " " + N(c.blue)); }
  // The constant colour is left out of the text, so this record does not check it; the mix and the
  // presence of the map are what count.
  void SetColor(double mix, const ImgColor&, ImgTrueColor* t) { Add("colour " + N(mix) + " " + P(t)); }
  void SetTransparency(double v) { Add("transparency " + N(v)); }
  void SetTransparency(Img256Grey* g) { Add("transparency " + P(g)); }
  void SetReflection(double v) { Add("reflection " + N(v)); }
  void SetReflection(Img256Grey* g) { Add("reflection " + P(g)); }
  void SetEnvMap(ImgTrueColor* e, double c) { Add("env " + P(e) + " " + N(c)); }
  void SetBumpMapping(ZmVectoriel* z) { Add("bump " + P(z)); }
  void Tiling(const char* what, double a, double b, double c, double d) {
    Add(std::string(what) + " tiling " + N(a) + " " + N(b) + " " + N(c) + " " + N(d));
  }
  void SetDiffuseTiling(double a, double b, double c, double d) { Tiling("diffuse", a, b, c, d); }
  void SetSpecularTiling(double a, double b, double c, double d) { Tiling("specular", a, b, c, d); }
  void SetColorTiling(double a, double b, double c, double d) { Tiling("colour", a, b, c, d); }
  void SetTransparencyTiling(double a, double b, double c, double d) { Tiling("transparency", a, b, c, d); }
  void SetReflectionTiling(double a, double b, double c, double d) { Tiling("reflection", a, b, c, d); }
  void SetBumpTiling(double a, double b, double c, double d) { Tiling("bump", a, b, c, d); }
};

// Entries named "found..." exist; others do not.
struct MpMaps : ShMaterialMaps {
  // Made-up addresses, distinct from null and never to be dereferenced. They serve with a receiver
  // that tests them for null, as MpRecorder does.
  Img256Grey* grey = reinterpret_cast<Img256Grey*>(0x10);
  ImgTrueColor* colour = reinterpret_cast<ImgTrueColor*>(0x20);
  ZmVectoriel* bump = reinterpret_cast<ZmVectoriel*>(0x30);
  // rfind with position 0 can match at the start alone, so this is a prefix test: "found oak" is
  // there, "lost" is not.
  static bool Found(const std::string& e) { return e.rfind("found", 0) == 0; }
  Img256Grey* Grey(const std::string& e) override { return Found(e) ? grey : nullptr; }
  ImgTrueColor* Colour(const std::string& e) override { return Found(e) ? colour : nullptr; }
  ZmVectoriel* Bump(const std::string& e) override { return Found(e) ? bump : nullptr; }
};

}  // namespace

// Without names the constants are handed over and no tiling, environment or bump call is made at
// all; the defaults leave 0.45 for diffuse and 0.5 with exponent 10 for specular.
TEST(MaterialPhong, ConstantsWithoutMaps) {
  MaterialRecord m;
  m.refractionIndex = 1.5f;
  MpRecorder r;
  MpMaps maps;
  ShApplyMaterial(m, maps, r);
  EXPECT_EQ(r.calls, (std::vector<std::string>{"index 1.5", "diffuse 0.45", "specular 0.5 10", "colour 1 1 1",
                                               "transparency 0", "reflection 0"}));
}

// Mixes maps that exist with maps that do not. A lost channel map must not fall back to its
// constant: for transparency the tiling is the one call made.
TEST(MaterialPhong, MapsFoundAndMissing) {
  MaterialRecord m;
  // The record holds the mix in percent and the material takes a fraction, so 25 arrives as 0.25.
  m.colourMix = 25;
  m.diffuseMap = "found wood";
  // The record keeps offsets before repeats and the material wants repeats first: {0.5, -0.25, 4,
  // 2} is passed on as 4 2 0.5 -0.25.
  m.diffuseTiling = {0.5f, -0.25f, 4.0f, 2.0f};
  m.specularMap = "lost";
  m.colourMap = "found oak";
  m.transparencyMap = "lost";
  m.reflectionMap = "found steel";
  m.envMap = "lost sky";
  m.bumpMap = "found hammered";
  m.bumpTiling = {0, 0, 8, 8};
  MpRecorder r;
  MpMaps maps;
  ShApplyMaterial(m, maps, r);
  EXPECT_EQ(r.calls, (std::vector<std::string>{
                         "index 1",
                         "diffuse map", "diffuse tiling 4 2 0.5 -0.25",
                         "specular tiling 1 1 0 0",  // the map is lost: no coefficient, the tiling all the same
                         "colour 0.25 map", "colour tiling 1 1 0 0",
                         "transparency tiling 1 1 0 0",
                         "reflection map", "reflection tiling 1 1 0 0",
                         "env none 1",  // an environment that cannot be had: no picture, coefficient 1
                         "bump map", "bump tiling 8 8 0 0",
                     }));
}

// The real material takes the same calls.
TEST(MaterialPhong, RealMaterialTakesTheRecord) {
  // No map is named here, so the made-up pointers of MpMaps are not handed to the real material,
  // which could follow them.
  MaterialRecord m;
  m.red = 0.5f;
  m.green = 0.25f;
  m.blue = 0.0f;
  MpMaps maps;
  RxMaterialPhong phong;
  ShMaterialToPhong(m, maps, phong);
  // Without a colour map the material must report a constant colour. The components are exact in
  // binary and pass through no colour bytes on this path.
  EXPECT_TRUE(phong.IsColorConstant());
  EXPECT_FLOAT_EQ(phong.GetConstantColor().red, 0.5f);
  EXPECT_FLOAT_EQ(phong.GetConstantColor().green, 0.25f);
}
