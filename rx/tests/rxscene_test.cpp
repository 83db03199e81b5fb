// The render loop, the light query and Phong shading, down to sampled pixels of rendered scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "relief/grid/zmvectoriel.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxobject.h"
#include "rx/rxpreframe.h"
#include "rx/rxscene.h"
#include "rx/tests/rxtestsupport.h"

namespace {

// Records the pixels the loop traces and, when asked, stops after a number of them.
struct RxSceneTestLog {
  std::vector<std::pair<int, int>> traced;
  std::vector<std::array<int, 4>> rects;
  int stopAfter = -1;
};
RxSceneTestLog* g_rxSceneLog = nullptr;

void RxSceneTestProgress(void* user, ImgTrueColor&, int x, int y, int x2, int y2, unsigned long) {
  EXPECT_EQ(user, nullptr);
  g_rxSceneLog->traced.push_back({x, y});
  g_rxSceneLog->rects.push_back({x, y, x2, y2});
}
bool RxSceneTestStop(void*) {
  return g_rxSceneLog->stopAfter >= 0 && static_cast<int>(g_rxSceneLog->traced.size()) >= g_rxSceneLog->stopAfter;
}

class RxSceneFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_rxSceneLog = &log;
    scene.SetGestionnaireEnv(&env);
    scene.SetMilieu(1.0, ImgColor());
    scene.SetCallBackEtatCalcul(RxSceneTestProgress);
    scene.SetCallBackArret(RxSceneTestStop);
  }
  void TearDown() override { g_rxSceneLog = nullptr; }
  RxSceneTestLog log;
  RxScene scene;
  RxEnv env;
};

TEST_F(RxSceneFixture, CoarseToFineOrderEachPixelOnce) {
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 1, 90, -90, 0, 10, 30, 20, 10);
  RxPreFrame* f = scene.Render(&cam);
  ASSERT_EQ(log.traced.size(), 200u);
  const std::vector<std::pair<int, int>> first = {{0, 0}, {16, 0}, {8, 0}, {0, 8}, {8, 8}, {16, 8}};
  for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(log.traced[i], first[i]) << i;
  std::vector<int> seen(200, 0);
  for (auto [x, y] : log.traced) ++seen[x + 20 * y];
  for (int s : seen) EXPECT_EQ(s, 1);
  EXPECT_EQ(log.rects[1], (std::array<int, 4>{16, 0, 19, 9}));
  // Nothing in the scene: black, depth -1, index -1.
  EXPECT_EQ(f->GetColor(3, 3), 0u);
  EXPECT_EQ(f->GetDepth(3, 3), -1.0f);
  EXPECT_EQ(f->GetIndexObject(3, 3), 0xFFFFFFFFu);
  delete f;
}

TEST_F(RxSceneFixture, StopAtOnceKeepsOnlyTheFirstPixel) {
  ImgTrueColor back;
  back.SetSize(4, 4);
  back.Fill(0x808080);
  scene.SetImgBckGround(&back);
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 1, 90, -90, 0, 10, 30, 20, 10);
  log.stopAfter = 1;
  RxPreFrame* f = scene.Render(&cam);
  EXPECT_TRUE(scene.IsStopped());
  EXPECT_EQ(log.traced.size(), 1u);
  EXPECT_NE(f->GetDepth(0, 0), 1e30f);
  EXPECT_EQ(f->GetDepth(1, 0), 1e30f);  // never reached
  delete f;
  log = RxSceneTestLog();
  delete scene.Render(&cam);
  EXPECT_FALSE(scene.IsStopped());
  EXPECT_EQ(log.traced.size(), 200u);
}

TEST_F(RxSceneFixture, BackgroundAloneCoversTheView) {
  ImgTrueColor back;
  back.SetSize(2, 2);
  back.Fill(0x102030);
  scene.SetImgBckGround(&back);
  scene.SetCallBackEtatCalcul(nullptr);
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 3, 90, -90, 0, 10, 30, 16, 12);
  RxPreFrame* f = scene.Render(&cam);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      ASSERT_EQ(f->GetIndexObject(x, y), 1u) << x << "," << y;
      // Interpolated in floats and truncated when packed: each channel within one level.
      const unsigned long c = f->GetColor(x, y);
      EXPECT_NEAR(static_cast<int>(c >> 16), 0x10, 1);
      EXPECT_NEAR(static_cast<int>((c >> 8) & 0xFF), 0x20, 1);
      EXPECT_NEAR(static_cast<int>(c & 0xFF), 0x30, 1);
    }
  delete f;
}

