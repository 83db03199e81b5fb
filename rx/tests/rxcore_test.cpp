// Rays, boxes, placement, camera, lights, pre-frame, object base and sphere.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rx/rxcamera.h"
#include "rx/rxgeom.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxobject.h"
#include "rx/rxpreframe.h"
#include "rx/tests/rxtestsupport.h"

namespace {

void ExpectVec(const GxVector3& got, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(got[0], x, tol);
  EXPECT_NEAR(got[1], y, tol);
  EXPECT_NEAR(got[2], z, tol);
}

TEST(RxRayAndBox, PlanesParallelOrBehindAreNotMet) {
  RxRayon ray(GxVector3(0, 0, 0), GxVector3(0, 0, 2));
  ExpectVec(ray.m_direction, 0, 0, 1);
  GxVector3 p(7, 7, 7);
  EXPECT_FALSE(ray.GetPointOfX(1, p));   // parallel
  EXPECT_FALSE(ray.GetPointOfZ(-1, p));  // behind
  ExpectVec(p, 7, 7, 7);
  ASSERT_TRUE(ray.GetPointOfZ(3, p));
  ExpectVec(p, 0, 0, 3);
  EXPECT_DOUBLE_EQ(ray.GetDelta(GxVector3(0, 0, 3)), 3.0);
}

TEST(RxRayAndBox, CornersInAnyOrderAndEntryExit) {
  RxBoundingBox box;
  box.Init(GxVector3(1, 5, 2), GxVector3(3, 0, 7));
  ExpectVec(box.m_min, 1, 0, 2);
  ExpectVec(box.m_max, 3, 5, 7);

  RxBoundingBox unit(GxVector3(0, 0, 0), GxVector3(1, 1, 1));
  GxVector3 out[6];
  // From outside: entry first although the far face comes first in the face order.
  unit.LieuIntersection(RxRayon(GxVector3(2, 0.5, 0.5), GxVector3(-1, 0, 0)), out);
  ExpectVec(out[0], 1, 0.5, 0.5);
  ExpectVec(out[1], 0, 0.5, 0.5);
  // From inside: the origin, then the exit.
  unit.LieuIntersection(RxRayon(GxVector3(0.5, 0.5, 0.5), GxVector3(0, 0, 1)), out);
  ExpectVec(out[0], 0.5, 0.5, 0.5);
  ExpectVec(out[1], 0.5, 0.5, 1);
  EXPECT_TRUE(unit.Intersection(RxRayon(GxVector3(0.5, 0.5, 5), GxVector3(0, 0, -1))));
  EXPECT_FALSE(unit.Intersection(RxRayon(GxVector3(0.5, 0.5, 5), GxVector3(0, 0, 1))));
}

TEST(RxPlacement, CompositionOrderAndConversions) {
  RxParam fresh;
  ExpectVec(fresh.GetPtLCInWC(GxVector3(1, 2, 3)), 1, 2, 3);

  RxParam a;
  a.RotationZ(90);
  a.Translation(GxVector3(1, 0, 0));
  ExpectVec(a.GetPtLCInWC(GxVector3(1, 0, 0)), 1, 1, 0);
  RxParam b;
  b.Translation(GxVector3(1, 0, 0));
  b.RotationZ(90);
  ExpectVec(b.GetPtLCInWC(GxVector3(1, 0, 0)), 0, 2, 0);

  RxParam xyz, seq;
  xyz.RotationXYZ(20, 35, -50);
  seq.RotationX(20);
  seq.RotationY(35);
  seq.RotationZ(-50);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(xyz.GetMatrice()[i][j], seq.GetMatrice()[i][j], 1e-12);

  // Vectors ignore the position; scaled axes keep their length.
  RxParam t;
  t.SetPosition(GxVector3(5, 6, 7));
  ExpectVec(t.GetVectorLCInWC(GxVector3(0, 0, 1)), 0, 0, 1);
  RxParam s;
  s.SetPosition(GxVector3(0, 0, 0), GxVector3(2, 0, 0), GxVector3(0, 1, 0));
  ExpectVec(s.GetPtLCInWC(GxVector3(1, 0, 0)), 2, 0, 0);
  ExpectVec(s.GetPtLCInWC(GxVector3(0, 0, 1)), 0, 0, 1);

  // Look-at straight down takes (1, 0, 0) as the side axis.
  RxParam look;
  look.SetPosition(GxVector3(0, 0, 5), GxVector3(0, 0, 0));
  ExpectVec(look.GetVectorLCInWC(GxVector3(1, 0, 0)), 0, 0, -1);
  ExpectVec(look.GetVectorLCInWC(GxVector3(0, 1, 0)), 1, 0, 0);

  // The inverse follows every change.
  RxParam m;
  const RxRayon world(GxVector3(3, 0, 0), GxVector3(0, 0, 1));
  ExpectVec(m.GetRayonWCForLC(world).m_origin, 3, 0, 0);
  m.Translation(GxVector3(1, 0, 0));
  ExpectVec(m.GetRayonWCForLC(world).m_origin, 2, 0, 0);
  m.ScaleX(2);
  ExpectVec(m.GetRayonWCForLC(world).m_origin, 0.5, 0, 0);  // world = (local + 1) * 2
  const RxRayon back = m.GetRayonLCForWC(m.GetRayonWCForLC(world));
  ExpectVec(back.m_origin, 3, 0, 0);
  ExpectVec(back.m_direction, 0, 0, 1);

  const RxWCBoundingBox wc = t.GetWCBoundingBox(RxBoundingBox(GxVector3(0, 0, 0), GxVector3(1, 2, 3)));
  ExpectVec(wc.m_corners[0], 5, 6, 7);
  ExpectVec(wc.m_corners[1], 6, 6, 7);
  ExpectVec(wc.m_corners[2], 5, 8, 7);
  ExpectVec(wc.m_corners[4], 5, 6, 10);
}

TEST(RxCameraTest, AnglesZoomAndPixels) {
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 1, 0, 0, 0, 10, 30, 600, 400);
  cam.AddAngle(370, -10, 0);
  EXPECT_DOUBLE_EQ(cam.GetAnglePlan(), 10);
  EXPECT_DOUBLE_EQ(cam.GetAngleElevation(), 350);
  cam.AddAngle(350, 10, 360);
  EXPECT_DOUBLE_EQ(cam.GetAnglePlan(), 360);  // exactly 360 stays
  EXPECT_DOUBLE_EQ(cam.GetAngleRoll(), 360);
  cam.AddFov(-5);
  EXPECT_DOUBLE_EQ(cam.GetZoom(), 1.0 / 32);
  cam.AddFov(100);
  EXPECT_DOUBLE_EQ(cam.GetZoom(), 32);

