// The rendering thread: a rendering runs off the calling thread, reports every traced pixel,
// stops when asked (once, however often it is asked), hands over an upright picture, and starts
// again on the next request.
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "imagelib/bmp.h"
#include "rx/rxcamera.h"
#include "rx/rxlight.h"
#include "rx/rxmaterial.h"
#include "rx/rxobject.h"
#include "rx/rxpost.h"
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

TEST(ShadraRenderThread, PostProcessorsRunInTheirOrderOnAFinishedRenderingOnly) {
  ThreadTestBall world;
  ThreadTestResults results;
  ShadraRenderThread thread([&](Bmp32* p, bool stopped) { results.Deliver(p, stopped); });
  std::vector<std::string> steps;  // written on the rendering thread before its delivery
  int pixels = 0;
  bool stopAtTen = false;
  ShadraRenderJob job;
  job.build = [&](auto& scene, auto& camera) { return world.Build(scene, camera); };
  job.progress = [&](int, int, int, int, unsigned long) {
    if (++pixels == 10 && stopAtTen) thread.Stop();
  };
  job.post.antiAliasing = job.post.photoEffect = job.post.fieldEffect = true;
  job.postStep = [&](const char* step) { steps.push_back(step ? step : "end"); };
  thread.SetJob(job);
  thread.Start();
  auto [picture, stopped] = results.Next();
  ASSERT_FALSE(stopped);
  EXPECT_EQ(steps, (std::vector<std::string>{"Computing antialiasing", "Computing Photo FX", "Computing field effect",
                                             "end"}));

  // The same chain applied here to the plain rendering, pixel for pixel (upright).
  std::unique_ptr<RxScene> scene;
  std::unique_ptr<RxCamera> camera;
  world.Build(scene, camera);
  std::unique_ptr<RxPreFrame> frame(scene->Render(camera.get()));
  const std::unique_ptr<RxPreFrame> plain(new RxPreFrame(*frame));
  RxPostProcessorAntiAliasing antiAliasing;
  RxPostProcessorEffetPhoto photo;
  auto field = std::make_unique<RxPostProcessorEffetChamps>();
  frame.reset(antiAliasing.ComputeModifiedPreFrame(frame.get()));
  frame.reset(photo.ComputeModifiedPreFrame(frame.get()));
  frame.reset(field->ComputeModifiedPreFrame(frame.get()));
  int changed = 0;
  for (int y = 0; y < kThreadTestHeight; ++y)
    for (int x = 0; x < kThreadTestWidth; ++x) {
      ASSERT_EQ(picture->GetPixel(x, kThreadTestHeight - 1 - y), static_cast<int>(frame->GetColor(x, y)))
          << x << "," << y;
      changed += frame->GetColor(x, y) != plain->GetColor(x, y);
    }
  EXPECT_GT(changed, 20) << "the effects show";

  // A stopped rendering is handed over as it stands: no step runs.
  steps.clear();
  pixels = 0;
  stopAtTen = true;
  thread.Start();
  EXPECT_TRUE(results.Next().second);
  EXPECT_TRUE(steps.empty());

  // Without a switch on, the frame passes through untouched and no step is told.
  bool told = false;
  RxPreFrame* same = plain.get();
  EXPECT_EQ(ShadraPostProcess(same, ShadraPostEffects{}, [&](const char*) { told = true; }), same);
  EXPECT_FALSE(told);
}

TEST(ShadraRenderThread, OnlyThePrimaryObjectsStaySharpUnderTheFieldEffect) {
  // Two balls one behind the other: with one primary object the far one is blurred, with two
  // both stay as rendered.
  RxMaterialPhong material;
  RxObjet3DBall nearBall, farBall;
  nearBall.Init(GxVector3(-0.6, 0, 1), 0.5, &material);
  farBall.Init(GxVector3(0.6, 0, -2), 0.5, &material);
  RxLightOmni light;
  light.Init(GxVector3(3, 2, 8), ImgColor(1.0f, 1.0f, 1.0f));
  RxEnv env;
  RxScene scene;
  scene.SetGestionnaireEnv(&env);
  scene.SetMilieu(1.0, ImgColor());
  scene.SetNbObject3D(2);
  scene.SetObject3D(0, &nearBall);
  scene.SetObject3D(1, &farBall);
  scene.SetNbLight(1);
  scene.SetLight(0, &light);
  RxCamera camera;
  camera.CreateCam(GxVector3(0, 0, 0), 2.5, 90, -90, 0, 10, 30, 40, 24);
  std::unique_ptr<RxPreFrame> frame(scene.Render(&camera));
  auto pixelsOf = [&](const RxPreFrame& f, unsigned long index) {
    std::vector<unsigned long> out;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 40; ++x)
        if (frame->GetIndexObject(x, y) == index) out.push_back(f.GetColor(x, y));
    return out;
  };
  ASSERT_FALSE(pixelsOf(*frame, 1).empty()) << "the far ball is seen";
  for (const int primary : {1, 2}) {
    ShadraPostEffects effects;
    effects.fieldEffect = true;
    effects.primaryObjects = primary;
    std::unique_ptr<RxPreFrame> out(ShadraPostProcess(new RxPreFrame(*frame), effects));
    // Only the pixels at the very bounds of the sharp band take the lightest kernel.
    auto changed = [&](unsigned long index) {
      const std::vector<unsigned long> a = pixelsOf(*out, index), b = pixelsOf(*frame, index);
      size_t n = 0;
      for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
      return n * 10 / a.size();  // in tenths
    };
    EXPECT_LT(changed(0), 3u) << primary;
    if (primary == 1) EXPECT_GE(changed(1), 5u);
    else EXPECT_LT(changed(1), 3u);
  }
}