TEST_F(RxSceneFixture, BackgroundPixelsGetIndexCountPlusOne) {
  ImgTrueColor back;
  back.SetSize(2, 2);
  back.Fill(0x204060);
  scene.SetImgBckGround(&back);
  RxMaterialPhong white;
  RxObjet3DBall ball;
  ball.Init(GxVector3(0, 0, 0), 1, &white);
  scene.SetNbObject3D(1);
  scene.SetObject3D(0, &ball);
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 3, 90, -90, 0, 10, 30, 40, 40);
  RxPreFrame* f = scene.Render(&cam);
  EXPECT_EQ(f->GetIndexObject(0, 0), 2u);
  EXPECT_EQ(f->GetColor(0, 0), 0x204060u);
  EXPECT_GT(f->GetDepth(0, 0), 0.0f);
  EXPECT_EQ(f->GetIndexObject(20, 20), 0u);
  delete f;
  scene.SetObject3D(0, nullptr);
}

// A sphere seen from above under a light beside the camera: silhouette and shade at sampled
// pixels against an independent computation.
TEST_F(RxSceneFixture, SphereSilhouetteAndPhongAtSampledPixels) {
  RxMaterialPhong white;
  RxObjet3DBall ball;
  const GxVector3 c(0.5, -0.25, 0.0);
  ball.Init(c, 1, &white);
  scene.SetNbObject3D(1);
  scene.SetObject3D(0, &ball);
  RxLightOmni light;
  const GxVector3 lightPos(3, 2, 8);
  light.Init(lightPos, ImgColor(1.0f, 1.0f, 1.0f));
  scene.SetNbLight(1);
  scene.SetLight(0, &light);
  scene.SetCallBackEtatCalcul(nullptr);
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 1.5, 90, -90, 0, 10, 30, 64, 48);
  RxPreFrame* f = scene.Render(&cam);
  int inside = 0, outside = 0;
  for (int y = 0; y < 48; y += 3)
    for (int x = 0; x < 64; x += 3) {
      const RxRayon ray = cam.GetRayFromPixel(x, y);
      const double t = RxTestSphereHit(ray.m_origin, ray.m_direction, c, 1);
      if (t < 0) {
        ++outside;
        EXPECT_EQ(f->GetIndexObject(x, y), 0xFFFFFFFFu) << x << "," << y;
        continue;
      }
      ++inside;
      EXPECT_EQ(f->GetIndexObject(x, y), 0u) << x << "," << y;
      EXPECT_NEAR(f->GetDepth(x, y), t, 1e-4);
      const GxVector3 p = ray.PosWithDelta(t);
      GxVector3 n = p - c, l = lightPos - p;
      n.Normalize();
      l.Normalize();
      // Where the light grazes the surface the shadow ray may meet the sphere it leaves.
      if (GxDot(n, l) < 0.05) continue;
      const double shade = RxTestDefaultPhong(n, l, -ray.m_direction);
      const int expected = static_cast<int>(std::min(1.0, shade) * 255);
      EXPECT_NEAR(static_cast<int>(f->GetColor(x, y) & 0xFF), expected, 1) << x << "," << y;
      EXPECT_EQ(f->GetColor(x, y) & 0xFF, (f->GetColor(x, y) >> 16) & 0xFF);
    }
  EXPECT_GT(inside, 20);
  EXPECT_GT(outside, 20);
  delete f;
  scene.SetObject3D(0, nullptr);
  scene.SetLight(0, nullptr);
}