  RxCamera down;
  down.CreateCam(GxVector3(1, 2, 3), 2, 90, -90, 0, 10, 30, 600, 400);
  ExpectVec(down.GetForward(), 0, 0, -1, 1e-12);
  // Pixel (300, 200) lies half a pixel right and up of the plane centre.
  const RxRayon ray = down.GetRayFromPixel(300, 200);
  const GxVector3 expected = down.GetPlaneCentre() + down.GetRight() * (0.5 * down.GetPixelWidth()) +
                             down.GetUp() * (0.5 * down.GetPixelHeight());
  GxVector3 dir = expected - down.GetOrigin();
  dir.Normalize();
  ExpectVec(ray.m_direction, dir[0], dir[1], dir[2], 1e-12);
  // The bounding sphere fits: distance from the narrower half angle.
  const double halfH = 15 * M_PI / 180, pw = 10 * std::tan(2 * halfH);
  const double halfV = std::atan2(pw * 400 / 600 / 2, 10);
  ASSERT_LT(std::max(2 / std::sin(halfH), 2 / std::sin(halfV)), 12);
  EXPECT_NEAR(down.GetDistance(), 12, 1e-9);  // radius + near is larger still
  RxCamera wide;  // a large sphere: the narrower angle decides
  wide.CreateCam(GxVector3(0, 0, 0), 5, 90, -90, 0, 10, 30, 600, 400);
  EXPECT_NEAR(wide.GetDistance(), std::max(5 / std::sin(halfH), 5 / std::sin(halfV)), 1e-9);

