// The material preview: the scene of a material on its shape and floor, the thread that renders
// it for the Material Editor, and the progress window of a rendering.
#include <gtest/gtest.h>

#include <QtWidgets/QPushButton>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "drafta/tests/standins/dialogdriving.h"
#include "imagelib/renderimage.h"
#include "shadra/dialogs/progressdlg.h"
#include "shadra/previewthread.h"
#include "shadra/shadraapp.h"
#include "ui/app.h"

namespace {

constexpr int kPreviewTestW = 40, kPreviewTestH = 30;

// No map is ever found.
struct PreviewNoMaps : ShMaterialMaps {
  Img256Grey* Grey(const std::string&) override { return nullptr; }
  ImgTrueColor* Colour(const std::string&) override { return nullptr; }
  ZmVectoriel* Bump(const std::string&) override { return nullptr; }
};

// Counts the lookups and answers one grey picture for "grey".
struct PreviewCountingMaps : ShMaterialMaps {
  int lookups = 0;
  Img256Grey grey;
  PreviewCountingMaps() {
    grey.SetSize(2, 2);
    grey.Fill(128);
  }
  Img256Grey* Grey(const std::string& e) override { return ++lookups, e == "grey" ? &grey : nullptr; }
  ImgTrueColor* Colour(const std::string&) override { return ++lookups, nullptr; }
  ZmVectoriel* Bump(const std::string&) override { return ++lookups, nullptr; }
};

std::unique_ptr<ImgTrueColor> PreviewOf(const MaterialRecord& m, int shape, bool floor, int w = kPreviewTestW,
                                        int h = kPreviewTestH) {
  ShadraPreviewRequest r;
  r.material = m;
  r.width = w;
  r.height = h;
  r.shape = shape;
  r.floor = floor;
  PreviewNoMaps maps;
  return std::unique_ptr<ImgTrueColor>(ShRenderMaterialPreview(r, maps));
}

int PreviewLit(const ImgTrueColor& img) {
  int w = 0, h = 0, lit = 0;
  img.GetSize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) lit += (img.GetPixel(x, y) & 0xFFFFFF) != 0;
  return lit;
}

bool PreviewSame(const ImgTrueColor& a, const ImgTrueColor& b) {
  int w = 0, h = 0, w2 = 0, h2 = 0;
  a.GetSize(w, h);
  b.GetSize(w2, h2);
  if (w != w2 || h != h2) return false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

// Pictures handed over by the thread, waited for without any timing.
struct PreviewArrivals {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<std::unique_ptr<ImgTrueColor>> queue;
  std::thread::id deliveredOn;
  void Deliver(ImgTrueColor* p) {
    std::lock_guard<std::mutex> lock(mutex);
    deliveredOn = std::this_thread::get_id();
    queue.emplace_back(p);
    arrived.notify_all();
  }
  std::unique_ptr<ImgTrueColor> Next() {
    std::unique_lock<std::mutex> lock(mutex);
    arrived.wait(lock, [this] { return !queue.empty(); });
    auto p = std::move(queue.front());
    queue.pop_front();
    return p;
  }
};

}  // namespace

TEST(MaterialPreview, ShapesFloorAndSize) {
  MaterialRecord red;
  red.green = red.blue = 0.0f;
  red.specular = 0.0f;  // no white highlight
  const auto ball = PreviewOf(red, 0, false);
  const auto cube = PreviewOf(red, 1, false);
  const auto nothing = PreviewOf(red, 7, false);
  int w = 0, h = 0;
  ball->GetSize(w, h);
  EXPECT_EQ(w, kPreviewTestW);
  EXPECT_EQ(h, kPreviewTestH);
  // The ball sits in the middle of the view, lit in the material's colour only; the corners
  // see the black background.
  const int centre = ball->GetPixel(kPreviewTestW / 2, kPreviewTestH / 2);
  EXPECT_GT((centre >> 16) & 0xFF, 0) << std::hex << centre;
  EXPECT_EQ(centre & 0xFFFF, 0) << std::hex << centre;
  for (auto [x, y] : {std::pair{0, 0}, {kPreviewTestW - 1, 0}, {0, kPreviewTestH - 1}})
    EXPECT_EQ(ball->GetPixel(x, y) & 0xFFFFFF, 0) << x << "," << y;
  EXPECT_GT(PreviewLit(*ball), 0);
  EXPECT_GT(PreviewLit(*cube), 0);
  EXPECT_FALSE(PreviewSame(*ball, *cube));
  EXPECT_EQ(PreviewLit(*nothing), 0) << "an unknown shape shows nothing";

  // The floor shows where the shape alone leaves the background.
  const auto floored = PreviewOf(red, 7, true);
  EXPECT_GT(PreviewLit(*floored), 0);
  EXPECT_FALSE(PreviewSame(*PreviewOf(red, 1, true), *cube));

  // Sizes no picture can have are kept to what one can.
  for (auto [rw, rh, ew, eh] : {std::tuple{0, -5, 1, 1}, {1, 100000, 1, kShPreviewSideMax}}) {
    const auto odd = PreviewOf(red, 0, false, rw, rh);
    odd->GetSize(w, h);
    EXPECT_EQ(w, ew);
    EXPECT_EQ(h, eh);
  }
}

