// The rendering thread: a rendering runs off the calling thread, reports every traced pixel,
// stops when asked (once, however often it is asked), hands over an upright picture, and starts
// again on the next request.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "imagelib/bmp.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxobject.h"
#include "rx/rxpreframe.h"
#include "rx/rxscene.h"
#include "shadra/renderthread.h"

namespace {

constexpr int kThreadTestWidth = 24, kThreadTestHeight = 16;

// A lit ball, kept by the test for the renderings (the scene does not own its objects).
struct ThreadTestBall {
  RxMaterialPhong material;
  RxObjet3DBall ball;
  RxLightOmni light;
  RxEnv env;
  ThreadTestBall() {
    ball.Init(GxVector3(0.3, 0, 0), 1, &material);
    light.Init(GxVector3(3, 2, 8), ImgColor(1.0f, 1.0f, 1.0f));
  }
  bool Build(std::unique_ptr<RxScene>& scene, std::unique_ptr<RxCamera>& camera) {
    scene = std::make_unique<RxScene>();
    scene->SetGestionnaireEnv(&env);
    scene->SetMilieu(1.0, ImgColor());
    scene->SetNbObject3D(1);
    scene->SetObject3D(0, &ball);
    scene->SetNbLight(1);
    scene->SetLight(0, &light);
    camera = std::make_unique<RxCamera>();
    camera->CreateCam(GxVector3(0, 0, 0), 1.5, 90, -90, 0, 10, 30, kThreadTestWidth, kThreadTestHeight);
    return true;
  }
};

// The results handed over, waited for without any timing.
struct ThreadTestResults {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::pair<std::unique_ptr<Bmp32>, bool>> queue;
  void Deliver(Bmp32* picture, bool stopped) {
    std::lock_guard<std::mutex> lock(mutex);
    queue.emplace_back(std::unique_ptr<Bmp32>(picture), stopped);
    arrived.notify_all();
  }
  std::pair<std::unique_ptr<Bmp32>, bool> Next() {
    std::unique_lock<std::mutex> lock(mutex);
    arrived.wait(lock, [this] { return !queue.empty(); });
    auto r = std::move(queue.front());
    queue.pop_front();
    return r;
  }
};

}  // namespace

TEST(ShadraRenderThread, RendersOffThreadEveryPixelOnceAndUpright) {
  ThreadTestBall world;
  ThreadTestResults results;
  ShadraRenderThread thread([&](Bmp32* p, bool stopped) { results.Deliver(p, stopped); });
  int pixels = 0;
  std::thread::id renderer;
  ShadraRenderJob job;
  job.build = [&](auto& scene, auto& camera) { return world.Build(scene, camera); };
  job.progress = [&](int, int, int, int, unsigned long) {
    ++pixels;
    renderer = std::this_thread::get_id();
  };
  thread.SetJob(job);
  thread.Start();
  auto [picture, stopped] = results.Next();
  EXPECT_FALSE(stopped);
  EXPECT_EQ(pixels, kThreadTestWidth * kThreadTestHeight);
  EXPECT_NE(renderer, std::this_thread::get_id());
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->GetWidth(), kThreadTestWidth);
  EXPECT_DOUBLE_EQ(picture->GetPhysicalWidth(), kThreadTestWidth * 0.0254 / 72);

  // The same scene rendered here: its row y is the picture's row h - 1 - y.
  std::unique_ptr<RxScene> scene;
  std::unique_ptr<RxCamera> camera;
  world.Build(scene, camera);
  std::unique_ptr<RxPreFrame> direct(scene->Render(camera.get()));
  int lit = 0;
  for (int y = 0; y < kThreadTestHeight; ++y)
    for (int x = 0; x < kThreadTestWidth; ++x) {
      const auto expected = static_cast<int>(direct->GetColor(x, y));
      lit += (expected & 0xFF) != 0;
      ASSERT_EQ(picture->GetPixel(x, kThreadTestHeight - 1 - y), expected) << x << "," << y;
    }
  EXPECT_GT(lit, 20) << "the ball is seen";
  // An asymmetric scene: the flip is not the identity.
  bool differs = false;
  for (int y = 0; y < kThreadTestHeight && !differs; ++y)
    for (int x = 0; x < kThreadTestWidth && !differs; ++x)
      differs = direct->GetColor(x, y) != direct->GetColor(x, kThreadTestHeight - 1 - y);
  EXPECT_TRUE(differs);
}

TEST(ShadraRenderThread, StopEndsOneRenderingOnceAndTheNextStartRendersAgain) {
  ThreadTestBall world;
  ThreadTestResults results;
  ShadraRenderThread thread([&](Bmp32* p, bool stopped) { results.Deliver(p, stopped); });
  int pixels = 0;
  ShadraRenderJob job;
  job.build = [&](auto& scene, auto& camera) { return world.Build(scene, camera); };
  // Stop pressed twice at the tenth pixel.
  job.progress = [&](int, int, int, int, unsigned long) {
    if (++pixels == 10) {
      thread.Stop();
      thread.Stop();
    }
  };
  thread.SetJob(job);
  thread.Start();
  auto first = results.Next();
  EXPECT_TRUE(first.second);
  EXPECT_EQ(pixels, 10) << "the stop is seen after the pixel that asked for it";
  // The second Stop did not carry over: the next rendering runs to its end.
  pixels = 100;
  thread.Start();
  auto second = results.Next();
  EXPECT_FALSE(second.second);
  EXPECT_EQ(pixels, 100 + kThreadTestWidth * kThreadTestHeight);
  // A stop asked for while idle is cleared by the next start.
  thread.Stop();
  pixels = 1000;
  thread.Start();
  EXPECT_FALSE(results.Next().second);
  EXPECT_EQ(thread.Delivered(), 3);
}

TEST(ShadraRenderThread, AJobThatCannotBeBuiltStillEndsWithOneStoppedResult) {
  ThreadTestResults results;
  {
    ShadraRenderThread thread([&](Bmp32* p, bool stopped) { results.Deliver(p, stopped); });
    ShadraRenderJob job;
    job.build = [](auto&, auto&) { return false; };
    thread.SetJob(job);
    thread.Start();
    auto r = results.Next();
    EXPECT_TRUE(r.second);
    ASSERT_TRUE(r.first);
  }
  // A thread never started ends with its owner.
  { ShadraRenderThread idle([&](Bmp32* p, bool stopped) { results.Deliver(p, stopped); }); }
  EXPECT_TRUE(results.queue.empty());
}