  // World to pixel: the sight point is the centre; behind leaves x, y alone; outside writes them.
  int x = -5, y = -5;
  EXPECT_TRUE(down.GetPixelFromWC(GxVector3(1, 2, 3), x, y));
  EXPECT_EQ(x, 299);
  EXPECT_EQ(y, 199);
  x = y = -5;
  EXPECT_FALSE(down.GetPixelFromWC(down.GetOrigin() + GxVector3(0, 0, 1), x, y));
  EXPECT_EQ(x, -5);
  EXPECT_FALSE(down.GetPixelFromWC(GxVector3(1000, 2, 3), x, y));
  EXPECT_NE(x, -5);
  // A projected point round-trips to its pixel.
  const RxRayon r = down.GetRayFromPixel(123, 77);
  EXPECT_TRUE(down.GetPixelFromWC(r.PosWithDelta(down.GetDistance() + 0.3), x, y));
  EXPECT_NEAR(x, 123, 1);
  EXPECT_NEAR(y, 77, 1);
}

TEST(RxLights, SpotConeUnidirAndBall) {
  RxLightSpot spot;
  spot.Init(GxVector3(0, 0, 0), GxVector3(0, 0, -10), ImgColor(1.0f, 1.0f, 1.0f), 20, 40);
  struct {
    double degrees;
    int rays;
    float share;
  } cases[] = {{5, 1, 1.0f}, {15, 1, 0.5f}, {25, 0, -1}, {120, 0, -1}};
  for (const auto& c : cases) {
    const double a = c.degrees * M_PI / 180;
    ImgColor col(9.0f, 9.0f, 9.0f);
    RxRayon rays[8];
    double reaches[8];
    EXPECT_EQ(spot.IsLightForAPoint(GxVector3(std::sin(a), 0, -std::cos(a)), col, rays, reaches), c.rays) << c.degrees;
    EXPECT_NEAR(reaches[0], 1.0, 1e-12) << c.degrees;  // the point's distance to the spot
    if (c.rays) EXPECT_NEAR(col.red, c.share, 1e-5) << c.degrees;
    else EXPECT_EQ(col.red, 9.0f);
  }
  RxLightUnidir sun;
  sun.Init(GxVector3(0, 0, -2), ImgColor(1.0f, 0.0f, 0.0f));
  RxRayon rays[8];
  double reaches[8];
  ImgColor col;
  ASSERT_EQ(sun.IsLightForAPoint(GxVector3(4, 4, 4), col, rays, reaches), 1);
  ExpectVec(rays[0].m_direction, 0, 0, 1);
  EXPECT_EQ(reaches[0], std::numeric_limits<double>::infinity());  // a light from a direction
  RxLightOmniBall ball;
  ball.Init(GxVector3(0, 0, 10), ImgColor(1.0f, 1.0f, 1.0f), 0.2);
  ASSERT_EQ(ball.IsLightForAPoint(GxVector3(0, 0, 0), col, rays, reaches), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_NEAR(reaches[i], std::sqrt(0.08 + std::pow(10 + ((i & 4) ? 0.2 : -0.2), 2)), 1e-12) << i;
    const GxVector3 target = rays[i].PosWithDelta(reaches[i]);
    EXPECT_NEAR((target - GxVector3(0, 0, 10)).Length(), 0.2 * std::sqrt(3.0), 1e-9) << i;
  }
}