TEST(MaterialPreview, MissingMapsLeaveTheDefaultsOfANewMaterial) {
  // A colour map that cannot be had gives neither the map nor the record's colour: the
  // channel keeps the white of a new material.
  MaterialRecord white, redWithMissingMap;
  redWithMissingMap.green = redWithMissingMap.blue = 0.0f;
  redWithMissingMap.colourMap = "\\default\\gone.bmp";
  EXPECT_TRUE(PreviewSame(*PreviewOf(white, 0, false), *PreviewOf(redWithMissingMap, 0, false)));
  MaterialRecord red = redWithMissingMap;
  red.colourMap.clear();
  EXPECT_FALSE(PreviewSame(*PreviewOf(white, 0, false), *PreviewOf(red, 0, false)));
}

TEST(MaterialPreview, PreparedMapsLookUpOncePerNameAndAnswerWithoutTheSource) {
  MaterialRecord m;
  m.diffuseMap = "grey";
  m.specularMap = "grey";
  m.colourMap = "colour";
  m.bumpMap = "bump";
  auto source = std::make_unique<PreviewCountingMaps>();
  PreviewCountingMaps* counting = source.get();
  ShPreparedMaps prepared(std::move(source), m);
  EXPECT_EQ(counting->lookups, 3) << "grey once, colour once, bump once";
  EXPECT_EQ(prepared.Grey("grey"), &counting->grey);
  EXPECT_EQ(prepared.Grey("colour"), nullptr) << "only the kinds the channels ask for";
  EXPECT_EQ(prepared.Colour("colour"), nullptr);
  EXPECT_EQ(prepared.Bump("other"), nullptr);
  EXPECT_EQ(counting->lookups, 3) << "answers come from what was looked up";
}

TEST(MaterialPreviewThread, OnePicturePerRequestOffTheCallersThread) {
  SetShadraAborted(false);
  PreviewArrivals arrivals;
  ShadraPreviewThread thread([&](ImgTrueColor* p) { arrivals.Deliver(p); });
  ShadraPreviewRequest r;
  r.width = 16;
  r.height = 12;
  r.shape = 0;
  thread.Request(r, std::make_unique<PreviewNoMaps>());
  auto first = arrivals.Next();
  EXPECT_NE(arrivals.deliveredOn, std::this_thread::get_id());
  int w = 0, h = 0;
  first->GetSize(w, h);
  EXPECT_EQ(w, 16);
  EXPECT_EQ(h, 12);
  EXPECT_TRUE(PreviewSame(*first, *PreviewOf(r.material, 0, false, 16, 12)));
  // The next request is read afresh: another size, another shape.
  r.width = 8;
  r.shape = 1;
  thread.Request(r, nullptr);
  auto second = arrivals.Next();
  second->GetSize(w, h);
  EXPECT_EQ(w, 8);
  EXPECT_EQ(thread.Delivered(), 2);
  EXPECT_TRUE(thread.Running());
}

TEST(MaterialPreviewThread, TheAbortFlagEndsItAtItsNextStart) {
  SetShadraAborted(true);
  PreviewArrivals arrivals;
  {
    ShadraPreviewThread thread([&](ImgTrueColor* p) { arrivals.Deliver(p); });
    thread.Request(ShadraPreviewRequest{}, nullptr);
    for (long spins = 0; thread.Running() && spins < 100000000L; ++spins) std::this_thread::yield();
    EXPECT_FALSE(thread.Running());
    EXPECT_EQ(thread.Delivered(), 0);
  }  // ending an ended thread does not block
  SetShadraAborted(false);
  EXPECT_TRUE(arrivals.queue.empty());
}

TEST(RenderingProgress, TheBarMovesOnTicksOnlyAndReachesAHundredWithTheLastPixel) {
  qv::ui::EnsureApplication();
  int stops = 0;
  CShadraProgressDlg dlg([&] { ++stops; });
  dlg.Reset(3 * 7);  // a step of 100/21 does not add up to 100 exactly
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetDialog()->windowTitle().toStdString(), "Shadra Rendering");
  EXPECT_EQ(dlg.Position(), 0);
  for (int i = 0; i < 20; ++i) dlg.Advance();
  EXPECT_EQ(dlg.Position(), 0) << "not before the tick";
  dlg.Tick();
  EXPECT_EQ(dlg.Position(), 95);
  dlg.Advance();
  dlg.Tick();
  EXPECT_EQ(dlg.Position(), 100);
  EXPECT_DOUBLE_EQ(dlg.Value(), 100.0);
  dlg.Advance(5);
  EXPECT_DOUBLE_EQ(dlg.Value(), 100.0) << "never beyond";

  // Stop and Escape each ask for a stop; the window stays until its owner removes it.
  dialogdriving::Click(dlg.GetDialog(), IDCANCEL);
  dialogdriving::Click(dlg.GetDialog(), IDCANCEL);
  dlg.OnCancel();
  EXPECT_EQ(stops, 3);
  EXPECT_TRUE(dlg.GetDialog()->isVisible());
  dlg.DestroyWindow();

  CShadraProgressDlg empty(nullptr);
  empty.Reset(0);
  empty.Advance();
  EXPECT_DOUBLE_EQ(empty.Value(), 100.0) << "an empty rendering counts as one pixel";
}

TEST(RenderingProgress, PostProcessingWindowNamesItsStep) {
  qv::ui::EnsureApplication();
  CShadraPostDlg dlg;
  ASSERT_TRUE(dlg.Create());
  EXPECT_EQ(dlg.GetDialog()->windowTitle().toStdString(), "Post processing");
  dlg.SetStep(CShadraPostDlg::kPhotoEffect);
  EXPECT_EQ(dlg.Step(), "Computing Photo FX");
  dlg.DestroyWindow();
}