TEST_F(RxSceneFixture, ShadowsAndTheLightQuery) {
  RxMaterialPhong white;
  RxObjet3DBall blocker;
  blocker.Init(GxVector3(0, 0, 5), 1, &white);
  scene.SetNbObject3D(1);
  scene.SetObject3D(0, &blocker);
  RxLightOmni above, below;
  above.Init(GxVector3(0, 0, 10), ImgColor(1.0f, 1.0f, 1.0f));
  // A light between the point and the object lights the point: the object lies beyond the light.
  below.Init(GxVector3(0, 0, 2), ImgColor(0.5f, 0.5f, 0.5f));
  scene.SetNbLight(2);
  scene.SetLight(0, &above);
  scene.SetLight(1, &below);
  int count = -1;
  const RxLightIllumination* rec = scene.GetLightIllumination(GxVector3(0, 0, 0), count);
  ASSERT_EQ(count, 1);
  EXPECT_FLOAT_EQ(rec[0].m_color.red, 0.5f);
  // A light just below the ball's surface (at 3.999) is still reached; the ball hides one just
  // above its top (at 6.001) from a point below, and lights nothing from one inside it.
  struct {
    double z;
    int lit;
  } reach[] = {{3.999, 1}, {4.001, 0}, {5.0, 0}, {6.001, 0}};
  for (const auto& r : reach) {
    below.Init(GxVector3(0, 0, r.z), ImgColor(0.5f, 0.5f, 0.5f));
    scene.GetLightIllumination(GxVector3(0, 0, 0), count);
    EXPECT_EQ(count, r.lit) << r.z;
  }
  // A ceiling over a room: the light under it lights the floor, the one above it does not.
  RxObjet3DBox ceiling;
  ceiling.Init(GxVector3(-5, -5, 8), 10, 10, 1, &white);
  scene.SetObject3D(0, &ceiling);
  below.Init(GxVector3(1, 0, 7), ImgColor(0.5f, 0.5f, 0.5f));
  rec = scene.GetLightIllumination(GxVector3(0, 0, 0), count);
  ASSERT_EQ(count, 1);
  EXPECT_FLOAT_EQ(rec[0].m_color.red, 0.5f);
  scene.SetObject3D(0, &blocker);
  below.Init(GxVector3(0, 0, 2), ImgColor(0.5f, 0.5f, 0.5f));
  scene.ComputeShadow(false);
  rec = scene.GetLightIllumination(GxVector3(0, 0, 0), count);
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(rec[0].m_direction[2], -1, 1e-9);  // the way the light travels
  EXPECT_FLOAT_EQ(rec[1].m_color.red, 0.5f);
  scene.ComputeShadow(true);
  // A soft light half hidden gives half its colour.
  RxLightOmniBall soft;
  soft.Init(GxVector3(0.2, 0, 10), ImgColor(1.0f, 1.0f, 1.0f), 0.2);
  RxObjet3DBox wall;
  wall.Init(GxVector3(0.2 - 0.001, -5, 4), -10, 10, 0.5, &white);  // covers x < 0.2
  scene.SetObject3D(0, &wall);
  scene.SetNbLight(1);
  scene.SetLight(0, &soft);
  rec = scene.GetLightIllumination(GxVector3(0.2, 0, 0), count);
  ASSERT_EQ(count, 1);
  EXPECT_FLOAT_EQ(rec[0].m_color.green, 0.5f);
  scene.SetObject3D(0, nullptr);
  scene.SetLight(0, nullptr);
}

// The shading of one hit, through a scene with one light.
class RxPhongFixture : public RxSceneFixture {
 protected:
  ImgColor Shade(RxMaterialPhong& m, const GxVector3& lightPos, const GxVector3& normal, int depth = 3) {
    light.Init(lightPos, ImgColor(1.0f, 1.0f, 1.0f));
    scene.SetNbLight(1);
    scene.SetLight(0, &light);
    m.SetCoordIntersection(GxVector3(0, 0, 0), normal, GxVector3(1, 0, 0), GxVector3(0, 1, 0), 0.5, 0.5);
    const RxRayon ray(GxVector3(0, 0, 10), GxVector3(0, 0, -1));
    return m.GetIlluminationOnDir(ray, &scene, depth, true);
  }
  RxLightOmni light;
};

TEST_F(RxPhongFixture, DefaultMaterialUnderALightAbove) {
  RxMaterialPhong m;
  const ImgColor c = Shade(m, GxVector3(0, 0, 5), GxVector3(0, 0, 1));
  EXPECT_NEAR(c.red, 0.8f, 1e-6);
  EXPECT_NEAR(c.blue, 0.8f, 1e-6);
  scene.SetMilieu(1.0, ImgColor(0.5f, 0.0f, 0.0f));
  EXPECT_NEAR(Shade(m, GxVector3(0, 0, 5), GxVector3(0, 0, 1)).red, 1.3f, 1e-6);  // ambient times colour
}