TEST(RxPreFrameTest, InitPackingAndCopies) {
  RxPreFrame f;
  f.Init(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(f.GetColor(x, y), 0u);
      EXPECT_EQ(f.GetDepth(x, y), 1e30f);
      EXPECT_EQ(f.GetIndexObject(x, y), 0xFFFFFFFFu);
    }
  RxInfoForPreFrame info;
  info.m_color = ImgColor(1.0f, 0.5f, 0.0f);
  info.m_depth = 2.5;
  info.m_indexObject = 3;
  f.SetInfo(1, 2, info);
  EXPECT_EQ(f.GetColor(1, 2), 0xFF7F00u);
  EXPECT_EQ(f.GetDepth(1, 2), 2.5f);
  EXPECT_EQ(f.GetIndexObject(1, 2), 3u);
  RxPreFrame copy(f);
  copy.SetColor(1, 2, 0x123456);
  copy.SetDepth(0, 0, 7);
  EXPECT_EQ(f.GetColor(1, 2), 0xFF7F00u);
  EXPECT_EQ(f.GetDepth(0, 0), 1e30f);
  ImgTrueColor other;
  other.SetSize(2, 2);
  other.Fill(0x00FF00);
  copy.SetImg(other);
  int w = 0, h = 0;
  copy.GetSize(w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(copy.GetDepth(3, 2), 1e30f);  // the depth grid keeps its size
}

// A material that records nothing but lets the object tests read the hit.
RxMaterialPhong RxTestWhite() { return RxMaterialPhong(); }

TEST(RxSphere, HitsSidesAndTexture) {
  RxMaterialPhong white = RxTestWhite();
  RxObjet3DBall ball;
  ball.Init(GxVector3(1, 2, 3), -2, &white);  // negative radius: its absolute value
  struct {
    GxVector3 origin, dir;
    double distance;  // -1: no hit
  } cases[] = {
      {GxVector3(10, 2, 3), GxVector3(-1, 0, 0), 7},  // from outside: near side
      {GxVector3(1, 2, 3), GxVector3(0, 0, 1), 2},    // inside: far side
      {GxVector3(10, 4, 3), GxVector3(-1, 0, 0), 9},  // grazing: d = r
      {GxVector3(10, 2, 3), GxVector3(1, 0, 0), -1},  // sphere behind the origin
  };
  for (const auto& c : cases) {
    double dist = 1e30;
    RxMaterial* m = ball.GetIntersectionNearestThan(RxRayon(c.origin, c.dir), dist);
    if (c.distance < 0) {
      EXPECT_EQ(m, nullptr);
      EXPECT_FALSE(ball.IsIntersection(RxRayon(c.origin, c.dir)));
    } else {
      ASSERT_NE(m, nullptr);
      EXPECT_NEAR(dist, c.distance, 1e-6);
      EXPECT_TRUE(ball.IsIntersection(RxRayon(c.origin, c.dir)));
    }
  }
  double dist = 1e30;
  auto* m = static_cast<RxMaterialUVMap*>(ball.GetIntersectionNearestThan(RxRayon(GxVector3(10, 2, 3), GxVector3(-1, 0, 0)), dist));
  double u = 0, v = 0;
  m->GetPosUV(u, v);
  EXPECT_NEAR(u, 0.5, 1e-12);
  EXPECT_NEAR(v, 0.5, 1e-12);
  ExpectVec(m->GetNormale(), 1, 0, 0);
  dist = 1e30;
  m = static_cast<RxMaterialUVMap*>(ball.GetIntersectionNearestThan(RxRayon(GxVector3(1, 2, 10), GxVector3(0, 0, -1)), dist));
  m->GetPosUV(u, v);
  EXPECT_NEAR(v, 1.0, 1e-12);
  EXPECT_TRUE(std::isfinite(m->GetTangentU()[0]));  // on the axis the tangents stay defined
  // The same distance is not nearer; a larger one is lowered.
  dist = 7;
  EXPECT_EQ(ball.GetIntersectionNearestThan(RxRayon(GxVector3(10, 2, 3), GxVector3(-1, 0, 0)), dist), nullptr);
  EXPECT_EQ(dist, 7);
  EXPECT_EQ(ball.GetPrimaryType(), 2);
  // A second Init replaces the copy.
  RxMaterialUVMap* first = ball.GetMaterial();
  ball.Init(GxVector3(0, 0, 0), 1, &white);
  EXPECT_NE(ball.GetMaterial(), nullptr);
  EXPECT_NE(ball.GetMaterial(), &white);
  (void)first;
}

TEST(RxObjectBase, CenterInBoxAndScaledNormal) {
  RxMaterialPhong white;
  RxObjet3DBox box;
  box.Init(GxVector3(0, 0, 0), 2, 4, 1, &white);
  box.RotationZ(30);
  box.CenterInBox(GxVector3(5, 5, 5), 10, 10, 10);
  // Scale 2.5 along the tightest axis (y), box centre on the point, the rotation gone.
  ExpectVec(box.GetWCFromLC(GxVector3(1, 2, 0.5)), 5, 5, 5);
  ExpectVec(box.GetWCFromLC(GxVector3(2, 2, 0.5)), 7.5, 5, 5);

  // Non-uniform scale: the normal is the transformed local normal, normalised.
  RxObjet3DBall ball;
  ball.Init(GxVector3(0, 0, 0), 1, &white);
  RxParam p;
  p.ScaleXYZ(1, 1, 3);
  ball.SetPosAndParam(&p);
  double dist = 1e30;
  RxMaterial* m = ball.GetIntersectionNearestThan(RxRayon(GxVector3(0, 0, 10), GxVector3(0, 0, -1)), dist);
  ASSERT_NE(m, nullptr);
  EXPECT_NEAR(dist, 7, 1e-9);
  ExpectVec(m->GetNormale(), 0, 0, 1);
  ExpectVec(m->GetPositionOfMaterial(), 0, 0, 3);
}

}  // namespace

namespace {

TEST(RxCameraTest, ResolutionAndBackgroundPlane) {
  RxCamera cam;
  cam.CreateCam(GxVector3(0, 0, 0), 1, 90, -90, 0, 10, 30, 600, 400);
  const double pw = cam.GetPixelWidth();
  cam.SetResolution(300, 300);
  int w = 0, h = 0;
  cam.GetResolution(w, h);
  EXPECT_EQ(w, 300);
  EXPECT_DOUBLE_EQ(cam.GetPixelWidth(), pw * 2);       // the plane keeps its width
  EXPECT_DOUBLE_EQ(cam.GetPixelHeight(), pw * 2);      // and takes the new shape
  // The plane at a depth covers the view and keeps the image's shape: a wide image is limited by
  // the view's width, a tall one by its height.
  const RxCamera::RxPlanFond wide = cam.GetPlanFond(20, 200, 100);
  const RxCamera::RxPlanFond tall = cam.GetPlanFond(20, 100, 200);
  EXPECT_NEAR(wide.width / wide.height, 2, 1e-9);
  EXPECT_NEAR(tall.height / tall.width, 2, 1e-9);
  EXPECT_NEAR(wide.width, tall.height, 1e-9);  // square view: one side fits both
  EXPECT_NEAR(wide.z, 20, 1e-9);
  // Behind the eye no plane is found: an empty one, not garbage.
  const RxCamera::RxPlanFond behind = cam.GetPlanFond(-1e6, 100, 100);
  EXPECT_EQ(behind.width, 0);
}

TEST(RxRayAndBox, BoundingSpheres) {
  RxBoundingBox box(GxVector3(0, 0, 0), GxVector3(2, 2, 1));
  double r = 0;
  ExpectVec(box.GetBouleEnglobante(r), 1, 1, 0.5);
  EXPECT_DOUBLE_EQ(r, 1.5);
  RxParam p;
  p.Translation(GxVector3(10, 0, 0));
  const RxWCBoundingBox wc = p.GetWCBoundingBox(box);
  ExpectVec(wc.GetBouleEnglobante(r), 11, 1, 0.5);
  EXPECT_DOUBLE_EQ(r, 1.5);
  const RxBoundingBox back = wc.GetBBox();
  ExpectVec(back.m_min, 10, 0, 0);
  ExpectVec(back.m_max, 12, 2, 1);
}

}  // namespace