TEST_F(RxPhongFixture, BumpMapTiltsTheNormal) {
  // A bump grid rising 0.5 per node along x (unit spacing): its normal (-0.5, 0, 1), carried into
  // the hit's frame, lowers both terms under a light straight above.
  ZmVectoriel bump;
  std::vector<float> z(25);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) z[i + 5 * j] = 0.5f * i;
  bump.Init(5, 5, 4, 4, 0, 0, 0, z.data());
  RxMaterialPhong m;
  m.SetBumpMapping(&bump);
  const double nz = 1 / std::sqrt(1.25);
  EXPECT_NEAR(Shade(m, GxVector3(0, 0, 5), GxVector3(0, 0, 1)).red, 0.5 * nz + 0.3 * nz, 1e-6);
  // Off: the hit's own normal.
  RxMaterialPhong plain;
  EXPECT_NEAR(Shade(plain, GxVector3(0, 0, 5), GxVector3(0, 0, 1)).red, 0.8, 1e-6);
}

TEST_F(RxPhongFixture, BackLightCountsOnlyForTransparentMaterials) {
  struct {
    double kt;
    bool lit;
  } cases[] = {{0.005, false}, {0.02, true}};
  for (const auto& c : cases) {
    RxMaterialPhong m;
    m.SetTransparency(c.kt);
    // Light below the surface: N . L = -1; depth 1 keeps refraction out.
    const ImgColor col = Shade(m, GxVector3(0, 0, -5), GxVector3(0, 0, 1), 1);
    const double diffuse = c.lit ? 0.5 * (1 - c.kt) : 0.0;
    const double highlight = c.lit ? 0.3 * std::fabs(GxDot(GxVector3(0, 0, 1), GxVector3(0, 0, 0))) : 0.0;
    EXPECT_NEAR(col.red, diffuse + highlight, 1e-6) << c.kt;
  }
}

TEST_F(RxPhongFixture, MixTilingAndWrapping) {
  ImgTrueColor tex;
  tex.SetSize(2, 1);
  tex.SetPixel(0, 0, 0xFF0000);
  tex.SetPixel(1, 0, 0x0000FF);
  RxMaterialPhong m;
  m.SetColor(0.25, ImgColor(0.0f, 1.0f, 0.0f), &tex);
  m.SetCoordIntersection(GxVector3(0, 0, 0), GxVector3(0, 0, 1), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 0.0, 0.0);
  ImgColor c = m.GetLocalColor();
  EXPECT_NEAR(c.red, 0.75f, 1e-6);
  EXPECT_NEAR(c.green, 0.25f, 1e-6);
  m.SetColor(-1, ImgColor(0.0f, 1.0f, 0.0f), &tex);
  EXPECT_EQ(m.GetColorMix(), 0.0);
  // Tiling: scale 2 repeats, an offset of one half shifts, a negative result wraps into 0..1.
  struct {
    double value, scale, offset, expected;
  } tiles[] = {{1.15, 2, 0, 0.3}, {0.25, 1, 0.5, 0.75}, {0.25, 1, -0.5, 0.75}, {0.0, 1, -0.25, 0.75}, {0.5, 2, 0, 0.0}};
  for (const auto& t : tiles) EXPECT_NEAR(RxMaterialPhong::TileCoord(t.value, t.scale, t.offset), t.expected, 1e-12);
  m.SetColorTiling(1, 1, -0.75, 0);  // u 0 -> 0.25 (wrapped), inside the image
  c = m.GetLocalColor();
  EXPECT_NEAR(c.red, 0.75f, 1e-6);
  EXPECT_NEAR(c.blue, 0.25f, 1e-6);
}

TEST_F(RxPhongFixture, ReflectionAndRefraction) {
  // A red ball below the surface point; a mirror looking down at it through reflection is not
  // possible from above, so the ray is refracted: equal indices keep its direction.
  RxMaterialPhong red;
  red.SetColor(ImgColor(1.0f, 0.0f, 0.0f));
  red.SetCoefSpecular(0.0, 1.0);
  red.SetCoefDiffuse(0.0);
  scene.SetMilieu(1.0, ImgColor(1.0f, 1.0f, 1.0f));
  RxObjet3DBall target;
  target.Init(GxVector3(0, 0, -5), 1, &red);
  scene.SetNbObject3D(1);
  scene.SetObject3D(0, &target);
  RxMaterialPhong glass;
  glass.SetColor(ImgColor(0.0f, 0.0f, 0.0f));
  glass.SetTransparency(0.5);
  glass.SetIndiceMilieu(1.0);
  glass.SetCoefSpecular(0.0, 1.0);
  ImgColor c = Shade(glass, GxVector3(0, 0, 5), GxVector3(0, 0, 1));
  EXPECT_NEAR(c.red, 0.5f, 1e-6);  // ambient red of the ball times kt
  EXPECT_NEAR(c.green, 0.0f, 1e-6);
  c = Shade(glass, GxVector3(0, 0, 5), GxVector3(0, 0, 1), 1);
  EXPECT_NEAR(c.red, 0.0f, 1e-6);  // no secondary rays at depth 1
  // A mirror tilted 45 degrees sends the ray sideways to a ball on the x axis.
  RxMaterialPhong mirror;
  mirror.SetColor(ImgColor(0.0f, 0.0f, 0.0f));
  mirror.SetReflection(1.0);
  mirror.SetCoefSpecular(0.0, 1.0);
  target.Init(GxVector3(5, 0, 0), 1, &red);
  GxVector3 n(1, 0, 1);
  n.Normalize();
  c = Shade(mirror, GxVector3(0, 0, 5), n);
  EXPECT_NEAR(c.red, 1.0f, 1e-6);
  scene.SetObject3D(0, nullptr);
}

// A scene that records the secondary rays a material traces and lets them meet nothing.
class RxRecordingScene : public RxScene {
 public:
  RxMaterial* GetIntersectionRayonWithScene(const RxRayon& ray, RxInfoForPreFrame&, bool) override {
    rays.push_back(ray);
    return nullptr;
  }
  std::vector<RxRayon> rays;
};

// The refracted ray follows Snell's law: entering a denser material it bends towards the normal,
// leaving it away from the normal; beyond the critical angle (leaving glass, or entering a bubble of
// air in water) the light is reflected whole, back on the side it came from. The surface is z = 0
// with the outward normal +z; sines are read off the x axis.
TEST(RxPhongRefraction, TheRefractedRayFollowsSnellsLaw) {
  struct Case {
    const char* name;
    double degrees;
    bool entering;
    double material, medium;
    double sine;  // of the traced ray's angle to the normal
    bool reflected;
  } cases[] = {
      {"glass entered at 30", 30, true, 1.5, 1.0, 0.5 / 1.5, false},
      {"glass entered at 60", 60, true, 1.5, 1.0, std::sin(M_PI / 3) / 1.5, false},
      {"glass entered at 85", 85, true, 1.5, 1.0, std::sin(85 * M_PI / 180) / 1.5, false},
      {"glass left at 30", 30, false, 1.5, 1.0, 0.75, false},
      {"glass left at the critical angle", std::asin(1 / 1.5) * 180 / M_PI, false, 1.5, 1.0, 1.0, false},
      {"glass left beyond the critical angle", 60, false, 1.5, 1.0, std::sin(M_PI / 3), true},
      {"glass left almost along the surface", 89, false, 1.5, 1.0, std::sin(89 * M_PI / 180), true},
      {"glass entered from water", 45, true, 1.5, 1.33, std::sqrt(0.5) * 1.33 / 1.5, false},
      {"air in water entered beyond the critical angle", 60, true, 1.0, 1.33, std::sin(M_PI / 3), true},
      {"equal indices", 50, true, 1.2, 1.2, std::sin(50 * M_PI / 180), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RxRecordingScene scene;
    scene.SetMilieu(c.medium, ImgColor());
    RxMaterialPhong glass;
    glass.SetTransparency(1.0);
    glass.SetIndiceMilieu(c.material);
    glass.SetCoordIntersection(GxVector3(0, 0, 0), GxVector3(0, 0, 1), GxVector3(1, 0, 0), GxVector3(0, 1, 0), 0.5,
                               0.5);
    const double a = c.degrees * M_PI / 180;
    const GxVector3 d(std::sin(a), 0, c.entering ? -std::cos(a) : std::cos(a));
    glass.GetIlluminationOnDir(RxRayon(GxVector3(0, 0, 0) - d, d), &scene, 2, true);
    ASSERT_EQ(scene.rays.size(), 1u);
    const GxVector3& t = scene.rays[0].m_direction;
    EXPECT_NEAR(t[0], c.sine, 1e-7);
    EXPECT_NEAR(t[1], 0.0, 1e-12);
    // Passed, the ray goes on through the surface, to the side it was heading for; reflected, it
    // comes back at the angle it arrived with.
    const double across = c.entering ? -t[2] : t[2];
    EXPECT_NEAR(c.reflected ? -across : across, std::sqrt(std::max(0.0, 1 - c.sine * c.sine)), 1e-7);
  }
}

TEST(RxSelfIllumTest, ImageUpsideDownAndShared) {
  ImgTrueColor img;
  img.SetSize(2, 3);
  img.Fill(0);
  img.SetPixel(0, 2, 0xFF0000);
  img.SetPixel(0, 0, 0x00FF00);
  RxSelfIllum self;
  self.SetColor(&img);
  RxScene scene;
  const RxRayon ray(GxVector3(0, 0, 1), GxVector3(0, 0, -1));
  self.SetPosUV(0, 0);
  EXPECT_EQ(self.GetIlluminationOnDir(ray, &scene, 1, true).ToPixel(), 0xFF0000u);
  self.SetPosUV(0, 1);
  EXPECT_EQ(self.GetIlluminationOnDir(ray, &scene, 1, true).ToPixel(), 0x00FF00u);
  RxMaterial* clone = self.Clone();
  EXPECT_EQ(static_cast<RxSelfIllum*>(clone)->GetColor(), &img);
  delete clone;
  EXPECT_EQ(img.GetPixel(0, 2), 0xFF0000);
}

TEST(RxBilinear, CornersCentreAndOutside) {
  ImgTrueColor img;
  img.SetSize(3, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) img.SetPixel(x, y, (x * 100) << 16 | (y * 100));
  EXPECT_EQ(GetColorBilinear(img, 0, 0).ToPixel(), 0u);
  EXPECT_EQ(GetColorBilinear(img, 1, 1).ToPixel(), static_cast<uint32_t>(200 << 16 | 200));
  EXPECT_EQ(GetColorBilinear(img, 0.5, 0.5).ToPixel(), static_cast<uint32_t>(100 << 16 | 100));
  // Outside 0..1 and one-pixel images stay inside the image.
  EXPECT_EQ(GetColorBilinear(img, -3, 7).ToPixel(), 200u);
  ImgTrueColor one;
  one.SetSize(1, 1);
  one.Fill(0x112233);
  EXPECT_EQ(GetColorBilinear(one, 0.7, 0.2).ToPixel(), 0x112233u);
}

}  // namespace

namespace {

// A mirror floor under a red ball: the recursion level decides whether the reflection shows.
TEST_F(RxSceneFixture, RecursionLevelBoundsSecondaryRays) {
  scene.SetCallBackEtatCalcul(nullptr);
  scene.SetMilieu(1.0, ImgColor(1.0f, 1.0f, 1.0f));
  RxMaterialPhong mirror;
  mirror.SetColor(ImgColor(0.0f, 0.0f, 0.0f));
  mirror.SetCoefSpecular(0.0, 1.0);
  mirror.SetReflection(1.0);
  RxMaterialPhong red;
  red.SetColor(ImgColor(1.0f, 0.0f, 0.0f));
  RxObjet3DBox floor;
  floor.Init(GxVector3(-50, -50, -1), 100, 100, 1, &mirror);
  // The ball hangs behind the camera's eye, seen only in the mirror.
  RxObjet3DBall ball;
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 1, 90, -90, 0, 10, 30, 9, 9);
  ball.Init(cam.GetOrigin() + GxVector3(0, 0, 5), 3, &red);
  scene.SetNbObject3D(2);
  scene.SetObject3D(0, &floor);
  scene.SetObject3D(1, &ball);
  for (const int level : {1, 3}) {
    scene.SetRecurseLevel(level);
    RxPreFrame* f = scene.Render(&cam);
    EXPECT_EQ(f->GetIndexObject(4, 4), 0u);
    EXPECT_EQ(f->GetColor(4, 4), level == 1 ? 0u : 0xFF0000u) << level;
    delete f;
  }
  EXPECT_EQ(scene.SetRecurseLevel(3), 3);
  scene.SetObject3D(0, nullptr);
  scene.SetObject3D(1, nullptr);
}

}  // namespace
